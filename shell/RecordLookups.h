#pragma once
// Lookups of basic-information records and accounts: one record's code or full name, the full
// names behind a voucher line's ids, an account's path in the chart, and quick answers about an
// account (cash or bank, auxiliary accounting, usable in vouchers).
#include <QChar>
#include <QString>

// Method 5013. The code: errors reach the caller. The full name: errors are swallowed, a blank
// id asks nothing.
void GetBasicInfoUserCode(QChar kind, const QString& id, QString& code);
void GetBasicInfoFullName(QChar kind, const QString& id, QString& name);

// Method 5037: blank ids become "%%" (in the caller's variables too); with mode "N" the three
// variables receive the full names. Errors are swallowed.
void GetBasicInfoFullNames(QString& accountId, const QString& reserved1, QString& unitId,
                           QString& employeeId, const QString& reserved2, QChar mode);
// The full names of the account and its parents, from the top level down, joined by "→".
QString GetSubjectPathText(const QString& subjectId);

bool IsDebitNatureSubject(const QString& subjectId);
bool IsCashOrBankSubject(const QString& subjectId);
bool IsSubjectUsableInVoucher(const QString& subjectId);
bool CheckSubjectUsable(const QString& subjectId);
// "C" receivables (by customer), "S" payables (by supplier), else a blank.
QChar GetSubjectUnitKind(const QString& subjectId);
bool SubjectHasAuxCheck(const QString& subjectId);

// The inventory bill a voucher was made from; false when there is none.
bool GetVoucherOriginBill(int voucherId, QString& typeName, QString& date, QString& number,
                          int& billType, int& billId);
// Opening such a bill belongs to the inventory product, which is not part of this system.
bool OpenJxcBill(const QString& billType, const QString& billId, const QString& reserved);
