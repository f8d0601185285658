// Generated scripts run through TCale and through the step-by-step reference: both must agree on
// every result, every return and every message. Each script comes from a seed of its own, printed
// with any difference. QUILL_CALE_FUZZ_SECONDS runs it longer (bench/fuzz_salary_formula),
// QUILL_CALE_FUZZ_SEED starts elsewhere.
#include "CaleReference.h"

#include "payroll/core/LaborageCaleSalaryPublic.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// Draws one random script from a seed. The engine, the names assigned so far and the Tame flag
// carry over from call to call, so the order of calls decides the text: Script runs first and
// once, and ContextValue then continues the same random sequence.
class TScriptGenerator {
public:
    explicit TScriptGenerator(quint64 seed) : Random(seed) {}

    QStringList Script()
    {
        QStringList lines;
        Tame = Chance(50);
        // Deep brackets, deep blocks and a long chain after the ordinary lines each take one
        // script in a hundred; the other 97 are just 1 to 12 random lines.
        const int shape = Pick(100);
        if (shape == 0)
            return DeepBrackets();
        if (shape == 1)
            return DeepBlocks();
        const int count = 1 + Pick(12);
        for (int i = 0; i < count; ++i)
            lines << Line();
        if (shape == 2)
            lines << "L=" + LongChain();
        return lines;
    }

    // Gives -2 to 2. F hands this number back, so a condition on F can turn from true to false
    // between the two runs of a script.
    QString ContextValue() { return QString::number(Pick(5) - 2); }

private:
    std::mt19937_64 Random;
    QStringList Assigned;
    bool Tame = false;

