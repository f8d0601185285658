// The payroll engine on a small book: the pay items with the protected income-tax item, the base
// wages, the month's amounts staged until the saved-month marker writes them in one unit, the
// allocated month's lock and the piece-rate totals in whole fen.
#include "../ledger/LedgerBook.h"

#include "platform/Gbk.h"
#include "platform/calls/PayrollCalls.h"
#include "platform/calls/WorkRateCalls.h"
#include "server/ledger/OpeningBalances.h"
#include "server/payroll/Payroll.h"
#include "server/schema/AccountSetCommits.h"

#include <functional>

using namespace PayrollCalls;

namespace {

class PayrollTest : public LedgerBook {
protected:
    static constexpr int kZhang = 101;
    static constexpr int kSales = 102;

    void SetUp() override
    {
        LedgerBook::SetUp();
        AddOperator(kClerk, "");
        db->Exec("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID) VALUES"
                 " ('00001', '00000', 'E1', '张三', 0, 1, 101), ('00002', '00000', 'E2', '销售部', 1, 1, 102),"
                 " ('00003', '00000', 'E3', '李四', 0, 1, 103)");
        db->Exec("UPDATE AAAAADG SET deleted = 1 WHERE SelfID = '00003'");
        wages = SystemAccount(*db, "ACCOUNT_SHOULD_WAGE_ID");
        ASSERT_FALSE(wages.isEmpty());
        january = Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").c_str();
        february = Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 2").c_str();
    }

    TPayroll& Payroll(const QString& operatorId = kAdmin)
    {
        auto& payroll = payrolls[operatorId];
        if (!payroll)
            payroll = std::make_unique<TPayroll>(Ledger(operatorId));
        return *payroll;
    }

    int Add(const QString& name, const QString& type, const QString& account = {}, const QString& state = "Enabled",
            int order = 1)
    {
        return Payroll().SavePayItem({0, order, name, type, state, type == "I" ? wages : account, 0}, true);
    }

    static QStringList Column(const TDataPacket& rows, const QString& field)
    {
        int index = -1;
        for (int i = 0; i < rows.Fields.size(); ++i)
            if (rows.Fields[i].Name.compare(field, Qt::CaseInsensitive) == 0)
                index = i;
        QStringList values;
        for (const auto& row : rows.Rows)
            values << row[index].toString();
        return values;
    }

    static int RefusalOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const ELedgerError& refusal) {
            return refusal.Code;
        }
        return 0;
    }

    double Stored(int employee, int item, const QString& date) const
    {
        const std::string value = Scalar("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = " + std::to_string(employee)
                                         + " AND SalaryID = " + std::to_string(item) + " AND Date = '"
                                         + date.toStdString() + "'");
        return value.empty() ? -1 : std::stod(value);
    }

    static inline const QString kClerk = QStringLiteral("00009");
    std::map<QString, std::unique_ptr<TPayroll>> payrolls;
    QString wages, january, february;
};

TEST_F(PayrollTest, PayItemsKeepTheirOrderAndTheTaxItemLeadsTheDeductions)
{
    const int pension = Add("养老保险", "D", AccountId("2241"), "Enabled", 2);
    const int bonus = Add("绩效奖金", "I", {}, "Enabled", 3);
    const int post = Add("岗位津贴", "I", {}, "UnEnabled", 1);
    EXPECT_GT(pension, 0);
    EXPECT_NE(bonus, pension);
    EXPECT_EQ(Column(Payroll().PayItems(), "ShortName"), QStringList({"个人所得税", "岗位津贴", "养老保险", "绩效奖金"}));
    const TDataPacket columns = Payroll().PayItemColumns();
    EXPECT_EQ(Column(columns, "ShortName"), QStringList({"岗位津贴", "绩效奖金", "个人所得税", "养老保险"}));
    EXPECT_EQ(Column(columns, "ID")[2], "0");
    EXPECT_EQ(Column(columns, "Tax")[2], "0") << "the tax never enters its own base";
    EXPECT_EQ(Column(columns, "state")[0], "UnEnabled");

    // Changing keeps the id; the order number is what the window sends.
    EXPECT_EQ(Payroll().SavePayItem({post, 1, "岗位补贴", "I", "Enabled", wages, 0}, false), post);
    EXPECT_EQ(Column(Payroll().PayItems(), "ShortName")[1], "岗位补贴");
}

