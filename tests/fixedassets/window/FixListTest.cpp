// The asset list and its condition dialog against the server: the dialog's layout and the values
// it hands back in each mode, and the list of every card or of a period's additions.
#include "AssetWindowTest.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "fixedassets/FixCardNew.h"
#include "fixedassets/FixInput.h"
#include "fixedassets/FixList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

class FixListTest : public AssetWindowTest {
protected:
    void SetUp() override
    {
        AssetWindowTest::SetUp();
        SetCalendarPeriods(2024);
        SeedBasicItems();
        Sql("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES"
            " ('00002', '00000', '02', '办公室', 1, 2)");
        Card("F001", 12000, QDate(2023, 12, 5), 1, true);
        Card("F002", 5000.5, QDate(2024, 3, 5), 2, false);
        Card("F003", 800, QDate(2024, 2, 5), 1, false);
        Fixture.WriteSetValue("INIOVER", "1");
        Fixture.WriteSetValue("period", "3");
        Module->LoginDate = QDate(2024, 3, 31);
    }

    void Card(const char* code, double cost, const QDate& date, int department, bool opening)
    {
        AssetWindowTest::Card({code, cost, 0, date, department, opening, QStringLiteral("X1")}, Category, Purchase, InUse);
    }

    // The dialog of the mode, answered by `act`; the values it handed back as "first second id".
    static QString Ask(QChar mode, const std::function<void(TfrmFixInput&)>& act)
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixInput>(act);
        int first = -1, second = -1;
        QString id = QStringLiteral("stale");
        ShowFixInput(mode, first, second, id, QStringLiteral("条件"));
        return QStringLiteral("%1 %2 %3").arg(first).arg(second).arg(id).trimmed();
    }
};

TEST_F(FixListTest, TheConditionDialogLaysItselfOutByMode)
{
    const struct {
        QChar mode;
        const char* shown;  // of 至, second period, check box, department, radio buttons
        const char* departmentCaption;
    } cases[] = {
        {u'B', "00011", "所属部门："}, {u'D', "00000", "所属部门："}, {u'L', "11010", "资产类别："},
        {u'A', "11000", "所属部门："}, {u'X', "11100", "所属部门："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.mode).toStdString());
        TfrmFixInput dialog;
        dialog.Prepare(c.mode, QStringLiteral("条件"));
        const QWidget* widgets[] = {dialog.lblNum2, dialog.cbxNum2, dialog.ckbx1, dialog.mkDepartName,
                                    dialog.RadioMonth};
        QString shown;
        for (const QWidget* w : widgets)
            shown += w->isHidden() ? u'0' : u'1';
        EXPECT_EQ(shown, QLatin1String(c.shown));
        EXPECT_EQ(dialog.lblDepart->isHidden(), dialog.mkDepartName->isHidden());
        EXPECT_EQ(dialog.RadioAll->isHidden(), dialog.RadioMonth->isHidden());
        EXPECT_EQ(dialog.lblDepart->text(), QString::fromUtf8(c.departmentCaption));
        EXPECT_EQ(dialog.cbxNum->currentText(), "3");
        EXPECT_EQ(dialog.cbxNum2->currentText(), "3");
        // The first period of the asset list waits for "会计期间新增".
        EXPECT_EQ(dialog.cbxNum->isEnabled(), c.mode != u'B');
    }
}

TEST_F(FixListTest, TheConditionDialogHandsBackItsValues)
{
    // Mode "B": the full list gives 1 as the second value, although its list is hidden.
    EXPECT_EQ(Ask(u'B', [](TfrmFixInput& d) { d.bbOk->click(); }), "3 1");
    EXPECT_EQ(Ask(u'B', [](TfrmFixInput& d) {
                  d.RadioMonth->click();
                  EXPECT_TRUE(d.cbxNum->isEnabled());
                  d.cbxNum->setCurrentIndex(1);
                  d.Id = QStringLiteral("00002");
                  d.bbOk->click();
              }),
              "2 0 00002");
    // Mode "D": the hidden check box starts ticked.
    EXPECT_EQ(Ask(u'D', [](TfrmFixInput& d) { d.bbOk->click(); }), "3 1");
    EXPECT_EQ(Ask(u'A', [](TfrmFixInput& d) {
                  d.cbxNum->setCurrentIndex(0);
                  d.bbOk->click();
              }),
              "1 3");
    EXPECT_EQ(Ask(u'B', [](TfrmFixInput& d) { d.bbCancel->click(); }), "0 0");
    EXPECT_EQ(Ask(u'B', [](TfrmFixInput& d) { d.reject(); }), "0 0");

    // Without a current period nothing is selected, and "确定" asks for one.
    Fixture.WriteSetValue("period", "0");
    ScopedResponder modal;
    modal.OnDialogOf<TfrmFixInput>([&](TfrmFixInput& d) {
        d.bbOk->click();
        EXPECT_EQ(modal.Shown().size(), 2u);
        EXPECT_FALSE(d.result() == QDialog::Accepted);
        d.cbxNum->setCurrentIndex(4);
        d.bbOk->click();
    });
    modal.AnswerMessage("myok");
    int first = 0, second = 0;
    QString id;
    ShowFixInput(u'B', first, second, id, QString());
    ASSERT_EQ(modal.Shown().size(), 2u);
    EXPECT_EQ(modal.Shown()[1].Text, QStringLiteral("请选择正确的会计期间！"));
    EXPECT_EQ(QStringLiteral("%1 %2").arg(first).arg(second), "5 1");
}

