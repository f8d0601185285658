/*
 * Lets the operator split a voucher's cash over cash-flow items and later sends the result to the
 * server. AllocateVoucherCashFlow fills the dialog's fields, has BuildGrid load the items and the
 * stored amounts, and copies the grid to the caller's once the operator has saved.
 * StoreVoucherCashFlow then works from that copy and the store mode, without the dialog. The
 * visible grid holds names and amounts, while its link grid holds the ids in the same row, so the
 * two must stay in step.
 */
#include "vouchers/MoneyStreamMoneyAssign.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/PublicUtils.h"
#include "shell/core/Conversions.h"
#include "vouchers/VoucherServerCalls.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

enum { colNo, colCode, colName, colInflow, colOutflow, kColumns };
// The hidden cells: the item id, the stored row id, the item's direction.
enum { linkItem = 1, linkStored = 2, linkDirection = 3 };

// Status codes of the server calls. LoadItems empties the grid on kEmpty, and LoadAllocation
// places no amounts on either code.
constexpr int kFailed = -1;
constexpr int kEmpty = -100;

void Fail(const char* text)
{
    ShowMessageForm(QStringLiteral("错误"), QString::fromUtf8(text), QStringLiteral("myok"), QString(), QString());
}

void ConnectionFailed() { Fail("连接服务器失败，请检查网络是否正确连接。"); }

// Adds up a column from row 1, since row 0 holds the captions. The cells are read with the same
// kind, 3, that is used to format the amounts written to them.
double SumColumn(const TStringExGrid* grid, int col)
{
    double total = 0;
    for (int row = 1; row < grid->RowCount(); ++row)
        total += StrToFloatSafe(3, grid->Cells(col, row));
    return total;
}

}  // namespace

// Builds the widgets and the dataset but loads nothing; that waits for BuildGrid, when the voucher
// is known.
TMoneySAllot::TMoneySAllot(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TMoneySAllot;
    TWindowBuilder<T> b(this);
    b.Window("MoneySAllot", QStringLiteral("现金流量金额分配"), {620, 430});
    b.Add<QLabel>(this, "lblTitle", QStringLiteral("现金流量金额分配"), {240, 8, 160, 24});
    MainGrid = b.Add<TStringExGrid>(this, "MainGrid", QString(), {10, 40, 600, 340});
    bbDebitTotal = b.Add<QPushButton>(this, "bbDebitTotal", QStringLiteral("取借方现金"), {10, 392, 90, 26},
                                      [this] { TakeCash(CashDebit); });
    bbLenderTotal = b.Add<QPushButton>(this, "bbLenderTotal", QStringLiteral("取贷方现金"), {106, 392, 90, 26},
                                       [this] { TakeCash(CashCredit); });
    bbSave = b.Add<QPushButton>(this, "bbSave", QStringLiteral("保存(&S)"), {440, 392, 80, 26}, &T::bbSaveClick);
    btbExit = b.Add<QPushButton>(this, "btbExit", QStringLiteral("退出(&X)"), {528, 392, 80, 26}, [this] { reject(); });
    Get_MoneyStreamDataSet = new TClientDataSet(this);
    Get_MoneyStreamDataSet->setObjectName(QStringLiteral("Get_MoneyStreamDataSet"));
    Get_MoneyStreamDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    Get_MoneyStreamDataSet->SetRemoteServer(DataModule1->ComConnect);
    // Escape pressed inside the grid comes through this hook; keyPressEvent handles it for the
    // dialog itself.
    MainGrid->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape) {
            key = 0;
            reject();
        }
    };
    FormCreate();
}

// Call this after VoucherID is set, because it also loads the voucher's amounts.
void TMoneySAllot::BuildGrid()
{
    MainGrid->SetColCount(kColumns);
    // The link grid has to exist before its columns can be set up to match the visible ones.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(kColumns);
    const QStringList captions{QStringLiteral("序号"), QStringLiteral("现金流量代码"), QStringLiteral("现金流量名称"),
                               QStringLiteral("流入"), QStringLiteral("流出")};
    for (int c = 0; c < kColumns; ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(captions[c]);
    }
    // The width left beside the number column is shared in five parts, two of them for the name.
    // With a 600 wide grid and a number column of 52, a part is (600 - 23 - 52) / 5 = 105, so the
    // name gets 210 and the others 105 each.
    const int unit = qRound((MainGrid->width() - 23 - MainGrid->ColWidths(0)) / 5.0);
    const int ratios[] = {0, 1, 2, 1, 1};
    for (int c = colCode; c < kColumns; ++c)
        MainGrid->SetColWidths(c, unit * ratios[c]);
    MainGrid->GridCols()->Items(colCode)->SetReadOnly(true);
    MainGrid->GridCols()->Items(colName)->SetReadOnly(true);
    MainGrid->GridCols()->Items(colInflow)->SetControlType(ctCurrency);
    MainGrid->GridCols()->Items(colOutflow)->SetControlType(ctCurrency);
    // Stored amounts are placed by looking up an item's row, so the items must be in the grid
    // first.
    if (LoadItems())
        LoadAllocation();
}

