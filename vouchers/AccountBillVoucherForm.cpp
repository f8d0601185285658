// The voucher window: its components, opening, and loading a voucher or preparing a new one.
#include "vouchers/AccountBillVoucherForm.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/print/PrintButton.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "platform/SystemAccountKeys.h"
#include "setup/SetupWidgets.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/RecordLookups.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/VLAccountGrid.h"
#include "vouchers/VoucherServerCalls.h"
#include "vouchers/VoucherTypeBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Records made in advance, one per grid row. Rows count from 1, so record 0 is unused, and Line()
// adds more when a higher row is asked for.
constexpr int kLineRecords = 1002;
// ClearLines resets records 1 to 300 completely; LoadLines clears the identifying fields of the
// unused ones beyond that.
constexpr int kClearedRecords = 300;
// The position in this list is stored as the titlePicture property of imgTitle, so the order
// matters: 付款凭证 gives 2.
const QStringList kVoucherTitles{"记账凭证", "收款凭证", "付款凭证", "现金收款凭证",
                                 "现金付款凭证", "银行收款凭证", "银行付款凭证", "转账凭证"};

// Compares the first ten characters of the account id with the two system ids, so a longer id that
// begins with one of them counts as cash or bank too. LoadLines uses this to decide on the
// cashier's signature.
bool IsCashOrBankRoot(const QString& accountId)
{
    const QString head = accountId.left(10);
    return head == GetSystemAccountID(QStringLiteral("ACCOUNT_CASH_MONEY_ID"))
           || head == GetSystemAccountID(QStringLiteral("ACCOUNT_CASH_BANK_ID"));
}

}  // namespace

// The widgets and actions are created first because the later steps work on them. No voucher is
// loaded here: OpenVoucherWindow sets the source mode, loads the voucher types and then calls
// LoadVoucher.
TfrmBill_AccountForm::TfrmBill_AccountForm(QWidget* parent) : TfrmBaseForm(parent, true)
{
    CreateComponents();
    WireGrid();
    lines_.resize(kLineRecords);
    FormCreate();
}

TfrmBill_AccountForm::~TfrmBill_AccountForm() = default;

