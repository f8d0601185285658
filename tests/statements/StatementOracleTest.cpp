// The demo's balance sheet end to end: opened through the menu command, calculated for February
// and audited under a name; the saved report's stored values equal the core's calculation of the
// same month cell for cell and, for the two totals, a sum of the demo's openings and posted
// voucher lines; the equations of the sheet and between the statements balance, and the sheet in
// thousands keeps its totals.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"

#include "controls/StringExGrid.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintReport.h"
#include "server/accountset/AccountSet.h"
#include "server/accountset/DemoAccountSet.h"
#include "server/ledger/Ledger.h"
#include "server/statements/StandardStatements.h"
#include "server/storage/Statement.h"
#include "server/storage/Storage.h"
#include "setup/Setup.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MainMenu.h"
#include "shell/MainMenuEntries.h"
#include "shell/SystemValues.h"
#include "statements/BalanceFormula.h"
#include "statements/DlgAutoRepData.h"
#include "statements/EditUserReport.h"
#include "statements/ReportRelationFormula.h"
#include "statements/Statements.h"
#include "statements/core/ReportCalculation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

#include <cmath>

namespace {

const QString kDemo = QStringLiteral("DEMO");
const QString kPassword = QStringLiteral("demo-pw");

qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

// Text that is no number, an empty cell included, counts as 0.
qint64 Fen(const QString& amount)
{
    return Fen(amount.toDouble());
}

// Gives the first row whose cell equals the caption exactly, or -1 if there is none. Row 0 is not
// searched, so callers test for a result above 0.
int RowOf(const TPlainFormulaTable& table, int col, const QString& caption)
{
    for (int row = 1; row < table.RowCount(); ++row)
        if (table.Cell(col, row) == caption)
            return row;
    return -1;
}

int RowOf(const TStringExGrid& grid, int col, const QString& caption)
{
    for (int row = 1; row < grid.RowCount(); ++row)
        if (grid.Cells(col, row) == caption)
            return row;
    return -1;
}

// A file that cannot be opened records a failure and yields an empty object, so the caller carries
// on with no entries.
QJsonObject Json(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Keeps the system messages and leaves out other modals the responder met, so a test can require
// exactly one message even though a dialog was shown as well.
QStringList MessagesShown(const ScopedResponder& modal)
{
    QStringList texts;
    for (const TShownModal& shown : modal.Shown())
        if (shown.kind == TShownModal::SystemMessage)
            texts << shown.Text;
    return texts;
}

// Gives each test its own server, demo account set and logged-in data module, and keeps track of
// the report windows it opens so that they go away before the module they work on.
class StatementOracleTest : public ::testing::Test {
protected:
    // The order matters: the demo set must exist before the module connects to it, and the
    // password check and account ids need that connection. The services are registered before
    // their menu entries are looked up.
    void SetUp() override
    {
        Fixture.Start();
        TStorage storage(Fixture.DataDir());
        storage.Initialise();
        CreateDemoAccountSet(storage.OpenMaster()->Handle(), Fixture.DataDir(), {kPassword, kPassword});
        Module = std::make_unique<TDataModule1>();
        // The global only borrows the module; Module owns it, and TearDown clears the global
        // before destroying it.
        DataModule1 = Module.get();
        Module->ComConnect->Port = Fixture.Port();
        Module->CurrentDatabase = kDemo;
        ASSERT_TRUE(Module->ReconnectServer());
        ASSERT_TRUE(VerifyOperatorPassword(TServerFixture::kAdminId, kPassword));
        Module->SetLoggedInOperator(TServerFixture::kAdminId, "系统管理员", false, QString(500, '1'));
        Module->LoginDate = QDate(2026, 2, 27);
        ASSERT_TRUE(LoadSystemAccountIDs());
        SetConfigSwitches({});
        RegisterSetupServices();
        RegisterStatementServices();
        for (const char* command : {"N14", "N220", "N49"})
            SetMenuEntry(command, ServiceMenuEntries().value(command));
    }

    // Windows go first, while the data module still exists. A window already destroyed has left
    // its QPointer null, and deleting null does nothing.
    void TearDown() override
    {
        for (const QPointer<TfrmZcfz>& window : Windows)
            delete window.data();
        DataModule1 = nullptr;
        Module.reset();
    }

    // The report window a menu command opened, its period chosen and calculated.
    TfrmZcfz* OpenAndCalculateFebruary(const char* command)
    {
        // Windows opened earlier in the same test are still alive, so the new one is recognised as
        // the report window absent from this list.
        const QList<QPointer<TfrmZcfz>> before = Windows;
        EXPECT_TRUE(RunMenuCommand(command));
        TfrmZcfz* opened = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* window = qobject_cast<TfrmZcfz*>(widget); window && !before.contains(window))
                opened = window;
        if (!opened) {
            ADD_FAILURE() << command << " opened no report window";
            return nullptr;
        }
        // Recorded before the calculation, so TearDown removes the window even if a later check
        // fails.
        Windows << opened;
        ScopedResponder modal;
        // The handler is set before the trigger because the period dialog comes up while the
        // action runs. Index 1 is February, as the months count from 0.
        modal.OnDialogOf<TDlgAutoRepData>([](TDlgAutoRepData& dialog) {
            dialog.cbMonth->setCurrentIndex(1);
            dialog.btnOK->click();
        });
        opened->tbRefresh->trigger();
        EXPECT_EQ(opened->TabControl1->tabText(0), "2026年2月报表");
        return opened;
    }

    // The balance sheet of February as the core calculates it from the standard formulas and the
    // engine's figures of the month.
    TPlainFormulaTable EngineBalanceSheet()
    {
        auto set = Fixture.OpenAccountSet(kDemo);
        // The month's figures are prepared before the account rows are read, since the calculation
        // takes its amounts from those rows.
        TLedger(set->Handle(), TServerFixture::kAdminId).PrepareReportFigures(2);
        TAccountFunctions functions;
        functions.LoadAccounts(TStatement(set->Handle(), "Select * from AAAAAGE where Deleted=0 and NodeIndex>0").Packet());
        functions.ReportMonth = functions.CurrentMonth = QStringLiteral("02");
        const QList<QStringList> rows =
            LoadStandardStatements(DefaultResourceDir(), "小企业会计准则").Rows.value(ReportTag::BalanceSheet);
        // One column more than the widest row, because cells are filled from column 1: eight texts
        // in a row need nine columns.
        int cols = 1;
        for (const QStringList& row : rows)
            cols = std::max(cols, int(row.size()) + 1);
        // Formula rows start at row 2, leaving rows 0 and 1 blank: 30 rows make a table of 32,
        // filled from 2 to 31.
        TPlainFormulaTable pool(cols, int(rows.size()) + 2);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                pool.SetCell(c + 1, r + 2, rows[r][c]);
        return CalculateReport(pool, functions, ReportTag::BalanceSheet, false).Values;
    }

    // The assets at the year's start and at the end of February, debit positive: the demo's
    // openings, and the lines of every voucher posted in January and February (those the fixed
    // assets wrote included), summed here over the asset and cost classes.
    std::pair<qint64, qint64> AssetsFromVoucherLines()
    {
        auto set = Fixture.OpenAccountSet(kDemo);
        // The first five characters of an account's id give its class, so an id beginning "00001"
        // is class 1. Classes 1 and 6 are the asset and cost classes summed here.
        const auto isAsset = [&](const QString& code) {
            const int accountClass = set->Scalar("SELECT substr(SelfID, 1, 5) FROM AAAAAGE WHERE CodeName = ?", {code}).toInt();
            return accountClass == 1 || accountClass == 6;
        };
        // Openings are given on the account's own side, so those of credit accounts are turned
        // round: 500.00 on a credit account within the assets adds -50000.
        const auto debitSign = [&](const QString& code) {
            return set->Scalar("SELECT Direction FROM AAAAAGE WHERE CodeName = ?", {code}).toString() == "d" ? 1 : -1;
        };
        qint64 opening = 0;
        for (const auto entry : Json(DefaultResourceDir() + "/demo/DEMO.json")["openings"].toArray()) {
            const QJsonObject account = entry.toObject();
            const QString code = account["code"].toString();
            if (isAsset(code))
                opening += debitSign(code) * Fen(account["amount"].toDouble());
        }
        // The closing figure starts from the opening one and takes on the movements of both
        // months.
        qint64 closing = opening;
        const QList<QVariantList> lines = set->Query(
            "SELECT e.CodeName, l.DebitTotal, l.LendTotal FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID"
            " JOIN AAAAAGE e ON e.SelfID = l.AccountID WHERE h.Draft = 2 AND trim(h.AccountE) <> '' AND h.Period <= 2");
        // Without enough lines, the closing total would hardly test more than the openings.
        EXPECT_GT(lines.size(), 50);
        // Debit less credit is already debit positive for every account, so no direction sign is
        // applied here as it is to the openings.
        for (const QVariantList& line : lines)
            if (isAsset(line[0].toString()))
                closing += Fen(line[1].toDouble()) - Fen(line[2].toDouble());
        return {opening, closing};
    }

    TServerFixture Fixture;
    std::unique_ptr<TDataModule1> Module;
    QList<QPointer<TfrmZcfz>> Windows;
};

TEST_F(StatementOracleTest, FebruarysAuditedBalanceSheetAgreesWithTheEngineTheVoucherLinesAndItsEquations)
{
    TfrmZcfz* sheet = OpenAndCalculateFebruary("N14");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), "资产负债表");
    {
        ScopedResponder modal;
        // Auditing asks for a name; the handler supplies it and confirms. The responder lives only
        // in this block, so it does not answer the dialogs that follow.
        modal.OnDialogOf<TfmEditUserReport>([](TfmEditUserReport& dialog) {
            dialog.EName->setText("二月资产负债表");
            dialog.btnOK->click();
        });
        sheet->tbSelect->trigger();
    }
    ASSERT_TRUE(sheet->State.Audited);
    auto set = Fixture.OpenAccountSet(kDemo);
    const int saved = sheet->State.SavedReportId;
    ASSERT_GT(saved, 0);
    // Joining the name, auditor and tag lets one comparison cover all three; a null in one of them
    // would make the whole text null and fail it.
    EXPECT_EQ(set->Scalar("SELECT LongName || '|' || AuditEID || '|' || Tag FROM AAAAAGN WHERE SelfID = ?", {saved}),
              "二月资产负债表|00000|-1");

    // The stored rows, in order from the first row, against the core's calculation.
    const TPlainFormulaTable engine = EngineBalanceSheet();
    // Columns A to H are the sheet's columns 1 to 8, four for each half.
    const QList<QVariantList> stored =
        set->Query("SELECT A, B, C, D, E, F, G, H FROM AAAAAGK WHERE SelfID = ? ORDER BY ID", {saved});
    ASSERT_GT(stored.size(), 20);
    // The stored list counts from 0 and the table's compared rows from 1, so row 1 meets
    // stored[0]. A row absent from the list reads as empty text and fails wherever the core has a
    // value.
    for (int row = 1; row < engine.RowCount(); ++row)
        for (int col = 1; col <= 8; ++col) {
            SCOPED_TRACE(QString("%1%2").arg(QChar('A' + col - 1)).arg(row).toStdString());
            const QString expected = engine.Cell(col, row);
            const QString actual = row - 1 < stored.size() ? stored[row - 1][col - 1].toString() : QString();
            EXPECT_EQ(actual, expected);
        }

    // The left half has its captions in column 1, the right half in column 5.
    const int assets = RowOf(engine, 1, "资产总计");
    const int right = RowOf(engine, 5, "负债和所有者权益总计");
    ASSERT_GT(assets, 0);
    ASSERT_GT(right, 0);
    const auto [opening, closing] = AssetsFromVoucherLines();
    // Columns 3 and 4 hold the left half's opening and closing amounts, 7 and 8 the right half's.
    // Comparing both halves with the same two sums also proves that the sheet balances.
    EXPECT_EQ(Fen(engine.Cell(3, assets)), opening);
    EXPECT_EQ(Fen(engine.Cell(4, assets)), closing);
    EXPECT_EQ(Fen(engine.Cell(7, right)), opening);
    EXPECT_EQ(Fen(engine.Cell(8, right)), closing);

    // The sheet's own equations against its working record of February.
    {
        ScopedResponder modal;
        // The check reports by a system message and may show its formula dialog; both are answered
        // so that the action can return. Exactly one message, the balanced one, is accepted.
        modal.AnswerSystemMessage(IDOK);
        modal.OnDialogOf<TfmReportRelationFormula>([](TfmReportRelationFormula& dialog) { dialog.btnClose->click(); });
        sheet->tbConversion->trigger();
        EXPECT_EQ(MessagesShown(modal), QStringList{"等式平衡！"});
    }

    // The statements between them, once the other two are calculated for February too.
    ASSERT_TRUE(OpenAndCalculateFebruary("N220"));
    // Both windows stay open until TearDown, so all three statements stand calculated when the
    // comparison runs.
    ASSERT_TRUE(OpenAndCalculateFebruary("N49"));
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        modal.OnDialogOf<TfmReportRelationFormula>([](TfmReportRelationFormula& dialog) { dialog.btnClose->click(); });
        sheet->tbCompare->trigger();
        EXPECT_EQ(MessagesShown(modal), QStringList{"等式平衡！"});
    }

    // In thousands, three digits dropped: the totals still agree, and each is the rounded sum.
    ScopedResponder modal;
    // The dialog is expected to offer three digits by itself; the test confirms that value without
    // setting it.
    modal.OnDialogOf<TfmBalanceFormula>([](TfmBalanceFormula& dialog) {
        EXPECT_EQ(dialog.udDigital->value(), 3);
        dialog.btnOK->click();
    });
    sheet->acBalanceFormula->trigger();
    // The totals are looked up again in the grid on screen, whose row numbers need not be those of
    // the core's table.
    const int shownAssets = RowOf(*sheet->MainGrid, 1, "资产总计");
    const int shownRight = RowOf(*sheet->MainGrid, 5, "负债和所有者权益总计");
    // Each left column is paired with its expected total, and the same figure of the right half
    // lies four columns on: 3 with 7, 4 with 8.
    for (const auto& [col, total] : {std::pair{3, opening}, std::pair{4, closing}}) {
        SCOPED_TRACE(col);
        EXPECT_EQ(sheet->MainGrid->Cells(col, shownAssets), sheet->MainGrid->Cells(col + 4, shownRight));
        // The total is in hundredths, so dividing by 1000 gives hundredths of a thousand:
        // 123456789, or 1234567.89, becomes 1234.57 in thousands, compared as 123457.
        EXPECT_EQ(Fen(sheet->MainGrid->Cells(col, shownAssets)), std::llround(total / 1000.0));
    }
}

}  // namespace

