// The financial report window against the server on a standard set with a posted voucher: the
// balance sheet opened for the current period balances, a formula typed on the formula tab is
// calculated at once and saved, the lock and the audit are stored for their operator, and a
// calculation after a period choice stores the working record with its values; report files
// written from either tab and read back into the values or the formulas.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "server/ledger/Ledger.h"
#include "statements/BalanceSheetReport.h"
#include "statements/DlgAutoRepData.h"
#include "statements/EditUserReport.h"
#include "statements/core/ReportCalculation.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

namespace {

// Drives the report window through its own commands and compares its grids with the rows in
// AAAAAGN and AAAAAGK. SetUp leaves 1000 of opening balance and one posted sale of 234.5 in period
// 3, from which the expected totals follow: 1000 in February and 1234.5 in March. Formulas pass
// from FormulaEdit and FormulaGrid into gdPool once committed, and their results into MainGrid,
// where a result stands one row higher than its formula. A command that opens a dialog blocks
// until it is answered, so the tests register the answers with a ScopedResponder before they
// trigger it.
class FinancialReportTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        // The current period has to be set before a window opens, as the report is opened for it.
        Fixture.WriteSetValue("period", "3");
        auto db = Fixture.OpenAccountSet();
        // Debit and credit openings are equal, so the sheet balances before the voucher is added.
        // They are written straight into the accounts, and RebuildOpeningBalances then has to
        // bring the ledger's balances into line.
        db->Exec("UPDATE AAAAAGE SET DebitTTL00 = 1000 WHERE CodeName = '1001'");
        db->Exec("UPDATE AAAAAGE SET LendTTL00 = 1000 WHERE CodeName = '3001'");
        TLedger admin(db->Handle(), "00000");
        admin.RebuildOpeningBalances();
        // A second operator besides 00000, who enters the voucher here and takes part in the tests
        // about locks and audits of others. The same string of 500 ones is passed again when a
        // test logs this operator in.
        db->Exec("INSERT INTO AAAAAHA (PersonID, ShortName, CodeName, LongName, IsManager, [Limit], Password)"
                 " VALUES ('00001', 'm', 'm', 'm', 0, '" + QString(500, '1') + "', '')");
        TLedger maker(db->Handle(), "00001");
        TVoucherHeaderInput header;
        // The first day of period 3, so the sale counts in March and not yet in February.
        header.Date = Value("SELECT StartDate FROM AAAAAGH WHERE Period = 3").toString();
        header.VoucherTypeID = 1;
        header.Summary = "销售";
        const qint64 bill = maker.AddVoucherHeader(header);
        // The two lines balance at 234.5: cash on the debit side and income on the credit side.
        // The income account is not closed, so the sum reaches equity only through the year's
        // profit.
        for (const auto& [code, debit, credit] : {std::tuple{"1001", 234.5, 0.0}, std::tuple{"5001", 0.0, 234.5}}) {
            TVoucherLineInput line;
            line.BillID = bill;
            line.AccountID = Value(QString("SELECT SelfID FROM AAAAAGE WHERE CodeName = '%1'").arg(code)).toString();
            line.Debit = debit;
            line.Credit = credit;
            line.Comment = "销售";
            maker.AddVoucherLine(line);
        }
        // The steps build on each other: the voucher is committed by its maker, then audited, then
        // posted by 00000.
        maker.CommitVoucher(bill);
        admin.ChangeState(TReviewAction::Audit, bill);
        admin.ChangeState(TReviewAction::Post, bill);
    }

    // Runs the report file command with the file named in its dialog; the standard messages shown.
    static QStringList RunFileCommand(QAction* command, const QString& file, int messages = 1)
    {
        // The count of messages must match what the command shows after the file dialog. The texts
        // come back in the order shown, so a caller can compare them with the one it expects.
        ScopedResponder modal;
        modal.OnDialogOf<QFileDialog>([file](QFileDialog& dialog) {
            dialog.selectFile(file);
            // QFileDialog keeps accept() protected while QDialog has it public. The call through
            // the base is still virtual, so the file dialog's own handling of the chosen file
            // runs.
            static_cast<QDialog&>(dialog).accept();
        });
        for (int i = 0; i < messages; ++i)
            modal.AnswerSystemMessage(IDOK);
        command->trigger();
        QStringList texts;
        // The file dialog is itself among the windows shown, so only the standard messages are
        // collected.
        for (const TShownModal& shown : modal.Shown())
            if (shown.kind == TShownModal::SystemMessage)
                texts << shown.Text;
        return texts;
    }

    // A copy of the whole grid with its heading row, taken so that a later state can be compared
    // with an earlier one in a single check.
    static QList<QStringList> CellsOf(const TStringExGrid& grid)
    {
        QList<QStringList> rows;
        for (int row = 0; row < grid.RowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < grid.ColCount(); ++col)
                cells << grid.Cells(col, row);
            rows << cells;
        }
        return rows;
    }

    // Each test gets a fresh fixture and so an empty folder, which is removed together with its
    // files when the test ends.
    QTemporaryDir Folder;

    // The row of the value grid whose column holds the caption.
    static int RowOf(const TStringExGrid& grid, int col, const QString& caption)
    {
        // Row 0 holds the headings. A caption that is not found gives -1, which the callers rule
        // out with a check for a row above 0.
        for (int row = 1; row < grid.RowCount(); ++row)
            if (grid.Cells(col, row) == caption)
                return row;
        return -1;
    }
};

