// The internal reconciliation: kept balances damaged in the file itself, behind the engine's
// back, are each reported by the server's tests and listed by the window.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"
#include "shell/DataModuleFixture.h"

#include "controls/StringExGrid.h"
#include "maintenance/InterCheckAccount.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/Ledger.h"
#include "server/schema/Schema.h"
#include "server/schema/WriteGuards.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Runs the reconciliation window over a set with a posted voucher in each of two periods, the
// first of them closed. Damage changes a kept total without a voucher behind it, and a click on
// btnRun then makes the ticked tests compare the figures. The window shows a result row for each
// test it ran and gathers the details in ErrorList, which a double click opens as a list. One test
// changes the operator first, to see a run that the server refuses.
class InterCheckAccountTest : public ::testing::Test {
protected:
    static inline const QString kAuditor = QStringLiteral("00001");

    void SetUp() override
    {
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        Fixture.AddOperator(TServerFixture::kDbName, kAuditor, "审核员", "pw", false, QString(500, '1'));
        Set = Fixture.OpenAccountSet();
        WriteSystemValue(Set->Handle(), "INIOVER", "1");
        // 100 goes into period 1 and 200 into period 2, each debited to 1001 and credited to 1002.
        // Both are posted before the current period moves on to 2.
        for (int period : {1, 2})
            Post(DateOf(period, 10), "1001", "1002", 100.0 * period);
        WriteSystemValue(Set->Handle(), "period", "2");  // period 1 is closed
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
    }
    void TearDown() override
    {
        // Cleared first, so the global is not left pointing at the destroyed module.
        DataModule1 = nullptr;
        Module.reset();
    }

    QString DateOf(int period, int day) const
    {
        // Keeps the year and month with their dashes and adds a day of two digits, so day 5 would
        // become 05.
        return Set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = ?", {period}).toString().left(8)
               + QString::number(day).rightJustified(2, '0');
    }
    QString AccountId(const char* code) const
    {
        return Set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString();
    }
    // Takes one voucher all the way: made and committed by the administrator, then audited and
    // posted by the auditor. The same amount stands on both sides, so it balances.
    void Post(const QString& date, const char* debitCode, const char* creditCode, double amount)
    {
        TLedger maker(Set->Handle(), TServerFixture::kAdminId);
        TVoucherHeaderInput header;
        header.Date = date;
        header.VoucherTypeID = 1;
        const qint64 id = maker.AddVoucherHeader(header);
        for (const auto& [code, debit, credit] : {std::tuple{debitCode, amount, 0.0}, std::tuple{creditCode, 0.0, amount}}) {
            TVoucherLineInput line;
            line.BillID = id;
            line.AccountID = AccountId(code);
            line.Debit = debit;
            line.Credit = credit;
            line.Comment = "摘要";
            maker.AddVoucherLine(line);
        }
        maker.CommitVoucher(id);
        TLedger auditor(Set->Handle(), kAuditor);
        auditor.ChangeState(TReviewAction::Audit, id);
        auditor.ChangeState(TReviewAction::Post, id);
    }
    // Changes a kept total in the file as no engine would.
    void Damage(const char* code, int period, double extraDebit)
    {
        // Needs a name although nothing uses it: an unnamed object would be gone before the update
        // runs.
        const TLedgerWriting behindTheEngine(Set->Handle());
        Set->Query("UPDATE AAAAAIM SET DebitTotal = DebitTotal + ? WHERE AccountID = ? AND Period = ?",
                   {extraDebit, AccountId(code), period});
    }
    // Joins the test's name and its result for each row, up to the first blank row.
    QStringList Results(TfrmInterCheckAccount& form) const
    {
        QStringList rows;
        for (int row = 1; row < form.MainGrid->RowCount() && !form.MainGrid->CellsPos(1, row).isEmpty(); ++row)
            rows << form.MainGrid->CellsPos(1, row) + "|" + form.MainGrid->CellsPos(2, row);
        return rows;
    }

    TServerFixture Fixture;
    std::unique_ptr<TDatabase> Set;
    std::unique_ptr<TDataModule1> Module;
};

const QString kTest1 = QStringLiteral("检查已结账月份的明细账是否和总账相符");
const QString kTest2 = QStringLiteral("检查科目余额是否和已登账凭证相符");

