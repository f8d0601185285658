// The cash-flow items, their opening amounts, the vouchers to allocate and the allocation lock,
// as the statement windows call them over the real transport.
#include "support/VoucherBook.h"

#include "platform/DataPacket.h"
#include "server/storage/Statement.h"

#include <gtest/gtest.h>

namespace {

// Both operators get the same rights, so where their results differ the cause is who holds the
// voucher, not a missing right.
const QString kPreparer = QStringLiteral("00005");
const QString kOtherPreparer = QStringLiteral("00006");

QString PreparerRights()
{
    // One character per module, counted from 1: module 200 is index 199.
    QString rights(500, QLatin1Char('0'));
    for (int module : {200, 215, 418})
        rights[module - 1] = QLatin1Char('1');
    return rights;
}

// Runs the calls through a logged-in client and checks either the argument list that comes back,
// the rows fetched after it or the database itself. Operators and account marks are written before
// the server starts, and Client logs in last.
class CashFlowPreparation : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.AddOperator(TServerFixture::kDbName, kPreparer, "赵六", "pw5", false, PreparerRights());
        Fixture.AddOperator(TServerFixture::kDbName, kOtherPreparer, "钱七", "pw6", false, PreparerRights());
        // The list test counts on this: lines on 1001 and 1002 come back with acheck 1, the 3001
        // line with 0.
        ExecSql(Book.Db(), "UPDATE AAAAAGE SET CheckMoneySpare = 1 WHERE CodeName IN ('1001', '1002')");
        Fixture.Start();
        Client = Connect(kPreparer, "pw5");
    }

    std::unique_ptr<TSocketConnection> Connect(const QString& id, const QString& password)
    {
        auto client = Fixture.Connect();
        // ASSERT needs a function that returns void, hence EXPECT; after a failed login the client
        // is still returned.
        EXPECT_EQ(Fixture.Login(*client, TServerFixture::kDbName, id, password), 0);
        return client;
    }

    // The call writes its results into the argument list, so the list is taken by value and handed
    // back; callers pick the status by its index.
    static QVariantList Call(TSocketConnection& client, int id, QVariantList args)
    {
        client.GetAppServer()->Call(id, args);
        return args;
    }
    QVariantList Call(int id, QVariantList args) { return Call(*Client, id, std::move(args)); }

    // Fetches the result set left by the list call made before it on the same connection, so no
    // other call should come between the two.
    static TDataPacket Rows(TSocketConnection& client)
    {
        return DecodeDataPacket(client.GetAppServer()->AS_DataRequest("QueryProvider", QVariant()).toByteArray());
    }

    // Id 0 adds an item and gives its new id; another id edits that item and gives 0; a refusal is
    // negative. The parent is the code less its last two characters, "0101" giving "01", so a
    // mismatched parent needs a direct Call.
    int WriteItem(int id, const QString& code, const QString& name = QStringLiteral("项目"), const QString& direction = "+")
    {
        return Call(5020, {id, code.left(code.size() - 2), code, name, direction, 0.0, 0.0, 0, 0, 9})[9].toInt();
    }
    // The same call as WriteItem, but the 1 before the status slot makes it store a month's
    // amounts. The slot goes in as 9, so an untouched one can't pass for 0.
    int Opening(int id, int month, double debit, double credit)
    {
        return Call(5020, {id, "", "", "", "+", debit, credit, month, 1, 9})[9].toInt();
    }
    QVariant Item(const QString& code, const char* column)
    {
        // A column name can't be bound as a parameter, so it is put into the text. No row gives an
        // empty QVariant, which toInt reads as 0.
        TStatement item(Book.Db(), QStringLiteral("SELECT %1 FROM AAAAAGJ WHERE CodeName = ?").arg(QLatin1String(column)));
        item.Bind(code);
        return item.Step() ? item.Value(0) : QVariant();
    }

    // Book is built from Fixture and must come after it; Client is declared last so that it is
    // destroyed first, before the server it talks to.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
};