TEST_F(FinancialReportTest, BalanceSheetOpensBalancedAndAFormulaTypedIsCalculatedAndSaved)
{
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    EXPECT_EQ(window.windowTitle(), "资产负债表");
    EXPECT_EQ(window.TabControl1->tabText(0), "2024年03月报表");
    const int assets = RowOf(*window.MainGrid, 1, "资产总计");
    ASSERT_GT(assets, 0);
    // The opening 1000 and the sale of 234.5. The cell holds the plain number; the two decimals
    // are added only when it is drawn.
    EXPECT_EQ(window.MainGrid->Cells(4, assets), "1234.5");
    EXPECT_EQ(window.MainGrid->FormatNumberText(4, "1234.5"), "1234.50") << "an amount is shown as money";
    EXPECT_EQ(window.MainGrid->FormatNumberText(2, "5"), "5") << "行次 is no amount";
    int right = -1;
    for (int row = 1; row < window.MainGrid->RowCount(); ++row)
        if (window.MainGrid->Cells(5, row) == "负债和所有者权益总计")
            right = row;
    ASSERT_GT(right, 0);
    EXPECT_EQ(window.MainGrid->Cells(8, right), "1234.5") << "the unclosed income is in the retained earnings";
    // The opening columns of both halves must agree as well, at the foot of the sheet.
    EXPECT_EQ(window.MainGrid->Cells(3, assets), window.MainGrid->Cells(7, right));

    // A formula typed in the edit box of the formula tab: calculated at once, then saved.
    window.SetTab(1);
    window.FormulaGrid->SetCol(3);
    window.FormulaGrid->SetRow(3);
    // Grid column 3 is C, and the formula grid has one more row at the top than the values, so
    // grid row 3 is cell row 2. The result is therefore read from row 2 of the value grid.
    EXPECT_EQ(window.pnlCell->text(), "C2");
    window.FormulaEdit->setText("=1+2*3");
    // setText clears the edit's modified flag, so it is set by hand to stand for typing; the key
    // press then commits the text as a changed formula.
    window.FormulaEdit->setModified(true);
    QTest::keyClick(window.FormulaEdit, Qt::Key_Return);
    EXPECT_EQ(window.MainGrid->Cells(3, 2), "7");
    window.tbSave->trigger();
    // The formulas are stored as rows under SelfID -100 in the order of their ID, so cell row 2 is
    // the second of them, at offset 1.
    EXPECT_EQ(Value("SELECT C FROM AAAAAGK WHERE SelfID = -100 ORDER BY ID LIMIT 1 OFFSET 1").toString(), "=1+2*3");
}

