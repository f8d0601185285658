// The report window's checks against the server: the rounding balance formulas stored per report
// and applied to the balance sheet in thousands, with the seeded pairs restoring its totals; the
// check equations of a statement and between the statements, evaluated against the working
// records, edited and stored in place of the old ones.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "server/ledger/Ledger.h"
#include "shell/ShellServerCalls.h"
#include "statements/BalanceFormula.h"
#include "statements/BalanceSheetReport.h"
#include "statements/DlgAutoRepData.h"
#include "statements/ReportRelationFormula.h"
#include "statements/core/ReportCalculation.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

// Each test gets a fresh account set in which 1001, 1122 and 1601 carry 1,006 each and 3001
// carries 3,018. The two sides agree before rounding, since 3 x 1,006 = 3,018, so a mismatch a
// test sees in thousands comes from the rounding alone.
class ReportChecksTest : public SetupTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the lines below write through Fixture into
        // the account set it provides.
        SetupTest::SetUp();
        Fixture.WriteSetValue("period", "3");
        // Three assets of 1,006 on three rows and a capital of 3,018: in thousands each asset
        // rounds up and the sum of the current assets is one cent over their rounded total.
        auto db = Fixture.OpenAccountSet();
        // Worked in thousands: 1.006 shows as 1.01 and three of them make 3.03, while 3.018 shows
        // as 3.02.
        db->Exec("UPDATE AAAAAGE SET DebitTTL00 = 1006 WHERE CodeName IN ('1001', '1122', '1601')");
        db->Exec("UPDATE AAAAAGE SET LendTTL00 = 3018 WHERE CodeName = '3001'");
        // Both updates change the account rows by plain SQL, past the ledger, so the opening
        // balances are rebuilt after them and not before.
        TLedger(db->Handle(), "00000").RebuildOpeningBalances();
    }

    // Calculates the statement for March in its window, which stores its working record.
    static void CalculateMarch(int moduleNo, int tag)
    {
        // The window lives only inside this helper. What a test can use afterwards is the record
        // stored on the server, not anything held in the window.
        TfrmZcfz window(moduleNo, tag);
        // A failed ASSERT returns from this helper alone; the calling test runs on and then fails
        // where it misses the working record.
        ASSERT_TRUE(window.OpenReportWindow());
        ScopedResponder modal;
        // The answer is registered before the refresh, because the dialog is modal and
        // tbRefreshClick does not return until it is closed.
        modal.OnDialogOf<TDlgAutoRepData>([](TDlgAutoRepData& dialog) { dialog.btnOK->click(); });
        window.tbRefreshClick();
    }

    // The texts of the standard messages shown since the count given.
    static QStringList MessagesShown(const ScopedResponder& modal, int from = 0)
    {
        // The responder records dialogs as well as standard messages, so the kind is checked. The
        // start index counts all recorded modals: callers take it from Shown().size(), not from
        // the length of an earlier result of this method.
        QStringList texts;
        for (int i = from; i < modal.Shown().size(); ++i)
            if (modal.Shown()[i].kind == TShownModal::SystemMessage)
                texts << modal.Shown()[i].Text;
        return texts;
    }

    // The value of a sum of cells ("D2+D5-D7") on the value grid.
    static double SumOfCells(const TStringExGrid& grid, const QString& formula)
    {
        // One term is an optional sign, one capital letter and a row number. A column beyond Z or
        // a bracket is not understood, and text that does not match is passed over without an
        // error.
        static const QRegularExpression term(QStringLiteral("([+-]?)([A-Z])(\\d+)"));
        double sum = 0;
        for (const QRegularExpressionMatch& m : term.globalMatch(formula)) {
            // Letters start at grid column 1, because column 0 is not a cell column: "D5" gives
            // 'D' - 'A' + 1 = 4 and row 5. A blank cell converts to 0 and adds nothing.
            const double value = grid.Cells(m.captured(2).at(0).unicode() - 'A' + 1, m.captured(3).toInt()).toDouble();
            // The first term usually has no sign and counts as plus, so only an explicit minus
            // subtracts.
            sum += m.captured(1) == "-" ? -value : value;
        }
        return sum;
    }
};

