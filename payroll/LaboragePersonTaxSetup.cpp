/*
 * Lets the user set a threshold amount and tick which wage parts count towards taxable pay. Grid
 * row 1 stands for the piece-rate wage and comes from a system value; rows from 2 on come from the
 * pay-item table, with each item's id kept in the link grid under the same row number. Saving
 * walks those rows again and writes each flag back through that id. The window is filled before it
 * is shown, and saving starts from the toolbar or from the question asked on closing.
 */
#include "payroll/LaboragePersonTaxSetup.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/ShellServerCalls.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

enum { colSequence, colName, colTaxable };
// Column of the hidden link grid that holds the item's id; its row number has to match the visible
// grid's, because saving pairs the two by row.
enum { linkItemId = 1 };
constexpr int kMinimumRows = 18;

// The comparison is exact, so empty text, "0" or a value with blanks around it counts as not
// ticked.
bool IsTicked(const QString& text)
{
    return text == QLatin1String("1") || text == QLatin1String("True") || text == QLatin1String("T");
}

} // namespace

TfrmPersonTaxSetup::TfrmPersonTaxSetup(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("frmPersonTaxSetup"));
    setWindowTitle(QStringLiteral("个人所得税设置"));
    lblCaption->setText(QStringLiteral("个人所得税设置"));
    tbSave = ToolItem(QStringLiteral("tbSave"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbSave->setVisible(true);
    connect(tbSave, &QAction::triggered, this, &TfrmPersonTaxSetup::tbSaveClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    auto* label = new QLabel(QStringLiteral("起征金额"), pnlTitle);
    label->setObjectName(QStringLiteral("Label1"));
    edtTotal = new TExEdit(pnlTitle);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setFixedWidth(120);
    if (auto* layout = qobject_cast<QHBoxLayout*>(pnlTitle->layout())) {
        layout->addWidget(label);
        layout->addWidget(edtTotal);
    }
    // Needed for the rounding on leaving the box, which eventFilter triggers on FocusOut.
    edtTotal->installEventFilter(this);
    MainGrid->SetColCount(3);
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(2);
    const char* captions[] = {"序号", "工资项目", "参加所得税计算"};
    const int widths[] = {40, 123, 114};
    for (int c = 0; c < 3; ++c) {
        TGridCol* col = MainGrid->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(QString::fromUtf8(captions[c]));
    }
    for (int c = 0; c < 2; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    MainGrid->GridCols()->Items(colSequence)->SetReadOnly(true);
    MainGrid->GridCols()->Items(colName)->SetReadOnly(true);
    MainGrid->GridCols()->Items(colTaxable)->SetControlType(ctCheck);
    MainGrid->GridCols()->Items(colTaxable)->CheckValue = QStringLiteral("1");
    MainGrid->SetRowCount(kMinimumRows);
    FormCreate();
    MainGrid->AutoColWidth = false;
    for (int c = 0; c < 3; ++c)
        MainGrid->SetColWidths(c, widths[c]);
}

bool TfrmPersonTaxSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtTotal && event->type() == QEvent::FocusOut)
        edtTotalExit();
    // The event is passed on after the rounding, so the box still handles its own loss of focus.
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

// The piece-rate row shows ticked for every value but "0", as the wage sheet counts it.
void TfrmPersonTaxSetup::LoadItems()
{
    edtTotal->setText(GetSysValue(QStringLiteral("TaxInitTotal")));
    MainGrid->ClearRows();
    MainGrid->SetCells(colSequence, 1, QStringLiteral("1"));
    MainGrid->SetCells(colName, 1, QStringLiteral("计件工资"));
    MainGrid->SetCells(colTaxable, 1,
                       GetSysValue(QStringLiteral("TaxWorkOrder")) == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1"));
    TClientDataSet rows;
    rows.SetProviderName(QStringLiteral("QueryProvider2"));
    rows.SetRemoteServer(DataModule1->ComConnect);
    // When the query fails or finds nothing, row 1 and the threshold are already in place and stay
    // shown.
    if (!OpenSQL(QStringLiteral("Select Id,ShortName,Tax From AAAAAIR Where Id > 0 Order by type"), &rows)
        || rows.RecordCount() == 0)
        return;
    // The two extra rows are the headings and the piece-rate row: 20 items give 22 rows, while 10
    // items give 12, which the minimum raises to 18 with blank rows at the end.
    MainGrid->SetRowCount(std::max(kMinimumRows, rows.RecordCount() + 2));
    int row = 1;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // Counted up before writing, so the first item lands on row 2, below the piece-rate wage.
        ++row;
        MainGrid->SetCells(colSequence, row, QString::number(row));
        MainGrid->SetCells(colName, row, rows.FieldByName(QStringLiteral("ShortName"))->AsString());
        // Trimmed because IsTicked compares the whole text.
        MainGrid->SetCells(colTaxable, row, rows.FieldByName(QStringLiteral("Tax"))->AsString().trimmed());
        MainGrid->LinkGrid()->SetCells(linkItemId, row, rows.FieldByName(QStringLiteral("Id"))->AsString());
    }
}

void TfrmPersonTaxSetup::edtTotalExit()
{
    // SaveSettings stores the text of the box as it stands, so this is where the amount gets its
    // rounded form.
    edtTotal->setText(RoundByKind(3, StrToFloatSafe(3, edtTotal->text())));
}

// Writes one value after the other and stops at the first failure; the values sent before it have
// already gone out.
bool TfrmPersonTaxSetup::SaveSettings()
{
    MainGrid->HideEditor();
    if (!SetSysValue(QStringLiteral("TaxInitTotal"), edtTotal->text(), QString()))
        return false;
    // Whatever spelling the cell holds is reduced to "1" or "0"; LoadItems tests for that "0".
    if (!SetSysValue(QStringLiteral("TaxWorkOrder"), IsTicked(MainGrid->Cells(colTaxable, 1)) ? "1" : "0", QString()))
        return false;
    AppServer& server = *DataModule1->GetServer();
    // An empty sequence number marks the blank rows that fill the grid up. With 10 items, rows 2
    // to 11 are written and row 12 ends the loop.
    for (int row = 2; row < MainGrid->RowCount() && !MainGrid->Cells(colSequence, row).isEmpty(); ++row) {
        // Flag and id both go into the statement as integers, so the tick's spelling in the grid
        // does not matter here.
        const QString sql = QStringLiteral("Update AAAAAIR Set Tax = %1 Where Id = %2")
                                .arg(IsTicked(MainGrid->Cells(colTaxable, row)) ? 1 : 0)
                                .arg(StrToIntSafe(MainGrid->LinkGrid()->Cells(linkItemId, row)));
        if (ShellServer::OpenSQLText(server, sql) < 0)
            return false;
    }
    return true;
}

void TfrmPersonTaxSetup::tbSaveClick()
{
    if (!SaveSettings())
        ShowSystemMessageBox(QStringLiteral("个人所得税数据保存失败."), QStringLiteral("提示"), MB_OK, MB_ICONWARNING);
}

// Cancel ignores the event and returns before the base class sees it, which keeps the window open.
// Yes saves first, and No goes straight on to closing.
void TfrmPersonTaxSetup::closeEvent(QCloseEvent* event)
{
    const int answer = ShowSystemMessageBox(QStringLiteral("数据已经修改,是否保存?"), QString(), MB_YESNOCANCEL, MB_ICONQUESTION);
    if (answer == IDCANCEL) {
        event->ignore();
        return;
    }
    if (answer == IDYES)
        SaveSettings();
    TfrmBaseQueryForm::closeEvent(event);
}

void ShowPersonTaxSetup(int module)
{
    auto* window = new TfrmPersonTaxSetup(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->MainGrid->LoadColSetup(QString());
    window->LoadItems();
    ShowAsChildWindow(window);
}
