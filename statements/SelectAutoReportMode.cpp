/*
 * Fills a grid with report records and lets the user choose, add, edit or delete one. The visible
 * grid shows name and note, while its link grid holds the SelfID, column count and auditor of the
 * same row, so the row number ties the two together. ShowReportList builds the dialog, loads the
 * list and runs it modally; the constructor loads nothing. Each handler finds its record through
 * CurrentSelfId and reloads the list after a successful change.
 */
#include "statements/SelectAutoReportMode.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"
#include "statements/AddRepTypeDlg.h"
#include "statements/ReportDefinitions.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kMinimumRows = 10;
const QString kAdministrator = QStringLiteral("00000");

// The ids 1 to 4 are reserved: editing and deleting both refuse them, so 4 is protected and 5 is
// not.
bool IsSystemStatementId(int selfId)
{
    return selfId >= 1 && selfId <= 4;
}

void ShowHint(const QString& text)
{
    ShowSystemMessageBox(text, QStringLiteral("提示"), MB_OK, MB_ICONEXCLAMATION);
}

}  // namespace

TAutoDefRepDlg::TAutoDefRepDlg(int tag, QWidget* parent) : TfrmBaseEditForm(parent), ListTag(tag)
{
    using T = TAutoDefRepDlg;
    TWindowBuilder<T> b(this);
    b.Window("AutoDefRepDlg", QStringLiteral("报表列表"), {480, 330});
    MainGrid = b.Add<TStringExGrid>(this, "MainGrid", QString(), {8, 8, 464, 270});
    btnAdd = b.Add<QPushButton>(this, "btnAdd", QStringLiteral("新增"), {8, 292, 70, 26}, &T::btnAddClick);
    btnEdit = b.Add<QPushButton>(this, "btnEdit", QStringLiteral("修改"), {84, 292, 70, 26}, &T::btnEditClick);
    btnDelete = b.Add<QPushButton>(this, "btnDelete", QStringLiteral("删除"), {160, 292, 70, 26}, &T::btnDeleteClick);
    btnOK = b.Add<QPushButton>(this, "btnOK", QStringLiteral("确定(&O)"), {318, 292, 75, 26}, &QDialog::accept);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消(&C)"), {398, 292, 75, 26}, &QDialog::reject);
    btnOK->setDefault(true);
    btnAdd->setVisible(tag == 0);
    btnEdit->setVisible(tag == 0);
    MainGrid->SetReadOnly(true);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->SetColCount(3);
    MainGrid->SetFixedRows(1);
    MainGrid->SetColWidths(0, 12);
    MainGrid->SetColWidths(1, 117);
    MainGrid->SetColWidths(2, 319);
    MainGrid->SetCells(1, 0, QStringLiteral("报表名称"));
    MainGrid->SetCells(2, 0, QStringLiteral("备注"));
    MainGrid->GridCols()->Items(1)->SetCaption(QStringLiteral("报表名称"));
    MainGrid->GridCols()->Items(2)->SetCaption(QStringLiteral("备注"));
    MainGrid->LinkGrid()->SetColCount(3);
    MainGrid->OnDblClick = [this](QObject*) { AcceptChosenRow(); };
    // The grid keeps Enter for itself: there it chooses the row as "确定(&O)" does.
    auto* choose = new QAction(MainGrid);
    choose->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The shortcut acts only while the grid itself has the focus, so Enter elsewhere still reaches
    // the default button.
    choose->setShortcutContext(Qt::WidgetShortcut);
    MainGrid->addAction(choose);
    connect(choose, &QAction::triggered, this, &T::AcceptChosenRow);
    FormCreate();
}

// Both grids are cleared and resized together, since a leftover id in the link grid would make a
// blank row look like a record.
void TAutoDefRepDlg::LoadReportList(int tag)
{
    ListTag = tag;
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    const QList<TReportListRecord> records = LoadReportListRecords(tag);
    // One extra row is for the header and one stays blank at the end: 12 records give 14 rows,
    // while 3 records give the minimum of 10.
    MainGrid->SetRowCount(std::max<int>(kMinimumRows, int(records.size()) + 2));
    MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
    int row = 1;
    for (const TReportListRecord& record : records) {
        MainGrid->SetCells(1, row, record.Name);
        MainGrid->SetCells(2, row, record.Memo);
        MainGrid->LinkGrid()->SetCells(0, row, QString::number(record.SelfId));
        MainGrid->LinkGrid()->SetCells(1, row, QString::number(record.ColCount));
        MainGrid->LinkGrid()->SetCells(2, row, record.AuditOperator);
        ++row;
    }
    MainGrid->SetRow(1);
}

// A double click or Enter on a blank row leaves the dialog open, because its id reads as 0.
void TAutoDefRepDlg::AcceptChosenRow()
{
    if (CurrentSelfId() > 0)
        accept();
}

int TAutoDefRepDlg::CurrentSelfId() const
{
    // Empty or non-numeric text converts to 0, which the callers take as no record.
    return MainGrid->LinkGrid()->Cells(0, MainGrid->Row()).trimmed().toInt();
}

void TAutoDefRepDlg::btnAddClick()
{
    if (EditReportType(0))
        LoadReportList(0);
}

void TAutoDefRepDlg::btnEditClick()
{
    const int selfId = CurrentSelfId();
    if (IsSystemStatementId(selfId)) {
        ShowHint(QStringLiteral("系统必备报表不能修改。"));
        return;
    }
    // Reloading with 0 suits the definitions list, the only one where the edit button is visible.
    if (selfId > 0 && EditReportType(selfId))
        LoadReportList(0);
}

void TAutoDefRepDlg::btnDeleteClick()
{
    // The id is taken before any message appears, and the checks run from the user's right to the
    // reserved ids, the blank row and the auditor.
    const int selfId = CurrentSelfId();
    if (!CheckUserRight(291, true))
        return;
    if (IsSystemStatementId(selfId)) {
        ShowHint(QStringLiteral("系统必备报表不能删除。"));
        return;
    }
    if (selfId <= 0)
        return;
    const int row = MainGrid->Row();
    const QString auditor = MainGrid->LinkGrid()->Cells(2, row).trimmed();
    const QString me = GetCurrentUserID();
    // A record without an auditor passes; one audited by 00012 can be deleted only by 00012 or by
    // the administrator id.
    if (!auditor.isEmpty() && auditor != me && me != kAdministrator) {
        ShowHint(QStringLiteral("你没有权限删除该报表，请与管理员联系。"));
        return;
    }
    // No is the default answer, so a hasty Enter deletes nothing.
    if (ShowSystemMessageBox(QStringLiteral("你确定要删除选定的报表吗？删除后不能恢复：") + MainGrid->Cells(1, row),
                             QStringLiteral("提示"), MB_YESNO, MB_ICONEXCLAMATION, IDNO)
        != IDYES)
        return;
    if (DeleteReportRecord(selfId))
        LoadReportList(ListTag);
}

int ShowReportList(int tag)
{
    TAutoDefRepDlg dialog(tag, QApplication::activeWindow());
    dialog.LoadReportList(tag);
    if (ExecModal(dialog) != QDialog::Accepted)
        return 0;
    // The dialog still exists after the modal loop, so its current row can be read here.
    return dialog.CurrentSelfId();
}
