// The standard statements of every accounting system: a set whose chart is that system's, a
// seeded random balanced book written through the ledger (openings, vouchers over twelve months
// in random states, a carry-forward of income in some months), and each statement computed
// through the core for every month and the whole year: the balance sheet balances in both
// columns, its formula check lists no account and no unknown code, the income statement's lists
// none of the income and expense classes, and its net profit equals the sums of the lines the
// test wrote.
#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/accountset/DemoAccountSet.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/PeriodClose.h"
#include "server/schema/Schema.h"
#include "server/setupdata/IndustryCharts.h"
#include "server/statements/StandardStatements.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"
#include "statements/core/FormulaWizardTerms.h"
#include "statements/core/ReportCalculation.h"
#include "../server/TestDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <random>

namespace {

const QString kAdmin = QStringLiteral("00000");
const QString kMaker = QStringLiteral("00001");

// Amounts are compared as whole fen, because doubles do not hold most decimal fractions exactly:
// 0.29 * 100 comes to slightly less than 29, which rounding brings back to 29 where truncation
// would give 28.
qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

// Report column letters and pool rows as the report window lays them out.
TPlainFormulaTable Pool(const QList<QStringList>& rows)
{
    // The widest row decides the width, plus one for column 0, which is left for row heads. A
    // statement with eight cells in a row gets nine columns.
    int cols = 1;
    for (const QStringList& row : rows)
        cols = std::max(cols, int(row.size()) + 1);
    // Row 0 holds the letters and row 1 stays blank, so the statement's first row lands in pool
    // row 2. That is why loops over the pool's formulas start at 2.
    TPlainFormulaTable pool(cols, int(rows.size()) + 2);
    for (int c = 1; c < cols; ++c)
        pool.SetCell(c, 0, QString(QChar('A' + c - 1)));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            pool.SetCell(c + 1, r + 2, rows[r][c]);
    return pool;
}

// Looks for the exact caption from the top and returns the first match, or -1. Callers assert a
// positive row before they use it as an index.
int RowOf(const TPlainFormulaTable& values, int col, const QString& caption)
{
    for (int row = 1; row < values.RowCount(); ++row)
        if (values.Cell(col, row) == caption)
            return row;
    return -1;
}

// The parameter is the number of an accounting system, and each one gets a fresh database.
// WriteBook runs once and fills Leaves, ClassOf and Profit; then, for each month, Prepare loads
// Functions, Calculate evaluates a statement with them and CheckFormulas reads what that left
// behind. The order matters, because these steps hand their results on through the members.
class StandardStatementsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        Db = std::make_unique<TestDb>(Folder.filePath("set.db"));
        // SQLite no longer waits for the disk after each commit. A crash could damage the file,
        // which does not matter for a database that lives as long as one test.
        ExecSql(*Db, "PRAGMA synchronous = OFF");
        PrepareAccountSetConnection(*Db);
        NewAccountSetOptions options;
        options.year = 2026;
        {
            TUnitOfWork unit(*Db, "create the test set");
            // The set starts with the small-business chart whatever the parameter is;
            // LoadIndustryChart below then loads the chart of the system under test.
            InitializeAccountSet(*Db, options, LoadChart(DefaultResourceDir(), "小企业会计准则"));
            // Operator 00001 enters the vouchers, while 00000 audits and posts them. The row is
            // written with every right mark set, so entering vouchers does not fail on a missing
            // right.
            ExecSql(*Db, "INSERT INTO AAAAAHA (PersonID, ShortName, CodeName, LongName, IsManager, [Limit], Password)"
                         " VALUES ('00001', 'm', 'm', 'm', 0, '" + std::string(500, '1') + "', '')");
            unit.Commit();
        }
        QString why;
        ASSERT_EQ(LoadIndustryChart(*Db, DefaultResourceDir(), GetParam(), &why), IndustryChartStatus::Loaded)
            << why.toStdString();
    }

    QList<QVariantList> Rows(const QString& sql) { return TStatement(*Db, sql).Rows(); }
    int ClassOfCode(const QString& code)
    {
        // The first five characters of SelfID name the account's class, so an id starting with
        // 00003 gives 3. An unknown code gives 0, which the caller does not count as income or
        // expense; such codes are caught through the check's Unknown list.
        TStatement select(*Db, "SELECT SelfID FROM AAAAAGE WHERE CodeName = ?");
        select.Bind(code);
        return select.Step() ? select.Text(0).left(5).toInt() : 0;
    }

    // Balanced openings on leaves without auxiliary items, and vouchers over the year.
    void WriteBook(unsigned seed)
    {
        // NodeSum = 0 keeps accounts without children, and a length over 5 leaves out the class
        // roots themselves. The order by SelfID is needed for repeatable runs, because the random
        // numbers pick accounts by their position in this list.
        for (const QVariantList& row : Rows("SELECT SelfID, CodeName FROM AAAAAGE WHERE NodeSum = 0 AND Deleted = 0"
                                            " AND length(SelfID) > 5 AND CheckDep = 0 AND CheckClient = 0"
                                            " AND CheckBType = 0 AND CheckEType = 0 AND CheckMType = 0"
                                            " AND CheckJType = 0 AND CheckQty = 0 ORDER BY SelfID")) {
            Leaves.append(row[0].toString());
            ClassOf.insert(row[0].toString(), row[0].toString().left(5).toInt());
        }
        // The draws below take a remainder by the list's size, so an empty list must not get past
        // here. The assertion leaves only this method, which is why the test wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_GE(Leaves.size(), 4);
        // The C++ standard fixes the numbers mt19937 yields for a seed, and plain remainders are
        // used instead of the library's distributions, whose results may differ between
        // implementations. A failing book can therefore be produced again from its seed.
        std::mt19937 random(seed);
        qint64 openingTotal = 0;
        for (int n = 0; n < 3; ++n) {
            const QString leaf = Leaves[random() % Leaves.size()];
            // Gives 1 to 500000 fen, that is 0.01 to 5000.00, so an amount is never zero.
            const qint64 fen = qint64(random() % 500000) + 1;
            // The amount is added to the column and not assigned, because the same leaf can be
            // drawn more than once and openingTotal counts every draw.
            ExecSql(*Db, QString("UPDATE AAAAAGE SET DebitTTL00 = DebitTTL00 + %1 WHERE SelfID = '%2'")
                             .arg(fen / 100.0, 0, 'f', 2).arg(leaf).toStdString());
            openingTotal += fen;
        }
        // One account takes the whole sum on the credit side, so the openings balance whichever
        // leaves were drawn. It may be one of the debited leaves.
        const QString credited = Leaves[random() % Leaves.size()];
        ExecSql(*Db, QString("UPDATE AAAAAGE SET LendTTL00 = LendTTL00 + %1 WHERE SelfID = '%2'")
                         .arg(openingTotal / 100.0, 0, 'f', 2).arg(credited).toStdString());
        // The openings were written straight into the account table, past the ledger, so it has to
        // rebuild its opening balances before any voucher is entered.
        TLedger(*Db, kAdmin).RebuildOpeningBalances();

        for (int n = 0; n < 60; ++n) {
            const int period = int(random() % 12) + 1;
            const int state = int(random() % 3);  // entered, audited, posted
            const qint64 fen = qint64(random() % 300000) + 1;
            // Both sides may fall on the same leaf. The voucher still balances, and its two lines
            // cancel out in Profit.
            const QString debit = Leaves[random() % Leaves.size()];
            const QString credit = Leaves[random() % Leaves.size()];
            AddVoucher(period, {{debit, fen, 0}, {credit, 0, fen}}, state, 0);
        }
        // Income carried forward in some months: out of the movements the statements read.
        const QList<QVariantList> income = Rows("SELECT SelfID FROM AAAAAGE WHERE NodeSum = 0 AND Deleted = 0"
                                                " AND SelfID LIKE '00003%' AND length(SelfID) > 5 AND CheckDep = 0"
                                                " AND CheckClient = 0 AND CheckBType = 0 AND CheckEType = 0"
                                                " AND CheckMType = 0 AND CheckJType = 0 AND CheckQty = 0");
        // A chart may have no fitting income leaf, and then no carry-forward is written. Otherwise
        // March and September each get a posted voucher of 123.45 that debits income; it is marked
        // with its own module number so that the statements leave it out of the month's movement.
        if (!income.isEmpty())
            for (int month : {3, 9})
                AddVoucher(month, {{income.first()[0].toString(), 12345, 0}, {Leaves.first(), 0, 12345}}, 2,
                           kCarryForwardModule);
    }

    // Amounts are kept in fen here and turned into yuan only when the ledger's input is filled, so
    // the expected profit is summed without rounding.
    struct TLine {
        QString Account;
        qint64 Debit = 0, Credit = 0;
    };

    void AddVoucher(int period, const QList<TLine>& lines, int state, int module)
    {
        // The header comes first because the lines need its id, and the voucher is committed once
        // its lines are in. Auditing and posting follow on a ledger opened for the other operator.
        TLedger maker(*Db, kMaker);
        TVoucherHeaderInput header;
        // The month is padded to two digits, so period 3 gives 2026-03-15. The fifteenth exists in
        // every month.
        header.Date = QString("2026-%1-15").arg(period, 2, 10, QChar('0'));
        header.VoucherTypeID = 1;
        header.ModuleNo = module;
        header.Summary = "随机";
        const qint64 billId = maker.AddVoucherHeader(header);
        for (const TLine& line : lines) {
            TVoucherLineInput input;
            input.BillID = billId;
            input.AccountID = line.Account;
            input.Debit = line.Debit / 100.0;
            input.Credit = line.Credit / 100.0;
            input.Comment = "随机";
            maker.AddVoucherLine(input);
        }
        maker.CommitVoucher(billId);
        TLedger admin(*Db, kAdmin);
        // Posting comes after auditing, so state 2 passes through both steps, state 1 stops after
        // the audit and state 0 leaves the voucher as entered.
        if (state >= 1)
            admin.ChangeState(TReviewAction::Audit, billId);
        if (state == 2) {
            admin.ChangeState(TReviewAction::Post, billId);
            // Only posted vouchers that are not carry-forwards count towards the expected profit.
            // Entered and audited ones stay in the book to show that the statements leave them
            // out.
            if (module == 0)
                for (const TLine& line : lines) {
                    const int accountClass = ClassOf.value(line.Account);
                    // Classes 3 and 4 hold income and expenses. Credit minus debit serves for
                    // both: 500 fen credited to income adds 500, and 500 fen debited to an expense
                    // takes 500 away.
                    if (accountClass == 3 || accountClass == 4)
                        Profit[period] += line.Credit - line.Debit;
                }
        }
    }

    // The figures of the month (0: the whole year, read at December), loaded as the window does.
    void Prepare(int month)
    {
        // Month 0 is read at December with WholeYear set, and both month texts become 12. Month 3
        // gives a ReportMonth of 03 and leaves CurrentMonth at 01.
        const int prepared = month == 0 ? 12 : month;
        // The figures have to be prepared before the accounts are loaded below, or Functions would
        // hold those of the month prepared before.
        TLedger(*Db, kAdmin).PrepareReportFigures(prepared);
        // A new object drops what the previous month's calculation left in Functions, so the
        // formula check sees only the current one.
        Functions = TAccountFunctions();
        Functions.LoadAccounts(TStatement(*Db, "Select * from AAAAAGE where Deleted=0 and NodeIndex>0").Packet());
        Functions.SetRootIds({"00001", "00002", "00003", "00004", "00005", "00006", "00007"});
        Functions.ReportMonth = QString("%1").arg(prepared, 2, 10, QChar('0'));
        Functions.CurrentMonth = month == 0 ? Functions.ReportMonth : QStringLiteral("01");
        Functions.WholeYear = month == 0;
    }

    TReportResult Calculate(int tag, const TStandardStatements& statements)
    {
        // The pool is a local copy built anew for each call, because the calculation rewrites its
        // formulas in place and the statements have to stay as they were read for the next month.
        TPlainFormulaTable pool = Pool(statements.Rows.value(tag));
        TReportResult result = CalculateReport(pool, Functions, tag, false);
        // After the calculation the pool's formulas name accounts by id instead of code, which can
        // make them longer. Each has to stay within 500 characters.
        for (int row = 2; row < pool.RowCount(); ++row)
            for (int col = 1; col < pool.ColCount(); ++col)
                EXPECT_LE(pool.Cell(col, row).size(), 500) << "a cell that no longer fits once its codes are ids";
        // The first failure is read only when there is one, since taking the first element of an
        // empty list is not allowed.
        EXPECT_TRUE(result.Failures.isEmpty())
            << tag << ": " << (result.Failures.isEmpty() ? "" : result.Failures.first().Message.toStdString());
        return result;
    }

    // Folder is declared before Db so that it is destroyed after it: the database file is closed
    // before its directory is removed.
    QTemporaryDir Folder;
    std::unique_ptr<TestDb> Db;
    QStringList Leaves;
    // The statement's own seeded check equations hold on its values, both sides to the fen.
    void ExpectEquationsHold(const TPlainFormulaTable& values, int tag)
    {
        const QList<QVariantList> equations = Rows(QString("SELECT LFormula, RFormula FROM AAAAAGL WHERE Tag = %1").arg(tag));
        // An empty table would let the loop below pass without checking anything.
        EXPECT_GE(equations.size(), 2) << tag;
        for (const QVariantList& equation : equations) {
            SCOPED_TRACE((equation[0].toString() + " = " + equation[1].toString()).toStdString());
            // The stored sides carry no equals sign, so one is put in front to have CalcCell
            // evaluate them as formulas against the finished values.
            EXPECT_EQ(CalcCell(values, "=" + equation[0].toString(), {}), CalcCell(values, "=" + equation[1].toString(), {}));
        }
    }

    // The seeded rounding in thousands: both totals agree, and every seeded pair holds.
    void ExpectRoundingKeepsTheTotals(TPlainFormulaTable values, int left, int right)
    {
        // The record with SelfID -1 holds the seeded rounding: its pairs of cell and formula in
        // Memo, and in Digital the number of digits, where 3 means thousands.
        const QList<QVariantList> stored = Rows("SELECT Memo, Digital FROM AAAAAGQ WHERE SelfID = -1");
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0][1].toInt(), 3);
        TPlainFormulaTable markers(0, 0);
        // The rounding changes the table it is given. The values came in as a copy, so the
        // caller's sheet keeps its figures for the checks that follow.
        BalanceRounding(values, markers, ReportTag::BalanceSheet, stored[0][0].toString(), 3);
        EXPECT_EQ(values.Cell(3, left), values.Cell(7, right));
        EXPECT_EQ(values.Cell(4, left), values.Cell(8, right));
        for (const TBalancePair& pair : ReadBalancePairs(stored[0][0].toString())) {
            SCOPED_TRACE((pair.Cell + " = " + pair.Formula).toStdString());
            // Both sides go through Fen because adding doubles can leave a tiny remainder that an
            // exact comparison would count as a difference.
            EXPECT_EQ(Fen(CalcCell(values, "=" + pair.Cell, {}).toDouble()), Fen(CalcCell(values, "=" + pair.Formula, {}).toDouble()));
        }
    }

    QHash<QString, int> ClassOf;
    // Indexed by month from 1 to 12, in fen; slot 0 stays unused.
    qint64 Profit[13] = {};
    TAccountFunctions Functions;
};

