// The demo account set and the posted totals: balanced openings and vouchers, vouchers in every
// state, records the lines refer to, and totals that agree with the posted lines.
#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/accountset/DemoAccountSet.h"
#include "server/accountset/PasswordStore.h"
#include "server/ledger/KeptBalances.h"
#include "server/schema/Schema.h"
#include "server/storage/Statement.h"
#include "TestDb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace {

// One demo set for the whole suite: the tests only read it.
class DemoAccountSet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        master = new TestDb(dir->filePath("master.db"));
        PrepareMasterConnection(*master);
        created = CreateDemoAccountSet(*master, dir->filePath("data"), {"demo-secret", "clerk-secret"});
        set = new TestDb(created.filePath);
        PrepareAccountSetConnection(*set);
    }
    static void TearDownTestSuite()
    {
        delete set;
        delete master;
        delete dir;
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline TestDb* master = nullptr;
    static inline TestDb* set = nullptr;
    static inline CreatedAccountSet created;
};

TEST_F(DemoAccountSet, IsListedAsDemo)
{
    EXPECT_EQ(master->Scalar("SELECT DBName || '|' || DBCaption FROM QuillDataBaseCW"), "DEMO|演示账套");
    EXPECT_EQ(set->Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'CO_LongName'"),
              "杭州明远商贸有限公司");
    EXPECT_EQ(set->Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'INIOVER'"), "1");
    EXPECT_EQ(set->Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'period'"), "2");
    EXPECT_EQ(set->Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'AdminName'"), "李娜");
    // A second demo is refused and leaves the first alone.
    const std::string error = ErrorOf([] { CreateDemoAccountSet(*master, dir->filePath("data"), {"x", "x"}); });
    EXPECT_NE(error.find("\"DEMO\" already exists"), std::string::npos) << error;
    EXPECT_FALSE(CreateDemoOnFirstStart(*master, dir->filePath("data"), {"x", "x"}));
    EXPECT_EQ(master->Scalar("SELECT count(*) FROM QuillDataBaseCW"), "1");
}

// The operators' stored rights are the unions of their groups; the bookkeeper may not also be the
// cashier.
TEST_F(DemoAccountSet, OperatorsHaveTheRightsOfTheirGroups)
{
    const auto rightsOf = [](const char* code) {
        return QString::fromStdString(set->Scalar(QString("SELECT o.[Limit] FROM AAAAAHA o JOIN AAAAADG e ON e.SelfID = o.PersonID"
                                   " WHERE e.CodeName = '%1'").arg(code).toStdString()));
    };
    EXPECT_EQ(rightsOf("002"), QString(500, '1'));
    const QString bookkeeper = rightsOf("003");
    ASSERT_EQ(bookkeeper.size(), 500);
    EXPECT_EQ(bookkeeper[200 - 1], '1');
    EXPECT_EQ(bookkeeper[170 - 1], '1');
    EXPECT_EQ(bookkeeper[404 - 1], ' ');
    EXPECT_EQ(rightsOf("004")[404 - 1], '1');
    EXPECT_EQ(rightsOf("004")[200 - 1], ' ');
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAGY y JOIN AAAAAGX a ON a.Id = y.GroupA JOIN AAAAAGX b"
                          " ON b.Id = y.GroupB WHERE a.GroupName = '记账员' AND b.GroupName = '出纳'"),
              "1");
}

TEST(DemoOnFirstStart, CreatesTheDemoInAnEmptyMasterList)
{
    QTemporaryDir dir;
    TestDb master(dir.filePath("master.db"));
    PrepareMasterConnection(master);
    EXPECT_TRUE(CreateDemoOnFirstStart(master, dir.filePath("data"), {"first", ""}));
    EXPECT_EQ(master.Scalar("SELECT DBName FROM QuillDataBaseCW"), "DEMO");
    EXPECT_TRUE(QFile::exists(dir.filePath("data/DEMO.db")));
}

// The administrator starts with the administrator's password, the other operators with theirs.
TEST_F(DemoAccountSet, EveryOperatorHasAHashOfItsOwn)
{
    const auto store = PasswordStore::Open(dir->filePath("data"));
    const QList<QVariantList> hashes =
        store->Query("SELECT OperatorID, Hash FROM QuillOperatorPassword WHERE DBName = 'demo'");
    ASSERT_GE(hashes.size(), 2);
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHA"), std::to_string(hashes.size()));
    QSet<QString> distinct;
    for (const QVariantList& row : hashes) {
        SCOPED_TRACE(row[0].toString().toStdString());
        distinct.insert(row[1].toString());
        const bool admin = row[0].toString() == "00000";
        EXPECT_TRUE(PasswordStore::Verify(*store, "DEMO", row[0].toString(), admin ? "demo-secret" : "clerk-secret"));
        EXPECT_FALSE(PasswordStore::Verify(*store, "DEMO", row[0].toString(), admin ? "clerk-secret" : "demo-secret"));
    }
    EXPECT_EQ(distinct.size(), hashes.size()) << "no two operators share a hash";
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHA WHERE ifnull(Password, '') <> ''"), "0");
}

TEST_F(DemoAccountSet, HoldsTheRecordsOfEveryKind)
{
    const std::pair<const char*, const char*> counts[] = {
        {"SELECT count(*) FROM AAAAABS", "5"},
        {"SELECT count(*) FROM AAAAADG WHERE SelfID <> '00000' AND NodeSum = 0", "11"},
        // A class of employees with a sub-class, each holding an employee.
        {"SELECT group_concat(c.CodeName || ':' || c.NodeSum || ':' || (SELECT group_concat(e.CodeName) FROM AAAAADG e"
         " WHERE e.ParentID = c.SelfID AND e.NodeSum = 0), ',') FROM AAAAADG c WHERE c.NodeSum > 0", "100:2:101,110:1:111"},
        {"SELECT count(*) FROM AAAAADG WHERE Incumbency = 0", "1"},
        {"SELECT group_concat(ShortName || type || Tax, ',') FROM (SELECT * FROM AAAAAIR ORDER BY orderid, Id)",
         "个人所得税D0,岗位津贴I1,绩效奖金I1,加班费I1,养老保险D1,医疗保险D1,失业保险D1,住房公积金D1,其他扣款D0"},
        {"SELECT count(*) FROM AAAAABY WHERE isClient IN (0, 1, 4, 5)", "5"},
        {"SELECT count(*) FROM AAAAABY WHERE isClient IN (0, 2, 4, 5)", "4"},
        {"SELECT count(*) FROM AAAAAIJ WHERE NodeSum = 0", "3"},
        {"SELECT count(*) FROM AAAAAIK", "6"},
        {"SELECT count(*) FROM AAAAAAJ", "3"},
        {"SELECT count(*) FROM AAAAAHA", "4"},
        // Every employee's department but that of the one without, and every unit's area exist.
        {"SELECT group_concat(CodeName) FROM AAAAADG e WHERE e.SelfID <> '00000' AND e.NodeSum = 0 AND NOT EXISTS"
         " (SELECT 1 FROM AAAAABS d WHERE d.SelfID = e.BranchID)", "111"},
        {"SELECT count(*) FROM AAAAABY u WHERE NOT EXISTS (SELECT 1 FROM AAAAAAJ a WHERE a.SelfID = u.AreaID)", "0"},
        {"SELECT count(*) FROM AAAAAIJ p WHERE ParentID <> '00000' AND NOT EXISTS"
         " (SELECT 1 FROM AAAAAIJ c WHERE c.SelfID = p.ParentID AND c.NodeSum > 0)", "0"},
        {"SELECT count(*) FROM AAAAAHA o WHERE PersonID <> '00000' AND NOT EXISTS"
         " (SELECT 1 FROM AAAAADG e WHERE e.SelfID = o.PersonID)", "0"},
    };
    for (const auto& [sql, expected] : counts) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(set->Scalar(sql), expected);
    }
}

