/*
 * Shows one asset card for a new asset, a stored one or an opening entry, and saves it with its
 * equipment rows. Init empties the boxes and loads the card; the chooser buttons then keep an id
 * behind each displayed name, and it is the ids that get saved. Confirming runs in a fixed order:
 * first checks, period check, voucher, second checks, card, equipment. The voucher comes before
 * the card because the card record stores the voucher's code. AcountCode, BillID and the Stored
 * figures carry the state between attempts, so a confirmation that failed halfway can be repeated.
 */
#include "fixedassets/FixAddEdit.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "fixedassets/AssetCardPage.h"
#include "fixedassets/FixedAssetServerCalls.h"
#include "fixedassets/core/Depreciation.h"
#include "platform/ClientDataSet.h"
#include "platform/Gbk.h"
#include "platform/calls/FixedAssetCalls.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/RecordLookups.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

namespace {

// Indexes the equipment grid's columns and, in the same order, the captions array in the
// constructor. A new column needs an entry in both places and a larger column count there. Column
// 0 is a narrow margin without a caption.
enum { colBlank, colName, colStand, colUnit, colQuantity, colAmount, colDate, colComment };

const QString kHint = QStringLiteral("提示信息");
const QString kNotice = QStringLiteral("提示");
// The books take in the vouchers of the fixed-asset module; their vouchers can be opened.
constexpr int kAssetVouchersSwitch = 85;

void Say(const QString& caption, const QString& text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

// A money box read as the card saves it: kind 3, rounded for display and read again.
double Money(const QString& text)
{
    return StrToFloatSafe(3, RoundByKind(3, StrToFloatSafe(3, text)));
}

// The strict reading of a box: nothing when the text is no number.
std::optional<long double> Strict(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().isEmpty() ? 0 : text.trimmed().toDouble(&ok);
    if (!text.trimmed().isEmpty() && !ok)
        return std::nullopt;
    return value;
}

int IntegerOr0(const QString& text)
{
    // Only a whole number is accepted: " 24 " gives 24, while "24.5", "abc" and an empty box give
    // 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

// Builds the window in code, so the order matters: the page widgets come first, then the card
// boxes, then the handlers and filters that use those boxes. FormCreate runs last, when every
// control and dataset exists.
TfrmFixAddEdit::TfrmFixAddEdit(QWidget* parent)
    : TfrmBaseEditForm(parent), TAssetCardPage(TCardMember::AdditionCard)
{
    using T = TfrmFixAddEdit;
    TWindowBuilder b(this);
    b.Window("frmFixAddEdit", QStringLiteral("固定资产详细资料"), {640, 470});
    PageControl1 = b.Add<QTabWidget>(this, "PageControl1", QString(), {6, 6, 628, 418});
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("tsCard"));
    auto* fittings = new QWidget;
    fittings->setObjectName(QStringLiteral("tsFitting"));
    PageControl1->addTab(card, QStringLiteral("固定资产卡片"));
    PageControl1->addTab(fittings, QStringLiteral("附属设备"));

    // Copies the box pointers of the freshly built page into this object's own base part.
    // Everything below that names an mk box, the method combo or the date box depends on this
    // assignment having run.
    static_cast<TAssetCardBoxes&>(*this) = BuildAssetCardPage(card);
    // The activated signal fires only when the user picks an entry, not on setCurrentIndex. Code
    // that sets the method itself must therefore call cbxDeptypeChange afterwards, as LoadCard and
    // showEvent do.
    connect(cbxDeptype, &QComboBox::activated, this, [this] { cbxDeptypeChange(); });
    sgdFixing = b.Add<TStringExGrid>(fittings, "sgdFixing", QString(), {4, 4, 614, 380});
    bbVoucher = b.Add<QPushButton>(this, "bbVoucher", QStringLiteral("记账凭证(&D)"), {300, 436, 100, 26},
                                   &T::bbVoucherClick);
    bbVoucher->setToolTip(QStringLiteral("查看记账凭证"));
    bbYes = b.Add<QPushButton>(this, "bbYes", QStringLiteral("确定(&O)"), {420, 436, 100, 26}, &T::bbYesClick);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("取消(&X)"), {530, 436, 100, 26},
                                  &T::bbCancelClick);

    for (TExEdit* chooser : {mkTypeName, mkDepartName, mkAddMinus, mkState, mkDepatype})
        chooser->OnButtonClick = [this, chooser](QObject*) { ChooseItem(chooser); };
    // Events of these boxes pass through eventFilter to CardBoxEvent before the box sees them. A
    // box that should take part in the card's shared key or focus handling has to be listed here.
    for (TExEdit* value : {mkOriTotal, mkHisdep, REditLess, mkNetValue, mkPvalrate, mkPvalue, mkPMonth, mkAMonth,
                           mkTypeName, mkDepartName, mkAddMinus, mkState, mkDepatype})
        value->installEventFilter(this);

    cdsFixAdd = new TClientDataSet(this);
    cdsFixAdd->setObjectName(QStringLiteral("cdsFixAdd"));
    cdsFixAdd->SetProviderName(QStringLiteral("QueryProvider"));
    cdsFixAdd->SetRemoteServer(DataModule1->ComConnect);
    // Name lookups and the duplicate code check use this second dataset, so they do not replace
    // the record that cdsFixAdd holds while a card is being read.
    cdsName = new TClientDataSet(this);
    cdsName->setObjectName(QStringLiteral("cdsName"));
    cdsName->SetProviderName(QStringLiteral("QueryProvider"));
    cdsName->SetRemoteServer(DataModule1->ComConnect);

    sgdFixing->SetColCount(8);
    sgdFixing->SetRowCount(14);
    const char* captions[] = {"", "设备名称", "规格型号", "单位", "数量", "金额", "使用日期", "备注"};
    for (int c = 0; c < 8; ++c) {
        sgdFixing->GridCols()->Items(c)->ColIndex = c;
        sgdFixing->GridCols()->Items(c)->SetCaption(QString::fromUtf8(captions[c]));
    }
    sgdFixing->SetColWidths(colBlank, 20);
    // Tidies the cell being left before the grid moves on. LastCol and LastRow still name that
    // cell here; they take the new position only once the move is accepted. A refusal leaves them,
    // and the cursor, where they were.
    sgdFixing->OnSelectCell = [this](QObject*, int col, int row, bool& canSelect) {
        if (!NormaliseEquipmentCell(LastCol, LastRow)) {
            canSelect = false;
            return;
        }
        LastCol = col;
        LastRow = row;
    };
    sgdFixing->installEventFilter(this);
    FormCreate();
}

TfrmFixAddEdit::~TfrmFixAddEdit() = default;

// Prepares the window before it is shown; a billId of 0 means a new card. The three flags are set
// first because the later steps read them, and the boxes are cleared before loading so that
// nothing of an earlier card remains. The voucher button is hidden when FixAndCW is "1", for
// opening entries, and while the current period is 0.
void TfrmFixAddEdit::Init(int billId, bool readOnly, bool isOpening)
{
    BillID = billId;
    ReadOnly = readOnly;
    IsOpening = isOpening;
    CurrentPeriod = StrToIntSafe(GetSysValue(QStringLiteral("period")));
    cbxDeptype->setCurrentIndex(0);
    bbVoucher->setVisible(GetSysValue(QStringLiteral("FixAndCW")).trimmed() != QLatin1String("1"));
    ClearCard();
    ApplyReadOnly();
    if (BillID != 0)
        LoadCard();
    if (CurrentPeriod == 0 || IsOpening)
        bbVoucher->setVisible(false);
    sgdFixing->ClearRows();
    if (BillID != 0)
        LoadEquipment();
}

// Resets the ids together with the texts, because saving sends the ids: a leftover id would be
// stored behind an empty box. AcountCode 0 means that no voucher exists yet, which makes
// VoucherStep create one instead of remaking one.
void TfrmFixAddEdit::ClearCard()
{
    for (TExEdit* value : findChildren<TExEdit*>())
        value->clear();
    CbxIsDec->setChecked(false);
    FixTypeID = DepartmentID = Addminus = StateID = 0;
    DepartmentSelfID.clear();
    Depatypeid.clear();
    AcountCode = 0;
    AuxItems = TAsstAcnt();
    Values = TCardValues();
    dtpDate->setDate(GetLoginDate());
}

// Locks the boxes in two layers. The three computed boxes and the five chooser boxes never accept
// typing, since the former are results and the latter need a matching id from their button. The
// remaining boxes follow ReadOnly. REditLess is disabled in both modes, and the confirm button
// stays enabled because on a read-only card it just closes the window.
void TfrmFixAddEdit::ApplyReadOnly()
{
    const QColor light = palette().color(QPalette::Light);
    for (TExEdit* value : findChildren<TExEdit*>()) {
        const bool computed = value == mkNetValue || value == mkMonthrate || value == mkMonthdep;
        const bool chooser = value == mkTypeName || value == mkDepartName || value == mkAddMinus
                             || value == mkState || value == mkDepatype;
        value->setReadOnly(ReadOnly || computed || chooser);
        if (ReadOnly)
            value->SetColor(light);
    }
    dtpDate->setEnabled(!ReadOnly);
    cbxDeptype->setEnabled(!ReadOnly);
    mkDepatype->setEnabled(!ReadOnly);
    CbxIsDec->setEnabled(!ReadOnly);
    REditLess->setEnabled(false);
    REditLess->SetColor(light);
    sgdFixing->SetReadOnly(ReadOnly);
    if (!ReadOnly)
        sgdFixing->SetOptions(sgdFixing->Options() | goEditing);
    bbYes->setEnabled(true);
}

// The statement must return a LongName column; its first row is used. A failed query and an empty
// result both give an empty string, so a missing entry simply leaves its box blank.
QString TfrmFixAddEdit::LookUpName(const QString& sql)
{
    if (!OpenSQL(sql, cdsName) || cdsName->IsEmpty())
        return QString();
    const QString name = cdsName->FieldByName(QStringLiteral("LongName"))->AsString().trimmed();
    cdsName->Close();
    return name;
}

// Fills the card from its stored record, or leaves it cleared when there is none. All fields,
// including the auxiliary items, are read before cdsFixAdd is closed, because the text and number
// helpers read straight from the open record. The names behind the stored ids are fetched
// afterwards.
void TfrmFixAddEdit::LoadCard()
{
    if (!OpenSQL(QStringLiteral("Select * From AAAAAID Where BillID=%1 Order By BillID").arg(BillID), cdsFixAdd)
        || cdsFixAdd->IsEmpty())
        return;
    const auto text = [&](const char* field) { return cdsFixAdd->FieldByName(QString::fromLatin1(field))->AsString(); };
    const auto number = [&](const char* field) { return cdsFixAdd->FieldByName(QString::fromLatin1(field))->AsFloat(); };
    mkUserCode->setText(text("CodeName").trimmed());
    mkfullName->setText(text("LongName").trimmed());
    mkStand->setText(text("Stand").trimmed());
    mkJobUnit->setText(text("Gunite").trimmed());
    mkStockPlace->setText(text("Stockplace"));
    FixTypeID = StrToIntSafe(text("FixTypeID"));
    DepartmentID = StrToIntSafe(text("DepartmentID"));
    Addminus = StrToIntSafe(text("Addminus"));
    StateID = StrToIntSafe(text("StateID"));
    AcountCode = StrToIntSafe(text("acountcode"));
    Period = StrToIntSafe(text("Period"));
    mkOriTotal->setText(RoundByKind(3, number("OriTotal")));
    mkHisdep->setText(RoundByKind(3, number("Hisdep")));
    mkNetValue->setText(RoundByKind(3, number("Netvalue")));
    mkPvalrate->setText(RoundByKind(3, number("Pvalrate")));
    mkPvalue->setText(RoundByKind(3, number("Pvalue")));
    mkMonthrate->setText(RoundByKind(3, number("Monthrate")));
    mkMonthdep->setText(RoundByKind(3, number("Monthdep")));
    mkPMonth->setText(text("Pmonth"));
    mkAMonth->setText(text("Amonth"));
    REditLess->setText(text("LessFix"));
    dtpDate->setDate(QDate::fromString(text("Date").trimmed().left(10), Qt::ISODate));
    // The field and the tick box have opposite senses: a stored 0 ticks the box, and SaveCard
    // writes 0 for a ticked box and 1 for an empty one. Both places must change together.
    CbxIsDec->setChecked(StrToIntSafe(text("DoFixDep")) == 0);
    // Keeps the figures as stored, for Unchanged to compare with the boxes later. That comparison
    // decides whether the voucher has to be remade and whether it may be opened.
    StoredOriTotal = number("OriTotal");
    StoredHisdep = number("Hisdep");
    StoredAddminus = Addminus;
    // The method is stored as its text, not as an index. An empty text leaves nothing selected,
    // which FirstChecks refuses until the user chooses. A text that is not in the list gives
    // indexOf -1, raised to 0, so the first method is selected.
    const QString method = text("Deptype").trimmed();
    if (method.isEmpty())
        cbxDeptype->setCurrentIndex(-1);
    else
        cbxDeptype->setCurrentIndex(std::max(0, int(CardMethodNames().indexOf(method))));
    Depatypeid = text("DepatypeID").trimmed();
    LoadAuxItems(text, number);
    cdsFixAdd->Close();
    cbxDeptypeChange();

    const auto item = [&](int id) {
        return LookUpName(QStringLiteral("Select LongName From AAAAAIA where [IndexID]= %1").arg(id));
    };
    if (FixTypeID > 0)
        mkTypeName->setText(item(FixTypeID));
    if (Addminus > 0)
        mkAddMinus->setText(item(Addminus));
    if (StateID > 0)
        mkState->setText(item(StateID));
    if (DepartmentID >= 0)
        mkDepartName->setText(LookUpName(QStringLiteral("Select LongName From AAAAABS where IndexID=%1").arg(DepartmentID)));
    if (!Depatypeid.isEmpty())
        mkDepatype->setText(LookUpName(QStringLiteral("Select LongName From AAAAAGE where SelfID=%1").arg(QuotedStr(Depatypeid))));
}

void TfrmFixAddEdit::LoadAuxItems(const std::function<QString(const char*)>& text,
                                  const std::function<double(const char*)>& number)
{
    AuxItems = TAsstAcnt();
    const auto named = [](QChar kind, const QString& id, QString& name) {
        if (!id.isEmpty())
            GetBasicInfoFullName(kind, id, name);
    };
    AuxItems.BTypeID = text("ClientID").trimmed();
    named(u'C', AuxItems.BTypeID, AuxItems.BTypeName);
    AuxItems.DepID = text("ProjectID").trimmed();
    named(u'D', AuxItems.DepID, AuxItems.DepName);
    AuxItems.ETypeID = text("PersonID").trimmed();
    named(u'E', AuxItems.ETypeID, AuxItems.ETypeName);
    // The project and a credit-side quantity go back as they were stored, so that saving the
    // card again keeps them.
    AuxItems.MTypeID = text("ItemsID").trimmed();
    // Folds two stored quantities into one quantity with a side. A debit of 0 with a credit of 5
    // gives 'l' and 5; a debit of 3 gives 'd' and 3; two zeros give 'd' and 0. SaveCard splits
    // them again by the same letter.
    const double debit = number("debitqty"), credit = number("Lendqty");
    AuxItems.Direction = debit == 0 && credit != 0 ? QLatin1Char('l') : QLatin1Char('d');
    AuxItems.Qty = AuxItems.Direction == QLatin1Char('l') ? credit : debit;
    AuxItems.Total = number("SumTo");
}

// Has the server list the card's equipment, then opens a dataset on the provider to read the rows.
// The call must come directly before Open, since the dataset is given no statement of its own
// here.
void TfrmFixAddEdit::LoadEquipment()
{
    if (FixedAssetServer::ListAssetEquipment(*DataModule1->GetServer(), BillID) == -1)
        return;
    TClientDataSet rows;
    rows.SetProviderName(QStringLiteral("QueryProvider"));
    rows.SetRemoteServer(DataModule1->ComConnect);
    rows.Open();
    int row = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        ++row;
        // Row 0 holds the captions, so items start at row 1 and a grid of 14 rows takes 13 of
        // them. The fourteenth item has row 14, which is not below the count, and the grid grows
        // to 15.
        if (row >= sgdFixing->RowCount())
            sgdFixing->SetRowCount(row + 1);
        const auto text = [&](const char* field) { return rows.FieldByName(QString::fromLatin1(field))->AsString(); };
        sgdFixing->SetCells(colName, row, text("LongName").trimmed());
        sgdFixing->SetCells(colStand, row, text("stand").trimmed());
        sgdFixing->SetCells(colUnit, row, text("Unite").trimmed());
        sgdFixing->SetCells(colQuantity, row, text("Quantity"));
        sgdFixing->SetCells(colAmount, row, RoundByKind(3, rows.FieldByName(QStringLiteral("SumTo"))->AsFloat()));
        sgdFixing->SetCells(colDate, row, text("Userdate").left(10));
        sgdFixing->SetCells(colComment, row, text("Comment").trimmed());
    }
    rows.Close();
}

