/*
 * Runs the card on which an accounting subject is added, changed, subdivided or viewed.
 * ShowAccountCard sets the mode and row, calls Prepare to fill the card, and shows it modally if
 * Prepare agrees. ModeLetter steers the filling, while ChangeFlag picks the stored procedure for
 * saving. On confirmation CheckAndCollect validates the widgets and leaves derived values in
 * members, which SaveSubject then sends. Check boxes govern companion fields, and hidden id lists
 * run parallel to the visible name lists.
 */
#include "setup/AccBasicAInfo.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/Gbk.h"
#include "platform/RecordIds.h"
#include "platform/calls/SetupCalls.h"
#include "platform/calls/ShellCalls.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/ConfigSwitches.h"
#include "shell/PublicUtils.h"
#include "shell/core/Conversions.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kGrey(0xC0, 0xC0, 0xC0);

// Base is the palette role behind the text of entry fields. The widget's own palette is copied and
// set back, so its other colours stay.
void Paint(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

// A box's companion: white and enabled while the box is ticked, grey, disabled and empty else.
void FollowBox(bool ticked, QWidget* companion)
{
    Paint(companion, ticked ? kWhite : kGrey);
    companion->setEnabled(ticked);
    if (ticked)
        return;
    // Unticking discards the entry, so ticking the box again starts from an empty field. An index
    // of -1 means no choice, which CheckAndCollect looks for.
    if (auto* edit = qobject_cast<QLineEdit*>(companion))
        edit->clear();
    else if (auto* list = qobject_cast<QComboBox*>(companion))
        list->setCurrentIndex(-1);
}

// Returns false in every case, so that a check can show its message, move the focus and fail in
// one return statement. A null focus leaves the focus alone.
bool Warn(const QString& caption, const QString& text, QWidget* focus)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
    if (focus)
        focus->setFocus();
    return false;
}

// The text extended by as many blanks as it has bytes, as the procedures receive it.
QString Padded(const QString& text) { return text + QString(GbkByteLength(text), QLatin1Char(' ')); }

int FlagOf(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// A column the data set lacks reads as empty text, so the card can be filled from queries with
// differing columns.
QString FieldText(TClientDataSet* dataSet, const char* name)
{
    TField* field = dataSet->FindField(QLatin1String(name));
    return field ? field->AsString() : QString();
}

int FieldInt(TClientDataSet* dataSet, const char* name)
{
    TField* field = dataSet->FindField(QLatin1String(name));
    // A missing column and a null both count as 0.
    return field && !field->IsNull() ? StrToIntSafe(field->AsString()) : 0;
}

bool FieldFlag(TClientDataSet* dataSet, const char* name)
{
    TField* field = dataSet->FindField(QLatin1String(name));
    if (!field || field->IsNull())
        return false;
    // Flags are accepted as a number or as a word: "1", "True" and " true " are set, while "0",
    // "2" and empty text are not.
    const QString text = field->AsString().trimmed();
    return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

double FieldFloat(TClientDataSet* dataSet, const char* name)
{
    TField* field = dataSet->FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsFloat() : 0.0;
}

// A fixed list through AAAABED: false when the procedure found nothing (-2).
bool ReadList(const QString& sql, const char* nameField, const char* idField, QComboBox* names,
              QComboBox* ids)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    if (!SelectThroughProcedure(*dataSet, sql))
        return false;
    // Both lists grow by one entry per row, so the same index means the same record in each.
    // Sorting or filtering one of them alone would pair names with wrong ids.
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        names->addItem(FieldText(dataSet.get(), nameField));
        ids->addItem(FieldText(dataSet.get(), idField));
    }
    return true;
}

}  // namespace

