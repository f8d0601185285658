#pragma once
// The piece-rate wage query without its window: a month's piece-rate wages per top-level
// employee and per displayed procedure, with each row's total, narrowed to one department, to
// the employees without one, or to everyone.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

struct TPieceQueryEmployee {
    QString SelfId, Name, BranchId, DepartmentName, CodeName;
};

struct TPieceQueryProcedure {
    QString Id, Name;
};

// The first day of the month, and the month's end bound: the text of its 31st day, which takes
// in every day of any month as dates compare as texts.
QString MonthStartText(int year, int month);
QString MonthEndBound(const QString& monthStart);

// Work type + "_" + procedure, without the blanks between them.
QString ProcedureCaption(const QString& workType, const QString& procedure);

class TPieceRateQueryTable {
public:
    // The department filter: a department's SelfID, empty for the employees without one, "ALL"
    // for every employee.
    TPieceRateQueryTable(const std::vector<TPieceQueryEmployee>& employees,
                         std::vector<TPieceQueryProcedure> procedures, const QString& departmentFilter);

    const std::vector<TPieceQueryEmployee>& Employees() const { return Shown; }
    const std::vector<TPieceQueryProcedure>& Procedures() const { return ProcedureList; }
    // Adds a record's amount to its employee's row and procedure's column; false (dropped) when
    // either has none.
    bool AddRecord(const QString& personId, const QString& procedureId, qint64 fen);
    qint64 Cell(int employee, int procedure) const { return Cells[size_t(employee)][size_t(procedure)]; }
    qint64 RowTotal(int employee) const;

private:
    std::vector<TPieceQueryEmployee> Shown;
    std::vector<TPieceQueryProcedure> ProcedureList;
    std::vector<std::vector<qint64>> Cells;
    QHash<QString, int> RowOfEmployee, ColumnOfProcedure;
};

// The top-level employees that are no class, those with a department joined to its name and
// those without one named "其他" (fields SelfID, LongName, BranchID, DepName, CodeName).
QString PieceQueryEmployeesSql();
// The displayed procedures with their work type's name (fields id, TypeName, ShortName).
QString PieceQueryProceduresSql();
// The records of the range (fields PersonID, workoid, SumTo).
QString PieceQueryRecordsSql(const QString& start, const QString& end);
// The departments without sub-departments (fields SelfID, LongName, CodeName).
QString DepartmentPickerSql();

// The work type statistics: per work type with procedures, its id, name and number of
// procedures (fields id, ShortName, Count).
QString WorkTypeCountsSql();
// The month's piece-rate wages per work type (fields id, SumTo).
QString WorkTypeSumsSql(const QString& start, const QString& end);
// The procedures of a work type (fields id, ShortName, cost), by id.
QString WorkTypeProceduresSql(int workTypeId);
// The month's quantity and wages per procedure of the work type (fields workoid, Quantity, SumTo).
QString ProcedureSumsSql(int workTypeId, const QString& start, const QString& end);
