#include "server/ledger/AuxiliaryBooks.h"

#include "server/ledger/BookSummaries.h"
#include "server/ledger/Money.h"
#include "server/ledger/VoucherRows.h"
#include "server/schema/OpeningColumns.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Where a kind lives: the account's flag, the line's and the opening row's columns, the records.
struct TAuxKind {
    char Letter;
    const char* Flag;
    const char* LineColumn;
    const char* OpeningColumn;
    const char* Records;
    const char* RecordFilter;  // which records of the table are of the kind
};

// A line keeps its department in ProjectID and its project in ItemsID; an opening row keeps a
// customer in client2id and a supplier in ClientID, a line both in ClientID. Item ids are stored
// trimmed and their columns compare without trailing blanks, so the columns are compared as they
// stand and the item indexes serve.
const char* kOpeningUnit = "CASE WHEN r.client2id <> '' THEN r.client2id ELSE r.ClientID END";

const TAuxKind kKinds[] = {
    {'D', "CheckDep", "o.ProjectID", "r.BranchID", "AAAAABS", "1"},
    {'E', "CheckEType", "o.PersonID", "r.PersonID", "AAAAADG", "1"},
    {'C', "CheckClient", "o.ClientID", kOpeningUnit, "AAAAABY", "isClient IN (0, 1, 4, 5)"},
    {'S', "CheckBType", "o.ClientID", kOpeningUnit, "AAAAABY", "isClient IN (0, 2, 4, 5)"},
    {'M', "CheckMType", "o.ItemsID", "r.ItemsID", "AAAAAIJ", "1"},
};

const TAuxKind* KindOf(QChar letter)
{
    for (const TAuxKind& kind : kKinds)
        if (letter == QLatin1Char(kind.Letter))
            return &kind;
    return nullptr;
}

// A column at an id or below it (ids are digits, and ':' sorts right after '9'), or, with no id,
// a term that holds and keeps the parameter's number. Only a restriction that is given is written
// as a range, so the planner can seek it in an index.
QString AtOrBelow(const QString& column, int parameter, const QString& id)
{
    if (id.isEmpty())
        return QStringLiteral("?%1 = ''").arg(parameter);
    return QStringLiteral("(%1 >= ?%2 AND %1 < ?%2 || ':')").arg(column).arg(parameter);
}

// The restrictions of a row with these item columns; parameters 3 to 6.
QString ItemRestrictions(const TAuxItems& items, const QString& department, const QString& employee,
                         const QString& unit, const QString& project)
{
    return AtOrBelow(department, 3, items.Department) + " AND " + AtOrBelow(employee, 4, items.Employee) + " AND "
           + AtOrBelow(unit, 5, items.Unit) + " AND " + AtOrBelow(project, 6, items.Project);
}

QString LineRestrictions(const TAuxItems& items)
{
    return ItemRestrictions(items, "o.ProjectID", "o.PersonID", "o.ClientID", "o.ItemsID");
}

QString OpeningRestrictions(const TAuxItems& items)
{
    return ItemRestrictions(items, "r.BranchID", "r.PersonID", kOpeningUnit, "r.ItemsID");
}

QString ChosenOnly(const QString& column, const QStringList& chosen)
{
    if (chosen.isEmpty())
        return QStringLiteral("?7 = '[]'");
    return QStringLiteral("%1 IN (SELECT value FROM json_each(?7))").arg(column);
}

// The account and its sub-accounts as a list of accounts, so that the indexes of lines and
// opening rows that lead with the account are sought once per account and then by item.
QString UnderAccount(const char* accountColumn)
{
    return QStringLiteral("%1 IN (SELECT SelfID FROM AAAAAGE WHERE SelfID >= ?1 AND SelfID < ?1 || ':')")
        .arg(QLatin1String(accountColumn));
}

