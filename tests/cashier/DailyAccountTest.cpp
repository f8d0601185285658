// The journal window against the server: its rows, day totals, totals row and balances, the
// refusals of changing and deleting, the voucher behind a line, and a failed load keeping the
// grid; the line editor's serial rule, amount and date checks and the server's refusals.
#include "CashierFixture.h"
#include "support/ServerLostOnPaint.h"

#include "cashier/DailyAccount.h"
#include "cashier/DailyQueryCond.h"
#include "cashier/ModifyDaily.h"
#include "controls/ExEdit.h"
#include "controls/GridCol.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <tuple>

namespace {

// Exercises the cashier's journal window and its line editor on lines placed directly in the
// books. Journal tests add lines, open the window through its condition dialog and compare whole
// grid rows, where day totals take up rows of their own between the lines. Editor tests call
// EditDailyLine and act on the dialog while it is open. The kind picks the book throughout: 0 is
// cash, 1 the bank journal and 2 the bank statement, and the column positions change with it, the
// summary being column 4 for cash and 6 for the bank.
constexpr int IDYES = 6;

class DailyAccountTest : public CashierTest {
protected:
    // The journal of the menu, its condition dialog confirmed as it opens.
    TfrmDailyAccount* OpenJournal(int kind, ScopedResponder& modal,
                                  std::function<void(TfrmDailyQueryCond&)> choose = {})
    {
        modal.OnDialogOf<TfrmDailyQueryCond>([choose](TfrmDailyQueryCond& dialog) {
            if (choose)
                choose(dialog);
            dialog.btnOk->click();
        });
        // A test may have another journal open already, so the new window is recognised by not
        // being among those that were there before.
        const QWidgetList before = QApplication::topLevelWidgets();
        OpenCashJournal(404 + kind, kind, QString(), false);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TfrmDailyAccount*>(widget); window && !before.contains(widget))
                return window;
        ADD_FAILURE() << "no journal window";
        return nullptr;
    }
    // Every row of the grid and of its link grid, as texts.
    static QList<QStringList> GridRows(TStringExGrid& grid)
    {
        QList<QStringList> rows;
        for (int row = 1; row < grid.RowCount(); ++row)
            rows << RowTexts(grid, row) + RowTexts(*grid.LinkGrid(), row);
        return rows;
    }
    // The window's current row on the grid row of the line with the summary.
    void SelectRow(TfrmDailyAccount& window, int row) { window.MainGrid->SetRow(row); }
};

TEST_F(DailyAccountTest, LinesOfThreeDaysWithTheirTotalsAndBalances)
{
    AddLine(0, Book->DateOf(3, 2), 100, 0, "一");
    AddLine(0, Book->DateOf(3, 2), 0, 30.5, "二");
    AddLine(0, Book->DateOf(3, 5), 0, 20, "三");
    AddLine(0, Book->DateOf(3, 9), 7.25, 0, "四");
    // This line is dated in February, before the range shown, so it appears only as the prior
    // balance of 50.
    AddLine(0, Book->DateOf(2, 9), 50, 0, "前期");
    ScopedResponder modal;
    TfrmDailyAccount* window = OpenJournal(0, modal);
    ASSERT_TRUE(window);
    TStringExGrid& grid = *window->MainGrid;
    EXPECT_EQ(window->labPriorTotal->text(), "50");
    EXPECT_EQ(window->labSubject->text(), "1001 - 库存现金");
    // The balance starts from the prior 50: +100 gives 150, -30.5 gives 119.5, -20 gives 99.5 and
    // +7.25 gives 106.75. The totals row adds up only the lines shown, 107.25 and 50.5. A line
    // leaves its unused side blank, while a total writes 0 there. Day totals take part in the row
    // numbering, but the last row has no number.
    const QList<QStringList> expected = {
        {"1", Book->DateOf(3, 2), "1", "3", "一", "", "", "100", "", "150", ""},
        {"2", Book->DateOf(3, 2), "2", "3", "二", "", "", "", "30.5", "119.5", ""},
        {"3", "", "", "", "本日合计", "", "", "100", "30.5", "119.5", ""},
        {"4", Book->DateOf(3, 5), "1", "3", "三", "", "", "", "20", "99.5", ""},
        {"5", "", "", "", "本日合计", "", "", "0", "20", "99.5", ""},
        {"6", Book->DateOf(3, 9), "1", "3", "四", "", "", "7.25", "", "106.75", ""},
        {"7", "", "", "", "本日合计", "", "", "7.25", "0", "106.75", ""},
        {"", "", "", "", "合计", "", "", "107.25", "50.5", "106.75", ""},
    };
    for (int row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(row + 1);
        EXPECT_EQ(RowTexts(grid, row + 1), expected[row]);
    }
    // The grid keeps its 30 rows though only eight are filled.
    EXPECT_EQ(grid.RowCount(), 30);
    EXPECT_EQ(grid.LinkGrid()->Cells(1, 3), "");
    EXPECT_NE(grid.LinkGrid()->Cells(1, 1), "");

    // "凭证" on a day total has no voucher; double-clicking it does nothing.
    SelectRow(*window, 3);
    modal.AnswerMessage("myok");
    window->tbBillMode->trigger();
    window->MainGridDblClick();
    // The condition dialog and one message. The double click on the day total added nothing.
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_EQ(modal.Shown()[1].Text, "该行日记账没有设置对应的会计凭证！");
}

