// The vouchers of the asset cards and decreases: made and remade from the card's figures through
// the ledger's one voucher writer, committed with the card (FixedAssetCards.cpp) or the decrease
// (FixedAssetDecreases.cpp), found by their code and withdrawn when a card is given up.
#include "server/ledger/FixedAssets.h"

#include "server/ledger/FixedAssetRules.h"

#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/Money.h"
#include "server/ledger/PeriodClose.h"
#include "server/ledger/VoucherRows.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

using namespace AssetCode;

// Turns the figures of an addition or a decrease into a balanced voucher and ties it to its card
// by a code. Making a voucher draws a new code, builds a draft, tries it against the ledger's
// rules and leaves it pending; saving the card or decrease later finds it by that code and commits
// it. When the module's voucher switch is off, the code is still handed out but no voucher is
// written. Withdrawing abandons the pending voucher, and a finished one can be deleted only while
// no saved record carries its code.
constexpr int kCardRight = 160;
constexpr int kDecreaseRight = 161;

using AssetRules::Refuse;

// Falls back on the live card with the lowest BillID that carries the code; empty when there is
// none.
QString DepartmentOfCode(sqlite3* db, int code)
{
    TStatement select(db, "SELECT trim(d.SelfID) FROM AAAAAID c JOIN AAAAABS d ON d.IndexID = c.DepartmentID"
                          " WHERE c.acountcode = ? AND c.Deleted = 0 ORDER BY c.BillID LIMIT 1");
    select.Bind(code);
    return select.Step() ? select.Text(0) : QString();
}

// Debit the asset's cost account with the original value; credit the accumulated depreciation
// with what the asset brings of it, and the mode's account with the rest.
TAssetVoucherDraft AdditionVoucher(sqlite3* db, int code, const TAdditionVoucher& v, const QString& department)
{
    // The amounts are turned into whole fen before any arithmetic, so the difference taken below
    // is exact and the two sides balance.
    const std::optional<TFen> cost = ExactFen(v.OriTotal);
    const std::optional<TFen> depreciation = ExactFen(v.Hisdep);
    if (!cost || *cost <= 0)
        Refuse(QStringLiteral("入账原值 %1 不是大于0、精确到分的金额！").arg(v.OriTotal, 0, 'g', 17));
    if (!depreciation || *depreciation < 0 || *depreciation > *cost)
        Refuse(QStringLiteral("累计折旧 %1 必须是不大于入账原值、精确到分的金额！").arg(v.Hisdep, 0, 'g', 17));
    TAssetVoucherDraft draft = AssetVoucherDraft(db, code, v.Date,
                                                 QStringLiteral("固定资产增加：%1").arg(v.AssetName.trimmed()));
    AddAssetVoucherLine(db, draft, AssetBusinessAccount(db, "00001", "固定资产原值"), *cost, 0, department);
    // Lines of zero are left out. A cost of 12000 with 2000 of depreciation gives a debit of 12000
    // and credits of 2000 and 10000; with no depreciation there are two lines, and with 12000 of
    // it the mode's line drops out.
    if (*depreciation != 0)
        AddAssetVoucherLine(db, draft, AssetBusinessAccount(db, "00002", "累计折旧"), 0, *depreciation, department);
    if (*cost != *depreciation)
        AddAssetVoucherLine(db, draft, AdditionModeAccount(db, v.ModeID), 0, *cost - *depreciation, department);
    return draft;
}

// Amounts are in fen. CardFigures fills the fields by position, so a change of their order must be
// made there too.
struct TCardFigures {
    QString Name, DepartmentSelfID;
    TFen Cost = 0, Depreciation = 0, Devaluation = 0;
};

// Finds live cards only, so the voucher of a decrease has to be made before SaveDecrease marks the
// card deleted.
TCardFigures CardFigures(sqlite3* db, int assetId)
{
    TStatement select(db, "SELECT trim(c.LongName), round(c.OriTotal * 100), round(c.Hisdep * 100),"
                          " round(c.LessFix * 100), trim(coalesce(d.SelfID, '')) FROM AAAAAID c"
                          " LEFT JOIN AAAAABS d ON d.IndexID = c.DepartmentID"
                          " WHERE c.BillID = ? AND c.IsBaseInfo = 0 AND c.Deleted = 0");
    select.Bind(assetId);
    if (!select.Step())
        Refuse(QStringLiteral("固定资产卡片 %1 不存在或已经减少！").arg(assetId));
    return {select.Text(0), select.Text(4), select.Integer(1), select.Integer(2), select.Integer(3)};
}