// The lines of the condition's periods (from ?8 to ?9) and its opening rows, each with its
// account, its item of the kind and its figures in fen; parameters:
// 1 account, 2 with unposted, 3-6 restrictions, 7 chosen items, 8-9 periods. The lines are read
// before their headers (CROSS JOIN keeps that order): every finished header would be far more.
QString FiguresCte(const TAuxKind& kind, const TAuxBookCondition& condition)
{
    const QString lineItem = QString::fromLatin1(kind.LineColumn);
    const QString openingItem = QString::fromLatin1(kind.OpeningColumn);
    return QStringLiteral(
        "WITH lines AS (SELECT o.AccountID AS AccountID, %1 AS Item, h.Period AS Period,"
        " round(o.DebitTotal * 100) AS d, round(o.LendTotal * 100) AS l, o.debitqty AS dq,"
        " o.lendqty AS lq, round(o.DebitForeignTotal * 100) AS df, round(o.LendForeignTotal * 100) AS lf,"
        " o.BillID AS BillID, o.BillSerial AS BillSerial"
        " FROM AAAAAHO o CROSS JOIN AAAAAHR h ON h.BillID = o.BillID JOIN AAAAAGE a ON a.SelfID = o.AccountID"
        " WHERE %10 AND a.%3 <> 0 AND %1 <> ''"
        " AND h.Draft = %4 AND (?2 = 1 OR trim(h.AccountE) <> '') AND h.Period BETWEEN ?8 AND ?9"
        " AND %5 AND %6),"
        " openings AS (SELECT r.AccountID AS AccountID, %2 AS Item FROM %7 r"
        " JOIN AAAAAGE a ON a.SelfID = r.AccountID"
        " WHERE %11 AND a.%3 <> 0 AND %2 <> ''"
        " AND %8 AND %9)")
        .arg(lineItem, openingItem, QLatin1String(kind.Flag)).arg(kDraftFinished)
        .arg(LineRestrictions(condition.Items), ChosenOnly(lineItem, condition.Chosen),
             QLatin1String(kOpeningItemTable), OpeningRestrictions(condition.Items),
             ChosenOnly(openingItem, condition.Chosen), UnderAccount("o.AccountID"))
        .arg(UnderAccount("r.AccountID"));
}

void BindCondition(TStatement& statement, const TAuxBookCondition& condition, int firstPeriod,
                   int lastPeriod)
{
    statement.Bind(condition.AccountID).Bind(condition.WithUnposted ? 1 : 0)
        .Bind(condition.Items.Department).Bind(condition.Items.Employee).Bind(condition.Items.Unit)
        .Bind(condition.Items.Project)
        .Bind(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(condition.Chosen))
                                    .toJson(QJsonDocument::Compact)))
        .Bind(firstPeriod).Bind(lastPeriod);
}

// Sums of the lines' figures in and before the periods (from ?10 on), as amounts.
const char* kMovementSums =
    " sum(CASE WHEN Period >= ?10 THEN d END) / 100.0 AS NDEBITTTL,"
    " sum(CASE WHEN Period >= ?10 THEN dq END) AS NDEBITQTY,"
    " sum(CASE WHEN Period >= ?10 THEN l END) / 100.0 AS NLENDTTL,"
    " sum(CASE WHEN Period >= ?10 THEN lq END) AS NLENDQTY,"
    " sum(CASE WHEN Period >= ?10 THEN df END) / 100.0 AS wNDEBITTTL,"
    " sum(CASE WHEN Period >= ?10 THEN lf END) / 100.0 AS wNLENDTTL,"
    " sum(CASE WHEN Period < ?10 THEN d END) / 100.0 AS BDEBITTTL,"
    " sum(CASE WHEN Period < ?10 THEN dq END) AS BDEBITQTY,"
    " sum(CASE WHEN Period < ?10 THEN l END) / 100.0 AS BLENDTTL,"
    " sum(CASE WHEN Period < ?10 THEN lq END) AS BLENDQTY,"
    " sum(CASE WHEN Period < ?10 THEN df END) / 100.0 AS wBDEBITTTL,"
    " sum(CASE WHEN Period < ?10 THEN lf END) / 100.0 AS wBLENDTTL";

const char* kMovementFields[] = {"NDEBITTTL", "NDEBITQTY", "NLENDTTL", "NLENDQTY", "wNDEBITTTL", "wNLENDTTL",
                                 "BDEBITTTL", "BDEBITQTY", "BLENDTTL", "BLENDQTY", "wBDEBITTTL", "wBLENDTTL"};

