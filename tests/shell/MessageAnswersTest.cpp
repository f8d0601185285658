// ShowMessageForm, the questions of the standard box and the conversions that show a message,
// answered through the responder.
#include "shell/core/Conversions.h"
#include "shell/MessageForm.h"

#include "support/ModalResponder.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(MessageAnswers, ShowMessageFormReturnsTheAnswer)
{
    // The installed answer comes back unchanged, and the recorded request holds the button set and
    // the options exactly as the caller passed them.
    ScopedResponder modal;
    modal.AnswerMessage("mycancel");
    EXPECT_EQ(ShowMessageForm("提示", "是否保存?", "myyesno", "initiatcancel", ""), "mycancel");
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Caption, "提示");
    EXPECT_EQ(modal.Shown()[0].Text, "是否保存?");
    EXPECT_EQ(modal.Shown()[0].Buttons, "myyesno");
    EXPECT_EQ(modal.Shown()[0].Options, "initiatcancel");
}

TEST(MessageAnswers, RealWindowGivesTheButtonOfItsResult)
{
    // In a yes/no/ignore set the yes button is still OkBtn and the no button CancelBtn, so a
    // caller gets "myok" for yes and "mycancel" for no.
    const std::pair<const char*, const char*> cases[] = {
        {"OkBtn", "myok"}, {"CancelBtn", "mycancel"}, {"IgnoreBtn", "myignore"}};
    for (const auto& [button, expected] : cases) {
        SCOPED_TRACE(button);
        ScopedResponder modal;
        QString caption;
        // The callback receives the window itself, so the caption has to be read before the click
        // that ends it.
        modal.OnMessageWindow([&](QDialog& window) {
            caption = window.findChild<QPushButton*>("OkBtn")->text();
            ClickButton(window, button);
        });
        EXPECT_EQ(ShowMessageForm("提示", "Really?", "myyesnoignore", "", ""), expected);
        EXPECT_EQ(caption, "是(&Y)");
    }
}

TEST(MessageAnswers, ClosingTheWindowIsCancel)
{
    ScopedResponder modal;
    // Closing presses no button, and the answer is "mycancel" even though the set "myok" has no
    // cancel button.
    modal.OnMessageWindow([](QDialog& window) { window.close(); });
    EXPECT_EQ(ShowMessageForm("错误", "此项功能只有系统管理员才能使用！", "myok", "", ""),
              "mycancel");
}

TEST(MessageAnswers, AskYesNoUsesTheStandardBox)
{
    ScopedResponder modal;
    // Answers are used up in the order they were queued: IDNO goes to the first question and
    // IDCANCEL to the second.
    modal.AnswerSystemMessage(IDNO).AnswerSystemMessage(IDCANCEL);
    EXPECT_EQ(AskYesNo("删除吗？"), IDNO);
    EXPECT_EQ(AskYesNoCancel("保存吗？"), IDCANCEL);
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_EQ(modal.Shown()[0].Caption, "提示");
    EXPECT_EQ(modal.Shown()[0].SystemButtons, MB_YESNO);
    EXPECT_EQ(modal.Shown()[0].SystemIcon, MB_ICONQUESTION);
    EXPECT_EQ(modal.Shown()[1].SystemButtons, MB_YESNOCANCEL);
}

TEST(MessageAnswers, FillStringRefusesACountBelowOne)
{
    // A valid count shows no message, so this call needs no responder: "No." followed by three
    // times "0" gives "No.000".
    EXPECT_EQ(FillString("No.", 3, "0"), "No.000");
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    // A refused count gives an empty string, not the unchanged "No.".
    EXPECT_EQ(FillString("No.", 0, "0"), "");
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Caption, "提示");
    EXPECT_EQ(modal.Shown()[0].Text, "填充次数不能小于一次！");
    EXPECT_EQ(modal.Shown()[0].Buttons, "myok");
}

TEST(MessageAnswers, InsertLineBreaksRefusesBlankText)
{
    ScopedResponder modal;
    // One answer is queued for each call, because an empty string and one of three spaces are both
    // refused with a message.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    EXPECT_EQ(InsertLineBreaks(""), "");
    EXPECT_EQ(InsertLineBreaks("   "), "");
    ASSERT_EQ(modal.Shown().size(), 2);
    // The comparison is exact, so the four leading spaces and the carriage return inside the text
    // count too.
    EXPECT_EQ(modal.Shown()[0].Text, "    要要插入回车符的字符串不能是\r空字符或空值！");
}

} // namespace
