/*
 * Asks for the date, the account code range and the level range of the cash and bank daily report.
 * LoadAccounts must run before the dialog is shown, because it fills the hidden grid from which
 * the account picker of both code boxes chooses. OK only validates and accepts;
 * SelectCashBankDateCondition then reads the boxes through Conditions and hands the result to the
 * caller.
 */
#include "cashier/SCNCashDateReportForm.h"

#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/TypedDateEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"
#include "shell/Services.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The longest account code that OK accepts, counted with any blanks around it.
constexpr int kCodeLength = 10;
constexpr int kMinimumAccountRows = 8;
// Columns of the hidden grid. The constructor's headers and LoadAccounts follow this order, and
// ChooseAccount reads kCode from it.
enum { kRowNumber, kCode, kName, kSelfId };

}  // namespace

TSCNCashDateReportForm::TSCNCashDateReportForm(QWidget* owner)
    : TfrmBaseEditForm(owner), QueryExDataSet(std::make_unique<TClientDataSet>())
{
    TWindowBuilder<TSCNCashDateReportForm> b(this);
    b.Window("SCNCashDateReportForm", QStringLiteral("出纳-现金银行日报表查询条件选择"), {400, 190});
    b.Add<QLabel>(this, "Label1", QStringLiteral("请输入查询的时间"), {20, 20, 110, 20});
    Cur_DateEdit = b.Add<TTypedDateEdit>(this, "Cur_DateEdit", QString(), {136, 18, 130, 22});
    Cur_DateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Cur_DateEdit->setCalendarPopup(true);
    Cur_DateEdit->setDate(GetLoginDate());
    b.Add<QLabel>(this, "Label2", QStringLiteral("请输入会计科目编号"), {20, 56, 110, 20});
    StartAtype_Edit = b.Add<TExEdit>(this, "StartAtype_Edit", QString(), {136, 54, 110, 22});
    b.Add<QLabel>(this, "Label3", QStringLiteral("--"), {252, 56, 16, 20});
    EndAtype_Edit = b.Add<TExEdit>(this, "EndAtype_Edit", QString(), {270, 54, 110, 22});
    for (TExEdit* box : {StartAtype_Edit, EndAtype_Edit}) {
        box->setText(QStringLiteral("1001"));
        box->Button()->SetVisible(true);
        // The pointer is captured by value, so each button fills its own box and not the last one
        // of the loop.
        box->OnButtonClick = [this, box](QObject*) { ChooseAccount(*box); };
    }
    b.Add<QLabel>(this, "Label4", QStringLiteral("会计科目级次"), {20, 92, 110, 20});
    StartClass_Edit = b.Add<QSpinBox>(this, "StartClass_Edit", QString(), {136, 90, 110, 22});
    b.Add<QLabel>(this, "Label5", QStringLiteral("--"), {252, 92, 16, 20});
    EndClass_Edit = b.Add<QSpinBox>(this, "EndClass_Edit", QString(), {270, 90, 110, 22});
    for (QSpinBox* level : {StartClass_Edit, EndClass_Edit}) {
        // The spin boxes keep each level between 1 and 4, so OK needs to test only their order.
        level->setRange(1, 4);
        level->setValue(1);
    }
    OkAction = b.Add<QPushButton>(this, "OkAction", QStringLiteral("确定(&Y)"), {210, 144, 80, 26},
                                  &TSCNCashDateReportForm::OkActionExecute);
    CloseAction = b.Add<QPushButton>(this, "CloseAction", QStringLiteral("退出(&C)"), {300, 144, 80, 26}, &QDialog::reject);
    // Never shown: it merely holds the accounts for the picker, so its size does not matter.
    Main_Grid = b.Add<TStringExGrid>(this, "Main_Grid", QString(), {0, 0, 10, 10});
    Main_Grid->setVisible(false);
    Main_Grid->SetColCount(4);
    Main_Grid->SetRowCount(kMinimumAccountRows);
    const QStringList headers = {QStringLiteral("行号"), QStringLiteral("科目编号"), QStringLiteral("科目全名"),
                                 QStringLiteral("科目ID号")};
    for (int c = 0; c < headers.size(); ++c)
        Main_Grid->SetCells(c, 0, headers[c]);
    // Enter follows the order of this list, from the date through the codes to the levels.
    EnterMovesToNextBox({Cur_DateEdit, StartAtype_Edit, EndAtype_Edit, StartClass_Edit, EndClass_Edit});
    QueryExDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    QueryExDataSet->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

// Defined where TClientDataSet is complete, as the unique_ptr member requires.
TSCNCashDateReportForm::~TSCNCashDateReportForm() = default;

// Has the server prepare the accounts, then copies them into the hidden grid. It returns false
// when the server refuses or an exception is caught, and the caller then shows no dialog.
bool TSCNCashDateReportForm::LoadAccounts()
{
    const TBusyCursor busy;
    try {
        // A set still open from an earlier load would keep its old rows, so it is closed before
        // the server prepares new ones.
        QueryExDataSet->Close();
        if (!CheckServerResult(CashierServer::PrepareFundDailyAccounts(*DataModule1->GetServer()), QString()))
            return false;
        QueryExDataSet->Open();
        // The header, the accounts and one blank row: 10 accounts give 12 rows, 3 give the minimum
        // of 8.
        Main_Grid->SetRowCount(MaxOf(kMinimumAccountRows, QueryExDataSet->RecordCount() + 2));
        int row = 0;
        for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
            ++row;
            Main_Grid->SetCells(kRowNumber, row, QString::number(row));
            // Trimmed because the picked code goes into the box as it stands, and blanks would
            // count towards the length limit there.
            Main_Grid->SetCells(kCode, row, FieldString(*QueryExDataSet, "CodeName").trimmed());
            Main_Grid->SetCells(kName, row, FieldString(*QueryExDataSet, "LongName").trimmed());
            Main_Grid->SetCells(kSelfId, row, FieldString(*QueryExDataSet, "SelfID").trimmed());
        }
        // The rows now live in the grid, so the set is not needed while the dialog is open.
        QueryExDataSet->Close();
    } catch (const std::exception& error) {
        ShowUnexpectedError(error);
        return false;
    }
    return true;
}

