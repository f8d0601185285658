/*
 * Keeps the payroll of an account set in its SQLite tables: pay items, base wages, the amounts of
 * each month and the income-tax brackets. A change first checks the operator's right, then its
 * values, and writes inside a unit of work whose commit comes last; a broken rule ends it through
 * Refuse. Employees' monthly amounts take a longer path: SaveWageAmount only stages them in
 * memory, by key date, and they reach the table when the saved-month marker for that date arrives.
 * So the amounts must be sent before the marker, and until then WageAmounts lays them over the
 * stored rows. The facts used to check staged amounts are cached and dropped when the set's commit
 * count moves.
 */
#include "server/payroll/Payroll.h"

#include "platform/Gbk.h"
#include "platform/calls/PayrollCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/OpeningBalances.h"
#include "server/schema/AccountSetCommits.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>

using namespace PayrollCalls;

namespace {

// Rights modules.
constexpr int kPayItemModule = 481;
constexpr int kTaxSettingsModule = 482;
constexpr int kBaseWageModule = 170;
constexpr int kPieceRateModule = 171;
constexpr int kWageSheetModule = 172;
constexpr int kAllocationModule = 173;
constexpr int kPaymentModule = 175;

// Counted in GBK, where a Chinese character takes two bytes, so a name holds up to 33 of them.
constexpr int kNameBytes = 66;
constexpr TFen kBaseWageLimit = TFen(100000000000000); // 10^12 yuan in fen

// An amount is refused rather than rounded: 12.5 gives 1250 fen, but 12.345 is an error naming the
// record it was meant for.
TFen FenOrRefuse(double amount, const QString& what)
{
    const auto fen = ExactFen(amount);
    if (!fen)
        Refuse(Codes::AmountNotInFen, QString("The amount %1 of %2 is not a whole number of fen").arg(amount, 0, 'f', 6).arg(what));
    return *fen;
}

// The writer of wage records: one per employee, item and key date, an earlier one replaced. Its
// statements are prepared once for all the records of a month.
// A record that already holds the amount is left as it is, and a lone record is changed in
// place: a month saved again rewrites only what changed.
class TWageRecordWriter {
public:
    // LIMIT 2 is enough to tell apart no record, one record and several, without reading all
    // duplicates.
    explicit TWageRecordWriter(sqlite3* db)
        : Stored(db, "SELECT rowid, SumTo FROM AAAAAIP WHERE ETypeRec = ? AND SalaryID = ? AND Date = ? LIMIT 2"),
          Change(db, "UPDATE AAAAAIP SET SumTo = ? WHERE rowid = ?"),
          Remove(db, "DELETE FROM AAAAAIP WHERE ETypeRec = ? AND SalaryID = ? AND Date = ?"),
          Insert(db, "INSERT INTO AAAAAIP (ETypeRec, SalaryID, SumTo, Date) VALUES (?, ?, ?, ?)")
    {
    }
    // One record is updated or left alone, none leads to an insert, and several are deleted and
    // replaced by one. The caller supplies the unit of work, which makes the delete and insert one
    // change.
    void Write(int employee, int item, const QString& keyDate, TFen amount)
    {
        const double value = FenToAmount(amount);
        Stored.Bind(employee).Bind(item).Bind(keyDate);
        const bool found = Stored.Step();
        // The row id and amount must be taken before the second Step below, which moves the
        // statement off the first row.
        const qint64 rowId = found ? Stored.Integer(0) : 0;
        // A null SumTo never counts as the same, so it is overwritten even when the new amount is
        // 0.
        const bool same = found && !Stored.IsNull(1) && Stored.Real(1) == value;
        const bool several = found && Stored.Step();
        // Ends the read before the same table is changed and readies the statement for the next
        // record.
        Stored.Reset();
        if (found && !several) {
            if (!same) {
                Change.Bind(value).Bind(rowId);
                Change.Run();
            }
            return;
        }
        // Two records of 100 for one key, for example, would count double in a sum; all of them go
        // before the single insert.
        if (several) {
            Remove.Bind(employee).Bind(item).Bind(keyDate);
            Remove.Run();
        }
        Insert.Bind(employee).Bind(item).Bind(value).Bind(keyDate);
        Insert.Run();
    }

private:
    TStatement Stored, Change, Remove, Insert;
};

// These reserved numbers stand in the employee column of the wage records and mark the state of a
// month, so they must not be staged or checked as employees.
bool IsMarker(int employee)
{
    return employee == kSavedMonth || employee == kPaidMonth || employee == kAllocatedMonth;
}

}  // namespace

