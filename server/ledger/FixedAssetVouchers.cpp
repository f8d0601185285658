// The addition vouchers of the asset cards: made and remade from the card's figures through the
// ledger's one voucher writer, committed with the card (FixedAssetCards.cpp), found by their code
// and withdrawn when a card is given up.
#include "server/ledger/FixedAssets.h"

#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/Money.h"
#include "server/ledger/PeriodClose.h"
#include "server/ledger/VoucherRows.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

using namespace AssetCode;

constexpr int kCardRight = 160;
// The books take in the vouchers of the fixed-asset module.
constexpr int kAssetVouchersSwitch = 85;

[[noreturn]] void Refuse(const QString& text)
{
    throw ELedgerError(Failed, text);
}

// The account of a business item of the fixed-asset model ("00001" cost, "00002" accumulated
// depreciation).
QString BusinessAccount(sqlite3* db, const char* item, const char* caption)
{
    TStatement select(db, "SELECT trim(AccountID) FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = ?");
    select.Bind(QString::fromLatin1(item));
    const QString account = select.Step() ? select.Text(0) : QString();
    if (account.isEmpty())
        Refuse(QStringLiteral("固定资产业务核算科目“%1”没有设置对应科目！").arg(QString::fromUtf8(caption)));
    return account;
}

// The account of an addition mode; -200 when the mode has none.
QString AdditionModeAccount(sqlite3* db, int modeId)
{
    TStatement select(db, "SELECT trim(coalesce(AccountID, '')), ntype FROM AAAAAIA WHERE IndexID = ? AND mode = 2");
    select.Bind(modeId);
    if (!select.Step() || select.Integer(1) != 0)
        Refuse(QStringLiteral("固定资产增加方式 %1 不存在，可能已经被删除！").arg(modeId));
    if (select.Text(0).isEmpty())
        throw ELedgerError(ModeWithoutAccount, QStringLiteral("固定资产增减方式没有设置对应科目"));
    return select.Text(0);
}

bool AsksForDepartment(sqlite3* db, const QString& accountId)
{
    TStatement select(db, "SELECT CheckDep FROM AAAAAGE WHERE SelfID = ?");
    select.Bind(accountId);
    return select.Step() && select.Integer(0) != 0;
}

QString DepartmentOfCode(sqlite3* db, int code)
{
    TStatement select(db, "SELECT trim(d.SelfID) FROM AAAAAID c JOIN AAAAABS d ON d.IndexID = c.DepartmentID"
                          " WHERE c.acountcode = ? AND c.Deleted = 0 ORDER BY c.BillID LIMIT 1");
    select.Bind(code);
    return select.Step() ? select.Text(0) : QString();
}

struct TVoucherDraft {
    TVoucherHeaderInput Header;
    QList<TVoucherLineInput> Lines;
};

// Debit the asset's cost account with the original value; credit the accumulated depreciation
// with what the asset brings of it, and the mode's account with the rest.
TVoucherDraft AdditionVoucher(sqlite3* db, int code, const TAdditionVoucher& v, const QString& department)
{
    const std::optional<TFen> cost = ExactFen(v.OriTotal);
    const std::optional<TFen> depreciation = ExactFen(v.Hisdep);
    if (!cost || *cost <= 0)
        Refuse(QStringLiteral("入账原值 %1 不是大于0、精确到分的金额！").arg(v.OriTotal, 0, 'g', 17));
    if (!depreciation || *depreciation < 0 || *depreciation > *cost)
        Refuse(QStringLiteral("累计折旧 %1 必须是不大于入账原值、精确到分的金额！").arg(v.Hisdep, 0, 'g', 17));
    TVoucherDraft draft;
    draft.Header.Date = v.Date.trimmed();
    draft.Header.ModuleNo = kFixedAssetModeNo;
    draft.Header.OriginID = code;
    draft.Header.Summary = QStringLiteral("固定资产增加：%1").arg(v.AssetName.trimmed());
    draft.Header.VoucherTypeID = TransferVoucherType(db);
    const auto line = [&](const QString& account, TFen debit, TFen credit) {
        TVoucherLineInput l;
        l.AccountID = account;
        l.Debit = FenToAmount(debit);
        l.Credit = FenToAmount(credit);
        l.Comment = draft.Header.Summary;
        if (AsksForDepartment(db, account))
            l.DepartmentID = department;
        draft.Lines << l;
    };
    line(BusinessAccount(db, "00001", "固定资产原值"), *cost, 0);
    if (*depreciation != 0)
        line(BusinessAccount(db, "00002", "累计折旧"), 0, *depreciation);
    if (*cost != *depreciation)
        line(AdditionModeAccount(db, v.ModeID), 0, *cost - *depreciation);
    return draft;
}

}  // namespace

qint64 TFixedAssets::VoucherOfCode(int code, int modeNo) const
{
    TStatement select(Db, "SELECT BillID FROM AAAAAHR WHERE ModeNo = ? AND OriginVchcode = ? AND Draft = ?"
                          " ORDER BY BillID LIMIT 1");
    select.Bind(modeNo).Bind(code).Bind(kDraftFinished);
    return code > 0 && select.Step() ? select.Integer(0) : 0;
}

