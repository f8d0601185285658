/*
 * Checks the way from account figures to a finished report. The Figures fixture loads accounts and
 * cash flow items from packets into one TAccountFunctions, whose hooks turn a code and a keyword
 * into an amount. CalculateReport runs a pool of formulas through these functions, rewrites the
 * pool and leaves counts of account uses behind, which CheckFormulas then reads, so the
 * calculation has to come first. The remaining tests need no accounts: they cover restoring
 * equations after rounding, the text form of balance pairs, and moving references when a row is
 * inserted or deleted.
 */
#include "statements/core/AccountFunctions.h"
#include "statements/core/ReportCalculation.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

// A packet of the named fields; each row gives some of them, the rest are 0 or empty.
TDataPacket Packet(const QStringList& fields, const QList<QHash<QString, QVariant>>& rows)
{
    TDataPacket packet;
    for (const QString& name : fields)
        packet.Fields.append({name, TFieldType::ftString, 0});
    // Values follow the order of fields, so position i of a row belongs to field i. A key that is
    // not among the fields is dropped silently, so a misspelt name in a test row would read as 0.
    for (const auto& values : rows) {
        QVector<QVariant> row;
        for (const QString& name : fields)
            row.append(values.value(name, QVariant(0)));
        packet.Rows.append(row);
    }
    return packet;
}

QStringList AccountFields()
{
    QStringList fields{"SelfID", "CodeName", "LongName", "NodeSum", "Direction", "DebitTTL00", "LendTTL00",
                       "Debit00", "Lend00", "DebitLend", "DebitTTL", "LendTTL", "Debit", "Lend"};
    // Adds 48 monthly fields, such as Debit03. The two-digit suffix has the same form as
    // ReportMonth, and month 00 as well as the names without a suffix are already in the list
    // above.
    for (const char* prefix : {"Debit", "Lend", "DebitTTL", "LendTTL"})
        for (int m = 1; m <= 12; ++m)
            fields << QString(prefix) + QString::number(m).rightJustified(2, u'0');
    return fields;
}

// GoogleTest builds a new fixture for each test, so use counts and month settings do not leak from
// one test to the next.
struct Figures : testing::Test {
    void SetUp() override
    {
        // The amounts differ so that a sum tells which fields went into it. A child's SelfID
        // extends its parent's by five digits: 0000100002 is the parent of 000010000200001. The
        // rows are not in SelfID order, and the last account has a CodeName that looks like an id.
        Functions.LoadAccounts(Packet(AccountFields(), {
            {{"SelfID", "0000200001"}, {"CodeName", "2001"}, {"LongName", "短期借款"}, {"Direction", "l"},
             {"DebitTTL00", 100}, {"LendTTL00", 900}, {"Debit00", 5}, {"Lend00", 15}, {"DebitLend", 7},
             {"Lend01", 1}, {"Lend02", 2}, {"Lend03", 3}, {"Lend", 60}},
            {{"SelfID", "0000100001"}, {"CodeName", "1001"}, {"LongName", "库存现金"}, {"Direction", "d"},
             {"DebitTTL00", 500}, {"Debit00", 200}, {"Lend00", 50}, {"DebitLend", 30}, {"Debit01", 10},
             {"Debit02", 20}, {"Debit03", 40}, {"DebitTTL03", 333}, {"DebitTTL", 555}, {"Debit", 999}},
            {{"SelfID", "0000100002"}, {"CodeName", "1002"}, {"LongName", "银行存款"}, {"Direction", "d"},
             {"NodeSum", 2}, {"DebitTTL", 70}},
            {{"SelfID", "000010000200001"}, {"CodeName", "100201"}, {"LongName", "工行"}, {"Direction", "d"}},
            {{"SelfID", "000010000200002"}, {"CodeName", "100202"}, {"LongName", "建行"}, {"Direction", "d"}},
            {{"SelfID", "0000100003"}, {"CodeName", "1122"}, {"LongName", "应收账款"}, {"Direction", "d"}},
            {{"SelfID", "0000300001"}, {"CodeName", "3001"}, {"LongName", "实收资本"}, {"Direction", "l"}},
            {{"SelfID", "0000100004"}, {"CodeName", "0000900001"}, {"LongName", "代码如编号"}, {"Direction", "d"},
             {"DebitTTL03", 8}},
        }));
        QStringList itemFields{"CodeName", "ShortName", "NodeSum", "InTotal", "OutTotal"};
        for (const char* prefix : {"D_ttl", "L_ttl"})
            for (int m = 1; m <= 12; ++m)
                itemFields << QString(prefix) + QString::number(m).rightJustified(2, u'0');
        Functions.LoadCashFlowItems(Packet(itemFields, {
            {{"CodeName", "01"}, {"ShortName", "经营活动"}, {"NodeSum", 1}},
            {{"CodeName", "0101"}, {"ShortName", "销售收到"}, {"InTotal", 100}, {"OutTotal", 40}, {"D_ttl01", 1},
             {"D_ttl03", 5}, {"D_ttl12", 2}, {"L_ttl03", 4}},
        }));
        Functions.SetRootIds({"00001", "00002", "00003", "00004", "00005"});
        // The two months differ on purpose: figures then come from the fields with a month suffix,
        // while equal months switch to those without one.
        Functions.ReportMonth = "03";
        Functions.CurrentMonth = "05";
    }

