// The payroll vouchers as the payment and allocation windows call them, over the real transport:
// the header, the lines of both ways, the commit with its error text, the hand-over, the ledger
// voucher found by its bill id, the month markers, the re-opening and the actual wage total. The
// engine's cases are PayrollVouchersTest's.
#include "support/ServerFixture.h"

#include "platform/DataPacket.h"
#include "platform/Params.h"

#include <gtest/gtest.h>

namespace {

// Sends the payroll calls one by one through a logged-in client and checks the statuses and texts
// that come back. Small helpers wrap the numbered calls and the named procedures; some answers are
// the call's result, others return inside the argument list. The first test follows one payment
// from a refused commit to a stored voucher and its re-opening, and uses a query procedure to see
// what is stored at each stage. The second one checks only the statuses of the month procedures.
class PayrollVoucherMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        const auto set = Fixture.OpenAccountSet();
        set->Exec("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
                  " Incumbency) VALUES ('00001', '00000', 'E1', '张三', 0, 1, 101, 3000, 1)");
        set->Exec("INSERT OR REPLACE INTO AAAAAHK (ConID, ShortName, Stats) VALUES (86, '', 1)");
        Start = set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
        End = set->Scalar("SELECT EndDate FROM AAAAAGH WHERE Period = 1").toString();
        Wages = set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '221101'").toString();
        Bank = set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'").toString();
        Client = Fixture.LoggedInClient();
    }

    AppServer& Server() { return *Client->GetAppServer(); }
    // Returns the procedure's return value. A caller that passes error must also list
    // @ErrorMessage among the values, because the text is read back from that parameter.
    int Procedure(const QString& code, const QList<QPair<QString, QVariant>>& values, QString* error = nullptr)
    {
        const TParams params = CallProcedure(Server(), code, values);
        if (error)
            *error = params.ParamByName("@ErrorMessage")->Value().toString();
        return ReturnValue(params);
    }
    int Header()
    {
        QVariantList args = {0, Start, "", 1000, "", "", "00001", "", 0, TServerFixture::kAdminId, 1, 0, 0.0, "", ""};
        return Server().Call(5096, args).toInt();
    }
    int PaymentLine(int bill, const QString& account, double debit, double credit)
    {
        QVariantList args = {bill, Start, 0, account, "", "00001", "", debit, credit, 0.0, 0.0, "支付", "1", 1000,
                             "F", "F", ""};
        return Server().Call(5095, args).toInt();
    }
    // The second argument goes in empty and carries the refusal's text back, so it is read after
    // the call.
    int Commit(int bill, QString* error)
    {
        QVariantList args = {bill, QString()};
        const int result = Server().Call(5097, args).toInt();
        *error = args[1].toString();
        return result;
    }
    // The answer is the fifth argument, not the call's result; the 9 sent in cannot be mistaken
    // for the 0 that means success.
    int Marker(int employee, const QString& date)
    {
        QVariantList args = {employee, employee, date, 1.0, 9};
        Server().Call(5117, args);
        return args[4].toInt();
    }

    TServerFixture Fixture;
    std::unique_ptr<TSocketConnection> Client;
    QString Start, End, Wages, Bank;
};

TEST_F(PayrollVoucherMethods, APaymentGoesThroughEveryCall)
{
    const int bill = Header();
    ASSERT_GT(bill, 0);
    EXPECT_EQ(PaymentLine(bill, Wages, 100, 0), 0);
    // One short of the 100 on the debit side. The line itself is accepted; the commit has to
    // refuse the bill.
    EXPECT_EQ(PaymentLine(bill, Bank, 0, 99), 0);
    EXPECT_EQ(Marker(-300, Start.left(8) + "01"), 0);
    QString error;
    EXPECT_LT(Commit(bill, &error), 0);
    EXPECT_FALSE(error.isEmpty());

    // The next attempt starts clean: the refused bill left no marker behind.
    const QString paidMarker = "Select SumTo from AAAAAIP where ETypeRec = -300";
    // The tests take -2 as the answer of a query that finds no row, and anything else as a hit.
    EXPECT_EQ(Procedure("AAAABED", {{"@szSql", paidMarker}}), -2);
    const int next = Header();
    EXPECT_EQ(PaymentLine(next, Wages, 100, 0), 0);
    EXPECT_EQ(PaymentLine(next, Bank, 0, 100), 0);
    EXPECT_EQ(Marker(-300, Start.left(8) + "01"), 0);
    // A successful commit returns the bill's own number, not 0.
    EXPECT_EQ(Commit(next, &error), next) << error.toStdString();
    EXPECT_EQ(Procedure("AAAABED", {{"@szSql", paidMarker}}), -2);  // held until the hand-over
    EXPECT_EQ(Procedure("AAAABFO", {{"@ModeNo", 3}, {"@BillID", next}, {"@Vchtype", 1000}, {"@ErrorMessage", ""}},
                        &error), 0)
        << error.toStdString();
    // The ledger voucher is found by the payroll bill's number, which it keeps as its origin.
    EXPECT_NE(Procedure("AAAABED", {{"@szSql", QString("Select BillID from AAAAAHR where originvchcode = %1 and"
                                                       " ModeNo = 3").arg(next)}}), -2);
    EXPECT_NE(Procedure("AAAABED", {{"@szSql", paidMarker}}), -2);

    // Re-opening the paid month takes the marker away again.
    EXPECT_EQ(Procedure("AAAABJT", {{"@BillMode", -300}, {"@ErrorMessage", ""}}, &error), 0) << error.toStdString();
    EXPECT_EQ(Procedure("AAAABED", {{"@szSql", paidMarker}}), -2);
    // No payment is left to take back, so the same call must now be refused with a text.
    EXPECT_NE(Procedure("AAAABJT", {{"@BillMode", -300}, {"@ErrorMessage", ""}}, &error), 0);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PayrollVoucherMethods, TheMonthProceduresAnswer)
{
    // This call passes the month's first and last day; the undo and the re-opening below carry no
    // dates.
    EXPECT_EQ(Procedure("AAAABLP", {{"@lEID", -400}, {"@szStartDate", Start}, {"@szEndDate", End}}), 0);
    EXPECT_EQ(Procedure("AAAABLI", {{"@sStart", Start}, {"@sStop", End}, {"@dsumTotal", 0.0}, {"@dTaxTotal", 0.0}}), 0);
    QString error;
    // Nothing has been allocated here, and the undo still answers 0.
    EXPECT_EQ(Procedure("AAAABJS", {{"@ErrorMessage", ""}}, &error), 0) << error.toStdString();
    // Unlike a paid month without a payment, an allocated month without an allocation re-opens
    // with 0.
    EXPECT_EQ(Procedure("AAAABJT", {{"@BillMode", -400}, {"@ErrorMessage", ""}}, &error), 0) << error.toStdString();
    // 7 is neither of the two markers used here, -300 and -400, and must be refused.
    EXPECT_NE(Procedure("AAAABJT", {{"@BillMode", 7}, {"@ErrorMessage", ""}}, &error), 0);
}

}  // namespace
