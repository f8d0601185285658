// The company, unit and employee details a print job asks of the server by method name.
#include <gtest/gtest.h>

#include "PrintTestWindow.h"
#include "controls/print/FormPrintData.h"
#include "controls/print/FromPrint.h"
#include "controls/print/PrintReport.h"
#include "controls/print/PrintSettings.h"
#include "platform/IniFile.h"
#include "controls/print/PrintInfo.h"
#include "support/ServerFixture.h"

namespace {

// Fills an account set with one linked record of each kind, then logs a client in. The unit points
// to its area through AreaID and the employee to the department through BranchID, so the tests can
// tell a looked-up name from a bare id.
class PrintInfoTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        auto db = Fixture.OpenAccountSet();
        // Clears the company settings so that the two inserted next are the only ones. The escape
        // makes the underscore literal; unescaped it would match any character and remove other
        // names starting with CO.
        db->Exec("DELETE FROM AAAAAHJ WHERE SysName LIKE 'CO\\_%' ESCAPE '\\'");
        db->Exec("INSERT INTO AAAAAHJ (SysName, SysValue, Comment) VALUES "
                 "('CO_LongName', '演示科技有限公司', ''), ('CO_Telephone', '010-12345678', '')");
        db->Exec("INSERT INTO AAAAAAJ (SelfID, ParentID, CodeName, LongName) VALUES ('00001', '00000', '01', '华北')");
        // Of the amounts, only PayableSumTo is given. The receivable is left out on purpose of the
        // null checks below.
        db->Exec("INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, AreaID, Linkman, PayableSumTo) "
                 "VALUES ('00007', '00000', 'K01', '北方商贸', '00001', '李经理', 100)");
        db->Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName) VALUES ('00002', '00000', '02', '财务部')");
        db->Exec("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, BranchID, Sex) "
                 "VALUES ('00003', '00000', 'E01', '张三', '00002', '男')");
        client = Fixture.LoggedInClient();
    }

    // The value of a field of a named dataset, as text ("<null>" for a null value).
    static QString Value(const TNamedDataSets& sets, const QString& name, const QString& field)
    {
        for (const auto& [setName, ds] : sets) {
            if (setName != name)
                continue;
            for (int f = 0; f < ds->Fields.size(); ++f)
                if (ds->Fields[f].Name == field)
                    return ds->Rows.isEmpty() ? QStringLiteral("<no record>")
                           : ds->Rows[0][f].isNull() ? QStringLiteral("<null>")
                                                     : ds->Rows[0][f].toString();
        }
        return QStringLiteral("<missing>");
    }

    // Owned by the test; a job receives a plain pointer, so the connection has to outlive the
    // calls made with it.
    std::unique_ptr<TSocketConnection> client;
};

}  // namespace

TEST_F(PrintInfoTest, CompanyUnitAndEmployeeDetailsByEitherMethodName)
{
    QWidget window;
    // Both values of the connection's Tag must lead to the same details.
    for (int tag : {1, 3}) {
        SCOPED_TRACE(tag);
        client->Tag = tag;
        TFormPrintClass job;
        job.Window = &window;
        job.Connection = client.get();
        job.PrintID.UnitID = QStringLiteral("00007");
        job.PrintID.EmployeeID = QStringLiteral("00003");
        const TNamedDataSets sets = BuildInfoDataSets(job);
        // Company, unit and employee: the last two are present because the job carries an id for
        // them.
        ASSERT_EQ(sets.size(), 3u);
        EXPECT_EQ(Value(sets, QStringLiteral("公司信息"), QStringLiteral("公司全名")), QStringLiteral("演示科技有限公司"));
        EXPECT_EQ(Value(sets, QStringLiteral("公司信息"), QStringLiteral("电话号码")), QStringLiteral("010-12345678"));
        // No tax number was stored, yet the field exists and is an empty string. A null or an
        // absent field would show up here as a marker.
        EXPECT_EQ(Value(sets, QStringLiteral("公司信息"), QStringLiteral("公司税号")), QString());
        EXPECT_EQ(Value(sets, QStringLiteral("单位信息"), QStringLiteral("单位全名")), QStringLiteral("北方商贸"));
        // The unit record holds area id 00001; the dataset shows the area's name instead.
        EXPECT_EQ(Value(sets, QStringLiteral("单位信息"), QStringLiteral("地区")), QStringLiteral("华北"));
        EXPECT_EQ(Value(sets, QStringLiteral("单位信息"), QStringLiteral("应付款")), QStringLiteral("100"));
        // A missing receivable stays null instead of turning into 0, and the combined figure is
        // null too, although the payable is 100.
        EXPECT_EQ(Value(sets, QStringLiteral("单位信息"), QStringLiteral("应收款")), QStringLiteral("<null>"));
        EXPECT_EQ(Value(sets, QStringLiteral("单位信息"), QStringLiteral("应收应付")), QStringLiteral("<null>"));
        EXPECT_EQ(Value(sets, QStringLiteral("职员信息"), QStringLiteral("职员全名")), QStringLiteral("张三"));
        // Resolved like the area: BranchID 00002 becomes the department's name.
        EXPECT_EQ(Value(sets, QStringLiteral("职员信息"), QStringLiteral("所属部门")), QStringLiteral("财务部"));
    }
}

