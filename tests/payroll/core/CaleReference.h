#pragma once
// A second salary-formula interpreter, written step by step as the language is defined: lists of
// lines consumed as they run, items with their own values, operands wired into chains. It is slow
// on purpose and shares no evaluation code with TCale, so the two can be run side by side.

#include "payroll/core/LaborageCaleSalaryPublic.h"

#include <vector>

class TReferenceCale {
public:
    TCaleStringList Script;
    TCaleStringList Context;

    void AddFunction(const QString& name, TCaleFunction function);
    bool ExecuteScript();
    bool EvaluateExpression(const QString& text, TCaleValue& value);
    const std::vector<TCaleResult>& Results() const { return RunResults; }

private:
    struct TDefFun {
        QString Name;
        TCaleFunction Function;
    };
    std::vector<TDefFun> Functions;
    std::vector<TCaleResult> RunResults;

    bool RunBlock(QStringList& lines, int level);
    const TCaleResult* FindResult(const QString& name) const;
    const TDefFun* FindFunction(const QString& name) const;
};
