/*
 * Pairs free journal rows with free statement rows by amount and by the chosen texts. The
 * statement rows are first put into buckets by credit and then by text key, so each journal row
 * looks only into the few buckets its debit can reach. A row that is taken leaves its bucket, and
 * later journal rows no longer see it. A separate function compares the sums of marked lines and
 * keeps no state.
 */
#include "cashier/core/BankAutoCheck.h"

#include <cmath>
#include <map>
#include <set>
#include <QHash>

namespace {

// The texts the chosen rules compare, as one key.
QString TextKey(const TBankCheckRow& row, const TAutoCheckRules& rules)
{
    QString key;
    if (rules.SameDate)
        key += row.SettlementDate;
    // The separator goes in even when a rule is off, so neighbouring texts cannot run together:
    // "1" and "23" give another key than "12" and "3".
    key += QChar(0x1F);
    if (rules.SameType)
        key += row.SettlementType;
    key += QChar(0x1F);
    if (rules.SameNumber)
        key += row.SettlementNo;
    return key;
}

bool Within(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

}  // namespace

std::vector<int> MatchBankRows(const std::vector<TBankCheckRow>& journal, const std::vector<TBankCheckRow>& statement,
                               const TAutoCheckRules& rules, double tolerance)
{
    // Free statement rows by their credit (what a journal debit must meet), then by their texts,
    // each bucket in display order.
    std::map<double, QHash<QString, std::set<int>>> byCredit;
    for (int s = 0; s < int(statement.size()); ++s)
        if (statement[s].Free)
            byCredit[statement[s].Credit][TextKey(statement[s], rules)].insert(s);

    // The bounds are widened a little so that the exact test below decides every boundary case.
    const double slack = std::fabs(tolerance) * 1e-9 + 1e-9;
    std::vector<int> pairs(journal.size(), -1);
    for (size_t j = 0; j < journal.size(); ++j) {
        const TBankCheckRow& row = journal[j];
        if (!row.Free)
            continue;
        const QString key = TextKey(row, rules);
        std::set<int>* bestBucket = nullptr;
        int best = -1;
        // For a debit of 100 and a tolerance of 0.01 the walk covers credits from just under 99.99
        // to just over 100.01.
        for (auto credit = byCredit.lower_bound(row.Debit - tolerance - slack);
             credit != byCredit.end() && credit->first <= row.Debit + tolerance + slack; ++credit) {
            if (!Within(credit->first, row.Debit, tolerance))
                continue;
            const auto bucket = credit->second.find(key);
            if (bucket == credit->second.end())
                continue;
            for (int s : bucket.value()) {
                // Rows come in rising order, so past the best row found under another credit this
                // bucket can offer nothing earlier.
                if (best >= 0 && s > best)
                    break;
                if (Within(statement[size_t(s)].Debit, row.Credit, tolerance)) {
                    best = s;
                    bestBucket = &bucket.value();
                    break;
                }
            }
        }
        if (best >= 0) {
            pairs[j] = best;
            // The pointer is still good here, as the search neither inserts nor erases; an emptied
            // set simply stays in the hash.
            bestBucket->erase(best);
        }
    }
    return pairs;
}

bool BankSumsAgree(double journalDebit, double journalCredit, double statementDebit, double statementCredit,
                   double tolerance)
{
    return std::fabs(journalDebit - statementCredit) < tolerance && std::fabs(journalCredit - statementDebit) < tolerance;
}
