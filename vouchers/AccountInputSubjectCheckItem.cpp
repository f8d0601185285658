/*
 * Asks for the auxiliary items an account requires, such as department, employee, customer or
 * quantity, and hands them back as one TAsstAcnt. InputLineAuxItems sets the dialog's input
 * fields, and LoadAccountItems then reads the account's check flags and shows the matching panels.
 * While the user works, eventFilter tidies the boxes and resolves typed text into records, whose
 * ids and names are kept in Items. OK passes through CheckItems, after which Result joins Items
 * with the contents of the boxes. The queries share QueryDataSet2, so one must be finished before
 * the next opens.
 */
#include "vouchers/AccountInputSubjectCheckItem.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SystemConfig.h"
#include "shell/DataModule1.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Dates are held as a count of days from this one: 2 stands for 1900-01-01. The conversion to a
// date drops any fraction, so 45000.75 gives the same day as 45000.
const QDate kDayZero(1899, 12, 30);

QDate DateOfDays(double days) { return kDayZero.addDays(qint64(days)); }
double DaysOfDate(const QDate& date) { return double(kDayZero.daysTo(date)); }

void ShowItemError(const QString& text)
{
    ShowSystemMessageBox(text, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
}

// A column missing from the result reads as off, as does any value other than 1.
bool FieldOn(const TClientDataSet& row, const char* name)
{
    TField* field = row.FindField(QString::fromLatin1(name));
    return field && field->AsInteger() == 1;
}

// Which panels FocusItem lets through.
bool Offered(int focusItem, int panelGroup) { return focusItem == 0 || focusItem == panelGroup; }
// The panels' numbers as FocusItem uses them: 0 offers every group, 2 just the employee.
// Settlement and custom items have no number and appear only with 0.
constexpr int kDepartmentGroup = 1, kEmployeeGroup = 2, kUnitGroup = 4, kQtyGroup = 5, kProjectGroup = 6;

}  // namespace

