#pragma once
// The check of one line of a voucher exchange file before it is imported: every name or code the
// line carries must name one record of the account set. The maker is an operator found by name;
// the employee, department, supplier and customer are records found by code or name; the account
// is a leaf of the chart found by code, and one that keeps quantities when the line has one.

#include <QString>

struct sqlite3;

// What a line that is not found answers in place of an id.
inline const QString kImportNotFound = QStringLiteral("#~HaveNo~#.");

struct TImportLine {
    QString MakerName;
    QString Employee;
    QString Department;
    QString AccountCode;
    QString Supplier;
    QString Customer;
    bool HasQuantity = false;
};

// The ids found (empty for a blank text, kImportNotFound for a text that names nothing).
struct TImportLineIds {
    QString Maker;
    QString Employee;
    QString Department;
    QString Account;
    QString Supplier;
    QString Customer;
    bool Passed = true;
};

TImportLineIds CheckImportLine(sqlite3* db, const TImportLine& line);
