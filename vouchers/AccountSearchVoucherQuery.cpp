/*
 * Builds the voucher search window, turns its boxes into a condition text, has a stored procedure
 * run it and shows the lines found in a grid. OpenVoucherSearch sets the window up in a fixed
 * order, and the confirm button then leads through BuildCondition, RunVoucherSearch and FillList.
 * QueryExDataSet is shared by the voucher type list, the lines found and the commands on a row.
 * For that reason LocateRowRecord has to put it on the row's record before RecordText or RecordInt
 * is used, and reloading the types makes the old list unusable.
 */
#include "vouchers/AccountSearchVoucherQuery.h"

#include "controls/ExEdit.h"
#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/Gbk.h"
#include "platform/QuotedStr.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/AccountBillVoucherForm.h"
#include "vouchers/AccountMainSearchVoucher.h"
#include "vouchers/VoucherListRows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Grid columns from left to right. The caption table in BuildResultColumns is indexed by these
// values, so a column added or moved here must be added or moved there too.
enum {
    colRowNo,
    colDate,
    colLineSummary,
    colNumber,
    colDescription,
    colAudited,
    colPosted,
    colAttachments,
    colCode,
    colAccount,
    colUnit,
    colEmployee,
    colDebit,
    colCredit,
    kColumns
};

// Grid row counts including the title row: at least 15 after a search, 12 after a reset.
constexpr int kMinimumRows = 15;
constexpr int kResetRows = 12;
// The position in this list is the radio button's id and the number AmountCondition switches on,
// so the order here and the cases there must change together.
const QStringList kComparisons{QStringLiteral("任意数值"), QStringLiteral("<"), QStringLiteral(">"),
                               QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<=")};

QString Quoted(const QString& text) { return QuotedStr(text); }

// The amount condition of one side by the comparison chosen; nothing for "任意数值".
QString AmountCondition(const QString& column, int comparison, const QString& amountText)
{
    // The typed text is turned into a number and back, so the condition receives the converted
    // amount and not the characters from the box.
    const QString amount = RoundByKind(3, StrToFloatSafe(3, amountText));
    switch (comparison) {
    // This case and the "<=" case also ask for a non-zero amount; otherwise each line with nothing
    // on this side would match any positive limit.
    case 1:
        return QStringLiteral(" and [%1]<>0 And [%1]<").arg(column) + amount;
    case 2:
        return QStringLiteral(" and [%1]>").arg(column) + amount;
    case 3:
        return QStringLiteral(" and [%1]=").arg(column) + amount;
    case 4:
        return QStringLiteral(" and [%1]>=").arg(column) + amount;
    case 5:
        return QStringLiteral(" and [%1]<>0 And [%1]<=").arg(column) + amount;
    default:
        return QString();
    }
}

// An id matches itself and every record below it in its tree.
QString PrefixCondition(const QString& column, const QString& id)
{
    // An id 00001 also finds 0000100002, because only the first Len(id) characters of the column
    // are compared. Both values go into one arg call, so a percent mark inside the id is not taken
    // for a placeholder.
    return QStringLiteral(" and Left([%1], Len(%2))=%2").arg(column, Quoted(id));
}

// Makes one radio button per comparison, three to a row, and hands the button group back through
// choice. The group box is the parent of that button group and frees it.
QGroupBox* ComparisonGroup(TWindowBuilder<TSearchVoucherForm>& b, QWidget* page, const char* name,
                           const QString& caption, const TPlace& place, QButtonGroup*& choice)
{
    auto* group = b.Add<QGroupBox>(page, name, caption, place);
    choice = new QButtonGroup(group);
    for (int i = 0; i < kComparisons.size(); ++i) {
        const QByteArray itemName = QByteArray(name) + QByteArray::number(i);
        // Button 4, for example, stands at x = 8 + 1 * 78 = 86 and y = 18 + 1 * 22 = 40, the
        // middle of the second row.
        auto* item = b.Add<QRadioButton>(group, itemName.constData(), kComparisons[i],
                                         {8 + (i % 3) * 78, 18 + (i / 3) * 22, 76, 20});
        choice->addButton(item, i);
    }
    // One button is checked from the start, so checkedId returns a real comparison and starts with
    // 0, which adds no condition.
    choice->button(0)->setChecked(true);
    return group;
}

}  // namespace

