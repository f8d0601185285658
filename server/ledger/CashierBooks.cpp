#include "server/ledger/CashierBooks.h"

#include "platform/Gbk.h"
#include "platform/calls/CashierCalls.h"
#include "server/accountset/AccountSet.h"
#include "server/schema/CashierGuards.h"
#include "server/ledger/Ledger.h"
#include "server/schema/WriteGuards.h"
#include "server/ledger/VoucherRows.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>

#include <cmath>

using namespace CashierCalls;

namespace {

// Serial numbers count over the whole period instead of per day.
constexpr int kSerialOverPeriodSwitch = 27;
constexpr const char* kNoSettleDate = "1800-01-01";

// Rights modules of the books, and of the openings.
constexpr int kBookModules[] = {404, 405, 406};
constexpr int kCashOpeningModule = 413;
constexpr int kBankOpeningModule = 402;
constexpr int kStartMonthModule = 401;
constexpr int kEnableModule = 403;

struct TBook {
    const char* Table;
    const char* Key;
    const char* Name;
};
constexpr TBook kBooks[] = {{"AAAAAHX", "CashDailyAcntID", "现金日记账"},
                            {"AAAAAHU", "BankDailyAcntID", "银行日记账"},
                            {"AAAAAHT", "BankCheckBillID", "银行对账单"}};

// Column sizes in GBK bytes.
constexpr int kSummaryBytes = 100;
constexpr int kSettlementNoBytes = 30;
constexpr int kCounterAccountsBytes = 255;
constexpr int kIdBytes = 50;

bool IsBank(int kind)
{
    return kind == kBankJournal || kind == kBankStatement;
}

const TBook& BookOf(int kind)
{
    if (kind < kCashJournal || kind > kBankStatement)
        throw ELedgerError(Codes::BadLine, QString("There is no cashier book %1").arg(kind));
    return kBooks[kind];
}

QString Sql(const char* text, const TBook& book)
{
    return QString::fromLatin1(text)
        .replace(QLatin1String("%1"), QLatin1String(book.Table))
        .replace(QLatin1String("%2"), QLatin1String(book.Key));
}

QString LineName(const TCashierLine& line)
{
    return QString("%1 line %2 of %3 (serial %4)")
        .arg(QString::fromUtf8(kBooks[line.Kind].Name))
        .arg(line.Id)
        .arg(line.Date)
        .arg(line.SerialNo);
}

[[noreturn]] void Refuse(int code, const QString& text)
{
    throw ELedgerError(code, text);
}

bool IsDate(const QString& text)
{
    return text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid();
}

TFen Fen(double amount, const char* side, const TCashierLine& line)
{
    const std::optional<TFen> fen = ExactFen(amount);
    // Beyond this the REAL columns no longer keep every fen.
    constexpr TFen kLargest = 100'000'000'000'000LL;
    if (!fen || std::llabs(*fen) >= kLargest)
        Refuse(Codes::AmountNotInFen, QString("The %1 of %2 is not a whole number of fen: %3")
                                          .arg(side, LineName(line))
                                          .arg(amount, 0, 'g', 17));
    return *fen;
}

void RequireFits(const QString& text, int bytes, const char* what, const TCashierLine& line)
{
    if (GbkByteLength(text) > bytes)
        Refuse(Codes::BadLine, QString("The %1 of %2 is longer than %3 bytes").arg(what, LineName(line)).arg(bytes));
}

// A row of a basic-information tree: gone (missing or deleted), a class, or a usable leaf.
enum class TRecordState { Gone, Class, Leaf };

TRecordState RecordState(sqlite3* db, const char* table, const char* column, const QString& key)
{
    TStatement select(db, QString("SELECT NodeSum FROM [%1] WHERE [%2] = ? AND coalesce(deleted, 0) <> 1 LIMIT 1")
                              .arg(QLatin1String(table), QLatin1String(column)));
    select.Bind(key);
    if (!select.Step())
        return TRecordState::Gone;
    return select.Integer(0) > 0 ? TRecordState::Class : TRecordState::Leaf;
}

QStringList CommaItems(const QString& text)
{
    QStringList items;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

QString Placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Leading digits, as the client reads a count it typed.
int LeadingNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    int digits = 0;
    while (digits < trimmed.size() && digits < 9 && trimmed[digits].isDigit())
        ++digits;
    return digits == 0 ? 0 : trimmed.left(digits).toInt();
}

}  // namespace

