// Server methods of account-set setup: the lists and lookups of the basic-information trees
// (selector lists, finds, filters, children, names), the chart-of-accounts tree and the rows of
// the accounting periods.
#include "server/methods/Methods.h"

#include "platform/Gbk.h"
#include "server/methods/MethodTable.h"
#include "server/session/ClientSql.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"

#include <QDate>
#include <QRegularExpression>

namespace {

constexpr int kOk = 0;
constexpr int kNotFound = -1;
constexpr int kFailed = -2;

const QString kRootId = QStringLiteral("00000");

// A text as an SQL literal, every quote doubled.
QString Literal(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A LIKE pattern that finds the text anywhere; the text's own wildcards match themselves.
QString ContainsLiteral(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('!'), QLatin1String("!!"));
    escaped.replace(QLatin1Char('%'), QLatin1String("!%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("!_"));
    escaped.replace(QLatin1Char('['), QLatin1String("!["));
    return Literal(QLatin1Char('%') + escaped + QLatin1Char('%')) + QLatin1String(" ESCAPE '!'");
}

// Where one kind's records live, and which of the table's rows belong to the kind.
struct TKindSource {
    QString Table;      // empty: the kind's records are not kept by this server
    QString Condition;  // extra condition on the rows (class rows always pass)
    bool Units = false;
};

// isClient: 0 customer and supplier, 1 customer, 2 supplier, 3 other unit, 4 and 5 store units.
const QString kCustomers = QStringLiteral("isClient IN (0, 1, 4, 5)");
const QString kSuppliers = QStringLiteral("isClient IN (0, 2, 4, 5)");
const QString kOtherUnits = QStringLiteral("isClient = 3");

TKindSource UnitSource(const QString& condition) { return {"AAAAABY", condition, true}; }

// A kind letter (5014, 5036, 5049 mode 5) or a data name (5015, 5046, 5049) to its table.
TKindSource SourceOf(const QString& name)
{
    const QString key = name.trimmed();
    const QString upper = key.toUpper();
    if (upper == "A" || upper == "AAAAAGE")
        return {"AAAAAGE", "", false};
    if (upper == "B")
        return UnitSource(QStringLiteral("isClient IN (0, 1, 2, 4, 5)"));
    if (upper == "C" || upper == "CLIENT")
        return UnitSource(kCustomers);
    if (upper == "S" || upper == "SUPPLY")
        return UnitSource(kSuppliers);
    if (upper == "F" || upper == "AAAAABY")
        return UnitSource("");
    if (upper == "O" || upper == "R" || upper == "X")
        return UnitSource(kOtherUnits);
    if (upper == "D" || upper == "AAAAABS")
        return {"AAAAABS", "", false};
    if (upper == "E" || upper == "AAAAADG")
        return {"AAAAADG", "", false};
    if (upper == "J" || upper == "AAAAAIK")
        return {"AAAAAIK", "", false};
    if (upper == "M" || upper == "AAAAAIJ")
        return {"AAAAAIJ", "", false};
    if (upper == "Z" || upper == "AAAAAAJ")
        return {"AAAAAAJ", "", false};
    return {};  // warehouses ("K", "Stock") and collect-and-pay items ("T", "ZeroType")
}

// The columns every selector list delivers.
QString ListColumns(const TKindSource& source)
{
    return QStringLiteral("SelfID, CodeName, LongName, IndexID, NodeSum, %1 AS prepPrice, ParentID, "
                          "NodeIndex, Bopomofo")
        .arg(source.Units ? QStringLiteral("prepPrice") : QStringLiteral("0"));
}

QString KindCondition(const TKindSource& source)
{
    return source.Condition.isEmpty()
               ? QString()
               : QStringLiteral(" AND (NodeSum > 0 OR %1)").arg(source.Condition);
}

// Runs a SELECT the server built itself (its literals quoted) on the session's account set.
TClientSqlResult Select(TSession& session, const QString& sql)
{
    return RunClientSql(session, *session.AccountSet(), sql, TClientSqlAccess::ReadOnly);
}

// The columns of a list with no rows, so that the client's dataset still opens.
TDataPacket EmptyList()
{
    TDataPacket packet;
    for (const char* name : {"SelfID", "CodeName", "LongName", "ParentID", "Bopomofo"})
        packet.Fields.append({QString::fromLatin1(name), TFieldType::ftString, 50});
    for (const char* name : {"IndexID", "NodeSum", "prepPrice", "NodeIndex"})
        packet.Fields.append({QString::fromLatin1(name), TFieldType::ftInteger, 0});
    return packet;
}

// Prepares the rows of the SELECT for the provider; the number of rows, or kFailed.
int PrepareSelect(TSession& session, const QString& provider, const QString& sql)
{
    TClientSqlResult result = Select(session, sql);
    if (result.Status < 0 && result.Rows.Fields.isEmpty()) {
        session.Prepare(provider, EmptyList());
        return result.Status == -2 ? 0 : kFailed;
    }
    const int count = int(result.Rows.Rows.size());
    session.Prepare(provider, std::move(result.Rows));
    return count;
}

// The children of a parent of one kind, in id order.
QString ChildrenSql(const TKindSource& source, const QString& parentId, const QString& extra = {})
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE deleted = 0 AND SelfID <> '00000' AND "
                          "ParentID = %3%4%5 ORDER BY SelfID")
        .arg(ListColumns(source), source.Table, Literal(parentId.trimmed()), KindCondition(source),
             extra);
}

// The column a filter text of field number n is compared with.
QString FilterColumn(int field)
{
    switch (field) {
    case 1: return QStringLiteral("CodeName");
    case 2: return QStringLiteral("LongName");
    case 3: return QStringLiteral("Bopomofo");
    case 4: return QStringLiteral("ShortName");
    default: return QStringLiteral("Memo");
    }
}

// 5014 ListBasicInfo (kind, ParentID, UnitMode, var status, operator id).
QVariant ListBasicInfo(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[4].toString());
    const TKindSource source = SourceOf(args[0].toString());
    if (source.Table.isEmpty() || !source.Units) {
        session.Prepare("SubProvider", EmptyList());
        args[3] = kNotFound;
        return QVariant();
    }
    const int count = PrepareSelect(session, "SubProvider", ChildrenSql(source, args[1].toString()));
    args[3] = count > 0 ? kOk : count == 0 ? kNotFound : count;
    return QVariant();
}

