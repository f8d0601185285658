// The stored procedures of the fixed assets: the basic items (AAAABKC, AAAABKS), the asset card
// and the decrease (AAAABKD), the addition voucher (AAAABKF, AAAABKT), the voucher of a code
// (AAAABFS) and a line of a depreciation run (AAAABKV). The
// rules live in server/ledger/FixedAssets; these handlers decode the parameters and answer its
// refusals.
#include "server/procedures/Procedures.h"

#include "platform/calls/FixedAssetCalls.h"
#include "server/ledger/FixedAssets.h"
#include "server/ledger/LedgerError.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

#include <QDate>
#include <QDateTime>

namespace {

int Answer(const std::function<int()>& change)
{
    try {
        return change();
    } catch (const ELedgerError& refusal) {
        return refusal.Code;
    }
}

QChar FirstLetter(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QChar() : trimmed.at(0);
}

TAssetItem ItemOf(const TProcedureCall& call, const char* accountParam)
{
    TAssetItem item;
    item.Name = call.Text("@szFullname");
    item.NType = call.Int("@lntype");
    item.AccountID = call.Text(QString::fromLatin1(accountParam));
    return item;
}

// AAAABKC (@szDbName, @szFullname, @szcomment, @lntype, @sATypeID).
int AddAssetItem(TProcedureCall& call)
{
    return Answer([&] {
        return TFixedAssets(call.Session.Ledger()).AddItem(FirstLetter(call.Text("@szDbName")),
                                                           ItemOf(call, "@sATypeID"));
    });
}

// AAAABKS (@lorderno, @szFullname, @szcomment, @lntype, @sAtypeID).
int ChangeAssetItem(TProcedureCall& call)
{
    return Answer([&] {
        TFixedAssets(call.Session.Ledger()).ChangeItem(call.Int("@lorderno"), ItemOf(call, "@sAtypeID"));
        return 0;
    });
}

// The date of a date-time value as the client sends it: a date-time, a date, a whole-day number
// or a text.
QString DateText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().date().toString(Qt::ISODate);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QDate(1899, 12, 30).addDays(qint64(value.toDouble())).toString(Qt::ISODate);
    default:
        return value.toString().trimmed().left(10);
    }
}

TAssetCard CardOf(const TProcedureCall& call)
{
    TAssetCard card;
    card.BillID = call.Int("@BillID");
    card.CodeName = call.Text("@CodeName");
    card.Date = DateText(call.Value("@Date"));
    card.LongName = call.Text("@LongName");
    card.FixTypeID = call.Int("@FixTypeID");
    card.Stand = call.Text("@Stand");
    card.DepartmentID = call.Int("@DepartmentID");
    card.Addminus = call.Int("@Addminus");
    card.StateID = call.Int("@StateID");
    card.OriTotal = call.Float("@OriTotal");
    card.Hisdep = call.Float("@Hisdep");
    card.Netvalue = call.Float("@Netvalue");
    card.Pvalrate = call.Float("@Pvalrate");
    card.Pvalue = call.Float("@Pvalue");
    card.Deptype = call.Text("@Deptype");
    card.Pmonth = call.Int("@Pmonth");
    card.Amonth = call.Int("@Amonth");
    card.Gunite = call.Text("@Gunite");
    card.Monthrate = call.Float("@Monthrate");
    card.Monthdep = call.Float("@Monthdep");
    card.Depatypeid = call.Text("@Depatypeid");
    card.Stockplace = call.Text("@Stockplace");
    card.AcountCode = call.Int("@acountcode");
    card.LessFix = call.Float("@LessFix");
    card.Opening = call.Int("@isStart") == 0;
    card.TakesDepreciation = call.Int("@DoFixDep") != 0;
    card.ClientID = call.Text("@ClientID");
    card.PersonID = call.Text("@PersonID");
    card.ProjectID = call.Text("@ProjectID");
    card.ItemsID = call.Text("@ItemsID");
    card.DebitQty = call.Float("@debitqty");
    card.LendQty = call.Float("@Lendqty");
    card.SumTo = call.Float("@SumTo");
    return card;
}

TAssetDecrease DecreaseOf(const TProcedureCall& call)
{
    TAssetDecrease decrease;
    decrease.BillID = call.Int("@BillID");
    decrease.AssetId = call.Int("@FixTypeID");
    decrease.Date = DateText(call.Value("@Date"));
    decrease.ModeID = call.Int("@Addminus");
    decrease.Cause = call.Text("@Stockplace");
    decrease.Period = call.Int("@period");
    decrease.AcountCode = call.Int("@acountcode");
    return decrease;
}

// AAAABKD: "A" writes an asset card, "D" a decrease.
int SaveAssetCard(TProcedureCall& call)
{
    const QString type = call.Text("@szType").trimmed().toUpper();
    if (type == QLatin1String("D"))
        return Answer([&] { return TFixedAssets(call.Session.Ledger()).SaveDecrease(DecreaseOf(call)); });
    if (type != QLatin1String("A"))
        return AssetCode::Failed;
    return Answer([&] { return TFixedAssets(call.Session.Ledger()).SaveCard(CardOf(call)); });
}

