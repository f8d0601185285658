/*
 * Opens one fixed asset for a change or a devaluation and writes the outcome as a record of kind
 * 'C' or 'D'. The change card notes its starting amounts when first shown, the devaluation card
 * its starting reserve; on saving, the difference from that start decides whether a voucher is
 * made. The voucher comes before the record, because its code is kept in AcountCode and sent along
 * by SaveAssetChangeRecord. The devaluation card derives from the change card and keeps its button
 * and voucher dataset, but has its own locked boxes, starting value and save.
 */
#include "fixedassets/FixChangeCard.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "fixedassets/FixedAssetServerCalls.h"
#include "platform/calls/FixedAssetCalls.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>

namespace {

const QString kHint = QStringLiteral("提示信息");
const QString kNotice = QStringLiteral("提示");

void Say(const QString& caption, const QString& text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

// The strict reading of an amount box: EConvertError for text that is no number.
long double StrictAmount(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("“%1”不是有效的数字。").arg(text).toStdString());
    return value;
}

// Empty text, a fraction such as "12.5" and a number too large for int all give 0, which the life
// check in Save then counts as no months.
int IntegerOr0(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// While this holds, the Save of either card ends at once, with neither a voucher nor a record
// written.
bool AssetsApartFromVouchers()
{
    return GetSysValue(QStringLiteral("FixAndCW")).trimmed() == QLatin1String("1");
}

QString LoginDateText()
{
    return GetLoginDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Net value less residual value, each box read as kind 2, not below 0.
bool NetAboveResidual(const TfrmFixCardNew& card)
{
    // With an original value of 1000, depreciation 900, reserve 0 and residual 100 the rest is 0
    // and passes; a reserve of 50 makes it -50 and is refused. The small tolerance keeps rounding
    // noise in the doubles from refusing an exact 0.
    const double rest = StrToFloatSafe(2, card.mkOriTotal->text()) - StrToFloatSafe(2, card.mkHisdep->text())
                        - StrToFloatSafe(2, card.REditLess->text()) - StrToFloatSafe(2, card.mkPvalue->text());
    if (rest < -0.000001) {
        Say(kNotice, QStringLiteral("固定资产净值减预计净残值必须大于0"));
        return false;
    }
    return true;
}

bool AskToSave()
{
    // The form answers with the name of the pressed button; an answer other than "myok" counts as
    // no.
    return ShowMessageForm(kHint, QStringLiteral("是否保存才编辑的基本信息？"), QStringLiteral("myokcancel"), QString(),
                           QString())
           == QLatin1String("myok");
}

// Runs a save of the card; a box that holds no number ends it with its message.
void Guarded(const std::function<void()>& save)
{
    // Only EConvertError ends here; another exception passes on to the caller. The save is left at
    // the failing box, so the steps after it don't run.
    try {
        save();
    } catch (const EConvertError& error) {
        ShowMessageForm(QStringLiteral("错误"), QString::fromStdString(error.what()), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
    }
}

}  // namespace

int SaveAssetChangeRecord(TfrmFixCardNew& card, QChar kind)
{
    // Must come first: many of the parameters below are taken from the card's members, such as
    // OriTotal and Pmonth, and not from its boxes.
    card.ReadCardValues();
    const int period = StrToIntSafe(GetSysValue(QStringLiteral("period")));
    // Unlike NetAboveResidual, this leaves out the residual value in mkPvalue, so it is the weaker
    // of the two tests and still guards a caller that hasn't made the other.
    const double net = StrToFloatSafe(2, card.mkOriTotal->text()) - StrToFloatSafe(2, card.mkHisdep->text())
                       - StrToFloatSafe(2, card.REditLess->text());
    if (net < -0.000001) {
        Say(kNotice, QStringLiteral("固定资产净值必须大于0"));
        return -1;
    }
    // The dataset that held the loaded card is reused for the save, so after this its rows are
    // gone and the texts must come from the boxes.
    TQueryDataSet& query = *card.qdsCard;
    query.Close();
    PrepareProcedure(query, QString::fromLatin1(FixedAssetCalls::SaveAssetChange.Code));
    TParams& params = query.Params();
    const auto set = [&](const char* name, const QVariant& value) {
        params.ParamByName(QString::fromLatin1(name))->SetValue(value);
    };
    const QString name = card.mkfullName->text().trimmed();
    set("@szCurOperateID", GetCurrentUserID());
    set("@BillID", 0);
    set("@FixCode", StrToIntSafe(card.FixID));
    set("@DepartmentID", card.DepartmentID);
    set("@StateID", card.StateID);
    set("@OriTotal", card.OriTotal);
    set("@Pvalrate", card.Pvalrate);
    set("@Pvalue", card.Pvalue);
    set("@Deptype", card.cbxDeptype->currentText());
    set("@Pmonth", card.Pmonth);
    set("@Depatypeid", card.Depatypeid);
    set("@DoFixDep", !card.CbxIsDec->isChecked());
    set("@LessFix", StrToFloatSafe(2, card.REditLess->text()));
    set("@acountcode", card.AcountCode);
    set("@Comment", QStringLiteral("固定资产") + name + (kind == u'C' ? QStringLiteral("变更") : QStringLiteral("减值")));
    set("@period", period);
    set("@Year", GetAccountYear());
    set("@Monthrate", StrToFloatSafe(2, card.mkMonthrate->text()));
    set("@Monthdep", StrToFloatSafe(2, card.mkMonthdep->text()));
    set("@Netvalue", StrToFloatSafe(2, card.mkNetValue->text()));
    set("@ChangeType", QString(kind));
    set("@StockPlace", card.mkStockPlace->text());
    query.Execute();
    const int status = ProcedureReturnValue(query);
    // Just these two statuses have a message. Another negative status is returned silently, and
    // both Save methods keep the card open for it, as they accept from 0 upwards.
    if (status == -1)
        Say(kHint, QStringLiteral("数据库修改失败！"));
    else if (status == -2)
        Say(kHint, QStringLiteral("有相同编号存在,请重新输入！"));
    return status;
}

TfrmFixChangeCard::TfrmFixChangeCard(QWidget* parent) : TfrmFixCardNew(parent)
{
    setObjectName(QStringLiteral("frmFixChangeCard"));
    setWindowTitle(QStringLiteral("固定资产变更卡片"));
    TWindowBuilder b(this);
    bbYes = b.Add<QPushButton>(this, "bbYes", QStringLiteral("保存(&S)"), {420, 436, 100, 26}, &TfrmFixChangeCard::bbYesClick);
    qdsVoucher = new TQueryDataSet(this);
    qdsVoucher->setObjectName(QStringLiteral("qdsVoucher"));
    qdsVoucher->SetProviderName(TQueryDataSet::kProviderName);
    qdsVoucher->SetRemoteServer(DataModule1->ComConnect);
}

TfrmFixChangeCard::~TfrmFixChangeCard() = default;

// The dataset is closed before the card's query is prepared on it again.
bool TfrmFixChangeCard::OpenCard()
{
    qdsCard->Close();
    return PrepareCardQuery();
}

// The reserve REditLess is locked here because it belongs to the devaluation card.
void TfrmFixChangeCard::SetCardState()
{
    Disable({mkUserCode, mkfullName, mkTypeName, mkStand, mkAddMinus, mkHisdep, REditLess, mkNetValue, dtpDate,
             mkAMonth, mkJobUnit, mkMonthrate, mkMonthdep});
}

void TfrmFixChangeCard::showEvent(QShowEvent* e)
{
    TfrmFixCardNew::showEvent(e);
    // Qt sends a show event again when a window is shown anew. Without this flag the starting
    // values would be replaced by edited ones, and the next save would find no difference and make
    // no voucher.
    if (Shown)
        return;
    Shown = true;
    Guarded([&] {
        ShownOriTotal = StrictAmount(mkOriTotal->text());
        ShownPvalue = StrictAmount(mkPvalue->text());
    });
}

// Enter moves to the next box instead of pressing a button. Escape always asks: yes saves, and the
// card stays open if a check refuses; no closes it without saving.
void TfrmFixChangeCard::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        if (AskToSave())
            bbYesClick();
        else
            reject();
        return;
    }
    TfrmFixCardNew::keyPressEvent(e);
}

bool TfrmFixChangeCard::CheckBookValueChanged(long double& delta)
{
    // Signed: 10000 when shown and 12000 now gives 2000, while 9000 now gives -1000. A false
    // result stops only the voucher; Save goes on to write the record.
    delta = StrictAmount(mkOriTotal->text()) - ShownOriTotal;
    if (delta > -0.000001L && delta < 0.000001L) {
        ShowMessageForm(QStringLiteral("制作凭证"), QStringLiteral("账面价值未发生变化不需要制作凭证"),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    return true;
}

TQueryDataSet& TfrmFixChangeCard::VoucherQuery()
{
    return *qdsVoucher;
}

// Save is virtual, so this one handler serves both cards and catches the strict readings of
// either.
void TfrmFixChangeCard::bbYesClick()
{
    Guarded([&] { Save(); });
}

// The checks run before the voucher is made, so a refused card leaves nothing behind in the books.
void TfrmFixChangeCard::Save()
{
    if (AssetsApartFromVouchers()) {
        Say(kHint, QStringLiteral("固定资产与凭证分开不在此处制作凭证。"));
        return;
    }
    const QString date = LoginDateText();
    const int period = StrToIntSafe(GetSysValue(QStringLiteral("period")));
    if (!NetAboveResidual(*this))
        return;
    // A life of 60 with 60 already used leaves 0 and is refused; 61 would pass. Method index 0 has
    // no such limit, and index 1 counts an amount of work, hence its own message.
    if (cbxDeptype->currentIndex() != 0 && IntegerOr0(mkPMonth->text()) - IntegerOr0(mkAMonth->text()) <= 0) {
        Say(kNotice, cbxDeptype->currentIndex() == 1 ? QStringLiteral("能使用的工作量必须大于0。")
                                                     : QStringLiteral("能使用的月分必须大于0。"));
        mkPMonth->setFocus();
        return;
    }
    if (mkDepatype->text().isEmpty()) {
        Say(kNotice, QStringLiteral("必须填写固定资产对应折旧科目。"));
        return;
    }
    long double delta = 0;
    if (CheckBookValueChanged(delta)) {
        TQueryDataSet& query = VoucherQuery();
        PrepareProcedure(query, QString::fromLatin1(FixedAssetCalls::MakeAdditionVoucher.Code));
        // The difference goes through the procedure for additions, with the signed delta as
        // @SumTo.
        TParams& params = query.Params();
        const auto set = [&](const char* name, const QVariant& value) {
            params.ParamByName(QString::fromLatin1(name))->SetValue(value);
        };
        set("@cType", QStringLiteral("A"));
        set("@Date", date);
        set("@Period", period);
        set("@AuditingMan", GetCurrentUserID());
        set("@AccountID", QString());
        set("@SumTo", double(delta));
        set("@szTmp", mkfullName->text().trimmed() + QStringLiteral("->变更"));
        set("@lTmp", 0);
        set("@lClearnin", 0);
        set("@lClearnout", 0);
        set("@Projectid", DepartmentSelfID);
        set("@Addmins", Addminus);
        set("@ErrorMessage", QString());
        query.Execute();
        const int code = ProcedureReturnValue(query);
        // The return comes before the record is saved, so a failed voucher leaves no record
        // without one. @ErrorMessage was set empty above and is read back here after the call.
        if (code == -1) {
            Say(kHint, QStringLiteral("调用记账凭证出错，出错误原因：")
                           + params.ParamByName(QStringLiteral("@ErrorMessage"))->AsString()
                           + QStringLiteral("请重新运行固定资产变更。"));
            return;
        }
        // Has to be set before SaveAssetChangeRecord, which sends it as @acountcode. With no
        // difference the member keeps the value the card already had.
        AcountCode = code;
    }
    if (SaveAssetChangeRecord(*this, u'C') >= 0)
        accept();
}

TfrmFixDevalueCard::TfrmFixDevalueCard(QWidget* parent) : TfrmFixChangeCard(parent)
{
    setObjectName(QStringLiteral("frmFixDevalueCard"));
    setWindowTitle(QStringLiteral("固定资产减值准备卡片"));
}

// Of the boxes the change card leaves open, just the storage place stays so here; the reserve is
// opened instead.
void TfrmFixDevalueCard::SetCardState()
{
    Disable({mkUserCode, mkfullName, mkTypeName, mkStand, mkDepartName, mkAddMinus, mkState, mkOriTotal, mkHisdep,
             mkNetValue, mkPvalrate, mkPvalue, mkPMonth, mkAMonth, mkJobUnit, mkMonthrate, mkMonthdep, mkDepatype,
             CbxIsDec, dtpDate, cbxDeptype});
}

void TfrmFixDevalueCard::showEvent(QShowEvent* e)
{
    // Calls the base card and passes over TfrmFixChangeCard::showEvent, so the original and
    // residual values aren't noted here. The focus is set on the reserve, where keyPressEvent
    // expects it.
    TfrmFixCardNew::showEvent(e);
    REditLess->setFocus();
    Guarded([&] { ShownLessFix = StrictAmount(REditLess->text()); });
}

void TfrmFixDevalueCard::keyPressEvent(QKeyEvent* e)
{
    // Enter and Escape act as on the change card only while the reserve has the focus; elsewhere
    // the base card handles them.
    if (!REditLess->hasFocus()) {
        TfrmFixCardNew::keyPressEvent(e);
        return;
    }
    TfrmFixChangeCard::keyPressEvent(e);
}

// Hides the method of the change card, which isn't virtual. Save below is in this class and so
// gets this one; a call through a TfrmFixChangeCard reference would compare the original value
// instead.
bool TfrmFixDevalueCard::CheckBookValueChanged(long double& delta)
{
    delta = StrToFloatSafe(2, REditLess->text()) - ShownLessFix;
    if (delta > -0.000001L && delta < 0.000001L) {
        ShowMessageForm(QStringLiteral("制作凭证"), QStringLiteral("账面价值未发生变化不需要制作凭证"),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    return true;
}

void TfrmFixDevalueCard::Save()
{
    // Closes the card without a message, where the change card shows one and stays open.
    if (AssetsApartFromVouchers()) {
        reject();
        return;
    }
    const QString date = LoginDateText();
    const int period = StrToIntSafe(GetSysValue(QStringLiteral("period")));
    // Life and depreciation account aren't checked as on the change card, since their boxes are
    // locked here.
    if (!NetAboveResidual(*this))
        return;
    QString account;
    // The voucher dataset serves this account lookup; the voucher itself is made by the server
    // call below.
    GetProjectAccountIDByID(QStringLiteral("00004"), VoucherQuery(), account);
    long double delta = 0;
    if (CheckBookValueChanged(delta)) {
        QString error;
        const int code = FixedAssetServer::MakeDevaluationVoucher(
            *DataModule1->GetServer(), {date, period, GetCurrentUserID(), account, double(delta),
                                        mkfullName->text().trimmed() + QStringLiteral("->减值准备"), DepartmentSelfID},
            error);
        if (code == -1) {
            Say(kHint, QStringLiteral("调用记账凭证出错，出错误原因：") + error + QStringLiteral("请重新运行固定资产减值准备。"));
            return;
        }
        AcountCode = code;
    }
    if (SaveAssetChangeRecord(*this, u'D') >= 0)
        accept();
}

bool ShowFixChangeCard(const QString& fixId)
{
    return RunFixCard<TfrmFixChangeCard>(fixId);
}

bool ShowFixDevalueCard(const QString& fixId)
{
    return RunFixCard<TfrmFixDevalueCard>(fixId);
}
