/*
 * Lets the user choose between manual allocation and allocation by employee and, for the latter,
 * gives the listed employees a subject with auxiliary items. The cells of MainGrid are the working
 * copy: Load fills them from two queries, ChooseSubject and SetRowSubject change them, and
 * RewriteBatch turns them back into SQL. The radio buttons hold the mode on screen while
 * StoredMode holds the one last read or written, and tbSaveClick compares the two to decide what
 * to write. Edits clear Saved, which closeEvent checks before it lets the window go.
 */
#include "payroll/LaborageExpensesAllotSetup.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/RecordLookups.h"
#include "shell/Services.h"
#include "shell/ShellServerCalls.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>

namespace {

// The order matters. Columns up to colSubject get a caption and the rest are system ids. The seven
// from colClientId to colSumTo must stay together and in the order of the field list in Load,
// which fills them by offset.
enum {
    colSequence,
    colName,
    colDepartment,
    colSubject,
    colPersonId,
    colAccountId,
    colClientId,
    colEType,
    colProjectId,
    colItemsId,
    colDebitQty,
    colLendQty,
    colSumTo,
    kColumns
};
// PoolGrid uses columns 0 to 2 for these and then the same numbers as MainGrid from colClientId
// on, so that the auxiliary columns can be copied index for index.
enum { poolPersonId, poolAccountId, poolAccountName };
// Counts the heading row, so a short list still shows 14 lines below the heading.
constexpr int kMinimumRows = 15;
const QString kManualMode = QStringLiteral("0");
const QString kByEmployeeMode = QStringLiteral("1");
const QString kHint = QStringLiteral("提示");

void Say(const QString& text)
{
    ShowMessageForm(kHint, text, QStringLiteral("myok"), QString(), QString());
}

QString Field(TClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QString::fromLatin1(name))->AsString();
}

}  // namespace

