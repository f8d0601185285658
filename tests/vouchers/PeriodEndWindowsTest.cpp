// The month-end close, its reverse and the carry-forward dialogs against the in-process server:
// their texts, what they show for the server's answers, and what reached the books.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"
#include "shell/DataModuleFixture.h"
#include "shell/Services.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/Ledger.h"
#include "setup/Setup.h"
#include "shell/ConfigSwitches.h"
#include "vouchers/PeriodEnd.h"

#include "controls/ExEdit.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Gives each test a running server with a standard account set, a second operator holding all 500
// rights, and a client logged in as administrator. Tests drive the dialogs through Services(),
// while Set is a direct handle on the same books, used to arrange them beforehand and to read what
// a dialog's request left behind.
class PeriodEndWindows : public ::testing::Test {
protected:
    static inline const QString kAuditor = QStringLiteral("00001");

    void SetUp() override
    {
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        Fixture.AddOperator(TServerFixture::kDbName, kAuditor, "审核员", "pw", false, QString(500, '1'));
        Set = Fixture.OpenAccountSet();
        // Marks the books as opened. With "0" the dialogs answer with an error message instead of
        // opening.
        WriteSystemValue(Set->Handle(), "INIOVER", "1");
        // A fatal failure inside the helper would only leave the helper; the macro makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
        RegisterPeriodEndServices();
    }

    void TearDown() override
    {
        // Tests put lambdas here that refer to their own locals or to the fixture. The services
        // outlive both, so the hook is cleared after each test.
        Services().Vouchers.OpenVoucherWindow = nullptr;
        // Cleared before the module is destroyed, so the global pointer is not left pointing at a
        // dead object.
        DataModule1 = nullptr;
        Module.reset();
    }

    QString SysValue(const char* name) const { return ReadSystemValue(Set->Handle(), name); }
    QString DateOf(int period, int day) const
    {
        // Keeps "YYYY-MM-" of the period's first day and appends the day in two digits:
        // "2024-01-01" with day 3 gives "2024-01-03".
        return Set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = ?", {period}).toString().left(8)
               + QString::number(day).rightJustified(2, '0');
    }
    QString AccountId(const char* code) const
    {
        return Set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString();
    }

    // A voucher saved by the administrator, posted by the auditor unless asked otherwise.
    qint64 AddVoucher(const QString& date, const char* debitCode, const char* creditCode, double amount,
                      bool post = true)
    {
        TLedger maker(Set->Handle(), TServerFixture::kAdminId);
        TVoucherHeaderInput header;
        header.Date = date;
        header.VoucherTypeID = 1;
        const qint64 id = maker.AddVoucherHeader(header);
        // The amount goes to the debit of the first line and the credit of the second, so the
        // voucher balances.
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
        if (post) {
            // Auditing and posting run under a second operator, in this order. With post false the
            // voucher is committed but not posted, the state the refusal tests need.
            TLedger auditor(Set->Handle(), kAuditor);
            auditor.ChangeState(TReviewAction::Audit, id);
            auditor.ChangeState(TReviewAction::Post, id);
        }
        return id;
    }

    // Members are destroyed from the last to the first: the client module, then the database
    // handle, then the fixture they both rely on.
    TServerFixture Fixture;
    std::unique_ptr<TDatabase> Set;
    std::unique_ptr<TDataModule1> Module;
};

TEST_F(PeriodEndWindows, BeforeTheBooksAreOpenedNeitherDialogOpens)
{
    WriteSystemValue(Set->Handle(), "INIOVER", "0");
    ScopedResponder modal;
    modal.AnswerMessage("myok").AnswerMessage("myok");
    Services().Vouchers.ShowCheckOut(205, u'C');
    Services().Vouchers.ShowCarryForwardProfitLoss();
    // One message for each call and nothing else: a dialog that opened would be counted here too.
    ASSERT_EQ(modal.Shown().size(), 2);
    for (const TShownModal& shown : modal.Shown()) {
        EXPECT_EQ(shown.Caption, "错误");
        EXPECT_EQ(shown.Text, "系统还未开账，不能使用该模块！");
        EXPECT_EQ(shown.Icon, "stop");
    }
}