TSearchVoucherForm::TSearchVoucherForm(QWidget* owner, bool mdiChild) : TfrmBaseQueryForm(owner, mdiChild)
{
    using T = TSearchVoucherForm;
    setObjectName(QStringLiteral("SearchVoucherForm"));
    setWindowTitle(QStringLiteral("凭证查找"));
    lblCaption->setText(QStringLiteral("凭证查找"));
    resize(900, 560);
    // Fetches a tool item by its name, gives it this window's caption and makes it visible.
    const auto item = [this](const char* name, const char* caption) {
        QAction* a = ToolItem(QString::fromLatin1(name));
        a->setText(QString::fromUtf8(caption));
        a->setVisible(true);
        return a;
    };
    tbBillMode = item("tbBillMode", "调阅凭证");
    tbQuery = item("tbQuery", "查找凭证");
    tbRestore = item("tbClear", "恢复设置");
    tbRed = item("tbRed", "红冲");
    tbCopy = item("tbCopy", "复制");
    tbDel = item("tbDel", "删除");
    tbExit = item("tbExit", "退出");
    item("tbRefresh", "刷新");
    connect(tbBillMode, &QAction::triggered, this, &T::OpenSelectedVoucher);
    connect(tbQuery, &QAction::triggered, this, &T::ShowConditionPanel);
    // Passing false reloads the types and resets the boxes but leaves the tab, the button caption
    // and SelectedBillID alone.
    connect(tbRestore, &QAction::triggered, this, [this] { PrepareWindow(false); });
    connect(tbRed, &QAction::triggered, this, &T::tbRedClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);

    TWindowBuilder<T> b(this);
    pnlFindClient = b.Add<QFrame>(this, "pnlFindClient", QString(), {0, 0, 560, 390});
    pnlFindClient->setFrameShape(QFrame::Panel);
    pnlFindClient->setAutoFillBackground(true);
    PageControl1 = b.Add<QTabWidget>(pnlFindClient, "PageControl1", QString(), {6, 6, 548, 340});
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    PageControl1->addTab(page1, QStringLiteral("凭证相关内容"));
    PageControl1->addTab(page2, QStringLiteral("凭证表格内容"));
    const auto label = [&b](QWidget* page, const char* caption, const TPlace& rect) {
        b.Add<QLabel>(page, "", QString::fromUtf8(caption), rect);
    };
    label(page1, "开始日期", {10, 12, 60, 20});
    StartDate_Edit = b.Add<QDateEdit>(page1, "StartDate_Edit", QString(), {74, 10, 120, 22});
    label(page1, "结束日期", {270, 12, 60, 20});
    EndDate_Edit = b.Add<QDateEdit>(page1, "EndDate_Edit", QString(), {334, 10, 120, 22});
    for (QDateEdit* box : {StartDate_Edit, EndDate_Edit}) {
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setCalendarPopup(true);
    }
    label(page1, "凭证类型", {10, 42, 60, 20});
    // Choosing a type empties the first number only. An end number left behind has no effect by
    // itself, as BuildCondition looks at it only when the first number is filled.
    VohcherType_Box = b.Add<QComboBox>(page1, "VohcherType_Box", QString(), {74, 40, 120, 22},
                                       [this] { edtNumberBegin->clear(); });
    label(page1, "凭证编号", {270, 42, 60, 20});
    edtNumberBegin = b.Add<TExEdit>(page1, "edtNumberBegin", QString(), {334, 40, 80, 22});
    label(page1, "-", {418, 42, 10, 20});
    edtNumberEnd = b.Add<TExEdit>(page1, "edtNumberEnd", QString(), {430, 40, 80, 22});
    label(page1, "凭证说明", {10, 72, 60, 20});
    Vchsummary_Edit = b.Add<TExEdit>(page1, "Vchsummary_Edit", QString(), {74, 70, 436, 22});
    label(page1, "凭证期号", {10, 102, 60, 20});
    VchPeriod_Box = b.Add<QComboBox>(page1, "VchPeriod_Box", QString(), {74, 100, 120, 22});
    // Takes index 0, so the index of each later item equals its period number and BuildCondition
    // can use it directly.
    VchPeriod_Box->addItem(QStringLiteral("不限期号"));
    for (int p = 1; p <= 12; ++p)
        VchPeriod_Box->addItem(ZeroPad2(p) + QStringLiteral("期"));
    label(page1, "红字反冲", {270, 102, 60, 20});
    // BuildCondition reads this box and the two below by index: 0 adds nothing, 1 and 2 pick the
    // second and third entry. The texts can be changed freely, their order cannot.
    Vchredword_Box = WithItems(b.Add<QComboBox>(page1, "Vchredword_Box", QString(), {334, 100, 120, 22}),
                               {QStringLiteral("所有凭证"), QStringLiteral("非红字凭证"), QStringLiteral("红字凭证")});
    label(page1, "是否审核", {10, 132, 60, 20});
    VchCheck_Box = WithItems(b.Add<QComboBox>(page1, "VchCheck_Box", QString(), {74, 130, 120, 22}),
                             {QStringLiteral("所有凭证"), QStringLiteral("已审核凭证"), QStringLiteral("未审核凭证")});
    label(page1, "是否记账", {270, 132, 60, 20});
    VchAccount_Box = WithItems(b.Add<QComboBox>(page1, "VchAccount_Box", QString(), {334, 130, 120, 22}),
                               {QStringLiteral("所有凭证"), QStringLiteral("已记账凭证"), QStringLiteral("未记账凭证")});
    label(page1, "往来单位", {10, 162, 60, 20});
    Btype_Edit = SelectorEdit(b, page1, "Btype_Edit", {74, 160, 180, 22}, &UnitID, u'B');
    label(page1, "公司职员", {270, 162, 60, 20});
    Etype_Edit = SelectorEdit(b, page1, "Etype_Edit", {334, 160, 180, 22}, &EmployeeID, u'E');
    label(page1, "公司部门", {10, 192, 60, 20});
    Dtype_Edit = SelectorEdit(b, page1, "Dtype_Edit", {74, 190, 180, 22}, &DepartmentID, u'D');
    label(page1, "制 单 人", {270, 192, 60, 20});
    MakeVch_Edit = SelectorEdit(b, page1, "MakeVch_Edit", {334, 190, 180, 22}, &MakerID, u'E');
    label(page1, "审 核 人", {10, 222, 60, 20});
    CheckE_Edit = SelectorEdit(b, page1, "CheckE_Edit", {74, 220, 180, 22}, &AuditorID, u'E');
    label(page1, "记 账 人", {270, 222, 60, 20});
    Account_Edit = SelectorEdit(b, page1, "Account_Edit", {334, 220, 180, 22}, &PosterID, u'E');

    label(page2, "（注：以下的内容不选则为任意条件）", {10, 10, 400, 20});
    label(page2, "明细摘要", {10, 42, 60, 20});
    VchMemo_Edit = b.Add<TExEdit>(page2, "VchMemo_Edit", QString(), {74, 40, 436, 22});
    label(page2, "会计科目", {10, 72, 60, 20});
    Atype_Edit = SelectorEdit(b, page2, "Atype_Edit", {74, 70, 436, 22}, &AccountID, u'A');
    Debit_RadioGroup = ComparisonGroup(b, page2, "Debit_RadioGroup", QStringLiteral("借方金额"), {10, 104, 250, 66},
                                       DebitChoice);
    DebitTotal_Edit = b.Add<TExEdit>(page2, "DebitTotal_Edit", QString(), {270, 126, 120, 22});
    Lend_RadioGroup = ComparisonGroup(b, page2, "Lend_RadioGroup", QStringLiteral("贷方金额"), {10, 180, 250, 66},
                                      LendChoice);
    LendTotal_Edit = b.Add<TExEdit>(page2, "LendTotal_Edit", QString(), {270, 202, 120, 22});

    bbFindYes = b.Add<QPushButton>(pnlFindClient, "bbFindYes", QStringLiteral("确定(&Y)"), {380, 354, 80, 26},
                                   &T::bbFindYesClick);
    bbNo = b.Add<QPushButton>(pnlFindClient, "bbNo", QStringLiteral("取消(&C)"), {468, 354, 80, 26}, &T::bbNoClick);
    pnlFindClient->hide();

    // Three separate data sets, so that a reversal, a copy or a deletion does not overwrite the
    // lines found in QueryExDataSet. The owner members keep them alive; the plain pointers set
    // below only refer to them.
    queryOwner_ = NewProcedureDataSet();
    redOwner_ = NewProcedureDataSet();
    myOwner_ = NewProcedureDataSet();
    QueryExDataSet = queryOwner_.get();
    qdsRed = redOwner_.get();
    MyDataSet = myOwner_.get();
    // Moving to another row renames the reversal button, and in doing so also moves QueryExDataSet
    // to that row's record.
    MainGrid->OnSelectCell = [this](QObject*, int, int row, bool&) { ShowRedCaption(row); };
    FormCreate();
}