TfrmAsstAcnt::TfrmAsstAcnt(QWidget* parent) : TfrmBaseEditForm(parent)
{
    TWindowBuilder<TfrmAsstAcnt> b(this);
    b.Window("frmAsstAcnt", QStringLiteral("输入辅助核算项目"));
    // The column layout must exist before the first AddPanel call, since AddPanel appends to it.
    // The order of the calls is the order of the panels on screen.
    QVBoxLayout* column = b.Column(this, QMargins(10, 8, 10, 8), 4);
    lblTitle = b.Add<QLabel>(this, "lblTitle", QStringLiteral("科目核算了下列的项目，请依次输入符合条件的数据"), column);
    pnlDepartment = AddPanel("pnlDepartment", 25);
    edtDepartment = AddLookup(pnlDepartment, "edtDepartment", QStringLiteral("部    门"), u'D');
    pnlEmployee = AddPanel("pnlEmployee", 25);
    edtEmployee = AddLookup(pnlEmployee, "edtEmployee", QStringLiteral("职    员"), u'E');
    pnlCustomer = AddPanel("pnlCustomer", 25);
    edtCustomer = AddLookup(pnlCustomer, "edtCustomer", QStringLiteral("客    户"), u'C');
    pnlSupplier = AddPanel("pnlSupplier", 25);
    edtSupplier = AddLookup(pnlSupplier, "edtSupplier", QStringLiteral("供 应 商"), u'S');
    pnlMType = AddPanel("pnlMType", 25);
    edtMType = AddLookup(pnlMType, "edtMType", QStringLiteral("项    目"), u'M');
    pnlQty = AddPanel("pnlQty", 50);
    b.Add<QLabel>(pnlQty, "lblQty", QStringLiteral("数    量"), {0, 2, 60, 20});
    edtQty = b.Add<TExEdit>(pnlQty, "edtQty", QString(), {62, 0, 100, 22});
    b.Add<QLabel>(pnlQty, "lblPrice", QStringLiteral("单    价"), {172, 2, 60, 20});
    edtPrice = b.Add<TExEdit>(pnlQty, "edtPrice", QString(), {234, 0, 100, 22});
    b.Add<QLabel>(pnlQty, "lblTotal", QStringLiteral("金    额"), {0, 27, 60, 20});
    edtTotal = b.Add<TExEdit>(pnlQty, "edtTotal", QString(), {62, 25, 100, 22});
    b.Add<QLabel>(pnlQty, "lblDirection", QStringLiteral("借贷方向"), {172, 27, 60, 20});
    rdbDebit = b.Add<QRadioButton>(pnlQty, "rdbDebit", QStringLiteral("借方"), {234, 25, 50, 22});
    rdbLend = b.Add<QRadioButton>(pnlQty, "rdbLend", QStringLiteral("贷方"), {290, 25, 50, 22});
    pnlJType = AddPanel("pnlJType", 50);
    edtJType = AddLookup(pnlJType, "edtJType", QStringLiteral("结算方式"), u'J');
    b.Add<QLabel>(pnlJType, "lblBillNo", QStringLiteral("票    号"), {0, 27, 60, 20});
    edtBillNo = b.Add<TExEdit>(pnlJType, "edtBillNo", QString(), {62, 25, 100, 22});
    b.Add<QLabel>(pnlJType, "lblJDate", QStringLiteral("结算日期"), {172, 27, 60, 20});
    dtpJDate = b.Add<QDateEdit>(pnlJType, "dtpJDate", QString(), {234, 25, 110, 22});
    grpCustom = b.Add<QGroupBox>(this, "grpCustom", QStringLiteral("自定义项目"), column);
    grpCustom->setMinimumHeight(80);
    sbCustom = b.Add<QScrollArea>(grpCustom, "sbCustom", QString(), {6, 18, 370, 56});
    // The scroll area takes ownership of this inner widget. BuildCustomItems puts the custom boxes
    // on it and later sets its real height.
    sbCustom->setWidget(new QWidget);
    sbCustom->widget()->resize(380, 10);
    QWidget* buttons = b.Add<QWidget>(this, "pnlButtons", QString(), column);
    buttons->setMinimumHeight(30);
    btnOk = b.Add<QPushButton>(buttons, "btnOk", QStringLiteral("确定(&O)"), {200, 2, 80, 26}, &TfrmAsstAcnt::btnOkClick);
    btnCancel = b.Add<QPushButton>(buttons, "btnCancel", QStringLiteral("取消(&C)"), {290, 2, 80, 26},
                                   [this] { reject(); });
    dtpJDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpJDate->setCalendarPopup(true);
    // Everything starts hidden, and LoadAccountItems shows what the account needs. CheckItems and
    // Result later read the hidden state to know which panels were in use.
    for (QWidget* panel : {pnlDepartment, pnlEmployee, pnlCustomer, pnlSupplier, pnlMType, pnlQty, pnlJType})
        panel->hide();
    grpCustom->hide();
    for (TExEdit* box : {edtQty, edtPrice, edtTotal})
        box->installEventFilter(this);
    setMinimumWidth(400);
    FormCreate();
}

// The cast relies on the dialog's layout being the QVBoxLayout made in the constructor.
QWidget* TfrmAsstAcnt::AddPanel(const char* name, int height)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFixedHeight(height);
    static_cast<QVBoxLayout*>(layout())->addWidget(panel);
    return panel;
}

// Builds a captioned box with a picker button. The kind letter goes both into the button's handler
// and into the lookupKind property, by which eventFilter recognises a lookup box and knows what to
// search for.
TExEdit* TfrmAsstAcnt::AddLookup(QWidget* panel, const char* name, const QString& caption, QChar kind)
{
    TWindowBuilder<TfrmAsstAcnt> b(this);
    b.Add<QLabel>(panel, "", caption, {0, 2, 60, 20});
    auto* box = b.Add<TExEdit>(panel, name, QString(), {62, 0, 272, 22});
    box->Button()->SetVisible(true);
    box->OnButtonClick = [this, box, kind](QObject*) { LookupButtonClick(box, kind); };
    box->installEventFilter(this);
    box->setProperty("lookupKind", QString(kind));
    return box;
}

// Opens the selection for a text. Projects are limited to the account's ProjectClass; the other
// kinds pass no class. The chosen records arrive in SelectResult, which TakeChosenItem reads.
bool TfrmAsstAcnt::SelectItem(QChar kind, const QString& text, QChar field)
{
    const bool project = kind == u'M';
    return SelectBasicInfo(u'Q', kind, field, text, project ? ProjectClass : QString(), QString(),
                           project ? 0 : 1, SelectResult, 0);
}