// Builds the actions first, then the toolbar from them, then header, grid, footer and data sets.
// Stamps, source bill labels and the type box start hidden and are shown only when a voucher calls
// for them.
void TfrmBill_AccountForm::CreateComponents()
{
    using T = TfrmBill_AccountForm;
    TWindowBuilder<T> b(this);
    b.Window("frmBill_AccountForm", QStringLiteral("会计凭证"));
    TBToolbar1 = b.Add<QToolBar>(this, "TBToolbar1", QString(), {0, 0, 1500, 30});
    TBToolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    acNew = b.Add<QAction>(this, "acNew", QStringLiteral("新增"), {}, &T::acNewExecute);
    acSave = b.Add<QAction>(this, "acSave", QStringLiteral("保存"), {}, &T::acSaveExecute);
    acInsertEntry = b.Add<QAction>(this, "acInsertEntry", QStringLiteral("插入分录"), {}, &T::acInsertEntryExecute);
    acDeleteEntry = b.Add<QAction>(this, "acDeleteEntry", QStringLiteral("删除分录"), {}, &T::acDeleteEntryExecute);
    acDLSwitch = b.Add<QAction>(this, "acDLSwitch", QStringLiteral("切换分录"), {}, &T::acDLSwitchExecute);
    acAutoBalance = b.Add<QAction>(this, "acAutoBalance", QStringLiteral("自动找平"), {}, &T::acAutoBalanceExecute);
    acAuditing = b.Add<QAction>(this, "acAuditing", QStringLiteral("审核(&A)"), {}, &T::acAuditingExecute);
    acUnAuditing = b.Add<QAction>(this, "acUnAuditing", QStringLiteral("取消审核(&U)"), {}, &T::acUnAuditingExecute);
    acAuditingError = b.Add<QAction>(this, "acAuditingError", QStringLiteral("审核标错(&E)"), {}, &T::acAuditingErrorExecute);
    acRPSign = b.Add<QAction>(this, "acRPSign", QStringLiteral("出纳签字"), {}, &T::acRPSignExecute);
    tbRecordoneVch = b.Add<QAction>(this, "tbRecordoneVch", QStringLiteral("记账"), {}, &T::tbRecordoneVchClick);
    tbUnRecordoneVch = b.Add<QAction>(this, "tbUnRecordoneVch", QStringLiteral("反记账"), {}, &T::tbUnRecordoneVchClick);
    acFirst = b.Add<QAction>(this, "acFirst", QStringLiteral("首张凭证"), {}, &T::acFirstExecute);
    acPrev = b.Add<QAction>(this, "acPrev", QStringLiteral("上张凭证"), {}, [this] { acPrevExecute(acPrev); });
    acNext = b.Add<QAction>(this, "acNext", QStringLiteral("下张凭证"), {}, &T::acNextExecute);
    acLast = b.Add<QAction>(this, "acLast", QStringLiteral("末张凭证"), {}, &T::acLastExecute);
    acSearch = b.Add<QAction>(this, "acSearch", QStringLiteral("查询"), {}, &T::acSearchExecute);
    acGetVoucher = b.Add<QAction>(this, "acGetVoucher", QStringLiteral("调阅凭证"), {}, &T::acGetVoucherExecute);
    acDelete = b.Add<QAction>(this, "acDelete", QStringLiteral("删除"), {}, &T::acDeleteExecute);
    acSourceBill = b.Add<QAction>(this, "acSourceBill", QStringLiteral("联查原始单据"), {}, &T::acSourceBillExecute);
    acRed = b.Add<QAction>(this, "acRed", QStringLiteral("红冲凭证"), {}, &T::acRedExecute);
    acDetailAccount = b.Add<QAction>(this, "acDetailAccount", QStringLiteral("联查明细账"), {}, &T::acDetailAccountExecute);
    acCurrentBalance = b.Add<QAction>(this, "acCurrentBalance", QStringLiteral("当前余额"), {}, &T::acCurrentBalanceExecute);
    acBTypeDetail = b.Add<QAction>(this, "acBTypeDetail", QStringLiteral("查看单位详情"), {}, &T::acBTypeDetailExecute);
    acETypeDetail = b.Add<QAction>(this, "acETypeDetail", QStringLiteral("查看职员详情"), {}, &T::acETypeDetailExecute);
    acCashFlow = b.Add<QAction>(this, "acCashFlow", QStringLiteral("流量"), {}, &T::acCashFlowExecute);
    acCashFlow->setToolTip(QStringLiteral("现金流量"));
    acExport = b.Add<QAction>(this, "acExport", QStringLiteral("导出凭证(&X)"), {}, &T::acExportExecute);
    // The four moving commands carry a number as their data: 3 first, 1 previous, 0 next, 4 last.
    // The numbers do not follow the toolbar order.
    acFirst->setData(3);
    acPrev->setData(1);
    acNext->setData(0);
    acLast->setData(4);
    acExit = b.Add<QAction>(this, "acExit", QStringLiteral("退出(&E)"), {}, [this] { close(); });
    const QList<QPair<QAction*, const char*>> shortcuts{
        {acNew, "F5"},          {acSave, "F6"},          {acInsertEntry, "Ctrl+I"}, {acDeleteEntry, "Ctrl+D"},
        {acAuditing, "Ctrl+A"}, {acUnAuditing, "Ctrl+U"}, {acAuditingError, "Ctrl+E"}, {acRPSign, "Ctrl+S"},
        {acExit, "Ctrl+Q"},     {acSearch, "Ctrl+K"},        {acFirst, "Home"},         {acPrev, "PgUp"},
        {acNext, "PgDown"},     {acLast, "End"},             {acDelete, "Ctrl+Del"},    {acRed, "Ctrl+R"},
        {acDetailAccount, "Ctrl+T"}, {acCurrentBalance, "Ctrl+B"}, {acCashFlow, "Ctrl+L"}, {acExport, "Ctrl+X"}};
    for (const auto& [action, keys] : shortcuts) {
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        // With this context Qt fires the shortcut only while the focus is in a widget that holds
        // the action or in one of its children, so keys such as Home or F6 do not act for the
        // whole application.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // The toolbar's own captions.
    const QList<QPair<QAction*, const char*>> toolbar{
        {acNew, "新增凭证"}, {acSave, "保存"},     {acInsertEntry, "插分"},   {acDeleteEntry, "删分"},
        {acDLSwitch, "切换"}, {acAutoBalance, "找平"}, {acAuditing, "审核"},   {acUnAuditing, "消审"},
        {acAuditingError, "标错"}, {acRPSign, "签字"}, {tbRecordoneVch, "记账"}, {tbUnRecordoneVch, "反记账"},
        {acFirst, "首张"},   {acPrev, "上张"},     {acNext, "下张"},       {acLast, "末张"},
        {acSearch, "查找"},  {acGetVoucher, "调凭证"}, {acDelete, "删除"},  {acRed, "红冲"},
        {acCurrentBalance, "余额"}, {acCashFlow, "流量"}};
    for (const auto& [action, caption] : toolbar) {
        TBToolbar1->addAction(action);
        if (auto* button = qobject_cast<QToolButton*>(TBToolbar1->widgetForAction(action)))
            button->setText(QString::fromUtf8(caption));
    }
    // Called between the two toolbar steps so that its three items stand after the voucher
    // commands and before the exit command.
    CreateToolCommands();
    TBToolbar1->addAction(acExit);
    if (auto* button = qobject_cast<QToolButton*>(TBToolbar1->widgetForAction(acExit)))
        button->setText(QStringLiteral("退出"));
    // Second names for the same action objects, not separate buttons: disabling tbtnSave disables
    // acSave together with its F6 shortcut.
    tbtnNew = acNew;
    tbtnSave = acSave;
    tbtnInsertEntry = acInsertEntry;
    tbtnDeleteEntry = acDeleteEntry;

    QWidget* header = b.Add<QWidget>(this, "pnlHeader", QString(), {10, 32, 900, 96});
    imgTitle = b.Add<QLabel>(header, "imgTitle", QString(), {300, 4, 147, 24});
    Label3 = b.Add<QLabel>(header, "Label3", QStringLiteral("记 账 凭 证"), {300, 4, 200, 28});
    QFont titleFont = Label3->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    Label3->setFont(titleFont);
    lblFlag = b.Add<QLabel>(header, "lblFlag", QString(), {640, 6, 150, 24});
    shpFlag = b.Add<QFrame>(header, "shpFlag", QString(), {636, 2, 158, 32});
    shpFlag->setStyleSheet(QStringLiteral("border: 2px solid red;"));
    lblFlag->setStyleSheet(QStringLiteral("color: red;"));
    // shpFlag was created after lblFlag and covers the same area, so the text has to be brought to
    // the front of its frame.
    lblFlag->raise();
    // The type is set before the number is dealt with, because NextNumber asks the server with
    // VoucherTypeID.
    cbCountType = b.Add<QComboBox>(header, "cbCountType", QString(), {10, 40, 110, 22}, [this] {
        SelectVoucherType(cbCountType->currentData().toInt());
        number_editButtonClick();
    });
    lblVoucherType = b.Add<QLabel>(header, "lblVoucherType", QStringLiteral("现收"), {10, 42, 60, 20});
    b.Add<QLabel>(header, "lblZi", QStringLiteral("字"), {72, 42, 16, 20});
    number_edit = b.Add<TExEdit>(header, "number_edit", QString(), {90, 40, 80, 22});
    b.Add<QLabel>(header, "lblDate", QStringLiteral("制单日期"), {300, 42, 60, 20});
    date_edit = b.Add<TExEdit>(header, "date_edit", QString(), {362, 40, 100, 22});
    b.Add<QLabel>(header, "lblAttach", QStringLiteral("附件张数"), {640, 42, 60, 20});
    attach_edit = b.Add<TExEdit>(header, "attach_edit", QString(), {702, 40, 60, 22});
    b.Add<QLabel>(header, "lblBase", QStringLiteral("备注"), {10, 70, 40, 20});
    base_edit = b.Add<TExEdit>(header, "base_edit", QString(), {52, 68, 420, 22});
    lblJxcBillType = b.Add<QLabel>(header, "lblJxcBillType", QStringLiteral("单据类型"), {490, 70, 56, 20});
    lblJxcBillTypeV = b.Add<QLabel>(header, "lblJxcBillTypeV", QString(), {548, 70, 80, 20});
    lblJxcBillNumber = b.Add<QLabel>(header, "lblJxcBillNumber", QStringLiteral("单据编号"), {630, 70, 56, 20});
    lblJxcBillNumberV = b.Add<QLabel>(header, "lblJxcBillNumberV", QString(), {688, 70, 100, 20});
    lblJxcBillNumberV->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so the window watches its events instead.
    lblJxcBillNumberV->installEventFilter(this);
    Image1 = b.Add<QLabel>(header, "Image1", QStringLiteral("辅助"), {800, 68, 40, 20});
    Image1->setCursor(Qt::PointingHandCursor);

    normal_grid = b.Add<TVLAccountGrid>(this, "normal_grid", QString(), {10, 130, 900, 420});
    normal_grid->SetNewFormat(true);
    normal_grid->SetNeedQty(true);
    normal_grid->SetNeedTicket(true);

    pnlFooter = b.Add<QWidget>(this, "pnlFooter", QString(), {10, 552, 900, 28});
    QWidget* footer = pnlFooter;
    // The three arrays go together by index, and each pair takes 170 pixels. For i = 2 the caption
    // 出纳： starts at 10 + 340 = 350 and the casher_edit label at 82 + 340 = 422.
    const char* captions[] = {"记账：", "审核：", "出纳：", "制单：", "会计主管："};
    QLabel** names[] = {&account_edit, &check_edit, &casher_edit, &input_edit, &man_edit};
    const char* objectNames[] = {"account_edit", "check_edit", "casher_edit", "input_edit", "man_edit"};
    for (int i = 0; i < 5; ++i) {
        b.Add<QLabel>(footer, "", QString::fromUtf8(captions[i]), {10 + i * 170, 4, 70, 20})
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *names[i] = b.Add<QLabel>(footer, objectNames[i], QString(), {82 + i * 170, 4, 96, 20});
    }

    // This one data set serves the header and then the lines, both through VchProvider. It must
    // therefore be closed, and all header fields read, before the lines are fetched.
    VchDataSet = new TClientDataSet(this);
    VchDataSet->setObjectName(QStringLiteral("VchDataSet"));
    VchDataSet->SetProviderName(QStringLiteral("VchProvider"));
    VchDataSet->SetRemoteServer(DataModule1->ComConnect);
    dstVoucherType = new TClientDataSet(this);
    dstVoucherType->setObjectName(QStringLiteral("dstVoucherType"));
    dstVoucherType->SetProviderName(QStringLiteral("QueryProvider2"));
    dstVoucherType->SetRemoteServer(DataModule1->ComConnect);
    // The timer stops itself before closing, so it ticks once. OpenVoucherWindow starts it only
    // for edit mode T, where the window closes itself after about 100 milliseconds.
    Timer1 = b.Add<QTimer>(this, "Timer1", QString(), {}, [this] {
        Timer1->stop();
        close();
    });
    Timer1->setInterval(100);

    for (QWidget* box : {static_cast<QWidget*>(date_edit), static_cast<QWidget*>(number_edit),
                         static_cast<QWidget*>(attach_edit), static_cast<QWidget*>(Image1)})
        box->installEventFilter(this);
    base_edit->setMaxLength(60);
    // Nine digits keep the number at 999999999 or less, which still fits a 32-bit int.
    number_edit->setMaxLength(9);
    number_edit->Button()->SetVisible(true);
    number_edit->OnButtonClick = [this](QObject*) { number_editButtonClick(); };
    lblVoucherType->installEventFilter(this);
    cbCountType->installEventFilter(this);
    // Ten characters are exactly the length of a yyyy-MM-dd date.
    date_edit->setMaxLength(10);
    // textChanged also fires when the program sets the text, so loading a voucher marks the window
    // as modified. LoadVoucher therefore clears the flag as its last step.
    for (TExEdit* box : {date_edit, number_edit, attach_edit, base_edit})
        connect(box, &QLineEdit::textChanged, this, [this] { Modified = true; });
    cbCountType->hide();
    shpFlag->hide();
    lblFlag->hide();
    for (QLabel* label : {lblJxcBillType, lblJxcBillTypeV, lblJxcBillNumber, lblJxcBillNumberV})
        label->hide();
}

// The drop-down items of the toolbar (联查, 导出, 打印) with their menus, and the hidden grids of
// printing and of a pending cash-flow allocation.
void TfrmBill_AccountForm::CreateToolCommands()
{
    using T = TfrmBill_AccountForm;
    TWindowBuilder<T> b(this);
    mnViewMenu = b.Add<QMenu>(this, "mnViewMenu");
    // This item has its own caption and merely triggers acDetailAccount. The actions added below
    // are shared objects, so hiding acSourceBill also hides it in this menu.
    mnViewMenu->addAction(QStringLiteral("联查明细账本"), acDetailAccount, &QAction::trigger)
        ->setObjectName(QStringLiteral("mniDetailAccount"));
    mnViewMenu->addAction(acSourceBill);
    mnViewMenu->addSeparator();
    mnViewMenu->addAction(acETypeDetail);
    mnViewMenu->addAction(acBTypeDetail);
    mnExportAccMenu = b.Add<QMenu>(this, "mnExportAccMenu");
    mnExportAccMenu->addAction(QStringLiteral("导出凭证"), this, &T::acExportExecute)->setObjectName(QStringLiteral("N6"));
    mnExportAccMenu->addAction(QStringLiteral("导入凭证"), this, &T::N7Click)->setObjectName(QStringLiteral("N7"));
    PrintPopupMenu = b.Add<TPrintPopupMenu>(this, "PrintPopupMenu");
    PrintPopupMenu->SotcketConnet = PrintConnection();
    PrintPopupMenu->FormMode = fmBill;
    // canPrint is passed by reference, so the handler can refuse the printing.
    PrintPopupMenu->OnBeforePrint = [this](QObject* sender, bool& canPrint) { PrintPopupMenuBeforePrint(sender, canPrint); };

    // No menu is attached to this action; a click opens mnViewMenu through ShowItemMenu. The other
    // two items have a command of their own besides their menu.
    TBSubmenuItem1 = b.Add<QAction>(this, "TBSubmenuItem1", QStringLiteral("联查"), {},
                                    [this] { ShowItemMenu(TBSubmenuItem1, mnViewMenu); });
    tbExportAcc = b.Add<QAction>(this, "tbExportAcc", QStringLiteral("导出"), {}, &T::acExportExecute);
    tbExportAcc->setToolTip(QStringLiteral("导出凭证"));
    tbExportAcc->setMenu(mnExportAccMenu);
    TBSubmenuItem2 = b.Add<QAction>(this, "TBSubmenuItem2", QStringLiteral("打印"), {},
                                    [this] { PrintPopupMenu->MenuItemClick(nullptr); });
    TBSubmenuItem2->setMenu(PrintPopupMenu);
    // Only items with an attached menu get the split button, where the button runs the command and
    // the arrow opens the menu. TBSubmenuItem1 has none and stays a plain button.
    for (QAction* item : {TBSubmenuItem1, tbExportAcc, TBSubmenuItem2}) {
        TBToolbar1->addAction(item);
        if (auto* button = qobject_cast<QToolButton*>(TBToolbar1->widgetForAction(item)); button && item->menu())
            button->setPopupMode(QToolButton::MenuButtonPopup);
    }

    MyPrintGrid = b.Add<TStringExGrid>(this, "MyPrintGrid", QString(), {0, 0, 10, 10});
    MyPrintGrid->setProperty("Tag", 102);
    MyPrintGrid->setProperty("Hint", QStringLiteral("明细数据"));
    MyPrintGrid->SetDrawFooter(true);
    MyPrintGrid->hide();
    MoneyStreamGrid = b.Add<TStringExGrid>(this, "MoneyStreamGrid", QString(), {0, 0, 10, 10});
    MoneyStreamGrid->SetCreateLinkGrid(true);
    MoneyStreamGrid->hide();
}

// The grid sizes itself to its columns; the names below it and the window follow.
void TfrmBill_AccountForm::LayoutGrid()
{
    // The grid must settle its size first, since the footer position and the minimum window size
    // are both taken from its geometry.
    normal_grid->LayoutControls();
    pnlFooter->move(normal_grid->x(), normal_grid->geometry().bottom() + 4);
    // The width never falls below 920. A grid at x 10 and 900 wide has its right edge at 909,
    // which gives 919, so 920 is used; a wider grid pushes the minimum up.
    setMinimumSize(qMax(normal_grid->geometry().right() + 10, 920), pnlFooter->geometry().bottom() + 6);
}

// Gives the record kept beside a grid row, with the same numbering from 1. The row must not be
// negative. Asking for a row beyond the end enlarges the store, which may move the records, so do
// not hold a reference across a call for a higher row.
TVoucherLineRec& TfrmBill_AccountForm::Line(int row)
{
    if (row >= int(lines_.size()))
        lines_.resize(size_t(row) + 1);
    return lines_[size_t(row)];
}

// ---- opening -----------------------------------------------------------------------------------

int OpenVoucherWindow(int kind, int billId, QChar loadMode, QChar editMode, QChar sourceMode)
{
    // The answer is 3 without right 200 and 0 when a stored voucher may not be viewed. Otherwise
    // the window is opened and its CloseAnswer is returned.
    if (!CheckUserRight(200, true))
        return 3;
    const QString operatorId = GetCurrentUserID();
    // An operator who is neither a manager nor holds right 418 may open only stored vouchers of
    // his own. A new voucher, with id 0, skips this check.
    if (!IsCurrentUserManager() && !CheckUserRight(418, false) && billId > 0) {
        // AuditingMan holds the maker of the voucher, not its auditor; ReadHeader reads MakerID
        // from the same column and the auditor from CHECKE.
        const QString sql = QStringLiteral("SELECT * FROM AAAAAHR WHERE BillID=%1 And AuditingMan = %2")
                                .arg(billId)
                                .arg(QuotedStr(operatorId));
        if (!OpenSQL(sql, DataModule1->QueryDataSet2) || DataModule1->QueryDataSet2->IsEmpty()) {
            DataModule1->QueryDataSet2->Close();
            Notify(QStringLiteral("提示"), QStringLiteral("你没有权限查看他人凭证！"));
            return 0;
        }
        // QueryDataSet2 is shared by several lookups, so it is closed on this way out as well as
        // on the refusal above.
        DataModule1->QueryDataSet2->Close();
    }
    if (billId > 0) {
        int status = 0;
        try {
            status = VoucherServer::CheckVoucherRights(*DataModule1->GetServer(), billId, operatorId);
        } catch (const std::exception&) {
            DataModule1->ComConnect->Close();
        }
        if (status == 1) {
            Notify(QStringLiteral("提示"), QStringLiteral("该凭证的部分科目您没有权限查看，所以您不能查看这张凭证！"));
            return 0;
        }
    }
    auto* window = new TfrmBill_AccountForm(QApplication::activeWindow());
    // Qt deletes the window once it is closed, so nothing here frees it and a kept pointer is
    // invalid after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SourceMode = sourceMode;
    // Must come before LoadVoucher: a new voucher takes its number for the VoucherTypeID chosen
    // here, and a stored one looks up its type in the box filled here.
    window->LoadVoucherTypes();
    window->Modified = false;
    // Mode F shows one voucher for editing without the commands for moving, searching, deleting,
    // signing and auditing, and then goes on as mode E.
    if (editMode == u'F') {
        for (QAction* action : {window->acPrev, window->acFirst, window->acLast, window->acNext, window->acSearch,
                                window->acNew, window->acDelete, window->acRPSign, window->acAuditing,
                                window->acUnAuditing, window->acAuditingError})
            action->setVisible(false);
        // Drops every receiver of the triggered signal, so acSaveExecute no longer runs and the
        // save command only closes the window.
        QObject::disconnect(window->acSave, &QAction::triggered, nullptr, nullptr);
        QObject::connect(window->acSave, &QAction::triggered, window, [window] { window->close(); });
        editMode = u'E';
    } else if (editMode == u'V') {
        // Mode V hides the commands that would leave or change the voucher and goes on as the
        // read-only mode I.
        for (QAction* action : {window->acNew, window->acDelete, window->acFirst, window->acNext, window->acPrev,
                                window->acLast, window->acSearch, window->acSave})
            action->setVisible(false);
        editMode = u'I';
    }
    window->CompanyName = GetSysValue(QStringLiteral("CO_LongName"));
    switch (editMode.unicode()) {
    case u'I':
        window->EditMode = u'I';
        window->LoadVoucher(kind, billId, loadMode);
        // Comes after the load, because LoadVoucher itself calls SetEditableMode for a new or
        // unaudited voucher and would otherwise leave EditMode at E.
        window->SetReadOnlyMode();
        break;
    case u'D':
        window->EditMode = u'E';
        window->LoadVoucher(kind, billId, loadMode);
        window->EditMode = u'I';
        window->SetReadOnlyMode();
        break;
    case u'T':
        window->EditMode = u'E';
        window->LoadVoucher(kind, billId, loadMode);
        window->SetEditableMode();
        // SetEditableMode writes E into EditMode, so T is set last; the test after showing the
        // window relies on it to start the timer.
        window->EditMode = u'T';
        break;
    default:
        window->EditMode = editMode;
        // Here the editable state comes before the load, so ReadHeader can still turn an audited
        // or reversed voucher to read-only.
        window->SetEditableMode();
        window->LoadVoucher(kind, billId, loadMode);
        window->LinesEditable = true;
    }
    ShowAsChildWindow(window);
    if (window->EditMode == u'T')
        window->Timer1->start();
    window->date_edit->setFocus();
    return window->CloseAnswer;
}

void TfrmBill_AccountForm::LoadVoucherTypes()
{
    dstVoucherType->Close();
    dstVoucherType->Params().Clear();
    // When the box cannot be filled, VoucherTypeID and the titles stay as they were.
    if (!FillVoucherTypeBox(cbCountType, dstVoucherType))
        return;
    // The first type in the box is the default for a new voucher.
    VoucherTypeID = cbCountType->itemData(0).toInt();
    ShowTypeTitle();
}

// The type's short name beside the number and its title above the voucher.
void TfrmBill_AccountForm::ShowTypeTitle()
{
    // A type that is not found leaves the former short name standing.
    if (dstVoucherType->Active() && dstVoucherType->Locate(QStringLiteral("vtid"), VoucherTypeID))
        lblVoucherType->setText(dstVoucherType->FieldByName("vtShortName")->AsString());
    Label3->setText(cbCountType->currentText());
    // A title missing from the list gives -1, which is raised to 0, the plain 记账凭证.
    const int picture = kVoucherTitles.indexOf(cbCountType->currentText().trimmed());
    imgTitle->setProperty("titlePicture", qMax(picture, 0));
}

// Selects a type by its id, not by its position in the box. An id the box does not contain leaves
// the selection alone, but VoucherTypeID still takes it, so a stored voucher keeps its own type.
void TfrmBill_AccountForm::SelectVoucherType(int vtid)
{
    const int index = cbCountType->findData(vtid);
    if (index >= 0)
        cbCountType->setCurrentIndex(index);
    VoucherTypeID = vtid;
    ShowTypeTitle();
}

// ---- loading -----------------------------------------------------------------------------------

void TfrmBill_AccountForm::LoadVoucher(int kind, int billId, QChar loadMode)
{
    // Drawing is off while the window is cleared and refilled. The guard turns it on again on
    // every way out, including the early returns for a refused or vanished voucher.
    setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { setUpdatesEnabled(true); });
    Unfinished = false;
    acSourceBill->setVisible(SourceMode == u'N' && billId > 0);
    acDelete->setVisible(true);
    // Asked again here because LoadVoucher is also reached without OpenVoucherWindow, as after a
    // delete. BillID, Kind and the lines are still untouched, so a refusal leaves the former
    // voucher in the window.
    if (VoucherServer::CheckVoucherRights(*DataModule1->GetServer(), billId, GetCurrentUserID()) == 1) {
        Notify(QStringLiteral("提示"), QStringLiteral("该凭证的部分科目您没有权限查看，所以您不能查看这张凭证！"));
        return;
    }
    Kind = kind;
    BillID = billId;
    LoadMode = loadMode;
    // Cleared for each voucher; otherwise the source bill of the one shown before would make
    // acRedExecute refuse this one.
    OriginBillType = OriginBillID = 0;
    ShowStamp(QString());
    for (QLabel* label : {lblJxcBillType, lblJxcBillTypeV, lblJxcBillNumber, lblJxcBillNumberV})
        label->hide();
    ClearLines();
    setWindowTitle(QStringLiteral("记账凭证"));
    bool number = false;
    // A period text that is not a whole number counts as period 1.
    Period = GetAccountPeriod().trimmed().toInt(&number);
    if (!number)
        Period = 1;
    bool foreign = false;
    if (billId == 0)
        PrepareNewVoucher();
    else if (!LoadStoredVoucher(billId))
        return;
    // The foreign columns are shown only if at least one line has a foreign amount and switch 88
    // is on. This runs after the lines are loaded, since ShowLineForeignRate sets HasForeign, and
    // it also hides columns left over from the voucher before.
    for (int row = 1; row <= normal_grid->RowCount(); ++row)
        foreign = foreign || Line(row).HasForeign;
    normal_grid->SetOutMoney(foreign && IsConfigOn(88));
    LayoutGrid();
    normal_grid->SetCurrentRow(1);
    editedRow_ = editedCol_ = 1;
    FocusControl = date_edit;
    // Last of all, since filling the boxes above has set the flag through textChanged.
    Modified = false;
}

