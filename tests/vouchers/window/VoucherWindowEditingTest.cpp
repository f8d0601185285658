// Header boxes, validation before saving, the close prompt, the loaded state of stored vouchers
// and the refusals of the review commands.
#include "VoucherWindowFixture.h"

#include "controls/ExEdit.h"
#include "vouchers/AccountVoucherMessageBox.h"

#include <QPushButton>

#include "vouchers/VoucherServerCalls.h"

namespace {

// Puts a line into the grid and its record as typing an account would.
void PutLine(TfrmBill_AccountForm* w, int row, const QString& accountId, double debit, double credit)
{
    // Grows the grid when needed but does not shrink it, so lines can be put in one after another.
    if (w->normal_grid->RowCount() < row)
        w->normal_grid->SetRowCount(row);
    // The record and the grid's cells are separate and both must be filled. The account comes from
    // the id in the record, which is why a mere "x" will do in the code cell.
    w->Line(row).AccountID = accountId;
    w->normal_grid->SetSubjectCode(row, "x");
    w->normal_grid->SetAbstract(row, "摘要");
    w->normal_grid->SetDebit(row, debit);
    w->normal_grid->SetLend(row, credit);
}

}  // namespace

// A cash withdrawal saved from a window of its own, the window closed; the new voucher's id.
int VoucherWindowTest::SaveCashVoucher(double amount)
{
    TfrmBill_AccountForm* w = Open();
    // Callers take 0 as failure and stop on it, since this helper cannot end their test itself.
    if (!w)
        return 0;
    PutLine(w, 1, AccountOf("1001"), amount, 0);
    PutLine(w, 2, AccountOf("1002"), 0, amount);
    w->acSave->trigger();
    w->EditMode = u'I';
    w->close();
    QApplication::processEvents();
    // The newest id among the saved vouchers, which carry Draft 2. With none saved, MAX gives null
    // and the result is 0.
    return Value("SELECT MAX(BillID) FROM AAAAAHR WHERE Draft = 2").toInt();
}

TEST_F(VoucherWindowTest, ValidationNamesTheFirstProblem)
{
    const QString cash = AccountOf("1001"), bank = AccountOf("1002"), receivable = AccountOf("1122");
    ASSERT_FALSE(receivable.isEmpty());
    // Each case breaks one rule and is otherwise sound. The last differs by a single cent, 10
    // against 9.99, so the balance check may not round it away.
    struct TCase {
        const char* name;
        QString date;
        QList<std::tuple<QString, double, double>> lines;
        QString message;
        int shown = 1;  // leaving a bad date box speaks as well
    } cases[] = {
        {"a date that is none", "2024-02-30", {{cash, 1, 0}, {bank, 0, 1}}, "输入日期错误！", 3},
        {"no line", "2024-03-15", {}, "没有有效数据!"},
        {"a line without an amount", "2024-03-15", {{cash, 1, 0}, {bank, 0, 0}}, "第 2 行录入错误!"},
        {"receivables without a unit", "2024-03-15", {{receivable, 5, 0}, {bank, 0, 5}},
         "第 1 行录入错误,应收应付款必须和单位挂钩！"},
        {"unbalanced", "2024-03-15", {{cash, 10, 0}, {bank, 0, 9.99}}, "借贷方不等，不能保存!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmBill_AccountForm* w = Open();
        ASSERT_NE(w, nullptr);
        // February 2024 ends on the 29th, so the first case has the form of a date but names no
        // day.
        w->date_edit->setText(c.date);
        int row = 1;
        for (const auto& [id, debit, credit] : c.lines)
            PutLine(w, row++, id, debit, credit);
        ScopedResponder modal;
        // One answer is queued for each message expected, three for the bad date and one for the
        // others.
        for (int i = 0; i < c.shown; ++i)
            modal.AnswerMessage("myok");
        w->acSave->trigger();
        QStringList errors;
        // Only the messages captioned as errors are compared, which leaves out what the date box
        // itself says when it is left.
        for (const TShownModal& shown : modal.Shown())
            if (shown.Caption == "错误")
                errors << shown.Text;
        EXPECT_EQ(errors, QStringList{c.message});
        EXPECT_EQ(Value("SELECT COUNT(*) FROM AAAAAHR").toInt(), 0);  // nothing saved half-way
        w->EditMode = u'I';
        w->close();
        QApplication::processEvents();
        // Counted again after closing, so a close prompt or any other extra message would show up
        // here.
        EXPECT_EQ(modal.Shown().size(), c.shown);
    }
}

TEST_F(VoucherWindowTest, HeaderBoxesTidyWhatWasTyped)
{
    TfrmBill_AccountForm* w = Open();
    ASSERT_NE(w, nullptr);
    // A leading zero is dropped from the number, and zero or letters leave it empty. An empty
    // attachment count becomes 0 and a unit after the digits is cut off. A date gets its leading
    // zeros, and an empty one becomes today.
    const QList<std::tuple<TExEdit*, QString, QString>> cases{
        {w->number_edit, "007", "7"}, {w->number_edit, "0", ""},  {w->number_edit, "ab", ""},
        {w->attach_edit, "", "0"},    {w->attach_edit, "3张", "3"}, {w->date_edit, "2024-3-5", "2024-03-05"},
        {w->date_edit, "", QDate::currentDate().toString("yyyy-MM-dd")}};
    for (const auto& [box, typed, shown] : cases) {
        SCOPED_TRACE(typed.toStdString());
        // The tidying happens when the box loses the focus, so it must have it first; moving to
        // the summary box afterwards sets it off.
        box->setFocus();
        box->setText(typed);
        w->base_edit->setFocus();
        EXPECT_EQ(box->text(), shown);
    }
    // The cases above ran without a responder because tidying is silent; a date that cannot be
    // repaired does speak.
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    w->date_edit->setFocus();
    w->date_edit->setText("2024-13-01");
    w->base_edit->setFocus();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "日期录入错误！");
    // The bad text stays in the box, so the operator can correct it instead of typing it again.
    EXPECT_EQ(w->date_edit->text(), "2024-13-01");
}

