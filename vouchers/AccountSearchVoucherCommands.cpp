// The commands of the search list on the vouchers of the rows chosen: red reversal (or opening
// the counterpart of a voucher already in a reversal), copying into the drafts, and deleting a
// reversed voucher with its counterpart.
#include "vouchers/AccountSearchVoucherQuery.h"

#include "controls/StringExGrid.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/AccountBillVoucherForm.h"
#include "vouchers/VoucherRedReversal.h"

#include <QApplication>

namespace {

// The VCHTYPE that tbCopyClick accepts; a row with another value is refused there as made by a
// business document. The same number is the first argument when a counterpart is opened.
constexpr int kHandMadeVoucher = 1000;

// Blanks around the flag are ignored and only a capital T counts, so an empty flag reads as not
// set.
bool IsSet(const QString& flag) { return flag.trimmed() == QLatin1String("T"); }

}  // namespace

// The checks run from the record's own state to the user's right and then the question, and the
// first that fails ends the command, so RunRedReverse is reached only for a posted voucher with no
// reversal and no business origin.
void TSearchVoucherForm::tbRedClick()
{
    // Moves QueryExDataSet to the record of the cursor row. The RecordInt and RecordText calls
    // below read that record, so nothing may be read before this succeeds; it fails on a blank
    // row.
    if (!LocateRowRecord(MainGrid->Row()))
        return;
    const int billId = RecordInt("BillID");
    // A voucher already in a reversal is not reversed again: its counterpart is opened instead,
    // and a RedVchCode of 0 or less means none was recorded.
    if (IsSet(RecordText("OldAbolish"))) {
        const int counterpart = RecordInt("RedVchCode");
        if (counterpart > 0)
            OpenVoucherWindow(kHandMadeVoucher, counterpart, u'D', u'E', u'N');
        else
            Notify(QStringLiteral("提示"), QStringLiteral("这张凭证已经红冲，但没有记录其关联凭证，不能打开！"));
        return;
    }
    if (RecordInt("OriginVchcode") != 0) {
        Notify(QStringLiteral("提示"),
               QStringLiteral("这张凭证是由业务单据产生，不能在本模块进行红字反冲！\r请在[经营历程]中进行红冲！"));
        return;
    }
    if (IsBlankStr(RecordText("ACCOUNTE"))) {
        Notify(QStringLiteral("提示"), QStringLiteral("这张凭证还未记账，不能进行红字反冲！"));
        return;
    }
    if (IsExchangeGainVoucher(billId)) {
        Notify(QStringLiteral("提示"), QStringLiteral("此凭证是汇兑损益产生凭证，不能红冲。你只能在汇兑损益中做反汇兑损益！"));
        return;
    }
    if (!CheckRedReverseRight())
        return;
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你真的要对这张凭证进行红字反冲吗？"),
                        QStringLiteral("myokcancel"), QString(), QString())
        == QLatin1String("mycancel"))
        return;
    const int code = RunRedReverse(*qdsRed, billId);
    ShowRedReverseResult(code);
    // Repeats the search from the condition boxes as they stand now, so boxes changed since the
    // last search take effect here.
    if (code == 0)
        bbFindYesClick();
}