TSearchVoucherForm::~TSearchVoucherForm() = default;

// Makes a box whose value comes from the record picker. The map entry ties it to the id member it
// fills and the kind of record offered; ChooseRecord, eventFilter and ResetConditions all work
// from that map.
TExEdit* TSearchVoucherForm::SelectorEdit(TWindowBuilder<TSearchVoucherForm>& b, QWidget* page, const char* name,
                                          const TPlace& place, QString* id, QChar kind)
{
    auto* edit = b.Add<TExEdit>(page, name, QString(), place);
    edit->Button()->SetVisible(true);
    edit->OnButtonClick = [this, edit](QObject*) { ChooseRecord(edit); };
    edit->installEventFilter(this);
    selectors_.insert(edit, {id, kind});
    return edit;
}

void TSearchVoucherForm::ChooseRecord(TExEdit* edit)
{
    const auto [id, kind] = selectors_.value(edit);
    TAccBaseArray chosen;
    // Cancelling or choosing nothing leaves both the text and the id as they were.
    if (!SelectBasicInfo(u'B', kind, u'0', QString(), QString(), QString(), kind == u'A' ? 1 : 256, chosen, 0)
        || chosen.isEmpty())
        return;
    *id = chosen.first().SelfID;
    // The text is for the operator and tells BuildCondition that the box is filled; the id stored
    // above is what the search compares. An account shows its code before its name.
    edit->setText(kind == u'A' ? chosen.first().CodeName + chosen.first().LongName : chosen.first().LongName);
}

