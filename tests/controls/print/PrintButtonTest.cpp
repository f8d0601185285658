// Menu buttons and the print button of a window's bottom row.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "PrintTestWindow.h"
#include "controls/print/MenuButton.h"
#include "controls/print/PrintReport.h"
#include "controls/print/PrintSettings.h"
#include "platform/IniFile.h"

namespace {

// Sends all printing to a PDF in a temporary folder, so a test can look at the file instead of
// needing a printer. The menu's question before printing is always answered with yes and counted.
class PrintButtonTest : public testing::Test {
protected:
    PrintButtonTest() : window(MakeExpenseWindow(3))
    {
        // The window is the parent of both and deletes them; the fixture keeps plain pointers only
        // for access.
        menu = new TPrintPopupMenu(window.get());
        button = new TPrintButton(window.get());
        button->setObjectName(QStringLiteral("bb_tbPrint"));
        button->SetDropDownMenu(menu);
        button->move(10, 440);
        menu->OnBeforePrint = [this](QObject*, bool& can) {
            ++before;
            can = true;
        };
        window->show();
        pdf = folder.Path(QStringLiteral("button.pdf"));
        TPrintReport::SetPrintToFile(pdf);
    }
    // The print file is a static setting that outlives the fixture, so it is reset here or later
    // tests would print into this folder. The menu is closed while its window still exists.
    ~PrintButtonTest() override
    {
        menu->hide();
        TPrintReport::SetPrintToFile(QString());
    }

    // Declared before the window, so the folder exists when the window is made and goes only after
    // the window is gone.
    TempProgramFolder folder;
    std::unique_ptr<QWidget> window;
    TPrintPopupMenu* menu;
    TPrintButton* button;
    QString pdf;
    int before = 0;
};

}  // namespace

TEST_F(PrintButtonTest, ArrowSitsBesideTheMainPartAndFollowsIt)
{
    TCustomMenuButton* arrow = button->MenuButton();
    EXPECT_EQ(button->text(), QStringLiteral("打　印"));
    EXPECT_EQ(button->size(), QSize(65, 24));
    // The arrow starts where the main part ends: 10 + 65 = 75. The menu offset of -65 takes the
    // menu back to the left edge of the main part. After the move below it is 20 + 80 = 100, with
    // the new height.
    EXPECT_EQ(arrow->geometry(), QRect(75, 440, 13, 24));
    EXPECT_EQ(arrow->MenuOffset, -65);
    button->setGeometry(20, 430, 80, 26);
    EXPECT_EQ(arrow->geometry(), QRect(100, 430, 13, 26));
    button->hide();
    EXPECT_TRUE(arrow->isHidden());
    button->show();
    EXPECT_FALSE(arrow->isHidden());
}

TEST_F(PrintButtonTest, PressingTheArrowDropsTheMenuUnderTheMainPartWithoutPrinting)
{
    TCustomMenuButton* arrow = button->MenuButton();
    int drops = 0;
    arrow->OnDropDown = [&](QObject* sender) {
        // The sender is the menu that drops, not the arrow that was pressed.
        EXPECT_EQ(sender, menu);
        ++drops;
    };
    QTest::mouseClick(arrow, Qt::LeftButton);
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos().x(), button->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_FALSE(QFile::exists(pdf));
    // Closed first, so that the last check proves that Space opened it again.
    menu->hide();
    arrow->setFocus();
    QTest::keyClick(arrow, Qt::Key_Space);
    EXPECT_EQ(drops, 2);
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(PrintButtonTest, MainPartPrintsTheStoredStyleWithoutAskingTheWindow)
{
    // The style number is stored under the window's title. The menu still reports 0 afterwards and
    // takes up the stored 2 only when the main part is clicked.
    TIniFile(WinPrintFileName()).WriteInteger(QStringLiteral("费用明细表"), QStringLiteral("PrintMenuIndex"), 2);
    // The number in the file name belongs to the style, so finding this template's text in the PDF
    // proves that style 2 was printed.
    SaveOneCellTemplate(folder.Path(QStringLiteral("Report/费用明细表(2).APT")), QStringLiteral("第二样式"));
    EXPECT_EQ(menu->CurrentStyle(), 0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(menu->CurrentStyle(), 2);
    // Printing from the main part does not raise OnBeforePrint, so the count stays at 0.
    EXPECT_EQ(before, 0);
    QProcess text;
    // Needs the pdftotext program on the path; the dash makes it write the text to standard
    // output.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("第二样式")));
}

TEST(MenuButton, WithoutAMenuTheButtonsClickAndWithOneTheyOnlyDrop)
{
    QWidget window;
    window.show();
    auto* arrow = new TCustomMenuButton(&window);
    auto* pop = new TPopMenuButton(&window);
    pop->setGeometry(40, 0, 65, 24);
    int arrowClicks = 0, popClicks = 0;
    arrow->OnClick = [&](QObject*) { ++arrowClicks; };
    pop->OnClick = [&](QObject*) { ++popClicks; };
    QTest::mouseClick(arrow, Qt::LeftButton);
    QTest::mouseClick(pop, Qt::LeftButton);
    EXPECT_EQ(arrowClicks, 1);
    EXPECT_EQ(popClicks, 1);
    EXPECT_EQ(arrow->width(), 13);
    EXPECT_EQ(arrow->text(), QStringLiteral("↓"));

    QMenu menu;
    menu.addAction(QStringLiteral("单位"));
    pop->PopupMenu = &menu;
    // With a menu set the click only opens it, at the lower left corner of the button, and OnClick
    // stays silent.
    QTest::mouseClick(pop, Qt::LeftButton);
    EXPECT_EQ(popClicks, 1);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), pop->mapToGlobal(QPoint(0, pop->height())));
    menu.hide();
    {
        // This menu dies at the end of the block while the arrow still has it set.
        QMenu dropped;
        arrow->SetDropdownMenu(&dropped);
        QTest::mouseClick(arrow, Qt::LeftButton);
        EXPECT_TRUE(dropped.isVisible());
        EXPECT_EQ(arrowClicks, 1);
        EXPECT_GT(arrow->LastDropTime(), -1);
    }
    // The freed menu is forgotten: the arrow clicks again.
    EXPECT_EQ(arrow->DropdownMenu(), nullptr);
    QTest::mouseClick(arrow, Qt::LeftButton);
    EXPECT_EQ(arrowClicks, 2);
}
