// The piece-rate part of the payroll engine: work types, their priced procedures, the records of
// work done with their amounts, and the templates of a day's work. Refusals carry the statuses of
// WorkRateCalls::Codes, which the client's windows branch on.
#include "server/payroll/Payroll.h"

#include "platform/Gbk.h"
#include "platform/calls/WorkRateCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/Schema.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>

#include <cmath>

using namespace WorkRateCalls;

namespace {

// Rights modules.
constexpr int kWorkTypeModule = 180;
constexpr int kProcedureModule = 480;
constexpr int kRecordModule = 171;
constexpr int kTemplateModule = 483;

// Limits count GBK bytes, not characters: a Chinese character takes two, so a name holds 25 of
// them or 50 ASCII letters.
constexpr int kNameBytes = 50;
constexpr int kMemoBytes = 100;
constexpr double kQuantityLimit = 1e9;
constexpr double kPriceLimit = 1e9;
// An amount has its own bound because a quantity and a price at their limits would multiply to
// 10^18. At 10^12 it is 10^14 fen, which is below 2^53, so a double still tells one fen from the
// next.
constexpr double kAmountLimit = 1e12;
// ProductToFen reads a product to eight decimals, which leaves room for four here and four in the
// price; raising this number means looking at that one too.
constexpr int kQuantityDecimals = 4;

// A required text of blanks alone is refused, yet the length is measured with the outer spaces,
// because the callers store the text as given. A text that is not required may be empty.
void CheckText(const QString& text, int maxBytes, bool required, const QString& what)
{
    if (required && text.trimmed().isEmpty())
        Refuse(Codes::Failed, QString("%1 is not empty").arg(what));
    if (GbkByteLength(text) > maxBytes)
        Refuse(Codes::Failed, QString("%1 has at most %2 bytes: \"%3\"").arg(what).arg(maxBytes).arg(text));
}

// A quantity of work: above 0, kept to four decimals.
double QuantityOrRefuse(double quantity, const QString& what)
{
    // Rounding comes before the range test, so 0.00004 becomes 0 and is refused while 0.00006 is
    // kept as 0.0001. Callers must store the returned value, not the one they passed. The test for
    // finite numbers is needed because NaN would pass both comparisons.
    const double kept = RoundToDecimals(quantity, kQuantityDecimals);
    if (!std::isfinite(quantity) || kept <= 0 || kept > kQuantityLimit)
        Refuse(Codes::Failed, QString("The quantity of %1 lies above 0 and up to 10^9, not %2").arg(what).arg(quantity));
    return kept;
}

// The SQL takes one parameter, and a row of whatever content counts as found.
bool Exists(sqlite3* db, const char* sql, const QVariant& key)
{
    TStatement select(db, sql);
    select.Bind(key);
    return select.Step();
}

// Work is booked to single employees, so a row with a NodeSum other than 0 is refused as a class.
// A deleted employee is reported as missing; a null deleted mark counts as not deleted.
void CheckEmployeeLeaf(sqlite3* db, const QString& personId)
{
    TStatement person(db, "SELECT NodeSum FROM AAAAADG WHERE SelfID = ? AND coalesce(deleted, 0) = 0");
    person.Bind(personId);
    if (!person.Step())
        Refuse(Codes::Failed, QString("There is no employee %1").arg(personId));
    if (person.Integer(0) != 0)
        Refuse(Codes::Failed, QString("%1 is a class of employees, not an employee").arg(personId));
}

void CheckProcedure(sqlite3* db, int procedureId)
{
    if (!Exists(db, "SELECT 1 FROM AAAAAIS WHERE id = ?", procedureId))
        Refuse(Codes::Failed, QString("There is no procedure %1").arg(procedureId));
}

// A price times a quantity reaches here as a double a hair off its decimal value (8.839505 as
// 8.839504999…); the product has at most eight decimals, so it is read to eight, then kept to the fen.
TFen ProductToFen(double amount)
{
    // For example, 2.5 times 1.2345 is 3.08625 and comes to 309 fen.
    return RoundedFen(RoundToDecimals(amount, 8));
}

// The queries passed in give the highest id plus one: ids 1, 2 and 5 give 6, and an empty table
// gives 1. When the highest row is deleted its number is given out again, so rows that refer to it
// must be ruled out or removed at the deletion.
int NextId(sqlite3* db, const char* sql)
{
    TStatement next(db, sql);
    next.Step();
    return int(next.Integer(0));
}

// The start of the period of the current year the date lies in; empty when none holds it.
QString PeriodStartOf(sqlite3* db, const QString& date)
{
    // Dates are compared as text, which follows the calendar only while each is written YYYY-MM-DD
    // in full. Both ends of a period belong to it, and rows with a Period outside 1 to 12 are
    // passed over.
    TStatement period(db, "SELECT StartDate FROM AAAAAGH WHERE Period BETWEEN 1 AND 12 AND ? BETWEEN StartDate AND EndDate");
    period.Bind(date);
    return period.Step() ? period.Text(0) : QString();
}

}  // namespace

