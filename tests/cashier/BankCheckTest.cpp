// The bank reconciliation window against the server: choosing lines by hand and the manual check
// with its result box, the automatic run and the question on closing, lines another connection
// reconciled meanwhile, a save that fails on closing, and the cancel of a range; then the
// cashier-to-ledger check with its day rows and balances.
#include "CashierFixture.h"

#include "cashier/BankCheck.h"
#include "cashier/DailyQueryCond.h"
#include "cashier/MultiMsgBox.h"
#include "cashier/RPAndAccountCheck.h"
#include "server/ledger/CashierReconciliation.h"
#include "shell/core/Conversions.h"

#include "controls/ExEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>

#include <cmath>

namespace {

// The Windows message box results for Yes and No, passed to AnswerSystemMessage as the button
// chosen.
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class BankCheckTest : public CashierTest {
protected:
    void TearDown() override
    {
        // The windows are collected before any is deleted, because deleting changes the list of
        // top-level widgets. A QPointer turns null if its window has gone in the meantime, and
        // deleting null does nothing.
        QList<QPointer<TfrmBaseQueryForm>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TfrmBaseQueryForm*>(widget))
                windows << window;
        for (const QPointer<TfrmBaseQueryForm>& window : windows) {
            // Closing a window with an unsaved run brings up a question. The test's
            // ScopedResponder is already gone at this point, so the flag is cleared to leave
            // nothing to ask.
            if (auto* check = qobject_cast<TfrmBankCheck*>(window.data()))
                check->Changed = false;
            delete window.data();
        }
        CashierTest::TearDown();
    }
    // Finds the window of class T that is absent from the list taken before the entry call, so one
    // that was already open is not mistaken for the new one. If there is none it records a failure
    // and returns null, so callers still have to assert on the result.
    template <class T>
    T* Opened(const QWidgetList& before)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<T*>(widget); window && !before.contains(widget))
                return window;
        ADD_FAILURE() << "no window";
        return nullptr;
    }
    TfrmBankCheck* OpenBankCheck()
    {
        // This list has to be taken before the entry function runs, or the new window would be in
        // it and be skipped.
        const QWidgetList before = QApplication::topLevelWidgets();
        ShowBankCheck(408);
        return Opened<TfrmBankCheck>(before);
    }
    // Selects the row first, because the handlers get no row number and work on the current row.
    // The statement grid is driven through its event and the journal grid through the window's own
    // method. Row 0 is the heading, so lines start at 1.
    static void DoubleClick(TfrmBankCheck& window, bool statement, int row)
    {
        TStringExGrid& grid = statement ? *window.CheckGrid : *window.MainGrid;
        grid.SetRow(row);
        if (statement)
            grid.OnDblClick(&grid);
        else
            window.MainGridDblClick();
    }
    // Reads a line's mark from the account set instead of the window, so it shows what has been
    // saved. The text is IsCheck, a slash and IsAutoCheck: "0/" for an open line, "1/手" for one
    // checked by hand and "1/自" for one paired by the automatic run.
    QString Saved(const char* table, qint64 id)
    {
        // The key column depends on the table. Any name other than the journal's gets the
        // statement's key.
        const char* key = QString(table) == "AAAAAHU" ? "BankDailyAcntID" : "BankCheckBillID";
        return Fixture.OpenAccountSet()
            ->Scalar(QString("SELECT IsCheck || '/' || IsAutoCheck FROM %1 WHERE %2 = %3").arg(table, key).arg(id))
            .toString();
    }
};

