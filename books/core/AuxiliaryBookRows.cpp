/*
 * Turns the figures of the auxiliary books into column layouts and rows of text cells.
 * AuxBookLayout picks header tables by mode and format and notes the column of each role, while
 * the row builders know nothing of columns, so the two sides meet only in TAuxRole. In the period
 * books TSums adds up movements and TBalance carries the balance forward; a movement must be
 * applied once, in period order, before the row showing its result is written. Money is summed in
 * whole fen and turned back into double for output, whereas quantities stay double throughout.
 */
#include "books/core/AuxiliaryBookRows.h"

#include "shell/core/Conversions.h"

#include <cmath>

namespace {

using R = TAuxRole;

// Rounds instead of truncating because the product may fall just short: 0.29 * 100 is
// 28.999999999999996 in double, which must give 29. Amounts are converted before they are added,
// so binary fractions can't pile up in a total.
qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

double Amount(qint64 fen)
{
    return double(fen) / 100.0;
}

struct TColumn {
    TAuxRole Role;
    const char* Header;
};

// In this and the following tables the order of entries is the order of the grid columns, since
// TLayoutWriter numbers them as it appends. AuxColumnKindOf looks for words in the header texts,
// so rewording one can change its column's kind.
const TColumn kDetailLead[] = {{R::Month, "年|月"}, {R::Day, "年|日"}, {R::VoucherNo, "凭证号数"}};

const TColumn kDetailAmount[] = {{R::Debit, "借方"}, {R::Credit, "贷方"}, {R::Direction, "方;向"}, {R::Balance, "余额"}};
const TColumn kDetailQuantity[] = {
    {R::UnitPrice, "单价"},        {R::DebitQty, "借方|数量"},  {R::Debit, "借方|金额"},
    {R::CreditQty, "贷方|数量　"}, {R::Credit, "贷方|金额　"}, {R::Direction, "方;向"},
    {R::BalanceQty, "余额|　数量"}, {R::BalancePrice, "余额|　单价"}, {R::Balance, "余额|　金额"}};
const TColumn kDetailForeign[] = {
    {R::DebitForeign, "借方|外币"},  {R::Debit, "借方|金额"},       {R::CreditForeign, "贷方|外币　"},
    {R::Credit, "贷方|金额　"},      {R::Direction, "方;向"},       {R::BalanceForeign, "余额|　外币"},
    {R::Balance, "余额|　金额"}};

const TColumn kLedgerAmount[] = {{R::Opening, "期初金额"}, {R::Debit, "借方"}, {R::Credit, "贷方"},
                                 {R::Direction, "方;向"}, {R::Balance, "余额"}};
const TColumn kLedgerQuantity[] = {
    {R::OpeningQty, "期初|数量"},      {R::OpeningPrice, "期初|单价"},   {R::Opening, "期初|金额"},
    {R::DebitQty, "借方|　数量"},      {R::Debit, "借方|　金额"},        {R::CreditQty, "贷方|数量　"},
    {R::Credit, "贷方|金额　"},        {R::Direction, "方;向"},          {R::BalanceQty, "余额|　数量　"},
    {R::BalancePrice, "余额|　单价　"}, {R::Balance, "余额|　金额　"}};
const TColumn kLedgerForeign[] = {
    {R::OpeningForeign, "期初|外币"},   {R::Opening, "期初|金额"},       {R::DebitForeign, "借方|　外币"},
    {R::Debit, "借方|　金额"},          {R::CreditForeign, "贷方|外币　"}, {R::Credit, "贷方|金额　"},
    {R::Direction, "方;向"},            {R::BalanceForeign, "余额|　外币　"}, {R::Balance, "余额|　金额　"}};

class TLayoutWriter {
public:
    // The array starts out as zeros, and 0 is a real column; -1 keeps roles that are not added
    // from pointing at it.
    TLayoutWriter() { Layout.Columns.fill(-1); }

    template <size_t N>
    void Add(const TColumn (&columns)[N])
    {
        for (const TColumn& column : columns)
            Add(column.Role, QString::fromUtf8(column.Header));
    }
    void Add(TAuxRole role, const QString& header)
    {
        // Taken before the header is appended, so the size is the new column's own index. In the
        // Detail amount layout Month, Day and VoucherNo get 0 to 2, Summary 3 and Debit 4.
        Layout.Columns[int(role)] = int(Layout.Headers.size());
        Layout.Headers << header;
    }
    // Records the index just behind the headers without adding one, so it must come after the last
    // Add. With three lead columns and four amount columns the analysis columns start at 7, and
    // with the seven foreign ones at 10.
    void MarkAnalysis() { Layout.Columns[int(R::FirstAnalysis)] = int(Layout.Headers.size()); }

