// The limits on what a client's SQL text costs the server, through the real transport: reading a
// text takes time in proportion to its length, an overlong text is refused unread, and the kept
// translations stay within their memory.
#include "support/ServerFixture.h"

#include "server/sql/SqlText.h"

#include <QElapsedTimer>

namespace {

class SqlTextLimitsTest : public ServerTest {
protected:
    static int OpenSql(AppServer& server, const QString& text)
    {
        QVariantList args{text, 99};
        server.Call(5011, args);
        return args[1].toInt();
    }
};

TEST_F(SqlTextLimitsTest, LongChainsOfOperatorsAreAnsweredAtOnce)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    QString sum = QStringLiteral("SELECT 1");
    QString unions = QStringLiteral("SELECT TOP 1 1 AS A");
    while (sum.size() < 64 * 1024)
        sum += QStringLiteral("+1");
    while (unions.size() < 64 * 1024)
        unions += QStringLiteral(" UNION SELECT TOP 1 2");
    for (const QString& text : {sum, unions}) {
        QElapsedTimer timer;
        timer.start();
        OpenSql(server, text);  // too deep for SQLite or not: the answer is what matters
        EXPECT_LT(timer.elapsed(), 5000) << "a 64 KB text once took minutes of CPU";
    }
    EXPECT_EQ(OpenSql(server, "SELECT 1 AS One"), 0);
}

TEST_F(SqlTextLimitsTest, TextLongerThanTheSettingIsRefused)
{
    Fixture.Settings().MaxSqlTextBytes = 2000;
    Fixture.Restart();
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    const QString padding(1000, u' ');
    EXPECT_EQ(OpenSql(server, "SELECT 1 AS One" + padding), 0);
    // 1,010 characters but more than 2,000 UTF-8 bytes.
    EXPECT_EQ(OpenSql(server, "SELECT '" + QString(1000, u'账') + "' AS One"), -2);
    EXPECT_EQ(OpenSql(server, "SELECT 1 AS One" + padding + padding), -2);
    EXPECT_EQ(OpenSql(server, "SELECT 1 AS One"), 0) << "the session goes on";
}

TEST_F(SqlTextLimitsTest, KeptTranslationsStayWithinTheirMemory)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    const QString filler(200 * 1024, u'x');
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(OpenSql(server, QStringLiteral("SELECT %1 AS N, '%2' AS Filler").arg(i).arg(filler)), 0);
    EXPECT_GT(SqlTranslationCacheBytes(), 0);
    EXPECT_LE(SqlTranslationCacheBytes(), kSqlTranslationCacheBytes);
}

}  // namespace
