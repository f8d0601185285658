/*
 * Loads accounts into a grid, finds rows in it, and lets the operator pick one from a tree split
 * into class tabs. The grid is the shared state: FillAccountPicker rewrites it, and the look-ups
 * and the dialog name an account by its row number, so a returned row holds only until the next
 * fill. Accounts start at row 1, which leaves 0 free to mean none. SelectAccount fills the tree,
 * moves to the starting account, runs the dialog modally and then reads ChosenRow.
 */
#include "books/SelectAccountAtype.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "shell/PublicUtils.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>

namespace {

// Income and expense accounts share one tab under this key.
const QString kProfitAndLossKey = QStringLiteral("9999399994");

// Tab captions and root names are paired by index, and the null root marks the tab of
// kProfitAndLossKey. ClassKey loops to a literal 6, so a new tab must extend both arrays and that
// bound.
const char* const kTabs[] = {"资产类", "负债类", "损益类", "所有者权益类", "成本类", "共同类"};
const char* const kTabRoots[] = {"ACCOUNT_ROOT_CAPITAL_ID", "ACCOUNT_ROOT_DEBT_ID", nullptr,
                                 "ACCOUNT_ROOT_POWER_ID",   "ACCOUNT_ROOT_COST_ID", "ACCOUNT_PUBLIC_CUSTOM_ID"};

QString TabKey(int tab)
{
    return kTabRoots[tab] ? GetSystemAccountID(QString::fromLatin1(kTabRoots[tab])) : kProfitAndLossKey;
}

QString ClassKey(const QString& selfId)
{
    // The first five characters of a SelfID are compared with the class roots. Two different roots
    // lead to the shared key, so the result can be compared directly with TabKey.
    const QString root = selfId.left(5);
    if (root == GetSystemAccountID("ACCOUNT_ROOT_INCOME_ID") || root == GetSystemAccountID("ACCOUNT_ROOT_OUTLAY_ID"))
        return kProfitAndLossKey;
    for (int tab = 0; tab < 6; ++tab)
        if (kTabRoots[tab] && root == GetSystemAccountID(QString::fromLatin1(kTabRoots[tab])))
            return root;
    // An account under none of the roots keeps its whole SelfID as its key, so it is not filed
    // under another class.
    return selfId;
}

QString Flag(TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name))->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
}

// The account the text names, else the first whose code starts with it; 0 for none.
int AccountRowStartingWith(const TStringExGrid& grid, const QString& text)
{
    if (text.isEmpty())
        return 0;
    // An exact match anywhere in the list beats a prefix match: "1001" finds the account coded
    // 1001 even when 100101 stands in an earlier row.
    if (const int row = FindAccountRow(1, QString(), text, grid))
        return row;
    for (int row = 1; row < grid.RowCount(); ++row)
        if (grid.Cells(alCode, row).startsWith(text))
            return row;
    return 0;
}

}  // namespace

void FillAccountPicker(TClientDataSet& dataSet, TStringExGrid& grid)
{
    grid.ClearRows();
    grid.SetColCount(10);
    // Assigned by index, so the order must follow TAccountListColumn.
    const char* titles[] = {"行号", "编号", "全名", "科目ID号", "方向", "核算数量", "使用外币",
                            "外币币种ID号", "项目大类ID号", "外币名称"};
    for (int c = 0; c < 10; ++c) {
        grid.GridCols()->Items(c)->ColIndex = c;
        grid.GridCols()->Items(c)->SetCaption(QString::fromUtf8(titles[c]));
    }
    int row = 0;
    // Sized from RecordCount before the loop, with at least one row below the captions; the last
    // call cuts the grid to the rows really written, so an empty dataset ends at a count of 1.
    grid.SetRowCount(std::max(2, dataSet.RecordCount() + 1));
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        ++row;
        auto text = [&](const char* name) { return dataSet.FieldByName(QString::fromLatin1(name))->AsString(); };
        // A non-blank number also marks the row as filled: FillTree and OkActionClick skip rows
        // where this cell is blank.
        grid.SetCells(alRowNo, row, QString::number(row));
        grid.SetCells(alCode, row, text("CodeName"));
        grid.SetCells(alName, row, text("LongName"));
        grid.SetCells(alSelfID, row, text("SelfID"));
        grid.SetCells(alDirection, row, text("DIRECTION"));
        grid.SetCells(alCheckQty, row, Flag(dataSet, "CHECKQTY"));
        grid.SetCells(alForeign, row, Flag(dataSet, "CheckWaiBi"));
        grid.SetCells(alForeignID, row, text("CheckWaiBiID"));
        grid.SetCells(alProjectClassID, row, text("CheckMtypeID"));
        grid.SetCells(alForeignName, row, text("WaibiName"));
    }
    grid.SetRowCount(row + 1);
}

int FindAccountRow(int mode, const QString& selfId, const QString& codeOrName, const TStringExGrid& grid)
{
    // A blank text names no account (the class roots have no code).
    if ((mode != 0 && mode != 1) || (mode == 1 && codeOrName.isEmpty()))
        return 0;
    // Mode 0 reads selfId alone and mode 1 codeOrName alone. The first hit wins, so among
    // duplicates the row order decides.
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (mode == 0 ? grid.Cells(alSelfID, row) == selfId
                      : grid.Cells(alCode, row) == codeOrName || grid.Cells(alName, row) == codeOrName)
            return row;
    }
    return 0;
}

