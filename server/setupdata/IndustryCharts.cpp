/*
 * Maps the accounting systems between list position and text, and replaces an account set's chart
 * by the one of a chosen system. Loading reads the chart and its standard statements from the
 * resources first, then checks the books and writes everything in one unit of work. The position
 * is stored with the chart, and IndustryChartLoaded later compares against it.
 */
#include "server/setupdata/IndustryCharts.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/setupdata/AccountPeriods.h"
#include "server/statements/StandardStatements.h"
#include "server/storage/UnitOfWork.h"

#include <stdexcept>

namespace {

// The chart of data/charts/ each system loads, in the systems' order; the files are named after
// the national chart each follows.
const char* const kChartFiles[kAccountingSystems] = {
    "企业会计准则",           "行政单位会计制度",   "事业单位会计制度",       "工业企业会计制度",
    "商品流通企业会计制度",   "运输企业会计制度",   "旅游饮食服务企业会计制度", "施工企业会计制度",
    "小企业会计制度",         "企业会计制度",       "小企业会计准则",         "村集体经济组织会计制度",
};

// The position of the chart loaded last, written by the server alone.
const QString kLoadedChartValue = QStringLiteral("IndustryChart");

}  // namespace

QString AccountingSystemName(int position)
{
    return position >= 0 && position < kAccountingSystems ? QString::fromUtf8(kAccountingSystemList[position].Name) : QString();
}

int AccountingSystemPosition(const QString& name)
{
    // Only the name asked for is trimmed; apart from that the texts must match exactly.
    for (int position = 0; position < kAccountingSystems; ++position)
        if (name.trimmed() == QString::fromUtf8(kAccountingSystemList[position].Name))
            return position;
    return -1;
}

int LoadIndustryChart(sqlite3* db, const QString& resourceDir, int position, QString* why)
{
    // Lets each refusal set the reason and return its status in one statement; why may be null.
    auto refuse = [why](int status, const QString& reason) {
        if (why)
            *why = reason;
        return status;
    };
    if (position < 0 || position >= kAccountingSystems)
        return refuse(IndustryChartStatus::UnknownSystem, QStringLiteral("没有第%1种会计制度的科目！").arg(position));
    Chart chart;
    TStandardStatements statements;
    // Both files are read before the unit opens, so one that cannot be loaded leaves the account
    // set untouched. That failure shares the status UnknownSystem with a bad position, and only
    // the reason tells them apart.
    try {
        chart = LoadChart(resourceDir, QString::fromUtf8(kChartFiles[position]));
        statements = LoadStandardStatements(resourceDir, chart.name);
    } catch (const std::runtime_error& error) {
        return refuse(IndustryChartStatus::UnknownSystem, QString::fromStdString(error.what()));
    }
    TUnitOfWork unit(db, "Loading the chart of an accounting system");
    if (BooksOpened(db))
        return refuse(IndustryChartStatus::BooksOpened, QStringLiteral("系统已经开账，不能再导入科目！"));
    if (ChartInUse(db))
        return refuse(IndustryChartStatus::InUse, QStringLiteral("科目已经有凭证或期初数据，不能再导入科目！"));
    ReplaceChart(db, chart);
    WriteStandardStatements(db, statements);
    // The position goes into two values; IndustryChartLoaded relies on the second alone, so a
    // change of AccountVocation elsewhere does not alter its answer.
    WriteSystemValue(db, "AccountVocation", QString::number(position), "科目类型");
    WriteSystemValue(db, kLoadedChartValue, QString::number(position), "已导入的行业科目");
    unit.Commit();
    return IndustryChartStatus::Loaded;
}

bool IndustryChartLoaded(sqlite3* db, int position)
{
    // Compared as text on purpose: converted to a number, an empty value would become 0 and pass
    // for the system at position 0.
    return ReadSystemValue(db, kLoadedChartValue).trimmed() == QString::number(position);
}
