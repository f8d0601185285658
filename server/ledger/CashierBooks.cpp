/*
 * Writes, checks and lists the lines of three cashier books with nearly the same columns: cash
 * journal, bank journal and bank statement. A kind picks the table from kBooks; Period 0 marks
 * opening items and 1 to 12 the year's lines. Amounts are summed in fen and stored in whole units.
 * The start month, enabled mark and settle date are system values whose rules serve both the class
 * and CashierSystemValueRefusal. Openings can be entered only until the books are enabled, and
 * settling starts only after that. CarryCashierBooksIntoNewYear turns the year's movement into new
 * openings.
 */
#include "server/ledger/CashierBooks.h"

#include "platform/Gbk.h"
#include "platform/calls/CashierCalls.h"
#include "server/accountset/AccountSet.h"
#include "server/schema/CashierGuards.h"
#include "server/ledger/BookQueries.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/ledger/VoucherRows.h"
#include "server/sql/SqlText.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>

#include <cmath>

using namespace CashierCalls;

namespace {

// Serial numbers count over the whole period instead of per day.
constexpr int kSerialOverPeriodSwitch = 27;
// Sorts before real book dates as text, so with nothing settled yet the test line.Date <=
// SettleDate() holds no line back.
constexpr const char* kNoSettleDate = "1800-01-01";

// Rights modules of the books, and of the openings.
constexpr int kBookModules[] = {404, 405, 406};
// The cash journal has a right of its own for openings; the bank journal and the bank statement
// share the next one.
constexpr int kCashOpeningModule = 413;
constexpr int kBankOpeningModule = 402;
constexpr int kStartMonthModule = 401;
constexpr int kEnableModule = 403;

// Table and Key go into the SQL as names, which cannot be bound as values, so they must stay
// constants.
struct TBook {
    const char* Table;
    const char* Key;
    const char* Name;
};
// Indexed by the kind constants, as kBookModules is, so both must keep that order: a swap here
// would send lines to another book's table.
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

// Doubles as the range check for a kind that came from a caller: methods call it before they index
// kBooks or kBookModules.
const TBook& BookOf(int kind)
{
    if (kind < kCashJournal || kind > kBankStatement)
        throw ELedgerError(Codes::BadLine, QString("There is no cashier book %1").arg(kind));
    return kBooks[kind];
}

// Replaces by text instead of arg(), so placeholders from %3 on stay in place for a later arg().
// For the cash journal, "[%1] WHERE [%2]" becomes "[AAAAAHX] WHERE [CashDailyAcntID]".
QString Sql(const char* text, const TBook& book)
{
    return QString::fromLatin1(text)
        .replace(QLatin1String("%1"), QLatin1String(book.Table))
        .replace(QLatin1String("%2"), QLatin1String(book.Key));
}

// Names a line in refusals. It indexes kBooks without a check, so the kind must have passed BookOf
// first. A line not yet stored shows id 0.
QString LineName(const TCashierLine& line)
{
    return QString("%1 line %2 of %3 (serial %4)")
        .arg(QString::fromUtf8(kBooks[line.Kind].Name))
        .arg(line.Id)
        .arg(line.Date)
        .arg(line.SerialNo);
}

bool IsDate(const QString& text)
{
    // The fixed width matters beyond validity: settle date, start day and year bounds are compared
    // with line dates as text.
    return text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid();
}

// Turns 12.34 into 1234 fen. The limit holds for both signs through llabs. The refusal prints 17
// significant digits, enough to show the stray part of a double that looks round.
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

// Counts GBK bytes, not characters: a Chinese character takes two, so the 100-byte summary holds
// 50 of them.
void RequireFits(const QString& text, int bytes, const char* what, const TCashierLine& line)
{
    if (GbkByteLength(text) > bytes)
        Refuse(Codes::BadLine, QString("The %1 of %2 is longer than %3 bytes").arg(what, LineName(line)).arg(bytes));
}

// A row of a basic-information tree: gone (missing or deleted), a class, or a usable leaf.
enum class TRecordState { Gone, Class, Leaf };

// A NodeSum above 0 means the row has children and so takes no bookings itself. The column is a
// parameter because accounts are looked up by SelfID and counter-accounts by CodeName.
TRecordState RecordState(sqlite3* db, const char* table, const char* column, const QString& key)
{
    TStatement select(db, QString("SELECT NodeSum FROM [%1] WHERE [%2] = ? AND coalesce(deleted, 0) <> 1 LIMIT 1")
                              .arg(QLatin1String(table), QLatin1String(column)));
    select.Bind(key);
    if (!select.Step())
        return TRecordState::Gone;
    return select.Integer(0) > 0 ? TRecordState::Class : TRecordState::Leaf;
}

// Blanks around the codes and empty places are dropped: " 1001, ,1002," gives 1001 and 1002.
QStringList CommaItems(const QString& text)
{
    QStringList items;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

// Gives "?,?,?" for 3; the caller must bind exactly that many values.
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
    // Stops after nine digits, since 999999999 still fits an int. "30 days" gives 30, and a text
    // that does not start with a digit gives 0.
    while (digits < trimmed.size() && digits < 9 && trimmed[digits].isDigit())
        ++digits;
    return digits == 0 ? 0 : trimmed.left(digits).toInt();
}


// Gives an empty text when the calendar has no such period.
QString PeriodStartOf(sqlite3* db, int period)
{
    TStatement select(db, "SELECT StartDate FROM AAAAAGH WHERE Period = ?");
    select.Bind(period);
    return select.Step() ? select.Text(0).trimmed() : QString();
}

bool SameName(const QString& name, const char* listed)
{
    return name.compare(QLatin1String(listed), Qt::CaseInsensitive) == 0;
}

// The account a system role names (the cash or the bank-deposit account), "" when none.
QString SystemAccountRoot(sqlite3* db, const char* role)
{
    TStatement select(db, "SELECT trim(AccountID) FROM AAAAAGF WHERE ProjectID = '00000' AND ProjectNameEn = ? LIMIT 1");
    select.Bind(QString::fromLatin1(role));
    return select.Step() ? select.Text(0) : QString();
}

// Text that is not a whole number from 1 to 12, empty text included, counts as no start month and
// gives 0.
int StoredStartMonth(sqlite3* db)
{
    const int month = ReadSystemValue(db, "RPOpenMonth").trimmed().toInt();
    return month >= 1 && month <= 12 ? month : 0;
}

// Anything but empty text and "0" counts as enabled, which is wider than the values
// CashierSystemValueRefusal lets through.
bool StoredEnabled(sqlite3* db)
{
    const QString value = ReadSystemValue(db, "RPInitOver").trimmed();
    return !value.isEmpty() && value != QLatin1String("0");
}

// Callers can compare at once without asking whether anything is settled: a text too short for a
// date is replaced by the early date.
QString StoredSettleDate(sqlite3* db)
{
    const QString value = ReadSystemValue(db, "RPSettleDate").trimmed();
    return value.size() >= 10 ? value : QString::fromLatin1(kNoSettleDate);
}

// The first bank account (leaf of the bank-deposit account, in id order) whose journal opening
// adjusted by the statement's opening items differs from the statement opening adjusted by the
// journal's; "" when all agree.
QString FirstDisagreeingBankAccountOf(sqlite3* db)
{
    const QString bank = SystemAccountRoot(db, "ACCOUNT_CASH_BANK_ID");
    if (bank.isEmpty())
        return QString();
    // Both sides are in fen. Say the journal opens with 1000.00, the statement with 900.00, and a
    // journal opening item debits 100.00 that the bank has not shown yet: the left side is 100000
    // and the right 90000 + 10000, so they agree. In the id range, ':' is the character after '9',
    // so it holds the root's id and the ids that continue it with digits.
    TStatement select(db, QString("SELECT a.SelfID,"
                                  " coalesce((SELECT round(Balance * 100) FROM [%1] WHERE AccountID = a.SelfID AND Kind = 1), 0)"
                                  " + coalesce((SELECT sum(round(LendTotal * 100)) - sum(round(DebitTotal * 100)) FROM AAAAAHT"
                                  "   WHERE AccountID = a.SelfID AND Period = 0), 0),"
                                  " coalesce((SELECT round(Balance * 100) FROM [%1] WHERE AccountID = a.SelfID AND Kind = 2), 0)"
                                  " + coalesce((SELECT sum(round(DebitTotal * 100)) - sum(round(LendTotal * 100)) FROM AAAAAHU"
                                  "   WHERE AccountID = a.SelfID AND Period = 0), 0)"
                                  " FROM AAAAAGE a WHERE a.NodeSum = 0 AND coalesce(a.deleted, 0) = 0"
                                  " AND a.SelfID >= ?1 AND a.SelfID < ?1 || ':' ORDER BY a.SelfID")
                              .arg(QLatin1String(kBankOpeningTable)));
    select.Bind(bank);
    while (select.Step()) {
        // Rounded to whole fen first, so the comparison is between integers and not between
        // floating-point sums.
        if (std::llround(select.Real(1)) != std::llround(select.Real(2)))
            return select.Text(0);
    }
    return QString();
}

// Why the cashier's state may not move as asked (Code 0: it may).
struct TCashierStateRule {
    int Code = 0;
    QString Text;
};

// Month 0 or empty text takes the choice back and skips the test against the opening period. With
// opening period 3, month 2 is refused and month 3 allowed.
TCashierStateRule StartMonthRefusal(sqlite3* db, const QString& value)
{
    if (StoredEnabled(db))
        return {Codes::OpeningItemsClosed, QStringLiteral("The start month stays while the cashier books are enabled")};
    bool number = false;
    // Empty text skips the conversion and leaves number false, which is why the test below has to
    // ask for emptiness apart from it.
    const int month = value.trimmed().isEmpty() ? 0 : value.trimmed().toInt(&number);
    if (!value.trimmed().isEmpty() && (!number || month < 0 || month > 12))
        return {Codes::NoStartMonth, QString("%1 is no start month").arg(value)};
    const int openPeriod = ReadSystemValue(db, "OpenPeriod").trimmed().toInt();
    if (month != 0 && month < openPeriod)
        return {Codes::StartBeforeOpening,
                QString("The start month %1 lies before the books' opening period %2").arg(month).arg(openPeriod)};
    return {};
}

// Once the books are enabled, neither the start month nor the openings can be changed, so both
// must be in order at this point.
TCashierStateRule EnableRefusal(sqlite3* db)
{
    if (StoredStartMonth(db) == 0)
        return {Codes::NoStartMonth, QStringLiteral("The cashier books have no start month")};
    const QString account = FirstDisagreeingBankAccountOf(db);
    if (!account.isEmpty())
        return {Codes::OpeningsDisagree,
                QString("The journal's and the statement's openings of the bank account %1 disagree").arg(account)};
    return {};
}

TCashierStateRule DisableRefusal(sqlite3* db)
{
    // EXISTS gives one row holding 0 or 1, so a single row in AAAACBK is enough to refuse.
    TStatement count(db, "SELECT EXISTS (SELECT 1 FROM AAAACBK)");
    if (count.Step() && count.Integer(0) != 0)
        return {Codes::BooksInUse, QStringLiteral("The cashier books hold entries")};
    return {};
}

// Settling moves forward to a date of the start month or later; the one-step undo writes back
// the kept date; the kept date is only ever the present settle date or empty.
TCashierStateRule SettleDateRefusal(sqlite3* db, const QString& name, const QString& value)
{
    if (!StoredEnabled(db))
        return {Codes::BadSettleDate, QStringLiteral("The cashier books are not enabled")};
    const QString current = ReadSystemValue(db, "RPSettleDate").trimmed();
    // The kept date may only be a copy of the present one, so it has to be written before the
    // settle date moves. Afterwards the old date would no longer be the present one and would be
    // refused.
    if (SameName(name, "RPSettleDateBak")) {
        if (value.isEmpty() || value == current)
            return {};
        return {Codes::BadSettleDate, QStringLiteral("The kept settle date is the present one or none")};
    }
    // The undo must pass before the tests below, because the kept date normally lies before the
    // present one. It may also be empty, which leaves nothing settled.
    if (value == ReadSystemValue(db, "RPSettleDateBak").trimmed())
        return {};
    if (!IsDate(value))
        return {Codes::BadSettleDate, QString("%1 is no date \"YYYY-MM-DD\"").arg(value)};
    // With nothing settled yet StoredSettleDate gives the early date, so a first settling is not
    // held back here. The present date itself is accepted too, as only an earlier one is refused.
    if (value < StoredSettleDate(db))
        return {Codes::BadSettleDate, QString("%1 lies before the last settle date %2").arg(value, current)};
    const QString startDay = PeriodStartOf(db, StoredStartMonth(db));
    if (value < startDay)
        return {Codes::BadSettleDate, QString("%1 lies before the cashier's start %2").arg(value, startDay)};
    return {};
}

// Moves the ids of the reconciled lines of a bank table into temp.CarriedOut, releases them and
// deletes them: a reconciled line keeps its content for every writer, so it is released first.
void RemoveLines(sqlite3* db, const TBook& book, const std::string& condition)
{
    const std::string table = book.Table, key = book.Key;
    // A table left over from a run that broke off would make the CREATE below fail.
    ExecSql(db, "DROP TABLE IF EXISTS temp.CarriedOut");
    // The ids are fixed first: once the next step has set IsCheck to 0, a condition asking for
    // IsCheck = 1 would find nothing left to delete. The condition goes into the SQL as it stands,
    // so callers pass constant text.
    ExecSql(db, "CREATE TEMP TABLE CarriedOut AS SELECT [" + key + "] AS id FROM [" + table + "] WHERE " + condition);
    // Compared by address, so callers must pass the element of kBooks itself; a copy of the cash
    // entry would be treated as a bank table.
    if (&book != &kBooks[kCashJournal])
        ExecSql(db, "UPDATE [" + table + "] SET IsCheck = 0 WHERE [" + key + "] IN (SELECT id FROM temp.CarriedOut)");
    ExecSql(db, "DELETE FROM [" + table + "] WHERE [" + key + "] IN (SELECT id FROM temp.CarriedOut)");
    ExecSql(db, "DROP TABLE temp.CarriedOut");
}

}  // namespace

