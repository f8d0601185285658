/*
 * Keeps a read-only list of bank bills and sends the changes made to them to the server. Adding,
 * changing, deleting and finishing go through Send and then RefreshList, which rebuilds the list
 * from the server's answer, so no handler patches a row itself. The visible cells sit in MainGrid
 * and the bill ids in its link grid at the same row numbers; the handlers read the current bill
 * back from these cells. The three filter members outlive a refresh and decide what the next one
 * lists. ShowTicket lays out the grids first and loads the bills once the window is on screen.
 */
#include "cashier/Ticket.h"

#include "cashier/CashierGrid.h"
#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/TicketEdit.h"
#include "cashier/TicketFind.h"
#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/CashierCalls.h"
#include "platform/gui/BusyCursor.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryToolItems.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QLabel>

namespace {

// A header row and 19 empty rows after the last bill.
constexpr int kSpareRows = 20;
// The order must match the captions in SetupGrid and the cell list in RefreshList, because
// RowValues and RowFinished read the cells back by these numbers.
enum { kNumberCol, kTicketCol, kUnitCol, kDueCol, kAmountCol, kFinishCol, kMemoCol };

// RefreshList writes this text and RowFinished compares against it, so both must keep using this
// one function or finished bills would pass as open ones.
QString FinishedText() { return QStringLiteral("完成"); }

// The words of a write the server refused.
QString RefusalText(int status)
{
    using namespace CashierCalls;
    // A bad bill and an amount the server does not accept in fen share one message. A status
    // without a case of its own is shown with its number.
    switch (status) {
    case Codes::BillFinished:
        return QStringLiteral("已经完成的票据不能修改或删除！");
    case Codes::BillNotFound:
        return QStringLiteral("该票据已不存在，可能已被他人删除！");
    case Codes::BadBill:
    case Codes::AmountNotInFen:
        return QStringLiteral("票据的票号、往来单位、到期日期或金额不正确，未能保存！");
    case Codes::NoRight:
        return QStringLiteral("您没有银行票据管理的权限！");
    default:
        return QStringLiteral("不可预料的错误，错误代码: %1").arg(status);
    }
}

}  // namespace