// Returns true only when the item rows have been filled in. A lost connection is reported to the
// operator; a negative status or an empty list returns false without a message.
bool TMoneySAllot::LoadItems()
{
    int status = 0;
    try {
        Get_MoneyStreamDataSet->Close();
        Get_MoneyStreamDataSet->Params().Clear();
        status = VoucherServer::GetCashFlowItems(*DataModule1->GetServer());
        // The server call prepares the query and Open fetches its rows, so a refused call leaves
        // the dataset closed.
        if (status >= 0)
            Get_MoneyStreamDataSet->Open();
    } catch (const std::exception&) {
        ConnectionFailed();
        return false;
    }
    if (status < 0) {
        if (status == kEmpty)
            MainGrid->ClearRows();
        return false;
    }
    if (Get_MoneyStreamDataSet->IsEmpty())
        return false;
    // Both grids are cleared together so that no hidden id from an earlier load stays beside a new
    // item.
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    // One row more than there are records, for the captions in row 0.
    MainGrid->SetRowCount(Get_MoneyStreamDataSet->RecordCount() + 1);
    TStringExGrid* link = MainGrid->LinkGrid();
    int row = 1;
    for (Get_MoneyStreamDataSet->First(); !Get_MoneyStreamDataSet->Eof(); Get_MoneyStreamDataSet->Next(), ++row) {
        link->SetCells(linkItem, row, QString::number(Get_MoneyStreamDataSet->FieldByName("id")->AsInteger()));
        MainGrid->SetCells(colCode, row, Get_MoneyStreamDataSet->FieldByName("CodeName")->AsString());
        MainGrid->SetCells(colName, row, Get_MoneyStreamDataSet->FieldByName("ShortName")->AsString());
        link->SetCells(linkDirection, row, Get_MoneyStreamDataSet->FieldByName("Direction")->AsString());
    }
    Get_MoneyStreamDataSet->Close();
    return true;
}

void TMoneySAllot::LoadAllocation()
{
    int status = 0;
    try {
        Get_MoneyStreamDataSet->Close();
        Get_MoneyStreamDataSet->Params().Clear();
        status = VoucherServer::GetVoucherCashFlow(*DataModule1->GetServer(), VoucherID);
        Get_MoneyStreamDataSet->Open();
    } catch (const std::exception&) {
        ConnectionFailed();
        return;
    }
    if (status == kFailed || status == kEmpty)
        return;
    TStringExGrid* link = MainGrid->LinkGrid();
    for (Get_MoneyStreamDataSet->First(); !Get_MoneyStreamDataSet->Eof(); Get_MoneyStreamDataSet->Next()) {
        const QString item = QString::number(Get_MoneyStreamDataSet->FieldByName("msdType")->AsInteger());
        // Amounts are matched by item id, not by position. An entry whose item is not in the list
        // finds no row below the captions and is passed over.
        const int row = link->FindRowByText(linkItem, item);
        if (row < 1)
            continue;
        link->SetCells(linkStored, row, QString::number(Get_MoneyStreamDataSet->FieldByName("msdid")->AsInteger()));
        MainGrid->SetCells(colInflow, row, RoundByKind(3, Get_MoneyStreamDataSet->FieldByName("input")->AsFloat()));
        MainGrid->SetCells(colOutflow, row, RoundByKind(3, Get_MoneyStreamDataSet->FieldByName("output")->AsFloat()));
    }
    Get_MoneyStreamDataSet->Close();
}

// Puts the voucher's debit or credit cash into the current cell, replacing what is there. It acts
// only in the inflow and outflow columns, so the cursor must be in one of them before the button
// is pressed.
void TMoneySAllot::TakeCash(double amount)
{
    const int col = MainGrid->GetCurColIndex();
    if (col == colInflow || col == colOutflow)
        MainGrid->SetCells(col, MainGrid->Row(), RoundByKind(3, amount));
}