// Builds the widgets and their fixed state only. RowNo, ModeLetter and DataSet are assigned by
// ShowAccountCard after construction, so whatever depends on them belongs in Prepare.
TInfoaForm::TInfoaForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TInfoaForm;
    TWindowBuilder b(this);
    b.Window("InfoaForm", QStringLiteral("基本信息--会计科目录入框"), {520, 430});
    b.Add<QLabel>(this, "lblFull", QStringLiteral("科目全名"), {12, 14, 70, 20});
    EditFull = b.Add<TExEdit>(this, "EditFull", QString(), {90, 12, 410, 22});
    EditFull->setMaxLength(60);
    b.Add<QLabel>(this, "lblCode", QStringLiteral("科目编号"), {12, 44, 70, 20});
    EditCode = b.Add<TExEdit>(this, "EditCode", QString(), {90, 42, 160, 22});
    EditCode->setMaxLength(48);
    b.Add<QLabel>(this, "lblName", QStringLiteral("科目简名"), {262, 44, 70, 20});
    EditName = b.Add<TExEdit>(this, "EditName", QString(), {340, 42, 160, 22});
    EditName->setMaxLength(30);
    b.Add<QLabel>(this, "lblPiyi", QStringLiteral("助 记 码"), {12, 74, 70, 20});
    EditPiyi = b.Add<TExEdit>(this, "EditPiyi", QString(), {90, 72, 160, 22});
    EditPiyi->setMaxLength(30);
    b.Add<QLabel>(this, "lblDirection", QStringLiteral("借贷方向"), {262, 74, 70, 20});
    DriectionBox = b.Add<QComboBox>(this, "DriectionBox", QString(), {340, 72, 70, 22});
    // The order matters: index 0 is debit and is saved as "d", index 1 is credit and is saved as
    // "l".
    DriectionBox->addItems({QStringLiteral("借"), QStringLiteral("贷")});
    DriectionBox->setCurrentIndex(0);
    Class_Label = b.Add<QLabel>(this, "Class_Label", QStringLiteral("科目类别"), {12, 104, 70, 20});
    Class_ComboBox = b.Add<QComboBox>(this, "Class_ComboBox", QString(), {90, 102, 160, 22});
    // Index 0 stands for income and 1 for outlay; PrepareFromRow and CheckAndCollect rely on this
    // order. The pair stays hidden until PrepareFromRow finds a parent that is one of these two
    // roots.
    Class_ComboBox->addItems({QStringLiteral("收入类"), QStringLiteral("支出类")});
    Class_Label->setVisible(false);
    Class_ComboBox->setVisible(false);

    auto* checks = b.Add<QGroupBox>(this, "gbChecks", QStringLiteral("辅助核算"), {12, 132, 496, 130});
    CheckDepBox = b.Add<QCheckBox>(checks, "CheckDepBox", QStringLiteral("核算部门"), {10, 22, 120, 20});
    CheckEtypeBox = b.Add<QCheckBox>(checks, "CheckEtypeBox", QStringLiteral("核算个人往来"), {130, 22, 120, 20});
    CheckClientBox = b.Add<QCheckBox>(checks, "CheckClientBox", QStringLiteral("核算客户往来"), {250, 22, 120, 20},
                                      &T::CheckClientBoxClick);
    CheckBtypeBox = b.Add<QCheckBox>(checks, "CheckBtypeBox", QStringLiteral("核算供应商往来"), {370, 22, 120, 20},
                                     &T::CheckBtypeBoxClick);
    CheckQtyBox = b.Add<QCheckBox>(checks, "CheckQtyBox", QStringLiteral("核算数量"), {10, 50, 120, 20},
                                   &T::CheckQtyBoxClick);
    b.Add<QLabel>(checks, "lblDanwei", QStringLiteral("单位："), {130, 50, 70, 20});
    EditDanwei = b.Add<TExEdit>(checks, "EditDanwei", QString(), {180, 48, 80, 22});
    EditDanwei->setMaxLength(10);
    CheckXmBox = b.Add<QCheckBox>(checks, "CheckXmBox", QStringLiteral("核算项目"), {10, 78, 120, 20},
                                  &T::CheckXmBoxClick);
    XiangMuBox = b.Add<QComboBox>(checks, "XiangMuBox", QString(), {130, 76, 130, 22});
    // The hidden twin holds the ids behind the names in XiangMuBox. It does not follow the visible
    // list by itself; its index is copied over when a row is loaded and again before saving.
    XiangMuIDBox = b.Add<QComboBox>(checks, "XiangMuIDBox", QString(), {130, 76, 130, 22});
    XiangMuIDBox->setVisible(false);
    CheckWBBox = b.Add<QCheckBox>(checks, "CheckWBBox", QStringLiteral("使用外币"), {270, 78, 120, 20},
                                  &T::CheckWBBoxClick);
    WaiBiBox = b.Add<QComboBox>(checks, "WaiBiBox", QString(), {370, 76, 110, 22});
    WaiBiIDBox = b.Add<QComboBox>(checks, "WaiBiIDBox", QString(), {370, 76, 110, 22});
    WaiBiIDBox->setVisible(false);
    CheckCashBox = b.Add<QCheckBox>(checks, "CheckCashBox", QStringLiteral("核算现金流量"), {10, 104, 120, 20});
    CheckJtypeBox = b.Add<QCheckBox>(checks, "CheckJtypeBox", QStringLiteral("使用结算方式"), {130, 104, 120, 20});
    cbxForRetail = b.Add<QCheckBox>(checks, "cbxForRetail", QStringLiteral("零售可用"), {250, 104, 120, 20});
    cbxForRetail->setVisible(false);
    // The boxes start unticked, so their companions start grey, disabled and empty.
    for (QWidget* companion : {static_cast<QWidget*>(EditDanwei), static_cast<QWidget*>(XiangMuBox),
                               static_cast<QWidget*>(WaiBiBox)})
        FollowBox(false, companion);

    auto* memo = b.Add<QGroupBox>(this, "gbMemo", QStringLiteral("用户注解"), {12, 270, 496, 110});
    EditMemo = b.Add<QPlainTextEdit>(memo, "EditMemo", QString(), {10, 20, 476, 80});

    Ok_Button = b.Add<QPushButton>(this, "Ok_Button", QStringLiteral("确定(&Y)"), {330, 392, 80, 26},
                                   &T::OkActionExecute);
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("取消(&C)"), {420, 392, 80, 26},
                                       &T::CloseActionExecute);

    for (QWidget* edit : {static_cast<QWidget*>(EditFull), static_cast<QWidget*>(EditCode),
                          static_cast<QWidget*>(EditName)})
        edit->installEventFilter(this);
    // This covers the three edits above again, which does no harm, since Qt moves a filter that is
    // already installed and does not run it twice. EditMemo is left out so that Return still
    // starts a new line there.
    for (QWidget* child : findChildren<QWidget*>())
        if (child != EditMemo)
            child->installEventFilter(this);
    FormCreate();
}

