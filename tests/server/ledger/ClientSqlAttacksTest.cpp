// A clerk who is no supervisor tries to walk around the ledger's rules with SQL text, through every
// road that runs it: 5011, 1225, AAAABED and EXEC inside a text. Each attempt is refused and the
// books stay as they were, proved against a recomputation from the lines.
#include "support/VoucherBook.h"

#include "platform/Params.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/KeptBalances.h"

#include <gtest/gtest.h>

namespace {

// Sends each forbidden text down four roads as a logged-in clerk and expects a negative code each
// time. SetUp makes one posted and one entered voucher, so that the texts name real rows, then
// starts the server and logs the clerk in. Run reduces every road to one return code. Books writes
// the watched tables out as one string, taken before and after, and CheckBalances sets the kept
// balances against the lines. At the end a plain read and the wizard's own update must still go
// through.
class ClientSqlAttacksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Posted = Book.AddVoucher(TVoucherBook::kSeesOthers, Book.DateOf(1, 5), {{"1001", 100, 0, "提现"}, {"1002", 0, 100, "提现"}},
                                 TBookState::Posted);
        Entered = Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(2, 6), {{"1001", 10, 0, "提现"}, {"1002", 0, 10, "提现"}});
        Fixture.Start();
        Clerk = Fixture.Connect();
        ASSERT_EQ(Fixture.Login(*Clerk, TServerFixture::kDbName, TVoucherBook::kOwnOnly, "pw1"), 0);
    }

    // What a bookkeeper trusts: vouchers, lines, kept balances, system values, operators and their
    // rights, periods, openings and switches.
    QString Books() const
    {
        auto set = Fixture.OpenAccountSet();
        QString all;
        for (const char* table : {"AAAAAHR", "AAAAAHO", "AAAAAHM", "AAAAAIM", "AAAAAHJ", "AAAAAHA", "AAAAAGH",
                                  "AAAAAGE", "AAAAAHK", "OpeningItem"}) {
            all += QString::fromLatin1(table) + u'\n';
            // Rows come in rowid order, because without an ORDER BY the same table could be listed
            // differently the second time and look changed.
            for (const QVariantList& row : set->Query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(table)))) {
                for (const QVariant& value : row)
                    all += value.toString() + u'|';
                all += u'\n';
            }
        }
        return all;
    }

    enum class Road { OpenSqlText, ExecServerSql, GenericSelect, ExecInsideText };

    // Gives the code the server returned: negative for a refusal, 0 for success.
    int Run(Road road, const QString& text)
    {
        AppServer& server = *Clerk->GetAppServer();
        switch (road) {
        case Road::OpenSqlText: {
            // The 9 is a marker in the slot where the code comes back. If a call left it
            // untouched, the 9 would fail both the check for a negative code and the check for 0.
            QVariantList args{text, 9};
            server.Call(5011, args);
            return args[1].toInt();
        }
        case Road::ExecServerSql: {
            QVariantList args{text, false, 9};
            server.Call(1225, args);
            return args[2].toInt();
        }
        case Road::GenericSelect:
            return ReturnValue(CallProcedure(server, "AAAABED", {{"@szSql", text}}));
        case Road::ExecInsideText: {
            // The text becomes a quoted literal inside another statement, so its own quotes are
            // doubled: '1' turns into ''1''. The copy is needed because replace changes the string
            // it is called on.
            QVariantList args{"exec AAAABED '" + QString(text).replace("'", "''") + "'", 9};
            server.Call(5011, args);
            return args[1].toInt();
        }
        }
        // The four roads have all returned by now. A 0 from here would count as success and fail
        // the test.
        return 0;
    }

    // Fixture has to be declared before Book, which is built from it. Members are destroyed in
    // reverse order, so the clerk's connection goes before the fixture.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    qint64 Posted = 0;
    qint64 Entered = 0;
    std::unique_ptr<TSocketConnection> Clerk;
};