// Handles keys and double clicks on the picker boxes only; whatever is not used here goes on to
// the base class.
bool TSearchVoucherForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<TExEdit*>(watched);
    if (edit && selectors_.contains(edit)) {
        const bool account = selectors_.value(edit).second == u'A';
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Either key clears the whole choice, text and id together, since a partly erased name
            // would no longer agree with the stored id.
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                edit->clear();
                selectors_.value(edit).first->clear();
                return true;
            }
            // The account box opens its picker with the Down key and lets Enter pass; the other
            // boxes open theirs with Enter, and also with the double click below.
            if ((!account && (key == Qt::Key_Return || key == Qt::Key_Enter)) || (account && key == Qt::Key_Down)) {
                ChooseRecord(edit);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick && !account) {
            ChooseRecord(edit);
            return true;
        }
    }
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

void TSearchVoucherForm::BuildResultColumns()
{
    // Entries follow the column enumeration, one for each value up to kColumns.
    static const struct {
        const char* Caption;
        int Width;
    } columns[kColumns] = {{"行号", 36},     {"日期", 80},     {"凭证摘要", 150}, {"凭证编号", 70}, {"凭证说明", 120},
                           {"审核", 36},     {"记账", 36},     {"凭证附件", 60},  {"科目编号", 80}, {"科目名称", 150},
                           {"单位名称", 110}, {"职员名称", 80}, {"借方", 100},     {"贷方", 100}};
    MainGrid->ClearRows();
    MainGrid->SetColCount(kColumns);
    for (int c = 0; c < kColumns; ++c) {
        TGridCol* column = MainGrid->GridCols()->Items(c);
        column->ColIndex = c;
        column->SetCaption(QString::fromUtf8(columns[c].Caption));
        MainGrid->SetColWidths(c, columns[c].Width);
        if (c == colDebit || c == colCredit)
            column->SetControlType(ctCurrency);
    }
    // Range selection is what lets tbCopyClick take several rows at once.
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect | goRangeSelect);
    MainGrid->SetReadOnly(true);
    MainGrid->AutoColWidth = false;  // without a saved layout the widths above hold
    MainGrid->SetRowCount(kMinimumRows);
}

// Runs with true when the window is opened and with false to restore the settings. The boxes are
// reset only after the voucher types have loaded.
void TSearchVoucherForm::PrepareWindow(bool opening)
{
    if (opening) {
        tbBillMode->setText(SearchMode == u'L' ? QStringLiteral("打开凭证") : QStringLiteral("调阅凭证"));
        // Stays 0 until a voucher is picked, and OpenVoucherSearch then returns that 0 for a
        // window closed without a choice.
        SelectedBillID = 0;
        PageControl1->setCurrentIndex(0);
    }
    if (LoadVoucherTypes())
        ResetConditions();
}

