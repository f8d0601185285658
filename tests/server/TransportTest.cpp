// The wire between client and server: value encoding, by-reference arguments, large results,
// malformed, oversized and slow frames, idle and surplus connections, unknown methods.
#include "support/ServerFixture.h"

#include "platform/CallsInFlight.h"
#include "platform/DataPacket.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/PayrollCalls.h"
#include "platform/calls/ShellCalls.h"
#include "server/session/Session.h"
#include "server/storage/UnitOfWork.h"
#include "platform/Frame.h"

#include <QDataStream>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSslSocket>
#include <QThread>
#include <QtEndian>

#include <malloc.h>
#include <sys/resource.h>

namespace {

// A null that still has its type: isValid and isNull are both true, unlike the QVariant() without
// a type.
QVariant Null(QMetaType type)
{
    return QVariant(type);
}

// One value of each kind the wire has to tell apart: no value, typed nulls, empty strings and byte
// arrays that are not null, and nested lists with an empty one among them. The 1 << 40 does not
// fit 32 bits, and the byte array starts with a zero, so its length must be given.
QVariantList EveryArgumentType()
{
    return {QVariant(), true, qint32(-7), qint64(1) << 40, 1234.5, QString("凭证摘要：收到货款"),
            QByteArray("\x00\xff\x10", 3), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 1)),
            QDate(2024, 12, 31), QVariantList{QString("TQueryDataSet"), QString("AAAABED")},
            Null(QMetaType::fromType<QString>()), Null(QMetaType::fromType<qint32>()),
            Null(QMetaType::fromType<double>()), QString(""), QByteArray(""), QTime(23, 59, 58, 7),
            QVariantList{QVariantList{false, qint32(0)}, QVariantList{}}};
}

// A peer writes its frames with QDataStream: each tag, then the value in the stream's own form.
void StreamValue(QDataStream& out, const QVariant& value)
{
    const auto tagged = [&out](quint8 tag) -> QDataStream& { return out << tag; };
    // A QVariant without a type is null as well, so isValid keeps it out of here and it gets tag
    // 0. A typed null is its tag with the high bit set and nothing after it: a string has tag 5, a
    // null string 0x85.
    if (value.isNull() && value.isValid()) {
        const int type = value.typeId();
        tagged(type == QMetaType::QString ? 0x85 : type == QMetaType::Int ? 0x82 : 0x84);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::UnknownType: tagged(0); break;
    case QMetaType::Bool: tagged(1) << value.toBool(); break;
    case QMetaType::Int: tagged(2) << qint32(value.toInt()); break;
    case QMetaType::LongLong: tagged(3) << qint64(value.toLongLong()); break;
    case QMetaType::Double: tagged(4) << value.toDouble(); break;
    case QMetaType::QString: tagged(5) << value.toString(); break;
    case QMetaType::QByteArray: tagged(6) << value.toByteArray(); break;
    case QMetaType::QDateTime: tagged(7) << value.toDateTime(); break;
    case QMetaType::QDate: tagged(8) << value.toDate(); break;
    case QMetaType::QTime: tagged(10) << value.toTime(); break;
    case QMetaType::QVariantList:
        // A list is its count and then each item with its own tag, so nested lists need nothing
        // more than the recursion.
        tagged(9) << quint32(value.toList().size());
        for (const QVariant& item : value.toList())
            StreamValue(out, item);
        break;
    // A type without a tag fails the test instead of silently leaving bytes out. FAIL returns from
    // the function, which is why the stream is filled through a parameter and not returned.
    default: FAIL() << value.typeName();
    }
}