TfrmTicket::TfrmTicket(int module, QWidget* owner)
    : TfrmBaseQueryForm(owner, true), ClientDataSet(std::make_unique<TClientDataSet>()), ModuleNumber(module)
{
    TWindowBuilder<TfrmTicket> b(this);
    b.Window("frmTicket", QStringLiteral("银行票据管理"));
    tbAdd = ShowToolItem(*this, "tbAdd", QStringLiteral("增加"));
    tbEdit = ShowToolItem(*this, "tbEdit", QStringLiteral("修改"));
    tbDel = ShowToolItem(*this, "tbDel", QStringLiteral("删除"));
    tbSave = ShowToolItem(*this, "tbSave", QStringLiteral("完成"));
    tbQuery = ShowToolItem(*this, "tbQuery", QStringLiteral("查询"));
    tbExit = ShowToolItem(*this, "tbExit", QStringLiteral("退出"));
    // Only these three items are connected here; the add, edit and delete handlers are overrides
    // of the base form's.
    connect(tbSave, &QAction::triggered, this, &TfrmTicket::tbSaveClick);
    connect(tbQuery, &QAction::triggered, this, &TfrmTicket::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetReadOnly(true);
    // The link grid holds the bill ids, so it has to be asked for before SetupGrid and RefreshList
    // use it.
    MainGrid->SetCreateLinkGrid(true);
    ClientDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    ClientDataSet->SetRemoteServer(DataModule1->ComConnect);
    resize(760, 520);
    FormCreate();
}

TfrmTicket::~TfrmTicket() = default;

void TfrmTicket::SetupGrid()
{
    MainGrid->ClearRows();
    SetupCashierGrid(*MainGrid,
                     {QStringLiteral("行号"), QStringLiteral("票号"), QStringLiteral("往来单位"), QStringLiteral("到期日期"),
                      QStringLiteral("金额"), QStringLiteral("完成否"), QStringLiteral("备注")},
                     {31, 64, 64, 64, 64, 64, 64}, {kAmountCol});
    MainGrid->GridCols()->Items(kNumberCol)->Alignment = taCenter;
    // Column 1 takes the bill id; column 0 stays empty.
    MainGrid->LinkGrid()->SetColCount(2);
    MainGrid->SetRowCount(kSpareRows);
    MainGrid->LinkGrid()->SetRowCount(kSpareRows);
    setWindowTitle(QStringLiteral("银行票据管理"));
    lblCaption->setText(QStringLiteral("银行票据管理"));
}

// Problems are collected in status and failure while the grid is being filled and reported at the
// end, so a failed query leaves an empty grid and then one message.
void TfrmTicket::RefreshList()
{
    const TBusyCursor busy;
    MainGrid->BeginUpdate();
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    int status = 0;
    QString failure;
    try {
        // The data set still carries the state of the previous listing, so it is closed and its
        // parameters dropped before the server prepares the new one. It is opened only when the
        // server's status is not negative.
        ClientDataSet->Close();
        ClientDataSet->Params().Clear();
        status = CashierServer::ListBankTickets(*DataModule1->GetServer(), CounterpartyFilter, ReferenceDate, FinishFilter);
        if (status >= 0)
            ClientDataSet->Open();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // All three must hold before a record is read: no exception, no refusal and an open data set.
    // Otherwise count stays 0 and the grid keeps its spare rows only.
    const bool listed = failure.isEmpty() && status >= 0 && ClientDataSet->Active();
    const int count = listed ? ClientDataSet->RecordCount() : 0;
    // Both grids get the same height. With 5 bills that is 25 rows: the header in row 0, the bills
    // in rows 1 to 5 and 19 empty rows.
    MainGrid->SetRowCount(count + kSpareRows);
    MainGrid->LinkGrid()->SetRowCount(count + kSpareRows);
    int row = 0;
    for (ClientDataSet->First(); listed && !ClientDataSet->Eof(); ClientDataSet->Next()) {
        ++row;
        const auto text = [this](const char* field) { return FieldString(*ClientDataSet, field).trimmed(); };
        // Only the value 1 counts as finished; every other value is shown as unfinished.
        const bool finished = ClientDataSet->FieldByName(QStringLiteral("Finish"))->AsInteger() == 1;
        const QStringList cells = {QString::number(row), text("TicketNo"), text("BtypeName"), text("ToDate"),
                                   text("SumTo"),
                                   finished ? FinishedText() : QStringLiteral("未完成"), text("Memo")};
        for (int c = 0; c < cells.size(); ++c)
            MainGrid->SetCells(c, row, cells[c]);
        // The id goes to the same row as the visible cells. CurrentId depends on this pairing.
        MainGrid->LinkGrid()->SetCells(1, row, text("ID"));
    }
    if (listed)
        ClientDataSet->Close();
    // Drawing resumes before a message opens, so the grid behind the message already shows the new
    // state.
    MainGrid->EndUpdate();
    if (!failure.isEmpty())
        ShowCashierError(QStringLiteral("银行票据查询失败：%1").arg(failure));
    else if (status < 0)
        ShowCashierError(QStringLiteral("银行票据查询失败，错误代码: %1").arg(status));
}

int TfrmTicket::CurrentId() const
{
    const int row = MainGrid->Row();
    // Row 0 is the header and a row past the link grid has no id cell, so both give 0. An empty
    // row inside the range has an empty id cell, which also ends as 0.
    return row >= 1 && row < MainGrid->LinkGrid()->RowCount() ? StrToIntSafe(MainGrid->LinkGrid()->Cells(1, row)) : 0;
}

TTicketValues TfrmTicket::RowValues(int row) const
{
    // The values follow the member order of TTicketValues, where the amount comes before the due
    // date. In the grid it is the other way round, so the two must not be swapped to match the
    // columns.
    return {MainGrid->Cells(kTicketCol, row), MainGrid->Cells(kUnitCol, row), MainGrid->Cells(kAmountCol, row),
            MainGrid->Cells(kDueCol, row), MainGrid->Cells(kMemoCol, row), RowFinished(row) ? 1 : 0};
}

bool TfrmTicket::RowFinished(int row) const
{
    return MainGrid->Cells(kFinishCol, row) == FinishedText();
}

// Every write passes here, with op choosing what the server does and billId 0 standing for a bill
// that does not exist yet. A negative status is a refusal and an exception a failed call; both are
// reported here, so callers need no message of their own and refresh the list in either case.
bool TfrmTicket::Send(const QString& op, int billId, const TTicketValues& values, int finish)
{
    int status = 0;
    try {
        status = CashierServer::MaintainBankTicket(*DataModule1->GetServer(), op, billId, values.TicketNo,
                                                   values.BtypeName, StrToFloatSafe(3, values.SumTo), values.ToDate,
                                                   values.Memo, finish);
    } catch (const std::exception& error) {
        ShowUnexpectedError(error);
        return false;
    }
    if (status >= 0)
        return true;
    ShowCashierError(RefusalText(status));
    return false;
}

void TfrmTicket::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    // The empty values open a blank dialog, in which the due date falls back to today.
    TTicketValues values;
    if (!EditTicket(QStringLiteral("I"), values))
        return;
    Send(QString::fromLatin1(CashierCalls::kAddBill), 0, values, 0);
    // Without this, a new bill for another counterparty would be left out by the filter of the
    // last search. The finish filter stays in force.
    CounterpartyFilter.clear();
    RefreshList();
}

void TfrmTicket::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int id = CurrentId();
    if (id == 0)
        return;
    const int row = MainGrid->Row();
    TTicketValues values = RowValues(row);
    const bool finished = RowFinished(row);
    // A finished bill is still opened, but in mode "R" and with nothing sent afterwards, whatever
    // the dialog returns.
    if (!EditTicket(finished ? QStringLiteral("R") : QStringLiteral("U"), values) || finished)
        return;
    Send(QString::fromLatin1(CashierCalls::kChangeBill), id, values, 0);
    RefreshList();
}

