// The months of an account (5041) and the operator list (5042) over the transport.
#include "support/VoucherBook.h"

#include <gtest/gtest.h>

namespace {

class BookMethodsTest : public ::testing::Test {
protected:
    // Fetches the rows the last call left on the server; it names no call, so it must run straight
    // after the one it belongs to.
    TDataPacket Prepared(AppServer& server)
    {
        return DecodeDataPacket(server.AS_DataRequest("QueryProvider", QVariant()).toByteArray());
    }

    // Book is built from Fixture, so Fixture has to stay declared first.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
};

}  // namespace

// Each month's posted debit and credit of the account with its sub-accounts, or of the whole
// chart; an account not in the chart is refused.
TEST_F(BookMethodsTest, TheMonthsOfAnAccountComeFromItsPostedVouchers)
{
    Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(1, 5), {{"1001", 100, 0, "收"}, {"3001", 0, 100, "收"}},
                    TBookState::Posted);
    Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(3, 5), {{"1002", 40, 0, "存"}, {"1001", 0, 40, "存"}},
                    TBookState::Posted);
    // No state is given, so this voucher stays unposted and its 7 must show in neither March
    // figure.
    Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(3, 6), {{"1002", 7, 0, "未记"}, {"1001", 0, 7, "未记"}});
    Fixture.Start();
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    const auto months = [&](const QString& accountId) {
        // The second argument goes in as 0 and holds the status after the call; braces evaluate
        // left to right, so the status is read before the rows are fetched.
        QVariantList args{accountId, 0};
        server.Call(5041, args);
        return std::pair{args[1].toInt(), Prepared(server)};
    };
    struct Case {
        QString Account;
        double Debit01, Credit01, Debit03, Credit03;
    };
    // The first five characters of the ID name the account above 1001 and 1002, so March's
    // transfer between them counts 40 on both sides. An empty ID and 00000 both give the whole
    // chart, where January's credit of 3001 adds the 100.
    const Case cases[] = {{Book.AccountID("1001"), 100, 0, 0, 40},
                          {Book.AccountID("1001").left(5), 100, 0, 40, 40},
                          {"00000", 100, 100, 40, 40},
                          {"", 100, 100, 40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Account.toStdString());
        const auto [status, rows] = months(c.Account);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(rows.Rows.size(), 1);
        EXPECT_EQ(rows.Fields.size(), 24);
        EXPECT_DOUBLE_EQ(Field(rows, 0, "Quantity01").toDouble(), c.Debit01);
        EXPECT_DOUBLE_EQ(Field(rows, 0, "SumTo01").toDouble(), c.Credit01);
        EXPECT_DOUBLE_EQ(Field(rows, 0, "Quantity03").toDouble(), c.Debit03);
        EXPECT_DOUBLE_EQ(Field(rows, 0, "SumTo03").toDouble(), c.Credit03);
        EXPECT_DOUBLE_EQ(Field(rows, 0, "Quantity12").toDouble(), 0);
    }
    // The packet still decodes after a refusal and must be empty, not the rows of the call before.
    const auto [status, rows] = months("9999999999");
    EXPECT_LT(status, 0);
    EXPECT_TRUE(rows.Rows.isEmpty());
}

// The administrator first, then every operator with name and flags; no password leaves the server.
TEST_F(BookMethodsTest, TheOperatorListStartsWithTheAdministrator)
{
    Fixture.Start();
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    QVariantList args{0};
    server.Call(5042, args);
    const TDataPacket rows = Prepared(server);
    QStringList ids, fields;
    for (int row = 0; row < int(rows.Rows.size()); ++row)
        ids << Field(rows, row, "PersonID").toString();
    for (const TFieldDef& field : rows.Fields)
        fields << field.Name;
    EXPECT_EQ(ids, QStringList({"00000", TVoucherBook::kOwnOnly, TVoucherBook::kSeesOthers, TVoucherBook::kSupervisor}));
    // The exact list of fields is what shows that no password column is sent.
    EXPECT_EQ(fields, QStringList({"PersonID", "LongName", "ShortName", "CodeName", "ISMANAGER", "Limit"}));
    EXPECT_EQ(Field(rows, 1, "LongName").toString(), "张三");
    EXPECT_EQ(Field(rows, 3, "ISMANAGER").toInt(), 1);
}