void TfrmFixAddEdit::cbxDeptypeChange()
{
    MethodChanged();
}

// Handles the equipment grid itself and offers the events of the other watched boxes to
// CardBoxEvent. Leaving the grid tidies its current cell, but the answer is not used, as focus has
// already gone. Down on the last row of an editable card adds a row, and the key is then passed on
// to the grid.
bool TfrmFixAddEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == sgdFixing) {
        if (e->type() == QEvent::FocusOut)
            NormaliseEquipmentCell(sgdFixing->Col(), sgdFixing->Row());
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down
            && sgdFixing->Row() == sgdFixing->RowCount() - 1 && !ReadOnly)
            sgdFixing->SetRowCount(sgdFixing->RowCount() + 1);
        return TfrmBaseEditForm::eventFilter(watched, e);
    }
    if (CardBoxEvent(watched, e))
        return true;
    return TfrmBaseEditForm::eventFilter(watched, e);
}

void TfrmFixAddEdit::ChooseItem(TExEdit* box)
{
    if (ReadOnly)
        return;
    if (box == mkDepatype)
        return ChooseAccount();
    ChooseListedItem(box);
}

void TfrmFixAddEdit::ChooseAccount()
{
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QString(), QString(), 1, chosen, 0) || chosen.isEmpty())
        return;
    // Taken before the new choice overwrites them: the old text and id are needed to go back if
    // the auxiliary items are cancelled, and sameAccount has to compare against the account held
    // until now.
    const QString formerText = mkDepatype->text(), formerAccount = Depatypeid;
    const bool sameAccount = chosen[0].SelfID == Depatypeid;
    mkDepatype->setText(chosen[0].LongName);
    Depatypeid = chosen[0].SelfID;
    // A refused account leaves the box and the id both empty instead of bringing back the former
    // account. The former pair returns only in the later case, when the auxiliary input is not
    // completed.
    if (!IsDepreciationExpenseAccount(Depatypeid)) {
        Say(kNotice, QStringLiteral("你必须选择成本类或费用类科目。"));
        mkDepatype->clear();
        Depatypeid.clear();
        return;
    }
    if (SubjectHasAuxCheck(Depatypeid)
        && !Services().Vouchers.InputLineAuxItems(Depatypeid, true, sameAccount, AuxItems, 0)) {
        mkDepatype->setText(formerText);
        Depatypeid = formerAccount;
    }
}