void TfrmBill_AccountForm::ClearLines()
{
    // Whole records are replaced, so no id, rate or custom item of the former voucher survives in
    // them.
    for (int row = 1; row <= kClearedRecords; ++row)
        Line(row) = TVoucherLineRec();
    // Totals are not recalculated for each cell while the row is emptied; one recalculation at the
    // end brings them up to date.
    normal_grid->SetAutoCalcTotal(false);
    normal_grid->SetRowCount(1);
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        for (int col : {vcSubjectCode, vcSubjectName, vcAbstract, vcSubjectUnit, vcDep, vcPerson, vcBType, vcTicket,
                        vcTicketDate, vcItem, vcQtyUnit, vcYeWu, vcOutKind})
            normal_grid->SetCells(col, row, QString());
        normal_grid->SetDebit(row, 0);
        normal_grid->SetLend(row, 0);
        // The caption contains a wide space, and FillLine writes the same text for a customer;
        // keep the two alike.
        normal_grid->SetBTypeKind(row, QStringLiteral("客　户"));
        normal_grid->SetQty(row, 0);
        normal_grid->SetPrice(row, 0);
        // True leaves the row open to editing. LoadLines sets it to false for locked rows, so it
        // has to be restored here.
        normal_grid->SetRowFlag(row, true);
        normal_grid->SetOutRate(row, 0);
        normal_grid->SetOutAmount(row, 0);
    }
    normal_grid->SetAutoCalcTotal(true);
    normal_grid->RecalcTotals();
}

