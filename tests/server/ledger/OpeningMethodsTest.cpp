// The opening-balance procedure and the opening of the books as the client calls them, over the
// real transport; the ledger's cases are in OpeningBalancesTest.
#include "support/VoucherBook.h"

#include "platform/Params.h"
#include "server/storage/Statement.h"

#include <gtest/gtest.h>

namespace {

class OpeningMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        Client = Fixture.LoggedInClient();
    }
    // Sends one opening figure through the procedure in write mode and gives back its return
    // value: 0 when written, a negative code when refused.
    int Write(const QString& code, double opening)
    {
        return ReturnValue(CallProcedure(*Client->GetAppServer(), "AAAABFW",
                                         {{"@cMode", "W"}, {"@szOperateID", TServerFixture::kAdminId},
                                          {"@AccountID", Book.AccountID(code)}, {"@BranchID", " "},
                                          {"@TTL00", opening}}));
    }
    // Mode 1 opens the books and mode 0 reverses that. The result comes back in the second
    // argument, whose 9 is none of the expected results, so a call that leaves it untouched fails
    // the test.
    int OpenBooks(int mode)
    {
        QVariantList args = {mode, 9};
        Client->GetAppServer()->Call(5056, args);
        return args[1].toInt();
    }
    std::string Scalar(const char* sql) const
    {
        TStatement select(Book.Db(), sql);
        return select.Step() ? select.Text(0).toStdString() : std::string();
    }

    // Book is built on Fixture, so Fixture must be declared before it. Destruction runs the other
    // way, with the client going first.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
};

TEST_F(OpeningMethods, WriteChartOpenAndReverse)
{
    EXPECT_EQ(ReturnValue(CallProcedure(*Client->GetAppServer(), "AAAABFW",
                                        {{"@cMode", "R"}, {"@szOperateID", TServerFixture::kAdminId},
                                         {"@AccountID", "00000"}})),
              0);
    ASSERT_EQ(Write("1001", 250), 0);
    // 250 on 1001 has no counterpart yet, so opening is refused until 3001 carries the same
    // amount.
    EXPECT_EQ(OpenBooks(1), -4);
    ASSERT_EQ(Write("3001", 250), 0);
    EXPECT_EQ(OpenBooks(1), 0);
    EXPECT_EQ(Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'INIOVER'"), "1");
    // With the books open, the write that succeeded before is refused.
    EXPECT_EQ(Write("1001", 1), -105);
    EXPECT_EQ(OpenBooks(0), 0);
    EXPECT_EQ(Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'INIOVER'"), "0");
}

}  // namespace