// Each statement's caption, columns and commands; the cash-flow statement in five columns when
// the accounting system is 9.
TEST_F(FinancialReportTest, EachStatementHasItsColumnsAndItsCommands)
{
    const struct {
        int Tag;
        const char* Vocation;
        const char* Caption;
        QStringList Columns;
        // Whether the check command is visible, and whether the conversion and compare commands
        // are.
        bool Check, Equations;
    } cases[] = {
        {ReportTag::BalanceSheet, "1", "资产负债表",
         {"序号", "资产", "行次", "年初数", "期末数", "负债及所有者权益", "行次　", "年初数　", "期末数　"}, true, true},
        {ReportTag::IncomeStatement, "1", "利润表", {"序号", "项目", "行次", "本月数", "本年累计数"}, true, true},
        {ReportTag::CashFlowStatement, "1", "现金流量表", {"序号", "项目", "行次", "金额"}, true, false},
        {ReportTag::CashFlowStatement, "9", "现金流量表", {"序号", "项目", "行次", "本期金额", "上期金额"}, true, false},
        {ReportTag::ProfitDistribution, "1", "利润分配表", {"序号", "项目", "行次", "本年实际", "上年实际"}, false, true},
    };
    // The cash-flow statement reads the set's items.
    Fixture.OpenAccountSet()->Exec(
        "INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName) VALUES (1, 0, 0, '01', '经营活动')");
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.Tag).arg(c.Vocation).toStdString());
        // Written before the window is built, since the columns depend on it: the cash-flow
        // statement has one amount column under 1 and two under 9.
        Fixture.WriteSetValue("AccountVocation", c.Vocation);
        TfrmZcfz window(212, c.Tag);
        ASSERT_TRUE(window.OpenReportWindow());
        EXPECT_EQ(window.windowTitle(), c.Caption);
        EXPECT_EQ(window.lblCaption->text(), c.Caption);
        QStringList columns;
        for (int col = 0; col < window.MainGrid->ColCount(); ++col)
            columns << window.MainGrid->Cells(col, 0);
        EXPECT_EQ(columns, c.Columns);
        EXPECT_EQ(window.MainGrid->FormatNumberText(3, "5"), "5.00") << "the first amount column";
        EXPECT_EQ(window.tbCheckFormula->isVisible(), c.Check);
        EXPECT_EQ(window.tbConversion->isVisible(), c.Equations);
        EXPECT_EQ(window.tbCompare->isVisible(), c.Equations);
    }
}

TEST_F(FinancialReportTest, LockAuditAndAPeriodChoiceAreStored)
{
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    window.tbLockFormula->trigger();
    EXPECT_TRUE(window.State.Locked);
    EXPECT_TRUE(window.FormulaEdit->isReadOnly());
    // The lock is kept in the working record, the one with Tag -1000, under the number of the
    // operator who set it.
    EXPECT_EQ(Value("SELECT LockEID FROM AAAAAGN WHERE Tag = -1000").toString(), "00000");

    // Lives to the end of the test; each further answer is added just before the command that
    // needs it.
    ScopedResponder modal;
    modal.OnDialogOf<TfmEditUserReport>([](TfmEditUserReport& dialog) {
        EXPECT_EQ(dialog.EName->text(), "2024年03月报表");
        EXPECT_TRUE(dialog.mmMemo->toPlainText().startsWith("制表单位:"));
        // A name of its own lets the query below find the saved report, which is a record with Tag
        // -1 beside the working one.
        dialog.EName->setText("三月报表");
        dialog.btnOK->click();
    });
    window.tbSelect->trigger();
    EXPECT_TRUE(window.State.Audited);
    EXPECT_TRUE(window.tbSelect->isChecked());
    const int saved = Value("SELECT SelfID FROM AAAAAGN WHERE Tag = -1 AND LongName = '三月报表' AND AuditEID = '00000'").toInt();
    ASSERT_GT(saved, 0);
    const int assets = RowOf(*window.MainGrid, 1, "资产总计");
    EXPECT_EQ(Value(QString("SELECT D FROM AAAAAGK WHERE SelfID = %1 AND A = '资产总计'").arg(saved)).toString(),
              window.MainGrid->Cells(4, assets));

    // Un-auditing stores the saved report again without its auditor; then a calculation runs.
    window.tbSelect->trigger();
    EXPECT_FALSE(window.State.Audited);
    // The record found by its earlier SelfID is still there with an empty AuditEID, so lifting the
    // audit changes it and does not delete it.
    EXPECT_EQ(Value(QString("SELECT AuditEID FROM AAAAAGN WHERE SelfID = %1").arg(saved)).toString(), "");
    modal.OnDialogOf<TDlgAutoRepData>([](TDlgAutoRepData& dialog) {
        EXPECT_TRUE(dialog.rbMonth->isChecked());
        EXPECT_EQ(dialog.cbMonth->currentText(), "3");
        // The list counts from 0, so index 1 is February.
        dialog.cbMonth->setCurrentIndex(1);
        dialog.btnOK->click();
    });
    window.tbRefreshClick();
    // A month chosen in the dialog is captioned without a leading zero, unlike the 03 of a report
    // just opened.
    EXPECT_EQ(window.TabControl1->tabText(0), "2024年2月报表");
    EXPECT_EQ(window.MainGrid->Cells(4, assets), "1000") << "February is before the sale";
    // The calculation replaces the working record and leaves no second one, so the values and the
    // lock below can be looked up by the tag alone.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGN WHERE Tag = -1000").toInt(), 1);
    const int working = Value("SELECT SelfID FROM AAAAAGN WHERE Tag = -1000").toInt();
    EXPECT_EQ(Value(QString("SELECT D FROM AAAAAGK WHERE SelfID = %1 AND A = '资产总计'").arg(working)).toString(), "1000");
    EXPECT_EQ(Value("SELECT LockEID FROM AAAAAGN WHERE Tag = -1000").toString(), "00000") << "the lock stays";
}