TEST_F(BankCheckTest, LinesChosenByHandAreCheckedAndSaved)
{
    const qint64 journal = AddLine(1, Book->DateOf(3, 2), 500, 0, "收款");
    const qint64 other = AddLine(1, Book->DateOf(3, 3), 0, 80, "付款");
    // The bank credits what the company debits, so this credit of 500 is the counterpart of the
    // first journal line.
    const qint64 statement = AddLine(2, Book->DateOf(3, 2), 0, 500, "收款");
    ScopedResponder modal;
    TfrmBankCheck* window = OpenBankCheck();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->edtSubject->text(), "1002 - 银行存款");
    EXPECT_EQ(window->MainGrid->RowCount(), 30);
    EXPECT_EQ(window->MainGrid->Cells(5, 2), "付款");
    EXPECT_EQ(window->MainGrid->Cells(7, 2), "80");
    EXPECT_EQ(window->MainGrid->Cells(6, 2), "");

    modal.AnswerMessage("");
    // Nothing is chosen yet, so the manual check must stop at this message and open no result box.
    window->tbBalance->trigger();
    EXPECT_EQ(modal.Shown().last().Text, "请先选择(双击数据行)日记账和对账单中需要对账的行！");

    DoubleClick(*window, false, 1);
    DoubleClick(*window, false, 2);
    DoubleClick(*window, false, 2);  // chosen, then released
    DoubleClick(*window, true, 1);
    DoubleClick(*window, true, 5);   // a blank row does nothing
    EXPECT_EQ(window->MainGrid->Cells(1, 1), "√");
    EXPECT_EQ(window->MainGrid->Cells(1, 2), "");
    EXPECT_EQ(window->CheckGrid->Cells(1, 1), "√");
    QString verdict;
    // The box is modal and blocks the trigger call, so its handler has to be registered
    // beforehand. The verdict is copied out because the box is accepted inside the handler and is
    // read after it has closed.
    modal.OnDialogOf<TfrmMultiMsgBox>([&](TfrmMultiMsgBox& box) {
        verdict = box.labResult->text();
        EXPECT_EQ(box.labJournalDebit->text(), "500");
        EXPECT_EQ(box.labStatementCredit->text(), "500");
        box.accept();
    });
    window->tbBalance->trigger();
    EXPECT_EQ(verdict, "日记账与对账单金额相符，对账成功");
    // The grids show the mark and the check date straight away, while the database keeps the old
    // state until the save.
    EXPECT_EQ(window->MainGrid->Cells(1, 1), "手");
    EXPECT_EQ(window->MainGrid->Cells(8, 1), window->dtpCheckDate->date().toString("yyyy-MM-dd"));
    EXPECT_EQ(Saved("AAAAAHU", journal), "0/") << "nothing is written before the save";
    window->tbSave->trigger();
    EXPECT_FALSE(window->Changed);
    EXPECT_EQ(Saved("AAAAAHU", journal), "1/手");
    EXPECT_EQ(Saved("AAAAAHT", statement), "1/手");
    // The line that was chosen and then released takes no part in the check or the save.
    EXPECT_EQ(Saved("AAAAAHU", other), "0/");
}

TEST_F(BankCheckTest, TheAutomaticRunMarksItsPairsAndClosingAsksToSaveThem)
{
    // Two equal journal debits test the pairing order. The first takes statement row 1. The second
    // finds that row taken and row 2 on the wrong side, so it takes row 3. The 70 has no
    // counterpart and stays unmarked.
    const qint64 first = AddLine(1, Book->DateOf(3, 2), 500, 0);
    const qint64 second = AddLine(1, Book->DateOf(3, 3), 500, 0);
    AddLine(1, Book->DateOf(3, 4), 0, 70);
    const qint64 upper = AddLine(2, Book->DateOf(3, 2), 0, 500);
    AddLine(2, Book->DateOf(3, 3), 500, 0);  // the same side: never a pair
    const qint64 lower = AddLine(2, Book->DateOf(3, 5), 0, 500);
    ScopedResponder modal;
    TfrmBankCheck* window = OpenBankCheck();
    ASSERT_TRUE(window);
    modal.AnswerMessage("myok");
    window->tbCheck->trigger();
    EXPECT_EQ(modal.Shown().last().Text, "自动对账成功！");
    EXPECT_EQ(window->MainGrid->Cells(1, 1), "自");
    EXPECT_EQ(window->MainGrid->Cells(1, 2), "自");
    EXPECT_EQ(window->MainGrid->Cells(1, 3), "");
    EXPECT_EQ(window->CheckGrid->Cells(1, 1), "自");
    EXPECT_EQ(window->CheckGrid->Cells(1, 2), "");
    EXPECT_EQ(window->CheckGrid->Cells(1, 3), "自");
    // The run has made pairs and nothing is saved yet, which is the state in which closing asks
    // its question.
    EXPECT_TRUE(window->Balanced && window->Changed);

    // Yes makes the close itself save the run, so the four lines are read back without tbSave
    // being used.
    modal.AnswerSystemMessage(IDYES);
    window->close();
    EXPECT_EQ(modal.Shown().last().Text, "保存此次对账结果吗？");
    for (const auto& [table, id] : {std::pair{"AAAAAHU", first}, std::pair{"AAAAAHU", second}, std::pair{"AAAAAHT", upper},
                                    std::pair{"AAAAAHT", lower}})
        EXPECT_EQ(Saved(table, id), "1/自") << table << " " << id;
}