void TSearchVoucherForm::tbCopyClick()
{
    TfrmBaseQueryForm::tbCopyClick();
    const TGridRect selection = MainGrid->Selection();
    if (!Confirm(QStringLiteral("提示"), QStringLiteral("您是否要将选中的凭证复制到凭证草稿中去？")))
        return;
    QList<int> rows;
    for (int row = selection.Top; row <= selection.Bottom; ++row)
        if (LocateRowRecord(row))
            rows.append(row);
    // All rows are checked before the first copy, so one unsuitable row stops the command with
    // nothing copied.
    for (int row : rows) {
        LocateRowRecord(row);
        if (RecordInt("VCHTYPE") != kHandMadeVoucher) {
            Notify(QStringLiteral("提示"), QStringLiteral("您选择的有业务单据产生的凭证，不能进行复制！"));
            return;
        }
    }
    int copied = 0;
    int previous = 0;
    for (int row : rows) {
        LocateRowRecord(row);
        const int billId = RecordInt("BillID");
        // Each row is a voucher line, so neighbouring rows of one voucher give one copy: BillIDs
        // 7, 7, 9 lead to two calls.
        if (billId == previous)
            continue;
        // Set before the call, so a voucher that fails is not tried again for its next line.
        previous = billId;
        const QString number = RecordText("COMMENT");
        bool done = false;
        try {
            PrepareProcedure(*MyDataSet, QStringLiteral("AAAABDW"));
            MyDataSet->Params().ParamByName(QStringLiteral("@BillID"))->SetValue(billId);
            MyDataSet->Execute();
            // A negative return value and an exception both leave done false and lead to the same
            // question. Cancelling there keeps the copies already made and skips the closing
            // count.
            done = ProcedureReturnValue(*MyDataSet) >= 0;
        } catch (const std::exception&) {
        }
        if (done) {
            ++copied;
            continue;
        }
        Notify(QStringLiteral("提示"), QStringLiteral("复制凭证时出错！"));
        if (!Confirm(QStringLiteral("提示信息"),
                     QStringLiteral("现在复制凭证编号为（") + number
                         + QStringLiteral("）时出现错误，\r如果您需要继续复制凭证，请按《确定》键！\r如果您希望中止复制凭证，请按《取消》键！")))
            return;
    }
    Notify(QStringLiteral("提示"), copied > 0 ? QStringLiteral("有%1张凭证复制操作成功！").arg(copied)
                                             : QStringLiteral("没有凭证被复制成功！"));
}

// AAAABEA on one voucher; a refusal shows the server's reason. Exceptions reach the caller.
bool TSearchVoucherForm::DeleteThroughProcedure(int billId)
{
    PrepareProcedure(*MyDataSet, QStringLiteral("AAAABEA"));
    TParams& p = MyDataSet->Params();
    p.ParamByName(QStringLiteral("@prm_vchcode"))->SetValue(billId);
    p.ParamByName(QStringLiteral("@prm_AppCode"))->SetValue(0);
    // The message goes in as 256 blanks and is trimmed when read back, so the padding is not
    // displayed.
    p.ParamByName(QStringLiteral("@prm_ErrorMsg"))->SetValue(QString(256, QLatin1Char(' ')));
    MyDataSet->Execute();
    if (p.ParamByName(QStringLiteral("@prm_AppCode"))->AsInteger() >= 0)
        return true;
    Notify(QStringLiteral("提示"), InsertLineBreaks(p.ParamByName(QStringLiteral("@prm_ErrorMsg"))->AsString().trimmed()));
    return false;
}

void TSearchVoucherForm::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    if (!LocateRowRecord(MainGrid->Row()) || !CheckUserRight(0, true))
        return;
    LocateRowRecord(MainGrid->Row());
    if (!IsBlankStr(RecordText("ACCOUNTE")) && !IsSet(RecordText("OldAbolish"))) {
        Notify(QStringLiteral("提示"), QStringLiteral("不能删除非红冲单据，请先红冲再继续。"));
        return;
    }
    if (ShowSystemMessageBox(QStringLiteral("是否确定删除选中的红冲凭证？"), QStringLiteral("提示"),
                             MB_YESNO, MB_ICONQUESTION)
        != IDYES)
        return;
    // Both ids are read before the first call. The deletions run on MyDataSet, which leaves the
    // position in QueryExDataSet alone.
    const int billId = RecordInt("BillID");
    const int counterpart = RecordInt("RedVchCode");
    try {
        if (!DeleteThroughProcedure(billId) || !DeleteThroughProcedure(counterpart))
            return;
    } catch (const std::exception&) {
        return;
    }
    // Uses the stored condition and not the boxes, so the list repeats the last search built even
    // if the boxes were changed since.
    if (RunVoucherSearch(QStringLiteral("S"), SearchCondition))
        FillList();
}