// Brings one equipment cell into its stored form. It returns false for a single case, a name
// already used in another row; every other input is accepted or rewritten. Row 0, rows outside the
// grid, empty cells and read-only cards pass untouched, so callers may hand in any position.
bool TfrmFixAddEdit::NormaliseEquipmentCell(int col, int row)
{
    if (row < 1 || row >= sgdFixing->RowCount() || ReadOnly)
        return true;
    const QString text = sgdFixing->Cells(col, row);
    if (text.trimmed().isEmpty())
        return true;
    switch (col) {
    case colName:
        // Names are compared without surrounding blanks, so "Pump" and "Pump " count as the same
        // item. The row itself is left out, or each name would clash with itself.
        for (int r = 1; r < sgdFixing->RowCount(); ++r) {
            if (r != row && sgdFixing->Cells(colName, r).trimmed() == text.trimmed()) {
                Say(kHint, QStringLiteral("设备名称不能相同！"));
                return false;
            }
        }
        // An empty quantity marks a row that has just been named: it gets a quantity of 0, and the
        // grid gains one more row. Once the quantity is filled, leaving the name cell again adds
        // no further row.
        if (sgdFixing->Cells(colQuantity, row).trimmed().isEmpty()) {
            sgdFixing->SetRowCount(sgdFixing->RowCount() + 1);
            sgdFixing->SetCells(colQuantity, row, QStringLiteral("0"));
        }
        if (sgdFixing->Cells(colAmount, row).trimmed().isEmpty())
            sgdFixing->SetCells(colAmount, row, QStringLiteral("0.00"));
        if (sgdFixing->Cells(colDate, row).trimmed().isEmpty())
            sgdFixing->SetCells(colDate, row, GetLoginDate().toString(Qt::ISODate));
        break;
    case colQuantity:
        sgdFixing->SetCells(col, row, RoundByKind(3, StrToFloatSafe(1, text)));
        break;
    case colAmount:
        sgdFixing->SetCells(col, row, RoundByKind(3, StrToFloatSafe(3, text)));
        break;
    case colDate: {
        const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        // An ISO date is taken as it is; other text goes through DateStrToInt, whose result is a
        // day count from 1899-12-30. Text for which DateStrToInt gives 0 is replaced by the login
        // date, so the cell ends up holding a date in ISO form.
        const QDate read = date.isValid() ? date : QDate(1899, 12, 30).addDays(DateStrToInt(text, true));
        sgdFixing->SetCells(col, row, (read.isValid() && DateStrToInt(text, false) != 0 ? read : GetLoginDate())
                                          .toString(Qt::ISODate));
        break;
    }
    default:
        break;
    }
    return true;
}