// Shows the bill in mode "R" even when it is unfinished; changing goes through tbEditClick. The
// dialog's result is not used because nothing can be confirmed in this mode.
void TfrmTicket::MainGridDblClick()
{
    if (CurrentId() == 0)
        return;
    TTicketValues values = RowValues(MainGrid->Row());
    EditTicket(QStringLiteral("R"), values);
}

void TfrmTicket::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int id = CurrentId();
    const auto tell = [](const QString& text) {
        ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QString());
    };
    if (id == 0)
        return tell(QStringLiteral("请选择相应银行票据号！"));
    // Judged by the grid's text as last loaded. Someone else may have finished the bill since
    // then, and in that case the server's refusal is reported by Send.
    if (RowFinished(MainGrid->Row()))
        return tell(QStringLiteral("已经完成的票据不能删除！"));
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("数据删除后不能恢复，请确认删除！"),
                        QStringLiteral("myokcancel"), QString(), QString())
        != QStringLiteral("myok"))
        return;
    Send(QString::fromLatin1(CashierCalls::kDeleteBill), id, {}, 1);
    RefreshList();
}

void TfrmTicket::tbSaveClick()
{
    // A row without a bill has nothing to finish.
    const int id = CurrentId();
    if (id == 0)
        return;
    // Sent without a question and without looking at the finish column, so the answer for an
    // already finished bill is the server's.
    Send(QString::fromLatin1(CashierCalls::kFinishBill), id, {}, 1);
    RefreshList();
}

void TfrmTicket::tbQueryClick()
{
    // Set before the dialog opens, so the login date stays as the reference date even when the
    // search is cancelled.
    ReferenceDate = GetLoginDate().toString(Qt::ISODate);
    // The dialog works on local copies; the register's own filters change only after it is
    // confirmed.
    QString reserved, counterparty;
    int finish = FinishFilter;
    if (!FindTicket(reserved, counterparty, finish))
        return;
    CounterpartyFilter = counterparty;
    FinishFilter = finish;
    RefreshList();
}

void ShowTicket(int module)
{
    // Checked before a window is built, so nothing has to be taken down when the cashier module is
    // not in use yet.
    if (IsCashierInitNotOver()) {
        ShowCashierError(QStringLiteral("出纳还未启用，不能使用该模块！"));
        return;
    }
    auto* window = new TfrmTicket(module, QApplication::activeWindow());
    window->CounterpartyFilter.clear();
    window->ReferenceDate.clear();
    window->FinishFilter = -1;
    window->SetupGrid();
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    // Lets the new window paint itself before RefreshList waits for the server.
    QApplication::processEvents();
    window->RefreshList();
}