// Records of the source whose column matches the text, under the caller's parent; classes are
// not records here.
QString MatchSql(const TKindSource& source, const QString& column, const QString& matchTest,
                 const QString& parentId)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE deleted = 0 AND SelfID <> '00000' AND "
                                 "NodeSum = 0 AND %3 %4")
                      .arg(ListColumns(source), source.Table, column, matchTest);
    if (!source.Condition.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(source.Condition);
    const QString parent = parentId.trimmed();
    if (!parent.isEmpty() && parent != kRootId)
        sql += QStringLiteral(" AND SelfID LIKE %1").arg(Literal(parent + QLatin1Char('%')));
    return sql + QStringLiteral(" ORDER BY SelfID");
}

// 5015 FindBasicInfo (data name, field, text, caller's parent, var status, operator id): status 1
// when exactly one record matches, and that record is the prepared row. An exact match of the
// text wins over partial ones.
QVariant FindBasicInfo(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[5].toString());
    const TKindSource source = SourceOf(args[0].toString());
    const QString text = args[2].toString().trimmed();
    const int field = args[1].toString().trimmed().toInt();
    if (source.Table.isEmpty() || text.isEmpty() || field < 1 || field > 5) {
        session.Prepare("SubProvider", EmptyList());
        args[4] = 0;
        return QVariant();
    }
    const QString column = QStringLiteral("lower(trim(%1))").arg(FilterColumn(field));
    const QString parent = args[3].toString();
    int count = PrepareSelect(session, "SubProvider",
                              MatchSql(source, column, "= lower(" + Literal(text) + ")", parent));
    if (count != 1)
        count = PrepareSelect(session, "SubProvider",
                              MatchSql(source, FilterColumn(field),
                                       "LIKE " + ContainsLiteral(text), parent));
    args[4] = count;
    return QVariant();
}

