/*
 * Shows one business unit on a card and writes it to the server. FillFromRow copies the dataset
 * row into the controls, and SaveToServer gathers them into a record, saves it and, for a change,
 * runs a further server check. UnitType holds the real type beside the combo box, which has
 * entries for types 0 to 2 only. The base class card supplies the common running of the dialog,
 * and ShowUnitCard is the way in.
 */
#include "setup/InfoCForm.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/Gbk.h"
#include "platform/calls/SetupCalls.h"
#include "setup/SetupServerCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/SqlAccess.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <climits>

namespace {

// The unit was saved but the check after the change refused; its message was shown.
constexpr int kCheckRefused = INT_MIN;
// Counted in GBK bytes, where a Chinese character takes two, so this is room for two of them.
constexpr int kShortNameBytes = 4;

// These types have no entry of their own in the unit type box and cannot be changed there.
bool IsStoreUnit(int unitType) { return unitType == 4 || unitType == 5; }

}  // namespace

TInfoCForm::TInfoCForm(QWidget* owner) : TfrmAccBasicCard(owner, 'B')
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("InfoCForm"));
    setWindowTitle(QStringLiteral("基本信息--单位录入框"));
    setFixedSize(560, 400);
    struct TBox { const char* Caption; const char* Name; int Length; TExEdit* TInfoCForm::*Edit; int Column; };
    const TBox boxes[] = {
        {"单位编号", "UserCodeEdit", 26, &TInfoCForm::UserCodeEdit, 0},
        {"单位全名", "FullNameEdit", 60, &TInfoCForm::FullNameEdit_, 1},
        {"单位简名", "NameEdit", 30, &TInfoCForm::NameEdit, 0},
        {"拼音编码", "EditPiyi", 30, &TInfoCForm::EditPiyi, 1},
        {"税号", "TaxEdit", 50, &TInfoCForm::TaxEdit, 0},
        {"地区", "AreaEdit", 0, &TInfoCForm::AreaEdit, 1},
        {"开户行及账号", "BankEdit", 50, &TInfoCForm::BankEdit, 0},
        {"单位地址", "AddressEdit", 100, &TInfoCForm::AddressEdit, 1},
        {"单位电话", "TelEdit", 60, &TInfoCForm::TelEdit, 0},
        {"单位传真号", "FaxEdit", 30, &TInfoCForm::FaxEdit, 1},
        {"单位邮编", "PostCodeEdit", 50, &TInfoCForm::PostCodeEdit, 0},
        {"联系人", "PersonEdit", 50, &TInfoCForm::PersonEdit, 1},
    };
    int row = 0;
    // The row number grows by the column number, so it moves on only after a right-hand box and
    // each pair shares a line. The fifth box, the tax number, has row 2 and column 0 and lands at
    // x 12, y 74.
    for (const TBox& box : boxes) {
        const int x = box.Column == 0 ? 12 : 286;
        const int y = 14 + row * 30;
        b.Add<QLabel>(this, "", QString::fromUtf8(box.Caption), {x, y, 84, 22});
        this->*box.Edit = LimitedTo(b.Add<TExEdit>(this, box.Name, QString(), {x + 86, y, 170, 22}), box.Length);
        row += box.Column;
    }
    MakeChooser(AreaEdit, [this] { ChooseRecord(QLatin1Char('Z'), AreaID, AreaEdit); });
    b.Add<QLabel>(this, "", QStringLiteral("单位类型"), {12, 194, 84, 22});
    cbxUnitType = WithItems(b.Add<QComboBox>(this, "cbxUnitType", QString(), {98, 194, 170, 22}),
                            {QStringLiteral("所　有"), QStringLiteral("客　户"), QStringLiteral("供应商")});
    Price_Box = WithItems(b.Add<QComboBox>(this, "Price_Box", QString(), {372, 194, 170, 22}),
                          {QStringLiteral("使用预设售价1"), QStringLiteral("使用预设售价2"),
                           QStringLiteral("使用预设售价3"), QStringLiteral("使用预设售价4"),
                           QStringLiteral("使用预设售价5"), QStringLiteral("使用零售价")});
    Price_Box->setVisible(false);
    b.Add<QLabel>(this, "", QStringLiteral("备注"), {12, 224, 84, 22});
    CommentMemo = b.Add<QPlainTextEdit>(this, "CommentMemo", QString(), {98, 224, 444, 120});
    // Connected after the items are in place, so filling the box does not call the handler.
    connect(cbxUnitType, &QComboBox::currentIndexChanged, this, &TInfoCForm::cbxUnitTypeChange);
    PlaceButtons(width(), height());
    FormCreate();
}

void TInfoCForm::FillFromRow()
{
    // Keeps cbxUnitTypeChange quiet while the boxes are set. Without it, going from a customer to
    // a store unit would move the index from 1 to 0 with UnitType already 4, and the store warning
    // would appear though the user had changed nothing.
    filling_ = true;
    UserCodeEdit->setText(Field("CodeName"));
    FullNameEdit_->setText(Field("LongName"));
    if (!(Mode == QLatin1Char('A') && CopyFlag == 1))  // a copy never takes over the short name
        NameEdit->setText(Field("ShortName"));
    EditPiyi->setText(Field("Bopomofo"));
    TaxEdit->setText(Field("TAXNUMBER"));
    AreaEdit->setText(Field("AreaName"));
    AreaID = Field("AreaID");
    BankEdit->setText(Field("BankAcount"));
    AddressEdit->setText(Field("Address"));
    TelEdit->setText(Field("Telephone"));
    FaxEdit->setText(Field("Faxes"));
    PostCodeEdit->setText(Field("Postalcode"));
    PersonEdit->setText(Field("Linkman"));
    Price_Box->setCurrentIndex(GetInOutColumn(QLatin1Char('O'), StrToIntSafe(Field("prepPrice"))));
    CommentMemo->setPlainText(Field("Memo"));
    UnitType = StrToIntSafe(Field("isClient"));
    // Index and type agree for 0 to 2. Types 4 and 5 are shown as entry 0, while UnitType keeps
    // the real value for saving.
    cbxUnitType->setCurrentIndex(UnitType == 1 ? 1 : UnitType == 2 ? 2 : 0);
    filling_ = false;
}

