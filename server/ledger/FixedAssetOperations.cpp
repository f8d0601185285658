// The operations list of the fixed assets (additions, the opening cards, decreases, the cards
// that take depreciation), the deletion of a card or a decrease with its voucher, the decreases
// themselves and the workloads of the workload-method cards.
#include "server/ledger/FixedAssets.h"
#include "server/ledger/FixedAssetRules.h"

#include "platform/Gbk.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/VoucherRows.h"
#include "server/schema/WriteGuards.h"
#include "server/setupdata/AccountPeriods.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <cmath>

namespace {

using namespace AssetCode;

// Lists the asset operations and carries out the ones that undo or end a card: deleting a card,
// recording or deleting a decrease, and entering a period's workload. Each writing operation
// checks its right, refuses on the first broken rule and makes its changes in one unit of work, so
// a refusal leaves the tables as they were. A card's Deleted flag and its decrease row move
// together: SaveDecrease sets the one with the other, and DeleteDecrease takes both back. Vouchers
// are reached through the code stored on the card or decrease, and an audited one blocks the
// operation.
constexpr int kCardRight = 160;
constexpr int kDecreaseRight = 161;
constexpr int kWorkloadRight = 162;
constexpr int kOpeningRight = 330;
// The cause of a decrease: 200 characters, 400 bytes in GBK.
constexpr int kCauseBytes = 400;

using AssetRules::Exists;
using AssetRules::Refuse;

// A voucher whose header can't be found counts as not audited, as does one whose auditor is blank.
bool IsAudited(sqlite3* db, qint64 voucherId)
{
    const std::optional<THeaderRow> header = ReadHeader(db, voucherId);
    return header && !header->Auditor.trimmed().isEmpty();
}

}  // namespace

// The mode letter, in either case, picks the additions, the decreases or the cards that take
// depreciation; any other letter is refused.
TDataPacket TFixedAssets::OperationList(QChar mode, int period, const QString& from, const QString& to) const
{
    switch (mode.toUpper().unicode()) {
    case u'A': {
        // Period 0 asks for the opening cards: the comparison then gives 0 and matches isStart =
        // 0. For period 5 it gives 1, so only cards added during period 5 come back.
        TStatement rows(Db, "SELECT BillID, CodeName, LongName, Stand AS stand, Date AS date, Pmonth, OriTotal, Hisdep,"
                            " Pvalrate FROM AAAAAID WHERE IsBaseInfo = 0 AND Deleted = 0 AND Period = ?1"
                            " AND isStart = (?1 <> 0) ORDER BY BillID");
        rows.Bind(period);
        return rows.Packet();
    }
    case u'D': {
        // A period of 0 or more selects by period and ignores the dates; a negative one switches
        // to the date range, both ends included.
        TStatement rows(Db, "SELECT b.BillID, c.CodeName, c.LongName, b.Date AS date, b.AddminusID, b.comment,"
                            " b.fixcode FROM AAAAAIB b JOIN AAAAAID c ON c.BillID = b.fixcode"
                            " WHERE CASE WHEN ?1 >= 0 THEN b.Period = ?1 ELSE b.Date BETWEEN ?2 AND ?3 END"
                            " ORDER BY b.BillID");
        rows.Bind(period).Bind(from).Bind(to);
        return rows.Packet();
    }
    // A depTotal of -1 means the card has no depreciation line for the period, which 0 could not
    // tell from a line of zero. Cards added in the period are left out, while cards decreased in
    // it stay in although they are marked deleted. DepRemain for a cost of 10000, depreciation of
    // 3000, residual Pvalue of 500 and no devaluation is 6500.
    case u'Z': {
        // With the period's workload and the value left to depreciate, so that the window needs
        // no query per row.
        TStatement rows(Db, "SELECT c.DoFixDep, c.BillID, c.CodeName, c.LongName, c.Stand AS stand, c.Date AS date,"
                            " c.Pmonth, c.OriTotal, c.Hisdep, c.Pvalrate, c.Pvalue, c.Netvalue, c.Deptype, c.Amonth,"
                            " c.DepartmentID, coalesce((SELECT l.SumTo FROM AAAAAIC l WHERE l.FixCode = c.BillID"
                            " AND l.Period = ?1), -1) AS depTotal, coalesce((SELECT w.Quantity FROM AAAAAIF w"
                            " WHERE w.FixCode = c.BillID AND w.Period = ?1), 0) AS WorkDay,"
                            " round(c.OriTotal - c.Hisdep - c.Pvalue - c.LessFix, 2) AS DepRemain"
                            " FROM AAAAAID c WHERE c.IsBaseInfo = 0 AND NOT (c.Period = ?1 AND c.isStart = 1)"
                            " AND (c.Deleted = 0 OR EXISTS (SELECT 1 FROM AAAAAIB b WHERE b.fixcode = c.BillID"
                            " AND b.Period = ?1)) ORDER BY c.BillID");
        rows.Bind(period);
        return rows.Packet();
    }
    default:
        Refuse(QStringLiteral("不能识别的固定资产操作“%1”！").arg(mode));
    }
}