    double Figure(const char* function, const QString& code, const char* keyword)
    {
        // Starts at -1, so a hook that leaves the value alone cannot pass for one that gives 0.
        double value = -1;
        // The hooks need a named variable, because the reference below points into it and would
        // dangle if taken from a temporary.
        const TAccountHooks hooks = Functions.Hooks();
        const TAccountFunction& hook = QString(function) == "sy" ? hooks.Sy : QString(function) == "xjll" ? hooks.Xjll : hooks.Zcfz;
        EXPECT_TRUE(hook(value, code, QString::fromUtf8(keyword)));
        return value;
    }

    TAccountFunctions Functions;
};

TEST_F(Figures, EachKindReadsItsFieldsByTheMonthAndTheDirection)
{
    // Opening 1001: 500 - (200 - 50) = 350. Opening 2001: 900 - 100 - (15 - 5) = 790, given only
    // on the credit side, as its Direction is l. Year to date adds DebitLend to months 1 to 3: 30
    // + 10 + 20 + 40 = 100. Cash inflow is 100 + 5 = 105 for month 3, and 100 + 1 + 5 + 2 = 108
    // for the whole year. An unknown code gives 0 and still answers true.
    const struct {
        const char* Function;
        const char* Code;
        const char* Keyword;
        bool SameMonth, WholeYear;
        double Expected;
    } cases[] = {
        {"zcfz", "0000100001", "期初借方", false, false, 350}, {"zcfz", "0000100001", "期初贷方", false, false, 0},
        {"zcfz", "0000200001", "期初借方", false, false, 0}, {"zcfz", "0000200001", "期初贷方", false, false, 790},
        {"zcfz", "0000100001", "期末借方", false, false, 333}, {"zcfz", "0000100001", "期末借方", true, false, 555},
        {"sy", "0000100001", "本期借方累计", false, false, 40}, {"sy", "0000100001", "本年借方累计", false, false, 100},
        {"sy", "0000100001", "本年借方累计", true, false, 999}, {"sy", "0000200001", "本年贷方累计", false, false, 13},
        {"sy", "0000200001", "本年借方累计", false, false, 0}, {"xjll", "0000100001", "期末借方", false, false, 333},
        {"xjll", "0101", "流入", false, false, 105}, {"xjll", "0101", "流出", false, false, 44},
        {"xjll", "0101", "流入", false, true, 108}, {"zcfz", "9999", "期末借方", false, false, 0},
        {"zcfz", "1001", "期初借方", false, false, 350}, {"zcfz", "0000900001", "期末借方", false, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Function) + " " + c.Code + " " + c.Keyword);
        // Both settings are assigned in every round, so no case inherits them from the one before.
        Functions.CurrentMonth = c.SameMonth ? "03" : "05";
        Functions.WholeYear = c.WholeYear;
        EXPECT_DOUBLE_EQ(Figure(c.Function, c.Code, c.Keyword), c.Expected);
    }
    // A keyword that belongs to another function is refused, and the value is cleared rather than
    // left at 7.
    double value = 7;
    EXPECT_FALSE(Functions.Hooks().Sy(value, "0000100001", "期末借方"));
    EXPECT_EQ(value, 0);
}

