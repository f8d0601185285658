/*
 * Edits a formula as rows of a term grid and keeps the formula text in step with them. Load builds
 * the account tree and splits an existing formula into rows; the changes made through the tree,
 * the lists and the row actions then end in RebuildResult, which reads the grid back through Terms
 * and writes the result line. The grid cells are the only store of the terms. Two combo boxes
 * float over the amount cells and write the index of the choice, not its text. The functions at
 * the end run the dialog modally and hand the text back only when it was accepted.
 */
#include "statements/FormulaWizard.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "statements/ChooserKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Counts the caption row, so a new wizard offers 17 term rows.
constexpr int kMinimumRows = 18;
constexpr int kKeptRows = 16;  // deleting keeps at least these
constexpr int kTreeDepth = 6;
constexpr int kOperatorCol = 1, kCodeCol = 2;
// ParentId of the accounts that stand at the top of the tree.
const QString kRootParent = QStringLiteral("00000");

}  // namespace

// The mode is fixed for the life of the dialog and decides the grid layout: with one function
// column 3 is the amount type, otherwise column 3 is the calculation type and column 4 the amount
// type. Code that touches these columns has to ask Mode first.
TFormulaWizardDialog::TFormulaWizardDialog(TWizardMode mode, const QString& function, QWidget* parent)
    : QDialog(parent), Mode(mode), Function(function)
{
    using T = TFormulaWizardDialog;
    TWindowBuilder<T> b(this);
    b.Window(mode == TWizardMode::OneFunction ? "fmFormulaWizard" : "frmFormulaWizard", QStringLiteral("公式向导"),
             {760, 470});
    tvAccounts = b.Add<QTreeWidget>(this, "tvAccounts", QString(), {8, 8, 300, 420});
    gdTerms = b.Add<TStringExGrid>(this, "gdTerms", QString(), {316, 8, 436, 382});
    // The lists are children of the grid because PlaceChooser passes a cell rectangle straight to
    // setGeometry, which works in the parent's coordinates.
    cbCalcType = b.Add<QComboBox>(gdTerms, "cbCalcType");
    cbAmount = b.Add<QComboBox>(gdTerms, "cbAmount");
    Label1 = b.Add<QLabel>(this, "Label1", QStringLiteral("公式结果"), {316, 400, 60, 22});
    edtResult = b.Add<QLineEdit>(this, "edtResult", QString(), {380, 400, 372, 22});
    btnFinish = b.Add<QPushButton>(this, "btnFinish", QStringLiteral("完成(&F)"), {596, 436, 75, 26}, &QDialog::accept);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {677, 436, 75, 26}, &QDialog::reject);
    popTree = b.Add<QMenu>(this, "popTree");
    acSelectAccount = b.Add<QAction>(tvAccounts, "acSelectAccount", QStringLiteral("选择科目"), {}, &T::SelectAccount);
    acExpandAll = b.Add<QAction>(tvAccounts, "acExpandAll", QStringLiteral("全部展开"), {}, [this] { tvAccounts->expandAll(); });
    acCollapseAll = b.Add<QAction>(tvAccounts, "acCollapseAll", QStringLiteral("全部收缩"), {}, [this] { tvAccounts->collapseAll(); });
    popGrid = b.Add<QMenu>(this, "popGrid");
    acAddRow = b.Add<QAction>(gdTerms, "acAddRow", QStringLiteral("增加行"), {}, &T::AddRow);
    acInsertRow = b.Add<QAction>(gdTerms, "acInsertRow", QStringLiteral("插入空行"), {}, &T::InsertRow);
    acDeleteRow = b.Add<QAction>(gdTerms, "acDeleteRow", QStringLiteral("删除行"), {}, &T::DeleteRow);

    acSelectAccount->setShortcut(Qt::Key_Return);
    acExpandAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
    acCollapseAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    acAddRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acInsertRow->setShortcut(Qt::Key_Insert);
    acDeleteRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The context limits a shortcut to the focus being in a widget that holds the action or in one
    // of its children, rather than anywhere in the window.
    for (QAction* action : {acSelectAccount, acExpandAll, acCollapseAll, acAddRow, acInsertRow, acDeleteRow}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        (action == acSelectAccount || action == acExpandAll || action == acCollapseAll ? popTree : popGrid)->addAction(action);
    }
    tvAccounts->setHeaderHidden(true);
    tvAccounts->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvAccounts, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popTree->popup(tvAccounts->viewport()->mapToGlobal(at)); });
    // On an account with sub-accounts a double click only opens or closes the branch; a leaf is
    // taken into the grid.
    connect(tvAccounts, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item->childCount() == 0)
            SelectAccount();
    });
    // A scroll area receives its mouse events on the viewport, so the drag in eventFilter has to
    // be watched there and not on the tree itself.
    tvAccounts->viewport()->installEventFilter(this);
    gdTerms->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gdTerms, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popGrid->popup(gdTerms->mapToGlobal(at)); });

    const bool one = mode == TWizardMode::OneFunction;
    gdTerms->SetColCount(one ? 4 : 5);
    gdTerms->SetFixedCols(1);
    gdTerms->SetFixedRows(1);
    gdTerms->SetOptions(gdTerms->Options() | goEditing);
    const QStringList captions = one ? QStringList{"序号", "运算符", "科目代码", "金额类型"}
                                     : QStringList{"序号", "运算符", "科目代码", "计算类型", "金额类型"};
    const QList<int> widths = one ? QList<int>{36, 60, 180, 120} : QList<int>{36, 60, 150, 80, 90};
    for (int c = 0; c < captions.size(); ++c) {
        gdTerms->GridCols()->Items(c)->ColIndex = c;
        gdTerms->GridCols()->Items(c)->SetCaption(captions[c]);
        gdTerms->SetColWidths(c, widths[c]);
    }
    gdTerms->GridCols()->Items(kCodeCol)->SetEditMask(QString(500, u'c'));
    // The amount columns are set through their lists only.
    for (int c = 3; c < captions.size(); ++c)
        gdTerms->GridCols()->Items(c)->SetReadOnly(true);
    gdTerms->OnSelectCell = [this](QObject*, int col, int row, bool&) { PlaceChooser(col, row); };
    gdTerms->OnSetEditText = [this](QObject*, int, int, const QString&) { RebuildResult(); };
    gdTerms->OnEdited = [this](QObject*) { RebuildResult(); };
    gdTerms->installEventFilter(this);  // leaving the grid rebuilds the result

    // The cell stores the position in this list, so the order is part of the data: 0 is blank, 1
    // the balance, 2 the movement. PlaceChooser compares with "1" for that reason.
    cbCalcType->addItems({QString(), QStringLiteral("余额"), QStringLiteral("发生额")});
    // In the balance-or-movement mode this is only a first filling; PlaceChooser replaces it to
    // suit the row.
    const QStringList& keywords = WizardKeywords(one ? function : QStringLiteral("zcfz"));
    cbAmount->addItems(keywords);
    for (QComboBox* list : {cbCalcType, cbAmount}) {
        list->hide();
        list->installEventFilter(this);
        // The activated signal comes from the user's choice and not from setCurrentIndex, so
        // placing a list over a cell does not write to that cell.
        connect(list, &QComboBox::activated, this, [this, list] { ChooserChanged(list); });
    }
    SetTermRows(kMinimumRows);
}

