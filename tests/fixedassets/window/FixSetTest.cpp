// The business accounting subjects dialog against the server: the items with their accounts and
// paths, the check against the ledger with its red rows and credit balances, and the save that
// reads each link's status.
#include "AssetWindowTest.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "fixedassets/FixSet.h"
#include "server/ledger/KeptBalances.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/UnitOfWork.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

enum { colItem = 1, colAccount = 2, colCheck = 3 };
enum { colAssetTotal = 2, colCheckAccount = 3, colLedgerBalance = 4 };

class FixSetTest : public AssetWindowTest {
protected:
    void SetUp() override
    {
        AssetWindowTest::SetUp();
        SeedBasicItems();
        Card("F001", 12000, 300);
        Card("F002", 500.25, 0);
    }

    void Card(const char* code, double cost, double depreciation)
    {
        AssetWindowTest::Card({code, cost, depreciation}, Category, Purchase, InUse);
    }
    // Opening balances of the ledger, as the opening entry keeps them.
    void Opening(const char* code, double debit, double credit)
    {
        const auto set = Fixture.OpenAccountSet();
        TUnitOfWork unit(set->Handle(), "an opening balance");
        const TLedgerWriting writing(set->Handle());
        set->Query("UPDATE AAAAAGE SET DebitTTL00 = ?, LendTTL00 = ? WHERE CodeName = ?", {debit, credit, code});
        RebuildOpeningBalances(set->Handle());
        unit.Commit();
    }
    // Links the item of the row to the account, as the save stores it.
    void Link(const char* project, const QString& accountId)
    {
        const auto set = Fixture.OpenAccountSet();
        set->Query("UPDATE AAAAAGF SET AccountID = ? WHERE ModelID = 1 AND ProjectID = ?", {accountId, project});
    }
};

TEST_F(FixSetTest, ShowsTheItemsAndChecksTheCardsAgainstTheLedger)
{
    Opening("1601", 12500.25, 0);
    Opening("1602", 0, 200);
    Link("00003", Account("560205"));
    TfrmFixSet dialog;
    dialog.LoadGrids();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("业务核算科目设置"));
    EXPECT_EQ(dialog.PageControl1->tabText(0), QStringLiteral("科目设置"));
    EXPECT_EQ(dialog.PageControl1->tabText(1), QStringLiteral("对账控制"));
    EXPECT_EQ(dialog.gdSetup->RowCount(), 14);
    EXPECT_EQ(dialog.gdCheck->RowCount(), 14);
    EXPECT_EQ(dialog.gdSetup->Rows(1), QStringList({"1", QStringLiteral("固定资产原值"), QStringLiteral("固定资产"), "0"}));
    // A third-level account shows its second-level ancestor's name first.
    EXPECT_EQ(dialog.gdSetup->Cells(colAccount, 3), QStringLiteral("管理费用->折旧费"));
    EXPECT_EQ(dialog.gdSetup->Cells(colItem, 6), "");

    // The cards' totals against the ledger balances; a credit account's balance shows as a credit.
    const auto checkRow = [&](int row) {
        return QStringList{dialog.gdCheck->Cells(colAssetTotal, row), dialog.gdCheck->Cells(colCheckAccount, row),
                           dialog.gdCheck->Cells(colLedgerBalance, row)};
    };
    EXPECT_EQ(checkRow(1), QStringList({"12500.25", QStringLiteral("固定资产"), "12500.25"}));
    EXPECT_EQ(checkRow(2), QStringList({"300", QStringLiteral("累计折旧"), "200"}));
    EXPECT_EQ(checkRow(3), QStringList({"0", QStringLiteral("管理费用->折旧费"), "0"}));
    EXPECT_EQ(checkRow(4), QStringList({"0", "", "0"}));
    const QColor normal = dialog.gdCheck->GetRowFontColor(1);
    EXPECT_NE(normal, QColor(Qt::red));
    EXPECT_EQ(dialog.gdCheck->GetRowFontColor(2), QColor(Qt::red));
    EXPECT_EQ(dialog.gdCheck->GetRowFontColor(3), normal);
    // The reserve and the loss items give the same total.
    EXPECT_EQ(dialog.BusinessBalance("00004"), dialog.BusinessBalance("00003"));
    EXPECT_EQ(dialog.BusinessBalance("00009"), "");
}

TEST_F(FixSetTest, SavingReadsEachLinksStatusAndReloadsTheSystemAccounts)
{
    TfrmFixSet dialog;
    dialog.LoadGrids();
    TStringExGrid* link = dialog.gdSetup->LinkGrid();
    // The reserve row linked to a leaf and ticked; the loss row linked to a class account.
    link->SetCells(3, 3, Account("560205"));
    dialog.gdSetup->SetCells(colAccount, 3, QStringLiteral("折旧费"));
    dialog.gdSetup->SetCells(colCheck, 3, "1");
    link->SetCells(3, 4, Account("5602"));
    dialog.gdSetup->SetCells(colAccount, 4, QStringLiteral("管理费用"));
    // A row whose account was emptied saves nothing for it.
    dialog.gdSetup->SetCells(colAccount, 5, QString());
    dialog.gdSetup->SetCells(colCheck, 5, "1");
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok").AnswerMessage("myok");
        dialog.bbOk->click();
        ASSERT_EQ(modal.Shown().size(), 2u);
        EXPECT_EQ(modal.Shown()[0].Text, QStringLiteral("是否保存科目设置的修改？"));
        EXPECT_EQ(modal.Shown()[1].Text, QStringLiteral("以下项目的科目设置没有保存：资产减值损失。"));
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Value("SELECT AccountID || ' ' || IsCheck FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = '00003'").toString(),
              Account("560205") + " 1");
    EXPECT_EQ(Value("SELECT coalesce(AccountID, '') FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = '00004'").toString(), "");
    EXPECT_EQ(Value("SELECT AccountID || ' ' || IsCheck FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = '00005'").toString(),
              Account("1606") + " 0");

    // Every link stored: done is said; on the check tab the button does nothing.
    TfrmFixSet again;
    again.LoadGrids();
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok").AnswerMessage("myok");
        again.bbOk->click();
        ASSERT_EQ(modal.Shown().size(), 2u);
        EXPECT_EQ(modal.Shown()[1].Text, QStringLiteral("科目设置修改完成。"));
    }
    TfrmFixSet checkTab;
    checkTab.LoadGrids();
    checkTab.PageControl1->setCurrentIndex(1);
    ScopedResponder modal;
    checkTab.bbOk->click();
    EXPECT_TRUE(modal.Shown().isEmpty());
}

}  // namespace
