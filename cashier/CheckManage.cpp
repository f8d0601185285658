/*
 * Shows the cheque register as a filtered list and starts buying, using and deleting from it.
 * Bank, status and purchase dates become one SELECT in ListSql; RefreshList runs it and copies the
 * rows into the grid as text. The record id of each row goes into the hidden link grid at the same
 * row number, and CurrentId reads it back for the buttons and actions. Whatever changes the
 * register ends in RefreshList, so the grid is rebuilt from the server instead of being patched.
 * ShowCheckManage holds the required opening order: filter values, grid set-up, showing, first
 * query.
 */
#include "cashier/CheckManage.h"

#include "cashier/BuyCheck.h"
#include "cashier/CashierGrid.h"
#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/CheckUse.h"
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryToolItems.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>

namespace {

// The grid keeps at least this many rows below the header; the unused ones are blank and have no
// id.
constexpr int kMinimumDataRows = 25;
// The order is shared with the captions in SetupGrid and the cells list in RefreshList; moving a
// column means changing all three.
enum { kNumberCol, kBankCol, kChequeCol, kBoughtCol, kBuyerCol, kStatusCol, kKindCol, kDrawerCol, kLimitCol,
       kAmountCol, kDrawnCol, kWriterCol, kPurposeCol, kPayeeCol, kWrittenOffCol };
// Indexed by the status column of the table, 0 to 3. The filter box offers the same states in the
// same order, shifted by one for its leading entry for all.
const char* const kStatusLabels[] = {"未使用", "领用", "核销", "作废"};

// A zero amount is shown as an empty cell, which keeps cheques without a limit or used amount easy
// to spot.
QString AmountText(double value)
{
    return value == 0 ? QString() : RoundByKind(3, value);
}

// A code outside 0 to 3 gives an empty label instead of reading past the array.
QString StatusLabel(int status)
{
    return status >= 0 && status <= 3 ? QString::fromUtf8(kStatusLabels[status]) : QString();
}

}  // namespace

TFrm_checkmanage::TFrm_checkmanage(int module, QWidget* owner)
    : TfrmBaseQueryForm(owner, true), ClientDataSet1(std::make_unique<TClientDataSet>()), ModuleNumber(module)
{
    TWindowBuilder<TFrm_checkmanage> b(this);
    b.Window("Frm_checkmanage", QStringLiteral("支票管理"));
    pnlTitle->setFixedHeight(66);
    // The bottom margin keeps the layout's own row clear of the filter boxes: of 66 pixels, 2
    // above and 36 below leave it 2 to 30, and the boxes start at 38.
    if (QLayout* row = pnlTitle->layout())
        row->setContentsMargins(6, 2, 6, 36);
    b.Add<QLabel>(pnlTitle, "Label1", QStringLiteral("银行名称："), {8, 40, 64, 20});
    KivPickEdit1 = b.Add<TExEdit>(pnlTitle, "KivPickEdit1", QString(), {72, 38, 180, 22});
    // The text is display only and is set by choosing a bank; the filter itself works on BankID,
    // so typing here would have no effect on the query.
    KivPickEdit1->setReadOnly(true);
    KivPickEdit1->Button()->SetVisible(true);
    KivPickEdit1->OnButtonClick = [this](QObject*) { ChooseBank(); };
    KivPickEdit1->installEventFilter(this);
    b.Add<QLabel>(pnlTitle, "Label2", QStringLiteral("过滤："), {264, 40, 40, 20});
    ComboBox2 = b.Add<QComboBox>(pnlTitle, "ComboBox2", QString(), {304, 38, 90, 22});
    ComboBox2->addItems({QStringLiteral("全部"), QStringLiteral("未使用"), QStringLiteral("未核销"), QStringLiteral("核销"),
                         QStringLiteral("作废")});
    ComboBox2->installEventFilter(this);
    b.Add<QLabel>(pnlTitle, "Label3", QStringLiteral("购买日期："), {406, 40, 64, 20});
    Date1 = b.Add<QDateEdit>(pnlTitle, "Date1", QString(), {470, 38, 110, 22});
    b.Add<QLabel>(pnlTitle, "Label4", QStringLiteral("到："), {584, 40, 24, 20});
    Date2 = b.Add<QDateEdit>(pnlTitle, "Date2", QString(), {608, 38, 110, 22});
    for (QDateEdit* date : {Date1, Date2}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    tbAdd = ShowToolItem(*this, "tbAdd", QStringLiteral("支票购入"));
    tbEdit = ShowToolItem(*this, "tbEdit", QStringLiteral("支票使用"));
    tbDel = ShowToolItem(*this, "tbDel", QStringLiteral("删除"));
    tbQuery = ShowToolItem(*this, "tbQuery", QStringLiteral("查询"));
    tbExit = ShowToolItem(*this, "tbExit", QStringLiteral("退出"));
    // Both stay off until UpdateButtons finds a row with a cheque.
    tbEdit->setEnabled(false);
    tbDel->setEnabled(false);
    connect(tbQuery, &QAction::triggered, this, &TFrm_checkmanage::RefreshList);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetReadOnly(true);
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { UpdateButtons(); };
    // A right click anywhere on the grid closes the window.
    MainGrid->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        if (button == Qt::RightButton)
            close();
    };
    MainGrid->installEventFilter(this);
    ClientDataSet1->SetProviderName(QStringLiteral("QueryProvider2"));
    ClientDataSet1->SetRemoteServer(DataModule1->ComConnect);
    resize(960, 600);
    FormCreate();
}