TEST_F(CashFlowPreparation, ItemCodesFollowTheTreeRules)
{
    const int top = WriteItem(0, "01");
    ASSERT_GT(top, 0);
    const int leaf = WriteItem(0, "0101");
    ASSERT_GT(leaf, 0);
    EXPECT_EQ(Item("0101", "ParentID").toInt(), top);
    EXPECT_EQ(Item("01", "NodeSum").toInt(), 1);
    // The rows run in order: "ab" is accepted, status 0 here standing for a positive id, so "AB"
    // then counts as a duplicate. The last code has 26 characters and its parent does not exist,
    // yet it gives -101 and not the -103 of "0301": the form is checked before the parent.
    const struct {
        const char* code;
        const char* parent;
        int status;
    } refused[] = {{"0", "", -101},      {"010", "0", -101},    {"01-1", "01", -101},
                   {"01现金", "01", -101}, {"0102", "", -101},    {"ab", "", 0},
                   {"AB", "", -102},      {"0101", "01", -102},  {"0301", "03", -103},
                   {"01020304050607080910111213", "010203040506070809101112", -101}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.code);
        const int status = Call(5020, {0, c.parent, c.code, "项目", "+", 0.0, 0.0, 0, 0, 9})[9].toInt();
        EXPECT_EQ(c.status == 0 ? status > 0 : status == c.status, true) << status;
    }
    EXPECT_EQ(WriteItem(0, "0102", QString(61, QLatin1Char('x'))), -101) << "a name over 60 bytes";

    // Editing keeps the parent: a new parent code, or the item under itself, is refused.
    EXPECT_EQ(WriteItem(leaf, "0103", "销售商品收到的现金"), 0);
    EXPECT_EQ(Item("0103", "ShortName").toString(), "销售商品收到的现金");
    EXPECT_GT(WriteItem(0, "02"), 0);
    // 02 exists by now, so -103 comes from the change of parent, not from a missing one.
    EXPECT_EQ(WriteItem(leaf, "0201"), -103);
    EXPECT_EQ(WriteItem(leaf, "010301"), -103);
    EXPECT_EQ(WriteItem(top, "03"), -101) << "a parent keeps its code";

    // Deleting: a parent is refused, a leaf goes and its parent counts one child less.
    EXPECT_EQ(Call(5008, {top, 9})[1].toInt(), -1);
    const int spare = WriteItem(0, "0104");
    EXPECT_EQ(Item("01", "NodeSum").toInt(), 2);
    EXPECT_EQ(Call(5008, {spare, 9})[1].toInt(), 0);
    EXPECT_EQ(Item("01", "NodeSum").toInt(), 1);
    EXPECT_EQ(Call(5008, {spare, 9})[1].toInt(), -1);

    // Reading back, in code order.
    EXPECT_EQ(Call(5031, {0, 9})[1].toInt(), 0);
    const TDataPacket items = Rows(*Client);
    // Left are 01, 0103, 02 and the "ab" accepted in the table.
    ASSERT_EQ(items.Rows.size(), 4);
    EXPECT_EQ(Field(items, 1, "CodeName").toString(), "0103");
    EXPECT_EQ(Field(items, 1, "ParentID").toInt(), top);
}

TEST_F(CashFlowPreparation, AnItemUsedInBusinessIsNeitherAParentNorDeleted)
{
    const int allocated = WriteItem(0, "01");
    const int opened = WriteItem(0, "02");
    const qint64 voucher = Book.AddVoucher(kPreparer, Book.DateOf(1), {{"1001", 50, 0}, {"3001", 0, 50}});
    ASSERT_EQ(Call(5019, {0, Book.DateOf(1), int(voucher), allocated, 50.0, 0.0, 0, 9})[7].toInt(), 0);
    // Opening amounts need a month before OpenPeriod, so 3 lets month 2 through.
    Fixture.WriteSetValue("OpenPeriod", "3");
    ASSERT_EQ(Opening(opened, 2, 10.0, 0.0), 0);
    for (const char* child : {"0101", "0201"}) {
        SCOPED_TRACE(child);
        EXPECT_EQ(WriteItem(0, child), -104);
    }
    EXPECT_EQ(Call(5008, {allocated, 9})[1].toInt(), -100);
    EXPECT_EQ(Call(5008, {opened, 9})[1].toInt(), -100);
}

