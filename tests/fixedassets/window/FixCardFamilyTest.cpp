// The card family against the server: the read-only card shows a stored asset with the names
// behind its keys and its equipment, every box disabled and the equipment grid read-only.
#include "FixCardBook.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "fixedassets/FixCardNew.h"
#include "fixedassets/FixChangeCard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace {

// Checks what the card dialogs display and which boxes they let the user change. Each test stores
// an asset with Opening, some refine it through Engine or EngineSql, and then a Show function is
// called with the asset's key. The dialog is modal, so the checks run inside an answer queued
// beforehand, and that answer has to close the card or the call would not return. The last test
// compares three cards of the family against one table of open and closed controls.
class FixCardFamilyTest : public FixCardBook {};

TEST_F(FixCardFamilyTest, TheReadOnlyCardShowsTheAssetAndLeavesOnlyTheGridAndExit)
{
    const int lathe = Opening(QStringLiteral("F001"), 12000, 2000);
    Engine([&](TFixedAssets& assets) {
        assets.AddEquipment(lathe, {QStringLiteral("刀架"), QStringLiteral("CK-1"), QStringLiteral("套"), 2, 150.5,
                                    Start.toString(Qt::ISODate), QStringLiteral("备用")});
    });
    // An empty key opens no dialog and gives false, so this can stand before the responder.
    EXPECT_FALSE(ShowFixListCard(QString()));
    ScopedResponder modal;
    modal.OnDialogOf<TfrmFixListCard>([&](TfrmFixListCard& card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("固定资产卡片"));
        EXPECT_EQ(card.mkUserCode->text(), "F001");
        EXPECT_EQ(card.mkTypeName->text(), QStringLiteral("机器设备"));
        EXPECT_EQ(card.mkDepartName->text(), QStringLiteral("车间"));  // department 0 is looked up too
        EXPECT_EQ(card.DepartmentSelfID, "00001");
        EXPECT_EQ(card.mkAddMinus->text(), QStringLiteral("购入"));
        EXPECT_EQ(card.mkState->text(), QStringLiteral("在用"));
        EXPECT_EQ(card.mkDepatype->text(), QStringLiteral("管理费用"));
        EXPECT_EQ(card.mkOriTotal->text(), "12000");
        EXPECT_EQ(card.mkNetValue->text(), "10000");
        EXPECT_EQ(card.mkPMonth->text(), "60");
        EXPECT_EQ(card.mkAMonth->text(), "10");
        EXPECT_EQ(card.mkMonthdep->text(), "190");  // as stored, not recomputed
        EXPECT_EQ(card.mkStockPlace->text(), QStringLiteral("一号库"));
        EXPECT_EQ(card.cbxDeptype->currentText(), QStringLiteral("平均年限法"));
        // The work unit belongs to the workload method, and isVisibleTo asks for the box's own
        // state relative to the card.
        EXPECT_FALSE(card.mkJobUnit->isVisibleTo(&card));
        EXPECT_FALSE(card.CbxIsDec->isChecked());
        EXPECT_EQ(card.dtpDate->date(), Start);
        for (QWidget* control : std::initializer_list<QWidget*>{card.mkUserCode, card.mkOriTotal, card.REditLess,
                                                                card.mkDepatype, card.CbxIsDec, card.dtpDate,
                                                                card.cbxDeptype})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_TRUE(card.BitBtn1->isEnabled());
        EXPECT_TRUE(card.sgdFixing->isEnabled());
        // The grid stays enabled so that it can be scrolled, with typing switched off by the
        // missing goEditing.
        EXPECT_FALSE(card.sgdFixing->Options() & goEditing);
        // One heading and 13 data rows, although a single piece of equipment is stored.
        EXPECT_EQ(card.sgdFixing->RowCount(), 14);
        EXPECT_EQ(card.sgdFixing->Cells(1, 1), QStringLiteral("刀架"));
        EXPECT_EQ(card.sgdFixing->Cells(5, 1), "150.5");
        EXPECT_EQ(card.sgdFixing->Cells(6, 1), Start.toString(Qt::ISODate));
        EXPECT_EQ(card.sgdFixing->Cells(1, 2), "");
        card.BitBtn1->click();
    });
    EXPECT_TRUE(ShowFixListCard(QString::number(lathe)));
}