// Maps a box to the id it edits in Items. The customer and supplier boxes share BTypeID, so a
// choice in one replaces the unit of the other. A box that is not a lookup gives null.
QString* TfrmAsstAcnt::ItemIdOf(const TExEdit* box)
{
    if (box == edtDepartment)
        return &Items.DepID;
    if (box == edtEmployee)
        return &Items.ETypeID;
    if (box == edtCustomer || box == edtSupplier)
        return &Items.BTypeID;
    if (box == edtMType)
        return &Items.MTypeID;
    if (box == edtJType)
        return &Items.JTypeID;
    return nullptr;
}

QString* TfrmAsstAcnt::ItemNameOf(const TExEdit* box)
{
    if (box == edtDepartment)
        return &Items.DepName;
    if (box == edtEmployee)
        return &Items.ETypeName;
    if (box == edtCustomer || box == edtSupplier)
        return &Items.BTypeName;
    if (box == edtMType)
        return &Items.MTypeName;
    if (box == edtJType)
        return &Items.JTypeName;
    return nullptr;
}

// A cancelled selection leaves both box and record untouched. Otherwise the box must be one of the
// lookup boxes, because the pointers for id and name are used without a test.
void TfrmAsstAcnt::TakeChosenItem(TExEdit* box, bool chosen)
{
    if (!chosen || SelectResult.isEmpty())
        return;
    const TAccBaseRecord& record = SelectResult.first();
    // The name is stored as the box shows it, not straight from the record. HoldsChosenItem
    // compares the two texts, and a box that altered the text would otherwise never count as
    // chosen.
    box->setText(record.LongName);
    *ItemIdOf(box) = record.SelfID;
    *ItemNameOf(box) = box->text();
}

// The picker opens on the record the box holds, else on what is typed in it.
void TfrmAsstAcnt::LookupButtonClick(TExEdit* box, QChar kind)
{
    if (HoldsChosenItem(box)) {
        TakeChosenItem(box, SelectBasicInfoAt(kind, kind == u'M' ? ProjectClass : QString(), *ItemIdOf(box),
                                              kind == u'M' ? 0 : 1, SelectResult));
        return;
    }
    TakeChosenItem(box, SelectItem(kind, box->text(), kind == u'M' ? u'0' : u'1'));
}

// Turns typed text into a record. Field 1 is searched first and field 2 only when that finds
// nothing; if both are empty, a message names the kind and the focus returns to the box. The
// result is also false when the selection is closed without a choice.
bool TfrmAsstAcnt::ResolveTypedItem(TExEdit* box, QChar kind)
{
    static const QHash<QChar, QString> words{{u'D', QStringLiteral("部门")},   {u'E', QStringLiteral("职员")},
                                             {u'C', QStringLiteral("客户")},   {u'S', QStringLiteral("供应商")},
                                             {u'M', QStringLiteral("项目")},   {u'J', QStringLiteral("结算方式")}};
    const QString text = box->text().trimmed();
    const QString parent = kind == u'M' ? ProjectClass : QString();
    QChar field = u'1';
    if (CountMatchingBasicInfo(kind, field, text, parent) == 0) {
        field = u'2';
        if (CountMatchingBasicInfo(kind, field, text, parent) == 0) {
            ShowItemError(QStringLiteral("没有与“%1”对应的%2，请重新输入！").arg(text, words.value(kind)));
            box->setFocus();
            return false;
        }
    }
    TakeChosenItem(box, SelectItem(kind, text, field));
    return HoldsChosenItem(box);
}

// True while the box still shows the name of its stored record. Editing a single character makes
// it false, and the text then has to be resolved again.
bool TfrmAsstAcnt::HoldsChosenItem(const TExEdit* box)
{
    const QString* id = ItemIdOf(box);
    return id && !id->trimmed().isEmpty() && box->text() == *ItemNameOf(box);
}

// An emptied lookup box forgets its record; typed text alone changes nothing.
void TfrmAsstAcnt::LookupExit(TExEdit* box)
{
    if (box->text().trimmed().isEmpty())
        ItemIdOf(box)->clear();
}

