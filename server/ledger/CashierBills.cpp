/*
 * Keeps the bank bills in one table, each with a Finish mark that moves only from 0 to 1 here. A
 * write asks for the right, passes a sent bill through Checked, opens a unit of work and looks up
 * the stored bill's mark inside it, and only then raises the TLedgerWriting guard and runs its
 * statement. Add has no stored bill to look up; Remove and Finish have no sent one to check.
 */
#include "server/ledger/CashierBills.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/Money.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>

using namespace CashierCalls;

namespace {

constexpr int kBillModule = 239;
// The bill dialog's box lengths.
constexpr int kTicketNoLength = 25;
constexpr int kCounterpartyLength = 50;
constexpr int kMemoLength = 100;

bool IsDate(const QString& text)
{
    // The fixed width with leading zeros lets List compare due dates as text; the length test
    // refuses a date followed by a time.
    return text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid();
}

// The bill as it is kept: texts trimmed, the amount in fen; raises for what the register refuses.
struct TCheckedBill {
    QString TicketNo, BtypeName, ToDate, Memo;
    TFen SumTo = 0;
};

// Refuse raises, so a bill that comes back has passed each test. Lengths are counted after
// trimming, in UTF-16 units, so outer blanks cost nothing.
TCheckedBill Checked(const TBankBill& bill)
{
    TCheckedBill kept{bill.TicketNo.trimmed(), bill.BtypeName.trimmed(), bill.ToDate.trimmed(), bill.Memo.trimmed(), 0};
    if (kept.TicketNo.isEmpty())
        Refuse(Codes::BadBill, QStringLiteral("票据票号不能为空！"));
    if (kept.BtypeName.isEmpty())
        Refuse(Codes::BadBill, QStringLiteral("往来单位不能为空！"));
    if (kept.TicketNo.size() > kTicketNoLength || kept.BtypeName.size() > kCounterpartyLength
        || kept.Memo.size() > kMemoLength)
        Refuse(Codes::BadBill, QStringLiteral("票号、往来单位或备注过长：票号至多%1字，往来单位至多%2字，备注至多%3字")
                                   .arg(kTicketNoLength).arg(kCounterpartyLength).arg(kMemoLength));
    if (!IsDate(kept.ToDate))
        Refuse(Codes::BadBill, QStringLiteral("到期日期“%1”不是“YYYY-MM-DD”的日期").arg(bill.ToDate));
    // The amount is judged in fen: 0.01 passes as 1 fen, while an amount that is not whole fen is
    // refused instead of being rounded.
    const std::optional<TFen> fen = ExactFen(bill.SumTo);
    if (!fen)
        Refuse(Codes::AmountNotInFen, QStringLiteral("票据金额 %1 不是整分的金额").arg(bill.SumTo));
    if (*fen == 0)
        Refuse(Codes::BadBill, QStringLiteral("请填写正确的金额，金额不能为零。"));
    kept.SumTo = *fen;
    return kept;
}

}  // namespace

TCashierBills::TCashierBills(TLedger& ledger) : Ledger(ledger) {}

// An unknown filter must be refused here: in the query it would meet none of the three cases and
// quietly give an empty list.
TDataPacket TCashierBills::List(const QString& counterparty, const QString& referenceDate, int finishFilter) const
{
    const bool known = finishFilter == BillFilter::All || finishFilter == BillFilter::Finished
                       || finishFilter == BillFilter::Unfinished || finishFilter == BillFilter::DueUnfinished;
    if (!known)
        Refuse(Codes::BadBill, QStringLiteral("%1 不是票据的完成条件").arg(finishFilter));
    if (finishFilter == BillFilter::DueUnfinished && !IsDate(referenceDate.trimmed()))
        Refuse(Codes::BadBill, QStringLiteral("到期未完成的票据须有参照日期，“%1”不是日期").arg(referenceDate));
    // The counterparty matches by a part of its name, found as it stands (no wildcards).
    TStatement select(Ledger.Database(),
                      "SELECT ID, TicketNo, BtypeName, ToDate, SumTo, Finish, Memo FROM BankBill"
                      " WHERE (?1 = '' OR instr(BtypeName, ?1) > 0)"
                      " AND (?2 = -1 OR (?2 IN (0, 1) AND Finish = ?2) OR (?2 = -2 AND Finish = 0 AND ToDate <= ?3))"
                      " ORDER BY ToDate, ID");
    // The numbered parameters occur several times but are bound once each: text, filter, reference
    // date. The date matters only to filter -2.
    select.Bind(counterparty.trimmed()).Bind(finishFilter).Bind(referenceDate.trimmed());
    return select.Packet();
}