// A small balance sheet pool: captions in row 1, cells from row 2 (value rows 1 and on).
TPlainFormulaTable Pool(const QList<QStringList>& cells)
{
    // Two rows more than the cells given: row 0 holds the column letters and row 1 stays blank. A
    // formula's B1 therefore means pool row 2, and pool row r lands in value row r - 1.
    TPlainFormulaTable pool(5, int(cells.size()) + 2);
    for (int col = 1; col < 5; ++col)
        pool.SetCell(col, 0, QString(QChar(u'A' + col - 1)));
    for (int row = 0; row < cells.size(); ++row)
        for (int col = 0; col < cells.at(row).size(); ++col)
            pool.SetCell(col + 1, row + 2, cells.at(row).at(col));
    return pool;
}

TEST_F(Figures, ACalculationComputesInReferenceOrderCountsUsesAndResolvesCodes)
{
    // A1 needs B1, which stands after it, so 6 comes out only if B1 is computed first. C1 uses
    // 1001 twice, 333 + 333 = 666, and the two cells in column D fail while keeping their texts.
    TPlainFormulaTable pool = Pool({
        {"=B1+1", "=5", "=zcfz(1001,期末借方)+zcfz(1001,期末借方)", "=1/0"},
        {"=zcfz(1002,期初借方)", "=zcfz(0000100001,期初借方)", "=zcfz(7777,期末贷方)+zcfz(7777,期末借方)", "=1+"},
    });
    const TReportResult result = CalculateReport(pool, Functions, ReportTag::BalanceSheet, false);
    EXPECT_EQ(result.Values.Cell(1, 1), "6");
    EXPECT_EQ(result.Values.Cell(3, 1), "666");
    EXPECT_EQ(result.Values.Cell(4, 1), "=1/0");
    EXPECT_EQ(result.Values.Cell(4, 2), "=1+");
    ASSERT_EQ(result.Failures.size(), 2);
    EXPECT_EQ(result.Failures.at(0).Message, FormulaMessages::DivideByZero);
    // The pool now names the accounts by id; the formula grid shows the user's codes.
    EXPECT_EQ(pool.Cell(3, 2), "=zcfz(0000100001,期末借方)+zcfz(0000100001,期末借方)");
    // On the balance sheet the grid also leaves out the function name, and it uses the pool's
    // rows, not those of the values.
    EXPECT_EQ(result.Formulas.Cell(3, 2), "=(1001,期末借方)+(1001,期末借方)");
    EXPECT_EQ(result.Formulas.Cell(2, 3), "=(1001,期初借方)");

    const QList<TUseRow>& uses = Functions.AccountUses();
    // Returns a copy, or an empty row for a code not found, so that a missing account fails the
    // comparison instead of the lookup.
    auto useOf = [&uses](const char* code) {
        for (const TUseRow& row : uses)
            if (row.Code == code)
                return row;
        return TUseRow{};
    };
    // Counts follow the order of the keywords, with index 0 for 期初借方 and index 2 for 期末借方. Both
    // calls in C1 are counted.
    EXPECT_EQ(useOf("1001").Counts[2], 2);
    // C1 is listed once despite its two uses, whereas the cells of an unknown code are repeated
    // for each use, as in "C2,C2" below.
    EXPECT_EQ(useOf("1001").Cells, "C1,B2");
    // Using a parent account counts for its children too, so 100201 and 100202 are covered by the
    // single formula on 1002.
    for (const char* code : {"1002", "100201", "100202"})
        EXPECT_EQ(useOf(code).Counts[0], 1) << code;
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(Functions.UnknownCodes().size(), 1);
    EXPECT_EQ(Functions.UnknownCodes().at(0).Code, "7777");
    EXPECT_EQ(Functions.UnknownCodes().at(0).Cells, "C2,C2");

    const TFormulaCheck check = CheckFormulas(Functions, ReportTag::BalanceSheet);
    QStringList leaves, parents;
    for (const TFormulaCheckRow& row : check.Leaves)
        leaves << row.Code + ":" + row.Counts[0] + "/" + row.Counts[1] + "/" + row.Counts[2] + "/" + row.Counts[3];
    for (const TFormulaCheckRow& row : check.Parents)
        parents << row.Code;
    // A count of zero is shown as an empty text, so "1001:1//2/" means one use of the first
    // keyword and two of the third. The rows come in SelfID order, not code order, which puts
    // 0000900001 before 2001. Account 3001 is loaded but is in neither list.
    EXPECT_EQ(leaves, QStringList({"1001:1//2/", "100201:1///", "100202:1///", "1122:///", "0000900001:///", "2001:///"}));
    EXPECT_EQ(parents, QStringList({"1002"}));
    EXPECT_EQ(check.CountCaptions.first(), "期初借方");
}

