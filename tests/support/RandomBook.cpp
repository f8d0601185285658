/*
 * Fills a voucher book with seeded random data and returns the same data as plain structures, from
 * which tests can work out expected figures on their own. WriteRandomBook sets the openings and
 * adds vouchers and red reversals; WriteCarryForwards may then append to the result, and
 * AllocateCashFlows walks the vouchers gathered so far. Amounts are drawn in whole fen, and the
 * order of the draws decides the content, so an added or moved draw changes the book for a given
 * seed.
 */
#include "support/RandomBook.h"

#include "server/ledger/CashFlowAllocation.h"
#include "server/ledger/PeriodClose.h"
#include "server/storage/Statement.h"

#include <random>

const std::vector<QString>& RandomBookLeaves()
{
    static const std::vector<QString> leaves = {"101201", "101202", "560202", "560203", "1122", "3001"};
    return leaves;
}

TRandomBook WriteRandomBook(TVoucherBook& book, unsigned seed, int vouchers, bool varied)
{
    // The openings balance: debits of 500.25 and 300 against a credit of 800.25. The Opening map
    // below repeats them in fen, with the credit negative, and must be changed together with them.
    ExecSql(book.Db(), "UPDATE AAAAAGE SET DebitTTL00 = 500.25 WHERE CodeName = '101201';"
                       "UPDATE AAAAAGE SET DebitTTL00 = 300 WHERE CodeName = '1122';"
                       "UPDATE AAAAAGE SET LendTTL00 = 800.25 WHERE CodeName = '3001'");
    TLedger(book.Db(), QStringLiteral("00000")).RebuildOpeningBalances();
    TRandomBook written;
    written.Opening = {{"101201", 50025}, {"1122", 30000}, {"3001", -80025}};
    const std::vector<QString>& leaves = RandomBookLeaves();
    std::mt19937 random(seed);
    for (int n = 0; n < vouchers; ++n) {
        const int period = int(random() % 12) + 1;
        const auto state = TBookState(random() % 3);
        std::vector<TBookLine> lines;
        qint64 total = 0;
        // One or two debit lines, then a single credit for their sum, so each voucher balances.
        // Debits of 1234 and 66 fen give 12.34 and 0.66, and a credit of 13.00. The credit may
        // fall on the same leaf as a debit.
        for (int debit = int(random() % 2) + 1; debit > 0; --debit) {
            const qint64 fen = qint64(random() % 300000) + 1;
            lines.push_back({leaves[random() % leaves.size()], fen / 100.0, 0, "随机", true});
            total += fen;
        }
        lines.push_back({leaves[random() % leaves.size()], 0, total / 100.0, "随机", true});
        // Days stop at 28 so that the date exists in February too.
        const QString date = book.DateOf(period, int(random() % 28) + 1);
        QString maker = TVoucherBook::kOwnOnly;
        int type = 1, attachments = 0;
        // These extra draws shift the sequence, so one seed gives different books with and without
        // varied.
        if (varied) {
            maker = random() % 2 ? TVoucherBook::kOwnOnly : TVoucherBook::kSeesOthers;
            type = random() % 2 ? 1 : 4;
            attachments = int(random() % 3);
        }
        const qint64 id = book.AddVoucher(maker, date, lines, state, 0, type, attachments);
        written.Vouchers.push_back({id, lines, 1, period, state == TBookState::Posted, date});
        if (state != TBookState::Posted || random() % 8 != 0)
            continue;
        // Picks the voucher's own period or a later one of the year: period 10 gives 10 to 12, and
        // period 12 gives 12 because the remainder by 1 is 0. Day 28 keeps the reversal from being
        // dated before its original.
        const int redPeriod = period + int(random() % (13 - period));
        const qint64 red = book.Ledger(QStringLiteral("00000")).RedReverse(id, book.DateOf(redPeriod, 28));
        const bool postRed = random() % 2 == 0;
        if (postRed) {
            book.Ledger(TVoucherBook::kSupervisor).ChangeState(TReviewAction::Audit, red);
            book.Ledger(TVoucherBook::kSupervisor).ChangeState(TReviewAction::Post, red);
        }
        // The reversal is recorded with the original's lines and Sign -1, so a reader of the
        // result must multiply the amounts by Sign.
        written.Vouchers.push_back({red, lines, -1, redPeriod, postRed, book.DateOf(redPeriod, 28)});
    }
    return written;
}

void WriteCarryForwards(TVoucherBook& book, TRandomBook& written, const std::vector<int>& months)
{
    for (const int month : months) {
        // The amount differs from month to month (March gives 333.33), which lets a figure be
        // traced to its month.
        const double amount = 111.11 * month;
        const std::vector<TBookLine> lines = {{"3001", amount, 0, "结转损益", true}, {"560202", 0, amount, "结转损益", true}};
        const QString date = book.DateOf(month, 28);
        const qint64 id = book.AddVoucher(TVoucherBook::kOwnOnly, date, lines, TBookState::Posted, 0, 1, 0,
                                          kCarryForwardModule);
        TRandomVoucher voucher{id, lines, 1, month, true, date};
        voucher.CarryForward = true;
        written.Vouchers.push_back(voucher);
    }
}

std::vector<TCashFlowAllocationWritten> AllocateCashFlows(TVoucherBook& book, const TRandomBook& written,
                                                          unsigned seed)
{
    ExecSql(book.Db(), "INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName, Direction) VALUES"
                       " (1, 0, 2, '01', '经营活动', '+'), (2, 1, 0, '0101', '销售收到', '+'),"
                       " (3, 1, 0, '0102', '购买支付', '-'), (4, 0, 1, '02', '投资活动', '+'),"
                       " (5, 4, 0, '0201', '收回投资', '+')");
    // Only the child items receive amounts. The keys must agree with the ids and codes inserted
    // above.
    const std::pair<int, QString> children[] = {{2, "0101"}, {3, "0102"}, {5, "0201"}};
    std::mt19937 random(seed);
    std::vector<TCashFlowAllocationWritten> rows;
    for (const TRandomVoucher& voucher : written.Vouchers) {
        if (voucher.Sign < 0 || random() % 3 != 0)
            continue;
        // One or two rows per chosen voucher, possibly both on the same item. Inflow and outflow
        // are drawn without regard to the item's Direction, and either can be zero.
        for (int n = int(random() % 2) + 1; n > 0; --n) {
            const auto& [item, code] = children[random() % 3];
            TCashFlowRow row;
            row.ItemID = item;
            row.InflowFen = qint64(random() % 50000);
            row.OutflowFen = random() % 2 ? qint64(random() % 50000) : 0;
            row.Date = voucher.Date;
            if (!book.Ledger(TVoucherBook::kSupervisor).StoreCashFlowStep(voucher.BillID, TCashFlowStep::Row, row))
                ADD_FAILURE() << "allocation of voucher " << voucher.BillID << " refused";
            rows.push_back({voucher.BillID, voucher.Date, code, row.InflowFen, row.OutflowFen, voucher.Posted});
        }
    }
    return rows;
}
