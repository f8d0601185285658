// The voucher writing methods and procedures as the client calls them, over the real transport:
// one call of each with the statuses and texts the windows read, and the database's refusals of
// client SQL that would change what the ledger keeps.
#include "support/VoucherBook.h"

#include "platform/DataPacket.h"
#include "platform/Params.h"
#include "server/accountset/AccountSet.h"
#include "server/storage/Statement.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>

namespace {

// Drives a running server through two logged-in clients. Two are needed because a maker may not
// audit his own voucher. Results are checked on what the calls answer and, where it matters, on
// the account set read directly beside the server.
class VoucherWritingMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server has to be running before a client can connect.
        Fixture.Start();
        Maker = Fixture.LoggedInClient();
        Auditor = Fixture.Connect();
        // Connect gives a connection that is not logged in, unlike LoggedInClient. An ASSERT ends
        // SetUp here if the login fails, and the test body is then not run.
        ASSERT_EQ(Fixture.Login(*Auditor, TServerFixture::kDbName, TVoucherBook::kSupervisor, "pw3"), 0);
    }

    // The server writes its output values into the argument list, and the changed list is returned
    // so that a caller can pick one by index. The method's own result is dropped; tests that need
    // it call GetAppServer() directly.
    static QVariantList Call(TSocketConnection& client, int id, QVariantList args)
    {
        client.GetAppServer()->Call(id, args);
        return args;
    }
    QVariantList Call(int id, QVariantList args) { return Call(*Maker, id, std::move(args)); }

    // 5002 as the voucher window sends it.
    int AddHeader(const QString& date, int number = 0) { return AddHeader(*Maker, date, number); }
    // Returns the id of the new draft, which the line and commit calls then use.
    static int AddHeader(TSocketConnection& client, const QString& date, int number = 0)
    {
        // Among these arguments the callers vary the date in second place and the number in
        // eighth, where 0 leaves the numbering to the server.
        QVariantList args = {0, date, 0, 0, 1000, "备注", 1, number, "F", "F", 1, "", "", TServerFixture::kAdminId,
                             3, 2, "", ""};
        return client.GetAppServer()->Call(5002, args).toInt();
    }
    int AddLine(int billId, const QString& code, double debit, double credit)
    {
        return AddLine(*Maker, billId, code, debit, credit);
    }
    int AddLine(TSocketConnection& client, int billId, const QString& code, double debit, double credit)
    {
        // The procedure expects the account's internal id, so the readable code is looked up in
        // Book first. A return value of 0 means that the line was accepted.
        return ReturnValue(CallProcedure(*client.GetAppServer(), "AAAABFN",
                                         {{"@BillID", billId}, {"@AccountID", Book.AccountID(code)},
                                          {"@debittotal", debit}, {"@lendtotal", credit},
                                          {"@comment", "提现"}, {"@CustomItem1", "甲"}}));
    }
    // The voucher window's save of an edited voucher: a new copy that takes the place of billId.
    int Replace(TSocketConnection& client, int billId, double amount, QString* text = nullptr)
    {
        const int copy = AddHeader(client, Book.DateOf(1, 5));
        // EXPECT is used in these helpers because gtest's ASSERT returns without a value and so
        // does not compile in a function that returns int.
        EXPECT_EQ(AddLine(client, copy, "1001", amount, 0), 0);
        EXPECT_EQ(AddLine(client, copy, "1002", 0, amount), 0);
        // The third argument starts empty, and the server fills in the reason for a refusal.
        QVariantList args = {billId, copy, QString()};
        const int result = client.GetAppServer()->Call(5000, args).toInt();
        if (text)
            *text = args[2].toString();
        return result;
    }
    // Header, two lines and the commit; returns the commit's result and its text.
    int SaveCash(const QString& date, double amount, int* billId = nullptr, QString* text = nullptr)
    {
        const int id = AddHeader(date);
        EXPECT_GT(id, 0);
        EXPECT_EQ(AddLine(id, "1001", amount, 0), 0);
        EXPECT_EQ(AddLine(id, "1002", 0, amount), 0);
        // The last argument is sent as 256 blanks and comes back as the message, empty when the
        // commit succeeded.
        QVariantList args = {id, 0, 0, QString(256, ' ')};
        const int result = Maker->GetAppServer()->Call(5003, args).toInt();
        if (billId)
            *billId = id;
        if (text)
            *text = args[3].toString();
        return result;
    }
    // The last argument carries the status. It is sent as 9, so a call that left it untouched
    // could not be mistaken for the success value 0.
    int ChangeState(TSocketConnection& client, const char* letter, int billId, const QString& operatorId)
    {
        return Call(client, 5045, {letter, billId, "", "", operatorId, "", 9})[6].toInt();
    }
    // The status goes in as 9 and is read back from the second place, again so that an untouched
    // value does not look like success.
    int Sql(const QString& text) { return Call(5011, {text, 9})[1].toInt(); }

    // The server fixture comes first because Book needs it. Members are destroyed in reverse
    // order, so both clients are gone before the server they talk to.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Maker;  // the administrator
    std::unique_ptr<TSocketConnection> Auditor;
};