TEST_F(Figures, TheFormulaGridShowsCodesAsTheReportAndManualEditingAsk)
{
    // The function name is left out for three of the report tags, and only without manual editing;
    // ProfitDistribution keeps it. Tag 12 turns ids into codes as well, but in manual mode it
    // shows the formula with its id untouched.
    const struct {
        int Tag;
        bool Manual;
        const char* Cell;
        const char* Shown;
    } cases[] = {
        {ReportTag::BalanceSheet, false, "=zcfz(0000100001,期末借方)", "=(1001,期末借方)"},
        {ReportTag::BalanceSheet, true, "=zcfz(0000100001,期末借方)", "=zcfz(1001,期末借方)"},
        {ReportTag::IncomeStatement, false, "=sy(0000100001,本期借方累计)", "=(1001,本期借方累计)"},
        {ReportTag::CashFlowStatement, false, "=xjll(0101,流入)", "=(0101,流入)"},
        {ReportTag::ProfitDistribution, false, "=zcfz(0000100001,期末借方)", "=zcfz(1001,期末借方)"},
        {12, true, "=zcfz(0000100001,期末借方)", "=zcfz(0000100001,期末借方)"},
        {12, false, "=zcfz(0000100001,期末借方)", "=zcfz(1001,期末借方)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Tag) + (c.Manual ? " manual" : ""));
        // Built anew for each case because CalculateReport changes the pool it is given.
        TPlainFormulaTable pool = Pool({{QString::fromUtf8(c.Cell)}});
        EXPECT_EQ(CalculateReport(pool, Functions, c.Tag, c.Manual).Formulas.Cell(1, 2), QString::fromUtf8(c.Shown));
    }
}

TEST(RoundingBalance, AmountsDropDigitsAndEquationsAreRestoredCentByCent)
{
    // The amounts stand in columns C and D. "1,000.00" and "=C3" are there to show that a text
    // with a thousands separator or a formula is passed over.
    TPlainFormulaTable values(5, 5);
    const QString cells[4][4] = {{"项目", "", "123456.78", "1000.00"},
                                 {"", "", "-5000", "1,000.00"},
                                 {"", "", "1006", "3010.00"},
                                 {"", "", "=C3", "1007"}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            values.SetCell(col + 1, row + 1, cells[row][col]);
    // Starts without cells; BalanceRounding gives it its size, as the markers read below show.
    TPlainFormulaTable markers(0, 0);
    // D3 (3.01) must equal D1 + C3 + D4 (1.00 + 1.01 + 1.01): one cent too much on the right.
    BalanceRounding(values, markers, ReportTag::IncomeStatement, "D3\r\nD1+C3+D4\r\nC1\r\nC1", 3);
    // Three digits are dropped: 123456.78 becomes 123.45678, shown as 123.46, and the marker keeps
    // four decimals after ">". An amount that needs no rounding is marked "=" instead.
    EXPECT_EQ(values.Cell(3, 1), "123.46");
    EXPECT_EQ(markers.Cell(3, 1), ">123.4568");
    EXPECT_EQ(values.Cell(4, 1), "1.00");
    EXPECT_EQ(markers.Cell(4, 1), "=");
    // A negative amount drops its digits too: a report in thousands shows every amount in thousands.
    EXPECT_EQ(values.Cell(3, 2), "-5.00");
    EXPECT_EQ(markers.Cell(3, 2), "=");
    EXPECT_EQ(values.Cell(4, 2), "1,000.00");
    EXPECT_EQ(values.Cell(1, 1), "项目");
    EXPECT_EQ(values.Cell(3, 4), "=C3");
    EXPECT_EQ(markers.Cell(3, 3), ">1.006");
    EXPECT_EQ(markers.Cell(4, 4), ">1.007");
    // The candidate with the smaller marked value moves; D1, marked "=", never does.
    EXPECT_EQ(values.Cell(3, 3), "1");
    EXPECT_EQ(values.Cell(4, 4), "1.01");
    EXPECT_EQ(values.Cell(4, 3), "3.01");
}

TEST(RoundingBalance, PairsAreReadBackAsWritten)
{
    // A cell without a formula keeps its empty line; a text of an odd line count ends with one.
    const QList<TBalancePair> pairs = {{"C12", ""}, {"D5", "D1+D2"}, {"", "H3"}};
    const QString text = WriteBalancePairs(pairs);
    EXPECT_EQ(text, "C12\r\n\r\nD5\r\nD1+D2\r\n\r\nH3");
    const QList<TBalancePair> back = ReadBalancePairs(text);
    ASSERT_EQ(back.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].Cell, pairs[i].Cell);
        EXPECT_EQ(back[i].Formula, pairs[i].Formula);
    }
    EXPECT_TRUE(ReadBalancePairs(QString()).isEmpty());
    // A last cell without a formula line still makes a pair, and a bare line feed separates lines
    // as well as a carriage return with line feed.
    ASSERT_EQ(ReadBalancePairs("C12").size(), 1);
    EXPECT_EQ(ReadBalancePairs("C12\nC1+C2").first().Formula, "C1+C2");
}

}  // namespace

