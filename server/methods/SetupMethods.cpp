// Server methods of account-set setup: the lists and lookups of the basic-information trees
// (selector lists, finds, filters, children, names), the chart-of-accounts tree and the rows of
// the accounting periods.
#include "server/methods/Methods.h"

#include "platform/Gbk.h"
#include "platform/QuotedStr.h"
#include "platform/calls/SetupCalls.h"
#include "server/methods/MethodTable.h"
#include "server/session/ClientSql.h"
#include "server/session/Session.h"
#include "server/setupdata/AccountPeriods.h"
#include "server/setupdata/BasicInfo.h"
#include "server/storage/Database.h"

#include <QRegularExpression>

namespace {

constexpr int kOk = 0;
constexpr int kNotFound = -1;
constexpr int kFailed = -2;

// The LIKE test of the client's dialect that finds the text anywhere in the column.
QString ContainsTest(const QString& column, const QString& text)
{
    return QStringLiteral("%1 LIKE %2 ESCAPE '!'").arg(column, QuotedStr(ContainsPattern(text)));
}

// Prepares the rows of the client-dialect SELECT for the provider; the number of rows, or
// kFailed.
int PrepareClientSelect(TSession& session, const QString& provider, const QString& sql)
{
    TClientSqlResult result =
        RunClientSql(session, *session.AccountSet(), sql, TClientSqlAccess::ReadOnly);
    if (result.Status < 0 && result.Rows.Fields.isEmpty()) {
        session.Prepare(provider, EmptyBasicInfoList());
        return result.Status == -2 ? 0 : kFailed;
    }
    const int count = int(result.Rows.Rows.size());
    session.Prepare(provider, std::move(result.Rows));
    return count;
}

// Prepares the rows the server read for the provider; their number.
int PrepareRows(TSession& session, const QString& provider, TDataPacket rows)
{
    const int count = int(rows.Rows.size());
    session.Prepare(provider, std::move(rows));
    return count;
}

sqlite3* AccountSetOf(TSession& session)
{
    return session.AccountSet()->Handle();
}

// 5014 ListBasicInfo (kind, ParentID, UnitMode, var status, operator id).
QVariant ListBasicInfo(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[4].toString());
    const TKindSource source = KindSourceOf(args[0].toString());
    if (source.Table.isEmpty() || !source.Units) {
        session.Prepare("SubProvider", EmptyBasicInfoList());
        args[3] = kNotFound;
        return QVariant();
    }
    const int count = PrepareRows(session, "SubProvider",
                                  BasicInfoChildren(AccountSetOf(session), source, args[1].toString()));
    args[3] = count > 0 ? kOk : kNotFound;
    return QVariant();
}

// 5015 FindBasicInfo (data name, field, text, caller's parent, var status, operator id): status 1
// when exactly one record matches, and that record is the prepared row. An exact match of the
// text wins over partial ones.
QVariant FindBasicInfo(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[5].toString());
    const TKindSource source = KindSourceOf(args[0].toString());
    const QString text = args[2].toString().trimmed();
    const int field = args[1].toString().trimmed().toInt();
    if (source.Table.isEmpty() || text.isEmpty() || field < 1 || field > 5) {
        session.Prepare("SubProvider", EmptyBasicInfoList());
        args[4] = 0;
        return QVariant();
    }
    args[4] = PrepareRows(session, "SubProvider",
                          FindBasicInfoRecords(AccountSetOf(session), source, field, text, args[3].toString()));
    return QVariant();
}

// 5036 ListBasicInfoChildren (kind, parent id, operator id, var status): the children with every
// card field.
QVariant ListBasicInfoChildren(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[2].toString());
    const QString kind = args[0].toString().trimmed().toUpper();
    const TKindSource source = KindSourceOf(kind);
    if (source.Table.isEmpty()) {
        session.Prepare("BasicProvider", EmptyBasicInfoList());
        args[3] = kFailed;
        return QVariant();
    }
    PrepareRows(session, "BasicProvider",
                BasicInfoCardChildren(AccountSetOf(session), kind, source, args[1].toString()));
    args[3] = kOk;
    return QVariant();
}

// 5013 (kind, field "U" / "F", id, var value, var status): the code or full name of one record.
QVariant GetBasicInfoText(TSession& session, QVariantList& args)
{
    const bool code = args[1].toString().trimmed().compare("U", Qt::CaseInsensitive) == 0;
    const TKindSource source = KindSourceOf(args[0].toString());
    const QVariant value =
        source.Table.isEmpty()
            ? QVariant()
            : BasicInfoText(AccountSetOf(session), source.Table, code ? "CodeName" : "LongName",
                            args[2].toString());
    args[3] = value.isNull() ? QString() : value.toString();
    args[4] = value.isNull() ? kNotFound : kOk;
    return QVariant();
}