    // n must be above 0. The standard fixes the output of mt19937_64 but leaves the distributions
    // to each library, so the plain remainder is what keeps a draw reproducible.
    int Pick(int n) { return int(Random() % quint64(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }

    // Mostly the host's functions and the names assigned so far; now and then one that is neither.
    QString Name()
    {
        static const char* const functions[] = {"F", "G", "X", "x", "基本工资", "基本 工资"};
        static const char* const others[] = {"A", "b", "C", "Q", "'a+b'", "\"x\"", "1e"};
        // While nothing is assigned, 45 to 95 also goes to the functions; otherwise Pick would be
        // called with 0 and divide by it.
        const int kind = Pick(100);
        if (kind < 45 || (kind < 96 && Assigned.isEmpty()))
            return QString::fromUtf8(functions[Pick(int(std::size(functions)))]);
        if (kind < 96)
            return Assigned[Pick(int(Assigned.size()))];
        return QString::fromUtf8(others[Pick(int(std::size(others)))]);
    }

    // An assignment; its name can be referred to from the next line on.
    QString Assignment(const char* equals)
    {
        // A and a differ only in case, and X and F are also host functions, so scripts assign a
        // name twice and hide a function behind a result.
        static const char* const targets[] = {"A", "a", "B", "C", "X", "F", "Pay", "实发"};
        const QString name = QString::fromUtf8(targets[Pick(int(std::size(targets)))]);
        const QString line = name + QLatin1String(equals) + Expression();
        Assigned << name;
        return line;
    }

    QString Number()
    {
        static const char* const numbers[] = {"0", "1", "2", "3", "10", "0.5", ".25", "1.5e3", "007", "1.", "0.1"};
        // Too large for a number, too small to be other than nought, no number at all, longer than any integer.
        static const char* const odd[] = {"1e4000", "1e-4000", "2e", "12345678901234567890", "1e4931"};
        if (Chance(4))
            return odd[Pick(int(std::size(odd)))];
        return numbers[Pick(int(std::size(numbers)))];
    }

    // Half the scripts keep to the binary operators, so most of their lines give values.
    QString Operator()
    {
        // The order matters: a tame script draws from the first twelve entries only, up to "||".
        // The repeated + - * at the end make up for the brackets and single signs in the wild
        // scripts.
        static const char* const operators[] = {"+", "-", "*", "/", ">", "<", "=", ">=", "<=", "<>", "&&", "||",
                                                "&", "|", ",", "(", ")", "+", "-", "*"};
        return operators[Pick(Tame ? 12 : int(std::size(operators)))];
    }

    QString Operand(int depth)
    {
        // From depth 2 on only numbers and names are drawn, which ends the recursion through
        // Expression.
        switch (Pick(depth > 1 ? 3 : 7)) {
        case 0:
        case 1: return Number();
        case 2: return Name();
        case 3: return "(" + Expression(depth + 1) + ")";
        case 4: return "G(" + Expression(depth + 1) + "," + Expression(depth + 1) + ")";
        case 5: return Chance(50) ? "F()" : "G()";
        default: return Name();
        }
    }

    QString Expression(int depth = 0)
    {
        // A leading, a doubled or a trailing operator is put in now and then, so that the syntax
        // errors and their messages are compared too.
        QString text = Chance(8) ? Operator() : QString();
        const int terms = 1 + Pick(depth > 0 ? 3 : 5);
        for (int i = 0; i < terms; ++i) {
            if (i > 0)
                text += Chance(92) ? Operator() : Operator() + Operator();
            text += Operand(depth);
            if (Chance(10))
                text += " ";
        }
        if (Chance(4))
            text += Operator();
        return text;
    }

    QString Line()
    {
        // IF, ELSE and END are drawn without regard to each other, so blocks may lack an END or an
        // END its IF. Cases 4, 5 and 7 are near misses: "ELSEX=1" counts as an ELSE by its prefix,
        // while "IF" without a blank opens no block.
        switch (Pick(14)) {
        case 0: return "IF " + Expression();
        case 1: return "ELSE IF " + Expression();
        case 2: return "ELSE";
        case 3: return "END";
        case 4: return Chance(50) ? "ELSEX=1" : "ENDVALUE=2";
        case 5: return Chance(50) ? "IF" : "if a=1";
        case 6: return Assignment(" =");
        case 7: return Chance(50) ? "A==1" : "=5";
        default: return Assignment("=");
        }
    }

    // A line of 64 KB of one level, or a shorter one that mixes two.
    QString LongChain()
    {
        QString text = "1";
        if (Chance(50)) {
            while (text.size() < 65536)
                text += Chance(50) ? "+1" : "-0.5";
        } else {
            // Every run of *2 between additions costs the reference one more pass over the items
            // and one more level of recursion, hence the shorter line.
            for (int i = 0; i < 1500; ++i)
                text += Chance(70) ? "+1" : "*2";
        }
        return text;
    }

    QStringList DeepBrackets()
    {
        // Either far too deep or one below, exactly at or one above the limit: kCaleMaxNesting
        // brackets still give a value, one more is a syntax error.
        const int depth = Chance(50) ? 10000 : kCaleMaxNesting - 1 + Pick(3);
        return {"A=" + QString(depth, '(') + "1+F" + QString(depth, ')')};
    }

    QStringList DeepBlocks()
    {
        // The innermost A=1 runs at level depth, so the same three depths straddle the limit on
        // blocks.
        const int depth = Chance(50) ? 10000 : kCaleMaxNesting - 1 + Pick(3);
        QStringList lines;
        for (int i = 0; i < depth; ++i)
            lines << "IF 1";
        lines << "A=1";
        for (int i = 0; i < depth; ++i)
            lines << "END";
        return lines;
    }
};

template <typename TInterpreter>
void RegisterFunctions(TInterpreter& cale)
{
    // The only function that depends on the context; a plan that kept its value from the first run
    // would show up in the second.
    cale.AddFunction("F", [](const TCaleStringList& context, const std::vector<TCaleValue>&) -> TCaleValue {
        return context.Count() ? context[0].toDouble() : -1;
    });
    // Registered as g but written G in the scripts, so the lookup must ignore case. The sum
    // depends on the number and order of the arguments: G(1,2) goes 0.25, 1.75, 7.25, while G(2,1)
    // ends at 9.25.
    cale.AddFunction("g", [](const TCaleStringList&, const std::vector<TCaleValue>& args) {
        TCaleValue total = TCaleValue(args.size()) / 8;
        for (TCaleValue a : args)
            total = total * 3 + a;
        return total;
    });
    cale.AddFunction("X", [](const TCaleStringList&, const std::vector<TCaleValue>&) -> TCaleValue { return 42; });
    cale.AddFunction("基本工资", [](const TCaleStringList&, const std::vector<TCaleValue>&) -> TCaleValue { return 3150.5; });
}

// All that can be observed of one run. After an error Returned stays false and Results holds what
// was assigned before it.
struct TRun {
    bool Returned = false;
    QString Message;
    std::vector<TCaleResult> Results;
};

template <typename TInterpreter>
TRun RunOnce(TInterpreter& cale, const QString& context)
{
    cale.Context.Clear();
    cale.Context.Add(context);
    TRun run;
    try {
        run.Returned = cale.ExecuteScript();
    } catch (const ECale& error) {
        run.Message = error.Message();
    }
    // Read after the catch, so that the results left behind by a failed run are compared as well.
    run.Results = cale.Results();
    return run;
}

bool SameValue(TCaleValue a, TCaleValue b)
{
    // Values must be equal without tolerance. NaN needs its own test because it does not equal
    // itself.
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Empty means agreement. Otherwise it names the first mismatch, checked from the message down to
// the single results, whose names must match in case too.
QString Difference(const TRun& fast, const TRun& reference)
{
    if (fast.Message != reference.Message)
        return "message \"" + fast.Message + "\" against \"" + reference.Message + "\"";
    if (fast.Returned != reference.Returned)
        return QStringLiteral("return %1 against %2").arg(fast.Returned).arg(reference.Returned);
    if (fast.Results.size() != reference.Results.size())
        return QStringLiteral("%1 results against %2").arg(fast.Results.size()).arg(reference.Results.size());
    for (size_t i = 0; i < fast.Results.size(); ++i) {
        const TCaleResult& f = fast.Results[i];
        const TCaleResult& r = reference.Results[i];
        if (f.Name != r.Name || !SameValue(f.Value, r.Value))
            return QStringLiteral("result %1: %2=%3 against %4=%5")
                .arg(i)
                .arg(f.Name, QString::number(double(f.Value), 'g', 20), r.Name, QString::number(double(r.Value), 'g', 20));
    }
    return {};
}

// One script, run twice on one interpreter with different contexts (its read lines and plans are
// reused) and each time on a fresh reference.
QString CompareScript(quint64 seed)
{
    TScriptGenerator generator(seed);
    const QStringList lines = generator.Script();
    TCale fast;
    RegisterFunctions(fast);
    for (const QString& line : lines)
        fast.Script.Add(line);
    for (int round = 0; round < 2; ++round) {
        const QString context = generator.ContextValue();
        TReferenceCale reference;
        RegisterFunctions(reference);
        for (const QString& line : lines)
            reference.Script.Add(line);
        // Only the interpreter under test lives through both rounds; the reference starts empty in
        // each, so state left over from the first round shows as a difference.
        TRun fr = RunOnce(fast, context);
        const QString difference = Difference(fr, RunOnce(reference, context));
        if (!difference.isEmpty()) {
            const QString shown = lines.join(" | ");
            return QStringLiteral("seed %1, context %2: %3\nscript: %4").arg(seed).arg(context, difference, shown.left(400));
        }
    }
    return {};
}

int SettingOr(const char* name, int fallback)
{
    bool ok = false;
    // An unset variable reads as an empty string, which toInt rejects just like any other text
    // that is no int.
    const int value = qEnvironmentVariable(name).toInt(&ok);
    return ok ? value : fallback;
}

TEST(CaleDifferential, TheFastInterpreterAgreesWithTheReferenceOnGeneratedScripts)
{
    const qint64 limitMs = qint64(SettingOr("QUILL_CALE_FUZZ_SECONDS", 10)) * 1000;
    const quint64 firstSeed = quint64(SettingOr("QUILL_CALE_FUZZ_SEED", 20261227));
    QStringList differences;
    int scripts = 0;
    // The reference recurses as the language is defined; it gets a deep stack of its own.
    QThread* worker = QThread::create([&] {
        QElapsedTimer clock;
        clock.start();
        // The clock is looked at between scripts, so one already begun runs to its end. Five
        // differences are enough to stop.
        for (quint64 seed = firstSeed; clock.elapsed() < limitMs && differences.size() < 5; ++seed, ++scripts) {
            const QString difference = CompareScript(seed);
            if (!difference.isEmpty())
                differences << difference;
        }
    });
    // Must be set before start. A chain of 65536 characters has 16 to 32 thousand operators, and
    // the reference nests a call for each.
    worker->setStackSize(1024u * 1024u * 1024u);
    worker->start();
    // The lambda writes to this function's locals by reference; they may be read, and the function
    // left, only once the thread has ended.
    worker->wait();
    delete worker;
    EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
    EXPECT_GT(scripts, 100) << "too few scripts ran to mean anything";
}

} // namespace
