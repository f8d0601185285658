/*
 * These tests drive the account balance and summary windows, their condition dialog and the
 * operator picker through real widgets, against a small book of three vouchers. The dialogs are
 * modal, so a test first queues its answers on a ScopedResponder and then makes the call that
 * opens them; checks inside a handler run while that dialog is still open. What the dialog
 * accepted is then read from the opened window or from the condition passed in. Expected figures
 * follow from the vouchers of SetUp, so changing an amount there changes the rows expected below.
 */
#include "BooksFixture.h"

#include "books/OtherSelectGetOperator.h"
#include "controls/ExEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A combo box chosen as the user would choose it.
void Choose(QComboBox* box, int index)
{
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand; without it, slots connected to that signal would not run.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Logical columns of the grid's rows up to the last non-empty one.
QStringList GridRows(TStringExGrid* grid, int columns)
{
    QStringList rows;
    // Row 0 holds the headers, so the data starts at row 1.
    for (int row = 1; row < grid->RowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << grid->Cells(c, row);
        rows << cells.join("/");
    }
    // An empty row joins to separators alone: 11 columns give ten slashes. Only trailing ones are
    // dropped, so the blank row above the total stays in the result.
    while (!rows.isEmpty() && rows.last() == QString(columns - 1, QLatin1Char('/')))
        rows.removeLast();
    return rows;
}

using TCondition = TfrmAccountBookSubjectGatherCondition;

}  // namespace

// January's voucher supplies March's opening balances, the posted March voucher its movement, and
// the unposted one must stay out of the figures. With it, 1001 would close at 53 instead of 60.
class SubjectGatherTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 5),
                         {{"1001", 100, 0, "收"}, {"3001", 0, 100, "收"}}, TBookState::Posted, 0, 1, 2);
        Book->AddVoucher(TVoucherBook::kSeesOthers, Book->DateOf(3, 5),
                         {{"1002", 40, 0, "存"}, {"1001", 0, 40, "存"}}, TBookState::Posted, 0, 1, 1);
        Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 6),
                         {{"1002", 7, 0, "未记"}, {"1001", 0, 7, "未记"}}, TBookState::Entered);
        SetCurrentPeriod(3);
    }

    // The ISO text of a date in the book's year, so that no test depends on a fixed year.
    QString Day(int period, int day) const { return Book->DateOf(period, day); }
};

