// What a statement's formulas cost in the core: one ten-term account formula, and both passes
// with use counts over a balance sheet of about 300 formula cells and an income statement of
// about 100, on a generated chart of 300 accounts.
#include "statements/core/AccountFunctions.h"
#include "statements/core/ReportCalculation.h"

#include <benchmark/benchmark.h>

namespace {

// Gives a ten-character account code: n = 17 becomes "0000110017". The first five characters are
// the first of the root ids set in Functions(), and starting at 10000 keeps the rest at five
// digits.
QString Id(int n)
{
    return QStringLiteral("00001") + QString::number(10000 + n).rightJustified(5, u'0');
}

// 300 leaf accounts with every prepared field the hooks read.
TDataPacket Chart()
{
    TDataPacket packet;
    QStringList fields{"SelfID", "CodeName", "LongName", "NodeSum", "Direction", "DebitTTL00", "LendTTL00",
                       "Debit00", "Lend00", "DebitLend", "DebitTTL", "LendTTL", "Debit", "Lend"};
    // Adds 48 monthly fields, Debit01 to LendTTL12; the two-digit suffix has the same form as the
    // months set in Functions().
    for (const char* prefix : {"Debit", "Lend", "DebitTTL", "LendTTL"})
        for (int m = 1; m <= 12; ++m)
            fields << QString(prefix) + QString::number(m).rightJustified(2, u'0');
    for (const QString& name : fields)
        packet.Fields.append({name, TFieldType::ftFloat, 0});
    for (int n = 0; n < 300; ++n) {
        QVector<QVariant> row;
        // Values are appended in the order of the field list, so each lands under its own column.
        // All amounts of an account are equal: for n = 150, 1050 % 1000 + 0.25 gives 50.25.
        for (const QString& name : fields) {
            if (name == "SelfID") row.append(Id(n));
            else if (name == "CodeName") row.append(QString::number(1000 + n));
            else if (name == "LongName") row.append(QStringLiteral("科目"));
            else if (name == "NodeSum") row.append(0);
            else if (name == "Direction") row.append(n % 3 ? "d" : "l");
            else row.append(double(n * 7 % 1000) + 0.25);
        }
        packet.Rows.append(row);
    }
    return packet;
}

// The chart is loaded on the first call only; later calls return the same object, which the
// benchmarks share.
TAccountFunctions& Functions()
{
    static TAccountFunctions functions = [] {
        TAccountFunctions f;
        f.LoadAccounts(Chart());
        f.SetRootIds({"00001", "00002", "00003", "00004", "00005"});
        f.ReportMonth = "03";
        f.CurrentMonth = "05";
        return f;
    }();
    return functions;
}

void BM_EvaluateTenTermAccountFormula(benchmark::State& state)
{
    QString formula;
    // Steps of 17 spread the ten terms over accounts 0 to 153; the first term takes no plus sign.
    for (int n = 0; n < 10; ++n)
        formula += QString("%1zcfz(%2,期末借方)").arg(n ? "+" : "").arg(Id(n * 17));
    const TAccountHooks hooks = Functions().Hooks();
    for (auto _ : state) {
        double value = 0;
        benchmark::DoNotOptimize(EvaluateFormula(formula, value, &hooks));
    }
}
BENCHMARK(BM_EvaluateTenTermAccountFormula);

// A statement of rows × 2 formula columns over the chart, with the four keywords of its kind and
// a total row of cell references every twenty rows.
TPlainFormulaTable Statement(int rows, const QStringList& keywords, const char* function)
{
    TPlainFormulaTable pool(9, rows + 2);
    // Formulas start at table row 2. Columns 3 and 4 take keywords 0 and 2, and 1 and 3, so the
    // list must hold both first terms before both subtracted ones. Row 0, column 3 subtracts
    // account 4 from account 3; row 19 there becomes "=C18+C19".
    for (int row = 0; row < rows; ++row)
        for (int col : {3, 4}) {
            const int n = (row * 2 + col) % 300;
            QString cell;
            if (row % 20 == 19)
                cell = QString("=%1%2+%1%3").arg(QChar(u'A' + col - 1)).arg(row - 1).arg(row);
            else
                cell = QString("=%1(%2,%3)-%1(%4,%5)").arg(function, Id(n), keywords.at(col - 3), Id((n + 1) % 300),
                                                             keywords.at(col - 1));
            pool.SetCell(col, row + 2, cell);
        }
    return pool;
}

void CalculateStatement(benchmark::State& state, int rows, const QStringList& keywords, const char* function,
                        int tag)
{
    const TPlainFormulaTable source = Statement(rows, keywords, function);
    for (auto _ : state) {
        // A fresh copy for each iteration keeps whatever a calculation leaves in the table out of
        // the next one; the copying is timed too.
        TPlainFormulaTable pool = source;
        benchmark::DoNotOptimize(CalculateReport(pool, Functions(), tag, false));
    }
    state.counters["cells"] = rows * 2;
}

void BM_BalanceSheetBothPasses(benchmark::State& state)
{
    // 150 rows make 300 cells, 14 of them totals.
    CalculateStatement(state, 150, {"期初借方", "期末借方", "期初贷方", "期末贷方"}, "zcfz", ReportTag::BalanceSheet);
}
BENCHMARK(BM_BalanceSheetBothPasses)->Unit(benchmark::kMicrosecond);

void BM_IncomeStatementBothPasses(benchmark::State& state)
{
    CalculateStatement(state, 50, {"本期借方累计", "本年借方累计", "本期贷方累计", "本年贷方累计"}, "sy",
                       ReportTag::IncomeStatement);
}
BENCHMARK(BM_IncomeStatementBothPasses)->Unit(benchmark::kMicrosecond);

}  // namespace