TEST_F(CashFlowPreparation, OpeningAmountsOnlyBeforeTheStartMonthAndNeverNegative)
{
    const int item = WriteItem(0, "01");
    Fixture.WriteSetValue("OpenPeriod", "3");
    EXPECT_EQ(Opening(item, 2, 1234.565, 7.0), 0);
    EXPECT_EQ(Opening(item, 3, 1.0, 0.0), -1);
    EXPECT_EQ(Opening(item, 0, 1.0, 0.0), -1);
    EXPECT_EQ(Opening(item, 1, -1.0, 0.0), -1);
    EXPECT_EQ(Opening(item + 1, 1, 1.0, 0.0), -1);
    // Once the books are opened, the month of the opening date decides.
    Fixture.WriteSetValue("INIOVER", "1");
    Fixture.WriteSetValue("inidate", Book.DateOf(2));
    // OpenPeriod is still 3, which would allow month 2, but the opening date now lies in February
    // and leaves only month 1.
    EXPECT_EQ(Opening(item, 2, 1.0, 0.0), -1);
    EXPECT_EQ(Opening(item, 1, 0.5, 0.25), 0);
    EXPECT_EQ(Call(5031, {1, 9})[1].toInt(), 0);
    const TDataPacket items = Rows(*Client);
    // Month 2 keeps its first amount, rounded to two decimals: the refused 1.0 did not replace it.
    EXPECT_DOUBLE_EQ(Field(items, 0, "D_Ttl02").toDouble(), 1234.57);
    EXPECT_DOUBLE_EQ(Field(items, 0, "L_Ttl02").toDouble(), 7);
    EXPECT_DOUBLE_EQ(Field(items, 0, "D_Ttl01").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(Field(items, 0, "L_Ttl01").toDouble(), 0.25);
}

TEST_F(CashFlowPreparation, TheListHoldsTheCashVouchersOfTheRangeWithTheirMarks)
{
    const int item = WriteItem(0, "01");
    const qint64 cash = Book.AddVoucher(kPreparer, Book.DateOf(1, 5),
                                        {{"1001", 30, 0, "收现"}, {"3001", 0, 20}, {"1002", 0, 10}});
    // Neither this voucher, which has no cash line, nor the next, dated in February, may reach the
    // January list.
    Book.AddVoucher(kPreparer, Book.DateOf(1, 6), {{"560202", 5, 0}, {"3001", 0, 5}});
    Book.AddVoucher(kPreparer, Book.DateOf(2, 1), {{"1001", 5, 0}, {"3001", 0, 5}});
    const QVariantList january{Book.DateOf(1), Book.DateOf(1, 31)};
    EXPECT_EQ(Call(5034, {january[0], january[1], 0, 9})[3].toInt(), 0);
    TDataPacket rows = Rows(*Client);
    ASSERT_EQ(rows.Rows.size(), 3);
    EXPECT_EQ(Field(rows, 0, "dxvchcode").toLongLong(), cash);
    EXPECT_EQ(Field(rows, 0, "ausercode").toString(), "1001");
    EXPECT_EQ(Field(rows, 0, "dxsummary").toString(), "收现");
    EXPECT_EQ((QList<int>{Field(rows, 0, "acheck").toInt(), Field(rows, 1, "acheck").toInt(),
                          Field(rows, 2, "acheck").toInt()}),
              (QList<int>{1, 0, 1}));
    EXPECT_DOUBLE_EQ(Field(rows, 2, "daltotal").toDouble(), 10);
    EXPECT_EQ(Field(rows, 0, "dxcashover").toInt(), 0);
    EXPECT_FALSE(Field(rows, 0, "dxpzz").toString().isEmpty());

    // Done: gone from the list unless asked for.
    ASSERT_EQ(Call(5019, {-1, "", int(cash), 0, 0.0, 0.0, 0, 9})[7].toInt(), 0);
    // 30 in on 1001 less 10 out on 1002 leaves 20 to allocate.
    ASSERT_EQ(Call(5019, {0, Book.DateOf(1, 5), int(cash), item, 20.0, 0.0, 0, 9})[7].toInt(), 0);
    EXPECT_EQ(Call(5034, {january[0], january[1], 0, 9})[3].toInt(), -100);
    EXPECT_EQ(Call(5034, {january[0], january[1], 1, 9})[3].toInt(), 0);
    rows = Rows(*Client);
    ASSERT_EQ(rows.Rows.size(), 3);
    EXPECT_EQ(Field(rows, 2, "dxcashover").toInt(), 1);
    EXPECT_EQ(Call(5034, {"2024-02-30", january[1], 1, 9})[3].toInt(), -1);

    // Another maker's vouchers stay hidden from an operator who sees only his own.
    auto own = Connect(TVoucherBook::kOwnOnly, "pw1");
    // The same range gave kPreparer three rows, so -100, the status of an empty list, comes from
    // whose vouchers these are.
    EXPECT_EQ(Call(*own, 5034, {january[0], january[1], 1, 9})[3].toInt(), -100);
}

TEST_F(CashFlowPreparation, TheLockIsTheHoldersAndRefusesTheAllocation)
{
    const int item = WriteItem(0, "01");
    const int bill = int(Book.AddVoucher(kPreparer, Book.DateOf(1), {{"1001", 8, 0}, {"3001", 0, 8}}));
    auto other = Connect(kOtherPreparer, "pw6");
    // The name goes in apart from the connection, so a client can ask in another operator's name,
    // which gives -300.
    auto lock = [&](TSocketConnection& client, const QString& who, int state) {
        return Call(client, 5028, {bill, who, state, 9})[3].toInt();
    };
    auto allocate = [&](TSocketConnection& client) {
        return Call(client, 5019, {0, Book.DateOf(1), bill, item, 8.0, 0.0, 0, 9})[7].toInt();
    };
    // Each step starts from the state the one before it left. Unlocking does not give up the
    // voucher: the other operator gets -100 while it is locked and still -101 once it is only
    // held.
    const struct {
        const char* step;
        TSocketConnection* client;
        QString who;
        int state;
        int status;
    } steps[] = {
        {"lock", Client.get(), kPreparer, 1, 1},
        {"lock again", Client.get(), kPreparer, 1, -102},
        {"another locks", other.get(), kOtherPreparer, 1, -100},
        {"another unlocks", other.get(), kOtherPreparer, 0, -101},
        {"in another's name", other.get(), kPreparer, 0, -300},
        {"unlock", Client.get(), kPreparer, 0, 0},
        {"another locks what is held", other.get(), kOtherPreparer, 1, -101},
        {"a state neither locked nor unlocked", Client.get(), kPreparer, 2, -1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        EXPECT_EQ(lock(*s.client, s.who, s.state), s.status);
        if (QLatin1String(s.step) == QLatin1String("lock")) {
            EXPECT_EQ(allocate(*Client), -1) << "a locked allocation is refused";
        }
    }
    EXPECT_EQ(allocate(*other), -1) << "held by another operator";
    EXPECT_EQ(allocate(*Client), 0);
    EXPECT_EQ(Call(5034, {Book.DateOf(1), Book.DateOf(1, 31), 1, 9})[3].toInt(), 0);
    const TDataPacket rows = Rows(*Client);
    EXPECT_EQ(Field(rows, 0, "cashfloweid").toString(), kPreparer);
    EXPECT_EQ(Field(rows, 0, "cashflowlock").toInt(), 0);

    // SQL text can neither take the voucher over nor lock it: only the lock call writes them.
    for (const QString& text : {QStringLiteral("UPDATE CashFlowLockHolder SET Holder = '%1'").arg(kOtherPreparer),
                                QStringLiteral("DELETE FROM CashFlowLockHolder"),
                                QStringLiteral("UPDATE AAAAAHR SET CashFlowLock = 1")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_LT(Call(*other, 5011, {text, 0})[1].toInt(), 0);
    }
    EXPECT_EQ(lock(*other, kOtherPreparer, 1), -101);
    // 1 and not -102 shows that the UPDATE above did not set the lock.
    EXPECT_EQ(lock(*Client, kPreparer, 1), 1);
}

}  // namespace
