// Period rows over the wire once the books are opened: the dates of a period and the set of
// periods no longer change, and the refusal has its own status; a missing row may still be added
// and a row without a valid start date still be given its dates.
#include "support/ServerFixture.h"

#include "platform/DataPacket.h"
#include "platform/calls/SetupCalls.h"
#include "server/schema/WriteGuards.h"
#include "support/QtPrinters.h"

namespace {

class AccountPeriodsTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        auto set = Fixture.OpenAccountSet();
        set->Exec("DELETE FROM AAAAAGH;"
                  "INSERT INTO AAAAAGH (Period, StartDate, EndDate) VALUES"
                  " (1, '2024-01-01', '2024-01-31'), (2, '', ''), (3, '2024-03-01', '2024-03-31');"
                  "INSERT INTO AAAAAHJ (SysName, SysValue) VALUES ('iniover', '1')"
                  " ON CONFLICT (SysName) DO UPDATE SET SysValue = '1'");
        Client = Fixture.LoggedInClient();
    }

    int Maintain(int period, const QString& start, const QString& end, const QString& op)
    {
        QVariantList args{period, start, end, op, 99};
        Client->GetAppServer()->Call(SetupCalls::MaintainAccountPeriods.Id, args);
        return args[SetupCalls::MaintainAccountPeriods.StatusArg].toInt();
    }

    QString Periods()
    {
        QStringList rows;
        for (const QVariantList& row :
             Fixture.OpenAccountSet()->Query("SELECT Period, StartDate, EndDate FROM AAAAAGH ORDER BY Period"))
            rows << QString("%1 %2 %3").arg(row[0].toInt()).arg(row[1].toString(), row[2].toString());
        return rows.join("; ");
    }

    std::unique_ptr<TSocketConnection> Client;
};

TEST_F(AccountPeriodsTest, OpenedBooksKeepTheirPeriods)
{
    const QString before = Periods();
    EXPECT_EQ(Maintain(1, "2024-01-02", "2024-01-31", "U"), SetupCalls::kPeriodsLocked);
    EXPECT_EQ(Maintain(3, "2024-03-01", "2024-04-30", "U"), SetupCalls::kPeriodsLocked);
    EXPECT_EQ(Maintain(0, "", "", "D"), SetupCalls::kPeriodsLocked);
    EXPECT_EQ(Periods(), before);

    EXPECT_EQ(Maintain(1, "2024-01-01", "2024-01-31", "U"), 0) << "the dates it already has";
    EXPECT_EQ(Maintain(2, "2024-02-01", "2024-02-29", "U"), 0) << "a row without a valid start date";
    EXPECT_EQ(Maintain(4, "2024-04-01", "2024-04-30", "I"), 0) << "a missing row";
    EXPECT_EQ(Maintain(5, "2024-05-01", "2024-05-31", "U"), -1);
    EXPECT_EQ(Maintain(3, "", "", "S"), 1);
    EXPECT_EQ(Periods(), "1 2024-01-01 2024-01-31; 2 2024-02-01 2024-02-29; 3 2024-03-01 2024-03-31; "
                         "4 2024-04-01 2024-04-30");
}

TEST_F(AccountPeriodsTest, BooksNotYetOpenedTakeEveryChange)
{
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAAHJ SET SysValue = '0' WHERE SysName = 'iniover'");
    EXPECT_EQ(Maintain(1, "2024-01-02", "2024-02-01", "U"), 0);
    EXPECT_EQ(Periods().left(24), "1 2024-01-02 2024-02-01;");
    EXPECT_EQ(Maintain(0, "", "", "D"), 0);
    EXPECT_EQ(Periods(), "");
}

// Before the opening the vouchers follow the dates: each goes to the period its date now lies in
// (none while a period's dates leave it out), lines with it; a posted one keeps its period, so a
// change that would move it is refused and changes nothing.
TEST_F(AccountPeriodsTest, BeforeTheOpeningVouchersFollowTheDatesOfThePeriods)
{
    auto set = Fixture.OpenAccountSet();
    {
        const TLedgerWriting writing(set->Handle());  // a posted voucher without its lines
        set->Exec("UPDATE AAAAAHJ SET SysValue = '0' WHERE SysName = 'iniover';"
                  "INSERT INTO AAAAAHR (BillID, Date, Period, Draft, VoucherNo, CountType, AccountE) VALUES"
                  " (1, '2024-01-31', 1, 2, 1, 1, ''), (2, '2024-03-05', 3, 2, 1, 1, '00000');"
                  "INSERT INTO AAAAAHO (BillID, AccountID, DebitTotal, LendTotal, date, period) VALUES"
                  " (1, '1001', 5, 0, '2024-01-31', 1), (1, '1002', 0, 5, '2024-01-31', 1);");
    }
    const auto filed = [&] {
        return set->Scalar("SELECT group_concat(p, ' ') FROM (SELECT h.BillID || ':' || h.Period || '/'"
                           " || coalesce((SELECT group_concat(o.period) FROM AAAAAHO o WHERE o.BillID = h.BillID), '')"
                           " AS p FROM AAAAAHR h ORDER BY h.BillID)").toString();
    };
    EXPECT_EQ(Maintain(1, "2024-01-01", "2024-01-30", "U"), 0);
    EXPECT_EQ(filed(), "1:0/0,0 2:3/") << "the 31st lies in no period";
    EXPECT_EQ(Maintain(2, "2024-01-31", "2024-02-29", "U"), 0);
    EXPECT_EQ(filed(), "1:2/2,2 2:3/");
    const QString before = Periods();
    EXPECT_EQ(Maintain(3, "2024-03-06", "2024-03-31", "U"), SetupCalls::kPeriodsLocked);
    EXPECT_EQ(Maintain(0, "", "", "D"), SetupCalls::kPeriodsLocked);
    EXPECT_EQ(Periods(), before);
    EXPECT_EQ(filed(), "1:2/2,2 2:3/");
}

}  // namespace
