/*
 * Fills the cash journal, bank journals and bank statements from vouchers already in the ledger,
 * then adds bills and cheques. One writer object carries the database, ledger and books through a
 * fixed sequence: openings, journal lines, statement, enabling the books, reconciliation. Saving a
 * line yields an id, and the ids of matching journal and statement lines travel as pairs from the
 * statement step to the reconciliation. The whole sequence runs in one unit of work, committed
 * only when every step has returned.
 */
#include "server/accountset/DemoCashier.h"

#include "platform/RecordIds.h"
#include "platform/calls/CashierCalls.h"
#include "server/ledger/CashierBills.h"
#include "server/ledger/CashierBooks.h"
#include "server/ledger/CashierCheques.h"
#include "server/ledger/CashierReconciliation.h"
#include "server/ledger/Ledger.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>
#include <QStringList>

using namespace CashierCalls;

namespace {

constexpr const char* kCashCode = "1001";
constexpr const char* kStatementBankCode = "100201";
// Used by position: the second code gets the outstanding opening items and the February transfer.
// The query in CashMovements repeats these codes and the cash code, so a change here has to be
// made there too.
const QStringList kBankCodes = {"100201", "100202"};
// January's last lines of the first bank account that the bank has not booked by the month's end.
constexpr int kJanuaryOutstanding = 2;
// January's first pairs of the first bank account that the cashier reconciled by hand.
constexpr int kReconciledByHand = 2;
// The second bank account's items outstanding at the start: a receipt the bank booked before
// the company, and a cheque the company wrote that the bank had not paid.
constexpr double kBankReceivedBeforeStart = 1200;
constexpr double kChequeNotYetPaid = 800;

// One voucher entry on a cash or bank account, joined with its voucher's id and date. JournalLine
// turns it into a cashier line.
struct TVoucherMovement {
    qint64 BillID = 0;
    QString Date, AccountID, Code, Summary, SettleID, BillNo, PersonID;
    double Debit = 0, Credit = 0;
};

// Gives an empty string when no account has the code.
QString AccountOf(sqlite3* db, const QString& code)
{
    TStatement select(db, "SELECT SelfID FROM AAAAAGE WHERE CodeName = ?");
    select.Bind(code);
    return select.Step() ? select.Text(0) : QString();
}

// A null opening and an unknown account both count as 0.
double LedgerOpening(sqlite3* db, const QString& code)
{
    TStatement select(db, "SELECT coalesce(DebitTTL00, 0) FROM AAAAAGE WHERE CodeName = ?");
    select.Bind(code);
    return select.Step() ? select.Real(0) : 0.0;
}

// The lines of the finished vouchers on the cash and bank accounts, in voucher order.
QList<TVoucherMovement> CashMovements(sqlite3* db)
{
    // The column order must match the indexes read below. Optional columns are coalesced to empty
    // strings, and the sort fixes the order in which the lines are saved and get their serial
    // numbers.
    TStatement select(db, "SELECT h.BillID, h.Date, o.AccountID, g.CodeName, o.Comment, coalesce(o.SettleID, ''),"
                          " coalesce(o.JBillNo, ''), coalesce(o.PersonID, ''), o.DebitTotal, o.LendTotal"
                          " FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID JOIN AAAAAGE g ON g.SelfID = o.AccountID"
                          " WHERE h.Draft = 2 AND g.CodeName IN ('1001', '100201', '100202')"
                          " ORDER BY h.Date, h.VoucherNo, h.BillID, o.BillSerial");
    QList<TVoucherMovement> movements;
    while (select.Step()) {
        TVoucherMovement m;
        m.BillID = select.Integer(0);
        m.Date = select.Text(1);
        m.AccountID = select.Text(2);
        m.Code = select.Text(3);
        m.Summary = select.Text(4);
        m.SettleID = select.Text(5);
        m.BillNo = select.Text(6);
        m.PersonID = select.Text(7);
        m.Debit = select.Real(8);
        m.Credit = select.Real(9);
        movements << m;
    }
    return movements;
}

// The codes of the voucher's other lines, one per line, as the voucher pick hands them over.
QString CounterAccounts(sqlite3* db, qint64 billId, const QString& accountId)
{
    // Leaves out entries by account, not by line, so a second entry on the same account is dropped
    // too. An account used by several other entries appears once for each of them.
    TStatement select(db, "SELECT g.CodeName FROM AAAAAHO o JOIN AAAAAGE g ON g.SelfID = o.AccountID"
                          " WHERE o.BillID = ? AND o.AccountID <> ? ORDER BY o.BillSerial");
    select.Bind(billId).Bind(accountId);
    QStringList codes;
    while (select.Step())
        codes << select.Text(0);
    return codes.join(QLatin1Char(','));
}

class TDemoCashierWriter {
public:
    explicit TDemoCashierWriter(sqlite3* db) : Db(db), Ledger(db, QString(kAdministratorId)), Books(Ledger) {}

