#pragma once
// The voucher-type drop-downs of the voucher windows: the types of the group in use.
class QComboBox;
class TClientDataSet;

// Empties the box and adds the voucher types of the group in use (system value vtGroupNo), each
// with its vtName and its vtid as the item's value, the first one chosen. The rows stay in
// dataSet; false when there are none or the server failed.
bool FillVoucherTypeBox(QComboBox* box, TClientDataSet* dataSet);
