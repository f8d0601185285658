/*
 * Turns the lines of a chosen template into piece-rate records for one production date. Prepare
 * lists the templates in NdxGrid, and selecting one fills MainGrid with its lines, which the user
 * adjusts before tbSaveClick sends them one by one. The hidden link grid tells what a row is: a
 * filled linkIndexId makes it a batch line, a filled linkSaved one already sent. Batch lines must
 * stand without gaps from row 1, because the loops over them stop at the first row that is not
 * one.
 */
#include "payroll/WorkOrderTemplateQuery.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "payroll/WorkOrderTemplate.h"
#include "payroll/WorkRateServerCalls.h"
#include "payroll/WorkRateWindows.h"
#include "payroll/core/WorkRateAmounts.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/WorkRateCalls.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace WorkRateWindows;

namespace {

// The order is shared with the captions and widths set in Prepare and with the columns
// WriteTemplateLineRow fills, so a column moved here must move there too.
enum { colSequence, colCode, colEmployee, colWorkType, colProcedure, colPrice, colQuantity, colAmount };
// Hidden keys; linkSaved marks a line whose record was saved.
enum { linkTemplateId = 1, linkPersonId, linkWorkTypeId, linkProcedureId, linkIndexId, linkSaved };
// Counts the caption row, so an empty grid shows 17 lines.
constexpr int kMinimumRows = 18;
// Year first with padded month and day, so that comparing two such texts compares the dates;
// tbSaveClick depends on this.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QColor kSavedColor(0xD8, 0xF0, 0xD8);

} // namespace

