#pragma once
// The book summary options as the options dialog builds them from its check boxes (the layout
// of the text is the entry query's, BookCalls).
#include <QList>
#include <QString>

inline constexpr int kSummaryAuxiliaryItems = 8;

// The eight auxiliary boxes as "1"/"0", then "00", then the sixteen custom boxes: 26 characters.
QString SummaryOptionsText(const QList<bool>& auxiliary, const QList<bool>& custom);