TEST_F(BankCheckTest, AnotherConnectionsReconciliationIsNeitherChosenNorLost)
{
    const qint64 journal = AddLine(1, Book->DateOf(3, 2), 500, 0);
    const qint64 statement = AddLine(2, Book->DateOf(3, 2), 0, 500);
    const qint64 spare = AddLine(1, Book->DateOf(3, 6), 10, 0);
    ScopedResponder modal;
    TfrmBankCheck* window = OpenBankCheck();
    ASSERT_TRUE(window);
    // Marks and saves one line through the server's engine in a run of its own, as a second user
    // would. Side 1 is the journal and side 2 the statement. The open window is told nothing, so
    // its grids go on showing the line as open.
    const auto reconcileElsewhere = [&](int side, qint64 id) {
        TBankReconciliationRun run;
        TBankReconciliation reconciliation(Book->Ledger(TServerFixture::kAdminId), run);
        reconciliation.Mark(side, id, false, Book->DateOf(3, 31));
        reconciliation.Save();
    };
    // The grid was loaded before this, so only the server can know that the second journal line is
    // already reconciled.
    reconcileElsewhere(1, spare);
    DoubleClick(*window, false, 2);
    EXPECT_EQ(window->MainGrid->Cells(1, 2), "") << "refused by the server, and nothing shown";

    DoubleClick(*window, false, 1);
    DoubleClick(*window, true, 1);
    modal.OnDialogOf<TfrmMultiMsgBox>([](TfrmMultiMsgBox& box) { box.accept(); });
    window->tbBalance->trigger();
    ASSERT_TRUE(window->Balanced && window->Changed);
    // Another connection's run saves the statement line first: this save is refused whole, and
    // the window stays open with its run.
    reconcileElsewhere(2, statement);
    // Two answers are queued in the order they are needed: Yes to the question about saving, then
    // OK to the message that the save failed.
    modal.AnswerSystemMessage(IDYES).AnswerMessage("myok");
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(modal.Shown().last().Text, "保存对账结果时失败，请检查！");
    // The journal line had no conflict of its own, but it must stay open too. Saving it alone
    // would leave half a pair reconciled.
    EXPECT_EQ(Saved("AAAAAHU", journal), "0/");
    // No drops the run, which is the way out of a window whose save keeps failing.
    modal.AnswerSystemMessage(IDNO);
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(BankCheckTest, CancellingARangeReleasesItsLinesOrSaysItHeldNone)
{
    const qint64 journal = AddLine(1, Book->DateOf(3, 2), 500, 0);
    const qint64 statement = AddLine(2, Book->DateOf(3, 2), 0, 500);
    {
        // The pair is reconciled and saved before the window opens, in a block of its own so that
        // the engine and its run are gone by then.
        TBankReconciliationRun run;
        TBankReconciliation reconciliation(Book->Ledger(TServerFixture::kAdminId), run);
        reconciliation.Mark(1, journal, false, Book->DateOf(3, 15));
        reconciliation.Mark(2, statement, false, Book->DateOf(3, 15));
        reconciliation.Save();
    }
    ScopedResponder modal;
    TfrmBankCheck* window = OpenBankCheck();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->MainGrid->Cells(5, 1), "") << "reconciled lines show only when asked";
    window->chkHaveChecked->click();
    EXPECT_EQ(window->MainGrid->Cells(1, 1), "手");
    EXPECT_EQ(window->MainGrid->Cells(8, 1), Book->DateOf(3, 15));

    // Sets the range on the window directly, accepts the range dialog as it stands and says Yes to
    // the confirmation. A range that holds nothing brings up one more message, so it needs one
    // more answer. All answers are queued before the action is triggered.
    const auto cancel = [&](const QString& start, const QString& end, bool nothingInRange) {
        window->RangeStart = start;
        window->RangeEnd = end;
        modal.OnDialog([](QDialog& dialog) { dialog.accept(); });
        modal.AnswerSystemMessage(IDYES);
        if (nothingInRange)
            modal.AnswerSystemMessage(1);
        window->tbDel->trigger();
    };
    // The start lies after the end, so no date can fall in the range and the pair must stay
    // reconciled.
    cancel(Book->DateOf(3, 20), Book->DateOf(3, 1), true);
    EXPECT_EQ(modal.Shown().last().Text, "注意！选择时间区域没有对账记录不能取消对账！");
    // The 1st to the 20th covers both the lines' own date, the 2nd, and their check date, the
    // 15th.
    cancel(Book->DateOf(3, 1), Book->DateOf(3, 20), false);
    // No answer is left over, so the dialogs and questions expected in both calls really came up.
    EXPECT_EQ(modal.Pending(), 0);
    // Reconciled lines are still being shown, so the row stays in the grid and only its mark goes.
    EXPECT_EQ(window->MainGrid->Cells(1, 1), "");
    EXPECT_EQ(Saved("AAAAAHT", statement), "0/");
}