    TAuxLayout Layout;
};

QString Price(double quantity, qint64 amount)
{
    return RatioText(quantity, Amount(amount));
}

// The unit price of a movement: its net amount over its net quantity.
QString MovementPrice(qint64 debit, qint64 credit, double debitQty, double creditQty)
{
    // Subtracts in the direction that keeps the amount from going negative and turns the quantity
    // the same way, so the quotient is unchanged. Debit 300.00 for 10 and credit 500.00 for 20
    // give 200.00 over 10.
    return debit >= credit ? Price(debitQty - creditQty, debit - credit) : Price(creditQty - debitQty, credit - debit);
}

// Movements summed in fen.
struct TSums {
    qint64 Debit = 0, Credit = 0, DebitForeign = 0, CreditForeign = 0;
    double DebitQty = 0, CreditQty = 0;

    void Add(const TAuxMovement& movement)
    {
        Debit += Fen(movement.Debit);
        Credit += Fen(movement.Credit);
        DebitForeign += Fen(movement.DebitForeign);
        CreditForeign += Fen(movement.CreditForeign);
        DebitQty += movement.DebitQty;
        CreditQty += movement.CreditQty;
    }

    // Fills the six movement cells only; direction and balance come from TBalance. RoundByKind
    // gets 1 for quantities and 3 for money here and in BuildItemAccountRows.
    void Write(TAuxRow& row) const
    {
        row.Cells[int(R::DebitQty)] = RoundByKind(1, DebitQty);
        row.Cells[int(R::Debit)] = RoundByKind(3, Amount(Debit));
        row.Cells[int(R::DebitForeign)] = RoundByKind(3, Amount(DebitForeign));
        row.Cells[int(R::CreditQty)] = RoundByKind(1, CreditQty);
        row.Cells[int(R::Credit)] = RoundByKind(3, Amount(Credit));
        row.Cells[int(R::CreditForeign)] = RoundByKind(3, Amount(CreditForeign));
    }

    QString UnitPrice() const { return MovementPrice(Debit, Credit, DebitQty, CreditQty); }
};

// Gives the year's accumulation its starting point: the movements before the first period. The
// opening balances are left out because TBalance takes them. The braces follow the field order of
// TAuxMovement.
TSums SumsOf(const TAuxOpening& opening)
{
    TSums sums;
    sums.Add({opening.DebitQty, opening.Debit, opening.DebitForeign, opening.CreditQty, opening.Credit,
              opening.CreditForeign});
    return sums;
}

// A running balance on the account's side, with the balance cells of a book row.
class TBalance {
public:
    TBalance(const QString& direction, const TAuxOpening& opening)
        : Direction(direction), Quantity(opening.Quantity), Amount(Fen(opening.Balance)),
          Foreign(Fen(opening.ForeignBalance))
    {
    }

    void Move(const TAuxMovement& movement)
    {
        // A balance grows with movements on the account's own side. For a credit account at
        // 100.00, debit 30.00 and credit 50.00 give -1 * (3000 - 5000) = 2000 fen, so 120.00. A
        // negative result means the balance has crossed to the other side.
        const int side = IsDebitDirection(Direction) ? 1 : -1;
        Amount += side * (Fen(movement.Debit) - Fen(movement.Credit));
        Foreign += side * (Fen(movement.DebitForeign) - Fen(movement.CreditForeign));
        Quantity += side * (movement.DebitQty - movement.CreditQty);
    }

    void Write(TAuxRow& row) const
    {
        // The qualified name is needed because the member Amount hides the function. In the calls
        // below the second argument selects the text: 0 for the direction cell, 1 for money and 2
        // for quantity.
        const double amount = ::Amount(Amount);
        row.Cells[int(R::Direction)] = BalanceDirectionText(Direction, 0, Quantity, amount);
        row.Cells[int(R::BalanceQty)] = BalanceDirectionText(Direction, 2, Quantity, amount);
        row.Cells[int(R::BalancePrice)] = Price(Quantity, Amount);
        row.Cells[int(R::Balance)] = BalanceDirectionText(Direction, 1, Quantity, amount);
        row.Cells[int(R::BalanceForeign)] = BalanceDirectionText(Direction, 1, Quantity, ::Amount(Foreign));
    }

private:
    QString Direction;
    double Quantity;
    qint64 Amount, Foreign;
};

TAuxRow Row(TAuxRowKind kind, const QString& summary = QString())
{
    TAuxRow row;
    row.Kind = kind;
    if (!summary.isEmpty())
        row.Cells[int(R::Summary)] = summary;
    return row;
}

}  // namespace

