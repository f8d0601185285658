// The read side of the voucher engine on a small book: who sees which vouchers, what loading a
// voucher gives, paging through the file, an account's figures from the kept balances, and the
// search list with its client-built condition.
#include "support/VoucherBook.h"

#include "server/ledger/Ledger.h"
#include "server/ledger/AccountFigures.h"
#include "server/ledger/VoucherLoading.h"
#include "server/ledger/VoucherNavigation.h"
#include "server/ledger/VoucherSearch.h"
#include "server/setupdata/BasicInfo.h"
#include "server/sql/SqlServerFunctions.h"
#include "server/storage/Statement.h"

#include <gtest/gtest.h>

#include <QHash>

#include <array>
#include <cmath>
#include <random>

namespace {

// Search results carry one row per voucher line, so equal neighbouring ids fold into one: rows 1,
// 1, 2, 2 give {1, 2}. The comparison is with the last id alone, so rows 1, 2, 1 give {1, 2, 1},
// and a list compared with this result also checks the row order and that a voucher's lines stay
// together.
QList<qint64> BillIds(const TDataPacket& packet)
{
    QList<qint64> ids;
    for (int row = 0; row < packet.Rows.size(); ++row) {
        const qint64 id = Field(packet, row, "BillID").toLongLong();
        if (ids.isEmpty() || ids.back() != id)
            ids.append(id);
    }
    return ids;
}

class VoucherReads : public ::testing::Test {
protected:
    TVoucherViewer Viewer(const QString& id) { return VoucherViewerOf(Book.Db(), id); }

    // Cash 100 into the bank from a customer, with the line's records.
    qint64 Receipt(const QString& maker, int period, double amount, TBookState state,
                   int day = 1)
    {
        // The same amount is debited to 101201 and credited to 1122, so the voucher balances at
        // any value. The trailing true puts the department, employee and client on the second
        // line, where the loading test looks for them.
        return Book.AddVoucher(maker, Book.DateOf(period, day),
                               {{"101201", amount, 0, "收到货款"},
                                {"1122", 0, amount, "收到货款", true}},
                               state);
    }