TPayAllotSetup::TPayAllotSetup(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    TWindowBuilder b(this);
    b.Window("PayAllotSetup", QStringLiteral("职员费用分配设置"));
    lblCaption->setText(QStringLiteral("职员费用分配设置"));
    QBoxLayout* title = qobject_cast<QBoxLayout*>(pnlTitle->layout());
    rb1 = b.Add<QRadioButton>(pnlTitle, "rb1", QStringLiteral("手工分配"), title, [this] { ModeClick(); });
    rb2 = b.Add<QRadioButton>(pnlTitle, "rb2", QStringLiteral("按员工分配"), title, [this] { ModeClick(); });
    // The layout is null when the title panel has no box layout; the buttons then stay where the
    // builder put them.
    if (title) {
        title->insertWidget(title->indexOf(lblCaption) + 1, rb1);
        title->insertWidget(title->indexOf(rb1) + 1, rb2);
    }
    tbSave = ToolItem(QStringLiteral("tbSave"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbSave->setVisible(true);
    connect(tbSave, &QAction::triggered, this, [this] { tbSaveClick(); });
    connect(tbExit, &QAction::triggered, this, &QWidget::close);

    MainGrid->SetColCount(kColumns);
    // There are four texts for thirteen columns, so the test against colSubject below also keeps
    // the index inside this array.
    const char* captions[] = {"序号", "姓名", "部门", "工资费用分配科目"};
    for (int c = 0; c < kColumns; ++c) {
        TGridCol* col = MainGrid->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetReadOnly(true);
        if (c <= colSubject)
            col->SetCaption(QString::fromUtf8(captions[c]));
        else
            col->IsSystemID = true;
    }
    // The subject is chosen through its button, never typed.
    TGridCol* subject = MainGrid->GridCols()->Items(colSubject);
    subject->SetControlType(ctButton);
    subject->EditReadOnly = true;
    for (int c = colPersonId; c < kColumns; ++c)
        MainGrid->SetColWidths(c, -1);
    MainGrid->OnButtonClick = [this](QObject*) { ChooseSubject(false); };

    PoolGrid = b.Add<TStringExGrid>(this, "PoolGrid");
    PoolGrid->setVisible(false);
    PoolGrid->SetColCount(kColumns);
    QueryExDataSet = b.Add<TClientDataSet>(this, "QueryExDataSet");
    QueryExDataSet->SetProviderName(QStringLiteral("QueryProvider2"));
    QueryExDataSet->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
    // Names and departments read whole until the stored layout says otherwise.
    MainGrid->AutoColWidth = false;
    const int widths[] = {50, 100, 140, 220};
    for (int c = 0; c <= colSubject; ++c)
        MainGrid->SetColWidths(c, widths[c]);
}

// Follows the button on screen, not StoredMode, so a mode that was clicked but not yet saved
// already governs the grid.
bool TPayAllotSetup::Manual() const
{
    return rb1->isChecked();
}

// Counts the rows below the heading up to the first blank sequence number. Three employees in a
// grid of 15 rows give 3, so the filler rows are neither checked nor saved.
int TPayAllotSetup::EmployeeRows() const
{
    int rows = 0;
    while (rows + 1 < MainGrid->RowCount() && !MainGrid->Cells(colSequence, rows + 1).isEmpty())
        ++rows;
    return rows;
}

void TPayAllotSetup::Load()
{
    MainGrid->ClearRows();
    PoolGrid->ClearRows();
    int count = 0;
    // The join finds the employees whose department exists; the second half adds those with a
    // blank department id, which the join would drop, and shows 无 for them.
    if (OpenSQL(QStringLiteral("select a.SelfID as PersonID,a.LongName as EName,b.LongName as PName, a.OrderNo as OrderNo "
                               "from AAAAADG a,AAAAABS b where a.BranchID = b.SelfID and a.deleted = 0 and a.NodeSum = 0"
                               " union select SelfID as PersonID,LongName as EName,'无' as PName, OrderNo from AAAAADG "
                               "where ltrim(rtrim(BranchID)) = '' and deleted = 0  and NodeSum = 0 order by OrderNo"),
                QueryExDataSet)) {
        // One row more than the records, for the heading: 20 employees need 21 rows, while 3
        // employees get the minimum of 15.
        MainGrid->SetRowCount(std::max(QueryExDataSet->RecordCount() + 1, kMinimumRows));
        for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
            const int row = ++count;
            MainGrid->SetCells(colSequence, row, QString::number(row));
            MainGrid->SetCells(colName, row, Field(*QueryExDataSet, "EName"));
            MainGrid->SetCells(colDepartment, row, Field(*QueryExDataSet, "PName"));
            MainGrid->SetCells(colPersonId, row, Field(*QueryExDataSet, "PersonID"));
        }
    } else {
        MainGrid->SetRowCount(kMinimumRows);
    }
    // The same dataset is opened again here, so the employees must already have been copied to the
    // grid.
    if (!OpenSQL(QStringLiteral("select * from AAAAAIU"), QueryExDataSet))
        return;
    PoolGrid->SetRowCount(QueryExDataSet->RecordCount() + 1);
    int setting = 0;
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
        const int poolRow = ++setting;
        PoolGrid->SetCells(poolPersonId, poolRow, Field(*QueryExDataSet, "PersonID"));
        PoolGrid->SetCells(poolAccountId, poolRow, Field(*QueryExDataSet, "AccountID"));
        PoolGrid->SetCells(poolAccountName, poolRow, Field(*QueryExDataSet, "AccountNAME"));
        const char* items[] = {"ClientID", "EType", "ProjectID", "ItemsID", "DebitQty", "LendQty", "SumTo"};
        // The offset ties the field list to the columns: DebitQty is item 4 and lands in column 6
        // + 4 = 10, which is colDebitQty.
        for (int i = 0; i < 7; ++i)
            PoolGrid->SetCells(colClientId + i, poolRow, Field(*QueryExDataSet, items[i]));
    }
    for (int poolRow = 1; poolRow <= setting; ++poolRow) {
        // Settings are matched by person id, not by position. A setting whose employee is not in
        // the grid is skipped here and therefore disappears from the table at the next rewrite. If
        // an employee has two settings, the later one overwrites the earlier.
        const int row = MainGrid->FindRowByText(colPersonId, PoolGrid->Cells(poolPersonId, poolRow));
        if (row < 1 || PoolGrid->Cells(poolPersonId, poolRow).isEmpty())
            continue;
        MainGrid->SetCells(colSubject, row, PoolGrid->Cells(poolAccountName, poolRow));
        MainGrid->SetCells(colAccountId, row, PoolGrid->Cells(poolAccountId, poolRow));
        for (int c = colClientId; c <= colSumTo; ++c)
            MainGrid->SetCells(c, row, PoolGrid->Cells(c, poolRow));
    }
}