// Debit the accumulated depreciation, the devaluation reserve and the clearing account with the
// net value; credit the asset's cost account with the cost.
TAssetVoucherDraft DecreaseVoucher(sqlite3* db, int code, const QString& date, const TCardFigures& card)
{
    TAssetVoucherDraft draft = AssetVoucherDraft(db, code, date, QStringLiteral("固定资产减少：%1").arg(card.Name));
    // What is left on the books goes to clearing. A cost of 10000 with 6000 of depreciation and
    // 500 of devaluation leaves 3500, and the three debits add up to the credit of 10000.
    const TFen net = card.Cost - card.Depreciation - card.Devaluation;
    const QString& department = card.DepartmentSelfID;
    if (card.Depreciation != 0)
        AddAssetVoucherLine(db, draft, AssetBusinessAccount(db, "00002", "累计折旧"), card.Depreciation, 0, department);
    if (card.Devaluation != 0)
        AddAssetVoucherLine(db, draft, AssetBusinessAccount(db, "00003", "固定资产减值准备"), card.Devaluation, 0,
                            department);
    if (net != 0)
        AddAssetVoucherLine(db, draft, AssetBusinessAccount(db, "00005", "固定资产清理"), net, 0, department);
    AddAssetVoucherLine(db, draft, AssetBusinessAccount(db, "00001", "固定资产原值"), 0, card.Cost, department);
    return draft;
}

}  // namespace

// A decrease mode is refused just like a missing one, since only ntype 0 is an addition. A mode
// without an account gets its own code, so the client can tell it from a wrong mode.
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

// A missing row and a blank account end in the same refusal, whose text names the caption so the
// user knows which account to set.
QString AssetBusinessAccount(sqlite3* db, const char* item, const char* caption)
{
    TStatement select(db, "SELECT trim(AccountID) FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = ?");
    select.Bind(QString::fromLatin1(item));
    const QString account = select.Step() ? select.Text(0) : QString();
    if (account.isEmpty())
        Refuse(QStringLiteral("固定资产业务核算科目“%1”没有设置对应科目！").arg(QString::fromUtf8(caption)));
    return account;
}

// The module number and the code set here are what VoucherOfCode and PendingVoucherOf later search
// by.
TAssetVoucherDraft AssetVoucherDraft(sqlite3* db, int code, const QString& date, const QString& summary)
{
    TAssetVoucherDraft draft;
    draft.Header.Date = date.trimmed();
    draft.Header.ModuleNo = kFixedAssetModeNo;
    draft.Header.OriginID = code;
    draft.Header.Summary = summary;
    draft.Header.VoucherTypeID = TransferVoucherType(db);
    return draft;
}

// The line takes its comment from the draft's summary, so the header must be filled first. Its
// BillID stays open until WritePendingVoucher has a header to attach it to.
void AddAssetVoucherLine(sqlite3* db, TAssetVoucherDraft& draft, const QString& account, TFen debit, TFen credit,
                         const QString& department)
{
    TVoucherLineInput line;
    line.AccountID = account;
    line.Debit = FenToAmount(debit);
    line.Credit = FenToAmount(credit);
    line.Comment = draft.Header.Summary;
    // The department is dropped for an account that doesn't ask for one, so callers can pass it
    // with every line.
    TStatement select(db, "SELECT CheckDep FROM AAAAAGE WHERE SelfID = ?");
    select.Bind(account);
    if (select.Step() && select.Integer(0) != 0)
        line.DepartmentID = department;
    draft.Lines << line;
}

// Looks among finished vouchers only and returns 0 for none. A code of 0 or less belongs to no
// voucher and gives 0 without a search.
qint64 TFixedAssets::VoucherOfCode(int code, int modeNo) const
{
    TStatement select(Db, "SELECT BillID FROM AAAAAHR WHERE ModeNo = ? AND OriginVchcode = ? AND Draft = ?"
                          " ORDER BY BillID LIMIT 1");
    select.Bind(modeNo).Bind(code).Bind(kDraftFinished);
    return code > 0 && select.Step() ? select.Integer(0) : 0;
}