TEST_P(StandardStatementsTest, BalanceSheetBalancesAndTheChecksFindNothing)
{
    SCOPED_TRACE(AccountingSystemName(GetParam()).toStdString());
    // Rows of the standard statements are stored under the statement's tag times 100, so -1 to -4
    // become -100 to -400. More than five rows each shows that the chart brought its statements
    // along.
    for (int owner : {-100, -200, -300, -400})
        EXPECT_GT(Rows(QString("SELECT count(*) FROM AAAAAGK WHERE SelfID = %1").arg(owner)).first()[0].toInt(), 5)
            << owner;
    // Adding the system's number to the seed gives each system its own book, the same one on every
    // run.
    ASSERT_NO_FATAL_FAILURE(WriteBook(20261227u + unsigned(GetParam())));
    TStandardStatements statements;
    // Only the balance sheet and the income statement are calculated in this test. Their rows are
    // read in order of ID, because formulas refer to cells by row and a different order would
    // shift what they point to.
    for (int tag : {-1, -2}) {
        QList<QStringList> rows;
        for (const QVariantList& row : Rows(QString("SELECT A,B,C,D,E,F,G,H FROM AAAAAGK WHERE SelfID = %1 ORDER BY ID")
                                                .arg(tag * 100))) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            rows << cells;
        }
        statements.Rows.insert(tag, rows);
    }

    qint64 yearProfit = 0;
    // Rounds 1 to 12 are the months, and round 13 asks for month 0, the whole year.
    for (int month = 1; month <= 13; ++month) {
        const int asked = month == 13 ? 0 : month;
        SCOPED_TRACE(asked);
        // The month is added before the comparison, so the year's column in March is expected to
        // hold January, February and March. Round 13 has no slot in Profit and adds nothing.
        if (month <= 12)
            yearProfit += Profit[month];
        Prepare(asked);
        const TReportResult sheet = Calculate(ReportTag::BalanceSheet, statements);
        const int left = RowOf(sheet.Values, 1, "资产总计");
        ASSERT_GT(left, 0);
        int right = -1;
        // The caption of the right-hand total differs between accounting systems, so its row is
        // found by the beginning of the text in column E. If several rows match, the last one
        // counts.
        for (int row = 1; row < sheet.Values.RowCount(); ++row)
            if (sheet.Values.Cell(5, row).startsWith("负债和"))
                right = row;
        ASSERT_GT(right, 0);
        // Columns C and G hold one pair of totals, D and H the other; the left and right sides
        // have to agree in both.
        EXPECT_EQ(Fen(sheet.Values.Cell(3, left).toDouble()), Fen(sheet.Values.Cell(7, right).toDouble()));
        EXPECT_EQ(Fen(sheet.Values.Cell(4, left).toDouble()), Fen(sheet.Values.Cell(8, right).toDouble()));
        ExpectEquationsHold(sheet.Values, ReportTag::BalanceSheet);
        ExpectRoundingKeepsTheTotals(sheet.Values, left, right);
        // The check is given only Functions and the tag, so it depends on the calculation just
        // before it. Calculating the other statement first would leave it the wrong accounts.
        const TFormulaCheck sheetCheck = CheckFormulas(Functions, ReportTag::BalanceSheet);
        EXPECT_TRUE(sheetCheck.Leaves.isEmpty()) << sheetCheck.Leaves.value(0).Code.toStdString() << " " << sheetCheck.Leaves.value(0).Name.toStdString();
        EXPECT_TRUE(sheetCheck.Unknown.isEmpty()) << sheetCheck.Unknown.value(0).Code.toStdString();

        const TReportResult income = Calculate(ReportTag::IncomeStatement, statements);
        const TFormulaCheck incomeCheck = CheckFormulas(Functions, ReportTag::IncomeStatement);
        // An income statement does not name balance sheet accounts, so those may appear in this
        // list. Only a leaf of class 3 or 4 is an error, as its amounts would be missing from the
        // net profit.
        for (const TFormulaCheckRow& row : incomeCheck.Leaves) {
            const int accountClass = ClassOfCode(row.Code);
            EXPECT_TRUE(accountClass != 3 && accountClass != 4) << row.Code.toStdString();
        }
        EXPECT_TRUE(incomeCheck.Unknown.isEmpty()) << incomeCheck.Unknown.value(0).Code.toStdString();
        ExpectEquationsHold(income.Values, ReportTag::IncomeStatement);
        // The net profit is the last captioned row. Its wording varies between systems, so the
        // search walks up from the bottom past rows with an empty first cell.
        int net = income.Values.RowCount() - 1;
        while (net > 0 && income.Values.Cell(1, net).isEmpty())
            --net;
        // The whole-year round is covered by the balance and equation checks above; the figures
        // from Profit are compared for single months only.
        if (month <= 12) {
            EXPECT_EQ(Fen(income.Values.Cell(3, net).toDouble()), Profit[month]) << "the month's";
            EXPECT_EQ(Fen(income.Values.Cell(4, net).toDouble()), yearProfit) << "the year's";
        }
    }
}

