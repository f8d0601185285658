// The voucher window removing the effect of its voucher: deleting one not yet audited, or
// reversing a posted one by a red voucher. The window refuses what it can tell by itself; the
// server decides the rest and answers a code the window names.
#include "vouchers/AccountBillVoucherForm.h"

#include "platform/ClientDataSet.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "vouchers/VoucherRedReversal.h"
#include "vouchers/VoucherServerCalls.h"

#include <QMap>

namespace {

// The kind acRedExecute insists on; a voucher opened under any other kind is sent back to the
// business history instead of being reversed here.
constexpr int kHandMadeVoucher = 1000;
constexpr int kNoSuchRow = -2;

QString Tell(const QString& text, const QString& caption = QStringLiteral("提示"),
             const QString& buttons = QStringLiteral("myok"), const QString& icon = QString())
{
    return ShowMessageForm(caption, text, buttons, QString(), icon);
}

// Turns the server's delete code into the sentence the operator reads. For example, -101 gives the
// text for an audited voucher, and a code missing from the table gives the general database
// failure text.
QString DeleteRefusalText(int code, const QString& serverText)
{
    static const QMap<int, const char*> texts{
        {-101, "对不起，这张凭证已经审核，不能删除！"},
        {-112, "这张凭证对应有单据，不能删除！"},
        {-113, "这张凭证对应有固定资产，不能删除！"},
        {-123, "这张凭证是业务单据合并生成的凭证，不能删除！"},
        {-125, "这张凭证对应的是固定资产计提折旧，不能删除！"},
        {-126, "这张凭证对应的固定资产变更，不能删除！"},
        {-127, "该凭证已经分配现金流量，不能删除，如确实需要删除，请先到现金流量数据准备中删除已分配信息！"},
        {-132, "商品已经删除，这张凭证再不能删除！"},
        {-133, "单位已经删除，这张凭证再不能删除！"},
        {-181, "这张凭证对应的固定资产增加，不能删除！"},
        {-182, "这张凭证对应的固定资产减少，不能删除！"},
    };
    // For this one code the server's own message is passed on unchanged.
    if (code == kNoSuchRow)
        return serverText;
    const char* text = texts.value(code, nullptr);
    return text ? QString::fromUtf8(text) : QStringLiteral("数据库操作失败，不能删除！");
}

bool IsSet(const QString& flag) { return flag == QLatin1String("T"); }

}  // namespace

bool TfrmBill_AccountForm::IsVoucherOfModeNo(int billId)
{
    return OpenSQL(QStringLiteral("SELECT 1 FROM AAAAAHR WHERE BillID = %1 AND ModeNo = %2").arg(billId).arg(11),
                   nullptr);
}

// The checks run from what the window already knows to what needs a query, then comes the
// question, then the server call. Each refusal returns before anything is changed.
void TfrmBill_AccountForm::acDeleteExecute()
{
    if (BillID <= 0) {
        Tell(QStringLiteral("该凭证还没有保存，不用删除!"));
        return;
    }
    // OldAbolishFlag is set on both vouchers of a reversal. AbolishFlag then tells the red voucher
    // from the one it reversed, so only the wording depends on it.
    if (IsSet(OldAbolishFlag)) {
        Tell(IsSet(AbolishFlag) ? QStringLiteral("该凭证为红冲凭证,不能删除!") : QStringLiteral("该凭证已被红冲,不能删除!"));
        return;
    }
    // A voucher marked as wrong may be deleted only by its maker. Without the mark, this check
    // lets other operators through.
    if (!ErrorMarkerID.isEmpty() && MakerID != GetCurrentUserID()) {
        Tell(QStringLiteral("不是您的凭证，您不能删除！"));
        return;
    }
    if (IsVoucherOfModeNo(BillID) && !IsConfigOn(74)) {
        Tell(QStringLiteral("该凭证不能删除，系统配置为不能删除业务产生的凭证，联系系统管理员！"));
        return;
    }
    if (IsExchangeGainVoucher(BillID)) {
        Tell(QStringLiteral("此凭证是汇兑损益产生凭证，不能删除。你只能在汇兑损益中做反汇兑损益！"));
        return;
    }
    // Only the answer myok goes on to the delete; whatever else the box returns leaves the voucher
    // as it is.
    if (Tell(QStringLiteral("该凭证删除了,将不能恢复!您真的要删除这张凭证吗？"), QStringLiteral("提示"),
             QStringLiteral("myokcancel"), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    MoveToNextControl();
    const VoucherServer::TVoucherAnswer answer = VoucherServer::DeleteVoucher(*DataModule1->GetServer(), BillID);
    if (answer.Result != 0) {
        Tell(DeleteRefusalText(answer.Result, answer.ErrorText), QStringLiteral("删除失败"), QStringLiteral("myok"),
             QStringLiteral("info"));
        return;
    }
    // Id 0 turns the window into a new voucher of the same kind, so BillID no longer points at the
    // deleted row and a second delete stops at the first check.
    LoadVoucher(Kind, 0, u'B');
    ResetModified();
}

void TfrmBill_AccountForm::acRedExecute()
{
    if (BillID == 0)
        return;
    // OriginBillID is filled by ReadHeader only for a voucher with a source bill and is reset on
    // each load that gets past the rights check.
    if (OriginBillID != 0 || Kind != kHandMadeVoucher) {
        Tell(QStringLiteral("这张凭证是由业务单据产生，不能在本模块进行红字反冲！\r请在[经营历程]中进行红冲！"));
        return;
    }
    // An empty PosterID means the voucher is not posted; reversal is for posted vouchers only.
    if (PosterID.trimmed().isEmpty()) {
        Tell(QStringLiteral("这张凭证还未记账，不能进行红字反冲！"));
        return;
    }
    if (IsExchangeGainVoucher(BillID)) {
        Tell(QStringLiteral("此凭证是汇兑损益产生凭证，不能红冲。你只能在汇兑损益中做反汇兑损益！"));
        return;
    }
    if (IsSet(OldAbolishFlag)) {
        Tell(IsSet(AbolishFlag) ? QStringLiteral("这张凭证是红冲凭证，不能被红冲！")
                                : QStringLiteral("这张凭证已被红冲过，不能再次被红冲！"),
             QStringLiteral("提示"), QStringLiteral("myok"), QStringLiteral("info"));
        return;
    }
    if (!CheckRedReverseRight())
        return;
    if (Tell(QStringLiteral("你真的要对这张凭证进行红字反冲吗？"), QStringLiteral("提示"), QStringLiteral("myokcancel"))
        == QLatin1String("mycancel"))
        return;
    std::unique_ptr<TQueryDataSet> red = NewProcedureDataSet();
    // Code -100 is worded here, and every other code, success included, is left to
    // ShowRedReverseResult.
    const int code = RunRedReverse(*red, BillID);
    if (code == -100)
        Tell(QStringLiteral("业务单据产生的凭证不能在此红冲，请在业务单据中处理。"));
    else
        ShowRedReverseResult(code);
}