QString TfrmFixAddEdit::DateText() const
{
    return dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Counts days from 1899-12-30, the base also used for DateStrToInt results, so the two can be
// compared directly. For example, 2024-01-01 gives 45292.
int TfrmFixAddEdit::WholeDays(const QDate& date) const
{
    return int(QDate(1899, 12, 30).daysTo(date));
}

// Checks what can be judged before a voucher is made, stopping at the first failure with its own
// message. It also runs for read-only cards, ahead of their early exit in bbYesClick.
bool TfrmFixAddEdit::FirstChecks()
{
    if (mkUserCode->text().trimmed().isEmpty() || mkfullName->text().trimmed().isEmpty()) {
        Say(kHint, QStringLiteral("不能没有固定资产编号或名称！"));
        return false;
    }
    if (mkDepartName->text().trimmed().isEmpty() || DepartmentID == 0) {
        Say(kHint, QStringLiteral("请选择正确的部门！"));
        return false;
    }
    if (StateID <= 0) {
        Say(kHint, QStringLiteral("使用状况不能为空,请选择使用状况！"));
        return false;
    }
    if (mkOriTotal->text().isEmpty() || Money(mkOriTotal->text()) <= 0) {
        Say(kHint, QStringLiteral("不能没有入账原值或入账原值无效！"));
        return false;
    }
    if (cbxDeptype->currentIndex() < 0) {
        Say(kHint, QStringLiteral("折旧方法不能为空,请选择折旧方法！"));
        return false;
    }
    if (mkPMonth->text().isEmpty()) {
        Say(kHint, QStringLiteral("不能没有预计使用月份或工作总量！"));
        return false;
    }
    if (cbxDeptype->currentIndex() != 0 && GetSysValue(QStringLiteral("FixAndCW")).trimmed() == QLatin1String("0")
        && mkDepatype->text().isEmpty()) {
        Say(kHint, QStringLiteral("折旧科目不能为空,请选择折旧科目！"));
        return false;
    }
    // Only a new card is searched for by code, because a stored card would find itself. For a
    // stored card a clash is reported by the save procedure, which answers -2.
    if (BillID == 0) {
        const QString sql = QStringLiteral("Select CodeName From AAAAAID Where CodeName=%1")
                                .arg(QuotedStr(mkUserCode->text().trimmed()));
        if (OpenSQL(sql, cdsName) && !cdsName->IsEmpty()) {
            cdsName->Close();
            Say(kNotice, QStringLiteral("固定资产编号已存在请重新输入！"));
            return false;
        }
    }
    return true;
}

bool TfrmFixAddEdit::SecondChecks()
{
    // These two run first because the checks below read the boxes they work on. The remainder is
    // cost less depreciation, REditLess and salvage value: 10000 - 2000 - 0 - 500 leaves 7500 and
    // passes, while 10000 - 9800 - 0 - 500 gives -300 and is refused.
    CheckMonths();
    Recalc();
    const double rest = StrToFloatSafe(2, mkOriTotal->text()) - StrToFloatSafe(2, mkHisdep->text())
                        - StrToFloatSafe(2, REditLess->text()) - StrToFloatSafe(2, mkPvalue->text());
    if (rest < 0) {
        Say(kNotice, QStringLiteral("固定资产净值减预计净残值必须大于0"));
        return false;
    }
    if (Addminus == 0) {
        Say(kHint, QStringLiteral("必须填写增减方式信息。"));
        return false;
    }
    // The first method needs no remaining life. For the others, the planned figure must exceed the
    // used one: 60 against 59 passes, 60 against 60 is refused. With the second method the figures
    // are work units instead of months, hence the other message.
    if (!ReadOnly && cbxDeptype->currentIndex() != 0
        && IntegerOr0(mkPMonth->text()) - IntegerOr0(mkAMonth->text()) <= 0) {
        Say(kNotice, cbxDeptype->currentIndex() == 1 ? QStringLiteral("能使用的工作量必须大于0。")
                                                      : QStringLiteral("能使用的月分必须大于0。"));
        mkPMonth->setFocus();
        return false;
    }
    if (mkDepatype->text().isEmpty()) {
        Say(kNotice, QStringLiteral("必须填写固定资产对应折旧科目。"));
        return false;
    }
    return true;
}

// Compares cost and accumulated depreciation with the stored figures, allowing a difference below
// 0.000001 so that binary rounding does not count as an edit. A box whose text is no number counts
// as changed. With withMode the change mode must match as well; the voucher button leaves that
// out.
bool TfrmFixAddEdit::Unchanged(bool withMode) const
{
    const auto same = [](const QString& text, long double stored) {
        const std::optional<long double> value = Strict(text);
        return value && *value - stored > -0.000001L && *value - stored < 0.000001L;
    };
    return same(mkOriTotal->text(), StoredOriTotal) && same(mkHisdep->text(), StoredHisdep)
           && (!withMode || Addminus == StoredAddminus);
}

// Runs the procedure that makes a voucher, or remakes the one in AcountCode, and returns its
// return value. The error text comes back through the @ErrorMessage parameter, so it can only be
// read after Execute.
int TfrmFixAddEdit::CallVoucherProcedure(bool remake, QString& error)
{
    std::unique_ptr<TQueryDataSet> query = NewProcedureDataSet();
    PrepareProcedure(*query, QString::fromLatin1(remake ? FixedAssetCalls::RemakeAdditionVoucher.Code
                                                        : FixedAssetCalls::MakeAdditionVoucher.Code));
    TParams& p = query->Params();
    if (remake)
        p.ParamByName(QStringLiteral("@BillID"))->SetValue(AcountCode);
    p.ParamByName(QStringLiteral("@cType"))->SetValue(QStringLiteral("A"));
    p.ParamByName(QStringLiteral("@Date"))->SetValue(DateText());
    p.ParamByName(QStringLiteral("@Period"))->SetValue(PeriodOfDate(DateText()));
    p.ParamByName(QStringLiteral("@AuditingMan"))->SetValue(GetCurrentUserID());
    p.ParamByName(QStringLiteral("@AccountID"))->SetValue(QString());
    p.ParamByName(QStringLiteral("@SumTo"))->SetValue(Money(mkOriTotal->text()));
    p.ParamByName(QStringLiteral("@szTmp"))->SetValue(mkfullName->text().trimmed());
    p.ParamByName(QStringLiteral("@lTmp"))->SetValue(mkHisdep->text().isEmpty() ? 0.0 : Money(mkHisdep->text()));
    p.ParamByName(QStringLiteral("@lClearnin"))->SetValue(0.0);
    p.ParamByName(QStringLiteral("@lClearnout"))->SetValue(0.0);
    p.ParamByName(QStringLiteral("@Projectid"))->SetValue(DepartmentSelfID);
    // The two procedures spell this parameter differently, so the name has to follow the procedure
    // that was prepared.
    p.ParamByName(remake ? QStringLiteral("@Addminus") : QStringLiteral("@Addmins"))->SetValue(Addminus);
    p.ParamByName(QStringLiteral("@ErrorMessage"))->SetValue(QString());
    query->Execute();
    error = p.ParamByName(QStringLiteral("@ErrorMessage"))->Value().toString();
    return ProcedureReturnValue(*query);
}

// Ensures that a voucher matching the card exists before the card is saved. An existing voucher is
// kept when cost, depreciation and change mode are unchanged; otherwise it is remade. Of the
// results, -1 carries an error text and -200 means that the change mode has no account set; other
// values become the voucher code.
bool TfrmFixAddEdit::VoucherStep()
{
    const bool remake = AcountCode != 0;
    if (remake && Unchanged(true))
        return true;
    if (!SecondChecks())
        return false;
    // A period of 0 means that the date belongs to no usable period. This is tested only when a
    // voucher is first made, not when one is remade.
    if (!remake && PeriodOfDate(DateText()) == 0) {
        Say(kHint, QStringLiteral("入账日期必须在本会计期间内。"));
        return false;
    }
    QString error;
    const int result = CallVoucherProcedure(remake, error);
    if (result == -1) {
        Say(kHint, QStringLiteral("调用记账凭证出错错误原因：") + error
                       + (remake ? QStringLiteral("，请重新运行固定资产增加，") : QStringLiteral(" 请重新运行固定资产增加。")));
        return false;
    }
    if (result == -200) {
        Say(kHint, QStringLiteral("调用记账凭证出错错误原因：固定资产增减方式没有设置对应科目，请重新运行固定资产增加。"));
        return false;
    }
    // Held from here on even if a later step fails: the next confirmation then remakes or keeps
    // this voucher instead of making a second one, and cancelling can withdraw it.
    AcountCode = result;
    return true;
}

// Sends the whole card to the save procedure and returns the card's id, or a negative code on
// failure. Result is filled only after success, so a refused save hands no half-made row to the
// list. Opening entries are stored under period 0, other cards under the period of their date.
int TfrmFixAddEdit::SaveCard()
{
    Period = IsOpening ? 0 : PeriodOfDate(DateText());
    const auto money = [](const TExEdit* box, double fallback) {
        return box->text().isEmpty() ? fallback : StrToFloatSafe(3, box->text());
    };
    std::unique_ptr<TQueryDataSet> query = NewProcedureDataSet();
    PrepareProcedure(*query, QString::fromLatin1(FixedAssetCalls::SaveAssetCard.Code));
    TParams& p = query->Params();
    const auto set = [&](const char* name, const QVariant& value) {
        p.ParamByName(QString::fromLatin1(name))->SetValue(value);
    };
    set("@szType", QStringLiteral("A"));
    set("@BillID", BillID);
    set("@CodeName", mkUserCode->text());
    set("@Date", QDateTime(dtpDate->date(), QTime()));
    set("@LongName", mkfullName->text());
    set("@FixTypeID", FixTypeID);
    set("@Stand", mkStand->text().trimmed());
    set("@DepartmentID", DepartmentID);
    set("@Addminus", Addminus);
    set("@StateID", StateID);
    set("@OriTotal", money(mkOriTotal, 0));
    set("@Hisdep", money(mkHisdep, 0));
    set("@Netvalue", money(mkNetValue, 0));
    set("@Pvalrate", money(mkPvalrate, 0));
    set("@Pvalue", money(mkPvalue, 0));
    set("@Deptype", cbxDeptype->currentText());
    set("@Pmonth", StrToIntSafe(mkPMonth->text()));
    set("@Amonth", StrToIntSafe(mkAMonth->text()));
    set("@Gunite", mkJobUnit->text());
    set("@Monthrate", money(mkMonthrate, 0));
    set("@Monthdep", money(mkMonthdep, 0));
    set("@Depatypeid", Depatypeid);
    set("@Stockplace", mkStockPlace->text());
    set("@period", Period);
    set("@Deleted", 0);
    set("@WorkUnite", Depatypeid);
    set("@acountcode", AcountCode);
    set("@LessFix", money(REditLess, 0));
    set("@isStart", IsOpening ? 0 : 1);
    set("@DoFixDep", CbxIsDec->isChecked() ? 0 : 1);
    set("@ClientID", AuxItems.BTypeID);
    set("@PersonID", AuxItems.ETypeID);
    set("@ProjectID", AuxItems.DepID);
    set("@ItemsID", AuxItems.MTypeID);
    // Only one of the two quantities is sent with a value, the other as 0, which is the form
    // LoadAuxItems expects when it works out the side again.
    const bool debitSide = QString(AuxItems.Direction).toUpper() == QLatin1String("D");
    set("@debitqty", debitSide ? AuxItems.Qty : 0.0);
    set("@Lendqty", debitSide ? 0.0 : AuxItems.Qty);
    set("@SumTo", AuxItems.Total);
    query->Execute();
    // -1 and -2 are reported here, the second for a code already in use. Any other negative value
    // is returned without a message, and bbYesClick stops on it too.
    const int result = ProcedureReturnValue(*query);
    if (result == -1) {
        Say(kHint, QStringLiteral("数据库修改失败！"));
        return result;
    }
    if (result == -2) {
        Say(kHint, QStringLiteral("有相同编号存在,请重新输入！"));
        return result;
    }
    if (result < 0)
        return result;
    Result.BillID = result;
    Result.CodeName = mkUserCode->text();
    Result.LongName = GbkLeft(mkfullName->text(), 30);
    Result.Stand = mkStand->text();
    Result.Date = WholeDays(dtpDate->date());
    Result.Pmonth = mkPMonth->text();
    Result.OriTotal = RoundByKind(3, money(mkOriTotal, 0));
    Result.Hisdep = RoundByKind(3, money(mkHisdep, 0));
    Result.Pvalrate = RoundByKind(3, money(mkPvalrate, 0));
    Result.Period = Period;
    return result;
}

// Replaces the card's equipment as a whole: the stored rows are deleted, then each named grid row
// is inserted. Rows without a name are skipped, whatever else they hold. After a failed insert the
// earlier rows are already stored, but the next attempt deletes them first, so none is doubled.
bool TfrmFixAddEdit::SaveEquipment(int billId)
{
    AppServer& server = *DataModule1->GetServer();
    FixedAssetServer::DeleteAssetEquipment(server, billId);
    for (int row = 1; row < sgdFixing->RowCount(); ++row) {
        if (sgdFixing->Cells(colName, row).trimmed().isEmpty())
            continue;
        FixedAssetServer::TEquipmentRow equipment;
        equipment.Name = sgdFixing->Cells(colName, row);
        equipment.Stand = sgdFixing->Cells(colStand, row);
        equipment.Unit = sgdFixing->Cells(colUnit, row);
        equipment.Quantity = StrToFloatSafe(1, sgdFixing->Cells(colQuantity, row));
        equipment.Amount = StrToFloatSafe(3, RoundByKind(3, StrToFloatSafe(3, sgdFixing->Cells(colAmount, row))));
        equipment.UseDate = DateStrToInt(sgdFixing->Cells(colDate, row), true);
        equipment.Comment = sgdFixing->Cells(colComment, row);
        if (FixedAssetServer::InsertAssetEquipment(server, billId, equipment) == -1) {
            // Reported, and the card stays open with its rows, instead of losing the rest.
            Say(kHint, QStringLiteral("附属设备第%1行“%2”保存失败，请检查后重新确定。")
                           .arg(row).arg(equipment.Name.trimmed()));
            PageControl1->setCurrentIndex(1);
            return false;
        }
    }
    return true;
}

void TfrmFixAddEdit::bbYesClick()
{
    if (!FirstChecks())
        return;
    CurrentPeriod = StrToIntSafe(GetSysValue(QStringLiteral("period")));
    Period = PeriodOfDate(DateText());
    if (ReadOnly) {
        accept();
        return;
    }
    QString start, end;
    // Opening entries lie outside the running period and skip this test, as does a period whose
    // dates cannot be fetched. Both limits are included: with a period from 2024-01-01 to
    // 2024-01-31, both of those days pass and 2024-02-01 is refused.
    if (!IsOpening && Services().Setup.GetPeriodDates(CurrentPeriod, start, end)) {
        const int day = WholeDays(dtpDate->date());
        if (day < DateStrToInt(start, false) || day > DateStrToInt(end, false)) {
            ShowSystemMessageBox(QStringLiteral("入账日期必须在本会计期间内。"), kNotice, MB_OK, MB_ICONINFORMATION);
            dtpDate->setFocus();
            return;
        }
    }
    if (!IsOpening && !VoucherStep())
        return;
    if (mkDepatype->text().isEmpty()) {
        Say(kNotice, QStringLiteral("必须填写固定资产对应折旧科目。"));
        return;
    }
    // Repeated because VoucherStep does not run for opening entries and returns before its own
    // checks when the voucher can stay as it is.
    if (!SecondChecks())
        return;
    const int saved = SaveCard();
    if (saved < 0)
        return;
    // From now on the card counts as stored. If the equipment then fails and the window stays
    // open, the next confirmation updates this card and does not refuse its code as a duplicate.
    if (BillID == 0)
        BillID = saved;
    // Moves the comparison base to what was just saved, so a repeated confirmation with the same
    // figures keeps the voucher, and the voucher button again sees an unchanged card.
    StoredOriTotal = Money(mkOriTotal->text());
    StoredHisdep = mkHisdep->text().isEmpty() ? 0 : Money(mkHisdep->text());
    StoredAddminus = Addminus;
    if (!SaveEquipment(saved))
        return;
    accept();
}

void TfrmFixAddEdit::bbCancelClick()
{
    // A voucher that no saved card carries is withdrawn whatever the voucher window answered;
    // the server keeps the voucher of a saved card.
    if (!IsOpening && AcountCode != 0) {
        AppServer& server = *DataModule1->GetServer();
        FixedAssetServer::CancelNewAssetCard(server, AcountCode);
        if (FixedAssetServer::CancelNewAssetItems(server, AcountCode) != -1)
            AcountCode = 0;
    }
    reject();
}

// Opens the card's voucher for viewing. An editable card needs a voucher code and figures equal to
// the stored ones, since the voucher would otherwise show amounts other than those on screen. A
// read-only card skips these two tests but is told when no voucher is found.
void TfrmFixAddEdit::bbVoucherClick()
{
    if (!ReadOnly && AcountCode == 0) {
        Say(kNotice, QStringLiteral("需要保存固定资产后才能查看凭证。"));
        return;
    }
    const int voucher = FixedAssetServer::AssetVoucherOfCode(AcountCode);
    if (!IsConfigOn(kAssetVouchersSwitch)) {
        Say(kNotice, QStringLiteral("财务控制中不能自动接收固定资产产生的凭证，因此不能查看凭证！"));
        return;
    }
    if (ReadOnly) {
        if (voucher <= 0)
            Say(kHint, QStringLiteral("期初固定资产没有记账凭证，请选择其他固定资产查看。"));
        else
            Services().Vouchers.OpenVoucherWindow(1000, voucher, u'D', u'V', u'N');
        return;
    }
    if (Unchanged(false))
        VoucherWindowState = Services().Vouchers.OpenVoucherWindow(1000, voucher, u'D', u'V', u'N');
    else
        Say(kNotice, QStringLiteral("固定资产被改变，需要保存后才能查看凭证。"));
}

// Enter moves to the next control, except in the equipment grid, and is consumed in either case,
// so it does not confirm the card. Escape asks first and then takes the path of the confirm or the
// cancel button; going through bbCancelClick matters because that is where an unused voucher is
// withdrawn.
void TfrmFixAddEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!sgdFixing->hasFocus())
            focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        if (ShowMessageForm(kHint, QStringLiteral("是否保存才编辑的基本信息？"), QStringLiteral("myokcancel"), QString(),
                            QString())
            == QLatin1String("myok"))
            bbYesClick();
        else
            bbCancelClick();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(e);
}

void TfrmFixAddEdit::showEvent(QShowEvent* e)
{
    TfrmBaseEditForm::showEvent(e);
    // Show events can come again during the window's life, for example after it was minimised.
    // Page and focus are set only the first time, so the user's place is kept.
    if (Shown)
        return;
    Shown = true;
    PageControl1->setCurrentIndex(0);
    mkUserCode->setFocus();
    cbxDeptypeChange();
}

// Runs the card modally and hands back its Result in every case. It keeps its initial values when
// nothing was saved, but it is filled when the card was saved and the window was then cancelled
// after an equipment row failed.
void ShowFixAddEdit(int billId, bool readOnly, bool isOpening, TFixCardResult& result)
{
    TfrmFixAddEdit card(QApplication::activeWindow());
    card.Init(billId, readOnly, isOpening);
    ExecModal(card);
    result = card.Result;
}
