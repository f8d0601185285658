#pragma once
// What the voucher window and the search list share for deleting and reversing a voucher: the
// red reversal through the server, its result messages, and the test for the voucher an
// exchange gain and loss run made.
#include <QString>

class TQueryDataSet;

// Runs the red reversal of voucher billId dated the login date; the result code (0 done).
int RunRedReverse(TQueryDataSet& dataSet, int billId);
// The message of a red reversal's result: caption "反冲成功" for 0, "反冲错误" otherwise.
void ShowRedReverseResult(int code);
// True when the voucher is the one an exchange gain and loss run made.
bool IsExchangeGainVoucher(int billId);
// False, after saying so, when the operator may not reverse vouchers.
bool CheckRedReverseRight();
