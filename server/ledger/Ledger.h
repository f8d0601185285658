#pragma once
// The ledger engine of one open account set: the one writer of vouchers (header, lines, custom
// values), their numbering, review states and posting with the kept balances, deletion, red
// reversal and drafts. Every mutation is one unit of work; every refusal is an ELedgerError with
// the client's code and a text naming the voucher, the line and the reason. The operator whose
// rights are checked is the one the façade was opened for, never one a caller names.
//
// A session opens one TLedger per account set. Vouchers being saved (header written, not yet
// committed) belong to the ledger that wrote them; they are invisible to every reader, and are
// removed when refused, when the ledger closes, and on the next open after the server stopped.

#include "platform/DataPacket.h"
#include "server/ledger/CashFlowAllocation.h"
#include "server/ledger/Money.h"
#include "server/ledger/ReportFigures.h"
#include "server/ledger/VoucherBatches.h"
#include "server/ledger/VoucherNavigation.h"
#include "server/ledger/VoucherRows.h"
#include "server/ledger/VoucherViewer.h"
#include "server/storage/Statement.h"
#include "server/ledger/VoucherStates.h"

#include <sqlite3.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

// The operator a ledger acts for, with the rights text of the operator list.
struct TLedgerOperator {
    QString Id;
    bool Manager = false;
    QString Rights;
    // As the client's rights check: the administrator has every right; module 10 is the
    // supervisors'; any other module is its character of the rights text.
    bool HasRight(int module) const;
};

// What names an account set's file among the sets this process has open: its canonical path.
QString AccountSetFileKey(sqlite3* db);

// The operator as the account set stores him now (no rights when he is not stored).
TLedgerOperator ReadLedgerOperator(sqlite3* db, const QString& operatorId);

// A header as 5002 sends it.
struct TVoucherHeaderInput {
    QString Date;
    int ModuleNo = 0;
    int OriginID = 0;
    int Kind = 1000;
    QString Summary;
    int VoucherTypeID = 0;
    int Number = 0;
    int Attachments = 0;
};

// A line as AAAABFN sends it. Custom items 1-10 and 15-16 are texts, 11-12 reals, 13-14 integers.
struct TVoucherLineInput {
    qint64 BillID = 0;
    QString AccountID, ClientID, PersonID, DepartmentID;
    double Debit = 0, Credit = 0, Quantity = 0;
    QString Comment, Orientation, ReadOnly, Memo, ItemsID, SettleID, JBillNo, JDate;
    std::array<QVariant, 16> CustomItems;
    double DebitForeign = 0, CreditForeign = 0, ForeignRate = 0;
};

// A whole voucher for the ledger's one-call save.
// The most lines a voucher may have, as the client's windows allow.
inline constexpr int kMostVoucherLines = 10000;

struct TWholeVoucher {
    TVoucherHeaderInput Header;
    QList<TVoucherLineInput> Lines;
};

// What saving one of several vouchers came to: its id when saved, else the refusal.
struct TVoucherSaveResult {
    qint64 BillID = 0;
    int Code = 0;
    QString Text;
};

// Who changes or removes a finished voucher: the voucher window, or the module whose own
// commands make, remake and withdraw the voucher (the voucher window may not touch those).
enum class TVoucherCaller { VoucherWindow, FixedAssets };

class TLedger {
public:
    // Opens the ledger on a prepared account-set connection for the operator (an id of the
    // operator list) and removes the unfinished saves a stopped server left behind.
    TLedger(sqlite3* db, const QString& operatorId);
    ~TLedger();
    TLedger(const TLedger&) = delete;
    TLedger& operator=(const TLedger&) = delete;

    sqlite3* Database() const { return Db; }
    const TLedgerOperator& Operator() const { return Op; }
    // What the pending work a module keeps for this ledger's session is known by: unique to this
    // ledger, never reused.
    const QString& WriterKey() const { return Key; }
    const QString& SetFileKey() const { return FileKey; }
    // The session's reading of the same operator's stored rights, which it renews when they change.
    void SetOperator(const TLedgerOperator& op);

