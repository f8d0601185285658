// The asset cards and their attached equipment: the one writer of both, with the checks a card
// must pass on every road (the code unique among live cards, every key naming a live record,
// whole-fen amounts) and the commit of its addition voucher in the card's own unit of work.
#include "server/ledger/FixedAssets.h"
#include "server/ledger/FixedAssetRules.h"

#include "platform/Gbk.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/ledger/Money.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>
#include <QStringList>

namespace {

using namespace AssetCode;

// Checks an asset card or an equipment row as it was sent, refuses it at the first failed check
// and otherwise stores it. SaveCard works from the cleaned copy that CheckedCard returns, finds
// the period, writes the row and lets CommitCardVoucher settle the voucher before the unit of work
// commits. The equipment writers share RequireChangeableCard with SaveCard's updates, so a card
// with a change or devaluation record is closed to them all. The carry-over into a new year clears
// those records and turns the cards into opening ones.
constexpr int kCardRight = 160;

const QStringList& MethodNames()
{
    // Built once, on the first call. A card's method must equal one of these texts exactly, apart
    // from outer blanks, so changing a text here makes cards that hold the old one fail their next
    // save.
    static const QStringList names = {
        QStringLiteral("平均年限法"),     QStringLiteral("平均年限法(一)"), QStringLiteral("平均年限法(二)"),
        QStringLiteral("双倍余额递减法"), QStringLiteral("年数总和法"),     QStringLiteral("工作量法"),
    };
    return names;
}

using AssetRules::Refuse;

// An amount the card keeps: whole fen, within what the tables keep exactly.
double CardAmount(double amount, const char* caption)
{
    const std::optional<TFen> fen = ExactFen(amount);
    // Seventeen significant digits show the stray fraction that caused the refusal: 12.345 appears
    // as 12.345000000000001.
    if (!fen)
        Refuse(QStringLiteral("%1 %2 不是精确到分的金额！").arg(QString::fromUtf8(caption)).arg(amount, 0, 'g', 17));
    return FenToAmount(*fen);
}

// The limit counts GBK bytes, not characters. A Chinese character takes two, so a limit of 30
// holds 15 of them or 30 ASCII letters.
void RequireText(const QString& text, int bytes, const char* caption)
{
    if (GbkByteLength(text) > bytes)
        Refuse(QStringLiteral("%1“%2”超过%3个字节！").arg(QString::fromUtf8(caption), text).arg(bytes));
}

using AssetRules::Exists;

// The basic item of the kind (its mode column), or none.
bool IsItemOfKind(sqlite3* db, int indexId, int mode, const char* extra = "")
{
    // The extra condition becomes part of the SQL text itself, so it must stay a literal from this
    // code and never carry sent data.
    TStatement select(db, QStringLiteral("SELECT 1 FROM AAAAAIA WHERE IndexID = ? AND mode = ?%1")
                              .arg(QString::fromLatin1(extra)));
    select.Bind(indexId).Bind(mode);
    return select.Step();
}

void CheckKeys(sqlite3* db, const TAssetCard& card)
{
    // Type 0 stands for a card without a type and passes; the department, the mode, the state and
    // the account have no such way out.
    if (card.FixTypeID != 0 && !IsItemOfKind(db, card.FixTypeID, 1))
        Refuse(QStringLiteral("固定资产类别 %1 不存在，可能已经被删除！").arg(card.FixTypeID));
    if (!Exists(db, "SELECT 1 FROM AAAAABS WHERE IndexID = ? AND deleted = 0", card.DepartmentID))
        Refuse(QStringLiteral("请选择正确的部门！部门 %1 不存在或已经删除。").arg(card.DepartmentID));
    if (!IsItemOfKind(db, card.Addminus, 2, " AND ntype = 0"))
        Refuse(QStringLiteral("增减方式 %1 不是固定资产增加方式，可能已经被删除！").arg(card.Addminus));
    if (!IsItemOfKind(db, card.StateID, 3))
        Refuse(QStringLiteral("使用状况 %1 不存在，可能已经被删除！").arg(card.StateID));
    // NodeSum = 0 restricts the choice to accounts of the lowest level, as the refusal's text
    // says.
    if (!Exists(db, "SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND deleted = 0 AND NodeSum = 0",
                card.Depatypeid.trimmed()))
        Refuse(QStringLiteral("折旧科目 %1 不存在、已经删除或不是明细科目！").arg(card.Depatypeid.trimmed()));
}

// The card as it is written: texts trimmed where the window trims them, amounts in whole fen.
TAssetCard CheckedCard(sqlite3* db, const TAssetCard& card)
{
    TAssetCard checked = card;
    checked.CodeName = card.CodeName.trimmed();
    checked.LongName = card.LongName.trimmed();
    checked.Stand = card.Stand.trimmed();
    if (checked.CodeName.isEmpty() || checked.LongName.isEmpty())
        Refuse(QStringLiteral("不能没有固定资产编号或名称！"));
    // Lengths are measured after trimming, so outer blanks don't count against these three. The
    // unit and the place below are measured and stored with their blanks.
    RequireText(checked.CodeName, 30, "固定资产编号");
    RequireText(checked.LongName, 60, "固定资产名称");
    RequireText(checked.Stand, 30, "规格型号");
    RequireText(card.Gunite, 20, "工作量单位");
    RequireText(card.Stockplace, 80, "存放位置");
    if (!QDate::fromString(card.Date, Qt::ISODate).isValid())
        Refuse(QStringLiteral("入账日期“%1”不是有效日期！").arg(card.Date));
    if (!IsAssetMethodName(card.Deptype))
        Refuse(QStringLiteral("折旧方法“%1”不正确！").arg(card.Deptype));
    // IsAssetMethodName trims before it compares, so the text has to be trimmed here as well for
    // the card to hold the listed name itself.
    checked.Deptype = card.Deptype.trimmed();
    checked.OriTotal = CardAmount(card.OriTotal, "入账原值");
    checked.Hisdep = CardAmount(card.Hisdep, "累计折旧");
    checked.Netvalue = CardAmount(card.Netvalue, "净值");
    checked.Pvalue = CardAmount(card.Pvalue, "预计净残值");
    checked.Monthdep = CardAmount(card.Monthdep, "月折旧额");
    checked.LessFix = CardAmount(card.LessFix, "减值准备");
    checked.SumTo = CardAmount(card.SumTo, "金额");
    // Tested on the whole-fen amount. A cost of 0.01 is the smallest that passes.
    if (checked.OriTotal <= 0)
        Refuse(QStringLiteral("不能没有入账原值或入账原值无效！"));
    CheckKeys(db, checked);
    return checked;
}

}  // namespace

