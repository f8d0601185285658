// The print settings of the account books (5057) over the transport: none stored reads -102, a
// write reads back whole, and a refused write stores nothing.
#include "support/VoucherBook.h"

#include <gtest/gtest.h>

namespace {

class BookPrintSettingsTest : public ::testing::Test {
protected:
    // The status and the row a call leaves.
    std::pair<int, TDataPacket> Call(AppServer& server, const QString& operation, const QString& accountId,
                                     const QStringList& flags, int rows, int printed)
    {
        // The layout is fixed: operation, account, six flags at 2 to 7, rows at 8, printed at 9
        // and the status at 10. With another number of flags the status would be read from the
        // wrong place.
        QVariantList args{operation, accountId};
        for (const QString& flag : flags)
            args << flag;
        args << rows << printed << 0;
        server.Call(5057, args);
        TDataPacket packet;
        // Rows are fetched for a read alone; for other operations the packet returned is empty.
        if (operation == "R")
            packet = DecodeDataPacket(server.AS_DataRequest("QueryProvider", QVariant()).toByteArray());
        return {args[10].toInt(), packet};
    }

    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    // A read sends six flags as well, to keep the later arguments in their places.
    const QStringList kReadFlags = QStringList(6, "FALSE");
};

}  // namespace

TEST_F(BookPrintSettingsTest, SettingsAreStoredPerAccountAndRefusalsStoreNothing)
{
    Fixture.Start();
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    const QString cash = Book.AccountID("1001");
    EXPECT_EQ(Call(server, "R", cash, kReadFlags, 0, 0).first, -102);

    const QStringList flags{"TRUE", "FALSE", "TRUE", "TRUE", "FALSE", "TRUE"};
    ASSERT_EQ(Call(server, "W", cash, flags, 40, 3).first, 0);
    const auto [status, row] = Call(server, "R", cash, kReadFlags, 0, 0);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(row.Rows.size(), 1);
    EXPECT_EQ(Field(row, 0, "CodeName").toString(), "1001");
    QStringList read;
    // The names stand in the order the flags were sent, so the two lists can be compared whole.
    for (const char* name : {"PRINTNEXTPAGE", "PRINTNEXTTOTAL", "PRINTBEFOREPAGE", "PRINTBEFORETOTAL",
                             "PRINTMONTHNEWPAGE", "PRINTALLYEAR"})
        read << Field(row, 0, name).toString();
    EXPECT_EQ(read, flags);
    EXPECT_EQ(Field(row, 0, "PRINTPAGEROWCOUNT").toInt(), 40);
    EXPECT_EQ(Field(row, 0, "PRINTPAGECOUNT").toInt(), 3);
    EXPECT_EQ(Call(server, "R", Book.AccountID("1002"), kReadFlags, 0, 0).first, -102);

    struct Case {
        const char* what;
        QString account;
        int rows;
    };
    // Each case breaks one thing: the first three keep a valid account, the last two a row count
    // of 40 that was accepted above.
    const Case refused[] = {{"no rows a page", cash, 0}, {"81 rows a page", cash, 81},
                            {"10,000 rows a page", cash, 10000}, {"an account not in the chart", "99999", 40},
                            {"no account", "", 40}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(Call(server, "W", c.account, flags, c.rows, 0).first, 0);
    }
    // Read after the refusals: the 40 of the accepted write must still be there, untouched by 0,
    // 81 or 10,000.
    EXPECT_EQ(Field(Call(server, "R", cash, kReadFlags, 0, 0).second, 0, "PRINTPAGEROWCOUNT").toInt(), 40);
    EXPECT_LT(Call(server, "X", cash, kReadFlags, 0, 0).first, 0);
}