// The balance table of the current period: the accounts with figures down to the first level,
// direction words and closings, the level colours, the total of the class rows and the counts.
TEST_F(SubjectGatherTest, TheBalanceTableShowsThePeriodWithItsTotalAndCounts)
{
    ScopedResponder modal;
    modal.OnDialogOf<TCondition>([](TCondition& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "科目余额表查询条件");
        // Item 0 stands for the whole year, so an item's index equals its period number.
        EXPECT_EQ(dialog.cbPeriod->currentIndex(), 3);
        EXPECT_EQ(dialog.cbPeriod->itemText(3), "03  三月");
        EXPECT_EQ(dialog.cbSubLevel->currentIndex(), 3);
        EXPECT_TRUE(dialog.rdoSubjectLimit->isChecked());
        EXPECT_TRUE(dialog.pnlSubjectLimit->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.cbVoucherType->isEnabled());
        // The height follows the visible panel: 363 with the account limits, 286 once voucher type
        // mode hides them.
        EXPECT_EQ(dialog.height(), 363);
        dialog.cbSubLevel->setCurrentIndex(0);
        dialog.btnOk->click();
    });
    Services().Books.ShowSubjectGather(u'Y', 210);
    auto* window = OpenedWindow<TfrmSubjectGather>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "科目余额及发生额表-金额式");
    EXPECT_EQ(window->lblCaption->text(), "科目余额及发生额表");
    // After number, code and name come opening side and amount, the period's debit and credit, the
    // year's debit and credit, and closing side and amount. 1001 opens at 100, is credited 40 and
    // closes at 60; its year debit of 100 is January's. The total adds the class rows only, so the
    // year's debits are 140 + 0 = 140, and the equal debit and credit closings of 100 give 平 and
    // 0.
    EXPECT_EQ(GridRows(window->MainGrid, 11),
              QStringList({"1//资产类/借/100/40/40/140/40/借/100", "2/1001/库存现金/借/100/0/40/100/40/借/60",
                           "3/1002/银行存款/平/0/40/0/40/0/借/40", "4//所有者权益类/贷/100/0/0/0/100/贷/100",
                           "5/3001/实收资本/贷/100/0/0/0/100/贷/100", "//////////",
                           "/合计//平/0/40/40/140/140/平/0"}));
    // The grid is padded with empty rows beyond the seven filled ones.
    EXPECT_EQ(window->MainGrid->RowCount(), 30);
    EXPECT_EQ(window->MainGrid->GetRowColor(1), QColor(0x98, 0xD8, 0xF3));
    EXPECT_EQ(window->MainGrid->GetRowColor(7), QApplication::palette().color(QPalette::ToolTipBase));
    // January's voucher lies outside the period and the entered one is not counted, which leaves
    // one.
    EXPECT_EQ(window->EditOtherCond->text(), "共1张, 已记账1张, 未记账0张, 附件1张");
    EXPECT_EQ(window->EditPeriod->text(), "3");
    EXPECT_EQ(window->Edit_Date->text(), Day(3, 1) + " 至 " + Day(3, 31));
    // The text begins with a blank because no voucher type is chosen; a chosen type's name stands
    // before it.
    EXPECT_EQ(window->EditNoRange->text(), " 1 至 所有");

    // The detail ledger of a row over the condition's period; nothing from the total row.
    window->MainGrid->SetRow(7);
    // The total row is tried first, because a ledger window opened by row 2 would make the check
    // for none meaningless.
    window->tbDetail->trigger();
    EXPECT_FALSE(OpenedWindow<TFrmDetailCount>());
    window->MainGrid->SetRow(2);
    window->tbDetail->trigger();
    auto* detail = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->Condition.code, "1001");
    EXPECT_EQ(detail->Condition.StartPeriod, 3);
    EXPECT_EQ(detail->Condition.EndPeriod, 3);
    EXPECT_EQ(detail->Condition.Accounte, 0);

    // Another layout refills from the rows already loaded.
    Choose(window->DisMode_Box, 1);
    EXPECT_EQ(window->windowTitle(), "科目余额及发生额表-数量金额式");
    EXPECT_EQ(window->MainGrid->GridCols()->Count(), 17);
    // Each of the six figures becomes a pair of quantity and amount, hence 11 + 6 = 17 columns.
    // The quantities are 0 because the vouchers carry none.
    EXPECT_EQ(GridRows(window->MainGrid, 17).value(1), "2/1001/库存现金/借/0/100/0/0/0/40/0/100/0/40/借/0/60");
}

// The summary table of the year limited to a voucher type and a maker picked by name; its
// balance columns are hidden.
TEST_F(SubjectGatherTest, TheSummaryTableOfTheYearForOneMaker)
{
    ScopedResponder modal;
    modal.OnDialogOf<TCondition>([](TCondition& dialog) {
        Choose(dialog.cbPeriod, 0);
        EXPECT_TRUE(dialog.rdoDateRange->isChecked());
        dialog.rdoVoucherType->click();
        EXPECT_FALSE(dialog.pnlSubjectLimit->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.height(), 286);
        EXPECT_EQ(dialog.cbVoucherType->itemText(0), "[所有类型]");
        Choose(dialog.cbVoucherType, dialog.cbVoucherType->findText("记账凭证"));
        dialog.rdoAll->setChecked(true);
        // This opens the picker while the condition dialog is still open; the second handler below
        // answers it.
        dialog.edtInputNo->OnButtonClick(nullptr);
        EXPECT_EQ(dialog.edtInputNo->text(), "李四");
        dialog.btnOk->click();
    });
    modal.OnDialogOf<Tzz_frmAccGetOperator>([](Tzz_frmAccGetOperator& picker) {
        // OperatorIDs runs parallel to the list's rows, so an index in it serves as the row to
        // select.
        picker.lbOperator->setCurrentRow(int(picker.OperatorIDs.indexOf(TVoucherBook::kSeesOthers)));
        picker.btnOk->click();
    });
    Services().Books.ShowSubjectGather(u'H', 210);
    auto* window = OpenedWindow<TfrmSubjectGather>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "科目汇总表-金额式");
    for (const int hidden : {3, 4, 5, 6, 9, 10}) {
        // The numbers are logical columns, so each is converted to its present position before the
        // lookup.
        const TGridCol* column = window->MainGrid->GridCols()->Items(window->MainGrid->ColIndexToPos(hidden));
        EXPECT_TRUE(column->IsSystemID) << hidden;
        // A negative width hides a column but keeps its cells, which is why the rows below can
        // still be read with all 11 columns.
        EXPECT_LT(column->Width, 0) << hidden;
    }
    EXPECT_EQ(window->Cond.OperatorID, TVoucherBook::kSeesOthers);
    EXPECT_EQ(window->EditAuditMan->text(), "李四");
    EXPECT_EQ(window->EditPeriod->text(), "全年");
    EXPECT_EQ(window->EditNoRange->text(), "记账凭证 1 至 所有");
    EXPECT_EQ(window->EditOtherCond->text(), "共1张, 已记账1张, 未记账0张, 附件1张");
    const QStringList rows = GridRows(window->MainGrid, 11);
    // The opening 100 of 1001 came from the other maker's voucher. Without it only the credit of
    // 40 remains, so the account closes on the credit side.
    EXPECT_TRUE(rows.contains("2/1001/库存现金/平/0/0/40/0/40/贷/40")) << rows.join("\n").toStdString();
    EXPECT_TRUE(rows.contains("3/1002/银行存款/平/0/40/0/40/0/借/40")) << rows.join("\n").toStdString();
}