// Puts every header field back to the state of an unsaved voucher, because the same window may
// have shown an audited or posted one just before.
void TfrmBill_AccountForm::PrepareNewVoucher()
{
    cbCountType->hide();
    AbolishFlag.clear();
    OldAbolishFlag.clear();
    MakerID.clear();
    AuditorID.clear();
    CashierID.clear();
    PosterID.clear();
    ErrorMarkerID.clear();
    HeaderKind = 1000;
    OriginID = 0;
    CashFlowLock = 0;
    LinesEditable = true;
    normal_grid->SetReadOnly(false);
    acInsertEntry->setEnabled(true);
    acDeleteEntry->setEnabled(true);
    number_edit->clear();
    attach_edit->clear();
    // Set before the number is requested, since NextNumber sends this date to the server.
    date_edit->setText(GetLoginDate().toString(QStringLiteral("yyyy-MM-dd")));
    base_edit->clear();
    for (QLabel* label : {input_edit, check_edit, casher_edit, account_edit})
        label->clear();
    // With switch 37 off the number stays empty for the operator to fill in.
    if (IsConfigOn(37))
        number_edit->setText(NextNumber());
    man_edit->setText(GetManagerName());
    // Signing, auditing, error marking and posting all need a saved voucher, so these commands
    // stay off until then.
    acRPSign->setEnabled(false);
    acUnAuditing->setVisible(false);
    acAuditing->setVisible(true);
    acAuditing->setEnabled(false);
    acAuditingError->setEnabled(false);
    tbRecordoneVch->setEnabled(false);
    tbUnRecordoneVch->setEnabled(false);
    input_edit->setText(GetCurrentUserName());
    // Also sets EditMode back to E if the voucher shown before was read-only.
    SetEditableMode();
}