bool TSearchVoucherForm::LoadVoucherTypes()
{
    VoucherTypeIDs.fill(0);
    // Loads the types into QueryExDataSet and so replaces any lines found earlier; ResetConditions
    // empties the grid afterwards.
    if (!RunVoucherSearch(QStringLiteral("V"), QString()))
        return false;
    // Keeps the box's own handler, which clears the first number, from running while the list is
    // rebuilt.
    VohcherType_Box->blockSignals(true);
    VohcherType_Box->clear();
    VohcherType_Box->addItem(QStringLiteral("不限凭证类型"));
    // Slot 0 belongs to the "no limit" entry, so a type's position in the box is also its slot:
    // the third type is item 3 and its id is in VoucherTypeIDs[3].
    size_t slot = 1;
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
        VohcherType_Box->addItem(QueryExDataSet->FieldByName("VTSHORTNAME")->AsString());
        if (slot < VoucherTypeIDs.size())
            VoucherTypeIDs[slot++] = QueryExDataSet->FieldByName("VTID")->AsInteger();
    }
    VohcherType_Box->blockSignals(false);
    return true;
}

void TSearchVoucherForm::ResetConditions()
{
    MainGrid->ClearRows();
    MainGrid->SetRowCount(kResetRows);
    QString start, end;
    CurrentPeriodDates(start, end);
    const QDate login = GetLoginDate();
    QDate endDate = QDate::fromString(end, QStringLiteral("yyyy-MM-dd"));
    // The range ends on the later of the period's end and the login date: with a period ending on
    // the 31st and a login on the 5th of the next month, it ends on the 5th.
    if (login > endDate)
        endDate = login;
    StartDate_Edit->setDate(QDate::fromString(start, QStringLiteral("yyyy-MM-dd")));
    EndDate_Edit->setDate(endDate);
    for (TExEdit* box : {edtNumberBegin, edtNumberEnd, Vchsummary_Edit, VchMemo_Edit, DebitTotal_Edit, LendTotal_Edit})
        box->clear();
    for (auto it = selectors_.begin(); it != selectors_.end(); ++it) {
        // Typing is blocked so that text and id can change only together, through the picker or by
        // clearing.
        it.key()->setReadOnly(true);
        it.key()->clear();
        it.value().first->clear();
    }
    for (QComboBox* box : {VohcherType_Box, VchPeriod_Box, Vchredword_Box, VchCheck_Box, VchAccount_Box})
        box->setCurrentIndex(0);
    DebitChoice->button(0)->setChecked(true);
    LendChoice->button(0)->setChecked(true);
}