TEST_F(VoucherWindowTest, TheClosePromptDecidesWhetherTheWindowStays)
{
    const QString cash = AccountOf("1001"), bank = AccountOf("1002");
    TfrmBill_AccountForm* w = Open();
    ASSERT_NE(w, nullptr);
    PutLine(w, 1, cash, 80, 0);
    PutLine(w, 2, bank, 0, 80);
    {
        ScopedResponder modal;
        // Cancelling makes close() return false, and the window keeps its lines for the second
        // attempt.
        modal.OnDialogOf<Tthreebutton_window>([](Tthreebutton_window& d) { d.bbCancel->click(); });
        EXPECT_FALSE(w->close());
        EXPECT_EQ(w->CloseAnswer, 0);
    }
    {
        ScopedResponder modal;
        // Saving from the prompt runs the whole save, so the lines must balance, 80 against 80,
        // for the window to close.
        modal.OnDialogOf<Tthreebutton_window>([](Tthreebutton_window& d) { d.bbSave->click(); });
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM AAAAAHR WHERE Draft = 2").toInt(), 1);
}

TEST_F(VoucherWindowTest, AnAuditedVoucherOpensReadOnlyAndAMarkIsItsSettersOnly)
{
    const int billId = SaveCashVoucher(80);
    ASSERT_GT(billId, 0);

    TfrmBill_AccountForm* stored = Open(billId, u'D');
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->acRPSign->isEnabled());  // a cash line: the cashier signs
    // Marks the voucher as wrong under the administrator's name; while the mark stands, auditing
    // is disabled.
    stored->acAuditingError->trigger();
    EXPECT_EQ(stored->lblFlag->text(), "有错:系统管理员");
    EXPECT_FALSE(stored->acAuditing->isEnabled());
    stored->EditMode = u'I';
    stored->close();
    QApplication::processEvents();

    LogInAs("00002", "审核员");
    // Opened anew, so that the mark is read from the stored voucher and for the operator now
    // logged in.
    stored = Open(billId, u'D');
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->lblFlag->isVisible());
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        // The same command sets and removes the mark, so for a voucher already marked it is an
        // attempt to remove another operator's mark.
        stored->acAuditingError->trigger();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, "不是您标的错，您不能取消！");
    }
    stored->EditMode = u'I';
    stored->close();
    QApplication::processEvents();

    // The mark is cleared in the table because this operator may not remove it, and auditing is
    // not possible while it stands.
    Fixture.OpenAccountSet()->Query("UPDATE AAAAAHR SET CheckError = '' WHERE BillID = ?", {billId});
    stored = Open(billId, u'D');
    stored->acAuditing->trigger();
    stored->EditMode = u'I';
    stored->close();
    QApplication::processEvents();
    // Opened once more after the audit, so the read-only state checked below comes from loading
    // and not from the command just run.
    stored = Open(billId, u'D');
    EXPECT_EQ(stored->EditMode, u'I');
    EXPECT_TRUE(stored->date_edit->isReadOnly());
    EXPECT_TRUE(stored->acUnAuditing->isVisible());
    EXPECT_FALSE(stored->acSave->isEnabled());
}

