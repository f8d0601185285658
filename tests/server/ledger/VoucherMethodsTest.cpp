// The voucher read methods and procedures as the client calls them, over the real transport: one
// call of each, with the statuses and the fields the windows read.
#include "support/VoucherBook.h"

#include "platform/DataPacket.h"
#include "platform/Params.h"
#include "server/storage/Statement.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from one posted voucher whose maker is also the operator logged in. Methods
// are called by number and their rows fetched from a provider afterwards, so each check of rows
// belongs to the call made just before it.
class VoucherMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Item 7 is the only cash flow item the fixture adds; the allocation test relies on 7
        // being there and 8 not.
        ExecSql(Book.Db(), "INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName, Direction)"
                           " VALUES (7, 0, 0, '01', '销售商品收到的现金', '+')");
        Voucher = Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(1),
                                  {{"101201", 100, 0, "收到货款"}, {"1122", 0, 100, "收到货款", true}},
                                  TBookState::Posted);
        // Set before the server starts, and kept to one second so that the search that never ends
        // is cut off quickly.
        Fixture.Settings().StatementTimeLimitMs = 1000;
        Fixture.Start();
        Client = Fixture.Connect();
        ASSERT_EQ(Fixture.Login(*Client, TServerFixture::kDbName, TVoucherBook::kOwnOnly, "pw1"), 0);
    }

    AppServer& Server() { return *Client->GetAppServer(); }

    // Calls a method and returns the args as the server wrote them back.
    QVariantList Call(int id, QVariantList args)
    {
        // The arguments were taken by value, so the server writes its answers into this copy and
        // callers can pass a literal list and index the result.
        Server().Call(id, args);
        return args;
    }

    // The provider differs by method: vouchers come through VchProvider, SQL text through
    // QueryProvider2 and procedures through DataSetProvider.
    TDataPacket Rows(const char* provider)
    {
        return DecodeDataPacket(Server().AS_DataRequest(provider, QVariant()).toByteArray());
    }

    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    qint64 Voucher = 0;
    std::unique_ptr<TSocketConnection> Client;
};

TEST_F(VoucherMethods, LoadingAndPaging)
{
    const int id = int(Voucher);
    // The 9 in the status slot is a value the server must overwrite, so a 0 proves that the method
    // answered. The other calls use it the same way.
    EXPECT_EQ(Call(5017, {id, TVoucherBook::kOwnOnly, 9})[2].toInt(), 0);
    EXPECT_EQ(Call(5039, {id, 9})[1].toInt(), 0);
    const TDataPacket header = Rows("VchProvider");
    ASSERT_EQ(header.Rows.size(), 1);
    EXPECT_EQ(Field(header, 0, "ACCOUNTE").toString(), TVoucherBook::kSupervisor);
    EXPECT_EQ(Call(5038, {id, 9})[1].toInt(), 0);
    const TDataPacket lines = Rows("VchProvider");
    ASSERT_EQ(lines.Rows.size(), 2);
    EXPECT_EQ(Field(lines, 1, "BFULLNAME").toString(), "华东客户");
    // The next id does not exist. The status is -1, and the provider is emptied too, so the window
    // cannot show the lines of the voucher loaded before.
    EXPECT_EQ(Call(5039, {id + 1, 9})[1].toInt(), -1);
    EXPECT_TRUE(Rows("VchProvider").Rows.isEmpty());

    // Slot 4 brings back the id found. Mode 1 from far above the last id comes back to the
    // voucher, but from the voucher itself finds none before it and answers -1. Mode 0 from the
    // voucher answers 0.
    EXPECT_EQ(Call(5016, {1000, 3, 1, TVoucherBook::kOwnOnly, 0, QVariant()})[4].toInt(), id);
    EXPECT_EQ(Call(5016, {1000, 1, 99999999, TVoucherBook::kOwnOnly, 0, QVariant()})[4].toInt(), id);
    EXPECT_EQ(Call(5016, {1000, 0, id, TVoucherBook::kOwnOnly, 0, QVariant()})[4].toInt(), 0);
    EXPECT_EQ(Call(5016, {1000, 1, id, TVoucherBook::kOwnOnly, 0, QVariant()})[4].toInt(), -1);
    // Locating looks in the current period (1 in a new set).
    EXPECT_EQ(Call(5016, {1000, 2, "1", "1", 0, QVariant()})[4].toInt(), id);
    EXPECT_EQ(Call(5016, {1000, 2, "2", "1", 0, QVariant()})[4].toInt(), 0);

    // The maker's name through the employee slot of 5037, an operator id in it.
    EXPECT_EQ(Call(5037, {"00000", "", "00000", TVoucherBook::kSupervisor, "", 9})[5].toInt(), 0);
    EXPECT_EQ(Field(Rows("SubProvider"), 0, "EFULLNAME").toString(), "王五");
}