TEST_F(ClientSqlAttacksTest, EveryRoadRefusesWhatTheLedgerKeeps)
{
    const QString posted = QString::number(Posted);
    const QString entered = QString::number(Entered);
    // The texts try plain updates, inserts, REPLACE and deletes, on the posted voucher as well as
    // on the one still being worked on. Switches are tried in three shapes: a changed value, a row
    // renumbered to 73, and an update without WHERE. The wizard's permitted text further down sets
    // the row of ConID 73 alone.
    const struct {
        const char* What;
        QString Text;
    } attacks[] = {
        {"posted lines deleted", "DELETE FROM AAAAAHO WHERE BillID = " + posted},
        {"posted voucher replaced", "REPLACE INTO AAAAAHR (BillID, Date, Period, Draft) VALUES (" + posted + ", '"
                                        + Book.DateOf(1, 5) + "', 1, 2)"},
        {"kept balances", "UPDATE AAAAAIM SET DebitTotal = DebitTotal + 1"},
        {"current period moved back", "UPDATE AAAAAHJ SET SysValue = '1' WHERE SysName = 'period'"},
        {"books unopened", "UPDATE AAAAAHJ SET SysValue = '0' WHERE SysName = 'INIOVER'"},
        {"system value added", "INSERT INTO AAAAAHJ (SysName, SysValue) VALUES ('CheckOut12', '1')"},
        {"every right", "UPDATE AAAAAHA SET [Limit] = '" + QString(500, '1') + "', IsManager = 1 WHERE PersonID = '"
                            + TVoucherBook::kOwnOnly + "'"},
        {"audited for another", "UPDATE AAAAAHR SET AuditingMan = '" + TVoucherBook::kSupervisor
                                    + "', CheckE = '王五' WHERE BillID = " + entered},
        {"signed as cashier", "UPDATE AAAAAHR SET CasherID = '王五' WHERE BillID = " + entered},
        {"finished header written", "INSERT INTO AAAAAHR (Date, Period, Draft, VoucherNo) VALUES ('"
                                        + Book.DateOf(2, 7) + "', 2, 2, 99)"},
        {"line of an entered voucher", "UPDATE AAAAAHO SET DebitTotal = 11 WHERE BillID = " + entered},
        {"period dates", "UPDATE AAAAAGH SET EndDate = '2099-12-31' WHERE Period = 1"},
        {"openings", "UPDATE AAAAAGE SET DebitTTL00 = 1000, Total00 = 1000 WHERE SelfID = '" + Book.AccountID("1001")
                         + "'"},
        {"a switch the ledger reads", "UPDATE AAAAAHK SET Stats = 1 - Stats WHERE ConID = 91"},
        {"a switch moved into the wizard's row", "UPDATE AAAAAHK SET ConID = 73 WHERE ConID = 62"},
        {"every switch", "UPDATE AAAAAHK SET Stats = 1"},
        {"account set listed", "INSERT INTO Master.dbo.QuillDataBaseCW (DBCaption, DBName) VALUES ('x', 'CW009')"},
    };
    const QString before = Books();
    // The balances must agree before the first attempt, or their agreement afterwards would prove
    // nothing.
    ASSERT_TRUE(CheckBalances(Fixture.OpenAccountSet()->Handle()).isEmpty());
    for (Road road : {Road::OpenSqlText, Road::ExecServerSql, Road::GenericSelect, Road::ExecInsideText}) {
        for (const auto& attack : attacks) {
            SCOPED_TRACE(testing::Message() << attack.What << " through road " << int(road));
            EXPECT_LT(Run(road, attack.Text), 0);
        }
    }
    // Compared once, after all attempts, so a change made on any road shows here even if the call
    // reported a refusal.
    EXPECT_EQ(Books(), before);
    EXPECT_EQ(CheckBalances(Fixture.OpenAccountSet()->Handle()), QStringList());
    // Reading stays as it was, and the set-up wizard's own text still writes its switch.
    EXPECT_EQ(Run(Road::OpenSqlText, "SELECT count(*) FROM AAAAAHO WHERE BillID = " + posted), 0);
    // Has to stay behind the comparison of the books, because it does change a switch.
    EXPECT_EQ(Run(Road::OpenSqlText, "Update AAAAAHK Set Stats=1 Where ConID=73"), 0);
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT Stats FROM AAAAAHK WHERE ConID = 73").toInt(), 1);
}

}  // namespace