    void Write()
    {
        Books.SetStartMonth(1);
        WriteOpenings();
        const QList<TVoucherMovement> movements = CashMovements(Db);
        QList<TCashierLine> firstBankJanuary;
        for (const TVoucherMovement& m : movements) {
            TCashierLine line = JournalLine(m);
            // The saved id is kept in the line because WriteStatement needs it for the pairs.
            line.Id = Books.SaveLine(line);
            // Appended in voucher order, which is what lets WriteStatement treat the end of the
            // list as the month's last lines.
            if (m.Code == QLatin1String(kStatementBankCode) && m.Date.startsWith(JanuaryPrefix()))
                firstBankJanuary << line;
        }
        WriteLinesWithoutVoucher();
        const QList<QPair<qint64, qint64>> pairs = WriteStatement(firstBankJanuary);
        // Comes after the openings and all journal and statement lines, and before the
        // reconciliation.
        Books.EnableBooks();
        ReconcileJanuary(pairs);
        WriteBills();
        WriteCheques();
    }

private:
    QString JanuaryPrefix() const
    {
        // Keeps year and month with the trailing dash: a start date of 2026-01-01 gives
        // "2026-01-", to which callers append a day. Without a row for period 1 the result is
        // empty.
        TStatement select(Db, "SELECT substr(StartDate, 1, 8) FROM AAAAAGH WHERE Period = 1");
        return select.Step() ? select.Text(0) : QString();
    }

    // The journals start from the ledger; the second bank account's statement differs from its
    // journal by the two outstanding items, so that the adjusted balances agree.
    void WriteOpenings()
    {
        Books.SetOpening(kCashJournal, AccountOf(Db, kCashCode), LedgerOpening(Db, kCashCode));
        for (const QString& code : kBankCodes) {
            // The statement opens 1200 + 800 = 2000 above the journal. Adding the 1200 receipt to
            // the journal and taking the unpaid 800 cheque off the statement brings both to the
            // ledger opening plus 1200.
            const double outstanding = code == kBankCodes[1] ? kBankReceivedBeforeStart + kChequeNotYetPaid : 0;
            Books.SetOpening(kBankJournal, AccountOf(Db, code), LedgerOpening(Db, code));
            Books.SetOpening(kBankStatement, AccountOf(Db, code), LedgerOpening(Db, code) + outstanding);
        }
        const QString account = AccountOf(Db, kBankCodes[1]);
        // The day before the first period begins, so 2026-01-01 gives 2025-12-31 and the items
        // fall before the books start.
        const QString lastDay = QDate::fromString(JanuaryPrefix() + QStringLiteral("01"), Qt::ISODate)
                                    .addDays(-1)
                                    .toString(Qt::ISODate);
        TCashierLine received = OpeningItem(kBankStatement, account, lastDay);
        received.Summary = QStringLiteral("客户汇款（银行已收，企业未记）");
        // On the bank's statement a receipt stands on the credit side; in the company's journal
        // below, a credit is a payment.
        received.Credit = kBankReceivedBeforeStart;
        Books.SaveLine(received);
        TCashierLine cheque = OpeningItem(kBankJournal, account, lastDay);
        cheque.Summary = QStringLiteral("支付货款支票（银行未付）");
        cheque.Credit = kChequeNotYetPaid;
        Books.SaveLine(cheque);
    }

    // Differs from NewLine in its fixed period 0 and in asking for an opening serial number, as
    // the date lies before the first period.
    TCashierLine OpeningItem(int kind, const QString& accountId, const QString& date)
    {
        TCashierLine line;
        line.Kind = kind;
        line.AccountID = accountId;
        line.Date = date;
        line.Period = 0;
        line.SerialNo = Books.NextSerial(kind, true, date);
        return line;
    }