// Commits is made from Db, so Db has to be declared before it in the class. A null Commits turns
// the keeping of staging facts off.
TPayroll::TPayroll(TLedger& ledger) : Books(ledger), Db(ledger.Database()), Commits(CommitCountOf(Db)) {}

// Goes first in the changing methods, so an operator without the right learns nothing about the
// stored data from later refusals.
void TPayroll::RequireRight(int module, const QString& what) const
{
    if (!Books.Operator().HasRight(module))
        Refuse(Codes::NoRight, QString("The operator %1 has no right %2 to %3").arg(Books.Operator().Id).arg(module).arg(what));
}

// --- pay items ---------------------------------------------------------------------------------

TDataPacket TPayroll::PayItems() const
{
    // The left join keeps items that have no account or whose account row is gone; both then show
    // an empty account name.
    TStatement select(Db, "SELECT i.Id AS id, i.orderid, i.ShortName, i.type, i.state,"
                          " coalesce(a.LongName, '') AS AccountNAME, coalesce(i.AccountID, '') AS AccountID"
                          " FROM AAAAAIR i LEFT JOIN AAAAAGE a ON a.SelfID = i.AccountID"
                          " ORDER BY i.orderid, i.Id");
    return select.Packet();
}

TDataPacket TPayroll::PayItemColumns() const
{
    // Additions come before deductions, and within each kind item 0 leads whatever its orderid.
    // Item 0 reports Tax as 0 regardless of the stored value.
    TStatement select(Db, "SELECT state, type AS Type, CAST(Id AS TEXT) AS ID, ShortName,"
                          " CAST(CASE WHEN Id = 0 THEN 0 ELSE coalesce(Tax, 0) END AS TEXT) AS Tax"
                          " FROM AAAAAIR"
                          " ORDER BY CASE WHEN type = 'I' THEN 0 ELSE 1 END, CASE WHEN Id = 0 THEN 0 ELSE 1 END,"
                          " orderid, Id");
    return select.Packet();
}

// Refuses a missing item, so callers need no check of their own. They call it inside their unit of
// work, which ties the check to the change that follows.
TPayItem TPayroll::StoredItem(int id) const
{
    TStatement select(Db, "SELECT Id, orderid, ShortName, type, state, AccountID, Undel FROM AAAAAIR WHERE Id = ?");
    select.Bind(id);
    if (!select.Step())
        Refuse(Codes::NoSuchItem, QString("There is no pay item %1").arg(id));
    // The values are placed by position, so the column order of the SELECT must follow the field
    // order of TPayItem.
    return {int(select.Integer(0)), int(select.Integer(1)), select.Text(2), select.Text(3), select.Text(4), select.Text(5),
            int(select.Integer(6))};
}