// Only cards and decreases can be deleted through here; the depreciation letter and unknown
// letters alike end in the refusal.
void TFixedAssets::DeleteRecord(QChar mode, int id)
{
    switch (mode.toUpper().unicode()) {
    case u'A':
        return DeleteCard(id);
    case u'D':
        return DeleteDecrease(id);
    default:
        Refuse(QStringLiteral("计提折旧的固定资产不能在这里删除！"));
    }
}

// Removes a live card with its voucher, equipment and workloads. A decreased card isn't found, so
// its decrease has to be deleted first, which makes the card live again.
void TFixedAssets::DeleteCard(int billId)
{
    TStatement select(Db, "SELECT isStart, acountcode FROM AAAAAID WHERE BillID = ? AND IsBaseInfo = 0 AND Deleted = 0");
    select.Bind(billId);
    if (!select.Step())
        Refuse(QStringLiteral("固定资产卡片 %1 不存在或已经减少！").arg(billId));
    // isStart is 0 for an opening card and 1 for one added later; the two need different rights.
    const bool opening = select.Integer(0) == 0;
    const int code = int(select.Integer(1));
    if (opening)
        RequireRight(kOpeningRight, QStringLiteral("固定资产初始数据"));
    else
        RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    TUnitOfWork unit(Db, "Deleting an asset card");
    // Opening cards can be deleted only until the books are opened, as they belong to the opening
    // figures.
    if (opening && BooksOpened(Db))
        Refuse(QStringLiteral("不能删除期初建固定资产！"));
    // Both stored depreciation lines and those still pending block the deletion. The refusal has
    // its own code, so the client can tell this case from the others.
    if (Exists(Db, "SELECT 1 FROM AAAAAIC WHERE FixCode = ?", billId) || PendingLines(Db, billId) > 0)
        Refuse(QStringLiteral("选择的固定资产已计提折旧，资料不能删改"), CardDepreciated);
    if (Exists(Db, "SELECT 1 FROM AAAAAIE WHERE fixcode = ?", billId))
        Refuse(QStringLiteral("选择的固定资产有变更或减值记录，不能删除！"));
    // A card without a finished voucher, for example one with code 0, skips this block and is
    // simply deleted.
    if (const qint64 voucher = VoucherOfCode(code, kFixedAssetModeNo)) {
        if (IsAudited(Db, voucher))
            Refuse(QStringLiteral("选择的固定资产已审核，资料不能删改。"));
        Ledger.DeleteVoucher(voucher, TVoucherCaller::FixedAssets);
    }
    const TLedgerWriting writing(Db);
    // The dependent rows go before the card they point to, all within the same unit, so no
    // equipment or workload is left without its card.
    for (const char* sql : {"DELETE FROM AssetEquipment WHERE BillID = ?", "DELETE FROM AAAAAIF WHERE FixCode = ?",
                            "DELETE FROM AAAAAID WHERE BillID = ?"}) {
        TStatement remove(Db, sql);
        remove.Bind(billId);
        remove.Run();
    }
    unit.Commit();
}

// Takes back a decrease of the current period: its voucher and its row go, and the card becomes
// live again.
void TFixedAssets::DeleteDecrease(int billId)
{
    RequireRight(kDecreaseRight, QStringLiteral("固定资产减少"));
    TUnitOfWork unit(Db, "Deleting an asset decrease");
    TStatement select(Db, "SELECT fixcode, acountcode, Period FROM AAAAAIB WHERE BillID = ?");
    select.Bind(billId);
    if (!select.Step())
        Refuse(QStringLiteral("固定资产减少记录 %1 不存在！").arg(billId));
    const int assetId = int(select.Integer(0));
    if (select.Integer(2) != Ledger.CurrentPeriod())
        Refuse(QStringLiteral("只能删除本期的固定资产减少！"));
    if (const qint64 voucher = VoucherOfCode(int(select.Integer(1)), kFixedAssetModeNo)) {
        if (IsAudited(Db, voucher))
            Refuse(QStringLiteral("选择的固定资产已审核，资料不能删改。"));
        Ledger.DeleteVoucher(voucher, TVoucherCaller::FixedAssets);
    }
    const TLedgerWriting writing(Db);
    TStatement remove(Db, "DELETE FROM AAAAAIB WHERE BillID = ?");
    remove.Bind(billId);
    remove.Run();
    // Without this the card would stay marked deleted with no decrease to explain it: missing from
    // the asset list, and refused by SaveDecrease if one tried to decrease it again.
    TStatement restore(Db, "UPDATE AAAAAID SET Deleted = 0 WHERE BillID = ?");
    restore.Bind(assetId);
    restore.Run();
    unit.Commit();
}