// A seeded pair of journal and statement (pairs, near misses, duplicates, lines on one side only):
// after the automatic run and the save the reconciled lines are exactly the pairs of the rule's
// double loop over the grids as shown, and both sides' reconciled sums agree.
TEST_F(BankCheckTest, TheSavedAutomaticRunIsTheDoubleLoopsPairs)
{
    // The fixed seed gives the same lines on each run, so a failure can be repeated. Each draw
    // moves the sequence on, so adding or reordering draws changes the data.
    QRandomGenerator random(20261227);
    for (int i = 0; i < 40; ++i) {
        // Only eight base amounts, 100 to 107, are spread over 40 rounds, so duplicates are
        // certain. An extra fen on about one in five gives near misses.
        const double amount = 100 + random.bounded(8) + (random.bounded(5) == 0 ? 0.01 : 0);
        const bool debit = random.bounded(2) == 0;
        const QString date = Book->DateOf(3, 1 + int(random.bounded(20)));
        if (random.bounded(4) != 0)
            AddLine(1, date, debit ? amount : 0, debit ? 0 : amount);
        // Each side is left out about one time in four, which leaves lines without a counterpart.
        // The further fen falls only on statement debits: a journal credit of 103 may face 103.01,
        // which is not its pair.
        if (random.bounded(4) != 0)
            AddLine(2, date, debit ? 0 : amount + (random.bounded(6) == 0 ? 0.01 : 0), debit ? amount : 0);
    }
    ScopedResponder modal;
    TfrmBankCheck* window = OpenBankCheck();
    ASSERT_TRUE(window);
    // Reads a grid's lines in the order shown, with each line's ID from the link grid. The grid is
    // padded with blank rows, so the first row without an ID ends the list. An empty amount cell
    // reads as 0.
    const auto shown = [](const TStringExGrid& grid) {
        QList<QPair<qint64, TBankCheckRow>> rows;
        for (int r = 1; r < grid.RowCount() && !grid.LinkGrid()->Cells(1, r).isEmpty(); ++r) {
            TBankCheckRow row;
            row.Debit = grid.Cells(6, r).toDouble();
            row.Credit = grid.Cells(7, r).toDouble();
            rows.append({grid.LinkGrid()->Cells(1, r).toLongLong(), row});
        }
        return rows;
    };
    // Both grids are read before the automatic run, since the expected pairs depend on the order
    // of the open lines.
    const auto journal = shown(*window->MainGrid), statement = shown(*window->CheckGrid);
    QSet<qint64> expectedJournal, expectedStatement;
    // Statement rows already used, by index. With two journal debits of 103 and one statement
    // credit of 103, the upper journal row gets it and the lower one stays open.
    QSet<int> taken;
    for (const auto& [id, row] : journal)
        for (int s = 0; s < statement.size(); ++s)
            if (!taken.contains(s) && std::fabs(statement[s].second.Debit - row.Credit) <= AmountTolerance()
                && std::fabs(statement[s].second.Credit - row.Debit) <= AmountTolerance()) {
                taken.insert(s);
                expectedJournal.insert(id);
                expectedStatement.insert(statement[s].first);
                // One journal line takes one statement line. Without the break it would use up all
                // equal ones.
                break;
            }
    // Guards against a pass that proves nothing: with no expected pairs, a run that did nothing
    // would also match.
    ASSERT_FALSE(expectedJournal.isEmpty());
    modal.AnswerMessage("myok");
    window->tbCheck->trigger();
    window->tbSave->trigger();
    ASSERT_FALSE(window->Changed);
    const auto reconciled = [&](const char* table, const char* key) {
        QSet<qint64> ids;
        for (const QVariantList& row : Fixture.OpenAccountSet()->Query(QString("SELECT %1 FROM %2 WHERE IsCheck = 1").arg(key, table)))
            ids.insert(row[0].toLongLong());
        return ids;
    };
    EXPECT_EQ(reconciled("AAAAAHU", "BankDailyAcntID"), expectedJournal);
    EXPECT_EQ(reconciled("AAAAAHT", "BankCheckBillID"), expectedStatement);
    auto set = Fixture.OpenAccountSet();
    // The debits of one side are compared with the credits of the other. The sums are rounded to
    // whole fen, so small binary fractions in the stored amounts cannot make them differ.
    EXPECT_EQ(set->Scalar("SELECT round(sum(DebitTotal) * 100) FROM AAAAAHU WHERE IsCheck = 1").toLongLong(),
              set->Scalar("SELECT round(sum(LendTotal) * 100) FROM AAAAAHT WHERE IsCheck = 1").toLongLong());
    EXPECT_EQ(set->Scalar("SELECT round(sum(LendTotal) * 100) FROM AAAAAHU WHERE IsCheck = 1").toLongLong(),
              set->Scalar("SELECT round(sum(DebitTotal) * 100) FROM AAAAAHT WHERE IsCheck = 1").toLongLong());
}

