#pragma once
// A small book for the fixed-asset engine's tests: two departments, a category, an addition mode
// with its account and a use state, and helpers that make cards and their vouchers as the card's
// OK does.
#include "LedgerBook.h"

#include "server/ledger/FixedAssets.h"
#include "support/LatheCard.h"

class FixedAssetBook : public LedgerBook {
protected:
    void SetUp() override
    {
        LedgerBook::SetUp();
        db->Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES"
                 " ('00001', '00000', '01', '办公室', 1, 1), ('00002', '00000', '02', '车间', 1, 2)");
        category = Assets().AddItem(u'C', {QStringLiteral("机器设备"), 0, {}});
        purchase = Assets().AddItem(u'A', {QStringLiteral("购入"), 0, AccountId("2241")});
        inUse = Assets().AddItem(u'U', {QStringLiteral("在用"), 0, {}});
    }

    TFixedAssets Assets(const QString& operatorId = kMaker) { return TFixedAssets(Ledger(operatorId)); }

    TAssetCard Card(const QString& code, double cost = 12000, double depreciation = 0)
    {
        TAssetCard card = LatheCard(code, cost, depreciation);
        card.Date = QStringLiteral("2026-01-15");
        card.FixTypeID = category;
        card.DepartmentID = 2;
        card.Addminus = purchase;
        card.StateID = inUse;
        card.Depatypeid = AccountId("560205");
        return card;
    }

    TAdditionVoucher Figures(const TAssetCard& card, const QString& maker = kMaker)
    {
        TAdditionVoucher voucher;
        voucher.Date = card.Date;
        voucher.MakerId = maker;
        voucher.OriTotal = card.OriTotal;
        voucher.Hisdep = card.Hisdep;
        voucher.AssetName = card.LongName;
        voucher.DepartmentSelfID = QStringLiteral("00002");
        voucher.ModeID = card.Addminus;
        return voucher;
    }

    // A new card saved with its voucher, as the card's OK does it.
    int Add(TAssetCard& card)
    {
        card.AcountCode = Assets().MakeAdditionVoucher(Figures(card));
        return card.BillID = Assets().SaveCard(card);
    }

    // The finished vouchers of the set: their lines as "account code debit credit".
    QStringList VoucherLines() const
    {
        TStatement select(*db, "SELECT a.CodeName, o.DebitTotal, o.LendTotal FROM AAAAAHO o"
                               " JOIN AAAAAHR h ON h.BillID = o.BillID JOIN AAAAAGE a ON a.SelfID = o.AccountID"
                               " WHERE h.Draft = 2 ORDER BY o.BillID, o.BillSerial");
        QStringList lines;
        while (select.Step())
            lines << QStringLiteral("%1 %2 %3").arg(select.Text(0), QString::number(select.Real(1), 'g', 15),
                                                    QString::number(select.Real(2), 'g', 15));
        return lines;
    }
    std::string Count(const char* table, const char* where = "1") const
    {
        return Scalar(std::string("SELECT count(*) FROM ") + table + " WHERE " + where);
    }

    int category = 0, purchase = 0, inUse = 0;
};