TEST_F(DemoAccountSet, OpeningBalancesBalance)
{
    EXPECT_EQ(set->Scalar("SELECT printf('%.2f|%.2f', sum(DebitTTL00), sum(LendTTL00)) FROM AAAAAGE"
                          " WHERE NodeSum = 0"),
              "1179188.00|1179188.00");
    // The class roots carry the rolled-up openings, and they balance too.
    EXPECT_EQ(set->Scalar("SELECT printf('%.2f', sum(DebitTTL00) - sum(LendTTL00)) FROM AAAAAGE"
                          " WHERE length(SelfID) = 5"),
              "0.00");
    EXPECT_EQ(set->Scalar("SELECT printf('%.2f', DebitTTL00) FROM AAAAAGE WHERE CodeName = '1002'"),
              "547088.00");
    EXPECT_EQ(set->Scalar("SELECT Quantity FROM AAAAAGP p JOIN AAAAAGE a ON a.SelfID = p.AccountID"
                          " WHERE a.CodeName = '140501'"),
              "40.0");
    // Every account kept by item or quantity holds the sums of its opening rows.
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAGE a WHERE a.NodeSum = 0"
                          " AND a.CheckDep + a.CheckBType + a.CheckEType + a.CheckClient + a.CheckMType + a.CheckQty > 0"
                          " AND (round(a.DebitTTL00 - a.LendTTL00, 2) <> (SELECT round(coalesce(sum(r.DebitTTL00"
                          " - r.LendTTL00), 0), 2) FROM OpeningItem r WHERE r.AccountID = a.SelfID))"),
              "0");
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM OpeningItem"), "8");
}