// Another operator's lock: the button is disabled for an operator, enabled for the
// administrator, and lifts the lock for neither.
TEST_F(FinancialReportTest, TheWholeYearIsCalculatedToTheCurrentMonthUnderTheYearsCaption)
{
    TfrmZcfz window(213, ReportTag::IncomeStatement);
    ASSERT_TRUE(window.OpenReportWindow());
    EXPECT_EQ(window.TabControl1->tabText(0), "2024年03月报表");
    ScopedResponder modal;
    modal.OnDialogOf<TDlgAutoRepData>([](TDlgAutoRepData& dialog) {
        dialog.rbYear->setChecked(true);
        dialog.btnOK->click();
    });
    // Starts from the formula tab, so that the check for tab 0 after the calculation proves a
    // change.
    window.SetTab(1);
    window.tbRefreshClick();
    EXPECT_EQ(window.TabControl1->tabText(0), "2024年报表");
    EXPECT_TRUE(window.WholeYear);
    // The year runs up to the current period, so the month stays March although the caption names
    // only the year.
    EXPECT_EQ(window.State.ReportMonth, "03");
    EXPECT_EQ(window.TabControl1->currentIndex(), 0) << "the values are shown after a calculation";
    const int sales = RowOf(*window.MainGrid, 1, "一、营业收入");
    ASSERT_GT(sales, 0);
    // Column 4 is 本年累计数. The year's only income is the sale of the voucher.
    EXPECT_EQ(window.MainGrid->Cells(4, sales), "234.5") << "the year so far";
}

TEST_F(FinancialReportTest, AnotherOperatorsLockCannotBeLifted)
{
    // The lock belongs to 00002, who is neither of the two operators tried below.
    Fixture.OpenAccountSet()->Exec("INSERT INTO AAAAAGN (LongName, Tag, LockEID) VALUES ('资产负债表', -1000, '00002')");
    for (const auto& [me, enabled] : {std::pair{"00001", false}, std::pair{"00000", true}}) {
        SCOPED_TRACE(me);
        Module->SetLoggedInOperator(me, "m", false, QString(500, '1'));
        TfrmZcfz window(212, ReportTag::BalanceSheet);
        ASSERT_TRUE(window.OpenReportWindow());
        EXPECT_TRUE(window.State.Locked);
        EXPECT_TRUE(window.tbLockFormula->isChecked());
        EXPECT_EQ(window.tbLockFormula->isEnabled(), enabled);
        // A disabled action ignores trigger(), so it is enabled by force to reach the refusal in
        // the command itself. Triggering also flips a checkable action, which is why the checked
        // state is tested again afterwards.
        window.tbLockFormula->setEnabled(true);
        window.tbLockFormula->trigger();
        EXPECT_TRUE(window.State.Locked);
        EXPECT_TRUE(window.tbLockFormula->isChecked());
        EXPECT_TRUE(window.FormulaEdit->isReadOnly());
        EXPECT_EQ(Value("SELECT LockEID FROM AAAAAGN WHERE Tag = -1000").toString(), "00002");
    }
}