TEST_F(ReportChecksTest, FormulasAreStoredPerReportAndReadBackAsSaved)
{
    ScopedResponder modal;
    // The standard balance sheet's pairs and three digits, as seeded.
    modal.OnDialogOf<TfmBalanceFormula>([](TfmBalanceFormula& dialog) {
        EXPECT_EQ(dialog.udDigital->value(), 3);
        EXPECT_EQ(dialog.gdData->Cells(1, 1), "C26");
        EXPECT_EQ(dialog.gdData->Cells(3, 1), "C14+C25");
        dialog.btnExit->click();
    });
    QString formulas;
    // A digit count cannot be -1, so finding it unchanged afterwards shows that the cancelled
    // dialog did not write to the output.
    int digits = -1;
    EXPECT_FALSE(ShowBalanceFormula(ReportTag::BalanceSheet, formulas, digits));
    EXPECT_EQ(digits, -1) << "退出 hands nothing back";

    // Fifteen pairs typed with blanks into a report without a row, the seventh a cell only.
    modal.OnDialogOf<TfmBalanceFormula>([](TfmBalanceFormula& dialog) {
        EXPECT_EQ(dialog.udDigital->value(), 0);
        EXPECT_EQ(dialog.gdData->RowCount(), 12);
        // One heading row, fifteen pairs and a spare empty row make 17. The spare row must not
        // become a sixteenth pair when the grid is saved.
        dialog.gdData->SetRowCount(17);
        for (int row = 1; row <= 15; ++row) {
            dialog.gdData->SetCells(1, row, QString(" C %1 ").arg(row));
            // Row 7 gets a lone blank on the right, which must end up as an empty formula. The
            // other rows test blanks inside a formula: "A3 + B3" has to become "A3+B3".
            dialog.gdData->SetCells(3, row, row == 7 ? QString(" ") : QString("A%1 + B%1").arg(row));
        }
        dialog.udDigital->setValue(2);
        // Saving leaves the dialog open, so the cleaned texts can be read from the grid before OK
        // closes it and hands the formulas to the caller.
        dialog.btnSave->click();
        EXPECT_EQ(dialog.gdData->Cells(1, 3), "C3") << "the blanks are removed in the grid too";
        dialog.btnOK->click();
    });
    EXPECT_TRUE(ShowBalanceFormula(77, formulas, digits));
    EXPECT_EQ(digits, 2);
    const QList<TBalancePair> pairs = ReadBalancePairs(formulas);
    ASSERT_EQ(pairs.size(), 15);
    // Index 6 is grid row 7. The pair without a formula keeps its place; were it dropped, the
    // later pairs would move up and the size would be 14.
    EXPECT_EQ(pairs[6].Cell, "C7");
    EXPECT_EQ(pairs[6].Formula, "");
    EXPECT_EQ(Value("SELECT Memo FROM AAAAAGQ WHERE SelfID = 77").toString(), formulas);
    EXPECT_EQ(Value("SELECT Digital FROM AAAAAGQ WHERE SelfID = 77").toInt(), 2);

    // Read back: fifteen rows, and saved again as they are; an update, not a second row.
    modal.OnDialogOf<TfmBalanceFormula>([](TfmBalanceFormula& dialog) {
        // The grid is now sized by the stored text: the heading and fifteen pairs, with no spare
        // row and no minimum of 12.
        EXPECT_EQ(dialog.gdData->RowCount(), 16);
        EXPECT_EQ(dialog.gdData->Cells(1, 15), "C15");
        EXPECT_EQ(dialog.gdData->Cells(3, 15), "A15+B15");
        EXPECT_EQ(dialog.gdData->Cells(2, 15), "=");
        EXPECT_EQ(dialog.udDigital->value(), 2);
        // DeleteDataRow works on the current row, so the row is selected first. The rows below
        // move up: C2 takes row 1 and 16 rows become 15.
        dialog.gdData->SetRow(1);
        dialog.DeleteDataRow();
        EXPECT_EQ(dialog.gdData->Cells(1, 1), "C2");
        EXPECT_EQ(dialog.gdData->RowCount(), 15);
        // The save button has already stored the fourteen pairs, so leaving by the exit button
        // does not undo them. The result of the call is therefore not looked at.
        dialog.btnSave->click();
        dialog.btnExit->click();
    });
    ShowBalanceFormula(77, formulas, digits);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGQ WHERE SelfID = 77").toInt(), 1);
    EXPECT_EQ(ReadBalancePairs(Value("SELECT Memo FROM AAAAAGQ WHERE SelfID = 77").toString()).size(), 14);
}