TEST_F(DemoAccountSet, EveryVoucherBalancesAndUsesLeafAccounts)
{
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM (SELECT BillID FROM AAAAAHO GROUP BY BillID"
                          " HAVING abs(sum(DebitTotal) - sum(LendTotal)) >= 0.005)"),
              "0");
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHR h WHERE NOT EXISTS"
                          " (SELECT 1 FROM AAAAAHO o WHERE o.BillID = h.BillID)"),
              "0");
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHO o LEFT JOIN AAAAAGE a ON a.SelfID = o.AccountID"
                          " WHERE a.SelfID IS NULL OR a.NodeSum > 0"),
              "0");
    // Voucher numbers run from 1 in each period without gaps.
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM (SELECT Period, max(VoucherNo) m, count(*) n"
                          " FROM AAAAAHR GROUP BY Period) WHERE m <> n"),
              "0");
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHR h JOIN AAAAAGH p ON p.Period = h.Period"
                          " WHERE h.Date NOT BETWEEN p.StartDate AND p.EndDate"),
              "0");
}

TEST_F(DemoAccountSet, VouchersAreInEveryState)
{
    // Period 1 entirely posted; period 2 posted, audited only and entered only.
    const char* states =
        "SELECT group_concat(Period || ':' || state || ':' || n) FROM (SELECT Period, CASE"
        " WHEN length(trim(AccountE)) >= 5 THEN 'posted' WHEN trim(CheckE) <> '' THEN 'audited'"
        " ELSE 'entered' END AS state, count(*) AS n FROM AAAAAHR GROUP BY 1, 2 ORDER BY 1, 2)";
    // January's include the copier's addition; February's entered ones the vouchers of its two
    // asset additions and of the copier's scrapping.
    EXPECT_EQ(set->Scalar(states), "1:posted:25,2:audited:5,2:entered:10,2:posted:8");
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHR WHERE [checke] = '' AND length(accounte) >= 5"),
              "0");
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHR WHERE length(accounte) >= 5 AND CasherID = ''"
                          " AND EXISTS (SELECT 1 FROM AAAAAHO o WHERE o.BillID = AAAAAHR.BillID AND"
                          " (o.AccountID LIKE '0000100003%' OR o.AccountID LIKE '0000100004%'))"),
              "0");
}

// February's wages are not yet allocated, and no voucher made by hand accrues them: the
// allocation of the month books them once.
TEST_F(DemoAccountSet, FebruarysWagesAreAccruedByNoVoucherBeforeTheirAllocation)
{
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
                          " JOIN AAAAAGE a ON a.SelfID = o.AccountID"
                          " WHERE h.Period = 2 AND a.CodeName LIKE '2211%' AND o.LendTotal <> 0"),
              "0");
}

