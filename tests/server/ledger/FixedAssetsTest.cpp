// The fixed-asset engine on a small book: basic items per kind, the card writer and its checks,
// attached equipment, and the addition voucher that stays being written until its card is saved,
// is committed with it, is remade in place and is withdrawn when the card is given up; the
// voucher window cannot touch it, and nothing but the engine writes the asset tables.
#include "FixedAssetBook.h"

#include "server/schema/WriteGuards.h"
#include "server/storage/StorageError.h"

namespace {

using FixedAssetsTest = FixedAssetBook;

TEST_F(FixedAssetsTest, BasicItemsAreKeptPerKind)
{
    const int sale = Assets().AddItem(u'a', {QStringLiteral("出售"), 1, AccountId("2241")});
    EXPECT_EQ(Scalar("SELECT mode || ntype || coalesce(AccountID, 'none') FROM AAAAAIA WHERE IndexID = "
                     + std::to_string(sale)),
              "21none");  // a decrease mode needs and keeps no account
    // Names are unique within a kind without regard to case; another kind may repeat one.
    Assets().AddItem(u'C', {QStringLiteral("Car"), 0, {}});
    const struct {
        QChar kind;
        TAssetItem item;
        int code;
    } refused[] = {
        {u'C', {QStringLiteral(" car "), 0, {}}, AssetCode::Duplicate},
        {u'A', {QStringLiteral("接受捐赠"), 0, {}}, AssetCode::Failed},             // no account
        {u'A', {QStringLiteral("接受捐赠"), 0, AccountId("5602")}, AssetCode::Failed},  // not a leaf
        {u'U', {QStringLiteral("   "), 0, {}}, AssetCode::Failed},
        {u'X', {QStringLiteral("其他"), 0, {}}, AssetCode::Failed},
    };
    for (const auto& c : refused)
        EXPECT_EQ(CodeOf([&] { Assets().AddItem(c.kind, c.item); }), c.code) << c.item.Name.toStdString();
    EXPECT_EQ(Assets().AddItem(u'U', {QStringLiteral("Car"), 1, {}}) > 0, true);

    const TDataPacket modes = Assets().ItemList(u'A');
    ASSERT_EQ(modes.Rows.size(), 2);
    EXPECT_EQ(modes.Rows[0][1].toString(), QStringLiteral("购入"));
    EXPECT_EQ(modes.Rows[0][3].toString(), QStringLiteral("其他应付款"));
    EXPECT_EQ(modes.Rows[1][4].toString(), QString());

    EXPECT_EQ(CodeOf([&] { Assets().ChangeItem(sale, {QStringLiteral("购入"), 1, {}}); }), AssetCode::Duplicate);
    Assets().ChangeItem(sale, {QStringLiteral("报废"), 1, {}});
    EXPECT_EQ(Scalar("SELECT LongName FROM AAAAAIA WHERE IndexID = " + std::to_string(sale)), "报废");
    // The operator without the menu command's right changes nothing.
    EXPECT_EQ(CodeOf([&] { Assets(kNobody).DeleteItem(sale); }), AssetCode::Failed);
    Assets().DeleteItem(sale);
    EXPECT_EQ(Count("AAAAAIA", "mode = 2"), "1");
}

TEST_F(FixedAssetsTest, ItemsInUseStay)
{
    TAssetCard card = Card("F001");
    Add(card);
    for (int item : {category, purchase, inUse})
        EXPECT_EQ(CodeOf([&] { Assets().DeleteItem(item); }), AssetCode::InUse);
    EXPECT_EQ(CodeOf([&] { Assets().DeleteItem(99999); }), AssetCode::Failed);
    EXPECT_EQ(Count("AAAAAIA"), "3");
}

TEST_F(FixedAssetsTest, CardChecks)
{
    TAssetCard first = Card("Ab-1");
    Add(first);
    EXPECT_EQ(Scalar("SELECT Date || '|' || Period || '|' || isStart || '|' || WorkUnite FROM AAAAAID"),
              "2026-01-15|1|1|" + AccountId("560205").toStdString());

    const auto refused = [&](const char* what, const std::function<void(TAssetCard&)>& change, int code) {
        TAssetCard card = Card("F002");
        change(card);
        EXPECT_EQ(CodeOf([&] { Assets().SaveCard(card); }), code) << what;
    };
    refused("the code of a live card, other case and blanks", [](TAssetCard& c) { c.CodeName = " aB-1  "; },
            AssetCode::Duplicate);
    refused("no name", [](TAssetCard& c) { c.LongName = " "; }, AssetCode::Failed);
    refused("a deleted department", [](TAssetCard& c) { c.DepartmentID = 7; }, AssetCode::Failed);
    refused("a use state as the mode", [&](TAssetCard& c) { c.Addminus = inUse; }, AssetCode::Failed);
    refused("no use state", [](TAssetCard& c) { c.StateID = 0; }, AssetCode::Failed);
    refused("a group account", [&](TAssetCard& c) { c.Depatypeid = AccountId("5602"); }, AssetCode::Failed);
    refused("a tenth of a fen", [](TAssetCard& c) { c.OriTotal = 100.001; }, AssetCode::Failed);
    refused("an unknown method", [](TAssetCard& c) { c.Deptype = "直线法"; }, AssetCode::Failed);
    refused("a date in no period", [](TAssetCard& c) { c.Date = "2027-01-05"; }, AssetCode::Failed);
    refused("an opening asset with a voucher code", [](TAssetCard& c) { c.Opening = true; c.AcountCode = 5; },
            AssetCode::Failed);
    refused("a voucher code another card carries", [&](TAssetCard& c) { c.AcountCode = first.AcountCode; },
            AssetCode::Failed);

    // An opening asset has period 0 and no voucher; a card without a category saves.
    TAssetCard opening = Card("F003", 5000, 1000);
    opening.Opening = true;
    opening.FixTypeID = 0;
    opening.Date = "2025-06-30";
    const int openingId = Assets().SaveCard(opening);
    EXPECT_EQ(Scalar("SELECT Period || '|' || isStart || '|' || acountcode FROM AAAAAID WHERE BillID = "
                     + std::to_string(openingId)),
              "0|0|0");

    // A card with a change record is the change card's now.
    {
        const TLedgerWriting engine(*db);
        db->Exec("INSERT INTO AAAAAIE (ChangeType, period, year, fixcode) VALUES ('C', 1, 2026, "
                 + std::to_string(first.BillID) + ")");
    }
    first.Stockplace = QStringLiteral("二号库");
    EXPECT_EQ(CodeOf([&] { Assets().SaveCard(first); }), AssetCode::Failed);
    EXPECT_EQ(CodeOf([&] { Assets().DeleteEquipment(first.BillID); }), AssetCode::Failed);
    EXPECT_EQ(Count("AAAAAID"), "2");
}

TEST_F(FixedAssetsTest, EquipmentRowsInOrder)
{
    TAssetCard card = Card("F001");
    Add(card);
    Assets().AddEquipment(card.BillID, {QStringLiteral(" 刀架 "), "T1", QStringLiteral("套"), 2, 150.5, "2026-01-15", ""});
    Assets().AddEquipment(card.BillID, {QStringLiteral("电机"), "", QStringLiteral("台"), 1, 800, "2026-01-20", "备用"});
    EXPECT_EQ(CodeOf([&] { Assets().AddEquipment(card.BillID, {QStringLiteral("刀架"), "", "", 1, 1, "2026-01-15", ""}); }),
              AssetCode::Failed);
    EXPECT_EQ(CodeOf([&] { Assets().AddEquipment(card.BillID, {QStringLiteral("卡盘"), "", "", 1, 0.001, "2026-01-15", ""}); }),
              AssetCode::Failed);
    EXPECT_EQ(CodeOf([&] { Assets().AddEquipment(424242, {QStringLiteral("卡盘"), "", "", 1, 1, "2026-01-15", ""}); }),
              AssetCode::Failed);
    const TDataPacket rows = Assets().EquipmentList(card.BillID);
    ASSERT_EQ(rows.Rows.size(), 2);
    EXPECT_EQ(rows.Rows[0][0].toString(), QStringLiteral("刀架"));
    EXPECT_EQ(rows.Rows[0][4].toDouble(), 150.5);
    EXPECT_EQ(rows.Rows[1][5].toString(), QStringLiteral("2026-01-20"));
    Assets().DeleteEquipment(card.BillID);
    EXPECT_TRUE(Assets().EquipmentList(card.BillID).Rows.isEmpty());
}

TEST_F(FixedAssetsTest, AdditionVoucherIsCommittedWithItsCard)
{
    TAssetCard card = Card("F001", 12000, 1500);
    card.AcountCode = Assets().MakeAdditionVoucher(Figures(card));
    ASSERT_GT(card.AcountCode, 0);
    // Being written: no reader sees it, and the code has no voucher yet.
    EXPECT_EQ(Assets().VoucherOfCode(card.AcountCode, 2), 0);
    EXPECT_TRUE(VoucherLines().isEmpty());

    card.BillID = Assets().SaveCard(card);
    const qint64 voucher = Assets().VoucherOfCode(card.AcountCode, 2);
    ASSERT_NE(voucher, 0);
    EXPECT_EQ(VoucherLines(), QStringList({"1601 12000 0", "1602 0 1500", "2241 0 10500"}));
    EXPECT_EQ(HeaderField(voucher, "ModeNo || '|' || OriginVchcode || '|' || AuditingMan || '|' || Date"),
              "2|" + std::to_string(card.AcountCode) + "|" + kMaker.toStdString() + "|2026-01-15");

    // Remade with a new original value: the same voucher, replaced when the card is saved.
    card.OriTotal = 12000.01;
    EXPECT_EQ(Assets().RemakeAdditionVoucher(card.AcountCode, Figures(card)), card.AcountCode);
    EXPECT_EQ(VoucherLines(), QStringList({"1601 12000 0", "1602 0 1500", "2241 0 10500"}));
    Assets().SaveCard(card);
    EXPECT_EQ(Assets().VoucherOfCode(card.AcountCode, 2), voucher);
    EXPECT_EQ(VoucherLines(), QStringList({"1601 12000.01 0", "1602 0 1500", "2241 0 10500.01"}));
    EXPECT_EQ(Count("AAAAAHR"), "1");

    // Posted, the voucher is the books'; a remake is refused with the ledger's reason.
    Ledger(kAuditor).ChangeState(TReviewAction::Audit, voucher);
    Ledger(kAuditor).ChangeState(TReviewAction::Post, voucher);
    QString reason;
    EXPECT_LT(CodeOf([&] { Assets().RemakeAdditionVoucher(card.AcountCode, Figures(card)); }, &reason), 0);
    EXPECT_TRUE(reason.contains(QStringLiteral("记账"))) << reason.toStdString();
}

TEST_F(FixedAssetsTest, AdditionVoucherRefusals)
{
    TAssetCard card = Card("F001");
    const struct {
        const char* what;
        std::function<void(TAdditionVoucher&)> change;
        int code;
    } cases[] = {
        {"another maker", [](TAdditionVoucher& v) { v.MakerId = kAuditor; }, AssetCode::Failed},
        {"a decrease mode", [&](TAdditionVoucher& v) { v.ModeID = inUse; }, AssetCode::Failed},
        {"more depreciation than cost", [](TAdditionVoucher& v) { v.Hisdep = 12000.01; }, AssetCode::Failed},
        // The ledger's own refusal, which the procedure answers as -1 with its text.
        {"a date in no period of the year", [](TAdditionVoucher& v) { v.Date = "2025-12-31"; }, LedgerCode::Failed},
    };
    for (const auto& c : cases) {
        TAdditionVoucher figures = Figures(card);
        c.change(figures);
        EXPECT_EQ(CodeOf([&] { Assets().MakeAdditionVoucher(figures); }), c.code) << c.what;
    }
    // A mode whose account went missing in stored data.
    {
        const TLedgerWriting engine(*db);
        db->Exec("UPDATE AAAAAIA SET AccountID = NULL WHERE IndexID = " + std::to_string(purchase));
    }
    EXPECT_EQ(CodeOf([&] { Assets().MakeAdditionVoucher(Figures(card)); }), AssetCode::ModeWithoutAccount);
    EXPECT_EQ(Count("AAAAAHR"), "0");
}

TEST_F(FixedAssetsTest, NoVoucherIsLeftByACardThatIsNotSaved)
{
    // A save refused after the voucher was made keeps the code, and the next OK remakes that
    // voucher instead of making a second.
    TAssetCard taken = Card("F001");
    Add(taken);
    TAssetCard card = Card("F001", 8000);
    card.AcountCode = Assets().MakeAdditionVoucher(Figures(card));
    EXPECT_EQ(CodeOf([&] { Assets().SaveCard(card); }), AssetCode::Duplicate);
    card.CodeName = "F002";
    EXPECT_EQ(Assets().RemakeAdditionVoucher(card.AcountCode, Figures(card)), card.AcountCode);
    Assets().SaveCard(card);
    EXPECT_EQ(Count("AAAAAHR"), "2");
    EXPECT_EQ(Count("AAAAAHR", "Draft <> 2"), "0");

    // Given up: the voucher being written goes; the saved card's voucher stays (the mend of the
    // cancel: a voucher a saved card carries is never withdrawn).
    TAssetCard given = Card("F003", 500);
    given.AcountCode = Assets().MakeAdditionVoucher(Figures(given));
    Assets().WithdrawPendingVoucher(given.AcountCode);
    Assets().WithdrawVoucher(given.AcountCode);
    EXPECT_EQ(CodeOf([&] { Assets().WithdrawPendingVoucher(card.AcountCode); }), AssetCode::Failed);
    EXPECT_EQ(CodeOf([&] { Assets().WithdrawVoucher(card.AcountCode); }), AssetCode::Failed);
    // A remake given up leaves the stored voucher as it was.
    card.OriTotal = 9000;
    Assets().RemakeAdditionVoucher(card.AcountCode, Figures(card));
    Assets().WithdrawPendingVoucher(card.AcountCode);
    EXPECT_EQ(Count("AAAAAHR"), "2");
    EXPECT_TRUE(VoucherLines().contains("1601 8000 0"));

    // A connection lost: its ledger closes and takes the voucher it was writing with it.
    TAssetCard lost = Card("F004", 700);
    lost.AcountCode = Assets().MakeAdditionVoucher(Figures(lost));
    EXPECT_EQ(Count("AAAAAHR"), "3");
    ledgers.clear();
    EXPECT_EQ(Count("AAAAAHR"), "2");
    EXPECT_EQ(Count("AAAAAHR", "Draft <> 2"), "0");
}

TEST_F(FixedAssetsTest, WithoutAssetVouchersOnlyACodeIsGiven)
{
    db->Exec("UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 85");
    TAssetCard card = Card("F001");
    const int first = Add(card);
    EXPECT_GT(card.AcountCode, 0);
    EXPECT_EQ(Assets().RemakeAdditionVoucher(card.AcountCode, Figures(card)), card.AcountCode);
    EXPECT_EQ(Assets().VoucherOfCode(card.AcountCode, 2), 0);
    EXPECT_EQ(Count("AAAAAHR"), "0");
    TAssetCard second = Card("F002");
    Add(second);
    EXPECT_NE(second.AcountCode, card.AcountCode);
    EXPECT_NE(second.BillID, first);
}

TEST_F(FixedAssetsTest, TheVoucherWindowCannotTouchAnAssetVoucher)
{
    TAssetCard card = Card("F001");
    Add(card);
    const qint64 voucher = Assets().VoucherOfCode(card.AcountCode, 2);
    EXPECT_EQ(CodeOf([&] { Ledger().DeleteVoucher(voucher); }), LedgerCode::AuditedOrPosted);
    const qint64 copy = Write(Ledger(), Header("2026-01-15"), {{"1601", 1, 0}, {"2241", 0, 1}});
    EXPECT_EQ(CodeOf([&] { Ledger().ReplaceVoucher(voucher, copy); }), LedgerCode::AuditedOrPosted);
    Ledger().AbandonVoucher(copy);
    EXPECT_EQ(CodeOf([&] { Ledger(kAdmin).DeleteDraftOrReversal(voucher); }), LedgerCode::Failed);
    Ledger(kAuditor).ChangeState(TReviewAction::Audit, voucher);
    Ledger(kAuditor).ChangeState(TReviewAction::Post, voucher);
    EXPECT_EQ(CodeOf([&] { Ledger().RedReverse(voucher, "2026-01-20"); }), -130);
    EXPECT_EQ(Count("AAAAAHR"), "1");
}

TEST_F(FixedAssetsTest, OnlyTheEngineWritesTheAssetTables)
{
    TAssetCard card = Card("F001");
    Add(card);
    Assets().AddEquipment(card.BillID, {QStringLiteral("电机"), "", "", 1, 1, "2026-01-15", ""});
    for (const char* sql : {"UPDATE AAAAAID SET OriTotal = 1", "DELETE FROM AAAAAID",
                            "INSERT INTO AAAAAIA (LongName, ntype, mode) VALUES ('x', 0, 1)",
                            "UPDATE AAAAAIA SET AccountID = NULL", "DELETE FROM AssetEquipment"}) {
        EXPECT_THROW(db->Exec(sql), std::exception) << sql;
    }
    EXPECT_EQ(Scalar("SELECT OriTotal FROM AAAAAID"), "12000.0");
    EXPECT_EQ(Count("AssetEquipment"), "1");
}

}  // namespace