// Fills the project and currency lists. When a query finds nothing, its check box is disabled
// along with the lists, as ticking it would demand a choice that cannot be made.
void TInfoaForm::LoadFixedLists()
{
    // A failing query does not stop the card from opening. If the first one throws, the currency
    // list is not read either.
    try {
        if (!ReadList(QStringLiteral("SELECT *  FROM AAAAAIJ WHERE ParentID ='00000'  and deleted = 0 "
                                     "order by OrderNo,SelfID"),
                      "LongName", "SelfID", XiangMuBox, XiangMuIDBox)) {
            XiangMuBox->setEnabled(false);
            XiangMuIDBox->setEnabled(false);
            CheckXmBox->setEnabled(false);
        }
        if (!ReadList(QStringLiteral("SELECT *  FROM AAAAAGV where deleted <> '1' order by ForeignId"),
                      "ShortName", "ForeignId", WaiBiBox, WaiBiIDBox)) {
            WaiBiBox->setEnabled(false);
            WaiBiIDBox->setEnabled(false);
            CheckWBBox->setEnabled(false);
        }
    } catch (const std::exception&) {
    }
    // A combo box selects its first entry when filled, so the choice is taken back here. Otherwise
    // CheckAndCollect would accept a project or currency nobody picked.
    XiangMuBox->setCurrentIndex(-1);
    WaiBiBox->setCurrentIndex(-1);
}