// A dollar account with its rates, cash-flow items with allocated vouchers, phrases, and vouchers
// of a second maker.
TEST_F(DemoAccountSet, HoldsWhatTheVoucherWindowsNeed)
{
    const std::pair<const char*, const char*> values[] = {
        {"SELECT count(*) || '|' || min(Rate) || '|' || max(Rate) FROM AAAAAGW w JOIN AAAAAGV v"
         " ON v.ForeignId = w.ForeignID WHERE v.ShortName = '美元' AND w.Year = 2026",
         "12|7.008|7.03"},
        {"SELECT w.Flat || '|' || r.Rate || '|' || r.Period FROM AAAAAGE a JOIN AAAAAGW r ON"
         " r.SelfID = a.foreignRateID JOIN AAAAAGV w ON w.ForeignID = r.ForeignID WHERE"
         " a.CodeName = '100203' AND a.CheckWaiBi = 1",
         "$|7.0152|2"},
        {"SELECT printf('%.2f|%.4f', sum(DebitForeignTotal) - sum(LendForeignTotal), max(ForeignRate))"
         " FROM AAAAAHO o JOIN AAAAAGE a ON a.SelfID = o.AccountID WHERE a.CodeName = '100203'",
         "3000.00|7.0288"},
        // The demo's items grown to the standard list of its system; the standard statements.
        {"SELECT count(*) || '|' || sum(NodeSum) FROM AAAAAGJ", "19|16"},
        {"SELECT group_concat(CodeName) FROM (SELECT CodeName FROM AAAAAGJ WHERE ParentID = (SELECT id FROM AAAAAGJ WHERE CodeName = '02') ORDER BY CodeName)",
         "0201,0202,0203,0204,0205"},
        {"SELECT count(DISTINCT SelfID) FROM AAAAAGK WHERE SelfID IN (-100, -200, -300, -400)", "4"},
        {"SELECT count(DISTINCT BillID) || '|' || printf('%.2f', sum(Inflow)) || '|' ||"
         " printf('%.2f', sum(Outflow)) FROM CashFlowAllocation",
         "10|293644.00|262782.00"},
        {"SELECT count(*) FROM CashFlowDone WHERE Done = 1", "10"},
        {"SELECT sum(TypeID = 0) || '|' || sum(TypeID <> 0) FROM SummaryPhrase", "3|11"},
        {"SELECT group_concat(n) FROM (SELECT e.CodeName || ':' || count(*) AS n FROM AAAAAHR h"
         " JOIN AAAAADG e ON e.SelfID = h.AuditingMan GROUP BY e.CodeName ORDER BY e.CodeName)",
         "00000:4,003:41,004:3"},
    };
    for (const auto& [sql, expected] : values) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(set->Scalar(sql), expected);
    }
}

TEST_F(DemoAccountSet, PostedTotalsAgreeWithThePostedLines)
{
    EXPECT_TRUE(CheckBalances(*set).isEmpty()) << CheckBalances(*set).join("\n").toStdString();
    // Bank: the account and its class root see the same posted lines.
    const std::string bank = "SELECT printf('%.2f|%.2f', DebitTotal, LendTotal) FROM AAAAAIM"
                             " WHERE AccountID = '0000100004' AND Period = ";
    EXPECT_EQ(set->Scalar(bank + "1"), "93644.00|169017.00");
    EXPECT_EQ(set->Scalar("SELECT printf('%.2f|%.2f', sum(DebitTotal), sum(LendTotal)) FROM AAAAAHO o"
                          " JOIN AAAAAHR h ON h.BillID = o.BillID WHERE o.AccountID LIKE '0000100004%'"
                          " AND h.Period = 1"),
              "93644.00|169017.00");
    // A trial balance of the class roots balances in every period.
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM (SELECT Period FROM AAAAAIM WHERE length(AccountID) = 5"
                          " GROUP BY Period HAVING abs(sum(DebitTotal) - sum(LendTotal)) >= 0.005)"),
              "0");
    // The profit and loss accounts are carried forward in January.
    EXPECT_EQ(set->Scalar("SELECT printf('%.2f', sum(DebitTotal) - sum(LendTotal)) FROM AAAAAIM"
                          " WHERE AccountID IN ('00003', '00004') AND Period = 1"),
              "0.00");
    // Wages payable: opening 45000, paid and accrued in January, paid again in February.
    EXPECT_EQ(set->Scalar("SELECT printf('%.2f', sum(LendTotal - DebitTotal)) FROM AAAAAIM a JOIN"
                          " AAAAAGE g ON g.SelfID = a.AccountID WHERE g.CodeName = '221101'"),
              "0.00");
}

} // namespace