TEST_F(DailyAccountTest, AnEmptyJournalAndTheStatementsSide)
{
    ScopedResponder modal;
    TfrmDailyAccount* cash = OpenJournal(0, modal);
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->MainGrid->RowCount(), 30);
    EXPECT_EQ(cash->MainGrid->Cells(4, 1), "");
    EXPECT_EQ(cash->labPriorTotal->text(), "0");

    AddLine(2, Book->DateOf(3, 3), 0, 100, "存入");
    AddLine(2, Book->DateOf(3, 3), 40, 0, "支出");
    TfrmDailyAccount* statement = OpenJournal(2, modal);
    ASSERT_TRUE(statement);
    EXPECT_FALSE(statement->tbBillMode->isVisible());
    // On a statement the credit adds and the debit takes away: 100, then 100 - 40 = 60. Row 3 is
    // the day total, so the totals row is row 4.
    EXPECT_EQ(statement->MainGrid->Cells(11, 1), "100");
    EXPECT_EQ(statement->MainGrid->Cells(11, 2), "60");
    EXPECT_EQ(statement->MainGrid->Cells(11, 4), "60");
}

TEST_F(DailyAccountTest, ReconciledAndSettledLinesAreRefusedBeforeTheServer)
{
    const qint64 reconciled = AddLine(1, Book->DateOf(3, 4), 10, 0, "已勾兑");
    AddLine(1, Book->DateOf(3, 5), 10, 0, "扎账日");
    AddLine(1, Book->DateOf(3, 6), 10, 0, "次日");
    Reconcile(reconciled);
    WriteSystemValue(Book->Db(), "RPSettleDate", Book->DateOf(3, 5));
    ScopedResponder modal;
    TfrmDailyAccount* window = OpenJournal(1, modal, [](TfrmDailyQueryCond& dialog) {
        dialog.btnAdvance->click();
        dialog.rdoNotIn->setChecked(true);
        // Set last, so that the reconciled line is listed too and can be selected for the first
        // two cases.
        dialog.rdoAll->setChecked(true);
    });
    ASSERT_TRUE(window);
    struct Case {
        int Row;
        std::function<void()> Act;
        const char* Message;
    };
    // Each line is followed by its day total, so the lines of the 4th, 5th and 6th stand in rows
    // 1, 3 and 5. The line of the 5th falls on the settle date itself and counts as settled.
    const Case cases[] = {
        {1, [window] { window->tbEditClick(); }, "不能修改已勾兑单据！"},
        {1, [window] { window->tbDelClick(); }, "不能删除已勾兑单据！"},
        {3, [window] { window->tbEditClick(); }, "该行单据已经扎账，不能再修改！"},
        {3, [window] { window->tbDelClick(); }, "该行单据已经扎账，不能删除！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        SelectRow(*window, c.Row);
        const int before = int(modal.Shown().size());
        modal.AnswerMessage("myok");
        c.Act();
        ASSERT_EQ(modal.Shown().size(), before + 1);
        EXPECT_EQ(modal.Shown().last().Text, c.Message);
    }
    // The day after the settle date is deleted after the question.
    SelectRow(*window, 5);
    modal.AnswerSystemMessage(IDYES);
    window->tbDelClick();
    // With the line and its day total gone, the totals row moves up into row 5. Two lines are left
    // in the table.
    EXPECT_EQ(window->MainGrid->Cells(6, 5), "合计");
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT count(*) FROM AAAAAHU").toInt(), 2);
}

TEST_F(DailyAccountTest, AFailedLoadSaysSoAndKeepsTheGrid)
{
    AddLine(0, Book->DateOf(3, 2), 100, 0, "一");
    ScopedResponder modal;
    TfrmDailyAccount* window = OpenJournal(0, modal);
    ASSERT_TRUE(window);
    // Makes sure the row was there before the failure, so that finding it afterwards shows the
    // grid was kept.
    ASSERT_EQ(window->MainGrid->Cells(4, 1), "一");
    // The list's query cannot run: a table it reads is gone.
    Fixture.OpenAccountSet()->Exec("ALTER TABLE AAAAAIK RENAME TO AAAAAIK_gone");
    modal.AnswerMessage("myok");
    window->ReloadJournal();
    // The failure is reported in the words of a lost connection, although here the query itself
    // fails.
    EXPECT_EQ(modal.Shown().last().Text, "连接服务器失败，请检查网络是否正确连接。");
    EXPECT_EQ(window->MainGrid->Cells(4, 1), "一");
    EXPECT_EQ(window->labPriorTotal->text(), "0");
}

// The journal read in packets of any size shows what it shows read whole: the running balances
// and the day totals come out the same wherever a packet ends, inside a day, on a day's last
// line, just before the totals row, or one line at a time.
TEST_F(DailyAccountTest, AJournalReadInPacketsShowsTheWholeList)
{
    AddLine(1, Book->DateOf(2, 9), 50, 0, "前期");
    // Together with the February 50 these give debits of 119.5, credits of 50.51 and a balance of
    // 50 + 119.5 - 50.51 = 118.99. Three days with three, one and two lines offer packet ends both
    // inside a day and between days.
    for (const auto& [day, debit, credit] : std::vector<std::tuple<int, double, double>>{
             {2, 100, 0}, {2, 0, 30.5}, {2, 12.25, 0}, {5, 0, 20}, {9, 7.25, 0}, {9, 0, 0.01}})
        AddLine(1, Book->DateOf(3, day), debit, credit, QStringLiteral("第%1日").arg(day));
    ScopedResponder modal;
    TfrmDailyAccount* window = OpenJournal(1, modal);
    ASSERT_TRUE(window);
    // Read with the window's own packet sizes, and the standard for each reload below.
    const QList<QStringList> whole = GridRows(*window->MainGrid);
    const qsizetype messages = modal.Shown().size();
    // Must hold before whole[9] is read: grid row 10 is the tenth entry of a list that starts at
    // 0.
    ASSERT_EQ(window->TotalsRow, 10);  // six lines, three day totals and the totals row
    EXPECT_EQ(whole[9].mid(6, 8), QStringList({"合计", "", "", "", "", "119.5", "50.51", "118.99"}));
    // A first packet of 3 ends on the last line of the 2nd, 5 ends between the two lines of the
    // 9th, and 6 holds all the lines, so only the totals row is left to come.
    for (const auto& [first, rest] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 1}, {4, 3}, {5, 1}, {6, 10}, {6, 6}}) {
        SCOPED_TRACE(QStringLiteral("packets of %1, then %2").arg(first).arg(rest).toStdString());
        window->FirstPacketRows = first;
        window->RowsPerPacket = rest;
        window->ReloadJournal();
        EXPECT_EQ(GridRows(*window->MainGrid), whole);
        EXPECT_EQ(window->labPriorTotal->text(), "50");
    }
    // None of the reloads may bring up a message.
    EXPECT_EQ(modal.Shown().size(), messages);
}