TEST_F(VoucherMethods, CurrentBalanceThroughSqlText)
{
    // The id is quoted because it becomes part of the SQL text the client sends, which calls the
    // function with the dbo. prefix of SQL Server although the set is kept in SQLite.
    const QString account = "'" + Book.AccountID("101201") + "'";
    QVariantList args{"select dbo.AAAAAOJ(" + account + ",2,0,0,01) DebetY, dbo.AAAAAOJ(" + account
                          + ",1,2,0,01) Debet, Direction from AAAAAGE where SelfID =" + account,
                      9};
    Server().Call(5011, args);
    ASSERT_EQ(args[1].toInt(), 0);
    const TDataPacket row = Rows("QueryProvider2");
    // Both columns show 100, the debit of the fixture's voucher and the only movement on 101201.
    EXPECT_DOUBLE_EQ(Field(row, 0, "DebetY").toDouble(), 100);
    EXPECT_DOUBLE_EQ(Field(row, 0, "Debet").toDouble(), 100);
}

TEST_F(VoucherMethods, CashFlowAllocation)
{
    const int id = int(Voucher);
    EXPECT_EQ(Call(5031, {1, 9})[1].toInt(), 0);
    EXPECT_EQ(Field(Rows("QueryProvider"), 0, "ShortName").toString(), "销售商品收到的现金");
    // The calls with -1 and -3 answer 0 even though nothing has been allocated to the voucher yet.
    EXPECT_EQ(Call(5019, {-1, "", id, 0, 0.0, 0.0, 0, 9})[7].toInt(), 0);
    EXPECT_EQ(Call(5019, {-3, "", id, 0, 0.0, 0.0, 0, 9})[7].toInt(), 0);
    // The amount is kept to the fen: 100.004 is stored as 100, which the check on input below
    // confirms.
    EXPECT_EQ(Call(5019, {0, "2026-01-05", id, 7, 100.004, 0.0, 0, 9})[7].toInt(), 0);
    // Item 8 does not exist, so the allocation is refused with -1 and the list that follows holds
    // one row, not two.
    EXPECT_EQ(Call(5019, {0, "2026-01-05", id, 8, 1.0, 0.0, 0, 9})[7].toInt(), -1);
    EXPECT_EQ(Call(5033, {id, 9})[1].toInt(), 0);
    const TDataPacket rows = Rows("QueryProvider");
    ASSERT_EQ(rows.Rows.size(), 1);
    EXPECT_EQ(Field(rows, 0, "msdType").toInt(), 7);
    EXPECT_DOUBLE_EQ(Field(rows, 0, "input").toDouble(), 100);
    EXPECT_EQ(Call(5033, {-100, 9})[1].toInt(), -100);
}

TEST_F(VoucherMethods, SummaryPhrases)
{
    EXPECT_EQ(Call(5027, {0, 0, "收款类", "", "", "A", 9})[6].toInt(), 0);
    EXPECT_EQ(Call(5051, {0, 0, "", "A", 9})[4].toInt(), 1);
    // Adding the kind returned only a status, so its id has to be read from the list before a
    // phrase can be put under it.
    const int kind = Field(Rows("QueryProvider"), 0, "Id").toInt();
    EXPECT_EQ(Call(5027, {0, kind, "收到货款", "", "01", "A", 9})[6].toInt(), 0);
    EXPECT_EQ(Call(5027, {0, kind, "", "", "", "A", 9})[6].toInt(), -100);
    // The phrase is found by the first letters of its pinyin: shou dao huo kuan gives sdhk.
    EXPECT_EQ(Call(5051, {0, 0, "sdhk", "Q", 9})[4].toInt(), 1);
    EXPECT_EQ(Field(Rows("QueryProvider"), 0, "Abstract").toString(), "收到货款");
    EXPECT_EQ(Call(5010, {0, kind, "G", 9})[3].toInt(), 0);
    EXPECT_EQ(Call(5010, {kind, 0, "O", 9})[3].toInt(), 0);
    EXPECT_EQ(Call(5051, {0, 0, "", "B", 9})[4].toInt(), -100);
}