TCashierBooks::TCashierBooks(TLedger& ledger) : Ledger(ledger), Db(ledger.Database()) {}

void TCashierBooks::RequireRight(int module, const QString& what) const
{
    if (!Ledger.Operator().HasRight(module))
        Refuse(Codes::NoRight, QString("The operator %1 has no right %2 to %3").arg(Ledger.Operator().Id).arg(module).arg(what));
}

int TCashierBooks::StartMonth() const
{
    const int month = ReadSystemValue(Db, "RPOpenMonth").trimmed().toInt();
    return month >= 1 && month <= 12 ? month : 0;
}

bool TCashierBooks::Enabled() const
{
    const QString value = ReadSystemValue(Db, "RPInitOver").trimmed();
    return !value.isEmpty() && value != QLatin1String("0");
}

QString TCashierBooks::SettleDate() const
{
    const QString value = ReadSystemValue(Db, "RPSettleDate").trimmed();
    return value.size() >= 10 ? value : QString::fromLatin1(kNoSettleDate);
}

QString TCashierBooks::PeriodStart(int period) const
{
    TStatement select(Db, "SELECT StartDate FROM AAAAAGH WHERE Period = ?");
    select.Bind(period);
    return select.Step() ? select.Text(0).trimmed() : QString();
}

QString TCashierBooks::PeriodEnd(int period) const
{
    TStatement select(Db, "SELECT EndDate FROM AAAAAGH WHERE Period = ?");
    select.Bind(period);
    return select.Step() ? select.Text(0).trimmed() : QString();
}

TCashierLine TCashierBooks::StoredLine(int kind, qint64 id) const
{
    const TBook& book = BookOf(kind);
    TStatement select(Db, Sql("SELECT Period, KeepAcntDate, SerialNo, BillID, AccountID, %3 FROM [%1] WHERE [%2] = ?", book)
                              .arg(IsBank(kind) ? QStringLiteral("IsCheck") : QStringLiteral("0")));
    select.Bind(id);
    if (!select.Step())
        Refuse(Codes::LineNotFound, QString("%1 has no line %2; another operator may have deleted it")
                                        .arg(QString::fromUtf8(book.Name))
                                        .arg(id));
    TCashierLine line;
    line.Kind = kind;
    line.Id = id;
    line.Period = int(select.Integer(0));
    line.Date = select.Text(1);
    line.SerialNo = int(select.Integer(2));
    line.BillID = select.Integer(3);
    line.AccountID = select.Text(4);
    line.Reconciled = select.Integer(5) == 1;
    return line;
}

// A stored line that neither a change nor a deletion may touch: reconciled, settled, or an
// opening item once the cashier books are enabled.
void TCashierBooks::CheckChangeable(const TCashierLine& old, const char* what) const
{
    const bool deleting = QLatin1String(what) == QLatin1String("delete");
    if (old.Reconciled)
        Refuse(deleting ? Codes::LineReconciled : Codes::ChangeOfReconciledLine,
               QString("Cannot %1 %2: it is reconciled").arg(QLatin1String(what), LineName(old)));
    if (old.Date <= SettleDate())
        Refuse(Codes::LineSettled, QString("Cannot %1 %2: the cashier books are settled up to %3")
                                       .arg(QLatin1String(what), LineName(old), SettleDate()));
    if (old.Period == 0 && Enabled())
        Refuse(Codes::OpeningItemsClosed,
               QString("Cannot %1 %2: opening items are closed once the cashier books are enabled")
                   .arg(QLatin1String(what), LineName(old)));
}

