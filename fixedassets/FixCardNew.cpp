/*
 * Shows one stored asset in a two-tab modal card: its values on the first tab and its attached
 * equipment on the second. ShowCard drives the sequence: OpenCard prepares the query, FillCard
 * runs it and fills boxes and fields, the equipment rows are loaded, and SetCardState decides what
 * stays editable. Derived cards plug in by overriding those virtual steps. qdsCard serves the
 * asset row first and the equipment rows afterwards, so each use must finish before the next
 * begins, while cdsName is kept for the name lookups that run while qdsCard is still open.
 */
#include "fixedassets/FixCardNew.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "fixedassets/core/Depreciation.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/FixedAssetCalls.h"
#include "platform/gui/Modal.h"
#include "setup/AccSelBasicInfo.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The order must match the captions array in SetupEquipmentGrid, which is indexed by the same
// column numbers.
enum { colBlank, colName, colStand, colUnit, colQuantity, colAmount, colDate, colComment };

const QString kHint = QStringLiteral("提示信息");

void Say(const QString& caption, const QString& text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

// The strict integer conversion of a months box.
int StrictInteger(const QString& text)
{
    bool ok = false;
    // Surrounding spaces are accepted and nothing else is: " 12 " gives 12, while "12.5", "abc"
    // and an empty text raise the error.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("“%1”不是有效的整数。").arg(text).toStdString());
    return value;
}

}  // namespace

TfrmFixCardNew::TfrmFixCardNew(QWidget* parent)
    : TfrmBaseEditForm(parent), TAssetCardPage(TCardMember::CardFamily)
{
    TWindowBuilder b(this);
    b.Window("frmFixCardNew", QStringLiteral("固定资产卡片"), {640, 470});
    PageControl1 = b.Add<QTabWidget>(this, "PageControl1", QString(), {6, 6, 628, 418});
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("tsCard"));
    auto* fittings = new QWidget;
    fittings->setObjectName(QStringLiteral("tsFitting"));
    PageControl1->addTab(card, QStringLiteral("固定资产卡片"));
    PageControl1->addTab(fittings, QStringLiteral("附属设备"));
    // Assigns the built boxes into the TAssetCardBoxes part of this object. Until this has run,
    // members such as mkTypeName and cbxDeptype point at nothing usable, so the signal and filter
    // setup has to stay below it.
    static_cast<TAssetCardBoxes&>(*this) = BuildAssetCardPage(card);
    sgdFixing = b.Add<TStringExGrid>(fittings, "sgdFixing", QString(), {4, 4, 614, 380});
    BitBtn1 = b.Add<QPushButton>(this, "BitBtn1", QStringLiteral("退出(&X)"), {530, 436, 100, 26},
                                 [this] { reject(); });
    // activated fires only when the user picks an entry, not on setCurrentIndex, which is why
    // FillCard calls cbxDeptypeChange itself.
    connect(cbxDeptype, &QComboBox::activated, this, [this] { cbxDeptypeChange(); });
    for (TExEdit* chooser : {mkTypeName, mkDepartName, mkAddMinus, mkState, mkDepatype})
        chooser->OnButtonClick = [this, chooser](QObject*) { ChooseItem(chooser); };
    for (TExEdit* value : {mkOriTotal, mkHisdep, REditLess, mkNetValue, mkPvalrate, mkPvalue, mkPMonth, mkAMonth,
                           mkTypeName, mkDepartName, mkAddMinus, mkState, mkDepatype})
        value->installEventFilter(this);

    qdsCard = new TQueryDataSet(this);
    qdsCard->setObjectName(QStringLiteral("qdsCard"));
    qdsCard->SetProviderName(TQueryDataSet::kProviderName);
    qdsCard->SetRemoteServer(DataModule1->ComConnect);
    cdsName = new TClientDataSet(this);
    cdsName->setObjectName(QStringLiteral("cdsName"));
    cdsName->SetProviderName(QStringLiteral("QueryProvider2"));
    cdsName->SetRemoteServer(DataModule1->ComConnect);
    // These cards never save the equipment, so rows typed there would be lost: it only shows.
    sgdFixing->SetReadOnly(true);
    FormCreate();
}

TfrmFixCardNew::~TfrmFixCardNew() = default;

int TfrmFixCardNew::ShowCard()
{
    // Nothing is loaded or shown when OpenCard answers false; callers see the same result as for a
    // dismissed card.
    if (!OpenCard())
        return QDialog::Rejected;
    FillCard();
    SetupEquipmentGrid();
    LoadEquipmentRows();
    // Runs after all loading, so the enabled state it sets is the one the user first sees.
    SetCardState();
    PageControl1->setCurrentIndex(0);
    return ExecModal(*this);
}