void TSCNCashDateReportForm::ChooseAccount(TExEdit& box)
{
    // Row 0 is the header, so only a positive row is a choice; otherwise the box keeps its text.
    const int row = Services().Books.SelectAccount(*Main_Grid);
    if (row > 0)
        box.setText(Main_Grid->Cells(kCode, row));
}

// The levels are passed on one higher than shown: 1 to 3 in the dialog becomes 2 to 4 in the
// result. Code that fills the boxes from saved conditions would have to subtract the one again.
TCNCashBankDate TSCNCashDateReportForm::Conditions() const
{
    return {StartAtype_Edit->text(), EndAtype_Edit->text(), StartClass_Edit->value() + 1, EndClass_Edit->value() + 1,
            Cur_DateEdit->date().toString(Qt::ISODate)};
}

void TSCNCashDateReportForm::OkActionExecute()
{
    const auto tell = [](const QString& text) {
        ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QString());
    };
    // A box with nothing but blanks counts as empty, while the length is taken untrimmed: ten
    // characters pass and eleven do not. The first bad box ends the check with the dialog still
    // open.
    for (const TExEdit* box : {StartAtype_Edit, EndAtype_Edit})
        if (box->text().trimmed().isEmpty() || box->text().size() > kCodeLength)
            return tell(QStringLiteral("请输入合法的会计科目编号！"));
    // Equal levels are allowed and select a single level.
    if (StartClass_Edit->value() > EndClass_Edit->value())
        return tell(QStringLiteral("会计科目的起始级次不能大于结束级次！"));
    accept();
}

// The caller's conditions are written only after OK; on a refusal, a cancel or an error they keep
// their values and the result is false.
bool SelectCashBankDateCondition(TCNCashBankDate& conditions)
{
    try {
        TSCNCashDateReportForm dialog(QApplication::activeWindow());
        if (!dialog.LoadAccounts())
            return false;
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        conditions = dialog.Conditions();
        return true;
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
        return false;
    }
}