// The count includes the caption row: 18 rows are numbered 1 to 17. The numbers are rewritten from
// the top, which is why inserting and deleting call this even when the count stays the same.
void TFormulaWizardDialog::SetTermRows(int rows)
{
    gdTerms->SetRowCount(rows);
    for (int row = 1; row < rows; ++row)
        gdTerms->SetCells(0, row, QString::number(row));
}

// A parent has to come before its children in the list, since each account is attached to a node
// made earlier in the loop. The formula's terms are read after the loop because they need the
// finished table of codes.
void TFormulaWizardDialog::Load(const QList<TWizardAccount>& accounts, const QString& formula)
{
    tvAccounts->clear();
    QHash<QString, QTreeWidgetItem*> nodeOf;
    QHash<QString, QString> codeOf;
    for (const TWizardAccount& account : accounts) {
        // Entered before the tests below, so a formula can still name an account that the tree
        // leaves out.
        codeOf.insert(account.SelfId, account.Code);
        QTreeWidgetItem* parent = account.ParentId == kRootParent ? nullptr : nodeOf.value(account.ParentId);
        if (account.ParentId != kRootParent && !parent)
            continue;  // an account under one left out
        // Counts the levels from the new node up to the top, 1 for a root account. A child of a
        // level 6 account would be level 7 and is skipped; its own children then find no parent
        // node and are skipped too.
        int depth = 1;
        for (QTreeWidgetItem* up = parent; up; up = up->parent())
            ++depth;
        if (depth > kTreeDepth)
            continue;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvAccounts);
        item->setText(0, account.Code + QString(6, u' ') + account.Name);
        // The bare code is kept beside the display text, so picking an account needs no parsing of
        // the label.
        item->setData(0, Qt::UserRole, account.Code);
        nodeOf.insert(account.SelfId, item);
    }
    const QList<TWizardTerm> terms =
        ReadWizardTerms(formula, Mode, Function, [&codeOf](const QString& id) { return codeOf.value(id); });
    // Entry 0 of the terms is a placeholder, which makes the index of a term equal to its grid
    // row. Twenty entries are 19 terms and give 21 grid rows, so one blank row remains below the
    // last term.
    SetTermRows(std::max<int>(kMinimumRows, int(terms.size()) + 1));
    for (int row = 1; row < terms.size(); ++row) {
        gdTerms->SetCells(kOperatorCol, row, terms[row].Operator);
        gdTerms->SetCells(kCodeCol, row, terms[row].Code);
        if (Mode == TWizardMode::OneFunction) {
            gdTerms->SetCells(3, row, terms[row].AmountType);
        } else {
            gdTerms->SetCells(3, row, terms[row].CalcType);
            gdTerms->SetCells(4, row, terms[row].AmountType);
        }
    }
    // The result line is built anew from the rows; the text passed in is not copied into it.
    RebuildResult();
}