TEST_F(FinancialReportTest, ReportFilesCarryTheValuesAndTheFormulasOfTheTabShown)
{
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    const QString values = Folder.filePath("values.REP");
    EXPECT_EQ(RunFileCommand(window.acExport, values), QStringList{"导出到文件[" + values + "]成功."});
    const QList<QStringList> calculated = CellsOf(*window.MainGrid);

    // The formulas as shown: with manual editing off, without the statement's function name.
    window.btnAllowHand->setChecked(false);
    window.SetTab(1);
    const QString compact = Folder.filePath("compact.REP");
    RunFileCommand(window.acExport, compact);
    TStringExGrid read;
    // Read into a separate grid, so the file is compared with the tab without going through the
    // window's import.
    ASSERT_TRUE(read.LoadFromFile(compact));
    EXPECT_EQ(CellsOf(read), CellsOf(*window.FormulaGrid));
    EXPECT_TRUE(read.Cells(3, 3).startsWith("=(")) << read.Cells(3, 3).toStdString();
    window.btnAllowHand->setChecked(true);
    const QString formulas = Folder.filePath("formulas.REP");
    RunFileCommand(window.acExport, formulas);
    ASSERT_TRUE(read.LoadFromFile(formulas));
    EXPECT_TRUE(read.Cells(3, 3).startsWith("=ZCFZ(", Qt::CaseInsensitive)) << read.Cells(3, 3).toStdString();

    // A formula file that does not calculate: the calculation's message, and neither save nor audit.
    read.SetCells(3, 3, "=((1");
    const QString broken = Folder.filePath("broken.REP");
    ASSERT_TRUE(read.SaveToFile(broken));
    const QStringList shown = RunFileCommand(window.acImport, broken);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].contains("成功"));
    EXPECT_FALSE(window.tbSave->isEnabled());
    EXPECT_FALSE(window.tbSelect->isEnabled());
    // Reading the good formulas again makes saving possible once more and brings back the values
    // computed at the start.
    EXPECT_EQ(RunFileCommand(window.acImport, formulas), QStringList{"导入文件[" + formulas + "]成功."});
    EXPECT_TRUE(window.tbSave->isEnabled());
    EXPECT_EQ(CellsOf(*window.MainGrid), calculated);

    // Locked formulas take no file: no dialog is shown.
    window.tbLockFormula->trigger();
    {
        ScopedResponder none;
        window.acImport->trigger();
    }
    // Triggered a second time by the same operator, the command lifts the lock.
    window.tbLockFormula->trigger();

    // Values read into an audited report: the audit is gone and so is the saved report.
    window.SetTab(0);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfmEditUserReport>([](TfmEditUserReport& dialog) { dialog.btnOK->click(); });
        window.tbSelect->trigger();
    }
    ASSERT_TRUE(window.State.Audited);
    // One value is altered first; otherwise the comparison with the earlier values would hold even
    // if the import had changed nothing.
    window.MainGrid->SetCells(4, 5, "999");
    EXPECT_EQ(RunFileCommand(window.acImport, values), QStringList{"导入文件[" + values + "]成功."});
    EXPECT_EQ(CellsOf(*window.MainGrid), calculated);
    EXPECT_FALSE(window.State.Audited);
    EXPECT_TRUE(window.State.AuditOperator.isEmpty());
    EXPECT_EQ(window.State.SavedReportId, 0);
    EXPECT_FALSE(window.tbSelect->isChecked());
    EXPECT_TRUE(window.tbSelect->isEnabled());
}