// Compares the encoder with bytes written independently by StreamValue, so a mistake that encoder
// and decoder share can't cancel out as it could in a round trip.
TEST(FrameValues, RequestsAndRepliesAreTheBytesAStreamWrites)
{
    const Frame::TRequest request{Frame::TRequestKind::Provider, 4, "DataSetProvider", EveryArgumentType()};
    QByteArray streamedRequest;
    {
        QDataStream out(&streamedRequest, QIODevice::WriteOnly);
        // QDataStream's form of some types depends on its version, so both sides must set the same
        // one for the bytes to match.
        out.setVersion(Frame::kStreamVersion);
        out << quint8(request.Kind) << request.DispId << request.Name;
        StreamValue(out, request.Args);
    }
    // Compared as hex so that a failure prints bytes that can be read.
    EXPECT_EQ(Frame::EncodeRequest(request).toHex(), streamedRequest.toHex());

    Frame::TReply reply;
    // A failed reply that also carries a result and arguments, so the test covers each part at
    // once; the session token is left unset and must come back empty.
    reply.Ok = false;
    reply.Error = "凭证不存在";
    reply.Result = QByteArray(70000, 'x');
    reply.Args = EveryArgumentType();
    QByteArray streamedReply;
    {
        QDataStream out(&streamedReply, QIODevice::WriteOnly);
        out.setVersion(Frame::kStreamVersion);
        out << reply.Ok << reply.Error << reply.SessionToken;
        StreamValue(out, reply.Result);
        StreamValue(out, reply.Args);
    }
    EXPECT_EQ(Frame::EncodeReply(reply).toHex(), streamedReply.toHex());
    Frame::TReply decoded;
    ASSERT_TRUE(Frame::DecodeReply(streamedReply, decoded));
    EXPECT_FALSE(decoded.Ok);
    EXPECT_EQ(decoded.Error, reply.Error);
    EXPECT_TRUE(decoded.SessionToken.isEmpty());
    EXPECT_EQ(decoded.Result, reply.Result);
    EXPECT_EQ(decoded.Args, reply.Args);

    // Moved in, the payload's buffer becomes the result; a reply cut short or overlong still fails.
    QByteArray payload = streamedReply;
    // The copy shares its buffer with streamedReply until it is detached. Only a buffer of its own
    // can be handed over by the move, and its address is noted before that.
    payload.detach();
    const char* buffer = payload.constData();
    Frame::TReply moved;
    ASSERT_TRUE(Frame::DecodeReply(std::move(payload), moved));
    EXPECT_EQ(moved.Result, reply.Result);
    EXPECT_EQ(moved.Args, reply.Args);
    // Reads the address of the bytes held inside the variant. Lying within the old payload's
    // buffer, behind the reply's leading fields, they were not copied.
    const char* bytes = static_cast<const QByteArray*>(moved.Result.constData())->constData();
    EXPECT_TRUE(bytes > buffer && bytes < buffer + streamedReply.size());
    // The cuts end before the result's bytes, in the middle of its 70000, and twice near the end.
    // The last argument ends in an empty list, a tag and a four-byte count: less 5 bytes that list
    // is gone altogether, less 1 its count is incomplete.
    for (const qsizetype cut : {qsizetype(20), qsizetype(50000), streamedReply.size() - 5, streamedReply.size() - 1}) {
        Frame::TReply broken;
        EXPECT_FALSE(Frame::DecodeReply(streamedReply.left(cut), broken)) << cut;
    }
    Frame::TReply overlong;
    EXPECT_FALSE(Frame::DecodeReply(streamedReply + "x", overlong));
}

// The round trip the byte comparison leaves out for requests: each value must decode to the same
// type, the same nullness and the same value.
TEST(FrameValues, EveryArgumentTypeSurvivesTheWire)
{
    const QVariantList values = EveryArgumentType();
    Frame::TRequest request{Frame::TRequestKind::CallById, 5011, QString(), values};
    Frame::TRequest decoded;
    ASSERT_TRUE(Frame::DecodeRequest(Frame::EncodeRequest(request), decoded));
    ASSERT_EQ(decoded.Args.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        // Type and nullness are checked apart from the value because QVariant's == converts
        // between number types, so a qint32 that came back as a qint64 would still compare equal.
        EXPECT_EQ(decoded.Args[i].typeId(), values[i].typeId());
        EXPECT_EQ(decoded.Args[i].isNull(), values[i].isNull());
        EXPECT_EQ(decoded.Args[i], values[i]);
    }
}

TEST(FrameValues, HostilePayloadsAreRefusedWithoutAllocatingTheirClaims)
{
    QByteArray hugeList;
    {
        QDataStream out(&hugeList, QIODevice::WriteOnly);
        out.setVersion(Frame::kStreamVersion);
        out << quint8(Frame::TRequestKind::CallById) << qint32(5011) << QString();
        out << quint8(9) << quint32(0xfffffff0);  // a list claiming four billion elements
    }
    QByteArray deep;
    {
        QDataStream out(&deep, QIODevice::WriteOnly);
        out.setVersion(Frame::kStreamVersion);
        out << quint8(Frame::TRequestKind::CallById) << qint32(5011) << QString();
        // Each tag and count opens a list of one item inside the list before it, so 5 bytes buy a
        // level of nesting and 500 bytes reach a depth of 100.
        for (int i = 0; i < 100; ++i)
            out << quint8(9) << quint32(1);
    }
    QByteArray manyValues;
    {
        QDataStream out(&manyValues, QIODevice::WriteOnly);
        out.setVersion(Frame::kStreamVersion);
        out << quint8(Frame::TRequestKind::CallById) << qint32(5011) << QString();
        // One more than the limit. Each value is a single zero tag, so the payload is complete and
        // its count is true; only the number of values is against it.
        const quint32 count = quint32(Frame::kMaxRequestValues) + 1;
        out << quint8(9) << count;  // more tiny values than a request may hold
        for (quint32 i = 0; i < count; ++i)
            out << quint8(0);
    }
    // A request that decodes as it stands, so that in the two cases built from it the missing or
    // added byte is the only reason to refuse.
    const QByteArray valid =
        Frame::EncodeRequest({Frame::TRequestKind::CallById, 1206, QString(), {"CW", 0}});
    const QList<QPair<const char*, QByteArray>> cases{
        {"empty", QByteArray()},
        {"unknown kind", QByteArray("\x09\x00\x00\x00\x01", 5)},
        {"huge list", hugeList},
        {"nested too deep", deep},
        {"too many values", manyValues},
        {"truncated", valid.left(valid.size() - 1)},
        {"trailing bytes", valid + "x"},
    };
    for (const auto& [name, payload] : cases) {
        SCOPED_TRACE(name);
        Frame::TRequest request;
        QString why;
        // The reason is asked for too: a refusal that leaves it empty fails the case.
        EXPECT_FALSE(Frame::DecodeRequest(payload, request, &why));
        EXPECT_FALSE(why.isEmpty());
    }
}