    // January's pairs saved as one run: the first few by hand, the rest as the automatic run
    // found them; the outstanding lines and February stay open.
    void ReconcileJanuary(const QList<QPair<qint64, qint64>>& pairs)
    {
        TBankReconciliationRun run;
        TBankReconciliation reconciliation(Ledger, run);
        const QString monthEnd = JanuaryPrefix() + QStringLiteral("31");
        for (int i = 0; i < pairs.size(); ++i) {
            // With two reconciled by hand, pairs 0 and 1 are marked manual and those from index 2
            // on automatic. Both sides of a pair get the same flag and date.
            const bool automatic = i >= kReconciledByHand;
            reconciliation.Mark(kReconcileJournal, pairs[i].first, automatic, monthEnd);
            reconciliation.Mark(kReconcileStatement, pairs[i].second, automatic, monthEnd);
        }
        // All marks are collected in the one run first, so the pairs are saved together.
        reconciliation.Save();
    }

    // The period follows from the date through the ledger. Callers save each line before they ask
    // for the next one, so serial numbers are requested with the earlier lines already stored.
    TCashierLine NewLine(int kind, const QString& accountId, const QString& date)
    {
        TCashierLine line;
        line.Kind = kind;
        line.AccountID = accountId;
        line.Date = date;
        line.Period = Ledger.PeriodOfDate(date);
        line.SerialNo = Books.NextSerial(kind, false, date);
        return line;
    }

    TCashierLine JournalLine(const TVoucherMovement& m)
    {
        const bool cash = m.Code == QLatin1String(kCashCode);
        TCashierLine line = NewLine(cash ? kCashJournal : kBankJournal, m.AccountID, m.Date);
        line.BillID = m.BillID;
        line.OtherATypeID = CounterAccounts(Db, m.BillID, m.AccountID);
        line.PersonID = m.PersonID;
        line.Summary = m.Summary;
        line.Debit = m.Debit;
        line.Credit = m.Credit;
        // Settlement type and number belong to bank lines only; on cash lines they stay unset.
        if (!cash) {
            line.SettlementType = m.SettleID;
            line.SettlementNo = m.BillNo;
        }
        return line;
    }

    // What the cashier books before the bookkeeper makes the voucher.
    void WriteLinesWithoutVoucher()
    {
        const QString cash = AccountOf(Db, kCashCode);
        // Keeps "2026-" of "2026-01-" and adds the month, so the days below become dates such as
        // 2026-02-26.
        const QString february = JanuaryPrefix().left(5) + QStringLiteral("02-");
        struct {
            const char* Day;
            const char* Summary;
            double Debit, Credit;
        } const lines[] = {{"26", "员工预借差旅费", 0, 800}, {"27", "收回多余备用金", 150, 0}};
        for (const auto& item : lines) {
            // BillID is left unset, which sets these lines apart from those JournalLine builds
            // from vouchers.
            TCashierLine line = NewLine(kCashJournal, cash, february + QLatin1String(item.Day));
            line.Summary = QString::fromUtf8(item.Summary);
            line.Debit = item.Debit;
            line.Credit = item.Credit;
            Books.SaveLine(line);
        }
        TCashierLine transfer = NewLine(kBankJournal, AccountOf(Db, kBankCodes[1]), february + QStringLiteral("27"));
        transfer.Summary = QStringLiteral("收到客户转账（待开票）");
        transfer.Debit = 5600;
        Books.SaveLine(transfer);
    }

    // The bank's side of January for the first bank account, with its own interest and charges;
    // the journal and statement lines of each pair.
    QList<QPair<qint64, qint64>> WriteStatement(const QList<TCashierLine>& january)
    {
        QList<QPair<qint64, qint64>> pairs;
        // Seven January lines would give five pairs and leave the last two open. With two lines or
        // fewer the loop does not run and no pair is made.
        for (int i = 0; i < january.size() - kJanuaryOutstanding; ++i) {
            const TCashierLine& own = january[i];
            TCashierLine line = NewLine(kBankStatement, own.AccountID, own.Date);
            line.Summary = own.Summary;
            // Sides are swapped because the bank sees the account from the other side: a receipt
            // debited in the journal is credited on the statement.
            line.Debit = own.Credit;
            line.Credit = own.Debit;
            line.SettlementType = own.SettlementType;
            line.SettlementNo = own.SettlementNo;
            // Journal id first, statement id second; ReconcileJanuary relies on this order.
            pairs.append({own.Id, Books.SaveLine(line)});
        }
        const QString account = AccountOf(Db, kStatementBankCode);
        const QString monthEnd = JanuaryPrefix() + QStringLiteral("31");
        // Interest and charges have no journal line and enter no pair, so they stay open and raise
        // the statement by 89.24 - 36.5 = 52.74 against the journal.
        TCashierLine interest = NewLine(kBankStatement, account, monthEnd);
        interest.Summary = QStringLiteral("结息");
        interest.Credit = 89.24;
        Books.SaveLine(interest);
        TCashierLine charges = NewLine(kBankStatement, account, monthEnd);
        charges.Summary = QStringLiteral("账户管理费及转账手续费");
        charges.Debit = 36.5;
        Books.SaveLine(charges);
        return pairs;
    }

