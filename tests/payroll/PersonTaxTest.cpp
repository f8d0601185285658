// The income-tax windows against the server: the bracket editor's layout, its calculator and the
// replacement of the table in one piece; the taxable-item settings with the piece-rate row.
#include "WageSheetFixture.h"

#include "controls/ExEdit.h"
#include "payroll/LaboragePersonTaxRate.h"
#include "payroll/LaboragePersonTaxSetup.h"

#include <QPushButton>
#include <QTest>

namespace {

// Every case starts from three brackets, each given as minimum, maximum, rate and the tax due on
// the part below its minimum, and from a threshold of 1600.
class PersonTaxTest : public WageSheetTest {
protected:
    void SetUp() override
    {
        WageSheetTest::SetUp();
        Payroll->ReplaceTaxBrackets({{0, 500, 0.05, 0}, {500, 2000, 0.10, 25}, {2000, 5000, 0.15, 175}});
        WriteSystemValue(Db->Handle(), "TaxInitTotal", "1600");
    }
    // Puts the stored table into one string, so a single comparison covers the number of brackets
    // and all their values.
    QString Brackets()
    {
        return Value("SELECT group_concat(Min || '/' || Max || '/' || Rate || '/' || Tax, ' ') FROM AAAAAIO").toString();
    }
    // The amount box is also the output: after the click it holds the formula and result in place
    // of the number, so each call sets it afresh.
    static QString Calculate(TfrmPersonTaxRate& dialog, const QString& amount)
    {
        dialog.edtTax->setText(amount);
        dialog.btnCal->click();
        return dialog.edtTax->text();
    }
};

TEST_F(PersonTaxTest, TheBracketsAreShownAndTheCalculatorShowsItsFormula)
{
    TfrmPersonTaxRate dialog;
    dialog.LoadBrackets();
    EXPECT_EQ(dialog.edtTotal->text(), "1600");
    EXPECT_EQ(dialog.MainGrid->RowCount(), 4);
    EXPECT_EQ(dialog.MainGrid->Rows(1).mid(0, 5), QStringList({"1", "0", "500", "5%", "0"}));
    // The last bracket is open-ended on screen, although 5000 was stored as its maximum.
    EXPECT_EQ(dialog.MainGrid->Cells(2, 3), "+∞");
    EXPECT_EQ(dialog.MainGrid->Cells(3, 3), "15%");
    // 3000 less the threshold leaves 1400, which falls in the second bracket: 25 + (1400 - 500) ×
    // 0.1 = 115.
    EXPECT_EQ(Calculate(dialog, "3000"), "个人所得税:25+((3000-1600-500)×0.1)=115 [3000]");
    // An amount equal to the threshold leaves nothing to tax, so no bracket formula is shown.
    EXPECT_EQ(Calculate(dialog, "1600"), "个人所得税: 0.00  [1600]");
    // 98400 is far above the stored 5000 and still uses the last bracket: 175 + 96400 × 0.15 =
    // 14635.
    EXPECT_EQ(Calculate(dialog, "100000"), "个人所得税:175+((100000-1600-2000)×0.15)=14635 [100000]");

    // Enter in the amount box calculates, and presses no button: nothing is saved.
    dialog.show();
    dialog.edtTax->setText("2000");
    QTest::keyClick(dialog.edtTax, Qt::Key_Return);
    EXPECT_EQ(dialog.edtTax->text(), "个人所得税:0+((2000-1600-0)×0.05)=20 [2000]");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PersonTaxTest, SavingReplacesTheTableWholeWithRatesOfFourDecimals)
{
    TfrmPersonTaxRate dialog;
    dialog.LoadBrackets();
    // Rates are typed as percentages and stored as fractions, so 12.5% becomes 0.125.
    dialog.MainGrid->SetCells(3, 2, "12.5%");
    dialog.MainGrid->SetCells(1, 1, " ");  // a cleared minimum drops its bracket
    dialog.edtTotal->setText("5000");
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    ASSERT_TRUE(dialog.bbSaveClick());
    EXPECT_EQ(modal.Shown()[0].Text, "个人所得税设置保存成功！");
    // The first bracket is gone, and the open end of the last one is stored as a maximum of 0.
    EXPECT_EQ(Brackets(), "500.0/2000.0/0.125/25.0 2000.0/0.0/0.15/175.0");
    EXPECT_EQ(Value("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'TaxInitTotal'").toString(), "5000");

    // A bracket the server refuses leaves the whole table as it was, and says so.
    Db->Exec("CREATE TRIGGER test_refuse BEFORE INSERT ON AAAAAIO WHEN NEW.Min = 777 BEGIN SELECT RAISE(ABORT, 'no'); END");
    // The first row is valid again and only the third is refused, so a save made row by row would
    // leave a half-changed table.
    dialog.MainGrid->SetCells(1, 1, "100");
    dialog.MainGrid->SetCells(1, 3, "777");
    modal.AnswerSystemMessage(IDOK);
    EXPECT_FALSE(dialog.bbSaveClick());
    EXPECT_EQ(modal.Shown().last().Text, "个人所得税设置保存失败，税率表未作更改。");
    EXPECT_EQ(Brackets(), "500.0/2000.0/0.125/25.0 2000.0/0.0/0.15/175.0");
    Db->Exec("DROP TRIGGER test_refuse");

    // A threshold with letters is refused and nothing is replaced.
    dialog.edtTotal->setText("50元");
    // The third row is cleared and the first still reads 100, so had the threshold been accepted,
    // the stored table would have changed.
    dialog.MainGrid->SetCells(1, 3, "");
    modal.AnswerSystemMessage(IDOK);
    EXPECT_FALSE(dialog.bbSaveClick());
    EXPECT_EQ(Brackets(), "500.0/2000.0/0.125/25.0 2000.0/0.0/0.15/175.0");
}

TEST_F(PersonTaxTest, TheSettingsListThePieceRateRowAndEveryItemAndStoreTheirFlags)
{
    const QString wages = SystemAccount(Db->Handle(), "ACCOUNT_SHOULD_WAGE_ID");
    const int allowance = Payroll->SavePayItem({0, 1, QStringLiteral("岗位津贴"), "I", "Enabled", wages, 0}, true);
    const int pension = Payroll->SavePayItem({0, 2, QStringLiteral("养老保险"), "D", "UnEnabled", QString(), 0}, true);
    // Marks an item that is out of use as taxable; the settings list it all the same.
    Payroll->SetTaxable(pension, true);
    auto* window = new TfrmPersonTaxSetup;
    window->LoadItems();
    QStringList names;
    for (int row = 1; row <= 3; ++row)
        names << window->MainGrid->Cells(1, row) + ":" + window->MainGrid->Cells(2, row);
    EXPECT_EQ(names, QStringList({"计件工资:1", "养老保险:1", "岗位津贴:0"}))
        << "an unset piece-rate flag shows ticked, as the sheet counts it; the tax item is not listed";
    window->edtTotal->setText("1600.456");
    // Called directly, as the focus never really leaves the box. The amount is rounded to two
    // decimals.
    window->edtTotalExit();
    EXPECT_EQ(window->edtTotal->text(), "1600.46");
    window->MainGrid->SetCells(2, 1, "0");
    window->MainGrid->SetCells(2, 3, "1");
    window->show();
    ScopedResponder modal;
    // Two answers for two attempts to close: cancelling keeps the window open, and yes saves and
    // lets it close.
    modal.AnswerSystemMessage(IDCANCEL).AnswerSystemMessage(IDYES);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->close());
    EXPECT_EQ(modal.Shown()[0].Text, "数据已经修改,是否保存?");
    EXPECT_EQ(Value("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'TaxWorkOrder'").toString(), "0");
    EXPECT_EQ(Value("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'TaxInitTotal'").toString(), "1600.46");
    EXPECT_EQ(Value("SELECT Tax FROM AAAAAIR WHERE Id = ?", {allowance}).toInt(), 1);
    // The income-tax item is not in the list, and saving leaves its own flag at 0.
    EXPECT_EQ(Value("SELECT Tax FROM AAAAAIR WHERE Id = 0").toInt(), 0);
    // Closing did not destroy the window, so the test deletes it.
    delete window;
}

}  // namespace
