#pragma once
// The rows of a cashier journal (cash journal, bank journal or bank statement) as its window shows
// them: each line with its running balance, a day-total row after each day, and the totals row.
// Amounts are whole fen, so a line's balance and its day's total always agree. The texts of a row
// are made when the grid asks for them.
#include "platform/DataPacket.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// The grid's columns of a kind: how many, and where the figures and keys go.
struct TDailyColumns {
    int Count = 0;
    int Date = 0, Summary = 0, Debit = 0, Credit = 0, Balance = 0, Person = 0, Period = 0;
};
const TDailyColumns& DailyColumns(int kind);
// The header captions of a kind, by logical column, and the columns' widths.
QStringList DailyCaptions(int kind);
QList<int> DailyWidths(int kind);

// A line as the list procedure gives it.
struct TDailyLine {
    QString Date, Summary, Voucher, OtherAccounts, Person, Mark, SettlementDate, Settlement, SettlementNo;
    QString PersonID;
    int SerialNo = 0, Period = 0, IsCheck = 0;
    qint64 Id = 0, BillID = 0;
    qint64 Debit = 0, Credit = 0;  // fen
};
// The lines of a list result of the kind, in the order received.
std::vector<TDailyLine> ReadDailyLines(int kind, const TDataPacket& rows);

class TDailyAccountRows {
public:
    enum class TKind { Line, DayTotal, Totals };

    // priorBalance: the balance at the end of the day before the first line (fen). The lines
    // come in the list's order, a packet at a time: a day's total row is written when the next
    // day's first line comes or at Finish, which writes the totals row too, so the rows there are
    // at any moment are those of the whole list.
    TDailyAccountRows(int kind, bool openingItems, qint64 priorBalance);
    void Add(std::vector<TDailyLine> lines);
    void Finish();
    // All the lines at once.
    TDailyAccountRows(int kind, bool openingItems, qint64 priorBalance, std::vector<TDailyLine> lines);

    int Count() const { return int(Rows.size()); }
    TKind KindOf(int row) const { return Rows[size_t(row)].Kind; }
    // The texts of a row by logical column, and its keys by link column (1 line id, 2 voucher id,
    // 3 employee id, 4 reconciled for the bank kinds); empty for total rows.
    void Texts(int row, std::vector<QString>& texts) const;
    void Links(int row, std::vector<QString>& links) const;
    // The figures of a row: its debit, credit and the balance it shows (none in opening-items mode
    // for a line).
    qint64 Debit(int row) const { return Rows[size_t(row)].Debit; }
    qint64 Credit(int row) const { return Rows[size_t(row)].Credit; }
    qint64 Balance(int row) const { return Rows[size_t(row)].Balance; }
    qint64 TotalDebit() const { return SumDebit; }
    qint64 TotalCredit() const { return SumCredit; }

private:
    struct TRow {
        TKind Kind;
        int Line;    // index into Lines, -1 for totals
        int Number;  // the row number shown, 0 for none
        qint64 Debit, Credit, Balance;
    };
    qint64 Movement(qint64 debit, qint64 credit) const;
    void CloseDay();

    int Kind;
    bool OpeningItems;
    qint64 PriorBalance;
    std::vector<TDailyLine> Lines;
    std::vector<TRow> Rows;
    qint64 SumDebit = 0, SumCredit = 0;
    // The running balance after the last line, the balance at the end of the last day closed,
    // the open day's sums, and the last row number given.
    qint64 Running, DayBalance, DayDebit = 0, DayCredit = 0;
    int Number = 0;
};

// "1234.5", "-0.07", as RoundByKind of kind 3 writes an amount.
QString FenAmountText(qint64 fen);