TEST_F(PeriodEndWindows, CloseAndReverseCloseShowTheirPeriodAndOutcome)
{
    // Posted, since the server refuses to close a period that holds unposted vouchers.
    AddVoucher(DateOf(1, 3), "1002", "1001", 20);
    ScopedResponder modal;
    // Registered before the service is called: the dialog is modal, so its checks and clicks have
    // to run while ShowCheckOut is still waiting.
    modal.OnDialogOf<TCheckOutForm>([&modal](TCheckOutForm& d) {
        EXPECT_EQ(d.windowTitle(), "会计结账");
        EXPECT_EQ(d.RecordLabel3->text(), "（当前的会计期间：1月）");
        EXPECT_FALSE(d.RecordLabel4->isHidden());
        EXPECT_EQ(d.RecordLabel5->text(), "工资的相关处理。）");
        // Queued before the click, because the outcome message appears while the click is still
        // being handled.
        modal.AnswerMessage("myok");
        ClickButton(d, "Ok_Button");
    });
    Services().Vouchers.ShowCheckOut(205, u'C');
    EXPECT_EQ(modal.Shown().last().Text, "会计结账已经完成！");
    // Read from the books and not from the dialog: the close moved the current period from 1 to 2.
    EXPECT_EQ(SysValue("period"), "2");

    // Cancelling the reverse close must leave the period at 2.
    modal.OnDialogOf<TCheckOutForm>([](TCheckOutForm& d) { ClickButton(d, "Cancel_Button"); });
    Services().Vouchers.ShowCheckOut(220, u'U');
    EXPECT_EQ(SysValue("period"), "2");

    modal.OnDialogOf<TCheckOutForm>([&modal](TCheckOutForm& d) {
        EXPECT_EQ(d.windowTitle(), "会计反结账");
        // The reverse close names the month before the current one: the current period is 2, so it
        // shows 1.
        EXPECT_EQ(d.RecordLabel3->text(), "（上月的会计期间：1月）");
        EXPECT_TRUE(d.RecordLabel4->isHidden());
        modal.AnswerMessage("myok");
        ClickButton(d, "Ok_Button");
    });
    Services().Vouchers.ShowCheckOut(220, u'U');
    EXPECT_EQ(modal.Shown().last().Text, "会计反结账已经完成！");
    EXPECT_EQ(SysValue("period"), "1");
}

TEST_F(PeriodEndWindows, ARefusedCloseShowsTheServersTextAndTheDialogCloses)
{
    // Left unposted, which is the reason for the refusal below.
    AddVoucher(DateOf(1, 3), "1002", "1001", 20, false);
    ScopedResponder modal;
    modal.OnDialogOf<TCheckOutForm>([&modal](TCheckOutForm& d) {
        modal.AnswerMessage("myok");
        ClickButton(d, "Ok_Button");
    });
    Services().Vouchers.ShowCheckOut(205, u'C');
    EXPECT_EQ(modal.Shown().last().Caption, "提示信息");
    EXPECT_EQ(modal.Shown().last().Text, "发现未记账凭证，请您先检查所有的凭证是否已审核和记账！");

    // In period 1 the reverse close shows period 0; the server refuses it.
    modal.OnDialogOf<TCheckOutForm>([&modal](TCheckOutForm& d) {
        EXPECT_EQ(d.RecordLabel3->text(), "（上月的会计期间：0月）");
        modal.AnswerMessage("myok");
        ClickButton(d, "Ok_Button");
    });
    Services().Vouchers.ShowCheckOut(220, u'U');
    EXPECT_EQ(modal.Shown().last().Text, "在本年的一月份，不能反结账！");
    EXPECT_EQ(SysValue("period"), "1");
}

