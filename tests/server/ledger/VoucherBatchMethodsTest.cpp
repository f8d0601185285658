// The posting dialog's list (5059) and run (AAAABIS) and the drafts' list (AAAABGM) as the client
// calls them over the real transport.
#include "support/VoucherBook.h"

#include "platform/DataPacket.h"
#include "platform/Params.h"

#include <gtest/gtest.h>

namespace {

// The book is built on the fixture before SetUp runs, so the account set and its operators exist
// when the server starts. The members are declared in this order because Book takes Fixture by
// reference and is destroyed before it, and Client, declared last, goes first.
class VoucherBatchMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        Client = Fixture.Connect();
        ASSERT_EQ(Fixture.Login(*Client, TServerFixture::kDbName, TVoucherBook::kSupervisor, "pw3"), 0);
    }
    // Fetches the rows the call just before it left at the named provider, so it has to follow
    // that call directly. The posting list is read from QueryProvider, the result of a procedure
    // from DataSetProvider.
    TDataPacket Prepared(const char* provider)
    {
        return DecodeDataPacket(Client->GetAppServer()->AS_DataRequest(provider, QVariant()).toByteArray());
    }
    // Debit on 1001 and credit on 1002 for the same amount, so a voucher of any amount balances.
    std::vector<TBookLine> Lines(double amount) { return {{"1001", amount, 0, "提现"}, {"1002", 0, amount, "提现"}}; }

    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
};

TEST_F(VoucherBatchMethods, TheDialogListsTheVouchersAndPostsARangeNamingTheRefused)
{
    const QString maker = TServerFixture::kAdminId;
    // AddVoucher numbers these 1, 2 and 3 in period 1. The second is only entered, so its CheckE
    // stays empty, while the third carries the supervisor in AccountE.
    Book.AddVoucher(maker, Book.DateOf(1, 3), Lines(10), TBookState::Audited);
    Book.AddVoucher(maker, Book.DateOf(1, 4), Lines(20));
    Book.AddVoucher(maker, Book.DateOf(1, 5), Lines(30), TBookState::Posted);

    // Slot 11 is the status. It goes out as 9, so a 0 read back can only have been written by the
    // server.
    QVariantList args = {"R", TVoucherBook::kSupervisor, "", "", "", 0, 0, 0, 0, 0, QString(), 9};
    Client->GetAppServer()->Call(5059, args);
    ASSERT_EQ(args[11].toInt(), 0);
    const TDataPacket list = Prepared("QueryProvider");
    ASSERT_EQ(list.Rows.size(), 3);
    EXPECT_EQ(Field(list, 0, "COUNTTYPE").toInt(), 1);
    EXPECT_EQ(Field(list, 1, "VoucherNo").toInt(), 2);
    EXPECT_EQ(Field(list, 2, "ACCOUNTE").toString(), TVoucherBook::kSupervisor);
    EXPECT_EQ(Field(list, 1, "CHECKE").toString(), "");

    // All three vouchers fall in January, so the count sent as 1 comes back as 3. Voucher 1 is
    // audited and can be posted, voucher 2 is not audited and is the one named, and voucher 3,
    // posted already, is not named as refused.
    const TParams run = CallProcedure(*Client->GetAppServer(), "AAAABIS",
                                      {{"@cPubLib", "W"}, {"@OperateID", TVoucherBook::kSupervisor},
                                       {"@CheckEtype", TVoucherBook::kSupervisor}, {"@StartDate", Book.DateOf(1, 1)},
                                       {"@EndDate", Book.DateOf(1, 31)}, {"@lVchCount", 1}, {"@lNumber", 1}});
    EXPECT_EQ(ReturnValue(run), 0);
    EXPECT_EQ(run.ParamByName("@lVchCount")->AsInteger(), 3);
    EXPECT_EQ(run.ParamByName("@lVchRow")->AsInteger(), 1);
    EXPECT_EQ(run.ParamByName("@sNumber")->AsString(), "记_2");

    // No voucher is dated in February or later, and an empty end date leaves the range open, so
    // the answer is the status -131.
    const TParams none = CallProcedure(*Client->GetAppServer(), "AAAABIS",
                                       {{"@cPubLib", "U"}, {"@OperateID", TVoucherBook::kSupervisor},
                                        {"@StartDate", Book.DateOf(2, 1)}, {"@EndDate", ""}});
    EXPECT_EQ(ReturnValue(none), -131);
    // The session belongs to the supervisor. Naming another operator in @OperateID raises an
    // exception instead of returning a status.
    EXPECT_THROW(CallProcedure(*Client->GetAppServer(), "AAAABIS",
                               {{"@cPubLib", "W"}, {"@OperateID", TServerFixture::kAdminId}}),
                 std::exception)
        << "another operator's id";
}

TEST_F(VoucherBatchMethods, TheDraftsAreListedLineByLineWithinTheDates)
{
    const qint64 january = Book.AddVoucher(TVoucherBook::kSupervisor, Book.DateOf(1, 3), Lines(10));
    const qint64 march = Book.AddVoucher(TVoucherBook::kSupervisor, Book.DateOf(3, 3), Lines(20));
    TLedger& ledger = Book.Ledger(TVoucherBook::kSupervisor);
    const qint64 draft = ledger.CopyToDrafts(january);
    ledger.CopyToDrafts(march);

    // Each voucher has two lines, so two drafts give four rows without limits and two rows when
    // the dates leave only one of them.
    for (const auto& [from, to, rows] : {std::tuple{QString(), QString(), 4},
                                         std::tuple{Book.DateOf(2, 1), QString(), 2},
                                         std::tuple{Book.DateOf(1, 1), Book.DateOf(1, 31), 2}}) {
        SCOPED_TRACE(from.toStdString() + ".." + to.toStdString());
        CallProcedure(*Client->GetAppServer(), "AAAABGM", {{"@begindate", from}, {"@enddate", to}});
        const TDataPacket list = Prepared("DataSetProvider");
        ASSERT_EQ(list.Rows.size(), rows);
    }
    // Empty text works as the null dates above do: no limit on either side. The row order then
    // puts January's draft first, its debit line before its credit line.
    CallProcedure(*Client->GetAppServer(), "AAAABGM", {{"@begindate", ""}, {"@enddate", ""}});
    const TDataPacket list = Prepared("DataSetProvider");
    EXPECT_EQ(Field(list, 0, "BillID").toLongLong(), draft);
    EXPECT_EQ(Field(list, 0, "AuditingName").toString(), "王五");
    EXPECT_EQ(Field(list, 0, "vtShortName").toString(), "记");
    EXPECT_EQ(Field(list, 0, "CodeName").toString(), "1001");
    EXPECT_DOUBLE_EQ(Field(list, 0, "DebitTotal").toDouble(), 10);
    EXPECT_EQ(Field(list, 1, "VchType").toInt(), 1000);
}

} // namespace