// The tests below are TEST_P on this class, which takes its Fixture from WireTest, so each body
// runs once for every parameter the macro at the end supplies.
class TransportTest : public WireTest {};

TEST_P(TransportTest, ByReferenceArgumentsComeBackAndInputsStay)
{
    auto client = Fixture.Connect();
    // The 7 is overwritten by the server's answer; the first argument is checked to come back as
    // it was sent.
    QVariantList version{"CW", "9.31", 45000.5, 7};
    const QVariant result = client->GetAppServer()->Call(1224, version);
    EXPECT_EQ(result.toInt(), 0);
    EXPECT_EQ(version[3].toInt(), 0) << "upgrade flag written back";
    EXPECT_EQ(version[0].toString(), "CW");

    QVariantList open{"NOSUCHSET", 99, "CW9.31"};
    client->GetAppServer()->Call(1207, open);
    // A name that is no account set gives a negative status in the second argument, not an
    // exception. The call for master on the same connection then gives 0.
    EXPECT_EQ(open[1].toInt(), -2);
    QVariantList master{"master", 99, ""};
    client->GetAppServer()->Call(1207, master);
    EXPECT_EQ(master[1].toInt(), 0);
}

TEST_P(TransportTest, UnknownIdsNamesAndProceduresRaiseClearErrors)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    QVariantList args{1, 2};
    try {
        // Each kind of unknown target must raise an error, and where the message is checked it
        // must name the id that was asked for. FAIL stands inside the try, so reaching it means
        // the call returned.
        server.Call(4999, args);
        FAIL() << "no error";
    } catch (const EServerError& e) {
        EXPECT_NE(QString(e.what()).indexOf("4999"), -1) << e.what();
    }
    EXPECT_THROW(server.CallByName("NoSuchMethod", args), EServerError);
    // The owner data names the data set's class and the procedure; the class is a real one here
    // and only the procedure is unknown.
    QVariant owner = QVariantList{"TQueryDataSet", "AAAAXXX"};
    try {
        server.AS_GetParams("DataSetProvider", owner);
        FAIL() << "no error";
    } catch (const EServerError& e) {
        EXPECT_NE(QString(e.what()).indexOf("AAAAXXX"), -1) << e.what();
    }
    EXPECT_THROW(server.AS_DataRequest("NoProvider", QVariant()), EServerError);
    EXPECT_TRUE(client->Connected()) << "an error answer keeps the connection";
}