TEST_F(PeriodEndWindows, CarryForwardPostsTheVoucherAndOpensItForInquiry)
{
    AddVoucher(DateOf(1, 3), "1002", "5001", 500);
    QList<QVariantList> opened;
    // Stands in for the voucher window and only records its arguments, so the test can see which
    // voucher would be opened and how.
    Services().Vouchers.OpenVoucherWindow = [&opened](int kind, int id, QChar load, QChar edit, QChar source) {
        opened.push_back({kind, id, QString(load), QString(edit), QString(source)});
        return 0;
    };
    ScopedResponder modal;
    modal.OnDialogOf<TfrmAccountCarryForwardProfitLoss>([&modal](TfrmAccountCarryForwardProfitLoss& d) {
        EXPECT_EQ(d.windowTitle(), "结转损益");
        EXPECT_EQ(d.RecordLabel3->text(), "将本期凭证全部记账！（当前的会计期间：1月）");
        EXPECT_FALSE(d.Jzsy_CheckBox->isChecked());
        // The box starts clear, so the test ticks it before the run.
        d.Jzsy_CheckBox->setChecked(true);
        modal.AnswerMessage("myok");
        ClickButton(d, "Ok_Button");
        EXPECT_EQ(modal.Shown().last().Text, "结转损益成功，请退出！");
        EXPECT_TRUE(d.Ok_Button->isEnabled());

        // A second run: the server says the period is done; the dialog stays open.
        modal.AnswerMessage("myok");
        ClickButton(d, "Ok_Button");
        EXPECT_EQ(modal.Shown().last().Text, " 已经结转损益,不能结转损益。");
        EXPECT_EQ(modal.Shown().last().Caption, "提示信息");
        ClickButton(d, "Cancel_Button");
    });
    Services().Vouchers.ShowCarryForwardProfitLoss();
    // Two runs were made in the dialog, but the refused one must not open a voucher.
    ASSERT_EQ(opened.size(), 1);
    // The id is given out by the server, so it is taken from the call itself. The other four
    // arguments are compared with fixed values, and the id then finds the voucher in the books.
    const int id = opened[0][1].toInt();
    EXPECT_EQ(opened[0], (QVariantList{1000, id, "D", "I", "N"}));
    EXPECT_EQ(Set->Scalar("SELECT trim(AccountE) FROM AAAAAHR WHERE BillID = ?", {id}).toString(),
              TServerFixture::kAdminId);
    // After the carry-forward the ledger's own check must have nothing to report.
    EXPECT_TRUE(TLedger(Set->Handle(), TServerFixture::kAdminId).CheckBalances().isEmpty());
}

TEST_F(PeriodEndWindows, CarryForwardRefusesUnpostedVouchers)
{
    // An unposted voucher in the period is what makes the server refuse.
    AddVoucher(DateOf(1, 3), "1002", "5001", 500, false);
    ScopedResponder modal;
    modal.OnDialogOf<TfrmAccountCarryForwardProfitLoss>([&modal](TfrmAccountCarryForwardProfitLoss& d) {
        modal.AnswerMessage("myok");
        ClickButton(d, "Ok_Button");
        EXPECT_TRUE(d.Cancel_Button->isEnabled());
        ClickButton(d, "Cancel_Button");
    });
    Services().Vouchers.ShowCarryForwardProfitLoss();
    EXPECT_EQ(modal.Shown().last().Text, " 有未登账凭证,不能结转损益。");
    // The one voucher is the one arranged above, so the refused run wrote none.
    EXPECT_EQ(Set->Scalar("SELECT count(*) FROM AAAAAHR").toInt(), 1);
}