bool TfrmFixCardNew::OpenCard()
{
    // The base card has no query of its own to offer, so ShowCard stops at once unless a derived
    // card overrides this.
    return false;
}

// Only prepares the call and its parameters; FillCard executes it. The constant true lets an
// override of OpenCard return this result directly.
bool TfrmFixCardNew::PrepareCardQuery()
{
    qdsCard->Close();
    PrepareProcedure(*qdsCard, QString::fromLatin1(FixedAssetCalls::AssetCardRow.Code));
    TParams& params = qdsCard->Params();
    params.ParamByName(QStringLiteral("@szCurOperateID"))->SetValue(GetCurrentUserID());
    params.ParamByName(QStringLiteral("@IsBaseInfo"))->SetValue(0);
    params.ParamByName(QStringLiteral("@szFixID"))->SetValue(FixID.isEmpty() ? 0 : StrToIntSafe(FixID));
    return true;
}

void TfrmFixCardNew::SetCardState() {}

void TfrmFixCardNew::ClearCard()
{
    for (TExEdit* box : {mkUserCode, mkfullName, mkTypeName, mkStand, mkDepartName, mkAddMinus, mkState, mkOriTotal,
                         mkHisdep, mkNetValue, mkStockPlace, mkPvalrate, mkPvalue, mkPMonth, mkAMonth, mkMonthrate,
                         mkMonthdep, mkDepatype, mkJobUnit})
        box->clear();
    cbxDeptype->setEditText(QString());
    // A date box cannot be blank, so an unfilled card shows today's date.
    dtpDate->setDate(QDate::currentDate());
}

void TfrmFixCardNew::FillCard()
{
    ClearCard();
    qdsCard->Execute();
    qdsCard->LoadFromDataRequest();
    qdsCard->First();
    // An asset that is not found leaves the card as ClearCard left it, and ShowCard still goes on
    // to display it.
    if (qdsCard->IsEmpty()) {
        qdsCard->Close();
        return;
    }
    const auto text = [&](const char* field) { return qdsCard->FieldByName(QString::fromLatin1(field))->AsString(); };
    const auto number = [&](const char* field) { return qdsCard->FieldByName(QString::fromLatin1(field))->AsFloat(); };
    mkUserCode->setText(text("CodeName").trimmed());
    mkfullName->setText(text("LongName").trimmed());
    FixTypeID = StrToIntSafe(text("FixTypeID"));
    mkStand->setText(text("Stand").trimmed());
    DepartmentID = StrToIntSafe(text("DepartmentID"));
    Addminus = StrToIntSafe(text("Addminus"));
    StateID = StrToIntSafe(text("StateID"));
    // The boxes show rounded text, while the fields of the same name further down keep the number
    // as delivered.
    mkOriTotal->setText(RoundByKind(3, number("OriTotal")));
    mkHisdep->setText(RoundByKind(3, number("Hisdep")));
    mkNetValue->setText(RoundByKind(3, number("Netvalue")));
    mkPvalrate->setText(RoundByKind(3, number("Pvalrate")));
    mkPvalue->setText(RoundByKind(3, number("Pvalue")));
    mkJobUnit->setText(text("Gunite").trimmed());
    // Only the first ten characters are parsed, so "2024-03-15 00:00:00" is read as 2024-03-15.
    // Text that is not in year-month-day form raises the error and ends the filling.
    const QDate date = QDate::fromString(text("Date").trimmed().left(10), Qt::ISODate);
    if (!date.isValid())
        throw EConvertError(QStringLiteral("“%1”不是有效的日期。").arg(text("Date")).toStdString());
    dtpDate->setDate(date);
    AcountCode = StrToIntSafe(text("acountcode"));
    Period = StrToIntSafe(text("Period"));
    OriTotal = number("OriTotal");
    Hisdep = number("Hisdep");
    Netvalue = number("Netvalue");
    Pvalrate = number("Pvalrate");
    Pvalue = number("Pvalue");
    Pmonth = StrToIntSafe(text("Pmonth"));
    Amonth = StrToIntSafe(text("Amonth"));
    Monthrate = number("Monthrate");
    Monthdep = number("Monthdep");
    // The box has the opposite sense of the field: DoFixDep 0 checks it, and any other number
    // leaves it unchecked.
    CbxIsDec->setChecked(StrToIntSafe(text("DoFixDep")) == 0);
    REditLess->setText(RoundByKind(3, number("LessFix")));
    // indexOf gives -1 for a method name that is not in the list, and the combo box then keeps its
    // present entry.
    const int method = int(CardMethodNames().indexOf(text("Deptype").trimmed()));
    if (method >= 0)
        cbxDeptype->setCurrentIndex(method);
    // Called before the months and monthly figures are written, so the stored values have the last
    // word over anything MethodChanged puts in those boxes.
    cbxDeptypeChange();
    mkPMonth->setText(text("Pmonth"));
    mkAMonth->setText(text("Amonth"));
    mkMonthrate->setText(RoundByKind(3, number("Monthrate")));
    mkMonthdep->setText(RoundByKind(3, number("Monthdep")));
    Depatypeid = text("DepatypeID").trimmed();
    mkStockPlace->setText(text("Stockplace"));
    // Needs the keys read above, and works through cdsName so that the open qdsCard is not
    // disturbed.
    LookUpNames();
    qdsCard->Close();
}

