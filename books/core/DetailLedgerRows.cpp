/*
 * Keeps a detail ledger as numbers and turns a cell into text on request. The constructor writes
 * the opening line, Add appends an entry and first closes the block before it when the period
 * changes, and Finish closes the last block; the calls must come in that order, with Finish once.
 * A line stores its kind, an index into Entries or Totals and a snapshot of the running balances,
 * so later entries do not change earlier lines. Cell and Row both read through Text, which asks
 * BalanceText first and then goes by the line's kind.
 */
#include "books/core/DetailLedgerRows.h"

#include "books/core/BookMoney.h"
#include "shell/core/Conversions.h"

#include <array>

namespace {

// Indexed by the value of TLedgerColumn, so the order must match the enum. An extra name does not
// compile; a missing one does, and leaves a null pointer at the end.
constexpr std::array<const char*, size_t(TLedgerColumn::None)> kColumnNames = {
    "月", "日", "凭证号数", "摘要", "科目", "单价",
    "借方|数量", "借方|金额", "借方|外币", "贷方|数量", "贷方|金额", "贷方|外币",
    "方;向", "余额|数量", "余额|单价", "余额|金额", "余额|外币"};

QString ColumnName(TLedgerColumn column)
{
    return QString::fromUtf8(kColumnNames[size_t(column)]);
}

}  // namespace

// An unknown name gives None, for which Cell returns an empty text.
TLedgerColumn LedgerColumnOf(const QString& name)
{
    for (size_t n = 0; n < kColumnNames.size(); ++n)
        if (name == QString::fromUtf8(kColumnNames[n]))
            return TLedgerColumn(n);
    return TLedgerColumn::None;
}

// Amounts are rounded to fen one by one before they are added; quantities stay floating point and
// so are not exact in the same way.
void TDetailLedger::TSums::Add(const TLedgerEntry& entry)
{
    Debit += Fen(entry.Debit);
    Credit += Fen(entry.Credit);
    ForeignDebit += Fen(entry.DebitForeign);
    ForeignCredit += Fen(entry.CreditForeign);
    DebitQty += entry.DebitQty;
    CreditQty += entry.CreditQty;
}

// The opening balances are already on the account's side and are taken as they are, while Side
// turns later movements to that side. Year starts from the movements before the first period,
// Period from zero.
TDetailLedger::TDetailLedger(TLedgerFormat format, const QString& direction, int currentPeriod,
                             const TLedgerOpening& opening)
    : Format(format), Direction(direction), CurrentPeriod(currentPeriod),
      Side(IsDebitDirection(direction) ? 1 : -1), Quantity(opening.Quantity),
      Balance(Fen(opening.Balance)), ForeignBalance(Fen(opening.ForeignBalance))
{
    Year.Debit = Fen(opening.Debit);
    Year.Credit = Fen(opening.Credit);
    Year.ForeignDebit = Fen(opening.DebitForeign);
    Year.ForeignCredit = Fen(opening.CreditForeign);
    Year.DebitQty = opening.DebitQty;
    Year.CreditQty = opening.CreditQty;
    AddLine(TLedgerRowKind::Opening, -1);
}

void TDetailLedger::AddLine(TLedgerRowKind kind, int index)
{
    Lines.push_back(TLine{kind, index, Balance, ForeignBalance, Quantity});
}

void TDetailLedger::Add(TLedgerEntry entry)
{
    // An empty BlockMonth means that no block is open yet, so a date must hold its month. The
    // totals go in before this entry changes the balances, and Period restarts only after
    // WriteTotals has copied it.
    if (!BlockMonth.isEmpty() && entry.Period != Block) {
        WriteTotals(Block, BlockMonth, false);
        Period = TSums();
    }
    Block = entry.Period;
    BlockMonth = entry.Date.mid(5, 2);
    TSums own;
    own.Add(entry);
    Period.Add(entry);
    Year.Add(entry);
    // With Side -1 a credit of 30.00 gives -1 * (0 - 3000), so the balance rises by 3000 fen.
    Balance += Side * (own.Debit - own.Credit);
    ForeignBalance += Side * (own.ForeignDebit - own.ForeignCredit);
    Quantity += Side * (own.DebitQty - own.CreditQty);
    Entries.push_back(std::move(entry));
    AddLine(TLedgerRowKind::Entry, int(Entries.size()) - 1);
}

// Without entries the current period still gets its two total rows, with no month shown.
void TDetailLedger::Finish()
{
    if (Entries.empty())
        WriteTotals(CurrentPeriod, QString(), true);
    else
        WriteTotals(Block, BlockMonth, true);
}

// The period's total and accumulated rows; the last block always carries its month.
void TDetailLedger::WriteTotals(int block, const QString& month, bool last)
{
    // With current period 5, block 4 is closed and block 5 is not; Text picks the label from this
    // flag, "本月合计" or "当前合计".
    const bool closed = CurrentPeriod > block;
    const QString shownMonth = closed || last ? month : QString();
    Totals.push_back(TTotal{Period, shownMonth, closed});
    AddLine(TLedgerRowKind::PeriodTotal, int(Totals.size()) - 1);
    Totals.push_back(TTotal{Year, shownMonth, closed});
    AddLine(TLedgerRowKind::Accumulated, int(Totals.size()) - 1);
}

bool TDetailLedger::Red(int row) const
{
    const TLine& line = Lines[size_t(row)];
    // The kind is tested first, because the index of a total line points into Totals, not Entries.
    return line.Kind == TLedgerRowKind::Entry && Entries[size_t(line.Index)].Red;
}

QString TDetailLedger::BillID(int row) const
{
    const TLine& line = Lines[size_t(row)];
    return line.Kind == TLedgerRowKind::Entry ? Entries[size_t(line.Index)].BillID : QString();
}