qint64 TFixedAssets::PendingVoucherOf(int code) const
{
    TStatement select(Db, "SELECT BillID FROM AAAAAHR WHERE ModeNo = ? AND OriginVchcode = ? AND Draft = ?");
    select.Bind(kFixedAssetModeNo).Bind(code).Bind(kDraftWriting);
    while (select.Step())
        if (Ledger.IsWritingVoucher(select.Integer(0)))
            return select.Integer(0);
    return 0;
}

bool TFixedAssets::CodeCarriedByCard(int code, int exceptBillId) const
{
    TStatement select(Db, "SELECT 1 FROM AAAAAID WHERE acountcode = ? AND Deleted = 0 AND BillID <> ?");
    select.Bind(code).Bind(exceptBillId);
    return select.Step();
}

int TFixedAssets::NextVoucherCode() const
{
    TStatement select(Db, "SELECT max(coalesce((SELECT max(OriginVchcode) FROM AAAAAHR WHERE ModeNo = ?), 0),"
                          " coalesce((SELECT max(acountcode) FROM AAAAAID), 0),"
                          " coalesce((SELECT max(acountcode) FROM AAAAAIB), 0)) + 1");
    select.Bind(kFixedAssetModeNo);
    select.Step();
    return int(select.Integer(0));
}

void TFixedAssets::WriteAdditionVoucher(int code, const TAdditionVoucher& voucher, qint64 replaces)
{
    const QString department = voucher.DepartmentSelfID.trimmed().isEmpty() ? DepartmentOfCode(Db, code)
                                                                             : voucher.DepartmentSelfID.trimmed();
    const TVoucherDraft draft = AdditionVoucher(Db, code, voucher, department);
    const auto write = [&] {
        const qint64 billId = Ledger.AddVoucherHeader(draft.Header);
        for (TVoucherLineInput line : draft.Lines) {
            line.BillID = billId;
            Ledger.AddVoucherLine(line);
        }
        return billId;
    };
    {
        // Every rule of the ledger, now: the trial save is rolled back whatever it comes to.
        TUnitOfWork trial(Db, "Trying an asset addition voucher");
        const qint64 billId = write();
        if (replaces != 0)
            Ledger.ReplaceVoucher(replaces, billId, TVoucherCaller::FixedAssets);
        else
            Ledger.CommitVoucher(billId);
    }
    write();
}

int TFixedAssets::MakeAdditionVoucher(const TAdditionVoucher& voucher)
{
    RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    if (voucher.MakerId.trimmed().compare(Ledger.Operator().Id, Qt::CaseInsensitive) != 0)
        Refuse(QStringLiteral("凭证的制单人必须是当前登录的操作员！"));
    AdditionModeAccount(Db, voucher.ModeID);
    TUnitOfWork unit(Db, "Making an asset addition voucher");
    const int code = NextVoucherCode();
    if (IsSwitchOn(Db, kAssetVouchersSwitch))
        WriteAdditionVoucher(code, voucher, 0);
    unit.Commit();
    return code;
}

int TFixedAssets::RemakeAdditionVoucher(int code, const TAdditionVoucher& voucher)
{
    if (code <= 0)
        return MakeAdditionVoucher(voucher);
    RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    if (voucher.MakerId.trimmed().compare(Ledger.Operator().Id, Qt::CaseInsensitive) != 0)
        Refuse(QStringLiteral("凭证的制单人必须是当前登录的操作员！"));
    AdditionModeAccount(Db, voucher.ModeID);
    TUnitOfWork unit(Db, "Remaking an asset addition voucher");
    if (IsSwitchOn(Db, kAssetVouchersSwitch)) {
        // The voucher written for an earlier OK of the same card gives way to the new one.
        const qint64 earlier = PendingVoucherOf(code);
        WriteAdditionVoucher(code, voucher, VoucherOfCode(code, kFixedAssetModeNo));
        if (earlier != 0)
            Ledger.AbandonVoucher(earlier);
    }
    unit.Commit();
    return code;
}

void TFixedAssets::WithdrawPendingVoucher(int code)
{
    RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    const qint64 pending = PendingVoucherOf(code);
    if (pending != 0) {
        Ledger.AbandonVoucher(pending);
        return;
    }
    if (CodeCarriedByCard(code, 0) && VoucherOfCode(code, kFixedAssetModeNo) != 0)
        Refuse(QStringLiteral("记账凭证属于已经保存的固定资产卡片，不能撤销！"));
}

void TFixedAssets::WithdrawVoucher(int code)
{
    RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    const qint64 pending = PendingVoucherOf(code);
    if (pending != 0)
        Ledger.AbandonVoucher(pending);
    const qint64 finished = VoucherOfCode(code, kFixedAssetModeNo);
    if (finished == 0)
        return;
    TUnitOfWork unit(Db, "Withdrawing an asset addition voucher");
    if (CodeCarriedByCard(code, 0))
        Refuse(QStringLiteral("记账凭证属于已经保存的固定资产卡片，不能撤销！"));
    Ledger.DeleteVoucher(finished, TVoucherCaller::FixedAssets);
    unit.Commit();
}