bool IsAssetMethodName(const QString& method)
{
    return MethodNames().contains(method.trimmed());
}

// Any row in AAAAAIE closes the card, whatever its kind or period. Those rows keep the card's
// earlier figures, and DeletePeriodChange puts them back, so an edit made in between would be
// lost.
void TFixedAssets::RequireChangeableCard(int billId) const
{
    if (!Exists(Db, "SELECT 1 FROM AAAAAID WHERE BillID = ? AND Deleted = 0 AND IsBaseInfo = 0", billId))
        Refuse(QStringLiteral("固定资产卡片 %1 不存在，可能已经被删除！").arg(billId));
    if (Exists(Db, "SELECT 1 FROM AAAAAIE WHERE fixcode = ?", billId))
        Refuse(QStringLiteral("固定资产已经有变更或减值记录，不能修改！"));
}

// A BillID of 0 adds a card, any other value rewrites that live card; either way the card's id is
// returned.
int TFixedAssets::SaveCard(const TAssetCard& sent)
{
    RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    TUnitOfWork unit(Db, "Saving an asset card");
    const TAssetCard card = CheckedCard(Db, sent);
    // The voucher code is read before the update overwrites it, because CommitCardVoucher compares
    // the old code with the new one.
    int storedCode = 0;
    if (card.BillID != 0) {
        RequireChangeableCard(card.BillID);
        TStatement stored(Db, "SELECT acountcode FROM AAAAAID WHERE BillID = ?");
        stored.Bind(card.BillID);
        stored.Step();
        storedCode = int(stored.Integer(0));
    }
    // For a new card BillID is 0 and excludes nothing; for an update it leaves out the card
    // itself, which would otherwise collide with its own code. SQLite's lower folds ASCII letters,
    // so a-01 and A-01 count as the same code.
    TStatement same(Db, "SELECT 1 FROM AAAAAID WHERE Deleted = 0 AND IsBaseInfo = 0 AND BillID <> ?"
                        " AND lower(rtrim(CodeName)) = lower(?)");
    same.Bind(card.BillID).Bind(card.CodeName);
    if (same.Step())
        throw ELedgerError(Duplicate, QStringLiteral("有相同编号存在,请重新输入！"));

    // An opening card keeps period 0 and may carry no voucher code. Any other card takes the
    // period its date falls in, which must not lie before the first open one.
    int period = 0;
    if (!card.Opening) {
        period = Ledger.PeriodOfDate(card.Date);
        if (period == 0 || period < Ledger.FirstOpenPeriod())
            Refuse(QStringLiteral("入账日期 %1 不在本会计年度未结账的期间内！").arg(card.Date));
    } else if (card.AcountCode != 0) {
        Refuse(QStringLiteral("期初固定资产没有记账凭证。"));
    }

    // Declared after the checks and alive to the end of the method, so it spans both the card's
    // write and the voucher's commit.
    const TLedgerWriting writing(Db);
    // Both statements number their first 33 parameters alike, so one chain of binds serves them; a
    // column added to one must take the same number in the other. Parameter 20, the depreciation
    // account, also fills WorkUnite.
    TStatement write(Db, card.BillID == 0
                             ? "INSERT INTO AAAAAID (CodeName, LongName, Date, FixTypeID, Stand, DepartmentID,"
                               " Addminus, StateID, OriTotal, Hisdep, Netvalue, Pvalrate, Pvalue, Deptype, Pmonth,"
                               " Amonth, Gunite, Monthrate, Monthdep, Depatypeid, Stockplace, Period, Deleted,"
                               " WorkUnite, acountcode, LessFix, isStart, DoFixDep, ClientID, PersonID, ProjectID,"
                               " ItemsID, debitqty, Lendqty, SumTo, IsBaseInfo) VALUES (?1, ?2, ?3, ?4, ?5, ?6,"
                               " ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, 0,"
                               " ?20, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, 0)"
                             : "UPDATE AAAAAID SET CodeName = ?1, LongName = ?2, Date = ?3, FixTypeID = ?4,"
                               " Stand = ?5, DepartmentID = ?6, Addminus = ?7, StateID = ?8, OriTotal = ?9,"
                               " Hisdep = ?10, Netvalue = ?11, Pvalrate = ?12, Pvalue = ?13, Deptype = ?14,"
                               " Pmonth = ?15, Amonth = ?16, Gunite = ?17, Monthrate = ?18, Monthdep = ?19,"
                               " Depatypeid = ?20, Stockplace = ?21, Period = ?22, WorkUnite = ?20,"
                               " acountcode = ?23, LessFix = ?24, isStart = ?25, DoFixDep = ?26, ClientID = ?27,"
                               " PersonID = ?28, ProjectID = ?29, ItemsID = ?30, debitqty = ?31, Lendqty = ?32,"
                               " SumTo = ?33 WHERE BillID = ?34");
    write.Bind(card.CodeName).Bind(card.LongName).Bind(card.Date).Bind(card.FixTypeID).Bind(card.Stand)
        .Bind(card.DepartmentID).Bind(card.Addminus).Bind(card.StateID).Bind(card.OriTotal)
        .Bind(card.Hisdep).Bind(card.Netvalue).Bind(card.Pvalrate).Bind(card.Pvalue).Bind(card.Deptype)
        .Bind(card.Pmonth).Bind(card.Amonth).Bind(card.Gunite).Bind(card.Monthrate).Bind(card.Monthdep)
        .Bind(card.Depatypeid.trimmed()).Bind(card.Stockplace).Bind(period).Bind(card.AcountCode)
        .Bind(card.LessFix).Bind(card.Opening ? 0 : 1).Bind(card.TakesDepreciation ? 1 : 0)
        .Bind(card.ClientID).Bind(card.PersonID).Bind(card.ProjectID).Bind(card.ItemsID)
        .Bind(card.DebitQty).Bind(card.LendQty).Bind(card.SumTo);
    // Only the update has a parameter 34.
    if (card.BillID != 0)
        write.Bind(card.BillID);
    write.Run();
    // Read before CommitCardVoucher runs, since any insert made there would replace the
    // connection's last row id.
    const int billId = card.BillID != 0 ? card.BillID : int(sqlite3_last_insert_rowid(Db));
    CommitCardVoucher(card, billId, storedCode);
    unit.Commit();
    return billId;
}