// Returns the item's id. With add, the id passed in is ignored and a new one is assigned.
int TPayroll::SavePayItem(TPayItem item, bool add)
{
    RequireRight(kPayItemModule, "keep the pay items");
    item.Name = item.Name.trimmed();
    if (item.Name.isEmpty() || GbkByteLength(item.Name) > kNameBytes)
        Refuse(Codes::BadName, QString("A pay item's name has 1 to %1 bytes: \"%2\"").arg(kNameBytes).arg(item.Name));
    if (item.Type != "I" && item.Type != "D")
        Refuse(Codes::BadKind, QString("A pay item is an addition (I) or a deduction (D), not \"%1\"").arg(item.Type));
    // Any letter case is accepted but one spelling is stored, because DeletePayItem compares the
    // state with "Enabled" exactly.
    if (item.State.compare("Enabled", Qt::CaseInsensitive) == 0)
        item.State = "Enabled";
    else if (item.State.compare("UnEnabled", Qt::CaseInsensitive) == 0)
        item.State = "UnEnabled";
    else
        Refuse(Codes::BadKind, QString("A pay item is Enabled or UnEnabled, not \"%1\"").arg(item.State));
    TUnitOfWork unit(Db, "save a pay item");
    if (!add) {
        // An update of a missing item is refused here. For the income-tax item only kind and state
        // are fixed; its name, order and account may change.
        const TPayItem stored = StoredItem(item.Id);
        if (stored.Id == kIncomeTaxItem && (item.Type != "D" || item.State != "Enabled"))
            Refuse(Codes::TaxItemProtected, "The income-tax item stays an enabled deduction");
    }
    item.AccountID = item.AccountID.trimmed();
    // An addition must name the wages payable account exactly, so an empty account is refused. A
    // deduction may leave it empty, but a given account must be live and have no children.
    if (item.Type == "I") {
        const QString wagesPayable = SystemAccount(Db, "ACCOUNT_SHOULD_WAGE_ID");
        if (item.AccountID != wagesPayable)
            Refuse(Codes::BadSubject, QString("An addition is booked to the wages payable account %1, not \"%2\"")
                                          .arg(wagesPayable, item.AccountID));
    } else if (!item.AccountID.isEmpty()) {
        TStatement leaf(Db, "SELECT NodeSum FROM AAAAAGE WHERE SelfID = ? AND coalesce(deleted, 0) = 0");
        leaf.Bind(item.AccountID);
        // No row means the account is missing or deleted; a NodeSum other than 0 means it has
        // accounts below it. Both are refused alike.
        if (!leaf.Step() || leaf.Integer(0) != 0)
            Refuse(Codes::BadSubject, QString("A deduction is booked to a leaf account, not \"%1\"").arg(item.AccountID));
    }
    if (add) {
        // The inner coalesce covers an empty table and the outer max keeps new ids above 0: no
        // rows gives 1, a highest id of 7 gives 8. Deleting the highest item frees its number for
        // the next one.
        TStatement next(Db, "SELECT max(coalesce(max(Id), 0), 0) + 1 FROM AAAAAIR");
        next.Step();
        item.Id = int(next.Integer(0));
        // A new item starts as not taxable; SetTaxable changes that later.
        TStatement insert(Db, "INSERT INTO AAAAAIR (Id, orderid, ShortName, type, state, Tax, AccountID, Undel)"
                              " VALUES (?, ?, ?, ?, ?, 0, ?, ?)");
        insert.Bind(item.Id).Bind(item.OrderId).Bind(item.Name).Bind(item.Type).Bind(item.State).Bind(item.AccountID)
            .Bind(item.Undel);
        insert.Run();
    } else {
        // Tax and Undel are left as stored, so saving an item does not undo its tax setting.
        TStatement update(Db, "UPDATE AAAAAIR SET ShortName = ?, type = ?, state = ?, orderid = ?, AccountID = ?"
                              " WHERE Id = ?");
        update.Bind(item.Name).Bind(item.Type).Bind(item.State).Bind(item.OrderId).Bind(item.AccountID).Bind(item.Id);
        update.Run();
    }
    unit.Commit();
    return item.Id;
}

void TPayroll::DeletePayItem(int id)
{
    RequireRight(kPayItemModule, "delete a pay item");
    TUnitOfWork unit(Db, "delete a pay item");
    const TPayItem item = StoredItem(id);
    if (item.Id == kIncomeTaxItem)
        Refuse(Codes::TaxItemProtected, "The income-tax item cannot be deleted");
    // The item has to be saved as UnEnabled first, so a deletion takes two deliberate steps.
    if (item.State == "Enabled")
        Refuse(Codes::ItemInUse, QString("The pay item %1 is in use; pause it before deleting it").arg(item.Name));
    // Its stored amounts would drop out of every wage report.
    TStatement used(Db, "SELECT 1 FROM AAAAAIP WHERE SalaryID = ? AND ETypeRec >= 0 LIMIT 1");
    // One stored amount is enough to refuse. Records with a negative ETypeRec are outside the
    // query and do not block the deletion.
    used.Bind(id);
    if (used.Step())
        Refuse(Codes::ItemInUse, QString("The pay item %1 has wage amounts stored").arg(item.Name));
    TStatement remove(Db, "DELETE FROM AAAAAIR WHERE Id = ?");
    remove.Bind(id);
    remove.Run();
    unit.Commit();
}