    // Members are built in declaration order and destroyed in reverse, and the book is constructed
    // from the fixture, so Fixture has to stand before Book.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
};

// Visibility is checked by two routes, the search list and the loading of a header, which must
// agree for each operator.
TEST_F(VoucherReads, EachOperatorSeesTheFinishedVouchersTheRulesAllow)
{
    const qint64 own = Receipt(TVoucherBook::kOwnOnly, 1, 100, TBookState::Entered);
    const qint64 other = Receipt(TVoucherBook::kSeesOthers, 1, 200, TBookState::Entered);
    // The id is dropped on purpose: this voucher belongs to the own-only operator and still may
    // not appear even in that operator's list. If it did, a third id would break the comparison.
    Book.AddUnfinishedVoucher(TVoucherBook::kOwnOnly, Book.DateOf(1));
    const struct {
        QString Operator;
        QList<qint64> Visible;
    } cases[] = {
        {TVoucherBook::kOwnOnly, {own}},
        {TVoucherBook::kSeesOthers, {own, other}},
        {TVoucherBook::kSupervisor, {own, other}},
        {TServerFixture::kAdminId, {own, other}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Operator.toStdString());
        const TVoucherViewer viewer = Viewer(item.Operator);
        EXPECT_EQ(BillIds(SearchVoucherLines(Book.Db(), viewer, {})), item.Visible);
        // A voucher the viewer may not see comes back as an empty packet and not as an error,
        // hence the count of 0 or 1.
        for (const qint64 id : {own, other})
            EXPECT_EQ(VoucherHeaderRows(Book.Db(), viewer, id).Rows.size(),
                      item.Visible.contains(id) ? 1 : 0);
    }
}

TEST_F(VoucherReads, LoadingGivesTheHeaderAndTheLinesWithTheirNames)
{
    const qint64 id = Receipt(TVoucherBook::kOwnOnly, 1, 100, TBookState::Posted);
    const TVoucherViewer viewer = Viewer(TVoucherBook::kOwnOnly);
    const TDataPacket header = VoucherHeaderRows(Book.Db(), viewer, id);
    ASSERT_EQ(header.Rows.size(), 1);
    // A finished voucher carries 2 here; a copy still lying among the drafts carries 1.
    EXPECT_EQ(Field(header, 0, "Draft").toInt(), 2);
    EXPECT_EQ(Field(header, 0, "VoucherNo").toInt(), 1);
    // AuditingMan holds the operator who made the voucher, in spite of its name. The one who
    // posted it is in ACCOUNTE, here the supervisor, although the maker was the operator passed to
    // Receipt.
    EXPECT_EQ(Field(header, 0, "AuditingMan").toString(), TVoucherBook::kOwnOnly);
    EXPECT_EQ(Field(header, 0, "ACCOUNTE").toString(), TVoucherBook::kSupervisor);
    EXPECT_EQ(Field(header, 0, "vtShortName").toString(), "记");
    EXPECT_EQ(Field(header, 0, "SUMMARY").toString(), "收到货款");
    // The operators' names are those the record-name lookup gives.
    EXPECT_EQ(Field(header, 0, "MAKERNAME").toString(),
              BasicInfoText(Book.Db(), "AAAAADG", "LongName", TVoucherBook::kOwnOnly).toString());
    EXPECT_EQ(Field(header, 0, "ACCOUNTENAME").toString(),
              BasicInfoText(Book.Db(), "AAAAADG", "LongName", TVoucherBook::kSupervisor).toString());
    // The two comparisons above would also pass if the header and the lookup both gave nothing, so
    // at least one name has to be shown to be filled.
    EXPECT_FALSE(Field(header, 0, "ACCOUNTENAME").toString().isEmpty());
    EXPECT_EQ(Field(header, 0, "CHECKERRORNAME").toString(), "");

    const TDataPacket lines = VoucherLineRows(Book.Db(), viewer, id);
    ASSERT_EQ(lines.Rows.size(), 2);
    EXPECT_EQ(Field(lines, 0, "AUSERCODE").toString(), "101201");
    EXPECT_EQ(Field(lines, 0, "AFULLNAME").toString(), "外埠存款");
    // The path name joins the names from the top account down to the line's own. Account 1122 has
    // no parent, so its path on the next line is just its name.
    EXPECT_EQ(Field(lines, 0, "APATHNAME").toString(), "其他货币资金→外埠存款");
    EXPECT_EQ(Field(lines, 1, "APATHNAME").toString(), "应收账款");
    EXPECT_EQ(Field(lines, 1, "HASFOREIGN").toInt(), 0);
    EXPECT_DOUBLE_EQ(Field(lines, 0, "DEBITTOTAL").toDouble(), 100);
    EXPECT_EQ(Field(lines, 1, "AUSERCODE").toString(), "1122");
    EXPECT_DOUBLE_EQ(Field(lines, 1, "LENDTOTAL").toDouble(), 100);
    // These three names come from the records Receipt attaches to its second line.
    EXPECT_EQ(Field(lines, 1, "DFULLNAME").toString(), "财务部");
    EXPECT_EQ(Field(lines, 1, "EFULLNAME").toString(), "张三");
    EXPECT_EQ(Field(lines, 1, "BFULLNAME").toString(), "华东客户");
    EXPECT_EQ(Field(lines, 1, "ISCLIENT").toInt(), 1);
    // The viewer here may see other operators' vouchers, so the empty result comes from the
    // voucher not existing and not from its being hidden.
    EXPECT_TRUE(VoucherLineRows(Book.Db(), Viewer(TVoucherBook::kSeesOthers), id + 1).Rows.isEmpty());
}

// The three January vouchers get the numbers 1, 2 and 3 in the order they are added, while their
// days run 9, 2, 3. The expected steps follow the numbers; sorting by date would put the voucher
// of the 9th last.
TEST_F(VoucherReads, PagingFollowsTheOrderOfTheBooksAndSkipsHiddenVouchers)
{
    const qint64 firstOfJanuary = Receipt(TVoucherBook::kOwnOnly, 1, 10, TBookState::Entered, 9);
    const qint64 othersInJanuary = Receipt(TVoucherBook::kSeesOthers, 1, 20, TBookState::Entered, 2);
    const qint64 secondOfJanuary = Receipt(TVoucherBook::kOwnOnly, 1, 30, TBookState::Entered, 3);
    const qint64 february = Receipt(TVoucherBook::kOwnOnly, 2, 40, TBookState::Entered);
    const TVoucherViewer own = Viewer(TVoucherBook::kOwnOnly);
    const TVoucherViewer all = Viewer(TVoucherBook::kSupervisor);
    // The callers name just the key fields a step needs, and the others keep their defaults. First
    // and Last take a period, Next and Previous a voucher id, Locate a period, type and number.
    auto find = [&](const TVoucherViewer& viewer, TVoucherStep step, TVoucherStepKey key) {
        return FindVoucher(Book.Db(), viewer, step, key);
    };
    EXPECT_EQ(find(own, TVoucherStep::First, {.Period = 1}), firstOfJanuary);
    EXPECT_EQ(find(own, TVoucherStep::Last, {.Period = 1}), secondOfJanuary);
    // From number 1 the own-only operator lands on number 3, because number 2 belongs to someone
    // else. The supervisor's same step, checked next, stops at number 2.
    EXPECT_EQ(find(own, TVoucherStep::Next, {.BillID = firstOfJanuary}), secondOfJanuary);
    EXPECT_EQ(find(all, TVoucherStep::Next, {.BillID = firstOfJanuary}), othersInJanuary);
    // Next does not stop at the end of a period: after the last January voucher comes the first of
    // February.
    EXPECT_EQ(find(own, TVoucherStep::Next, {.BillID = secondOfJanuary}), february);
    // The two ends answer differently: stepping past the last voucher gives 0, stepping before the
    // first gives -1. Callers must not treat the two as one value.
    EXPECT_EQ(find(own, TVoucherStep::Next, {.BillID = february}), 0);
    EXPECT_EQ(find(own, TVoucherStep::Previous, {.BillID = firstOfJanuary}), -1);
    // An id that is not in the book and lies above the others acts as a place after the last
    // voucher, so Previous returns the last visible one and Next finds nothing.
    EXPECT_EQ(find(own, TVoucherStep::Previous, {.BillID = 99999999}), february);
    EXPECT_EQ(find(own, TVoucherStep::Next, {.BillID = 99999999}), 0);
    EXPECT_EQ(find(own, TVoucherStep::First, {.Period = 3}), 0);
    EXPECT_EQ(find(own, TVoucherStep::Locate, {.Period = 1, .VoucherTypeID = 1, .VoucherNo = 3}),
              secondOfJanuary);
    // Number 2 exists but is hidden from this viewer, and the answer is the same 0 as for a period
    // without vouchers.
    EXPECT_EQ(find(own, TVoucherStep::Locate, {.Period = 1, .VoucherTypeID = 1, .VoucherNo = 2}), 0);
    EXPECT_EQ(find(all, TVoucherStep::Locate, {.Period = 1, .VoucherTypeID = 1, .VoucherNo = 2}),
              othersInJanuary);
}

// Figures of the bank sub-account and its parent: an opening of 500, 100 posted in January, 30
// posted and 7 only entered in February, 200 posted in March.
TEST_F(VoucherReads, AccountFiguresComeFromThePostedTotals)
{
    // The openings are written straight into the account rows, so the parent 1012 has to be given
    // its 500 along with the child. The 500 on the credit side of 3001 balances the child's debit.
    ExecSql(Book.Db(), "UPDATE AAAAAGE SET DebitTTL00 = 500 WHERE CodeName IN ('101201', '1012');"
                       "UPDATE AAAAAGE SET LendTTL00 = 500 WHERE CodeName = '3001'");
    // The rebuild has to follow the direct update, so that the opening balances are made from the
    // changed rows before anything is posted.
    TLedger(Book.Db(), QStringLiteral("00000")).RebuildOpeningBalances();
    Receipt(TVoucherBook::kOwnOnly, 1, 100, TBookState::Posted);
    Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(2),
                    {{"560202", 30, 0, "办公费"}, {"101201", 0, 30, "办公费"}}, TBookState::Posted);
    // This voucher stays unposted, so its 7 must be missing from February: the credit figure is
    // 30, not 37.
    Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(2),
                    {{"560202", 7, 0, "办公费"}, {"101201", 0, 7, "办公费"}});
    Receipt(TVoucherBook::kOwnOnly, 3, 200, TBookState::Posted);
    // Range 0 is the opening, 1 the period alone, 2 everything up to the period. Figure 0 is debit
    // less credit, 1 the reverse, 2 debit, 3 credit. For period 2, {2, 0} is 500 + 100 - 30 = 570,
    // while {2, 2} is 100, because the debit figure leaves out the opening. March's 200 lies
    // beyond the period asked for.
    const struct {
        int Range, Figure;
        double Expected;
    } figures[] = {
        {0, 0, 500}, {0, 1, -500}, {1, 2, 0}, {1, 3, 30},   {2, 2, 100},
        {2, 3, 30},  {2, 0, 570},  {2, 1, -570}, {0, 2, 500}, {1, 0, -30},
    };
    // The child is the one account under 1012 with entries here, so both codes must give the same
    // figures.
    for (const QString code : {"101201", "1012"}) {
        for (const auto& figure : figures) {
            SCOPED_TRACE(code.toStdString() + " (" + std::to_string(figure.Range) + ","
                         + std::to_string(figure.Figure) + ")");
            // Figures are whole hundredths, so 570 is expected as 57000 and can be compared
            // exactly.
            EXPECT_EQ(AccountFigureFen(Book.Db(), Book.AccountID(code), figure.Range,
                                       figure.Figure, 2),
                      qint64(figure.Expected * 100));
        }
    }
    // The credit side of the capital account, as SQL text reaches it.
    RegisterAccountFigureFunction();
    // The functions are registered on this connection before the statement that calls one of them
    // is created.
    RegisterSqlServerFunctions(Book.Db());
    TStatement sql(Book.Db(), "SELECT AAAAAOJ(?, 0, 1, 0, 02)");
    sql.Bind(Book.AccountID("3001"));
    // Through SQL the figure comes in whole currency units, 500, where the direct call counts
    // hundredths.
    EXPECT_DOUBLE_EQ(sql.Scalar().toDouble(), 500);
    // Ranges run from 0 to 2; the next value is refused with an exception and does not yield a
    // zero figure.
    EXPECT_THROW(AccountFigureFen(Book.Db(), Book.AccountID("3001"), 3, 0, 2), std::invalid_argument);
}