void TCashierBooks::CheckLine(TCashierLine& line) const
{
    line.Date = line.Date.trimmed();
    line.AccountID = line.AccountID.trimmed();
    line.PersonID = line.PersonID.trimmed();
    line.SettlementType = line.SettlementType.trimmed();
    line.OtherATypeID = line.OtherATypeID.trimmed();
    if (!IsDate(line.Date))
        Refuse(Codes::BadLine, QString("The date of %1 is no date \"YYYY-MM-DD\"").arg(LineName(line)));
    if (line.SerialNo < 0)
        Refuse(Codes::BadLine, QString("The serial number of %1 is negative").arg(LineName(line)));
    const TFen debit = Fen(line.Debit, "debit", line);
    const TFen credit = Fen(line.Credit, "credit", line);
    if ((debit == 0) == (credit == 0))
        Refuse(Codes::AmountsNotOneSided,
               QString("%1 needs exactly one of its debit and credit").arg(LineName(line)));
    line.Debit = FenToAmount(debit);
    line.Credit = FenToAmount(credit);
    RequireFits(line.Summary, kSummaryBytes, "summary", line);
    RequireFits(line.SettlementNo, kSettlementNoBytes, "settlement number", line);
    RequireFits(line.OtherATypeID, kCounterAccountsBytes, "counter-accounts", line);
    RequireFits(line.AccountID, kIdBytes, "account", line);
    RequireFits(line.PersonID, kIdBytes, "employee", line);
    RequireFits(line.SettlementType, kIdBytes, "settlement method", line);
    // A statement line has no voucher; a bank line is settled on its date, a cash line never.
    if (line.Kind == kBankStatement) {
        line.BillID = 0;
        line.OtherATypeID.clear();
    }
    line.SettlementDate = IsBank(line.Kind) ? line.Date : QString();
}

void TCashierBooks::CheckDate(const TCashierLine& line) const
{
    const int month = StartMonth();
    if (month == 0)
        Refuse(Codes::NoStartMonth, QString("Cannot write %1: the cashier books have no start month").arg(LineName(line)));
    const QString startDay = PeriodStart(month);
    if (line.Period == 0) {
        if (Enabled())
            Refuse(Codes::OpeningItemsClosed,
                   QString("Cannot write %1: opening items are closed once the cashier books are enabled").arg(LineName(line)));
        if (line.Date > startDay)
            Refuse(Codes::OpeningItemAfterStart,
                   QString("%1 is an opening item dated after the cashier's start %2").arg(LineName(line), startDay));
    } else {
        const QString yearStart = PeriodStart(1), yearEnd = PeriodEnd(12);
        if (line.Date < yearStart || line.Date > yearEnd)
            Refuse(Codes::DateOutsideYear,
                   QString("%1 lies outside the year %2 to %3").arg(LineName(line), yearStart, yearEnd));
        if (line.Date < startDay)
            Refuse(Codes::DateBeforeStart,
                   QString("%1 lies before the cashier's start %2").arg(LineName(line), startDay));
    }
    if (line.Date <= SettleDate())
        Refuse(Codes::LineSettled,
               QString("Cannot write %1: the cashier books are settled up to %2").arg(LineName(line), SettleDate()));
}

void TCashierBooks::CheckRecords(const TCashierLine& line) const
{
    switch (RecordState(Db, "AAAAAGE", "SelfID", line.AccountID)) {
    case TRecordState::Gone:
        Refuse(Codes::AccountDeleted, QString("The account %1 of %2 no longer exists").arg(line.AccountID, LineName(line)));
    case TRecordState::Class:
        Refuse(Codes::AccountIsClass, QString("The account %1 of %2 has become a class").arg(line.AccountID, LineName(line)));
    case TRecordState::Leaf:
        break;
    }
    if (!line.PersonID.isEmpty()) {
        switch (RecordState(Db, "AAAAADG", "SelfID", line.PersonID)) {
        case TRecordState::Gone:
            Refuse(Codes::EmployeeDeleted, QString("The employee %1 of %2 no longer exists").arg(line.PersonID, LineName(line)));
        case TRecordState::Class:
            Refuse(Codes::EmployeeIsClass, QString("The employee %1 of %2 has become a class").arg(line.PersonID, LineName(line)));
        case TRecordState::Leaf:
            break;
        }
    }
    for (const QString& code : CommaItems(line.OtherATypeID))
        if (RecordState(Db, "AAAAAGE", "CodeName", code) == TRecordState::Gone)
            Refuse(Codes::CounterAccountGone,
                   QString("The counter-account %1 of %2 no longer exists").arg(code, LineName(line)));
}