    // Bank bills: one due since January and not finished, one finished, one due at the year's end.
    void WriteBills()
    {
        const QString year = JanuaryPrefix().left(5);
        TCashierBills bills(Ledger);
        bills.Add({QStringLiteral("YH20260115"), QStringLiteral("北京华联商厦有限公司"), year + QStringLiteral("01-25"), 35000,
                   QStringLiteral("银行承兑汇票")});
        // The id is kept only for this bill, since Finish needs it.
        const qint64 paid = bills.Add({QStringLiteral("SY20260108"), QStringLiteral("上海百货批发公司"),
                                       year + QStringLiteral("01-18"), 12800, QStringLiteral("商业承兑汇票，已托收")});
        bills.Finish(paid);
        bills.Add({QStringLiteral("YH20260201"), QStringLiteral("北京华联商厦有限公司"), year + QStringLiteral("12-31"), 8600,
                   QString()});
    }

    // A batch of cheques of the first bank account bought at the start of January: two drawn, one
    // written off and one void, the rest unused.
    void WriteCheques()
    {
        const QString account = AccountOf(Db, kStatementBankCode);
        TStatement name(Db, "SELECT LongName FROM AAAAAGE WHERE SelfID = ?");
        name.Bind(account);
        const QString bankName = name.Step() ? name.Text(0).trimmed() : QString();
        const QString january = JanuaryPrefix();
        TCashierCheques cheques(Ledger);
        QStringList numbers;
        for (int n = 1; n <= 10; ++n) {
            // Pads the counter to four digits: 1 gives 10360001 and 10 gives 10360010.
            const QString number = QStringLiteral("1036%1").arg(n, 4, 10, QLatin1Char('0'));
            cheques.Purchase({bankName, january + QStringLiteral("03 09-30-00"), number, QStringLiteral("王出纳"), 1, account});
            numbers << number;
        }
        // Index points into the numbers bought above, so 0 is 10360001. Status 1 is drawn, 2
        // written off and 3 void; the six cheques not listed stay as Purchase left them.
        struct {
            int Index, Status;
            const char *Drawer, *Drawn, *Closed, *Closer, *Purpose, *Payee;
            double Limit, Used;
        } const uses[] = {
            {0, 1, "李采购", "08 10:00:00", "", "", "支付材料款", "天津钢材公司", 50000, 0},
            {1, 1, "张销售", "12 14:30:00", "", "", "差旅费", "", 5000, 3200},
            {2, 2, "李采购", "10 09:00:00", "20 16:00:00", "王出纳", "支付货款", "河北机械厂", 30000, 28600},
            {3, 3, "王出纳", "", "15 11:00:00", "王出纳", "填写错误作废", "", 0, 0},
        };
        // The updates go straight to the table instead of through TCashierCheques, so the
        // ledger-writing guard is held until the method returns.
        const TLedgerWriting writing(Db);
        for (const auto& use : uses) {
            TStatement update(Db, "UPDATE AAAAAHW SET useman = ?, usetime = ?, blankouttime = ?, hxr = ?, used = ?,"
                                  " gathereid = ?, uselimit = ?, usemoney = ?, status = ? WHERE bankid = ? AND checknum = ?");
            // Turns "08 10:00:00" into a full January time stamp and an empty text into an empty
            // value, as for a cheque not yet closed or never drawn.
            const auto dated = [&](const char* time) { return *time ? january + QLatin1String(time) : QString(); };
            // The binding order follows the placeholders; the last two values, account and cheque
            // number, select the row.
            update.Bind(QString::fromUtf8(use.Drawer)).Bind(dated(use.Drawn)).Bind(dated(use.Closed))
                .Bind(QString::fromUtf8(use.Closer)).Bind(QString::fromUtf8(use.Purpose)).Bind(QString::fromUtf8(use.Payee))
                .Bind(use.Limit).Bind(use.Used).Bind(use.Status).Bind(account).Bind(numbers[use.Index]);
            update.Run();
        }
    }

    // Declaration order matters: Books is constructed from Ledger, so Ledger must come before it.
    sqlite3* Db;
    TLedger Ledger;
    TCashierBooks Books;
};

}  // namespace

void WriteDemoCashier(sqlite3* db)
{
    TUnitOfWork unit(db, "write the demo's cashier books");
    TDemoCashierWriter(db).Write();
    unit.Commit();
}