// The demo's fixed assets agree with its books: the opening cards add up to the openings of the
// cost and accumulated-depreciation accounts, every method has a card and every card equipment,
// and the February addition has its one voucher.
TEST_F(DemoAccountSet, FixedAssetsAgreeWithTheBooks)
{
    EXPECT_EQ(set->Scalar("SELECT sum(OriTotal) || '|' || sum(Hisdep) FROM AAAAAID WHERE isStart = 0"),
              "320000.0|64000.0");
    EXPECT_EQ(set->Scalar("SELECT DebitTTL00 || '|' || (SELECT LendTTL00 FROM AAAAAGE WHERE CodeName = '1602')"
                          " FROM AAAAAGE WHERE CodeName = '1601'"),
              "320000.0|64000.0");
    EXPECT_EQ(set->Scalar("SELECT count(DISTINCT Deptype) FROM AAAAAID WHERE isStart = 0"), "4");
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAID c WHERE NOT EXISTS"
                          " (SELECT 1 FROM AssetEquipment e WHERE e.BillID = c.BillID)"),
              "0");
    EXPECT_EQ(set->Scalar("SELECT count(*) || '|' || group_concat(mode) FROM (SELECT DISTINCT mode FROM AAAAAIA)"),
              "3|1,2,3");
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAIA WHERE mode = 2 AND ntype = 0 AND AccountID IS NULL"), "0");
    EXPECT_EQ(set->Scalar("SELECT group_concat(v, ',') FROM (SELECT c.CodeName || '|' || h.Date || '|' ||"
                          " (SELECT sum(DebitTotal) FROM AAAAAHO o WHERE o.BillID = h.BillID) AS v"
                          " FROM AAAAAHR h JOIN AAAAAID c ON c.acountcode = h.OriginVchcode"
                          " WHERE h.ModeNo = 2 AND h.Draft = 2 ORDER BY c.CodeName)"),
              "GD005|2026-02-10|8000.0,GD006|2026-01-15|3000.0,GD007|2026-02-05|12000.0");
}

// The demo's asset operations: the truck's workloads of January and February, the unused
// generator that takes no depreciation, and February's scrapping of the copier, whose voucher
// takes the card off the books (cost, accumulated depreciation, the net value to clearing).
TEST_F(DemoAccountSet, AssetOperationsCoverWorkloadsADecreaseAndACardWithoutDepreciation)
{
    EXPECT_EQ(set->Scalar("SELECT group_concat(w.Period || ':' || w.Quantity, ',') FROM (SELECT * FROM AAAAAIF"
                          " ORDER BY Period) w JOIN AAAAAID c ON c.BillID = w.FixCode"
                          " WHERE c.CodeName = 'GD003' AND trim(c.Deptype) = '工作量法'"),
              "1:3600.0,2:4200.0");
    EXPECT_EQ(set->Scalar("SELECT group_concat(CodeName) FROM AAAAAID WHERE IsBaseInfo = 0 AND DoFixDep = 0"), "GD007");
    EXPECT_EQ(set->Scalar("SELECT c.CodeName || '|' || d.Period || '|' || d.Date || '|' || c.Deleted FROM AAAAAIB d"
                          " JOIN AAAAAID c ON c.BillID = d.fixcode"),
              "GD006|2|2026-02-20|1");
    EXPECT_EQ(set->Scalar("SELECT group_concat(v, ',') FROM (SELECT g.CodeName || ':' || o.DebitTotal || '/' ||"
                          " o.LendTotal AS v FROM AAAAAIB d JOIN AAAAAHR h ON h.OriginVchcode = d.acountcode"
                          " AND h.ModeNo = 2 AND h.Draft = 2 JOIN AAAAAHO o ON o.BillID = h.BillID JOIN AAAAAGE g"
                          " ON g.SelfID = o.AccountID ORDER BY g.CodeName)"),
              "1601:0.0/3000.0,1602:2850.0/0.0,1606:150.0/0.0");
}