namespace {

// Prints through the window's own menu to a PDF and reads its text back, so the check covers what
// reaches the paper and not only what the grid holds.
TEST_F(StatementOracleTest, TheBalanceSheetPrintsItsTitleUnitPeriodAndBothHalvesOwnFigures)
{
    TfrmZcfz* sheet = OpenAndCalculateFebruary("N14");
    ASSERT_TRUE(sheet);
    QTemporaryDir folder;
    const QString pdf = folder.filePath("sheet.pdf");
    // The target is a static setting, so it is cleared right after printing and does not carry
    // over to other print jobs.
    TPrintReport::SetPrintToFile(pdf);
    sheet->PrintPopupMenu->MenuItemClick(sheet->PrintPopupMenu->findChild<QAction*>("MenuPrint"));
    TPrintReport::SetPrintToFile(QString());
    QProcess pdftotext;
    // The layout option keeps the cells of a printed row on one line in reading order, which the
    // row patterns below need, and the final dash sends the text to standard output. The wait also
    // fails if the tool cannot be started.
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    ASSERT_FALSE(text.isEmpty());
    for (const QString& expected : {QStringLiteral("资产负债表"), QStringLiteral("杭州明远商贸有限公司"),
                                    QStringLiteral("报表日期   2026年2月报表"), QStringLiteral("单位：   元")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("=主项数据")) << "every field of the title resolved";
    // A printed row is the grid's row, each half with its own line number and figures.
    const TStringExGrid& grid = *sheet->MainGrid;
    // Builds a pattern from the row's eight cells in order. Amounts are formatted as the grid
    // shows them, words are escaped so that a decimal point matches only itself, and gaps may have
    // any width. Empty cells add nothing.
    auto printedRow = [&](int row) {
        QStringList parts;
        for (int col = 1; col <= 8; ++col) {
            const bool amount = col == 3 || col == 4 || col == 7 || col == 8;
            const QString text = amount ? grid.FormatNumberText(col, grid.Cells(col, row)) : grid.Cells(col, row);
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                parts.append(QRegularExpression::escape(word));
        }
        return QRegularExpression(parts.join(QStringLiteral("\\s+")));
    };
    const int assets = RowOf(grid, 1, "资产总计");
    ASSERT_GT(assets, 0);
    // With different line numbers in the two halves, the total row's pattern cannot match a print
    // that repeats the left number on the right.
    EXPECT_NE(grid.Cells(2, assets), grid.Cells(6, assets));
    int differing = -1;
    // Looks above the total for a row with opening amounts in both halves that differ, say 100.00
    // and 250.00. The total row has equal amounts on both sides and could not show the left
    // figures printed twice.
    for (int row = 1; row < assets && differing < 0; ++row)
        if (Fen(grid.Cells(7, row)) != 0 && Fen(grid.Cells(3, row)) != 0
            && Fen(grid.Cells(7, row)) != Fen(grid.Cells(3, row)))
            differing = row;
    ASSERT_GT(differing, 0) << "a row whose right half differs from its left";
    for (const int row : {assets, differing}) {
        const QRegularExpression expected = printedRow(row);
        EXPECT_TRUE(text.contains(expected)) << expected.pattern().toStdString() << "\n" << text.toStdString();
    }
}

}  // namespace