// The cash and bank accounts with their sub-accounts.
QString CashAndBankCondition(TDatabase& set)
{
    QStringList tests;
    for (const QVariantList& row : set.Query(
             "SELECT AccountID FROM AAAAAGF WHERE ProjectID = '00000' AND ProjectNameEn IN "
             "('ACCOUNT_CASH_MONEY_ID', 'ACCOUNT_CASH_BANK_ID') ORDER BY ProjectNameEn DESC")) {
        const QString id = row[0].toString().trimmed();
        if (!id.isEmpty())
            tests << QStringLiteral("g.SelfID LIKE %1").arg(Literal(id + QLatin1Char('%')));
    }
    return tests.isEmpty() ? QStringLiteral("0 = 1") : "(" + tests.join(" OR ") + ")";
}

// 5036 ListBasicInfoChildren (kind, parent id, operator id, var status): the children with every
// card field. "CASHANDBANK" lists the cash and bank accounts, "9999399994" the accounts under the
// income and outlay roots; an empty parent lists the whole chart.
QVariant ListBasicInfoChildren(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[2].toString());
    const QString kind = args[0].toString().trimmed().toUpper();
    const TKindSource source = SourceOf(kind);
    const QString parent = args[1].toString().trimmed();
    if (source.Table.isEmpty()) {
        session.Prepare("BasicProvider", EmptyList());
        args[3] = kFailed;
        return QVariant();
    }
    QString sql;
    if (kind == "A") {
        QString where = QStringLiteral("g.ParentID = %1").arg(Literal(parent));
        if (parent.isEmpty())
            where = QStringLiteral("g.SelfID <> '00000'");
        else if (parent.compare("CASHANDBANK", Qt::CaseInsensitive) == 0)
            where = CashAndBankCondition(*session.AccountSet());
        else if (parent == "9999399994")
            where = QStringLiteral("(g.SelfID LIKE '00003_%' OR g.SelfID LIKE '00004_%')");
        sql = QStringLiteral("SELECT g.*, m.LongName AS MtypeName, v.ShortName AS WaibiName "
                             "FROM AAAAAGE g LEFT JOIN AAAAAIJ m ON m.SelfID = g.CheckMtypeID "
                             "LEFT JOIN AAAAAGV v ON v.ForeignId = g.CheckWaiBiID "
                             "WHERE g.deleted = 0 AND %1 ORDER BY g.SelfID")
                  .arg(where);
    } else if (source.Units) {
        sql = QStringLiteral("SELECT u.*, a.LongName AS AreaName FROM AAAAABY u LEFT JOIN "
                             "AAAAAAJ a ON a.SelfID = u.AreaID WHERE u.deleted = 0 AND "
                             "u.ParentID = %1 ORDER BY u.SelfID")
                  .arg(Literal(parent));
    } else if (kind == "E") {
        sql = QStringLiteral("SELECT e.*, b.LongName AS BranchName FROM AAAAADG e LEFT JOIN "
                             "AAAAABS b ON b.SelfID = e.BranchID WHERE e.deleted = 0 AND "
                             "e.ParentID = %1 ORDER BY e.SelfID")
                  .arg(Literal(parent));
    } else if (kind == "M") {
        sql = QStringLiteral("SELECT p.*, e.LongName AS EmployeeName FROM AAAAAIJ p LEFT JOIN "
                             "AAAAADG e ON e.SelfID = p.FzRen WHERE p.deleted = 0 AND "
                             "p.ParentID = %1 ORDER BY p.SelfID")
                  .arg(Literal(parent));
    } else {
        sql = QStringLiteral("SELECT * FROM %1 WHERE deleted = 0 AND ParentID = %2 ORDER BY SelfID")
                  .arg(source.Table, Literal(parent));
    }
    const int count = PrepareSelect(session, "BasicProvider", sql);
    args[3] = count >= 0 ? kOk : count;
    return QVariant();
}