TEST_F(ReportChecksTest, ARefusedRoundingSaveSaysSoAndKeepsTheDialogOpen)
{
    // The rights are one character each, counted from 1, so right n stands at index n - 1.
    QString rights(500, QLatin1Char('1'));
    rights[152] = QLatin1Char('0');  // 153, the rounding balance
    Fixture.AddOperator(TServerFixture::kDbName, "00009", "制表员", "pw", false, rights);
    // The new module has to be made the global one and given port and database before it
    // reconnects; only then is the password verified and the operator set. The dialog works
    // through DataModule1, so it then acts for the clerk.
    Module = std::make_unique<TDataModule1>();
    DataModule1 = Module.get();
    Module->ComConnect->Port = Fixture.Port();
    Module->CurrentDatabase = TServerFixture::kDbName;
    ASSERT_TRUE(Module->ReconnectServer());
    ASSERT_TRUE(VerifyOperatorPassword("00009", "pw"));
    Module->SetLoggedInOperator("00009", "制表员", false, rights);
    ScopedResponder modal;
    modal.OnDialogOf<TfmBalanceFormula>([&](TfmBalanceFormula& dialog) {
        dialog.udDigital->setValue(2);
        // The answer is queued inside the dialog's handler, before the click, since the message
        // comes up while btnSave->click() is still running.
        modal.AnswerSystemMessage(IDOK);
        dialog.btnSave->click();
        EXPECT_TRUE(dialog.isVisible());
        // The typed value is still there after the refusal, so the user can try again without
        // entering it anew, while the database keeps its 3.
        EXPECT_EQ(dialog.udDigital->value(), 2);
        dialog.btnExit->click();
    });
    QString formulas;
    int digits = 0;
    EXPECT_FALSE(ShowBalanceFormula(ReportTag::BalanceSheet, formulas, digits));
    EXPECT_EQ(MessagesShown(modal), QStringList{"连接服务器出错。请检查网络！"});
    EXPECT_EQ(Value("SELECT Digital FROM AAAAAGQ WHERE SelfID = -1").toInt(), 3);
}

TEST_F(ReportChecksTest, TheBalanceSheetInThousandsKeepsItsTotals)
{
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    EXPECT_EQ(window.MainGrid->Cells(4, 26), "3018");
    ScopedResponder modal;
    // The dialog is confirmed untouched, so the seeded pairs and three digits are what the window
    // applies.
    modal.OnDialogOf<TfmBalanceFormula>([](TfmBalanceFormula& dialog) { dialog.btnOK->click(); });
    window.acBalanceFormula->trigger();

    EXPECT_EQ(window.MainGrid->Cells(1, 26), "资产总计");
    // Columns 3 and 4 hold the asset amounts, and the matching amounts of the other side lie four
    // columns further on, in 7 and 8. Both totals must show the same 3.02.
    for (int col : {3, 4}) {
        SCOPED_TRACE(col);
        EXPECT_EQ(window.MainGrid->Cells(col, 26), "3.02");
        EXPECT_EQ(window.MainGrid->Cells(col + 4, 25), "3.02") << "负债和所有者权益总计";
    }
    // The carry grid holds the unrounded amounts behind a mark. Both cells here were rounded up:
    // 3.018 to 3.02 and 1.006 to 1.01.
    EXPECT_EQ(window.gdCarry->Cells(4, 26), ">3.018");
    EXPECT_EQ(window.gdCarry->Cells(4, 5), ">1.006");
    // Two assets of 1.006 make 2.012, shown as 2.01, but their cells rounded singly make 1.01 +
    // 1.01 = 2.02. Row 2 gives up the cent, and 1.00 + 1.01 = 2.01 fits again.
    EXPECT_EQ(window.MainGrid->Cells(4, 2), "1") << "the asset with the smaller marked value gives the cent";
    EXPECT_EQ(window.MainGrid->Cells(4, 5), "1.01");
    // The pairs are taken from the database and not listed here, so each seeded pair is checked,
    // also one added later. The left cell goes through SumOfCells as a sum of one term.
    for (const TBalancePair& pair : ReadBalancePairs(Value("SELECT Memo FROM AAAAAGQ WHERE SelfID = -1").toString())) {
        SCOPED_TRACE((pair.Cell + " = " + pair.Formula).toStdString());
        // The tolerance absorbs the noise of adding doubles and is far below a cent, so a real
        // rounding difference still fails.
        EXPECT_NEAR(SumOfCells(*window.MainGrid, pair.Cell), SumOfCells(*window.MainGrid, pair.Formula), 1e-9);
    }

    // Rounding is for the screen only: the next calculation shows the amounts again.
    window.CalculateReport();
    EXPECT_EQ(window.MainGrid->Cells(4, 26), "3018");
}