// Joins the filled boxes into one condition and stores it in SearchCondition. When a length check
// fails, the stored condition stays as it was and the result of Notify is returned.
bool TSearchVoucherForm::BuildCondition()
{
    // Lengths are counted in GBK bytes, where a Chinese character takes two: one such character
    // and four digits make 6.
    if (GbkByteLength(edtNumberBegin->text()) > 10)
        return Notify(QStringLiteral("提示信息"), QStringLiteral("你的凭证编号长度超过了系统表的定义，\r请不要超过十位！"));
    if (GbkByteLength(Vchsummary_Edit->text()) > 100)
        return Notify(QStringLiteral("提示信息"),
                      QStringLiteral("你的凭证备注长度超过了系统表的定义，\r请限定在100字符以内！"));
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    // The date range is always present and has no leading "and", which is why each later part can
    // simply begin with one.
    QString c = QStringLiteral("[Date]>=") + Quoted(StartDate_Edit->date().toString(dateFormat))
                + QStringLiteral(" and [Date]<=") + Quoted(EndDate_Edit->date().toString(dateFormat));
    const int type = VohcherType_Box->currentIndex();
    // Index 0 means no limit, and an empty box gives -1; neither adds a condition.
    if (type >= 1 && type <= 5)
        c += QStringLiteral(" and [counttype]=") + QString::number(VoucherTypeIDs[size_t(type)]);
    // Two numbers give a range with both ends included, the first alone gives an exact match, and
    // the second alone is ignored.
    const QString first = edtNumberBegin->text(), second = edtNumberEnd->text();
    if (!first.isEmpty() && !second.isEmpty())
        c += QStringLiteral(" and ([VoucherNo] >= ") + Quoted(first) + QStringLiteral(" And [VoucherNo] <= ")
             + Quoted(second) + QStringLiteral(") ");
    else if (!first.isEmpty())
        c += QStringLiteral(" and ([VoucherNo] = ") + Quoted(first) + QStringLiteral(") ");
    if (!IsBlankStr(Vchsummary_Edit->text()))
        c += QStringLiteral(" and [summary] like ") + Quoted(QLatin1Char('%') + Vchsummary_Edit->text() + QLatin1Char('%'));
    if (const int period = VchPeriod_Box->currentIndex(); period >= 1 && period <= 12)
        c += QStringLiteral(" and [period]=") + QString::number(period);
    if (const int red = Vchredword_Box->currentIndex(); red == 1 || red == 2)
        c += QStringLiteral(" and [OldAbolish]=") + Quoted(red == 1 ? QStringLiteral("F") : QStringLiteral("T"));
    const QString empty = Quoted(QString());
    // checke and accounte hold the ids of the auditor and the poster, as the comparisons further
    // down show, so a non-empty value means audited or posted.
    if (const int audited = VchCheck_Box->currentIndex(); audited == 1 || audited == 2)
        c += (audited == 1 ? QStringLiteral(" and [checke]<>") : QStringLiteral(" and [checke]=")) + empty;
    if (const int posted = VchAccount_Box->currentIndex(); posted == 1 || posted == 2)
        c += (posted == 1 ? QStringLiteral(" and [accounte]<>") : QStringLiteral(" and [accounte]=")) + empty;
    // The box's text decides whether the part is added, the stored id is what it compares. Unit,
    // employee, department and account include the records below them in the tree; maker, auditor
    // and poster must match exactly.
    if (!IsBlankStr(Btype_Edit->text()))
        c += PrefixCondition(QStringLiteral("ClientID"), UnitID);
    if (!IsBlankStr(Etype_Edit->text()))
        c += PrefixCondition(QStringLiteral("PersonID"), EmployeeID);
    if (!IsBlankStr(Dtype_Edit->text()))
        c += PrefixCondition(QStringLiteral("projectid"), DepartmentID);
    if (!IsBlankStr(MakeVch_Edit->text()))
        c += QStringLiteral(" and [AuditingMan]=") + Quoted(MakerID);
    if (!IsBlankStr(CheckE_Edit->text()))
        c += QStringLiteral(" and [checke]=") + Quoted(AuditorID);
    if (!IsBlankStr(Account_Edit->text()))
        c += QStringLiteral(" and [accounte]=") + Quoted(PosterID);
    if (!IsBlankStr(VchMemo_Edit->text()))
        c += QStringLiteral(" and [dacomment] like ") + Quoted(QLatin1Char('%') + VchMemo_Edit->text() + QLatin1Char('%'));
    if (!IsBlankStr(Atype_Edit->text()))
        c += PrefixCondition(QStringLiteral("AccountID"), AccountID);
    c += AmountCondition(QStringLiteral("debittotal"), DebitChoice->checkedId(), DebitTotal_Edit->text());
    c += AmountCondition(QStringLiteral("lendtotal"), LendChoice->checkedId(), LendTotal_Edit->text());
    // Kept in the form because tbDelClick repeats the search with it after a deletion.
    SearchCondition = c;
    return true;
}