QString TfrmFixCardNew::LookUpName(const QString& sql)
{
    // A failed query and a key without a row both give an empty name, so the caller's box ends up
    // blank rather than showing the bare key.
    if (!OpenSQL(sql, cdsName) || cdsName->IsEmpty())
        return QString();
    const QString name = cdsName->FieldByName(QStringLiteral("LongName"))->AsString();
    cdsName->Close();
    return name;
}

void TfrmFixCardNew::LookUpNames()
{
    const auto item = [&](int id) {
        return LookUpName(QStringLiteral("Select LongName From AAAAAIA Where IndexID=%1").arg(id));
    };
    // Type, mode and state keys of 0 or less count as not set: no query is sent and the box stays
    // as ClearCard left it.
    if (FixTypeID > 0)
        mkTypeName->setText(item(FixTypeID));
    if (Addminus > 0)
        mkAddMinus->setText(item(Addminus));
    if (StateID > 0)
        mkState->setText(item(StateID).trimmed());
    // Unlike the other keys, 0 is looked up here too. The name and DepartmentSelfID come from the
    // same row and are set together.
    if (DepartmentID >= 0 && OpenSQL(QStringLiteral("Select LongName, SelfID From AAAAABS Where IndexID=%1").arg(DepartmentID), cdsName)
        && !cdsName->IsEmpty()) {
        mkDepartName->setText(cdsName->FieldByName(QStringLiteral("LongName"))->AsString().trimmed());
        DepartmentSelfID = cdsName->FieldByName(QStringLiteral("SelfID"))->AsString().trimmed();
        cdsName->Close();
    }
    // This key is text, so it goes into the statement through QuotedStr, where the integer keys
    // are inserted as numbers.
    if (!Depatypeid.isEmpty())
        mkDepatype->setText(
            LookUpName(QStringLiteral("Select LongName From AAAAAGE Where SelfID=%1").arg(QuotedStr(Depatypeid))).trimmed());
}

void TfrmFixCardNew::SetupEquipmentGrid()
{
    // Row 0 carries the captions, so 14 rows leave room for 13 pieces of equipment before
    // LoadEquipmentRows has to grow the grid.
    sgdFixing->SetRowCount(14);
    sgdFixing->SetColCount(8);
    const char* captions[] = {"", "设备名称", "规格型号", "单位", "数量", "金额", "使用日期", "备注"};
    for (int c = 0; c < 8; ++c) {
        sgdFixing->GridCols()->Items(c)->ColIndex = c;
        sgdFixing->GridCols()->Items(c)->SetCaption(QString::fromUtf8(captions[c]));
    }
    sgdFixing->SetColWidths(colBlank, 20);
}

void TfrmFixCardNew::LoadEquipmentRows()
{
    // Cleared before the id test, so a card without an id shows an empty grid instead of earlier
    // rows.
    sgdFixing->ClearRows();
    if (FixID.isEmpty())
        return;
    // The asset's row must have been read by now, because this reuses the same data set for
    // another procedure. Of the parameters below only @BillID depends on the asset; the others are
    // constants.
    qdsCard->Close();
    PrepareProcedure(*qdsCard, QString::fromLatin1(FixedAssetCalls::AssetEquipmentRows.Code));
    TParams& params = qdsCard->Params();
    const auto set = [&](const char* name, const QVariant& value) {
        params.ParamByName(QString::fromLatin1(name))->SetValue(value);
    };
    set("@cType", QStringLiteral("S"));
    set("@BillID", StrToIntSafe(FixID));
    set("@LongName", QStringLiteral("0"));
    set("@Stand", QStringLiteral("0"));
    set("@units", QStringLiteral("0"));
    set("@Quantity", 0);
    set("@SumTo", 0);
    set("@Userdate", QStringLiteral("2000-1-1"));
    set("@Comment", QStringLiteral("0"));
    qdsCard->Execute();
    // The return value is checked before any rows are fetched; -1 leaves the grid empty without a
    // message.
    if (ProcedureReturnValue(*qdsCard) == -1) {
        qdsCard->Close();
        return;
    }
    qdsCard->LoadFromDataRequest();
    int row = 0;
    for (qdsCard->First(); !qdsCard->Eof(); qdsCard->Next()) {
        ++row;
        // Grows the grid one row at a time: the 14th record has row 14, which is outside a 14-row
        // grid, so the count becomes 15.
        if (row >= sgdFixing->RowCount())
            sgdFixing->SetRowCount(row + 1);
        const auto text = [&](const char* field) { return qdsCard->FieldByName(QString::fromLatin1(field))->AsString(); };
        sgdFixing->SetCells(colName, row, text("LongName").trimmed());
        sgdFixing->SetCells(colStand, row, text("stand").trimmed());
        sgdFixing->SetCells(colUnit, row, text("Unite").trimmed());
        sgdFixing->SetCells(colQuantity, row, text("Quantity").trimmed());
        sgdFixing->SetCells(colAmount, row, RoundByKind(3, qdsCard->FieldByName(QStringLiteral("SumTo"))->AsFloat()));
        sgdFixing->SetCells(colDate, row, text("Userdate").trimmed().left(10));
        sgdFixing->SetCells(colComment, row, text("Comment").trimmed());
    }
    qdsCard->Close();
}

