#include "tests/fuzz/FormulaFuzzCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Every input the formula fuzz target kept comes to an allowed outcome in the ordinary build too.
TEST(FormulaCorpus, EveryKeptInputComesToAValueTheTextOrAMessageOfTheLanguage)
{
    const QDir corpus(QUILL_FORMULA_CORPUS);
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(formula_fuzz::Violation(file.readAll()), QString()) << name.toStdString();
    }
}
