/*
 * Tests the seam through which modal dialogs and message boxes are answered by a script instead of
 * a user. A responder is installed, ExecModal or a message function then turns to it, and the
 * scripted answers are used in the order in which they were queued. What was shown is recorded for
 * the checks afterwards. The standard message box is tested for its buttons, text, icon and Esc
 * key, and the scripted responder for reporting a wrong script without leaving the test hanging.
 */
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include "support/ModalResponder.h"
#include "support/QtPrinters.h"

namespace {

// A dialog with a name box and OK; its "ask" button asks a question through the standard box,
// as a card asks before it saves.
class TNameDialog : public QDialog {
public:
    TNameDialog()
    {
        // The tests find the dialog and its buttons by these object names, so they do not depend
        // on the captions.
        setObjectName(QStringLiteral("frmName"));
        setWindowTitle(QStringLiteral("名称"));
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtName"));
        auto* ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setObjectName(QStringLiteral("btnOK"));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        auto* ask = new QPushButton(QStringLiteral("询问"), this);
        ask->setObjectName(QStringLiteral("btnAsk"));
        // The box runs inside the click handler, so answer is set by the time the click returns;
        // the nested test relies on that.
        connect(ask, &QPushButton::clicked, this, [this] {
            answer = ShowSystemMessageBox(QStringLiteral("是否保存？"), QStringLiteral("提示"),
                                          MB_YESNO, MB_ICONQUESTION);
        });
    }
    QLineEdit* edit;
    // 0 means not asked yet, as the button ids of the system start at 1.
    int answer = 0;
    bool shownWhenAnswered = false;
};

TEST(Modal, ResponderActsOnTheShownDialogAndItsResultComesBack)
{
    struct Case {
        const char* name;
        std::function<void(QDialog&)> act;
        int result;
    };
    // The result 5 is neither Accepted nor Rejected, so it shows that the code passed to done
    // comes back unchanged.
    const Case cases[] = {
        {"accept", [](QDialog& d) { d.accept(); }, QDialog::Accepted},
        {"reject", [](QDialog& d) { d.reject(); }, QDialog::Rejected},
        {"done", [](QDialog& d) { d.done(5); }, 5},
        {"button", [](QDialog& d) { ClickButton(d, "btnOK"); }, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNameDialog dialog;
        dialog.setResult(9);  // a result left from an earlier run does not leak into this one
        ScopedResponder modal;
        // The function runs before ExecModal returns, so it may capture the locals of this turn of
        // the loop by reference.
        modal.OnDialog([&](QDialog& d) {
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.isModal());
            c.act(d);
        });
        EXPECT_EQ(ExecModal(dialog), c.result);
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].kind, TShownModal::Dialog);
        EXPECT_EQ(modal.Shown()[0].ObjectName, u"frmName"_qs);
        EXPECT_EQ(modal.Shown()[0].Caption, u"名称"_qs);
    }
}

TEST(Modal, NestedModalsAreAnsweredInOrder)
{
    TNameDialog dialog;
    ScopedResponder modal;
    // Answers are used in the order of opening, not of closing: the dialog takes the first one
    // and, while still open, causes the question that takes the second.
    modal.OnDialogOf<TNameDialog>([](TNameDialog& d) {
             d.edit->setText(QStringLiteral("现金"));
             ClickButton(d, "btnAsk");
             EXPECT_EQ(d.answer, IDYES);
             ClickButton(d, "btnOK");
         })
        .AnswerSystemMessage(IDYES);
    EXPECT_EQ(ExecModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.edit->text(), u"现金"_qs);
    // The dialog was recorded first, when it opened, hence the question is entry 1.
    ASSERT_EQ(modal.Shown().size(), 2);
    const TShownModal& question = modal.Shown()[1];
    EXPECT_EQ(question.kind, TShownModal::SystemMessage);
    EXPECT_EQ(question.Text, u"是否保存？"_qs);
    EXPECT_EQ(question.Caption, u"提示"_qs);
    EXPECT_EQ(question.SystemButtons, MB_YESNO);
    EXPECT_EQ(question.SystemIcon, MB_ICONQUESTION);
    EXPECT_EQ(modal.Pending(), 0);
}

// A responder that does nothing, to see what the seam itself does with a dialog left open.
class TIdleResponder : public TModalResponder {
public:
    void RespondDialog(QDialog&) override {}
    // Returning no value means that the message is not answered here and needs its real window.
    std::optional<QString> RespondMessage(const TMessageRequest&) override { return std::nullopt; }
    std::optional<int> RespondSystemMessage(const TSystemMessageRequest&) override
    {
        return std::nullopt;
    }
};

