/*
 * Prepares one account set per test and gives the tests short ways to write vouchers into it and
 * read the results back. SetUp opens the set and takes the year from its first period, from which
 * DateOf builds the dates. Vouchers go through one ledger per operator, all on the same database
 * handle, and the tests read single values back with SQL. TearDown has the ledger check its
 * balances after every test, so a window that leaves them wrong fails even a test that never looks
 * at them.
 */
#pragma once
// The voucher-processing windows against the in-process server: the standard account set, a
// maker besides the logged-in administrator, and vouchers written through the ledger on the set's
// file as the maker's own voucher window would.
#include "setup/SetupFixture.h"

#include "server/ledger/Ledger.h"
#include "server/sql/SqlServerFunctions.h"

#include <QDate>
#include <map>
#include <memory>
#include <vector>

struct TProcessingLine {
    QString Code;
    double Debit = 0;
    double Credit = 0;
    QString Client = {};
};

class ProcessingTest : public SetupTest {
protected:
    static inline const QString kMaker = QStringLiteral("00001");

    void SetUp() override
    {
        SetupTest::SetUp();
        Fixture.AddOperator(TServerFixture::kDbName, kMaker, "张三", "pw1", false, QString(500, QLatin1Char('1')));
        Set = Fixture.OpenAccountSet();
        // Done before the first ledger is made, since all ledgers work on this handle.
        RegisterSqlServerFunctions(Set->Handle());
        Year = QDate::fromString(Value("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString(), Qt::ISODate).year();
    }
    void TearDown() override
    {
        const QStringList differences = Ledger(TServerFixture::kAdminId).CheckBalances();
        EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
        // The ledgers were built on the handle of the set, so they go before it.
        Ledgers.clear();
        Set.reset();
        SetupTest::TearDown();
    }

    TLedger& Ledger(const QString& operatorId = kMaker)
    {
        // Indexing adds an empty entry for a new operator, filled on first use. The ledger lives
        // on the heap, so a returned reference stays good until TearDown.
        auto& ledger = Ledgers[operatorId];
        if (!ledger)
            ledger = std::make_unique<TLedger>(Set->Handle(), operatorId);
        return *ledger;
    }
    QString DateOf(int period, int day = 1) const { return QDate(Year, period, day).toString(Qt::ISODate); }
    QString AccountID(const QString& code)
    {
        return Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString();
    }
    // A finished voucher of the type, numbered next, by the maker.
    qint64 Save(const QString& date, const std::vector<TProcessingLine>& lines, const QString& maker = kMaker,
                int type = 1)
    {
        TVoucherHeaderInput header;
        header.Date = date;
        header.VoucherTypeID = type;
        header.Summary = QStringLiteral("测试凭证");
        // The header comes first because every line needs its id, and the commit comes last, once
        // the lines are in.
        const qint64 id = Ledger(maker).AddVoucherHeader(header);
        for (const TProcessingLine& line : lines) {
            TVoucherLineInput input;
            input.BillID = id;
            input.AccountID = AccountID(line.Code);
            input.Debit = line.Debit;
            input.Credit = line.Credit;
            input.ClientID = line.Client;
            input.Comment = QStringLiteral("摘要");
            Ledger(maker).AddVoucherLine(input);
        }
        Ledger(maker).CommitVoucher(id);
        return id;
    }
    // Cash into the bank; office costs against cash.
    qint64 SaveCash(const QString& date, double amount) { return Save(date, {{"1002", amount, 0}, {"1001", 0, amount}}); }
    qint64 SaveThreeLines(const QString& date)
    {
        // 30 + 20 in debit against 50 in credit, so the voucher balances.
        return Save(date, {{"560202", 30, 0}, {"560201", 20, 0}, {"1001", 0, 50}});
    }
    QString Header(qint64 id, const char* column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; the id is
        // bound.
        return Value(QStringLiteral("SELECT %1 FROM AAAAAHR WHERE BillID = ?").arg(column), {id}).toString();
    }

    std::unique_ptr<TDatabase> Set;
    std::map<QString, std::unique_ptr<TLedger>> Ledgers;
    int Year = 0;
};
