/*
 * Runs short salary scripts and checks the values, messages and return codes that come out. A
 * table of cases goes through RunScript twice, for TCale and for TReferenceCale, with the same
 * host functions and context, and both must give the one expected outcome. The later tests drive
 * TCale alone: its nesting limit, repeated runs of one object with changed context or functions,
 * expressions evaluated after a run, and a formula file read from disk. A script fails in two ways
 * that the checks keep apart, by throwing ECale with a message or by returning false.
 */
#include "CaleReference.h"

#include "payroll/core/LaborageCaleSalaryPublic.h"
#include "platform/Gbk.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// What a run leaves: its return, its message, and its results as "name=value" in order.
struct TOutcome {
    // Stays false when ExecuteScript throws, so it says nothing about a run that ended with a
    // message.
    bool Returned = false;
    QString Message;
    QStringList Results;
};

QString Show(TCaleValue value)
{
    // At most 15 significant digits are printed and trailing zeros drop, so 1.5e3 shows as 1500
    // and 3*2/4 as 1.5.
    return QString::number(double(value), 'g', 15);
}

// A template, so that both interpreters get the very same functions and a difference in outcome
// can come from evaluation alone.
template <typename TInterpreter>
void Register(TInterpreter& cale)
{
    cale.AddFunction("基本工资", [](const TCaleStringList&, const std::vector<TCaleValue>&) -> TCaleValue { return 3000; });
    // Reads the first context line, which RunScript sets to 22; with ABC=4 the line D=abc+Days
    // therefore gives 26.
    cale.AddFunction("Days", [](const TCaleStringList& context, const std::vector<TCaleValue>&) -> TCaleValue {
        return context.Count() ? context[0].toDouble() : 0;
    });
    // Adds 1000 per argument so that the result also shows how many arguments arrived: Sum(1,2*3)
    // is 7 + 2000 = 2007, and Sum() is 0.
    cale.AddFunction("Sum", [](const TCaleStringList&, const std::vector<TCaleValue>& args) {
        TCaleValue total = 0;
        for (TCaleValue a : args)
            total += a;
        return total + 1000 * TCaleValue(args.size());
    });
}

template <typename TInterpreter>
TOutcome RunScript(const QStringList& lines)
{
    // A new interpreter for each script, so no result or function is left over from an earlier
    // case.
    TInterpreter cale;
    Register(cale);
    cale.Context.Add("22");
    for (const QString& line : lines)
        cale.Script.Add(line);
    TOutcome outcome;
    try {
        outcome.Returned = cale.ExecuteScript();
    } catch (const ECale& error) {
        outcome.Message = error.Message();
    }
    // Read after the catch on purpose: results made before an error must still be there, as with
    // A=1 followed by an undefined name.
    for (const TCaleResult& result : cale.Results())
        outcome.Results << result.Name + "=" + Show(result.Value);
    return outcome;
}

struct TCase {
    // The defaults describe a run that succeeds, so a case names a message or a false return only
    // when it expects one.
    TCase(const char* name, QStringList lines, QStringList results, QString message = {}, bool returned = true)
        : Name(name), Lines(std::move(lines)), Results(std::move(results)), Message(std::move(message)), Returned(returned)
    {
    }
    // Also becomes the test's name through CaseName, so two cases must still differ once their
    // punctuation is replaced.
    const char* Name;
    QStringList Lines;
    QStringList Results;
    QString Message; // empty: the run ends without one
    // Compared only when Message is empty.
    bool Returned;
};