// Calls in flight over a window smaller than the run: every answer comes to its own call in
// order; a call sent OnlyAfterSuccess is not run once one before it failed (here an employee that
// does not exist), a call without it still runs, and the connection stays in step afterwards.
TEST_P(TransportTest, CallsInFlightAnswerInOrderAndStopAtTheFirstFailure)
{
    {
        // The employees 801 to 860 are made without 840, each with a wage of 1. The block ends the
        // direct connection before the client logs in.
        auto db = Fixture.OpenAccountSet();
        for (int e = 1; e <= 60; ++e)
            if (e != 40)
                db->Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
                          " Incumbency, deleted) VALUES (?, '00000', ?, '职员', 0, 1, ?, 1, 1, 0)",
                          {QString("8%1").arg(e, 4, 10, QChar('0')), QString("P%1").arg(e), 800 + e});
    }
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    std::vector<TCallAnswer> answers;
    // Returning true lets the run go on; a handler further down returns false to stop it.
    const auto keep = [&answers](const TCallAnswer& answer) {
        answers.push_back(answer);
        return true;
    };
    {
        // The window of 7 is far below the 61 calls, so answers have to be taken in while later
        // calls are still being sent.
        TCallsInFlight run(server, 7);
        // Employee 800 + e gets the wage 100 + e, so 805 gets 105. The last argument makes the
        // call depend on the success of those before it.
        for (int e = 1; e <= 60; ++e)
            run.Call(PayrollCalls::SaveBaseWage, {800 + e, 100.0 + e, 1, 0}, keep, true);
        run.Call(ShellCalls::GetServerDateTime, {QVariant()}, keep);
        // Takes in the answers still outstanding, so each handler has run before the answers are
        // counted.
        run.Finish();
    }
    // An ASSERT, because the loop below indexes the answers and must not run on a shorter vector.
    ASSERT_EQ(answers.size(), 61u);
    for (int e = 1; e <= 60; ++e) {
        SCOPED_TRACE(e);
        const TCallAnswer& answer = answers[size_t(e - 1)];
        if (e < 40) {
            EXPECT_EQ(answer.Outcome, TCallAnswer::Answered);
            EXPECT_EQ(answer.Args.value(0).toInt(), 800 + e) << "the answer of its own call";
            EXPECT_EQ(answer.Args.value(3).toInt(), 0);
        } else if (e == 40) {
            // The missing employee's call was run and answered with a negative status. That is the
            // failure which leaves calls 41 to 60 as NotRun.
            EXPECT_EQ(answer.Outcome, TCallAnswer::Answered);
            EXPECT_LT(answer.Args.value(3).toInt(), 0);
        } else {
            EXPECT_EQ(answer.Outcome, TCallAnswer::NotRun);
        }
    }
    EXPECT_EQ(answers.back().Outcome, TCallAnswer::Answered) << "a call that does not depend on the one before runs";
    EXPECT_TRUE(answers.back().Args.value(0).toDateTime().isValid());
    {
        auto db = Fixture.OpenAccountSet();
        // IndexID - 700 is the wage sent: 801 has 101, 839 has 139. That makes 39 rows, and the 20
        // from 841 to 860 must still have their first wage of 1.
        EXPECT_EQ(db->Scalar("SELECT count(*) FROM AAAAADG WHERE IndexID BETWEEN 801 AND 839 AND Emolument = IndexID - 700").toInt(), 39);
        EXPECT_EQ(db->Scalar("SELECT count(*) FROM AAAAADG WHERE IndexID > 840 AND Emolument = 1").toInt(), 20)
            << "nothing after the failure was saved";
    }

    // A handler that stops the run: nothing more is handed out, and later calls wait as before.
    answers.clear();
    {
        TCallsInFlight run(server, 5);
        // The handler returns false at its eighth answer. The loop goes on calling after that, and
        // these calls must reach no handler, so the count stays at exactly 8.
        for (int i = 0; i < 30; ++i)
            run.Call(ShellCalls::GetServerDateTime, {QVariant()}, [&](const TCallAnswer& answer) {
                answers.push_back(answer);
                return answers.size() < 8;
            });
        EXPECT_TRUE(run.Stopped());
    }
    EXPECT_EQ(answers.size(), 8u);
    // Up to a window of calls may have been under way when the run stopped. Were one of their
    // answers still waiting on the connection, this plain call would take it for its own.
    QVariantList date{QVariant()};
    server.Call(ShellCalls::GetServerDateTime.Id, date);
    EXPECT_TRUE(date[0].toDateTime().isValid());
    // Starts at -1 and becomes -999 for a call that was not answered, so 0 can only come from the
    // server's own status.
    int status = -1;
    {
        TCallsInFlight run(server);
        // The call depends on success although it is the first of its run; the failure of employee
        // 840 in the earlier run must not count against it.
        run.Call(PayrollCalls::SaveBaseWage, {801, 55.0, 1, 0}, [&status](const TCallAnswer& answer) {
            status = answer.Outcome == TCallAnswer::Answered ? answer.Args.value(3).toInt() : -999;
            return true;
        }, true);
        run.Finish();
    }
    EXPECT_EQ(status, 0) << "a failure of a run does not outlive it";
}

