/*
 * Records that a fixed asset leaves the books: the user picks an asset, a date within the period
 * and a way of decrease, and confirming makes the voucher and then saves the decrease. Prepare
 * must run before the dialog is shown, as it sets the ids and the view-only state the handlers
 * rely on. AssetID, ModeID and VoucherID carry the choices from the pickers to MakeVoucher and
 * Save. Lookups share the one dataset cdsExecSql, so each new one replaces the rows of the last.
 * Result is filled by a successful save and handed to the caller.
 */
#include "fixedassets/FixDecEdit.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "fixedassets/FixSelectBasicInfo.h"
#include "fixedassets/FixedAssetServerCalls.h"
#include "platform/ClientDataSet.h"
#include "platform/Gbk.h"
#include "platform/calls/FixedAssetCalls.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kHint = QStringLiteral("提示信息");
constexpr int kAssetVouchersSwitch = 85;

void Say(const QString& text, const QString& caption = kHint)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

}  // namespace

TfrmFixDecEdit::TfrmFixDecEdit(QWidget* parent) : TfrmBaseEditForm(parent)
{
    using T = TfrmFixDecEdit;
    TWindowBuilder b(this);
    b.Window("frmFixDecEdit", QStringLiteral("固定资产减少"), {400, 268});
    b.Add<QLabel>(this, "Label1", QStringLiteral("资产编号:"), {20, 22, 80, 18});
    etUserCode = b.Add<TExEdit>(this, "etUserCode", QString(), {104, 20, 270, 22});
    b.Add<QLabel>(this, "Label2", QStringLiteral("资产名称:"), {20, 54, 80, 18});
    etName = b.Add<TExEdit>(this, "etName", QString(), {104, 52, 270, 22});
    b.Add<QLabel>(this, "Label3", QStringLiteral("减少日期:"), {20, 86, 80, 18});
    dtpDate = b.Add<QDateEdit>(this, "dtpDate", QString(), {104, 84, 270, 22});
    b.Add<QLabel>(this, "Label4", QStringLiteral("减少方式:"), {20, 118, 80, 18});
    dtAddminu = b.Add<TExEdit>(this, "dtAddminu", QString(), {104, 116, 270, 22});
    b.Add<QLabel>(this, "Label5", QStringLiteral("清理原因:"), {20, 150, 80, 18});
    dtComment = b.Add<TExEdit>(this, "dtComment", QString(), {104, 148, 270, 22});
    lblClearnin = b.Add<QLabel>(this, "Label6", QStringLiteral("清理收入:"), {20, 182, 80, 18});
    dtClearnin = b.Add<TExEdit>(this, "dtClearnin", QString(), {104, 180, 100, 22});
    lblClearnout = b.Add<QLabel>(this, "Label7", QStringLiteral("清理费用:"), {212, 182, 70, 18});
    dtClearnout = b.Add<TExEdit>(this, "dtClearnout", QString(), {284, 180, 90, 22});
    bbVoucher = b.Add<QPushButton>(this, "bbVoucher", QStringLiteral("记账凭证(&P)"), {20, 224, 100, 25},
                                   &T::bbVoucherClick);
    bbYes = b.Add<QPushButton>(this, "bbYes", QStringLiteral("确定(&O)"), {206, 224, 80, 25}, &T::bbYesClick);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("取消(&C)"), {294, 224, 80, 25}, &T::bbCancelClick);
    // The two amounts are hidden but still live: Prepare loads them and Save hands them on in
    // Result. The casts give the list one element type, since labels and edits differ.
    for (QWidget* hidden : {static_cast<QWidget*>(lblClearnin), static_cast<QWidget*>(dtClearnin),
                            static_cast<QWidget*>(lblClearnout), static_cast<QWidget*>(dtClearnout)})
        hidden->hide();
    dtpDate->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    dtpDate->setCalendarPopup(true);
    // The name is filled from the chosen asset, so it can't be typed.
    etName->setEnabled(false);
    dtComment->setMaxLength(200);
    for (TExEdit* picker : {etUserCode, dtAddminu}) {
        picker->Button()->SetVisible(true);
        // Lets eventFilter see Enter and double clicks in the two picker boxes before the boxes
        // do.
        picker->installEventFilter(this);
    }
    // The text must come from the picker, because ModeID is set there and typed text would leave
    // it unchanged.
    dtAddminu->setReadOnly(true);
    etUserCode->OnButtonClick = [this](QObject*) { etUserCodeButtonClick(); };
    dtAddminu->OnButtonClick = [this](QObject*) { dtAddminuButtonClick(); };
    cdsExecSql = new TClientDataSet(this);
    cdsExecSql->setObjectName(QStringLiteral("cdsExecSql"));
    cdsExecSql->SetProviderName(QStringLiteral("QueryProvider2"));
    cdsExecSql->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

