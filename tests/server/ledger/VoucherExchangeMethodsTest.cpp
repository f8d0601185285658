// The account mapping of the exchange files and the export lines (AAAABIO) over the real
// transport, the header of an imported voucher taking the set's voucher type, and imported
// vouchers saved several a call, each on its own.
#include "support/VoucherBook.h"

#include "platform/DataPacket.h"
#include "platform/Params.h"

#include "server/ledger/Ledger.h"

#include <gtest/gtest.h>

namespace {

// Two vouchers are in the set before the server starts. Tests then change or list data through the
// client, and look into the tables with Count where the answers alone would not prove what was
// kept.
class VoucherExchangeMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        // January's voucher is posted and has number 1 of its period; February's is only entered.
        // In both, the 1122 line carries the department, employee and client records and the
        // 101201 line carries none, which lets the export tests tell filled fields from empty
        // ones.
        Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(1, 5),
                        {{"101201", 100, 0, "收到货款"}, {"1122", 0, 100, "收到货款", true}},
                        TBookState::Posted);
        Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(2, 5),
                        {{"101201", 7, 0, "二月"}, {"1122", 0, 7, "二月", true}});
        Fixture.Start();
        Client = Fixture.Connect();
        ASSERT_EQ(Fixture.Login(*Client), 0);
    }

    AppServer& Server() { return *Client->GetAppServer(); }

    int Run(const QString& mode, const QString& type, const QString& own = {},
            const QString& code = {}, const QString& from = {}, const QString& to = {})
    {
        return ReturnValue(CallProcedure(Server(), "AAAABIO",
                                         {{"@ID", "-1"}, {"@AtypeID1", own}, {"@AtypeID2", code},
                                          {"@Type", type}, {"@Mode", mode}, {"@StartDate", from},
                                          {"@EndDate", to}}));
    }

    // Reads what the last procedure on this connection prepared, so another call in between would
    // replace the rows.
    TDataPacket Rows()
    {
        return DecodeDataPacket(Server().AS_DataRequest("DataSetProvider", QVariant()).toByteArray());
    }

    // Opens the account set afresh and asks it directly, so the number is what the server has
    // really stored and not what it reported.
    int Count(const char* sql) { return Fixture.OpenAccountSet(TServerFixture::kDbName)->Scalar(sql).toInt(); }

    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
};

// Each format keeps its own mapping; a record names a live account and a code that fits.
TEST_F(VoucherExchangeMethods, MappingIsKeptPerType)
{
    // A type without any mapping answers -1, not 0 with an empty list.
    EXPECT_EQ(Run("S", "2"), -1);
    EXPECT_EQ(Run("I", "2", Book.AccountID("1122"), "1131"), 0);
    EXPECT_EQ(Run("I", "2", Book.AccountID("101201"), "1002"), 0);
    EXPECT_EQ(Run("I", "1", Book.AccountID("1122"), "V1122"), 0);
    // In turn: an account id that does not exist, a code of 51 characters, an empty code, and type
    // 3, which exports the own codes and so takes no mapping.
    for (const auto& [own, code, type] : {std::tuple{QString("99999"), QString("1"), QString("2")},
                                          std::tuple{Book.AccountID("1122"), QString(51, 'x'), QString("2")},
                                          std::tuple{Book.AccountID("1122"), QString(""), QString("2")},
                                          std::tuple{Book.AccountID("1122"), QString("1"), QString("3")}}) {
        SCOPED_TRACE(code.toStdString() + " " + type.toStdString());
        EXPECT_EQ(Run("I", type, own, code), -2);
    }

    // Only the two records of type 2 are listed. The one for 1122 comes first, as it was entered
    // first, although 101201 sorts before it by code.
    EXPECT_EQ(Run("S", "2"), 0);
    TDataPacket list = Rows();
    ASSERT_EQ(list.Rows.size(), 2);
    EXPECT_EQ(Field(list, 0, "AtypeID2").toString(), "1131");
    EXPECT_EQ(Field(list, 0, "CodeName").toString(), "1122");
    EXPECT_EQ(Field(list, 1, "AtypeID1").toString(), Book.AccountID("101201"));

    // Clearing needs no account: the whole mapping of type 2 goes, and the single record of type 1
    // stays.
    EXPECT_EQ(Run("D", "2"), 0);
    EXPECT_EQ(Run("S", "2"), -1);
    EXPECT_EQ(Run("S", "1"), 0);
    EXPECT_EQ(Rows().Rows.size(), 1);
}