// A run of writes longer than the window, with reads among them: the server syncs its commits in
// several groups, each while it already handles the next requests, and every answer still comes
// to its own call in order, with every wage answered as saved stored.
TEST_P(TransportTest, ARunOfManyGroupsIsAnsweredInOrderAndStoresEveryWage)
{
    constexpr int kEmployees = 1500, kFirst = 3000, kReadEvery = 250;
    {
        auto db = Fixture.OpenAccountSet();
        // One transaction for the 1500 rows, since each insert would otherwise be a commit of its
        // own.
        db->Exec("BEGIN");
        for (int e = 1; e <= kEmployees; ++e)
            db->Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
                      " Incumbency, deleted) VALUES (?, '00000', ?, '职员', 0, 1, ?, 1, 1, 0)",
                      {QString("6%1").arg(e, 4, 10, QChar('0')), QString("G%1").arg(e), kFirst + e});
        db->Exec("COMMIT");
    }
    auto client = Fixture.LoggedInClient();
    std::vector<int> answered;  // per answer its employee, or 0 for a read
    int failures = 0;
    {
        TCallsInFlight run(*client->GetAppServer());
        for (int e = 1; e <= kEmployees; ++e) {
            // The handlers hold the counters by reference and may run as late as Finish, so
            // answered and failures are declared outside the run's block.
            run.Call(PayrollCalls::SaveBaseWage, {kFirst + e, 20.0 + e, 0, 0}, [&](const TCallAnswer& answer) {
                failures += FailedAnswer(answer, PayrollCalls::SaveBaseWage.StatusArg);
                // The first argument comes back with the employee's IndexID; less kFirst it is e
                // again, so the order of the answers can be compared directly.
                answered.push_back(answer.Args.value(0).toInt() - kFirst);
                return true;
            }, true);
            // A read follows every 250th write, six in all, and does not ask for the success of
            // the writes before it.
            if (e % kReadEvery == 0)
                run.Call(ShellCalls::GetServerDateTime, {QVariant()}, [&](const TCallAnswer& answer) {
                    failures += !answer.Args.value(0).toDateTime().isValid();
                    answered.push_back(0);
                    return true;
                });
        }
        run.Finish();
    }
    EXPECT_EQ(failures, 0);
    // The order in which the calls were made: 1 to 250, a 0, 251 to 500, a 0 and so on, 1506
    // entries in all.
    std::vector<int> expected;
    for (int e = 1; e <= kEmployees; ++e) {
        expected.push_back(e);
        if (e % kReadEvery == 0)
            expected.push_back(0);
    }
    EXPECT_EQ(answered, expected);
    auto db = Fixture.OpenAccountSet();
    // The wage 20 + e equals IndexID - 2980: employee 3001 has 21. Incumbency began as 1 and was
    // sent as 0, so its change shows that this argument was stored too.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM AAAAADG WHERE IndexID > ? AND Emolument = IndexID - ? AND Incumbency = 0",
                         {kFirst, kFirst - 20}).toInt(),
              kEmployees);
}

// A session's commit that fills the log past SQLite's checkpoint size is answered without waiting
// for the checkpoint; the session runs it once nothing more is asked, so the log's pages reach the
// file while the session stays open.
TEST_P(TransportTest, ASessionCheckpointsTheLogOnceItsAnswersAreOut)
{
    auto set = Fixture.OpenAccountSet();
    set->Exec("CREATE TABLE Scratch (Filler BLOB)");
    const QString file = set->Path();
    // The test's own connection is closed before the size is read, so from here on only the
    // server's connections can write to the file.
    set.reset();
    const qint64 before = QFileInfo(file).size();
    auto client = Fixture.LoggedInClient();
    QVariantList args{"INSERT INTO Scratch VALUES (zeroblob(6000000))", 99};
    client->GetAppServer()->Call(5011, args);
    // The status is checked first, so that a failed insert is reported as such and not as a
    // checkpoint that never came.
    ASSERT_EQ(args[1].toInt(), 0);
    QElapsedTimer waited;
    waited.start();
    const qint64 checkpointed = before + 5000000;  // the blob's pages, less what free pages took
    // The growth is polled for because the checkpoint comes after the answer. The client stays
    // connected throughout, so the growth can't come from its session being closed.
    while (QFileInfo(file).size() < checkpointed && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_GE(QFileInfo(file).size(), checkpointed);
}

TEST_P(TransportTest, DataSetProviderRunsTheProcedureOfItsOwnerData)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    // The second element picks the procedure; the provider's name is the same for whatever
    // procedure is run through it.
    QVariant owner = QVariantList{"TQueryDataSet", "AAAABED"};
    TParams declared;
    declared.FromVariant(server.AS_GetParams("DataSetProvider", owner));
    // The parameters are asked for before anything is run: the return value comes first, then the
    // one input. The count is an ASSERT because both are read by index.
    ASSERT_EQ(declared.Count(), 2);
    EXPECT_EQ(declared.Items(0)->ParamType(), ptResult);
    EXPECT_EQ(declared.Items(1)->Name(), "@szSql");
    EXPECT_EQ(declared.Items(1)->ParamType(), ptInput);

    // Opening a TQueryDataSet: the records request runs the procedure with the parameters sent
    // (names without regard to case) and answers its rows and parameters.
    TParams sent;
    sent.CreateParam(TFieldType::ftInteger, "@RETURN_VALUE", ptResult);
    // Written in capitals where the server declared @szSql, so the call works only if names are
    // matched without regard to case.
    sent.CreateParam(TFieldType::ftString, "@SZSQL", ptInput)
        ->SetValue("SELECT PersonID, LongName FROM AAAAAHA");
    // One variable for both directions: it goes out with the parameters sent and comes back with
    // the server's, the return value among them.
    QVariant params = sent.ToVariant();
    int recsOut = 0;
    const TDataPacket rows = DecodeDataPacket(
        server.AS_GetRecords("DataSetProvider", -1, recsOut, 0, QString(), params, owner)
            .toByteArray());
    ASSERT_EQ(rows.Rows.size(), 1);
    EXPECT_EQ(recsOut, 1);
    EXPECT_EQ(rows.Rows[0][1].toString(), QString("系统管理员"));
    TParams back;
    back.FromVariant(params);
    EXPECT_EQ(back.Items(0)->Value().toInt(), 0);

    // The data request without owner data answers the same rows: the session's last procedure.
    EXPECT_EQ(DecodeDataPacket(server.AS_DataRequest("DataSetProvider", QVariant()).toByteArray())
                  .Rows.size(),
              1);
    // Without owner data there is no procedure to describe, so the parameters can't be asked for,
    // while the data request above could fall back on the last one run.
    QVariant noOwner;
    EXPECT_THROW(server.AS_GetParams("DataSetProvider", noOwner), EServerError);
}