// Mode V fetches the voucher types and mode S the lines that meet the condition, both into
// QueryExDataSet. An exception and a refused server result both come back as false, so a caller
// cannot tell them apart.
bool TSearchVoucherForm::RunVoucherSearch(const QString& mode, const QString& condition)
{
    try {
        PrepareProcedure(*QueryExDataSet, QStringLiteral("AAAABHD"));
        TParams& p = QueryExDataSet->Params();
        p.ParamByName(QStringLiteral("@cMode"))->SetValue(mode);
        p.ParamByName(QStringLiteral("@OperateID"))->SetValue(GetCurrentUserID());
        // With the two blanks added the parameter is not empty even in mode V, where the condition
        // is.
        p.ParamByName(QStringLiteral("@szMainSQL"))->SetValue(condition + QStringLiteral("  "));
        QueryExDataSet->Execute();
        LoadProcedureRows(*QueryExDataSet);
        return CheckServerResult(ProcedureReturnValue(*QueryExDataSet), QString());
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The lines found as the list shows them, made when the grid first reads a row. A voucher's
// header cells stand on its first line only.
class TSearchListTexts : public TGridRowSource {
public:
    explicit TSearchListTexts(const TClientDataSet& found) : rows_(found)
    {
        // Field names are resolved to numbers once here, so that filling a row needs no search by
        // name.
        const auto field = [&found](const char* name) { return TVoucherListRows::Field(found, name); };
        header_ = {{{colDate, field("DATE")}, {colNumber, field("COMMENT")}, {colDescription, field("SUMMARY")},
                    {colAttachments, field("AdjunctCount")}}};
        line_ = {{{colLineSummary, field("DACOMMENT")}, {colCode, field("CodeName")}, {colAccount, field("AFULLNAME")},
                  {colUnit, field("BFULLNAME")}, {colEmployee, field("EFULLNAME")}}};
        auditor_ = field("CHECKE");
        poster_ = field("ACCOUNTE");
        debit_ = field("DEBITTOTAL");
        credit_ = field("LENDTOTAL");
        bill_ = field("BillID");
        reversed_ = field("OldAbolish");
    }

    int Count() const { return rows_.Count(); }
    bool Reversed(int row) const { return rows_.Text(row, reversed_) == QLatin1String("T"); }

    // Sets the text colour only: red for a voucher in a reversal, black otherwise. The first
    // colour is left to the grid.
    void RowColours(int row, std::optional<QColor>&, std::optional<QColor>& text) const override
    {
        text = Reversed(row) ? QColor(Qt::red) : QColor(Qt::black);
    }

    void RowTexts(int row, std::vector<QString>& texts) const override
    {
        texts.resize(kColumns);
        // With BillIDs 5, 5, 8 the date, number, description, attachment count and marks appear on
        // rows 0 and 2, and row 1 shows its line cells only.
        if (rows_.StartsVoucher(row, bill_)) {
            for (const auto& [column, field] : header_)
                texts[size_t(column)] = rows_.Text(row, field);
            texts[colAudited] = Tick(rows_.Text(row, auditor_));
            texts[colPosted] = Tick(rows_.Text(row, poster_));
        }
        // Source rows count from 0 and record numbers from 1. LocateRowRecord reads this cell back
        // as the record number, so it must keep following the order of the data set.
        texts[colRowNo] = QString::number(row + 1);
        for (const auto& [column, field] : line_)
            texts[size_t(column)] = rows_.Text(row, field);
        // Rounded with the same kind as the amounts in the search condition.
        texts[colDebit] = RoundByKind(3, rows_.Amount(row, debit_));
        texts[colCredit] = RoundByKind(3, rows_.Amount(row, credit_));
    }

private:
    // The fields hold a person's id; the list shows only whether there is one.
    static QString Tick(const QString& mark) { return IsBlankStr(mark) ? QString() : QStringLiteral("√"); }

    TVoucherListRows rows_;
    std::array<std::pair<int, int>, 4> header_;  // grid column, field
    std::array<std::pair<int, int>, 5> line_;
    int auditor_, poster_, debit_, credit_, bill_, reversed_;
};

}  // namespace

void TSearchVoucherForm::FillList()
{
    MainGrid->ClearRows();
    try {
        TClientDataSet* q = QueryExDataSet;
        // One row more than the records, for the title row: 3 records give max(4, 15) = 15 rows
        // and 20 records give 21.
        MainGrid->SetRowCount(std::max(q->RecordCount() + 1, kMinimumRows));
        if (!q->Active() || q->IsEmpty())
            return;
        const auto found = std::make_shared<const TSearchListTexts>(*q);
        // The source begins at grid row 1, below the titles. Rows past its count stay blank, and
        // LocateRowRecord turns them away.
        MainGrid->SetRowSource(found, 1, found->Count());
    } catch (const std::exception&) {
    }
}

// Reads whichever record QueryExDataSet stands on, so LocateRowRecord must have succeeded first;
// the same holds for RecordInt.
QString TSearchVoucherForm::RecordText(const char* field) const
{
    return QueryExDataSet->FieldByName(QString::fromLatin1(field))->AsString();
}

int TSearchVoucherForm::RecordInt(const char* field) const
{
    return QueryExDataSet->FieldByName(QString::fromLatin1(field))->AsInteger();
}

void TSearchVoucherForm::bbFindYesClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // If the boxes are refused the server is not asked, and SearchCondition still holds the
    // previous search.
    const bool found = BuildCondition() && RunVoucherSearch(QStringLiteral("S"), SearchCondition);
    if (found) {
        FillList();
        // The panel closes only after a successful search, so after a failure the conditions are
        // still there to be corrected.
        pnlFindClient->hide();
    }
    QApplication::restoreOverrideCursor();
}