// The dialog's own rules: the year takes dates, dates outside the period are put back, the number
// boxes follow the voucher type, type mode drops the account limits, cancelling the picker drops
// the maker, and a number range with letters is refused.
TEST_F(SubjectGatherTest, TheConditionDialogKeepsItsRangesWithinThePeriod)
{
    // The group decides which voucher types the dialog lists, so it is set before the dialog
    // opens.
    ASSERT_TRUE(SetSysValue("vtGroupNo", "2", ""));
    TGatherCond condition;
    condition.Period = 3;
    // The condition starts with an account limit and a maker, so that the empty fields at the end
    // prove they were dropped.
    condition.LimitMode = 1;
    condition.DebitSubjectIDs = Book->AccountID("1001");
    condition.DebitSubjectCodes = "1001";
    condition.DebitSubjectNames = "库存现金";
    condition.OperatorID = TVoucherBook::kOwnOnly;
    condition.OperatorName = "张三";
    ScopedResponder modal;
    modal.OnDialogOf<TCondition>([&](TCondition& dialog) {
        EXPECT_EQ(dialog.edtDebitSubject->text(), "1001");
        EXPECT_EQ(dialog.cbVoucherType->count(), 4);  // the types of group 2
        EXPECT_FALSE(dialog.edtStartNo->isEnabled());
        dialog.rdoVoucherType->click();
        EXPECT_FALSE(dialog.edtStartNo->isEnabled());
        Choose(dialog.cbVoucherType, 1);
        EXPECT_TRUE(dialog.edtStartNo->isEnabled());
        // Item 0 means all types, and the number boxes are enabled only for one particular type.
        Choose(dialog.cbVoucherType, 0);
        EXPECT_FALSE(dialog.edtStartNo->isEnabled());

        dialog.dtpStartDate->setDate(QDate::fromString(Day(2, 20), Qt::ISODate));
        // The check is called directly after setDate. 20 February lies before period 3, so it
        // reports an error and goes back to 1 March.
        dialog.CheckStartDate();
        EXPECT_EQ(dialog.dtpStartDate->date().toString(Qt::ISODate), Day(3, 1));
        dialog.dtpEndDate->setDate(QDate::fromString(Day(4, 2), Qt::ISODate));
        dialog.CheckEndDate();
        EXPECT_EQ(dialog.dtpEndDate->date().toString(Qt::ISODate), Day(3, 31));

        Choose(dialog.cbPeriod, 0);
        EXPECT_TRUE(dialog.rdoDateRange->isChecked());
        EXPECT_EQ(dialog.dtpStartDate->date().toString(Qt::ISODate), Day(1, 1));
        EXPECT_EQ(dialog.dtpEndDate->date().toString(Qt::ISODate), Day(12, 31));
        // With the whole year chosen, a number range is not accepted and the choice returns to the
        // date range.
        dialog.rdoVoucherNoRange->click();
        EXPECT_TRUE(dialog.rdoDateRange->isChecked());

        dialog.edtInputNo->OnButtonClick(nullptr);
        EXPECT_EQ(dialog.edtInputNo->text(), "");
        // A single period has to be chosen again before the number range can be selected, and a
        // type before a number can count.
        Choose(dialog.cbPeriod, 3);
        dialog.rdoVoucherNoRange->click();
        Choose(dialog.cbVoucherType, 1);
        dialog.edtStartNo->setText("1a");
        dialog.btnOk->click();
        // The refused number leaves the dialog open, so the same handler can correct it and
        // confirm again.
        EXPECT_TRUE(dialog.isVisible());
        dialog.edtStartNo->setText("2");
        dialog.btnOk->click();
    });
    // The answers follow the order of events in the handler: two date errors, the cancelled
    // picker, then the number error.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    modal.OnDialogOf<Tzz_frmAccGetOperator>([](Tzz_frmAccGetOperator& picker) { picker.btnCancel->click(); });
    modal.AnswerMessage("myok");
    ASSERT_TRUE(SelectSubjectGatherCondition(condition));
    QStringList messages;
    for (const TShownModal& shown : modal.Shown())
        if (shown.kind == TShownModal::Message)
            messages << shown.Caption + "|" + shown.Text + "|" + shown.Icon;
    EXPECT_EQ(messages, QStringList({"错误|开始日期不能小于会计期间的开始日期！|stop",
                                     "错误|结束日期不能大于会计期间的结束日期！|stop", "错误|凭证号必须是数字！|stop"}));
    EXPECT_EQ(condition.LimitMode, 0);
    EXPECT_EQ(condition.DebitSubjectIDs, "");
    EXPECT_EQ(condition.DebitSubjectCodes, "");
    EXPECT_EQ(condition.VoucherTypeName, "收款凭证");
    EXPECT_EQ(condition.VoucherTypeID, 2);
    EXPECT_EQ(condition.OperatorID, "");
    EXPECT_EQ(condition.OperatorName, "");
    EXPECT_EQ(condition.RangeMode, 0);
    EXPECT_EQ(condition.RangeStart, "2");
    EXPECT_EQ(condition.Period, 3);
}

