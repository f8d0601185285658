#pragma once
// The fixed-asset engine of one open account set, behind the ledger: the basic items (asset
// categories, modes of addition and decrease, use states), the asset cards with their attached
// equipment, and the addition vouchers, which it makes through the ledger's one voucher writer.
// It is the one writer of its tables (the database refuses them to every other writer); every
// change is one unit of work, and the rights checked are those of the ledger's operator. Every
// refusal is an ELedgerError with the code the client knows (AssetCode) and a text saying why.
//
// An addition or decrease voucher is written as soon as it is asked for but stays being written
// (invisible, like any voucher whose save has not been committed) until the card or decrease that
// carries its code is saved: it is committed in that unit of work, replacing the voucher the card
// carried before. Given up, or never followed by a save, it is removed with the ledger's other
// unfinished saves.
//
// A month's depreciation run writes its lines one by one as pending lines of the session that
// writes them, under the run's batch number; the run's voucher makes them done and moves the
// cards on (accumulated depreciation, net value, months or workload done). Pending lines that
// never get their voucher are taken back: when the voucher or a line is refused, when the
// session's ledger closes, and on the next open after the server stopped.

#include "platform/DataPacket.h"
#include "server/ledger/Ledger.h"

#include <QChar>
#include <QString>

#include <sqlite3.h>

namespace AssetCode {
inline constexpr int Failed = -1;
inline constexpr int Duplicate = -2;
inline constexpr int InUse = -10;
inline constexpr int ModeWithoutAccount = -200;
// The depreciation run's voucher.
inline constexpr int BatchAlreadyDone = -2;
inline constexpr int NothingPending = -3;
inline constexpr int ProfitAndLossCarried = -9;
inline constexpr int BooksNotStarted = -11;
inline constexpr int BeforeMonthEnd = -12;
inline constexpr int OutsideYear = -13;
inline constexpr int AccountUnusable = -134;
// The reversal of a period's depreciation.
inline constexpr int NothingDepreciated = -1;
inline constexpr int VoucherPosted = -2;
inline constexpr int DecreaseInPeriod = -3;
inline constexpr int ChangeInPeriod = -4;
inline constexpr int VoucherAudited = -101;
// Deleting a card that has depreciation lines.
inline constexpr int CardDepreciated = -102;
// Deleting the change or devaluation of the period.
inline constexpr int ChangeVoucherMissing = -2;
inline constexpr int ChangeVoucherAudited = -3;
inline constexpr int ChangeCardUnreadable = -4;
inline constexpr int NoChangeInPeriod = -101;
// What the voucher window answers for a change's or devaluation's voucher: deleted or replaced,
// and red-reversed.
inline constexpr int ChangeVoucherNotDeleted = -126;
inline constexpr int ChangeVoucherNotReversed = -132;
}  // namespace AssetCode

// The depreciation method whose months are workloads.
inline const QString kWorkloadMethod = QStringLiteral("工作量法");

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

// One depreciation line as AAAABKV sends it.
struct TDepreciationLine {
    QString OperatorId;  // must be the ledger's operator
    int Period = 0;
    int AssetId = 0;
    double Amount = 0;
    int Batch = 0;
    int Units = 0;  // 1, or the period's workload for the workload method
};

// A decrease as the decrease card sends it (AAAABKD "D"); Date is "YYYY-MM-DD".
struct TAssetDecrease {
    int BillID = 0;  // 0: a new decrease
    int AssetId = 0;
    QString Date;
    int ModeID = 0;
    QString Cause;
    int Period = 0;
    int AcountCode = 0;
};

// A change ('C') or devaluation ('D') of a card as AAAABKE sends it: the card's figures after it.
// A change sets the department, use state, values, method, life, account and switch; a
// devaluation the reserve, the residual value and the storage place. The net value follows.
struct TAssetChange {
    QChar Kind;
    int AssetId = 0;
    int DepartmentID = 0, StateID = 0;
    double OriTotal = 0, Pvalrate = 0, Pvalue = 0;
    QString Deptype;
    int Pmonth = 0;
    QString Depatypeid;
    bool TakesDepreciation = true;
    double LessFix = 0;
    int AcountCode = 0;  // the code of its voucher, or the card's own when it made none
    QString Comment;
    int Period = 0, Year = 0;
    double Monthrate = 0, Monthdep = 0, Netvalue = 0;
    QString StockPlace;
};

// The voucher of a change of the original value ('C') or of the reserve ('D'): the signed
// difference, booked with the sides swapped when it is negative.
struct TChangeVoucher {
    QChar Kind;
    QString Date;
    QString MakerId;  // must be the ledger's operator
    double Delta = 0;
    QString Summary;
    QString DepartmentSelfID;
    int ModeID = 0;  // 'C': the card's addition mode, whose account takes the other side
};

// A voucher of the module before it is written: its header and lines.
struct TAssetVoucherDraft {
    TVoucherHeaderInput Header;
    QList<TVoucherLineInput> Lines;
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

    // --- the operations list ---
    // 'A' the cards added in the period (0: the opening cards), 'D' the decreases of the period
    // or (period -1) of the dates from … to, 'Z' the cards that take depreciation with depTotal,
    // the period's amount already done (-1 when none).
    TDataPacket OperationList(QChar mode, int period, const QString& from, const QString& to) const;
    // Deletes a card ('A') with its addition voucher, or a decrease ('D') with its voucher.
    void DeleteRecord(QChar mode, int id);