// A read broken off after its first screen (the connection lost, and made again to a server that
// no longer holds the rows) takes the rows shown away and says why.
TEST_F(DailyAccountTest, AJournalBrokenOffWhileItsPacketsComeShowsNothing)
{
    for (int day = 1; day <= 3; ++day)
        AddLine(0, Book->DateOf(3, day), 5, 0, "收");
    ScopedResponder modal;
    TfrmDailyAccount* window = OpenJournal(0, modal);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->MainGrid->Cells(4, 1), "收");
    window->show();  // painted, as on the screen
    QApplication::processEvents();
    const qsizetype messages = modal.Shown().size();
    // With packets of one line the first screen holds one of the three lines, and the read is
    // still unfinished when the server goes.
    window->FirstPacketRows = 1;
    window->RowsPerPacket = 1;
    // The server goes away as the first screen (of the first line) is painted.
    TServerLostOnPaint lost(*window->MainGrid, Fixture, modal,
                            [window] { return window->Rows && window->Rows->Count() == 1; });
    modal.AnswerMessage("myok");
    window->ReloadJournal();
    EXPECT_TRUE(lost.Lost()) << "the first screen was not painted";
    // Unlike a load that fails before any row arrives, which keeps the old grid and prior balance,
    // a read broken off halfway clears both grids and the balance label, so part of a journal is
    // never left looking complete.
    EXPECT_EQ(window->MainGrid->RowCount(), 30);
    EXPECT_EQ(window->MainGrid->Cells(4, 1), "");
    EXPECT_EQ(window->MainGrid->LinkGrid()->Cells(1, 1), "");
    EXPECT_EQ(window->labPriorTotal->text(), "");
    ASSERT_EQ(modal.Shown().size(), messages + 2);  // the connection lost, then the journal not shown
    EXPECT_TRUE(modal.Shown().back().Text.startsWith("现金日记账 1001 - "));
    EXPECT_TRUE(modal.Shown().back().Text.contains("没有读完，账簿未显示")) << modal.Shown().back().Text.toStdString();
}

