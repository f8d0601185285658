#pragma once
// A small book for the voucher read tests: a standard account set with three operators besides
// the administrator (a maker who sees only his own vouchers, a maker granted the right to see
// others' vouchers, and the supervisor), one record of each kind a line refers to, and vouchers
// written, audited and posted through the ledger as a test asks.

#include "platform/DataPacket.h"
#include "server/ledger/Ledger.h"
#include "support/ServerFixture.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

// A cell of a result by its field name (without regard to case, as the client finds fields).
QVariant Field(const TDataPacket& packet, int row, const char* name);

struct TBookLine {
    QString AccountCode{};
    double Debit = 0;
    double Credit = 0;
    QString Summary{};
    bool WithRecords = false;  // the line names the book's department, employee and customer
    QString Department{}, Employee{}, Unit{}, Project{};  // named items, where not WithRecords
};

enum class TBookState { Entered, Audited, Posted };

class TVoucherBook {
public:
    static inline const QString kOwnOnly = QStringLiteral("00001");
    static inline const QString kSeesOthers = QStringLiteral("00002");
    static inline const QString kSupervisor = QStringLiteral("00003");

    // Makes the set kDbName in the fixture's folder; the server need not run.
    explicit TVoucherBook(TServerFixture& fixture);

    sqlite3* Db() const { return Set->Handle(); }
    // The first day of a period of the book's year, "YYYY-MM-DD".
    QString DateOf(int period, int day = 1) const;
    QString AccountID(const QString& code) const;

    // Writes a finished voucher (of type 1 unless asked) in the date's period; number 0 takes the
    // next one; module is the module number the voucher comes from (0: entered by hand).
    qint64 AddVoucher(const QString& maker, const QString& date, const std::vector<TBookLine>& lines,
                      TBookState state = TBookState::Entered, int number = 0, int voucherType = 1,
                      int attachments = 0, int module = 0);
    // A header still being written (Draft 3), by a ledger the book keeps open.
    qint64 AddUnfinishedVoucher(const QString& maker, const QString& date);

    // The ledger of an operator, opened once.
    TLedger& Ledger(const QString& operatorId);

    QString DepartmentID, EmployeeID, CustomerID;

private:
    std::unique_ptr<TDatabase> Set;
    std::map<QString, std::unique_ptr<TLedger>> Ledgers;  // closed before the set
    int Year = 0;
};
