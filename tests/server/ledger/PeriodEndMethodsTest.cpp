// The period-end calls as the client makes them, over the real transport: the carry-forward
// (AAAABFT) and the close and reverse close (5029), with their statuses and refusal texts.
#include "support/VoucherBook.h"

#include "platform/Params.h"
#include "server/accountset/AccountSet.h"

#include <gtest/gtest.h>

namespace {

class PeriodEndMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteSystemValue(Book.Db(), "INIOVER", "1");
        Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(1, 5), {{"1002", 80, 0, "销售"}, {"5001", 0, 80, "销售"}},
                        TBookState::Posted);
        Fixture.Start();
        Client = Fixture.LoggedInClient();
    }

    AppServer& Server() { return *Client->GetAppServer(); }

    int CloseMonth(const QString& mode)
    {
        QVariantList args{mode, 0};
        Server().Call(5029, args);
        return args[1].toInt();
    }

    TParams CarryForward(int post)
    {
        return CallProcedure(Server(), "AAAABFT", {{"@lAccount", post},
                                                   {"@OperateID", TServerFixture::kAdminId},
                                                   {"@CheckDate", Book.DateOf(1, 20)},
                                                   {"@ErrorMessage", QString()}});
    }

    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
};

TEST_F(PeriodEndMethods, CarryForwardCloseAndReverse)
{
    EXPECT_EQ(CloseMonth("C"), -125);

    const TParams made = CarryForward(1);
    EXPECT_GT(ReturnValue(made), 0);
    EXPECT_EQ(made.ParamByName("@ErrorMessage")->AsString(), "");
    const TParams again = CarryForward(1);
    EXPECT_EQ(ReturnValue(again), -124);
    EXPECT_EQ(again.ParamByName("@ErrorMessage")->AsString(), " 已经结转损益,不能结转损益。");

    EXPECT_EQ(CloseMonth("C"), 0);
    EXPECT_EQ(ReadSystemValue(Book.Db(), "period"), "2");
    EXPECT_EQ(CloseMonth("U"), 0);
    EXPECT_EQ(CloseMonth("U"), -128);
    EXPECT_EQ(ReadSystemValue(Book.Db(), "period"), "1");
}

} // namespace