// Needs AccountID, Items, FocusItem, Editable and WithSettleAndCustom to be set beforehand.
// Returns false without a message when the account cannot be read.
bool TfrmAsstAcnt::LoadAccountItems()
{
    TClientDataSet* row = DataModule1->QueryDataSet2;
    const QString sql = QStringLiteral("SELECT SelfID, LongName,CodeName, CheckQty, CheckDep, CheckClient, "
                                       "CheckBType, CheckEType,CheckJType,CheckMType,CheckMTypeID,"
                                       "CustomItemSelect,CheckMTypeID FROM AAAAAGE WHERE SelfID = %1")
                            .arg(QuotedStr(AccountID));
    if (!OpenSQL(sql, row) || row->IsEmpty()) {
        row->Close();
        return false;
    }
    setWindowTitle(windowTitle() + QStringLiteral(" 科目：") + row->FieldByName("LongName")->AsString()
                   + QStringLiteral(" - ") + row->FieldByName("CodeName")->AsString());
    // The flags are copied out before the dataset is closed, because BuildCustomItems opens its
    // own query on the same dataset further down.
    const bool qty = FieldOn(*row, "CheckQty"), dep = FieldOn(*row, "CheckDep"),
               emp = FieldOn(*row, "CheckEType"), client = FieldOn(*row, "CheckClient"),
               supplier = FieldOn(*row, "CheckBType"), project = FieldOn(*row, "CheckMType"),
               settle = FieldOn(*row, "CheckJType");
    const QString projectClass = row->FieldByName("CheckMTypeID")->AsString();
    CustomItemSelect = row->FieldByName("CustomItemSelect")->AsString();
    row->Close();

    const auto show = [this](QWidget* panel, bool on) {
        panel->setVisible(on);
        panel->setEnabled(Editable);
    };
    show(pnlQty, qty && Offered(FocusItem, kQtyGroup));
    show(pnlDepartment, dep && Offered(FocusItem, kDepartmentGroup));
    show(pnlEmployee, emp && Offered(FocusItem, kEmployeeGroup));
    // The value 3 also lets the customer and supplier panels through, besides their own group
    // number 4. Which of them appears still depends on the account's flags.
    const bool units = Offered(FocusItem, kUnitGroup) || FocusItem == 3;
    show(pnlCustomer, client && units);
    show(pnlSupplier, supplier && units);
    show(pnlMType, project && Offered(FocusItem, kProjectGroup));
    ProjectClass = project ? projectClass : QString();
    dtpJDate->setDate(DateOfDays(Items.JDate));
    // Settlement and custom items belong to the full dialog. When one group is asked for, or the
    // caller leaves them out, their panels stay hidden and Result keeps the values that came in.
    if (FocusItem == 0 && WithSettleAndCustom) {
        show(pnlJType, settle);
        // With no settlement date stored yet, the login date is proposed instead of day zero.
        if (settle)
            dtpJDate->setDate(Items.JDate == 0 ? GetLoginDate() : DateOfDays(Items.JDate));
        const bool custom = !CustomItemSelect.isEmpty() && !SelectsNoCustomItem(CustomItemSelect);
        grpCustom->setVisible(custom);
        if (custom) {
            CountCustomItems();
            BuildCustomItems();
            sbCustom->setEnabled(Editable);
        }
    }

    const double tolerance = AmountTolerance();
    // An amount without a quantity is shown as one unit: a total of 500 and quantity 0 become
    // quantity 1 at price 500. Otherwise the price follows from the two, so 500 for 4 units shows
    // 125, and it is 0 when the quantity is within the tolerance.
    if (qAbs(Items.Total) > tolerance && qAbs(Items.Qty) < tolerance) {
        edtQty->setText(QStringLiteral("1"));
        edtPrice->setText(RoundByKind(3, Items.Total));
        edtTotal->setText(RoundByKind(3, Items.Total));
    } else {
        edtQty->setText(RoundByKind(1, Items.Qty));
        edtTotal->setText(RoundByKind(3, Items.Total));
        edtPrice->setText(qAbs(Items.Qty) < tolerance ? QStringLiteral("0") : RoundByKind(2, Items.Total / Items.Qty));
    }
    // The boxes get the stored names unchanged, so a record that came in with its id counts as
    // chosen at once and Enter moves past it.
    edtDepartment->setText(Items.DepName);
    edtEmployee->setText(Items.ETypeName);
    edtCustomer->setText(Items.BTypeName);
    edtSupplier->setText(Items.BTypeName);
    edtMType->setText(Items.MTypeName);
    edtJType->setText(Items.JTypeName);
    edtBillNo->setText(Items.JBillNo);
    (Items.Direction == u'd' ? rdbDebit : rdbLend)->setChecked(true);
    adjustSize();
    if (grpCustom->isVisible() && height() < 300)
        resize(width(), 300);
    return true;
}