TEST(Modal, ADialogLeftOpenIsRejected)
{
    TIdleResponder idle;
    // The previous responder is put back at the end; idle is a local object and must not stay
    // installed after the test.
    TModalResponder* previous = SetModalResponder(&idle);
    QDialog dialog;
    EXPECT_EQ(ExecModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(SetModalResponder(previous), &idle);
}

TEST(Modal, MessagesAreAnsweredDirectlyOrThroughTheirWindow)
{
    ScopedResponder modal;
    // The first request takes the ready answer. For the second the responder returns nothing and
    // keeps the function for the next window that is run, which the test opens itself in place of
    // the message function.
    modal.AnswerMessage(QStringLiteral("myok")).OnMessageWindow([](QDialog& d) { d.reject(); });
    const TMessageRequest request{u"错误"_qs, u"此项功能只有系统管理员才能使用！"_qs, u"myok"_qs,
                                  QString(), QString()};
    EXPECT_EQ(RespondToMessage(request), std::optional<QString>(u"myok"_qs));
    // The second answer wants the real window: the message function builds it and runs it.
    EXPECT_EQ(RespondToMessage(request), std::nullopt);
    QDialog window;
    ExecModal(window);
    ASSERT_EQ(modal.Shown().size(), 2);  // the window run counts once, as the message
    EXPECT_EQ(modal.Shown()[1].kind, TShownModal::Message);
    EXPECT_EQ(modal.Shown()[1].Caption, u"错误"_qs);
    EXPECT_EQ(modal.Shown()[1].Buttons, u"myok"_qs);
}

TEST(Modal, WithoutResponderMessagesGoToTheirWindow)
{
    // Takes away the responder installed for the test program; without the restore below, later
    // modals in the same run would have none.
    TModalResponder* previous = SetModalResponder(nullptr);
    EXPECT_EQ(RespondToMessage({}), std::nullopt);
    SetModalResponder(previous);
}

TEST(SystemMessageBox, ShowsEveryButtonSetInSystemOrderAndReturnsThePressedButton)
{
    struct Case {
        TMsgButtons buttons;
        QStringList captions;
        QList<int> ids;
    };
    const Case cases[] = {
        {MB_OK, {u"确定"_qs}, {IDOK}},
        {MB_OKCANCEL, {u"确定"_qs, u"取消"_qs}, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, {u"中止(&A)"_qs, u"重试(&R)"_qs, u"忽略(&I)"_qs}, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL, {u"是(&Y)"_qs, u"否(&N)"_qs, u"取消"_qs}, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {u"是(&Y)"_qs, u"否(&N)"_qs}, {IDYES, IDNO}},
        {MB_RETRYCANCEL, {u"重试(&R)"_qs, u"取消"_qs}, {IDRETRY, IDCANCEL}},
    };
    for (const Case& c : cases) {
        // Each button needs a box of its own, since a press closes it.
        for (int i = 0; i < c.ids.size(); ++i) {
            SCOPED_TRACE(std::to_string(c.buttons) + " button " + std::to_string(i));
            ScopedResponder modal;
            modal.OnMessageWindow([&](QDialog& d) {
                auto* box = qobject_cast<QMessageBox*>(&d);
                ASSERT_NE(box, nullptr);
                QStringList shown;
                QList<QAbstractButton*> ordered = box->buttons();
                // The list from buttons() need not follow the order on the screen, so the buttons
                // are sorted by their horizontal position.
                std::sort(ordered.begin(), ordered.end(), [](QAbstractButton* a, QAbstractButton* b) {
                    return a->x() < b->x();
                });
                for (QAbstractButton* b : ordered)
                    shown << b->text();
                EXPECT_EQ(shown, c.captions);
                EXPECT_EQ(box->defaultButton(), ordered.front());
                ordered[i]->click();
            });
            EXPECT_EQ(ShowSystemMessageBox(u"文本"_qs, u"提示"_qs, c.buttons), c.ids[i]);
        }
    }
}

TEST(SystemMessageBox, ShowsCaptionPlainTextLinesAndIcon)
{
    struct Case {
        TMsgIcon icon;
        QMessageBox::Icon shown;
    };
    for (const Case& c : {Case{MB_ICONNONE, QMessageBox::NoIcon}, {MB_ICONSTOP, QMessageBox::Critical},
                          {MB_ICONQUESTION, QMessageBox::Question},
                          {MB_ICONWARNING, QMessageBox::Warning},
                          {MB_ICONINFORMATION, QMessageBox::Information}}) {
        SCOPED_TRACE(c.icon);
        ScopedResponder modal;
        modal.OnMessageWindow([&](QDialog& d) {
            auto& box = static_cast<QMessageBox&>(d);
            EXPECT_EQ(box.windowTitle(), u"错误"_qs);
            // A lone carriage return and a carriage return with line feed each become one line
            // feed. The tag stays visible as typed because the text is not read as HTML.
            EXPECT_EQ(box.text(), u"HHCtrl.OCX 没有安装!\n 不能使用HTML帮助!\n<b>x</b>"_qs);
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            EXPECT_EQ(box.icon(), c.shown);
            ClickMessageBoxButton(box, u"确定"_qs);
        });
        EXPECT_EQ(ShowSystemMessageBox(u"HHCtrl.OCX 没有安装!\r 不能使用HTML帮助!\r\n<b>x</b>"_qs,
                                       u"错误"_qs, MB_OK, c.icon),
                  IDOK);
    }
}

TEST(SystemMessageBox, EscapeClosesOnlyTheSetsThatHaveCancelOrOnlyOk)
{
    struct Case {
        TMsgButtons buttons;
        int escapeId;  // 0: Esc leaves the box open
    };
    // Esc stands for Cancel where the set has it, and for OK where that is the sole button. Yes/No
    // and Abort/Retry/Ignore have neither, so the box must ignore the key.
    for (const Case& c : {Case{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL},
                          {MB_RETRYCANCEL, IDCANCEL}, {MB_YESNO, 0}, {MB_ABORTRETRYIGNORE, 0}}) {
        SCOPED_TRACE(c.buttons);
        EXPECT_EQ(MessageBoxEscapeId(c.buttons), c.escapeId);
        ScopedResponder modal;
        bool stayedOpen = false;
        modal.OnMessageWindow([&](QDialog& d) {
            QTest::keyClick(&d, Qt::Key_Escape);
            stayedOpen = d.isVisible();
            // An ignored Esc leaves the box waiting, so a button is pressed to end it; the answer
            // is then expected to be the first id of the set.
            if (stayedOpen)
                static_cast<QMessageBox&>(d).buttons().front()->click();
        });
        const int answer = ShowSystemMessageBox(u"文本"_qs, u"提示"_qs, c.buttons);
        EXPECT_EQ(stayedOpen, c.escapeId == 0);
        EXPECT_EQ(answer, c.escapeId ? c.escapeId : MessageBoxButtonIds(c.buttons).front());
    }
}

TEST(ScopedResponder, UnscriptedOrMismatchedModalsFailTheTestWithoutHanging)
{
    // Each block must raise exactly one nonfatal failure containing the given text, so a failing
    // EXPECT inside it would be noticed as well.
    EXPECT_NONFATAL_FAILURE(
        {
            QDialog dialog;
            dialog.setObjectName(QStringLiteral("dlgOutside"));
            EXPECT_EQ(ExecModal(dialog), QDialog::Rejected);  // the test main's responder
        },
        "unexpected dialog QDialog \"dlgOutside\"");
    // With nothing scripted, the question is answered with IDNO so that the test can go on.
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedResponder modal;
            EXPECT_EQ(ShowSystemMessageBox(u"确认删除？"_qs, u"提示"_qs, MB_YESNO), IDNO);
        },
        "unexpected standard message box \"确认删除？\"");
    // The queued answer is meant for another kind of modal. The mismatch does not use it up, and
    // it still serves the message that follows; otherwise the block would raise a second failure.
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedResponder modal;
            modal.AnswerMessage(QStringLiteral("myok"));
            EXPECT_EQ(ShowSystemMessageBox(u"文本"_qs, u"提示"_qs, MB_OKCANCEL), IDCANCEL);
            EXPECT_EQ(RespondToMessage({}), std::optional<QString>(u"myok"_qs));
        },
        "an answer for a message is next");
    // The responder must be created inside the block, because the failure comes when it is
    // destroyed at the closing brace.
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedResponder modal;
            modal.AnswerMessage(QStringLiteral("myok"));
        },
        "1 scripted modal answer(s) never used");
    // A handler that does not close its dialog would block the run, so the dialog is rejected for
    // it and the failure reported.
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedResponder modal;
            modal.OnDialog([](QDialog&) {});
            QDialog dialog;
            EXPECT_EQ(ExecModal(dialog), QDialog::Rejected);
            EXPECT_FALSE(dialog.isVisible());
        },
        "left the dialog");
    // A plain QDialog is not the QMessageBox that the function expects, so the mismatch must be
    // reported.
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedResponder modal;
            modal.OnDialogOf<QMessageBox>([](QMessageBox& box) { box.accept(); });
            QDialog dialog;
            ExecModal(dialog);
        },
        "the dialog shown is a QDialog");
}

}  // namespace

// Closing a modal window gives the focus back to the box that had it, in the window in front.
TEST(Modal, ClosingAModalWindowReturnsTheFocusWhereItWas)
{
    QWidget front;
    auto* first = new QLineEdit(&front);
    auto* second = new QLineEdit(&front);
    second->move(0, 30);
    front.show();
    front.activateWindow();
    QApplication::processEvents();
    // The second box is used because the first one is the natural place for the focus to land;
    // finding it in the second later proves that it was restored.
    second->setFocus();
    ASSERT_TRUE(second->hasFocus());
    TNameDialog dialog;
    ScopedResponder modal;
    modal.OnDialog([](QDialog& d) {
        d.activateWindow();
        static_cast<TNameDialog&>(d).edit->setFocus();
        // Lets the focus move into the dialog before it closes, otherwise there would be nothing
        // to give back.
        QApplication::processEvents();
        d.accept();
    });
    ExecModal(dialog);
    // Activation and focus changes can arrive as events, so they are processed before the check.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_FALSE(first->hasFocus());
}
