/*
 * Carries out one change to an account set's operators and turns the outcome into a status number.
 * Apply picks the helper for the operation; the helper checks the caller's right and the target,
 * and throws ERefusal at the first check that fails. These checks run before the unit of work
 * opens, so a refusal leaves both databases as they were. Operator rows and group memberships
 * change in the account set, while password hashes go to the separate store under the set's
 * database name.
 */
#include "server/accountset/Operators.h"

#include "platform/RecordIds.h"
#include "platform/RightsString.h"
#include "server/accountset/AccountSet.h"
#include "server/accountset/PasswordStore.h"
#include "server/storage/Database.h"
#include "server/storage/UnitOfWork.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOperators, "quill.server.operators")

namespace Operators {
namespace {

constexpr int kOperatorModule = 0;
constexpr int kSupervisorModule = 10;

// Carries a failed check out of a helper to Apply, which returns Status to its caller and puts
// Reason in the log only.
struct ERefusal {
    int Status;
    QString Reason;
};

void Require(bool condition, int status, const QString& reason)
{
    if (!condition)
        throw ERefusal{status, reason};
}

bool IsAdministrator(const QString& id)
{
    return id.trimmed() == kAdministratorId;
}

QString StoredId(TDatabase& set, const QString& id)
{
    // Gives the id exactly as the row holds it, blanks included, or an empty string when there is
    // no such operator. Later statements can then match PersonID = ? exactly: asked for "07", a
    // row holding "07 " yields "07 ".
    return set.Scalar("SELECT PersonID FROM AAAAAHA WHERE trim(PersonID) = trim(?)", {id}).toString();
}

void AddOperator(const TOperatorContext& c, const QString& employeeId)
{
    Require(c.Caller.HasRight(kOperatorModule), kNoRight, "only the administrator adds operators");
    const QString id = employeeId.trimmed();
    Require(StoredId(c.AccountSet, id).isEmpty(), kRefused, "employee " + id + " is an operator already");
    // The count is 1 only for an employee not marked deleted whom no undeleted record names as its
    // parent. ifnull reads a missing mark as not deleted, and a parent whose sub-records are all
    // marked deleted still qualifies.
    Require(c.AccountSet.Scalar("SELECT count(*) FROM AAAAADG e WHERE e.SelfID = ? AND ifnull(e.deleted, 0) = 0"
                                " AND NOT EXISTS (SELECT 1 FROM AAAAADG c WHERE c.ParentID = e.SelfID"
                                " AND ifnull(c.deleted, 0) = 0)",
                                {id})
                    .toInt()
                == 1,
            kRefused, "employee " + id + " is no live employee without sub-records");
    TUnitOfWork unit(c.AccountSet.Handle(), "Adding an operator");
    // The names are copied from the employee row. The new operator starts with empty rights and
    // without the supervisor flag; SetRights and MakeSupervisor fill these later.
    c.AccountSet.Scalar("INSERT INTO AAAAAHA (PersonID, ShortName, CodeName, LongName, IsManager, [Limit])"
                        " SELECT SelfID, ShortName, CodeName, LongName, 0, '' FROM AAAAADG WHERE SelfID = ?",
                        {id});
    unit.Commit();
    // A hash like any other, replacing whatever an operator of that id left behind.
    PasswordStore::SetPassword(c.Passwords, c.DatabaseName, id, QString());
}

void SetPassword(const TOperatorContext& c, const QString& id, const QString& password)
{
    const QString stored = StoredId(c.AccountSet, id);
    Require(!stored.isEmpty(), kRefused, "no operator " + id.trimmed());
    // Changing one's own password needs no right, only another operator's does. The ids are
    // compared without case and outer blanks, so caller "A1" may change the row "a1 ".
    Require(stored.trimmed().compare(c.Caller.Id.trimmed(), Qt::CaseInsensitive) == 0
                || c.Caller.HasRight(kOperatorModule),
            kNoRight, "only the administrator sets another operator's password");
    // The length counts UTF-16 units of the untrimmed text: 20 pass, 21 are refused, and an empty
    // password is accepted.
    Require(password.size() <= kMaxPasswordLength, kRefused, "a password has at most 20 characters");
    PasswordStore::SetPassword(c.Passwords, c.DatabaseName, stored, password);
}

void SetRights(const TOperatorContext& c, const QString& id, const QString& rights)
{
    Require(c.Caller.HasRight(kSupervisorModule), kNoRight, "only a supervisor stores an operator's rights");
    const QString stored = StoredId(c.AccountSet, id);
    Require(!stored.isEmpty() && !IsAdministrator(stored), kRefused, "no operator but the administrator " + id);
    Require(RightsString::IsWellFormed(rights), kRefused, "a rights string of 500 characters 0, 1 or blank");
    // The union comes from the operator's group memberships as they stand now; without a group it
    // is empty text.
    const QString groups = c.AccountSet.Scalar("SELECT QUILL_RIGHTS_UNION(g.[Limit]) FROM AAAAAGZ z JOIN AAAAAGX g"
                                               " ON g.Id = z.GroupId WHERE trim(z.UserId) = trim(?)",
                                               {stored})
                               .toString();
    // Rights are numbered from 1. If the request grants right 7 and no group does, the loop stops
    // there and the whole request is refused with nothing stored.
    for (int right = 1; right <= rights.size(); ++right)
        Require(!RightsString::Grants(rights, right) || RightsString::Grants(groups, right), kRefused,
                QString("right %1 is not granted by the operator's groups").arg(right));
    TUnitOfWork unit(c.AccountSet.Handle(), "Storing an operator's rights");
    // What is stored is the groups' union, not the submitted string, which serves only as a check.
    // A request that leaves out a right the groups grant therefore still ends with that right
    // stored.
    c.AccountSet.Scalar("UPDATE AAAAAHA SET [Limit] = ? WHERE PersonID = ?", {groups, stored});
    unit.Commit();
}

void DeleteOperator(const TOperatorContext& c, const QString& id)
{
    Require(c.Caller.HasRight(kOperatorModule), kNoRight, "only the administrator deletes operators");
    const QString stored = StoredId(c.AccountSet, id);
    Require(!stored.isEmpty(), kRefused, "no operator " + id.trimmed());
    Require(!IsAdministrator(stored), kRefused, "the administrator cannot be deleted");
    Require(stored.trimmed().compare(c.Caller.Id.trimmed(), Qt::CaseInsensitive) != 0, kRefused,
            "an operator cannot delete himself");
    // A NULL flag reads as 0 and lets the deletion go on. To delete a supervisor, another operator
    // must first be given the flag through MakeSupervisor.
    Require(c.AccountSet.Scalar("SELECT IsManager FROM AAAAAHA WHERE PersonID = ?", {stored}).toInt() != 1,
            kRefused, "the supervisor cannot be deleted");
    TUnitOfWork unit(c.AccountSet.Handle(), "Deleting an operator");
    // Memberships and operator row go in one unit, so neither is left without the other. The hash
    // in the password store is not touched here; AddOperator overwrites it if the id is added
    // again.
    c.AccountSet.Scalar("DELETE FROM AAAAAGZ WHERE trim(UserId) = trim(?)", {stored});
    c.AccountSet.Scalar("DELETE FROM AAAAAHA WHERE PersonID = ?", {stored});
    unit.Commit();
}

// One supervisor at a time: the flag moves to the new one (from the administrator too, whom a new
// account set flags; he passes every check without it).
void MakeSupervisor(const TOperatorContext& c, const QString& id)
{
    Require(c.Caller.HasRight(kOperatorModule), kNoRight, "only the administrator names the supervisor");
    const QString stored = StoredId(c.AccountSet, id);
    Require(!stored.isEmpty() && !IsAdministrator(stored), kRefused, "no operator but the administrator " + id);
    TUnitOfWork unit(c.AccountSet.Handle(), "Naming the supervisor");
    // With no WHERE clause the update reaches the whole table: the comparison yields 1 for the
    // chosen row and 0 for the others, so the old flag is cleared in the same statement.
    c.AccountSet.Scalar("UPDATE AAAAAHA SET IsManager = (PersonID = ?)", {stored});
    WriteSystemValue(c.AccountSet.Handle(), "AdminID", stored, "账套主管ID");
    WriteSystemValue(c.AccountSet.Handle(), "AdminName",
                     c.AccountSet.Scalar("SELECT LongName FROM AAAAAHA WHERE PersonID = ?", {stored}).toString(),
                     "账套主管");
    unit.Commit();
}

}  // namespace

int Apply(const TOperatorContext& context, const TOperatorChange& change)
{
    try {
        // Op is a plain number from the request, so the cast may give a value the enum does not
        // name. The default case refuses it with -1, as it does the initial Op of 0.
        switch (TOperatorOp(change.Op)) {
        case TOperatorOp::Add:
            AddOperator(context, change.OperatorID);
            break;
        case TOperatorOp::SetPassword:
            SetPassword(context, change.OperatorID, change.Value2);
            break;
        case TOperatorOp::SetRights:
            SetRights(context, change.OperatorID, change.Value1);
            break;
        case TOperatorOp::Delete:
            DeleteOperator(context, change.OperatorID);
            break;
        case TOperatorOp::MakeSupervisor:
            MakeSupervisor(context, change.OperatorID);
            break;
        default:
            throw ERefusal{kRefused, QString("no operation %1").arg(change.Op)};
        }
    } catch (const ERefusal& refusal) {
        // Only refusals are caught; other exceptions, such as a failure to hash a password, pass
        // on to the caller of Apply.
        qCInfo(lcOperators) << "operator change" << change.Op << "of" << change.OperatorID.trimmed() << "by"
                            << context.Caller.Id << "refused:" << refusal.Reason;
        return refusal.Status;
    }
    return kDone;
}

}  // namespace Operators