TEST_F(PayrollTest, PayItemRefusalsChangeNothing)
{
    const int pension = Add("养老保险", "D", AccountId("2241"));
    const int paused = Add("其他扣款", "D", {}, "UnEnabled");
    const QString tooLong = QString(33, QChar(0x5de5)) + "x"; // 67 GBK bytes
    ASSERT_EQ(GbkByteLength(tooLong), 67);
    struct Case {
        const char* Name;
        int Code;
        std::function<void()> Action;
    };
    const Case cases[] = {
        {"empty name", Codes::BadName, [&] { Add("  ", "D"); }},
        {"67 bytes", Codes::BadName, [&] { Add(tooLong, "D"); }},
        {"an addition off the wages account", Codes::BadSubject,
         [&] { Payroll().SavePayItem({0, 1, "加班费", "I", "Enabled", AccountId("1001"), 0}, true); }},
        {"a deduction on a class", Codes::BadSubject,
         [&] { Add("扣款", "D", QString::fromStdString(Scalar("SELECT SelfID FROM AAAAAGE WHERE NodeSum > 0 LIMIT 1"))); }},
        {"the tax item made an addition", Codes::TaxItemProtected,
         [&] { Payroll().SavePayItem({0, 0, "个人所得税", "I", "Enabled", wages, 0}, false); }},
        {"the tax item paused", Codes::TaxItemProtected,
         [&] { Payroll().SavePayItem({0, 0, "个人所得税", "D", "UnEnabled", {}, 0}, false); }},
        {"the tax item deleted", Codes::TaxItemProtected, [&] { Payroll().DeletePayItem(0); }},
        {"an item in use deleted", Codes::ItemInUse, [&] { Payroll().DeletePayItem(pension); }},
        {"an unknown item changed", Codes::NoSuchItem,
         [&] { Payroll().SavePayItem({77, 1, "X", "D", "Enabled", {}, 0}, false); }},
        {"a clerk without the right", Codes::NoRight, [&] { Payroll(kClerk).DeletePayItem(paused); }},
    };
    const std::string before = Scalar("SELECT group_concat(Id || ShortName || type || state, ';') FROM AAAAAIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RefusalOf(c.Action), c.Code);
    }
    EXPECT_EQ(Scalar("SELECT group_concat(Id || ShortName || type || state, ';') FROM AAAAAIR"), before);

    // A paused item with stored amounts keeps its history; without them it goes.
    Payroll().SaveWageAmount(kZhang, paused, january, 50);
    Payroll().SaveWageAmount(kSavedMonth, kSavedMonth, january, 50);
    EXPECT_EQ(RefusalOf([&] { Payroll().DeletePayItem(paused); }), Codes::ItemInUse);
    const int spare = Add("备用", "D", {}, "UnEnabled");
    EXPECT_EQ(RefusalOf([&] { Payroll().DeletePayItem(spare); }), 0);
}

TEST_F(PayrollTest, BaseWagesAreWholeFenOfALiveEmployee)
{
    Payroll().SaveBaseWage(kZhang, 5200.5, 0);
    EXPECT_EQ(Scalar("SELECT Emolument || '/' || Incumbency FROM AAAAADG WHERE IndexID = 101"), "5200.5/0");
    struct Case {
        const char* Name;
        int Employee;
        double Wage;
        int Code;
    };
    for (const Case& c : {Case{"a class", kSales, 100, Codes::EmployeeIsClass},
                          Case{"deleted", 103, 100, Codes::NoSuchEmployee},
                          Case{"unknown", 999, 100, Codes::NoSuchEmployee},
                          Case{"negative", kZhang, -1, Codes::BadBaseWage},
                          Case{"above 10^12", kZhang, 1e12 + 1, Codes::BadBaseWage},
                          Case{"below the fen", kZhang, 10.005, Codes::AmountNotInFen}}) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RefusalOf([&] { Payroll().SaveBaseWage(c.Employee, c.Wage, 1); }), c.Code);
    }
    EXPECT_EQ(RefusalOf([&] { Payroll(kClerk).SaveBaseWage(kZhang, 1, 1); }), Codes::NoRight);
    EXPECT_EQ(Scalar("SELECT Emolument FROM AAAAADG WHERE IndexID = 101"), "5200.5");
}

// A deleted row that kept the IndexID of a live employee keeps its own wage: a save writes the
// live employee it checked, not every row of the id.
TEST_F(PayrollTest, ABaseWageWritesTheLiveEmployeeAlone)
{
    db->Exec("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
             " Incumbency, deleted) VALUES ('00004', '00000', 'E4', '旧张三', 0, 1, 101, 800, 0, 1)");
    Payroll().SaveBaseWage(kZhang, 3000, 1);
    EXPECT_EQ(Scalar("SELECT group_concat(SelfID || ' ' || Emolument || ' ' || Incumbency, ', ') FROM"
                     " (SELECT * FROM AAAAADG WHERE IndexID = 101 ORDER BY SelfID)"),
              "00001 3000.0 1, 00004 800.0 0");
}