// The upper end of Range is not included, so the systems run from 0 to kAccountingSystems - 1.
INSTANTIATE_TEST_SUITE_P(EverySystem, StandardStatementsTest, ::testing::Range(0, kAccountingSystems));

}  // namespace

namespace {

TEST(StandardStatementsFile, MalformedFilesAreRefusedNamingTheLine)
{
    // The smallest complete text: four sections and one row, five lines in all. A section appended
    // to it therefore starts on the sixth line and its first entry is the seventh, the numbers
    // expected in the messages below.
    const QString complete = "[-1] a\nx|y\n[-2] b\n[-3] c\n[-4] d\n";
    // Each text breaks one rule. Twenty-six bars separate 27 cells, one more than a row may have.
    // The two refused equations have the right number of fields but a number out of range: -3 as
    // the tag in one, 3 as the left type in the other.
    const struct {
        QString Text;
        const char* Expected;
    } cases[] = {
        {"x|y\n" + complete, "t.txt line 1: a row before the first statement"},
        {"[-5] e\n" + complete, "line 1: a section is"},
        {complete + "[-1] again\n", "line 6: the statement -1 is given twice"},
        {"[-1] a\n[-2] b\n[-3] c\n", "the statement [-4] is missing"},
        {complete + "[cashflow]\n01|经营\n", "line 7: a cash-flow item is"},
        {"[-1] a\n" + QString("|").repeated(26) + "\n[-2] b\n[-3] c\n[-4] d\n", "line 2: a row has at most 26 cells"},
        {complete + "[rounding]\nC12\n", "line 7: a rounding balance formula is cell|formula"},
        {complete + "[equations]\n-3|0|C1|0|C2\n", "line 7: a check equation is"},
        {complete + "[equations]\n0|3|C1|0|C2\n", "line 7: a check equation is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        try {
            // The parser reports a bad text by throwing a runtime_error, so getting past this call
            // means the text was accepted.
            ParseStandardStatements(c.Text, "t.txt");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            // Only part of the message is compared, so the rest of its wording can change without
            // breaking the test.
            EXPECT_NE(std::string(error.what()).find(c.Expected), std::string::npos) << error.what();
        }
    }
    // The comment line and its CRLF ending have to be skipped without disturbing the sections
    // after it.
    const TStandardStatements read = ParseStandardStatements("# comment\r\n" + complete + "[cashflow]\n01|经营|+\n", "t.txt");
    EXPECT_EQ(read.Rows.value(-1), (QList<QStringList>{{"x", "y"}}));
    EXPECT_EQ(read.Names.value(-4), "d");
    ASSERT_EQ(read.CashFlowItems.size(), 1);
    EXPECT_EQ(read.CashFlowItems[0].Direction, "+");
    // The equation's fields are tag, left type, left formula, right type and right formula, so
    // 0|1|D13|2|C1 compares D13 of type 1 with C1 of type 2.
    const TStandardStatements checks =
        ParseStandardStatements(complete + "[rounding]\nC3|C1+C2\n[equations]\n0|1|D13|2|C1\n", "t.txt");
    ASSERT_EQ(checks.RoundingPairs.size(), 1);
    EXPECT_EQ(checks.RoundingPairs[0].second, "C1+C2");
    ASSERT_EQ(checks.Equations.size(), 1);
    EXPECT_EQ(checks.Equations[0].LeftType, 1);
    EXPECT_EQ(checks.Equations[0].RightType, 2);
    EXPECT_EQ(checks.Equations[0].Right, "C1");
}

}  // namespace