// Runs after the card is written but inside SaveCard's unit of work, so a refusal here takes the
// card's row back too.
void TFixedAssets::CommitCardVoucher(const TAssetCard& card, int billId, int storedCode)
{
    const int code = card.AcountCode;
    // A card can't drop or swap its code while the old code still has a voucher. If the card holds
    // 57 and voucher 57 exists, sending 0 or 58 is refused; sending 57 again passes.
    if (code != storedCode && storedCode != 0 && VoucherOfCode(storedCode, kFixedAssetModeNo) != 0)
        Refuse(QStringLiteral("固定资产卡片的记账凭证只能由固定资产增加重新生成！"));
    if (code == 0)
        return;
    if (CodeCarriedByCard(code, billId))
        Refuse(QStringLiteral("记账凭证 %1 属于另一张固定资产卡片！").arg(code));
    const qint64 pending = PendingVoucherOf(code);
    // No pending voucher means the card was saved without making a new one, and what is already
    // booked stays untouched.
    if (pending == 0)
        return;
    const qint64 finished = VoucherOfCode(code, kFixedAssetModeNo);
    // With a finished voucher under the same code the pending one takes its place; committing it
    // instead would leave two vouchers for one addition.
    if (finished != 0)
        Ledger.ReplaceVoucher(finished, pending, TVoucherCaller::FixedAssets);
    else
        Ledger.CommitVoucher(pending);
}