// 5037 (account id, "", unit id, employee id, "", var status): one row of the three full names;
// "%%" stands for no record.
QVariant GetRecordNames(TSession& session, QVariantList& args)
{
    sqlite3* set = AccountSetOf(session);
    auto name = [&](const QString& table, const QVariant& id) {
        const QString text = id.toString().trimmed();
        if (text.isEmpty() || text == "%%")
            return QString();
        const QVariant value = BasicInfoText(set, table, "LongName", text);
        return value.isNull() ? QString() : value.toString();
    };
    TDataPacket packet;
    for (const char* field : {"AFULLNAME", "BFULLNAME", "EFULLNAME"})
        packet.Fields.append({QString::fromLatin1(field), TFieldType::ftString, 100});
    packet.Rows.append({name("AAAAAGE", args[0]), name("AAAAABY", args[2]),
                        name("AAAAADG", args[3])});
    session.Prepare("SubProvider", std::move(packet));
    args[5] = kOk;
    return QVariant();
}

// Splits "DataName where condition" into its two parts.
bool SplitTableText(const QString& text, QString& name, QString& condition)
{
    static const QRegularExpression where(QStringLiteral("\\s+where\\s+"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = where.match(text);
    if (!match.hasMatch()) {
        name = text.trimmed();
        condition.clear();
    } else {
        name = text.left(match.capturedStart()).trimmed();
        condition = text.mid(match.capturedEnd()).trimmed();
    }
    return !name.isEmpty();
}

// 5046 ListBasicInfoBySQL (data name [+ " where " + condition], operator id, var status): the
// rows of a kind's table. The condition is the client's SQL text and runs read-only, like every
// other SQL text the client sends.
QVariant ListBasicInfoBySQL(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[1].toString());
    QString name, condition;
    const bool split = SplitTableText(args[0].toString(), name, condition);
    const TKindSource source = split ? KindSourceOf(name) : TKindSource();
    if (source.Table.isEmpty()) {
        session.Prepare("SubProvider", EmptyBasicInfoList());
        args[2] = kFailed;
        return QVariant();
    }
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE 1 = 1%2").arg(source.Table, KindCondition(source));
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(condition);
    sql += QStringLiteral(" ORDER BY SelfID");
    const int count = PrepareClientSelect(session, "SubProvider", sql);
    args[2] = count > 0 ? kOk : count == 0 ? kNotFound : count;
    return QVariant();
}

// 5049 FilterBasicInfo (text 1..5, kind letter or data name, mode, var status, operator id):
// mode 5 lists the children of the parent in text 1 (kind E: of the department in text 5 when
// given); any other mode lists the records whose column n contains text n.
QVariant FilterBasicInfo(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[8].toString());
    const TKindSource source = KindSourceOf(args[5].toString());
    if (source.Table.isEmpty()) {
        session.Prepare("SubProvider", EmptyBasicInfoList());
        args[7] = kNotFound;
        return QVariant();
    }
    const bool employees = source.Table == "AAAAADG";
    const QString department = args[4].toString().trimmed();
    QString sql;
    if (args[6].toInt() == 5) {
        QString extra;
        if (employees && !department.isEmpty())
            extra = QStringLiteral(" AND (NodeSum > 0 OR BranchID = %1)").arg(QuotedStr(department));
        sql = ChildrenSelect(source, QuotedStr(args[0].toString().trimmed()), extra);
    } else {
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE deleted = 0 AND SelfID <> '00000'%3")
                  .arg(ListColumns(source), source.Table,
                       source.Condition.isEmpty() ? QString()
                                                  : QStringLiteral(" AND (%1)").arg(source.Condition));
        bool any = false;
        for (int n = 1; n <= 5; ++n) {
            const QString text = args[n - 1].toString().trimmed();
            if (text.isEmpty())
                continue;
            any = true;
            if (n == 5 && employees)
                sql += QStringLiteral(" AND BranchID = %1").arg(QuotedStr(text));
            else
                sql += " AND " + ContainsTest(FilterColumn(n), text);
        }
        if (!any)
            sql += QStringLiteral(" AND 0 = 1");
        sql += QStringLiteral(" ORDER BY SelfID");
    }
    const int count = PrepareClientSelect(session, "SubProvider", sql);
    args[7] = count > 0 ? kOk : count == 0 ? kNotFound : count;
    return QVariant();
}