QString TDetailLedger::Cell(int row, TLedgerColumn column) const
{
    if (column == TLedgerColumn::None)
        return {};
    return Text(Lines[size_t(row)], column).value_or(QString());
}

TLedgerRow TDetailLedger::Row(int row) const
{
    TLedgerRow texts{Kind(row), {}, Red(row), BillID(row)};
    // A cell without a text is left out of the hash; an empty text, such as the month in the
    // totals of a ledger without entries, still makes a cell.
    for (size_t n = 0; n < kColumnNames.size(); ++n)
        if (const std::optional<QString> text = Text(Lines[size_t(row)], TLedgerColumn(n)))
            texts.Cells.insert(ColumnName(TLedgerColumn(n)), *text);
    return texts;
}

std::optional<QString> TDetailLedger::BalanceText(const TLine& line, TLedgerColumn column) const
{
    const double balance = Amount(line.Balance);
    switch (column) {
    case TLedgerColumn::Direction:
        return BalanceDirectionText(Direction, 0, line.Quantity, balance);
    case TLedgerColumn::Balance:
        return BalanceDirectionText(Direction, 1, line.Quantity, balance);
    case TLedgerColumn::BalanceQty:
        if (WithQuantities())
            return BalanceDirectionText(Direction, 2, line.Quantity, balance);
        return std::nullopt;
    case TLedgerColumn::BalanceUnitPrice:
        if (WithQuantities())
            return RatioText(line.Quantity, balance);
        return std::nullopt;
    case TLedgerColumn::BalanceForeign:
        if (WithForeign())
            return BalanceDirectionText(Direction, 1, 0, Amount(line.ForeignBalance));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QString> TDetailLedger::SumsText(const TSums& sums, TLedgerColumn column) const
{
    switch (column) {
    case TLedgerColumn::Debit:
        return RoundByKind(3, Amount(sums.Debit));
    case TLedgerColumn::Credit:
        return RoundByKind(3, Amount(sums.Credit));
    case TLedgerColumn::DebitQty:
        return WithQuantities() ? std::optional(RoundByKind(1, sums.DebitQty)) : std::nullopt;
    case TLedgerColumn::CreditQty:
        return WithQuantities() ? std::optional(RoundByKind(1, sums.CreditQty)) : std::nullopt;
    case TLedgerColumn::DebitForeign:
        return WithForeign() ? std::optional(RoundByKind(3, Amount(sums.ForeignDebit))) : std::nullopt;
    case TLedgerColumn::CreditForeign:
        return WithForeign() ? std::optional(RoundByKind(3, Amount(sums.ForeignCredit))) : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QString> TDetailLedger::Text(const TLine& line, TLedgerColumn column) const
{
    // The balance columns work alike for the four kinds of line. One that the format lacks gives
    // nothing here and nothing further down either.
    if (std::optional<QString> balance = BalanceText(line, column))
        return balance;
    switch (line.Kind) {
    case TLedgerRowKind::Opening:
        if (column == TLedgerColumn::Summary)
            return QStringLiteral("期    初");
        return std::nullopt;
    case TLedgerRowKind::Entry: {
        const TLedgerEntry& entry = Entries[size_t(line.Index)];
        switch (column) {
        case TLedgerColumn::Month:
            return entry.Date.mid(5, 2);
        case TLedgerColumn::Day:
            return entry.Date.mid(8, 2);
        case TLedgerColumn::Number:
            return entry.Number;
        case TLedgerColumn::Summary:
            return entry.Summary.mid(1);
        case TLedgerColumn::Account:
            return entry.AccountName;
        default:
            break;
        }
        // The entry goes through the same rounding to fen as the totals, so the amounts shown add
        // up to them.
        TSums own;
        own.Add(entry);
        // Net figures keep both signs alike: 5 pieces credited for 100.00 are passed as -5 and
        // -100.
        if (column == TLedgerColumn::UnitPrice)
            return WithQuantities() ? std::optional(RatioText(own.DebitQty - own.CreditQty,
                                                              Amount(own.Debit - own.Credit)))
                                    : std::nullopt;
        return SumsText(own, column);
    }
    case TLedgerRowKind::PeriodTotal:
    case TLedgerRowKind::Accumulated: {
        const TTotal& total = Totals[size_t(line.Index)];
        const bool accumulated = line.Kind == TLedgerRowKind::Accumulated;
        if (column == TLedgerColumn::Summary)
            return accumulated ? (total.Closed ? QStringLiteral("本月累计") : QStringLiteral("当前累计"))
                               : (total.Closed ? QStringLiteral("本月合计") : QStringLiteral("当前合计"));
        if (column == TLedgerColumn::Month)
            return total.Month;
        return SumsText(total.Sums, column);
    }
    }
    return std::nullopt;
}

// Entries must be in period order: a period that comes back after another would open a second
// block with its own totals.
TDetailLedger BuildDetailLedger(const TDetailLedgerInput& input)
{
    TDetailLedger ledger(input.Format, input.Direction, input.CurrentPeriod, input.Opening);
    for (const TLedgerEntry& entry : input.Entries)
        ledger.Add(entry);
    ledger.Finish();
    return ledger;
}

std::vector<TLedgerRow> BuildDetailLedgerRows(const TDetailLedgerInput& input)
{
    const TDetailLedger ledger = BuildDetailLedger(input);
    std::vector<TLedgerRow> rows;
    rows.reserve(size_t(ledger.RowCount()));
    for (int row = 0; row < ledger.RowCount(); ++row)
        rows.push_back(ledger.Row(row));
    return rows;
}