TEST_F(ReportChecksTest, ClientTextWritesTheFormulasOnlyWithTheirRight)
{
    QString rights(500, QLatin1Char('1'));
    rights[152] = QLatin1Char('0');  // 153, the rounding balance
    rights[158] = QLatin1Char('0');  // 159, the check equations
    Fixture.AddOperator(TServerFixture::kDbName, "00009", "制表员", "pw", false, rights);
    // The clerk gets a separate connection, and DataModule1 stays with the administrator for the
    // last check of the test.
    auto clerk = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*clerk, TServerFixture::kDbName, "00009", "pw"), 0);
    // Update, delete and insert are tried on both tables, as a check on only one kind of statement
    // would leave the formulas open to the others.
    for (const char* sql : {"update AAAAAGQ set Digital = 5 where SelfID = -1", "delete from AAAAAGQ",
                            "insert into AAAAAGQ (SelfID, Memo, Digital) values (5, 'C1', 1)",
                            "delete from AAAAAGL", "update AAAAAGL set LFormula = 'C1'",
                            "insert into AAAAAGL (LTypeID, LFormula, RTypeID, RFormula, Tag) values (0, 'C1', 0, 'C2', -1)"}) {
        SCOPED_TRACE(sql);
        EXPECT_LT(ShellServer::OpenSQLText(*clerk->GetAppServer(), sql), 0);
    }
    // The statuses alone do not prove that nothing was written, so the tables are read too: 3
    // rules out the update, one row rules out the insert and the delete.
    EXPECT_EQ(Value("SELECT Digital FROM AAAAAGQ WHERE SelfID = -1").toInt(), 3);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGQ").toInt(), 1);
    // No 'C1' means that neither the update nor the insert got through, and the count after it
    // that the delete did not.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGL WHERE LFormula = 'C1'").toInt(), 0);
    EXPECT_GT(Value("SELECT count(*) FROM AAAAAGL").toInt(), 0);
    // The same kind of statement passes for an operator with the right, so the refusals above come
    // from the missing rights and not from the table or the form of the text.
    EXPECT_EQ(ShellServer::OpenSQLText(*DataModule1->GetServer(), "update AAAAAGQ set Digital = 4 where SelfID = -1"), 0)
        << "the administrator holds both rights";
}

TEST_F(ReportChecksTest, InReportEquationsAreCheckedAgainstTheWorkingRecordAndStoredWhole)
{
    // The dialog takes its figures from the stored working record, so the statement has to be
    // calculated before the equations are opened.
    CalculateMarch(212, ReportTag::BalanceSheet);
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    EXPECT_TRUE(window.tbConversion->isVisible());
    EXPECT_TRUE(window.tbCompare->isVisible());
    ScopedResponder modal;
    // The expectations inside the handler run only if the dialog appears; without this flag the
    // test would pass when it never opened.
    bool opened = false;
    // The check runs while the dialog opens and shows its result at once, so the answer must be
    // waiting before the action is triggered.
    modal.AnswerSystemMessage(IDOK);
    modal.OnDialogOf<TfmReportRelationFormula>([&](TfmReportRelationFormula& dialog) {
        opened = true;
        EXPECT_EQ(dialog.windowTitle(), "表内勾稽关系");
        // In both grids column 2 holds the formula and column 3 the figure worked out for it.
        EXPECT_EQ(dialog.gdLeft->Cells(2, 2), "D26");
        EXPECT_EQ(dialog.gdRight->Cells(2, 2), "H25");
        EXPECT_EQ(dialog.gdLeft->Cells(3, 2), "3018") << "资产总计 of the working record";
        EXPECT_EQ(dialog.gdRight->Cells(3, 1), "3018");
        EXPECT_EQ(dialog.gdLeft->RowCount(), 12);
        dialog.btnClose->click();
    });
    window.tbConversion->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(MessagesShown(modal), QStringList{"等式平衡！"}) << "checked once as it opens";
}