// --- work types and procedures -----------------------------------------------------------------

TDataPacket TPayroll::WorkTypes() const
{
    TStatement select(Db, "SELECT ShortName, memo, id FROM AAAAAIQ ORDER BY id");
    return select.Packet();
}

// A name that another type already bears is not refused here; SaveWorkProcedure turns it away when
// it cannot tell which type is meant.
int TPayroll::SaveWorkType(int id, const QString& name, const QString& memo, bool add)
{
    RequireRight(kWorkTypeModule, "keep the work types");
    CheckText(name, kNameBytes, true, "A work type's name");
    CheckText(memo, kMemoBytes, false, "A work type's memo");
    TUnitOfWork unit(Db, "save a work type");
    if (add) {
        id = NextId(Db, "SELECT coalesce(max(id), 0) + 1 FROM AAAAAIQ");
        TStatement insert(Db, "INSERT INTO AAAAAIQ (id, ShortName, memo) VALUES (?, ?, ?)");
        insert.Bind(id).Bind(name).Bind(memo);
        insert.Run();
    } else {
        TStatement update(Db, "UPDATE AAAAAIQ SET ShortName = ?, memo = ? WHERE id = ?");
        update.Bind(name).Bind(memo).Bind(id);
        update.Run();
        // SQLite counts a matched row even if its values stay the same, so 0 means that the id
        // does not exist. The count belongs to the latest write, so no other may come between the
        // update and this test. The refusal leaves before the commit, which undoes the unit.
        if (sqlite3_changes(Db) == 0)
            Refuse(Codes::Failed, QString("There is no work type %1").arg(id));
    }
    unit.Commit();
    return id;
}

void TPayroll::DeleteWorkType(int id)
{
    RequireRight(kWorkTypeModule, "delete a work type");
    TUnitOfWork unit(Db, "delete a work type");
    if (!Exists(Db, "SELECT 1 FROM AAAAAIQ WHERE id = ?", id))
        Refuse(Codes::Failed, QString("There is no work type %1").arg(id));
    // Procedures point to their type through ParentID and would be left without one. This case has
    // its own status, InUse, apart from the Failed of an unknown id.
    if (Exists(Db, "SELECT 1 FROM AAAAAIS WHERE ParentID = ? LIMIT 1", id))
        Refuse(Codes::InUse, QString("The work type %1 has procedures").arg(id));
    TStatement remove(Db, "DELETE FROM AAAAAIQ WHERE id = ?");
    remove.Bind(id);
    remove.Run();
    unit.Commit();
}

TDataPacket TPayroll::WorkProcedures() const
{
    // The left join keeps a procedure in the list even when its work type is not found; gz is then
    // blank.
    TStatement select(Db, "SELECT p.ShortName AS gx, coalesce(t.ShortName, '') AS gz, p.ParentID AS gzid, p.cost, p.id"
                          " FROM AAAAAIS p LEFT JOIN AAAAAIQ t ON t.id = p.ParentID ORDER BY p.ParentID, p.id");
    return select.Packet();
}

