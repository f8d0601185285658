#include "books/core/DetailLedgerRows.h"

#include "books/core/BookMoney.h"
#include "shell/core/Conversions.h"

namespace {

// Debit and credit of an entry, a period or the year.
struct TSums {
    qint64 Debit = 0, Credit = 0, ForeignDebit = 0, ForeignCredit = 0;
    double DebitQty = 0, CreditQty = 0;

    void Add(const TLedgerEntry& entry)
    {
        Debit += Fen(entry.Debit);
        Credit += Fen(entry.Credit);
        ForeignDebit += Fen(entry.DebitForeign);
        ForeignCredit += Fen(entry.CreditForeign);
        DebitQty += entry.DebitQty;
        CreditQty += entry.CreditQty;
    }
};

class TRowWriter {
public:
    explicit TRowWriter(const TDetailLedgerInput& input)
        : Input(input), Side(IsDebitDirection(input.Direction) ? 1 : -1),
          Quantity(input.Opening.Quantity), Balance(Fen(input.Opening.Balance)),
          ForeignBalance(Fen(input.Opening.ForeignBalance))
    {
        const TLedgerOpening& opening = input.Opening;
        Year.Debit = Fen(opening.Debit);
        Year.Credit = Fen(opening.Credit);
        Year.ForeignDebit = Fen(opening.DebitForeign);
        Year.ForeignCredit = Fen(opening.CreditForeign);
        Year.DebitQty = opening.DebitQty;
        Year.CreditQty = opening.CreditQty;
    }

    std::vector<TLedgerRow> Build()
    {
        WriteOpening();
        int block = 0;
        QString blockMonth;
        for (const TLedgerEntry& entry : Input.Entries) {
            if (!blockMonth.isEmpty() && entry.Period != block) {
                WriteTotals(block, blockMonth, false);
                Period = TSums();
            }
            block = entry.Period;
            blockMonth = entry.Date.mid(5, 2);
            WriteEntry(entry);
        }
        if (Input.Entries.empty())
            WriteTotals(Input.CurrentPeriod, QString(), true);
        else
            WriteTotals(block, blockMonth, true);
        return std::move(Rows);
    }

private:
    bool WithQuantities() const { return Input.Format == TLedgerFormat::QuantityAmount; }
    bool WithForeign() const { return Input.Format == TLedgerFormat::ForeignAmount; }

    TLedgerRow& NewRow(TLedgerRowKind kind)
    {
        Rows.push_back(TLedgerRow{kind, {}, false, {}});
        return Rows.back();
    }

    void WriteBalance(TLedgerRow& row) const
    {
        const double balance = Amount(Balance);
        row.Cells["方;向"] = BalanceDirectionText(Input.Direction, 0, Quantity, balance);
        row.Cells["余额|金额"] = BalanceDirectionText(Input.Direction, 1, Quantity, balance);
        if (WithQuantities()) {
            row.Cells["余额|数量"] = BalanceDirectionText(Input.Direction, 2, Quantity, balance);
            row.Cells["余额|单价"] = RatioText(Quantity, balance);
        }
        if (WithForeign())
            row.Cells["余额|外币"] =
                BalanceDirectionText(Input.Direction, 1, 0, Amount(ForeignBalance));
    }

    void WriteSums(TLedgerRow& row, const TSums& sums) const
    {
        row.Cells["借方|金额"] = RoundByKind(3, Amount(sums.Debit));
        row.Cells["贷方|金额"] = RoundByKind(3, Amount(sums.Credit));
        if (WithQuantities()) {
            row.Cells["借方|数量"] = RoundByKind(1, sums.DebitQty);
            row.Cells["贷方|数量"] = RoundByKind(1, sums.CreditQty);
        }
        if (WithForeign()) {
            row.Cells["借方|外币"] = RoundByKind(3, Amount(sums.ForeignDebit));
            row.Cells["贷方|外币"] = RoundByKind(3, Amount(sums.ForeignCredit));
        }
    }

    void WriteOpening()
    {
        TLedgerRow& row = NewRow(TLedgerRowKind::Opening);
        row.Cells["摘要"] = QStringLiteral("期    初");
        WriteBalance(row);
    }

    void WriteEntry(const TLedgerEntry& entry)
    {
        TSums own;
        own.Add(entry);
        Period.Add(entry);
        Year.Add(entry);
        Balance += Side * (own.Debit - own.Credit);
        ForeignBalance += Side * (own.ForeignDebit - own.ForeignCredit);
        Quantity += Side * (own.DebitQty - own.CreditQty);

        TLedgerRow& row = NewRow(TLedgerRowKind::Entry);
        row.Red = entry.Red;
        row.BillID = entry.BillID;
        row.Cells["月"] = entry.Date.mid(5, 2);
        row.Cells["日"] = entry.Date.mid(8, 2);
        row.Cells["凭证号数"] = entry.Number;
        row.Cells["摘要"] = entry.Summary.mid(1);
        row.Cells["科目"] = entry.AccountName;
        WriteSums(row, own);
        if (WithQuantities())
            row.Cells["单价"] = RatioText(own.DebitQty - own.CreditQty, Amount(own.Debit - own.Credit));
        WriteBalance(row);
    }

    // The period's total and accumulated rows; the last block always carries its month.
    void WriteTotals(int block, const QString& month, bool last)
    {
        const bool closed = Input.CurrentPeriod > block;
        const QString shownMonth = closed || last ? month : QString();
        TLedgerRow& total = NewRow(TLedgerRowKind::PeriodTotal);
        total.Cells["摘要"] = closed ? QStringLiteral("本月合计") : QStringLiteral("当前合计");
        total.Cells["月"] = shownMonth;
        WriteSums(total, Period);
        WriteBalance(total);
        TLedgerRow& accumulated = NewRow(TLedgerRowKind::Accumulated);
        accumulated.Cells["摘要"] = closed ? QStringLiteral("本月累计") : QStringLiteral("当前累计");
        accumulated.Cells["月"] = shownMonth;
        WriteSums(accumulated, Year);
        WriteBalance(accumulated);
    }

    const TDetailLedgerInput& Input;
    const int Side;
    double Quantity;
    qint64 Balance, ForeignBalance;
    TSums Period, Year;
    std::vector<TLedgerRow> Rows;
};

}  // namespace

std::vector<TLedgerRow> BuildDetailLedgerRows(const TDetailLedgerInput& input)
{
    return TRowWriter(input).Build();
}