TEST_F(PeriodEndWindows, RenumberingAsksFirstAndReportsTheOutcome)
{
    // Entered in the reverse order of their dates: the voucher of the 9th takes number 1 and that
    // of the 2nd number 2. Renumbering by date has to swap them.
    const qint64 later = AddVoucher(DateOf(1, 9), "1002", "1001", 20);
    const qint64 earlier = AddVoucher(DateOf(1, 2), "1002", "1001", 30);
    auto number = [this](qint64 id) { return Set->Scalar("SELECT VoucherNo FROM AAAAAHR WHERE BillID = ?", {id}).toInt(); };
    ScopedResponder modal;
    // Noted inside the handler, because the dialog is not at hand any more once the service has
    // returned.
    bool closedAfterSuccess = false;
    modal.OnDialogOf<TfrmAccountSerialNumber>([&](TfrmAccountSerialNumber& d) {
        EXPECT_EQ(d.windowTitle(), "凭证自动连续编号");
        EXPECT_EQ(d.edtPeriod->text(), "1");
        EXPECT_FALSE(d.edtPeriod->isEnabled());
        // Enter moves the focus and presses nothing.
        d.bbYes->setFocus();
        QTest::keyClick(d.bbYes, Qt::Key_Return);
        // The dialog itself is the one window counted; a question raised by Enter would make it
        // two.
        EXPECT_EQ(modal.Shown().size(), 1);

        modal.AnswerMessage("mycancel");
        ClickButton(d, "bbYes");
        EXPECT_EQ(modal.Shown().last().Text, "你确定要重写本月所有编号吗？");
        // The answer was to cancel, so the number given at entry is still there.
        EXPECT_EQ(number(earlier), 2);

        // The first answer is for the question, the second for the message with the outcome.
        modal.AnswerMessage("myok").AnswerMessage("myok");
        ClickButton(d, "bbYes");
        EXPECT_EQ(modal.Shown().last().Text, "重写本月编号成功！");
        EXPECT_TRUE(d.Renumbered());
        closedAfterSuccess = !d.isVisible();
    });
    Services().Vouchers.ShowAccountSerialNumber(240);
    EXPECT_TRUE(closedAfterSuccess);
    EXPECT_EQ(number(earlier), 1);
    EXPECT_EQ(number(later), 2);

    // A closed period 12 cannot be renumbered: the fixed failure text, the dialog stays open.
    WriteSystemValue(Set->Handle(), "period", "12");
    WriteSystemValue(Set->Handle(), "CheckOut12", "1");
    // The question is answered with yes again, so the failure comes from the request and not from
    // a cancelled question.
    modal.OnDialogOf<TfrmAccountSerialNumber>([&](TfrmAccountSerialNumber& d) {
        modal.AnswerMessage("myok").AnswerMessage("myok");
        ClickButton(d, "bbYes");
        EXPECT_EQ(modal.Shown().last().Text, "重写本月编号失败，请退出后重试！");
        EXPECT_FALSE(d.Renumbered());
        EXPECT_TRUE(d.isVisible());
        ClickButton(d, "bbCancel");
    });
    Services().Vouchers.ShowAccountSerialNumber(240);
}

TEST_F(PeriodEndWindows, YearEndCloseBacksUpFirstAndReportsTheServersAnswer)
{
    // The name is "Y", the set's name and the date as eight digits.
    EXPECT_EQ(YearEndBackupName("ABC", QDate(2024, 1, 5)), "YABC20240105");
    // Written straight into the books, which saves closing eleven periods first.
    WriteSystemValue(Set->Handle(), "period", "12");
    // Makes the first confirmed run fail, so the test can see that the backup does not depend on
    // the close succeeding.
    const qint64 unposted = AddVoucher(DateOf(12, 3), "1002", "1001", 20, false);
    // Built from the login date, so the test looks for the name the dialog is expected to use.
    const QString backup = Fixture.DataDir() + "/Backup/" + YearEndBackupName(TServerFixture::kDbName, GetLoginDate())
                           + ".bak";
    ScopedResponder modal;
    modal.OnDialogOf<TYearCloseForm>([&](TYearCloseForm& d) {
        EXPECT_EQ(d.windowTitle(), "年结存");
        EXPECT_TRUE(d.Memo1->toPlainText().endsWith("  5 在年结存期请不要使用机器和账套，不要按动键盘！"));
        modal.AnswerMessage("mycancel");
        ClickButton(d, "Start_Button");
        EXPECT_EQ(modal.Shown().last().Text, "年结存为重要操作, 请再次确认!");
        // The question comes before the backup: after a cancel there must be no file yet.
        EXPECT_FALSE(QFile::exists(backup));

        modal.AnswerMessage("myok").AnswerMessage("myok");
        ClickButton(d, "Start_Button");
        EXPECT_EQ(modal.Shown().last().Text, "年结存时有未记账凭证！");
        // The close was refused, yet the file is there, so the backup was made before the server
        // was asked to close.
        EXPECT_TRUE(QFile::exists(backup));
        EXPECT_TRUE(d.Start_Button->isEnabled());

        // Posts the voucher while the dialog is still open, which removes the cause of the
        // refusal; the second try then runs in the same dialog.
        TLedger auditor(Set->Handle(), kAuditor);
        auditor.ChangeState(TReviewAction::Audit, unposted);
        auditor.ChangeState(TReviewAction::Post, unposted);
        modal.AnswerMessage("myok").AnswerMessage("myok");
        ClickButton(d, "Start_Button");
        EXPECT_EQ(modal.Shown().last().Caption, "确认");
        EXPECT_EQ(modal.Shown().last().Text, "年结存已正确完成, 确认退出!");
        // Success does not close this dialog; the handler has to press its button.
        EXPECT_TRUE(d.isVisible());
        ClickButton(d, "Close_Button");
    });
    Services().Vouchers.OpenYearEndClose(225);
    // The books have moved on to the new year: the period is 1 again and the voucher table is
    // empty.
    EXPECT_EQ(SysValue("period"), "1");
    EXPECT_EQ(Set->Scalar("SELECT count(*) FROM AAAAAHR").toInt(), 0);
}