TfrmWorkOrderTemplateQuery::TfrmWorkOrderTemplateQuery(QWidget* owner) : TfrmBaseQueryForm(owner, false)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("frmWorkOrderTemplateQuery"));
    setWindowTitle(QStringLiteral("计件工资模板查询"));
    lblCaption->setText(QStringLiteral("计件工资模板 "));
    pnlTitle->setFixedHeight(66);
    // The bottom margin keeps the title's own row in the upper 30 of the 66 pixels, which leaves
    // the space below it for the date label and box placed at 38 to 60.
    if (QLayout* row = pnlTitle->layout())
        row->setContentsMargins(6, 2, 6, 36);
    b.Add<QLabel>(pnlTitle, "lblDate", QStringLiteral("生产日期："), {8, 40, 70, 20});
    dtDate = b.Add<QDateEdit>(pnlTitle, "dtDate", QString(), {80, 38, 130, 22});
    dtDate->setCalendarPopup(true);
    dtDate->setDisplayFormat(kDateFormat);
    resize(960, 600);
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbSave = ToolItem(QStringLiteral("tbSave"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    for (QAction* item : {tbAdd, tbEdit, tbDel, tbSave})
        item->setVisible(true);
    connect(tbSave, &QAction::triggered, this, &TfrmWorkOrderTemplateQuery::tbSaveClick);
    connect(tbExit, &QAction::triggered, this, &TfrmWorkOrderTemplateQuery::tbExitClick);

    auto* group = new QGroupBox(QStringLiteral("模板类型"), SplitterTree);
    auto* column = new QVBoxLayout(group);
    NdxGrid = new TStringExGrid(group);
    NdxGrid->setObjectName(QStringLiteral("NdxGrid"));
    column->addWidget(NdxGrid);
    SplitterTree->insertWidget(0, group);
    SplitterTree->setSizes({220, 640});
    TreeView->setVisible(false);
    NdxGrid->SetCreateLinkGrid(true);
    NdxGrid->LinkGrid()->SetColCount(2);
    NdxGrid->SetOptions(NdxGrid->Options() | goRowSelect);
    NdxGrid->SetReadOnly(true);
    // Loading holds this back while LoadUsedTemplates fills the grid and sets the row, as that
    // method loads the first template's lines itself. Choosing another template replaces the whole
    // batch, including lines added or changed by hand.
    NdxGrid->OnSelectCell = [this](QObject*, int, int row, bool&) {
        if (!Loading)
            LoadUsedTemplateLines(NdxGrid->LinkGrid()->Cells(1, row));
    };
    MainGrid->SetCreateLinkGrid(true);
    // Keys start at column 1, so linkSaved, the sixth, needs a width of 7.
    MainGrid->LinkGrid()->SetColCount(7);
    MainGrid->AutoColWidth = false;
    // Row() and Col() are still the cell being left here, while col and row are the one entered.
    // Going from the quantity of row 3 to the quantity of row 4 therefore recomputes row 3;
    // selecting the same cell again does nothing.
    MainGrid->OnSelectCell = [this](QObject*, int col, int row, bool&) {
        const int current = MainGrid->Row();
        if (MainGrid->Col() == colQuantity && IsBatchLine(current) && (col != colQuantity || row != current))
            RecomputeBatchLine(current);
    };
    cdsQuery = NewQueryDataSet(this, "cdsQuery");
    FormCreate();
}

// The row bounds are tested before the link grid is read, so callers can pass the caption row or a
// row past the end and get false.
bool TfrmWorkOrderTemplateQuery::IsBatchLine(int row) const
{
    return row > 0 && row < MainGrid->RowCount() && !MainGrid->LinkGrid()->Cells(linkIndexId, row).isEmpty();
}

bool TfrmWorkOrderTemplateQuery::IsSavedLine(int row) const
{
    return IsBatchLine(row) && !MainGrid->LinkGrid()->Cells(linkSaved, row).isEmpty();
}

void TfrmWorkOrderTemplateQuery::Prepare()
{
    SetCaptions(*NdxGrid, {"编号", "名称"});
    SetCaptions(*MainGrid, {"序号", "员工编号", "员工姓名", "工种", "工序", "单价", "数量", "金额"});
    // Quantity is the one column typed in place; the others change through the line dialog, which
    // keeps the names shown and the hidden ids in step.
    for (int c = 0; c < 8; ++c)
        MainGrid->GridCols()->Items(c)->SetReadOnly(c != colQuantity);
    SetColumnWidths(*NdxGrid, {60, 110});
    SetColumnWidths(*MainGrid, {50, 80, 90, 80, 90, 70, 70, 80});
    NdxGrid->SetRowCount(kMinimumRows);
    MainGrid->SetRowCount(kMinimumRows);
    MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    LoadUsedTemplates();
}

void TfrmWorkOrderTemplateQuery::LoadUsedTemplates()
{
    Loading = true;
    EmptyFilledRows(*NdxGrid, 1);
    int status = 0;
    OpenList(*cdsQuery, [] { return PieceRateServer::ListTemplates(*DataModule1->GetServer(), u'U'); }, status);
    if (!cdsQuery->Active() || cdsQuery->RecordCount() == 0) {
        cdsQuery->Close();
        Loading = false;
        return;
    }
    // One row more than the records for the captions: 5 templates keep the minimum of 18 rows, 30
    // templates give 31.
    NdxGrid->SetRowCount(std::max(kMinimumRows, cdsQuery->RecordCount() + 1));
    int n = 0;
    for (cdsQuery->First(); !cdsQuery->Eof(); cdsQuery->Next()) {
        ++n;
        NdxGrid->SetCells(0, n, FieldText(*cdsQuery, "CodeName"));
        NdxGrid->SetCells(1, n, FieldText(*cdsQuery, "ShortName"));
        NdxGrid->LinkGrid()->SetCells(1, n, FieldText(*cdsQuery, "ID"));
    }
    cdsQuery->Close();
    NdxGrid->SetRow(1);
    Loading = false;
    // Called directly because the selection handler was held back by Loading until now.
    LoadUsedTemplateLines(NdxGrid->LinkGrid()->Cells(1, 1));
    // The offered date comes as a number of days counted from 1899-12-30, so 2 would give
    // 1900-01-01.
    dtDate->setDate(QDate(1899, 12, 30).addDays(DateStrToInt(OfferedDate, true)));
}

void TfrmWorkOrderTemplateQuery::LoadUsedTemplateLines(const QString& templateId)
{
    // An unused row of the template grid has no id and is asked for as template 0.
    const int id = StrToIntSafe(templateId.isEmpty() ? QStringLiteral("0") : templateId);
    // Emptied before the query, so that a failed or empty answer does not leave the previous
    // template's lines under the new selection.
    EmptyFilledRows(*MainGrid, linkIndexId);
    int status = 0;
    OpenList(*cdsQuery, [id] { return PieceRateServer::ListTemplateLines(*DataModule1->GetServer(), id, u'U'); }, status);
    if (!cdsQuery->Active() || cdsQuery->RecordCount() == 0) {
        cdsQuery->Close();
        return;
    }
    MainGrid->SetRowCount(std::max(kMinimumRows, cdsQuery->RecordCount() + 1));
    int n = 0;
    // Fills the hidden keys along with the cells; the IndexID among them is what makes the row a
    // batch line.
    for (cdsQuery->First(); !cdsQuery->Eof(); cdsQuery->Next())
        WriteTemplateLineRow(*MainGrid, ++n, *cdsQuery);
    cdsQuery->Close();
}

// Brings the amount of a line in step with its typed quantity. With a price of 2.5, a quantity of
// 4 gives an amount of 10; a quantity of 0 brings the message, counts as 1 and gives 2.5.
void TfrmWorkOrderTemplateQuery::RecomputeBatchLine(int row)
{
    // The record of a saved line has been sent, so its amount must stay what was sent.
    if (IsSavedLine(row))
        return;
    MainGrid->SetCells(colQuantity, row, RoundByKind(3, StrToFloatSafe(3, MainGrid->Cells(colQuantity, row))));
    double quantity = StrToFloatSafe(1, MainGrid->Cells(colQuantity, row));
    if (quantity == 0) {
        Show(QStringLiteral("错误"), QStringLiteral("数量不能为0!"));
        quantity = 1;
    }
    const double price = StrToFloatSafe(2, MainGrid->Cells(colPrice, row));
    MainGrid->SetCells(colAmount, row, RoundByKind(3, price * quantity));
    MainGrid->SetCells(colQuantity, row, RoundByKind(1, quantity));
}

TTemplateLineValues TfrmWorkOrderTemplateQuery::LineOfRow(int row) const
{
    TTemplateLineValues line = TemplateLineOfRow(*MainGrid, row);
    line.InUse = QStringLiteral("查询");
    return line;
}

// Leaves the sequence number, the template ID and the IndexID alone: an edited line keeps its own,
// and for a new line tbAddClick writes them. The amount is worked out here from price and
// quantity, so the one shown before is not carried over.
void TfrmWorkOrderTemplateQuery::WriteLine(int row, const TTemplateLineValues& line)
{
    MainGrid->SetCells(colCode, row, line.EmployeeCode);
    MainGrid->SetCells(colEmployee, row, line.EmployeeName);
    MainGrid->SetCells(colWorkType, row, line.WorkTypeName);
    MainGrid->SetCells(colProcedure, row, line.ProcedureName);
    MainGrid->SetCells(colPrice, row, RoundByKind(3, line.UnitPrice));
    MainGrid->SetCells(colQuantity, row, RoundByKind(1, line.Quantity));
    MainGrid->SetCells(colAmount, row, RoundByKind(3, line.UnitPrice * line.Quantity));
    MainGrid->LinkGrid()->SetCells(linkPersonId, row, line.PersonID);
    MainGrid->LinkGrid()->SetCells(linkWorkTypeId, row, QString::number(line.WorkTypeId));
    MainGrid->LinkGrid()->SetCells(linkProcedureId, row, QString::number(line.ProcedureId));
}

void TfrmWorkOrderTemplateQuery::Renumber()
{
    for (int row = 1; IsBatchLine(row); ++row)
        MainGrid->SetCells(colSequence, row, QString::number(row));
}

void TfrmWorkOrderTemplateQuery::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    const QString templateId = NdxGrid->LinkGrid()->Cells(1, NdxGrid->Row());
    if (templateId.isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请先选择一种类型，如果没有，请先添加类型。"));
        return;
    }
    // The dialog starts from the values of the current row, so a similar line can be made by
    // changing just what differs.
    TTemplateLineValues line = LineOfRow(MainGrid->Row());
    if (!EditWorkOrderTemplateDetail(NdxGrid->Cells(1, NdxGrid->Row()), line))
        return;
    // With -1 no row is left out of the comparison: confirming the copied values unchanged finds
    // the row they came from, which is then selected instead of a second line being added.
    const int duplicate = DuplicateTemplateLine(*MainGrid, line, -1);
    if (duplicate > 0) {
        MainGrid->SetRow(duplicate);
        Notify(QStringLiteral("提示"), QStringLiteral("你录入了重复的数据，如果需要改变数量，请选择更改。"));
        return;
    }
    // The new line goes into the first free row, directly below the batch, which keeps the lines
    // without gaps.
    int row = 1;
    while (IsBatchLine(row))
        ++row;
    // With 18 rows and 17 lines the search stops at row 18, one past the last, and the grid grows
    // to 19.
    if (row >= MainGrid->RowCount())
        MainGrid->SetRowCount(row + 1);
    MainGrid->SetCells(colSequence, row, QString::number(row));
    WriteLine(row, line);
    MainGrid->LinkGrid()->SetCells(linkTemplateId, row, templateId);
    // Any text that is not empty would do: it marks the row as a batch line and is not part of the
    // record sent.
    MainGrid->LinkGrid()->SetCells(linkIndexId, row, QStringLiteral("1"));
}

