// The setup reads over the wire: finds, selector lists, card rows and the account tree search.
// Texts the client types reach these queries as values, so quotes and wildcards in them find
// only themselves.
#include "support/ServerFixture.h"

#include "platform/DataPacket.h"

namespace {

// Finds a column by name without regard to case and answers -1 when the packet has none, which a
// caller must check before using it as an index.
int FieldIndex(const TDataPacket& rows, const QString& name)
{
    for (int i = 0; i < rows.Fields.size(); ++i) {
        if (rows.Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

class SetupMethodsTest : public ::testing::Test {
protected:
    // The rows are written to the set directly, before the client logs in. Three units have
    // isClient 1 and one has 2, which the finds tell apart as "C" and "S"; the class row above
    // them has 0. Only C01 carries an area, and C''04 is SQL's spelling of the code C'04.
    void SetUp() override
    {
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        auto set = Fixture.OpenAccountSet();
        set->Exec("INSERT INTO AAAAAAJ (SelfID, ParentID, CodeName, LongName, NodeSum, deleted) VALUES "
                  "('0000100001', '00001', '01', '华东', 0, 0);"
                  "INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, Bopomofo, NodeSum, deleted,"
                  " isClient, AreaID) VALUES "
                  "('00001', '00000', '01', '客户类', 'khl', 1, 0, 0, ''),"
                  "('0000100001', '00001', 'C01', '东方公司', 'dfgs', 0, 0, 1, '0000100001'),"
                  "('0000100002', '00001', 'C02', '东方100%_公司', 'dfgs', 0, 0, 1, ''),"
                  "('0000100003', '00001', 'S01', '东方供应商', 'dfgys', 0, 0, 2, ''),"
                  "('0000100004', '00001', 'C''04', '引号公司', 'yhgs', 0, 0, 1, '');");
        Client = Fixture.LoggedInClient();
    }

    AppServer& Server() { return *Client->GetAppServer(); }

    // Calls the method and answers its status and the codes of the prepared rows.
    QPair<int, QStringList> Call(int id, QVariantList args, int statusIndex, const QString& provider,
                                 const QString& column = "CodeName")
    {
        // The method writes its answer back into args, so the status is read from there after the
        // call. The rows wait on the server under the provider's name and need the second request.
        Server().Call(id, args);
        const TDataPacket rows =
            DecodeDataPacket(Server().AS_DataRequest(provider, QVariant()).toByteArray());
        QStringList codes;
        const int c = FieldIndex(rows, column);
        // A missing column gives "?" for each row, so the comparison fails visibly instead of
        // indexing with -1.
        for (const QVector<QVariant>& row : rows.Rows)
            codes << (c >= 0 ? row[c].toString().trimmed() : QString("?"));
        return {args[statusIndex].toInt(), codes};
    }

    TServerFixture Fixture;
    std::unique_ptr<TSocketConnection> Client;
};

TEST_F(SetupMethodsTest, FindTakesTheTypedTextAsAValue)
{
    struct Case {
        const char* name;
        QString kind, text;
        int field;
        QString parent;
        int status;
        QStringList codes;
    };
    // Field 1 searches the codes and field 2 the names. "%" finds just C02, the one client whose
    // name holds that character; as a wildcard it would find all three. The same text "东方" gives
    // two clients or one supplier depending on the kind, and nothing under a parent that has no
    // units.
    const QList<Case> cases{
        {"exact_code_wins", "C", "c01", 1, "", 1, {"C01"}},
        {"contained_name", "C", "东方", 2, "", 2, {"C01", "C02"}},
        {"wildcards_match_themselves", "C", "100%_", 2, "", 1, {"C02"}},
        {"percent_alone_is_no_wildcard", "C", "%", 2, "", 1, {"C02"}},
        {"quote_in_the_text", "C", "c'04", 1, "", 1, {"C'04"}},
        {"suppliers_apart", "S", "东方", 2, "", 1, {"S01"}},
        {"under_another_parent", "C", "东方", 2, "00002", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The status slot goes in as 99, a value no case expects, so a method that left it
        // untouched would be noticed.
        const auto [status, codes] = Call(
            5015, {c.kind, QString::number(c.field), c.text, c.parent, 99, "00000"}, 4, "SubProvider");
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_F(SetupMethodsTest, ListsAndCardsOfBusinessUnits)
{
    EXPECT_EQ(Call(5014, {"C", "00001", 0, 99, "00000"}, 3, "SubProvider"),
              qMakePair(0, QStringList{"C01", "C02", "C'04"}));
    // This parent is the unit C01 itself, which has nothing below it: the answer is -1 rather than
    // an empty list with status 0.
    EXPECT_EQ(Call(5014, {"C", "0000100001", 0, 99, "00000"}, 3, "SubProvider").first, -1);
    // Blanks around the id are ignored, and the area's name is reached through the AreaID of C01.
    EXPECT_EQ(Call(5050, {"C", " 0000100001 ", 99}, 2, "BasicProvider", "AreaName"),
              qMakePair(0, QStringList{"华东"}));
    // The whole text is compared as one id and matches no card; read as part of the statement, its
    // condition would hold for each row.
    EXPECT_EQ(Call(5050, {"C", "' OR 1 = 1 --", 99}, 2, "BasicProvider").first, -1);
}

TEST_F(SetupMethodsTest, AccountTreeAndCashAndBank)
{
    const auto cash = Call(5036, {"A", "CASHANDBANK", "00000", 99}, 3, "BasicProvider");
    EXPECT_EQ(cash.first, 0);
    EXPECT_EQ(cash.second, (QStringList{"1001", "1002"}));

    // Called without the helper so that the number of rows is asserted before the first one is
    // read.
    QVariantList search{"@;现金", 0, "00000", 99};
    Server().Call(5053, search);
    EXPECT_EQ(search[3].toInt(), 0);
    const QVariant packet = Server().AS_DataRequest("QueryProvider", QVariant());
    const TDataPacket rows = DecodeDataPacket(packet.toByteArray());
    ASSERT_EQ(rows.Rows.size(), 1);
    EXPECT_EQ(rows.Rows[0][FieldIndex(rows, "CodeName")].toString().trimmed(), "1001");

    // No account name holds an underscore. As a wildcard it would stand for any single character
    // and find them all.
    EXPECT_EQ(Call(5053, {"@;_", 0, "00000", 99}, 3, "QueryProvider").second, QStringList());
}

}  // namespace

namespace {

// The configuration window writes the switches one by one (AAAABFM); the server asks the window's
// right (216) of the operator, as the menu does.
TEST_F(SetupMethodsTest, SwitchesAreWrittenOnlyWithTheConfigurationRight)
{
    // One character per right, counted from 1, so right 216 lies at index 215. All others are
    // granted, which leaves the missing one as the reason for the refusal.
    QString rights(500, QLatin1Char('1'));
    rights[216 - 1] = QLatin1Char('0');
    Fixture.AddOperator(TServerFixture::kDbName, "00001", "会计", "clerk-pw", false, rights);
    auto clerk = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*clerk, TServerFixture::kDbName, "00001", "clerk-pw"), 0);
    // Reads the stored value through a newly opened set each time, independent of what either
    // client's session holds.
    const auto stats = [this] { return Fixture.OpenAccountSet()->Scalar("SELECT Stats FROM AAAAAHK WHERE ConID = 91").toInt(); };
    const int before = stats();
    // 1 - before turns 0 into 1 and 1 into 0, so the write is a real change whatever the set
    // starts with.
    const QList<QPair<QString, QVariant>> flip = {{"@prm_ModuleNo", 0}, {"@prm_ConID", 91}, {"@prm_Stats", 1 - before}};
    EXPECT_LT(ReturnValue(CallProcedure(*clerk->GetAppServer(), "AAAABFM", flip)), 0);
    EXPECT_EQ(stats(), before);
    // The same arguments succeed for the fixture's own client, so the refusal above came from the
    // operator and not from the values.
    EXPECT_EQ(ReturnValue(CallProcedure(Server(), "AAAABFM", flip)), 0);
    EXPECT_EQ(stats(), 1 - before);
}

}  // namespace
