/*
 * Shows the employees' base wages and in-service flags in a grid and saves the rows that were
 * changed. The visible MainGrid holds what the operator sees, while the hidden PoolGrid keeps each
 * employee's keys and two copies of wage and flag: as loaded and as edited. LoadEmployees fills
 * both grids, CommitCell carries an edit from the visible grid to the edited copy, and tbSaveClick
 * sends the rows whose copies differ. A saved row's loaded copy is then brought up to date, so the
 * next save skips it.
 */
#include "payroll/LaborageEmployeeBaseWage.h"

#include "controls/StringExGrid.h"
#include "platform/CallsInFlight.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/PayrollCalls.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>

namespace {

// Columns of MainGrid, in the order of the captions in the constructor; those up to colName are
// read-only.
enum { colSequence, colCode, colName, colWage, colInService };
// The pool's columns.
enum {
    // Numbering starts at 1, so the last column, poolEditedFlag, is 12 and kPoolColumns has to be
    // 13.
    poolCode = 1,
    poolName,
    poolLoadedWage,
    poolSelfId,
    poolParentId,
    poolNodeSum,
    poolEditedWage,
    poolSpare,
    poolRow,
    poolIndexId,
    poolLoadedFlag,
    poolEditedFlag,
};
constexpr int kPoolColumns = 13;
constexpr int kMinimumRows = 19;
constexpr int kWageTextLength = 15;

// Reading and rounding use the same kind, 3, for loaded and typed wages, so both appear in one
// format.
QString WageText(const QString& text)
{
    return RoundByKind(3, StrToFloatSafe(3, text));
}

} // namespace