TFrm_checkmanage::~TFrm_checkmanage() = default;

void TFrm_checkmanage::SetupGrid()
{
    SetupCashierGrid(*MainGrid,
                     {QStringLiteral("序号"), QStringLiteral("银行名称"), QStringLiteral("支票号"), QStringLiteral("购置日期"),
                      QStringLiteral("购置人"), QStringLiteral("状态"), QStringLiteral("支票类别"), QStringLiteral("领用人"),
                      QStringLiteral("使用限额"), QStringLiteral("使用金额"), QStringLiteral("领用日期"),
                      QStringLiteral("核销人"), QStringLiteral("用途"), QStringLiteral("收款人"),
                      QStringLiteral("核销或作废日期")},
                     {31, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}, {kLimitCol, kAmountCol});
    // Column 1 of the link grid holds the record id; column 0 is not filled.
    MainGrid->LinkGrid()->SetColCount(2);
    MainGrid->SetRowCount(kMinimumDataRows + 1);
    MainGrid->LinkGrid()->SetRowCount(kMinimumDataRows + 1);
    setWindowTitle(QStringLiteral("支票管理"));
    lblCaption->setText(QStringLiteral("支票管理"));
}

// Dates are compared as text: the first ten characters of buytime against yyyy-MM-dd, where text
// order equals date order. Cutting off the time makes both ends inclusive, so a cheque bought late
// on the last day is still found.
QString TFrm_checkmanage::ListSql() const
{
    QStringList conditions = {QStringLiteral("deleted = 0"),
                              QStringLiteral("left(buytime, 10) >= ") + QuotedStr(Date1->date().toString(Qt::ISODate)),
                              QStringLiteral("left(buytime, 10) <= ") + QuotedStr(Date2->date().toString(Qt::ISODate))};
    if (!BankID.trimmed().isEmpty())
        conditions << QStringLiteral("bankid = ") + QuotedStr(BankID.trimmed());
    // Entry 0 means all and adds no condition; the others are one above the stored status, so
    // entry 3 asks for status 2.
    if (ComboBox2->currentIndex() > 0)
        conditions << QStringLiteral("status = %1").arg(ComboBox2->currentIndex() - 1);
    return QStringLiteral("Select * from AAAAAHW where ") + conditions.join(QStringLiteral(" and "))
           + QStringLiteral(" order by bankname, checknum");
}

// Both grids are cleared and resized together, since an id left in a link row would make a blank
// line look like a cheque. A failed query leaves an empty list and then the message.
void TFrm_checkmanage::RefreshList()
{
    const TBusyCursor busy;
    MainGrid->BeginUpdate();
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    const bool listed = OpenCashierList(ListSql(), *ClientDataSet1);
    const int count = listed && ClientDataSet1->Active() ? ClientDataSet1->RecordCount() : 0;
    // One row is added for the header: 3 cheques give 26 rows, 40 give 41.
    const int rows = (count > kMinimumDataRows ? count : kMinimumDataRows) + 1;
    MainGrid->SetRowCount(rows);
    MainGrid->LinkGrid()->SetRowCount(rows);
    int row = 0;
    for (ClientDataSet1->First(); count > 0 && !ClientDataSet1->Eof(); ClientDataSet1->Next()) {
        ++row;
        const auto text = [this](const char* field) { return FieldString(*ClientDataSet1, field).trimmed(); };
        const auto amount = [this](const char* field) {
            return AmountText(ClientDataSet1->FieldByName(QString::fromLatin1(field))->AsFloat());
        };
        // True stands for a transfer cheque, false for a cash cheque.
        const bool transfer = ClientDataSet1->FieldByName(QStringLiteral("checktype"))->AsBoolean();
        const QStringList cells = {QString::number(row), text("bankname"), text("checknum"), text("buytime").left(10),
                                   text("buyman"),
                                   StatusLabel(ClientDataSet1->FieldByName(QStringLiteral("status"))->AsInteger()),
                                   transfer ? QStringLiteral("转账支票") : QStringLiteral("现金支票"), text("useman"),
                                   amount("uselimit"), amount("usemoney"), text("usetime").left(10), text("hxr"),
                                   text("used"), text("gathereid"), text("blankouttime").left(10)};
        for (int c = 0; c < cells.size(); ++c)
            MainGrid->SetCells(c, row, cells[c]);
        // Must use the same row number as the cells above, because CurrentId looks the id up by
        // the grid's current row.
        MainGrid->LinkGrid()->SetCells(1, row, text("id"));
    }
    MainGrid->EndUpdate();
    // Runs after the link grid is refilled, so the buttons follow the new content of the current
    // row.
    UpdateButtons();
    if (!listed)
        ShowCashierError(QStringLiteral("支票查询失败，请检查网络是否正确连接后重新查询！"));
}

