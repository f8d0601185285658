// Foreign currencies and their rates: the window, its two dialogs and the server behind them.
#include "SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "setup/SetWaiBi.h"
#include "setup/WaiBi.h"
#include "setup/WaiBiRate.h"

#include <QLabel>
#include <QSpinBox>

namespace {

// Runs the tests with switch 88 on. With the switches empty, ShowSetWaiBi stops at a message
// instead of opening the window, as the first test shows.
class SetWaiBiTest : public SetupTest {
protected:
    void SetUp() override
    {
        // The base must run first: it ends up calling SetConfigSwitches({}), which would wipe
        // switch 88 if it were set earlier.
        SetupTest::SetUp();
        SetConfigSwitches({{88, true}});
    }
    void TearDown() override
    {
        SetConfigSwitches({});
        SetupTest::TearDown();
    }
    // Row 0 is the header, so the row number is the month: row 3 is March. Column 1 holds the
    // month name, column 2 the rate.
    static QStringList Rates(TFrmSetWaiBi& w)
    {
        QStringList rates;
        for (int row = 1; row <= 12; ++row)
            rates << w.SG_WaibiRate->Cells(2, row);
        return rates;
    }
};

TEST_F(SetWaiBiTest, WithoutForeignCurrenciesTheWindowDoesNotOpen)
{
    SetConfigSwitches({});
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    ShowSetWaiBi();
    EXPECT_EQ(modal.Shown()[0].Text, "系统设置中还没有设置使用外币功能！");
}

TEST_F(SetWaiBiTest, ANewCurrencyGetsTheYearsRateTemplateAndItsRatesChange)
{
    SetCalendarPeriods(2024);
    // Ties the account to currency 1 before that currency exists. The currency added below gets ID
    // 1, so saving its rates fills the account's foreignRateID and the later delete is refused.
    Sql("UPDATE AAAAAGE SET CheckWaiBi = 1, CheckWaiBiID = 1 WHERE SelfID = '0000100004'");
    ScopedResponder modal;
    modal.OnDialogOf<TFrmSetWaiBi>([&modal, this](TFrmSetWaiBi& w) {
        EXPECT_EQ(w.YearEdit->value(), 2024);
        // Registered before btnAdd is clicked, because the click opens the dialog modally and
        // returns after it has closed. The rate dialog below follows the same order.
        modal.OnDialogOf<TFrmWaiBi>([&modal](TFrmWaiBi& d) {
            ClickButton(d, "SaveButton");
            EXPECT_EQ(modal.Shown().last().Text, "外币名称不能为空!");
            d.Edit_Name->setText("美元&港");
            d.Edit_Flat->setText("USD");
            ClickButton(d, "SaveButton");
        });
        modal.AnswerMessage("myok").AnswerMessage("myok");  // the empty name, the template question
        ClickButton(w, "btnAdd");
        EXPECT_TRUE(modal.Shown().last().Text.startsWith("系统还没有美元&港2024年的汇率数据！"));
        EXPECT_EQ(Rates(w), QStringList(12, "1"));
        EXPECT_EQ(w.SG_WaibiRate->Cells(1, 3), "3月");

        w.SG_WaibiRate->SetRow(3);
        modal.OnDialogOf<TFrmWaiBiRate>([&modal](TFrmWaiBiRate& d) {
            EXPECT_EQ(d.NameLabel->text(), "外币名称：美元&港（USD）");
            EXPECT_EQ(d.TimeLabel->text(), "汇率时间：2024年3月");
            // Three refusals, so three messages: the entry at size - 3 belongs to "6.5x" and the
            // last to "0.00". The text for the blank input is not compared, but it has to raise a
            // message for that index to fit.
            for (const char* bad : {"6.5x", "  ", "0.00"}) {
                d.Edit_Rate->setText(bad);
                ClickButton(d, "SaveButton");
            }
            EXPECT_EQ(modal.Shown()[modal.Shown().size() - 3].Text, "第3月的汇率录入不正确，请重新输入！");
            EXPECT_EQ(modal.Shown().last().Text, "第3月的汇率不能为零，请重新输入！");
            // A negative rate passes the checks that stop text and zero, and closes the dialog.
            d.Edit_Rate->setText("-6.5");
            ClickButton(d, "SaveButton");
        });
        modal.AnswerMessage("myok").AnswerMessage("myok").AnswerMessage("myok");
        ClickButton(w, "btnEditRate");
        EXPECT_EQ(w.SG_WaibiRate->Cells(2, 3), "-6.5");

        modal.AnswerMessage("myok");
        // QSpinBox clamps setValue to its range, so the editor's maximum must lie above 2100 for
        // this message to appear.
        w.YearEdit->setValue(2101);
        EXPECT_EQ(modal.Shown().last().Text, "您输入的汇率年份不能小于1900年大于2100年不正确！");
        EXPECT_EQ(w.SG_WaibiRate->Cells(2, 3), "-6.5") << "the grid stays as it was";

        // Two answers, since a message comes before the refusal; the refusal is the last one
        // shown.
        modal.AnswerMessage("myok").AnswerMessage("myok");
        ClickButton(w, "btnDelete");
        EXPECT_EQ(modal.Shown().last().Text, "外币“美元&港”已经被会计科目使用，不能删除！");
        // The expected row is period 1, although the login date is in March.
        EXPECT_EQ(Value("SELECT foreignRateID FROM AAAAAGE WHERE SelfID = '0000100004'").toInt(),
                  Value("SELECT SelfID FROM AAAAAGW WHERE Year = 2024 AND Period = 1").toInt())
            << "the account reads the current period's rate";
        w.reject();
    });
    ShowSetWaiBi();
    // Still 12 after the edit: March's row was changed, not joined by another.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGW WHERE ForeignID = 1 AND Year = 2024").toInt(), 12);
}

TEST_F(SetWaiBiTest, DecliningTheTemplateLeavesNoRatesAndADeleteTakesTheRatesWithIt)
{
    // Currency 1 has no 2024 rates, so opening asks about the template; currency 2 has one rate,
    // which the delete must remove.
    Sql("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat) VALUES (1, '美元', 'USD'), (2, '日元', 'JPY')");
    Sql("INSERT INTO AAAAAGW (ForeignID, Year, Period, Rate) VALUES (2, 2024, 1, 0.05)");
    ScopedResponder modal;
    modal.AnswerMessage("mycancel");  // no template for the first currency: the window stays shut
    ShowSetWaiBi();
    ASSERT_EQ(modal.Shown().size(), 1);
    Sql("INSERT INTO AAAAAGW (ForeignID, Year, Period, Rate) VALUES (1, 2024, 1, 7.1)");
    modal.OnDialogOf<TFrmSetWaiBi>([&modal](TFrmSetWaiBi& w) {
        EXPECT_EQ(w.SG_WaibiRate->Cells(2, 1), "7.1");
        w.SG_Waibi->SetRow(2);
        w.LoadCurrentRates();
        EXPECT_EQ(w.SG_WaibiRate->Cells(2, 1), "0.05");
        modal.AnswerMessage("myok");
        ClickButton(w, "btnDelete");
        EXPECT_EQ(w.SG_Waibi->Cells(1, 2), "");
        w.reject();
    });
    ShowSetWaiBi();
    // Rates are removed outright, while the currency's row stays and is marked deleted.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGW WHERE ForeignID = 2").toInt(), 0);
    EXPECT_EQ(Value("SELECT deleted FROM AAAAAGV WHERE ForeignId = 2").toInt(), 1);
}

}  // namespace