// Returns one entry for each grid row, blank rows included, behind a placeholder at index 0 that
// stands for the caption row. This is the same indexing that Load expects from ReadWizardTerms.
QList<TWizardTerm> TFormulaWizardDialog::Terms() const
{
    QList<TWizardTerm> terms(1);
    for (int row = 1; row < gdTerms->RowCount(); ++row) {
        TWizardTerm term{gdTerms->Cells(kOperatorCol, row), gdTerms->Cells(kCodeCol, row), {}, {}};
        if (Mode == TWizardMode::OneFunction) {
            term.AmountType = gdTerms->Cells(3, row);
        } else {
            term.CalcType = gdTerms->Cells(3, row);
            term.AmountType = gdTerms->Cells(4, row);
        }
        terms.append(term);
    }
    return terms;
}

void TFormulaWizardDialog::RebuildResult()
{
    edtResult->setText(BuildWizardFormula(Terms(), Mode, Function));
}

// Takes leaf accounts only and leaves the operator of the row as it is. When the caption row is
// current, the code goes to row 1.
void TFormulaWizardDialog::SelectAccount()
{
    QTreeWidgetItem* item = tvAccounts->currentItem();
    if (!item || item->childCount() > 0)
        return;
    gdTerms->SetCells(kCodeCol, std::max(1, gdTerms->Row()), item->data(0, Qt::UserRole).toString());
    RebuildResult();
}