TEST_F(FixListTest, ListsEveryCardOrAPeriodsAdditions)
{
    TfrmFixList list(nullptr, false);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("固定资产清单"));
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixInput>([](TfrmFixInput& d) { d.bbOk->click(); });
        EXPECT_TRUE(list.tbQueryClick());
    }
    EXPECT_EQ(list.pnlYear->text(), "");
    EXPECT_EQ(list.pnlMonth->text(), "");
    EXPECT_EQ(list.MainGrid->RowCount(), 18);
    EXPECT_EQ(list.MainGrid->Rows(2), QStringList({"2", "F002", QStringLiteral("资产F002"), "X1", QStringLiteral("办公室"),
                                                   QStringLiteral("购入"), QStringLiteral("在用"),
                                                   QStringLiteral("平均年限法"), "2024-03-05", "5000.5", "0", "0",
                                                   "5000.5", "60", "0", "0", "5000.5"}));
    EXPECT_EQ(list.MainGrid->Cells(1, 3), "F003");
    EXPECT_EQ(list.MainGrid->Cells(1, 4), "");
    EXPECT_EQ(list.MainGrid->LinkGrid()->Cells(1, 1), Value("SELECT BillID FROM AAAAAID WHERE CodeName = 'F001'").toString());

    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixInput>([](TfrmFixInput& d) {
            d.RadioMonth->click();
            d.bbOk->click();
        });
        EXPECT_TRUE(list.tbQueryClick());
    }
    EXPECT_EQ(list.pnlYear->text(), "2024");
    EXPECT_EQ(list.pnlMonth->text(), "3");
    EXPECT_EQ(list.MainGrid->Cells(1, 1), "F002");
    EXPECT_EQ(list.MainGrid->Cells(1, 2), "");

    // A cancelled dialog leaves the list as it was.
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixInput>([](TfrmFixInput& d) { d.bbCancel->click(); });
        EXPECT_FALSE(list.tbQueryClick());
    }
    EXPECT_EQ(list.MainGrid->Cells(1, 1), "F002");

    // One department; a department without cards leaves 17 empty data rows.
    list.Fill(0, QStringLiteral("00001"));
    EXPECT_EQ(list.MainGrid->Cells(1, 1), "F001");
    EXPECT_EQ(list.MainGrid->Cells(1, 2), "F003");
    list.Fill(2, QStringLiteral("00002"));
    EXPECT_EQ(list.MainGrid->Cells(1, 1), "");
    EXPECT_EQ(list.MainGrid->RowCount(), 18);
    EXPECT_EQ(list.MainGrid->LinkGrid()->Cells(1, 1), "");
}

// "卡片" and a double click open the current row's asset in the read-only card; a row without an
// asset opens nothing.
TEST_F(FixListTest, TheCardButtonOpensTheCurrentAssetReadOnly)
{
    TfrmFixList list(nullptr, false);
    list.Fill(0, QStringLiteral("0"));
    EXPECT_TRUE(list.tbCard->text().startsWith(QStringLiteral("卡片"))) << list.tbCard->text().toStdString();
    QStringList opened;
    const auto open = [&](const std::function<void()>& act) {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixListCard>([&](TfrmFixListCard& card) {
            opened << card.mkUserCode->text();
            card.BitBtn1->click();
        });
        act();
    };
    list.MainGrid->SetRow(2);
    open([&] { list.tbCard->trigger(); });
    list.MainGrid->SetRow(3);
    open([&] { list.MainGrid->OnDblClick(list.MainGrid); });
    EXPECT_EQ(opened, QStringList({"F002", "F003"}));
    list.MainGrid->SetRow(5);
    ScopedResponder none;  // a card shown now would fail as unexpected
    list.tbCard->trigger();
    EXPECT_TRUE(none.Shown().isEmpty());
}

}  // namespace
