#pragma once
// The cashier books of one open account set: the cash journal, the bank journal and the bank
// statement, each a table of lines of cash or bank accounts with day serial numbers, settlement
// details and a link to a voucher; the cash and bank openings they start from; and the cashier's
// state (start month, enabled, settle date). This is the one writer of their lines and openings:
// every write is one unit of work, checked for the operator the ledger was opened for, and
// refused with a code of CashierCalls::Codes and a text naming the line and the reason.
//
// Reconciled lines and lines dated on or before the settle date cannot change; the database
// refuses that to every writer, and any write of the lines to every writer but this one
// (CashierGuards.h).

#include "platform/DataPacket.h"
#include "platform/PacketWire.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/Money.h"
#include "server/sql/SqlText.h"
#include "server/storage/ReadAheadRows.h"

#include <QString>
#include <QStringList>

#include <memory>

class TLedger;
class TStatement;
struct sqlite3;

// One line as it is written (and read back).
struct TCashierLine {
    int Kind = 0;  // CashierCalls::kCashJournal, kBankJournal or kBankStatement
    qint64 Id = 0;
    int Period = 0;  // 0 for an opening item; otherwise the period of the date
    QString Date;    // "YYYY-MM-DD"
    int SerialNo = 0;
    qint64 BillID = 0;
    QString AccountID, OtherATypeID, PersonID, Summary;
    double Debit = 0, Credit = 0;
    QString SettlementType, SettlementNo, SettlementDate;
    bool Reconciled = false;  // read back only: the reconciliation sets it
};

// The conditions of a list, as the list procedure receives them.
struct TCashierListConditions {
    int Kind = 0;
    bool OpeningItems = false;
    QStringList AccountIDs;
    QString StartDate, EndDate;
    int InState = 2;    // 0 reconciled only, 1 unreconciled only, 2 all
    int RangeType = 0;  // 0 periods, 1 settlement dates, 2 days outstanding
    QString RangeStart, RangeEnd;
    QString SettlementType, StartSettlementNo, EndSettlementNo;
    double StartTotal = 0, EndTotal = 0;  // 0: no bound
    int Direction = 2;                    // 0 debit, 1 credit, 2 both
};

// The sums of a bank account's opening items (period 0) by the side they stand on: the
// statement's credit and debit ("银收企未收", "银付企未付") and the journal's debit and credit
// ("企收银未收", "企付银未付").
struct TBankOpeningItems {
    TFen StatementCredit = 0, StatementDebit = 0;
    TFen JournalDebit = 0, JournalCredit = 0;
};

// The ledger check's voucher states.
inline constexpr int kPostedOnly = 0;
inline constexpr int kUnpostedOnly = 1;

class TCashierBooks {
public:
    explicit TCashierBooks(TLedger& ledger);

    // --- writing ---
    // Adds a line (Id 0) or changes one; returns its id.
    qint64 SaveLine(const TCashierLine& line);
    void DeleteLine(int kind, qint64 id);
    // The opening balance of a cash account (kind 0) or of the bank journal (1) or statement (2)
    // of a bank account, while the cashier books are not enabled.
    void SetOpening(int kind, const QString& accountId, double amount);
    // The month the cashier books start in; then enabling them, once a start month is chosen.
    // The same rules hold for the client's SetSysValue (CashierSystemValueRefusal).
    void SetStartMonth(int month);
    void EnableBooks();
    // Back to prepared, while no line of the periods exists.
    void DisableBooks();

    // --- reading ---
    // The next serial of the scope of a new line of the book on the date (period 0 for opening
    // items): the highest there + 1.
    int NextSerial(int kind, bool openingItems, const QString& date) const;
    bool SerialTaken(int kind, int period, const QString& date, int serial, qint64 exceptId = 0) const;
    // The line with its voucher's period, type and number, its employee's name and its
    // settlement method's id (SettlementType1); no rows when it is gone.
    TDataPacket LineRow(int kind, qint64 id) const;
    // The lines under the conditions, in the wire form the list is sent in.
    TEncodedPacket Lines(const TCashierListConditions& conditions) const;
    // The balance of the accounts in the book at the end of the date.
    TFen BalanceAt(int kind, const QStringList& accountIds, const QString& date) const;
    TFen Opening(int kind, const QStringList& accountIds) const;
    // The finished vouchers of the period with a line on the account, one row each.
    TDataPacket VoucherPick(const QString& accountId, int period, bool withLinked) const;

    TBankOpeningItems OpeningItems(const QStringList& accountIds) const;
    // The first bank account whose adjusted openings disagree; "" when all agree.
    QString FirstDisagreeingBankAccount() const;
    // The cash and bank leaf accounts with their ledger balance (kept, posted) at the start of
    // the month: LongName, Balance, SelfID.
    TDataPacket StartMonthBalances(int month) const;
    // The account's journal against its voucher lines (finished vouchers; kPostedOnly,
    // kUnpostedOnly or all), one row per day with a movement on either side: Month, Day,
    // RPDebitTotal, DebitTotal, DebitBalance, RPLendTotal, LendTotal, LendBalance and the day's
    // end balances RPTotal, SumTo and Balance (journal − ledger).
    TDataPacket LedgerCheckDays(const QString& accountId, const QString& startDate, const QString& endDate,
                                int voucherState) const;

    // The cashier's state.
    int StartMonth() const;  // 0 when not chosen
    bool Enabled() const;
    QString SettleDate() const;  // "1800-01-01" when none

private:
    void RequireRight(int module, const QString& what) const;
    void CheckLine(TCashierLine& line) const;
    void CheckDate(const TCashierLine& line) const;
    void CheckRecords(const TCashierLine& line) const;
    void CheckChangeable(const TCashierLine& old, const char* what) const;
    TCashierLine StoredLine(int kind, qint64 id) const;
    QString PeriodStart(int period) const;
    QString PeriodEnd(int period) const;

    TLedger& Ledger;
    sqlite3* Db;
};

// The lines of TCashierBooks::Lines in the same order and form, read a packet at a time on the
// connection given (the list's snapshot of the set, read from when the stream is made), the
// packet after each one read ahead meanwhile; whoever keeps the stream keeps the connection.
class TCashierLineStream {
public:
    TCashierLineStream(sqlite3* db, const TCashierListConditions& conditions);
    ~TCashierLineStream();

    const QList<TFieldDef>& Fields() const { return Rows.Fields(); }
    // The next `count` lines; fewer only at the end.
    TRowBatch Next(qsizetype count);

private:
    std::unique_ptr<TStatement> Select;
    TSqlRowBatches Rows;
    TReadAheadRows Ahead;  // reads Rows; goes first
};

// Why the client's SetSysValue may not write a value of the cashier's state (empty: it may): the
// start month only while not enabled and not before the books' opening period; enabled only with
// a start month and agreeing bank openings; disabled only without entries; the settle date only
// forward (or back to the kept one) while enabled.
QString CashierSystemValueRefusal(sqlite3* db, const QString& name, const QString& value);

// The year-end close: each book's closing balance becomes its opening, the unreconciled bank
// lines become opening items, the reconciled and the cash lines leave, the settle date and its
// undo are cleared and the new year starts in its first month. Raises ELedgerError
// (YearCarryFailed) inside the close's unit of work, which then changes nothing.
void CarryCashierBooksIntoNewYear(sqlite3* db);
