/*
 * Keeps the figures of one asset card consistent after an edit, working on a TCardValues record
 * that the caller passes in. DeriveCardValues parses all six boxes and checks their ranges before
 * it computes anything. RecalcCardDepreciation reads the net and residual values from the record,
 * so it has to run after the derivation to see fresh figures. Nothing is kept between calls; what
 * a routine found out is left in the record's texts.
 */
#include "fixedassets/core/CardValues.h"

#include "fixedassets/core/Depreciation.h"
#include "shell/core/Conversions.h"
#include "shell/core/Notice.h"

#include <array>
#include <optional>

namespace {

const QString kHintCaption = QStringLiteral("提示信息");
constexpr double kAmountLimit = 999999999999.9999;

// A whole number, or 0 for any other text.
int IntegerOr0(const QString& text)
{
    // Text such as "36.5" is no whole number and gives 0, which the month check then refuses as
    // being below 24.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The strict reading of a value box: empty is 0, anything that is not a number is refused.
std::optional<double> StrictNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// The pointer to member lets one loop read, name and clear any of the boxes.
struct TValueBox {
    QString TCardValues::*Box;
    const char* Label;
};

// The six boxes that the derivation reads, in the order of its range checks.
enum { kLess, kOri, kHis, kRate, kNet, kResidual, kDerivedBoxes };
// The rows must stand in the order of the enum above, because the values read are picked by kOri,
// kHis and so on.
const std::array<TValueBox, kDerivedBoxes>& DerivedBoxes()
{
    static const std::array<TValueBox, kDerivedBoxes> boxes = {{
        {&TCardValues::LessFix, "减值准备"},
        {&TCardValues::OriTotal, "入账原值"},
        {&TCardValues::Hisdep, "累计折旧"},
        {&TCardValues::Pvalrate, "预计净残值率"},
        {&TCardValues::NetValue, "净值"},
        {&TCardValues::Pvalue, "预计净残值"},
    }};
    return boxes;
}

// Reads the six boxes; on a box that is no number, names it and answers nothing.
std::optional<std::array<double, kDerivedBoxes>> ReadDerivedBoxes(TCardValues& card,
                                                                  TCardMember member)
{
    std::array<double, kDerivedBoxes> values {};
    for (int i = 0; i < kDerivedBoxes; ++i) {
        const TValueBox& box = DerivedBoxes()[i];
        const QString& text = card.*box.Box;
        // The card family's reserve skips the strict reading, so odd text in it never stops the
        // derivation with a message.
        if (i == kLess && member == TCardMember::CardFamily) {
            values[i] = text.isEmpty() ? 0 : StrToFloatSafe(2, text);
            continue;
        }
        const std::optional<double> value = StrictNumber(text);
        if (!value) {
            ShowNotice(QStringLiteral("错误"),
                       QStringLiteral("“%1”不是有效的数字，请重新输入%2。")
                           .arg(text, QString::fromUtf8(box.Label)));
            return std::nullopt;
        }
        values[i] = *value;
    }
    return values;
}

double BoxValue(const QString& text)
{
    return text.isEmpty() ? 0 : StrToFloatSafe(2, text);
}

QString NormalisedAmount(const QString& text)
{
    return RoundByKind(3, StrToFloatSafe(3, text));
}

}  // namespace

void CheckDepreciationMonths(TCardValues& card)
{
    // Indexes 2 and 3 are the double declining and sum-of-years methods in CardMethodNames. For
    // the workload method the same box holds an amount of work, to which month rules do not apply.
    if (card.MethodIndex != 2 && card.MethodIndex != 3)
        return;
    if (card.PMonth.trimmed().isEmpty())
        return;
    const int months = IntegerOr0(card.PMonth);
    // 12 is refused here; 30 gets past this test but leaves 6 over 12 and is refused below; 36
    // passes both.
    if (months < 24) {
        ShowNotice(kHintCaption,
                   QStringLiteral("在双倍余额递减法,年数总和法中你输入的使用月份应大于等于24！"));
        card.PMonth.clear();
    } else if (months % 12 != 0) {
        ShowNotice(kHintCaption,
                   QStringLiteral("在双倍余额递减法、年数总和法中你输入的使用月份应能被12整除！"));
        card.PMonth.clear();
    }
}

bool CheckAmountRange(double value)
{
    // Asking for "inside" rather than "outside" makes NaN count as out of range, since it fails
    // both comparisons.
    if (value >= -kAmountLimit && value <= kAmountLimit)
        return false;
    ShowNotice(QStringLiteral("错误"), QStringLiteral("运算结果太大, 超出系统允许范围!"));
    return true;
}

bool DeriveCardValues(TCardValues& card, QChar mode, TCardMember member)
{
    if (card.ReadOnly)
        return false;
    const auto read = ReadDerivedBoxes(card, member);
    if (!read)
        return false;
    const std::array<double, kDerivedBoxes>& v = *read;
    if (member == TCardMember::CardFamily && v[kLess] == 0)
        card.LessFix = QStringLiteral("0");
    // Stops at the first box out of range, so one call empties one box at most and shows one
    // message.
    for (int i = 0; i < kDerivedBoxes; ++i) {
        if (CheckAmountRange(v[i])) {
            (card.*DerivedBoxes()[i].Box).clear();
            return false;
        }
    }
    const double o = v[kOri];
    // Leaving here also protects the division by the original value in mode 'I'. The boxes that
    // would have been derived are set to zero instead of keeping old figures.
    if (o <= 0) {
        if (mode == u'P') {
            card.NetValue = QStringLiteral("0.00");
            card.Pvalue = QStringLiteral("0.00");
        } else if (mode == u'I') {
            card.Hisdep = QStringLiteral("0.00");
            card.Pvalrate = QStringLiteral("0");
        }
        return false;
    }
    if (mode == u'P') {
        // An original value of 10000 less 2000 depreciation and a 500 reserve gives 7500; a
        // residual rate of 5 gives a residual value of 500.
        card.NetValue = RoundByKind(3, o - v[kHis] - v[kLess]);
        // A rate of 0 leaves the residual value box as it is.
        if (v[kRate] != 0)
            card.Pvalue = RoundByKind(3, o * v[kRate] / 100);
    } else if (mode == u'I') {
        // The same sum turned round: 10000 less a net value of 7500 and a 500 reserve gives 2000,
        // and a residual value of 500 gives a rate of 5.
        card.Hisdep = RoundByKind(3, o - v[kNet] - v[kLess]);
        card.Pvalrate = RoundByKind(3, v[kResidual] * 100 / o);
        card.EnteredOriTotal = o;
        card.EnteredPvalrate = v[kResidual] * 100 / o;
        card.EnteredPvalue = v[kResidual];
    }
    return true;
}

void RecalcCardDepreciation(TCardValues& card, TCardMember member)
{
    if (card.ReadOnly)
        return;
    // Reset first, so that each early return below leaves zeros and not the result of an earlier
    // calculation.
    card.Monthrate = QStringLiteral("0.0000");
    card.Monthdep = QStringLiteral("0.00");
    if (card.OriTotal.isEmpty() || card.PMonth.isEmpty())
        return;
    const double o = StrToFloatSafe(2, card.OriTotal);
    const double p = StrToFloatSafe(2, card.PMonth);
    if (o == 0 || p == 0)
        return;
    const double h = BoxValue(card.Hisdep), n = BoxValue(card.NetValue);
    const double rt = BoxValue(card.Pvalrate), a = BoxValue(card.AMonth);
    const double rv = BoxValue(card.Pvalue);
    if (p <= a)
        return;
    double rate = 0, amount = 0;
    // For a straight-line card worth 10000, with net value 7500, residual 500 and 10 of 60 months
    // done, this gives 7000 / 50 = 140 a month and a rate of 1.4.
    if (CalcMonthDepreciation(card.MethodText, rate, amount, o, h, n, rt, rv, p, a, 0)) {
        // No workload is known here and 0 is passed for it, so the computed amount means nothing
        // and both boxes are emptied.
        if (card.MethodText == kWorkload) {
            card.Monthrate.clear();
            card.Monthdep.clear();
        } else {
            card.Monthrate = RoundByKind(5, rate);
            card.Monthdep = RoundByKind(3, amount);
        }
    }
    if (member == TCardMember::AdditionCard)
        card.Monthrate = NormalisedAmount(card.Monthrate);
    card.Monthdep = NormalisedAmount(card.Monthdep);
}