TfrmFixDecEdit::~TfrmFixDecEdit() = default;

// False means either a failed query or no rows; callers can't tell them apart. Fields have to be
// read before the next call, which overwrites the dataset.
bool TfrmFixDecEdit::Lookup(const QString& sql)
{
    return OpenSQL(sql, cdsExecSql) && !cdsExecSql->IsEmpty();
}

// An id of 0 starts a new decrease with today's login date; another id loads that decrease. Boxes
// disabled for viewing aren't enabled again here, so a dialog is meant for one Prepare, as
// ShowFixDecEdit uses it.
void TfrmFixDecEdit::Prepare(int decreaseId, bool viewOnly)
{
    DecreaseID = decreaseId;
    ViewOnly = viewOnly;
    // The button also steers Save, which insists on a voucher only while it is visible.
    bbVoucher->setVisible(GetSysValue(QStringLiteral("FixAndCW")).trimmed() != QLatin1String("1"));
    AssetID = ModeID = VoucherID = 0;
    Clearnin = Clearnout = 0;
    for (TExEdit* box : {etUserCode, etName, dtAddminu, dtComment, dtClearnin, dtClearnout})
        box->clear();
    dtpDate->setDate(GetLoginDate());
    // The asset of an existing decrease is fixed; the picker tests this same flag.
    etUserCode->setReadOnly(decreaseId != 0);
    if (decreaseId != 0
        && Lookup(QStringLiteral("Select * From AAAAAIB a , AAAAAID b where a.fixcode = b.BillID and a.BillID =%1"
                                 " Order By a.BillID")
                      .arg(decreaseId))) {
        const auto text = [&](const char* field) { return cdsExecSql->FieldByName(QString::fromLatin1(field))->AsString(); };
        // The joined row's BillID is the decrease's own; the card's id is its fixcode.
        AssetID = text("fixcode").toInt();
        VoucherID = text("acountcode").toInt();
        etUserCode->setText(text("CodeName").trimmed());
        etName->setText(text("LongName").trimmed());
        dtComment->setText(text("comment").trimmed());
        // The first ten characters are the yyyy-MM-dd part; a time after them would make the ISO
        // date parse fail.
        dtpDate->setDate(QDate::fromString(text("Date").trimmed().left(10), Qt::ISODate));
        Clearnin = StrToFloatSafe(2, text("Clearnin"));
        Clearnout = StrToFloatSafe(2, text("Clearnout"));
        dtClearnin->setText(RoundByKind(3, Clearnin));
        dtClearnout->setText(RoundByKind(3, Clearnout));
        ModeID = text("AddminusID").trimmed().toInt();
        // Comes last because it replaces the joined row in the shared dataset; every field of that
        // row has been read by now.
        if (Lookup(QStringLiteral("Select * From AAAAAIA where [IndexID]= %1").arg(ModeID)))
            dtAddminu->setText(cdsExecSql->FieldByName(QStringLiteral("LongName"))->AsString().trimmed());
    }
    if (viewOnly) {
        for (QWidget* box : {static_cast<QWidget*>(dtpDate), static_cast<QWidget*>(dtAddminu),
                             static_cast<QWidget*>(etName), static_cast<QWidget*>(dtComment),
                             static_cast<QWidget*>(dtClearnin), static_cast<QWidget*>(dtClearnout)})
            box->setEnabled(false);
        // Left enabled but read-only, unlike the boxes above; the read-only flag is what stops the
        // asset picker.
        etUserCode->setReadOnly(true);
    }
}

