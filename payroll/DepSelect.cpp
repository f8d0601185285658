/*
 * Lets the user pick one department, or one of two collective entries, and returns its key.
 * LoadDepartments puts the key in the last grid column, and btnOKClick copies it from the current
 * row into Result. SelectDepartment returns Result whichever way the dialog ended, so the initial
 * "ERROR" stands whenever no row was taken.
 */
#include "payroll/DepSelect.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "payroll/PayReportData.h"
#include "payroll/core/WorkRateQuery.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"

#include <QApplication>
#include <QPushButton>

namespace {

enum { colSequence, colCode, colName, colValue };

}  // namespace

TDepSelect::TDepSelect(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("DepSelect", QStringLiteral("部门选择"), QSize(330, 330));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    MainGrid = b.Add<TStringExGrid>(this, "MainGrid", QString(), {8, 8, 314, 270});
    btnOK = b.Add<QPushButton>(this, "btnOK", QStringLiteral("确定(&Y)"), {150, 290, 80, 28});
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消(&Y)"), {240, 290, 80, 28});
    MainGrid->SetColCount(4);
    MainGrid->SetReadOnly(true);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    const char* captions[] = {"序号", "部门编号", "部门名称", ""};
    for (int c = 0; c < 4; ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(QString::fromUtf8(captions[c]));
    }
    MainGrid->SetColWidths(colCode, 100);
    MainGrid->SetColWidths(colName, 150);
    // This column carries the key for btnOKClick rather than text for the user, hence the empty
    // caption and the width of -1.
    MainGrid->SetColWidths(colValue, -1);
    MainGrid->OnDblClick = [this](QObject*) { btnOKClick(); };
    connect(btnOK, &QPushButton::clicked, this, &TDepSelect::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    WithoutDefaultButton(this);
    FormCreate();
}

void TDepSelect::LoadDepartments()
{
    struct TChoice {
        QString Code, Name, Value;
    };
    std::vector<TChoice> choices;
    TClientDataSet rows;
    // When the query cannot be opened the list simply holds the two fixed entries, so a choice is
    // still possible.
    if (OpenReportQuery(DepartmentPickerSql(), rows))
        for (rows.First(); !rows.Eof(); rows.Next())
            choices.push_back({rows.FieldByName(QStringLiteral("CodeName"))->AsString(),
                               rows.FieldByName(QStringLiteral("LongName"))->AsString(),
                               rows.FieldByName(QStringLiteral("SelfID"))->AsString()});
    choices.push_back({QString(), QStringLiteral("其 他"), QStringLiteral("OTHER")});
    choices.push_back({QString(), QStringLiteral("全 部"), QStringLiteral("ALL")});
    // One row more than the choices, for the headings. Three departments make five choices and six
    // rows, with "其 他" in row 4 and "全 部" in row 5.
    MainGrid->SetRowCount(int(choices.size()) + 1);
    for (int k = 0; k < int(choices.size()); ++k) {
        MainGrid->SetCells(colSequence, k + 1, QString::number(k + 1));
        MainGrid->SetCells(colCode, k + 1, choices[size_t(k)].Code);
        MainGrid->SetCells(colName, k + 1, choices[size_t(k)].Name);
        MainGrid->SetCells(colValue, k + 1, choices[size_t(k)].Value);
    }
    MainGrid->SetRow(1);
}

void TDepSelect::btnOKClick()
{
    const int row = MainGrid->Row();
    // Guards against the heading row and rows without a sequence number. The dialog closes even
    // then, with Result unchanged.
    if (row >= 1 && row < MainGrid->RowCount() && !MainGrid->Cells(colSequence, row).isEmpty())
        Result = MainGrid->Cells(colValue, row);
    accept();
}

QString SelectDepartment()
{
    TDepSelect picker(QApplication::activeWindow());
    picker.LoadDepartments();
    ExecModal(picker);
    return picker.Result;
}
