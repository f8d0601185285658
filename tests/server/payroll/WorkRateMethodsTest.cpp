// The piece-rate methods as the client calls them, over the real transport, and the record
// list's recompute through client SQL: only the amount, only with right 171, kept to the fen,
// never in an allocated month. The engine's cases are in WorkRatesTest.
#include "support/VoucherBook.h"

#include "platform/DataPacket.h"
#include "platform/calls/WorkRateCalls.h"
#include "server/storage/Statement.h"

#include <gtest/gtest.h>

namespace {

using namespace WorkRateCalls;

// Calls go out by method id through a logged-in client, and results are checked by status, by the
// rows fetched afterwards, or by opening the account set directly.
class PieceRateMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        TStatement employee(Book.Db(), "INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex,"
                                       " IndexID) VALUES ('00077', '00000', 'E77', '张三', 0, 1, 101)");
        employee.Run();
        January = Fixture.OpenAccountSet()->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
        // Every right but 171, the piece-rate records'.
        QString rights(500, QLatin1Char('1'));
        // Rights count from 1 and the string from 0, so right 171 is at index 170.
        rights[170] = QLatin1Char('0');
        Fixture.AddOperator(TServerFixture::kDbName, "00009", "计件员", "pw", false, rights);
        Fixture.Start();
        Client = Fixture.LoggedInClient();
    }
    AppServer& Server() { return *Client->GetAppServer(); }
    // Fetches the rows of the list call just made, so it has to follow that call before another
    // list replaces them.
    TDataPacket QueryRows() { return DecodeDataPacket(Server().AS_DataRequest("QueryProvider", QVariant()).toByteArray()); }
    // The server writes its answer into the argument list, and StatusArg says where. Callers send
    // 9 in that place, so a 0 read back can only have come from the server.
    int Status(const TMethodCall& call, QVariantList args)
    {
        Server().Call(call.Id, args);
        return args[call.StatusArg].toInt();
    }
    // Takes the server as a parameter so that a second operator's connection can send text too. A
    // negative result is a refusal.
    static int Sql(AppServer& server, const QString& text)
    {
        QVariantList args = {text, 9};
        server.Call(5011, args);
        return args[1].toInt();
    }
    // Reads the stored value past the client connection, so it shows what was kept and not what a
    // call reported.
    QString Amount(int id)
    {
        return Fixture.OpenAccountSet()->Scalar(QString("SELECT SumTo FROM AAAAAIT WHERE ID = %1").arg(id)).toString();
    }

    // The order matters: Book is built on Fixture, and Client, declared later, is destroyed before
    // both.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
    QString January;
};

TEST_F(PieceRateMethods, ARecordGoesThroughEveryCall)
{
    EXPECT_EQ(Status(ListWorkTypes, {9}), Codes::InUse) << "an empty list";
    // A successful save answers the new id in the status place, which is why the result serves as
    // an argument further down.
    const int type = Status(SaveWorkType, {0, "", "车工", "", 0, "A", 9});
    ASSERT_GT(type, 0);
    EXPECT_EQ(Status(ListWorkTypes, {9}), 0);
    EXPECT_EQ(Field(QueryRows(), 0, "ShortName").toString(), "车工");
    const int rough = Status(SaveWorkProcedure, {0, "", "车工", "粗车", 1.25, 0, "A", 9});
    ASSERT_GT(rough, 0);
    // The price differs from the first one, so work type and procedure name alone make the
    // duplicate.
    EXPECT_EQ(Status(SaveWorkProcedure, {0, "", "车工", "粗车", 1.0, 0, "A", 9}), Codes::Duplicate);
    // The price is a text that is no number; it must be refused, not taken as 0.
    EXPECT_EQ(Status(SaveWorkProcedure, {0, "", "车工", "精车", "三元", 0, "A", 9}), Codes::Failed);
    EXPECT_EQ(Status(ListWorkProcedures, {9}), 0);
    EXPECT_EQ(Field(QueryRows(), 0, "gz").toString(), "车工");

    // The dialog sends id 1 with "A": the server numbers the record itself.
    const int id = Status(SavePieceRateRecord, {1, "00077", January, rough, 3.3333, 4.166625, "A", 9});
    ASSERT_GE(id, 0);
    EXPECT_EQ(Amount(id), "4.17");
    EXPECT_EQ(Status(SavePieceRateRecord, {1, "00077", January, rough, 1.0, 1.0, "X", 9}), Codes::Failed);
    EXPECT_EQ(Status(ListPieceRateRecords, {"T", January, January, 9}), 0);
    EXPECT_EQ(Field(QueryRows(), 0, "workoname").toString(), "粗车");
    QVariantList total = {"00077", January, January, 0.0, 9};
    // Called by its number because the answer wanted here is the sum in argument 3, not the
    // status. The range is a single day, and both its ends count.
    Server().Call(5113, total);
    EXPECT_DOUBLE_EQ(total[3].toDouble(), 4.17);

    const int day = Status(SaveTemplate, {0, "日常", "01", 1, "", "A", 9});
    ASSERT_GE(day, 0);
    EXPECT_GE(Status(SaveTemplateLine, {0, day, "00077", rough, 2.0, 1, "A", 9}), 0);
    EXPECT_EQ(Status(SaveTemplateLine, {0, day, "00077", rough, 2.0, 1, "A", 9}), Codes::Duplicate);
    EXPECT_EQ(Status(ListTemplates, {"U", 9}), 0);
    EXPECT_EQ(Status(ListTemplateLines, {day, "U", 9}), 0);
    // The line sends no amount; it is worked out from the procedure's price, 2.0 x 1.25 = 2.5.
    EXPECT_EQ(Field(QueryRows(), 0, "SumTo").toDouble(), 2.5);

    // The procedure is held by the record and by the template line, the work type by its
    // procedure.
    EXPECT_EQ(Status(DeleteWorkProcedure, {rough, 9}), Codes::InUse);
    EXPECT_EQ(Status(DeleteWorkType, {type, 9}), Codes::InUse);
    EXPECT_EQ(Status(DeletePieceRateRecord, {id, 9}), 0);
    // With the only record gone the list is empty again, which is answered as at the start.
    EXPECT_EQ(Status(ListPieceRateRecords, {"F", "", "", 9}), Codes::InUse);
}