TEST_F(VoucherWindowTest, ATakenNumberIsReplacedAndTheSecondSaveGoesThrough)
{
    const QString cash = AccountOf("1001"), bank = AccountOf("1002");
    for (int attempt = 0; attempt < 2; ++attempt) {
        TfrmBill_AccountForm* w = Open();
        ASSERT_NE(w, nullptr);
        // Both rounds ask for number 1: the first gets it, the second finds it taken.
        w->number_edit->setText("1");
        PutLine(w, 1, cash, 30, 0);
        PutLine(w, 2, bank, 0, 30);
        // In the first round nothing is queued, as a free number is saved without a message.
        ScopedResponder modal;
        if (attempt == 1)
            modal.AnswerMessage("myok");
        w->acSave->trigger();
        if (attempt == 1) {
            ASSERT_EQ(modal.Shown().size(), 1);
            EXPECT_EQ(modal.Shown()[0].Text, "凭证编号重复，点确定生成新的编号!");
            // The refused save only puts the next free number into the box; nothing is stored
            // until the save is triggered again.
            EXPECT_EQ(w->number_edit->text(), "2");
            w->acSave->trigger();  // with the fresh number
        }
        w->EditMode = u'I';
        w->close();
        QApplication::processEvents();
    }
    // Two vouchers with the highest number 2: the second was saved once, under its new number.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM AAAAAHR WHERE Draft = 2").toInt(), 2);
    EXPECT_EQ(Value("SELECT MAX(VoucherNo) FROM AAAAAHR WHERE Draft = 2").toInt(), 2);
}

TEST_F(VoucherWindowTest, AVoucherChangedMeanwhileIsRefusedWithTheServersWords)
{
    const QString cash = AccountOf("1001"), bank = AccountOf("1002");
    const int billId = SaveCashVoucher(30);
    ASSERT_GT(billId, 0);

    // Opened before the other client's change, so this window holds a state that is out of date
    // when it saves.
    TfrmBill_AccountForm* first = Open(billId, u'D');
    ASSERT_NE(first, nullptr);
    {  // another operator's client replaces the voucher meanwhile
        // A client with its own login, so the change reaches the server without the open window
        // knowing of it.
        auto other = Fixture.LoggedInClient();
        AppServer& server = *other->GetAppServer();
        VoucherServer::TVoucherHeader header;
        header.Date = "2024-03-15";
        header.Summary = "先改";
        header.VoucherTypeID = first->VoucherTypeID;
        header.MakerID = TServerFixture::kAdminId;
        // The replacement is first built as a voucher of its own, header and then lines, and takes
        // the place of the old one in the last step. The old id stays valid, as the query at the
        // end shows.
        const int newId = VoucherServer::AddVoucherHeader(server, header);
        for (const auto& [account, debit, credit] : {std::tuple{cash, 30.0, 0.0}, std::tuple{bank, 0.0, 30.0}})
            CallProcedure(server, "AAAABFN", {{"@BillID", newId}, {"@date", header.Date}, {"@AccountID", account},
                                              {"@debittotal", debit}, {"@lendtotal", credit}, {"@readonly", "F"}});
        ASSERT_EQ(VoucherServer::ReplaceVoucher(server, billId, newId).Result, 0);
    }
    first->base_edit->setText("后改");
    // SaveVoucher is called directly here instead of through the save command, so the line amounts
    // are stored by hand first.
    first->StoreLineAmounts();
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    EXPECT_FALSE(first->SaveVoucher());
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Caption, "保存错误");
    EXPECT_TRUE(modal.Shown()[0].Text.contains("其他用户修改")) << modal.Shown()[0].Text.toStdString();
    EXPECT_TRUE(first->Modified);  // kept, so that the operator can save again
    // The other operator's description must survive, since the refused save may not overwrite any
    // part of the voucher.
    EXPECT_EQ(Value("SELECT Summary FROM AAAAAHR WHERE BillID = ?", {billId}).toString(), "先改");
    first->EditMode = u'I';
    first->close();
}

