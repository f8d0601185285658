#pragma once
// The subject summary and subject balance tables: for a period (or the year, or a date range)
// every account down to a level with its opening balance, the movement of the range and of the
// year so far, in amounts and quantities, and the number of vouchers behind them. The vouchers
// may be limited by type, maker, number range, state and by the accounts their debit or credit
// lines touch; every limit applies alike to every figure (the set's opening balances, which no
// voucher makes, always count). With no limit on posted vouchers of whole periods the figures
// come from the kept balances; any other condition reads the lines. Amounts in whole fen.

#include "platform/DataPacket.h"
#include "platform/Params.h"

#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

struct TSubjectSummaryCondition {
    int ZeroFilter = 0;      // 0 every account, 1 a movement in the range, 2 anything in the year
    int Period = 1;          // 0 the whole year, 1 to 12 one period
    int VoucherTypeID = 0;   // 0 every type
    QStringList DebitAccountIDs, CreditAccountIDs;  // the accounts (with their sub-accounts) of the limits
    bool EitherAccountLimit = false;                // "或者": one of the two limits is enough
    bool ExcludeDebitAccounts = false, ExcludeCreditAccounts = false;  // "不含"
    QString MakerID;         // empty: every maker
    int SubLevel = 3;        // 0 to 3: the class roots and that many levels of accounts below them, plus one
    bool ByDates = false;    // the range is one of dates, not of voucher numbers
    QString RangeStart, RangeEnd;  // numbers as typed (empty: open) or dates "YYYY-MM-DD"
    int VoucherState = 0;    // 0 posted, 1 unposted, 2 both
};

struct TSubjectSummaryRow {
    QString SelfID, CodeName, LongName, Direction;
    int NodeIndex = 0, NodeSum = 0;
    qint64 Opening = 0;  // signed, debit positive
    qint64 Debit = 0, Credit = 0, YearDebit = 0, YearCredit = 0;
    double OpeningQty = 0, DebitQty = 0, CreditQty = 0, YearDebitQty = 0, YearCreditQty = 0;
};

struct TSubjectSummary {
    std::vector<TSubjectSummaryRow> Rows;  // tree order
    int Vouchers = 0, Posted = 0, Attachments = 0;
};

// Why the condition cannot be answered; empty when it can.
QString SubjectSummaryConditionError(const TSubjectSummaryCondition& condition);

TSubjectSummary SubjectSummary(sqlite3* db, const TSubjectSummaryCondition& condition);

// The rows as the client reads them: CodeName, LongName, InitTotal, DebitTotal, LendTotal,
// AddDebit, AddLend, InitQty, DebitQty, LendQty, AddDebitQty, AddLendQty, SelfID, Direction,
// NodeIndex, NodeSum (amounts in yuan).
TDataPacket SubjectSummaryPacket(const TSubjectSummary& summary);
// Parameter 0 the status, then @VoucherCount, @HaveKeepAcnt and @AttachCount.
TParams SubjectSummaryParams(int status, const TSubjectSummary& summary);