int TPayroll::SaveWorkProcedure(int id, const QString& workTypeName, const QString& name, double price, bool add)
{
    RequireRight(kProcedureModule, "keep the procedures");
    CheckText(name, kNameBytes, true, "A procedure's name");
    if (!std::isfinite(price) || price < 0 || price > kPriceLimit)
        Refuse(Codes::Failed, QString("A unit price lies between 0 and 10^9, not %1").arg(price));
    TUnitOfWork unit(Db, "save a procedure");
    TStatement types(Db, "SELECT id FROM AAAAAIQ WHERE ShortName = ?");
    types.Bind(workTypeName);
    if (!types.Step())
        Refuse(Codes::Failed, QString("There is no work type \"%1\"").arg(workTypeName));
    // The id is read before the second Step, which moves off this row. That Step finding another
    // row means the name is ambiguous, and the procedure could end up under the wrong type.
    const int workType = int(types.Integer(0));
    if (types.Step())
        Refuse(Codes::Failed, QString("More than one work type is named \"%1\"").arg(workTypeName));
    // A procedure's name is unique within its work type, so two types may each have one of the
    // same name. The procedure being changed is excluded by its id, or saving it with its own name
    // would be a duplicate. An added one has no id yet and passes 0, which numbering from 1 does
    // not reach.
    TStatement same(Db, "SELECT 1 FROM AAAAAIS WHERE ParentID = ? AND ShortName = ? AND id <> ?");
    same.Bind(workType).Bind(name).Bind(add ? 0 : id);
    if (same.Step())
        Refuse(Codes::Duplicate, QString("The work type \"%1\" has a procedure \"%2\" already").arg(workTypeName, name));
    if (add) {
        id = NextId(Db, "SELECT coalesce(max(id), 0) + 1 FROM AAAAAIS");
        TStatement insert(Db, "INSERT INTO AAAAAIS (id, ShortName, ParentID, cost, display) VALUES (?, ?, ?, ?, 0)");
        insert.Bind(id).Bind(name).Bind(workType).Bind(price);
        insert.Run();
    } else {
        // A new price shows at once in the template lines, whose amounts are worked out on
        // reading. Records already written keep their stored SumTo.
        TStatement update(Db, "UPDATE AAAAAIS SET ShortName = ?, ParentID = ?, cost = ? WHERE id = ?");
        update.Bind(name).Bind(workType).Bind(price).Bind(id);
        update.Run();
        if (sqlite3_changes(Db) == 0)
            Refuse(Codes::Failed, QString("There is no procedure %1").arg(id));
    }
    unit.Commit();
    return id;
}

void TPayroll::DeleteWorkProcedure(int id)
{
    RequireRight(kProcedureModule, "delete a procedure");
    TUnitOfWork unit(Db, "delete a procedure");
    CheckProcedure(Db, id);
    // Records and template lines both hold the procedure's id, and its name and price are looked
    // up through it, so either kind of reference blocks the deletion.
    if (Exists(Db, "SELECT 1 FROM AAAAAIT WHERE workoid = ? LIMIT 1", id)
        || Exists(Db, "SELECT 1 FROM PieceTemplateLine WHERE OID = ? LIMIT 1", id))
        Refuse(Codes::InUse, QString("The procedure %1 has piece-rate records or template lines").arg(id));
    TStatement remove(Db, "DELETE FROM AAAAAIS WHERE id = ?");
    remove.Bind(id);
    remove.Run();
    unit.Commit();
}

// --- records -----------------------------------------------------------------------------------

TDataPacket TPayroll::PieceRateRecords(bool every, const QString& from, const QString& to) const
{
    // The cost is the procedure's present price while SumTo is the amount stored with the record,
    // so after a price change the two need not agree with the quantity. The left joins keep a
    // record whose employee or procedure is not found, with blank names and a cost of 0.
    const char* columns = "SELECT coalesce(e.LongName, '') AS ShortName, r.Date AS date, coalesce(t.ShortName, '') AS workkname,"
                          " coalesce(p.ShortName, '') AS workoname, r.Quantity, coalesce(p.cost, 0) AS cost, r.SumTo,"
                          " r.ID AS id, r.workoid, r.PersonID"
                          " FROM AAAAAIT r LEFT JOIN AAAAADG e ON e.SelfID = r.PersonID"
                          " LEFT JOIN AAAAAIS p ON p.id = r.workoid LEFT JOIN AAAAAIQ t ON t.id = p.ParentID";
    if (every) {
        TStatement select(Db, (QByteArray(columns) + " ORDER BY r.Date, r.ID").constData());
        return select.Packet();
    }
    TStatement select(Db, (QByteArray(columns) + " WHERE r.Date BETWEEN ? AND ? ORDER BY r.Date, r.ID").constData());
    select.Bind(from).Bind(to);
    return select.Packet();
}