// The export lists the lines of the range with the records' codes and names, the accounts
// mapped by the type asked for, and type "3" writes the own codes.
TEST_F(VoucherExchangeMethods, ExportLinesAreMappedByType)
{
    // Only 1122 is given a code, so the export shows both cases: 1122 is written as 1131, and
    // 101201, having no mapping, keeps its own code.
    ASSERT_EQ(Run("I", "2", Book.AccountID("1122"), "1131"), 0);
    ASSERT_EQ(Run("A", "2", {}, {}, Book.DateOf(1), Book.DateOf(1, 31)), 0);
    TDataPacket lines = Rows();
    ASSERT_EQ(lines.Rows.size(), 2);
    EXPECT_EQ(Field(lines, 0, "pzlbz").toString(), "记");
    EXPECT_EQ(Field(lines, 0, "PZH").toInt(), 1);
    EXPECT_EQ(Field(lines, 0, "KMCODE").toString(), "101201");
    // This line has no employee record, so the name is that of the operator who made the voucher.
    // The employee 001 happens to have the same name.
    EXPECT_EQ(Field(lines, 0, "zd_efullname").toString(), "张三");
    EXPECT_EQ(Field(lines, 1, "KMCODE").toString(), "1131");
    EXPECT_DOUBLE_EQ(Field(lines, 1, "DFTOTAL").toDouble(), 100);
    EXPECT_EQ(Field(lines, 1, "bCodeName").toString(), "C01");
    EXPECT_EQ(Field(lines, 1, "bFullName").toString(), "华东客户");
    EXPECT_EQ(Field(lines, 1, "dFullName").toString(), "财务部");
    EXPECT_EQ(Field(lines, 1, "eCodeName").toString(), "001");
    EXPECT_EQ(Field(lines, 1, "IsClient").toString(), "1");
    EXPECT_EQ(Field(lines, 0, "bCodeName").toString(), "");

    // Two vouchers of two lines give four rows, the February one included although it is not
    // posted. Account 1122 appears under its own code even though type 2 maps it.
    ASSERT_EQ(Run("A", "3", {}, {}, Book.DateOf(1), Book.DateOf(2, 28)), 0);
    lines = Rows();
    ASSERT_EQ(lines.Rows.size(), 4);
    EXPECT_EQ(Field(lines, 1, "KMCODE").toString(), "1122");
    EXPECT_EQ(Field(lines, 3, "ZY").toString(), "二月");
}

// The mapping and the export are the wizard's: an operator without its rights is refused.
TEST_F(VoucherExchangeMethods, OperatorWithoutTheRightsIsRefused)
{
    // A second connection, logged in as an operator who was added without any rights being named.
    auto maker = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*maker, TServerFixture::kDbName, TVoucherBook::kOwnOnly, "pw1"), 0);
    // Every mode gets the same complete set of arguments, so a refusal cannot be put down to a
    // missing one.
    const auto run = [&](const char* mode) {
        return ReturnValue(CallProcedure(*maker->GetAppServer(), "AAAABIO",
                                         {{"@ID", "-1"}, {"@AtypeID1", Book.AccountID("1122")},
                                          {"@AtypeID2", "1"}, {"@Type", "2"}, {"@Mode", mode},
                                          {"@StartDate", Book.DateOf(1)},
                                          {"@EndDate", Book.DateOf(2)}}));
    };
    EXPECT_EQ(run("A"), -300);
    EXPECT_EQ(run("I"), -300);
    EXPECT_EQ(run("D"), -300);
    EXPECT_EQ(run("S"), -1);
}

// An imported header without a voucher type takes the set's first type and its next number.
TEST_F(VoucherExchangeMethods, ImportedHeaderTakesTheDefaultType)
{
    // The procedure returns the new voucher's id, which the lines and the commit then refer to. No
    // voucher type is passed.
    const int id = ReturnValue(CallProcedure(Server(), "AAAABFP",
                                             {{"@Date", Book.DateOf(1, 20)}, {"@Period", 1},
                                              {"@AdjunctCount", 0}}));
    ASSERT_GT(id, 0);
    for (const auto& [code, debit, credit] :
         {std::tuple{"101201", 5.0, 0.0}, std::tuple{"1122", 0.0, 5.0}})
        CallProcedure(Server(), "AAAABFN",
                      {{"@BillID", id}, {"@AccountID", Book.AccountID(code)}, {"@ClientID", Book.CustomerID},
                       {"@debittotal", debit}, {"@lendtotal", credit}, {"@vchtype", 1000}});
    // Slot 3 comes back with the reason if the commit is refused, and is printed when the check
    // fails.
    QVariantList commit{id, 0, 0, QString()};
    ASSERT_EQ(Server().Call(5003, commit).toInt(), 0) << commit[3].toString().toStdString();
    // The fixture's vouchers are dated the 5th, so a range of the 20th alone holds just the
    // imported one. Its number is 2 because January already has a voucher 1.
    ASSERT_EQ(Run("A", "3", {}, {}, Book.DateOf(1, 20), Book.DateOf(1, 20)), 0);
    const TDataPacket lines = Rows();
    ASSERT_EQ(lines.Rows.size(), 2);
    EXPECT_EQ(Field(lines, 0, "pzlbz").toString(), "记");
    EXPECT_EQ(Field(lines, 0, "PZH").toInt(), 2);
}