// Gives the reason why a system value may not be written, or empty text if it may. It holds such a
// write to the same rules as SetStartMonth, EnableBooks and DisableBooks, and is where the rules
// for the settle date apply. Names that are not the cashier's pass at once.
QString CashierSystemValueRefusal(sqlite3* db, const QString& name, const QString& value)
{
    const QString key = name.trimmed(), text = value.trimmed();
    const bool startMonth = SameName(key, "RPOpenMonth"), enabled = SameName(key, "RPInitOver");
    const bool settle = SameName(key, "RPSettleDate") || SameName(key, "RPSettleDateBak");
    // A write that changes nothing must pass before the rules: storing the same start month again
    // while the books are enabled would otherwise be refused.
    if ((!startMonth && !enabled && !settle) || ReadSystemValue(db, key).trimmed() == text)
        return QString();
    TCashierStateRule rule;
    if (startMonth)
        rule = StartMonthRefusal(db, text);
    else if (settle)
        rule = SettleDateRefusal(db, key, text);
    else if (text == QLatin1String("1"))
        rule = EnableRefusal(db);
    else if (text.isEmpty() || text == QLatin1String("0"))
        rule = DisableRefusal(db);
    else
        rule = {Codes::BadLine, QString("%1 is neither \"0\" nor \"1\"").arg(value)};
    // Only the text leaves the function, so a rule that refuses must fill it; a code alone would
    // read as permission.
    return rule.Text;
}