TEST_F(FinancialReportTest, AFileThatIsNoWholeReportFileLeavesBothGridsAsTheyWere)
{
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    const QString good = Folder.filePath("good.REP");
    RunFileCommand(window.acExport, good);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray whole = goodFile.readAll();
    // A stranger's header: one text, then 32767 columns and 32767 rows.
    QByteArray foreign = QByteArray("PK\x03\x04", 4) + QByteArray(1, '\0') + QByteArray("\xff\x7f\xff\x7f", 4);
    // The header announces more than a thousand million cells and only 2000 bytes follow, so the
    // sizes cannot be taken at their word.
    foreign += QByteArray(2000, 'x');
    const struct {
        const char* Name;
        // Cut at different places: no content at all, the first 600 bytes, and a file that lacks
        // only its last 40, where nearly all cells can still be read.
        QByteArray Content;
    } files[] = {{"empty.REP", {}}, {"short.REP", whole.left(600)}, {"cut.REP", whole.left(whole.size() - 40)},
                 {"foreign.REP", foreign}};
    const QList<QStringList> values = CellsOf(*window.MainGrid);
    // The pool is compared and not the formula grid, because it holds the committed formulas
    // whichever tab is shown.
    const QList<QStringList> pool = CellsOf(*window.gdPool);
    for (const auto& f : files) {
        const QString path = Folder.filePath(f.Name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.Content);
        // Closing writes out what is still buffered, so the import finds the whole content on
        // disk.
        file.close();
        for (int tab : {0, 1}) {
            SCOPED_TRACE(std::string(f.Name) + (tab ? " into the formulas" : " into the values"));
            window.SetTab(tab);
            EXPECT_EQ(RunFileCommand(window.acImport, path), QStringList{"文件[" + path + "]不是完整的报表文件，不能导入。"});
            EXPECT_EQ(CellsOf(*window.MainGrid), values);
            EXPECT_EQ(CellsOf(*window.gdPool), pool);
        }
    }
}

TEST_F(FinancialReportTest, AFormulaFileOfTenThousandRowsIsCalculatedLikeAnyOther)
{
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    TStringExGrid rows;
    rows.SetColCount(window.gdPool->ColCount());
    // Two rows at the top and 10000 formula rows below them, which is why the filling starts at
    // row 2.
    rows.SetRowCount(10002);
    for (int row = 2; row < rows.RowCount(); ++row) {
        rows.SetCells(1, row, QString("项目%1").arg(row));
        rows.SetCells(4, row, QString("=%1*2").arg(row));
    }
    // Grid row 10001 is cell row 10000. D10000 is 10001 * 2 = 20002 and D1, from grid row 2, is 2
    // * 2 = 4, so this cell must come to 20006. It shows that references reach across the whole
    // length.
    rows.SetCells(8, 10001, "=D10000+D1");
    const QString file = Folder.filePath("large.REP");
    ASSERT_TRUE(rows.SaveToFile(file));
    window.SetTab(1);
    EXPECT_EQ(RunFileCommand(window.acImport, file), QStringList{"导入文件[" + file + "]成功."});
    ASSERT_EQ(window.MainGrid->RowCount(), 10001);
    EXPECT_EQ(window.MainGrid->Cells(4, 10000), "20002");
    EXPECT_EQ(window.MainGrid->Cells(8, 10000), "20006");
}