// Differs from SelectAccount in that the row comes from the mouse position, an account with
// sub-accounts is accepted, and an empty operator becomes "+". A drop on the captions or outside
// the rows changes nothing.
void TFormulaWizardDialog::DropAccount(QTreeWidgetItem* item, int row)
{
    if (!item || row < 1 || row >= gdTerms->RowCount())
        return;
    gdTerms->SetCells(kCodeCol, row, item->data(0, Qt::UserRole).toString());
    if (gdTerms->Cells(kOperatorCol, row).isEmpty())
        gdTerms->SetCells(kOperatorCol, row, QStringLiteral("+"));
    RebuildResult();
}

void TFormulaWizardDialog::AddRow()
{
    SetTermRows(gdTerms->RowCount() + 1);
    RebuildResult();
}

void TFormulaWizardDialog::InsertRow()
{
    gdTerms->InsertRow(std::max(1, gdTerms->Row()));
    // The count is unchanged here; the call renumbers the rows after the insertion.
    SetTermRows(gdTerms->RowCount());
    RebuildResult();
}

void TFormulaWizardDialog::DeleteRow()
{
    if (gdTerms->Row() < 1)
        return;
    gdTerms->DeleteRow(gdTerms->Row());
    // If the deletion brings the count down to 15, it goes back up to 16, which leaves 15 term
    // rows.
    SetTermRows(std::max(kKeptRows, gdTerms->RowCount()));
    RebuildResult();
}

// Returns the column itself when a list belongs over it and -1 when the cell is edited as plain
// text. Column 4 exists only in the balance-or-movement mode.
int TFormulaWizardDialog::ChooserColumn(int col) const
{
    if (col == 3)
        return 3;
    return col == 4 && Mode == TWizardMode::BalanceOrMovement ? 4 : -1;
}

void TFormulaWizardDialog::PlaceChooser(int col, int row)
{
    // Done before the column test, so moving to a plain column also takes away the list of the
    // previous cell.
    HideChoosers();
    if (ChooserColumn(col) < 0 || row < 1)
        return;
    QComboBox* list = Mode == TWizardMode::BalanceOrMovement && col == 3 ? cbCalcType : cbAmount;
    if (list == cbAmount && Mode == TWizardMode::BalanceOrMovement) {
        // The amount keywords of the row's kind: the balance list for type 1, the movement list otherwise.
        const QString function = gdTerms->Cells(3, row) == QLatin1String("1") ? QStringLiteral("zcfz") : QStringLiteral("sy");
        // Refilled before the index is set below, because the number in the amount cell is a
        // position in the list that fits this row's calculation type.
        cbAmount->clear();
        cbAmount->addItems(WizardKeywords(function));
    }
    // ChooserChanged and ChooserKey work on this row, so it has to be set whenever a list is
    // shown.
    ChooserRow = row;
    list->setGeometry(gdTerms->CellRect(col, row));
    // A cell holding "2" selects entry 2; an empty or non-numeric cell counts as 0, and a number
    // past the end selects the last entry. The cell keeps its text until a choice is made.
    list->setCurrentIndex(std::clamp(gdTerms->Cells(col, row).toInt(), 0, list->count() - 1));
    list->show();
    list->raise();
    list->setFocus();
}

void TFormulaWizardDialog::HideChoosers()
{
    cbCalcType->hide();
    cbAmount->hide();
}

// Writes the position of the choice into the cell under the list. The amount list stands over
// column 3 or 4 depending on the mode, the calculation list only over column 3.
void TFormulaWizardDialog::ChooserChanged(QComboBox* list)
{
    const int col = list == cbCalcType ? 3 : (Mode == TWizardMode::OneFunction ? 3 : 4);
    gdTerms->SetCells(col, ChooserRow, QString::number(list->currentIndex()));
    RebuildResult();
}