TEST_F(DailyAccountTest, UnreconciledOnlyHidesTheBalanceForTheWindowsLife)
{
    AddLine(1, Book->DateOf(3, 2), 100, 0);
    ScopedResponder modal;
    TfrmDailyAccount* window = OpenJournal(1, modal, [](TfrmDailyQueryCond& dialog) {
        dialog.btnAdvance->click();
        dialog.rdoNotIn->setChecked(true);
    });
    ASSERT_TRUE(window);
    // The column is looked up by its index and turned into its present position. IsSystemID being
    // set is what hides it here.
    TGridCol* balance = window->MainGrid->GridCols()->Items(window->MainGrid->ColIndexToPos(13));
    EXPECT_TRUE(balance->IsSystemID);
    // The condition is changed on the open window and the journal read again; the column must stay
    // hidden all the same.
    window->Conditions.InState = 2;
    window->ReloadJournal();
    EXPECT_TRUE(balance->IsSystemID);
}

TEST_F(DailyAccountTest, TheJournalOfABookNotEnabledDoesNotOpen)
{
    WriteSystemValue(Book->Db(), "RPInitOver", "0");
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    // Called directly, because OpenJournal would queue a condition dialog that never comes and
    // report the absent window as a failure.
    OpenCashJournal(404, 0, QString(), false);
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "出纳账还没有启用，不能使用该模块！");
}

// The opening items of the start: a modal window over the period-0 lines of the account alone,
// without the query or the prior balance, editable until the cashier books are enabled.
TEST_F(DailyAccountTest, OpeningItemsModeListsTheItemsOfTheStart)
{
    WriteSystemValue(Book->Db(), "RPInitOver", "0");
    TCashierLine item;
    item.Kind = 1;
    item.AccountID = Bank;
    item.Date = Book->DateOf(1, 1);
    item.SerialNo = Books().NextSerial(1, true, item.Date);
    item.Debit = 300;
    item.Summary = "未达";
    Books().SaveLine(item);
    AddLine(1, Book->DateOf(3, 2), 100, 0, "本期");
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        WriteSystemValue(Book->Db(), "RPInitOver", enabled ? "1" : "0");
        ScopedResponder modal;
        // In this mode the window is modal, so the checks run inside the handler, which has to
        // close it for OpenCashJournal to return.
        modal.OnDialogOf<TfrmDailyAccount>([&](TfrmDailyAccount& window) {
            EXPECT_TRUE(window.OpeningItems);
            EXPECT_EQ(window.windowTitle(), "银行日记账");
            EXPECT_FALSE(window.tbQuery->isVisible());
            EXPECT_FALSE(window.labPriorTotal->isVisible());
            EXPECT_EQ(window.tbAdd->isEnabled(), !enabled);
            EXPECT_EQ(window.tbDel->isEnabled(), !enabled);
            const TDailyColumns& c = DailyColumns(1);
            EXPECT_EQ(window.MainGrid->Cells(c.Summary, 1), "未达");
            EXPECT_EQ(window.MainGrid->Cells(c.Debit, 1), "300");
            EXPECT_NE(window.MainGrid->Cells(c.Summary, 2), "本期") << "the lines of the periods stay out";
            window.close();
        });
        OpenCashJournal(404, 1, Bank, true);
        // Only the window itself: the condition dialog is passed over, and enabled books still let
        // it open, with adding and deleting switched off.
        EXPECT_EQ(modal.Shown().size(), 1);
    }
}

