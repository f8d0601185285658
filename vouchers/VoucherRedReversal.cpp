/*
 * Handles a voucher's red reversal around one server procedure. CheckRedReverseRight asks whether
 * the operator may do it, RunRedReverse runs the procedure and returns its code, and
 * ShowRedReverseResult turns that code into a message. IsExchangeGainVoucher is a separate query
 * on a dataset of the data module. None of them calls another, so the caller keeps the order.
 */
#include "vouchers/VoucherRedReversal.h"

#include "platform/ClientDataSet.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"

#include <QMap>

namespace {

constexpr int kRedReverseRight = 292;

const QMap<int, const char*>& RedReverseTexts()
{
    static const QMap<int, const char*> texts{
        {0, "红字反冲完毕，按确认继续!"},
        {-1, "库存数量不够，不能进行红字反冲！"},
        {-9, "数据库操作错误！"},
        {-100, "进销存业务单据请在相应单据处红冲！"},
        {-109, "数据库操作错误！"},
        {-110, "商品已经分类或删除，不能进行红字反冲！"},
        {-114, "对不起，这张凭证的日期小于本月的起始日期，不能反冲！"},
        {-116, "对不起，这张凭证已经是红冲凭证，不能再反冲！"},
        {-117, "该单据的凭证已经合并，不能进行红字反冲！"},
        {-127, "该凭证已经分配现金流量，不能红冲，如确实需要红冲，请到现金流量数据准备中删除已分配信息！！"},
        {-129, "凭证期号不在本年内，不能进行红冲！"},
        {-130, "固定资产增加凭证不能红冲！"},
        {-131, "固定资产折旧凭证不能红冲！"},
        {-132, "固定资产减值或变更凭证不能红冲！"},
        {-173, "12月已经期末结账，不能再进行红冲！"},
    };
    return texts;
}

}  // namespace

int RunRedReverse(TQueryDataSet& dataSet, int billId)
{
    PrepareProcedure(dataSet, QStringLiteral("AAAABIL"));
    dataSet.Params().ParamByName(QStringLiteral("@today"))->SetValue(GetLoginDate().toString(QStringLiteral("yyyy-MM-dd")));
    dataSet.Params().ParamByName(QStringLiteral("@nVchcode"))->SetValue(billId);
    dataSet.Execute();
    return ProcedureReturnValue(dataSet);
}

void ShowRedReverseResult(int code)
{
    // An unlisted code shows as its number: -50 appears as the text -50 under the error caption.
    const char* text = RedReverseTexts().value(code, nullptr);
    ShowMessageForm(code == 0 ? QStringLiteral("反冲成功") : QStringLiteral("反冲错误"),
                    text ? QString::fromUtf8(text) : QString::number(code), QStringLiteral("myok"), QString(), QString());
}

bool IsExchangeGainVoucher(int billId)
{
    // The dataset belongs to the data module, so this query replaces whatever it held. A failed
    // query counts as not found, and the dataset is closed either way.
    TClientDataSet* q = DataModule1->QueryDataSet2;
    const bool found =
        OpenSQL(QStringLiteral("select count(*) as allcount from AAAAAGW where cast(isnull(IsOvervch,'0') as int) =%1")
                    .arg(billId),
                q)
        && !q->IsEmpty() && q->FieldByName("allcount")->AsInteger() > 0;
    q->Close();
    return found;
}

bool CheckRedReverseRight()
{
    if (CheckUserRight(kRedReverseRight, false))
        return true;
    ShowMessageForm(QStringLiteral("红冲提示"), QStringLiteral("您没有红冲凭证的权限！"), QStringLiteral("myok"), QString(),
                    QString());
    return false;
}