void TfrmWorkOrderTemplateQuery::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    if (!IsBatchLine(row)) {
        Notify(QStringLiteral("提示"), QStringLiteral("请选择你要修改的明细内容。"));
        return;
    }
    if (IsSavedLine(row)) {
        Notify(QStringLiteral("提示"), QStringLiteral("该行的计件数据已经保存。"));
        return;
    }
    TTemplateLineValues line = LineOfRow(row);
    if (!EditWorkOrderTemplateDetail(NdxGrid->Cells(1, NdxGrid->Row()), line))
        return;
    // The edited row is left out, otherwise a line confirmed with the same employee and procedure
    // would count as its own duplicate. When another line matches, the dialog's values are dropped
    // and the row stays as it was.
    const int duplicate = DuplicateTemplateLine(*MainGrid, line, row);
    if (duplicate > 0) {
        MainGrid->SetRow(duplicate);
        Notify(QStringLiteral("提示"), QStringLiteral("修改后的数据和已有的数据重复。"));
        return;
    }
    WriteLine(row, line);
}

void TfrmWorkOrderTemplateQuery::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int row = MainGrid->Row();
    if (!IsBatchLine(row)) {
        Notify(QStringLiteral("提示"), QStringLiteral("请选择你要删除的数据。"));
        return;
    }
    MainGrid->DeleteRow(row);
    Renumber();
    // Refills the grid after a removal has taken it below the minimum, for example from 18 rows to
    // 17.
    if (MainGrid->RowCount() < kMinimumRows)
        MainGrid->SetRowCount(kMinimumRows);
}