TfrmSetPay::TfrmSetPay(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("frmSetPay"));
    setWindowTitle(QStringLiteral("员工基本工资"));
    lblCaption->setText(QStringLiteral("员工基本工资"));
    tbSave = ToolItem(QStringLiteral("tbSave"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbSave->setVisible(true);
    connect(tbSave, &QAction::triggered, this, [this] { tbSaveClick(); });
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetColCount(5);
    const char* captions[] = {"序号", "职员编号", "职员姓名", "基本工资", "允许发工资"};
    for (int c = 0; c < 5; ++c) {
        TGridCol* col = MainGrid->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(QString::fromUtf8(captions[c]));
        if (c <= colName) {
            col->SetReadOnly(true);
            col->ColColor = QColor(0xE8, 0xFF, 0xEC); // $ECFFE8 as blue-green-red
        }
    }
    MainGrid->GridCols()->Items(colInService)->SetControlType(ctCheck);
    MainGrid->GridCols()->Items(colInService)->CheckValue = QStringLiteral("1");
    // The cell passed in is ignored: what gets committed is the grid's current cell.
    MainGrid->OnSelectCell = [this](QObject*, int, int, bool&) { CommitCell(MainGrid->Col(), MainGrid->Row()); };
    PoolGrid = new TStringExGrid(this);
    PoolGrid->setObjectName(QStringLiteral("PoolGrid"));
    PoolGrid->setVisible(false);
    PoolGrid->SetColCount(kPoolColumns);
    cdsQuery = new TClientDataSet(this);
    cdsQuery->setObjectName(QStringLiteral("cdsQuery"));
    cdsQuery->SetProviderName(QStringLiteral("QueryProvider2"));
    cdsQuery->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

// Deleted employees are skipped without leaving a gap, so employee n stands in row n of both
// grids. If the query cannot be opened, both grids are left with 19 rows and no employees.
void TfrmSetPay::LoadEmployees()
{
    MainGrid->ClearRows();
    PoolGrid->ClearRows();
    int count = 0;
    if (OpenSQL(QStringLiteral("Select * from AAAAADG where NodeSum = 0"), cdsQuery)) {
        // Sized for all records before filling, as the number of deleted ones is not known yet;
        // the grid is cut to the real count afterwards.
        PoolGrid->SetRowCount(std::max(kMinimumRows, cdsQuery->RecordCount() + 2));
        for (cdsQuery->First(); !cdsQuery->Eof(); cdsQuery->Next()) {
            if (cdsQuery->FieldByName(QStringLiteral("Deleted"))->AsInteger() != 0)
                continue;
            const int row = ++count;
            const auto text = [this](const char* field) { return cdsQuery->FieldByName(QString::fromLatin1(field))->AsString(); };
            PoolGrid->SetCells(poolCode, row, text("CodeName"));
            PoolGrid->SetCells(poolName, row, text("LongName"));
            PoolGrid->SetCells(poolLoadedWage, row, text("Emolument"));
            PoolGrid->SetCells(poolSelfId, row, text("SelfID"));
            PoolGrid->SetCells(poolParentId, row, text("ParentID"));
            PoolGrid->SetCells(poolNodeSum, row, text("NodeSum"));
            // The edited copy starts out equal to the loaded one, so a freshly loaded row does not
            // count as changed.
            PoolGrid->SetCells(poolEditedWage, row, text("Emolument"));
            PoolGrid->SetCells(poolIndexId, row, text("IndexID"));
            PoolGrid->SetCells(poolLoadedFlag, row, text("Incumbency"));
            PoolGrid->SetCells(poolEditedFlag, row, text("Incumbency"));
        }
        cdsQuery->Close();
    }
    // Row 0 is the header and one empty row follows the last employee: 30 employees give 32 rows,
    // 3 employees give the minimum of 19.
    const int rows = std::max(kMinimumRows, count + 2);
    MainGrid->SetRowCount(rows);
    PoolGrid->SetRowCount(rows);
    for (int row = 1; row <= count; ++row) {
        MainGrid->SetCells(colSequence, row, QString::number(row));
        MainGrid->SetCells(colCode, row, PoolGrid->Cells(poolCode, row));
        MainGrid->SetCells(colName, row, PoolGrid->Cells(poolName, row));
        MainGrid->SetCells(colWage, row, WageText(PoolGrid->Cells(poolEditedWage, row)));
        MainGrid->SetCells(colInService, row, PoolGrid->Cells(poolLoadedFlag, row));
        // Set only for rows with an employee. CommitCell uses it to find the pool row, and
        // tbSaveClick stops at the first row where it is empty.
        PoolGrid->SetCells(poolRow, row, QString::number(row));
    }
}

// Takes over one cell of MainGrid into the edited copy in PoolGrid. Columns other than wage and
// flag are ignored, as are the header and rows outside the grid.
void TfrmSetPay::CommitCell(int col, int row)
{
    if (row < 1 || row >= MainGrid->RowCount())
        return;
    const bool hasEmployee = !MainGrid->Cells(colSequence, row).trimmed().isEmpty();
    const int poolRowNumber = StrToIntSafe(PoolGrid->Cells(poolRow, row));
    if (col == colWage) {
        if (!hasEmployee) {
            // A wage typed into a row without an employee is wiped, since there is nobody to save
            // it for.
            MainGrid->SetCells(colWage, row, QString());
            return;
        }
        // The typed text is cut to 15 characters before it is converted, and the rounded result
        // replaces it in the visible cell too.
        const QString typed = MainGrid->Cells(colWage, row).trimmed().left(kWageTextLength);
        const QString wage = WageText(typed);
        MainGrid->SetCells(colWage, row, wage);
        if (poolRowNumber > 0)
            PoolGrid->SetCells(poolEditedWage, poolRowNumber, wage);
    } else if (col == colInService && poolRowNumber > 0) {
        PoolGrid->SetCells(poolEditedFlag, poolRowNumber, MainGrid->Cells(colInService, row));
    }
}

// The changed rows are sent in order without waiting for each answer; each is sent only if the
// one before it was saved, so a failed row stops the save on the server too, and the rows after
// it keep their edited values for the next save.
bool TfrmSetPay::tbSaveClick()
{
    // The cell the operator is still in has not been left, so selecting another cell has not
    // committed it yet.
    CommitCell(MainGrid->Col(), MainGrid->Row());
    bool failed = false;
    try {
        TCallsInFlight run(*DataModule1->GetServer());
        for (int row = 1; row < PoolGrid->RowCount() && !PoolGrid->Cells(poolRow, row).isEmpty() && !run.Stopped(); ++row) {
            // The copies are compared as text, and a difference in either wage or flag sends both.
            const bool changed = PoolGrid->Cells(poolEditedWage, row) != PoolGrid->Cells(poolLoadedWage, row)
                                 || PoolGrid->Cells(poolEditedFlag, row) != PoolGrid->Cells(poolLoadedFlag, row);
            if (!changed)
                continue;
            const QString wage = PoolGrid->Cells(poolEditedWage, row), inService = PoolGrid->Cells(poolEditedFlag, row);
            QVariantList args = {StrToIntSafe(PoolGrid->Cells(poolIndexId, row)), StrToFloatSafe(3, wage),
                                 StrToIntSafe(inService), 0};
            run.Call(PayrollCalls::SaveBaseWage, std::move(args),
                     [this, row, wage, inService, &failed](const TCallAnswer& answer) {
                         if (FailedAnswer(answer, PayrollCalls::SaveBaseWage.StatusArg)) {
                             failed = true;
                             return false;
                         }
                         // What was sent becomes the new loaded copy. After a failed answer this
                         // is not reached, so the row still differs and is sent again by the next
                         // save.
                         PoolGrid->SetCells(poolLoadedWage, row, wage);
                         PoolGrid->SetCells(poolLoadedFlag, row, inService);
                         return true;
                     },
                     true);
        }
        // Answers may still be outstanding when the loop ends, so this has to come before failed
        // is read.
        run.Finish();
    } catch (const std::exception&) {
        // An exception counts as a failed save; rows already confirmed keep their updated loaded
        // copy.
        failed = true;
    }
    if (failed)
        ShowSystemMessageBox(QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    return !failed;
}

// Enter in the wage column moves on to the flag, and Escape closes the window by way of the
// question in closeEvent. Setting key to 0 marks it as used.
void TfrmSetPay::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && MainGrid->Col() == colWage) {
        MainGrid->SetCol(colInService);
        key = 0;
    } else if (key == Qt::Key_Escape) {
        close();
        key = 0;
    }
}

// Closing asks whether to save; a save that fails keeps the window open, so no typed wage is lost.
void TfrmSetPay::closeEvent(QCloseEvent* event)
{
    const QString answer = ShowMessageForm(
        QStringLiteral("提示"),
        QStringLiteral("数据已经被更改，请选择在退出前是否保存数据？\r如果需要保存，请按[是]按钮，保存数据后再退出本模块；\r"
                       "如果不需要保存，请按[否]按钮直接退出本模块。"),
        QStringLiteral("myyesno"), QString(), QStringLiteral("question"));
    // Any answer but "myok" closes without saving. With no changed rows tbSaveClick sends nothing
    // and returns true, so the window closes.
    if (answer == QLatin1String("myok") && !tbSaveClick()) {
        event->ignore();
        return;
    }
    TfrmBaseQueryForm::closeEvent(event);
}

void ShowSetPay(int module)
{
    auto* window = new TfrmSetPay(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    // The rows are loaded before the window is shown, so it appears already filled.
    window->LoadEmployees();
    ShowAsChildWindow(window);
}
