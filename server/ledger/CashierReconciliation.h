#pragma once
// The bank reconciliation of the cashier books: the bank journal's and the bank statement's lines
// as the reconciliation window lists them, and the marks of a run. A run's marks belong to the
// connection that made them (TBankReconciliationRun, kept by the session): a mark is a lookup
// and no write, other connections never see it, and the end of the connection drops it. Saving
// writes every mark of the run in one unit of work and is refused whole when another connection
// reconciled, changed or deleted one of its lines meanwhile. Reconciled lines are released again
// by a range of check dates.

#include "platform/DataPacket.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

class TLedger;
struct sqlite3;

// The pending marks of one connection's run, by side (1 journal, 2 statement) and line id.
struct TBankReconciliationRun {
    struct TMark {
        bool Automatic = false;
        QString CheckDate;
        QByteArray Content;  // the line as it was marked, to find a change before the save
    };
    QHash<QPair<int, qint64>, TMark> Marks;
};

class TBankReconciliation {
public:
    TBankReconciliation(TLedger& ledger, TBankReconciliationRun& run);

    // The lines of the accounts on the side, opening items included, by date and serial:
    // IsAutoCheck (the saved mark, or this run's "√" or "自"), SettlementDate, SettlementType (the
    // method's name), SettlementNo, Summary, DebitTotal, LendTotal, CheckDate, DailyAcntID,
    // IsCheck. Reconciled lines only with includeReconciled.
    TDataPacket Rows(int side, const QStringList& accountIds, bool includeReconciled) const;

    // A line into the run, refused when it is gone, reconciled or marked already.
    void Mark(int side, qint64 id, bool automatic, const QString& checkDate);
    // A line of the run out of it.
    void Release(int side, qint64 id);
    // Every mark of the run reconciled in one unit of work; the run is empty afterwards.
    void Save();
    void Drop();
    // Releases the reconciled lines of both sides whose check date lies in the range; the
    // number released.
    int CancelRange(const QString& startDate, const QString& endDate);

private:
    void RequireRight() const;

    TLedger& Ledger;
    TBankReconciliationRun& Run;
    sqlite3* Db;
};