TEST_P(TransportTest, EveryFieldTypeWithChineseTextArrivesTyped)
{
    auto set = Fixture.OpenAccountSet();
    // The declared column types are what the client's field types have to follow: Note holds NULL
    // in its only row and must still arrive as a string field.
    set->Exec("CREATE TABLE Probe (Name varchar(20), Qty INTEGER, Amount REAL, Flag BIT, "
              "Picture BLOB, Note varchar(10))");
    set->Query("INSERT INTO Probe VALUES (?, ?, ?, ?, ?, NULL)",
               {QString("银行存款—工商银行"), 42, 1234.56, 1, QByteArray("\x01\x02", 2)});
    auto client = Fixture.LoggedInClient();
    // The call runs the query and answers its status; the rows are fetched by the separate data
    // request that follows in the same session.
    QVariantList args{"SELECT Name, Qty, Amount, Flag, Picture, Note FROM Probe", 99};
    client->GetAppServer()->Call(5011, args);
    ASSERT_EQ(args[1].toInt(), 0);
    const TDataPacket packet = DecodeDataPacket(
        client->GetAppServer()->AS_DataRequest("QueryProvider2", QVariant()).toByteArray());
    ASSERT_EQ(packet.Fields.size(), 6);
    ASSERT_EQ(packet.Rows.size(), 1);
    const QList<TFieldType> types{TFieldType::ftString, TFieldType::ftInteger,
                                  TFieldType::ftFloat,  TFieldType::ftBoolean,
                                  TFieldType::ftBlob,   TFieldType::ftString};
    // Compared in the order of the SELECT list, with the field's name in the trace so that a
    // failure says which column it was.
    for (int i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(packet.Fields[i].Name.toStdString());
        EXPECT_EQ(packet.Fields[i].DataType, types[i]);
    }
    const QVector<QVariant>& row = packet.Rows[0];
    EXPECT_EQ(row[0].toString(), QString("银行存款—工商银行"));
    EXPECT_EQ(row[1].toInt(), 42);
    EXPECT_DOUBLE_EQ(row[2].toDouble(), 1234.56);
    EXPECT_EQ(row[3].toBool(), true);
    EXPECT_EQ(row[4].toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_TRUE(row[5].isNull());
}

TEST_P(TransportTest, LargeResultComesWhole)
{
    auto set = Fixture.OpenAccountSet();
    set->Exec("CREATE TABLE Big (ID INTEGER, Name varchar(40))");
    {
        // One transaction around the fill; it is committed before the client's session reads the
        // table.
        TUnitOfWork transaction(set->Handle(), "fill the large table");
        // The recursive query counts from 1 to 100000 and gives each row a name ending in its
        // number, so any row can be checked by its ID.
        set->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
                  " INSERT INTO Big SELECT i, '科目名称' || i FROM n");
        transaction.Commit();
    }
    auto client = Fixture.LoggedInClient();
    QVariantList args{"SELECT ID, Name FROM Big ORDER BY ID", 99};
    client->GetAppServer()->Call(5011, args);
    ASSERT_EQ(args[1].toInt(), 0);
    int recsOut = 0;
    QVariant params;
    QVariant owner;
    // A count of -1 brings the complete result in one packet. The number of rows is then checked
    // twice, in the packet and in recsOut.
    const TDataPacket packet = DecodeDataPacket(
        client->GetAppServer()
            ->AS_GetRecords("QueryProvider", -1, recsOut, 0, QString(), params, owner)
            .toByteArray());
    ASSERT_EQ(packet.Rows.size(), 100000);
    EXPECT_EQ(recsOut, 100000);
    // The ORDER BY makes the last row the one with number 100000, so a result cut off or out of
    // order shows here.
    EXPECT_EQ(packet.Rows.last()[1].toString(), QString("科目名称100000"));
}

