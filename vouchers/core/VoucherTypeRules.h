#pragma once
// The account rules of a voucher type: which accounts the debit and the credit lines must, or
// must not, contain. Each rule text is a comma-separated list of account ids; a rule item
// matches a side when it occurs anywhere in that side's ids joined by "," (so an id matches the
// accounts below it, and also any id that merely contains it).
#include <QString>
#include <QStringList>

struct TVoucherTypeRules {
    QString dContain{}, lContain{}, dlContain{}, dNotContain{}, lNotContain{}, dlNotContain{};
};

enum class TBrokenTypeRule { None, DebitMustContain, CreditMustContain, DebitMustNotContain, CreditMustNotContain };

struct TTypeRuleResult {
    TBrokenTypeRule Broken = TBrokenTypeRule::None;
    QString RuleList;  // the ids of the broken rule as comma text
};

// The first rule the sides break, in the order debit-contain, credit-contain,
// debit-not-contain, credit-not-contain. debitIds and creditIds hold the first ten characters
// of the ids of the lines with an amount on that side.
TTypeRuleResult CheckTypeRules(const TVoucherTypeRules& rules, const QStringList& debitIds,
                               const QStringList& creditIds);

// The message text after the type's name for a broken rule.
QString BrokenRuleText(TBrokenTypeRule rule);
