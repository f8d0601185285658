// The financial report window against the server on a standard set with a posted voucher: the
// balance sheet opened for the current period balances, a formula typed on the formula tab is
// calculated at once and saved, the lock and the audit are stored for their operator, and a
// calculation after a period choice stores the working record with its values.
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
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

namespace {

class FinancialReportTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        Fixture.WriteSetValue("period", "3");
        auto db = Fixture.OpenAccountSet();
        db->Exec("UPDATE AAAAAGE SET DebitTTL00 = 1000 WHERE CodeName = '1001'");
        db->Exec("UPDATE AAAAAGE SET LendTTL00 = 1000 WHERE CodeName = '3001'");
        TLedger admin(db->Handle(), "00000");
        admin.RebuildOpeningBalances();
        db->Exec("INSERT INTO AAAAAHA (PersonID, ShortName, CodeName, LongName, IsManager, [Limit], Password)"
                 " VALUES ('00001', 'm', 'm', 'm', 0, '" + QString(500, '1') + "', '')");
        TLedger maker(db->Handle(), "00001");
        TVoucherHeaderInput header;
        header.Date = Value("SELECT StartDate FROM AAAAAGH WHERE Period = 3").toString();
        header.VoucherTypeID = 1;
        header.Summary = "销售";
        const qint64 bill = maker.AddVoucherHeader(header);
        for (const auto& [code, debit, credit] : {std::tuple{"1001", 234.5, 0.0}, std::tuple{"5001", 0.0, 234.5}}) {
            TVoucherLineInput line;
            line.BillID = bill;
            line.AccountID = Value(QString("SELECT SelfID FROM AAAAAGE WHERE CodeName = '%1'").arg(code)).toString();
            line.Debit = debit;
            line.Credit = credit;
            line.Comment = "销售";
            maker.AddVoucherLine(line);
        }
        maker.CommitVoucher(bill);
        admin.ChangeState(TReviewAction::Audit, bill);
        admin.ChangeState(TReviewAction::Post, bill);
    }

    // The row of the value grid whose column holds the caption.
    static int RowOf(const TStringExGrid& grid, int col, const QString& caption)
    {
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
    EXPECT_EQ(window.MainGrid->Cells(4, assets), "1234.5");
    EXPECT_EQ(window.MainGrid->FormatNumberText(4, "1234.5"), "1234.50") << "an amount is shown as money";
    EXPECT_EQ(window.MainGrid->FormatNumberText(2, "5"), "5") << "行次 is no amount";
    int right = -1;
    for (int row = 1; row < window.MainGrid->RowCount(); ++row)
        if (window.MainGrid->Cells(5, row) == "负债和所有者权益总计")
            right = row;
    ASSERT_GT(right, 0);
    EXPECT_EQ(window.MainGrid->Cells(8, right), "1234.5") << "the unclosed income is in the retained earnings";
    EXPECT_EQ(window.MainGrid->Cells(3, assets), window.MainGrid->Cells(7, right));

    // A formula typed in the edit box of the formula tab: calculated at once, then saved.
    window.SetTab(1);
    window.FormulaGrid->SetCol(3);
    window.FormulaGrid->SetRow(3);
    EXPECT_EQ(window.pnlCell->text(), "C2");
    window.FormulaEdit->setText("=1+2*3");
    window.FormulaEdit->setModified(true);
    QTest::keyClick(window.FormulaEdit, Qt::Key_Return);
    EXPECT_EQ(window.MainGrid->Cells(3, 2), "7");
    window.tbSave->trigger();
    EXPECT_EQ(Value("SELECT C FROM AAAAAGK WHERE SelfID = -100 ORDER BY ID LIMIT 1 OFFSET 1").toString(), "=1+2*3");
}

TEST_F(FinancialReportTest, LockAuditAndAPeriodChoiceAreStored)
{
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    window.tbLockFormula->trigger();
    EXPECT_TRUE(window.State.Locked);
    EXPECT_TRUE(window.FormulaEdit->isReadOnly());
    EXPECT_EQ(Value("SELECT LockEID FROM AAAAAGN WHERE Tag = -1000").toString(), "00000");

    ScopedResponder modal;
    modal.OnDialogOf<TfmEditUserReport>([](TfmEditUserReport& dialog) {
        EXPECT_EQ(dialog.EName->text(), "2024年03月报表");
        EXPECT_TRUE(dialog.mmMemo->toPlainText().startsWith("制表单位:"));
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
    EXPECT_EQ(Value(QString("SELECT AuditEID FROM AAAAAGN WHERE SelfID = %1").arg(saved)).toString(), "");
    modal.OnDialogOf<TDlgAutoRepData>([](TDlgAutoRepData& dialog) {
        EXPECT_TRUE(dialog.rbMonth->isChecked());
        EXPECT_EQ(dialog.cbMonth->currentText(), "3");
        dialog.cbMonth->setCurrentIndex(1);
        dialog.btnOK->click();
    });
    window.tbRefreshClick();
    EXPECT_EQ(window.TabControl1->tabText(0), "2024年2月报表");
    EXPECT_EQ(window.MainGrid->Cells(4, assets), "1000") << "February is before the sale";
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGN WHERE Tag = -1000").toInt(), 1);
    const int working = Value("SELECT SelfID FROM AAAAAGN WHERE Tag = -1000").toInt();
    EXPECT_EQ(Value(QString("SELECT D FROM AAAAAGK WHERE SelfID = %1 AND A = '资产总计'").arg(working)).toString(), "1000");
    EXPECT_EQ(Value("SELECT LockEID FROM AAAAAGN WHERE Tag = -1000").toString(), "00000") << "the lock stays";
}

TEST_F(FinancialReportTest, AnotherOperatorsLockCannotBeLifted)
{
    Fixture.OpenAccountSet()->Exec("INSERT INTO AAAAAGN (LongName, Tag, LockEID) VALUES ('资产负债表', -1000, '00002')");
    Module->SetLoggedInOperator("00001", "m", false, QString(500, '1'));
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    EXPECT_TRUE(window.State.Locked);
    EXPECT_FALSE(window.tbLockFormula->isEnabled());
    window.tbLockFormulaClick();
    EXPECT_EQ(Value("SELECT LockEID FROM AAAAAGN WHERE Tag = -1000").toString(), "00002");
}

TEST(SelectReportPeriod, NegativeMonthDisablesTheYearAndOthersPreselectJanuary)
{
    const struct {
        int Month;
        bool YearEnabled;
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
        EXPECT_EQ(month, c.YearEnabled ? 0 : 5);
    }
}

}  // namespace