void TPayroll::SetTaxable(int id, bool taxable)
{
    RequireRight(kTaxSettingsModule, "set the taxable pay items");
    TUnitOfWork unit(Db, "set a pay item taxable");
    // Called only for its refusal: an UPDATE that matches no row would otherwise succeed silently.
    StoredItem(id);
    // Only switching it on is refused; clearing the flag of the income-tax item is allowed.
    if (id == kIncomeTaxItem && taxable)
        Refuse(Codes::TaxItemProtected, "The income tax never enters its own base");
    TStatement update(Db, "UPDATE AAAAAIR SET Tax = ? WHERE Id = ?");
    update.Bind(taxable ? 1 : 0).Bind(id);
    update.Run();
    unit.Commit();
}

// --- base wages --------------------------------------------------------------------------------

namespace {

// These helpers are shared by the direct checks and the cached ones, so both paths refuse with the
// same code and text. Being noreturn, they let the code after a check rely on it.
[[noreturn]] void RefuseNoEmployee(int indexId)
{
    Refuse(Codes::NoSuchEmployee, QString("There is no employee %1").arg(indexId));
}

[[noreturn]] void RefuseClass(const QString& name)
{
    Refuse(Codes::EmployeeIsClass, QString("%1 is a class of employees, not an employee").arg(name));
}

[[noreturn]] void RefuseKeyDate(const QString& keyDate)
{
    Refuse(Codes::BadKeyDate, QString("\"%1\" is the start of no period of the year").arg(keyDate));
}

[[noreturn]] void RefuseAllocatedMonth(const QString& keyDate)
{
    Refuse(Codes::Failed, QString("The wages of the month from %1 are allocated; reopen the month first").arg(keyDate));
}

[[noreturn]] void RefuseNoItem(int item)
{
    Refuse(Codes::NoSuchItem, QString("There is no pay item %1").arg(item));
}

}  // namespace

void TPayroll::CheckEmployee(int indexId) const
{
    // A null in deleted counts as live.
    TStatement select(Db, "SELECT NodeSum, LongName FROM AAAAADG WHERE IndexID = ? AND coalesce(deleted, 0) = 0");
    select.Bind(indexId);
    if (!select.Step())
        RefuseNoEmployee(indexId);
    if (select.Integer(0) != 0)
        RefuseClass(select.Text(1));
}

void TPayroll::SaveBaseWage(int indexId, double baseWage, int inService)
{
    RequireRight(kBaseWageModule, "set the base wages");
    const TFen wage = FenOrRefuse(baseWage, "a base wage");
    // Both ends are allowed, so 0 and exactly 1,000,000,000,000 yuan pass.
    if (wage < 0 || wage > kBaseWageLimit)
        Refuse(Codes::BadBaseWage, QString("A base wage lies between 0 and 1,000,000,000,000, not %1").arg(FenText(wage)));
    if (inService != 0 && inService != 1)
        Refuse(Codes::BadBaseWage, QString("An employee is in service (1) or not (0), not %1").arg(inService));
    // The write comes first and takes the lock of the set alone; it changes the row CheckEmployee
    // reads (the first live one of that IndexID) only when that row is a leaf, in one pass.
    // Otherwise nothing changed, and CheckEmployee says why.
    TUnitOfWork unit(Db, "save a base wage", TUnitOfWork::TLocks::AtFirstWrite);
    // For a class the CASE gives NULL, and a comparison of rowid with NULL matches nothing, so the
    // row stays untouched.
    TStatement update(Db, "UPDATE AAAAADG SET Emolument = ?, Incumbency = ? WHERE rowid = (SELECT CASE WHEN"
                          " NodeSum = 0 THEN rowid END FROM AAAAADG WHERE IndexID = ? AND coalesce(deleted, 0) = 0)");
    update.Bind(FenToAmount(wage)).Bind(inService).Bind(indexId);
    update.Run();
    // SQLite counts matched rows even when the values stay equal, so saving the same wage again
    // gives 1, and 0 really means that no row qualified.
    if (sqlite3_changes(Db) == 0) {
        CheckEmployee(indexId);
        throw EStorageError("The base wage of employee " + std::to_string(indexId) + " was not written");
    }
    unit.Commit();
}