void TInfoCForm::MakeReadOnly()
{
    TfrmAccBasicCard::MakeReadOnly();
    Price_Box->setEnabled(false);
    AreaEdit->Button()->SetEnabled(false);
}

void TInfoCForm::cbxUnitTypeChange()
{
    if (filling_)
        return;
    if (IsStoreUnit(UnitType)) {
        Notify(QStringLiteral("警告！"), QStringLiteral("此往来单位类型为门店，不能更改!"));
        // Setting the index back would signal another change and show the warning again, so
        // signals are blocked until the return. UnitType is left as it was.
        const QSignalBlocker blocker(cbxUnitType);
        cbxUnitType->setCurrentIndex(0);
        return;
    }
    UnitType = cbxUnitType->currentIndex();
}

QString TInfoCForm::StatusText(int status) const
{
    switch (status) {
    case -2: return QStringLiteral("此记录还有应付款！");
    case -5: return QStringLiteral("已经完成开账，不能修改应收应付！");
    case -9:
        return QStringLiteral("此记录的编号和全名与其它记录相同，与你的配置不符！\r"
                              "请更改记录或在基本信息设置模块更改配置！");
    // An empty text, so this status brings no wording of its own.
    case -10: return QString();
    default: return TfrmAccBasicCard::StatusText(status);
    }
}

int TInfoCForm::SaveToServer()
{
    // The derived short name is written into the box, so the user sees it and the record below
    // picks it up from there.
    if (IsBlankStr(NameEdit->text()))
        NameEdit->setText(GbkLeft(FullNameEdit_->text().trimmed(), kShortNameBytes));
    SetupServer::TBusinessUnitRecord record;
    record.ModifyFlag = ModifyFlag;
    record.Id = RecordId;
    record.FullName = FullNameEdit_->text().trimmed();
    record.ShortName = NameEdit->text().trimmed();
    record.Code = UserCodeEdit->text().trimmed();
    record.Telephone = TelEdit->text();
    record.Address = AddressEdit->text();
    record.PostalCode = PostCodeEdit->text();
    record.Contact = PersonEdit->text();
    record.TaxNumber = TaxEdit->text();
    record.Bank = BankEdit->text();
    record.Memo = CommentMemo->toPlainText();
    record.Pinyin = PinyinCode();
    // Taken from the member, not from the box, because a store unit shows index 0 there and would
    // lose its type.
    record.UnitType = UnitType;
    // AreaID can still hold the earlier area after the text has been cleared, so an empty box
    // decides that no area is saved.
    record.AreaId = AreaEdit->text().isEmpty() ? QString() : AreaID;
    record.Fax = FaxEdit->text();
    record.PriceColumn = GetInOutColumn(QLatin1Char('I'), Price_Box->currentIndex());
    const int status = SetupServer::SaveBusinessUnit(*DataModule1->GetServer(), record);
    // The extra check runs only for a successful save with ModifyFlag 1. A negative status is
    // returned unchanged for StatusText to explain.
    if (status < 0 || ModifyFlag != 1)
        return status;
    // A refusal here replaces the good status with one that no case of StatusText shares, although
    // the save itself is done.
    return CheckChangedUnit() ? status : kCheckRefused;
}

// The server's check of a changed unit (AAAABHW); its refusal is shown, the unit stays saved.
bool TInfoCForm::CheckChangedUnit()
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, SetupCalls::CheckChangedUnit.Code);
    TParams& params = dataSet->Params();
    params.ParamByName(QStringLiteral("@prm_BasicType"))->SetValue(QStringLiteral("C"));
    params.ParamByName(QStringLiteral("@prm_OperatID"))->SetValue(GetCurrentUserID());
    params.ParamByName(QStringLiteral("@prm_TypeID"))->SetValue(RecordId);
    // The code and the message go in with starting values and are read back after Execute. A code
    // of 0 or more passes, a negative one refuses.
    params.ParamByName(QStringLiteral("@prm_AppCode"))->SetValue(0);
    params.ParamByName(QStringLiteral("@prm_ErrorMsg"))->SetValue(QString(256, QLatin1Char(' ')));
    dataSet->Execute();
    if (params.ParamByName(QStringLiteral("@prm_AppCode"))->AsInteger() >= 0)
        return true;
    Notify(QStringLiteral("提示"),
           InsertLineBreaks(params.ParamByName(QStringLiteral("@prm_ErrorMsg"))->AsString()));
    return false;
}

bool ShowUnitCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet)
{
    TInfoCForm card(QApplication::activeWindow());
    // The card lives only for this call; RunCard must finish with it before the function returns.
    return RunCard(card, recNo, copyFlag, mode, dataSet);
}