namespace {

// Every formula of every system's standard statements read through its statement's wizard and
// built back is the same formula, blanks and the case of the function names aside.
TEST(StandardStatementsFile, EveryFormulaComesBackFromItsWizard)
{
    const QDir folder(DefaultResourceDir() + "/statements");
    const QStringList files = folder.entryList({"*.txt"});
    // A statement file added to or removed from the folder has to be matched by a new count here.
    ASSERT_EQ(files.size(), 12);
    int formulas = 0;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const TStandardStatements statements = ParseStandardStatements(QString::fromUtf8(file.readAll()), name);
        for (auto statement = statements.Rows.begin(); statement != statements.Rows.end(); ++statement) {
            // A statement without a wizard function of its own gives an empty name and is read in
            // the mode for balances and movements; the others use the mode for their one function.
            // Reading and building have to use the same mode and function.
            const QString function = WizardFunctionOf(statement.key());
            const TWizardMode mode = function.isEmpty() ? TWizardMode::BalanceOrMovement : TWizardMode::OneFunction;
            for (const QStringList& row : statement.value())
                for (const QString& cell : row) {
                    // Cells that do not start with an equals sign are captions or other plain text
                    // and have no wizard terms.
                    if (!cell.startsWith(u'='))
                        continue;
                    SCOPED_TRACE((name + " " + cell).toStdString());
                    ++formulas;
                    const QString built = BuildWizardFormula(ReadWizardTerms(cell, mode, function), mode, function);
                    EXPECT_EQ(RemoveBlanks(built).compare(RemoveBlanks(cell), Qt::CaseInsensitive), 0) << built.toStdString();
                }
        }
    }
    // Guards against a run that finds few or no formulas and would pass with nothing compared.
    EXPECT_GT(formulas, 1000);
}