// An empty stored value counts as manual, and a value other than "0" selects allocation by
// employee. Saved is set at the end, so that setting the button cannot leave the freshly opened
// window marked as changed.
void TPayAllotSetup::ReadMode()
{
    StoredMode = GetSysValue(QStringLiteral("PayAllotSetup")).trimmed();
    if (StoredMode.isEmpty())
        StoredMode = kManualMode;
    (StoredMode == kManualMode ? rb1 : rb2)->setChecked(true);
    MainGrid->GridCols()->Items(colSubject)->SetReadOnly(Manual());
    Saved = true;
}

// The subject column is locked in manual mode. The subjects stay in the cells, so switching back
// before closing finds them unchanged.
void TPayAllotSetup::ModeClick()
{
    MainGrid->GridCols()->Items(colSubject)->SetReadOnly(Manual());
    Saved = false;
    MainGrid->HideEditor();
}

// Explains once why the list does not react in manual mode. A successful save resets NoteShown,
// after which the note can appear again.
void TPayAllotSetup::MainGridMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (!Manual() || NoteShown)
        return;
    NoteShown = true;
    ShowMessageForm(kHint, QStringLiteral("选择手工操作,列表中数据将不能操作."), QStringLiteral("myok"), QString(), QString());
}

// Enter opens the selector, and the zeroed key marks the keystroke as used even when ChooseSubject
// declines the row.
void TPayAllotSetup::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ChooseSubject(true);
        key = 0;
    }
}

// Does nothing in manual mode, on the heading or on a filler row, and a cancelled selector leaves
// the row as it was. The old id has to be read before SetRowSubject overwrites it. With Enter it
// is passed on, so a change of subject empties the item names; with the button the chosen id
// itself is passed, the comparison finds no change and the names are kept.
void TPayAllotSetup::ChooseSubject(bool byEnter)
{
    const int row = MainGrid->Row();
    if (Manual() || row < 1 || row > EmployeeRows())
        return;
    const QString previousId = byEnter ? MainGrid->Cells(colAccountId, row) : QString();
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'A', u'0', MainGrid->Cells(colSubject, row), QStringLiteral("00000"), QString(), 0,
                         chosen, 0)
        || chosen.isEmpty())
        return;
    SetRowSubject(row, chosen.first(), byEnter ? previousId : chosen.first().SelfID);
}

// AuxItems belongs to the window, not to the row, so the item dialog starts from what the previous
// choice left in it unless the names are emptied first. The subject is put in the row before the
// items are asked for and stays there if that dialog is cancelled.
void TPayAllotSetup::SetRowSubject(int row, const TAccBaseRecord& subject, const QString& previousId)
{
    MainGrid->SetCells(colSubject, row, subject.LongName);
    MainGrid->SetCells(colAccountId, row, subject.SelfID);
    Saved = false;
    // Another subject than before starts its items afresh.
    if (subject.SelfID != previousId)
        AuxItems.BTypeName = AuxItems.DepName = AuxItems.ETypeName = AuxItems.MTypeName = QString();
    if (!SubjectHasAuxCheck(subject.SelfID)
        || !Services().Vouchers.InputLineAuxItems(subject.SelfID, true, false, AuxItems, 0))
        return;
    // The names differ between record and table: BType goes to the client, Dep to the project and
    // MType to the items column.
    MainGrid->SetCells(colClientId, row, AuxItems.BTypeID);
    MainGrid->SetCells(colEType, row, AuxItems.ETypeID);
    MainGrid->SetCells(colProjectId, row, AuxItems.DepID);
    MainGrid->SetCells(colItemsId, row, AuxItems.MTypeID);
    // A debit quantity is the debit quantity, a credit one the credit quantity.
    const bool debit = QString(AuxItems.Direction).toUpper() == QLatin1String("D");
    // A direction other than D, in either case, counts as credit: quantity 5 with direction C is
    // stored as debit 0 and credit 5.
    const QString quantity = RoundByKind(1, AuxItems.Qty);
    MainGrid->SetCells(colDebitQty, row, debit ? quantity : QStringLiteral("0"));
    MainGrid->SetCells(colLendQty, row, debit ? QStringLiteral("0") : quantity);
}