// In each book the movement of periods 1 to 12 is added to the opening while its lines still
// exist, and only then are lines deleted or turned into opening items; the other way round the
// movement would be lost. The function opens no unit of work itself, so undoing the earlier steps
// after a failure rests with the caller.
void CarryCashierBooksIntoNewYear(sqlite3* db)
{
    try {
        // The settle date goes first: lines on or before it could not leave.
        WriteSystemValue(db, "RPSettleDate", QString());
        WriteSystemValue(db, "RPSettleDateBak", QString());
        // Accounts with lines but no opening get a zero row first, because the UPDATE below
        // reaches only rows that exist. Openings already there are kept.
        ExecSql(db, "INSERT INTO AAAAAHV (AccountID, DebitTotal) SELECT DISTINCT AccountID, 0 FROM AAAAAHX"
                    " WHERE Period BETWEEN 1 AND 12 ON CONFLICT (AccountID) DO NOTHING");
        // Each amount is rounded to fen before summing, so fractions cannot add up: an opening of
        // 100.10 with 50.25 in and 20.05 out is 10010 + 5025 - 2005 = 13030, stored as 130.30.
        ExecSql(db, "UPDATE AAAAAHV SET DebitTotal = (round(AAAAAHV.DebitTotal * 100) + coalesce((SELECT"
                    " sum(round(x.DebitTotal * 100)) - sum(round(x.LendTotal * 100)) FROM AAAAAHX x"
                    " WHERE x.AccountID = AAAAAHV.AccountID AND x.Period BETWEEN 1 AND 12), 0)) / 100.0");
        const std::string openings = kBankOpeningTable;
        for (int kind : {kBankJournal, kBankStatement}) {
            const std::string table = kBooks[kind].Table, k = std::to_string(kind);
            // The statement is written from the bank's side: its credits raise the balance, while
            // in the journal the debits do. BalanceAt takes the same signs, and the two must stay
            // alike.
            const std::string movement = kind == kBankJournal ? "sum(round(x.DebitTotal * 100)) - sum(round(x.LendTotal * 100))"
                                                              : "sum(round(x.LendTotal * 100)) - sum(round(x.DebitTotal * 100))";
            ExecSql(db, "INSERT INTO [" + openings + "] (AccountID, Kind, Balance) SELECT DISTINCT AccountID, " + k
                            + ", 0 FROM [" + table + "] WHERE Period BETWEEN 1 AND 12 ON CONFLICT (AccountID, Kind) DO NOTHING");
            ExecSql(db, "UPDATE [" + openings + "] SET Balance = (round(Balance * 100) + coalesce((SELECT " + movement
                            + " FROM [" + table + "] x WHERE x.AccountID = [" + openings + "].AccountID"
                            " AND x.Period BETWEEN 1 AND 12), 0)) / 100.0 WHERE Kind = " + k);
            // Reconciled lines can leave, since their effect is now in the opening. The
            // unreconciled ones go on below as opening items with Period 0, which BalanceAt does
            // not count, so their amounts are not taken twice.
            RemoveLines(db, kBooks[kind], "coalesce(IsCheck, 0) = 1");
            ExecSql(db, "UPDATE [" + table + "] SET Period = 0 WHERE Period <> 0");
        }
        // The cash journal has no reconciliation to wait for: the condition "1" takes all its
        // lines, old opening items included. Its opening was brought up to date above.
        RemoveLines(db, kBooks[kCashJournal], "1");
        WriteSystemValue(db, "RPOpenMonth", QStringLiteral("1"));
    } catch (const std::exception& error) {
        // A standard exception from any step reaches the caller as one ledger error with its own
        // code, the cause kept in the text.
        throw ELedgerError(Codes::YearCarryFailed,
                           QString("The cashier books cannot be carried into the new year: %1").arg(QString::fromUtf8(error.what())));
    }
}

