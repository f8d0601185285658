#include "server/ledger/CashierReconciliation.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

using namespace CashierCalls;

namespace {

constexpr int kReconciliationModule = 408;
const char* const kHandMark = "手";
const char* const kAutomaticMark = "自";
const char* const kChosenMark = "√";

struct TSide {
    const char* Table;
    const char* Key;
    const char* Name;
};
constexpr TSide kJournalSide{"AAAAAHU", "BankDailyAcntID", "银行日记账"};
constexpr TSide kStatementSide{"AAAAAHT", "BankCheckBillID", "银行对账单"};

const TSide& SideOf(int side)
{
    if (side == kReconcileJournal)
        return kJournalSide;
    if (side == kReconcileStatement)
        return kStatementSide;
    throw ELedgerError(Codes::BadLine, QString("There is no reconciliation side %1").arg(side));
}

QString SideSql(const char* text, const TSide& side)
{
    return QString::fromLatin1(text)
        .replace(QLatin1String("%1"), QLatin1String(side.Table))
        .replace(QLatin1String("%2"), QLatin1String(side.Key));
}

QString LineName(const TSide& side, qint64 id)
{
    return QString("%1 line %2").arg(QString::fromUtf8(side.Name)).arg(id);
}

// Every column of a line but the reconciliation's, as one text.
constexpr const char* kContent =
    "quote(Period) || '|' || quote(KeepAcntDate) || '|' || quote(SerialNo) || '|' || quote(BillID) || '|' ||"
    " quote(AccountID) || '|' || quote(OtherATypeID) || '|' || quote(PersonID) || '|' || quote(Summary) || '|' ||"
    " quote(DebitTotal) || '|' || quote(LendTotal) || '|' || quote(SettlementType) || '|' || quote(SettlementNo)"
    " || '|' || quote(SettlementDate)";

QString Placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

}  // namespace

TBankReconciliation::TBankReconciliation(TLedger& ledger, TBankReconciliationRun& run)
    : Ledger(ledger), Run(run), Db(ledger.Database())
{
}

void TBankReconciliation::RequireRight() const
{
    if (!Ledger.Operator().HasRight(kReconciliationModule))
        throw ELedgerError(Codes::NoRight, QString("The operator %1 has no right %2 to reconcile the bank")
                                               .arg(Ledger.Operator().Id)
                                               .arg(kReconciliationModule));
}

TDataPacket TBankReconciliation::Rows(int sideNumber, const QStringList& accountIds, bool includeReconciled) const
{
    const TSide& side = SideOf(sideNumber);
    TStatement select(Db, SideSql("SELECT CASE WHEN coalesce(l.IsCheck, 0) = 1 THEN coalesce(l.IsAutoCheck, '') ELSE '' END"
                                  " AS IsAutoCheck, l.SettlementDate,"
                                  " CASE WHEN coalesce(l.SettlementType, '') = '' THEN '' ELSE coalesce(j.LongName,"
                                  " l.SettlementType) END AS SettlementType, l.SettlementNo, l.Summary, l.DebitTotal,"
                                  " l.LendTotal, CASE WHEN coalesce(l.IsCheck, 0) = 1 THEN l.CheckDate ELSE '' END AS CheckDate,"
                                  " l.[%2] AS DailyAcntID, coalesce(l.IsCheck, 0) AS IsCheck"
                                  " FROM [%1] l LEFT JOIN AAAAAIK j ON j.SelfID = l.SettlementType AND l.SettlementType <> ''"
                                  " WHERE l.AccountID IN (",
                                  side)
                              + Placeholders(accountIds.size()) + ")"
                              + (includeReconciled ? QString() : QStringLiteral(" AND coalesce(l.IsCheck, 0) <> 1"))
                              + SideSql(" ORDER BY l.KeepAcntDate, l.SerialNo, l.[%2]", side));
    for (const QString& id : accountIds)
        select.Bind(id);
    TDataPacket rows = select.Packet();
    if (rows.Fields.size() == 10 && !Run.Marks.isEmpty()) {
        for (QVector<QVariant>& row : rows.Rows) {
            const auto mark = Run.Marks.constFind({sideNumber, row[8].toLongLong()});
            if (mark != Run.Marks.constEnd() && row[9].toInt() != 1)
                row[0] = QString::fromUtf8(mark->Automatic ? kAutomaticMark : kChosenMark);
        }
    }
    return rows;
}

