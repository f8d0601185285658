/*
 * Turns the list result of a cashier journal into typed lines, and those lines into numbered
 * display rows with balances and totals. ReadDailyLines converts a packet, Add appends its lines
 * and closes a day whenever the date changes, and Finish closes the last day and writes the
 * totals. The display rows hold only figures and an index into the lines; Texts and Links build
 * the strings for one row on request. The column tables, the captions and the fixed indexes in
 * Texts describe the same layout and have to change together.
 */
#include "cashier/core/DailyAccountRows.h"

#include "shell/core/Conversions.h"

#include <QHash>

#include <cmath>

namespace {

// These values index kColumns, so its three entries must stay in this order.
constexpr int kCash = 0, kBankJournal = 1, kStatement = 2;

// Column 0 is the row number everywhere.
const TDailyColumns kColumns[] = {
    {11, 1, 4, 7, 8, 9, 10, 3},
    {15, 2, 6, 11, 12, 13, 14, 5},
    {13, 2, 6, 9, 10, 11, 12, 5},
};

// Compares names without regard to case. The answer -1 is passed on to the readers below, which
// then give an empty text or 0 instead of failing.
int Field(const TDataPacket& rows, const char* name)
{
    for (int i = 0; i < rows.Fields.size(); ++i)
        if (rows.Fields[i].Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TextAt(const QVector<QVariant>& row, int field)
{
    return field < 0 || row.at(field).isNull() ? QString() : row.at(field).toString();
}

// Rounds to the nearest fen, because a product such as 1.15 * 100 comes out just under 115 in a
// double and cutting it off would lose a fen.
qint64 FenAt(const QVector<QVariant>& row, int field)
{
    return field < 0 ? 0 : std::llround(row.at(field).toDouble() * 100.0);
}

}  // namespace

const TDailyColumns& DailyColumns(int kind)
{
    // A kind that is not one of the two bank kinds gets the cash layout, as it gets the cash
    // captions in DailyCaptions.
    return kColumns[kind == kBankJournal || kind == kStatement ? kind : kCash];
}

QStringList DailyCaptions(int kind)
{
    // The place of a caption in its list is its logical column. Moving one means changing kColumns
    // and the indexes in Texts as well.
    switch (kind) {
    case kBankJournal:
        return {"行号", "勾兑", "日期", "结算日期", "序号", "期间", "摘要", "凭证号", "对方科目编号", "结算方式",
                "结算号", "借方金额", "贷方金额", "余额", "经办人"};
    case kStatement:
        return {"行号", "勾兑", "日期", "结算日期", "序号", "期间", "摘要", "结算方式", "结算号", "借方金额",
                "贷方金额", "余额", "经办人"};
    default:
        return {"行号", "日期", "序号", "期间", "摘要", "凭证号", "对方科目编号", "借方金额", "贷方金额", "余额",
                "经办人"};
    }
}

QList<int> DailyWidths(int kind)
{
    static const QHash<QString, int> widths = {
        {"行号", 40},     {"勾兑", 36},   {"日期", 80},     {"结算日期", 80}, {"序号", 40},
        {"期间", 40},     {"摘要", 180},  {"凭证号", 64},   {"对方科目编号", 110}, {"结算方式", 80},
        {"结算号", 90},   {"借方金额", 100}, {"贷方金额", 100}, {"余额", 110},    {"经办人", 70}};
    QList<int> list;
    // Walking the captions gives exactly one width for each column of the kind; a caption without
    // an entry gets 80.
    for (const QString& caption : DailyCaptions(kind))
        list << widths.value(caption, 80);
    return list;
}

std::vector<TDailyLine> ReadDailyLines(int kind, const TDataPacket& rows)
{
    // The indexes are looked up once before the row loop. A field the result does not have stays
    // at -1, and its member of the line is left empty or 0.
    const int date = Field(rows, "KeepAcntDate"), serial = Field(rows, "SerialNo"), period = Field(rows, "Period"),
              summary = Field(rows, "Summary"), number = Field(rows, "VoucherNo"), type = Field(rows, "vtShortName"),
              other = Field(rows, "OtherATypeID"), debit = Field(rows, "DebitTotal"), credit = Field(rows, "LendTotal"),
              person = Field(rows, "EFullName"), mark = Field(rows, "IsAutoCheck"),
              settleDate = Field(rows, "SettlementDate"), settlement = Field(rows, "JFullName"),
              settleNo = Field(rows, "SettlementNo"),
              id = Field(rows, kind == kCash ? "CashDailyAcntID" : kind == kBankJournal ? "BankDailyAcntID" : "BankCheckBillID"),
              bill = Field(rows, "BillID"), personId = Field(rows, "PersonID"), check = Field(rows, "IsCheck");
    std::vector<TDailyLine> lines;
    lines.reserve(size_t(rows.Rows.size()));
    for (const QVector<QVariant>& row : rows.Rows) {
        TDailyLine line;
        line.Date = TextAt(row, date);
        line.SerialNo = serial < 0 ? 0 : row.at(serial).toInt();
        line.Period = period < 0 ? 0 : row.at(period).toInt();
        line.Summary = TextAt(row, summary);
        // The two texts are joined with nothing between them, so "记" and "12" show as "记12".
        line.Voucher = TextAt(row, type) + TextAt(row, number);
        line.OtherAccounts = TextAt(row, other);
        line.Debit = FenAt(row, debit);
        line.Credit = FenAt(row, credit);
        line.Person = TextAt(row, person);
        line.Mark = TextAt(row, mark);
        line.SettlementDate = TextAt(row, settleDate);
        line.Settlement = TextAt(row, settlement);
        line.SettlementNo = TextAt(row, settleNo);
        line.Id = id < 0 ? 0 : row.at(id).toLongLong();
        line.BillID = bill < 0 ? 0 : row.at(bill).toLongLong();
        line.PersonID = TextAt(row, personId);
        line.IsCheck = check < 0 ? 0 : row.at(check).toInt();
        lines.push_back(std::move(line));
    }
    return lines;
}

QString FenAmountText(qint64 fen)
{
    return RoundByKind(3, double(fen) / 100.0);
}

// On a bank statement a credit raises the balance, in the two journals a debit does. A debit of
// 300 and a credit of 1000 move a statement by +700 and a journal by -700.
qint64 TDailyAccountRows::Movement(qint64 debit, qint64 credit) const
{
    return Kind == kStatement ? credit - debit : debit - credit;
}

// Running and DayBalance start from the same prior balance; the first then moves with each line,
// the second only when a day is closed.
TDailyAccountRows::TDailyAccountRows(int kind, bool openingItems, qint64 priorBalance)
    : Kind(kind), OpeningItems(openingItems), PriorBalance(priorBalance), Running(priorBalance),
      DayBalance(priorBalance)
{
}

TDailyAccountRows::TDailyAccountRows(int kind, bool openingItems, qint64 priorBalance, std::vector<TDailyLine> lines)
    : TDailyAccountRows(kind, openingItems, priorBalance)
{
    Add(std::move(lines));
    Finish();
}

// The day's movement goes into DayBalance before the row is written, then the day's sums start
// again at 0. A cash day with 500 debit and 200 credit after a balance of 1000 shows 1300.
// DayBalance does not depend on Running, which stands still in opening-items mode.
void TDailyAccountRows::CloseDay()
{
    DayBalance += Movement(DayDebit, DayCredit);
    Rows.push_back({TKind::DayTotal, -1, ++Number, DayDebit, DayCredit, DayBalance});
    DayDebit = DayCredit = 0;
}

void TDailyAccountRows::Add(std::vector<TDailyLine> lines)
{
    for (TDailyLine& line : lines) {
        // The comparison is with the last line kept, not the last of this packet, so a day split
        // over two calls still gets a single total. Lines must come grouped by date: a date that
        // returns later gets a second total row.
        if (!Lines.empty() && line.Date != Lines.back().Date)
            CloseDay();
        DayDebit += line.Debit;
        DayCredit += line.Credit;
        SumDebit += line.Debit;
        SumCredit += line.Credit;
        if (!OpeningItems)
            Running += Movement(line.Debit, line.Credit);
        // Lines.size() is the index the line is about to get, so this row has to be written before
        // the line is moved into Lines.
        Rows.push_back({TKind::Line, int(Lines.size()), ++Number, line.Debit, line.Credit, Running});
        Lines.push_back(std::move(line));
    }
}

void TDailyAccountRows::Finish()
{
    // An empty list gets neither a day total nor a totals row. Call this once after the last Add,
    // since each further call would append another pair of total rows.
    if (Lines.empty())
        return;
    CloseDay();
    // Number 0 makes Texts leave the row number cell of the totals row empty.
    Rows.push_back({TKind::Totals, -1, 0, SumDebit, SumCredit, PriorBalance + Movement(SumDebit, SumCredit)});
}

void TDailyAccountRows::Texts(int index, std::vector<QString>& texts) const
{
    const TDailyColumns& c = DailyColumns(Kind);
    // assign also wipes what an earlier row left behind, so the caller can reuse one vector for
    // row after row.
    texts.assign(size_t(c.Count), QString());
    const TRow& row = Rows[size_t(index)];
    if (row.Number > 0)
        texts[0] = QString::number(row.Number);
    if (row.Kind != TKind::Line) {
        texts[size_t(c.Summary)] = row.Kind == TKind::Totals ? QStringLiteral("合计") : QStringLiteral("本日合计");
        texts[size_t(c.Debit)] = FenAmountText(row.Debit);
        texts[size_t(c.Credit)] = FenAmountText(row.Credit);
        texts[size_t(c.Balance)] = FenAmountText(row.Balance);
        return;
    }
    const TDailyLine& line = Lines[size_t(row.Line)];
    texts[size_t(c.Date)] = line.Date;
    texts[size_t(c.Summary)] = line.Summary;
    texts[size_t(c.Period)] = OpeningItems ? QStringLiteral("期初") : QString::number(line.Period);
    texts[size_t(c.Person)] = line.Person;
    // A side that is 0 gets no text in a line, whereas the total rows above pass their figures on
    // whatever they are.
    if (line.Debit != 0)
        texts[size_t(c.Debit)] = FenAmountText(line.Debit);
    if (line.Credit != 0)
        texts[size_t(c.Credit)] = FenAmountText(line.Credit);
    if (!OpeningItems)
        texts[size_t(c.Balance)] = FenAmountText(row.Balance);
    const QString serial = QString::number(line.SerialNo);
    switch (Kind) {
    case kCash:
        texts[2] = serial;
        texts[5] = line.Voucher;
        texts[6] = line.OtherAccounts;
        break;
    case kBankJournal:
        texts[1] = line.Mark;
        texts[3] = line.SettlementDate;
        texts[4] = serial;
        texts[7] = line.Voucher;
        texts[8] = line.OtherAccounts;
        texts[9] = line.Settlement;
        texts[10] = line.SettlementNo;
        break;
    default:
        texts[1] = line.Mark;
        texts[3] = line.SettlementDate;
        texts[4] = serial;
        texts[7] = line.Settlement;
        texts[8] = line.SettlementNo;
        break;
    }
}

void TDailyAccountRows::Links(int index, std::vector<QString>& links) const
{
    // The list has five entries for each kind. Entry 0 is not filled, and entry 4 stays empty for
    // the cash journal.
    links.assign(5, QString());
    const TRow& row = Rows[size_t(index)];
    if (row.Kind != TKind::Line)
        return;
    const TDailyLine& line = Lines[size_t(row.Line)];
    links[1] = QString::number(line.Id);
    links[2] = QString::number(line.BillID);
    links[3] = line.PersonID;
    if (Kind != kCash)
        links[4] = QString::number(line.IsCheck);
}
