// The fixed-asset methods and procedures as the asset windows call them, over the real
// transport: one call of each with the statuses the windows read, and client SQL refused when it
// would write an asset table. The engine's cases are FixedAssetsTest's.
#include "support/ServerFixture.h"

#include "platform/DataPacket.h"
#include "platform/Params.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Drives the asset procedures and numbered methods through a logged-in socket client against a
// server started anew for every test, and checks the statuses that come back. Procedure runs a
// stored procedure by its code, Call runs a method by its number, and Prepared fetches the rows a
// call has left with a provider. A test adds its category, addition mode and state first, because
// SaveCard reads their ids from the fixture. A voucher is made before its card, so that the card
// can be saved with the voucher's code.
class FixedAssetMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        const auto set = Fixture.OpenAccountSet();
        set->Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES"
                  " ('00001', '00000', '01', '办公室', 1, 1)");
        // Taking the first day of period 1 keeps the date in step with the period number 1 that
        // vouchers and cards are sent with.
        Date = set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
        Client = Fixture.LoggedInClient();
    }

    AppServer& Server() { return *Client->GetAppServer(); }
    // The arguments are a copy that the server writes its results into, so callers read the status
    // by index from the returned list. The 9 passed in its place would remain if no status were
    // written.
    QVariantList Call(int id, QVariantList args)
    {
        Server().Call(id, args);
        return args;
    }
    // Returns the procedure's return value. Pass an error string only for a procedure that has an
    // @ErrorMessage parameter, since the parameter is dereferenced without a test.
    int Procedure(const QString& code, const QList<QPair<QString, QVariant>>& values, QString* error = nullptr)
    {
        const TParams params = CallProcedure(Server(), code, values);
        if (error)
            *error = params.ParamByName("@ErrorMessage")->Value().toString();
        return ReturnValue(params);
    }
    // Must follow the call that selects the rows, on the same connection.
    TDataPacket Prepared(const char* provider)
    {
        return DecodeDataPacket(Server().AS_DataRequest(provider, QVariant()).toByteArray());
    }
    QString AccountId(const QString& code)
    {
        return Fixture.OpenAccountSet()->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString();
    }
    int AddItem(const char* kind, const QString& name, int ntype = 0, const QString& account = {})
    {
        return Procedure("AAAABKC", {{"@szDbName", kind}, {"@szFullname", name}, {"@szcomment", ""},
                                     {"@lntype", ntype}, {"@sATypeID", account}});
    }
    // The addition mode is left to the callers, because making a voucher names it @Addmins and
    // remaking one names it @Addminus.
    QList<QPair<QString, QVariant>> VoucherFigures(double cost) const
    {
        return {{"@cType", "A"},          {"@Date", Date},          {"@Period", 1},
                {"@AuditingMan", "00000"}, {"@AccountID", ""},      {"@SumTo", cost},
                {"@szTmp", "数控车床"},    {"@lTmp", 0},            {"@lClearnin", 0},
                {"@lClearnout", 0},        {"@Projectid", "00001"}};
    }
    // A billId of 0 saves a new card, any other id changes that card. Nothing is depreciated yet,
    // so the net value equals the cost, and the residual value follows the 5 percent rate: 12000
    // gives 600.
    int SaveCard(int billId, const QString& code, double cost, int voucherCode)
    {
        return Procedure("AAAABKD",
                         {{"@szType", "A"}, {"@BillID", billId}, {"@CodeName", code},
                          {"@Date", QDateTime(QDate::fromString(Date, Qt::ISODate), QTime())},
                          {"@LongName", "数控车床"}, {"@FixTypeID", Category}, {"@Stand", " CK6140 "},
                          {"@DepartmentID", 1}, {"@Addminus", Purchase}, {"@StateID", InUse},
                          {"@OriTotal", cost}, {"@Hisdep", 0}, {"@Netvalue", cost}, {"@Pvalrate", 5},
                          {"@Pvalue", cost * 0.05}, {"@Deptype", "平均年限法"}, {"@Pmonth", 60},
                          {"@Amonth", 0}, {"@Depatypeid", AccountId("560205")}, {"@period", 1},
                          {"@WorkUnite", AccountId("560205")}, {"@acountcode", voucherCode},
                          {"@isStart", 1}, {"@DoFixDep", 1}});
    }

    TServerFixture Fixture;
    // Declared after Fixture, so it is destroyed first and the connection closes before the server
    // goes.
    std::unique_ptr<TSocketConnection> Client;
    QString Date;
    int Category = 0, Purchase = 0, InUse = 0;
};

