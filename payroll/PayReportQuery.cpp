/*
 * Asks for the department, the employee and the range of months of the wage report.
 * SelectPayReportCondition presets the months, runs the dialog and copies the choice to the
 * caller's variables once btnOKClick has set Confirmed. The two selector boxes are read-only and
 * change only through their buttons or Enter, which keep the id in a member and the name in the
 * box. The years are fixed to the login year, so the range is decided by the two month boxes
 * alone.
 */
#include "payroll/PayReportQuery.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "payroll/PayReportData.h"
#include "platform/gui/Modal.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SetupWidgets.h"
#include "shell/MessageForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The selector may offer a whole department class.
constexpr quint16 kChooseClass = 8;

// Months are added in order from 1, so a box's index is the month minus 1. The range check and
// SelectPayReportCondition rely on that.
QComboBox* FillMonths(QComboBox* box)
{
    for (int month = 1; month <= 12; ++month)
        box->addItem(QString::number(month));
    return box;
}

// Shows the login year in the box and the spin box beside it, and locks both so that the user
// cannot move the range to another year.
TExEdit* ReadOnlyYear(TExEdit* edit, QSpinBox* upDown)
{
    edit->setReadOnly(true);
    edit->setMaxLength(4);
    edit->setText(ReportYear());
    upDown->setRange(1990, 2050);
    upDown->setValue(edit->text().toInt());
    upDown->setEnabled(false);
    return edit;
}

// The basic-information selector for the box's kind; true with the chosen record in `chosen`.
bool ChooseBasicInfo(QChar kind, const QString& departmentId, quint16 options, const QString& search,
                     TAccBaseArray& chosen)
{
    // Emptied first, so that a record from an earlier selection cannot pass for the result of this
    // one.
    chosen.clear();
    return SelectBasicInfo(u'Q', kind, u'0', search, QString(), departmentId, options, chosen, 0) && !chosen.isEmpty();
}

}  // namespace

TfrmPayReportQuery::TfrmPayReportQuery(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmPayReportQuery", QStringLiteral("条件选择"), QSize(380, 250));
    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("请选择查询条件"), {12, 10, 356, 160});
    b.Add<QLabel>(GroupBox1, "Label1", QStringLiteral("公司部门："), {14, 26, 84, 22});
    edtD = b.Add<TExEdit>(GroupBox1, "edtD", QString(), {100, 26, 236, 22});
    b.Add<QLabel>(GroupBox1, "Label2", QStringLiteral("公司职员："), {14, 58, 84, 22});
    edtE = b.Add<TExEdit>(GroupBox1, "edtE", QString(), {100, 58, 236, 22});
    for (TExEdit* edit : {edtD, edtE}) {
        edit->setReadOnly(true);
        edit->Button()->SetVisible(true);
    }
    // The lambdas only forward to the click methods, which keyPressEvent calls as well, so button
    // and Enter behave alike.
    edtD->OnButtonClick = [this](QObject*) { edtDButtonClick(); };
    edtE->OnButtonClick = [this](QObject*) { edtEButtonClick(); };
    b.Add<QLabel>(GroupBox1, "Label3", QStringLiteral("选择时间从："), {14, 92, 84, 22});
    edtYear1 = b.Add<TExEdit>(GroupBox1, "edtYear1", QString(), {100, 92, 50, 22});
    udYear1 = b.Add<QSpinBox>(GroupBox1, "udYear1", QString(), {150, 92, 16, 22});
    b.Add<QLabel>(GroupBox1, "Label4", QStringLiteral("年"), {170, 92, 16, 22});
    cbMonth1 = FillMonths(b.Add<QComboBox>(GroupBox1, "cbMonth1", QString(), {188, 92, 50, 22}));
    b.Add<QLabel>(GroupBox1, "Label5", QStringLiteral("月"), {242, 92, 16, 22});
    b.Add<QLabel>(GroupBox1, "Label6", QStringLiteral("到："), {62, 124, 36, 22});
    edtYear2 = b.Add<TExEdit>(GroupBox1, "edtYear2", QString(), {100, 124, 50, 22});
    udYear2 = b.Add<QSpinBox>(GroupBox1, "udYear2", QString(), {150, 124, 16, 22});
    b.Add<QLabel>(GroupBox1, "Label7", QStringLiteral("年"), {170, 124, 16, 22});
    cbMonth2 = FillMonths(b.Add<QComboBox>(GroupBox1, "cbMonth2", QString(), {188, 124, 50, 22}));
    b.Add<QLabel>(GroupBox1, "Label8", QStringLiteral("月"), {242, 124, 16, 22});
    ReadOnlyYear(edtYear1, udYear1);
    ReadOnlyYear(edtYear2, udYear2);
    b.Add<QLabel>(this, "Label9", QStringLiteral("提示：对每一可选择项，如果不选则为全部"), {14, 178, 350, 20});
    btnOK = b.Add<QPushButton>(this, "btnOK", QStringLiteral("确定(&O)"), {190, 210, 80, 28});
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消(&C)"), {284, 210, 80, 28});
    connect(btnOK, &QPushButton::clicked, this, &TfrmPayReportQuery::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    WithoutDefaultButton(this);
    FormCreate();
}