bool TCashierBooks::SerialTaken(int kind, int period, const QString& date, int serial, qint64 exceptId) const
{
    const TBook& book = BookOf(kind);
    const bool overPeriod = IsSwitchOn(Db, kSerialOverPeriodSwitch);
    TStatement select(Db, Sql("SELECT 1 FROM [%1] WHERE Period = ? AND SerialNo = ? AND [%2] <> ?", book)
                              + (overPeriod ? QString() : QStringLiteral(" AND KeepAcntDate = ?")) + " LIMIT 1");
    select.Bind(period).Bind(serial).Bind(exceptId);
    if (!overPeriod)
        select.Bind(date.trimmed());
    return select.Step();
}

int TCashierBooks::NextSerial(int kind, bool openingItems, const QString& date) const
{
    const TBook& book = BookOf(kind);
    const int period = openingItems ? 0 : Ledger.PeriodOfDate(date);
    const bool overPeriod = IsSwitchOn(Db, kSerialOverPeriodSwitch);
    TStatement select(Db, Sql("SELECT coalesce(max(SerialNo), 0) + 1 FROM [%1] WHERE Period = ?", book)
                              + (overPeriod ? QString() : QStringLiteral(" AND KeepAcntDate = ?")));
    select.Bind(period);
    if (!overPeriod)
        select.Bind(date.trimmed());
    return select.Step() ? int(select.Integer(0)) : 1;
}

qint64 TCashierBooks::SaveLine(const TCashierLine& sent)
{
    TCashierLine line = sent;
    const TBook& book = BookOf(line.Kind);
    const bool opening = line.Period == 0;
    const auto rightOf = [&](bool openingItem) {
        return openingItem ? (line.Kind == kCashJournal ? kCashOpeningModule : kBankOpeningModule)
                           : kBookModules[line.Kind];
    };
    RequireRight(rightOf(opening), QString("write %1").arg(LineName(line)));
    TUnitOfWork unit(Db, "save a cashier line");
    if (line.Id != 0) {
        const TCashierLine old = StoredLine(line.Kind, line.Id);
        RequireRight(rightOf(old.Period == 0), QString("change %1").arg(LineName(old)));
        CheckChangeable(old, "change");
        if ((old.Period == 0) != opening)
            Refuse(Codes::BadLine, QString("%1 cannot move between the opening items and the periods").arg(LineName(old)));
    }
    CheckLine(line);
    if (!opening) {
        line.Period = Ledger.PeriodOfDate(line.Date);
        if (line.Period < 1 || line.Period > 12)
            Refuse(Codes::DateOutsideYear, QString("%1 lies in no period of the year").arg(LineName(line)));
    }
    CheckDate(line);
    CheckRecords(line);
    if (SerialTaken(line.Kind, line.Period, line.Date, line.SerialNo, line.Id))
        Refuse(Codes::SerialTaken, QString("The serial number %1 is taken in the scope of %2").arg(line.SerialNo).arg(LineName(line)));

    const TLedgerWriting writing(Db);
    const QVariantList values = {line.Period, line.Date, line.SerialNo, line.BillID, line.AccountID,
                                 line.OtherATypeID, line.PersonID, line.Summary, line.Debit, line.Credit,
                                 line.SettlementType, line.SettlementNo, line.SettlementDate};
    const char* columns = "Period, KeepAcntDate, SerialNo, BillID, AccountID, OtherATypeID, PersonID, Summary,"
                          " DebitTotal, LendTotal, SettlementType, SettlementNo, SettlementDate";
    qint64 id = line.Id;
    if (id == 0) {
        TStatement insert(Db, Sql("INSERT INTO [%1] (", book) + QLatin1String(columns) + ", "
                                  + (IsBank(line.Kind) ? "IsCheck, IsAutoCheck, CheckDate, " : "")
                                  + "[" + QLatin1String(book.Key) + "]) VALUES (" + Placeholders(13)
                                  + (IsBank(line.Kind) ? ", 0, '', ''" : "") + ", NULL)");
        insert.BindAll(values).Run();
        id = sqlite3_last_insert_rowid(Db);
    } else {
        TStatement update(Db, Sql("UPDATE [%1] SET Period = ?, KeepAcntDate = ?, SerialNo = ?, BillID = ?,"
                                  " AccountID = ?, OtherATypeID = ?, PersonID = ?, Summary = ?, DebitTotal = ?,"
                                  " LendTotal = ?, SettlementType = ?, SettlementNo = ?, SettlementDate = ?"
                                  " WHERE [%2] = ?",
                                  book));
        update.BindAll(values).Bind(id).Run();
    }
    unit.Commit();
    return id;
}