// Several unfinished drafts may carry the same code; only one the ledger says it is writing
// counts, and the others are passed over.
qint64 TFixedAssets::PendingVoucherOf(int code) const
{
    TStatement select(Db, "SELECT BillID FROM AAAAAHR WHERE ModeNo = ? AND OriginVchcode = ? AND Draft = ?");
    select.Bind(kFixedAssetModeNo).Bind(code).Bind(kDraftWriting);
    while (select.Step())
        if (Ledger.IsWritingVoucher(select.Integer(0)))
            return select.Integer(0);
    return 0;
}

// Tells whether a saved record holds the code: a live card, a decrease, or a change that has a
// voucher of its own. exceptBillId leaves out one card, not a decrease or change; 0 leaves out
// none.
bool TFixedAssets::CodeCarriedByCard(int code, int exceptBillId) const
{
    TStatement select(Db, "SELECT 1 FROM AAAAAID WHERE acountcode = ?1 AND Deleted = 0 AND BillID <> ?2"
                          " UNION ALL SELECT 1 FROM AAAAAIB WHERE acountcode = ?1"
                          " UNION ALL SELECT 1 FROM AAAAAIE WHERE acountcode = ?1 AND OwnVoucher = 1");
    select.Bind(code).Bind(exceptBillId);
    return select.Step();
}

// Takes the highest number used by the module's vouchers, the records' codes and the depreciation
// rows, plus one: 41, 38, 40, 0 and 44 give 45. Each part needs its coalesce, because max() over
// several values yields NULL as soon as one of them is NULL.
int TFixedAssets::NextVoucherCode() const
{
    TStatement select(Db, "SELECT max(coalesce((SELECT max(OriginVchcode) FROM AAAAAHR WHERE ModeNo = ?), 0),"
                          " coalesce((SELECT max(acountcode) FROM AAAAAID), 0),"
                          " coalesce((SELECT max(acountcode) FROM AAAAAIB), 0),"
                          " coalesce((SELECT max(acountcode) FROM AAAAAIE), 0),"
                          " coalesce((SELECT max(BillID) FROM AAAAAIC), 0)) + 1");
    select.Bind(kFixedAssetModeNo);
    select.Step();
    return int(select.Integer(0));
}

// A department given by the caller wins; a blank one is looked up from the card already saved
// under the code.
void TFixedAssets::WriteAdditionVoucher(int code, const TAdditionVoucher& voucher, qint64 replaces)
{
    const QString department = voucher.DepartmentSelfID.trimmed().isEmpty() ? DepartmentOfCode(Db, code)
                                                                             : voucher.DepartmentSelfID.trimmed();
    WritePendingVoucher(AdditionVoucher(Db, code, voucher, department), replaces);
}

// Writes the draft twice: once as a trial that is completed and rolled back, then for good but
// still pending. A broken ledger rule thus shows when the voucher is made, not later when the card
// is saved.
void TFixedAssets::WritePendingVoucher(const TAssetVoucherDraft& draft, qint64 replaces)
{
    const auto write = [&] {
        const qint64 billId = Ledger.AddVoucherHeader(draft.Header);
        // Each line is copied before its BillID is set, so the draft stays unchanged for the
        // second writing, which gets a header of its own.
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
        // The trial must end the way the real save will: a voucher standing in for a finished one
        // is tried as a replacement, a new one as a plain commit.
        if (replaces != 0)
            Ledger.ReplaceVoucher(replaces, billId, TVoucherCaller::FixedAssets);
        else
            Ledger.CommitVoucher(billId);
    }
    // Nothing is committed to the ledger here. The voucher waits as pending until its card or
    // decrease is saved or it is withdrawn.
    write();
}

void TFixedAssets::RequireCurrentOperator(const QString& id) const
{
    if (id.trimmed().compare(Ledger.Operator().Id, Qt::CaseInsensitive) != 0)
        Refuse(QStringLiteral("凭证的制单人必须是当前登录的操作员！"));
}

// Returns the code that SaveDecrease expects in AcountCode. The figures are read from the stored
// card, not taken from the caller.
int TFixedAssets::MakeDecreaseVoucher(int assetId, const QString& date, const QString& makerId)
{
    RequireRight(kDecreaseRight, QStringLiteral("固定资产减少"));
    RequireCurrentOperator(makerId);
    TUnitOfWork unit(Db, "Making an asset decrease voucher");
    const TCardFigures card = CardFigures(Db, assetId);
    const int code = NextVoucherCode();
    if (IsSwitchOn(Db, kAssetVouchersSwitch))
        WritePendingVoucher(DecreaseVoucher(Db, code, date, card), 0);
    unit.Commit();
    return code;
}