// A record dated in a month whose wages are allocated would leave the allocation's voucher
// behind the payroll list; such a month takes no change until it is reopened.
void TPayroll::CheckPieceRateMonth(const QString& date) const
{
    // A date outside the year's periods passes this check. SavePieceRateRecord refuses such a date
    // for the new content beforehand, so this matters for a stored record, which can still be
    // moved or deleted.
    const QString start = PeriodStartOf(Db, date);
    if (!start.isEmpty() && MonthAllocated(start))
        Refuse(Codes::MonthAllocated, QString("The wages of the month from %1 are allocated; reallocate the month"
                                              " before changing its piece-rate records")
                                          .arg(start));
}

qint64 TPayroll::SavePieceRateRecord(const TPieceRateRecord& record)
{
    RequireRight(kRecordModule, "write the piece-rate records");
    const QDate date = QDate::fromString(record.Date, Qt::ISODate);
    // Qt also accepts an ISO string that goes on after the date, such as one with a time. The
    // length test keeps such text out of the table, where the period and range queries compare
    // dates as text.
    if (!date.isValid() || record.Date.size() != 10)
        Refuse(Codes::Failed, QString("A record is dated YYYY-MM-DD, not \"%1\"").arg(record.Date));
    const double quantity = QuantityOrRefuse(record.Quantity, "a record");
    // Every amount of the set is kept to the fen, so a month's total is the sum of its records.
    if (!std::isfinite(record.Amount) || record.Amount < 0 || record.Amount > kAmountLimit)
        Refuse(Codes::Failed, QString("A record's amount lies from 0 up to 10^12, not %1").arg(record.Amount));
    // The amount comes from the caller and is not worked out again from price and quantity; here
    // it is just brought to whole fen.
    const TFen amount = ProductToFen(record.Amount);
    TUnitOfWork unit(Db, "save a piece-rate record");
    // This and the following checks run inside the unit, together with the write that depends on
    // them.
    if (PeriodStartOf(Db, record.Date).isEmpty())
        Refuse(Codes::Failed, QString("%1 lies in no period of the year").arg(record.Date));
    CheckEmployeeLeaf(Db, record.PersonID);
    CheckProcedure(Db, record.ProcedureId);
    CheckPieceRateMonth(record.Date);
    qint64 id = record.Id;
    if (id == 0) {
        TStatement insert(Db, "INSERT INTO AAAAAIT (Date, PersonID, workoid, Quantity, SumTo) VALUES (?, ?, ?, ?, ?)");
        insert.Bind(record.Date).Bind(record.PersonID).Bind(record.ProcedureId).Bind(quantity).Bind(FenToAmount(amount));
        insert.Run();
        // Read straight after the insert, because another insert on this connection would change
        // the value.
        id = sqlite3_last_insert_rowid(Db);
    } else {
        TStatement stored(Db, "SELECT Date FROM AAAAAIT WHERE ID = ?");
        stored.Bind(id);
        if (!stored.Step())
            Refuse(Codes::Failed, QString("There is no piece-rate record %1").arg(id));
        // A change can move a record between months, taking its amount out of one and adding it to
        // the other. Both must be open: moving a record from an allocated March to an open April
        // passes the check of the new date and is refused here.
        CheckPieceRateMonth(stored.Text(0));
        TStatement update(Db, "UPDATE AAAAAIT SET Date = ?, PersonID = ?, workoid = ?, Quantity = ?, SumTo = ? WHERE ID = ?");
        update.Bind(record.Date).Bind(record.PersonID).Bind(record.ProcedureId).Bind(quantity)
            .Bind(FenToAmount(amount)).Bind(id);
        update.Run();
    }
    unit.Commit();
    return id;
}

void TPayroll::DeletePieceRateRecord(qint64 id)
{
    RequireRight(kRecordModule, "delete a piece-rate record");
    TUnitOfWork unit(Db, "delete a piece-rate record");
    TStatement stored(Db, "SELECT Date FROM AAAAAIT WHERE ID = ?");
    stored.Bind(id);
    if (!stored.Step())
        Refuse(Codes::Failed, QString("There is no piece-rate record %1").arg(id));
    // The caller gives just an id, so the month to check comes from the stored row.
    CheckPieceRateMonth(stored.Text(0));
    TStatement remove(Db, "DELETE FROM AAAAAIT WHERE ID = ?");
    remove.Bind(id);
    remove.Run();
    unit.Commit();
}