// --- the month's amounts -----------------------------------------------------------------------

bool TPayroll::MonthAllocated(const QString& keyDate) const
{
    // A marker of 0 does not count, so a month is reopened by writing 0 over its allocation
    // marker; the record itself may stay.
    TStatement select(Db, "SELECT 1 FROM AAAAAIP WHERE ETypeRec = ? AND Date = ? AND SumTo <> 0 LIMIT 1");
    select.Bind(kAllocatedMonth).Bind(keyDate);
    return select.Step();
}

// A month is keyed by the start date of its period; a payment by the first day of its calendar
// month.
void TPayroll::CheckKeyDate(int employee, const QString& keyDate) const
{
    const QDate date = QDate::fromString(keyDate, Qt::ISODate);
    if (employee == kPaidMonth) {
        // The length check allows one spelling only, since key dates are compared as text:
        // "2024-03-01" passes, "2024-03-02" does not.
        if (!date.isValid() || date.day() != 1 || keyDate.size() != 10)
            Refuse(Codes::BadKeyDate, QString("A payment is keyed by the first day of a month, not \"%1\"").arg(keyDate));
        return;
    }
    // The text must equal a stored StartDate, so a period may begin on any day of the month, and
    // periods outside 1 to 12 take no wages.
    TStatement period(Db, "SELECT 1 FROM AAAAAGH WHERE Period BETWEEN 1 AND 12 AND StartDate = ?");
    period.Bind(keyDate);
    if (!period.Step())
        RefuseKeyDate(keyDate);
}

// An employee's amount is checked as CheckKeyDate, MonthAllocated and CheckEmployee check it, then
// its item, in that order. What they read is read by one statement and kept until the next commit
// to the set: a month of 410,000 amounts then reads each employee once, not each amount.
void TPayroll::StageEmployeeAmount(int employee, int item, const QString& keyDate, TFen fen)
{
    if (!StagingFactsKnown(employee, item, keyDate))
        ReadStagingFacts(employee, item, keyDate);
    // Both branches above leave entries for this date and employee, so value() does not fall back
    // to a default here.
    const TKeyDateFacts month = KeyDateFacts.value(keyDate);
    if (!month.StartsPeriod)
        RefuseKeyDate(keyDate);
    if (month.Allocated)
        RefuseAllocatedMonth(keyDate);
    const TEmployeeFacts person = EmployeeFacts.value(employee);
    if (!person.Live)
        RefuseNoEmployee(employee);
    if (person.IsClass)
        RefuseClass(person.Name);
    // The base wage is exempt because it needs no row among the pay items.
    if (item != kBaseWageItem && !ItemFacts.value(item))
        RefuseNoItem(item);
    // Only memory changes here. A second amount for the same employee and item replaces the first,
    // so the last one sent is written.
    Staged[keyDate][{employee, item}] = fen;
}

// Whether the kept facts answer for the amount. They are dropped once a commit has reached the
// set since they were read, and not used inside a unit of work of this connection, which may
// change what they say and still roll back.
bool TPayroll::StagingFactsKnown(int employee, int item, const QString& keyDate) const
{
    if (!Commits || !sqlite3_get_autocommit(Db) || Commits->load(std::memory_order_acquire) != FactsAsOf)
        return false;
    // The item's fact is not asked for with the base wage, as the check does not use it.
    return KeyDateFacts.contains(keyDate) && EmployeeFacts.contains(employee)
           && (item == kBaseWageItem || ItemFacts.contains(item));
}