// Checks the batch and the date before anything is sent, then sends the lines from the top and
// stops at the first one refused, leaving the window open for another try.
void TfrmWorkOrderTemplateQuery::tbSaveClick()
{
    if (!IsBatchLine(1)) {
        Notify(QStringLiteral("提示"), QStringLiteral("没有计件数据，请重新选择。"));
        return;
    }
    const QString date = dtDate->date().toString(kDateFormat);
    // A text comparison with both ends included, so the period texts must have the form of
    // kDateFormat. For a period ending 2024-03-31, that day is accepted and 2024-04-01 is refused.
    if (date < PeriodStart || date > PeriodEnd) {
        Notify(QStringLiteral("提示"), QStringLiteral("生产日期应该在本会计周期内,起始时间为从[") + PeriodStart
                                         + QStringLiteral("]到[") + PeriodEnd + QStringLiteral("]。"));
        dtDate->setFocus();
        return;
    }
    // A quantity cell that is still current has not been left, so the selection handler has not
    // yet recomputed it; this does it before the values are read.
    if (MainGrid->Col() == colQuantity && IsBatchLine(MainGrid->Row()))
        RecomputeBatchLine(MainGrid->Row());
    for (int row = 1; IsBatchLine(row); ++row) {
        if (IsSavedLine(row))
            continue;
        // A line at quantity 0 gets no record and does not stop the batch.
        const double quantity = StrToFloatSafe(1, MainGrid->Cells(colQuantity, row));
        if (quantity == 0)
            continue;
        // Worked out from the price and quantity cells and not read from the amount cell.
        const double amount = StrToFloatSafe(2, MainGrid->Cells(colPrice, row)) * quantity;
        const PieceRateServer::TPieceRateRecordRow record{
            0, MainGrid->LinkGrid()->Cells(linkPersonId, row), date,
            StrToIntSafe(MainGrid->LinkGrid()->Cells(linkProcedureId, row)), quantity, amount};
        // Starts as a failure, so that an exception from the call ends in the same branch as a
        // refused record.
        int status = -1;
        try {
            status = PieceRateServer::SavePieceRateRecord(*DataModule1->GetServer(), record, u'A');
        } catch (const std::exception&) {
        }
        if (status < 0) {
            MainGrid->SetRow(row);
            if (status == WorkRateCalls::Codes::MonthAllocated)
                ShowMonthAllocated();
            else
                Show(QStringLiteral("错误"), QStringLiteral("数据保存失败!"));
            return;
        }
        // Saved: marked, so that the next save sends only the rest.
        MainGrid->LinkGrid()->SetCells(linkSaved, row, QStringLiteral("1"));
        MainGrid->SetRowColor(row, kSavedColor);
        // Set at the first record saved, because a later line may still be refused and the caller
        // must know that the record list has changed.
        AnySaved = true;
    }
    // Reached when no line was refused.
    Saved = true;
    close();
}

void TfrmWorkOrderTemplateQuery::tbExitClick()
{
    Saved = false;
    close();
}

void TfrmWorkOrderTemplateQuery::MainGridDblClick()
{
    if (IsBatchLine(MainGrid->Row()))
        tbEditClick();
    else
        tbAddClick();
}

bool ShowWorkOrderTemplateQuery(const QString& date, const QString& periodStart, const QString& periodEnd)
{
    TfrmWorkOrderTemplateQuery window(QApplication::activeWindow());
    // Set before Prepare, as loading the templates reads the offered date; the period is read at
    // the save.
    window.OfferedDate = date;
    window.PeriodStart = periodStart;
    window.PeriodEnd = periodEnd;
    window.Saved = false;
    window.Prepare();
    ExecModal(window);
    // Leaving by tbExitClick after a partly saved batch still gives true: that clears Saved but
    // not AnySaved.
    return window.Saved || window.AnySaved;
}
