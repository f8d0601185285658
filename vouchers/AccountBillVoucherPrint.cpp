// The voucher window's printing through the print menu and its templates, and the export and
// import commands.
#include "vouchers/AccountBillVoucherForm.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/print/PrintButton.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/VLAccountGrid.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// Turns the voucher into a print job and opens the import and export window.
// PrintPopupMenuBeforePrint decides whether printing may go on; if so, PreparePrintJob has
// BuildVoucherExportGrid copy the lines into MyPrintGrid and then gives the print menu the user
// and document ids. Any save comes before that copy, so grid and ids are taken from the state
// after it. The export and import commands share one call and differ in the right they check and
// the mode they pass.
constexpr int kPrintColumns = 20;

// Numbering starts at 1 because column 0 stays blank. The order must match both the captions and
// the cells array in BuildVoucherExportGrid, and pcItems must stay last at kPrintColumns - 1,
// which is 19; a new column has to be added in all of these places.
enum {
    pcSummary = 1,
    pcCode,
    pcAccount,
    pcDebit,
    pcCredit,
    pcUnitKind,
    pcUnit,
    pcDepartment,
    pcEmployee,
    pcProject,
    pcQuantity,
    pcPrice,
    pcTicket,
    pcTicketDate,
    pcForeign,
    pcCurrency,
    pcRate,
    pcCustomItems,
    pcItems
};

// The line's custom items, each after a blank: texts as they are, the decimal and whole-number
// items only when not 0.
QString CustomItemsText(const TVoucherLineRec& rec)
{
    QString text;
    for (int k = 1; k <= 16; ++k) {
        QString item;
        if (k == 11 || k == 12) {
            const double value = k == 11 ? rec.CustomItem11 : rec.CustomItem12;
            // Up to 15 significant digits without trailing zeros, so 12.50 is shown as 12.5.
            if (value != 0)
                item = QString::number(value, 'g', 15);
        } else if (k == 13 || k == 14) {
            const int value = k == 13 ? rec.CustomItem13 : rec.CustomItem14;
            if (value != 0)
                item = QString::number(value);
        } else {
            item = rec.CustomText(k);
        }
        // The blank goes before each item, so a text "A" and a whole number 3 give " A 3", and a
        // result that is not empty starts with a blank.
        if (!item.isEmpty())
            text += QLatin1Char(' ') + item;
    }
    return text;
}

}  // namespace