// Each '1' in the selection string is a chosen item: "01101" gives 3. BuildCustomItems derives its
// rows from this count, so the count has to come first.
void TfrmAsstAcnt::CountCustomItems()
{
    CustomItemCount = int(CustomItemSelect.count(QLatin1Char('1')));
}

void TfrmAsstAcnt::BuildCustomItems()
{
    TClientDataSet* definitions = DataModule1->QueryDataSet2;
    if (!OpenSQL(QStringLiteral("select * from AAAAAGS"), definitions))
        return;
    // Two columns are used and an odd item goes to the first: 5 items give 3 rows.
    const int rows = CustomItemCount / 2 + CustomItemCount % 2;
    QWidget* area = sbCustom->widget();
    TWindowBuilder<TfrmAsstAcnt> b(this);
    int n = 0;
    for (int item = 1; item <= CustomItemSelect.size(); ++item) {
        if (!SelectsCustomItem(CustomItemSelect, item))
            continue;
        // An item's number is also its record's position in the definitions. When the position
        // cannot be reached, the record number read back differs and the item gets no box.
        definitions->SetRecNo(item);
        if (definitions->RecNo() != item)
            continue;
        TCustomBox box;
        box.Item = item;
        box.Name = definitions->FieldByName("ItemName")->AsString();
        box.DataType = definitions->FieldByName("DataType")->AsString().trimmed();
        box.Required = definitions->FieldByName("NotNeed")->AsBoolean();
        // Boxes run down the first column and then the second. With 3 rows, box 2 sits at left 0,
        // top 55, and box 3 starts the second column at left 190, top 5.
        const int left = (n / qMax(rows, 1)) * 190, top = (n % qMax(rows, 1)) * 25 + 5;
        const QByteArray labelName = "lblCustomItem" + QByteArray::number(item);
        const QByteArray editName = "edtCustomItem" + QByteArray::number(item);
        box.Label = b.Add<QLabel>(area, labelName.constData(), box.Name, {left + 5, top, 62, 20});
        box.Edit = b.Add<TExEdit>(area, editName.constData(), QString(), {left + 70, top, 110, 22});
        if (TField* length = definitions->FindField(QStringLiteral("MaxLength")); length && length->AsInteger() > 0)
            box.Edit->setMaxLength(length->AsInteger());
        // The copy into a voucher line gives access to the items by number through CustomText.
        // Items 11 and 12 are amounts and are formatted from their numeric fields instead.
        TVoucherLineRec values;
        CopyCustomItems(Items, values);
        box.Edit->setText(item == 11 || item == 12 ? RoundByKind(3, item == 11 ? Items.CustomItem11 : Items.CustomItem12)
                                                    : values.CustomText(item));
        box.Edit->installEventFilter(this);
        CustomBoxes.append(box);
        ++n;
    }
    area->resize(380, qMax(rows, 1) * 25 + 10);
    definitions->Close();
}

// An item without a box gives an empty string, which Result treats as nothing to store.
QString TfrmAsstAcnt::GetCustomItemText(int k) const
{
    for (const TCustomBox& box : CustomBoxes)
        if (box.Item == k)
            return box.Edit->text();
    return QString();
}

const TfrmAsstAcnt::TCustomBox* TfrmAsstAcnt::CustomBoxOf(const QObject* edit) const
{
    for (const TCustomBox& box : CustomBoxes)
        if (box.Edit == edit)
            return &box;
    return nullptr;
}

// The quantity is rounded in its box first and the total is then worked out from what the boxes
// show: 12 at 2.5 gives 30. A change of price does the same, so the total follows both.
void TfrmAsstAcnt::edtQtyExit()
{
    edtQty->setText(RoundByKind(1, StrToFloatSafe(1, edtQty->text())));
    edtTotal->setText(RoundByKind(3, StrToFloatSafe(1, edtQty->text()) * StrToFloatSafe(2, edtPrice->text())));
}

void TfrmAsstAcnt::edtPriceExit()
{
    edtPrice->setText(RoundByKind(3, StrToFloatSafe(2, edtPrice->text())));
    edtTotal->setText(RoundByKind(3, StrToFloatSafe(1, edtQty->text()) * StrToFloatSafe(2, edtPrice->text())));
}

