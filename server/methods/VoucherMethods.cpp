// Server methods of the vouchers: saving (header 5002, commit 5003, replacement and deletion
// 5000), numbering (5018), the review states (5045) and imported vouchers saved whole. Each
// decodes its arguments, calls the session's ledger and answers the ledger's refusal as its
// result or status.
#include "server/methods/Methods.h"

#include "platform/calls/VoucherCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/VoucherExchange.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"

namespace {

constexpr int kDone = 0;

// Runs a ledger call; a refusal gives its code and, when the method has one, its text in the
// by-reference error argument.
template <typename Call>
int Answer(QVariantList& args, int errorArg, Call call)
{
    try {
        call();
        if (errorArg >= 0)
            args[errorArg] = QString();
        return kDone;
    } catch (const ELedgerError& refusal) {
        if (errorArg >= 0)
            args[errorArg] = refusal.Text;
        return refusal.Code;
    }
}

// 5002: 1 I 0; 2 W date; 3 I ModuleNo; 4 I OriginID; 5 I kind; 6 W summary; 7 I voucher type;
// 8 I number; 9-10 W "F"; 11 I period; 12-13 W ""; 14 W maker; 15 I 3; 16 I attachments;
// 17-18 V "". The maker and the period are the ledger's: the session's operator, and the period
// the date lies in.
QVariant AddVoucherHeader(TSession& session, QVariantList& args)
{
    TVoucherHeaderInput header;
    header.Date = args.value(1).toString();
    header.ModuleNo = args.value(2).toInt();
    header.OriginID = args.value(3).toInt();
    header.Kind = args.value(4).toInt();
    header.Summary = args.value(5).toString();
    header.VoucherTypeID = args.value(6).toInt();
    header.Number = args.value(7).toInt();
    header.Attachments = args.value(15).toInt();
    session.RequireOperator(args.value(13).toString());
    qint64 billId = 0;
    const int code = Answer(args, -1, [&] { billId = session.Ledger().AddVoucherHeader(header); });
    return code == kDone ? int(billId) : code;
}

// 5003: (id, 0, 0, var error text).
QVariant CommitVoucher(TSession& session, QVariantList& args)
{
    const qint64 billId = args.value(0).toLongLong();
    return Answer(args, 3, [&] { session.Ledger().CommitVoucher(billId); });
}

// 5000: (BillID, new id or 0, var error text): the new copy takes BillID's place, or with 0 the
// voucher is deleted.
QVariant DeleteVoucher(TSession& session, QVariantList& args)
{
    const qint64 billId = args.value(0).toLongLong();
    const qint64 newId = args.value(1).toLongLong();
    TLedger& ledger = session.Ledger();
    return Answer(args, 2, [&] {
        if (newId > 0)
            ledger.ReplaceVoucher(billId, newId);
        else
            ledger.DeleteVoucher(billId);
    });
}

// 5018 mode 2: (2, kind, date, "", type, var number); mode 1: (1, kind, BillID, key, type,
// var "yes" or "").
QVariant GetVoucherNumber(TSession& session, QVariantList& args)
{
    TLedger& ledger = session.Ledger();
    const int voucherType = args.value(4).toInt();
    if (args.value(0).toInt() == 1)
        args[5] = ledger.IsNumberTaken(args.value(2).toLongLong(), args.value(3).toString(), voucherType)
                      ? QStringLiteral("yes")
                      : QString();
    else
        args[5] = QString::number(ledger.NextVoucherNumber(args.value(2).toString(), voucherType));
    return {};
}

// 5045: (letter, BillID, text 1, text 2, operator id, flag, var status). "R" lists the lines of
// the vouchers dated from text 1 to text 2 for "QueryProvider", flag "TRUE" with the audited ones.
QVariant ChangeVoucherState(TSession& session, QVariantList& args)
{
    session.RequireOperator(args.value(4).toString());
    if (args.value(0).toString().trimmed().toUpper() == "R") {
        const bool withAudited = args.value(5).toString().trimmed().toUpper() == "TRUE";
        session.Prepare(Providers::QueryProvider,
                        session.Ledger().ReviewList(args.value(2).toString(), args.value(3).toString(), withAudited));
        args[6] = kDone;
        return {};
    }
    const std::optional<TReviewAction> action = ReviewActionOf(args.value(0).toString());
    if (!action)
        throw EMethodError("Unknown voucher state operation \"" + args.value(0).toString() + "\"");
    const qint64 billId = args.value(1).toLongLong();
    args[6] = Answer(args, -1, [&] { session.Ledger().ChangeState(*action, billId); });
    return {};
}

// 5059: ("R", operator id, "", "", "", 0, 0, var, var, var, var text, var status).
QVariant GetBatchPostInfo(TSession& session, QVariantList& args)
{
    session.RequireOperator(args.value(1).toString());
    session.Prepare(Providers::QueryProvider, session.Ledger().BatchList());
    args[11] = kDone;
    return {};
}

// An amount as sent: a number, or a text that reads as one (an empty one is none); a Boolean, a
// date or any other value is no amount.
std::optional<double> AmountOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        bool ok = text.isEmpty();
        const double amount = ok ? 0.0 : text.toDouble(&ok);
        return ok ? std::optional<double>(amount) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// An imported voucher as SaveImportedVouchers sends it, completed as AAAABFP completes one; a
// line without an amount on either side is left out. Problem names a line whose amount is no
// number.
struct TImportedVoucher {
    TWholeVoucher Voucher;
    QString Problem;
};

TImportedVoucher ImportedVoucher(const QVariantList& voucher, int defaultType)
{
    TImportedVoucher imported;
    TWholeVoucher& whole = imported.Voucher;
    whole.Header.Date = voucher.value(0).toString();
    whole.Header.Attachments = voucher.value(1).toInt();
    CompleteImportedHeader(whole.Header, defaultType);
    int lineNumber = 0;
    for (const QVariant& sent : voucher.value(2).toList()) {
        const QVariantList values = sent.toList();
        ++lineNumber;
        const std::optional<double> debit = AmountOf(values.value(4));
        const std::optional<double> credit = AmountOf(values.value(5));
        if (!debit || !credit) {
            const QVariant& bad = debit ? values.value(5) : values.value(4);
            imported.Problem = QStringLiteral("凭证第 %1 行：%2金额“%3”不是数字，不能保存！")
                                   .arg(lineNumber)
                                   .arg(debit ? QStringLiteral("贷方") : QStringLiteral("借方"), bad.toString());
            return imported;
        }
        if (*debit == 0 && *credit == 0)
            continue;
        TVoucherLineInput line;
        line.AccountID = values.value(0).toString();
        line.ClientID = values.value(1).toString();
        line.PersonID = values.value(2).toString();
        line.DepartmentID = values.value(3).toString();
        line.Debit = *debit;
        line.Credit = *credit;
        line.Quantity = values.value(6).toDouble();
        line.Comment = values.value(7).toString();
        line.Orientation = QStringLiteral("1");
        line.ReadOnly = QStringLiteral("F");
        whole.Lines.append(line);
    }
    return imported;
}

// SaveImportedVouchers (vouchers, var answers): the ledger saves each voucher on its own, so a
// refused one is answered with its reason and the others go on.
QVariant SaveImportedVouchers(TSession& session, QVariantList& args)
{
    TLedger& ledger = session.Ledger();
    const int defaultType = ImportedVoucherType(ledger.Database());
    QVariantList answers;
    QList<TWholeVoucher> vouchers;
    QList<qsizetype> sentAt;  // the answer of each voucher the ledger is given
    for (const QVariant& sent : args.value(0).toList()) {
        const TImportedVoucher imported = ImportedVoucher(sent.toList(), defaultType);
        if (!imported.Problem.isEmpty()) {
            answers.append(QVariant(QVariantList{LedgerCode::Failed, imported.Problem}));
            continue;
        }
        sentAt.append(answers.size());
        answers.append(QVariant());
        vouchers.append(imported.Voucher);
    }
    int saved = 0;
    const QList<TVoucherSaveResult> results = ledger.SaveVouchers(vouchers);
    for (qsizetype i = 0; i < results.size(); ++i) {
        const TVoucherSaveResult& result = results[i];
        if (result.BillID > 0) {
            answers[sentAt[i]] = QVariant(QVariantList{qint32(result.BillID), QString()});
            ++saved;
        } else {
            answers[sentAt[i]] = QVariant(QVariantList{result.Code, result.Text});
        }
    }
    args[1] = answers;
    return saved;
}

} // namespace

void RegisterVoucherMethods(TMethodTable& table)
{
    table.Add(VoucherCalls::DeleteVoucher, DeleteVoucher);
    table.Add(VoucherCalls::AddVoucherHeader, AddVoucherHeader);
    table.Add(VoucherCalls::CommitVoucher, CommitVoucher);
    table.Add(VoucherCalls::GetVoucherNumber, GetVoucherNumber);
    table.Add(VoucherCalls::ChangeVoucherState, ChangeVoucherState);
    table.Add(VoucherCalls::GetBatchPostInfo, GetBatchPostInfo);
    table.Add(VoucherCalls::SaveImportedVouchers, SaveImportedVouchers);
}