// The edit box and the formula cell mirror each other; a change is calculated when it is
// committed, Escape brings the cell's text back, and with manual editing off nothing is typed.
TEST_F(FinancialReportTest, TheEditBoxAndTheCellMirrorEachOtherUntilCommittedOrCancelled)
{
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    window.SetTab(1);
    window.FormulaGrid->SetCol(3);
    window.FormulaGrid->SetRow(3);
    // The pool keeps the committed formula while the grid and the box already show what is being
    // typed, so it tells whether a change has been taken over.
    const QString original = window.gdPool->Cells(3, 3);
    EXPECT_EQ(window.FormulaEdit->text(), window.FormulaGrid->Cells(3, 3));

    // Typed in the cell's editor: mirrored, then committed by moving to another cell.
    window.FormulaGrid->SetEditText(3, 3, "=40+2");
    EXPECT_EQ(window.FormulaEdit->text(), "=40+2");
    EXPECT_EQ(window.gdPool->Cells(3, 3), original) << "not yet committed";
    // Leaving the cell is what commits it: the pool takes the text and the value grid is
    // calculated at once.
    window.FormulaGrid->SetRow(4);
    EXPECT_EQ(window.gdPool->Cells(3, 3), "=40+2");
    EXPECT_EQ(window.MainGrid->Cells(3, 2), "42");

    // Typed in the edit box: mirrored into the cell; Escape gives both their text back.
    window.FormulaGrid->SetRow(3);
    QTest::keyClicks(window.FormulaEdit, "*2");
    EXPECT_EQ(window.FormulaGrid->Cells(3, 3), "=40+2*2");
    EXPECT_TRUE(window.acEditOK->isEnabled());
    QTest::keyClick(window.FormulaEdit, Qt::Key_Escape);
    EXPECT_EQ(window.FormulaEdit->text(), "=40+2");
    EXPECT_EQ(window.FormulaGrid->Cells(3, 3), "=40+2");
    EXPECT_FALSE(window.acEditOK->isEnabled());
    EXPECT_FALSE(window.Modified);
    // The key is added at the end of the text, which turns =40+2 into =40+20, hence 60.
    QTest::keyClicks(window.FormulaEdit, "0");
    QTest::keyClick(window.FormulaEdit, Qt::Key_Return);
    EXPECT_EQ(window.MainGrid->Cells(3, 2), "60");

    // A faulty formula: the calculation's one message, and the cell keeps what was typed.
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        window.FormulaEdit->setText("=((1");
        window.FormulaEdit->setModified(true);
        QTest::keyClick(window.FormulaEdit, Qt::Key_Return);
        EXPECT_EQ(modal.Shown().size(), 1u);
    }
    EXPECT_EQ(window.gdPool->Cells(3, 3), "=((1");
    EXPECT_EQ(window.FormulaGrid->Cells(3, 3), "=((1");
    // Puts a valid formula back, so that the last part starts from a known text in the pool.
    window.FormulaEdit->setText("=40+20");
    window.FormulaEdit->setModified(true);
    QTest::keyClick(window.FormulaEdit, Qt::Key_Return);

    // Manual editing off: neither the box nor the cell takes a formula.
    window.btnAllowHand->setChecked(false);
    EXPECT_TRUE(window.FormulaEdit->isReadOnly());
    EXPECT_TRUE(window.FormulaGrid->ReadOnly());
    QTest::keyClicks(window.FormulaEdit, "+1");
    QTest::keyClick(window.FormulaEdit, Qt::Key_Return);
    EXPECT_EQ(window.gdPool->Cells(3, 3), "=40+20");
}