TEST_F(PrintInfoTest, UnknownRecordsGiveEmptyDataSetsAndNoConnectionGivesNone)
{
    QWidget window;
    TFormPrintClass job;
    job.Window = &window;
    job.PrintID.EmployeeID = QStringLiteral("99999");  // a base list window sends the operator id
    // An employee id alone is not enough: without a connection the list itself is empty.
    EXPECT_TRUE(BuildInfoDataSets(job).empty());
    job.Connection = client.get();
    const TNamedDataSets sets = BuildInfoDataSets(job);
    ASSERT_EQ(sets.size(), 2u);  // no unit without a UnitID
    EXPECT_EQ(sets[1].first, QStringLiteral("职员信息"));
    // An id that matches nothing keeps its dataset, with no rows, whereas a blank UnitID leaves
    // the whole dataset out.
    EXPECT_TRUE(sets[1].second->Rows.isEmpty());
}

// A run of jobs asks the server once for each record; the next run asks again.
TEST_F(PrintInfoTest, ARunOfJobsAsksForEachRecordOnce)
{
    QWidget window;
    TFormPrintClass job;
    job.Window = &window;
    job.Connection = client.get();
    job.PrintID.EmployeeID = QStringLiteral("00003");
    // Changes both records directly in the database, behind the cache's back, so old names in a
    // later result can only have come from the cache.
    auto rename = [this](const char* company, const char* employee) {
        auto db = Fixture.OpenAccountSet();
        db->Exec(QStringLiteral("UPDATE AAAAAHJ SET SysValue = '%1' WHERE SysName = 'CO_LongName'").arg(QString::fromUtf8(company)));
        db->Exec(QStringLiteral("UPDATE AAAAADG SET LongName = '%1' WHERE SelfID = '00003'").arg(QString::fromUtf8(employee)));
    };
    // The job keeps just a pointer to the cache, so the cache is declared here to outlive the
    // calls that use it.
    TPrintInfoCache run;
    job.InfoCache = &run;
    const TNamedDataSets first = BuildInfoDataSets(job);
    rename("新名称公司", "李四");
    // Must be answered from what the first call stored, hence the old names below.
    const TNamedDataSets second = BuildInfoDataSets(job);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(Value(second, QStringLiteral("公司信息"), QStringLiteral("公司全名")), QStringLiteral("演示科技有限公司"));
    EXPECT_EQ(Value(second, QStringLiteral("职员信息"), QStringLiteral("职员全名")), QStringLiteral("张三"));
    EXPECT_NE(first[0].second.get(), second[0].second.get()) << "each job owns its copy";

    // The job stays the same and only the cache is replaced, which shows that the remembered
    // records belong to the cache and not to the job or the connection.
    TPrintInfoCache next;
    job.InfoCache = &next;
    const TNamedDataSets later = BuildInfoDataSets(job);
    EXPECT_EQ(Value(later, QStringLiteral("公司信息"), QStringLiteral("公司全名")), QStringLiteral("新名称公司"));
    EXPECT_EQ(Value(later, QStringLiteral("职员信息"), QStringLiteral("职员全名")), QStringLiteral("李四"));
}

TEST_F(PrintInfoTest, GoodsDetailsAddTheirFieldsEvenWhenTheServerHasNoGoods)
{
    TempProgramFolder folder;
    TIniFile ini(WinPrintFileName());
    ini.WriteBool(QStringLiteral("打印公用设置"), QStringLiteral("BillShowWareInfo"), true);
    TestPrintGrid* grid = nullptr;
    auto window = MakeExpenseWindow(2, &grid);
    TPrintIDInfo id;
    // Sends printing to a file. The setting is static and outlasts the job, so it has to be
    // cleared again with an empty string.
    TPrintReport::SetPrintToFile(folder.Path(QStringLiteral("goods.pdf")));
    ExecuteFormPrint(window.get(), paPrint, 1, fmBill, client.get(), id, {});
    EXPECT_FALSE(PrintShowWareInfo());  // no goods ids: the switch stays off
    // The id carries its own single quotes inside the string.
    id.WareIDList = QStringLiteral("'00001'");
    ExecuteFormPrint(window.get(), paPrint, 1, fmBill, client.get(), id, {});
    // Cleared before the assertion, because a failing ASSERT leaves the test at once and later
    // tests would go on printing to this file.
    TPrintReport::SetPrintToFile(QString());
    ASSERT_TRUE(PrintShowWareInfo());
    EXPECT_FALSE(PrintShowWarePhoto());

    TFormPrintClass job;
    job.Window = window.get();
    job.Connection = client.get();
    job.PrintID = id;
    // The fixture stores no goods, so the lookup finds none. The result is still passed on, since
    // it is what adds the goods fields to the grid's dataset.
    const TGoodsDetails goods = LookUpGoods(job);
    EXPECT_FALSE(goods.Found);
    const auto ds = BuildGridDataSet(*grid, &goods);
    ASSERT_TRUE(ds);
    // The grid's own two columns come first, then 38 goods fields, so index 2 is the first of
    // those.
    ASSERT_EQ(ds->Fields.size(), 2 + 38);  // no picture field without the pictures switch
    EXPECT_EQ(ds->Fields[2].Name, QStringLiteral("W商品全名"));
    EXPECT_EQ(ds->Fields.last().Name, QStringLiteral("W自定义10"));
    // Without goods their fields are null, while the grid's own figures beside them are kept, as
    // the amount in the second row shows.
    EXPECT_TRUE(ds->Rows[0][2].isNull());
    EXPECT_EQ(ds->Rows[1][1].toDouble(), 21.0);

    // Writing the setting is not enough to change the switch; the next print job reads it. The
    // goods ids are still set, so the setting alone turns it off.
    ini.WriteBool(QStringLiteral("打印公用设置"), QStringLiteral("BillShowWareInfo"), false);
    TPrintReport::SetPrintToFile(folder.Path(QStringLiteral("goods.pdf")));
    ExecuteFormPrint(window.get(), paPrint, 1, fmBill, client.get(), id, {});
    TPrintReport::SetPrintToFile(QString());
    EXPECT_FALSE(PrintShowWareInfo());
}