// Editing the total moves the price and leaves the quantity alone: 100 for 8 units gives 12.5. A
// quantity of zero sets the price to 0 and avoids the division.
void TfrmAsstAcnt::edtTotalExit()
{
    edtTotal->setText(RoundByKind(3, StrToFloatSafe(3, edtTotal->text())));
    const double qty = StrToFloatSafe(1, edtQty->text());
    edtPrice->setText(qty == 0 ? QStringLiteral("0") : RoundByKind(3, StrToFloatSafe(3, edtTotal->text()) / qty));
}

// False when a date item holds no date (the message has been shown).
bool TfrmAsstAcnt::edtCustomItemExit(TExEdit* edit)
{
    const TCustomBox* box = CustomBoxOf(edit);
    if (!box)
        return true;
    const QString text = edit->text();
    // The item's data type decides how its text is tidied. An integer item turns text that is no
    // whole number into 0, so "12x" becomes 0. A date may be typed as 2024-3-5 and is rewritten as
    // 2024-03-05, while an empty date is accepted. Other types keep their text.
    if (box->DataType == QLatin1String("实数")) {
        edit->setText(RoundByKind(3, StrToFloatSafe(3, text)));
    } else if (box->DataType == QLatin1String("整型")) {
        bool number = false;
        const int value = text.trimmed().toInt(&number);
        edit->setText(QString::number(number ? value : 0));
    } else if (box->DataType == QLatin1String("日期") && !text.isEmpty()) {
        const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d"));
        if (!date.isValid()) {
            ShowItemError(QStringLiteral("日期录入错误！请重新录入"));
            edit->setFocus();
            return false;
        }
        edit->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    }
    return true;
}

