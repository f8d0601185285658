/*
 * Checks the accounts on each side of a voucher against its type's rules and names the first rule
 * broken. CheckTypeRules joins each side's ids into one text, merges each side's own list with the
 * list for both sides, and runs the four checks in order. BrokenRuleText then turns the result
 * into message text.
 */
#include "vouchers/core/VoucherTypeRules.h"

namespace {

// The side's own rule text and the text of both sides: the one that is not blank, or both.
QString RuleList(const QString& own, const QString& both)
{
    const bool hasOwn = !own.trimmed().isEmpty(), hasBoth = !both.trimmed().isEmpty();
    // The merged list is one set of alternatives: with own "1001" and both "1002", a debit side
    // holding just 1002 meets its must-contain rule.
    if (hasOwn && hasBoth)
        return own + QLatin1Char(',') + both;
    return hasOwn ? own : hasBoth ? both : QString();
}

bool AnyItemMatches(const QString& ruleList, const QString& sideText)
{
    for (const QString& item : ruleList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = item.trimmed();
        // Items hold no comma after the split, so a match lies within a single id. The blank test
        // matters because every text contains the empty string.
        if (!id.isEmpty() && sideText.contains(id))
            return true;
    }
    return false;
}

}  // namespace

TTypeRuleResult CheckTypeRules(const TVoucherTypeRules& rules, const QStringList& debitIds,
                               const QStringList& creditIds)
{
    const QString debit = debitIds.join(QLatin1Char(','));
    const QString credit = creditIds.join(QLatin1Char(','));
    struct TCheck {
        TBrokenTypeRule rule;
        QString list;
        // Refers to the local debit or credit text, which outlives the array.
        const QString& side;
        bool mustContain;
    };
    const TCheck checks[] = {
        {TBrokenTypeRule::DebitMustContain, RuleList(rules.dContain, rules.dlContain), debit, true},
        {TBrokenTypeRule::CreditMustContain, RuleList(rules.lContain, rules.dlContain), credit, true},
        {TBrokenTypeRule::DebitMustNotContain, RuleList(rules.dNotContain, rules.dlNotContain), debit, false},
        {TBrokenTypeRule::CreditMustNotContain, RuleList(rules.lNotContain, rules.dlNotContain), credit, false},
    };
    for (const TCheck& check : checks) {
        // Without this skip, a must-contain rule with no list would fail every voucher.
        if (check.list.isEmpty())
            continue;
        // A side with no ids matches nothing, so it breaks a must-contain rule and passes a
        // must-not-contain one.
        if (AnyItemMatches(check.list, check.side) != check.mustContain)
            return {check.rule, check.list};
    }
    return {};
}

QString BrokenRuleText(TBrokenTypeRule rule)
{
    switch (rule) {
    case TBrokenTypeRule::DebitMustContain: return QStringLiteral("的借方必须包含下列科目之一");
    case TBrokenTypeRule::CreditMustContain: return QStringLiteral("的贷方必须包含下列科目之一");
    case TBrokenTypeRule::DebitMustNotContain: return QStringLiteral("的借方不能包含下列任何科目");
    case TBrokenTypeRule::CreditMustNotContain: return QStringLiteral("的贷方不能包含下列任何科目");
    case TBrokenTypeRule::None: break;
    }
    return QString();
}