// Takes over the window helpers and the teardown of BankCheckTest, and only gives the ledger check
// a test group of its own.
class RPAndAccountCheckTest : public BankCheckTest {};

TEST_F(RPAndAccountCheckTest, DaysOfBothSidesWithTheirDifferencesAndBalances)
{
    AddLine(1, Book->DateOf(3, 2), 500, 0);
    AddLine(1, Book->DateOf(3, 5), 0, 120);
    // The ledger side: this voucher matches the cashier's 500 on the 2nd, while the next one, on
    // the 9th, has no cashier line. The cashier's 120 on the 5th in turn has no voucher.
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 2), {{"1002", 500, 0, "收款"}, {"1001", 0, 500, "收款"}});
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 9), {{"1001", 40, 0, "提现"}, {"1002", 0, 40, "提现"}});
    ScopedResponder modal;
    modal.OnDialogOf<TfrmDailyQueryCond>([this](TfrmDailyQueryCond& dialog) {
        // The account is set both in the dialog's list and in its text box, so that the two agree
        // when OK is clicked.
        dialog.Subjects.Clear();
        dialog.Subjects.Add(Bank, "银行存款", "1002", 0);
        dialog.edtSubject->setText("1002 - 银行存款");
        dialog.btnOk->click();
    });
    const QWidgetList before = QApplication::topLevelWidgets();
    ShowRPAndAccountCheck(407);
    TfrmRPAndAccountCheck* window = Opened<TfrmRPAndAccountCheck>(before);
    ASSERT_TRUE(window);
    TStringExGrid& grid = *window->MainGrid;
    EXPECT_EQ(window->labSubject->text(), "1002 - 银行存款");
    // The bar in the caption parts the two header rows: the year stands above the month.
    EXPECT_EQ(grid.GridCols()->Items(0)->Caption(), Book->DateOf(3, 1).left(4) + "|月");
    EXPECT_GE(grid.HeaderHeight(), 2 * grid.fontMetrics().height()) << "both header rows show whole";
    // After month and day come debit, credit and balance, each as cashier, ledger and cashier
    // minus ledger. On the 5th the cashier falls to 500 - 120 = 380 against 500, a difference of
    // -120. On the 9th the ledger falls to 460, which leaves -80.
    const QList<QStringList> expected = {
        {"3", "2", "500", "500", "", "", "", "", "500", "500", ""},
        {"3", "5", "", "", "", "120", "", "120", "380", "500", "-120"},
        {"3", "9", "", "", "", "", "40", "-40", "380", "460", "-80"},
    };
    for (int row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(row + 1);
        EXPECT_EQ(RowTexts(grid, row + 1), expected[row]);
    }
    EXPECT_EQ(grid.RowCount(), 32);
}

}  // namespace