int TFixedAssets::MakeAdditionVoucher(const TAdditionVoucher& voucher)
{
    RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    RequireCurrentOperator(voucher.MakerId);
    // Called only for its refusals. It runs even when the switch is off or a fully depreciated
    // asset would need no line for the mode, so a mode without an account is reported in those
    // cases too.
    AdditionModeAccount(Db, voucher.ModeID);
    TUnitOfWork unit(Db, "Making an asset addition voucher");
    const int code = NextVoucherCode();
    if (IsSwitchOn(Db, kAssetVouchersSwitch))
        WriteAdditionVoucher(code, voucher, 0);
    unit.Commit();
    return code;
}

// Used when a card is confirmed again with other figures: the code stays and its voucher is
// written anew. A code of 0 or less means there is none yet, so a first voucher is made.
int TFixedAssets::RemakeAdditionVoucher(int code, const TAdditionVoucher& voucher)
{
    if (code <= 0)
        return MakeAdditionVoucher(voucher);
    RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    RequireCurrentOperator(voucher.MakerId);
    AdditionModeAccount(Db, voucher.ModeID);
    TUnitOfWork unit(Db, "Remaking an asset addition voucher");
    if (IsSwitchOn(Db, kAssetVouchersSwitch)) {
        // The voucher written for an earlier OK of the same card gives way to the new one.
        const qint64 earlier = PendingVoucherOf(code);
        // The earlier pending voucher was looked up before this call because afterwards two would
        // carry the same code. It is abandoned only after the new one is written, so a refusal
        // leaves it in place. A finished voucher of the code is passed on as the one to replace.
        WriteAdditionVoucher(code, voucher, VoucherOfCode(code, kFixedAssetModeNo));
        if (earlier != 0)
            Ledger.AbandonVoucher(earlier);
    }
    unit.Commit();
    return code;
}

// Gives up only a pending voucher. A finished one is never deleted here: if a saved record holds
// it the call is refused, otherwise it returns without doing anything.
void TFixedAssets::WithdrawPendingVoucher(int code)
{
    // The addition card and the decrease card give up their vouchers alike.
    if (!Ledger.Operator().HasRight(kDecreaseRight))
        RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    const qint64 pending = PendingVoucherOf(code);
    if (pending != 0) {
        Ledger.AbandonVoucher(pending);
        return;
    }
    if (CodeCarriedByCard(code, 0) && VoucherOfCode(code, kFixedAssetModeNo) != 0)
        Refuse(QStringLiteral("记账凭证属于已经保存的固定资产卡片，不能撤销！"));
}

// Goes further than WithdrawPendingVoucher: after abandoning a pending voucher it also deletes a
// finished one of the same code, unless a saved record carries that code.
void TFixedAssets::WithdrawVoucher(int code)
{
    // The addition card and the decrease card give up their vouchers alike.
    if (!Ledger.Operator().HasRight(kDecreaseRight))
        RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    const qint64 pending = PendingVoucherOf(code);
    if (pending != 0)
        Ledger.AbandonVoucher(pending);
    // With no finished voucher the work is done, and a code that never had one is accepted
    // quietly.
    const qint64 finished = VoucherOfCode(code, kFixedAssetModeNo);
    if (finished == 0)
        return;
    TUnitOfWork unit(Db, "Withdrawing an asset addition voucher");
    if (CodeCarriedByCard(code, 0))
        Refuse(QStringLiteral("记账凭证属于已经保存的固定资产卡片，不能撤销！"));
    Ledger.DeleteVoucher(finished, TVoucherCaller::FixedAssets);
    unit.Commit();
}

namespace AssetRules {

void Refuse(const QString& text, int code)
{
    throw ELedgerError(code, text);
}

// The second key is bound only when given, so a statement with one placeholder must be called
// without it and one with two needs both.
bool Exists(sqlite3* db, const char* sql, const QVariant& first, const QVariant& second)
{
    TStatement select(db, sql);
    select.Bind(first);
    if (second.isValid())
        select.Bind(second);
    return select.Step();
}

}  // namespace AssetRules
