/*
 * Checks the table that sums up accounts: each record becomes a row with its opening, movement,
 * year's movement and closing balance, and an empty row and a total follow when there are at least
 * two. The same records can be laid out with amounts alone or with quantities beside them.
 * SubjectGatherColumns describes the columns for either layout, so its order must match that of
 * the cells.
 */
#include "books/core/SubjectGatherRows.h"

#include <gtest/gtest.h>

namespace {

TSubjectGatherRecord Record(const char* id, const char* code, double opening, double debit, double credit,
                            int nodeIndex, int nodeSum)
{
    TSubjectGatherRecord r;
    r.SelfID = QString::fromLatin1(id);
    r.CodeName = QString::fromLatin1(code);
    r.LongName = QStringLiteral("科目") + r.CodeName;
    r.InitTotal = opening;
    r.DebitTotal = debit;
    r.LendTotal = credit;
    // The year's sums arrive as text and are twice the period's, so a cell filled from the wrong
    // one of the two shows up at once.
    r.AddDebit = QString::number(debit * 2);
    r.AddLend = QString::number(credit * 2);
    r.Direction = "d";
    r.NodeIndex = nodeIndex;
    r.NodeSum = nodeSum;
    return r;
}

QString Joined(const QStringList& cells)
{
    return cells.join("/");
}

}  // namespace

// Closing balances come from the rounded cells; only top-level rows make the total, which comes
// after an empty row; zero balances read "平" and "0".
TEST(SubjectGatherRows, AmountLayoutWithClosingBalancesAndTheTotalOfTheTopLevel)
{
    // Signed openings are on the debit side, so -100 shows as 贷/100 and closes at -100 - 20.5 =
    // -120.5. The total takes the three level 1 records: debits 20.5 + 0 + 5 = 25.5 and openings
    // 100 - 100 + 0 = 0. Adding the two sub-accounts as well would count their amounts twice.
    const std::vector<TSubjectGatherRecord> records = {
        Record("00001", "", 100.004, 20.5, 0, 1, 2),
        Record("0000100001", "1001", 100, 20.5, 0, 2, 0),
        Record("00002", "", -100, 0, 20.5, 1, 1),
        Record("0000200001", "2001", -100, 0, 20.5, 2, 0),
        Record("00005", "", 0, 5, 5, 1, 0),
    };
    const TSubjectGatherTable table = BuildSubjectGatherTable(records, false, 0);
    ASSERT_EQ(table.Rows.size(), 7u);
    EXPECT_EQ(Joined(table.Rows[0].Cells), "1//科目/借/100/20.5/0/41/0/借/120.5");
    EXPECT_EQ(Joined(table.Rows[3].Cells), "4/2001/科目2001/贷/100/0/20.5/0/41/贷/120.5");
    EXPECT_EQ(Joined(table.Rows[4].Cells), "5//科目/平/0/5/5/10/10/平/0");
    EXPECT_EQ(Joined(table.Rows[5].Cells), "//////////");
    EXPECT_TRUE(table.Rows[6].Total);
    EXPECT_EQ(Joined(table.Rows[6].Cells), "/合计//平/0/25.5/25.5/51/51/平/0");
    EXPECT_TRUE(table.Rows[6].Pool.isEmpty());
    // The row keeps its account number, side, level and number of sub-accounts beside the visible
    // cells; the total row stands for no account and keeps nothing.
    EXPECT_EQ(table.Rows[1].Pool, QStringList({"0000100001", "d", "2", "0"}));
    EXPECT_EQ(table.RowCount, 30);
    // Only rows with sub-accounts on a level below the chosen one plus two are coloured.
    EXPECT_EQ(table.Rows[0].ColourLevel, 1);
    EXPECT_EQ(table.Rows[1].ColourLevel, -1);
    EXPECT_EQ(table.Rows[4].ColourLevel, -1);
}

TEST(SubjectGatherRows, ATotalRowOnlyFromTwoAccountsOn)
{
    for (const int accounts : {0, 1, 2}) {
        std::vector<TSubjectGatherRecord> records;
        // Records with the same number still count as separate accounts, and the number of records
        // alone decides whether the empty row and the total are added.
        for (int n = 0; n < accounts; ++n)
            records.push_back(Record("00001", "", 1, 0, 0, 1, 0));
        const TSubjectGatherTable table = BuildSubjectGatherTable(records, false, 3);
        EXPECT_EQ(int(table.Rows.size()), accounts < 2 ? accounts : accounts + 2) << accounts;
        EXPECT_EQ(table.RowCount, 30);
    }
    std::vector<TSubjectGatherRecord> many(40, Record("00001", "", 1, 0, 0, 1, 0));
    // 40 accounts with the empty row and the total make 42 rows, and the table has one more;
    // shorter tables are filled up to 30.
    EXPECT_EQ(BuildSubjectGatherTable(many, false, 3).RowCount, 43);
}

// Quantities travel beside the amounts: the closing quantity follows the closing side, the
// total row leaves the year quantities empty.
TEST(SubjectGatherRows, QuantityLayout)
{
    // The amount closes at 50 + 30 - 100 = -20 and the quantity at 5 + 3 - 10 = -2, so both show
    // as positive on the credit side. The level given here makes it a top-level row despite its
    // long number, and so it enters the total.
    TSubjectGatherRecord goods = Record("0000100003", "1405", 50, 30, 100, 1, 0);
    goods.InitQty = 5;
    goods.DebitQty = 3;
    goods.LendQty = 10;
    goods.AddDebitQty = "3";
    goods.AddLendQty = "10";
    TSubjectGatherRecord other = Record("00002", "", 0, 0, 0, 1, 0);
    const TSubjectGatherTable table = BuildSubjectGatherTable({goods, other}, true, 3);
    ASSERT_EQ(table.Rows.size(), 4u);
    EXPECT_EQ(Joined(table.Rows[0].Cells), "1/1405/科目1405/借/5/50/3/30/10/100/3/60/10/200/贷/2/20");
    EXPECT_EQ(Joined(table.Rows[1].Cells), "2//科目/平/0/0/0/0/0/0//0//0/平/0/0");
    EXPECT_EQ(Joined(table.Rows[3].Cells), "/合计//借/5/50/3/30/10/100//60//200/贷/2/20");
}

// The summary table hides the direction and balance columns and keeps them out of the set-up.
TEST(SubjectGatherRows, TheSummaryTableHidesTheBalanceColumns)
{
    const auto hidden = [](bool quantities, bool summary) {
        QList<int> columns;
        const auto all = SubjectGatherColumns(quantities, summary);
        for (int c = 0; c < int(all.size()); ++c)
            if (all[c].Hidden)
                columns << c;
        return columns;
    };
    // The period's own debit and credit are hidden too. What stays is the number, code and name,
    // with the year's columns: 7 and 8 without quantities, 10 to 13 with them.
    EXPECT_EQ(hidden(false, true), QList<int>({3, 4, 5, 6, 9, 10}));
    EXPECT_EQ(hidden(true, true), QList<int>({3, 4, 5, 6, 7, 8, 9, 14, 15, 16}));
    EXPECT_TRUE(hidden(false, false).isEmpty());
    const auto columns = SubjectGatherColumns(true, false);
    ASSERT_EQ(columns.size(), 17u);
    EXPECT_EQ(columns[3].Caption, "期初|　方向　");
    EXPECT_EQ(columns[4].Kind, TGatherCellKind::Quantity);
    EXPECT_EQ(columns[5].Kind, TGatherCellKind::Money);
    EXPECT_EQ(columns[14].Kind, TGatherCellKind::Text);
    EXPECT_EQ(columns[2].Width, 200);
}
