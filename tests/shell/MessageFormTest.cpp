/*
 * Checks how the message form turns a caption, a text, a button set, option words and an icon word
 * into a laid-out window, and which result its buttons and keys give. Each test gets one form from
 * the fixture and may prepare it several times, so nothing of an earlier layout may survive in a
 * later one. The size tests recompute the expected pixels from the number of lines and buttons and
 * from the label's own font, through the formula helpers and Shortfall. The key and button tests
 * show the form without a modal loop and clear its result before each press.
 */
#include "shell/MessageForm.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Builds the form for the arguments and reads back what it would show.
class MessageFormTest : public ::testing::Test {
protected:
    void Prepare(const QString& caption, const QString& text, const QString& buttons,
                 const QString& options = {}, const QString& icon = {})
    {
        form_.Prepare(caption, text, buttons, options, icon);
    }
    QPushButton* Button(const char* name) { return form_.findChild<QPushButton*>(name); }
    QLabel* Label(const char* name) { return form_.findChild<QLabel*>(name); }
    // Joins the names of all pictures that are not hidden, so two pictures left on together give a
    // text such as "Image1Image3" and fail the comparison. It asks isHidden() because isVisible()
    // is false for every child while the form itself is not shown.
    QString Picture()
    {
        QString visible;
        for (const char* name : {"Image1", "Image2", "Image3", "Image4"})
            if (!Label(name)->isHidden())
                visible += name;
        return visible;
    }
    // Sorts by x, so the captions compared by the tests follow the places on screen and not the
    // order of the names in the loop.
    QList<QPushButton*> ShownButtons()
    {
        QList<QPushButton*> shown;
        for (const char* name : {"OkBtn", "CancelBtn", "IgnoreBtn"})
            if (!Button(name)->isHidden())
                shown << Button(name);
        std::sort(shown.begin(), shown.end(),
                  [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        return shown;
    }
    QStringList ShownCaptions()
    {
        QStringList captions;
        for (QPushButton* b : ShownButtons())
            captions << b->text();
        return captions;
    }
    // Shows the prepared form without a modal loop, presses the key, returns the result text.
    QString PressKey(Qt::Key key)
    {
        // The form is used again for each case, and show() does not clear the result of the key
        // pressed before.
        form_.setResult(0);
        form_.show();
        // The key goes to the widget that has the focus, as it would from a keyboard, or to the
        // form when none has it.
        QTest::keyClick(form_.focusWidget() ? form_.focusWidget() : &form_, key);
        const int result = form_.result();
        // This must be read before hide(), after which every case would look closed.
        const bool open = form_.isVisible();
        form_.hide();
        if (open)
            return "open";
        if (result == TfrmMessageForm::mrOk)
            return "myok";
        if (result == TfrmMessageForm::mrIgnore)
            return "myignore";
        // Any other result ends here, 0 included, so a window closed without a button counts as
        // cancelled.
        return "mycancel";
    }
    // Measured from the label's actual font, so the expected places hold whatever font the machine
    // supplies.
    int CharHeight() { return QFontMetrics(Label("Label1")->font()).height(); }
    // The window's height and the buttons' top as the sizes were made, for k buttons.
    static int FormulaHeight(int lines, int k)
    {
        return lines >= 4 ? int(std::lround(22 * 6.55))
               : lines == 3 ? int(std::lround(22 * 5.55))
                            : int(std::lround(22 * (k == 1 ? 4.2811 : 4.4811)));
    }
    static int FormulaButtonTop(int lines, int k)
    {
        // The share of the height is rounded before 3 is taken off. One line with two buttons: 99
        // * 0.45 = 44.55, rounded to 45, so the top is 42. Four lines: 144 * 0.65 = 93.6, rounded
        // to 94, so it is 91.
        return int(std::lround(FormulaHeight(lines, k) * (lines >= 4 ? 0.65 : lines == 3 ? 0.55 : 0.45))) - 3;
    }
    // How far the buttons move down so that the last line keeps 8 pixels from them.
    int Shortfall(int lines, int k)
    {
        // For two lines, two buttons and a font 20 pixels high: the height is 99, the text starts
        // at 10 and ends at 10 + 2 * 25 - 5 = 55, and the buttons' top is 42, so they move down by
        // 55 + 8 - 42 = 21. A small font gives a negative difference, which becomes 0.
        const int top = int(std::lround(FormulaHeight(lines, k) * (lines == 1 ? 0.19 : 0.1)));
        // More than four lines count as four, since the form has no further labels. The last 5 is
        // taken off because no gap follows the final line.
        const int textBottom = top + std::min(lines, 4) * (CharHeight() + 5) - 5;
        return std::max(0, textBottom + 8 - FormulaButtonTop(lines, k));
    }
    int MaxCharWidth() { return QFontMetrics(Label("Label1")->font()).maxWidth(); }

    TfrmMessageForm form_;
};

TEST_F(MessageFormTest, ButtonSetsShowTheirCaptionsLeftToRight)
{
    // The set's name is matched without regard to case. Yes and OK share one button, as do no and
    // cancel, so only the caption tells them apart. An unknown name shows all three buttons with
    // captions that have no access key.
    const std::pair<const char*, QStringList> sets[] = {
        {"myok", {"确定(&O)"}},
        {"myyes", {"是(&Y)"}},
        {"mycancel", {"取消(&C)"}},
        {"myno", {"否(&N)"}},
        {"myignore", {"忽略(&I)"}},
        {"myokcancel", {"确定(&O)", "取消(&C)"}},
        {"MYOKCANCEL", {"确定(&O)", "取消(&C)"}},
        {"myyesno", {"是(&Y)", "否(&N)"}},
        {"myokignore", {"确定(&O)", "忽略(&I)"}},
        {"myyesignore", {"是(&Y)", "忽略(&I)"}},
        {"mycancelignore", {"取消(&C)", "忽略(&I)"}},
        {"myokcancelignore", {"确定(&O)", "取消(&C)", "忽略(&I)"}},
        {"myyesnoignore", {"是(&Y)", "否(&N)", "忽略(&I)"}},
        {"whatever", {"确定", "取消", "忽略"}},
    };
    for (const auto& [set, captions] : sets) {
        SCOPED_TRACE(set);
        Prepare("提示", "文本", set);
        EXPECT_EQ(ShownCaptions(), captions);
    }
}

TEST_F(MessageFormTest, ButtonsAreCentredWithTheirGaps)
{
    Prepare("提示", "文本", "mycancel");
    const int width = form_.width();
    ASSERT_EQ(ShownButtons().size(), 1);
    // A single button stands in the middle: in a window 200 wide it starts at (200 - 80) / 2 = 60.
    EXPECT_EQ(ShownButtons()[0]->x(), (width - 80) / 2);
    EXPECT_EQ(ShownButtons()[0]->objectName(), "CancelBtn");

    Prepare("提示", "文本", "myyesno");
    // Two buttons keep 12 pixels each from the middle, so 24 lie between them: in a window 300
    // wide they start at 58 and 162.
    auto two = ShownButtons();
    EXPECT_EQ(two[0]->x(), form_.width() / 2 - 12 - 80);
    EXPECT_EQ(two[1]->x(), form_.width() / 2 + 12);

    Prepare("提示", "文本", "myokcancelignore");
    auto three = ShownButtons();
    // With three buttons the second is centred and the others stand 14 pixels away from it: in a
    // window 328 wide they start at 30, 124 and 218.
    const int middle = (form_.width() - 80) / 2;
    EXPECT_EQ(three[1]->x(), middle);
    EXPECT_EQ(three[0]->x(), middle - 14 - 80);
    EXPECT_EQ(three[2]->x(), middle + 80 + 14);
    for (QPushButton* b : three)
        EXPECT_EQ(b->size(), QSize(80, 22));
}

TEST_F(MessageFormTest, UnknownButtonSetKeepsTheDesignPlaces)
{
    // The text is a single character, so the lower limit on the width does not come from the text
    // but from the room the unmoved buttons need.
    Prepare("提示", "短", "unknown");
    auto three = ShownButtons();
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[0]->x(), 51);
    EXPECT_EQ(three[1]->x(), 139);
    EXPECT_EQ(three[2]->x(), 227);
    EXPECT_GE(form_.width(), 328);
}

TEST_F(MessageFormTest, PictureChoice)
{
    struct Case {
        const char* text;
        const char* icon;
        const char* picture;
    };
    // Without an icon word the ASCII marks in the text decide: a question mark gives Image3, an
    // exclamation mark Image4, both together Image2 and neither Image1. A known icon word
    // overrides the marks and is matched without regard to case, as "Delete it?" with "stop"
    // shows.
    const Case cases[] = {
        {"此项功能只有系统管理员才能使用！", "", "Image1"}, // full-width marks do not count
        {"是否删除？", "", "Image1"},
        {"Delete it?", "", "Image3"},
        {"Careful!", "", "Image4"},
        {"What?!", "", "Image2"},
        {"plain", "", "Image1"},
        {"Delete it?", "stop", "Image2"},
        {"plain", "STOP", "Image2"},
        {"plain", "question", "Image3"},
        {"plain", "info2", "Image4"},
        {"What?!", "info", "Image1"},
        {"Careful!", "information", "Image4"}, // not a word of the table: automatic choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.icon);
        Prepare("提示", c.text, "myok", "", c.icon);
        EXPECT_EQ(Picture(), c.picture);
    }
    // The last case shows Image4, so this also proves that a hidden picture keeps its place.
    EXPECT_EQ(Label("Image1")->geometry(), QRect(10, 8, 32, 35));
}

// The lines keep at least 8 pixels from the buttons whatever the font: a taller font than the
// sizes were made for moves the buttons down and makes the window taller by as much.
TEST_F(MessageFormTest, TheLinesKeepTheirMarginFromTheButtons)
{
    // A carriage return separates the lines, and each entry has one line more than the entry
    // before it.
    const char* texts[] = {"一行", "一\r二", "一\r二\r三", "一\r二\r三\r四"};
    for (int lines = 1; lines <= 4; ++lines) {
        SCOPED_TRACE(lines);
        Prepare("提示", QString::fromUtf8(texts[lines - 1]), "myokcancel");
        // The temporary byte array lives until the end of this statement, so the name is still
        // valid during the lookup.
        QLabel* last = Label(QByteArray("Label" + QByteArray::number(lines)).constData());
        // This states the margin itself, without the formulas, so it holds the layout to the rule
        // even if a helper and the form shared a mistake.
        EXPECT_GE(Button("OkBtn")->y(), last->y() + CharHeight() + 8);
        EXPECT_EQ(Button("OkBtn")->y(), FormulaButtonTop(lines, 2) + Shortfall(lines, 2));
        EXPECT_EQ(form_.height(), FormulaHeight(lines, 2) + Shortfall(lines, 2));
    }
}

TEST_F(MessageFormTest, SizingOfOneLine)
{
    const QString text = QStringLiteral("此项功能只有系统管理员才能使用！"); // 32 bytes
    Prepare("错误", text, "myok");
    EXPECT_EQ(form_.windowTitle(), "错误");
    // Each byte counts for half of the font's widest character, so these 16 full-width characters
    // take 16 such widths.
    const int textWidth = 32 * MaxCharWidth() / 2;
    const int height = int(std::lround(22 * 4.2811));
    EXPECT_EQ(form_.height(), height + Shortfall(1, 1));
    // The text gets 85 pixels of extra room, but the window is never narrower than its one button
    // plus 60, which is 140.
    EXPECT_EQ(form_.width(), std::max(textWidth + 85, 80 + 60));
    EXPECT_EQ(Button("OkBtn")->y(), int(std::lround(height * 0.45)) - 3 + Shortfall(1, 1));
    QLabel* line = Label("Label1");
    EXPECT_EQ(line->text(), text);
    // The line is centred and then moved 14 pixels to the right. With a widest character of 20
    // pixels the text is 320 and the window 405 wide, so the line starts at 42 + 14 = 56.
    EXPECT_EQ(line->x(), (form_.width() - textWidth) / 2 + 14);
    EXPECT_EQ(line->y(), int(std::lround(height * 0.19)));
    EXPECT_TRUE(Label("Label2")->isHidden());
}

TEST_F(MessageFormTest, SizingOfThreeLines)
{
    Prepare("提示", "第一行\r第二行较长一些\r三", "myokcancel");
    // 22 * 5.55 = 122.1 gives 122, which puts the first line at 12 and the buttons at 64 before
    // any shortfall is added.
    const int height = int(std::lround(22 * 5.55));
    EXPECT_EQ(form_.height(), height + Shortfall(3, 2));
    EXPECT_EQ(Button("OkBtn")->y(), int(std::lround(height * 0.55)) - 3 + Shortfall(3, 2));
    EXPECT_EQ(Label("Label1")->text(), "第一行");
    EXPECT_EQ(Label("Label2")->text(), "第二行较长一些");
    EXPECT_EQ(Label("Label3")->text(), "三");
    EXPECT_TRUE(Label("Label4")->isHidden());
    const int top = int(std::lround(height * 0.1));
    EXPECT_EQ(Label("Label1")->y(), top);
    // Each line starts one character height plus 5 pixels below the line before it.
    EXPECT_EQ(Label("Label2")->y(), top + CharHeight() + 5);
    EXPECT_EQ(Label("Label3")->y(), top + 2 * (CharHeight() + 5));
    // The longest line, with its carriage return, is 15 bytes.
    EXPECT_EQ(form_.width(), std::max(15 * MaxCharWidth() / 2 + 85, 2 * 80 + 12 + 60));
}

TEST_F(MessageFormTest, FourAndMoreLines)
{
    // The fourth label takes the fifth line as well, joined by a space, and the window keeps the
    // height of four lines.
    Prepare("提示", "1\r2\r3\r4\r5", "myokcancel");
    EXPECT_EQ(form_.height(), int(std::lround(22 * 6.55)) + Shortfall(4, 2));
    EXPECT_EQ(Button("OkBtn")->y(), FormulaButtonTop(4, 2) + Shortfall(4, 2));
    EXPECT_EQ(Label("Label4")->text(), "4 5");
}

TEST_F(MessageFormTest, CenterOptionCentresFixedWidthLines)
{
    Prepare("提示", "短\r较长的一行文字", "myok", "Center");
    QLabel* first = Label("Label1");
    // With the option both labels get the same width, so centring the text inside them also
    // centres the lines on each other.
    EXPECT_EQ(first->width(), Label("Label2")->width());
    EXPECT_TRUE(first->alignment() & Qt::AlignHCenter);
    // The same form is prepared again without the option, which must bring back labels as wide as
    // their own text, aligned left.
    Prepare("提示", "短\r较长的一行文字", "myok");
    EXPECT_LT(Label("Label1")->width(), Label("Label2")->width());
    EXPECT_TRUE(Label("Label1")->alignment() & Qt::AlignLeft);
}

TEST_F(MessageFormTest, FocusChoiceFromOptionWords)
{
    struct Case {
        const char* buttons;
        const char* options;
        const char* focused;
    };
    // A word that names a button not shown is passed over, and the leftmost shown button gets the
    // focus. Where several words apply, ignore goes before cancel and cancel before OK in these
    // cases, with commas or spaces between the words and in either letter case.
    const Case cases[] = {
        {"myokcancel", "", "OkBtn"},
        {"myokcancel", "initiatcancel", "CancelBtn"},
        {"myok", "initiatcancel", "OkBtn"},
        {"myokcancelignore", "InitiatOK,initiatcancel,initiatignore", "IgnoreBtn"},
        {"myokcancelignore", "center initiatok initiatcancel", "CancelBtn"},
        {"mycancelignore", "", "CancelBtn"},
        {"myignore", "initiatok", "IgnoreBtn"},
        {"myokignore", "initiatcancel", "OkBtn"},
        {"mycancel", "initiatignore", "CancelBtn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buttons) + " / " + c.options);
        Prepare("提示", "文本", c.buttons, c.options);
        form_.show();
        // A missing focus widget has to end the test here, because the next line reads its name.
        ASSERT_TRUE(form_.focusWidget());
        EXPECT_EQ(form_.focusWidget()->objectName(), c.focused);
        form_.hide();
    }
}

TEST_F(MessageFormTest, Keys)
{
    struct Case {
        const char* buttons;
        const char* options;
        Qt::Key key;
        const char* result;
    };
    // Return and Enter press the button that has the focus. Escape presses cancel if it is shown,
    // otherwise ignore; with neither on the form the window stays open.
    const Case cases[] = {
        {"myok", "", Qt::Key_Return, "myok"},
        {"myokcancel", "", Qt::Key_Enter, "myok"},
        {"myokcancel", "initiatcancel", Qt::Key_Return, "mycancel"},
        {"myokcancel", "", Qt::Key_Escape, "mycancel"},
        {"myokignore", "", Qt::Key_Escape, "myignore"},
        {"myokcancelignore", "", Qt::Key_Escape, "mycancel"},
        {"myok", "", Qt::Key_Escape, "open"}, // nothing to press
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buttons) + " / " + c.options);
        Prepare("提示", "文本", c.buttons, c.options);
        EXPECT_EQ(PressKey(c.key), c.result);
    }
}

TEST_F(MessageFormTest, ButtonsAndCloseBoxGiveTheirResults)
{
    Prepare("提示", "文本", "myyesnoignore");
    // The results belong to the buttons and not to their captions, so yes gives mrOk and no gives
    // mrCancel.
    for (const auto& [name, expected] : {std::pair{"OkBtn", TfrmMessageForm::mrOk},
                                         std::pair{"CancelBtn", TfrmMessageForm::mrCancel},
                                         std::pair{"IgnoreBtn", TfrmMessageForm::mrIgnore}}) {
        form_.setResult(0);
        form_.show();
        Button(name)->click();
        EXPECT_EQ(form_.result(), expected) << name;
        EXPECT_FALSE(form_.isVisible());
    }
    // The last click of the loop left mrIgnore behind, which would hide what closing the window
    // sets.
    form_.setResult(0);
    form_.show();
    form_.close(); // the close box
    EXPECT_EQ(form_.result(), 0);
}

} // namespace