void TCashierBooks::DeleteLine(int kind, qint64 id)
{
    const TBook& book = BookOf(kind);
    TUnitOfWork unit(Db, "delete a cashier line");
    const TCashierLine old = StoredLine(kind, id);
    RequireRight(old.Period == 0 ? (kind == kCashJournal ? kCashOpeningModule : kBankOpeningModule) : kBookModules[kind],
                 QString("delete %1").arg(LineName(old)));
    CheckChangeable(old, "delete");
    const TLedgerWriting writing(Db);
    TStatement remove(Db, Sql("DELETE FROM [%1] WHERE [%2] = ?", book));
    remove.Bind(id).Run();
    unit.Commit();
}

void TCashierBooks::SetOpening(int kind, const QString& accountId, double amount)
{
    BookOf(kind);
    const QString account = accountId.trimmed();
    RequireRight(kind == kCashJournal ? kCashOpeningModule : kBankOpeningModule,
                 QString("enter the opening of %1").arg(account));
    TUnitOfWork unit(Db, "set a cashier opening");
    if (Enabled())
        Refuse(Codes::OpeningItemsClosed, QString("The openings of the cashier books are closed once they are enabled"));
    switch (RecordState(Db, "AAAAAGE", "SelfID", account)) {
    case TRecordState::Gone:
        Refuse(Codes::AccountDeleted, QString("The account %1 no longer exists").arg(account));
    case TRecordState::Class:
        Refuse(Codes::AccountIsClass, QString("The account %1 has become a class").arg(account));
    case TRecordState::Leaf:
        break;
    }
    const std::optional<TFen> fen = ExactFen(amount);
    if (!fen)
        Refuse(Codes::AmountNotInFen, QString("The opening of %1 is not a whole number of fen").arg(account));
    const TLedgerWriting writing(Db);
    if (kind == kCashJournal) {
        TStatement upsert(Db, "INSERT INTO AAAAAHV (AccountID, DebitTotal) VALUES (?, ?)"
                              " ON CONFLICT (AccountID) DO UPDATE SET DebitTotal = excluded.DebitTotal");
        upsert.Bind(account).Bind(FenToAmount(*fen)).Run();
    } else {
        TStatement upsert(Db, QString("INSERT INTO [%1] (AccountID, Kind, Balance) VALUES (?, ?, ?)"
                                      " ON CONFLICT (AccountID, Kind) DO UPDATE SET Balance = excluded.Balance")
                                  .arg(QLatin1String(kBankOpeningTable)));
        upsert.Bind(account).Bind(kind).Bind(FenToAmount(*fen)).Run();
    }
    unit.Commit();
}

void TCashierBooks::SetStartMonth(int month)
{
    RequireRight(kStartMonthModule, QStringLiteral("choose the cashier's start month"));
    if (month < 1 || month > 12)
        Refuse(Codes::NoStartMonth, QString("%1 is no start month").arg(month));
    TUnitOfWork unit(Db, "choose the cashier's start month");
    if (Enabled())
        Refuse(Codes::OpeningItemsClosed, QStringLiteral("The start month stays while the cashier books are enabled"));
    WriteSystemValue(Db, "RPOpenMonth", QString::number(month));
    unit.Commit();
}

void TCashierBooks::EnableBooks()
{
    RequireRight(kEnableModule, QStringLiteral("enable the cashier books"));
    TUnitOfWork unit(Db, "enable the cashier books");
    if (StartMonth() == 0)
        Refuse(Codes::NoStartMonth, QStringLiteral("The cashier books have no start month"));
    WriteSystemValue(Db, "RPInitOver", QStringLiteral("1"));
    unit.Commit();
}