TAuxFormat AuxFormatOf(const QString& text)
{
    if (text == QStringLiteral("数量金额式"))
        return TAuxFormat::QuantityAmount;
    if (text == QStringLiteral("外币金额式"))
        return TAuxFormat::ForeignAmount;
    return TAuxFormat::Amount;
}

TAuxGridMode AuxGridModeOf(const QString& name)
{
    if (name == QLatin1String("agmDetail"))
        return TAuxGridMode::Detail;
    if (name == QLatin1String("agmDetailSub"))
        return TAuxGridMode::DetailSub;
    if (name == QLatin1String("agmDuoLan"))
        return TAuxGridMode::DuoLan;
    if (name == QLatin1String("agmDepZhongNoQty"))
        return TAuxGridMode::DepZhongNoQty;
    // An unknown name ends in the mode for which AuxBookLayout returns no headers and -1 for each
    // role.
    return TAuxGridMode::None;
}

TAuxLayout AuxBookLayout(TAuxGridMode mode, TAuxFormat format, const QString& codeCaption,
                         const QString& nameCaption)
{
    TLayoutWriter writer;
    const auto detailFigures = [&] {
        if (format == TAuxFormat::QuantityAmount)
            writer.Add(kDetailQuantity);
        else if (format == TAuxFormat::ForeignAmount)
            writer.Add(kDetailForeign);
        else
            writer.Add(kDetailAmount);
    };
    switch (mode) {
    case TAuxGridMode::Detail:
    case TAuxGridMode::DetailSub:
        writer.Add(kDetailLead);
        if (mode == TAuxGridMode::DetailSub) {
            writer.Add(R::Code, codeCaption);
            writer.Add(R::Name, nameCaption);
        }
        writer.Add(R::Summary, QStringLiteral("摘要"));
        detailFigures();
        break;
    case TAuxGridMode::DuoLan:
        writer.Add(kDetailLead);
        // This mode has no quantity columns, so the QuantityAmount format falls through to the
        // plain amount columns.
        if (format == TAuxFormat::ForeignAmount)
            writer.Add(kDetailForeign);
        else
            writer.Add(kDetailAmount);
        writer.MarkAnalysis();
        break;
    case TAuxGridMode::DepZhongNoQty:
        writer.Add(R::Code, codeCaption);
        writer.Add(R::Name, nameCaption);
        writer.Add(R::OpeningDirection, QStringLiteral("期初方向"));
        if (format == TAuxFormat::QuantityAmount)
            writer.Add(kLedgerQuantity);
        else if (format == TAuxFormat::ForeignAmount)
            writer.Add(kLedgerForeign);
        else
            writer.Add(kLedgerAmount);
        writer.Layout.NoFixedColumns = true;
        break;
    case TAuxGridMode::None:
        break;
    }
    return writer.Layout;
}

TAuxColumnKind AuxColumnKindOf(const QString& header)
{
    // Tested first, so a side word outweighs what follows it: "借方|数量" counts as Currency, while
    // "期初|数量" has no money word and becomes Quantity.
    for (const char* word : {"余额", "金额", "借方", "贷方"})
        if (header.contains(QString::fromUtf8(word)))
            return TAuxColumnKind::Currency;
    if (header.contains(QStringLiteral("数量")))
        return TAuxColumnKind::Quantity;
    if (header.contains(QStringLiteral("单价")))
        return TAuxColumnKind::Price;
    return TAuxColumnKind::Text;
}

QString AuxPeriodTotalLabel(int period, int currentPeriod)
{
    return period < currentPeriod ? QStringLiteral("本月合计") : QStringLiteral("当前合计");
}

QString AuxAccumulatedLabel(int period, int currentPeriod)
{
    return period < currentPeriod ? QStringLiteral("本月累计") : QStringLiteral("当前累计");
}

QString AuxMonthLabel(int year, int startPeriod, int endPeriod)
{
    // One year serves both ends, so the label can't express a range across two years.
    const QString start = QStringLiteral("%1年%2月").arg(year).arg(ZeroPad2(startPeriod));
    const QString range = startPeriod == endPeriod
                              ? start
                              : start + QStringLiteral("～%1年%2月").arg(year).arg(ZeroPad2(endPeriod));
    return QStringLiteral("月份：") + range + QStringLiteral("     ");
}

