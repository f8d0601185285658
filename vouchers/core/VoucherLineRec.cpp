/*
 * Gives the numbered custom items of a voucher line one text interface over fields of different
 * types, and copies them between the line record and the item record. Numbers pass through the
 * shared number-text functions, so a text set here reads back in normalised form. The free
 * functions below test a selection text and a foreign amount without touching any record.
 */
#include "vouchers/core/VoucherLineRec.h"

#include "vouchers/core/VoucherNumbers.h"

#include <QtGlobal>

QString TVoucherLineRec::CustomText(int k) const
{
    switch (k) {
    case 11: return ShortestNumberText(CustomItem11);
    case 12: return ShortestNumberText(CustomItem12);
    case 13: return QString::number(CustomItem13);
    case 14: return QString::number(CustomItem14);
    case 15: return CustomItem15;
    case 16: return CustomItem16;
    default: return k >= 1 && k <= 10 ? CustomItem[k] : QString();
    }
}

void TVoucherLineRec::SetCustomText(int k, const QString& text)
{
    switch (k) {
    case 11: CustomItem11 = VoucherStrToFloat(text); break;
    case 12: CustomItem12 = VoucherStrToFloat(text); break;
    // The fraction is cut off, not rounded: "7.9" stores 7.
    case 13: CustomItem13 = qint32(VoucherStrToFloat(text)); break;
    case 14: CustomItem14 = qint32(VoucherStrToFloat(text)); break;
    case 15: CustomItem15 = text; break;
    case 16: CustomItem16 = text; break;
    default:
        if (k >= 1 && k <= 10)
            CustomItem[k] = text;
    }
}

void TVoucherLineRec::ClearCustomItems()
{
    for (QString& item : CustomItem)
        item.clear();
    CustomItem11 = CustomItem12 = 0;
    CustomItem13 = CustomItem14 = 0;
    CustomItem15.clear();
    CustomItem16.clear();
}

// One template serves both directions because the two record types name these fields alike; a
// renamed field must change in both.
template <class From, class To>
static void CopyCustom(const From& from, To& to)
{
    for (int k = 1; k <= 10; ++k)
        to.CustomItem[k] = from.CustomItem[k];
    to.CustomItem11 = from.CustomItem11;
    to.CustomItem12 = from.CustomItem12;
    to.CustomItem13 = from.CustomItem13;
    to.CustomItem14 = from.CustomItem14;
    to.CustomItem15 = from.CustomItem15;
    to.CustomItem16 = from.CustomItem16;
}

void CopyCustomItems(const TVoucherLineRec& from, TAsstAcnt& to) { CopyCustom(from, to); }
void CopyCustomItems(const TAsstAcnt& from, TVoucherLineRec& to) { CopyCustom(from, to); }

bool SelectsNoCustomItem(const QString& customItemSelect)
{
    // The match is exact, so a shorter run of zeros gives false.
    return customItemSelect == QString(30, QLatin1Char('0'));
}

bool SelectsCustomItem(const QString& customItemSelect, int k)
{
    // With thirty characters, item 1 is at index 29 and item 30 at index 0; k of 0 or 31 falls
    // outside and gives false.
    const int position = customItemSelect.size() - k;  // item 1 is the last character
    return position >= 0 && position < customItemSelect.size()
           && customItemSelect.at(position) == QLatin1Char('1');
}

bool ForeignAmountMismatch(double local, double foreign, double rate)
{
    constexpr double kAllowed = 0.006;
    // At rate 6.5, 65 local matches 10 foreign.
    if (rate > 1)
        return qAbs(local / rate - foreign) > kAllowed;
    return qAbs(rate * foreign - local) > kAllowed;
}