TEST_F(ReportChecksTest, SidesCompareAsTwoDecimalAmountsAndAFormulaErrorStopsTheCheck)
{
    CalculateMarch(212, ReportTag::BalanceSheet);
    TfmReportRelationFormula dialog(ReportTag::BalanceSheet, true);
    ASSERT_TRUE(dialog.LoadEquations());
    ScopedResponder modal;
    const struct {
        const char* Left;
        const char* Right;
        bool Balanced;
    } cases[] = {
        {"100.004", "100", true},      // both read as 100.00
        {"100.01", "100", false},
        {"", "", true},                // both empty: 0 = 0
        {"D26", "=C26", true},         // "D26" typed without "=" reads as =D26
        {"D 26 - D14", "D25", true},   // blanks removed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Left) + " = " + c.Right);
        // The responder keeps the messages of all cases, so each case compares only what was shown
        // after this point.
        const int before = int(modal.Shown().size());
        modal.AnswerSystemMessage(IDOK);
        // The seeded equations of the balance sheet fill rows 1 and 2 and do balance, so row 3
        // alone decides the result of each case.
        dialog.gdLeft->SetCells(2, 3, QString::fromUtf8(c.Left));
        dialog.gdRight->SetCells(2, 3, QString::fromUtf8(c.Right));
        // The figures of the case before are cleared, so that none of them can be taken for a
        // result of this one.
        dialog.gdLeft->SetCells(3, 3, QString());
        dialog.gdRight->SetCells(3, 3, QString());
        EXPECT_EQ(dialog.CheckEquations(), c.Balanced);
        EXPECT_EQ(MessagesShown(modal, before), QStringList{c.Balanced ? "等式平衡！" : "等式不平，请检查报表公式及单元格计算式!"});
        // An unbalanced row turns red on both sides. The balanced cases after the unbalanced one
        // also show that the colour is taken back by the next check.
        EXPECT_EQ(dialog.gdLeft->GetRowColor(3) == QColor(Qt::red), !c.Balanced);
        EXPECT_EQ(dialog.gdRight->GetRowColor(3) == QColor(Qt::red), !c.Balanced);
        EXPECT_NE(dialog.gdLeft->GetRowColor(1), QColor(Qt::red));
    }
    const int before = int(modal.Shown().size());
    modal.AnswerSystemMessage(IDOK);
    // The bracket is never closed. The call returns false just as for an unbalanced equation, so
    // only the message tells the two apart.
    dialog.gdLeft->SetCells(2, 3, "(D26");
    EXPECT_FALSE(dialog.CheckEquations());
    EXPECT_EQ(MessagesShown(modal, before), QStringList{"语法错误，请检查"}) << "the error alone, no result message";
}

TEST_F(ReportChecksTest, CrossReportEquationsReadTheStatementOfEachSide)
{
    // Each side may refer to a different statement, so the three are calculated first, each
    // leaving a working record of its own.
    for (const auto& [moduleNo, tag] : {std::pair{212, -1}, {213, -2}, {214, -4}})
        CalculateMarch(moduleNo, tag);
    TfmReportRelationFormula dialog(0, false);
    ASSERT_TRUE(dialog.LoadEquations());
    EXPECT_EQ(dialog.gdLeft->Cells(1, 1), "利润表");
    EXPECT_EQ(dialog.gdRight->Cells(1, 1), "利润分配表");
    EXPECT_EQ(dialog.gdLeft->Cells(1, 2), "资产负债表");
    ScopedResponder modal;
    // One answer is queued for each of the two checks below.
    modal.AnswerSystemMessage(IDOK).AnswerSystemMessage(IDOK);
    EXPECT_TRUE(dialog.CheckEquations());
    // A side moved to the balance sheet through the chooser reads 资产总计 there.
    dialog.gdLeft->SetCells(2, 3, "D26");
    // The right side is a plain number and reads no cell, so whether row 3 balances depends only
    // on the report chosen for the left side.
    dialog.gdRight->SetCells(1, 3, "利润表");
    dialog.gdRight->SetCells(2, 3, "3018");
    dialog.gdLeft->SetCol(1);
    dialog.gdLeft->SetRow(3);
    bool canSelect = true;
    // The selection event is called by hand after the current cell is set, since no user clicks
    // the grid here. Selecting column 1 brings up the report chooser.
    dialog.gdLeft->OnSelectCell(dialog.gdLeft, 1, 3, canSelect);
    // The dialog itself is never shown, so isVisible() would be false in any case; isHidden()
    // tells whether the chooser was hidden explicitly.
    ASSERT_FALSE(dialog.cbReport->isHidden());
    dialog.cbReport->setCurrentIndex(0);
    EXPECT_EQ(dialog.gdLeft->Cells(1, 3), "资产负债表");
    EXPECT_TRUE(dialog.CheckEquations());
    EXPECT_EQ(dialog.gdLeft->Cells(3, 3), "3018");
    // The extra brackets keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(MessagesShown(modal), (QStringList{"等式平衡！", "等式平衡！"}));
}