namespace {

// The saved months of wages: each employee's tax is the law's quick-deduction form of his
// taxable base above 5000 (base wage, piece-rate wages, every taxable item, the taxable
// deductions subtracted), and the saved-month marker holds the sum of the nets.
TEST_F(DemoAccountSet, TheSavedMonthsOfWagesAreTaxedAndTotalledToTheFen)
{
    const auto fen = [&](const std::string& sql) { return std::stoll(set->Scalar("SELECT CAST(round(coalesce((" + sql + "), 0) * 100) AS INTEGER)")); };
    EXPECT_EQ(set->Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'TaxInitTotal'"), "5000");
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAIO"), "7");
    for (const int period : {1, 2}) {
        SCOPED_TRACE(period);
        const std::string p = std::to_string(period);
        const std::string month = "(SELECT StartDate FROM AAAAAGH WHERE Period = " + p + ")";
        const std::string monthEnd = "(SELECT EndDate FROM AAAAAGH WHERE Period = " + p + ")";
        const int employees = std::stoi(set->Scalar("SELECT count(DISTINCT ETypeRec) FROM AAAAAIP WHERE ETypeRec > 0 AND Date = " + month));
        EXPECT_EQ(employees, 10);
        qint64 nets = 0;
        for (int row = 0; row < employees; ++row) {
            const std::string employee = "(SELECT DISTINCT ETypeRec FROM AAAAAIP WHERE ETypeRec > 0 AND Date = " + month
                                         + " ORDER BY ETypeRec LIMIT 1 OFFSET " + std::to_string(row) + ")";
            const std::string amounts = "FROM AAAAAIP p JOIN AAAAAIR i ON i.Id = p.SalaryID WHERE p.Date = " + month
                                        + " AND p.ETypeRec = " + employee;
            const qint64 base = fen("SELECT SumTo FROM AAAAAIP WHERE SalaryID = -1 AND Date = " + month + " AND ETypeRec = " + employee);
            const qint64 pieceRate = fen("SELECT sum(SumTo) FROM AAAAAIT WHERE Date BETWEEN " + month + " AND " + monthEnd
                                         + " AND PersonID = (SELECT SelfID FROM AAAAADG WHERE IndexID = " + employee + ")");
            const qint64 taxable = base + pieceRate + fen("SELECT sum(CASE WHEN i.type = 'I' THEN p.SumTo ELSE -p.SumTo END) " + amounts + " AND i.Tax = 1");
            const qint64 tax = fen("SELECT p.SumTo " + amounts + " AND i.Id = 0");
            const qint64 x = taxable - 500000;
            struct TLaw { qint64 UpTo; int Percent; qint64 Quick; };
            const TLaw law[] = {{300000, 3, 0}, {1200000, 10, 21000}, {2500000, 20, 141000}, {INT64_MAX, 25, 266000}};
            qint64 expected = 0;
            for (const TLaw& step : law)
                if (x > 0 && x <= step.UpTo) {
                    expected = (x * step.Percent + 50) / 100 - step.Quick;
                    break;
                }
            EXPECT_EQ(tax, expected) << "employee " << set->Scalar("SELECT " + employee);
            nets += base + pieceRate + fen("SELECT sum(CASE WHEN i.type = 'I' THEN p.SumTo ELSE -p.SumTo END) " + amounts);
        }
        EXPECT_EQ(fen("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = -100 AND SalaryID = -100 AND Date = " + month), nets);
    }
}

// January allocated by employee and paid, both vouchers posted: the allocation's debit per
// standing subject is what the employees in service earned (base wage, piece-rate wages and
// additions less the deductions kept in wages payable), its credit the month's actual total on
// wages payable and each other deduction on its own subject; the payment pays that total from
// the wage account. February is saved but neither allocated nor paid.
TEST_F(DemoAccountSet, JanuaryIsAllocatedPostedAndPaid)
{
    const auto fen = [&](const std::string& sql) { return std::stoll(set->Scalar("SELECT CAST(round(coalesce((" + sql + "), 0) * 100) AS INTEGER)")); };
    EXPECT_EQ(set->Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'PayAllotSetup'"), "1");
    const std::string employeesInService = "FROM AAAAADG WHERE Incumbency = 1 AND deleted = 0 AND NodeSum = 0 AND SelfID <> '00000'";
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAADG e WHERE e.NodeSum = 0 AND e.deleted = 0 AND e.SelfID <> '00000'"
                          " AND NOT EXISTS (SELECT 1 FROM AAAAAIU s WHERE s.PersonID = e.SelfID AND s.AccountID <> '')"),
              "0");
    const std::string inJanuary = " BETWEEN '2026-01-01' AND '2026-01-31'";
    const std::string wages = "(SELECT SelfID FROM AAAAAGE WHERE CodeName = '221101')";
    std::map<std::string, std::pair<qint64, qint64>> expected;  // account code: debit, credit in fen
    qint64 payable = 0;
    const int employees = std::stoi(set->Scalar("SELECT count(*) " + employeesInService));
    ASSERT_EQ(employees, 10);
    for (int row = 0; row < employees; ++row) {
        const std::string employee = "(SELECT SelfID " + employeesInService + " ORDER BY SelfID LIMIT 1 OFFSET "
                                     + std::to_string(row) + ")";
        const std::string items = " FROM AAAAAIP p JOIN AAAAAIR i ON i.Id = p.SalaryID JOIN AAAAAGE g ON g.SelfID = i.AccountID"
                                  " WHERE i.state = 'Enabled' AND p.Date" + inJanuary
                                  + " AND p.ETypeRec = (SELECT IndexID FROM AAAAADG WHERE SelfID = " + employee + ")";
        const qint64 earned = fen("SELECT Emolument FROM AAAAADG WHERE SelfID = " + employee)
                              + fen("SELECT sum(SumTo) FROM AAAAAIT WHERE Date" + inJanuary + " AND PersonID = " + employee)
                              + fen("SELECT sum(p.SumTo)" + items + " AND i.type = 'I'")
                              - fen("SELECT sum(p.SumTo)" + items + " AND i.type = 'D' AND i.AccountID = " + wages);
        expected[set->Scalar("SELECT g.CodeName FROM AAAAAIU s JOIN AAAAAGE g ON g.SelfID = s.AccountID WHERE s.PersonID = "
                             + employee)].first += earned;
        payable += earned;
        TStatement withheld(*set, ("SELECT g.CodeName, CAST(round(sum(p.SumTo) * 100) AS INTEGER)" + items
                                   + " AND i.type = 'D' AND i.AccountID <> " + wages + " GROUP BY g.CodeName").c_str());
        while (withheld.Step()) {
            expected[withheld.Text(0).toStdString()].second += withheld.Integer(1);
            payable -= withheld.Integer(1);
        }
    }
    expected["221101"].second += payable;
    EXPECT_EQ(payable, 3645795);

    const auto voucherOf = [&](int kind) {
        return set->Scalar("SELECT h.BillID FROM PayrollBill b JOIN AAAAAHR h ON h.OriginVchcode = b.BillID AND h.ModeNo = 3"
                           " WHERE b.Kind = " + std::to_string(kind) + " AND b.MonthKey = '2026-01-01'"
                           " AND length(trim(h.AccountE)) >= 5");
    };
    const auto linesOf = [&](const std::string& billId) {
        std::map<std::string, std::pair<qint64, qint64>> lines;
        TStatement select(*set, ("SELECT g.CodeName, CAST(round(o.DebitTotal * 100) AS INTEGER), CAST(round(o.LendTotal * 100)"
                                 " AS INTEGER) FROM AAAAAHO o JOIN AAAAAGE g ON g.SelfID = o.AccountID WHERE o.BillID = " + billId).c_str());
        while (select.Step()) {
            lines[select.Text(0).toStdString()].first += select.Integer(1);
            lines[select.Text(0).toStdString()].second += select.Integer(2);
        }
        return lines;
    };
    const std::string allocation = voucherOf(-400);
    ASSERT_FALSE(allocation.empty());
    EXPECT_EQ(linesOf(allocation), expected);
    const std::string payment = voucherOf(-300);
    ASSERT_FALSE(payment.empty());
    EXPECT_EQ(linesOf(payment), (std::map<std::string, std::pair<qint64, qint64>>{{"221101", {payable, 0}}, {"100204", {0, payable}}}));

    // The markers: both months saved, January allocated and paid.
    EXPECT_EQ(set->Scalar("SELECT group_concat(ETypeRec || '@' || Date, ',') FROM (SELECT ETypeRec, Date FROM AAAAAIP"
                          " WHERE ETypeRec IN (-100, -300, -400) ORDER BY Date, ETypeRec DESC)"),
              "-100@2026-01-01,-300@2026-01-01,-400@2026-01-01,-100@2026-02-01");
}

}  // namespace

namespace {

// The bank bills and the cheque batch of the first bank account.
TEST_F(DemoAccountSet, HoldsBankBillsAndChequesInEveryState)
{
    EXPECT_EQ(set->Scalar("SELECT group_concat(Finish || ':' || substr(ToDate, 6), ',') FROM"
                          " (SELECT * FROM BankBill ORDER BY ToDate)"),
              "1:01-18,0:01-25,0:12-31");
    EXPECT_EQ(set->Scalar("SELECT group_concat(status || 'x' || n, ',') FROM (SELECT status, count(*) AS n FROM AAAAAHW w"
                          " JOIN AAAAAGE g ON g.SelfID = w.bankid WHERE g.CodeName = '100201' AND w.deleted = 0"
                          " GROUP BY status ORDER BY status)"),
              "0x6,1x2,2x1,3x1");
}

}  // namespace