std::vector<TAuxRow> BuildItemAccountRows(const std::vector<TAuxBookLine>& lines)
{
    std::vector<TAuxRow> rows;
    qint64 debitTotal = 0, creditTotal = 0;
    for (const TAuxBookLine& line : lines) {
        TAuxRow row = Row(TAuxRowKind::Book);
        row.Link = line.SelfID;
        row.Cells[int(R::Code)] = line.Code;
        row.Cells[int(R::Name)] = line.Name;
        const TAuxOpening& opening = line.Opening;
        const qint64 b0 = Fen(opening.Balance);
        row.Cells[int(R::OpeningPrice)] = Price(opening.Quantity, b0);
        row.Cells[int(R::OpeningDirection)] = BalanceDirectionText(line.Direction, 0, opening.Quantity, Amount(b0));
        row.Cells[int(R::Opening)] = BalanceDirectionText(line.Direction, 1, opening.Quantity, Amount(b0));
        row.Cells[int(R::OpeningQty)] = BalanceDirectionText(line.Direction, 2, opening.Quantity, Amount(b0));
        row.Cells[int(R::OpeningForeign)] = RoundByKind(3, opening.ForeignBalance);
        TSums movement;
        movement.Add(line.Movement);
        movement.Write(row);

        // Compares with "d" itself instead of calling IsDebitDirection, so any other text is
        // treated as a credit account in this book.
        const bool debitAccount = line.Direction == QLatin1String("d");
        const int side = debitAccount ? 1 : -1;
        double q1 = opening.Quantity + side * (movement.DebitQty - movement.CreditQty);
        qint64 b1 = b0 + side * (movement.Debit - movement.Credit);
        qint64 w1 = Fen(opening.ForeignBalance) + side * (movement.DebitForeign - movement.CreditForeign);
        // Exact because b1 is whole fen. A settled account gets the direction text alone: its
        // closing balance cells stay empty and it adds nothing to the totals.
        if (b1 == 0) {
            row.Cells[int(R::Direction)] = QStringLiteral("平");
        } else {
            const bool onOwnSide = b1 > 0;
            // Turns a balance on the opposite side positive, with quantity and foreign amount
            // following so that the price keeps its sign. A debit account opening at 100.00 with a
            // credit of 150.00 reaches -5000 fen, is shown as 50.00 under "贷" and goes into
            // creditTotal.
            if (!onOwnSide) {
                q1 = -q1;
                b1 = -b1;
                w1 = -w1;
            }
            // True for a debit account on its own side and for a credit account off its own side.
            const bool debitSide = debitAccount == onOwnSide;
            row.Cells[int(R::Direction)] = debitSide ? QStringLiteral("借") : QStringLiteral("贷");
            row.Cells[int(R::BalancePrice)] = Price(q1, b1);
            row.Cells[int(R::BalanceQty)] = RoundByKind(1, q1);
            row.Cells[int(R::Balance)] = RoundByKind(3, Amount(b1));
            row.Cells[int(R::BalanceForeign)] = RoundByKind(3, Amount(w1));
            (debitSide ? debitTotal : creditTotal) += b1;
        }
        rows.push_back(row);
    }
    TAuxRow total = Row(TAuxRowKind::Total);
    total.Cells[int(R::Name)] = QStringLiteral("合计");
    // Only the difference is shown, on the larger side: debit balances of 80.00 and credit
    // balances of 50.00 give "借" 30.00. The row is added even when there are no lines.
    const bool debit = debitTotal > creditTotal;
    total.Cells[int(R::Direction)] = debit ? QStringLiteral("借") : QStringLiteral("贷");
    total.Cells[int(R::Balance)] = RoundByKind(3, Amount(debit ? debitTotal - creditTotal : creditTotal - debitTotal));
    rows.push_back(total);
    return rows;
}

