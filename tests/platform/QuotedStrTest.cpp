/*
 * Checks that QuotedStr puts a text in single quotes and doubles each quote inside it, so that an
 * empty text becomes two quotes.
 */
#include "platform/QuotedStr.h"

#include <QList>
#include <QPair>
#include <gtest/gtest.h>

TEST(QuotedStr, DoublesEveryQuoteInside)
{
    const QList<QPair<QString, QString>> cases{
        {"", "''"}, {"abc", "'abc'"}, {"O'Brien", "'O''Brien'"}, {"''", "''''''"},
        {"a' OR '1'='1", "'a'' OR ''1''=''1'"}};
    for (const auto& [text, quoted] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(QuotedStr(text), quoted);
    }
}