bool TfrmAsstAcnt::CheckItems()
{
    struct TTest {
        QWidget* panel;
        bool missing;
        const char* text;
    };
    // Lookups are judged by the stored id, not by the text in the box, so unresolved typing does
    // not count as an entry. Quantity and amount are read from their boxes, and zero counts as
    // missing.
    const TTest tests[] = {
        {pnlDepartment, Items.DepID.isEmpty(), "必须输入部门！"},
        {pnlEmployee, Items.ETypeID.isEmpty(), "必须输入职员！"},
        {pnlSupplier, Items.BTypeID.isEmpty(), "必须输入供应商！"},
        {pnlCustomer, Items.BTypeID.isEmpty(), "必须输入客户！"},
        {pnlQty, StrToFloatSafe(1, edtQty->text()) == 0, "必须输入数量！"},
        {pnlQty, StrToFloatSafe(3, edtTotal->text()) == 0, "必须输入金额！"},
        {pnlMType, Items.MTypeID.isEmpty(), "必须输入项目！"},
        {pnlJType, Items.JTypeID.isEmpty(), "必须输入结算方式！"},
    };
    for (const TTest& test : tests) {
        // The test is isHidden and not isVisible, because a child also stops being visible when
        // its dialog is not shown. The first missing entry ends the check, so one message appears
        // at a time.
        if (!test.panel->isHidden() && test.missing) {
            ShowItemError(QString::fromUtf8(test.text));
            return false;
        }
    }
    if (grpCustom->isHidden())
        return true;
    for (const TCustomBox& box : CustomBoxes) {
        if (box.Required && box.Edit->text().trimmed().isEmpty()) {
            ShowItemError(QStringLiteral("必须输入自定义项") + box.Name + QStringLiteral("！"));
            box.Edit->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmAsstAcnt::btnOkClick()
{
    // A date item being typed in is read before the dialog may close.
    if (auto* edit = qobject_cast<TExEdit*>(QApplication::focusWidget()); edit && CustomBoxOf(edit)
        && !edtCustomItemExit(edit))
        return;
    if (CheckItems())
        accept();
}

// Starts from Items, which already holds the chosen ids and names, and overlays what lives in the
// boxes alone. It is called after the dialog has closed, which is why the panels are asked with
// isHidden.
TAsstAcnt TfrmAsstAcnt::Result() const
{
    TAsstAcnt result = Items;
    result.Qty = StrToFloatSafe(1, edtQty->text());
    result.Total = StrToFloatSafe(3, edtTotal->text());
    if (!pnlJType->isHidden()) {
        result.JBillNo = edtBillNo->text();
        result.JDate = DaysOfDate(dtpJDate->date());
        result.JTypeName = edtJType->text();
    }
    // The custom values pass through a voucher line so they can be set by number. Copying the
    // present ones in first preserves the items that have no box here.
    TVoucherLineRec custom;
    CopyCustomItems(result, custom);
    for (int k = 1; k <= 16; ++k) {
        const QString text = GetCustomItemText(k);
        if (text.isEmpty())
            continue;
        // Items 11 and 12 are stored as floating numbers, 13 and 14 as integers, and the rest as
        // text.
        if (k == 11 || k == 12)
            (k == 11 ? custom.CustomItem11 : custom.CustomItem12) = StrToFloatSafe(3, text);
        else if (k == 13 || k == 14)
            (k == 13 ? custom.CustomItem13 : custom.CustomItem14) = StrToIntSafe(text);
        else
            custom.SetCustomText(k, text);
    }
    CopyCustomItems(custom, result);
    // The price is derived again from the total and the quantity instead of being read from its
    // box, so the three agree up to rounding: 100 for 4 units gives 25. A quantity below the
    // tolerance gives 0.
    result.Price = qAbs(result.Qty) >= AmountTolerance()
                       ? StrToFloatSafe(2, RoundByKind(3, result.Total / result.Qty))
                       : 0;
    result.Direction = rdbDebit->isChecked() ? u'd' : u'l';
    // The kind of unit follows from the panel shown, because customers and suppliers share one id
    // field: T when the customer panel was offered, F otherwise.
    result.BTypeKind = !pnlCustomer->isHidden() ? u'T' : u'F';
    return result;
}

bool TfrmAsstAcnt::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a box tidies its content by type: amounts are recalculated, emptied lookups lose
    // their record, and custom items are checked. The last check is skipped when the focus goes to
    // Cancel, so a bad date does not hold up giving up the dialog.
    if (event->type() == QEvent::FocusOut) {
        if (watched == edtQty)
            edtQtyExit();
        else if (watched == edtPrice)
            edtPriceExit();
        else if (watched == edtTotal)
            edtTotalExit();
        else if (auto* box = qobject_cast<TExEdit*>(watched); box && box->property("lookupKind").isValid())
            LookupExit(box);
        else if (auto* custom = qobject_cast<TExEdit*>(watched); custom && CustomBoxOf(custom)
                 && QApplication::focusWidget() != btnCancel)
            edtCustomItemExit(custom);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* box = qobject_cast<TExEdit*>(watched);
        if (box && box->property("lookupKind").isValid()) {
            const QChar kind = box->property("lookupKind").toString().at(0);
            // Typed means there is text that does not match the stored record. An empty box and a
            // box with its chosen record are therefore both not typed.
            const bool typed = !box->text().trimmed().isEmpty() && !HoldsChosenItem(box);
            // Enter has three outcomes: a chosen record moves on, typed text is resolved and moves
            // on if that succeeds, and an empty box opens the picker.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // A box that already holds its chosen record moves on instead of asking again.
                if (HoldsChosenItem(box) || (typed && ResolveTypedItem(box, kind)))
                    focusNextChild();
                else if (!typed)
                    LookupButtonClick(box, kind);
                // The key is consumed here; otherwise the dialog's own keyPressEvent could act on
                // it too and move the focus a second time.
                return true;
            }
            // A typed code that names nothing keeps the focus after its message.
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && typed && !ResolveTypedItem(box, kind))
                return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

// Enter moves on through the boxes instead of pressing a button.
void TfrmAsstAcnt::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (QApplication::focusWidget() == btnOk)
            btnOkClick();
        else
            focusNextChild();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

// Returns false when the account cannot be loaded or the dialog is cancelled, and items is then
// unchanged, since the dialog works on a copy. With editable false the panels are shown disabled.
bool InputLineAuxItems(const QString& accountId, bool editable, bool withSettleAndCustom,
                       TAsstAcnt& items, int focusItem)
{
    TfrmAsstAcnt dialog(QApplication::activeWindow());
    dialog.AccountID = accountId;
    dialog.FocusItem = focusItem;
    dialog.Items = items;
    dialog.Editable = editable;
    dialog.WithSettleAndCustom = withSettleAndCustom;
    // The fields above must be filled before this call, which decides from them what to show and
    // what to put into the boxes.
    if (!dialog.LoadAccountItems())
        return false;
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    items = dialog.Result();
    return true;
}