bool TfrmFixDecEdit::eventFilter(QObject* watched, QEvent* e)
{
    const bool picker = watched == etUserCode || watched == dtAddminu;
    // The cast to QKeyEvent is reached only after the type test, by the short circuit of &&.
    const bool enter = e->type() == QEvent::KeyPress
                       && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return
                           || static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter);
    // Enter opens the picker here and, being swallowed, never reaches keyPressEvent, which would
    // move the focus. The click methods make their own read-only tests, so none is needed here.
    if (picker && (e->type() == QEvent::MouseButtonDblClick || enter)) {
        if (watched == etUserCode)
            etUserCodeButtonClick();
        else
            dtAddminuButtonClick();
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, e);
}

void TfrmFixDecEdit::etUserCodeButtonClick()
{
    if (etUserCode->isReadOnly())
        return;
    const TAccBaseRecord chosen = SelectFixBasicInfo(u'N', 0);
    // An empty id means nothing was chosen. The members change only after the asset has passed, so
    // a refusal leaves the former choice whole.
    if (chosen.SelfID.trimmed().isEmpty() || !AssetEligible(chosen.SelfID.toInt()))
        return;
    AssetID = chosen.SelfID.toInt();
    etUserCode->setText(chosen.CodeName);
    etName->setText(chosen.LongName);
}

// Decides whether the asset may leave in this period. A fully used one may at once: a life of 60
// with 60 used leaves 0. With 24 used, 36 are left and a row in AAAAAIC for this period is
// required. Failing that, the message depends on whether the asset itself was added in this
// period.
bool TfrmFixDecEdit::AssetEligible(int assetId)
{
    const int period = GetCurrentPeriod();
    // Just the existence of the row counts; deptype isn't read. An unknown asset is refused
    // without a message.
    if (!Lookup(QStringLiteral("Select deptype from AAAAAID where isbaseinfo = 0 and BillID =%1").arg(assetId)))
        return false;
    if (!Lookup(QStringLiteral("select f.pmonth-f.Amonth as months from AAAAAID f where f.IsBaseInfo = 0  and "
                               "f.BillID =%1 group by f.BillID,f.pmonth,f.Amonth ")
                    .arg(assetId)))
        return false;
    if (StrToFloatSafe(2, cdsExecSql->FieldByName(QStringLiteral("months"))->AsString()) <= 0)
        return true;
    if (Lookup(QStringLiteral("Select * From AAAAAIC where FixCode = %1 and Period = %2").arg(assetId).arg(period)))
        return true;
    if (Lookup(QStringLiteral("select * from AAAAAID where IsBaseInfo = 0  and  BillID = %1 and Period = %2")
                   .arg(assetId)
                   .arg(period)))
        Say(QStringLiteral("此固定资产为本期新增，不能做固定资产减少，请直接删除!"));
    else
        Say(QStringLiteral("此固定资产没有计提折旧请计提后再做固定资产减少!"));
    return false;
}

void TfrmFixDecEdit::dtAddminuButtonClick()
{
    if (ViewOnly)
        return;
    // The way of decrease is stored as an id, with its name shown in the box; both are set
    // together.
    const TAccBaseRecord chosen = SelectFixBasicInfo(u'A', 1);
    if (chosen.SelfID.trimmed().isEmpty())
        return;
    dtAddminu->setText(chosen.LongName);
    ModeID = chosen.SelfID.toInt();
}

bool TfrmFixDecEdit::DateInPeriod()
{
    QString start, end;
    // When the period's dates can't be had, the date is let through instead of blocking the save.
    if (!GetPeriodDates(GetSysValue(QStringLiteral("period")).toInt(), start, end))
        return true;
    const int day = DateStrToInt(dtpDate->date().toString(QStringLiteral("yyyy-MM-dd")), false);
    // Both ends belong to the period: for 1 to 31 March, the 1st and the 31st are accepted.
    if (day >= DateStrToInt(start, false) && day <= DateStrToInt(end, false))
        return true;
    ShowSystemMessageBox(QStringLiteral("减少日期必须在本会计期间内。"), QStringLiteral("提示"), MB_OK, MB_ICONINFORMATION);
    dtpDate->setFocus();
    return false;
}