QString TfrmBill_AccountForm::NextNumber()
{
    // The number depends on the kind, the date in the box and the voucher type, so all three must
    // be set before the call.
    return VoucherServer::NextVoucherNumber(*DataModule1->GetServer(), Kind, date_edit->text(), VoucherTypeID);
}

// An empty text hides both the stamp and its red frame, so ShowStamp(QString()) is the way to
// remove it.
void TfrmBill_AccountForm::ShowStamp(const QString& text)
{
    lblFlag->setText(text);
    lblFlag->setVisible(!text.isEmpty());
    shpFlag->setVisible(!text.isEmpty());
}

// Answers false when the voucher no longer exists; LoadVoucher then stops there, with the lines
// already cleared.
bool TfrmBill_AccountForm::LoadStoredVoucher(int billId)
{
    cbCountType->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt keeps override cursors on a stack, so each one set must be restored once; the guard does
    // so for both returns.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    man_edit->setText(GetManagerName());
    VchDataSet->Close();
    VchDataSet->Params().Clear();
    // The call returns nothing used here; the header arrives when VchDataSet is opened afterwards,
    // so the order of the two matters.
    VoucherServer::GetVoucherHeader(*DataModule1->GetServer(), billId);
    VchDataSet->Open();
    if (VchDataSet->IsEmpty()) {
        VchDataSet->Close();
        Notify(QStringLiteral("提示信息"), QStringLiteral("这张凭证不存在,可能已经被其他用户删除！"));
        return false;
    }
    // The header goes first: LoadLines depends on the LinesEditable flag, the modeNo property and
    // the audit command state that ReadHeader leaves behind, and on VchDataSet being free again.
    ReadHeader();
    LoadLines();
    return true;
}