const std::vector<TCase>& Cases()
{
    // Some values need a second look. 10/0 gives 0 and no error. Sum((1+2)>0) gets the single
    // argument 1, hence 1 + 1000 = 1001. In 1+Sum(2) the function is called with no arguments and
    // gives 0, so A is 1. In the case with A=1, A=A+1 and B=a, the second A is listed as 2 while B
    // still reads the first one, 1.
    static const std::vector<TCase> cases = {
        {"precedence", {"A=1+2*3", "B=(1+2)*3", "C=2*3/4", "D=10/0"}, {"A=7", "B=9", "C=1.5", "D=0"}},
        {"a chain runs left to right", {"A=10-4+3", "B=2*6/3*2"}, {"A=9", "B=8"}},
        {"a leading minus needs a chain of three", {"A=0-5", "B=-5+1"}, {"A=-5", "B=-4"}},
        {"a lone minus is two items", {"A=-5"}, {}, kCaleSyntaxError},
        {"comparisons give one or nought", {"A=1<>2", "B=2>=2", "C=1=1", "D=3<=2", "E=2>3", "F=1<2"},
         {"A=1", "B=1", "C=1", "D=0", "E=0", "F=1"}},
        {"logic", {"A=1&&0", "B=0||2", "C=1+1>1&&2>1"}, {"A=0", "B=1", "C=1"}},
        {"a single ampersand is dropped", {"A=1&2"}, {}, kCaleSyntaxError},
        {"a comma outside a call", {"A=1,2"}, {}, kCaleCannotAssign},
        {"an undefined name", {"A=X"}, {}, kCaleUndefinedItem},
        {"blanks are no part of an expression", {"A=1 + 2", "B=基本 工资 + 1"}, {"A=3", "B=3001"}},
        {"references find the first result of a name", {"A=1", "A=A+1", "B=a"}, {"A=1", "A=2", "B=1"}},
        {"a blank before the equal sign is not part of the name", {"Pay =5", "B=pay*2"}, {"Pay=5", "B=10"}},
        {"lines that assign nothing", {"A==1", "=5", "A=", "A", "IF", "if a>1"}, {}},
        {"keywords are upper case line prefixes", {"if a=1"}, {"if a=1"}},
        {"an ELSE IF without a condition is an ELSE", {"IF 0", "A=1", "ELSE IF", "A=2", "END"}, {"A=2"}},
        {"ELSEX is an ELSE, ENDVALUE an END", {"IF 1", "A=1", "ELSEX=1", "A=2", "ENDVALUE=1", "B=3"}, {"A=1", "B=3"}},
        {"nested blocks", {"IF 1", "IF 0", "A=1", "ELSE", "A=2", "END", "END", "B=3"}, {"A=2", "B=3"}},
        {"a true branch skips the later ones with their nested blocks",
         {"IF 1", "A=1", "ELSE IF 1", "IF 1", "A=2", "END", "ELSE", "A=3", "END", "B=4"}, {"A=1", "B=4"}},
        {"an IF without END runs the lines below", {"IF 0", "A=1", "B=2"}, {"A=1", "B=2"}},
        {"an empty branch runs nothing", {"IF 1", "ELSE", "A=1", "END", "B=2"}, {"B=2"}},
        {"names ignore ASCII case", {"ABC=4", "D=abc+Days"}, {"ABC=4", "D=26"}},
        {"function arguments", {"A=Sum(1,2*3)", "B=Sum()", "C=Sum((1+2)>0)"}, {"A=2007", "B=0", "C=1001"}},
        {"an empty argument", {"A=Sum(1,,2)"}, {}, kCaleSyntaxError},
        {"a call never closed", {"A=Sum(1,2"}, {}, kCaleSyntaxError},
        {"a comma inside a nested bracket stays in the argument", {"A=Sum((2,3))"}, {}, kCaleCannotAssign},
        {"a function after the first item is called without arguments", {"A=1+Sum(2)"}, {"A=1"}},
        {"a closing bracket first fails without a message", {"A=1", "B=1+2)", "C=3"}, {"A=1"}, {}, false},
        {"a failure inside a branch ends that branch only", {"IF 1", "A=1+2)", "B=1", "END", "C=2"}, {"C=2"}},
        {"a failing condition ends the run", {"IF 1+)", "A=1", "END", "B=2"}, {}, {}, false},
        {"operators that take each other in a circle", {"A=1+++2"}, {}, kCaleSyntaxError},
        {"a run that is the whole list", {"A=+*2"}, {}, kCaleSyntaxError},
        {"an operator of another level follows at once", {"A=1*+2"}, {}, kCaleSyntaxError},
        {"empty brackets", {"A=1+()"}, {}, kCaleSyntaxError},
        {"results made before a message stay", {"A=1", "B=Y"}, {"A=1"}, kCaleUndefinedItem},
        {"quoted text is one token", {"A='a+b'"}, {}, kCaleUndefinedItem},
        {"numbers", {"A=1.5e3", "B=.5", "C=007"}, {"A=1500", "B=0.5", "C=7"}},
        {"a name assigned twice is read at its first result", {"A=1", "A=A+1", "B=A*10"}, {"A=1", "A=2", "B=10"}},
        {"an undefined name ends a run of assignments where it stands", {"A=1", "B=A+Q", "C=2"}, {"A=1"},
         kCaleUndefinedItem},
    };
    return cases;
}