// Holds one responder for the whole test, so its messages pile up over several Edit calls and the
// checks look at the last one. The helpers open the editor, fill its fields and count the cash
// lines stored.
class LineEditorTest : public CashierTest {
protected:
    // The editor over a new cash line of period 3, acted on before it closes.
    bool Edit(std::function<void(TfrmModifyDaily&)> act, int kind = 0, int lineId = 0)
    {
        modal.OnDialogOf<TfrmModifyDaily>([act](TfrmModifyDaily& dialog) {
            act(dialog);
            if (dialog.isVisible())
                dialog.done(QDialog::Rejected);
        });
        return EditDailyLine(kind, lineId ? 2 : 1, Conditions(kind), false, lineId, QString(), QString());
    }
    static void Type(TfrmModifyDaily& d, const QString& date, int serial, const QString& debit, const QString& credit)
    {
        d.dtpDate->setDate(QDate::fromString(date, Qt::ISODate));
        d.edtSerialNO->setValue(serial);
        d.edtDebitTotal->setText(debit);
        d.edtLendTotal->setText(credit);
    }
    int Lines() { return Fixture.OpenAccountSet()->Scalar("SELECT count(*) FROM AAAAAHX").toInt(); }
    ScopedResponder modal;
};

TEST_F(LineEditorTest, TheSerialRuleOfTheDay)
{
    for (int i = 0; i < 3; ++i)
        AddLine(0, Book->DateOf(3, 4), 1, 0);
    // Only one line has serial 2 at this point, so the query finds the middle one.
    const qint64 second = Fixture.OpenAccountSet()->Scalar("SELECT CashDailyAcntID FROM AAAAAHX WHERE SerialNo = 2").toLongLong();
    Books().DeleteLine(0, second);
    struct Case {
        int Serial;
        bool Saved;
        int Proposed;
    };
    // Lines 1 and 3 are left: 2 fills the gap, 3 is taken, 6 leaves a gap, 4 follows.
    for (const Case& c : {Case{3, false, 4}, Case{6, false, 4}, Case{2, true, 0}, Case{4, true, 0}}) {
        SCOPED_TRACE(c.Serial);
        const int before = Lines();
        Edit([&](TfrmModifyDaily& d) {
            // Unticked so that the dialog closes after saving instead of staying open for another
            // line.
            d.chkContinue->setChecked(false);
            Type(d, Book->DateOf(3, 4), c.Serial, "5", "0");
            if (!c.Saved)
                modal.AnswerMessage("myok");
            d.btnOkClick();
            if (!c.Saved) {
                EXPECT_EQ(modal.Shown().last().Text,
                          QString("当日序号%1必须连续而且不能被其他用户使用，系统已自动将其改为%2！确认吗？").arg(c.Serial).arg(c.Proposed));
                EXPECT_EQ(d.edtSerialNO->value(), c.Proposed);
                // The refused line is still in the fields; clearing the flag lets the dialog close
                // without asking whether to save.
                d.Modified = false;
            }
        });
        EXPECT_EQ(Lines(), before + (c.Saved ? 1 : 0));
    }
}