TEST_F(InterCheckAccountTest, ASoundSetPassesBothTests)
{
    TfrmInterCheckAccount form;
    form.btnRun->click();
    EXPECT_EQ(form.Notebook1->currentIndex(), 1);
    EXPECT_FALSE(form.btnPrev->isHidden());
    EXPECT_EQ(Results(form), QStringList({kTest1 + "|正确", kTest2 + "|正确"}));
    EXPECT_TRUE(form.ErrorList().isEmpty());
    form.btnPrev->click();
    EXPECT_EQ(form.Notebook1->currentIndex(), 0);
    // With both tests unticked a run must also clear the rows of the run before.
    form.chkCheckAccount1->setChecked(false);
    form.chkCheckAccount2->setChecked(false);
    form.btnRun->click();
    EXPECT_TRUE(Results(form).isEmpty());
}

TEST_F(InterCheckAccountTest, EveryDamagedBalanceIsReportedWithBothFigures)
{
    Damage("1001", 1, 5.0);   // a closed period: both tests see it
    Damage("1002", 2, 0.01);  // the current period: only the second
    TfrmInterCheckAccount form;
    form.btnRun->click();
    EXPECT_EQ(Results(form), QStringList({kTest1 + "|错误", kTest2 + "|错误"}));
    const QStringList errors = form.ErrorList();
    // One error from the first test and two from the second at the least; the check also protects
    // the index below.
    ASSERT_GE(errors.size(), 3);
    // The voucher's 100 plus the damage of 5 gives 105.00 against 100.00 in the detail.
    EXPECT_TRUE(errors[0].startsWith("科目" + AccountId("1001") + " 第1期：总账借方105.00，明细账借方100.00"))
        << errors[0].toStdString();
    // Counts the second test's errors by a phrase of its wording: one for 1001 in period 1 and one
    // for 1002 in period 2.
    int secondTest = 0;
    for (const QString& e : errors)
        secondTest += e.contains("科目余额借方") ? 1 : 0;
    EXPECT_EQ(secondTest, 2);
    // Searched for, as the order of the second test's errors is not fixed here. 1002 is only
    // credited in period 2, so its debit of 0.01 is the damage alone.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const QString& e) {
        return e.startsWith("科目" + AccountId("1002") + " 第2期：科目余额借方0.01，已登账凭证借方0.00");
    }));

    ScopedResponder modal;
    // Must be in place before the double click, which opens the list as a modal dialog.
    modal.OnDialogOf<TfrmCheckMessage>([&](TfrmCheckMessage& list) {
        EXPECT_EQ(list.labTitle->text(), kTest2);
        EXPECT_EQ(list.MainGrid->RowCount(), 30);
        EXPECT_EQ(list.MainGrid->CellsPos(0, 1), "1");
        // The title names the test of the chosen row, but the list begins with the first error of
        // the whole run.
        EXPECT_EQ(list.MainGrid->CellsPos(1, 1), errors[0]);
        EXPECT_TRUE(list.MainGrid->CellsPos(0, int(errors.size()) + 1).isEmpty());
        list.reject();
    });
    // Row 2 is the second test; the handler is called directly in place of a real double click.
    form.MainGrid->SetRow(2);
    form.MainGrid->OnDblClick(form.MainGrid);
}

TEST_F(InterCheckAccountTest, ATestThatCannotRunIsShownAsFailed)
{
    Fixture.AddOperator(TServerFixture::kDbName, "00002", "出纳", "cn", false, QString(500, '1'));
    // From here on the client acts as 00002, who was added without the supervisor flag.
    ASSERT_TRUE(VerifyOperatorPassword("00002", "cn"));
    TfrmInterCheckAccount form;
    // Leaves a single test, so that exactly one row and one error can be expected.
    form.chkCheckAccount1->setChecked(false);
    form.btnRun->click();
    // A refused run counts as an error and never as passed; the reason stands in the error list.
    EXPECT_EQ(Results(form), QStringList({kTest2 + "|错误"})) << "only supervisors may run the tests";
    ASSERT_EQ(form.ErrorList().size(), 1);
    EXPECT_TRUE(form.ErrorList()[0].startsWith("对账未能执行"));
}

}  // namespace