TEST_F(VoucherWindowTest, AnotherOperatorsVoucherNeedsTheRightToSeeIt)
{
    // Saved while the administrator is logged in, which makes it another operator's voucher for
    // the one logged in next.
    const int billId = SaveCashVoucher(30);
    ASSERT_GT(billId, 0);

    LogInAs("00003", "出纳员");
    QString rights(500, '1');
    rights[417] = rights[418] = '0';  // right 418, whichever end the string counts from
    Module->SetLoggedInOperator("00003", "出纳员", false, rights);
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    // Called directly rather than through Open, because the return value matters: a refusal gives
    // 0.
    EXPECT_EQ(OpenVoucherWindow(1000, billId, u'D', u'E', u'N'), 0);
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "你没有权限查看他人凭证！");
    EXPECT_TRUE(Windows().isEmpty());
    // The same operator with every right set; the voucher now opens, so the refusal came from the
    // missing right and not from the voucher.
    Module->SetLoggedInOperator("00003", "出纳员", false, QString(500, '1'));
    EXPECT_NE(Open(billId, u'D'), nullptr);
}

// A stored line on a foreign-currency account shows the currency, the rate and the foreign
// amount that choosing its account in the grid shows.
TEST_F(VoucherWindowTest, AStoredForeignLineShowsWhatChoosingItsAccountShows)
{
    auto db = Fixture.OpenAccountSet();
    db->Exec("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat) VALUES (7, '美元', 'USD')");
    // A rate belongs to a currency and a period: 6.5 for March 2024, the month the vouchers here
    // are dated in.
    db->Exec("INSERT INTO AAAAAGW (SelfID, ForeignID, Year, Period, Rate) VALUES (70, 7, 2024, 3, 6.5)");
    // The account points to the rate's id 70, not to the currency's id 7.
    db->Exec("UPDATE AAAAAGE SET CheckWaiBi = 1, foreignRateID = 70 WHERE CodeName = '1002'");
    SetConfigSwitches({{88, true}});
    // The currency setup comes first, so that the voucher is saved and opened with it in force.
    const int billId = SaveCashVoucher(650);
    ASSERT_GT(billId, 0);

    TfrmBill_AccountForm* stored = Open(billId, u'D');
    ASSERT_NE(stored, nullptr);
    TVLAccountGrid* grid = stored->normal_grid;
    EXPECT_EQ(grid->GetOutKind(1), "");
    // The grid shows the currency's Flat text, USD, not its ShortName.
    EXPECT_EQ(grid->GetOutKind(2), "USD");
    EXPECT_DOUBLE_EQ(grid->GetOutRate(2), 6.5);
    // The foreign amount is the credit divided by the rate: 650 / 6.5 = 100.
    EXPECT_DOUBLE_EQ(grid->GetOutAmount(2), 100);
    EXPECT_TRUE(stored->Line(2).HasForeign);
    // A copy, not a reference: the next call works on the same record, and the comparison needs
    // its values from before.
    const TVoucherLineRec loaded = stored->Line(2);
    // Takes the path of choosing the account in the grid; on a loaded line it must lead to the
    // same currency and amounts, not convert them a second time.
    EXPECT_TRUE(stored->LoadLineForeignRate(stored->Line(2).AccountID, 2, 0));
    EXPECT_EQ(grid->GetOutKind(2), "USD");
    EXPECT_DOUBLE_EQ(grid->GetOutAmount(2), 100);
    EXPECT_DOUBLE_EQ(stored->Line(2).LendForeignTotal, loaded.LendForeignTotal);
    // The cash account has no currency, and the call reports this by returning false.
    EXPECT_FALSE(stored->LoadLineForeignRate(stored->Line(1).AccountID, 1, 0));
}