TEST(ShiftRowReferences, MovesTheReferencesAtAndBelowTheRow)
{
    // Inserting at row 4 moves d12 to d13 and keeps the small letter. Deleting row 2 moves A10 to
    // A9 but leaves B2, which names the deleted row itself. A row number too large for an integer
    // stays as written.
    const struct {
        const char* Formula;
        int Row;
        bool Insert;
        const char* Expected;
    } cases[] = {
        {"=C4+C3", 4, true, "=C5+C3"},                       // inserting at row 4 moves 4, not 3
        {"=C6-C4", 4, false, "=C5-C4"},                      // deleting row 4 moves 6, not 4
        {"=ZCFZ(1001,期末借方)+d12*2", 4, true, "=ZCFZ(1001,期末借方)+d13*2"},
        {"=log10(A4)+sqr(B4)", 1, true, "=log10(A5)+sqr(B5)"},  // the "g10" of a name is no reference
        {"=A4B", 1, true, "=A4B"},                            // not followed by an operator
        {"=(A10)|B2", 2, false, "=(A9)|B2"},
        {"A4", 1, true, "A4"},                                // no formula
        {"=A99999999999999999999", 1, true, "=A99999999999999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Formula);
        EXPECT_EQ(ShiftRowReferences(QString::fromUtf8(c.Formula), c.Row, c.Insert), QString::fromUtf8(c.Expected));
    }
}