    // --- saving: a header, its lines, then commit or replace ---
    // A new header in the being-written state; returns its id.
    qint64 AddVoucherHeader(const TVoucherHeaderInput& header);
    // One line of a header this ledger is writing, kept until the voucher is committed or
    // replaces another. A line that cannot be kept as sent (an amount finer than a fen, a text
    // longer than its column, a line past kMostVoucherLines) makes the commit refuse the voucher
    // naming the line.
    void AddVoucherLine(const TVoucherLineInput& line);
    // Makes the written voucher (or a stored draft) a finished voucher after every check.
    void CommitVoucher(qint64 billId);
    // A whole voucher at once: the header, its lines and the commit above, in one unit, so the
    // voucher is saved or, refused, leaves nothing behind. Returns its id.
    qint64 SaveVoucher(const TVoucherHeaderInput& header, QList<TVoucherLineInput> lines);
    // Several vouchers, each saved as SaveVoucher saves it in its own unit inside one for the
    // run: a refused voucher leaves nothing and the others go on, and what the run saved is kept
    // when its unit commits, so no voucher is answered saved that the database did not keep.
    // A voucher of more than kMostVoucherLines lines is refused before the run takes the write
    // lock. One result per voucher, in order.
    QList<TVoucherSaveResult> SaveVouchers(const QList<TWholeVoucher>& vouchers);
    // The written voucher newId takes the place of the finished voucher oldId, keeping its id.
    // A module's own voucher is replaced only by that module, which may remake the vouchers of
    // other operators and business vouchers locked against editing.
    void ReplaceVoucher(qint64 oldId, qint64 newId, TVoucherCaller caller = TVoucherCaller::VoucherWindow);
    // Deletes a finished voucher that is neither audited nor posted; a module's own voucher only
    // for that module.
    void DeleteVoucher(qint64 billId, TVoucherCaller caller = TVoucherCaller::VoucherWindow);
    // True while billId is a voucher this ledger is writing and has not committed.
    bool IsWritingVoucher(qint64 billId) const { return Pending.contains(billId); }
    // Gives up a voucher this ledger is writing: its rows are removed.
    void AbandonVoucher(qint64 billId) { RemovePending(billId); }

    // --- numbering ---
    // The next free number of the voucher type in the period of the date.
    int NextVoucherNumber(const QString& date, int voucherType) const;
    // True when a finished voucher other than billId has the type and the number of the key
    // (two-digit period, "-", number).
    bool IsNumberTaken(qint64 billId, const QString& key, int voucherType) const;
    // Numbers the finished vouchers of the current period again without gaps, per type, in date
    // order: from 1, or on from the highest number of the type in the earlier periods. Posted
    // vouchers keep everything but their number. Returns how many numbers changed.
    int RenumberVouchers(bool restartEachMonth);

    // --- review and posting ---
    void ChangeState(TReviewAction action, qint64 billId);
    // The review list: one row per line of the finished vouchers the operator may see, dated
    // from … to, lines of a voucher adjacent; without the audited ones unless asked. It is long,
    // so it comes already in the form a client reads it in.
    TEncodedPacket ReviewList(const QString& from, const QString& to, bool withAudited) const;
    // Posts audited vouchers together, in one unit; refuses them all when one cannot be posted.
    void PostVouchers(const QList<qint64>& billIds);
    // The action over every voucher of the range whose state it changes (post: the unposted,
    // unpost: the posted, unaudit: the audited), through the one transition path in units of a
    // few hundred: a refused voucher is named in the outcome and the rest go on. Refuses the
    // whole run when the operator lacks the action's right or no voucher lies in the range.
    TBatchOutcome ChangeStates(TReviewAction action, const TBatchRange& range);
    // The vouchers of the open periods, one row each, for the posting dialog's list.
    TEncodedPacket BatchList() const;
    // The stored drafts dated in the range (empty dates: no bound), one row per line.
    TDataPacket DraftList(const QString& from, const QString& to) const;

    // --- red reversal and drafts ---
    // Writes the red voucher of a posted one, dated today; returns its id.
    qint64 RedReverse(qint64 billId, const QString& today);
    // Copies a voucher into the drafts; returns the draft's id.
    qint64 CopyToDrafts(qint64 billId);
    // Deletes a draft, or (administrator) a voucher of a red reversal or an unposted voucher.
    void DeleteDraftOrReversal(qint64 billId);

    // --- reading, for the operator ---
    const TVoucherViewer& Viewer() const { return View; }
    // The header the voucher window loads (none when missing or hidden); the ledger remembers the
    // version loaded, so that a replacement of a voucher another session changed meanwhile is
    // refused.
    TDataPacket LoadVoucherHeader(qint64 billId);
    TDataPacket LoadVoucherLines(qint64 billId) const;
    qint64 FindVoucher(TVoucherStep step, const TVoucherStepKey& key) const;
    TDataPacket VoucherCashFlow(qint64 billId) const;
    bool StoreCashFlowStep(qint64 billId, TCashFlowStep step, const TCashFlowRow& row = {}) const;
    void NoteVoucherLoaded(qint64 billId);
    // The row version of each voucher as this ledger last loaded or saved it. A session that
    // reconnects hands them to its new ledger, so that an edit loaded before another session's
    // change is refused after the reconnect too.
    const QHash<qint64, qint64>& LoadedVoucherVersions() const { return LoadedVersions; }
    void AdoptLoadedVersions(const QHash<qint64, qint64>& versions);

    // --- kept balances ---
    // Rewrites the opening balances (period 0) from the accounts' openings.
    void RebuildOpeningBalances();
    // Every difference between the kept balances and a recomputation from the posted lines.
    QStringList CheckBalances() const;