// Returns false when the card must not be shown. The lists are loaded first because LoadRow looks
// up the row's project and currency by name in them.
bool TInfoaForm::Prepare()
{
    LoadFixedLists();
    ChangeFlag = false;
    // With F the new subject goes directly under the root and no row is read.
    if (ModeLetter == QLatin1Char('F'))
        ParentID = kRootParentId;
    else if (!PrepareFromRow())
        return false;
    // Hiding the currency widgets does not clear them: a tick loaded from the row is still checked
    // and saved.
    if (!IsConfigOn(88)) {
        WaiBiBox->setVisible(false);
        CheckWBBox->setVisible(false);
    }
    const QString bank = GetSystemAccountID(QStringLiteral("ACCOUNT_CASH_BANK_ID"));
    // Compares the first ten characters, so the bank subject and those below it match. With a bank
    // id of 0000100002, a parent 000010000200003 matches and 0000100003 does not. The test for
    // empty keeps a missing bank id from matching an empty ParentID.
    const bool belowBank = !bank.isEmpty() && ParentID.left(10) == bank.left(10);
    CheckJtypeBox->setVisible(belowBank);
    if (belowBank && ModeLetter == QLatin1Char('A'))
        CheckJtypeBox->setChecked(true);
    cbxForRetail->setVisible(false);
    return true;
}

// Derives ParentID from the chosen row and fills the card as the mode demands. It returns false
// only when a subject with a balance was to be subdivided.
bool TInfoaForm::PrepareFromRow()
{
    try {
        DataSet->SetRecNo(RowNo);
        // For A the new subject becomes a sibling, so the row's parent is taken. Otherwise the
        // row's own id is taken: the parent to be for S, the subject itself for M and R.
        ParentID = FieldText(DataSet, ModeLetter == QLatin1Char('A') ? "ParentID" : "SelfID").trimmed();
    } catch (const std::exception&) {
    }
    if (ModeLetter == QLatin1Char('S')) {
        // Opening and current totals on both sides must be zero within the tolerance. The absolute
        // value matters, since a balance may be negative: with a tolerance of 0.005, -20 blocks
        // the split and 0.001 does not.
        for (const char* balance : {"DEBITTTL00", "LENDTTL00", "DEBITTTL", "LENDTTL"})
            if (std::abs(FieldFloat(DataSet, balance)) > AmountTolerance()) {
                ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("科目还有余额，不能分类！"),
                                QStringLiteral("myok"), QString(), QString());
                return false;
            }
    }
    // Only a parent id of five characters is compared with the income and outlay roots. The list
    // starts at the class the row belongs to, and CheckAndCollect takes the final choice from it.
    if (ModeLetter == QLatin1Char('A') && ParentID.size() == 5) {
        const QString income = GetSystemAccountID(QStringLiteral("ACCOUNT_ROOT_INCOME_ID"));
        const QString outlay = GetSystemAccountID(QStringLiteral("ACCOUNT_ROOT_OUTLAY_ID"));
        if (ParentID == income || ParentID == outlay) {
            Class_Label->setVisible(true);
            Class_ComboBox->setVisible(true);
            Class_ComboBox->setCurrentIndex(ParentID == income ? 0 : 1);
        }
    }
    // Adding with mode 0 leaves the card blank; any other mode goes on and copies the chosen row
    // as a template.
    if (ModeLetter == QLatin1Char('A') && Mode == 0)
        return true;
    LoadRow();
    // From here on ParentID names the subject to change, and SaveSubject passes it as the type id.
    // Copying for A or S leaves the flag false, so those cards add a record.
    if (ModeLetter == QLatin1Char('M'))
        ChangeFlag = true;
    if (ModeLetter == QLatin1Char('R'))
        MakeReadOnly();
    return true;
}