TEST_F(VoucherWritingMethods, SavingNumberingAndReplacing)
{
    const QString date = Book.DateOf(1, 5);
    // Called with 2 in first place, 5018 answers with the next free number in its last argument:
    // "1" in an empty period, and "2" once a voucher is saved.
    EXPECT_EQ(Call(5018, {2, 1000, date, "", 1, QVariant()})[5].toString(), "1");
    int id = 0;
    QString text;
    ASSERT_EQ(SaveCash(date, 100, &id, &text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(Call(5018, {2, 1000, date, "", 1, QVariant()})[5].toString(), "2");
    // Called with 1, it tells whether a number is taken. The third argument is the voucher being
    // edited: with 0 the answer is "yes", and with the holder's own id it is empty, so a voucher
    // does not clash with itself.
    EXPECT_EQ(Call(5018, {1, 1000, 0, "01-1", 1, QVariant()})[5].toString(), "yes");
    EXPECT_EQ(Call(5018, {1, 1000, id, "01-1", 1, QVariant()})[5].toString(), "");

    // An unbalanced voucher: the code, and a text naming the reason.
    EXPECT_EQ(SaveCash(date, 0, nullptr, &text), -161);
    EXPECT_TRUE(text.contains("凭证没有金额")) << text.toStdString();

    // Loaded, edited and saved again: the copy takes its place.
    EXPECT_EQ(Call(5039, {id, 9})[1].toInt(), 0);
    const int copy = AddHeader(date);
    EXPECT_EQ(AddLine(copy, "1001", 60, 0), 0);
    EXPECT_EQ(AddLine(copy, "1002", 0, 60), 0);
    QVariantList replace = {id, copy, QString()};
    EXPECT_EQ(Maker->GetAppServer()->Call(5000, replace).toInt(), 0);
    EXPECT_EQ(replace[2].toString(), "");
    auto set = Fixture.OpenAccountSet();
    EXPECT_EQ(set->Scalar("SELECT sum(DebitTotal) FROM AAAAAHO WHERE BillID = ?", {id}).toDouble(), 60);
    // One header is left: neither the refused voucher nor the copy has kept a row of its own.
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHR").toInt(), 1);

    // Deleted.
    QVariantList remove = {id, 0, QString()};
    EXPECT_EQ(Maker->GetAppServer()->Call(5000, remove).toInt(), 0);
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHR").toInt(), 0);
}

// An edit loaded before another session's save is refused also once its connection came back,
// here after a server restart; loaded again, it is saved.
TEST_F(VoucherWritingMethods, AStaleEditIsRefusedAfterAReconnect)
{
    int id = 0;
    ASSERT_EQ(SaveCash(Book.DateOf(1, 5), 100, &id), 0);
    // Loaded here before the other session saves, so this copy is the stale one from then on.
    EXPECT_EQ(Call(5039, {id, 9})[1].toInt(), 0);
    auto other = Fixture.LoggedInClient();
    EXPECT_EQ(Call(*other, 5039, {id, 9})[1].toInt(), 0);
    // The other session loaded the same state but saves first, and so succeeds with 70.
    ASSERT_EQ(Replace(*other, id, 70), 0);

    // The restart ends the server process's view of both sessions. The refusal below shows that
    // the knowledge of what this client had loaded is not lost with it.
    Fixture.Restart();
    Maker->Open();
    // The reopened connection goes through these two calls, the second naming the account set,
    // before it can work with vouchers again. 99 is replaced by 0 on success.
    EXPECT_EQ(Call(1206, {"CW", 99})[1].toInt(), 0);
    EXPECT_EQ(Call(1207, {TServerFixture::kDbName, 99, ""})[1].toInt(), 0);
    QString text;
    EXPECT_LT(Replace(*Maker, id, 60, &text), 0);
    EXPECT_TRUE(text.contains("在您打开之后已经被其他用户修改")) << text.toStdString();
    auto set = Fixture.OpenAccountSet();
    EXPECT_EQ(set->Scalar("SELECT sum(DebitTotal) FROM AAAAAHO WHERE BillID = ?", {id}).toDouble(), 70);
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHR").toInt(), 1) << "the refused copy is gone";

    // Loading again takes in the other session's 70 as the new starting point, and the same edit
    // now goes through.
    EXPECT_EQ(Call(5039, {id, 9})[1].toInt(), 0);
    EXPECT_EQ(Replace(*Maker, id, 60), 0);
    EXPECT_EQ(set->Scalar("SELECT sum(DebitTotal) FROM AAAAAHO WHERE BillID = ?", {id}).toDouble(), 60);
}

TEST_F(VoucherWritingMethods, ReviewRedReversalAndDrafts)
{
    int id = 0;
    ASSERT_EQ(SaveCash(Book.DateOf(1, 5), 100, &id), 0);
    EXPECT_EQ(ChangeState(*Maker, "O", id, TServerFixture::kAdminId), -113) << "the maker audits";
    // The auditor audits the voucher with "O" and then posts it with "P". The order matters, as
    // the posting follows an accepted audit.
    EXPECT_EQ(ChangeState(*Auditor, "O", id, TVoucherBook::kSupervisor), 0);
    EXPECT_EQ(ChangeState(*Auditor, "P", id, TVoucherBook::kSupervisor), 0);
    // The operator named in the call must be the one logged in on the connection. A mismatch
    // raises an error instead of returning a status.
    EXPECT_THROW(ChangeState(*Auditor, "D", id, TServerFixture::kAdminId), std::exception)
        << "another operator's id";

    // The review list of the period, with and without the audited vouchers.
    int entered = 0;
    // A second voucher that stays unaudited, so the two forms of the list differ.
    ASSERT_EQ(SaveCash(Book.DateOf(1, 6), 7, &entered), 0);
    // The list has a row per voucher line: two vouchers give 4 rows with the audited one included,
    // and 2 rows without it.
    for (const auto& [flag, rows] : {std::pair{"TRUE", 4}, std::pair{"FALSE", 2}}) {
        SCOPED_TRACE(flag);
        // The call with "R" only prepares the list and answers a status; the rows are fetched by
        // the separate request that follows.
        EXPECT_EQ(Call(*Auditor, 5045, {"R", 0, Book.DateOf(1, 1), Book.DateOf(1, 31), TVoucherBook::kSupervisor,
                                        flag, 9})[6].toInt(),
                  0);
        const TDataPacket list = DecodeDataPacket(
            Auditor->GetAppServer()->AS_DataRequest("QueryProvider", QVariant()).toByteArray());
        ASSERT_EQ(list.Rows.size(), rows);
        // The later voucher ends the list in both forms.
        EXPECT_EQ(Field(list, rows - 1, "BillID").toInt(), entered);
        // With TRUE the first row belongs to the audited voucher and names its auditor; with FALSE
        // it belongs to the unaudited one and is empty. The flag is a C string, so it is compared
        // through std::string to compare the text and not the pointer.
        EXPECT_EQ(Field(list, 0, "Checke").toString(), flag == std::string("TRUE") ? TVoucherBook::kSupervisor : "");
        EXPECT_EQ(Field(list, 0, "CodeName").toString(), "1001");
    }

    // Makes a new voucher from the given one and returns its id, which is higher than the
    // original's.
    const int draft = ReturnValue(CallProcedure(*Maker->GetAppServer(), "AAAABDW", {{"@BillID", id}}));
    EXPECT_GT(draft, id);
    EXPECT_EQ(ReturnValue(CallProcedure(*Maker->GetAppServer(), "AAAABIL",
                                        {{"@today", Book.DateOf(1, 20)}, {"@nVchcode", id}})),
              0);
    // The same call a second time: a voucher can go through this once, and the repeat answers
    // -116.
    EXPECT_EQ(ReturnValue(CallProcedure(*Maker->GetAppServer(), "AAAABIL",
                                        {{"@today", Book.DateOf(1, 20)}, {"@nVchcode", id}})),
              -116);

    // The auditor's session is refused although the draft is not even involved; the right to this
    // call is what counts. Code and text both come back through the parameters.
    const TParams refused = CallProcedure(*Auditor->GetAppServer(), "AAAABEA",
                                          {{"@prm_vchcode", id}, {"@prm_AppCode", 0},
                                           {"@prm_ErrorMsg", QString(256, ' ')}});
    EXPECT_LT(refused.ParamByName("@prm_AppCode")->AsInteger(), 0);
    EXPECT_EQ(refused.ParamByName("@prm_ErrorMsg")->AsString(), "此项功能只有系统管理员才能使用！");
    // The same procedure from the administrator's session, applied to the draft made above.
    const TParams deleted = CallProcedure(*Maker->GetAppServer(), "AAAABEA",
                                          {{"@prm_vchcode", draft}, {"@prm_AppCode", 0},
                                           {"@prm_ErrorMsg", QString(256, ' ')}});
    EXPECT_EQ(deleted.ParamByName("@prm_AppCode")->AsInteger(), 0);
}

// The list holds the vouchers dated in the range, whichever periods it meets, in period and
// number order.
TEST_F(VoucherWritingMethods, ReviewListHoldsTheVouchersOfTheDates)
{
    int january = 0, february = 0, lateFebruary = 0, march = 0;
    ASSERT_EQ(SaveCash(Book.DateOf(1, 20), 1, &january), 0);
    // Saved before the voucher of 3 February, so it has the lower number in spite of its later
    // date. The expected lists below put it first for that reason.
    ASSERT_EQ(SaveCash(Book.DateOf(2, 25), 3, &lateFebruary), 0);
    ASSERT_EQ(SaveCash(Book.DateOf(2, 3), 2, &february), 0);
    ASSERT_EQ(SaveCash(Book.DateOf(3, 1), 4, &march), 0);
    // An empty end leaves the range open on that side, and both given dates are included, as 1
    // March shows. The range from 4 February drops the voucher of the 3rd although it touches that
    // period. A range that runs backwards, or lies outside the year, gives an empty list and no
    // error.
    const struct {
        QString from, to;
        QList<int> vouchers;
    } cases[] = {
        {Book.DateOf(2, 1), Book.DateOf(2, 28), {lateFebruary, february}},
        {Book.DateOf(1, 15), Book.DateOf(2, 10), {january, february}},
        {Book.DateOf(2, 4), Book.DateOf(3, 1), {lateFebruary, march}},
        {"", Book.DateOf(1, 31), {january}},
        {Book.DateOf(3, 1), "", {march}},
        {"", "", {january, lateFebruary, february, march}},
        {Book.DateOf(3, 2), Book.DateOf(2, 1), {}},
        {"2000-01-01", "2000-12-31", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.from + " - " + c.to).toStdString());
        ASSERT_EQ(Call(*Auditor, 5045, {"R", 0, c.from, c.to, TVoucherBook::kSupervisor, "TRUE", 9})[6].toInt(), 0);
        const TDataPacket list =
            DecodeDataPacket(Auditor->GetAppServer()->AS_DataRequest("QueryProvider", QVariant()).toByteArray());
        QList<int> listed;
        // A voucher fills two rows, one for each line, and both carry its BillID; stepping by two
        // takes each voucher once.
        for (qsizetype row = 0; row < list.Rows.size(); row += 2)
            listed << Field(list, row, "BillID").toInt();
        EXPECT_EQ(listed, c.vouchers);
    }
}

// The list is prepared in the "as above" form; a client that asks for the plain form, or for the
// whole result, gets the same rows in it.
TEST_F(VoucherWritingMethods, ReviewListComesInTheFormAsked)
{
    ASSERT_EQ(SaveCash(Book.DateOf(1, 5), 100), 0);
    ASSERT_EQ(SaveCash(Book.DateOf(1, 6), 7), 0);
    ASSERT_EQ(Call(*Auditor, 5045, {"R", 0, "", "", TVoucherBook::kSupervisor, "TRUE", 9})[6].toInt(), 0);
    AppServer& server = *Auditor->GetAppServer();
    // Fetches the prepared list in the form the options ask for. -1 asks for all rows, and count
    // receives how many came.
    auto records = [&](int options, int& count) {
        QVariant params, owner;
        return server.AS_GetRecords("QueryProvider", -1, count, options, QString(), params, owner).toByteArray();
    };
    int repeatedCount = 0, plainCount = 0;
    const QByteArray repeated = records(kGetRecordsRepeatsAbove, repeatedCount);
    const QByteArray plain = records(0, plainCount);
    const QByteArray whole = server.AS_DataRequest("QueryProvider", QVariant()).toByteArray();
    // The first bytes name the form: QDP2 has the repeated values left out, QDP1 is plain.
    EXPECT_TRUE(repeated.startsWith("QDP2"));
    EXPECT_TRUE(plain.startsWith("QDP1"));
    // A request for the whole result yields the plain form, byte for byte.
    EXPECT_EQ(whole, plain);
    EXPECT_EQ(repeatedCount, 4);
    EXPECT_EQ(plainCount, 4);
    // Decoding the shortened form and encoding it again gives exactly the plain packet, so no
    // value is lost by leaving out repeats.
    EXPECT_EQ(EncodeDataPacket(DecodeDataPacket(repeated)), plain);
}

// Client SQL reaches the tables directly; what the ledger keeps is refused to it.
TEST_F(VoucherWritingMethods, ClientSqlCannotChangeWhatTheLedgerKeeps)
{
    int posted = 0;
    int entered = 0;
    // Both vouchers lie in period 2. One is audited and posted below, the other stays as entered,
    // so the attempts can aim at either.
    ASSERT_EQ(SaveCash(Book.DateOf(2, 5), 100, &posted), 0);
    ASSERT_EQ(SaveCash(Book.DateOf(2, 6), 10, &entered), 0);
    ASSERT_EQ(ChangeState(*Auditor, "O", posted, TVoucherBook::kSupervisor), 0);
    ASSERT_EQ(ChangeState(*Auditor, "P", posted, TVoucherBook::kSupervisor), 0);
    auto set = Fixture.OpenAccountSet();
    // Makes 2 the current period. Period 1 is then closed for the INSERT among the attempts, while
    // the two vouchers remain in an open one.
    WriteSystemValue(set->Handle(), "period", "2");
    // The balances joined into one text, to be compared with the same query after the attempts.
    const QString before = set->Scalar("SELECT group_concat(AccountID || Period || DebitTotal || LendTotal)"
                                       " FROM AAAAAIM").toString();
    const QString id = QString::number(posted);
    // The attempts cover balances, headers, lines and custom values, by update, delete and insert.
    // Posting or unposting by hand is included, since that would part the vouchers from the
    // balances kept for them.
    const struct {
        const char* what;
        QString sql;
    } attempts[] = {
        {"kept balances", "UPDATE AAAAAIM SET DebitTotal = DebitTotal + 1"},
        {"kept balances deleted", "DELETE FROM AAAAAIM"},
        {"posted header", "UPDATE AAAAAHR SET Summary = 'x' WHERE BillID = " + id},
        {"posted voucher unposted", "UPDATE AAAAAHR SET AccountE = '' WHERE BillID = " + id},
        {"voucher posted by hand", "UPDATE AAAAAHR SET AccountE = '00003' WHERE BillID = " + QString::number(entered)},
        {"posted line", "UPDATE AAAAAHO SET DebitTotal = 1 WHERE BillID = " + id},
        {"posted lines deleted", "DELETE FROM AAAAAHO WHERE BillID = " + id},
        {"posted custom value", "UPDATE AAAAAHM SET CustomItem1 = 'x'"},
        {"posted voucher deleted", "DELETE FROM AAAAAHR WHERE BillID = " + id},
        {"voucher in a closed period", "INSERT INTO AAAAAHR (Date, Period, Draft) VALUES ('" + Book.DateOf(1, 3) + "', 1, 2)"},
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.what);
        // -2 is the status of a statement the database refused. The checks after the loop then
        // confirm that the data did not change either.
        EXPECT_EQ(Sql(attempt.sql), -2);
    }
    EXPECT_EQ(set->Scalar("SELECT group_concat(AccountID || Period || DebitTotal || LendTotal) FROM AAAAAIM")
                  .toString(),
              before);
    // Count and summary in one text: a single header, still with the summary that AddHeader gave
    // it.
    EXPECT_EQ(set->Scalar("SELECT count(*) || Summary FROM AAAAAHR WHERE BillID = ?", {posted}).toString(), "1备注");
    // Two vouchers of two lines each, with none deleted.
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHO").toInt(), 4);
    // Not even an open period's unposted voucher: vouchers change only through the ledger's calls.
    EXPECT_EQ(Sql("UPDATE AAAAAHR SET Summary = 'y' WHERE BillID = " + QString::number(entered)), -2);
}

} // namespace