TEST_F(VoucherMethods, SearchAndImportCheck)
{
    // The condition is in the client's own form, with names in brackets and blanks at the end.
    // Both lines of the voucher match the summary, hence two rows.
    const QString condition = "[Date]>='" + Book.DateOf(1) + "' and [summary] like '%货款%'  ";
    TParams search = CallProcedure(Server(), "AAAABHD", {{"@cMode", "S"},
                                                         {"@OperateID", TVoucherBook::kOwnOnly},
                                                         {"@szMainSQL", condition}});
    EXPECT_EQ(ReturnValue(search), 0);
    const TDataPacket lines = Rows("DataSetProvider");
    ASSERT_EQ(lines.Rows.size(), 2);
    EXPECT_EQ(Field(lines, 0, "BillID").toLongLong(), Voucher);
    // Text that closes the bracket and adds a statement of its own is refused with -2. The search
    // in mode V further down still finds the voucher, so the table is intact.
    search = CallProcedure(Server(), "AAAABHD", {{"@cMode", "S"},
                                                 {"@OperateID", TVoucherBook::kOwnOnly},
                                                 {"@szMainSQL", "1=1); DROP TABLE AAAAAHR --"}});
    EXPECT_EQ(ReturnValue(search), -2);
    // A condition that would run for ever is stopped like any client SQL, and says why.
    try {
        // The recursion has no end condition, so the count never returns and the limit of 1000 ms
        // has to stop it. That arrives as an exception, not as a status.
        CallProcedure(Server(), "AAAABHD",
                      {{"@cMode", "S"}, {"@OperateID", TVoucherBook::kOwnOnly},
                       {"@szMainSQL", "0 < (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1"
                                      " FROM n) SELECT count(*) FROM n)"}});
        ADD_FAILURE() << "the endless search was not stopped";
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("limit")) << error.what();
    }
    // Run after the stopped search on the same connection, which must still answer.
    search = CallProcedure(Server(), "AAAABHD", {{"@cMode", "V"},
                                                 {"@OperateID", TVoucherBook::kOwnOnly},
                                                 {"@szMainSQL", ""}});
    EXPECT_EQ(ReturnValue(search), 0);
    EXPECT_EQ(Field(Rows("DataSetProvider"), 0, "VTSHORTNAME").toString(), "记");

    // Names and codes go in and ids come back in the same parameters. The department is found by
    // name and the client by code. Account 9999 does not exist, so its parameter returns the
    // marker text and the status is not 0.
    const TParams check = CallProcedure(
        Server(), "AAAABDS",
        {{"@InputOperName", "张三"}, {"@Etype", ""}, {"@Dtype", "财务部"}, {"@Kmcode", "9999"},
         {"@AAAAABY", ""}, {"@Ctype", "C01"}, {"@CheckQTY", ""}});
    EXPECT_NE(ReturnValue(check), 0);
    EXPECT_EQ(check.ParamByName("@InputOperName")->Value().toString(), TVoucherBook::kOwnOnly);
    EXPECT_EQ(check.ParamByName("@Dtype")->Value().toString(), "00001");
    EXPECT_EQ(check.ParamByName("@Kmcode")->Value().toString(), "#~HaveNo~#.");
    EXPECT_EQ(check.ParamByName("@Ctype")->Value().toString(), "00001");
}

// An imported voucher: its header (AAAABFP), its lines (AAAABFN), the commit (5003). The maker
// is the operator who imports, whatever the file named.
TEST_F(VoucherMethods, ImportedVoucherHeader)
{
    // The supervisor is sent as maker on purpose; the header read back must name the operator
    // logged in instead.
    const int id = ReturnValue(CallProcedure(Server(), "AAAABFP",
                                             {{"@Date", Book.DateOf(1, 20)},
                                              {"@Period", 1},
                                              {"@AuditingMan", TVoucherBook::kSupervisor},
                                              {"@AdjunctCount", 2}}));
    ASSERT_GT(id, 0);
    for (const auto& [code, debit, credit] :
         {std::tuple{"101201", 50.0, 0.0}, std::tuple{"1122", 0.0, 50.0}}) {
        CallProcedure(Server(), "AAAABFN",
                      {{"@BillID", id}, {"@date", Book.DateOf(1, 20)}, {"@period", 1},
                       {"@AccountID", Book.AccountID(code)}, {"@ClientID", Book.CustomerID},
                       {"@debittotal", debit}, {"@lendtotal", credit}, {"@comment", "导入"},
                       {"@vchtype", 1000}});
    }
    // The commit comes last, once the header and both lines are in. The id stays the same, as the
    // header is then loaded with it.
    QVariantList commit{id, 0, 0, QString()};
    EXPECT_EQ(Server().Call(5003, commit).toInt(), 0) << commit[3].toString().toStdString();
    EXPECT_EQ(Call(5039, {id, 9})[1].toInt(), 0);
    const TDataPacket header = Rows("VchProvider");
    EXPECT_EQ(Field(header, 0, "AuditingMan").toString(), TVoucherBook::kOwnOnly);
    EXPECT_EQ(Field(header, 0, "AdjunctCount").toInt(), 2);
}

}  // namespace