// Rows inserted and deleted on the formula tab: the balance sheet moves only the half of the
// current column, the other statements whole rows; references at and below the row follow, and
// deleting the inserted row gives back the formulas as they were.
TEST_F(FinancialReportTest, RowOperationsMoveTheHalfOrTheRowWithTheReferencesBelow)
{
    const struct {
        int Tag, Col, Row;
        // For the balance sheet, 8 lies in the right half and 4 in the left. Each is once the
        // moving column and once the one that stays, depending on where the cursor is.
        int MovedCol;        // a column that moves
        int KeptCol;         // a column that stays (0: none)
    } cases[] = {{ReportTag::BalanceSheet, 6, 5, 8, 4}, {ReportTag::BalanceSheet, 2, 5, 4, 8},
                 {ReportTag::IncomeStatement, 3, 4, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 at column %2").arg(c.Tag).arg(c.Col).toStdString());
        TfrmZcfz window(212, c.Tag);
        ASSERT_TRUE(window.OpenReportWindow());
        const QList<QStringList> before = CellsOf(*window.gdPool);
        window.SetTab(1);
        window.FormulaGrid->SetCol(c.Col);
        window.FormulaGrid->SetRow(c.Row);
        window.InsertFormulaRow();
        const TStringExGrid& pool = *window.gdPool;
        EXPECT_EQ(pool.Cells(c.MovedCol, c.Row), "");
        // The last formula of the moved column: one row lower, its references at or below the
        // inserted cell row one higher.
        int last = int(before.size()) - 1;
        // Walks up from the bottom to the last row that has a formula in the moved column; a row
        // without one would have no references to follow.
        while (last > c.Row && !before[last][c.MovedCol].startsWith('='))
            --last;
        ASSERT_GT(last, c.Row);
        // The shift takes a cell row, one less than the grid row: inserting at grid row 5 turns a
        // reference to row 4 into row 5 and leaves row 3 alone.
        const QString shifted = ShiftRowReferences(before[last][c.MovedCol], c.Row - 1, true);
        EXPECT_EQ(pool.Cells(c.MovedCol, last + 1), shifted);
        EXPECT_NE(shifted, before[last][c.MovedCol]) << "a formula below refers to the rows below";
        for (int row = 2; c.KeptCol && row < int(before.size()); ++row)
            EXPECT_EQ(pool.Cells(c.KeptCol, row), before[row][c.KeptCol]) << "the other half stays, row " << row;
        if (c.KeptCol) {
            // The half has room for one more row, so the grid does not grow and the other half
            // needs no row added.
            EXPECT_EQ(pool.RowCount(), int(before.size())) << "the half's last row was empty";
        }

        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        // The cursor is set again, so that the deletion hits the inserted row wherever the
        // insertion left it.
        window.FormulaGrid->SetCol(c.Col);
        window.FormulaGrid->SetRow(c.Row);
        window.DeleteFormulaRow();
        EXPECT_EQ(modal.Shown().at(0).Text, "确定要删除当前行吗？删除后不能恢复。");
        // The comparison begins at row 2, where the formulas start.
        EXPECT_EQ(CellsOf(pool).mid(2), before.mid(2));
    }
}

TEST_F(FinancialReportTest, AnotherOperatorsAuditedReportOpensAuditedAndStaysSo)
{
    // Declared outside the block because the first window is gone before the second operator opens
    // the report.
    int saved = 0;
    {
        TfrmZcfz window(212, ReportTag::BalanceSheet);
        ASSERT_TRUE(window.OpenReportWindow());
        ScopedResponder modal;
        modal.OnDialogOf<TfmEditUserReport>([](TfmEditUserReport& dialog) { dialog.btnOK->click(); });
        window.tbSelect->trigger();
        saved = window.State.SavedReportId;
    }
    ASSERT_GT(saved, 0);
    Module->SetLoggedInOperator("00001", "m", false, QString(500, '1'));
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    {
        ScopedResponder modal;
        // Answers whatever dialog the open command shows by its btnOK, accepting the report
        // preselected there.
        modal.OnDialogOf<QDialog>([](QDialog& dialog) {
            dialog.findChild<QPushButton*>("btnOK")->click();
        });
        window.tbOpen->trigger();
    }
    ASSERT_EQ(window.State.SavedReportId, saved);
    EXPECT_TRUE(window.State.Audited);
    EXPECT_TRUE(window.tbSelect->isChecked());
    ScopedResponder none;  // no dialog: the command does nothing
    // Calls the handler directly, so the command is tried whether or not its button is enabled.
    window.tbSelectClick();
    EXPECT_TRUE(window.State.Audited);
    EXPECT_TRUE(window.tbSelect->isChecked());
    EXPECT_EQ(Value(QString("SELECT AuditEID FROM AAAAAGN WHERE SelfID = %1").arg(saved)).toString(), "00000");
}

TEST(SelectReportPeriod, NegativeMonthDisablesTheYearAndOthersPreselectJanuary)
{
    const struct {
        int Month;
        bool YearEnabled;
        // The month preselected in the list. A negative month stands for its positive value with
        // the year barred, so -5 shows 5, while 0 and 13 are outside 1 to 12 and fall back to 1.
        QString Shown;
    } cases[] = {{-5, false, "5"}, {0, true, "1"}, {13, true, "1"}, {7, true, "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Month);
        ScopedResponder modal;
        modal.OnDialogOf<TDlgAutoRepData>([&](TDlgAutoRepData& dialog) {
            EXPECT_EQ(dialog.rbYear->isEnabled(), c.YearEnabled);
            EXPECT_EQ(dialog.cbMonth->currentText(), c.Shown);
            if (c.YearEnabled)
                dialog.rbYear->setChecked(true);
            dialog.btnOK->click();
        });
        int month = c.Month;
        ASSERT_TRUE(SelectReportPeriod(month));
        // The argument is also the result: 0 for the whole year, otherwise the month. Where the
        // year is barred, accepting the preselection turns -5 into 5.
        EXPECT_EQ(month, c.YearEnabled ? 0 : 5);
    }
}

}  // namespace