// Copies the row into the widgets. An exception ends the copying silently, and fields not yet
// reached keep what they had.
void TInfoaForm::LoadRow()
{
    try {
        EditFull->setText(FieldText(DataSet, "LongName"));
        EditCode->setText(FieldText(DataSet, "CodeName"));
        EditName->setText(FieldText(DataSet, "ShortName"));
        EditMemo->setPlainText(FieldText(DataSet, "Memo"));
        EditPiyi->setText(FieldText(DataSet, "Bopomofo"));
        cbxForRetail->setChecked(FieldFlag(DataSet, "ForRetail"));
        DriectionBox->setCurrentIndex(FieldText(DataSet, "DIRECTION").trimmed() == "d" ? 0 : 1);
        // A row with a nonzero SYSROW keeps its direction, which the user cannot alter.
        DriectionBox->setEnabled(FieldInt(DataSet, "SYSROW") == 0);
        CheckCashBox->setChecked(FieldInt(DataSet, "CheckMoneySpare") == 1);
        CheckDepBox->setChecked(FieldFlag(DataSet, "CHECKDEP"));
        CheckEtypeBox->setChecked(FieldFlag(DataSet, "CHECKETYPE"));
        CheckClientBox->setChecked(FieldFlag(DataSet, "CHECKCLIENT"));
        CheckBtypeBox->setChecked(FieldFlag(DataSet, "CHECKBTYPE"));
        CheckJtypeBox->setChecked(FieldFlag(DataSet, "CheckJtype"));
        // Called directly so that the exclusion between client and supplier matches the loaded
        // ticks, without relying on setChecked to trigger the handlers.
        CheckClientBoxClick();
        CheckBtypeBoxClick();
        CheckQtyBox->setChecked(FieldFlag(DataSet, "CHECKQTY"));
        // The companion is set up before its text is filled in, because FollowBox empties it when
        // the box is unticked. The project and currency below follow the same order.
        FollowBox(CheckQtyBox->isChecked(), EditDanwei);
        if (CheckQtyBox->isChecked())
            EditDanwei->setText(FieldText(DataSet, "QTYUNIT"));
        CheckXmBox->setChecked(FieldFlag(DataSet, "CheckMtype"));
        FollowBox(CheckXmBox->isChecked(), XiangMuBox);
        if (CheckXmBox->isChecked()) {
            // A name no longer in the list gives -1. The card then shows no choice, and
            // CheckAndCollect asks for one before saving.
            XiangMuBox->setCurrentIndex(XiangMuBox->findText(FieldText(DataSet, "MtypeName")));
            XiangMuIDBox->setCurrentIndex(XiangMuBox->currentIndex());
        }
        CheckWBBox->setChecked(FieldFlag(DataSet, "CheckWaiBi"));
        FollowBox(CheckWBBox->isChecked(), WaiBiBox);
        if (CheckWBBox->isChecked()) {
            WaiBiBox->setCurrentIndex(WaiBiBox->findText(FieldText(DataSet, "WaibiName")));
            WaiBiIDBox->setCurrentIndex(WaiBiBox->currentIndex());
        }
        // Locking has to follow the FollowBox calls above, as they would enable the lists again.
        if (StrToIntSafe(GetSysValue(QStringLiteral("iniover"))) == 1 && ModeLetter == QLatin1Char('M'))
            LockAuxiliaryBoxes();
        if (ModeLetter == QLatin1Char('S')) {
            XiangMuBox->setEnabled(false);
            WaiBiBox->setEnabled(false);
        }
    } catch (const std::exception&) {
    }
}

