#pragma once
// The basic-information trees of an account set: adding and changing employees, departments,
// areas, settlement methods, projects and business units, the check before a record becomes a
// class, deleting a record of any kind (accounts too), and the uniqueness rule of each kind.
//
// A record's SelfID is its parent's SelfID followed by five digits ("00000" is the parent of the
// top level, whose ids are five digits long); NodeIndex is the id's length / 5 and NodeSum the
// number of live children, so a record with NodeSum > 0 is a class. Adding a record below a
// leaf turns the leaf into a class. Every change runs as one unit of work; a refusal leaves the
// account set as it was. Refusals are decided from the data the record is named by.
#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class TDatabase;

namespace SetupData {

// Statuses of a card's save (methods 5021, 5023, 5026 and the department, settlement and project
// procedures): 0 saved, negative refused.
namespace SaveStatus {
constexpr int Saved = 0;
constexpr int Failed = -1;      // no such record, a text longer than its column, a bad value
constexpr int NoParent = -3;    // the parent to add below does not exist
constexpr int Duplicate = -4;   // blank code or name, or another record with the same code and name
constexpr int Posted = -8;      // the leaf to add below is in use and cannot become a class
constexpr int RuleClash = -9;   // the code or the name repeats against the kind's rule
constexpr int Operator = -10;   // the employee to add below is an operator
}  // namespace SaveStatus

// Statuses of the classify check (5006) and the delete (5009).
namespace RecordStatus {
constexpr int Done = 0;
constexpr int Failed = -1;       // no such record or table
constexpr int HasData = -2;      // amounts on vouchers, receivables, related records
constexpr int SystemAccount = -3;
constexpr int Node = -4;         // a class with children
constexpr int UsedByBusiness = -5;  // cashier journals, fixed assets, payroll
constexpr int IsOperator = -6;
constexpr int BusinessAccount = -7;
constexpr int LastOfClass = -111;     // the only account left in its class
constexpr int OpeningByItem = -112;   // opening figures by auxiliary item
}  // namespace RecordStatus

// One record as a card sends it: the kind's own columns (texts trimmed by the caller) besides
// the code and the full name.
struct TRecordValues {
    QString LongName;
    QString CodeName;
    QList<QPair<QString, QVariant>> Columns;
};

// Kind letters B (units), E, D, Z, J, M. To add, id is the parent's SelfID ("00000" for the top
// level); to change, the record's own SelfID.
int SaveRecord(TDatabase& set, QChar kind, bool modify, const QString& id, const TRecordValues& values);

// Whether the record of the table (by code: "AAAAAGE", "AAAAABY", ...) may become a class.
int CheckClassify(TDatabase& set, const QString& table, const QString& selfId);
// Deletes a leaf record of the table and counts it off its parent.
int DeleteRecord(TDatabase& set, const QString& table, const QString& selfId);
// Removes for good the records of every kind deleted earlier that nothing names any more (the
// system rebuild's clean-up); returns how many went. Runs inside the caller's unit of work.
int PurgeDeletedRecords(TDatabase& set);

// Uniqueness rules by position (0 accounts, 1 units, 2 employees, 3 departments, 4 areas,
// 5 settlement methods, 6 projects): 0 neither the code nor the full name may repeat, 1 the code
// may repeat, 2 the full name may repeat. Positions without a stored rule are not listed.
QList<QPair<int, int>> ReadRules(TDatabase& set);
// False for an unknown kind letter or a mode other than 0, 1, 2.
bool WriteRule(TDatabase& set, QChar kind, int mode);

}  // namespace SetupData