QString ZeroWhenNone(const char* alias)
{
    QString columns;
    for (const char* field : kMovementFields)
        columns += QStringLiteral(", coalesce(%1.%2, 0.0) AS %2").arg(QLatin1String(alias), QLatin1String(field));
    return columns;
}

// The rows of a general-ledger book keyed by the lines' account or item; every key with a line
// of the year up to the last period or an opening row, or, where given, every live chosen record.
TDataPacket GroupedRows(sqlite3* db, const TAuxBookCondition& condition, const char* key,
                        const QString& records, const QString& recordFilter, bool chosenKeys)
{
    const TAuxKind* kind = KindOf(condition.Kind);
    const QString keys = chosenKeys
        ? QStringLiteral("SELECT SelfID AS Item FROM %1 WHERE deleted = 0 AND %2"
                         " AND SelfID IN (SELECT value FROM json_each(?7))").arg(records, recordFilter)
        : QStringLiteral("SELECT %1 AS Item FROM lines UNION SELECT %1 FROM openings").arg(QLatin1String(key));
    TStatement rows(db, FiguresCte(*kind, condition)
        + QStringLiteral(", figures AS (SELECT %1 AS Item, %2 FROM lines GROUP BY %1),"
                         " keys AS (%3)"
                         " SELECT k.Item AS SelfID, coalesce(n.CodeName, '') AS CodeName,"
                         " coalesce(n.LongName, '') AS LongName%4"
                         " FROM keys k LEFT JOIN figures f ON f.Item = k.Item LEFT JOIN %5 n ON n.SelfID = k.Item"
                         " ORDER BY n.CodeName, k.Item")
              .arg(QLatin1String(key), QLatin1String(kMovementSums), keys, ZeroWhenNone("f"), records));
    BindCondition(rows, condition, 1, condition.EndPeriod);
    rows.Bind(condition.StartPeriod);
    return rows.Packet();
}

}  // namespace

bool IsAuxItemKind(QChar kind)
{
    return KindOf(kind) != nullptr;
}

QString AuxBookConditionError(const TAuxBookCondition& condition)
{
    if (!IsAuxItemKind(condition.Kind))
        return QStringLiteral("辅助核算的类别“%1”不存在！").arg(condition.Kind);
    if (condition.StartPeriod < 1 || condition.EndPeriod > 12)
        return QStringLiteral("会计期间必须在 1 到 12 之间！");
    if (condition.StartPeriod > condition.EndPeriod)
        return QStringLiteral("您选择的开始会计期间不能大于结束会计期间！");
    return QString();
}

QString AuxRestriction(const QString& id)
{
    const QString trimmed = id.trimmed();
    return trimmed == QLatin1String("00000") ? QString() : trimmed;
}

QStringList AuxChosenItems(const QString& quotedList)
{
    QStringList ids;
    for (QString id : quotedList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        id = id.trimmed();
        if (id.size() >= 2 && id.startsWith(QLatin1Char('\'')) && id.endsWith(QLatin1Char('\'')))
            id = id.mid(1, id.size() - 2).trimmed();
        if (!AuxRestriction(id).isEmpty())
            ids << id;
    }
    return ids;
}

TDataPacket AuxBookAccounts(sqlite3* db, QChar kind)
{
    const TAuxKind* aux = KindOf(kind);
    if (!aux)
        return TDataPacket();
    const TDataPacket all = BookAccounts(db);
    TStatement flagged(db, QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE deleted = 0 AND %1 <> 0")
                               .arg(QLatin1String(aux->Flag)));
    QSet<QString> carrying;
    while (flagged.Step())
        carrying.insert(flagged.Text(0));
    TDataPacket accounts;
    accounts.Fields = all.Fields;
    constexpr int kSelfID = 2;
    for (const QVector<QVariant>& row : all.Rows)
        if (carrying.contains(row[kSelfID].toString()))
            accounts.Rows.push_back(row);
    return accounts;
}

TDataPacket ItemAccountRows(sqlite3* db, const TAuxBookCondition& condition)
{
    // Only leaf accounts carry lines, so the rows add up to the items' total.
    return GroupedRows(db, condition, "AccountID", QStringLiteral("AAAAAGE"), QStringLiteral("1"), false);
}