namespace {

// Two sessions saving vouchers of one type at the same time, numbers left to the server.
TEST_F(VoucherWritingMethods, TwoSessionsSavingAtOnceNeverShareANumber)
{
    // Saves per session; the two together must end with exactly twice this many numbers.
    constexpr int kEach = 15;
    // The account ids are looked up before the second thread starts, and both threads then merely
    // read them.
    const QString cash = Book.AccountID("1001");
    const QString bank = Book.AccountID("1002");
    // Each session in its own thread, on a connection of that thread; a refusal or a failed call
    // is counted and named.
    auto saveMany = [&](const QString& maker, const QString& password, QString* failure) {
        try {
            auto client = Fixture.Connect();
            if (Fixture.Login(*client, TServerFixture::kDbName, maker, password) != 0)
                throw std::runtime_error("cannot log in");
            for (int i = 0; i < kEach; ++i) {
                // The number is 0, so the server must choose it while the other session is asking
                // for one as well.
                QVariantList header = {0, Book.DateOf(3, 2), 0, 0, 1000, "", 1, 0, "F", "F", 1, "", "", maker, 3, 0,
                                       "", ""};
                const int id = client->GetAppServer()->Call(5002, header).toInt();
                for (const auto& [code, debit, credit] :
                     {std::tuple{cash, 5.0, 0.0}, std::tuple{bank, 0.0, 5.0}})
                    CallProcedure(*client->GetAppServer(), "AAAABFN",
                                  {{"@BillID", id}, {"@AccountID", code}, {"@debittotal", debit},
                                   {"@lendtotal", credit}});
                QVariantList commit = {id, 0, 0, QString()};
                // The commit's own text is thrown, so a failing run shows the reason for the
                // refusal and not just that there was one.
                if (client->GetAppServer()->Call(5003, commit).toInt() != 0)
                    throw std::runtime_error(commit[3].toString().toStdString());
            }
        } catch (const std::exception& error) {
            *failure = QString::fromUtf8(error.what());
        }
    };
    QString failure, otherFailure;
    // Each session writes to a string of its own, so the threads share no result. The second
    // session runs beside this thread, which does the same work as the administrator.
    std::thread other([&] { saveMany(TVoucherBook::kSupervisor, "pw3", &otherFailure); });
    saveMany(TServerFixture::kAdminId, TServerFixture::kAdminPassword, &failure);
    // Joined before otherFailure is read, as the other thread may write to it until then.
    other.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(otherFailure, "");
    auto set = Fixture.OpenAccountSet();
    // With 15 saves each, all three figures must be 30. Distinct equal to count rules out a shared
    // number, count equal to 30 rules out a lost voucher, and a highest number of 30 rules out
    // gaps.
    EXPECT_EQ(set->Scalar("SELECT count(DISTINCT VoucherNo) || '/' || count(*) || '/' || max(VoucherNo) FROM AAAAAHR"
                          " WHERE Period = 3").toString(),
              QString("%1/%1/%1").arg(2 * kEach));
}

} // namespace
