/*
 * Keeps the currency list, the monthly rates of each currency and the link from accounts to the
 * rate in force. Input is checked first, then a unit of work opens, looks up the records
 * concerned, writes and commits; each refusal returns before the unit's first write. Accounts hold
 * the id of a rate row rather than a rate, so creating a year's rows or changing a rate ends by
 * pointing the currency's accounts at the row of the current year and period.
 */
#include "server/setupdata/Currencies.h"

#include "platform/Gbk.h"
#include "server/accountset/AccountSet.h"
#include "server/setupdata/SetupStore.h"

#include <cmath>

namespace SetupData {
namespace {

// Limits in GBK bytes, where a Chinese character takes two: a name holds four Chinese characters
// or eight ASCII letters. The same numbers are the field widths CurrencyRows declares, so a saved
// text fits its field.
constexpr int kNameBytes = 8;
constexpr int kSymbolBytes = 10;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

bool CurrencyExists(TDatabase& set, int foreignId)
{
    return !One(set, QStringLiteral("SELECT 1 FROM AAAAAGV WHERE ForeignId = ? AND deleted = 0"),
                {foreignId}).isNull();
}

// The year of a text, 0 when it is no year of the range.
int YearOf(const QString& text)
{
    // 0 can stand for "no year" because the range starts at 1900: "2024" gives 2024, while "1899",
    // "2101" and "abc" give 0.
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    return ok && year >= kFirstYear && year <= kLastYear ? year : 0;
}

// The account set's current period and its year, as the voucher window works in them.
QPair<int, int> CurrentYearAndPeriod(TDatabase& set)
{
    const int period = ReadSystemValue(set.Handle(), QStringLiteral("period")).trimmed().toInt();
    // StartDate begins with its four-digit year, so the first four characters are enough. With no
    // row for the period the text is empty and the year becomes 0, which matches no row that
    // CreateYearRates makes.
    const QString start =
        One(set, QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE Period = ?"), {period}).toString();
    return {start.left(4).toInt(), period};
}

// Every account kept in the currency reads its rate from the currency's row of the current
// period (AAAAAGE.foreignRateID), once that row exists.
void PointAccountsAtCurrentRate(TDatabase& set, int foreignId)
{
    const auto [year, period] = CurrentYearAndPeriod(set);
    const QVariant row = One(set, QStringLiteral("SELECT SelfID FROM AAAAAGW WHERE ForeignID = ? AND "
                                                 "Year = ? AND Period = ?"),
                             {foreignId, year, period});
    // Without a rate row for the current period the accounts keep the foreignRateID they have.
    if (row.isNull())
        return;
    Run(set, QStringLiteral("UPDATE AAAAAGE SET foreignRateID = ? WHERE CheckWaiBi = 1 AND "
                            "CheckWaiBiID = ?"),
        {row.toInt(), foreignId});
}

// Fifteen significant digits give back a typed rate without binary noise: 0.1 shows as "0.1", not
// 0.10000000000000001, and a rate of 1 shows as "1".
QString RateText(double rate) { return QString::number(rate, 'g', 15); }

}  // namespace

TDataPacket CurrencyRows(TDatabase& set)
{
    TDataPacket packet;
    packet.Fields = {{"ForeignId", TFieldType::ftInteger, 0},
                     {"ShortName", TFieldType::ftString, kNameBytes},
                     {"Flat", TFieldType::ftString, kSymbolBytes}};
    for (const QVariantList& row : Rows(set, QStringLiteral(
             "SELECT ForeignId, ShortName, Flat FROM AAAAAGV WHERE deleted = 0 ORDER BY ForeignId")))
        packet.Rows.append({row[0].toInt(), row[1].toString(), row[2].toString()});
    return packet;
}

TRefusal SaveCurrency(TDatabase& set, int foreignId, const QString& name, const QString& symbol)
{
    const QString shortName = name.trimmed();
    const QString flat = symbol.trimmed();
    if (shortName.isEmpty())
        return QStringLiteral("外币名称不能为空!");
    if (flat.isEmpty())
        return QStringLiteral("外币符号不能为空!");
    if (GbkByteLength(shortName) > kNameBytes)
        return QStringLiteral("外币名称不能超过%1个字节！").arg(kNameBytes);
    if (GbkByteLength(flat) > kSymbolBytes)
        return QStringLiteral("外币符号不能超过%1个字节！").arg(kSymbolBytes);
    TUnitOfWork unit(set.Handle(), "save a currency");
    // Id 0 means a new currency, so only a change has to find its live row.
    if (foreignId != 0 && !CurrencyExists(set, foreignId))
        return QStringLiteral("该外币不存在或已被删除！");
    // Leaving out the currency's own id lets it be saved again under its present name. For a new
    // one the id is 0, which no inserted row carries, so every live name counts.
    if (!One(set, QStringLiteral("SELECT 1 FROM AAAAAGV WHERE deleted = 0 AND ShortName = ? AND "
                                 "ForeignId <> ?"),
             {shortName, foreignId}).isNull())
        return QStringLiteral("外币名称“%1”已经存在！").arg(shortName);
    // The maximum is taken over deleted rows too, so the id of a deleted currency is not handed
    // out again: with 1 and 2 live and 3 deleted the next is 4. On an empty table coalesce makes
    // the first id 1.
    if (foreignId == 0)
        Run(set, QStringLiteral("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat, deleted) SELECT "
                                "coalesce(max(ForeignId), 0) + 1, ?, ?, 0 FROM AAAAAGV"),
            {shortName, flat});
    else
        Run(set, QStringLiteral("UPDATE AAAAAGV SET ShortName = ?, Flat = ? WHERE ForeignId = ?"),
            {shortName, flat, foreignId});
    unit.Commit();
    return {};
}

TRefusal DeleteCurrency(TDatabase& set, int foreignId)
{
    TUnitOfWork unit(set.Handle(), "delete a currency");
    const QVariant name =
        One(set, QStringLiteral("SELECT ShortName FROM AAAAAGV WHERE ForeignId = ? AND deleted = 0"),
            {foreignId});
    if (name.isNull())
        return QStringLiteral("该外币不存在或已被删除！");
    // Only live accounts with CheckWaiBi set hold a currency back; a deleted account that still
    // carries its id does not.
    if (!One(set, QStringLiteral("SELECT 1 FROM AAAAAGE WHERE deleted = 0 AND CheckWaiBi = 1 AND "
                                 "CheckWaiBiID = ? LIMIT 1"),
             {foreignId}).isNull())
        return QStringLiteral("外币“%1”已经被会计科目使用，不能删除！").arg(name.toString());
    // The currency's row stays, marked deleted, which keeps its id taken, while its rates are
    // really removed.
    Run(set, QStringLiteral("UPDATE AAAAAGV SET deleted = 1 WHERE ForeignId = ?"), {foreignId});
    Run(set, QStringLiteral("DELETE FROM AAAAAGW WHERE ForeignID = ?"), {foreignId});
    unit.Commit();
    return {};
}

TDataPacket RateRows(TDatabase& set, int foreignId, const QString& year)
{
    TDataPacket packet;
    packet.Fields = {{"SelfID", TFieldType::ftInteger, 0},
                     {"Period", TFieldType::ftInteger, 0},
                     {"RateStr", TFieldType::ftString, 30}};
    // A year text out of range is bound as 0 and gives an empty packet instead of a refusal.
    for (const QVariantList& row : Rows(set, QStringLiteral(
             "SELECT SelfID, Period, Rate FROM AAAAAGW WHERE ForeignID = ? AND Year = ? ORDER BY Period"),
             {foreignId, YearOf(year)}))
        packet.Rows.append({row[0].toInt(), row[1].toInt(), RateText(row[2].toDouble())});
    return packet;
}

TRefusal CreateYearRates(TDatabase& set, int foreignId, const QString& yearText)
{
    const int year = YearOf(yearText);
    if (year == 0)
        return QStringLiteral("您输入的汇率年份不能小于1900年大于2100年不正确！");
    TUnitOfWork unit(set.Handle(), "create a year's rates");
    if (!CurrencyExists(set, foreignId))
        return QStringLiteral("该外币不存在或已被删除！");
    // Periods that already have a row are skipped, so repeating the call keeps the rates entered:
    // with periods 1 to 3 present, only 4 to 12 are added at rate 1. The placeholders are
    // positional, hence the three values bound twice.
    for (int period = 1; period <= 12; ++period)
        Run(set, QStringLiteral("INSERT INTO AAAAAGW (ForeignID, Year, Period, Rate, IsOvervch) "
                                "SELECT ?, ?, ?, 1, 0 WHERE NOT EXISTS (SELECT 1 FROM AAAAAGW WHERE "
                                "ForeignID = ? AND Year = ? AND Period = ?)"),
            {foreignId, year, period, foreignId, year, period});
    PointAccountsAtCurrentRate(set, foreignId);
    unit.Commit();
    return {};
}

TRefusal ChangeRate(TDatabase& set, int rateId, const QString& rate)
{
    bool ok = false;
    const double value = rate.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return QStringLiteral("汇率录入不正确，请重新输入！");
    if (value == 0)
        return QStringLiteral("汇率不能为零，请重新输入！");
    TUnitOfWork unit(set.Handle(), "change a rate");
    const QVariant currency =
        One(set, QStringLiteral("SELECT ForeignID FROM AAAAAGW WHERE SelfID = ?"), {rateId});
    if (currency.isNull())
        return QStringLiteral("该汇率不存在！");
    Run(set, QStringLiteral("UPDATE AAAAAGW SET Rate = ? WHERE SelfID = ?"), {value, rateId});
    // The row keeps its id when its rate changes; this call catches accounts of the currency that
    // do not point at the current period's row yet.
    PointAccountsAtCurrentRate(set, currency.toInt());
    unit.Commit();
    return {};
}

}  // namespace SetupData