TEST_F(LineEditorTest, AmountsDatesAndTheServersRefusals)
{
    struct Case {
        const char* Name;
        QString Date, Debit, Credit;
        QString Message;
        std::function<void()> Before = {};
    };
    // The settle date case has to stay last, because the date it writes remains in the books and
    // would act on any case after it. A line dated on the settle date itself is refused. The range
    // case names 31 March, the end date in the conditions.
    const Case cases[] = {
        {"both zero", Book->DateOf(3, 4), "0", "0", "借方金额和贷方金额不能同时为零！"},
        {"both given", Book->DateOf(3, 4), "100", "50", "借方金额和贷方金额不能同时有值！"},
        {"after the window's range", Book->DateOf(4, 2), "1", "0",
         QString("开始日期不能大于查询条件的结束日期(%1)！").arg(Book->DateOf(3, 31))},
        {"on the settle date", Book->DateOf(3, 4), "1", "0",
         QString("%1年03月04日以前的数据已经扎账，不能再录入数据！").arg(Book->DateOf(3, 4).left(4)),
         [this] { WriteSystemValue(Book->Db(), "RPSettleDate", Book->DateOf(3, 4)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Before)
            c.Before();
        Edit([&](TfrmModifyDaily& d) {
            Type(d, c.Date, 1, c.Debit, c.Credit);
            modal.AnswerMessage("myok");
            d.btnOkClick();
            EXPECT_EQ(modal.Shown().last().Text, c.Message);
            d.Modified = false;
        });
        EXPECT_EQ(Lines(), 0);
    }
}

TEST_F(LineEditorTest, ALineIsSavedChangedAndItsAmountRounded)
{
    EXPECT_TRUE(Edit([&](TfrmModifyDaily& d) {
        EXPECT_EQ(d.windowTitle(), "现金日记账");
        EXPECT_EQ(d.height(), 351);
        EXPECT_FALSE(d.pnlSettlement->isVisibleTo(&d));
        d.dtpDate->setDate(QDate::fromString(Book->DateOf(3, 6), Qt::ISODate));
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        // The focus events are sent by hand, since the rounding from 12.345 to 12.35 happens as
        // the box is left.
        QApplication::sendEvent(d.edtDebitTotal, &in);
        d.edtDebitTotal->setText("12.345");
        QApplication::sendEvent(d.edtDebitTotal, &out);
        EXPECT_EQ(d.edtDebitTotal->text(), "12.35");
        // The quote and the percent sign have to reach the table unchanged.
        d.edtSummary->setText("O'Neil 100%");
        d.chkContinue->setChecked(false);
        d.btnOkClick();
    }));
    const auto set = Fixture.OpenAccountSet();
    // In SQL, joining text with a NULL gives NULL, so the closing bar also shows that the
    // settlement date is stored as an empty text.
    EXPECT_EQ(set->Scalar("SELECT Summary || '|' || DebitTotal || '|' || SettlementDate FROM AAAAAHX").toString(),
              "O'Neil 100%|12.35|");
    const int id = set->Scalar("SELECT CashDailyAcntID FROM AAAAAHX").toInt();
    EXPECT_TRUE(Edit(
        [&](TfrmModifyDaily& d) {
            EXPECT_FALSE(d.chkContinue->isVisibleTo(&d));
            EXPECT_FALSE(d.edtSerialNO->isEnabled());
            EXPECT_EQ(d.edtDebitTotal->text(), "12.35");
            d.edtLendTotal->setText("0");
            d.edtDebitTotal->setText("20");
            d.btnOkClick();
        },
        0, id));
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT DebitTotal FROM AAAAAHX").toDouble(), 20);
    Books().DeleteLine(0, id);
    modal.AnswerMessage("myok");
    // The line is gone, so no dialog opens; the call reports this and returns false. That is why
    // it is made directly and not through Edit, which would queue a handler.
    EXPECT_FALSE(EditDailyLine(0, 2, Conditions(0), false, id, QString(), QString()));
    EXPECT_EQ(modal.Shown().last().Text, "没有找到该条记录，可能已被其他用户删除！");
}

TEST_F(LineEditorTest, CancellingAfterAnEditAsksAndTheListStillReloads)
{
    EXPECT_TRUE(Edit([&](TfrmModifyDaily& d) {
        d.edtSummary->setText("未存");
        // This answer drops the edit and closes the dialog. Edit still returns true although no
        // line was stored.
        modal.AnswerSystemMessage(7);
        d.reject();
        EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_EQ(modal.Shown().last().Text, "数据已改变，是否存盘？");
    EXPECT_EQ(Lines(), 0);
}

}  // namespace