// The name of a table's record, or a null variant.
QVariant RecordText(TDatabase& set, const QString& table, const QString& column, const QString& id)
{
    return set.Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE lower(trim(SelfID)) = lower(?)")
                          .arg(column, table),
                      {id.trimmed()});
}

// 5013 (kind, field "U" / "F", id, var value, var status): the code or full name of one record.
// Operators are employees too: an employee id not in the employee table is looked up among them.
QVariant GetBasicInfoText(TSession& session, QVariantList& args)
{
    TDatabase& set = *session.AccountSet();
    const QString kind = args[0].toString().trimmed().toUpper();
    const bool code = args[1].toString().trimmed().compare("U", Qt::CaseInsensitive) == 0;
    const QString column = code ? QStringLiteral("CodeName") : QStringLiteral("LongName");
    const TKindSource source = SourceOf(kind);
    QVariant value;
    if (!source.Table.isEmpty())
        value = RecordText(set, source.Table, column, args[2].toString());
    if (value.isNull() && kind == "E")
        value = set.Scalar(QStringLiteral("SELECT %1 FROM AAAAAHA WHERE lower(trim(PersonID)) = "
                                          "lower(?)").arg(column),
                           {args[2].toString().trimmed()});
    args[3] = value.isNull() ? QString() : value.toString();
    args[4] = value.isNull() ? kNotFound : kOk;
    return QVariant();
}

// 5037 (account id, "", unit id, employee id, "", var status): one row of the three full names;
// "%%" stands for no record.
QVariant GetRecordNames(TSession& session, QVariantList& args)
{
    TDatabase& set = *session.AccountSet();
    auto name = [&](const QString& table, const QVariant& id) {
        const QString text = id.toString().trimmed();
        if (text.isEmpty() || text == "%%")
            return QString();
        QVariant value = RecordText(set, table, "LongName", text);
        if (value.isNull() && table == "AAAAADG")
            value = set.Scalar("SELECT LongName FROM AAAAAHA WHERE lower(trim(PersonID)) = lower(?)",
                               {text});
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
    const TKindSource source = split ? SourceOf(name) : TKindSource();
    if (source.Table.isEmpty()) {
        session.Prepare("SubProvider", EmptyList());
        args[2] = kFailed;
        return QVariant();
    }
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE 1 = 1%2")
                      .arg(source.Table, source.Condition.isEmpty()
                                             ? QString()
                                             : QStringLiteral(" AND (NodeSum > 0 OR %1)")
                                                   .arg(source.Condition));
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(condition);
    sql += QStringLiteral(" ORDER BY SelfID");
    const int count = PrepareSelect(session, "SubProvider", sql);
    args[2] = count > 0 ? kOk : count == 0 ? kNotFound : count;
    return QVariant();
}

// 5049 FilterBasicInfo (text 1..5, kind letter or data name, mode, var status, operator id):
// mode 5 lists the children of the parent in text 1 (kind E: of the department in text 5 when
// given); any other mode lists the records whose column n contains text n.
QVariant FilterBasicInfo(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[8].toString());
    const TKindSource source = SourceOf(args[5].toString());
    if (source.Table.isEmpty()) {
        session.Prepare("SubProvider", EmptyList());
        args[7] = kNotFound;
        return QVariant();
    }
    const bool employees = source.Table == "AAAAADG";
    const QString department = args[4].toString().trimmed();
    QString sql;
    if (args[6].toInt() == 5) {
        QString extra;
        if (employees && !department.isEmpty())
            extra = QStringLiteral(" AND (NodeSum > 0 OR BranchID = %1)").arg(Literal(department));
        sql = ChildrenSql(source, args[0].toString(), extra);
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
                sql += QStringLiteral(" AND BranchID = %1").arg(Literal(text));
            else
                sql += QStringLiteral(" AND %1 LIKE %2").arg(FilterColumn(n), ContainsLiteral(text));
        }
        if (!any)
            sql += QStringLiteral(" AND 0 = 1");
        sql += QStringLiteral(" ORDER BY SelfID");
    }
    const int count = PrepareSelect(session, "SubProvider", sql);
    args[7] = count > 0 ? kOk : count == 0 ? kNotFound : count;
    return QVariant();
}

