/*
 * Checks the program's entry in its two steps: PrepareProgram sets the process-wide formats, title
 * and deployment mode, and StartProgram then creates the splash window, the data module and the
 * main window. Preparation comes first in both tests. The fixture puts the locale and the mode
 * back, so other tests of the same process do not see them changed.
 */
#include "shell/DataModule1.h"
#include "shell/Identity.h"
#include "shell/LoginFace.h"
#include "shell/Program.h"

#include <QLabel>
#include <QLocale>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Keeps the process-wide values a test of the entry changes.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { savedMode_ = GetDeploymentMode(); }
    void TearDown() override
    {
        QLocale::setDefault(savedLocale_);
        SetDeploymentMode(savedMode_);
    }

private:
    // A default-constructed QLocale takes the default in force when the fixture is built, which is
    // before the test changes it.
    QLocale savedLocale_;
    QChar savedMode_;
};

}  // namespace

TEST_F(ProgramTest, PreparationFixesFormatsTitleAndMode)
{
    // The switch is accepted in upper case and stored in lower case; without a switch the mode
    // becomes 'w', as the second preparation shows.
    ASSERT_TRUE(PrepareProgram({"QuillCW", "-Y"}));
    EXPECT_EQ(GetDeploymentMode(), u'y');
    EXPECT_EQ(GetProductTitle(), "Quill翎账");
    EXPECT_EQ(QLocale().decimalPoint(), ".");
    // Numbers carry no group separators, so 1234.5 gives "1234.50" and not "1,234.50".
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1234.50");
    EXPECT_EQ(QLocale().toString(-1234567.0, 'f', 0), "-1234567");
    EXPECT_EQ(QLocale().monthName(1), "一月");  // what the calendars show
    EXPECT_EQ(QLocale().dayName(1, QLocale::ShortFormat), "周一");
    ASSERT_TRUE(PrepareProgram({"QuillCW"}));
    EXPECT_EQ(GetDeploymentMode(), u'w');
}

TEST_F(ProgramTest, StartShowsTheSplashThenCreatesTheDataModuleAndTheMainWindow)
{
    ASSERT_TRUE(PrepareProgram({"QuillCW"}));
    std::unique_ptr<QWidget> mainWindow(StartProgram());
    std::unique_ptr<TDataModule1> dataModule(DataModule1);
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_EQ(mainWindow->objectName(), "frmMainWindow");
    ASSERT_NE(DataModule1, nullptr);
    ASSERT_NE(frmLoginFace, nullptr);
    EXPECT_TRUE(frmLoginFace->isVisible());
    EXPECT_EQ(frmLoginFace->lblVersion->text(), "网络版");
    // The window is destroyed by hand because the data module's pointer, declared later, would
    // otherwise free the module first.
    mainWindow.reset();
    FreeLoginFace();
}