TDataPacket TFixedAssets::EquipmentList(int billId) const
{
    TStatement rows(Db, "SELECT LongName, stand, Unite, Quantity, SumTo, Userdate, Comment FROM AssetEquipment"
                        " WHERE BillID = ? ORDER BY LineNo");
    rows.Bind(billId);
    return rows.Packet();
}

// Removes the card's whole list at once; a card without equipment passes and nothing changes. To
// replace a list, call this first and then AddEquipment for each row.
void TFixedAssets::DeleteEquipment(int billId)
{
    RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    TUnitOfWork unit(Db, "Deleting an asset's equipment");
    RequireChangeableCard(billId);
    const TLedgerWriting writing(Db);
    TStatement remove(Db, "DELETE FROM AssetEquipment WHERE BillID = ?");
    remove.Bind(billId);
    remove.Run();
    unit.Commit();
}

void TFixedAssets::AddEquipment(int billId, const TAssetEquipment& row)
{
    RequireRight(kCardRight, QStringLiteral("固定资产增加"));
    TUnitOfWork unit(Db, "Adding an asset's equipment");
    RequireChangeableCard(billId);
    const QString name = row.Name.trimmed();
    if (name.isEmpty())
        Refuse(QStringLiteral("设备名称不能为空！"));
    RequireText(name, 60, "设备名称");
    RequireText(row.Stand.trimmed(), 30, "规格型号");
    RequireText(row.Unit.trimmed(), 20, "单位");
    RequireText(row.Comment.trimmed(), 255, "备注");
    if (!QDate::fromString(row.UseDate, Qt::ISODate).isValid())
        Refuse(QStringLiteral("使用日期“%1”不是有效日期！").arg(row.UseDate));
    const double amount = CardAmount(row.Amount, "设备金额");
    // Names are compared without outer blanks but with case, and only within this card.
    TStatement same(Db, "SELECT 1 FROM AssetEquipment WHERE BillID = ? AND trim(LongName) = ?");
    same.Bind(billId).Bind(name);
    if (same.Step())
        Refuse(QStringLiteral("设备名称不能相同！“%1”已经登记。").arg(name));
    const TLedgerWriting writing(Db);
    TStatement insert(Db, "INSERT INTO AssetEquipment (BillID, LineNo, LongName, stand, Unite, Quantity, SumTo,"
                          " Userdate, Comment) VALUES (?1, (SELECT coalesce(max(LineNo), 0) + 1 FROM"
                          " AssetEquipment WHERE BillID = ?1), ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.Bind(billId).Bind(name).Bind(row.Stand.trimmed()).Bind(row.Unit.trimmed()).Bind(row.Quantity)
        .Bind(amount).Bind(row.UseDate).Bind(row.Comment.trimmed());
    insert.Run();
    unit.Commit();
}

void TFixedAssets::CarryCardsIntoNewYear(sqlite3* db)
{
    // The decreased cards stay, taken out, behind the clearing account's balance; their decrease
    // records, like the changes and devaluations, leave with the year's vouchers. The cards keep
    // their figures as they stand: values, months done, reserve.
    TakeBackEveryRun(db);
    // Period 0 and isStart 0 are what SaveCard writes for an opening card, and the code must go to
    // 0 with them because SaveCard refuses an opening card that has one. With AAAAAIE empty,
    // RequireChangeableCard lets the cards be edited again. No unit of work is opened here, so the
    // caller's has to enclose these statements.
    ExecSql(db, "DELETE FROM AAAAAIE;"
                "DELETE FROM AAAAAIC;"
                "DELETE FROM AAAAAIF;"
                "DELETE FROM AAAAAIB;"
                "UPDATE AAAAAID SET Period = 0, isStart = 0, acountcode = 0 WHERE IsBaseInfo = 0;");
}