void TMoneySAllot::bbSaveClick()
{
    // In-cell editing ends before the sums below read the cells.
    MainGrid->SetEditorMode(false);
    const double net = SumColumn(MainGrid, colInflow) - SumColumn(MainGrid, colOutflow);
    // The two differences are compared as rounded text, so a binary residue, as in 0.1 + 0.2
    // against 0.3, does not count. Inflows of 500 and 300 with an outflow of 200 give 600, which
    // balances a CashNet of 600 and sets mode 1.
    const QString expected = RoundByKind(3, CashNet), allocated = RoundByKind(3, net);
    if (expected == allocated) {
        StoreMode = 1;
    } else {
        // Declining here leaves the dialog open with Confirmed still false, so the operator can go
        // on correcting the amounts.
        if (ShowMessageForm(QStringLiteral("提示"),
                            QStringLiteral("凭证中现金流量类科目借方、贷方差额为") + expected
                                + QStringLiteral("\r而现金流量分配中流入、流出差额为") + allocated
                                + QStringLiteral("\r两者不相等，是否继续保存？"),
                            QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
            != QLatin1String("myok"))
            return;
        StoreMode = 0;
    }
    // The caller looks at Confirmed, not at the dialog's result code.
    Confirmed = true;
    accept();
}

void TMoneySAllot::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

// When the operator leaves without saving, rows and storeMode keep the values they came in with.
bool AllocateVoucherCashFlow(int billId, int& storeMode, TStringExGrid* rows, double cashNet, double cashDebit,
                             double cashCredit)
{
    TMoneySAllot dialog(QApplication::activeWindow());
    dialog.Confirmed = false;
    dialog.VoucherID = billId;
    dialog.CashNet = cashNet;
    dialog.CashDebit = cashDebit;
    dialog.CashCredit = cashCredit;
    // The fields above come first because this call already queries the server with VoucherID.
    dialog.BuildGrid();
    ExecModal(dialog);
    if (dialog.Confirmed) {
        // The copy is taken while the dialog still exists, since its grid goes away with it.
        CopyGridLayout(dialog.MainGrid, rows);
        rows->setProperty("Tag", 2);
        storeMode = dialog.StoreMode;
    }
    return dialog.Confirmed;
}

void StoreVoucherCashFlow(int billId, int storeMode, TStringExGrid* rows)
{
    if (storeMode != 0 && storeMode != 1)
        return;
    AppServer& server = *DataModule1->GetServer();
    // The fourth-step codes travel in the second argument: -1 for a balanced allocation, -2 for an
    // accepted difference, -3 for clearing, and 0 for a row with amounts.
    if (VoucherServer::SaveVoucherCashFlow(server, storeMode == 1 ? -1 : -2, QString(), billId, 0, 0, 0) == kFailed)
        Fail("修改数据错误！");
    // Clearing comes before the rows are sent, so the voucher's allocation is written anew and not
    // added to. If it fails, no rows follow.
    if (VoucherServer::SaveVoucherCashFlow(server, -3, QString(), billId, 0, 0, 0) == kFailed) {
        Fail("添加现金流量表出错!");
        return;
    }
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    TStringExGrid* link = rows->LinkGrid();
    for (int row = 1; row < rows->RowCount(); ++row) {
        // Without a link grid the item id is 0, so the row is skipped below. With one, item 7 with
        // inflow 300 and outflow 0 is sent, while an item with both amounts at 0 is not.
        const int item = link ? StrToIntSafe(link->Cells(linkItem, row)) : 0;
        const int stored = link ? StrToIntSafe(link->Cells(linkStored, row)) : 0;
        const double inflow = StrToFloatSafe(3, rows->Cells(colInflow, row));
        const double outflow = StrToFloatSafe(3, rows->Cells(colOutflow, row));
        if (item == 0 || (inflow == 0 && outflow == 0))
            continue;
        if (VoucherServer::SaveVoucherCashFlow(server, 0, today, billId, item, inflow, outflow) == kFailed) {
            // The stored row id only chooses the wording of the message; new and earlier entries
            // are sent in the same way.
            Fail(stored == 0 ? "添加数据错误！" : "修改数据错误！");
            return;
        }
    }
}