// Reads the facts of the amount. Their commit count is taken before the read, so that a commit
// the read may have missed drops them; read inside a unit of work of this connection, they serve
// this amount only.
void TPayroll::ReadStagingFacts(int employee, int item, const QString& keyDate)
{
    const bool keep = Commits && sqlite3_get_autocommit(Db);
    // Facts read at count 41 serve until a commit makes it 42; the next amount then finds a
    // mismatch, clears all three maps and reads again. kFactsNotKept takes the place of a count
    // when the facts must not be reused.
    const std::uint64_t commits = keep ? Commits->load(std::memory_order_acquire) : kFactsNotKept;
    if (commits != FactsAsOf) {
        KeyDateFacts.clear();
        EmployeeFacts.clear();
        ItemFacts.clear();
        FactsAsOf = commits;
    }
    // The numbered parameters let the date and the employee be bound once though each is used
    // twice. A single statement also sees one state of the set, so the facts agree with each
    // other.
    TStatement facts(Db, "SELECT EXISTS (SELECT 1 FROM AAAAAGH WHERE Period BETWEEN 1 AND 12 AND StartDate = ?1),"
                         " EXISTS (SELECT 1 FROM AAAAAIP WHERE ETypeRec = ?2 AND Date = ?1 AND SumTo <> 0),"
                         " (SELECT NodeSum FROM AAAAADG WHERE IndexID = ?3 AND coalesce(deleted, 0) = 0),"
                         " (SELECT LongName FROM AAAAADG WHERE IndexID = ?3 AND coalesce(deleted, 0) = 0),"
                         " EXISTS (SELECT 1 FROM AAAAAIR WHERE Id = ?4)");
    facts.Bind(keyDate).Bind(kAllocatedMonth).Bind(employee).Bind(item);
    // A SELECT without FROM gives exactly one row, so the result of Step needs no test.
    facts.Step();
    KeyDateFacts.insert(keyDate, {facts.Integer(0) != 0, facts.Integer(1) != 0});
    // A null NodeSum is how a missing or deleted employee shows up, and it is recorded as not
    // live. That answer is kept too, so repeated amounts for an unknown employee cost no further
    // read.
    EmployeeFacts.insert(employee, {!facts.IsNull(2), !facts.IsNull(2) && facts.Integer(2) != 0, facts.Text(3)});
    ItemFacts.insert(item, facts.Integer(4) != 0);
}

// Sorts the record by its employee number: a real employee's amount is staged, a payment or
// allocation marker is written at once, and the saved-month marker writes out what was staged.
void TPayroll::SaveWageAmount(int employee, int item, const QString& keyDate, double amount)
{
    const int module = employee == kAllocatedMonth ? kAllocationModule
                       : employee == kPaidMonth    ? kPaymentModule
                                                   : kWageSheetModule;
    RequireRight(module, "write the wage records");
    const TFen fen = FenOrRefuse(amount, "a wage record");
    // The staging path makes its own checks of date, allocation, employee and item, so it skips
    // CheckKeyDate and MonthAllocated below.
    if (employee >= 0 && !IsMarker(employee)) {
        StageEmployeeAmount(employee, item, keyDate, fen);
        return;
    }
    CheckKeyDate(employee, keyDate);
    // These markers are handled before the allocation check; otherwise an allocated month could
    // not be reopened or marked as paid.
    if (employee == kPaidMonth || employee == kAllocatedMonth) {
        TUnitOfWork unit(Db, "mark a month of wages");
        TWageRecordWriter(Db).Write(employee, item, keyDate, fen);
        unit.Commit();
        return;
    }
    // Staging checked this already, but the month may have been allocated between then and the
    // save.
    if (MonthAllocated(keyDate))
        RefuseAllocatedMonth(keyDate);
    if (employee == kSavedMonth) {
        if (item != kSavedMonth)
            Refuse(Codes::NoSuchItem, QString("A saved month is marked with item %1, not %2").arg(kSavedMonth).arg(item));
        TUnitOfWork unit(Db, "save a month of wages");
        // The staged amounts and the marker share one unit of work, so a month is not marked as
        // saved without its amounts. With nothing staged, only the marker is written.
        const auto staged = Staged.find(keyDate);
        TWageRecordWriter writer(Db);
        if (staged != Staged.end())
            for (const auto& [key, value] : staged->second)
                writer.Write(key.first, key.second, keyDate, value);
        writer.Write(kSavedMonth, kSavedMonth, keyDate, fen);
        unit.Commit();
        // Erased only after the commit: if a write fails, the amounts stay staged and the month
        // can be saved again.
        if (staged != Staged.end())
            Staged.erase(staged);
        return;
    }
    // Reached by negative numbers that are no marker, after their date and month have passed the
    // checks.
    RefuseNoEmployee(employee);
}