// A BillID of 0 records a new decrease, any other changes a stored one. Returns the id of the row
// in both cases.
int TFixedAssets::SaveDecrease(const TAssetDecrease& decrease)
{
    RequireRight(kDecreaseRight, QStringLiteral("固定资产减少"));
    TUnitOfWork unit(Db, "Saving an asset decrease");
    const int period = Ledger.CurrentPeriod();
    if (!BooksOpened(Db))
        Refuse(QStringLiteral("系统尚未开账，不能做固定资产减少！"));
    // The stated period and the period the date falls in must both be the current one, so a row
    // can't carry a date that contradicts its Period.
    if (decrease.Period != period || Ledger.PeriodOfDate(decrease.Date) != period)
        Refuse(QStringLiteral("减少日期必须在本会计期间内。"));
    // Mode 2 holds additions and decreases together; a nonzero ntype marks the decreases.
    if (!Exists(Db, "SELECT 1 FROM AAAAAIA WHERE IndexID = ? AND mode = 2 AND ntype <> 0", decrease.ModeID))
        Refuse(QStringLiteral("请选择增减方式！减少方式 %1 不存在或不是减少方式。").arg(decrease.ModeID));
    const QString cause = decrease.Cause.trimmed();
    if (GbkByteLength(cause) > kCauseBytes)
        Refuse(QStringLiteral("清理原因超过%1个字节！").arg(kCauseBytes));

    const TLedgerWriting writing(Db);
    // A change stores only date, mode and cause. The asset and the voucher code stay as first
    // recorded, whatever the caller sends in them.
    if (decrease.BillID != 0) {
        TStatement stored(Db, "SELECT acountcode FROM AAAAAIB WHERE BillID = ? AND Period = ?");
        stored.Bind(decrease.BillID).Bind(period);
        if (!stored.Step())
            Refuse(QStringLiteral("固定资产减少记录 %1 不存在或不在本期！").arg(decrease.BillID));
        if (const qint64 voucher = VoucherOfCode(int(stored.Integer(0)), kFixedAssetModeNo); IsAudited(Db, voucher))
            Refuse(QStringLiteral("选择的固定资产减少已审核，资料不能修改。"));
        TStatement update(Db, "UPDATE AAAAAIB SET Date = ?, AddminusID = ?, comment = ? WHERE BillID = ?");
        update.Bind(decrease.Date).Bind(decrease.ModeID).Bind(cause).Bind(decrease.BillID);
        update.Run();
        unit.Commit();
        return decrease.BillID;
    }

    // Reads three answers at once: whether the card is marked deleted, whether it was added in
    // this very period, and how much of its life (Pmonth less Amonth) is left.
    TStatement card(Db, "SELECT Deleted, Period = ? AND isStart = 1, Pmonth - Amonth FROM AAAAAID"
                        " WHERE BillID = ? AND IsBaseInfo = 0");
    card.Bind(period).Bind(decrease.AssetId);
    if (!card.Step())
        Refuse(QStringLiteral("固定资产卡片 %1 不存在！").arg(decrease.AssetId));
    // Asked before the Deleted flag because a decreased card has both; in the other order the
    // caller would get the general refusal instead of the Duplicate code.
    if (Exists(Db, "SELECT 1 FROM AAAAAIB WHERE fixcode = ?", decrease.AssetId))
        Refuse(QStringLiteral("此固定资产已经减少！"), Duplicate);
    if (card.Integer(0) != 0)
        Refuse(QStringLiteral("固定资产卡片 %1 已经删除！").arg(decrease.AssetId));
    if (card.Integer(1) != 0)
        Refuse(QStringLiteral("此固定资产为本期新增，不能做固定资产减少，请直接删除!"));
    // A card with life left must have its depreciation line for the period before it goes out.
    // With Pmonth 60 and Amonth 59 one month remains and the line is required; at 60 and 60 it is
    // not.
    if (card.Integer(2) > 0
        && !Exists(Db, "SELECT 1 FROM AAAAAIC WHERE FixCode = ? AND Period = ?", decrease.AssetId, period))
        Refuse(QStringLiteral("此固定资产没有计提折旧请计提后再做固定资产减少!"));
    const int code = decrease.AcountCode;
    // The code comes from MakeDecreaseVoucher. Its pending voucher is committed in the same unit
    // as the row, so neither is kept without the other; when there is no pending voucher, only the
    // code is stored.
    if (code != 0) {
        if (CodeCarriedByCard(code, 0))
            Refuse(QStringLiteral("记账凭证 %1 属于另一张固定资产卡片或减少！").arg(code));
        if (const qint64 pending = PendingVoucherOf(code))
            Ledger.CommitVoucher(pending);
    }
    TStatement insert(Db, "INSERT INTO AAAAAIB (fixcode, acountcode, Date, Clearnin, Clearnout, comment, AddminusID,"
                          " Period) VALUES (?, ?, ?, 0, 0, ?, ?, ?)");
    insert.Bind(decrease.AssetId).Bind(code).Bind(decrease.Date).Bind(cause).Bind(decrease.ModeID).Bind(period);
    insert.Run();
    const int billId = int(sqlite3_last_insert_rowid(Db));
    TStatement out(Db, "UPDATE AAAAAID SET Deleted = 1 WHERE BillID = ?");
    out.Bind(decrease.AssetId);
    out.Run();
    unit.Commit();
    return billId;
}