// Asks a procedure whether the subject is in use and, if so, freezes the auxiliary settings. It
// runs for M only, when ParentID holds the id of the subject itself.
void TInfoaForm::LockAuxiliaryBoxes()
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, SetupCalls::AccountInUse.Code);
    dataSet->Params().ParamByName(QStringLiteral("@prm_TypeId"))->SetValue(ParentID);
    dataSet->Params().ParamByName(QStringLiteral("@Prm_TableName"))->SetValue(QStringLiteral("AAAAAGE"));
    dataSet->Params().ParamByName(QStringLiteral("@Prm_Used"))->SetValue(0);
    dataSet->Execute();
    // The procedure answers through the parameter that went in as 0; any result but 1 leaves the
    // boxes open to change.
    if (dataSet->Params().ParamByName(QStringLiteral("@prm_Used"))->AsInteger() != 1)
        return;
    for (QWidget* box : std::initializer_list<QWidget*>{CheckDepBox, CheckEtypeBox, CheckClientBox,
                                                        CheckBtypeBox, CheckQtyBox, CheckXmBox,
                                                        CheckWBBox, XiangMuBox, WaiBiBox})
        box->setEnabled(false);
}

// Check boxes are not disabled here. Changes to them are not saved, because Ok_Button is disabled
// and EscapeInEdit rejects without asking in mode R.
void TInfoaForm::MakeReadOnly()
{
    for (TExEdit* edit : {EditFull, EditCode, EditName, EditPiyi, EditDanwei})
        edit->setReadOnly(true);
    for (QWidget* widget : std::initializer_list<QWidget*>{XiangMuBox, WaiBiBox, DriectionBox,
                                                           Ok_Button, cbxForRetail})
        widget->setEnabled(false);
}

void TInfoaForm::ShowActionExecute()
{
    MoveToScreenCentre(*this);
    EditFull->setFocus();
}

// Centres the card and puts the focus in the full name each time it is shown.
void TInfoaForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ShowActionExecute();
}

void TInfoaForm::CheckQtyBoxClick() { FollowBox(CheckQtyBox->isChecked(), EditDanwei); }
void TInfoaForm::CheckXmBoxClick() { FollowBox(CheckXmBox->isChecked(), XiangMuBox); }
void TInfoaForm::CheckWBBoxClick() { FollowBox(CheckWBBox->isChecked(), WaiBiBox); }
// Client and supplier accounting exclude each other: ticking one disables the other, and unticking
// enables it again.
void TInfoaForm::CheckClientBoxClick() { CheckBtypeBox->setEnabled(!CheckClientBox->isChecked()); }
void TInfoaForm::CheckBtypeBoxClick() { CheckClientBox->setEnabled(!CheckBtypeBox->isChecked()); }

