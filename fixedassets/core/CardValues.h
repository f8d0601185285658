#pragma once
// The value boxes of an asset card as texts, and the routines that both card windows run on
// them: the month rules of the accelerated methods, the range check of typed amounts, the
// derivation of net value, residual value, accumulated depreciation and residual rate from each
// other, and the refresh of the monthly rate and amount. A window copies its boxes into the
// record, runs a routine and copies the record back. Messages go through ShowNotice.
#include <QChar>
#include <QString>

struct TCardValues {
    QString OriTotal;   // original value
    QString Hisdep;     // accumulated depreciation
    QString LessFix;    // devaluation reserve
    QString NetValue;
    QString Pvalrate;   // residual rate, percent
    QString Pvalue;     // residual value
    QString PMonth;     // expected months, or expected workload
    QString AMonth;     // months done, or workload done
    QString Monthrate;
    QString Monthdep;
    int MethodIndex = 0;  // the method combo's index, -1 when none is selected
    QString MethodText;   // the method combo's text
    bool ReadOnly = false;
    // The on-entry values of the original value, residual rate and residual value boxes, which
    // the card compares against to tell whether an edit changed anything.
    double EnteredOriTotal = 0;
    double EnteredPvalrate = 0;
    double EnteredPvalue = 0;
};

// The two card windows differ only here: the card family reads the reserve leniently (writing
// "0" for a zero reserve) and normalises only the monthly amount after a recompute.
enum class TCardMember { AdditionCard, CardFamily };

// For the double declining and sum-of-years methods: expected months below 24, or not a
// multiple of 12, are refused with a message and the box emptied.
void CheckDepreciationMonths(TCardValues& card);
// True, after its message, when the value lies beyond ±999,999,999,999.9999.
bool CheckAmountRange(double value);
// Mode 'P' (original value, accumulated depreciation, reserve or residual rate edited) derives
// the net and residual values; mode 'I' (net or residual value edited) derives the accumulated
// depreciation and the residual rate. False when nothing was derived: a read-only card, a box
// that holds no number (named in a message, nothing changed), a value out of range (its box
// emptied) or an original value that is not positive.
bool DeriveCardValues(TCardValues& card, QChar mode, TCardMember member);
// Recomputes the monthly rate and amount boxes from the others; nothing on a read-only card.
void RecalcCardDepreciation(TCardValues& card, TCardMember member);