// Quantity stays NULL where no workload has been entered for the period, whereas OperationList
// shows 0 there.
TDataPacket TFixedAssets::WorkloadList(int period) const
{
    TStatement rows(Db, "SELECT c.CodeName, c.LongName, c.Pmonth AS pmonth, c.Amonth AS aMonth, c.BillID,"
                        " (SELECT w.Quantity FROM AAAAAIF w WHERE w.FixCode = c.BillID AND w.Period = ?) AS Quantity"
                        " FROM AAAAAID c WHERE c.IsBaseInfo = 0 AND c.Deleted = 0 AND trim(c.Deptype) = ?"
                        " ORDER BY c.BillID");
    rows.Bind(period).Bind(kWorkloadMethod);
    return rows.Packet();
}

// Stores one card's workload for the current period, replacing an earlier entry. Only a live card
// of the workload method is accepted.
void TFixedAssets::SaveWorkload(int assetId, double workload, int period)
{
    RequireRight(kWorkloadRight, QStringLiteral("工作量录入"));
    TUnitOfWork unit(Db, "Saving an asset's workload");
    if (period != Ledger.CurrentPeriod())
        Refuse(QStringLiteral("只能录入本期（第 %1 期）的工作量！").arg(Ledger.CurrentPeriod()));
    // 0 and 12 pass; 12.5, -1 and anything above two thousand million are refused.
    if (!std::isfinite(workload) || workload < 0 || workload != std::floor(workload) || workload > 2e9)
        Refuse(QStringLiteral("工作量 %1 必须是不小于0的整数！").arg(workload));
    TStatement card(Db, "SELECT Pmonth, Amonth, coalesce((SELECT Quantity FROM AAAAAIF WHERE FixCode = ?1"
                        " AND Period = ?2), 0) FROM AAAAAID WHERE BillID = ?1 AND IsBaseInfo = 0 AND Deleted = 0"
                        " AND trim(Deptype) = ?3");
    card.Bind(assetId).Bind(period).Bind(kWorkloadMethod);
    if (!card.Step())
        Refuse(QStringLiteral("固定资产卡片 %1 不存在或不按工作量法计提折旧！").arg(assetId));
    // Once the period's depreciation exists, stored or pending, the workload behind it is fixed.
    // Saving the same figure again still succeeds without writing, so a window can save unchanged
    // rows; a workload never entered counts as 0.
    if (Exists(Db, "SELECT 1 FROM AAAAAIC WHERE FixCode = ? AND Period = ?", assetId, period)
        || PendingLines(Db, assetId, period) > 0) {
        if (workload != card.Real(2))
            Refuse(QStringLiteral("此固定资产本期已经计提折旧，工作量不能修改！"));
        unit.Commit();
        return;
    }
    // For these cards Pmonth is the total workload and Amonth the part used. With 100000 and
    // 99500, entering 500 just fits and 600 is refused. A total of 0 turns the check off.
    if (card.Integer(0) > 0 && double(card.Integer(1)) + workload > double(card.Integer(0)))
        Refuse(QStringLiteral("录入的工作量不能大于工作总量"));
    const TLedgerWriting writing(Db);
    // Deleting first keeps a single row per card and period, which the lists rely on when they
    // read one Quantity.
    TStatement remove(Db, "DELETE FROM AAAAAIF WHERE FixCode = ? AND Period = ?");
    remove.Bind(assetId).Bind(period);
    remove.Run();
    TStatement insert(Db, "INSERT INTO AAAAAIF (FixCode, Period, Quantity) VALUES (?, ?, ?)");
    insert.Bind(assetId).Bind(period).Bind(workload);
    insert.Run();
    unit.Commit();
}