void TSearchVoucherForm::bbNoClick() { pnlFindClient->hide(); }

void TSearchVoucherForm::ShowConditionPanel()
{
    // Centres the panel, 5 pixels higher than the middle: in a 900 by 560 window the 560 by 390
    // panel goes to x = 170, y = 85 - 5 = 80.
    pnlFindClient->move((width() - pnlFindClient->width()) / 2, (height() - pnlFindClient->height()) / 2 - 5);
    pnlFindClient->raise();
    pnlFindClient->show();
    // When a voucher is being picked the panel is prepared before the modal window appears, and
    // the focus is then not set here.
    if (isVisible())
        bbFindYes->setFocus();
}

// Puts QueryExDataSet on the record behind a grid row and returns false for a row without one. The
// move lasts, so a later call for another row changes what RecordText reads.
bool TSearchVoucherForm::LocateRowRecord(int row)
{
    // The record is found by the number displayed in the row, not by the grid row itself, so the
    // blank filler rows are recognised by their empty cell.
    const QString number = MainGrid->Cells(colRowNo, row).trimmed();
    if (number.isEmpty() || !QueryExDataSet->Active())
        return false;
    QueryExDataSet->SetRecNo(number.toInt());
    return true;
}

void TSearchVoucherForm::OpenSelectedVoucher()
{
    if (!LocateRowRecord(MainGrid->Row()))
        return;
    const int billId = RecordInt("BillID");
    // In mode L the window serves as a picker: it records the id and closes, and OpenVoucherSearch
    // hands the id to its caller. In other modes the voucher opens in its own window and the list
    // stays.
    if (SearchMode == u'L') {
        SelectedBillID = billId;
        close();
    } else {
        OpenVoucherWindow(1000, billId, u'D', u'E', u'N');
    }
}

void TSearchVoucherForm::MainGridDblClick() { OpenSelectedVoucher(); }

void TSearchVoucherForm::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        OpenSelectedVoucher();
    else if (key == Qt::Key_Escape) {
        // Marks the key as used, so that it is not handled again after the window closes.
        key = 0;
        close();
    }
}

// The caption announces what tbRedClick will do on this row: open the counterpart, or make the
// reversal. A blank row gets the plain caption.
void TSearchVoucherForm::ShowRedCaption(int row)
{
    const bool reversed = LocateRowRecord(row) && RecordText("OldAbolish") == QLatin1String("T");
    tbRed->setText(reversed ? QStringLiteral("调阅红冲") : QStringLiteral("红冲"));
}

// Returns the BillID picked, or 0 when nothing was picked, when the accounts are not yet opened,
// or in mode S, where the window works by itself.
int OpenVoucherSearch(int moduleId, QChar mode)
{
    if (IsInitNotOver()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return 0;
    }
    TSearchVoucherForm* window = mode == u'S' ? new TMainSearchVoucherForm(QApplication::activeWindow())
                                              : new TSearchVoucherForm(QApplication::activeWindow());
    window->ModuleID = moduleId;
    window->SearchMode = mode;
    // The columns must exist before LoadColSetup applies a saved layout, because building them
    // afterwards would set the default widths again.
    window->BuildResultColumns();
    window->MainGrid->LoadColSetup();
    QApplication::processEvents();
    window->PrepareWindow(true);
    if (mode == u'S') {
        // In mode S this function returns while the window is still open, so the window frees
        // itself when closed.
        window->setAttribute(Qt::WA_DeleteOnClose);
        ShowAsChildWindow(window);
        window->ShowConditionPanel();
        return 0;
    }
    window->ShowConditionPanel();
    ExecModal(*window);
    // Read after the modal run ends and before the window is deleted, since the id lives in the
    // window.
    const int chosen = window->SelectedBillID;
    delete window;
    return chosen;
}