// Fills the print grid from the voucher grid and the line records, one row per line.
void BuildVoucherExportGrid(TVLAccountGrid* grid, const std::function<const TVoucherLineRec&(int)>& lineOf,
                            TStringExGrid* target)
{
    static const char* captions[kPrintColumns] = {"",     "摘要",     "科目编号", "科目名称", "借方金额",
                                                  "贷方金额", "单位类型", "单位名称", "部门",     "个人",
                                                  "项目",   "数量",     "单价",     "票号",     "日期",
                                                  "外币金额", "外币编码", "外币汇率", "自定义项", "辅助核算"};
    target->ClearRows();
    target->SetColCount(kPrintColumns);
    for (int c = 0; c < kPrintColumns; ++c) {
        TGridCol* column = target->GridCols()->Items(c);
        column->ColIndex = c;
        column->SetCaption(QString::fromUtf8(captions[c]));
    }
    for (int c : {pcDebit, pcCredit, pcForeign})
        target->GridCols()->Items(c)->SetControlType(ctCurrency);
    target->GridCols()->Items(pcQuantity)->SetDataTypePro(dpDecimal);
    target->GridCols()->Items(pcPrice)->SetDataTypePro(dpPrice);
    const int lines = grid->RowCount();
    // One row more than there are lines: row 0 gets no line data, and line n lands in row n, so
    // both grids share the same row numbers.
    target->SetRowCount(lines + 1);
    // An amount of exactly 0 becomes an empty cell, so a line with a debit of 500 and no credit
    // shows nothing in the credit column. Quantity, price and the foreign amounts do not pass
    // through here and are formatted even when 0.
    const auto money = [](double amount) { return amount == 0 ? QString() : RoundByKind(3, amount); };
    for (int row = 1; row <= lines; ++row) {
        const TVoucherLineRec& rec = lineOf(row);
        const QString cells[kPrintColumns] = {QString(),
                                              grid->GetAbstract(row),
                                              grid->GetSubjectCode(row),
                                              grid->GetSubjectName(row),
                                              money(grid->GetDebit(row)),
                                              money(grid->GetLend(row)),
                                              grid->GetBTypeKind(row),
                                              grid->GetBType(row),
                                              grid->GetDep(row),
                                              grid->GetPerson(row),
                                              grid->GetItem(row),
                                              RoundByKind(1, grid->GetQty(row)),
                                              RoundByKind(3, grid->GetPrice(row)),
                                              grid->GetTicket(row),
                                              grid->GetTicketDate(row),
                                              RoundByKind(3, grid->GetOutAmount(row)),
                                              grid->GetOutKind(row),
                                              RoundByKind(3, grid->GetOutRate(row)),
                                              CustomItemsText(rec),
                                              QString()};
        // Stops before pcItems, whose entry in cells is only a filler; that column is worked out
        // below.
        for (int c = 1; c < pcItems; ++c)
            target->SetCells(c, row, cells[c]);
        QString items;
        // The first name that is not empty wins, in the order department, person, unit, project.
        // With no department, person "X" and unit "Y", the cell shows "X".
        for (const QString& item : {grid->GetDep(row), grid->GetPerson(row), grid->GetBType(row), grid->GetItem(row)})
            if (items.isEmpty() && !item.isEmpty())
                items = item;
        target->SetCells(pcItems, row, items);
    }
}

void TfrmBill_AccountForm::PrintPopupMenuBeforePrint(QObject*, bool& canPrint)
{
    // Refusal is set first, so each early return below leaves printing blocked.
    canPrint = false;
    if (IsConfigOn(16) && AuditorID.isEmpty()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("只有审核后的凭证才能打印！"), QStringLiteral("myok"),
                        QString(), QString());
        return;
    }
    // StoreLineAmounts runs before the question, so amounts held by the window are in the line
    // records by the time SaveVoucher is called. Any answer other than OK ends the print.
    if (IsConfigOn(10) && EditMode != u'I') {
        StoreLineAmounts();
        if (ShowSystemMessageBox(QStringLiteral("是否保存当前的数据？"), QStringLiteral("提示"),
                                 MB_OKCANCEL, MB_ICONQUESTION)
            != IDOK)
            return;
        SaveVoucher();
    }
    canPrint = true;
    PreparePrintJob();
}

void TfrmBill_AccountForm::PreparePrintJob()
{
    // The return type is spelled out on purpose: without it the lambda would return a copy of the
    // record, and the reference handed on by std::function would point to a temporary that is
    // already gone.
    BuildVoucherExportGrid(normal_grid, [this](int row) -> const TVoucherLineRec& { return Line(row); }, MyPrintGrid);
    TPrintIDInfo info;
    info.EmployeeID = GetCurrentUserID();
    info.DocID1 = Kind;
    info.DocID2 = BillID;
    info.OperatorName = GetCurrentUserName();
    PrintPopupMenu->SetPrintIDInfo(info);
}

void TfrmBill_AccountForm::acExportExecute()
{
    if (CheckUserRight(259, true))
        Services().Vouchers.OpenVoucherImportExport(2);
}

void TfrmBill_AccountForm::N7Click()
{
    if (CheckUserRight(258, true))
        Services().Vouchers.OpenVoucherImportExport(1);
}

// Shows the item's menu under its button on the toolbar.
void TfrmBill_AccountForm::ShowItemMenu(QAction* item, QMenu* menu)
{
    QWidget* button = TBToolbar1->widgetForAction(item);
    // widgetForAction gives null when the action has no widget on this toolbar; the menu then
    // opens at the mouse pointer instead of at the button's lower left corner.
    menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}