// AAAABKV: one line of a depreciation run; every refusal is -1.
int WriteDepreciationLine(TProcedureCall& call)
{
    TDepreciationLine line;
    line.OperatorId = call.Text("@szCurOperateID");
    line.Period = call.Int("@lPeriod");
    line.AssetId = call.Int("@lFixID");
    line.Amount = call.Float("@fMDep");
    line.Batch = call.Int("@nOrder");
    line.Units = call.Int("@lDepAmonth");
    return Answer([&] {
        if (call.Int("@IsBaseInfo") != 0)
            throw ELedgerError(AssetCode::Failed, QStringLiteral("不能对基本信息计提折旧！"));
        TFixedAssets(call.Session.Ledger()).WriteDepreciationLine(line);
        return 0;
    }) < 0 ? AssetCode::Failed : 0;
}

TAdditionVoucher VoucherOf(const TProcedureCall& call)
{
    TAdditionVoucher voucher;
    voucher.Date = call.Text("@Date").trimmed();
    voucher.MakerId = call.Text("@AuditingMan");
    voucher.OriTotal = call.Float("@SumTo");
    voucher.AssetName = call.Text("@szTmp");
    voucher.Hisdep = call.Float("@lTmp");
    voucher.DepartmentSelfID = call.Text("@Projectid");
    return voucher;
}

// The voucher code, or the refusal code with its text in @ErrorMessage.
int AnswerVoucher(TProcedureCall& call, const std::function<int()>& make)
{
    call.SetOutput("@ErrorMessage", QString());
    try {
        return make();
    } catch (const ELedgerError& refusal) {
        call.SetOutput("@ErrorMessage", refusal.Text);
        return refusal.Code == AssetCode::ModeWithoutAccount ? refusal.Code : AssetCode::Failed;
    }
}

// The summary of a change's voucher ends so: the change card sends AAAABKF with it.
const QString kChangeSummaryEnd = QStringLiteral("->变更");

TChangeVoucher ChangeVoucherOf(const TProcedureCall& call)
{
    TChangeVoucher voucher;
    voucher.Kind = u'C';
    voucher.Date = call.Text("@Date").trimmed();
    voucher.MakerId = call.Text("@AuditingMan");
    voucher.Delta = call.Float("@SumTo");
    voucher.Summary = call.Text("@szTmp");
    voucher.DepartmentSelfID = call.Text("@Projectid");
    voucher.ModeID = call.Int("@Addmins");
    return voucher;
}

// AAAABKF "A": the voucher of a new addition, or of a change of the original value.
int MakeAdditionVoucher(TProcedureCall& call)
{
    return AnswerVoucher(call, [&] {
        if (call.Text("@cType").trimmed().toUpper() != QLatin1String("A"))
            throw ELedgerError(AssetCode::Failed, QStringLiteral("不能识别的凭证类型“%1”！").arg(call.Text("@cType")));
        if (call.Text("@szTmp").trimmed().endsWith(kChangeSummaryEnd))
            return TFixedAssets(call.Session.Ledger()).MakeChangeVoucher(ChangeVoucherOf(call));
        TAdditionVoucher voucher = VoucherOf(call);
        voucher.ModeID = call.Int("@Addmins");
        return TFixedAssets(call.Session.Ledger()).MakeAdditionVoucher(voucher);
    });
}

// AAAABKT: the voucher of the code made again.
int RemakeAdditionVoucher(TProcedureCall& call)
{
    return AnswerVoucher(call, [&] {
        TAdditionVoucher voucher = VoucherOf(call);
        voucher.ModeID = call.Int("@Addminus");
        return TFixedAssets(call.Session.Ledger()).RemakeAdditionVoucher(call.Int("@BillID"), voucher);
    });
}

// AAAABFS (@oldVchcode, @nMode).
int VoucherOfAssetCode(TProcedureCall& call)
{
    return int(TFixedAssets(call.Session.Ledger()).VoucherOfCode(call.Int("@oldVchcode"), call.Int("@nMode")));
}

}  // namespace

void RegisterFixedAssetProcedures(TProcedureTable& table)
{
    table.Add(FixedAssetCalls::AddAssetItem, AddAssetItem);
    table.Add(FixedAssetCalls::ChangeAssetItem, ChangeAssetItem);
    table.Add(FixedAssetCalls::SaveAssetCard, SaveAssetCard);
    table.Add(FixedAssetCalls::MakeAdditionVoucher, MakeAdditionVoucher);
    table.Add(FixedAssetCalls::RemakeAdditionVoucher, RemakeAdditionVoucher);
    table.Add(FixedAssetCalls::VoucherOfAssetCode, VoucherOfAssetCode);
    table.Add(FixedAssetCalls::WriteDepreciationLine, WriteDepreciationLine);
}