TDataPacket AccountItemRows(sqlite3* db, const TAuxBookCondition& condition)
{
    const TAuxKind* kind = KindOf(condition.Kind);
    return GroupedRows(db, condition, "Item", QLatin1String(kind->Records), QLatin1String(kind->RecordFilter),
                       !condition.Chosen.isEmpty());
}

TDataPacket ThreeColumnRows(sqlite3* db, const TAuxBookCondition& condition)
{
    TStatement rows(db, FiguresCte(*KindOf(condition.Kind), condition)
        + " SELECT Period AS period, sum(dq) AS DEBITQTY, sum(d) / 100.0 AS DEBITTOTAL,"
          " sum(lq) AS LENDQTY, sum(l) / 100.0 AS LENDTOTAL, sum(df) / 100.0 AS wDEBITTOTAL,"
          " sum(lf) / 100.0 AS wLENDTOTAL FROM lines GROUP BY Period ORDER BY Period");
    BindCondition(rows, condition, condition.StartPeriod, condition.EndPeriod);
    return rows.Packet();
}

TDataPacket AuxDetailEntries(sqlite3* db, const QString& form, const TAuxBookCondition& condition)
{
    const TAuxKind* kind = KindOf(condition.Kind);
    const bool byAccount = form == QLatin1String("XK");
    const QString records = byAccount ? QStringLiteral("AAAAAGE") : QLatin1String(kind->Records);
    TBookSummaries summaries(db, condition.SummaryOptions, condition.AccountID);
    TStatement entries(db, FiguresCte(*kind, condition)
        + QStringLiteral(
              " SELECT g.%1 AS SelfID, coalesce(n.CodeName, '') AS CodeName, coalesce(n.LongName, '') AS LongName,"
              " h.Period AS PERIOD, h.Date AS DATE,"
              " coalesce(t.vtShortName, '') || '-' || printf(%2, h.VoucherNo) AS COMMENT,"
              " CASE WHEN trim(o.Comment) <> '' THEN o.Comment ELSE h.Summary END AS SUMMARY,"
              " g.d / 100.0 AS DEBITTOTAL, g.dq AS DEBITQTY, g.df / 100.0 AS WDEBITTOTAL,"
              " g.l / 100.0 AS LENDTOTAL, g.lq AS LENDQTY, g.lf / 100.0 AS WLENDTOTAL,"
              " h.Abolish AS Abolish, h.BillID AS BillID%3"
              " FROM lines g JOIN AAAAAHO o ON o.BillSerial = g.BillSerial JOIN AAAAAHR h ON h.BillID = g.BillID"
              " LEFT JOIN AAAAAHS t ON t.vtid = h.CountType LEFT JOIN %4 n ON n.SelfID = g.%1%5"
              " ORDER BY n.CodeName, g.%1, h.Period, h.Date, h.CountType, h.VoucherNo, h.BillID, o.BillSerial")
              .arg(byAccount ? QStringLiteral("AccountID") : QStringLiteral("Item"), QStringLiteral("'%04d'"),
                   summaries.ItemColumns(), records, summaries.CustomItemJoin()));
    BindCondition(entries, condition, condition.StartPeriod, condition.EndPeriod);
    TDataPacket packet = entries.Packet();
    // The item columns only feed the summary.
    constexpr int kEntryFields = 15, kSummaryField = 6;
    packet.Fields.resize(kEntryFields);
    for (QVector<QVariant>& row : packet.Rows) {
        row[kSummaryField] = QStringLiteral(" ")
                             + summaries.Compose(row[kSummaryField].toString(), row.constData() + kEntryFields);
        row.resize(kEntryFields);
    }
    return packet;
}