TCashierBooks::TCashierBooks(TLedger& ledger) : Ledger(ledger), Db(ledger.Database()) {}

void TCashierBooks::RequireRight(int module, const QString& what) const
{
    if (!Ledger.Operator().HasRight(module))
        Refuse(Codes::NoRight, QString("The operator %1 has no right %2 to %3").arg(Ledger.Operator().Id).arg(module).arg(what));
}

int TCashierBooks::StartMonth() const
{
    return StoredStartMonth(Db);
}

bool TCashierBooks::Enabled() const
{
    return StoredEnabled(Db);
}

QString TCashierBooks::SettleDate() const
{
    return StoredSettleDate(Db);
}

QString TCashierBooks::PeriodStart(int period) const
{
    return PeriodStartOf(Db, period);
}

QString TCashierBooks::PeriodEnd(int period) const
{
    TStatement select(Db, "SELECT EndDate FROM AAAAAGH WHERE Period = ?");
    select.Bind(period);
    return select.Step() ? select.Text(0).trimmed() : QString();
}

// Reads only what LineName and CheckChangeable need. Debit, credit and the texts keep their
// defaults, so the result must not be written back as a whole line.
TCashierLine TCashierBooks::StoredLine(int kind, qint64 id) const
{
    const TBook& book = BookOf(kind);
    // For the cash journal a constant 0 takes the place of IsCheck, so column 5 exists for each
    // kind and a cash line never counts as reconciled.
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
    // The word goes into the messages and also picks the code, so a deletion must pass exactly
    // "delete".
    const bool deleting = QLatin1String(what) == QLatin1String("delete");
    if (old.Reconciled)
        Refuse(deleting ? Codes::LineReconciled : Codes::ChangeOfReconciledLine,
               QString("Cannot %1 %2: it is reconciled").arg(QLatin1String(what), LineName(old)));
    // The settle date itself is included: a line of that day is closed, one of the following day
    // is open.
    if (old.Date <= SettleDate())
        Refuse(Codes::LineSettled, QString("Cannot %1 %2: the cashier books are settled up to %3")
                                       .arg(QLatin1String(what), LineName(old), SettleDate()));
    if (old.Period == 0 && Enabled())
        Refuse(Codes::OpeningItemsClosed,
               QString("Cannot %1 %2: opening items are closed once the cashier books are enabled")
                   .arg(QLatin1String(what), LineName(old)));
}

// Normalizes the line in place, so the later checks and the stored row use trimmed texts and
// amounts rebuilt from whole fen. It has to run before the period is looked up and dates are
// compared, since both rely on its date test.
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
    // True when both sides are zero or neither is: 100 and 0 pass, while 0 and 0 or 100 and 20 are
    // refused.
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
    // Replaces whatever settlement date the caller sent, so the list's range by settlement date
    // finds bank lines by their book date.
    line.SettlementDate = IsBank(line.Kind) ? line.Date : QString();
}

// Needs the final Period, either 0 or the one SaveLine looked up. The start day is open to both
// sorts: an opening item may be dated up to and including it, a line of a period from it on.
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
        // The year runs from the first day of period 1 to the last day of period 12 as the period
        // table has them, not by the calendar year.
        const QString yearStart = PeriodStart(1), yearEnd = PeriodEnd(12);
        if (line.Date < yearStart || line.Date > yearEnd)
            Refuse(Codes::DateOutsideYear,
                   QString("%1 lies outside the year %2 to %3").arg(LineName(line), yearStart, yearEnd));
        if (line.Date < startDay)
            Refuse(Codes::DateBeforeStart,
                   QString("%1 lies before the cashier's start %2").arg(LineName(line), startDay));
    }
    // CheckChangeable has tested the old date of a changed line; this tests the new one, so a line
    // cannot be moved into settled days either.
    if (line.Date <= SettleDate())
        Refuse(Codes::LineSettled,
               QString("Cannot write %1: the cashier books are settled up to %2").arg(LineName(line), SettleDate()));
}

// Asked at saving because an account or employee may have been deleted or become a class since the
// line was filled in. Refuse raises, so the cases that call it do not run on into the next one.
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
    // The employee is optional, so the lookup is skipped for an empty id, which would otherwise be
    // reported as deleted.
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
    // Counter-accounts are given by code, not by id. A class is accepted among them; only a code
    // without an undeleted account is refused.
    for (const QString& code : CommaItems(line.OtherATypeID))
        if (RecordState(Db, "AAAAAGE", "CodeName", code) == TRecordState::Gone)
            Refuse(Codes::CounterAccountGone,
                   QString("The counter-account %1 of %2 no longer exists").arg(code, LineName(line)));
}