// Adds a foreign currency to the books of the base fixture: currency 1, account 1002 kept in it,
// and a rate of 7.0 for period 1 and 7.2 for period 2. The two rates differ because the dialog
// refuses to open when they are equal.
class ExchangeWindow : public PeriodEndWindows {
protected:
    void SetUp() override
    {
        PeriodEndWindows::SetUp();
        RegisterSetupServices();
        // Without switch 88 the service answers that no foreign currency is in use.
        SetConfigSwitches({{88, true}});
        // Taken from the set, so that the rate rows belong to the year of its periods.
        Year = Set->Scalar("SELECT substr(StartDate, 1, 4) FROM AAAAAGH WHERE Period = 1").toInt();
        Set->Exec("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat, deleted) VALUES (1, '美元', '$', 0)");
        Set->Exec("UPDATE AAAAAGE SET CheckWaiBi = 1, CheckWaiBiID = 1 WHERE CodeName = '1002'");
        for (const auto& [period, rate] : {std::pair{1, 7.0}, std::pair{2, 7.2}})
            Set->Query("INSERT INTO AAAAAGW (ForeignID, Year, Period, Rate, IsOvervch) VALUES (1, ?, ?, ?, 0)",
                       {Year, period, rate});
        // Records just the id; nothing is opened.
        Services().Vouchers.OpenVoucherWindow = [this](int, int id, QChar, QChar, QChar) {
            Opened << id;
            return 0;
        };
    }
    void TearDown() override
    {
        // The switches are not part of the fixture, so switch 88 would stay on for later tests if
        // it were not cleared here.
        SetConfigSwitches({});
        PeriodEndWindows::TearDown();
    }
    int Year = 0;
    QList<int> Opened;
};

TEST_F(ExchangeWindow, TheDialogOpensOnlyWithForeignCurrencyAndChangedRates)
{
    struct TCase {
        const char* What;
        std::function<void()> Arrange;
        const char* Text;
    };
    // The order matters, as all cases share one database and each Arrange starts from what the one
    // before left. The second puts back the switch that the first cleared, the third replaces the
    // rate of 0 by 7.0, the same as period 1, and the last removes the rate of period 1.
    const TCase cases[] = {
        {"no foreign currency", [] { SetConfigSwitches({}); }, "没有选择使用外币，不能使用该模块！"},
        {"next rate 0", [this] { SetConfigSwitches({{88, true}}); Set->Exec("UPDATE AAAAAGW SET Rate = 0 WHERE Period = 2"); },
         "必须先录入下月汇率，以便本模块调用。"},
        {"same rate", [this] { Set->Exec("UPDATE AAAAAGW SET Rate = 7.0 WHERE Period = 2"); },
         "本月与下月的汇率没有变化，不用进行汇兑损益。"},
        {"no rate this month", [this] { Set->Exec("DELETE FROM AAAAAGW WHERE Period = 1"); },
         "必须先录入本月汇率，以便本模块调用。"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        c.Arrange();
        // A new responder for each case, so that the count below covers this case alone.
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        Services().Vouchers.ShowHDSYForm();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, c.Text);
    }
}