TDataPacket TPayroll::WageAmounts(int employee, const QString& from, const QString& to) const
{
    // The dates are compared as text, which follows the calendar for ISO dates; both ends are
    // included.
    TStatement select(Db, "SELECT SalaryID, SumTo, Date FROM AAAAAIP WHERE ETypeRec = ? AND Date BETWEEN ? AND ?"
                          " ORDER BY Date, SalaryID");
    select.Bind(employee).Bind(from).Bind(to);
    TDataPacket stored = select.Packet();
    if (Staged.empty())
        return stored;
    // The session's own unsaved amounts take the place of the stored ones of their month.
    std::map<std::pair<QString, int>, double> rows;
    // Keyed by date and then item, the map keeps the order of the SELECT after merging. Should the
    // table hold duplicates of a key, the last one read stays.
    for (const QVector<QVariant>& row : stored.Rows)
        rows[{row[2].toString(), row[0].toInt()}] = row[1].toDouble();
    for (const auto& [date, amounts] : Staged) {
        if (date < from || date > to)
            continue;
        // A stored 100 for an item becomes 120 when 120 is staged, and a staged item without a
        // stored record is added.
        for (const auto& [key, fen] : amounts)
            if (key.first == employee)
                rows[{date, key.second}] = FenToAmount(fen);
    }
    // Only the rows are rebuilt; the rest of the packet stays as the SELECT gave it, so each new
    // row must keep the order SalaryID, SumTo, Date.
    stored.Rows.clear();
    for (const auto& [key, value] : rows)
        stored.Rows.append(QVector<QVariant>{key.second, value, key.first});
    return stored;
}

// --- income tax --------------------------------------------------------------------------------

void TPayroll::ReplaceTaxBrackets(const std::vector<TBracket>& brackets)
{
    RequireRight(kWageSheetModule, "replace the income-tax brackets");
    TUnitOfWork unit(Db, "replace the income-tax brackets");
    // The old brackets go in the same unit of work as the new ones arrive, so a failed insert does
    // not leave half a table. An empty list leaves no brackets at all.
    TStatement(Db, "DELETE FROM AAAAAIO").Run();
    for (const TBracket& bracket : brackets) {
        TStatement insert(Db, "INSERT INTO AAAAAIO (Min, Max, Rate, Tax) VALUES (?, ?, ?, ?)");
        // Limits and tax are rounded to whole fen here, not refused as wage amounts are; the rate
        // is stored as given.
        insert.Bind(FenToAmount(RoundedFen(bracket.Min))).Bind(FenToAmount(RoundedFen(bracket.Max))).Bind(bracket.Rate)
            .Bind(FenToAmount(RoundedFen(bracket.Tax)));
        insert.Run();
    }
    unit.Commit();
}

// Gives the refusal text, or an empty string when the operator may write the value or the name is
// not guarded. It does not throw, so the caller must act on the text.
QString PayrollSystemValueRefusal(const TLedgerOperator& op, const QString& name)
{
    constexpr int kAllocationSetupModule = 174;
    // The threshold is kept by the bracket editor of the wage sheet and by the tax settings; the
    // piece-rate wage's taxability by the tax settings alone.
    struct TGuarded {
        const char* Name;
        // Either right is enough. A value with a single right repeats it in both fields.
        int Module, OrModule;
        const char* Window;
    };
    static const TGuarded guarded[] = {
        {"PayAllotSetup", kAllocationSetupModule, kAllocationSetupModule, "工资分配设置"},
        {"TaxInitTotal", kWageSheetModule, kTaxSettingsModule, "工资数据录入或个人所得税设置"},
        {"TaxWorkOrder", kTaxSettingsModule, kTaxSettingsModule, "个人所得税设置"},
    };
    for (const TGuarded& value : guarded) {
        // " taxinittotal " matches TaxInitTotal, so spacing or letter case does not get a name
        // past the check.
        if (name.trimmed().compare(QLatin1String(value.Name), Qt::CaseInsensitive) != 0)
            continue;
        if (op.HasRight(value.Module) || op.HasRight(value.OrModule))
            return QString();
        // Both values go into one arg call, which replaces them in a single pass, so a percent
        // sign in the operator's id is not taken for a placeholder.
        return QStringLiteral("操作员 %1 没有%2的权限").arg(op.Id, QString::fromUtf8(value.Window));
    }
    return QString();
}