bool TfrmFixDecEdit::MakeVoucher()
{
    // A voucher already there is kept. So when Save fails and the user confirms again, no second
    // voucher is made, and an existing decrease keeps the one it was loaded with.
    if (VoucherID != 0)
        return true;
    FixedAssetServer::TDecreaseVoucherFigures figures;
    if (Lookup(QStringLiteral(" SELECT f.CodeName, f.[date], f.LongName, f.DepartmentID, f.BillID, f.oriTotal,  "
                              "f.Hisdep as deptotal,f.Lessfix FROM AAAAAID f  where f.BillID = %1")
                   .arg(AssetID))) {
        const auto text = [&](const char* field) { return cdsExecSql->FieldByName(QString::fromLatin1(field))->AsString(); };
        figures.AssetName = text("LongName").trimmed();
        figures.OriTotal = StrToFloatSafe(2, text("oriTotal"));
        figures.Hisdep = StrToFloatSafe(2, text("deptotal"));
        figures.LessFix = StrToFloatSafe(2, text("Lessfix"));
        // Copied out before the next Lookup, which replaces the asset's row. The asset holds the
        // department's index, while the voucher wants its SelfID, hence the second query.
        const QString department = text("DepartmentID").trimmed();
        if (Lookup(QStringLiteral("Select * From AAAAABS where [IndexID]= %1").arg(department.toInt())))
            figures.DepartmentSelfID = cdsExecSql->FieldByName(QStringLiteral("SelfID"))->AsString().trimmed();
    }
    figures.Date = dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    figures.Period = GetSysValue(QStringLiteral("period")).toInt();
    figures.OperatorId = GetCurrentUserID();
    figures.AssetId = AssetID;
    QString error;
    const int status = FixedAssetServer::MakeDecreaseVoucher(*DataModule1->GetServer(), figures, error);
    // Only -1 is a failure here; other values are taken as the voucher code. A code of 0 or less
    // is caught later by Save, if the voucher button is visible.
    if (status == -1) {
        Say(QStringLiteral("调用记账凭证出错，错误原因：") + error + QStringLiteral("，请重新运行固定资产减少，"));
        return false;
    }
    VoucherID = status;
    return true;
}

bool TfrmFixDecEdit::Save()
{
    // isVisible is true only while the dialog itself is on screen, so this test works during the
    // modal run and would be skipped before it.
    if (bbVoucher->isVisible() && VoucherID <= 0) {
        Say(QStringLiteral("你没有过账记账凭证！"));
        return false;
    }
    std::unique_ptr<TQueryDataSet> qdsDec = NewProcedureDataSet();
    // Shares the procedure for asset cards, with the type "D". Some parameters therefore carry
    // other things than their names say: @FixTypeID takes the asset's id and @Stockplace the
    // reason for the decrease.
    PrepareProcedure(*qdsDec, QString::fromLatin1(FixedAssetCalls::SaveAssetCard.Code));
    TParams& params = qdsDec->Params();
    const auto set = [&](const char* name, const QVariant& value) {
        params.ParamByName(QString::fromLatin1(name))->SetValue(value);
    };
    set("@szType", QStringLiteral("D"));
    set("@BillID", DecreaseID);
    set("@CodeName", etUserCode->text());
    set("@Date", QDateTime(dtpDate->date(), QTime()));
    set("@FixTypeID", AssetID);
    set("@Addminus", ModeID);
    set("@Stockplace", dtComment->text().trimmed());
    set("@period", GetCurrentPeriod());
    set("@acountcode", VoucherID);
    // The parameters of a card that mean nothing for a decrease still get a value, empty text or
    // zero according to their type.
    for (const char* empty : {"@LongName", "@Stand", "@Deptype", "@Gunite", "@Depatypeid"})
        set(empty, QString());
    for (const char* zero : {"@DepartmentID", "@StateID", "@OriTotal", "@Hisdep", "@Netvalue", "@Pvalrate", "@Pvalue",
                             "@Pmonth", "@Amonth", "@Monthrate", "@Monthdep", "@Deleted", "@WorkUnite", "@DoFixDep",
                             "@LessFix", "@isStart"})
        set(zero, 0);
    qdsDec->Execute();
    const int billId = ProcedureReturnValue(*qdsDec);
    // -1 and -2 are the refusals; another value is the id of the saved decrease and goes into
    // Result.
    if (billId == -1 || billId == -2) {
        Say(billId == -1 ? QStringLiteral("数据库修改失败！") : QStringLiteral("有相同名称或编号存在,请重新输入！"));
        return false;
    }
    // A BillID other than 0 also tells bbCancelClick that the decrease was saved and its voucher
    // must stay.
    Result.BillID = billId;
    Result.CodeName = GbkLeft(etUserCode->text(), 30);
    Result.LongName = GbkLeft(etName->text(), 30);
    Result.Date = DateStrToInt(dtpDate->date().toString(QStringLiteral("yyyy-MM-dd")), false);
    Result.Clearnin = GbkLeft(RoundByKind(3, Clearnin), 30);
    Result.AddminusID = ModeID;
    Result.Addminus = GbkLeft(dtAddminu->text(), 30);
    Result.Clearnout = GbkLeft(RoundByKind(3, Clearnout), 20);
    // Result gets a shortened copy; the procedure above received the whole comment, which may be
    // up to 200 characters long.
    Result.Comment = GbkLeft(dtComment->text(), 40);
    return true;
}