void TfrmBill_AccountForm::ReadHeader()
{
    TClientDataSet* h = VchDataSet;
    const auto text = [h](const char* name) { return h->FieldByName(QString::fromLatin1(name))->AsString().trimmed(); };
    // Draft 2 marks a finished voucher; any other value counts as unfinished.
    Unfinished = h->FieldByName("Draft")->AsInteger() != 2;
    CashFlowLock = h->FieldByName("CASHFLOWLOCK")->AsInteger();
    AbolishFlag = text("Abolish");
    OldAbolishFlag = text("OldAbolish");
    HeaderKind = h->FieldByName("VCHTYPE")->AsInteger();
    MakerID = text("AuditingMan");
    AuditorID = text("CHECKE");
    CashierID = text("CASHERID");
    PosterID = text("ACCOUNTE");
    ErrorMarkerID = text("CHECKERROR");
    const int modeNo = h->FieldByName("ModeNo")->AsInteger();
    number_edit->setText(QString::number(h->FieldByName("VoucherNo")->AsInteger()));
    attach_edit->setText(QString::number(h->FieldByName("AdjunctCount")->AsInteger()));
    date_edit->setText(text("DATE"));
    base_edit->setText(h->FieldByName("SUMMARY")->AsString());
    VoucherTypeID = h->FieldByName("COUNTTYPE")->AsInteger();
    OriginID = h->FieldByName("OriginVchcode")->AsInteger();
    // The header comes with the names of its operators (empty where there is none).
    const auto name = [h](const char* field) { return h->FieldByName(QString::fromLatin1(field))->AsString(); };
    // The names, like all other header fields, have to be read before VchDataSet is closed below.
    input_edit->setText(name("MAKERNAME"));
    check_edit->setText(name("CHECKENAME"));
    casher_edit->setText(name("CASHERNAME"));
    account_edit->setText(name("ACCOUNTENAME"));
    ShowStamp(ErrorMarkerID.isEmpty() ? QString() : QStringLiteral("有错:") + name("CHECKERRORNAME"));
    VchDataSet->Close();
    // Shown after the error stamp and therefore replaces it when a voucher carries both.
    if (OldAbolishFlag == QLatin1String("T"))
        ShowStamp(QStringLiteral("红 冲"));
    // Must follow the stamps, because a visible stamp keeps the audit command disabled.
    ShowStateCommands();
    // Both calls write EditMode, which decides further down whether the grid may be edited.
    if (!AuditorID.isEmpty() || OldAbolishFlag == QLatin1String("T"))
        SetReadOnlyMode();
    else
        SetEditableMode();

    // Only a voucher made from an inventory bill (mode 11) has a source bill to show.
    QString typeName, date, number;
    if (modeNo == 11 && GetVoucherOriginBill(BillID, typeName, date, number, OriginBillType, OriginBillID)) {
        for (QLabel* label : {lblJxcBillType, lblJxcBillTypeV, lblJxcBillNumber, lblJxcBillNumberV})
            label->show();
        lblJxcBillTypeV->setText(typeName);
        lblJxcBillNumberV->setText(number);
    }
    // A stored voucher without a type gets the first one of the box. With switch 37 on it also
    // gets a new number, as numbers are requested by type.
    if (VoucherTypeID == 0 && cbCountType->count() > 0) {
        cbCountType->setCurrentIndex(0);
        VoucherTypeID = cbCountType->itemData(0).toInt();
        if (IsConfigOn(37))
            number_edit->setText(NextNumber());
    } else {
        SelectVoucherType(VoucherTypeID);
    }
    ShowTypeTitle();

    // A voucher with mode 0 or less may have its lines edited. Modes 1 and 11 may only while
    // unaudited and with JxcAndCw at 1, mode 2 only while unaudited and with FixAndCw at 1. Any
    // other mode above 0, and an audited voucher of modes 1, 2 or 11, may not.
    LinesEditable = modeNo <= 0;
    if ((modeNo == 1 || modeNo == 11) && AuditorID.isEmpty())
        LinesEditable = GetSysValue(QStringLiteral("JxcAndCw")) == QLatin1String("1");
    else if (modeNo == 2 && AuditorID.isEmpty())
        LinesEditable = GetSysValue(QStringLiteral("FixAndCw")) == QLatin1String("1");
    const bool editable = LinesEditable && EditMode != u'I';
    normal_grid->SetReadOnly(!editable);
    acInsertEntry->setEnabled(editable);
    acDeleteEntry->setEnabled(editable);
    // Kept on the grid so that LoadLines can read the mode after the header data set is closed.
    normal_grid->setProperty("modeNo", modeNo);
}