void TBankReconciliation::Mark(int sideNumber, qint64 id, bool automatic, const QString& checkDate)
{
    RequireRight();
    const TSide& side = SideOf(sideNumber);
    if (Run.Marks.contains({sideNumber, id}))
        throw ELedgerError(Codes::LineAlreadyReconciled, QString("%1 is marked in this run already").arg(LineName(side, id)));
    TStatement select(Db, SideSql("SELECT coalesce(IsCheck, 0), ", side) + QLatin1String(kContent)
                              + SideSql(" FROM [%1] WHERE [%2] = ?", side));
    select.Bind(id);
    if (!select.Step())
        throw ELedgerError(Codes::LineNotFound, QString("%1 is gone; another operator may have deleted it").arg(LineName(side, id)));
    if (select.Integer(0) == 1)
        throw ELedgerError(Codes::LineAlreadyReconciled, QString("%1 is reconciled already").arg(LineName(side, id)));
    Run.Marks.insert({sideNumber, id}, {automatic, checkDate.trimmed(), select.Text(1).toUtf8()});
}

void TBankReconciliation::Release(int sideNumber, qint64 id)
{
    RequireRight();
    if (!Run.Marks.remove({sideNumber, id}))
        throw ELedgerError(Codes::LineNotMarked, QString("%1 is not marked in this run").arg(LineName(SideOf(sideNumber), id)));
}

void TBankReconciliation::Save()
{
    RequireRight();
    TUnitOfWork unit(Db, "save a bank reconciliation");
    const TLedgerWriting writing(Db);
    for (int sideNumber : {kReconcileJournal, kReconcileStatement}) {
        const TSide& side = SideOf(sideNumber);
        TStatement select(Db, SideSql("SELECT coalesce(IsCheck, 0), ", side) + QLatin1String(kContent)
                                  + SideSql(" FROM [%1] WHERE [%2] = ?", side));
        TStatement update(Db, SideSql("UPDATE [%1] SET IsCheck = 1, IsAutoCheck = ?, CheckDate = ? WHERE [%2] = ?", side));
        for (auto mark = Run.Marks.constBegin(); mark != Run.Marks.constEnd(); ++mark) {
            if (mark.key().first != sideNumber)
                continue;
            const qint64 id = mark.key().second;
            select.Reset();
            select.Bind(id);
            if (!select.Step())
                throw ELedgerError(Codes::RunLineChanged, QString("%1 was deleted meanwhile").arg(LineName(side, id)));
            if (select.Integer(0) == 1)
                throw ELedgerError(Codes::RunLineChanged,
                                   QString("%1 was reconciled by another connection meanwhile").arg(LineName(side, id)));
            if (select.Text(1).toUtf8() != mark->Content)
                throw ELedgerError(Codes::RunLineChanged, QString("%1 was changed meanwhile").arg(LineName(side, id)));
            update.Reset();
            update.Bind(QString::fromUtf8(mark->Automatic ? kAutomaticMark : kHandMark)).Bind(mark->CheckDate).Bind(id);
            update.Run();
        }
    }
    unit.Commit();
    Run.Marks.clear();
}

void TBankReconciliation::Drop()
{
    Run.Marks.clear();
}

int TBankReconciliation::CancelRange(const QString& startDate, const QString& endDate)
{
    RequireRight();
    TUnitOfWork unit(Db, "cancel the bank reconciliation of a range");
    const TLedgerWriting writing(Db);
    int released = 0;
    for (const TSide* side : {&kJournalSide, &kStatementSide}) {
        TStatement update(Db, SideSql("UPDATE [%1] SET IsCheck = 0, IsAutoCheck = '', CheckDate = ''"
                                      " WHERE coalesce(IsCheck, 0) = 1 AND CheckDate BETWEEN ? AND ?",
                                      *side));
        update.Bind(startDate.trimmed()).Bind(endDate.trimmed()).Run();
        released += sqlite3_changes(Db);
    }
    if (released == 0)
        throw ELedgerError(Codes::NothingInRange,
                           QString("No line was reconciled between %1 and %2").arg(startDate, endDate));
    unit.Commit();
    return released;
}