void TfrmFixDecEdit::bbYesClick()
{
    // Nothing is checked or written when viewing, so Result stays as it was.
    if (ViewOnly) {
        accept();
        return;
    }
    if (etUserCode->text().trimmed().isEmpty()) {
        Say(QStringLiteral("请选择固定资资产编号！"));
        return;
    }
    if (dtAddminu->text().trimmed().isEmpty()) {
        Say(QStringLiteral("请选择增减方式！"));
        return;
    }
    // The order matters: the voucher bears the chosen date, so the date is checked first, and Save
    // sends the voucher's code, so the voucher precedes it. The first failure stops the rest and
    // leaves the dialog open.
    if (!DateInPeriod() || !MakeVoucher() || !Save())
        return;
    accept();
}

void TfrmFixDecEdit::bbVoucherClick()
{
    // A new decrease has no voucher until it is confirmed.
    if (VoucherID == 0) {
        Say(QStringLiteral("需要保存后才能查看到固定资产记账凭证。"));
        return;
    }
    if (!IsConfigOn(kAssetVouchersSwitch)) {
        Say(QStringLiteral("财务控制中不能自动接收固定资产产生的凭证，因此不能查看凭证！"), QStringLiteral("提示"));
        return;
    }
    // VoucherID is a voucher code, so AssetVoucherOfCode translates it before the window is
    // opened.
    Services().Vouchers.OpenVoucherWindow(1000, FixedAssetServer::AssetVoucherOfCode(VoucherID), u'D',
                                          ViewOnly ? u'V' : u'F', u'N');
}

void TfrmFixDecEdit::bbCancelClick()
{
    // A voucher made for a decrease that is then given up goes with it.
    if (DecreaseID == 0 && Result.BillID == 0 && VoucherID > 0) {
        AppServer& server = *DataModule1->GetServer();
        // The second call is made only if the first didn't return -1, and the id is dropped only
        // when both went through. The dialog closes either way.
        if (FixedAssetServer::CancelNewAssetCard(server, VoucherID) != -1
            && FixedAssetServer::CancelNewAssetItems(server, VoucherID) != -1)
            VoucherID = 0;
    }
    reject();
}

// Enter moves on to the next box. Escape always ends in one of the two buttons: yes runs the full
// save with its checks, no runs bbCancelClick and not a plain reject, so that a voucher made
// meanwhile is taken back.
void TfrmFixDecEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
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

void ShowFixDecEdit(int decreaseId, bool viewOnly, TFixDecInfo& result)
{
    TfrmFixDecEdit card(QApplication::activeWindow());
    card.Prepare(decreaseId, viewOnly);
    ExecModal(card);
    // Copied whether the dialog was confirmed or cancelled. After a cancel or a mere view it holds
    // the values Result started with, so the caller's former contents are overwritten in those
    // cases too.
    result = card.Result;
}