// The commands as the loaded header's state allows them.
void TfrmBill_AccountForm::ShowStateCommands()
{
    acUnAuditing->setVisible(!AuditorID.isEmpty());
    acAuditing->setVisible(!acUnAuditing->isVisible());
    // The window may not be shown yet while loading, and isVisible would then be false for the
    // label in any case. isHidden asks only whether the label itself was hidden.
    acAuditing->setEnabled(AuditorID.isEmpty() && lblFlag->isHidden());
    acAuditingError->setEnabled(AuditorID.isEmpty());
    // Only a first setting: LoadLines switches it off and allows it again for vouchers with a cash
    // or bank line.
    acRPSign->setEnabled(acAuditing->isEnabled());
    tbRecordoneVch->setEnabled(PosterID.isEmpty());
    tbUnRecordoneVch->setEnabled(!PosterID.isEmpty());
}

void TfrmBill_AccountForm::LoadLines()
{
    const int modeNo = normal_grid->property("modeNo").toInt();
    VchDataSet->Close();
    VchDataSet->Params().Clear();
    VoucherServer::GetVoucherLines(*DataModule1->GetServer(), BillID);
    VchDataSet->Open();
    // Taken from the state ReadHeader has just set: not audited and without a stamp.
    const bool auditable = acAuditing->isEnabled();
    acRPSign->setEnabled(false);
    normal_grid->SetAutoCalcTotal(false);
    int row = 1;
    for (VchDataSet->First(); !VchDataSet->Eof(); VchDataSet->Next()) {
        const QString accountId = VchDataSet->FieldByName("AccountID")->AsString().trimmed();
        // A line without an account is skipped without advancing row, so the lines shown follow
        // each other without gaps.
        if (accountId.isEmpty())
            continue;
        // One cash or bank line is enough to allow the cashier's signature, provided the voucher
        // can still be audited.
        if (auditable && IsCashOrBankRoot(accountId))
            acRPSign->setEnabled(true);
        if (normal_grid->RowCount() < row)
            normal_grid->SetRowCount(row);
        // FillLine has to come before the foreign rate, which uses the debit and credit it puts in
        // the grid and the rate it stores in the record.
        FillLine(row);
        ShowLineForeignRate(row, VchDataSet->FieldByName("HASFOREIGN")->AsInteger() != 0, Line(row).ForeignRate,
                            VchDataSet->FieldByName("FOREIGNRATEVALUE")->AsFloat(),
                            VchDataSet->FieldByName("FOREIGNFLAT")->AsString());
        const bool locked = VchDataSet->FieldByName("READONLY")->AsString() == QLatin1String("T");
        // A line the server marks as read-only is closed only while switch 30 is on; the record
        // keeps the mark either way.
        normal_grid->SetRowFlag(row, !(locked && IsConfigOn(30)));
        Line(row).ReadOnlyFlag = locked ? QStringLiteral("T") : QStringLiteral("F");
        if (modeNo > 0) {
            if (LinesEditable || modeNo == 2)
                normal_grid->SetReadOnly(EditMode == u'I');
            else
                normal_grid->SetRowFlag(row, false);
        }
        ++row;
    }
    VchDataSet->Close();
    normal_grid->SetAutoCalcTotal(true);
    normal_grid->RecalcTotals();
    // The records behind the last line lose account, department and client, so nothing of a longer
    // voucher remains there. With three lines loaded, this starts at record 4.
    for (int r = row; r <= 998; ++r) {
        TVoucherLineRec& rec = Line(r);
        rec.AccountID.clear();
        rec.DeptID.clear();
        rec.ClientID.clear();
    }
}

void TfrmBill_AccountForm::FillLine(int row)
{
    TClientDataSet* l = VchDataSet;
    // A field the server did not send reads as empty text, or as 0 in the number helper below,
    // instead of failing.
    const auto text = [l](const char* name) {
        TField* field = l->FindField(QString::fromLatin1(name));
        return field ? field->AsString() : QString();
    };
    const auto number = [l](const char* name) {
        TField* field = l->FindField(QString::fromLatin1(name));
        return field ? field->AsFloat() : 0.0;
    };
    TVoucherLineRec& rec = Line(row);
    rec.AccountID = text("AccountID").trimmed();
    // An account id of up to five characters shows its plain name, a longer one the name with its
    // path.
    normal_grid->SetSubjectName(row, rec.AccountID.size() > 5 ? text("APATHNAME") : text("AFULLNAME"));
    normal_grid->SetSubjectCode(row, text("AUSERCODE"));
    rec.DebitTotal = number("DEBITTOTAL");
    rec.LendTotal = number("LENDTOTAL");
    normal_grid->SetDebit(row, rec.DebitTotal);
    normal_grid->SetLend(row, rec.LendTotal);
    normal_grid->SetBType(row, text("BFULLNAME"));
    // The unit is shown beside the account only if GetSubjectUnitKind gives something other than a
    // blank for it.
    normal_grid->SetSubjectUnit(row, GetSubjectUnitKind(rec.AccountID) != u' ' ? text("BFULLNAME") : QString());
    normal_grid->SetBTypeKind(row, l->FieldByName("ISCLIENT")->AsInteger() == 2 ? QStringLiteral("供应商")
                                                                                 : QStringLiteral("客　户"));
    // In load mode D the quantity comes from whichever side is filled: with DEBITQTY 0 and LENDQTY
    // 5 the line gets 5. The other modes read the single Quantity field.
    rec.Quantity = LoadMode == u'D' ? (number("DEBITQTY") != 0 ? number("DEBITQTY") : number("LENDQTY"))
                                    : number("Quantity");
    rec.Price = number("PRICE");
    normal_grid->SetQty(row, rec.Quantity);
    normal_grid->SetPrice(row, rec.Price);
    rec.ClientID = text("ClientID");
    rec.DeptID = text("PROJECTID");
    rec.PersonID = text("PersonID");
    rec.QtyUnit = text("QTYUNIT");
    rec.Comment = text("COMMENT");
    normal_grid->SetAbstract(row, rec.Comment);
    normal_grid->SetDep(row, text("DFULLNAME"));
    normal_grid->SetPerson(row, text("EFULLNAME"));
    rec.ItemsID = text("ItemsID");
    rec.SettleID = text("SettleID");
    rec.JBillNo = text("JBillNo");
    rec.JDate = text("JDate");
    // The field name is built in a temporary that lives until the end of this statement, long
    // enough for the lookup.
    for (int k = 1; k <= 16; ++k)
        rec.SetCustomText(k, text(QStringLiteral("CustomItem%1").arg(k).toLatin1().constData()));
    // Shown as name, colon and number if either part exists; a line with only a bill number starts
    // with the colon.
    if (!text("jFullName").isEmpty() || !rec.JBillNo.isEmpty())
        normal_grid->SetTicket(row, text("jFullName") + QStringLiteral(": ") + rec.JBillNo);
    normal_grid->SetTicketDate(row, rec.JDate);
    normal_grid->SetItem(row, text("MFullName"));
    const QString orientation = text("Orientation");
    // An empty orientation leaves the record's own default, and taking the first character of an
    // empty text is avoided.
    if (!orientation.isEmpty())
        rec.Orientation = orientation.at(0);
    rec.ForeignRate = number("ForeignRate");
}