std::vector<TAuxRow> BuildThreeColumnRows(const TThreeColumnInput& input)
{
    std::vector<TAuxRow> rows;
    TBalance balance(input.Direction, input.Opening);
    TAuxRow opening = Row(TAuxRowKind::Opening, QStringLiteral("期初余额"));
    balance.Write(opening);
    rows.push_back(opening);
    TSums year = SumsOf(input.Opening);
    // A null movement means a period without postings: the month row gets no movement cells, but
    // the balance and the year's figures are still written.
    const auto writePeriod = [&](int period, const TAuxMovement* movement) {
        TAuxRow month = Row(TAuxRowKind::MonthTotal, AuxPeriodTotalLabel(period, input.CurrentPeriod));
        month.Cells[int(R::Month)] = ZeroPad2(period);
        if (movement) {
            TSums sums;
            sums.Add(*movement);
            sums.Write(month);
            // Moved before either row is written, so both show the closing balance. For a debit
            // account opening at 100.00 with 300.00 debited earlier in the year, a debit of 50.00
            // gives 50.00 in the month row, 350.00 in the accumulated row and 150.00 as the
            // balance of both.
            balance.Move(*movement);
            year.Add(*movement);
        }
        balance.Write(month);
        rows.push_back(month);
        TAuxRow accumulated = Row(TAuxRowKind::Accumulated, AuxAccumulatedLabel(period, input.CurrentPeriod));
        accumulated.Cells[int(R::Month)] = ZeroPad2(period);
        year.Write(accumulated);
        balance.Write(accumulated);
        rows.push_back(accumulated);
    };
    for (const TAuxPeriodLine& line : input.Periods)
        writePeriod(line.Period, &line.Movement);
    if (input.Periods.empty())
        writePeriod(input.EndPeriod, nullptr);
    return rows;
}

std::vector<TAuxRow> BuildAuxDetailRows(const std::vector<TAuxDetailBlock>& blocks, int currentPeriod)
{
    std::vector<TAuxRow> rows;
    for (const TAuxDetailBlock& block : blocks) {
        const auto withName = [&block](TAuxRow row) {
            if (block.WithCodeAndName) {
                row.Cells[int(R::Code)] = block.Code;
                row.Cells[int(R::Name)] = block.Name;
            }
            return row;
        };
        TBalance balance(block.Direction, block.Opening);
        TAuxRow opening = withName(Row(TAuxRowKind::Opening, block.OpeningCaption + QStringLiteral("期    初")));
        balance.Write(opening);
        rows.push_back(opening);
        TSums year = SumsOf(block.Opening);
        TSums month;
        // Captures the sums and the balance by reference, so it writes their state at the moment
        // of the call and must run before the next period's first entry is added.
        const auto writeTotals = [&](int period) {
            TAuxRow total = withName(Row(TAuxRowKind::MonthTotal, AuxPeriodTotalLabel(period, currentPeriod)));
            month.Write(total);
            total.Cells[int(R::UnitPrice)] = month.UnitPrice();
            balance.Write(total);
            rows.push_back(total);
            TAuxRow accumulated = withName(Row(TAuxRowKind::Accumulated, AuxAccumulatedLabel(period, currentPeriod)));
            year.Write(accumulated);
            accumulated.Cells[int(R::UnitPrice)] = year.UnitPrice();
            balance.Write(accumulated);
            rows.push_back(accumulated);
        };
        int period = 0;
        for (const TAuxEntry& entry : block.Entries) {
            // Period 0 stands for no entry seen yet. A change of period closes the old one first,
            // then clears the month while the year runs on. Entries must come grouped by period,
            // or a period that returns would get a second pair of totals.
            if (period != 0 && entry.Period != period) {
                writeTotals(period);
                month = TSums();
            }
            period = entry.Period;
            month.Add(entry.Movement);
            year.Add(entry.Movement);
            balance.Move(entry.Movement);
            TAuxRow row = withName(Row(TAuxRowKind::Entry));
            // "2026-03-15" gives month "03" and day "15" by position.
            row.Cells[int(R::Month)] = entry.Date.mid(5, 2);
            row.Cells[int(R::Day)] = entry.Date.mid(8, 2);
            row.Cells[int(R::VoucherNo)] = entry.Comment;
            row.Cells[int(R::Summary)] = entry.Summary.mid(1);
            row.Red = entry.Red;
            // A fresh sum of this entry alone, which reuses the rounding and unit price rules of
            // the totals. The balance below already includes the entry.
            TSums sums;
            sums.Add(entry.Movement);
            sums.Write(row);
            row.Cells[int(R::UnitPrice)] = sums.UnitPrice();
            balance.Write(row);
            row.Link = entry.BillID;
            rows.push_back(row);
        }
        // No later entry closes the last period, so it is closed here. A block without entries
        // keeps period 0 and gets no totals, just its opening and blank rows.
        if (period != 0)
            writeTotals(period);
        rows.push_back(Row(TAuxRowKind::Blank));
    }
    return rows;
}