// The whole table in one text, so the server keeps all of it or none.
QString TPayAllotSetup::RewriteBatch() const
{
    // The delete comes first and the inserts follow from the grid, so the grid must hold the
    // complete set of settings. Texts are trimmed and quoted, while the last three values stand
    // unquoted in the SQL and are therefore converted to numbers first.
    QStringList batch{QStringLiteral("delete from AAAAAIU")};
    const int rows = EmployeeRows();
    for (int row = 1; row <= rows; ++row) {
        const auto text = [&](int col) { return QuotedStr(MainGrid->Cells(col, row).trimmed()); };
        batch << QStringLiteral("insert into AAAAAIU (PersonID,AccountID,AccountNAME,ClientID,EType,ProjectID,ItemsID,"
                                "DebitQty,LendQty,SumTo) values (%1,%2,%3,%4,%5,%6,%7,%8,%9,%10)")
                     .arg(text(colPersonId), text(colAccountId), text(colSubject), text(colClientId), text(colEType),
                          text(colProjectId), text(colItemsId),
                          RoundByKind(1, StrToFloatSafe(1, MainGrid->Cells(colDebitQty, row))),
                          RoundByKind(1, StrToFloatSafe(1, MainGrid->Cells(colLendQty, row))))
                     .arg(RoundByKind(3, StrToFloatSafe(3, MainGrid->Cells(colSumTo, row))));
    }
    return batch.join(QStringLiteral("\r\n"));
}

// Going from "1" to "0" writes the mode and leaves the subject table alone, so the subjects are
// there again on a later return. Going from "0" to "1" writes the mode and then the table, and
// staying at "1" rewrites just the table. Staying at "0" has nothing to save and returns false.
bool TPayAllotSetup::tbSaveClick()
{
    MainGrid->HideEditor();
    const int rows = EmployeeRows();
    // Checked before the first write, so one employee without a subject stops the save with both
    // mode and table untouched.
    if (!Manual()) {
        for (int row = 1; row <= rows; ++row) {
            if (MainGrid->Cells(colAccountId, row).trimmed().isEmpty()) {
                Say(QStringLiteral("在按员工分配的情况下，需要为每个员工分配会计科目."));
                return false;
            }
        }
    }
    const QString mode = Manual() ? kManualMode : kByEmployeeMode;
    if (mode == StoredMode && mode == kManualMode) {
        Say(QStringLiteral("没有改变设置."));
        return false;
    }
    if (mode != StoredMode) {
        if (!SetSysValue(QStringLiteral("PayAllotSetup"), mode, QString())) {
            Say(QStringLiteral("费用分配数据保存失败."));
            return false;
        }
        // Updated as soon as the mode is written: if the table rewrite below fails, the next
        // attempt skips the mode and sends the table again.
        StoredMode = mode;
        if (mode == kManualMode) {
            Saved = true;
            NoteShown = false;
            Say(QStringLiteral("费用分配数据保存成功."));
            return true;
        }
    }
    // A negative result means failure. Saved then stays false, and closing the window still asks.
    if (ShellServer::OpenSQLText(*DataModule1->GetServer(), RewriteBatch()) < 0) {
        Say(QStringLiteral("费用分配数据保存失败."));
        return false;
    }
    // Filler rows have no employee and were not part of the batch, so their subject cells are
    // emptied to match what was stored.
    for (int row = rows + 1; row < MainGrid->RowCount(); ++row) {
        MainGrid->SetCells(colSubject, row, QString());
        MainGrid->SetCells(colAccountId, row, QString());
    }
    Saved = true;
    NoteShown = false;
    Say(QStringLiteral("费用分配数据保存成功."));
    return true;
}

// The exit button also ends up here through close(). An answer other than OK keeps the window open
// with its edits.
void TPayAllotSetup::closeEvent(QCloseEvent* event)
{
    if (!Saved
        && ShowMessageForm(kHint, QStringLiteral("数据已经更改,但没有保存,是否退出？"), QStringLiteral("myokcancel"), QString(),
                           QString())
               != QLatin1String("myok")) {
        event->ignore();
        return;
    }
    TfrmBaseQueryForm::closeEvent(event);
}

// The column layout is applied before the data is loaded, and the window is shown last, with list
// and mode already in place.
void ShowPayAllotSetup(int module)
{
    auto* window = new TPayAllotSetup(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    window->Load();
    window->ReadMode();
    ShowAsChildWindow(window);
}
