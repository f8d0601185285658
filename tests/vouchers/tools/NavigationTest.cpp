// Paging through the vouchers from the voucher window, locating one by type and number, and the
// question that protects a changed voucher.
#include "ToolsFixture.h"

#include "controls/ExEdit.h"
#include "support/TypeText.h"
#include "vouchers/AccountVoucherFindLocalizer.h"
#include "vouchers/KivBtnEdit.h"
#include "vouchers/VLAccountGrid.h"

#include <QApplication>
#include <QTest>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

class NavigationTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        for (int i = 0; i < 3; ++i)
            Ids.append(Save(Today(), {{"1002", 10.0 + i, 0}, {"1001", 0, 10.0 + i}}, TServerFixture::kAdminId));
    }
    QList<qint64> Ids;
};

TEST_F(NavigationTest, TheWindowPagesThroughTheVouchersInOrder)
{
    TfrmBill_AccountForm* window = Open();
    ASSERT_NE(window, nullptr);
    const struct {
        QAction* TfrmBill_AccountForm::*action;
        int expected;  // index into Ids; -1 a new voucher
    } steps[] = {
        {&TfrmBill_AccountForm::acPrev, 2},   // from a new voucher: the last one
        {&TfrmBill_AccountForm::acPrev, 1},
        {&TfrmBill_AccountForm::acFirst, 0},
        {&TfrmBill_AccountForm::acPrev, 0},   // nothing before the first: the window stays
        {&TfrmBill_AccountForm::acLast, 2},
        {&TfrmBill_AccountForm::acNext, -1},  // after the last: a new, empty voucher
        {&TfrmBill_AccountForm::acNext, -1},  // from a new voucher (key 99999999): still after the last
    };
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(n++);
        (window->*step.action)->trigger();
        EXPECT_EQ(window->BillID, step.expected < 0 ? 0 : int(Ids[step.expected]));
        EXPECT_FALSE(window->Modified);
    }
    EXPECT_EQ(window->EditMode, u'E');
}

TEST_F(NavigationTest, AChangedVoucherAsksAndIsDroppedUnlessSaved)
{
    TfrmBill_AccountForm* window = Open(Ids[1]);
    ASSERT_NE(window, nullptr);
    window->base_edit->setText("改过的备注");
    ASSERT_TRUE(window->Modified);
    ScopedResponder modal;
    modal.AnswerMessage("mycancel");
    window->acNext->trigger();
    EXPECT_EQ(Texts(modal), QStringList{"凭证内容已经修改，是否要保存?"});
    EXPECT_EQ(window->BillID, int(Ids[2]));
    EXPECT_EQ(Header(Ids[1], "SUMMARY"), "测试凭证");

    window->base_edit->setText("要保存的备注");
    modal.AnswerMessage("myok");
    window->acPrev->trigger();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM AAAAAHR WHERE SUMMARY = '要保存的备注' AND Draft = 2").toInt(), 1);
    EXPECT_FALSE(window->Modified);
}

// Leaving a voucher while a cell is being typed in ends the cell editor first: the typed text
// counts as a change, and nothing typed is left over the next voucher.
TEST_F(NavigationTest, LeavingAVoucherEndsTheCellBeingTypedFirst)
{
    TfrmBill_AccountForm* window = Open();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window->normal_grid->SummaryCell(1), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(window->normal_grid->CellEditor()->isVisible());
    TypeText(window->normal_grid->CellEditor()->EditBox(), "打了一半的摘要");
    ScopedResponder modal;
    modal.AnswerMessage("mycancel");
    window->acPrev->trigger();
    EXPECT_EQ(Texts(modal), QStringList{"凭证内容已经修改，是否要保存?"});
    EXPECT_EQ(window->BillID, int(Ids[2]));
    EXPECT_FALSE(window->normal_grid->CellEditor()->isVisible());
    EXPECT_NE(window->normal_grid->GetAbstract(1), "打了一半的摘要");
}

TEST_F(NavigationTest, LocatingByTypeAndNumberLoadsThatVoucher)
{
    TfrmBill_AccountForm* window = Open();
    ASSERT_NE(window, nullptr);
    const int type = Value("SELECT COUNTTYPE FROM AAAAAHR WHERE BillID = ?", {Ids[1]}).toInt();
    const int number = Value("SELECT VoucherNo FROM AAAAAHR WHERE BillID = ?", {Ids[1]}).toInt();
    const auto locate = [type](int n) {
        return [type, n](TfrmGetVoucher& d) {
            EXPECT_GT(d.cmbVoucherType->count(), 0);
            d.cmbVoucherType->setCurrentIndex(d.cmbVoucherType->findData(type));
            d.SpinEdit1->setValue(n);
            d.btnFind->click();
        };
    };
    ScopedResponder modal;
    modal.OnDialogOf<TfrmGetVoucher>(locate(number));
    window->acGetVoucher->trigger();
    EXPECT_EQ(window->BillID, int(Ids[1]));

    modal.OnDialogOf<TfrmGetVoucher>(locate(number + 50)).AnswerMessage("myok");
    window->acGetVoucher->trigger();
    EXPECT_EQ(Texts(modal), QStringList{"这张凭证不存在！"});
    EXPECT_EQ(window->BillID, int(Ids[1]));

    modal.OnDialogOf<TfrmGetVoucher>([](TfrmGetVoucher& d) {
        EXPECT_EQ(d.SpinEdit1->minimum(), 1);
        d.btnGiveUp->click();
    });
    window->acGetVoucher->trigger();  // given up: nothing is looked up
    EXPECT_EQ(window->BillID, int(Ids[1]));
}

TEST_F(NavigationTest, TheTypeBoxShowsItsTitleAndTheNextNumber)
{
    TfrmBill_AccountForm* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_GT(window->cbCountType->count(), 0);
    window->cbCountType->setEnabled(true);
    window->lblVoucherTypeClick();
    EXPECT_TRUE(window->cbCountType->isVisible());
    window->number_edit->clear();
    window->number_editButtonClick();
    EXPECT_EQ(window->number_edit->text(), "4");
}