// 5050 GetBusinessUnit (kind, id, var status): the unit's (or employee's) row with its card
// fields.
QVariant GetBusinessUnit(TSession& session, QVariantList& args)
{
    const QString kind = args[0].toString().trimmed().toUpper();
    const QString id = Literal(args[1].toString().trimmed());
    const QString sql =
        kind == "E"
            ? QStringLiteral("SELECT e.*, b.LongName AS BranchName FROM AAAAADG e LEFT JOIN "
                             "AAAAABS b ON b.SelfID = e.BranchID WHERE e.SelfID = %1").arg(id)
            : QStringLiteral("SELECT u.*, a.LongName AS AreaName FROM AAAAABY u LEFT JOIN "
                             "AAAAAAJ a ON a.SelfID = u.AreaID WHERE u.SelfID = %1").arg(id);
    const int count = PrepareSelect(session, "BasicProvider", sql);
    args[2] = count > 0 ? kOk : count == 0 ? kNotFound : count;
    return QVariant();
}

// 5053 ListAccountTree (root, mode, operator id, var status): the subtrees of the listed roots in
// depth-first order (ids grow by five characters per level, so id order is depth-first), or, for
// "@;" + text, the accounts whose code, name or pinyin initials contain the text, with their
// number as parameter 0.
QVariant ListAccountTree(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[2].toString());
    const QString root = args[0].toString();
    const QString columns = QStringLiteral("SelfID, ParentID, CodeName, LongName, NodeSum");
    if (root.startsWith(QLatin1String("@;"))) {
        const QString text = root.mid(2).trimmed();
        const QString like = ContainsLiteral(text);
        const QString sql = QStringLiteral("SELECT %1 FROM AAAAAGE WHERE deleted = 0 AND "
                                           "length(SelfID) > 5 AND (CodeName LIKE %2 OR LongName "
                                           "LIKE %2 OR Bopomofo LIKE %2) ORDER BY SelfID")
                                .arg(columns, like);
        TClientSqlResult result = Select(session, sql);
        const int count = result.Status == 0 ? int(result.Rows.Rows.size()) : 0;
        TParams params;
        params.CreateParam(TFieldType::ftInteger, "Count", ptOutput)->SetValue(count);
        session.Prepare("QueryProvider", result.Rows.Fields.isEmpty() ? EmptyList()
                                                                      : std::move(result.Rows),
                        std::move(params));
        args[3] = kOk;
        return QVariant();
    }
    QStringList tests;
    for (const QString& part : root.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (id == kRootId)
            tests << QStringLiteral("1 = 1");
        else if (!id.isEmpty())
            tests << QStringLiteral("SelfID LIKE %1").arg(Literal(id + QLatin1Char('%')));
    }
    if (tests.isEmpty())
        tests << QStringLiteral("0 = 1");
    const QString sql = QStringLiteral("SELECT %1 FROM AAAAAGE WHERE deleted = 0 AND SelfID <> "
                                       "'00000' AND (%2) ORDER BY SelfID")
                            .arg(columns, tests.join(QLatin1String(" OR ")));
    const int count = PrepareSelect(session, "QueryProvider", sql);
    args[3] = count >= 0 ? kOk : count;
    return QVariant();
}

