/*
 * Pins down how a server status code becomes a yes or no and, for most refusals, a message.
 * CheckServerResult runs under a ScopedResponder that holds the scripted answers and records what
 * was shown, while ServerResultText is read directly. A refused code shows its fixed text plus the
 * caller's context, or its number when it has no text.
 */
#include "shell/ServerResult.h"

#include "support/ModalResponder.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ServerResult, AcceptedAndSilentCodes)
{
    ScopedResponder modal; // any message would fail the test
    // 1000000000 still passes, while 1000000001 is refused further down; -108 passes although it
    // is negative.
    for (int code : {0, 1, 57, 1000000000, -108})
        EXPECT_TRUE(CheckServerResult(code, "ctx")) << code;
    // Refused like an error, yet without a window, so the caller gets no message to rely on.
    EXPECT_FALSE(CheckServerResult(-130, "ctx"));
    EXPECT_TRUE(modal.Shown().isEmpty());
}

TEST(ServerResult, FixedTextsFollowedByTheContext)
{
    const std::pair<int, const char*> cases[] = {
        {-1, "数据库未能查询到符合条件的记录！"},
        {-102, "数据库未能查询到符合条件的记录！"},
        {-2, "数据库操作失败，或查询不到相应的数据！"},
        {-101, "数据库操作失败，或查询不到相应的数据！"},
        {-43, "写入会计科目库失败！"},
        {-106, "添加时数据已存在"},
        {-131, "所有已审核的凭证都已记账或有其它操作员正在记账，没有查询到符合条件的凭证！"},
        {-184, "凭证辅助核算项目——“部门”所需数据未输入，不能进行审核！"},
        {-201, "被红冲凭证的不能进行反记账操作！"},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        EXPECT_FALSE(CheckServerResult(code, "科目1001"));
        ASSERT_EQ(modal.Shown().size(), 1);
        const TShownModal& shown = modal.Shown()[0];
        EXPECT_EQ(shown.Caption, "提示信息");
        EXPECT_EQ(shown.Text, QString::fromUtf8(text) + "科目1001");
        EXPECT_EQ(shown.Buttons, "myok");
        EXPECT_EQ(shown.Options, "");
        EXPECT_EQ(shown.Icon, "");
    }
}

TEST(ServerResult, TableHasSeventySixCodesWithoutAsciiMarks)
{
    int count = 0;
    // An empty text means the code has no entry, so 224 of these 300 codes must come back empty.
    for (int code = -1; code >= -300; --code) {
        const QString text = ServerResultText(code);
        if (text.isEmpty())
            continue;
        ++count;
        // The message window would otherwise pick another picture than the information one.
        EXPECT_FALSE(text.contains(u'?') || text.contains(u'!')) << code;
    }
    EXPECT_EQ(count, 76);
    for (int code : {0, -108, -130, -3, 5})
        EXPECT_TRUE(ServerResultText(code).isEmpty()) << code;
}

TEST(ServerResult, OtherCodesShowTheNumber)
{
    // INT_MIN has no positive counterpart in an int, so the number must be printed without
    // negating it.
    const std::pair<int, const char*> cases[] = {
        {-3, "错误号：-3"}, {-100, "错误号：-100"}, {-141, "错误号：-141"}, {-202, "错误号：-202"},
        {1000000001, "错误号：1000000001"}, {INT_MIN, "错误号：-2147483648"},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        EXPECT_FALSE(CheckServerResult(code, ""));
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, QString::fromUtf8(text));
    }
}

TEST(ServerResult, MessageWindowShowsTheInformationPicture)
{
    ScopedResponder modal;
    bool informationShown = false;
    modal.OnMessageWindow([&](QDialog& window) {
        // isHidden reads the picture's own state, which does not depend on its parents being
        // visible.
        informationShown = !window.findChild<QWidget*>("Image1")->isHidden();
        ClickButton(window, "OkBtn");
    });
    EXPECT_FALSE(CheckServerResult(-43, "：1001"));
    EXPECT_TRUE(informationShown);
}

} // namespace