// Checks the entries in order and stops at the first fault with a message. It also fills blank
// fields and sets ParentID, direction_, projectClassId_ and currencyId_, so it must succeed before
// SaveSubject runs.
bool TInfoaForm::CheckAndCollect()
{
    const QString warning = QStringLiteral("警告！");
    const QString hint = QStringLiteral("提示");
    if (EditFull->text().trimmed().isEmpty())
        return Warn(warning, QStringLiteral("科目全名不能全为空!"), EditFull);
    const QString code = EditCode->text().trimmed();
    if (code.isEmpty())
        return Warn(warning, QStringLiteral("科目编号不能全为空!"), EditCode);
    // Compares with the ASCII digits, so full-width digits are refused along with letters, points
    // and inner blanks.
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Warn(warning, QStringLiteral("科目编号里面不能有非0~9的字母出现！"), EditCode);
    // A blank short name takes the first four bytes of the full name, which is two Chinese
    // characters: 银行存款 gives 银行.
    if (EditName->text().isEmpty())
        EditName->setText(GbkLeft(EditFull->text(), 4));
    if (EditPiyi->text().isEmpty())
        EditPiyi->setText(GetPinYinCode(EditFull->text()));
    direction_ = DriectionBox->currentIndex() == 0 ? QStringLiteral("d") : QStringLiteral("l");
    // The chosen class replaces the parent found by PrepareFromRow. isVisible is true only while
    // the card itself is on screen, so this would be skipped if the check ran before showing it.
    if (ModeLetter == QLatin1Char('A') && Class_ComboBox->isVisible()) {
        ParentID = GetSystemAccountID(Class_ComboBox->currentIndex() == 0
                                          ? QStringLiteral("ACCOUNT_ROOT_INCOME_ID")
                                          : QStringLiteral("ACCOUNT_ROOT_OUTLAY_ID"));
    }
    if (CheckQtyBox->isChecked() && EditDanwei->text().isEmpty())
        return Warn(hint, QStringLiteral("如果您选择了核算数量，就必须录入单位信息！"), EditDanwei);
    // Cleared first, so a project chosen in an earlier failed attempt is not sent after its box
    // has been unticked. The currency below is reset to 0 for the same reason.
    projectClassId_.clear();
    if (CheckXmBox->isChecked()) {
        if (XiangMuBox->currentIndex() < 0)
            return Warn(hint, QStringLiteral("如果您选择了核算项目，就必须选择项目大类信息！"), XiangMuBox);
        XiangMuIDBox->setCurrentIndex(XiangMuBox->currentIndex());
        projectClassId_ = XiangMuIDBox->currentText();
    }
    currencyId_ = 0;
    if (CheckWBBox->isChecked()) {
        if (WaiBiBox->currentIndex() < 0)
            return Warn(hint, QStringLiteral("如果您选择了核算外币，就必须选择外币币种信息！"), WaiBiBox);
        WaiBiIDBox->setCurrentIndex(WaiBiBox->currentIndex());
        currencyId_ = StrToIntSafe(WaiBiIDBox->currentText());
    }
    // Six kinds count towards the limit of three; currency, cash flow and settlement method do
    // not. Department, client and quantity make 3 and pass, and adding a project makes 4 and is
    // refused.
    const int auxiliary = FlagOf(CheckDepBox) + FlagOf(CheckEtypeBox) + FlagOf(CheckClientBox)
                          + FlagOf(CheckBtypeBox) + FlagOf(CheckQtyBox) + FlagOf(CheckXmBox);
    if (auxiliary > 3)
        return Warn(hint,
                    QStringLiteral("辅助核算种类的数量（不包括使用外币和核算现金流量）不能超过三个，"
                                   "请您重新选择！"),
                    nullptr);
    return true;
}