TFen TPayroll::PieceRateTotal(const QString& personId, const QString& from, const QString& to) const
{
    TStatement select(Db, "SELECT SumTo FROM AAAAAIT WHERE PersonID = ? AND Date BETWEEN ? AND ?");
    select.Bind(personId).Bind(from).Bind(to);
    TFen total = 0;
    while (select.Step())
        total += RoundedFen(select.Real(0));
    return total;
}

// --- templates ---------------------------------------------------------------------------------

TDataPacket TPayroll::PieceTemplates(bool inUseOnly) const
{
    TStatement select(Db, inUseOnly ? "SELECT CodeName, ShortName, ID, [Use] FROM PieceTemplate WHERE [Use] = 1 ORDER BY ID"
                                    : "SELECT CodeName, ShortName, ID, [Use] FROM PieceTemplate ORDER BY ID");
    return select.Packet();
}

TDataPacket TPayroll::PieceTemplateLines(int templateId, bool inUseOnly) const
{
    // The order of the columns matters, because the loop below finds Quantity, cost and SumTo by
    // their positions 5, 11 and 12, counted from 0. SumTo is selected as 0.0 just to reserve its
    // place. In this table ID is the template's id and IndexID the line's own.
    const QByteArray sql = QByteArray("SELECT l.IndexID, l.ID, l.PersonID, coalesce(p.ParentID, 0) AS KID, l.OID, l.Quantity,"
                                      " l.[Use], coalesce(e.CodeName, '') AS EUserCode, coalesce(e.LongName, '') AS EName,"
                                      " coalesce(t.ShortName, '') AS KName, coalesce(p.ShortName, '') AS OName,"
                                      " coalesce(p.cost, 0) AS cost, 0.0 AS SumTo"
                                      " FROM PieceTemplateLine l LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID"
                                      " LEFT JOIN AAAAAIS p ON p.id = l.OID LEFT JOIN AAAAAIQ t ON t.id = p.ParentID"
                                      " WHERE l.ID = ?")
                           + (inUseOnly ? " AND l.[Use] = 1" : "") + " ORDER BY l.IndexID";
    TStatement select(Db, sql.constData());
    select.Bind(templateId);
    TDataPacket lines = select.Packet();
    // A line's amount is the procedure's current price times its quantity, to the fen.
    const int quantity = 5, cost = 11, sum = 12;
    // A price of 1.25 and a quantity of 3 fill in 3.75. A line whose procedure is not found has
    // cost 0 and so amount 0.
    for (QVector<QVariant>& line : lines.Rows)
        line[sum] = FenToAmount(ProductToFen(line[cost].toDouble() * line[quantity].toDouble()));
    return lines;
}

int TPayroll::SavePieceTemplate(int id, const QString& name, const QString& code, int inUse, QChar mode)
{
    RequireRight(kTemplateModule, "keep the piece-rate templates");
    if (mode != u'A' && mode != u'M' && mode != u'D')
        Refuse(Codes::Failed, QString("A template is added (A), changed (M) or deleted (D), not \"%1\"").arg(mode));
    TUnitOfWork unit(Db, "save a piece-rate template");
    // Adding ignores the id passed in, so it is looked up for a change or a deletion only.
    if (mode != u'A' && !Exists(Db, "SELECT 1 FROM PieceTemplate WHERE ID = ?", id))
        Refuse(Codes::Failed, QString("There is no template %1").arg(id));
    // Deleting is settled before name, code and inUse are checked, so a caller may leave those
    // empty.
    if (mode == u'D') {
        // ID means the template in both tables, so the same value removes the lines and then the
        // template itself.
        for (const char* sql : {"DELETE FROM PieceTemplateLine WHERE ID = ?", "DELETE FROM PieceTemplate WHERE ID = ?"}) {
            TStatement remove(Db, sql);
            remove.Bind(id);
            remove.Run();
        }
        unit.Commit();
        return id;
    }
    CheckText(name, kNameBytes, true, "A template's name");
    CheckText(code, kNameBytes, false, "A template's code");
    if (inUse != 0 && inUse != 1)
        Refuse(Codes::Failed, QString("A template is in use (1) or not (0), not %1").arg(inUse));
    if (mode == u'A') {
        id = NextId(Db, "SELECT coalesce(max(ID), 0) + 1 FROM PieceTemplate");
        TStatement insert(Db, "INSERT INTO PieceTemplate (ID, CodeName, ShortName, [Use]) VALUES (?, ?, ?, ?)");
        insert.Bind(id).Bind(code).Bind(name).Bind(inUse);
        insert.Run();
    } else {
        // No count of changed rows is needed here, as the template was found earlier in the same
        // unit.
        TStatement update(Db, "UPDATE PieceTemplate SET CodeName = ?, ShortName = ?, [Use] = ? WHERE ID = ?");
        update.Bind(code).Bind(name).Bind(inUse).Bind(id);
        update.Run();
    }
    unit.Commit();
    return id;
}