// The demo set's standard statements of January and February against sums of the demo's own
// voucher file: the net profit of each month and of the year so far from the posted vouchers'
// income and expense lines (the carry-forward left out), and a balanced balance sheet.
TEST(DemoStatements, JanuaryAndFebruaryAgreeWithTheDemoVouchers)
{
    QTemporaryDir dir;
    // The folder is declared before both databases, so they are closed before it is deleted.
    TestDb master(dir.filePath("master.db"));
    PrepareMasterConnection(master);
    const CreatedAccountSet created = CreateDemoAccountSet(master, dir.filePath("data"), {"demo-secret", "clerk-secret"});
    TestDb set(created.filePath);
    PrepareAccountSetConnection(set);

    QFile file(DefaultResourceDir() + "/demo/vouchers.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    qint64 profit[3] = {};
    for (const auto entry : QJsonDocument::fromJson(file.readAll())["vouchers"].toArray()) {
        const QJsonObject voucher = entry.toObject();
        // Takes the two digits after the year: 2026-02-15 gives 02, which becomes 2.
        const int month = voucher["date"].toString().mid(5, 2).toInt();
        // Later months are left out here, which also keeps the index within the three slots of
        // profit.
        if (voucher["state"].toString() != "posted" || voucher["carryForward"].toBool() || month > 2)
            continue;
        for (const auto value : voucher["lines"].toArray()) {
            const QJsonObject line = value.toObject();
            const QString code = line["account"].toString();
            TStatement account(set, "SELECT SelfID FROM AAAAAGE WHERE CodeName = ?");
            account.Bind(code);
            // An account code missing from the set would otherwise silently drop its line from the
            // expected profit.
            ASSERT_TRUE(account.Step()) << code.toStdString();
            const int accountClass = account.Text(0).left(5).toInt();
            if (accountClass == 3 || accountClass == 4)
                profit[month] += Fen(line["credit"].toDouble()) - Fen(line["debit"].toDouble());
        }
    }
    // A zero here would mean that hardly any voucher was read, and the comparisons below would
    // prove little.
    ASSERT_NE(profit[1], 0);

    const TStandardStatements statements = LoadStandardStatements(DefaultResourceDir(), "小企业会计准则");
    for (int month : {1, 2}) {
        SCOPED_TRACE(month);
        // As in the other tests, the month's figures are prepared before the accounts are loaded
        // into a new object.
        TLedger(set, kAdmin).PrepareReportFigures(month);
        TAccountFunctions functions;
        functions.LoadAccounts(TStatement(set, "Select * from AAAAAGE where Deleted=0 and NodeIndex>0").Packet());
        // The leading zero is fixed text, which fits only months of one digit.
        functions.ReportMonth = QString("0%1").arg(month);
        functions.CurrentMonth = QStringLiteral("02");
        TPlainFormulaTable income = Pool(statements.Rows.value(ReportTag::IncomeStatement));
        const TReportResult incomeResult = CalculateReport(income, functions, ReportTag::IncomeStatement, false);
        const int net = RowOf(incomeResult.Values, 1, "四、净利润");
        ASSERT_GT(net, 0);
        EXPECT_EQ(Fen(incomeResult.Values.Cell(3, net).toDouble()), profit[month]);
        // Column D holds the year so far: January expects its own profit, February the sum of both
        // months.
        EXPECT_EQ(Fen(incomeResult.Values.Cell(4, net).toDouble()), profit[1] + (month == 2 ? profit[2] : 0));

        TPlainFormulaTable sheet = Pool(statements.Rows.value(ReportTag::BalanceSheet));
        const TReportResult sheetResult = CalculateReport(sheet, functions, ReportTag::BalanceSheet, false);
        const int assets = RowOf(sheetResult.Values, 1, "资产总计");
        const int right = RowOf(sheetResult.Values, 5, "负债和所有者权益总计");
        ASSERT_GT(assets, 0);
        ASSERT_GT(right, 0);
        EXPECT_EQ(sheetResult.Values.Cell(4, assets), sheetResult.Values.Cell(8, right));
        EXPECT_EQ(sheetResult.Values.Cell(3, assets), sheetResult.Values.Cell(7, right));

        // The demo's seeded equations between the statements hold: the year's net profit and the
        // retained earnings agree with the profit distribution.
        TPlainFormulaTable distribution = Pool(statements.Rows.value(ReportTag::ProfitDistribution));
        const TReportResult distributionResult = CalculateReport(distribution, functions, ReportTag::ProfitDistribution, false);
        // The type numbers in the equations index this array: 0 is the balance sheet, 1 the income
        // statement and 2 the profit distribution. Its order has to follow that numbering, or the
        // cells would be read from the wrong statement.
        const TPlainFormulaTable* reports[] = {&sheetResult.Values, &incomeResult.Values, &distributionResult.Values};
        // Equations with Tag 0 run between statements and name one for each side, unlike those
        // stored under a single statement's tag.
        TStatement equations(set, "SELECT LTypeID, LFormula, RTypeID, RFormula FROM AAAAAGL WHERE Tag = 0");
        int count = 0;
        while (equations.Step()) {
            ++count;
            SCOPED_TRACE((equations.Text(1) + " = " + equations.Text(3)).toStdString());
            EXPECT_EQ(CalcCell(*reports[equations.Integer(0)], "=" + equations.Text(1), {}),
                      CalcCell(*reports[equations.Integer(2)], "=" + equations.Text(3), {}));
        }
        // Without the count, an empty result would let the loop pass unchecked.
        EXPECT_EQ(count, 2);
    }
}

}  // namespace
