#pragma once
// The lathe the fixed-asset tests keep as their card: straight-line over 60 months with a 5%
// residual; each book adds its date, keys and account.
#include "server/ledger/FixedAssets.h"

inline TAssetCard LatheCard(const QString& code, double cost, double depreciation)
{
    TAssetCard card;
    card.CodeName = code;
    card.LongName = QStringLiteral("车床");
    card.OriTotal = cost;
    card.Hisdep = depreciation;
    card.Netvalue = cost - depreciation;
    card.Pvalrate = 5;
    card.Pvalue = cost * 0.05;
    card.Deptype = QStringLiteral("平均年限法");
    card.Pmonth = 60;
    return card;
}