void TfrmFixCardNew::ReadCardValues()
{
    // An empty box leaves the field at the value it already had. A filled one replaces it with the
    // number parsed from the shown text, so after FillCard the rounded figure takes the place of
    // the unrounded one.
    const auto money = [](TExEdit* box, double& value) {
        if (!box->text().isEmpty())
            value = StrToFloatSafe(3, box->text());
    };
    money(mkOriTotal, OriTotal);
    money(mkHisdep, Hisdep);
    money(mkNetValue, Netvalue);
    money(mkPvalrate, Pvalrate);
    money(mkPvalue, Pvalue);
    money(mkMonthrate, Monthrate);
    money(mkMonthdep, Monthdep);
    // The months are converted after the amounts, so when this raises, the amounts have already
    // been taken over and the month field keeps its old value.
    if (!mkPMonth->text().isEmpty())
        Pmonth = StrictInteger(mkPMonth->text());
    if (!mkAMonth->text().isEmpty())
        Amonth = StrictInteger(mkAMonth->text());
}

void TfrmFixCardNew::Disable(std::initializer_list<QWidget*> controls)
{
    const QColor light = palette().color(QPalette::Light);
    for (QWidget* control : controls) {
        control->setEnabled(false);
        // Only TExEdit has a colour of its own to set; check boxes, date and combo boxes are
        // simply disabled.
        if (auto* box = qobject_cast<TExEdit*>(control))
            box->SetColor(light);
    }
}

void TfrmFixCardNew::cbxDeptypeChange()
{
    MethodChanged();
}

bool TfrmFixCardNew::eventFilter(QObject* watched, QEvent* e)
{
    // The card page gets the event first, and a true answer ends its handling, so the box itself
    // never receives it.
    if (CardBoxEvent(watched, e))
        return true;
    return TfrmBaseEditForm::eventFilter(watched, e);
}

void TfrmFixCardNew::ChooseItem(TExEdit* box)
{
    // Keeps a box that Disable has locked from being changed through its chooser.
    if (!box->isEnabled())
        return;
    if (box == mkDepatype)
        return ChooseAccount();
    ChooseListedItem(box);
}

void TfrmFixCardNew::ChooseAccount()
{
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QString(), QString(), 1, chosen, 0) || chosen.isEmpty())
        return;
    mkDepatype->setText(chosen[0].LongName);
    Depatypeid = chosen[0].SelfID;
    // The choice is tested only after it has been stored, so a refused account also wipes the one
    // that was there before; box and id end up empty together.
    if (!IsDepreciationExpenseAccount(Depatypeid)) {
        Say(QStringLiteral("提示"), QStringLiteral("你必须选择成本类或费用类科目？"));
        mkDepatype->clear();
        Depatypeid.clear();
    }
}

TfrmFixListCard::TfrmFixListCard(QWidget* parent) : TfrmFixCardNew(parent)
{
    setObjectName(QStringLiteral("frmFixListCard"));
    setWindowTitle(QStringLiteral("固定资产卡片"));
}

bool TfrmFixListCard::OpenCard()
{
    return PrepareCardQuery();
}

void TfrmFixListCard::SetCardState()
{
    // The equipment grid is left out because a disabled grid could not be scrolled; its read-only
    // flag already prevents typing.
    Disable({mkUserCode, mkfullName, mkTypeName, mkStand, mkDepartName, mkAddMinus, mkState, mkOriTotal, mkHisdep,
             REditLess, mkNetValue, mkStockPlace, mkPvalrate, mkPvalue, mkPMonth, mkAMonth, mkJobUnit, mkMonthrate,
             mkMonthdep, mkDepatype, CbxIsDec, dtpDate, cbxDeptype});
}

bool ShowFixListCard(const QString& fixId)
{
    return RunFixCard<TfrmFixListCard>(fixId);
}