void TCashierBills::RequireRight() const
{
    if (!Ledger.Operator().HasRight(kBillModule))
        Refuse(Codes::NoRight, QString("The operator %1 has no right %2 to keep bank bills").arg(Ledger.Operator().Id).arg(kBillModule));
}

bool TCashierBills::Finished(qint64 id) const
{
    TStatement select(Ledger.Database(), "SELECT Finish FROM BankBill WHERE ID = ?");
    select.Bind(id);
    if (!select.Step())
        Refuse(Codes::BillNotFound, QStringLiteral("票据 %1 不存在，可能已被删除").arg(id));
    return select.Integer(0) == 1;
}

void TCashierBills::RequireUnfinished(qint64 id) const
{
    if (Finished(id))
        Refuse(Codes::BillFinished, QStringLiteral("票据 %1 已经完成，不能修改或删除！").arg(id));
}

qint64 TCashierBills::Add(const TBankBill& bill)
{
    RequireRight();
    const TCheckedBill kept = Checked(bill);
    sqlite3* db = Ledger.Database();
    TUnitOfWork unit(db, "add a bank bill");
    const TLedgerWriting writing(db);
    TStatement insert(db, "INSERT INTO BankBill (TicketNo, BtypeName, ToDate, SumTo, Finish, Memo) VALUES (?, ?, ?, ?, 0, ?)");
    insert.Bind(kept.TicketNo).Bind(kept.BtypeName).Bind(kept.ToDate).Bind(FenToAmount(kept.SumTo)).Bind(kept.Memo).Run();
    // The id must be read before another insert on this connection replaces it.
    const qint64 id = sqlite3_last_insert_rowid(db);
    unit.Commit();
    return id;
}

void TCashierBills::Change(qint64 id, const TBankBill& bill)
{
    RequireRight();
    const TCheckedBill kept = Checked(bill);
    sqlite3* db = Ledger.Database();
    TUnitOfWork unit(db, "change a bank bill");
    // Asked inside the unit, so the test and the update belong to the same piece of work. A
    // missing bill raises here as well, before the update could pass over it unnoticed.
    RequireUnfinished(id);
    const TLedgerWriting writing(db);
    // Finish is left out, so a changed bill stays unfinished.
    TStatement update(db, "UPDATE BankBill SET TicketNo = ?, BtypeName = ?, ToDate = ?, SumTo = ?, Memo = ? WHERE ID = ?");
    update.Bind(kept.TicketNo).Bind(kept.BtypeName).Bind(kept.ToDate).Bind(FenToAmount(kept.SumTo)).Bind(kept.Memo).Bind(id).Run();
    unit.Commit();
}

void TCashierBills::Remove(qint64 id)
{
    RequireRight();
    sqlite3* db = Ledger.Database();
    TUnitOfWork unit(db, "delete a bank bill");
    RequireUnfinished(id);
    const TLedgerWriting writing(db);
    TStatement remove(db, "DELETE FROM BankBill WHERE ID = ?");
    remove.Bind(id).Run();
    unit.Commit();
}

void TCashierBills::Finish(qint64 id)
{
    RequireRight();
    sqlite3* db = Ledger.Database();
    TUnitOfWork unit(db, "finish a bank bill");
    // A second finish ends here with nothing written; a missing bill still raises, through
    // Finished.
    if (Finished(id))
        return;
    const TLedgerWriting writing(db);
    TStatement update(db, "UPDATE BankBill SET Finish = 1 WHERE ID = ?");
    update.Bind(id).Run();
    unit.Commit();
}