// 5050 GetBusinessUnit (kind, id, var status): the unit's (or employee's) row with its card
// fields.
QVariant GetBusinessUnit(TSession& session, QVariantList& args)
{
    const QString kind = args[0].toString().trimmed().toUpper();
    const int count = PrepareRows(session, "BasicProvider",
                                  BusinessUnitCard(AccountSetOf(session), kind, args[1].toString()));
    args[2] = count > 0 ? kOk : kNotFound;
    return QVariant();
}

// 5053 ListAccountTree (root, mode, operator id, var status): the subtrees of the listed roots in
// depth-first order, or, for "@;" + text, the accounts whose code, name or pinyin initials contain
// the text, with their number as parameter 0.
QVariant ListAccountTree(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[2].toString());
    const QString root = args[0].toString();
    sqlite3* set = AccountSetOf(session);
    if (root.startsWith(QLatin1String("@;"))) {
        TDataPacket rows = AccountsContaining(set, root.mid(2).trimmed());
        TParams params;
        params.CreateParam(TFieldType::ftInteger, "Count", ptOutput)->SetValue(int(rows.Rows.size()));
        session.Prepare("QueryProvider", std::move(rows), std::move(params));
        args[3] = kOk;
        return QVariant();
    }
    PrepareRows(session, "QueryProvider",
                AccountSubtrees(set, root.split(QLatin1Char(','), Qt::SkipEmptyParts)));
    args[3] = kOk;
    return QVariant();
}

int PeriodStatus(TPeriodChange change)
{
    switch (change) {
    case TPeriodChange::Done: return kOk;
    case TPeriodChange::NoSuchPeriod: return kNotFound;
    case TPeriodChange::BooksOpened:
    case TPeriodChange::PostedVouchersMove: return SetupCalls::kPeriodsLocked;
    }
    return kFailed;
}

// 5054 MaintainAccountPeriods (period, start, end, op, var status). "S" prepares rows and answers
// their number (-1 for none, never 0); "I" inserts a row (dates may be empty); "U" stores valid
// dates that do not run backwards; "D" with period 0 deletes every row. Once the books are opened
// "U" and "D" answer kPeriodsLocked instead of changing the periods (AccountPeriods.h).
QVariant MaintainAccountPeriods(TSession& session, QVariantList& args)
{
    sqlite3* set = AccountSetOf(session);
    const int period = args[0].toInt();
    const QString start = args[1].toString().trimmed();
    const QString end = args[2].toString().trimmed();
    const QString op = args[3].toString().trimmed().toUpper();
    const bool onePeriod = period >= 1 && period <= 12;
    int status = kNotFound;
    if (op == "S" && (period == 0 || onePeriod)) {
        const int count = PrepareRows(session, "QueryProvider", AccountPeriodRows(set, period));
        status = count == 0 ? kNotFound : count;
    } else if (op == "I" && onePeriod) {
        const bool datesOk = (start.isEmpty() || IsPeriodDateText(start)) && (end.isEmpty() || IsPeriodDateText(end));
        if (datesOk)
            status = InsertAccountPeriod(set, period, start, end) == TPeriodChange::Done ? kOk : kFailed;
    } else if (op == "U" && onePeriod) {
        if (IsPeriodDateText(start) && IsPeriodDateText(end) && start <= end)
            status = PeriodStatus(UpdateAccountPeriod(set, period, start, end));
        else
            status = kFailed;
    } else if (op == "D" && period == 0) {
        status = PeriodStatus(DeleteAccountPeriods(set));
    }
    args[4] = status;
    return QVariant();
}

}  // namespace

void RegisterSetupMethods(TMethodTable& table)
{
    table.Add(SetupCalls::GetBasicInfoText, GetBasicInfoText);
    table.Add(SetupCalls::ListBasicInfo, ListBasicInfo);
    table.Add(SetupCalls::FindBasicInfo, FindBasicInfo);
    table.Add(SetupCalls::ListBasicInfoChildren, ListBasicInfoChildren);
    table.Add(SetupCalls::GetRecordNames, GetRecordNames);
    table.Add(SetupCalls::ListBasicInfoBySQL, ListBasicInfoBySQL);
    table.Add(SetupCalls::FilterBasicInfo, FilterBasicInfo);
    table.Add(SetupCalls::GetBusinessUnit, GetBusinessUnit);
    table.Add(SetupCalls::ListAccountTree, ListAccountTree);
    table.Add(SetupCalls::MaintainAccountPeriods, MaintainAccountPeriods);
}