TFen TCashierBooks::Opening(int kind, const QStringList& accountIds) const
{
    BookOf(kind);
    if (accountIds.isEmpty())
        return 0;
    const QString sql = kind == kCashJournal
                            ? "SELECT coalesce(sum(round(DebitTotal * 100)), 0) FROM AAAAAHV WHERE AccountID IN ("
                                  + Placeholders(int(accountIds.size())) + ")"
                            : QString("SELECT coalesce(sum(round(Balance * 100)), 0) FROM [%1] WHERE Kind = ? AND AccountID IN (")
                                      .arg(QLatin1String(kBankOpeningTable))
                                  + Placeholders(int(accountIds.size())) + ")";
    TStatement select(Db, sql);
    if (kind != kCashJournal)
        select.Bind(kind);
    for (const QString& id : accountIds)
        select.Bind(id);
    return select.Step() ? std::llround(select.Real(0)) : 0;
}

TFen TCashierBooks::BalanceAt(int kind, const QStringList& accountIds, const QString& date) const
{
    const TBook& book = BookOf(kind);
    if (accountIds.isEmpty())
        return 0;
    TStatement select(Db, Sql("SELECT coalesce(sum(round(DebitTotal * 100)), 0), coalesce(sum(round(LendTotal * 100)), 0)"
                              " FROM [%1] WHERE Period BETWEEN 1 AND 12 AND KeepAcntDate <= ? AND AccountID IN (",
                              book)
                              + Placeholders(int(accountIds.size())) + ")");
    select.Bind(date.trimmed());
    for (const QString& id : accountIds)
        select.Bind(id);
    select.Step();
    const TFen debit = std::llround(select.Real(0)), credit = std::llround(select.Real(1));
    const TFen movement = kind == kBankStatement ? credit - debit : debit - credit;
    return Opening(kind, accountIds) + movement;
}

TDataPacket TCashierBooks::LineRow(int kind, qint64 id) const
{
    const TBook& book = BookOf(kind);
    TStatement select(Db, Sql("SELECT l.KeepAcntDate, l.SerialNo, coalesce(h.Period, l.Period) AS vPeriod, l.BillID,"
                              " l.OtherATypeID, t.vtShortName, h.VoucherNo, e.LongName AS eFullName, l.PersonID,"
                              " l.Summary, l.DebitTotal, l.LendTotal, l.SettlementType AS SettlementType1,"
                              " l.SettlementNo, l.SettlementDate"
                              " FROM [%1] l LEFT JOIN AAAAAHR h ON h.BillID = l.BillID AND l.BillID <> 0"
                              " LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
                              " LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID AND l.PersonID <> ''"
                              " WHERE l.[%2] = ?",
                              book));
    select.Bind(id);
    return select.Packet();
}