    // --- the month's depreciation ---
    // Writes one pending line of a run of this session.
    void WriteDepreciationLine(const TDepreciationLine& line);
    // The voucher of the session's pending lines of the batch, dated date: the lines made done and
    // the cards moved on; returns the voucher code. Every refusal first takes back the session's
    // pending lines of the batch.
    int MakeDepreciationVoucher(const QString& date, int batch, const QString& makerId);
    // Removes the period's depreciation, its lines and their vouchers, and restores the cards.
    void ReverseDepreciation(int period);
    // A run's lines wait for its voucher in the server's memory, with the session that wrote
    // them, so they go with the session and with a stopped server, and writing one costs no
    // commit. Takes back the pending lines of a session (its ledger's writer key).
    static void TakeBackRunsOf(const QString& setFileKey, const QString& writerKey);
    // The lines every session has pending on the account set, of one card (0 every card) in
    // one period (0 every period).
    static int PendingLines(sqlite3* db, int assetId = 0, int period = 0);
    // Takes back the pending lines of every session on the account set.
    static void TakeBackEveryRun(sqlite3* db);

    // --- decreases ---
    // The voucher of the decrease of an asset, from the card's own figures; returns its code.
    int MakeDecreaseVoucher(int assetId, const QString& date, const QString& makerId);
    // Writes a decrease (a new one when BillID is 0) and commits its voucher with it; returns its
    // BillID.
    int SaveDecrease(const TAssetDecrease& decrease);

    // --- the card family, changes and devaluations ---
    // The card's row as the cards read it (no row for a card deleted or of the basic items).
    TDataPacket CardRow(int billId) const;
    // Makes the voucher of a change or devaluation and returns its code; it stays pending until
    // the record that carries the code is saved, and goes with a refused record.
    int MakeChangeVoucher(const TChangeVoucher& voucher);
    // Writes the record and the card's new state, keeping the card's figures before it, and
    // commits the record's voucher, in one unit of work; returns the record's BillID.
    int SaveChangeRecord(const TAssetChange& change);
    // Removes the asset's record of the kind (any kind: the last) in the current period with its
    // voucher, and puts the card back as it was before it.
    void DeletePeriodChange(int assetId, int period, QChar kind);
    // Ctype, fusercode, Year, Period, ffullname, dname, StateName, oritotal, Pvalrate, Pvalue,
    // deptype, pmonth, aFullName, doFixDep, LessFix, Comment1, Comment, BillID, acountcode of the
    // asset's records of the kind, oldest first.
    TDataPacket ChangeRecords(int assetId, QChar kind) const;
    // Whether the module's voucher code is that of a change or devaluation record.
    static bool IsChangeVoucherCode(sqlite3* db, int code);

    // --- workloads ---
    // CodeName, LongName, pmonth, aMonth, BillID, Quantity of the workload-method cards.
    TDataPacket WorkloadList(int period) const;
    void SaveWorkload(int assetId, double workload, int period);

    // --- the asset list ---
    // The live cards, all of them (period 0) or those added in the period, of one department with
    // its sub-departments (its SelfID; "0" every department): their names, figures, YearDep (the
    // depreciation of the year so far) and YearNetvalue (the net value before it).
    TDataPacket AssetList(int period, const QString& departmentSelfId) const;

    // --- the business accounting subjects ---
    // The business items of the model (-1 every model) with their linked accounts: ProjectName,
    // LongName, IsCheck, subjectID, projectID, AccountID, IsLeafage.
    TDataPacket BusinessSubjects(int modelId) const;
    // The check against the ledger: ProjectName, total1 (the cards' total of the item), LongName,
    // SumTo (the linked account's kept balance, debit minus credit), ProjectID, direction,
    // AccountID.
    TDataPacket BusinessSubjectChecks() const;
    // Links a leaf account to a business item; refuses a class account, an unknown account or
    // item.
    void LinkBusinessAccount(int subjectId, const QString& accountId, bool isCheck);

    // --- the year-end close ---
    // The cards go into the new year as its opening cards: the year's lines, workloads, changes
    // and decreased cards leave with its vouchers. Runs inside the close's unit of work.
    static void CarryCardsIntoNewYear(sqlite3* db);

private:
    // Refuses with `code` (the asset calls' general failure unless a call gives its own).
    void RequireRight(int module, const QString& what, int code = AssetCode::Failed) const;
    void RequireCurrentOperator(const QString& id) const;
    // Writes the draft as being written, after a trial save of the same voucher (replacing
    // `replaces` when not 0) has passed every rule of the ledger.
    void WritePendingVoucher(const TAssetVoucherDraft& draft, qint64 replaces);
    void TakeBackBatch(int batch);
    void DeleteCard(int billId);
    void DeleteDecrease(int billId);
    void RequireChangeableCard(int billId) const;
    int NextVoucherCode() const;
    qint64 PendingVoucherOf(int code) const;
    bool CodeCarriedByCard(int code, int exceptBillId) const;
    void WriteAdditionVoucher(int code, const TAdditionVoucher& voucher, qint64 replaces);
    void CommitCardVoucher(const TAssetCard& card, int billId, int storedCode);
    void RequireKindRight(QChar kind) const;
    void DropChangeVoucher(qint64 pending);
    int WriteChangeRecord(const TAssetChange& change, qint64 pending);
    void CheckChangeVoucher(const TAssetChange& change, qint64 pending, int storedCode, qint64 delta) const;

    TLedger& Ledger;
    sqlite3* Db;
};