TEST_F(PayrollTest, AMonthsAmountsAreWrittenOnlyWithItsMarker)
{
    const int bonus = Add("绩效奖金", "I");
    Payroll().SaveWageAmount(kZhang, kBaseWageItem, january, 5000);
    Payroll().SaveWageAmount(kZhang, bonus, january, 300);
    Payroll().SaveWageAmount(kZhang, bonus, january, 320.5); // the last value sent wins

    // The session sees what it staged; another session and the tables see nothing yet.
    EXPECT_EQ(Column(Payroll().WageAmounts(kZhang, january, january), "SumTo"), QStringList({"5000", "320.5"}));
    TPayroll other(Ledger(kMaker));
    EXPECT_TRUE(other.WageAmounts(kZhang, january, january).Rows.isEmpty());
    EXPECT_EQ(Stored(kZhang, bonus, january), -1);

    Payroll().SaveWageAmount(kSavedMonth, kSavedMonth, january, 5320.5);
    EXPECT_EQ(Stored(kZhang, kBaseWageItem, january), 5000);
    EXPECT_EQ(Stored(kZhang, bonus, january), 320.5);
    EXPECT_EQ(Stored(kSavedMonth, kSavedMonth, january), 5320.5);
    EXPECT_EQ(Column(other.WageAmounts(kZhang, january, february), "SumTo"), QStringList({"5000", "320.5"}));

    // A session that ends before its marker leaves nothing.
    {
        TPayroll leaving(Ledger());
        leaving.SaveWageAmount(kZhang, bonus, february, 999);
    }
    EXPECT_EQ(Stored(kZhang, bonus, february), -1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAIP"), "3");
}

// Saved again, a month keeps one record per employee and item with the last value sent, also where
// an older record stood twice.
TEST_F(PayrollTest, AMonthSavedAgainKeepsOneRecordPerItemWithTheLastValue)
{
    const int bonus = Add("绩效奖金", "I");
    const int overtime = Add("加班费", "I");
    Payroll().SaveWageAmount(kZhang, kBaseWageItem, january, 5000);
    Payroll().SaveWageAmount(kZhang, bonus, january, 300);
    Payroll().SaveWageAmount(kSavedMonth, kSavedMonth, january, 5300);
    db->Exec(QString("INSERT INTO AAAAAIP (ETypeRec, SalaryID, SumTo, Date) VALUES (101, %1, 7, '%2'), (101, %1, 8, '%2')")
                 .arg(overtime).arg(january).toStdString());

    Payroll().SaveWageAmount(kZhang, kBaseWageItem, january, 5000); // unchanged
    Payroll().SaveWageAmount(kZhang, bonus, january, 310);
    Payroll().SaveWageAmount(kZhang, overtime, january, 12.5);
    Payroll().SaveWageAmount(kSavedMonth, kSavedMonth, january, 5322.5);

    EXPECT_EQ(Scalar("SELECT group_concat(SalaryID || ':' || SumTo, ',') FROM (SELECT SalaryID, SumTo FROM AAAAAIP"
                     " WHERE ETypeRec = 101 ORDER BY SalaryID)"),
              QString("-1:5000.0,%1:310.0,%2:12.5").arg(bonus).arg(overtime).toStdString());
    EXPECT_EQ(Stored(kSavedMonth, kSavedMonth, january), 5322.5);
}

TEST_F(PayrollTest, WageAmountRefusals)
{
    const int bonus = Add("绩效奖金", "I");
    Payroll().SaveWageAmount(kAllocatedMonth, kAllocatedMonth, february, 1);
    struct Case {
        const char* Name;
        int Employee, Item;
        QString Date;
        double Amount;
        int Code;
    };
    const Case cases[] = {
        {"an allocated month", kZhang, bonus, february, 10, Codes::Failed},
        {"its marker too", kSavedMonth, kSavedMonth, february, 10, Codes::Failed},
        {"a class", kSales, bonus, january, 10, Codes::EmployeeIsClass},
        {"an unknown employee", 999, bonus, january, 10, Codes::NoSuchEmployee},
        {"an unknown item", kZhang, 77, january, 10, Codes::NoSuchItem},
        {"no period starts there", kZhang, bonus, "2026-01-15", 10, Codes::BadKeyDate},
        {"below the fen", kZhang, bonus, january, 0.001, Codes::AmountNotInFen},
        {"a payment in mid-month", kPaidMonth, kPaidMonth, "2026-03-02", 10, Codes::BadKeyDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RefusalOf([&] { Payroll().SaveWageAmount(c.Employee, c.Item, c.Date, c.Amount); }), c.Code);
    }
    EXPECT_EQ(RefusalOf([&] { Payroll(kClerk).SaveWageAmount(kZhang, bonus, january, 1); }), Codes::NoRight);
    EXPECT_EQ(RefusalOf([&] { Payroll(kClerk).SaveWageAmount(kAllocatedMonth, kAllocatedMonth, january, 1); }),
              Codes::NoRight);
    Payroll().SaveWageAmount(kSavedMonth, kSavedMonth, january, 0);
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAIP WHERE ETypeRec >= 0"), "0");
}

// A session keeps what the checks of its amounts read; a commit of any session, and a unit of
// work of its own that rolls back, must still be seen by the next amount.
TEST_F(PayrollTest, TheChecksOfAnAmountSeeEveryCommitAndNoRolledBackChange)
{
    db->Exec("PRAGMA journal_mode = WAL");
    PrepareStoredAccountSetConnection(*db);
    TestDb another(folder.filePath("book.db"));
    PrepareStoredAccountSetConnection(another);
    ASSERT_NE(CommitCountOf(*db), nullptr); // the kept facts are in use
    const int bonus = Add("绩效奖金", "I");
    const auto refusal = [&](int item, const QString& date) {
        return RefusalOf([&] { Payroll().SaveWageAmount(kZhang, item, date, 10); });
    };
    ASSERT_EQ(refusal(bonus, january), 0);
    ASSERT_EQ(refusal(kBaseWageItem, february), 0);

    struct Case {
        const char* Name;
        std::string Change, Undo;
        int Item;
        QString Date;
        int Code;
    };
    const std::string zhang = " WHERE IndexID = " + std::to_string(kZhang);
    const Case cases[] = {
        {"made a class", "UPDATE AAAAADG SET NodeSum = 1" + zhang, "UPDATE AAAAADG SET NodeSum = 0" + zhang, bonus,
         january, Codes::EmployeeIsClass},
        {"deleted", "UPDATE AAAAADG SET deleted = 1" + zhang, "UPDATE AAAAADG SET deleted = 0" + zhang, kBaseWageItem,
         february, Codes::NoSuchEmployee},
        {"the month allocated",
         "INSERT INTO AAAAAIP (ETypeRec, SalaryID, SumTo, Date) VALUES (-400, -400, 1, '" + february.toStdString() + "')",
         "DELETE FROM AAAAAIP WHERE ETypeRec = -400", kBaseWageItem, february, Codes::Failed},
        {"the item gone", "DELETE FROM AAAAAIR WHERE Id = " + std::to_string(bonus),
         "INSERT INTO AAAAAIR (Id, orderid, ShortName, type, state, Tax, AccountID, Undel) VALUES (" +
             std::to_string(bonus) + ", 1, '绩效奖金', 'I', 'Enabled', 0, '" + wages.toStdString() + "', 0)",
         bonus, january, Codes::NoSuchItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        another.Exec(c.Change);
        EXPECT_EQ(refusal(c.Item, c.Date), c.Code) << "another session's commit";
        another.Exec(c.Undo);
        EXPECT_EQ(refusal(c.Item, c.Date), 0);
        {
            TUnitOfWork unit(*db, "a change rolled back");
            db->Exec(c.Change);
            EXPECT_EQ(refusal(c.Item, c.Date), c.Code) << "the session's own unit of work";
        }
        EXPECT_EQ(refusal(c.Item, c.Date), 0) << "after its rollback";
    }
}

TEST_F(PayrollTest, PieceRateTotalsAreSumsOfRecordsKeptToTheFen)
{
    db->Exec("INSERT INTO AAAAAIS (id, ShortName, ParentID, cost) VALUES (1, '粗车', 1, 1.5)");
    // 4.166625 is kept as 4.17, so the month's total is the sum of what each record shows.
    for (double amount : {4.166625, 10.0, 0.005})
        Payroll().SavePieceRateRecord({0, "2026-01-10", "00001", 1, 1.5, amount});
    Payroll().SavePieceRateRecord({0, "2026-02-01", "00001", 1, 1, 100});
    EXPECT_EQ(Payroll().PieceRateTotal("00001", "2026-01-01", "2026-01-31"), 1418);
    EXPECT_EQ(Payroll().PieceRateTotal("00002", "2026-01-01", "2026-12-31"), 0);
    EXPECT_EQ(RefusalOf([&] { Payroll().SavePieceRateRecord({0, "2026-01-10", "00002", 1, 1, 1}); }),
              WorkRateCalls::Codes::Failed);
}

} // namespace