TEST_F(FixedAssetMethods, BasicItems)
{
    Category = AddItem("C", "机器设备");
    Purchase = AddItem("A", "购入", 0, AccountId("2241"));
    InUse = AddItem("U", "在用");
    EXPECT_GT(Category, 0);
    EXPECT_GT(Purchase, Category);
    // A name already used within the kind gives -2, even with another ntype.
    EXPECT_EQ(AddItem("A", "购入", 1), -2);
    // An addition mode of ntype 0 needs an account and gives -1 without one, while the category
    // and the state above are accepted with none.
    EXPECT_EQ(AddItem("A", "接受捐赠"), -1);
    EXPECT_EQ(Procedure("AAAABKS", {{"@lorderno", InUse}, {"@szFullname", "在用中"}, {"@szcomment", ""},
                                    {"@lntype", 0}, {"@sAtypeID", ""}}),
              0);

    // The status is the number of rows: the two refused additions have left nothing behind, so one
    // mode is listed.
    const QVariantList listed = Call(5088, {"A", 9});
    EXPECT_EQ(listed[1].toInt(), 1);
    const TDataPacket rows = Prepared("BasicProvider");
    ASSERT_EQ(rows.Rows.size(), 1);
    EXPECT_EQ(rows.Fields.size(), 5);
    EXPECT_EQ(rows.Rows[0][1].toString(), "购入");
    EXPECT_EQ(rows.Rows[0][3].toString(), "其他应付款");

    // The first call removes the state; the second no longer finds it and gives -1.
    EXPECT_EQ(Call(5081, {InUse, 9})[1].toInt(), 0);
    EXPECT_EQ(Call(5081, {InUse, 9})[1].toInt(), -1);
}