// Empty for the header, for the blank filler rows and for a row beyond the link grid; callers take
// empty as no cheque selected.
QString TFrm_checkmanage::CurrentId() const
{
    const int row = MainGrid->Row();
    return row >= 1 && row < MainGrid->LinkGrid()->RowCount() ? MainGrid->LinkGrid()->Cells(1, row).trimmed() : QString();
}

void TFrm_checkmanage::UpdateButtons()
{
    const bool cheque = !CurrentId().isEmpty();
    tbEdit->setEnabled(cheque);
    tbDel->setEnabled(cheque);
}

void TFrm_checkmanage::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    QString bank;
    if (BuyCheques(bank))
        RefreshList();
}

void TFrm_checkmanage::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const QString id = CurrentId();
    if (id.isEmpty())
        return;
    // The purchase date comes from the grid cell, already cut to its date part, and serves the
    // dialog as the lower limit for its dates.
    if (UseCheque(id, MainGrid->Cells(kBoughtCol, MainGrid->Row())))
        RefreshList();
}

void TFrm_checkmanage::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const QString id = CurrentId();
    if (id.isEmpty())
        return;
    // The check reads the displayed label, so this text has to stay equal to entry 0 of
    // kStatusLabels; if they differ, no cheque can be deleted.
    if (MainGrid->Cells(kStatusCol, MainGrid->Row()) != QStringLiteral("未使用")) {
        ShowSystemMessageBox(QStringLiteral("该支票已经使用，不能删除！"), QStringLiteral("提示"), MB_OK, MB_ICONSTOP);
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("真的要删除吗？"), QStringLiteral("myokcancel"), QString(),
                        QString())
        != QStringLiteral("myok"))
        return;
    // The row is only marked, and the deleted = 0 condition in ListSql hides it from then on.
    // Running this through the list's dataset closes it, which does no harm to the display because
    // the grid has its own texts.
    const std::optional<int> status =
        OpenCashierSql(QStringLiteral("Update AAAAAHW set deleted = 1 where id = %1").arg(StrToIntSafe(id)), *ClientDataSet1);
    // Also true when the optional is empty, so a lost connection gives the same message as a
    // refusal.
    if (status != 0) {
        ShowSystemMessageBox(QStringLiteral("删除失败，请重试！"), QStringLiteral("提示"), MB_OK, MB_ICONSTOP);
        return;
    }
    RefreshList();
}

void TFrm_checkmanage::ChooseBank()
{
    ChooseChequeBank(BankID, *KivPickEdit1);
}

// Returning true ends the handling of the event; what is not dealt with here goes on to the base
// class.
bool TFrm_checkmanage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == KivPickEdit1 && enter) {
            ChooseBank();
            return true;
        }
        // The id and the shown text must be cleared together, or the list would still be filtered
        // by a bank no longer visible. The list changes at the next query.
        if (watched == KivPickEdit1 && key == Qt::Key_Delete) {
            BankID.clear();
            KivPickEdit1->clear();
            return true;
        }
        if (watched == ComboBox2 && enter) {
            RefreshList();
            return true;
        }
        if (watched == ComboBox2 && key == Qt::Key_Down) {
            ComboBox2->showPopup();
            return true;
        }
    }
    if (watched == KivPickEdit1 && event->type() == QEvent::MouseButtonDblClick) {
        ChooseBank();
        return true;
    }
    // On release the arrow keys have already moved the current row, so the buttons match the new
    // one. The event is still passed on.
    if (watched == MainGrid && event->type() == QEvent::KeyRelease)
        UpdateButtons();
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

void ShowCheckManage(int module)
{
    if (IsCashierInitNotOver()) {
        ShowCashierError(QStringLiteral("出纳还未启用，不能使用该模块！"));
        return;
    }
    auto* window = new TFrm_checkmanage(module, QApplication::activeWindow());
    window->BankID.clear();
    window->Date1->setDate(QDate::currentDate());
    window->Date2->setDate(QDate::currentDate());
    // Must come before LoadColSetup, because SetupGrid resets the columns and would discard a
    // layout loaded earlier.
    window->SetupGrid();
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    // Lets the window paint before the first query, which blocks until the server answers.
    QApplication::processEvents();
    window->ComboBox2->setCurrentIndex(0);
    window->RefreshList();
}