namespace {

// Prepares a statement, or hands out one the connection keeps.
using TPrepare = std::function<TStatement&(const QString& sql)>;

// Rewinds a statement when its rows have been read, so a kept one holds no read open.
struct TRewind {
    TStatement& Statement;
    ~TRewind() { Statement.Reset(); }
};

TOpeningFigures ItemFigures(const TPrepare& prepare, const QString& accountId, const TAuxItems& items,
                            const QString& lastDay, bool withUnposted)
{
    // The account's side, the last period before the day and the opening rows in one statement,
    // since a book asks this once per row.
    TOpeningFigures figures;
    TStatement& opening = prepare(QStringLiteral(
        "SELECT (SELECT Direction FROM AAAAAGE WHERE SelfID = ?1),"
        " (SELECT coalesce(max(Period), 0) FROM AAAAAGH WHERE Period >= 1 AND EndDate <= ?2),"
        " coalesce(sum(round(r.DebitTTL00 * 100) - round(r.LendTTL00 * 100)), 0),"
        " coalesce(sum(r.Quantity), 0), coalesce(sum(round(r.wDebitTTL00 * 100) - round(r.wLendTTL00 * 100)), 0)"
        " FROM %1 r WHERE %3 AND %2")
        .arg(QLatin1String(kOpeningItemTable), OpeningRestrictions(items), UnderAccount("r.AccountID")));
    const TRewind rewindOpening{opening};
    opening.Bind(accountId).Bind(lastDay).Bind(items.Department).Bind(items.Employee).Bind(items.Unit)
        .Bind(items.Project);
    if (!opening.Step())
        return figures;
    const bool debit = opening.IsNull(0) || opening.Text(0).trimmed().compare("d", Qt::CaseInsensitive) == 0;
    const int side = debit ? 1 : -1;
    const int lastPeriod = int(opening.Integer(1));
    figures.Balance = side * opening.Integer(2);
    figures.Quantity = opening.Real(3);  // kept on the account's side
    figures.ForeignBalance = side * opening.Integer(4);
    if (lastPeriod == 0)
        return figures;
    TStatement& year = prepare(QStringLiteral(
        "SELECT coalesce(sum(round(o.DebitTotal * 100)), 0), coalesce(sum(round(o.LendTotal * 100)), 0),"
        " coalesce(sum(o.debitqty), 0), coalesce(sum(o.lendqty), 0),"
        " coalesce(sum(round(o.DebitForeignTotal * 100)), 0), coalesce(sum(round(o.LendForeignTotal * 100)), 0)"
        " FROM AAAAAHO o CROSS JOIN AAAAAHR h ON h.BillID = o.BillID"
        " WHERE %3 AND h.Draft = %1"
        " AND (?2 = 1 OR trim(h.AccountE) <> '') AND h.Period BETWEEN 1 AND ?7 AND %2")
        .arg(kDraftFinished).arg(LineRestrictions(items), UnderAccount("o.AccountID")));
    const TRewind rewindYear{year};
    year.Bind(accountId).Bind(withUnposted ? 1 : 0).Bind(items.Department).Bind(items.Employee)
        .Bind(items.Unit).Bind(items.Project).Bind(lastPeriod);
    if (year.Step()) {
        figures.Debit = year.Integer(0);
        figures.Credit = year.Integer(1);
        figures.DebitQty = year.Real(2);
        figures.CreditQty = year.Real(3);
        figures.ForeignDebit = year.Integer(4);
        figures.ForeignCredit = year.Integer(5);
    }
    figures.Balance += side * (figures.Debit - figures.Credit);
    figures.Quantity += side * (figures.DebitQty - figures.CreditQty);
    figures.ForeignBalance += side * (figures.ForeignDebit - figures.ForeignCredit);
    return figures;
}

}  // namespace

TOpeningFigures ItemOpeningFigures(sqlite3* db, const QString& accountId, const TAuxItems& items,
                                   const QString& lastDay, bool withUnposted)
{
    if (items.IsEmpty())
        return OpeningFigures(db, accountId, lastDay, withUnposted);
    std::vector<std::unique_ptr<TStatement>> prepared;
    const TPrepare prepare = [db, &prepared](const QString& sql) -> TStatement& {
        prepared.push_back(std::make_unique<TStatement>(db, sql));
        return *prepared.back();
    };
    return ItemFigures(prepare, accountId, items, lastDay, withUnposted);
}

TOpeningFigures ItemOpeningFigures(TDatabase& set, const QString& accountId, const TAuxItems& items,
                                   const QString& lastDay, bool withUnposted)
{
    if (items.IsEmpty())
        return OpeningFigures(set.Handle(), accountId, lastDay, withUnposted);
    return ItemFigures([&set](const QString& sql) -> TStatement& { return set.Kept(sql); }, accountId, items,
                       lastDay, withUnposted);
}
