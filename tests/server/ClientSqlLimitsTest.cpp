// Limits on client SQL: a statement past the time limit, or one whose client has gone, is
// interrupted with nothing written; results over the row or byte limit and replies over the frame
// limit a client accepts fail with a clear error; the other sessions are served meanwhile.
#include "support/ServerFixture.h"

#include "platform/DataPacket.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// Counting this cross join takes far longer than any limit in these tests.
const QString kEndless = QStringLiteral("SELECT count(*) FROM Lines a, Lines b, Lines c, Lines d");

// The server is not started in a SetUp: each test sets its own limits through StartWith first.
// Calls that fail by a limit arrive as exceptions, which ErrorOf turns into text, while OpenSql
// returns the ordinary status.
class ClientSqlLimitsTest : public ::testing::Test {
protected:
    void StartWith(const std::function<void(TServerSettings&)>& adjust)
    {
        // The limits are set before the server starts; the account set and its 2000 rows are added
        // once it runs.
        adjust(Fixture.Settings());
        Fixture.Start();
        Fixture.CreateAccountSet();
        Fixture.CreateSampleLines("Lines", 2000);
    }
    static int OpenSql(TSocketConnection& client, const QString& text)
    {
        QVariantList args{text, 99};
        client.GetAppServer()->Call(5011, args);
        return args[1].toInt();
    }
    // An empty text means that nothing was thrown; several tests use this to tell an answered call
    // from a refused one.
    static QString ErrorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    // Reads the account set directly and not through a client, so the limits under test do not
    // touch it.
    double QtySum() const
    {
        return Fixture.OpenAccountSet()->Scalar("SELECT sum(Qty) FROM Lines").toDouble();
    }
    TServerFixture Fixture;
};

TEST_F(ClientSqlLimitsTest, AStatementPastTheTimeLimitIsStoppedAndWritesNothing)
{
    StartWith([](TServerSettings& s) { s.StatementTimeLimitMs = 400; });
    auto bystander = Fixture.LoggedInClient();
    const double before = QtySum();

    QString error;
    QElapsedTimer timer;
    timer.start();
    // A call blocks until its reply arrives, so the slow statement gets a thread and a connection
    // of its own. The error text is shared with that thread and is read only after wait().
    QThread* slow = QThread::create([&] {
        auto client = Fixture.LoggedInClient();
        error = ErrorOf([&] {
            // Three times 2000 rows give 8,000,000,000 combinations to examine, far more than 400
            // ms allow.
            OpenSql(*client, "UPDATE Lines SET Qty = Qty + 1 WHERE ID IN (SELECT a.ID FROM Lines a, "
                             "Lines b, Lines c WHERE a.ID + b.ID + c.ID < 0)");
        });
    });
    slow->start();
    // Another session keeps asking for a single row during that time, and each question has to be
    // answered with status 0.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(OpenSql(*bystander, "SELECT Name FROM Lines WHERE ID = 7"), 0);
    slow->wait();
    delete slow;
    // The bound is generous next to the limit of 0.4 s, so a loaded machine passes, but a
    // statement that ran to its end would not.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(error.contains("limit of 0.4 s")) << error.toStdString();
    EXPECT_EQ(QtySum(), before);

    auto client = Fixture.LoggedInClient();
    // A SELECT falls under the same limit as an UPDATE, and the session it ran in stays usable
    // afterwards.
    error = ErrorOf([&] { OpenSql(*client, kEndless); });
    EXPECT_TRUE(error.contains("limit of 0.4 s")) << error.toStdString();
    EXPECT_EQ(OpenSql(*client, "SELECT Name FROM Lines WHERE ID = 7"), 0) << "the session goes on";
}

TEST_F(ClientSqlLimitsTest, AClientThatGoesInterruptsItsStatement)
{
    StartWith([](TServerSettings&) {});
    auto leaving = Fixture.LoggedInClient();
    // The client stops waiting after 300 ms while the server is still working, so the error below
    // comes from the client's side.
    leaving->CallTimeoutMs = 300;
    // The write lock this update holds while it runs would keep every other writer waiting.
    EXPECT_FALSE(ErrorOf([&] {
                     OpenSql(*leaving, "UPDATE Lines SET Qty = 0 WHERE ID IN (SELECT a.ID FROM "
                                       "Lines a, Lines b, Lines c WHERE a.ID + b.ID + c.ID < 0)");
                 }).isEmpty());
    // Closing the connection is what has to stop the statement.
    leaving->Close();

    auto writer = Fixture.LoggedInClient();
    QElapsedTimer timer;
    timer.start();
    // This update needs the lock the abandoned one held. It can finish in time only if that
    // statement was really interrupted.
    EXPECT_EQ(OpenSql(*writer, "UPDATE Lines SET Memo = 'checked' WHERE ID = 1"), 0);
    EXPECT_LT(timer.elapsed(), 3000) << "the abandoned statement let go of its lock";
}

TEST_F(ClientSqlLimitsTest, ResultsOverTheRowOrByteLimitFailWithAClearError)
{
    StartWith([](TServerSettings& s) {
        s.MaxResultRows = 1000;
        s.MaxResultBytes = 32 * 1024;
    });
    auto client = Fixture.LoggedInClient();
    struct Case {
        const char* text;
        const char* error;  // empty: answered
    };
    // Exactly 1000 rows pass and 1001 fail. The query with 900 rows stays below the row limit and
    // so fails by size alone, while 300 rows of the same columns fit. The cross join would give
    // 4,000,000 rows.
    for (const Case& c : QList<Case>{{"SELECT ID FROM Lines WHERE ID <= 1000", ""},
                                     {"SELECT ID FROM Lines WHERE ID <= 1001", "more than 1000 rows"},
                                     {"SELECT ID, Name, Memo FROM Lines WHERE ID <= 300", ""},
                                     {"SELECT ID, Name, Memo FROM Lines WHERE ID <= 900", "larger than 32 KB"},
                                     {"SELECT a.ID FROM Lines a, Lines b", "more than 1000 rows"}}) {
        SCOPED_TRACE(c.text);
        const QString error = ErrorOf([&] { OpenSql(*client, c.text); });
        if (*c.error)
            EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        else
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

TEST_F(ClientSqlLimitsTest, AReplyLargerThanAClientAcceptsBecomesAnError)
{
    // With the limit on results out of the way, only the limit on the reply can stop the large
    // answer.
    StartWith([](TServerSettings& s) {
        s.MaxResultBytes = 0;
        s.MaxReplyBytes = 32 * 1024;
    });
    auto client = Fixture.LoggedInClient();
    // The statement itself succeeds; the reply is too large only once the rows are requested, so
    // the error belongs to the next call.
    ASSERT_EQ(OpenSql(*client, "SELECT * FROM Lines"), 0);
    const QString error = ErrorOf([&] { client->GetAppServer()->AS_DataRequest("QueryProvider", QVariant()); });
    EXPECT_TRUE(error.contains("than the 32 KB a client accepts")) << error.toStdString();
    // The failed reply has to leave the connection in order, so a small result is fetched over it
    // as usual.
    ASSERT_EQ(OpenSql(*client, "SELECT * FROM Lines WHERE ID = 3"), 0);
    EXPECT_EQ(DecodeDataPacket(client->GetAppServer()->AS_DataRequest("QueryProvider", QVariant()).toByteArray())
                  .Rows.size(),
              1);
}

}  // namespace