class CaleCases : public ::testing::TestWithParam<TCase> {};

// Runs one case on the given interpreter and compares its three parts; the expectations do not
// stop the test, so one run reports each part that differs.
template <typename TInterpreter>
void ExpectCase(const TCase& c)
{
    const TOutcome outcome = RunScript<TInterpreter>(c.Lines);
    EXPECT_EQ(outcome.Message, c.Message);
    // A thrown message leaves Returned false while the case's default is true, so comparing them
    // here would fail for no reason.
    if (c.Message.isEmpty()) {
        EXPECT_EQ(outcome.Returned, c.Returned);
    }
    EXPECT_EQ(outcome.Results, c.Results);
}

TEST_P(CaleCases, GiveTheLanguagesValueOrMessage)
{
    SCOPED_TRACE(GetParam().Name);
    ExpectCase<TCale>(GetParam());
    {
        // The inner scope limits this trace to the second run: a failure that shows "reference"
        // belongs to TReferenceCale, one without it to TCale.
        SCOPED_TRACE("reference");
        ExpectCase<TReferenceCale>(GetParam());
    }
}

// GoogleTest accepts only ASCII letters, digits and underscores in a parameter's name, so blanks
// and commas become underscores: "empty brackets" turns into empty_brackets.
std::string CaseName(const ::testing::TestParamInfo<TCase>& info)
{
    std::string name = info.param.Name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Script, CaleCases, ::testing::ValuesIn(Cases()), CaseName);

TEST(Cale, DeepNestingIsASyntaxErrorNotAStackOverflow)
{
    // The first depth lies exactly on the limit and must still run; the second is there to go past
    // it.
    for (int depth : {kCaleMaxNesting, 10000}) {
        SCOPED_TRACE(depth);
        const QString brackets = "A=" + QString(depth, '(') + "1" + QString(depth, ')');
        // The blocks nest the same way as the brackets: for a depth of 2 the lines are IF 1, IF 1,
        // B=1, END, END.
        QStringList blocks;
        for (int i = 0; i < depth; ++i)
            blocks << "IF 1";
        blocks << "B=1";
        for (int i = 0; i < depth; ++i)
            blocks << "END";
        const bool fits = depth <= kCaleMaxNesting;
        EXPECT_EQ(RunScript<TCale>({brackets}).Message, fits ? QString() : kCaleSyntaxError);
        EXPECT_EQ(RunScript<TCale>(blocks).Message, fits ? QString() : kCaleSyntaxError);
    }
}

