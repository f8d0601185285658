// The report window's checks against the server: the rounding balance formulas stored per report
// and applied to the balance sheet in thousands, with the seeded pairs restoring its totals.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "server/ledger/Ledger.h"
#include "shell/ShellServerCalls.h"
#include "statements/BalanceFormula.h"
#include "statements/BalanceSheetReport.h"
#include "statements/core/ReportCalculation.h"

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

class ReportChecksTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        Fixture.WriteSetValue("period", "3");
        // Three assets of 1,006 on three rows and a capital of 3,018: in thousands each asset
        // rounds up and the sum of the current assets is one cent over their rounded total.
        auto db = Fixture.OpenAccountSet();
        db->Exec("UPDATE AAAAAGE SET DebitTTL00 = 1006 WHERE CodeName IN ('1001', '1122', '1601')");
        db->Exec("UPDATE AAAAAGE SET LendTTL00 = 3018 WHERE CodeName = '3001'");
        TLedger(db->Handle(), "00000").RebuildOpeningBalances();
    }

    // The value of a sum of cells ("D2+D5-D7") on the value grid.
    static double SumOfCells(const TStringExGrid& grid, const QString& formula)
    {
        static const QRegularExpression term(QStringLiteral("([+-]?)([A-Z])(\\d+)"));
        double sum = 0;
        for (const QRegularExpressionMatch& m : term.globalMatch(formula)) {
            const double value = grid.Cells(m.captured(2).at(0).unicode() - 'A' + 1, m.captured(3).toInt()).toDouble();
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
    int digits = -1;
    EXPECT_FALSE(ShowBalanceFormula(ReportTag::BalanceSheet, formulas, digits));
    EXPECT_EQ(digits, -1) << "退出 hands nothing back";

    // Fifteen pairs typed with blanks into a report without a row, the seventh a cell only.
    modal.OnDialogOf<TfmBalanceFormula>([](TfmBalanceFormula& dialog) {
        EXPECT_EQ(dialog.udDigital->value(), 0);
        EXPECT_EQ(dialog.gdData->RowCount(), 12);
        dialog.gdData->SetRowCount(17);
        for (int row = 1; row <= 15; ++row) {
            dialog.gdData->SetCells(1, row, QString(" C %1 ").arg(row));
            dialog.gdData->SetCells(3, row, row == 7 ? QString(" ") : QString("A%1 + B%1").arg(row));
        }
        dialog.udDigital->setValue(2);
        dialog.btnSave->click();
        EXPECT_EQ(dialog.gdData->Cells(1, 3), "C3") << "the blanks are removed in the grid too";
        dialog.btnOK->click();
    });
    EXPECT_TRUE(ShowBalanceFormula(77, formulas, digits));
    EXPECT_EQ(digits, 2);
    const QList<TBalancePair> pairs = ReadBalancePairs(formulas);
    ASSERT_EQ(pairs.size(), 15);
    EXPECT_EQ(pairs[6].Cell, "C7");
    EXPECT_EQ(pairs[6].Formula, "");
    EXPECT_EQ(Value("SELECT Memo FROM AAAAAGQ WHERE SelfID = 77").toString(), formulas);
    EXPECT_EQ(Value("SELECT Digital FROM AAAAAGQ WHERE SelfID = 77").toInt(), 2);

    // Read back: fifteen rows, and saved again as they are; an update, not a second row.
    modal.OnDialogOf<TfmBalanceFormula>([](TfmBalanceFormula& dialog) {
        EXPECT_EQ(dialog.gdData->RowCount(), 16);
        EXPECT_EQ(dialog.gdData->Cells(1, 15), "C15");
        EXPECT_EQ(dialog.gdData->Cells(3, 15), "A15+B15");
        EXPECT_EQ(dialog.gdData->Cells(2, 15), "=");
        EXPECT_EQ(dialog.udDigital->value(), 2);
        dialog.gdData->SetRow(1);
        dialog.DeleteDataRow();
        EXPECT_EQ(dialog.gdData->Cells(1, 1), "C2");
        EXPECT_EQ(dialog.gdData->RowCount(), 15);
        dialog.btnSave->click();
        dialog.btnExit->click();
    });
    ShowBalanceFormula(77, formulas, digits);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGQ WHERE SelfID = 77").toInt(), 1);
    EXPECT_EQ(ReadBalancePairs(Value("SELECT Memo FROM AAAAAGQ WHERE SelfID = 77").toString()).size(), 14);
}

TEST_F(ReportChecksTest, TheBalanceSheetInThousandsKeepsItsTotals)
{
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    EXPECT_EQ(window.MainGrid->Cells(4, 26), "3018.00");
    ScopedResponder modal;
    modal.OnDialogOf<TfmBalanceFormula>([](TfmBalanceFormula& dialog) { dialog.btnOK->click(); });
    window.acBalanceFormula->trigger();

    EXPECT_EQ(window.MainGrid->Cells(1, 26), "资产总计");
    for (int col : {3, 4}) {
        SCOPED_TRACE(col);
        EXPECT_EQ(window.MainGrid->Cells(col, 26), "3.02");
        EXPECT_EQ(window.MainGrid->Cells(col + 4, 25), "3.02") << "负债和所有者权益总计";
    }
    EXPECT_EQ(window.gdCarry->Cells(4, 26), ">3.018");
    EXPECT_EQ(window.gdCarry->Cells(4, 5), ">1.006");
    EXPECT_EQ(window.MainGrid->Cells(4, 2), "1.00") << "the asset with the smaller marked value gives the cent";
    EXPECT_EQ(window.MainGrid->Cells(4, 5), "1.01");
    for (const TBalancePair& pair : ReadBalancePairs(Value("SELECT Memo FROM AAAAAGQ WHERE SelfID = -1").toString())) {
        SCOPED_TRACE((pair.Cell + " = " + pair.Formula).toStdString());
        EXPECT_NEAR(SumOfCells(*window.MainGrid, pair.Cell), SumOfCells(*window.MainGrid, pair.Formula), 1e-9);
    }

    // Rounding is for the screen only: the next calculation shows the amounts again.
    window.CalculateReport();
    EXPECT_EQ(window.MainGrid->Cells(4, 26), "3018.00");
}

TEST_F(ReportChecksTest, ClientTextWritesTheFormulasOnlyWithTheirRight)
{
    QString rights(500, QLatin1Char('1'));
    rights[152] = QLatin1Char('0');  // 153, the rounding balance
    rights[158] = QLatin1Char('0');  // 159, the check equations
    Fixture.AddOperator(TServerFixture::kDbName, "00009", "制表员", "pw", false, rights);
    auto clerk = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*clerk, TServerFixture::kDbName, "00009", "pw"), 0);
    for (const char* sql : {"update AAAAAGQ set Digital = 5 where SelfID = -1", "delete from AAAAAGQ",
                            "insert into AAAAAGQ (SelfID, Memo, Digital) values (5, 'C1', 1)",
                            "delete from AAAAAGL", "update AAAAAGL set LFormula = 'C1'",
                            "insert into AAAAAGL (LTypeID, LFormula, RTypeID, RFormula, Tag) values (0, 'C1', 0, 'C2', -1)"}) {
        SCOPED_TRACE(sql);
        EXPECT_LT(ShellServer::OpenSQLText(*clerk->GetAppServer(), sql), 0);
    }
    EXPECT_EQ(Value("SELECT Digital FROM AAAAAGQ WHERE SelfID = -1").toInt(), 3);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGQ").toInt(), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGL WHERE LFormula = 'C1'").toInt(), 0);
    EXPECT_GT(Value("SELECT count(*) FROM AAAAAGL").toInt(), 0);
    EXPECT_EQ(ShellServer::OpenSQLText(*DataModule1->GetServer(), "update AAAAAGQ set Digital = 4 where SelfID = -1"), 0)
        << "the administrator holds both rights";
}

}  // namespace