// Several vouchers a call: each is saved or refused on its own, in the order sent, with the
// engine's reason; a refused one leaves no row behind and takes no number.
TEST_F(VoucherExchangeMethods, ImportedVouchersAreSavedOrRefusedEachOnItsOwn)
{
    // The amounts are variants so that a case can send text or a boolean where a number belongs.
    const auto line = [&](const char* code, const QVariant& debit, const QVariant& credit) {
        return QVariant(QVariantList{Book.AccountID(code), Book.CustomerID, QString(), QString(), debit, credit,
                                     0.0, QStringLiteral("导入")});
    };
    // The loop runs to the limit inclusive and so makes one line too many. With a limit of 10000
    // that is 5001 credits against 5000 debits: the voucher does not balance either, yet the
    // reason expected is the number of lines, so that check has to come first.
    QVariantList tooMany;
    for (int n = 0; n <= kMostVoucherLines; ++n)
        tooMany.append(line(n % 2 ? "101201" : "1122", n % 2 ? 1 : 0, n % 2 ? 0 : 1));
    const auto voucher = [](const QString& date, QVariantList lines) {
        return QVariant(QVariantList{date, 1, lines});
    };
    const QString day = Book.DateOf(1, 20);
    // Entries 0, 6 and 9 are good. Entry 1 has 5 against 4, entry 2 a date outside the set, entry
    // 3 half a fen, entry 4 no lines, and entry 5 is no list at all. Entries 7 and 8 send "8元" and
    // true as amounts, while entry 9 sends "9", which is text but reads as a number. Entry 10 is
    // too long.
    const QVariantList sent{
        voucher(day, {line("101201", 5, 0), line("1122", 0, 5)}),
        voucher(day, {line("101201", 5, 0), line("1122", 0, 4)}),
        voucher("1999-06-01", {line("101201", 3, 0), line("1122", 0, 3)}),
        voucher(day, {line("101201", 2.005, 0), line("1122", 0, 2.005)}),
        voucher(day, {}),
        QVariant(QStringLiteral("not a voucher")),
        voucher(day, {line("101201", 8, 0), line("1122", 0, 8)}),
        voucher(day, {line("101201", "8元", 0), line("1122", 0, 8)}),
        voucher(day, {line("101201", 1, 0), line("1122", 0, true)}),
        voucher(day, {line("101201", 9, 0), line("1122", 0, "9"), line("1122", 0, 0)}),
        voucher(day, tooMany),
    };
    const int before = Count("SELECT count(*) FROM AAAAAHR");
    const int linesBefore = Count("SELECT count(*) FROM AAAAAHO");
    QVariantList args{sent, QVariant()};
    // The call returns how many were saved and puts the answers in args[1], one pair of id and
    // reason for each voucher sent.
    EXPECT_EQ(Server().CallByName("SaveImportedVouchers", args).toInt(), 3);

    const QVariantList answers = args[1].toList();
    ASSERT_EQ(answers.size(), sent.size());
    const auto answer = [&](int i) { return answers[i].toList(); };
    for (int i : {0, 6, 9}) {
        EXPECT_GT(answer(i).value(0).toInt(), 0) << i;
        EXPECT_EQ(answer(i).value(1).toString(), QString()) << i;
    }
    // A refused voucher has a negative id. Entry 5 has no fixed wording to look for: every string
    // contains the empty one, so only its status is tested.
    for (const auto& [i, reason] : {std::pair{1, "借方合计"}, std::pair{2, "1999-06-01"}, std::pair{3, "精确到分"},
                                    std::pair{4, "没有分录"}, std::pair{5, ""}, std::pair{7, "第 1 行：借方金额“8元”不是数字"},
                                    std::pair{8, "第 2 行：贷方金额“true”不是数字"}, std::pair{10, "分录超过 10000 行"}}) {
        SCOPED_TRACE(i);
        EXPECT_LT(answer(i).value(0).toInt(), 0);
        EXPECT_TRUE(answer(i).value(1).toString().contains(QString::fromUtf8(reason)))
            << answer(i).value(1).toString().toStdString();
    }
    EXPECT_EQ(Count("SELECT count(*) FROM AAAAAHR"), before + 3);
    // Two lines from each of the three saved vouchers. Entry 9 was sent with three, and its line
    // of 0 and 0 is dropped.
    EXPECT_EQ(Count("SELECT count(*) FROM AAAAAHO"), linesBefore + 6) << "a line without an amount is not kept";
    // The two saved take the next two numbers of the period, as typed vouchers would.
    const auto number = [&](int i) {
        return Count(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1")
                         .arg(answer(i).value(0).toInt()).toUtf8().constData());
    };
    // The fixture's January voucher holds number 1. The refused entries between 0, 6 and 9 leave
    // no gap, so the numbers are 2, 3 and 4.
    EXPECT_EQ(number(0), 2);
    EXPECT_EQ(number(6), 3);
    EXPECT_EQ(number(9), 4);
}

}  // namespace