    // The period whose dates hold the date (0 when none does) and the open period.
    int PeriodOfDate(const QString& date) const;
    int CurrentPeriod() const;
    // The current period as the "period" system value gives it.
    static int CurrentPeriodOf(const QString& value);
    // The first period not closed: the current one, or 13 once period 12 is closed and the year
    // waits for its close. Vouchers dated before it are locked.
    int FirstOpenPeriod() const;

    // --- period end ---
    // Closes the current period: every voucher of it posted and no income or expense balance
    // left. The next period becomes current; period 12 stays current, marked closed.
    void CloseMonth();
    // Reopens the period closed last, when the current one holds no posted voucher.
    void ReverseCloseMonth();
    // One voucher that brings every income and expense account of the current period to zero
    // against the current-year profit account, dated on the period's last day, posted at once
    // when asked; returns its id.
    qint64 CarryForwardProfitLoss(bool post);
    // Closes the accounting year in period 12, every voucher of the year posted and no income or
    // expense balance left: the closing balances, quantities and foreign amounts become the
    // openings, the year's vouchers leave the set, the period dates move on a year and period 1
    // becomes current. backUp runs inside the same unit before anything changes, so the copy it
    // makes is the year exactly as it is closed; when it throws, nothing changes.
    void CloseYear(const std::function<void()>& backUp);
    // The exchange gain and loss of the current period (of the year given): one voucher that
    // brings each foreign-currency account to its foreign balance at the next period's rate
    // against the gain-and-loss account, whose line takes the items of gainLossItems; the period
    // is marked with the voucher. Returns its id.
    qint64 MakeExchangeGainLoss(int period, int year, const TVoucherLineInput& gainLossItems);
    // Removes the period's exchange gain-and-loss voucher (while it is not posted) and its mark.
    void UndoExchangeGainLoss(int period, int year);

    // --- the statements' period figures (ReportFigures.h) ---
    void PrepareReportFigures(int month);
    void PrepareCashFlowTotals(const QString& start, const QString& end);

private:
    // A save under way: its lines wait here until the commit or replacement writes them with
    // the voucher, in one unit of work.
    struct TPendingSave {
        QList<TVoucherLineInput> Lines;
        int LinesSent = 0;
        QString Problem;  // the first line that could not be kept
    };

    // What one pass of a transition over vouchers did: the new row version of each changed one,
    // and each refused one with the refusal of the first guard it failed.
    struct TTransitionRun {
        struct TRefusal {
            qint64 BillID;
            int Code;
            QString Text;
        };
        QHash<qint64, qint64> Changed;
        QList<TRefusal> Refused;
    };

    void RequireRight(int module, const QString& what) const;
    // The one path of every review-state change, inside the caller's unit: the vouchers' headers
    // and line totals read together, each voucher through the transition's guards in the order
    // given, then the column of those that pass and (posting, unposting) their lines in the kept
    // balances, one statement each.
    TTransitionRun ApplyTransition(const TTransition& transition, const QList<qint64>& billIds);
    // After the unit's commit: the versions a replacement compares with.
    void NoteVersions(const TTransitionRun& run);
    // The exchange gain and loss concerns only the current, open period of the set's year.
    void RequireExchangePeriod(int period, int year) const;
    // A statement prepared once per ledger: writes to the voucher tables compile their triggers
    // when prepared, which costs more than running them. Reset before it is handed out.
    TStatement& Cached(const std::string& sql);
    TPendingSave& PendingSave(qint64 billId);
    void RegisterPending(qint64 billId, const QString& problem);
    // Writes the lines a save has kept, inside the caller's unit of work.
    void WritePendingLines(const THeaderRow& header);
    // The checks of a finished voucher on a written one; sets its period and number (assigned
    // when 0, or kept from the voucher it replaces). Throws naming the line and the reason.
    void CheckFinishable(THeaderRow& header, const THeaderRow* replaced) const;
    // The refusals of changing or deleting a finished voucher.
    void CheckChangeable(const THeaderRow& header, const QString& what) const;
    // A module's own voucher is changed or removed only by that module.
    void CheckOwnedByCaller(const THeaderRow& header, TVoucherCaller caller, const QString& what) const;
    // What deleting a finished voucher outside a red reversal asks, on every road.
    void CheckDeletable(const THeaderRow& header) const;
    void Forget(qint64 billId);
    void RemovePending(qint64 billId);

    sqlite3* Db;
    QString FileKey;
    TLedgerOperator Op;
    TVoucherViewer View;
    QHash<qint64, TPendingSave> Pending;
    QHash<qint64, qint64> LoadedVersions;
    QString Key;
    std::unordered_map<std::string, std::unique_ptr<TStatement>> Statements;
    // The account figures this ledger prepared last, kept while nothing changed since.
    std::shared_ptr<TPreparedFigures> PreparedFigures;
};
