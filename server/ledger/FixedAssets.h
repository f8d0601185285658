#pragma once
// The fixed-asset engine of one open account set, behind the ledger: the basic items (asset
// categories, modes of addition and decrease, use states), the asset cards with their attached
// equipment, and the addition vouchers, which it makes through the ledger's one voucher writer.
// It is the one writer of its tables (the database refuses them to every other writer); every
// change is one unit of work, and the rights checked are those of the ledger's operator. Every
// refusal is an ELedgerError with the code the client knows (AssetCode) and a text saying why.
//
// An addition voucher is written as soon as it is asked for but stays being written (invisible,
// like any voucher whose save has not been committed) until the card that carries its code is
// saved: it is committed in that card's unit of work, replacing the voucher the card carried
// before. Given up, or never followed by a save, it is removed with the ledger's other
// unfinished saves.

#include "platform/DataPacket.h"

#include <QChar>
#include <QString>

#include <sqlite3.h>

class TLedger;

namespace AssetCode {
inline constexpr int Failed = -1;
inline constexpr int Duplicate = -2;
inline constexpr int InUse = -10;
inline constexpr int ModeWithoutAccount = -200;
}  // namespace AssetCode

// A basic item as the item dialog gives it. NType: for modes 0 addition, 1 decrease; for use
// states 0 depreciated, 1 not; 0 for categories. AccountID: an addition mode's account.
struct TAssetItem {
    QString Name;
    int NType = 0;
    QString AccountID;
};

// One asset card as the card window sends it; Date is "YYYY-MM-DD".
struct TAssetCard {
    int BillID = 0;
    QString CodeName, LongName, Date, Stand;
    int FixTypeID = 0, DepartmentID = 0, Addminus = 0, StateID = 0;
    double OriTotal = 0, Hisdep = 0, Netvalue = 0, Pvalrate = 0, Pvalue = 0;
    QString Deptype;
    int Pmonth = 0, Amonth = 0;
    QString Gunite;
    double Monthrate = 0, Monthdep = 0;
    QString Depatypeid, Stockplace;
    int AcountCode = 0;
    double LessFix = 0;
    bool Opening = false;  // an asset from before the books were started: period 0, no voucher
    bool TakesDepreciation = true;
    // The auxiliary items of the depreciation account.
    QString ClientID, PersonID, ProjectID, ItemsID;
    double DebitQty = 0, LendQty = 0, SumTo = 0;
};

struct TAssetEquipment {
    QString Name, Stand, Unit;
    double Quantity = 0, Amount = 0;
    QString UseDate;  // "YYYY-MM-DD"
    QString Comment;
};

// The figures an addition voucher is made from.
struct TAdditionVoucher {
    QString Date;
    QString MakerId;  // must be the ledger's operator
    double OriTotal = 0, Hisdep = 0;
    QString AssetName;
    QString DepartmentSelfID;  // empty: the department of the card that carries the code
    int ModeID = 0;
};

class TFixedAssets {
public:
    explicit TFixedAssets(TLedger& ledger);

    // --- basic items, kind 'C', 'A' or 'U' ---
    // IndexID, LongName, ntype, AccountNAME, AccountID of the kind's items, in IndexID order.
    TDataPacket ItemList(QChar kind) const;
    int AddItem(QChar kind, const TAssetItem& item);  // the new IndexID
    void ChangeItem(int indexId, const TAssetItem& item);
    void DeleteItem(int indexId);

    // --- cards and their equipment ---
    // Writes the card (a new one when BillID is 0) and commits the addition voucher of its code
    // with it; returns its BillID.
    int SaveCard(const TAssetCard& card);
    // LongName, stand, Unite, Quantity, SumTo, Userdate, Comment of the card's rows, in order.
    TDataPacket EquipmentList(int billId) const;
    void DeleteEquipment(int billId);
    void AddEquipment(int billId, const TAssetEquipment& row);

    // --- addition vouchers ---
    // Makes the voucher of a new addition and returns its code. With the books not taking asset
    // vouchers (switch 85 off) only the code is given.
    int MakeAdditionVoucher(const TAdditionVoucher& voucher);
    // Makes the voucher of the code again; it replaces the stored one when the card is saved.
    // Returns the code, which stays the same.
    int RemakeAdditionVoucher(int code, const TAdditionVoucher& voucher);
    // The finished voucher of a code of the module (0 when none).
    qint64 VoucherOfCode(int code, int modeNo) const;
    // Withdraws the voucher of a code that this session is writing. Refuses (Failed) when none
    // is being written and a saved card carries the code.
    void WithdrawPendingVoucher(int code);
    // Withdraws every voucher of a code that no saved card carries; refuses (Failed) to withdraw
    // one that a saved card carries.
    void WithdrawVoucher(int code);

private:
    void RequireRight(int module, const QString& what) const;
    void RequireChangeableCard(int billId) const;
    int NextVoucherCode() const;
    qint64 PendingVoucherOf(int code) const;
    bool CodeCarriedByCard(int code, int exceptBillId) const;
    // Writes the voucher of the code as being written, after a trial save of the same voucher
    // (replacing `replaces` when not 0) has passed every rule of the ledger.
    void WriteAdditionVoucher(int code, const TAdditionVoucher& voucher, qint64 replaces);
    void CommitCardVoucher(const TAssetCard& card, int billId, int storedCode);

    TLedger& Ledger;
    sqlite3* Db;
};