// On a seeded random book, every figure equals a recomputation from the posted lines the test
// wrote; a parent's figures are its children's.
TEST_F(VoucherReads, AccountFiguresAgreeWithAPlainRecomputation)
{
    const QStringList leaves = {"101201", "101202", "560202", "560203"};
    const QHash<QString, QStringList> parents = {{"1012", {"101201", "101202"}},
                                                 {"5602", {"560202", "560203"}}};
    // The standard fixes the output of mt19937 for a given seed, and the draws below use plain
    // remainders, so each run builds the same book and a failure can be repeated.
    std::mt19937 random(20260101);
    // Five slots let the periods 1 to 4 index directly, with slot 0 unused. A code met for the
    // first time starts at zeros.
    QHash<QString, std::array<std::array<qint64, 2>, 5>> posted;  // code → period → debit, credit
    for (int n = 0; n < 40; ++n) {
        const int period = int(random() % 4) + 1;
        const auto state = TBookState(random() % 3);
        std::vector<TBookLine> lines;
        qint64 total = 0;
        for (int debit = int(random() % 3) + 1; debit > 0; --debit) {
            // Between 1 and 500000 hundredths, that is 0.01 to 5000.00, so no debit line is zero.
            const qint64 fen = qint64(random() % 500000) + 1;
            lines.push_back({leaves[int(random() % 4)], fen / 100.0, 0, "随机"});
            total += fen;
        }
        // One credit line takes the sum of the debits, so the voucher balances: 1.50 and 2.25 on
        // the debit side give 3.75 here. It may fall on an account that was also debited.
        lines.push_back({leaves[int(random() % 4)], 0, total / 100.0, "随机"});
        // Days stop at 28, which exists in each month.
        Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(period, int(random() % 28) + 1), lines,
                        state);
        if (state != TBookState::Posted)
            continue;
        for (const TBookLine& line : lines) {
            // Rounding is needed because hundredths are not exact in binary: 0.29 * 100 comes out
            // just below 29, and cutting it off would lose one unit.
            posted[line.AccountCode][period][0] += std::llround(line.Debit * 100);
            posted[line.AccountCode][period][1] += std::llround(line.Credit * 100);
        }
    }
    // Range 1 starts the loop at the period itself, range 2 at period 1, and range 0 skips it and
    // leaves zero, as this book is given no openings. A code without children stands for itself,
    // while a parent adds up its leaves, including entries that run between two of them.
    auto expected = [&](const QString& code, int range, int figure, int period) {
        const QStringList codes = parents.value(code, {code});
        qint64 debit = 0, credit = 0;
        for (const QString& leaf : codes)
            for (int p = range == 1 ? period : 1; p <= period && range != 0; ++p) {
                debit += posted[leaf][p][0];
                credit += posted[leaf][p][1];
            }
        const qint64 values[] = {debit - credit, credit - debit, debit, credit};
        return values[figure];
    };
    for (const QString code : {"101201", "101202", "1012", "560202", "560203", "5602"})
        for (int period = 1; period <= 4; ++period)
            for (int range = 0; range <= 2; ++range)
                for (int figure = 0; figure <= 3; ++figure) {
                    SCOPED_TRACE(QStringLiteral("%1 (%2,%3) period %4").arg(code).arg(range)
                                     .arg(figure).arg(period).toStdString());
                    EXPECT_EQ(AccountFigureFen(Book.Db(), Book.AccountID(code), range, figure,
                                               period),
                              expected(code, range, figure, period));
                }
}