// The administrator is never offered; without include-self the logged-in operator is not either,
// and with nobody left the picker says so and leaves the texts.
TEST_F(SubjectGatherTest, TheOperatorPickerOffersTheOtherMakers)
{
    ScopedResponder modal;
    modal.OnDialogOf<Tzz_frmAccGetOperator>([](Tzz_frmAccGetOperator& picker) {
        EXPECT_EQ(picker.windowTitle(), "选择操作员");
        EXPECT_EQ(picker.OperatorIDs, QStringList({TVoucherBook::kOwnOnly, TVoucherBook::kSeesOthers,
                                                   TVoucherBook::kSupervisor}));
        EXPECT_EQ(picker.lbOperator->currentRow(), 0);
        // A double click picks the operator without the OK button.
        emit picker.lbOperator->itemDoubleClicked(picker.lbOperator->item(2));
    });
    QString id, name;
    EXPECT_TRUE(SelectOperator(id, name, true));
    EXPECT_EQ(id, TVoucherBook::kSupervisor);
    EXPECT_EQ(name, "王五");
    Module->SetLoggedInOperator(TVoucherBook::kOwnOnly, "张三", false, QString(500, '1'));
    // Only the administrator and the logged-in operator remain. The first is not offered and the
    // second is excluded by the false argument below, so the list is empty.
    Fixture.OpenAccountSet()->Exec(
        QStringLiteral("DELETE FROM AAAAAHA WHERE PersonID NOT IN ('00000', '%1')").arg(TVoucherBook::kOwnOnly));
    modal.AnswerSystemMessage(IDOK);
    // Marker values show that a failed selection leaves the caller's texts as they were.
    id = "x";
    name = "y";
    EXPECT_FALSE(SelectOperator(id, name, false));
    EXPECT_EQ(modal.Shown().last().Text, "没有找到其他操作员！");
    EXPECT_EQ(modal.Shown().last().SystemIcon, MB_ICONQUESTION);
    EXPECT_EQ(id + name, "xy");
}