// Sends the card to the procedure for changing or adding and returns true only if it ran without
// an exception and did not refuse. It uses the members CheckAndCollect has set.
bool TInfoaForm::SaveSubject()
{
    try {
        std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
        PrepareProcedure(*dataSet,
                         ChangeFlag ? SetupCalls::ChangeAccount.Code : SetupCalls::AddAccount.Code);
        TParams& params = dataSet->Params();
        auto set = [&](const char* name, const QVariant& value) {
            params.ParamByName(QLatin1String(name))->SetValue(value);
        };
        // Empty texts are replaced by one blank, which Padded then doubles, so the procedure
        // receives two blanks and not an empty string.
        const QString memo = EditMemo->toPlainText().isEmpty() ? QStringLiteral(" ") : EditMemo->toPlainText();
        const QString unit = EditDanwei->text().isEmpty() ? QStringLiteral(" ") : EditDanwei->text();
        // ParentID has two meanings: the subject itself when changing, the parent of the new one
        // when adding. The table name and opening total go along only when adding.
        if (ChangeFlag) {
            set("@prm_TypeId", ParentID);
        } else {
            set("@prm_Parid", ParentID);
            set("@prm_dbname", QStringLiteral("AAAAAGE"));
            set("@prm_Total00", 0.0);
        }
        set("@prm_FullName", Padded(EditFull->text()));
        set("@prm_Name", Padded(EditName->text()));
        set("@prm_UserCode", EditCode->text().trimmed());
        set("@prm_Memo", Padded(memo));
        set("@prm_namepy", EditPiyi->text());
        set("@prm_Direction", direction_);
        set("@prm_CheckCash", FlagOf(CheckCashBox));
        set("@prm_CheckDep", FlagOf(CheckDepBox));
        set("@prm_CheckEtype", FlagOf(CheckEtypeBox));
        set("@prm_CheckClient", FlagOf(CheckClientBox));
        set("@prm_CheckBtype", FlagOf(CheckBtypeBox));
        set("@prm_CheckQty", FlagOf(CheckQtyBox));
        set("@prm_QtyUnit", Padded(unit));
        set("@prm_CheckMtype", FlagOf(CheckXmBox));
        set("@prm_CheckMtypeID", projectClassId_);
        set("@prm_CheckWaiBi", FlagOf(CheckWBBox));
        set("@prm_CheckWaiBiID", currencyId_);
        set("@prm_CheckJtype", FlagOf(CheckJtypeBox));
        set("@prm_ForRetail", FlagOf(cbxForRetail));
        set("@prm_AppCode", 0);
        set("@prm_ErrorMsg", QString(256, QLatin1Char(' ')));
        dataSet->Execute();
        // A negative code is a refusal, explained by the text in @prm_ErrorMsg; zero or more
        // counts as saved.
        if (params.ParamByName(QStringLiteral("@prm_AppCode"))->AsInteger() < 0) {
            ShowMessageForm(QStringLiteral("提示"),
                            InsertLineBreaks(params.ParamByName(QStringLiteral("@prm_ErrorMsg"))->AsString()),
                            QStringLiteral("myok"), QString(), QString());
            return false;
        }
    } catch (const std::exception& error) {
        // A save that failed on its way is not reported as done: the card stays open.
        ShowMessageForm(QStringLiteral("提示"), QString::fromUtf8(error.what()), QStringLiteral("myok"),
                        QString(), QString());
        return false;
    }
    return true;
}

// Nothing is sent unless the checks pass, since && skips SaveSubject after a failure.
bool TInfoaForm::CheckAndSave() { return CheckAndCollect() && SaveSubject(); }

// Closes the card only after a successful save. After a failed check or a refusal it stays open
// with the entries intact.
void TInfoaForm::OkActionExecute()
{
    if (!CheckAndSave())
        return;
    Saved = true;
    accept();
}

void TInfoaForm::CloseActionExecute()
{
    Saved = false;
    reject();
}

// Leaves a read-only card at once. Otherwise it asks whether to save: yes takes the same path as
// the OK button, so a failed check keeps the card open, and no discards the entries.
void TInfoaForm::EscapeInEdit()
{
    if (ModeLetter == QLatin1Char('R')) {
        reject();
        return;
    }
    if (AskToSaveCard(QStringLiteral("Question"))) {
        OkActionExecute();
        return;
    }
    reject();
}

// Sees the keys of the child widgets before they do. Returning true consumes a key; the rest goes
// on to its widget.
bool TInfoaForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Only the three main edits lead to the question about saving. Escape in other widgets is
    // passed on and handled in the usual way.
    if (key == Qt::Key_Escape && (watched == EditFull || watched == EditCode || watched == EditName)) {
        EscapeInEdit();
        return true;
    }
    // Return moves on to the next field, as Tab does. This holds for the buttons too, so Return on
    // Ok_Button does not press it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true only when the card was saved, so the caller can tell whether its data changed. The
// data set stays the caller's, and Prepare moves its current record to rowNo in modes other than
// F.
bool ShowAccountCard(int rowNo, int mode, QChar modeLetter, TClientDataSet* dataSet)
{
    TInfoaForm card(QApplication::activeWindow());
    card.RowNo = rowNo;
    card.Mode = mode;
    card.ModeLetter = modeLetter;
    card.DataSet = dataSet;
    // The four members above must be set before this call, which reads them to fill the card. On
    // false no card appears; PrepareFromRow has already told the user why.
    if (!card.Prepare())
        return false;
    ExecModal(card);
    return card.Saved;
}