int TPayroll::SavePieceTemplateLine(int indexId, int templateId, const QString& personId, int procedureId,
                                    double quantity, int inUse, QChar mode)
{
    RequireRight(kTemplateModule, "keep the piece-rate templates");
    if (mode != u'A' && mode != u'M' && mode != u'D')
        Refuse(Codes::Failed, QString("A template line is added (A), changed (M) or deleted (D), not \"%1\"").arg(mode));
    TUnitOfWork unit(Db, "save a piece-rate template line");
    if (mode != u'A' && !Exists(Db, "SELECT 1 FROM PieceTemplateLine WHERE IndexID = ?", indexId))
        Refuse(Codes::Failed, QString("There is no template line %1").arg(indexId));
    // A deletion needs the line's own id and nothing else; template, employee, procedure and
    // quantity are not looked at.
    if (mode == u'D') {
        TStatement remove(Db, "DELETE FROM PieceTemplateLine WHERE IndexID = ?");
        remove.Bind(indexId);
        remove.Run();
        unit.Commit();
        return indexId;
    }
    // The template named is the one the line is to belong to, which on a change may differ from
    // the one it is in now.
    if (!Exists(Db, "SELECT 1 FROM PieceTemplate WHERE ID = ?", templateId))
        Refuse(Codes::Failed, QString("There is no template %1").arg(templateId));
    CheckEmployeeLeaf(Db, personId);
    CheckProcedure(Db, procedureId);
    const double kept = QuantityOrRefuse(quantity, "a template line");
    if (inUse != 0 && inUse != 1)
        Refuse(Codes::Failed, QString("A template line is in use (1) or not (0), not %1").arg(inUse));
    // A template has one line for an employee and a procedure, though another template may repeat
    // the pair. The test uses the target template, so moving a line onto an existing pair is
    // refused as well. On a change the line leaves itself out by its IndexID; on adding, 0
    // excludes no line numbered from 1.
    TStatement same(Db, "SELECT 1 FROM PieceTemplateLine WHERE ID = ? AND PersonID = ? AND OID = ? AND IndexID <> ?");
    same.Bind(templateId).Bind(personId).Bind(procedureId).Bind(mode == u'A' ? 0 : indexId);
    if (same.Step())
        Refuse(Codes::Duplicate, QString("The template %1 has a line of %2 for procedure %3 already")
                                     .arg(templateId).arg(personId).arg(procedureId));
    if (mode == u'A') {
        indexId = NextId(Db, "SELECT coalesce(max(IndexID), 0) + 1 FROM PieceTemplateLine");
        TStatement insert(Db, "INSERT INTO PieceTemplateLine (IndexID, ID, PersonID, OID, Quantity, [Use]) VALUES (?, ?, ?, ?, ?, ?)");
        // The rounded quantity is stored, not the one passed in, so the amounts worked out in
        // PieceTemplateLines rest on four decimals.
        insert.Bind(indexId).Bind(templateId).Bind(personId).Bind(procedureId).Bind(kept).Bind(inUse);
        insert.Run();
    } else {
        TStatement update(Db, "UPDATE PieceTemplateLine SET ID = ?, PersonID = ?, OID = ?, Quantity = ?, [Use] = ? WHERE IndexID = ?");
        update.Bind(templateId).Bind(personId).Bind(procedureId).Bind(kept).Bind(inUse).Bind(indexId);
        update.Run();
    }
    unit.Commit();
    return indexId;
}