// The scope is the period and, unless the switch widens it, the day: normally serial 5 can be used
// on two days of one period. Opening items have Period 0 and so a scope of their own. exceptId
// leaves out the line being changed, which would otherwise collide with itself; a new line passes
// 0.
bool TCashierBooks::SerialTaken(int kind, int period, const QString& date, int serial, qint64 exceptId) const
{
    const TBook& book = BookOf(kind);
    const bool overPeriod = IsSwitchOn(Db, kSerialOverPeriodSwitch);
    TStatement select(Db, Sql("SELECT 1 FROM [%1] WHERE Period = ? AND SerialNo = ? AND [%2] <> ?", book)
                              + (overPeriod ? QString() : QStringLiteral(" AND KeepAcntDate = ?")) + " LIMIT 1");
    select.Bind(period).Bind(serial).Bind(exceptId);
    // The date's question mark is there only without the switch and stands last, so the binding
    // has to follow the same test.
    if (!overPeriod)
        select.Bind(date.trimmed());
    return select.Step();
}

// Proposes one above the highest serial of the scope and fills no gaps: 1, 2 and 5 give 6, and an
// empty scope gives 1. Nothing is reserved, so two operators can be offered the same number, which
// is why SaveLine asks SerialTaken again.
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

// Adds the line when its id is 0, else changes it, and gives back the id. Of the Period sent, only
// whether it is 0 counts; otherwise the period is looked up from the date. All refusals come
// before the write.
qint64 TCashierBooks::SaveLine(const TCashierLine& sent)
{
    TCashierLine line = sent;
    // Tests the kind before rightOf and LineName use it as an index.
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
        // The right is asked for the stored line too, because the Period sent may call for another
        // right than the line it changes.
        RequireRight(rightOf(old.Period == 0), QString("change %1").arg(LineName(old)));
        CheckChangeable(old, "change");
        // Opening items and lines of the periods count in different sums and have different date
        // rules, so a change may not turn one into the other.
        if ((old.Period == 0) != opening)
            Refuse(Codes::BadLine, QString("%1 cannot move between the opening items and the periods").arg(LineName(old)));
    }
    CheckLine(line);
    if (!opening) {
        // Comes after CheckLine, which has trimmed and tested the date, and before CheckDate and
        // SerialTaken, which use the Period found here.
        line.Period = Ledger.PeriodOfDate(line.Date);
        if (line.Period < 1 || line.Period > 12)
            Refuse(Codes::DateOutsideYear, QString("%1 lies in no period of the year").arg(LineName(line)));
    }
    CheckDate(line);
    CheckRecords(line);
    if (SerialTaken(line.Kind, line.Period, line.Date, line.SerialNo, line.Id))
        Refuse(Codes::SerialTaken, QString("The serial number %1 is taken in the scope of %2").arg(line.SerialNo).arg(LineName(line)));

    // The guard needs a name: an unnamed object would end on this very line, before the write it
    // is meant for.
    const TLedgerWriting writing(Db);
    // Thirteen values in the order of the columns named below. The UPDATE repeats that order by
    // hand, so a further column must be added in all three places and to the count given to
    // Placeholders.
    const QVariantList values = {line.Period, line.Date, line.SerialNo, line.BillID, line.AccountID,
                                 line.OtherATypeID, line.PersonID, line.Summary, line.Debit, line.Credit,
                                 line.SettlementType, line.SettlementNo, line.SettlementDate};
    const char* columns = "Period, KeepAcntDate, SerialNo, BillID, AccountID, OtherATypeID, PersonID, Summary,"
                          " DebitTotal, LendTotal, SettlementType, SettlementNo, SettlementDate";
    qint64 id = line.Id;
    if (id == 0) {
        // NULL for the key lets SQLite assign the id, which is read back after the insert. A new
        // bank line starts unreconciled, whatever the caller set in Reconciled.
        TStatement insert(Db, Sql("INSERT INTO [%1] (", book) + QLatin1String(columns) + ", "
                                  + (IsBank(line.Kind) ? "IsCheck, IsAutoCheck, CheckDate, " : "")
                                  + "[" + QLatin1String(book.Key) + "]) VALUES (" + Placeholders(13)
                                  + (IsBank(line.Kind) ? ", 0, '', ''" : "") + ", NULL)");
        insert.BindAll(values).Run();
        id = sqlite3_last_insert_rowid(Db);
    } else {
        // The reconciliation columns are not named here, so a change leaves them as they are.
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

// The line is read before the right is asked, because its Period decides whether the right for
// openings or for the book is needed.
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

// Sets the opening instead of adding to it: entering 500 and then 300 leaves 300. This is the
// balance of the account as a whole; single opening items go through SaveLine with Period 0.
void TCashierBooks::SetOpening(int kind, const QString& accountId, double amount)
{
    // Called for its range check alone, as the kind decides the right and the table below.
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
    // Cash openings have a table of their own with one row per account. The two bank books share
    // the other one, where the kind is part of the key, so one account can hold both openings.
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

// Month 0 takes the choice back. The number goes as text through the same rule that judges a
// direct write of the system value, so the two ways cannot drift apart.
void TCashierBooks::SetStartMonth(int month)
{
    RequireRight(kStartMonthModule, QStringLiteral("choose the cashier's start month"));
    TUnitOfWork unit(Db, "choose the cashier's start month");
    const TCashierStateRule refusal = StartMonthRefusal(Db, QString::number(month));
    if (refusal.Code != 0)
        Refuse(refusal.Code, refusal.Text);
    WriteSystemValue(Db, "RPOpenMonth", QString::number(month));
    unit.Commit();
}

void TCashierBooks::EnableBooks()
{
    RequireRight(kEnableModule, QStringLiteral("enable the cashier books"));
    TUnitOfWork unit(Db, "enable the cashier books");
    // Asked within the unit that writes the mark, since enabling closes the very openings that
    // were just compared.
    const TCashierStateRule refusal = EnableRefusal(Db);
    if (refusal.Code != 0)
        Refuse(refusal.Code, refusal.Text);
    WriteSystemValue(Db, "RPInitOver", QStringLiteral("1"));
    unit.Commit();
}

// Gives the totals of the accounts' opening items in fen, reconciled or not, separately for
// statement and journal. Without accounts nothing is read and the fields keep their defaults.
TBankOpeningItems TCashierBooks::OpeningItems(const QStringList& accountIds) const
{
    TBankOpeningItems items;
    if (accountIds.isEmpty())
        return items;
    const auto sums = [&](const char* table, TFen& debit, TFen& credit) {
        TStatement select(Db, QString("SELECT coalesce(sum(round(DebitTotal * 100)), 0), coalesce(sum(round(LendTotal * 100)), 0)"
                                      " FROM [%1] WHERE Period = 0 AND AccountID IN (")
                                      .arg(QLatin1String(table))
                                  + Placeholders(int(accountIds.size())) + ")");
        for (const QString& id : accountIds)
            select.Bind(id);
        select.Step();
        // SQLite's round gives floating-point sums even for whole fen, so they are brought back to
        // integers here.
        debit = std::llround(select.Real(0));
        credit = std::llround(select.Real(1));
    };
    sums(kBooks[kBankStatement].Table, items.StatementDebit, items.StatementCredit);
    sums(kBooks[kBankJournal].Table, items.JournalDebit, items.JournalCredit);
    return items;
}

QString TCashierBooks::FirstDisagreeingBankAccount() const
{
    return FirstDisagreeingBankAccountOf(Db);
}

// For month 4 the periods 0 to 3 are added up. A month out of range moves to the nearest end, so 0
// is read as 1 and gives the openings alone.
TDataPacket TCashierBooks::StartMonthBalances(int month) const
{
    // Either root may be empty when no account has that role. The query tests for it, since an
    // empty root would otherwise span the ids from '' to ':' and take in accounts of both sorts
    // and others besides.
    const QString cash = SystemAccountRoot(Db, "ACCOUNT_CASH_MONEY_ID");
    const QString bank = SystemAccountRoot(Db, "ACCOUNT_CASH_BANK_ID");
    // Period 0 of the kept balances holds the openings; the periods before the month add theirs.
    TStatement select(Db, "SELECT a.LongName, coalesce((SELECT sum(round(b.DebitTotal * 100)) - sum(round(b.LendTotal * 100))"
                          " FROM AAAAAIM b WHERE b.AccountID = a.SelfID AND b.Period < ?1), 0) / 100.0 AS Balance, a.SelfID"
                          " FROM AAAAAGE a WHERE a.NodeSum = 0 AND coalesce(a.deleted, 0) = 0"
                          " AND ((?2 <> '' AND a.SelfID >= ?2 AND a.SelfID < ?2 || ':')"
                          "  OR (?3 <> '' AND a.SelfID >= ?3 AND a.SelfID < ?3 || ':'))"
                          " ORDER BY a.SelfID");
    select.Bind(qBound(1, month, 12)).Bind(cash).Bind(bank);
    return select.Packet();
}

// Only the enabled mark is written back. The start month and the openings stay as they were and
// are open to change again.
void TCashierBooks::DisableBooks()
{
    RequireRight(kEnableModule, QStringLiteral("disable the cashier books"));
    TUnitOfWork unit(Db, "disable the cashier books");
    const TCashierStateRule refusal = DisableRefusal(Db);
    if (refusal.Code != 0)
        Refuse(refusal.Code, refusal.Text);
    WriteSystemValue(Db, "RPInitOver", QStringLiteral("0"));
    unit.Commit();
}

// Sets the journal against the finished vouchers day by day, with running balances. If both start
// at 1000.00 and a day has debits of 50.00 in the journal and 30.00 in the ledger, the balances
// are 1050.00 and 1030.00 and differ by 20.00, which later days carry along until it is evened
// out.
TDataPacket TCashierBooks::LedgerCheckDays(const QString& accountId, const QString& startDate, const QString& endDate,
                                           int voucherState) const
{
    const QString account = accountId.trimmed();
    const QString cash = SystemAccountRoot(Db, "ACCOUNT_CASH_MONEY_ID");
    // An id that begins with the cash root is read from the cash journal, others from the bank
    // journal. The test for an empty root is needed because each text starts with an empty one, so
    // all accounts would count as cash.
    const int kind = !cash.isEmpty() && account.startsWith(cash) ? kCashJournal : kBankJournal;
    // BalanceAt includes its date, so the openings must stop the day before the range; otherwise
    // the first day would count twice.
    const QString dayBefore = QDate::fromString(startDate.trimmed(), Qt::ISODate).addDays(-1).toString(Qt::ISODate);
    const TFen journalStart = BalanceAt(kind, {account}, dayBefore);
    const TFen ledgerStart = OpeningFigures(Db, account, dayBefore, voucherState != kPostedOnly).Balance;
    // A voucher counts as posted when its AccountE is not blank. States other than the two named
    // add no condition.
    const QString posting = voucherState == kPostedOnly     ? QStringLiteral(" AND trim(h.AccountE) <> ''")
                            : voucherState == kUnpostedOnly ? QStringLiteral(" AND trim(h.AccountE) = ''")
                                                            : QString();
    // A day is listed if either side has entries: the union collects the days, and the left joins
    // give 0 for a side without any. Each side is summed by day before it is joined, as joining
    // single lines would multiply them, two on one side and three on the other giving six.
    TStatement select(Db, Sql("WITH j AS (SELECT KeepAcntDate AS d, sum(round(DebitTotal * 100)) AS jd,"
                              "  sum(round(LendTotal * 100)) AS jc FROM [%1] WHERE AccountID = ?1 AND Period BETWEEN 1 AND 12"
                              "  AND KeepAcntDate BETWEEN ?2 AND ?3 GROUP BY KeepAcntDate),"
                              " l AS (SELECT h.Date AS d, sum(round(o.DebitTotal * 100)) AS ld, sum(round(o.LendTotal * 100)) AS lc"
                              "  FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID WHERE o.AccountID = ?1"
                              "  AND h.Draft = %3 AND h.Period BETWEEN 1 AND 12 AND h.Date BETWEEN ?2 AND ?3%4 GROUP BY h.Date),"
                              " days AS (SELECT d FROM j UNION SELECT d FROM l)"
                              " SELECT days.d, coalesce(j.jd, 0), coalesce(l.ld, 0), coalesce(j.jc, 0), coalesce(l.lc, 0)"
                              " FROM days LEFT JOIN j ON j.d = days.d LEFT JOIN l ON l.d = days.d ORDER BY days.d",
                              kBooks[kind])
                              .arg(kDraftFinished)
                              .arg(posting));
    select.Bind(account).Bind(startDate.trimmed()).Bind(endDate.trimmed());
    TDataPacket days;
    for (const char* name : {"Month", "Day"})
        days.Fields.append({QString::fromLatin1(name), TFieldType::ftInteger, 0});
    // These names must keep the order of the values appended below: debit, credit and balance in
    // turn, each as journal, ledger and difference.
    for (const char* name : {"RPDebitTotal", "DebitTotal", "DebitBalance", "RPLendTotal", "LendTotal", "LendBalance",
                             "RPTotal", "SumTo", "Balance"})
        days.Fields.append({QString::fromLatin1(name), TFieldType::ftFloat, 0});
    TFen journal = journalStart, ledger = ledgerStart;
    while (select.Step()) {
        const QDate day = QDate::fromString(select.Text(0).trimmed(), Qt::ISODate);
        const TFen jd = select.Integer(1), ld = select.Integer(2), jc = select.Integer(3), lc = select.Integer(4);
        // Debit less credit is right for both sides, since only the cash or the bank journal is
        // chosen above, never the statement with its sides exchanged.
        journal += jd - jc;
        ledger += ld - lc;
        days.Rows.append({day.month(), day.day(), FenToAmount(jd), FenToAmount(ld), FenToAmount(jd - ld),
                          FenToAmount(jc), FenToAmount(lc), FenToAmount(jc - lc), FenToAmount(journal),
                          FenToAmount(ledger), FenToAmount(journal - ledger)});
    }
    return days;
}

// The cash opening is read from DebitTotal of its own table, the bank ones from Balance under
// their kind. An account without an opening row adds 0.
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
    // The kind's question mark stands before those of the accounts, so it has to be bound first.
    if (kind != kCashJournal)
        select.Bind(kind);
    for (const QString& id : accountIds)
        select.Bind(id);
    return select.Step() ? std::llround(select.Real(0)) : 0;
}

// Opening plus movement up to and including the date. A journal opening with 500.00, debited
// 120.00 and credited 20.00, stands at 600.00; a statement gets there with 120.00 credited and
// 20.00 debited. Opening items are left out, since they explain the difference between the two
// openings and are no movement of the year.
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

// The left joins keep the line when it has no voucher or employee; those columns are then NULL.
// vPeriod is the voucher's period, or the line's own without a voucher. Unlike StoredLine, an
// unknown id is not refused but finds no row.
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

namespace {

// The list under its conditions, its values bound.
std::unique_ptr<TStatement> ListStatement(sqlite3* db, const TCashierListConditions& c)
{
    const TBook& book = BookOf(c.Kind);
    const bool bank = IsBank(c.Kind);
    // IsAutoCheck and IsCheck are added only for the bank books, so the columns after EFullName
    // stand one place later there than in the cash list.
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
    // Text and values grow side by side. The question marks count by position, so each condition
    // must add its values at the moment it adds its text.
    QVariantList values;
    sql += Placeholders(int(c.AccountIDs.size())) + ")";
    for (const QString& id : c.AccountIDs)
        values << id;
    // An invalid QVariant stands for a condition without a question mark; nothing is bound for it.
    const auto where = [&](const QString& condition, const QVariant& value) {
        sql += QLatin1String(" AND ") + condition;
        if (value.isValid())
            values << value;
    };
    if (c.OpeningItems) {
        where(QStringLiteral("l.Period = 0"), {});
    } else {
        where(QStringLiteral("l.Period BETWEEN 1 AND 12"), {});
        // Range type 2 looks for lines that have stayed unreconciled for some time: RangeStart is
        // a cut-off date and RangeEnd a number of days. With a cut-off on the 31st and 30 days,
        // lines up to the 1st of that month qualify, as 31 - 1 = 30. StartDate and EndDate do not
        // apply here.
        if (c.RangeType == 2) {
            const QString cutOff = c.RangeStart.trimmed();
            where(QStringLiteral("l.KeepAcntDate <= ?"), cutOff);
            where(QStringLiteral("julianday(?) - julianday(l.KeepAcntDate) >= ?"), cutOff);
            // This is the second value of the condition just added, which has two question marks,
            // so no other condition may come between them.
            values << LeadingNumber(c.RangeEnd);
            if (bank)
                where(QStringLiteral("coalesce(l.IsCheck, 0) <> 1"), {});
        } else {
            if (!c.StartDate.trimmed().isEmpty())
                where(QStringLiteral("l.KeepAcntDate >= ?"), c.StartDate.trimmed());
            if (!c.EndDate.trimmed().isEmpty())
                where(QStringLiteral("l.KeepAcntDate <= ?"), c.EndDate.trimmed());
            // Range type 1 goes by settlement date, other types by book date. StartDate and
            // EndDate above go by book date in both cases, so the two ranges narrow the list
            // together.
            const QString rangeColumn = c.RangeType == 1 ? QStringLiteral("l.SettlementDate") : QStringLiteral("l.KeepAcntDate");
            if (!c.RangeStart.trimmed().isEmpty())
                where(rangeColumn + QLatin1String(" >= ?"), c.RangeStart.trimmed());
            if (!c.RangeEnd.trimmed().isEmpty())
                where(rangeColumn + QLatin1String(" <= ?"), c.RangeEnd.trimmed());
        }
    }
    // State 0 keeps the reconciled lines, 1 the others, and further values keep both; the cash
    // journal ignores it. A missing mark counts as not reconciled.
    if (bank && c.InState == 0)
        where(QStringLiteral("coalesce(l.IsCheck, 0) = 1"), {});
    if (bank && c.InState == 1)
        where(QStringLiteral("coalesce(l.IsCheck, 0) <> 1"), {});
    if (!c.SettlementType.trimmed().isEmpty())
        where(QStringLiteral("l.SettlementType = ?"), c.SettlementType.trimmed());
    // Settlement numbers are compared as text, so the range from "100" to "200" also holds "15".
    if (!c.StartSettlementNo.isEmpty())
        where(QStringLiteral("l.SettlementNo >= ?"), c.StartSettlementNo);
    if (!c.EndSettlementNo.isEmpty())
        where(QStringLiteral("l.SettlementNo <= ?"), c.EndSettlementNo);
    // CheckLine lets only one side of a line be other than zero, so without a direction the sum of
    // both sides is simply the line's amount.
    const QString amount = c.Direction == 0 ? QStringLiteral("l.DebitTotal")
                           : c.Direction == 1 ? QStringLiteral("l.LendTotal")
                                              : QStringLiteral("(l.DebitTotal + l.LendTotal)");
    if (c.Direction == 0)
        where(QStringLiteral("l.DebitTotal <> 0"), {});
    if (c.Direction == 1)
        where(QStringLiteral("l.LendTotal <> 0"), {});
    // A limit of 0 means no limit, so it cannot be used to ask for amounts from 0 or up to 0.
    if (c.StartTotal != 0)
        where(amount + QLatin1String(" >= ?"), c.StartTotal);
    if (c.EndTotal != 0)
        where(amount + QLatin1String(" <= ?"), c.EndTotal);
    // The key settles ties of date and serial, so lines with the same pair keep a fixed order from
    // one reading to the next.
    sql += Sql(" ORDER BY l.KeepAcntDate, l.SerialNo, l.[%2]", book);
    // Handed out by pointer because TCashierLineStream keeps the statement for as long as it
    // reads, while Lines uses it once and lets it go.
    auto select = std::make_unique<TStatement>(db, sql);
    select->BindAll(values);
    return select;
}

}  // namespace

// Reads the whole list at once; TCashierLineStream gives the same rows in batches.
TEncodedPacket TCashierBooks::Lines(const TCashierListConditions& c) const
{
    return ListStatement(Db, c)->EncodedPacket();
}

// Rows reads through the handle of Select, and Ahead calls Rows, so each relies on the one before
// it. The lambda holds this, so the stream must stay at the address where it was built.
TCashierLineStream::TCashierLineStream(sqlite3* db, const TCashierListConditions& conditions)
    : Select(ListStatement(db, conditions)), Rows(Select->Handle()),
      Ahead([this](qsizetype count) { return Rows.Next(count); })
{
}

TCashierLineStream::~TCashierLineStream() = default;

TRowBatch TCashierLineStream::Next(qsizetype count)
{
    return Ahead.Next(count);
}

// Without withLinked, vouchers already tied to a line of this account in the cash or bank journal
// are left out. The number is shown behind its type's short name and an underscore, or alone when
// there is no such name. Debits and credits are the voucher's sums on this account only.
TDataPacket TCashierBooks::VoucherPick(const QString& accountId, int period, bool withLinked) const
{
    // Led by the account's lines of the period's days (a voucher is dated in its period), each
    // voucher once; the summary is the comment of its first line on the account (the row min()
    // picks), else the voucher's. The linked vouchers are gathered once for the account rather
    // than looked up per voucher through its lines.
    QString sql = QString(
        "SELECT Date, VoucherNo, Summary, DebitTotal, LendTotal, VchType, BillID FROM ("
        "SELECT h.Date, CASE WHEN coalesce(t.vtShortName, '') = '' THEN CAST(h.VoucherNo AS TEXT)"
        " ELSE t.vtShortName || '_' || h.VoucherNo END AS VoucherNo,"
        " coalesce(nullif(o.Comment, ''), h.Summary) AS Summary, min(o.BillSerial),"
        " round(sum(o.DebitTotal), 2) AS DebitTotal, round(sum(o.LendTotal), 2) AS LendTotal, h.VchType, h.BillID,"
        " h.VoucherNo AS Number"
        " FROM AAAAAHO o CROSS JOIN AAAAAHR h ON h.BillID = o.BillID LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
        " WHERE o.AccountID = ?1 AND o.date BETWEEN (SELECT StartDate FROM AAAAAGH WHERE Period = ?2)"
        " AND (SELECT EndDate FROM AAAAAGH WHERE Period = ?2) AND h.Period = ?2 AND h.Draft = %1")
                      .arg(kDraftFinished);
    // NULL ids must be kept out of both lists: with a single NULL among them, NOT IN is true for
    // no voucher and the list would come back empty.
    if (!withLinked)
        sql += " AND h.BillID NOT IN (SELECT x.BillID FROM AAAAAHX x WHERE x.AccountID = ?1 AND x.BillID IS NOT NULL)"
               " AND h.BillID NOT IN (SELECT u.BillID FROM AAAAAHU u WHERE u.AccountID = ?1 AND u.BillID IS NOT NULL)";
    // Sorted by the plain number and not by the shown text, in which 10 would come before 9.
    // BillID settles equal numbers of different voucher types.
    sql += " GROUP BY h.BillID) ORDER BY Date, Number, BillID";
    TStatement select(Db, sql);
    select.Bind(accountId.trimmed()).Bind(period);
    return select.Packet();
}