bool TFormulaWizardDialog::ChooserKey(QComboBox* list, int key, Qt::KeyboardModifiers modifiers)
{
    // Supplies the moves for HandleChooserKey, which decides from the key which one runs.
    TChooserKeys keys;
    keys.Leave = [this](bool left) {
        HideChoosers();
        // Leaving to the left goes to the neighbouring code column; leaving the other way wraps
        // round to the operator column.
        gdTerms->SetCol(left ? kCodeCol : kOperatorCol);
        gdTerms->setFocus();
    };
    keys.MoveRow = [this](int step) {
        // Clamped to the term rows, so a step up from row 1 stays there. The move ends in column 3
        // even when it began in the amount list of column 4.
        const int row = std::clamp(ChooserRow + step, 1, gdTerms->RowCount() - 1);
        gdTerms->SetCol(3);
        gdTerms->SetRow(row);
        PlaceChooser(3, row);
    };
    keys.MoveSelection = [this, list](int step) {
        // Setting the index in code does not raise activated, so the cell has to be written by the
        // explicit call that follows.
        list->setCurrentIndex(std::clamp(list->currentIndex() + step, 0, list->count() - 1));
        ChooserChanged(list);
    };
    return HandleChooserKey(key, modifiers, keys);
}

// Serves the lists' keys, the grid's loss of focus and a hand-made drag from the tree. Apart from
// a key that ChooserKey handled, events go on to the base class, so the tree still does its own
// selecting.
bool TFormulaWizardDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* list = qobject_cast<QComboBox*>(watched);
    if (list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ChooserKey(list, key->key(), key->modifiers()))
            return true;
    }
    if (watched == gdTerms && event->type() == QEvent::FocusOut)
        RebuildResult();
    if (watched == tvAccounts->viewport()) {
        // The pointer is read only behind a test for a mouse event type, since other events pass
        // through here as well.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // Null over empty space, in which case the later move and release are ignored.
            DragItem = tvAccounts->itemAt(mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseMove && DragItem && (mouse->buttons() & Qt::LeftButton)) {
            tvAccounts->viewport()->setCursor(Qt::DragCopyCursor);
        } else if (event->type() == QEvent::MouseButtonRelease && DragItem) {
            // The widget that was pressed keeps receiving the mouse until release, so this arrives
            // here even when the pointer is over the grid; hence the way through global
            // coordinates. After a plain click the point lies outside the grid and nothing is
            // dropped.
            tvAccounts->viewport()->unsetCursor();
            // The button held over the tree and let go over a term row drops the account there.
            const QPoint at = gdTerms->mapFromGlobal(mouse->globalPosition().toPoint());
            if (gdTerms->rect().contains(at))
                DropAccount(DragItem, gdTerms->MouseToCell(at.x(), at.y()).Y);
            // Held only from press to release, so it cannot point to a node that a later Load has
            // deleted.
            DragItem = nullptr;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfmFormulaWizard::TfmFormulaWizard(const QString& function, QWidget* parent)
    : TFormulaWizardDialog(TWizardMode::OneFunction, function, parent)
{
}

TfrmFormulaWizard::TfrmFormulaWizard(QWidget* parent) : TFormulaWizardDialog(TWizardMode::BalanceOrMovement, QString(), parent)
{
}

// A tag without a wizard function returns before any dialog appears. The formula is both input and
// output and stays untouched when the dialog is cancelled.
bool ShowFormulaWizard2(int reportTag, const QList<TWizardAccount>& accounts, QString& formula)
{
    const QString function = WizardFunctionOf(reportTag);
    if (function.isEmpty())
        return false;
    TfmFormulaWizard wizard(function, QApplication::activeWindow());
    wizard.Load(accounts, formula);
    if (ExecModal(wizard) != QDialog::Accepted)
        return false;
    formula = wizard.edtResult->text();
    return true;
}

// The report tag plays no part here: the same dialog serves whichever report calls it.
bool ShowFormulaWizard1(int, const QList<TWizardAccount>& accounts, QString& formula)
{
    TfrmFormulaWizard wizard(QApplication::activeWindow());
    wizard.Load(accounts, formula);
    if (ExecModal(wizard) != QDialog::Accepted)
        return false;
    formula = wizard.edtResult->text().trimmed();
    return true;
}