int SelectAccount(TStringExGrid& grid, const QString& startAt)
{
    TSelectAccountAtypeForm picker(grid, QApplication::activeWindow());
    picker.Main_PageControl->setCurrentIndex(0);
    // The first tab became current while the constructor was adding tabs, before currentChanged
    // was connected, so no signal has filled the tree yet.
    picker.FillTree();
    picker.ShowAccountRow(AccountRowStartingWith(grid, startAt.trimmed()));
    ExecModal(picker);
    // Still the initial 0 unless OkActionClick found a row, so closing the window in another way
    // also counts as cancelled.
    return picker.ChosenRow;
}

TSelectAccountAtypeForm::TSelectAccountAtypeForm(TStringExGrid& accounts, QWidget* owner)
    : TfrmBaseEditForm(owner), Accounts(accounts)
{
    TWindowBuilder<TSelectAccountAtypeForm> b(this);
    b.Window("SelectAccountAtypeForm", QStringLiteral("请选择会计科目"), {330, 420});
    Main_PageControl = b.Add<QTabBar>(this, "Main_PageControl", QString(), {8, 8, 314, 48});
    Main_PageControl->setExpanding(false);
    Main_PageControl->setUsesScrollButtons(false);
    for (const char* tab : kTabs)
        Main_PageControl->addTab(QString::fromUtf8(tab));
    Object_TreeView = b.Add<QTreeWidget>(this, "Object_TreeView", QString(), {8, 58, 314, 316});
    Object_TreeView->setHeaderHidden(true);
    Object_TreeView->setRootIsDecorated(false);
    OkAction = b.Add<QPushButton>(this, "OkAction", QStringLiteral("确定(&Y)"), {160, 384, 75, 26},
                                  &TSelectAccountAtypeForm::OkActionClick);
    CloseAction = b.Add<QPushButton>(this, "CloseAction", QStringLiteral("取消(&X)"), {244, 384, 75, 26},
                                     [this] { ChosenRow = 0; reject(); });
    // Connected only now because the first addTab already changes the current index, and FillTree
    // needs Object_TreeView, which is created after the tabs.
    connect(Main_PageControl, &QTabBar::currentChanged, this, [this] { FillTree(); });
    connect(Object_TreeView, &QTreeWidget::itemDoubleClicked, this, [this] { OkActionClick(); });
    FormCreate();
}

void TSelectAccountAtypeForm::FillTree()
{
    Object_TreeView->setUpdatesEnabled(false);
    Object_TreeView->clear();
    const QString key = TabKey(std::max(0, Main_PageControl->currentIndex()));
    for (int row = 1; row < Accounts.RowCount(); ++row) {
        if (Accounts.Cells(alRowNo, row).trimmed().isEmpty()
            || ClassKey(Accounts.Cells(alSelfID, row)) != key)
            continue;
        // The tree owns the item, and clear() deletes it. ShowAccountRow searches for this exact
        // "code name" text and OkActionClick cuts the code out of it, so the three must change
        // together.
        new QTreeWidgetItem(Object_TreeView,
                            {Accounts.Cells(alCode, row) + " " + Accounts.Cells(alName, row)});
    }
    Object_TreeView->setUpdatesEnabled(true);
}

bool TSelectAccountAtypeForm::ShowAccountRow(int row)
{
    if (row <= 0 || row >= Accounts.RowCount())
        return false;
    const QString key = ClassKey(Accounts.Cells(alSelfID, row));
    for (int tab = 0; tab < Main_PageControl->count(); ++tab) {
        if (TabKey(tab) != key)
            continue;
        {
            // Without the blocker a tab change would fill the tree through the signal and again
            // below. The explicit call is still needed when the tab was already current.
            const QSignalBlocker quiet(Main_PageControl);
            Main_PageControl->setCurrentIndex(tab);
        }
        FillTree();
        const QString shown = Accounts.Cells(alCode, row) + " " + Accounts.Cells(alName, row);
        const QList<QTreeWidgetItem*> found = Object_TreeView->findItems(shown, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        Object_TreeView->setCurrentItem(found.front());
        Object_TreeView->scrollToItem(found.front(), QAbstractItemView::PositionAtCenter);
        return true;
    }
    return false;
}

void TSelectAccountAtypeForm::OkActionClick()
{
    QTreeWidgetItem* node = Object_TreeView->currentItem();
    if (!node)
        return;
    // "1001 Cash" gives "1001"; this relies on codes that contain no space.
    const QString code = node->text(0).section(QLatin1Char(' '), 0, 0);
    ChosenRow = 0;
    for (int row = 1; row < Accounts.RowCount(); ++row)
        if (!Accounts.Cells(alRowNo, row).trimmed().isEmpty() && Accounts.Cells(alCode, row) == code) {
            ChosenRow = row;
            break;
        }
    accept();
}

void TSelectAccountAtypeForm::showEvent(QShowEvent* event)
{
    TfrmBaseEditForm::showEvent(event);
    MoveToScreenCentre(*this);
    Object_TreeView->setFocus();
}

void TSelectAccountAtypeForm::keyPressEvent(QKeyEvent* event)
{
    // Enter confirms only while the tree has the focus, which showEvent gives it; elsewhere the
    // base form handles the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Object_TreeView->hasFocus()) {
        OkActionClick();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}