// The condition clauses as the search window builds them.
TEST_F(VoucherReads, SearchConditionsFindTheMatchingLines)
{
    const qint64 january = Receipt(TVoucherBook::kOwnOnly, 1, 100, TBookState::Posted);
    // The quote inside the text is there for the clause that searches for O''Brien with the quote
    // doubled. Audited but not posted, this voucher also differs from January's in its state.
    const qint64 february = Book.AddVoucher(
        TVoucherBook::kSeesOthers, Book.DateOf(2, 5),
        {{"560202", 7.5, 0, "买 O'Brien 的纸"}, {"101201", 0, 7.5, "买纸"}}, TBookState::Audited);
    const QString dates = "[Date]>='" + Book.DateOf(1) + "' and [Date]<='" + Book.DateOf(2, 28) + "'";
    // Each clause narrows the same date range, which alone finds both vouchers. Numbering restarts
    // in each period, so number 1 matches both. The account clause compares a prefix: the id of
    // 101201 begins with that of its parent 1012, so asking for the parent finds the child's
    // lines. The debit clause needs its <>0 part, or January's credit line, with a debit of 0,
    // would match <10 as well.
    const struct {
        QString Condition;
        QList<qint64> Found;
    } cases[] = {
        {dates, {january, february}},
        {dates + " and [period]=2", {february}},
        {dates + " and ([VoucherNo] = '1') ", {january, february}},
        {dates + " and [accounte]<>''", {january}},
        {dates + " and [checke]<>'' and [accounte]=''", {february}},
        {dates + " and [AuditingMan]='00002'", {february}},
        {dates + " and [dacomment] like '%O''Brien%'", {february}},
        {dates + " and Left([ClientID], Len('00001'))='00001'", {january}},
        {dates + " and Left([AccountID], Len('" + Book.AccountID("1012") + "'))='"
             + Book.AccountID("1012") + "'",
         {january, february}},
        {dates + " and [debittotal]<>0 And [debittotal]<10", {february}},
        {dates + " and [lendtotal]>=100", {january}},
        {dates + " and [OldAbolish]='T'", {}},
    };
    const TVoucherViewer viewer = Viewer(TVoucherBook::kSupervisor);
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Condition.toStdString());
        // The trailing blanks check that space after the last clause is tolerated.
        EXPECT_EQ(BillIds(SearchVoucherLines(Book.Db(), viewer, item.Condition + "  ")), item.Found);
    }
    const TDataPacket lines = SearchVoucherLines(Book.Db(), viewer, dates);
    // Two lines for each voucher, January first, so rows 0 and 1 are the receipt and row 2 is
    // February's debit line.
    ASSERT_EQ(lines.Rows.size(), 4);
    EXPECT_EQ(Field(lines, 0, "COMMENT").toString(), "1");
    EXPECT_EQ(Field(lines, 2, "CodeName").toString(), "560202");
    EXPECT_EQ(Field(lines, 2, "DACOMMENT").toString(), "买 O'Brien 的纸");
    EXPECT_EQ(Field(lines, 1, "BFULLNAME").toString(), "华东客户");
}