// A raw socket that speaks frames by hand, over TLS when the server speaks it.
class RawClient {
public:
    explicit RawClient(TServerFixture& server)
    {
        if (server.Server().UsesTls()) {
            // The server's certificate is self-signed and trust is not what these tests look at,
            // so it is not verified.
            Socket.setPeerVerifyMode(QSslSocket::VerifyNone);
            Socket.connectToHostEncrypted("127.0.0.1", server.Port());
            // EXPECT and not ASSERT, since a fatal assertion returns from its function with a
            // value and does not compile in a constructor.
            EXPECT_TRUE(Socket.waitForEncrypted(5000));
        } else {
            Socket.connectToHost("127.0.0.1", server.Port());
            EXPECT_TRUE(Socket.waitForConnected(5000));
        }
    }
    // A frame is four bytes of length, highest byte first, and then the payload. The length is
    // given apart from the payload so that a test can announce more than it sends.
    void SendFrame(const QByteArray& payload, quint32 declaredLength)
    {
        QByteArray frame(4, Qt::Uninitialized);
        qToBigEndian<quint32>(declaredLength, frame.data());
        Socket.write(frame + payload);
        Socket.waitForBytesWritten(5000);
    }
    void SendFrame(const QByteArray& payload) { SendFrame(payload, quint32(payload.size())); }
    // True when the server closed the connection within the time.
    bool ClosedByServer()
    {
        // At most 50 waits of 100 ms, about 5 s. The waits also let the socket see the close, as
        // no event loop runs here.
        for (int i = 0; i < 50 && Socket.state() == QAbstractSocket::ConnectedState; ++i)
            Socket.waitForReadyRead(100);
        Socket.readAll();
        return Socket.state() != QAbstractSocket::ConnectedState;
    }
    QSslSocket Socket;
};

// The greeting a raw client sends before its other frames; the cases below show a connection
// closed when it is left out or names another module.
QByteArray Hello()
{
    return Frame::EncodeRequest({Frame::TRequestKind::Hello, 0, Frame::kServerName,
                                 {Frame::kServerClassId, QString(), Frame::kProtocolVersion}});
}

TEST_P(TransportTest, BadFramesCloseOnlyTheirOwnSession)
{
    // The fixture is already running, so it is stopped before its settings change and started
    // again with the new ones.
    Fixture.Stop();
    Fixture.Settings().MaxFrameBytes = 4096;
    Fixture.Start();
    auto bystander = Fixture.LoggedInClient();

    struct Case {
        const char* name;
        bool greet;
        QByteArray payload;
        quint32 declared;
    };
    const QByteArray garbage("\x02\x00\x00\x13\x93\xff\xff", 7);
    // A declared length of 0 stands for the payload's true size. The second case announces 1 GiB
    // and sends no payload, so the length alone must be enough to close the connection.
    const QList<Case> cases{
        {"malformed after hello", true, garbage, quint32(garbage.size())},
        {"over the size limit", true, QByteArray(), 1u << 30},
        {"call before hello", false,
         Frame::EncodeRequest({Frame::TRequestKind::CallById, 1206, QString(), {"CW", 0}}), 0},
        {"wrong remote data module", false,
         Frame::EncodeRequest({Frame::TRequestKind::Hello, 0, "Other.Module",
                               {Frame::kServerClassId, QString(), Frame::kProtocolVersion}}),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient raw(Fixture);
        // The answer to the greeting is awaited and read away, so the bad frame meets a session
        // that is already greeted.
        if (c.greet) {
            raw.SendFrame(Hello());
            raw.Socket.waitForReadyRead(2000);
            raw.Socket.readAll();
        }
        raw.SendFrame(c.payload, c.declared ? c.declared : quint32(c.payload.size()));
        EXPECT_TRUE(raw.ClosedByServer());
    }
    QVariantList args{"SELECT 1 AS One", 99};
    bystander->GetAppServer()->Call(5011, args);
    EXPECT_EQ(args[1].toInt(), 0) << "the other session keeps working";
}

TEST_P(TransportTest, ConnectionsBeyondTheSessionLimitAreRefusedWithAReason)
{
    Fixture.Stop();
    Fixture.Settings().MaxSessions = 3;
    Fixture.Start();
    rlimit descriptors{};
    // The server runs in the test's own process, so its descriptor limit can be read directly.
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &descriptors), 0);
    EXPECT_EQ(descriptors.rlim_cur, descriptors.rlim_max) << "raised to the hard limit at start";

    std::vector<std::unique_ptr<TSocketConnection>> clients;
    clients.push_back(Fixture.LoggedInClient());
    // These two only connect and never log in, yet they count towards the limit of 3.
    clients.push_back(Fixture.Connect());
    clients.push_back(Fixture.Connect());
    // Tried twice to see that a refused connection does not disturb the count: the second attempt
    // must be refused for the same reason.
    for (int i = 0; i < 2; ++i) {
        try {
            Fixture.Connect();
            ADD_FAILURE() << "a fourth session was accepted";
        } catch (const EConnectionError& e) {
            EXPECT_NE(std::string(e.what()).find("limit of 3 sessions"), std::string::npos) << e.what();
        }
    }
    QVariantList args{"SELECT 1 AS One", 99};
    clients[0]->GetAppServer()->Call(5011, args);
    EXPECT_EQ(args[1].toInt(), 0) << "the sessions within the limit keep working";

    clients.pop_back();  // a session that ends makes room
    std::unique_ptr<TSocketConnection> late;
    // The server learns of the closed connection a little later, so a refusal is met with another
    // try, up to 30 times at 100 ms.
    for (int attempt = 0; attempt < 30 && !late; ++attempt) {
        try {
            late = Fixture.Connect();
        } catch (const EConnectionError&) {
            QThread::msleep(100);
        }
    }
    EXPECT_TRUE(late);
}

