/*
 * Writes the operators, records and vouchers that the ledger tests start from straight into an
 * account set's tables, and reads fields out of decoded packets. The constructor has to come
 * first: it creates the set, opens the handle that every later statement goes through, and enters
 * the records whose ids the voucher lines refer to. A voucher is written as a header, then its
 * lines, then, if asked for, its posting, all in one unit of work. Because the rows are inserted
 * directly, nothing here checks that a voucher balances.
 */
#include "VoucherBook.h"

#include "server/accountset/Balances.h"
#include "server/sql/SqlServerFunctions.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Rights are a string of 500 flags numbered from 1, so right 418 sits at index 417. All others are
// off.
QString SeeOthersRights()
{
    QString rights(500, QLatin1Char('0'));
    rights[418 - 1] = QLatin1Char('1');
    return rights;
}

}  // namespace

// Names are compared without regard to case, so "ACCOUNTE" finds AccountE. A missing field records
// a failure and returns an invalid value, letting the test go on. The row must exist, which is why
// callers assert the row count first.
QVariant Field(const TDataPacket& packet, int row, const char* name)
{
    for (int i = 0; i < packet.Fields.size(); ++i)
        if (packet.Fields[i].Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return packet.Rows.at(row).at(i);
    ADD_FAILURE() << "no field " << name;
    return {};
}

TVoucherBook::TVoucherBook(TServerFixture& fixture)
{
    fixture.CreateStandardAccountSet();
    fixture.AddOperator(TServerFixture::kDbName, kOwnOnly, "张三", "pw1");
    fixture.AddOperator(TServerFixture::kDbName, kSeesOthers, "李四", "pw2", false, SeeOthersRights());
    fixture.AddOperator(TServerFixture::kDbName, kSupervisor, "王五", "pw3", true);
    Set = fixture.OpenAccountSet();
    // SQLite keeps added functions per connection, so this handle needs its own registration.
    RegisterSqlServerFunctions(Db());
    Year = QDate::fromString(Set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString(),
                             Qt::ISODate)
               .year();
    // The department, the employee and the client all get SelfID 00001, each in its own table, so
    // one id serves all three columns of a voucher line.
    Set->Exec("INSERT INTO AAAAABS (SelfID, CodeName, LongName) VALUES ('00001', '01', '财务部');"
              "INSERT INTO AAAAADG (SelfID, CodeName, LongName) VALUES ('00001', '001', '张三');"
              "INSERT INTO AAAAABY (SelfID, CodeName, LongName, isClient) VALUES ('00001', 'C01',"
              " '华东客户', 1)");
    DepartmentID = EmployeeID = CustomerID = QStringLiteral("00001");
}

// The period is used as the month of the set's first year: period 2, day 5 gives the fifth of
// February. A day the month lacks gives an empty string.
QString TVoucherBook::DateOf(int period, int day) const
{
    return QDate(Year, period, day).toString(Qt::ISODate);
}

QString TVoucherBook::AccountID(const QString& code) const
{
    return Set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString();
}

// The lines must not be empty, since the header takes its summary from the first. A number of 0
// asks for the next free one; any other is written as given, without a check for duplicates.
qint64 TVoucherBook::AddVoucher(const QString& maker, const QString& date,
                                const std::vector<TBookLine>& lines, TBookState state, int number)
{
    TUnitOfWork unit(Db(), "write a test voucher");
    const int period = Set->Scalar("SELECT Period FROM AAAAAGH WHERE StartDate <= ?1 AND EndDate >= ?1",
                                   {date})
                           .toInt();
    // Numbers run per period: the first voucher gets 0 + 1 = 1, and after 1 and 2 comes 3.
    if (number == 0)
        number = Set->Scalar("SELECT coalesce(max(VoucherNo), 0) + 1 FROM AAAAAHR WHERE Period = ?"
                             " AND CountType = 1",
                             {period})
                     .toInt();
    const QString auditor = state == TBookState::Entered ? QString() : kSupervisor;
    // The maker goes into AuditingMan and the auditor into CheckE. Audited and posted vouchers
    // both name the supervisor as auditor.
    Set->Query("INSERT INTO AAAAAHR (Date, VoucherNo, CountType, Summary, Period, Draft, VchType,"
               " AuditingMan, CheckE) VALUES (?, ?, 1, ?, ?, 2, 1000, ?, ?)",
               {date, number, lines.front().Summary, period, maker, auditor});
    // Read before the lines go in, because each further insert changes the last row id.
    const qint64 billId = sqlite3_last_insert_rowid(Db());
    for (const TBookLine& line : lines) {
        const QString records = line.WithRecords ? QStringLiteral("00001") : QString();
        Set->Query("INSERT INTO AAAAAHO (BillID, AccountID, DebitTotal, LendTotal, Comment, date,"
                   " period, ProjectID, PersonID, ClientID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {billId, AccountID(line.AccountCode), line.Debit, line.Credit, line.Summary, date,
                    period, records, records, records});
    }
    // Posting is given only the voucher's id, so the header and lines must already be in the
    // tables.
    if (state == TBookState::Posted)
        PostVoucher(Db(), billId, kSupervisor);
    unit.Commit();
    return billId;
}

// The header has no number and no lines. Its period is always 1, so the date passed should lie in
// that period.
qint64 TVoucherBook::AddUnfinishedVoucher(const QString& maker, const QString& date)
{
    Set->Query("INSERT INTO AAAAAHR (Date, CountType, Period, Draft, AuditingMan) VALUES (?, 1, 1, 3, ?)",
               {date, maker});
    return sqlite3_last_insert_rowid(Db());
}
