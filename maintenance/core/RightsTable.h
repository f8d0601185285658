#pragma once
// The rights an operator can be granted: seven pages of named items, each item the number of the
// right (the module number the menu and the windows check, the position in the rights string).
// The rights editor shows them in this order.
#include <QString>
#include <span>

struct TRightItem {
    const char* Caption;
    int Number;
};

struct TRightsPage {
    const char* Caption;
    int Columns;  // of its check list
    std::span<const TRightItem> Items;
};

// The seven pages in order.
std::span<const TRightsPage> RightsPages();

// The rights string with each page item's position set from `granted(page, item)`: "1" or "0";
// every other position stays as it was. The string must hold every item's position.
template <class Granted>
void StoreRights(QString& rights, Granted granted)
{
    const auto pages = RightsPages();
    for (int p = 0; p < int(pages.size()); ++p)
        for (int i = 0; i < int(pages[p].Items.size()); ++i)
            rights[pages[p].Items[i].Number - 1] = granted(p, i) ? QLatin1Char('1') : QLatin1Char('0');
}