TEST_F(PieceRateMethods, TheRecomputeChangesOnlyAnAmountWithTheRecordsRight)
{
    const int type = Status(SaveWorkType, {0, "", "车工", "", 0, "A", 9});
    ASSERT_GT(type, 0);
    const int rough = Status(SaveWorkProcedure, {0, "", "车工", "粗车", 1.25, 0, "A", 9});
    const int id = Status(SavePieceRateRecord, {0, "00077", January, rough, 3.0, 3.75, "A", 9});
    ASSERT_GE(id, 0);
    // Kept in a variable because the same text is sent again once the month is allocated: accepted
    // now, refused then.
    const QString recompute = QString("Update AAAAAIT set SumTo = 3.3333*1.25 where ID = %1").arg(id);
    EXPECT_GE(Sql(Server(), recompute), 0);
    EXPECT_EQ(Amount(id), "4.17") << "kept to the fen";
    EXPECT_GE(Sql(Server(), QString("Update AAAAAIT set SumTo = 1.5*0.37 where ID = %1").arg(id)), 0);
    EXPECT_EQ(Amount(id), "0.56") << "0.5549999999999999 is the product 0.555";
    // Three refusals, for another column, an amount below 0 and a delete, though this operator has
    // the right.
    EXPECT_LT(Sql(Server(), QString("Update AAAAAIT set Quantity = 9 where ID = %1").arg(id)), 0);
    EXPECT_LT(Sql(Server(), QString("Update AAAAAIT set SumTo = -1 where ID = %1").arg(id)), 0);
    EXPECT_LT(Sql(Server(), QString("Delete from AAAAAIT where ID = %1").arg(id)), 0);

    auto clerk = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*clerk, TServerFixture::kDbName, "00009", "pw"), 0);
    EXPECT_LT(Sql(*clerk->GetAppServer(), QString("Update AAAAAIT set SumTo = 1 where ID = %1").arg(id)), 0)
        << "no right 171";
    // The amount is still that of the last accepted update, so none of the refused texts wrote
    // anything.
    EXPECT_EQ(Amount(id), "0.56");

    // -400 as both employee and item, with an amount of 1, marks January as allocated; the status
    // comes back in argument 4.
    QVariantList allocate = {-400, -400, January, 1.0, 9};
    Server().Call(5117, allocate);
    ASSERT_EQ(allocate[4].toInt(), 0);
    EXPECT_LT(Sql(Server(), recompute), 0);
    // The engine's own calls meet the same lock, and they name the reason, where the SQL text
    // gives just a negative status.
    EXPECT_EQ(Status(SavePieceRateRecord, {id, "00077", January, rough, 1.0, 1.25, "U", 9}), Codes::MonthAllocated);
    EXPECT_EQ(Status(DeletePieceRateRecord, {id, 9}), Codes::MonthAllocated);
}

} // namespace