// Period rows: a valid "YYYY-MM-DD" date text.
bool IsDateText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return form.match(text).hasMatch() && QDate::fromString(text, Qt::ISODate).isValid();
}

TDataPacket PeriodPacket(const QList<QVariantList>& rows)
{
    TDataPacket packet;
    packet.Fields = {{"StartDate", TFieldType::ftString, 10}, {"EndDate", TFieldType::ftString, 10}};
    for (const QVariantList& row : rows)
        packet.Rows.append({row[0].toString(), row[1].toString()});
    return packet;
}

// 5054 MaintainAccountPeriods (period, start, end, op, var status). "S" prepares rows and answers
// their number (-1 for none, never 0); "I" inserts a row (dates may be empty); "U" stores valid
// dates that do not run backwards; "D" with period 0 deletes every row.
QVariant MaintainAccountPeriods(TSession& session, QVariantList& args)
{
    TDatabase& set = *session.AccountSet();
    const int period = args[0].toInt();
    const QString start = args[1].toString().trimmed();
    const QString end = args[2].toString().trimmed();
    const QString op = args[3].toString().trimmed().toUpper();
    const bool onePeriod = period >= 1 && period <= 12;
    int status = kNotFound;
    if (op == "S" && (period == 0 || onePeriod)) {
        const QList<QVariantList> rows =
            period == 0
                ? set.Query("SELECT StartDate, EndDate FROM AAAAAGH WHERE Period BETWEEN 1 AND 12 "
                            "ORDER BY Period")
                : set.Query("SELECT StartDate, EndDate FROM AAAAAGH WHERE Period = ?", {period});
        session.Prepare("QueryProvider", PeriodPacket(rows));
        status = rows.isEmpty() ? kNotFound : int(rows.size());
    } else if (op == "I" && onePeriod) {
        const bool datesOk = (start.isEmpty() || IsDateText(start)) && (end.isEmpty() || IsDateText(end));
        if (datesOk) {
            set.Query("INSERT OR IGNORE INTO AAAAAGH (Period, StartDate, EndDate) VALUES (?, ?, ?)",
                      {period, start, end});
            status = set.Changes() > 0 ? kOk : kFailed;
        }
    } else if (op == "U" && onePeriod) {
        if (IsDateText(start) && IsDateText(end) && start <= end) {
            set.Query("UPDATE AAAAAGH SET StartDate = ?, EndDate = ? WHERE Period = ?",
                      {start, end, period});
            status = set.Changes() > 0 ? kOk : kNotFound;
        } else {
            status = kFailed;
        }
    } else if (op == "D" && period == 0) {
        set.Query("DELETE FROM AAAAAGH");
        status = kOk;
    }
    args[4] = status;
    return QVariant();
}

}  // namespace

void RegisterSetupMethods(TMethodTable& table)
{
    table.Add({5013, "GetBasicInfoText", 5, 4, false, GetBasicInfoText});
    table.Add({5014, "ListBasicInfo", 5, 3, false, ListBasicInfo});
    table.Add({5015, "FindBasicInfo", 6, 4, false, FindBasicInfo});
    table.Add({5036, "ListBasicInfoChildren", 4, 3, false, ListBasicInfoChildren});
    table.Add({5037, "GetRecordNames", 6, 5, false, GetRecordNames});
    table.Add({5046, "ListBasicInfoBySQL", 3, 2, false, ListBasicInfoBySQL});
    table.Add({5049, "FilterBasicInfo", 9, 7, false, FilterBasicInfo});
    table.Add({5050, "GetBusinessUnit", 3, 2, false, GetBusinessUnit});
    table.Add({5053, "ListAccountTree", 4, 3, false, ListAccountTree});
    table.Add({5054, "MaintainAccountPeriods", 5, 4, false, MaintainAccountPeriods});
}