// A condition is one expression over the visible lines: nothing in it reaches other vouchers or
// runs a second statement.
TEST_F(VoucherReads, SearchConditionsCannotLeaveTheirExpression)
{
    // The book's one voucher belongs to another operator and the viewer sees just their own, so
    // any row returned below would mean the condition had widened the view.
    Receipt(TVoucherBook::kSeesOthers, 1, 100, TBookState::Entered);
    const TVoucherViewer own = Viewer(TVoucherBook::kOwnOnly);
    for (const QString condition :
         {"1=1) or (1=1", "1=1; DELETE FROM AAAAAHR", "1=1 -- ", "1=1 or [summary] = 'x",
          "1=1 or ? = 1", "@@ROWCOUNT = 0", "(1=1", "1=1) UNION SELECT * FROM AAAAAHR WHERE (1=1"}) {
        SCOPED_TRACE(condition.toStdString());
        // A condition may be refused or may find nothing; both are accepted, because some of these
        // texts are valid expressions. An exception of another type still fails the test.
        try {
            EXPECT_TRUE(SearchVoucherLines(Book.Db(), own, condition).Rows.isEmpty());
        } catch (const EVoucherSearchError&) {
        }
    }
    // Here finding nothing is not enough: a parenthesis that closes the surrounding expression
    // must be refused.
    EXPECT_THROW(SearchVoucherLines(Book.Db(), own, "1=1) or (1=1"), EVoucherSearchError);
    // An unknown column must also surface as the search's own error type.
    EXPECT_THROW(SearchVoucherLines(Book.Db(), own, "no_such_column = 1"), EVoucherSearchError);
}

TEST_F(VoucherReads, TheVoucherTypesOfTheGroupInUse)
{
    const TDataPacket types = VoucherTypesInUse(Book.Db());
    ASSERT_FALSE(types.Rows.isEmpty());
    // Type 1 must come first; it is the type the paging test locates by and whose short name a
    // loaded voucher shows. Further types may follow it.
    EXPECT_EQ(Field(types, 0, "VTID").toInt(), 1);
    EXPECT_EQ(Field(types, 0, "VTSHORTNAME").toString(), "记");
}

}  // namespace
