/*
 * Builds a year's general ledger from twelve monthly figures in one pass. Two sets of figures run
 * along: a balance in fen, positive on the debit side, that starts from the opening, and the
 * year's debit and credit sums. A month with movement gets a row with the balance and then a
 * cumulative row with the sums; a December with movement adds the year's row, which shows both.
 */
#include "books/core/GeneralLedgerRows.h"

#include "books/core/BookMoney.h"
#include "shell/core/Conversions.h"

namespace {

QString Money(qint64 fen)
{
    return RoundByKind(3, Amount(fen));
}

// A quantity smaller than the tolerance shows as an empty cell, not as 0.
QString QuantityOrEmpty(double quantity)
{
    return std::fabs(quantity) < AmountTolerance() ? QString() : RoundByKind(1, quantity);
}

// Direction, amount and, with quantities, quantity and unit price, from the debit-positive
// balance.
void WriteBalance(TLedgerRow& row, qint64 balance, double quantity, bool withQuantities)
{
    // A zero balance gets the side alone: no amount, quantity or price cell is made.
    if (balance == 0) {
        row.Cells["方;向"] = QStringLiteral("平");
        return;
    }
    // One sign turns both figures: -5000 fen with quantity -4 shows as 贷 with an amount of 50 and
    // a quantity of 4, and the unit price is taken from these.
    const int sign = balance > 0 ? 1 : -1;
    row.Cells["方;向"] = sign > 0 ? QStringLiteral("借") : QStringLiteral("贷");
    row.Cells["余额|金额"] = Money(sign * balance);
    // The test also keeps a quantity of nearly zero out of the unit price.
    if (withQuantities && std::fabs(quantity) >= AmountTolerance()) {
        row.Cells["余额|数量"] = RoundByKind(1, sign * quantity);
        row.Cells["余额|单价"] = RatioText(sign * quantity, double(sign * balance) / 100.0);
    }
}

}  // namespace

std::vector<TLedgerRow> BuildGeneralLedgerRows(const TGeneralLedgerInput& input)
{
    std::vector<TLedgerRow> rows;
    qint64 balance = Fen(input.OpeningDebit) - Fen(input.OpeningCredit);
    double quantity = input.OpeningQuantity;
    TLedgerRow opening{TLedgerRowKind::Opening, {}, false, {}};
    opening.Cells["摘要"] = QStringLiteral("期初余额");
    WriteBalance(opening, balance, quantity, input.WithQuantities);
    rows.push_back(opening);

    qint64 debitSum = 0, creditSum = 0;
    for (int month = 1; month <= 12; ++month) {
        const TLedgerMonth& figures = input.Months[month - 1];
        const qint64 debit = Fen(figures.Debit), credit = Fen(figures.Credit);
        if (debit == 0 && credit == 0)
            continue;
        const QString mm = ZeroPad2(month);
        TLedgerRow row{TLedgerRowKind::Entry, {}, false, {}};
        row.Cells["月"] = mm;
        row.Cells["借方|金额"] = Money(debit);
        row.Cells["贷方|金额"] = Money(credit);
        if (input.WithQuantities) {
            row.Cells["借方|数量"] = QuantityOrEmpty(figures.DebitQty);
            row.Cells["贷方|数量"] = QuantityOrEmpty(figures.CreditQty);
        }
        // After an opening debit of 100.00, a month with a credit of 150.00 gives 10000 - 15000 =
        // -5000 fen, a credit balance of 50.00.
        balance += debit - credit;
        quantity += figures.DebitQty - figures.CreditQty;
        WriteBalance(row, balance, quantity, input.WithQuantities);
        rows.push_back(row);

        // The year before the first month counts once, with the first month that moves.
        if (debitSum == 0 && creditSum == 0) {
            debitSum += Fen(input.DebitBefore);
            creditSum += Fen(input.CreditBefore);
        }
        debitSum += debit;
        creditSum += credit;
        TLedgerRow cumulative{TLedgerRowKind::Accumulated, {}, false, {}};
        cumulative.Cells["摘要"] = month == input.CurrentPeriod ? QStringLiteral("当前累计") : QStringLiteral("累    计");
        cumulative.Cells["借方|金额"] = Money(debitSum);
        cumulative.Cells["贷方|金额"] = Money(creditSum);
        rows.push_back(cumulative);

        if (month == 12) {
            TLedgerRow year{TLedgerRowKind::PeriodTotal, {}, false, {}};
            year.Cells["摘要"] = QStringLiteral("本年累计");
            year.Cells["借方|金额"] = Money(debitSum);
            year.Cells["贷方|金额"] = Money(creditSum);
            // The balance here is the same as in December's own row, as nothing has moved since.
            WriteBalance(year, balance, quantity, input.WithQuantities);
            rows.push_back(year);
        }
    }
    return rows;
}