// Looks up the currency of a single account and hands it to ShowLineForeignRate. LoadLines does
// not need this query, as its rows already bring the currency and rate along.
bool TfrmBill_AccountForm::LoadLineForeignRate(const QString& accountId, int row, double rate)
{
    TClientDataSet* q = DataModule1->QueryDataSet2;
    const QString sql = QStringLiteral("select a.foreignRateID,r.Rate,w.[ShortName],w.Flat from AAAAAGE a left join "
                                       "AAAAAGW r on a.foreignRateID = r.SelfID inner join AAAAAGV w on r.ForeignID = "
                                       "w.ForeignID where a.SelfID = %1 and a.CheckWaiBi = 1 ")
                            .arg(QuotedStr(accountId));
    // The inner join on the currency drops an account without one, so found means that the account
    // is marked for foreign currency and has a currency assigned.
    const bool found = OpenSQL(sql, q) && !q->IsEmpty();
    const double accountRate = found ? q->FieldByName("Rate")->AsFloat() : 0;
    const QString flat = found ? q->FieldByName("Flat")->AsString() : QString();
    // The shared data set is closed only after rate and currency have been copied out of it.
    q->Close();
    return ShowLineForeignRate(row, found, rate, accountRate, flat);
}

// Shows the line's foreign amount at its own rate, else at the account's; a line whose account
// keeps no foreign currency (or with foreign amounts switched off) shows none.
bool TfrmBill_AccountForm::ShowLineForeignRate(int row, bool accountHasForeign, double rate, double accountRate,
                                               const QString& currency)
{
    TVoucherLineRec& rec = Line(row);
    // Grid cells and record are cleared together, so an account changed to one without foreign
    // currency keeps no old amount.
    if (!accountHasForeign || !IsConfigOn(88)) {
        normal_grid->SetOutKind(row, QString());
        normal_grid->SetOutRate(row, 0);
        normal_grid->SetOutAmount(row, 0);
        rec.HasForeign = false;
        rec.DebitForeignTotal = rec.LendForeignTotal = rec.ForeignRate = 0;
        return false;
    }
    if (rate == 0)
        rate = accountRate;
    normal_grid->SetOutMoney(true);
    normal_grid->SetOutKind(row, currency);
    const double debit = normal_grid->GetDebit(row), credit = normal_grid->GetLend(row);
    // A debit of 700 at rate 7 gives 100. A red debit of -700 also gives 100 here and is turned to
    // -100 below. A rate of 0 gives 0 instead of a division by zero.
    double amount = rate != 0 ? qAbs(debit - credit) / rate : 0;
    if (debit < 0 || credit < 0)
        amount = -amount;
    normal_grid->SetOutRate(row, rate);
    normal_grid->SetOutAmount(row, amount);
    rec.HasForeign = true;
    // Read back from the grid, so the record holds the rate as the grid keeps it.
    rec.ForeignRate = normal_grid->GetOutRate(row);
    // The amount goes to the debit side if the line has a debit and otherwise to the credit side;
    // the other side is set to 0.
    rec.DebitForeignTotal = debit != 0 ? amount : 0;
    rec.LendForeignTotal = debit != 0 ? 0 : amount;
    return true;
}

bool TfrmBill_AccountForm::AccountNeedsCustomItems(const QString& accountId)
{
    // CustomItemSelect made of thirty zeros means that no item is chosen, and any other text means
    // that some are. An SQL NULL does not satisfy the comparison and counts as none.
    const QString sql = QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE SelfID = %1 AND (CustomItemSelect<>%2)")
                            .arg(QuotedStr(accountId), QuotedStr(QString(30, u'0')));
    const bool found = OpenSQL(sql, DataModule1->QueryDataSet2) && !DataModule1->QueryDataSet2->IsEmpty();
    DataModule1->QueryDataSet2->Close();
    return found;
}

// Closes everything that changes the voucher's content. The audit and posting commands are left
// alone, so an audited voucher can still be posted or have its audit withdrawn.
void TfrmBill_AccountForm::SetReadOnlyMode()
{
    EditMode = u'I';
    for (TExEdit* box : {date_edit, number_edit, attach_edit, base_edit})
        box->setReadOnly(true);
    normal_grid->SetReadOnly(true);
    tbtnNew->setVisible(false);
    cbCountType->setEnabled(false);
    tbtnInsertEntry->setEnabled(false);
    tbtnDeleteEntry->setEnabled(false);
    tbtnSave->setEnabled(false);
}

// Does not touch the insert and delete entry commands; ReadHeader and PrepareNewVoucher set those,
// as they also depend on where the voucher came from.
void TfrmBill_AccountForm::SetEditableMode()
{
    EditMode = u'E';
    for (TExEdit* box : {date_edit, number_edit, attach_edit, base_edit})
        box->setReadOnly(false);
    normal_grid->SetReadOnly(false);
    tbtnNew->setVisible(true);
    tbtnSave->setEnabled(true);
}

void TfrmBill_AccountForm::ResetModified()
{
    // The focus moves first and the flag is cleared afterwards, so a change marked while the
    // former control is being left does not remain.
    date_edit->setFocus();
    Modified = false;
}
