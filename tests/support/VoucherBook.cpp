/*
 * Builds a small set of books and fills it with vouchers through the ledger. The constructor has
 * to create the account set and its operators before opening the database, since the year, the
 * account ids and the records all go through that one handle. AddVoucher writes header, lines and
 * commit through the maker's ledger, then moves the voucher on through the supervisor's. Ledgers
 * are made on first use and share the database.
 */
#include "support/VoucherBook.h"

#include "server/sql/SqlServerFunctions.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// The makers may enter vouchers (200); one of them may also see the others' (418).
QString MakerRights(bool seesOthers)
{
    // 500 flags, right n at index n - 1: right 200 sits at index 199.
    QString rights(500, QLatin1Char('0'));
    rights[200 - 1] = QLatin1Char('1');
    if (seesOthers)
        rights[418 - 1] = QLatin1Char('1');
    return rights;
}

}  // namespace

QVariant Field(const TDataPacket& packet, int row, const char* name)
{
    for (int i = 0; i < packet.Fields.size(); ++i)
        if (packet.Fields[i].Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return packet.Rows.at(row).at(i);
    // Fails the test without stopping it; the caller goes on with an invalid QVariant.
    ADD_FAILURE() << "no field " << name;
    return {};
}

TVoucherBook::TVoucherBook(TServerFixture& fixture)
{
    fixture.CreateStandardAccountSet();
    fixture.AddOperator(TServerFixture::kDbName, kOwnOnly, "张三", "pw1", false, MakerRights(false));
    fixture.AddOperator(TServerFixture::kDbName, kSeesOthers, "李四", "pw2", false, MakerRights(true));
    fixture.AddOperator(TServerFixture::kDbName, kSupervisor, "王五", "pw3", true,
                        QString(500, QLatin1Char('1')));
    Set = fixture.OpenAccountSet();
    RegisterSqlServerFunctions(Db());
    // Read from the set, so that DateOf gives dates in the year the set was made for.
    Year = QDate::fromString(Set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString(),
                             Qt::ISODate)
               .year();
    Set->Exec("INSERT INTO AAAAABS (SelfID, CodeName, LongName) VALUES ('00001', '01', '财务部');"
              "INSERT INTO AAAAADG (SelfID, CodeName, LongName) VALUES ('00001', '001', '张三');"
              "INSERT INTO AAAAABY (SelfID, CodeName, LongName, isClient) VALUES ('00001', 'C01',"
              " '华东客户', 1)");
    DepartmentID = EmployeeID = CustomerID = QStringLiteral("00001");
}

QString TVoucherBook::DateOf(int period, int day) const
{
    // Takes period n as month n: period 1, day 3 of 2024 gives "2024-01-03". A day the month lacks
    // gives an empty string.
    return QDate(Year, period, day).toString(Qt::ISODate);
}

QString TVoucherBook::AccountID(const QString& code) const
{
    return Set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString();
}

TLedger& TVoucherBook::Ledger(const QString& operatorId)
{
    // A new operator gets an empty pointer here, filled just below; later calls return the same
    // ledger.
    auto& ledger = Ledgers[operatorId];
    if (!ledger)
        ledger = std::make_unique<TLedger>(Db(), operatorId);
    return *ledger;
}

qint64 TVoucherBook::AddVoucher(const QString& maker, const QString& date,
                                const std::vector<TBookLine>& lines, TBookState state, int number,
                                int voucherType, int attachments, int module)
{
    TLedger& ledger = Ledger(maker);
    TVoucherHeaderInput header;
    header.Date = date;
    header.VoucherTypeID = voucherType;
    header.Number = number;
    header.Attachments = attachments;
    header.ModuleNo = module;
    // The voucher takes the summary of its first line, so lines must not be empty.
    header.Summary = lines.front().Summary;
    const qint64 billId = ledger.AddVoucherHeader(header);
    for (const TBookLine& line : lines) {
        // One id serves all three kinds of record, because the constructor gave each of them the
        // SelfID 00001.
        const QString records = line.WithRecords ? QStringLiteral("00001") : QString();
        TVoucherLineInput input;
        input.BillID = billId;
        input.AccountID = AccountID(line.AccountCode);
        input.Debit = line.Debit;
        input.Credit = line.Credit;
        input.Comment = line.Summary;
        input.DepartmentID = line.WithRecords ? records : line.Department;
        input.PersonID = line.WithRecords ? records : line.Employee;
        input.ClientID = line.WithRecords ? records : line.Unit;
        input.ItemsID = line.Project;
        ledger.AddVoucherLine(input);
    }
    ledger.CommitVoucher(billId);
    // A posted voucher passes through both steps, Audit first and then Post, under the supervisor
    // and not the maker.
    if (state != TBookState::Entered)
        Ledger(kSupervisor).ChangeState(TReviewAction::Audit, billId);
    if (state == TBookState::Posted)
        Ledger(kSupervisor).ChangeState(TReviewAction::Post, billId);
    return billId;
}

qint64 TVoucherBook::AddUnfinishedVoucher(const QString& maker, const QString& date)
{
    TVoucherHeaderInput header;
    header.Date = date;
    header.VoucherTypeID = 1;
    // No CommitVoucher follows, so the header stays unfinished and has no lines.
    return Ledger(maker).AddVoucherHeader(header);
}
