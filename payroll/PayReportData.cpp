/*
 * Fetches the enabled pay items, and the rows and sums of the wage statements, through the remote
 * server of DataModule1. ReadReportItems calls a server method and then opens a data set for its
 * rows, while the statements go through OpenReportQuery. ReadReportRows first builds the report's
 * rows, then has AddReportSums run the sum statements and hand their amounts to the rows by person
 * or employee id.
 */
#include "payroll/PayReportData.h"

#include "platform/ClientDataSet.h"
#include "platform/Fields.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/PayrollCalls.h"
#include "shell/DataModule1.h"
#include "shell/SqlAccess.h"

using namespace PayrollCalls;

namespace {

QString Field(TClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QString::fromLatin1(name))->AsString();
}

}  // namespace

TReportItems ReadReportItems()
{
    QVariantList args{0};
    CallMethod(*DataModule1->GetServer(), ListPayItems, args);
    if (StatusOf(ListPayItems, args) != 0)
        return {};
    TClientDataSet rows;
    rows.SetProviderName(QStringLiteral("QueryProvider"));
    rows.SetRemoteServer(DataModule1->ComConnect);
    rows.Open();
    // A Type of "I" makes an item an addition; any other value, an empty one included, makes it a
    // deduction.
    std::vector<TWageItem> additions, deductions;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (Field(rows, "state") != QLatin1String("Enabled"))
            continue;
        TWageItem item{Field(rows, "ID").trimmed(), Field(rows, "ShortName"), Field(rows, "Tax").trimmed()};
        (Field(rows, "Type") == QLatin1String("I") ? additions : deductions).push_back(item);
    }
    return TReportItems(std::move(additions), std::move(deductions));
}

bool OpenReportQuery(const QString& sql, TClientDataSet& rows)
{
    rows.SetProviderName(QStringLiteral("QueryProvider2"));
    rows.SetRemoteServer(DataModule1->ComConnect);
    if (OpenSQL(sql, &rows))
        return true;
    // Closing drops what an earlier statement left, which matters to AddReportSums because it
    // reuses one data set for all its statements.
    rows.Close();
    return false;
}

QString ReportYear()
{
    return GetLoginDate().toString(QStringLiteral("yyyy-MM-dd")).left(4);
}

QString ReportDateCaption(int firstPeriod, int lastPeriod)
{
    const QString year = ReportYear();
    // arg replaces every occurrence of the lowest marker, so one year fills both places: 2024 with
    // periods 3 and 5 gives "统计时间从:2024年3月 到 2024年5月".
    return QStringLiteral("统计时间从:%1年%2月 到 %1年%3月").arg(year).arg(firstPeriod).arg(lastPeriod);
}

std::unique_ptr<TWageReportRows> ReadReportRows(const TReportItems& items, const QString& rowsSql,
                                                const TWageReportFilter& filter)
{
    auto result = std::make_unique<TWageReportRows>(items);
    TClientDataSet rows;
    if (OpenReportQuery(rowsSql, rows))
        for (rows.First(); !rows.Eof(); rows.Next())
            result->Append({Field(rows, "DepName"), Field(rows, "CodeName"), Field(rows, "LongName"), Field(rows, "BranchID"),
                            Field(rows, "SelfID"), Field(rows, "NodeSum"), Field(rows, "ParentID"), {}});
    // The amounts are matched to rows already in the result, so this has to follow the loop; it
    // runs even when the loop found no rows.
    AddReportSums(*result, filter);
    return result;
}

void AddReportSums(TWageReportRows& result, const TWageReportFilter& filter)
{
    TClientDataSet rows;
    if (OpenReportQuery(PieceRateSumsSql(filter), rows)) {
        TField* person = rows.FieldByName(QStringLiteral("PersonID"));
        TField* sum = rows.FieldByName(QStringLiteral("SumTo"));
        for (rows.First(); !rows.Eof(); rows.Next())
            result.AddPieceRate(person->AsString(), FenOf(sum->AsFloat()));
    }
    for (const QString& sql : WageAmountSumsSqls(filter)) {
        if (!OpenReportQuery(sql, rows))
            continue;
        // Looked up once per statement, after it has been opened, instead of once per row.
        TField* employee = rows.FieldByName(QStringLiteral("SelfID"));
        TField* item = rows.FieldByName(QStringLiteral("SalaryID"));
        TField* sum = rows.FieldByName(QStringLiteral("SumTo"));
        for (rows.First(); !rows.Eof(); rows.Next())
            result.AddWageAmount(employee->AsString(), item->AsString(), FenOf(sum->AsFloat()));
    }
}