TEST_F(ReportChecksTest, ASaveReplacesTheTagsEquationsAndARefusedOneLeavesThemWhole)
{
    TfmReportRelationFormula dialog(ReportTag::IncomeStatement, true);
    ASSERT_TRUE(dialog.LoadEquations()) << "a statement never calculated opens without figures";
    const int seeded = Value("SELECT count(*) FROM AAAAAGL WHERE Tag = -2").toInt();
    ASSERT_EQ(seeded, 6);
    // All rows are emptied first, so what is stored afterwards comes only from the two cells set
    // below.
    for (int row = 1; row < dialog.gdLeft->RowCount(); ++row) {
        dialog.gdLeft->SetCells(2, row, QString());
        dialog.gdRight->SetCells(2, row, QString());
    }
    dialog.gdLeft->SetCells(2, 3, "C1");
    // Row 7 is the last row with text and has it on the right only, so either side must count when
    // the end is sought. The apostrophe tests the quoting in the SQL text.
    dialog.gdRight->SetCells(2, 7, "O'Neil");
    ASSERT_TRUE(dialog.SaveEquations());
    EXPECT_EQ(Sql("SELECT LFormula, RFormula FROM AAAAAGL WHERE Tag = -2 ORDER BY ID"),
              (QList<QVariantList>{{"", ""}, {"", ""}, {"C1", ""}, {"", ""}, {"", ""}, {"", ""}, {"", "O'Neil"}}))
        << "rows 1 to 7, the empty ones included";
    // Only negative tags belong to reports here, so a row with a positive tag would be a leftover
    // of the save's temporary step.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGL WHERE Tag > 0").toInt(), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGL WHERE Tag = -1").toInt(), 2) << "another tag's stay";

    // An operator without right 159: refused, said so, the stored equations as they were and
    // nothing left under a temporary tag.
    QString rights(500, QLatin1Char('1'));
    rights[158] = QLatin1Char('0');
    Fixture.AddOperator(TServerFixture::kDbName, "00009", "制表员", "pw", false, rights);
    // The dialog was opened under the old module, but its next save goes through whatever
    // DataModule1 points to then, now the clerk's connection.
    Module = std::make_unique<TDataModule1>();
    DataModule1 = Module.get();
    Module->ComConnect->Port = Fixture.Port();
    Module->CurrentDatabase = TServerFixture::kDbName;
    ASSERT_TRUE(Module->ReconnectServer());
    ASSERT_TRUE(VerifyOperatorPassword("00009", "pw"));
    Module->SetLoggedInOperator("00009", "制表员", false, rights);
    // The edit makes the refused save differ from what is stored.
    dialog.gdLeft->SetCells(2, 1, "C2");
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    EXPECT_FALSE(dialog.SaveEquations());
    EXPECT_EQ(MessagesShown(modal), QStringList{"连接服务器出错。请检查网络！"});
    // Seven rows show that the old equations were neither deleted ahead of the refused insert nor
    // joined by new ones.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGL WHERE Tag = -2").toInt(), 7);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGL WHERE Tag > 0").toInt(), 0);
}

}  // namespace