TDataPacket TCashierBooks::Lines(const TCashierListConditions& c) const
{
    const TBook& book = BookOf(c.Kind);
    const bool bank = IsBank(c.Kind);
    QString sql = Sql("SELECT l.KeepAcntDate, l.SerialNo, l.Period, l.Summary, h.VoucherNo, t.vtShortName,"
                      " l.OtherATypeID, l.DebitTotal, l.LendTotal, e.LongName AS EFullName,%3 l.SettlementDate,"
                      " j.LongName AS JFullName, l.SettlementNo, l.[%2], l.BillID, l.PersonID%4"
                      " FROM [%1] l LEFT JOIN AAAAAHR h ON h.BillID = l.BillID AND l.BillID <> 0"
                      " LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
                      " LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID AND l.PersonID <> ''"
                      " LEFT JOIN AAAAAIK j ON j.SelfID = l.SettlementType AND l.SettlementType <> ''"
                      " WHERE l.AccountID IN (",
                      book)
                      .arg(bank ? QStringLiteral(" l.IsAutoCheck,") : QString(),
                           bank ? QStringLiteral(", l.IsCheck") : QString());
    QVariantList values;
    sql += Placeholders(int(c.AccountIDs.size())) + ")";
    for (const QString& id : c.AccountIDs)
        values << id;
    const auto where = [&](const QString& condition, const QVariant& value) {
        sql += QLatin1String(" AND ") + condition;
        if (value.isValid())
            values << value;
    };
    if (c.OpeningItems) {
        where(QStringLiteral("l.Period = 0"), {});
    } else {
        where(QStringLiteral("l.Period BETWEEN 1 AND 12"), {});
        if (c.RangeType == 2) {
            const QString cutOff = c.RangeStart.trimmed();
            where(QStringLiteral("l.KeepAcntDate <= ?"), cutOff);
            where(QStringLiteral("julianday(?) - julianday(l.KeepAcntDate) >= ?"), cutOff);
            values << LeadingNumber(c.RangeEnd);
            if (bank)
                where(QStringLiteral("coalesce(l.IsCheck, 0) <> 1"), {});
        } else {
            if (!c.StartDate.trimmed().isEmpty())
                where(QStringLiteral("l.KeepAcntDate >= ?"), c.StartDate.trimmed());
            if (!c.EndDate.trimmed().isEmpty())
                where(QStringLiteral("l.KeepAcntDate <= ?"), c.EndDate.trimmed());
            const QString rangeColumn = c.RangeType == 1 ? QStringLiteral("l.SettlementDate") : QStringLiteral("l.KeepAcntDate");
            if (!c.RangeStart.trimmed().isEmpty())
                where(rangeColumn + QLatin1String(" >= ?"), c.RangeStart.trimmed());
            if (!c.RangeEnd.trimmed().isEmpty())
                where(rangeColumn + QLatin1String(" <= ?"), c.RangeEnd.trimmed());
        }
    }
    if (bank && c.InState == 0)
        where(QStringLiteral("coalesce(l.IsCheck, 0) = 1"), {});
    if (bank && c.InState == 1)
        where(QStringLiteral("coalesce(l.IsCheck, 0) <> 1"), {});
    if (!c.SettlementType.trimmed().isEmpty())
        where(QStringLiteral("l.SettlementType = ?"), c.SettlementType.trimmed());
    if (!c.StartSettlementNo.isEmpty())
        where(QStringLiteral("l.SettlementNo >= ?"), c.StartSettlementNo);
    if (!c.EndSettlementNo.isEmpty())
        where(QStringLiteral("l.SettlementNo <= ?"), c.EndSettlementNo);
    const QString amount = c.Direction == 0 ? QStringLiteral("l.DebitTotal")
                           : c.Direction == 1 ? QStringLiteral("l.LendTotal")
                                              : QStringLiteral("(l.DebitTotal + l.LendTotal)");
    if (c.Direction == 0)
        where(QStringLiteral("l.DebitTotal <> 0"), {});
    if (c.Direction == 1)
        where(QStringLiteral("l.LendTotal <> 0"), {});
    if (c.StartTotal != 0)
        where(amount + QLatin1String(" >= ?"), c.StartTotal);
    if (c.EndTotal != 0)
        where(amount + QLatin1String(" <= ?"), c.EndTotal);
    sql += Sql(" ORDER BY l.KeepAcntDate, l.SerialNo, l.[%2]", book);
    TStatement select(Db, sql);
    return select.BindAll(values).Packet();
}

TDataPacket TCashierBooks::VoucherPick(const QString& accountId, int period, bool withLinked) const
{
    QString sql = QString(
        "SELECT h.Date, CASE WHEN coalesce(t.vtShortName, '') = '' THEN CAST(h.VoucherNo AS TEXT)"
        " ELSE t.vtShortName || '_' || h.VoucherNo END AS VoucherNo,"
        " coalesce(nullif((SELECT f.Comment FROM AAAAAHO f WHERE f.BillID = h.BillID AND f.AccountID = ?1"
        " ORDER BY f.BillSerial LIMIT 1), ''), h.Summary) AS Summary,"
        " round(sum(o.DebitTotal), 2) AS DebitTotal, round(sum(o.LendTotal), 2) AS LendTotal, h.VchType, h.BillID"
        " FROM AAAAAHR h JOIN AAAAAHO o ON o.BillID = h.BillID AND o.AccountID = ?1"
        " LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
        " WHERE h.Period = ?2 AND h.Draft = %1")
                      .arg(kDraftFinished);
    if (!withLinked)
        sql += " AND NOT EXISTS (SELECT 1 FROM AAAAAHX x WHERE x.BillID = h.BillID AND x.AccountID = ?1)"
               " AND NOT EXISTS (SELECT 1 FROM AAAAAHU u WHERE u.BillID = h.BillID AND u.AccountID = ?1)";
    sql += " GROUP BY h.BillID ORDER BY h.Date, h.VoucherNo, h.BillID";
    TStatement select(Db, sql);
    select.Bind(accountId.trimmed()).Bind(period);
    return select.Packet();
}
