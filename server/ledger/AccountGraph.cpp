/*
 * Reads the kept period totals of one account, or of the whole chart, and lays them out as a
 * single row of 24 amounts. Figures are collected by month first, so the row has the same shape
 * whichever months have data.
 */
#include "server/ledger/AccountGraph.h"

#include "server/ledger/Money.h"
#include "server/storage/Statement.h"

#include <array>

namespace {

constexpr int kIdSegment = 5;

QString TwoDigits(int month)
{
    return QString::number(month).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

TDataPacket MonthlyAccountFigures(sqlite3* db, const QString& accountId)
{
    const QString id = accountId.trimmed();
    const bool wholeChart = id.isEmpty() || id == QLatin1String("00000");
    // An unknown or deleted account gives a packet without fields as well as without rows.
    if (!wholeChart && !TStatement(db, "SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND deleted = 0").Bind(id).Scalar().isValid())
        return {};
    // Every account carries the lines of its sub-accounts, so the whole chart is the sum of the
    // class roots.
    TStatement months(db, wholeChart ? "SELECT Period, sum(DebitTotal), sum(LendTotal) FROM AAAAAIM"
                                       " WHERE length(AccountID) = ?1 AND Period BETWEEN 1 AND 12 GROUP BY Period"
                                     : "SELECT Period, sum(DebitTotal), sum(LendTotal) FROM AAAAAIM"
                                       " WHERE AccountID = ?1 AND Period BETWEEN 1 AND 12 GROUP BY Period");
    // The length must be bound as a number, because SQLite never finds an integer equal to a text.
    months.Bind(wholeChart ? QVariant(kIdSegment) : QVariant(id));
    // Months without a kept row stay at zero; periods 1 to 12 go to indexes 0 to 11.
    std::array<TFen, 12> debit{}, credit{};
    while (months.Step()) {
        debit[months.Integer(0) - 1] = RoundedFen(months.Real(1));
        credit[months.Integer(0) - 1] = RoundedFen(months.Real(2));
    }
    TDataPacket packet;
    QVector<QVariant> row;
    // Field and value are appended in the same pass, which keeps them aligned: twelve debits, then
    // twelve credits.
    for (const auto& [prefix, figures] : {std::pair{"Quantity", &debit}, std::pair{"SumTo", &credit}})
        for (int month = 1; month <= 12; ++month) {
            packet.Fields.append({QString::fromLatin1(prefix) + TwoDigits(month), TFieldType::ftFloat, 0});
            row.append(FenToAmount((*figures)[month - 1]));
        }
    packet.Rows.append(row);
    return packet;
}