TEST_P(TransportTest, SlowFramesAndConnectionsThatNeverLogInAreClosed)
{
    Fixture.Stop();
    // Two separate limits: one for a frame once begun, the other for a session that has not logged
    // in.
    Fixture.Settings().FrameReadTimeoutMs = 600;
    Fixture.Settings().IdleBeforeLoginMs = 800;
    Fixture.Start();
    auto loggedIn = Fixture.LoggedInClient();

    // A byte every 200 ms keeps each read short, yet the frame as a whole takes too long.
    RawClient dripping(Fixture);
    dripping.SendFrame(Hello());
    dripping.Socket.waitForReadyRead(2000);
    dripping.Socket.readAll();
    const QByteArray request = Frame::EncodeRequest({Frame::TRequestKind::CallById, 1206, QString(), {"CW", 0}});
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(request.size()), header.data());
    const QByteArray frame = header + request;
    QElapsedTimer timer;
    timer.start();
    // The frame is 32 bytes, 4 of length and 28 of request, so at about 200 ms a byte it would
    // take over 6 s. The loop ends as soon as the server has closed, which the check below wants
    // well before that.
    for (qsizetype i = 0; i < frame.size() && dripping.Socket.state() == QAbstractSocket::ConnectedState; ++i) {
        dripping.Socket.write(frame.mid(i, 1));
        dripping.Socket.waitForBytesWritten(1000);
        dripping.Socket.waitForReadyRead(200);
    }
    EXPECT_TRUE(dripping.ClosedByServer());
    EXPECT_LT(timer.elapsed(), 3000) << "closed at the frame's deadline, not at its last byte";

    RawClient idle(Fixture);
    idle.SendFrame(Hello());
    timer.restart();
    EXPECT_TRUE(idle.ClosedByServer());
    // The server allows 800 ms; the check asks for a little less because the server's clock and
    // this one do not start at the same moment.
    EXPECT_GE(timer.elapsed(), 700);

    // Longer than the limit before login, on top of the time the other cases took, so the
    // logged-in session has been idle well past it.
    QThread::msleep(900);
    QVariantList args{"SELECT 1 AS One", 99};
    loggedIn->GetAppServer()->Call(5011, args);
    EXPECT_EQ(args[1].toInt(), 0) << "a logged-in session may stay idle";
}

TEST_P(TransportTest, AFrameTakesMemoryForTheBytesThatArriveNotForItsClaim)
{
    constexpr int kSenders = 8;
    constexpr quint32 kClaimed = 60u * 1024 * 1024;  // under the frame limit
    // hblkhd counts the bytes malloc took by mmap, which is where blocks of this size go. Server
    // and test share a process, so a buffer made for a claimed length would show up in it.
    const size_t before = mallinfo2().hblkhd;
    std::vector<std::unique_ptr<RawClient>> senders;
    for (int i = 0; i < kSenders; ++i) {
        senders.push_back(std::make_unique<RawClient>(Fixture));
        senders.back()->SendFrame(Hello());
        senders.back()->Socket.waitForReadyRead(2000);
        senders.back()->Socket.readAll();
        // 100 bytes for a claim of 60 MiB: the frame stays unfinished and the connection open, so
        // the server is holding all eight at once when the memory is measured.
        senders.back()->SendFrame(QByteArray(100, 'x'), kClaimed);
    }
    // Gives the server time to read the lengths; measured at once, the figure could be low only
    // because nothing had been read yet.
    QThread::msleep(300);
    // The figure is unsigned, so the smaller of the two readings is subtracted: had it fallen from
    // 100 to 80, this gives 80 - 80 = 0 and not a huge number. The bound is a single claim, where
    // all eight together would be 480 MiB.
    EXPECT_LT(mallinfo2().hblkhd - qMin(before, mallinfo2().hblkhd), size_t(kClaimed))
        << "frames claiming " << kSenders * (kClaimed >> 20) << " MiB in all took their claims";
    auto bystander = Fixture.LoggedInClient();
    QVariantList args{"SELECT 1 AS One", 99};
    bystander->GetAppServer()->Call(5011, args);
    EXPECT_EQ(args[1].toInt(), 0);
}

// Without this the TEST_P bodies above would have no parameters to run with.
INSTANTIATE_WIRE_TESTS(TransportTest);

}  // namespace
