/*
 * Turns typed voucher operations into positional argument lists for the server, and the replies
 * back into numbers, texts and answers. Calls that need an error text go through Finish, which
 * pairs the result with the text written back into the list. Many others return what CallForStatus
 * gives. The rest use CallMethod directly and read its return value or a written-back slot
 * themselves. Nothing is kept here between calls, and the caller passes the server each time.
 */
#include "vouchers/VoucherServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/VoucherCalls.h"

namespace VoucherServer {

int AddVoucherHeader(AppServer& server, const TVoucherHeader& h)
{
    // The server gets these by position, not by name, so a value added or moved here shifts the
    // meaning of those after it.
    QVariantList args{0,        h.Date,          h.ModuleNo, h.OriginID,    h.Kind,
                      h.Summary, h.VoucherTypeID, h.Number,   QStringLiteral("F"), QStringLiteral("F"),
                      h.Period,  QString(),       QString(),  h.MakerID,     3,
                      h.Attachments, QString(),   QString()};
    return CallMethod(server, VoucherCalls::AddVoucherHeader, args).toInt();
}

// The method's result and the error text it wrote back.
static TVoucherAnswer Finish(AppServer& server, const TMethodCall& call, int errorArg, QVariantList args)
{
    TVoucherAnswer answer;
    answer.Result = CallMethod(server, call, args).toInt();
    // args is this function's own copy and CallMethod writes the reply into it, so the slot can be
    // read only after the call. Slots count from 0: CommitVoucher's text is in slot 3,
    // DeleteVoucher's in slot 2.
    answer.ErrorText = args.value(errorArg).toString();
    return answer;
}

TVoucherAnswer CommitVoucher(AppServer& server, int newId)
{
    return Finish(server, VoucherCalls::CommitVoucher, 3, {newId, 0, 0, QString()});
}

// Uses the same server method as DeleteVoucher below; the second argument makes the difference,
// being the new voucher's id here and 0 for a plain deletion.
TVoucherAnswer ReplaceVoucher(AppServer& server, int billId, int newId)
{
    return Finish(server, VoucherCalls::DeleteVoucher, 2, {billId, newId, QString()});
}

QList<TVoucherAnswer> SaveImportedVouchers(AppServer& server, const QList<TImportedVoucher>& vouchers)
{
    QVariantList sent;
    sent.reserve(vouchers.size());
    for (const TImportedVoucher& voucher : vouchers) {
        QVariantList lines;
        lines.reserve(voucher.Lines.size());
        for (const TImportedLine& l : voucher.Lines)
            lines.append(QVariant(QVariantList{l.AccountID, l.ClientID, l.PersonID, l.DepartmentID, l.Debit,
                                               l.Credit, l.Quantity, l.Summary}));
        // The inner list is wrapped in a QVariant so that it goes in as one element; appending a
        // bare QVariantList would join its items onto the outer list and lose the voucher's
        // bounds. The lines above are wrapped for the same reason.
        sent.append(QVariant(QVariantList{voucher.Date, voucher.Attachments, lines}));
    }
    QVariantList args{sent, QVariant()};
    CallMethod(server, VoucherCalls::SaveImportedVouchers, args);
    QList<TVoucherAnswer> answers;
    // The replies come back in slot 1, one pair of result and error text each. value() gives an
    // empty variant for a missing item, so a short reply reads as 0 and no text.
    for (const QVariant& reply : args.value(1).toList()) {
        const QVariantList values = reply.toList();
        answers.append({values.value(0).toInt(), values.value(1).toString()});
    }
    return answers;
}

QString NextVoucherNumber(AppServer& server, int kind, const QString& date, int voucherType)
{
    // A leading 2 asks for the next number and the 1 in IsVoucherNumberTaken asks for a check,
    // both through one server method. The third and fourth slots differ between them: date and an
    // empty text here, voucher id and key there.
    QVariantList args{2, kind, date, QString(), voucherType, QVariant()};
    CallMethod(server, VoucherCalls::GetVoucherNumber, args);
    return args.value(5).toString();
}

bool IsVoucherNumberTaken(AppServer& server, int kind, int billId, const QString& key, int voucherType)
{
    QVariantList args{1, kind, billId, key, voucherType, QVariant()};
    CallMethod(server, VoucherCalls::GetVoucherNumber, args);
    // Only the exact text yes counts as taken; an empty or different reply reads as free.
    return args.value(5).toString() == QLatin1String("yes");
}

int ChangeVoucherState(AppServer& server, const QString& letter, int billId, const QString& operatorId,
                       const QString& text1, const QString& text2, const QString& flag)
{
    // The operator goes after the two texts, unlike in this function's own parameter order.
    return CallForStatus(server, VoucherCalls::ChangeVoucherState,
                         {letter, billId, text1, text2, operatorId, flag, 0});
}

int GetBatchPostInfo(AppServer& server, const QString& operatorId)
{
    return CallForStatus(server, VoucherCalls::GetBatchPostInfo,
                         {QStringLiteral("R"), operatorId, QString(), QString(), QString(), 0, 0, 0, 0,
                          0, QString(), 0});
}

int CheckVoucherRights(AppServer& server, int billId, const QString& operatorId)
{
    return CallForStatus(server, VoucherCalls::CheckVoucherRights, {billId, operatorId, 0});
}

int GetVoucherHeader(AppServer& server, int billId)
{
    return CallForStatus(server, VoucherCalls::GetVoucherHeader, {billId, 0});
}

int GetVoucherLines(AppServer& server, int billId)
{
    return CallForStatus(server, VoucherCalls::GetVoucherLines, {billId, 0});
}

int ListSummaryPhrases(AppServer& server, int typeId, const QString& text, const QString& mode)
{
    return CallForStatus(server, VoucherCalls::ListSummaryPhrases, {0, typeId, text, mode, 0});
}

int SaveSummaryPhrase(AppServer& server, int phraseId, int typeId, const QString& text, const QString& spellCode,
                      const QString& code, const QString& mode)
{
    return CallForStatus(server, VoucherCalls::SaveSummaryPhrase, {phraseId, typeId, text, spellCode, code, mode, 0});
}

int DeleteSummaryPhrases(AppServer& server, int phraseId, int typeId, const QString& mode)
{
    return CallForStatus(server, VoucherCalls::DeleteSummaryPhrases, {phraseId, typeId, mode, 0});
}

int FindVoucher(AppServer& server, int direction, const QVariant& key, const QString& keyText)
{
    QVariantList args{1000, direction, key, keyText, 0, 0};
    CallMethod(server, VoucherCalls::FindVoucher, args);
    // The answer is the written-back slot 4, not the call's return value.
    return args.value(4).toInt();
}

TVoucherAnswer DeleteVoucher(AppServer& server, int billId)
{
    return Finish(server, VoucherCalls::DeleteVoucher, 2, {billId, 0, QString()});
}

int GetCashFlowItems(AppServer& server)
{
    return CallForStatus(server, VoucherCalls::GetCashFlowItems, {1, 0});
}

int GetVoucherCashFlow(AppServer& server, int billId)
{
    return CallForStatus(server, VoucherCalls::GetVoucherCashFlow, {billId, 0});
}

int SaveVoucherCashFlow(AppServer& server, int mode, const QString& date, int billId, int itemId, double inflow,
                        double outflow)
{
    return CallForStatus(server, VoucherCalls::SaveVoucherCashFlow, {mode, date, billId, itemId, inflow, outflow, 0, 0});
}

}  // namespace VoucherServer
