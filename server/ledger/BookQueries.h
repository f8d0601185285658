#pragma once
// The read-only queries of the account books: the account lists a book condition picks from, the
// entry rows of the detail ledger, and an account's opening and year-to-date figures. Opening
// figures come from the kept balances (AAAAAIM), so they cost a lookup per period, not a scan of
// the lines; only the unposted vouchers, when a book counts them too, are read line by line.
// A finished voucher counts; a header still being written never does.

#include "platform/DataPacket.h"
#include "server/storage/ReadAheadRows.h"

#include <QString>

#include <memory>
#include <vector>

struct sqlite3;

// Every account of the chart in tree order, or those from the first account to the last one and
// the last one's sub-accounts. The fields: CodeName, LongName, SelfID, DIRECTION, CHECKQTY,
// CheckWaiBi, CheckWaiBiID, CheckMtypeID, WaibiName.
TDataPacket BookAccounts(sqlite3* db);
TDataPacket BookAccountRange(sqlite3* db, const QString& firstId, const QString& lastId);

// Which vouchers a book reads: the posted ones, or the unposted ones too.
struct TBookPeriods {
    QString AccountID;
    int StartPeriod = 1;
    int EndPeriod = 1;
    bool WithUnposted = false;
    QString SummaryOptions{};  // which of a line's items its summary shows (BookCalls); none when empty
    QString DepartmentID{};    // the lines of that department and the ones below it; every line when empty
};

// The lines of the account and its sub-accounts in the periods, by period, date and voucher
// number: PERIOD, DATE, Abolish, comment, summary (behind one lead blank, with the items the
// summary options ask for), AccountName, debittotal, debitqty, wdebittotal, lendtotal, lendqty,
// wlendtotal, BillID.
TDataPacket DetailLedgerEntries(sqlite3* db, const TBookPeriods& condition);

// Whether the account and its sub-accounts hold at least `lines` lines of any year or state:
// a count through the line index that stops there.
bool HasLinesBelow(sqlite3* db, const QString& accountId, int lines);

// The same rows in the same order, handed out a packet at a time as they are read, so that a
// long ledger's first screen need not wait for its last line: the lines are read a span of days
// at a time (each period's dates in weeks), through the line index on the account and date.
// Spans keep the order only while every finished voucher of the periods is dated inside its
// period as the period table gives it; otherwise the first packet reads the rows whole, as
// DetailLedgerEntries does. The stream reads its connection until its last packet: whoever keeps
// it keeps the connection open (and, for one list of one moment, inside one read transaction).
// More connections on the same snapshot (TStorage::OpenAccountSetSnapshots) read the spans after
// the first side by side, each span on one of them; their keeper keeps them as it keeps `db`.
class TDetailLedgerEntryStream {
public:
    TDetailLedgerEntryStream(sqlite3* db, TBookPeriods condition, const std::vector<sqlite3*>& moreReaders = {});
    ~TDetailLedgerEntryStream();
    TDetailLedgerEntryStream(const TDetailLedgerEntryStream&) = delete;
    TDetailLedgerEntryStream& operator=(const TDetailLedgerEntryStream&) = delete;

    // The fields of DetailLedgerEntries.
    static QList<TFieldDef> Fields();
    // The next `count` rows; fewer only when the ledger has no more. The packet after them is
    // read meanwhile on threads of its own (the stream's connections are then theirs), so
    // that it is ready, or nearly, when it is asked for.
    QList<QVector<QVariant>> Next(qsizetype count);

private:
    struct TState;
    std::unique_ptr<TState> State;
    TReadAheadRows Rows;  // reads State; goes first
};

// An account's figures up to the end of a day (the day before a book's first period or first
// date), in whole fen and quantities. Balances lie on the account's own side (positive = its direction).
struct TOpeningFigures {
    double Quantity = 0;
    qint64 Balance = 0;
    double DebitQty = 0;  // year to date, up to the day
    qint64 Debit = 0;
    double CreditQty = 0;
    qint64 Credit = 0;
    qint64 ForeignBalance = 0;
    qint64 ForeignDebit = 0;
    qint64 ForeignCredit = 0;
};
TOpeningFigures OpeningFigures(sqlite3* db, const QString& accountId, const QString& lastDay,
                               bool withUnposted);

// What a cash or bank journal reads: the account, periods or dates, and which vouchers count.
struct TJournalCondition {
    QString AccountID;
    bool ByDates = false;
    int StartPeriod = 1, EndPeriod = 1;
    QString StartDate, EndDate;  // "YYYY-MM-DD"
    bool WithUnposted = false;
    // Without them, a red reversal and the voucher it reverses are left out when both lie in the
    // range (and count by the state filter), so they cancel there and every balance stays whole.
    bool WithRedReversals = false;
    bool NamesInFull = false;  // LongName as code and full name, else the code
};

// Every line of the vouchers that touch the account or its sub-accounts in the range, a
// voucher's lines adjacent, by period, date and voucher number: BillID, DATE, SelfID, COMMENT
// (the voucher number), SUMMARY, LongName, OldAbolish, PERIOD, DEBITTOTAL, LENDTOTAL, COUNTTYPE.
TDataPacket JournalLines(sqlite3* db, const TJournalCondition& condition);

// The account's posted debit and credit of the whole year, in fen.
struct TYearTotals {
    qint64 Debit = 0, Credit = 0;
};
TYearTotals YearTotals(sqlite3* db, const QString& accountId);

// The general ledger's accounts: codes from the first to the last (as texts) and the last one's
// sub-accounts, levels from the
// first to the last (an id of n five-digit steps is on level n: the class roots on 1, the
// first-level accounts on 2),
// only those without sub-accounts when asked; by code. The fields of BookAccounts.
TDataPacket LedgerAccountRange(sqlite3* db, const QString& firstCode, const QString& lastCode,
                               int firstLevel, int lastLevel, bool lastLevelOnly);

// One row of an account's posted year from the kept balances: SelfID, DEBIT00 and LEND00 (the
// movements before the first period: none, a set holds one year), DEBITTTL00 and LENDTTL00 (the
// opening balance), and per period mm DEBITTTLmm, DEBITQTYmm, LENDTTLmm, LENDQTYmm.
TDataPacket GeneralLedgerYear(sqlite3* db, const QString& accountId);