TEST_F(FixCardFamilyTest, TheWorkloadMethodShowsItsLabelsAndAnUnknownMethodKeepsTheList)
{
    const int truck = Opening(QStringLiteral("F002"), 9000, 0, 0);
    // The method, its unit and the depreciation flag are rewritten in the stored row; DoFixDep 0
    // is what ticks CbxIsDec below.
    EngineSql("UPDATE AAAAAID SET Deptype = '工作量法', Gunite = '公里', DoFixDep = 0 WHERE BillID = ?", {truck});
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixListCard>([&](TfrmFixListCard& card) {
            EXPECT_EQ(card.lblPMonth->text(), QStringLiteral("预计工作量:"));
            EXPECT_EQ(card.lblAMonth->text(), QStringLiteral("已提工作量:"));
            EXPECT_TRUE(card.mkJobUnit->isVisibleTo(&card));
            EXPECT_EQ(card.mkJobUnit->text(), QStringLiteral("公里"));
            EXPECT_TRUE(card.CbxIsDec->isChecked());
            EXPECT_EQ(card.sgdFixing->RowCount(), 14);  // no equipment: 13 empty data rows
            EXPECT_EQ(card.sgdFixing->Cells(1, 1), "");
            card.reject();
        });
        ShowFixListCard(QString::number(truck));
    }
    EngineSql("UPDATE AAAAAID SET Deptype = '不知道' WHERE BillID = ?", {truck});
    ScopedResponder modal;
    modal.OnDialogOf<TfrmFixListCard>([&](TfrmFixListCard& card) {
        // A method that the list does not have falls to the first entry instead of leaving the box
        // without a selection.
        EXPECT_EQ(card.cbxDeptype->currentIndex(), 0);
        card.reject();
    });
    ShowFixListCard(QString::number(truck));
}

// What each card of the family leaves open: the controls in a fixed order, "1" for an enabled one;
// the disabled boxes take the light colour, the equipment grid and the exit button stay open and
// the grid read-only on every card.
TEST_F(FixCardFamilyTest, EachCardLeavesItsOwnControlsOpen)
{
    const int lathe = Opening(QStringLiteral("F001"), 12000, 2000);
    // The order here must match the digits of Open below: 7 + 7 + 6 + 3 = 23 controls. Moving a
    // control without its digit shifts the meaning of the rest.
    const auto controls = [](TfrmFixCardNew& c) {
        return std::vector<QWidget*>{c.mkUserCode, c.mkfullName, c.mkTypeName, c.mkStand, c.mkDepartName,
                                     c.mkAddMinus, c.mkState, c.mkOriTotal, c.mkHisdep, c.REditLess,
                                     c.mkNetValue, c.mkStockPlace, c.mkPvalrate, c.mkPvalue, c.mkPMonth,
                                     c.mkAMonth, c.mkJobUnit, c.mkMonthrate, c.mkMonthdep, c.mkDepatype,
                                     c.CbxIsDec, c.dtpDate, c.cbxDeptype};
    };
    // Read against the order above, the change card's 0000101 opens the department and the state,
    // its 1000111 the cost, place, residual rate and residual value, its 100001 the months and the
    // account, and its 101 the check-box and the method. The devaluation card opens the reserve
    // and the place.
    struct TCase {
        const char* What;
        std::function<bool(const QString&)> Show;
        // code name category model dept mode state | cost depr reserve net place rate residual |
        // months done unit monthly-rate monthly-amount account | check-box date method
        const char* Open;
    } const cases[] = {
        {"the read-only card", &ShowFixListCard, "0000000" "0000000" "000000" "000"},
        {"the change card", &ShowFixChangeCard, "0000101" "1000111" "100001" "101"},
        {"the devaluation card", &ShowFixDevalueCard, "0000000" "0010100" "000000" "000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ScopedResponder modal;
        // The handler is typed on the class the three cards share, so one answer serves them.
        modal.OnDialogOf<TfrmFixCardNew>([&](TfrmFixCardNew& card) {
            QString open;
            for (QWidget* control : controls(card)) {
                open += control->isEnabled() ? u'1' : u'0';
                // The colour is checked on edit boxes alone; for the check-box, date and combo the
                // cast gives null.
                if (auto* box = qobject_cast<TExEdit*>(control); box && !box->isEnabled()) {
                    EXPECT_EQ(box->Color(), card.palette().color(QPalette::Light)) << box->objectName().toStdString();
                }
            }
            // Comparing the whole string at once shows in a failure which position differs.
            EXPECT_EQ(open.toStdString(), c.Open);
            EXPECT_TRUE(card.BitBtn1->isEnabled());
            EXPECT_TRUE(card.sgdFixing->isEnabled());
            EXPECT_FALSE(card.sgdFixing->Options() & goEditing);
            card.reject();
        });
        // True even though the card was rejected: the result says that a card was shown, not that
        // something was saved.
        EXPECT_TRUE(c.Show(QString::number(lathe)));
    }
}

}  // namespace