TEST_F(ExchangeWindow, RunOnceThenUndo)
{
    {
        // One hundred dollars paid in at 7.0, posted.
        TLedger maker(Set->Handle(), TServerFixture::kAdminId);
        TVoucherHeaderInput header;
        header.Date = DateOf(1, 5);
        header.VoucherTypeID = 1;
        const qint64 id = maker.AddVoucherHeader(header);
        TVoucherLineInput bank, capital;
        bank.BillID = capital.BillID = id;
        bank.AccountID = AccountId("1002");
        bank.Debit = 700;
        // The foreign amount goes only on the bank line, whose account is kept in the currency. At
        // the rate of 7.2 for period 2 the 100 are worth 720, a difference of 20 from the 700
        // booked.
        bank.DebitForeign = 100;
        capital.AccountID = AccountId("3001");
        capital.Credit = 700;
        bank.Comment = capital.Comment = "投入";
        maker.AddVoucherLine(bank);
        maker.AddVoucherLine(capital);
        maker.CommitVoucher(id);
        TLedger auditor(Set->Handle(), kAuditor);
        auditor.ChangeState(TReviewAction::Audit, id);
        auditor.ChangeState(TReviewAction::Post, id);
    }
    ScopedResponder modal;
    modal.OnDialogOf<THDSYForm>([&](THDSYForm& d) {
        EXPECT_EQ(d.windowTitle(), "外币汇兑损益");
        EXPECT_TRUE(d.Memo1->toPlainText().startsWith("提示 ： 该功能将汇率的差额转入本月汇兑损益科目，"));
        modal.AnswerMessage("mycancel");
        ClickButton(d, "Ok_Button");
        // The question was cancelled, so the run made no voucher to open.
        EXPECT_TRUE(Opened.isEmpty());

        // Undo is tried before any run: it asks first as well, then reports that there is nothing
        // to undo.
        modal.AnswerMessage("myok").AnswerMessage("myok");
        ClickButton(d, "btnFHDSY");
        EXPECT_EQ(modal.Shown().last().Text, "本月没有汇兑损益不能进行反汇兑损益。");

        // The gain-and-loss account asks no items here; the run makes the voucher and opens it.
        modal.AnswerMessage("myok").AnswerMessage("myok");
        ClickButton(d, "Ok_Button");
        EXPECT_EQ(modal.Shown().last().Text, "汇兑损益成功，请退出！");
        ASSERT_EQ(Opened.size(), 1);
        // After a run only the undo and the way out are offered, so the same dialog cannot run
        // twice in a row.
        EXPECT_FALSE(d.Ok_Button->isEnabled());
        EXPECT_TRUE(d.Cancel_Button->isEnabled());
        EXPECT_TRUE(d.btnFHDSY->isEnabled());

        modal.AnswerMessage("myok").AnswerMessage("myok");
        ClickButton(d, "btnFHDSY");
        EXPECT_EQ(modal.Shown().last().Text, "反汇兑损益成功，请退出！");
        // The undo does not bring the run button back in this dialog.
        EXPECT_FALSE(d.Ok_Button->isEnabled());
        ClickButton(d, "Cancel_Button");
    });
    Services().Vouchers.ShowHDSYForm();
    // Only the posted voucher with the 100 dollars is left; the undo took away the one the run had
    // made.
    EXPECT_EQ(Set->Scalar("SELECT count(*) FROM AAAAAHR").toInt(), 1);
    // The rate rows were inserted with 0, and a maximum of 0 shows that no row has kept a mark
    // from the run.
    EXPECT_EQ(Set->Scalar("SELECT max(IsOvervch) FROM AAAAAGW").toInt(), 0);
}

} // namespace
