// The formula wizards' terms: a formula read into rows and built back.
#include "statements/core/FormulaWizardTerms.h"

#include <gtest/gtest.h>

namespace {

QString Rows(const QList<TWizardTerm>& terms)
{
    QStringList rows;
    for (qsizetype row = 1; row < terms.size(); ++row)
        rows << terms[row].Operator + "|" + terms[row].Code + "|" + terms[row].CalcType + "|" + terms[row].AmountType;
    return rows.join(" / ");
}

TEST(FormulaWizardTerms, FormulasReadIntoRowsAndBuildBack)
{
    const auto codeOfId = [](const QString& id) { return id == "0000100001" ? QStringLiteral("1001") : QString(); };
    const struct {
        TWizardMode Mode;
        const char* Function;
        const char* Formula;
        const char* Rows;
        const char* Built;
    } cases[] = {
        {TWizardMode::OneFunction, "zcfz", "=zcfz(1001,期初借方)+zcfz(1002,期初借方)", "=|1001||1 / +|1002||1",
         "=zcfz(1001,期初借方)+zcfz(1002,期初借方)"},
        // The stored id is shown as the account's code.
        {TWizardMode::OneFunction, "zcfz", "=zcfz(0000100001,期末贷方)", "=|1001||4", "=zcfz(1001,期末贷方)"},
        {TWizardMode::OneFunction, "sy", "=SY(5101,本年贷方累计)-SY(5401,本年借方累计)", "=|5101||4 / -|5401||3",
         "=sy(5101,本年贷方累计)-sy(5401,本年借方累计)"},
        // A keyword the function does not have reads as none: the term comes back as its code.
        {TWizardMode::OneFunction, "sy", "=sy(5101,期初借方)", "=|5101||0", "=5101"},
        {TWizardMode::OneFunction, "xjll", " =XJLL(0101,流入)-XJLL(0101,流出) ", "=|0101||1 / -|0101||2",
         "=xjll(0101,流入)-xjll(0101,流出)"},
        // Plain operands and operators fill the operator and code cells in turn.
        {TWizardMode::OneFunction, "zcfz", "=(C1+C2)*2", "=|(|| / C1|+|| / C2|)*|| / 2|||", "=(C1+C2)*2"},
        {TWizardMode::OneFunction, "zcfz", "A3+100", "|A3|| / +|100||", "A3+100"},
        {TWizardMode::OneFunction, "zcfz", "=-zcfz(1001,期末借方)+H25", "=|-|| / |1001||3 / +|H25||",
         "=-zcfz(1001,期末借方)+H25"},
        // Another function's call is no term of this wizard.
        {TWizardMode::OneFunction, "zcfz", "=sy(5101,本年贷方累计)", "=|sy|| / (|5101,本年贷方累计|| / )|||",
         "=sy(5101,本年贷方累计)"},
        {TWizardMode::BalanceOrMovement, "", "=ZCFZ(3141,期初贷方)-SY(3121,本年贷方累计)", "=|3141|1|2 / -|3121|2|4",
         "=zcfz(3141,期初贷方)-sy(3121,本年贷方累计)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Formula);
        const QList<TWizardTerm> terms = ReadWizardTerms(QString::fromUtf8(c.Formula), c.Mode, c.Function, codeOfId);
        EXPECT_EQ(Rows(terms), QString::fromUtf8(c.Rows));
        EXPECT_EQ(BuildWizardFormula(terms, c.Mode, c.Function), QString::fromUtf8(c.Built));
    }
}

TEST(FormulaWizardTerms, RowsEditedBuildTheirFormula)
{
    const struct {
        TWizardMode Mode;
        QList<TWizardTerm> Terms;
        const char* Built;
    } cases[] = {
        // A term whose amount type is set back to none turns into its bare code.
        {TWizardMode::OneFunction, {{}, {"=", "1001", "", "0"}, {"+", "1002", "", "3"}}, "=1001+zcfz(1002,期末借方)"},
        // An index past the list takes the last keyword.
        {TWizardMode::OneFunction, {{}, {"=", "1001", "", "9"}}, "=zcfz(1001,期末贷方)"},
        // 余额 without an amount keyword gives only its operator; no type keeps the code as typed.
        {TWizardMode::BalanceOrMovement, {{}, {"=", "1001", "1", "0"}, {"+", "A3", "", ""}, {"-", "5101", "2", "2"}},
         "=+A3-sy(5101,本期贷方累计)"},
        {TWizardMode::BalanceOrMovement, {{}, {"=", "100", "x", "1"}}, "=100"},
        {TWizardMode::OneFunction, {{}, {"=", "  ", "", "1"}, {"+", "1001", "", "1"}}, "=+zcfz(1001,期初借方)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Built);
        EXPECT_EQ(BuildWizardFormula(c.Terms, c.Mode, "zcfz"), QString::fromUtf8(c.Built));
    }
    EXPECT_EQ(WizardFunctionOf(-3), "xjll");
    EXPECT_EQ(WizardFunctionOf(-4), "");
    EXPECT_EQ(WizardKeywords("XJLL").size(), 7);
}

}  // namespace