TEST_F(FixedAssetMethods, CardEquipmentAndVoucher)
{
    Category = AddItem("C", "机器设备");
    Purchase = AddItem("A", "购入", 0, AccountId("2241"));
    InUse = AddItem("U", "在用");

    auto figures = VoucherFigures(12000);
    figures << QPair<QString, QVariant>{"@Addmins", Purchase};
    // The code is not the voucher's id. AAAABFS turns one into the other, and gives 0 until a card
    // has been saved with the code.
    const int code = Procedure("AAAABKF", figures);
    ASSERT_GT(code, 0);
    EXPECT_EQ(Procedure("AAAABFS", {{"@oldVchcode", code}, {"@nMode", 2}}), 0);  // not saved yet
    const int billId = SaveCard(0, "F001", 12000, code);
    ASSERT_GT(billId, 0);
    const int voucher = Procedure("AAAABFS", {{"@oldVchcode", code}, {"@nMode", 2}});
    EXPECT_GT(voucher, 0);
    // Letter case and a trailing space do not make a code different, so this counts as F001 again.
    EXPECT_EQ(SaveCard(0, "f001 ", 100, 0), -2);

    // Remade with another cost: the same code and voucher.
    auto again = VoucherFigures(13000);
    // Remaking is told the voucher by its code, although the parameter is called @BillID.
    again.prepend({"@BillID", code});
    again << QPair<QString, QVariant>{"@Addminus", Purchase};
    EXPECT_EQ(Procedure("AAAABKT", again), code);
    EXPECT_EQ(SaveCard(billId, "F001", 13000, code), billId);
    EXPECT_EQ(Procedure("AAAABFS", {{"@oldVchcode", code}, {"@nMode", 2}}), voucher);

    // Another maker is refused with the reason; a mode without an account is -200's to tell.
    auto otherMaker = VoucherFigures(500);
    // Index 3 is @AuditingMan in VoucherFigures, so changing the order of that list would alter
    // another parameter here.
    otherMaker[3].second = "00002";
    otherMaker << QPair<QString, QVariant>{"@Addmins", Purchase};
    QString error;
    EXPECT_EQ(Procedure("AAAABKF", otherMaker, &error), -1);
    EXPECT_FALSE(error.isEmpty());

    // Equipment: "D", "I" (the date a whole-day number), "S".
    const int day = int(QDate(1899, 12, 30).daysTo(QDate::fromString(Date, Qt::ISODate)));
    EXPECT_EQ(Call(5087, {"D", billId, "0", "0", "0", 0, 0, "2000-1-1", "0", 9})[9].toInt(), 0);
    EXPECT_EQ(Call(5087, {"I", billId, "刀架", "T1", "套", 2.0, 150.5, day, "", 9})[9].toInt(), 0);
    // The same name on the same card is refused although the other figures differ, so the listing
    // below still counts one row.
    EXPECT_EQ(Call(5087, {"I", billId, "刀架", "", "", 1.0, 1.0, day, "", 9})[9].toInt(), -1);
    EXPECT_EQ(Call(5087, {"S", billId, "0", "0", "0", 0, 0, "2000-1-1", "0", 9})[9].toInt(), 1);
    const TDataPacket rows = Prepared("QueryProvider");
    ASSERT_EQ(rows.Rows.size(), 1);
    EXPECT_EQ(rows.Rows[0][5].toString(), Date);

    // The voucher window cannot delete the voucher (5000), nor withdraw 5093/5094 a saved card's.
    QVariantList remove = {voucher, 0, QString()};
    // This status is the return value of the method itself, which the Call helper drops, so the
    // server is called directly.
    EXPECT_EQ(Server().Call(5000, remove).toInt(), -181);
    EXPECT_EQ(Call(5094, {code, 9})[1].toInt(), -1);
    EXPECT_EQ(Call(5093, {"dly", code, 9})[2].toInt(), -1);

    // A card given up: its voucher goes.
    auto given = VoucherFigures(800);
    given << QPair<QString, QVariant>{"@Addmins", Purchase};
    const int givenCode = Procedure("AAAABKF", given);
    // No card was saved with this code, so the withdrawal is accepted, and the second method also
    // gives 0 for it. The one voucher counted below is the saved card's.
    EXPECT_EQ(Call(5094, {givenCode, 9})[1].toInt(), 0);
    EXPECT_EQ(Call(5093, {"dly", givenCode, 9})[2].toInt(), 0);
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT count(*) FROM AAAAAHR").toInt(), 1);
}

TEST_F(FixedAssetMethods, ClientSqlReadsTheAssetTablesAndWritesNone)
{
    Category = AddItem("C", "机器设备");
    const auto sql = [&](const QString& text) { return Call(5011, {text, 9})[1].toInt(); };
    EXPECT_GE(sql("Select LongName From AAAAAIA where [IndexID]= " + QString::number(Category)), 0);
    // No depreciation was written in this test, so the query finds nothing and gives -2, the same
    // status as the writes below.
    EXPECT_EQ(sql("SELECT BillID FROM AAAAAIC WHERE draft=2 and period=1 And FixCode=1"), -2);
    for (const char* text : {"UPDATE AAAAAIA SET LongName = 'x'", "DELETE FROM AAAAAIA",
                             "INSERT INTO AAAAAID (CodeName, LongName) VALUES ('X', 'y')",
                             "INSERT INTO AssetEquipment (BillID, LineNo) VALUES (1, 1)",
                             "INSERT INTO AAAAAIB (fixcode, Period) VALUES (1, 1)",
                             "INSERT INTO AAAAAIC (FixCode, Period, draft, SumTo) VALUES (1, 1, 2, 5)",
                             "INSERT INTO AAAAAIF (FixCode, Period, Quantity) VALUES (1, 1, 5)"})
        EXPECT_EQ(sql(QString::fromLatin1(text)), -2) << text;
    // The status alone does not show that the table is untouched, so the name is read back past
    // the client.
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT LongName FROM AAAAAIA").toString(), "机器设备");
}

}  // namespace