void TfrmPayReportQuery::edtDButtonClick()
{
    // A cancelled selector leaves the id and the name of the previous choice in place, so the two
    // stay in step.
    if (!ChooseBasicInfo(u'D', QString(), kChooseClass, edtD->text(), Chosen))
        return;
    DepartmentId = Chosen.first().SelfID;
    edtD->setText(Chosen.first().LongName);
}

void TfrmPayReportQuery::edtEButtonClick()
{
    // The department chosen so far is passed on to the selector. kChooseClass is left out here, as
    // the choice has to be one employee.
    if (!ChooseBasicInfo(u'E', DepartmentId, 0, edtE->text(), Chosen))
        return;
    EmployeeId = Chosen.first().SelfID;
    edtE->setText(Chosen.first().LongName);
}

void TfrmPayReportQuery::btnOKClick()
{
    // Comparing the month indexes is enough because both years are the same. Equal months are
    // accepted: March to March is a report of one month.
    if (cbMonth2->currentIndex() < cbMonth1->currentIndex()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("开始时间大于结束时间，请修改。"), QStringLiteral("myok"),
                        QString(), QString());
        cbMonth1->setFocus();
        return;
    }
    // SelectPayReportCondition goes by this flag and not by the result of ExecModal, so it has to
    // be set before the dialog closes.
    Confirmed = true;
    accept();
}

// Enter moves to the next control; in a selector box it opens the selector first.
void TfrmPayReportQuery::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        TfrmBaseEditForm::keyPressEvent(event);
        return;
    }
    if (focusWidget() == edtD)
        edtDButtonClick();
    else if (focusWidget() == edtE)
        edtEButtonClick();
    // With a button focused, Enter clicks it and the focus stays. Otherwise the focus moves on,
    // also after a selector that was cancelled.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
        button->click();
    else
        focusNextChild();
}

bool SelectPayReportCondition(QString& employeeId, QString& employeeName, QString& departmentId,
                              QString& departmentName, int& firstPeriod, int& lastPeriod)
{
    TfrmPayReportQuery dialog(QApplication::activeWindow());
    // 0 stands for a range not chosen yet and becomes the whole year. These defaults go straight
    // into the caller's variables and remain there after a cancel, while the other four are left
    // untouched.
    if (firstPeriod == 0)
        firstPeriod = 1;
    if (lastPeriod == 0)
        lastPeriod = 12;
    // Keeps the index inside the list: period 3 selects index 2, and a period of 13 would select
    // December.
    dialog.cbMonth1->setCurrentIndex(std::clamp(firstPeriod, 1, 12) - 1);
    dialog.cbMonth2->setCurrentIndex(std::clamp(lastPeriod, 1, 12) - 1);
    ExecModal(dialog);
    if (!dialog.Confirmed)
        return false;
    // A chosen employee outweighs the department. If both were picked, the caller gets the
    // employee's id and name, and the department's id and name come back empty.
    const bool oneEmployee = !dialog.EmployeeId.isEmpty();
    employeeId = dialog.EmployeeId;
    employeeName = dialog.edtE->text().trimmed();
    departmentId = oneEmployee ? QString() : dialog.DepartmentId;
    departmentName = oneEmployee ? QString() : dialog.edtD->text().trimmed();
    // Turns the index back into a month: index 0 is period 1 and index 11 is period 12.
    firstPeriod = dialog.cbMonth1->currentIndex() + 1;
    lastPeriod = dialog.cbMonth2->currentIndex() + 1;
    return true;
}