TEST(Cale, ANameResolvesAnewOnEveryRun)
{
    // X is a result when the branch assigns it and the host's function otherwise.
    TCale cale;
    cale.AddFunction("X", [](const TCaleStringList&, const std::vector<TCaleValue>&) -> TCaleValue { return 100; });
    cale.AddFunction("Flag", [](const TCaleStringList& context, const std::vector<TCaleValue>&) -> TCaleValue {
        // Reads the context without checking its count, so a context line must be set before a
        // script that uses Flag is run.
        return context[0].toDouble();
    });
    // Puts the flag in as the sole context line, runs the stored script and returns y. It uses
    // EXPECT because ASSERT cannot be used in a lambda that returns a value. Asking for "y" finds
    // Y, as names ignore ASCII case.
    const auto runs = [&](const char* flag) {
        cale.Context.Clear();
        cale.Context.Add(flag);
        TCaleValue y = 0;
        EXPECT_TRUE(cale.ExecuteScript());
        EXPECT_TRUE(cale.FindResult("y", y));
        return int(y);
    };
    cale.Script.SetText("IF Flag\r\nX=7\r\nEND\r\nY=X*2\r\n");
    // Flag 1 gives X=7 and Y=14; flag 0 leaves X to the function, 100, and Y=200. The third run
    // goes back to 1 to show that the second left nothing behind.
    for (const auto& [flag, expected] : {std::pair{"1", 14}, {"0", 200}, {"1", 14}})
        EXPECT_EQ(runs(flag), expected) << flag;
    EXPECT_EQ(cale.Script.Count(), 4) << "running never consumes the stored script";
    // A branch without an end runs its lines whatever the condition; one that ends skips them.
    cale.Script.SetText("IF Flag\r\nX=7\r\nY=X*2\r\n");
    EXPECT_EQ(runs("0"), 14);
    cale.Script.SetText("X=3\r\nIF Flag\r\nX=7\r\nELSE\r\nZ=1\r\nEND\r\nY=X*2\r\n");
    // X=3 comes first and the branch adds a second X=7, but Y still reads 3, so 3*2 = 6.
    EXPECT_EQ(runs("1"), 6) << "the first result of a name is the one read";
    cale.Script.SetText("IF Flag\r\nX=7\r\nELSE IF 1\r\nZ=1\r\nEND\r\nY=X*2\r\n");
    // With flag 0 the ELSE IF branch assigns only Z, so X is the function's 100 again.
    EXPECT_EQ(runs("0"), 200);
    EXPECT_EQ(runs("1"), 14);
    // Lines without a block line between them resolve as one; each run still sees its own X.
    cale.Script.SetText("IF Flag\r\nX=7\r\nEND\r\nV=X+1\r\nW=V+X\r\nY=W*2\r\n");
    // Flag 1: X=7, V=8, W=8+7=15, Y=30. Flag 0: X=100, V=101, W=201, Y=402.
    for (const auto& [flag, expected] : {std::pair{"1", 30}, {"0", 402}, {"1", 30}})
        EXPECT_EQ(runs(flag), expected) << flag;
    // A function registered between runs takes the place of an undefined name.
    cale.Script.SetText("V=Later+1\r\nY=V*2\r\n");
    cale.Context.Clear();
    cale.Context.Add("1");
    EXPECT_THROW(cale.ExecuteScript(), ECale);
    cale.AddFunction("Later", [](const TCaleStringList&, const std::vector<TCaleValue>&) -> TCaleValue { return 4; });
    // Later is now 4, so V=5 and Y=10; the failed run before it does not stop the same script from
    // working.
    EXPECT_EQ(runs("1"), 10);
}

TEST(Cale, StandaloneExpressionsSeeTheLastRunsResults)
{
    TCale cale;
    // The blanks around the line, the name and the value must all go, or the lookup of rate below
    // would fail.
    cale.Script.Add("  Rate = 0.2 ");
    ASSERT_TRUE(cale.ExecuteScript());
    TCaleValue value = 0;
    ASSERT_TRUE(cale.EvaluateExpression("rate*100", value));
    EXPECT_EQ(double(value), 20);
    EXPECT_FALSE(cale.EvaluateExpression("   ", value)) << "no token at all";
    // A result's name does not count as a function, even though an expression can read both.
    EXPECT_TRUE(cale.FindFunction("Rate") == false);
}

} // namespace

namespace {

TEST(Cale, TheShippedScriptComputesTheDemosItems)
{
    QFile file(QStringLiteral(QUILL_DATA_DIR) + "/payroll/CaleFormula.Dat");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TCale cale;
    // The file holds GBK bytes, so they are decoded before the script is split into lines;
    // undecoded, its Chinese names would not match the functions registered below.
    cale.Script.SetText(FromGbk(file.readAll()));
    cale.AddFunction("基本工资", [](const TCaleStringList&, const std::vector<TCaleValue>&) -> TCaleValue { return 8000; });
    cale.AddFunction("计件工资", [](const TCaleStringList&, const std::vector<TCaleValue>&) -> TCaleValue { return 500; });
    ASSERT_TRUE(cale.ExecuteScript());
    TCaleValue bonus = 0, pension = 0;
    ASSERT_TRUE(cale.FindResult("绩效奖金", bonus));
    ASSERT_TRUE(cale.FindResult("养老保险", pension));
    EXPECT_EQ(double(bonus), 850);
    EXPECT_EQ(double(pension), 640);
}

} // namespace
