#pragma once
// Scripted answers to the program's modal windows. A ScopedResponder installs itself for its
// lifetime; the answers are queued in the order the program will show the windows:
//
//     ScopedResponder modal;
//     modal.AnswerMessage("myok")                        // ShowMessageForm answered directly
//          .OnDialog([](QDialog& d) { ClickButton(d, "btnNext"); })
//          .AnswerSystemMessage(IDYES);                  // ShowSystemMessageBox
//     ... act on the window ...
//     EXPECT_EQ(modal.Shown()[0].Text, "...");
//
// A modal window with no answer queued for it, an answer of the wrong kind, or a dialog the
// answer leaves open fails the test with what was shown, and the window is closed as refused
// (so nothing hangs). Answers still queued when the responder ends fail the test too. The test
// main installs a responder with no answers, so any modal window outside a ScopedResponder fails.

#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

// One modal window as the program showed it.
struct TShownModal {
    enum Kind { Dialog, Message, SystemMessage };
    Kind kind = Dialog;
    QString Caption;  // a dialog's window title
    QString Text;
    QString Buttons, Options, Icon;  // a message of the program's own window
    TMsgButtons SystemButtons = MB_OK;
    TMsgIcon SystemIcon = MB_ICONNONE;
    QString ClassName, ObjectName;  // a dialog
};

class ScopedResponder : public TModalResponder {
public:
    ScopedResponder();
    ~ScopedResponder() override;
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

    // The next modal window is a dialog; act on it and close it.
    ScopedResponder& OnDialog(std::function<void(QDialog&)> act);
    // The same, for a dialog that must be of class T (anything else fails the test).
    template <class T, class F>
    ScopedResponder& OnDialogOf(F act)
    {
        return OnDialog([act](QDialog& dialog) {
            if (T* typed = dynamic_cast<T*>(&dialog))
                act(*typed);
            else {
                ADD_FAILURE() << "the dialog shown is a " << dialog.metaObject()->className();
                dialog.reject();
            }
        });
    }

    // The next modal window is a message of the program's own window (ShowMessageForm).
    ScopedResponder& OnMessage(std::function<QString(const TMessageRequest&)> answer);
    ScopedResponder& AnswerMessage(const QString& button);

    // The next modal window is a standard message box (ShowSystemMessageBox).
    ScopedResponder& OnSystemMessage(std::function<int(const TSystemMessageRequest&)> answer);
    ScopedResponder& AnswerSystemMessage(int buttonId);

    // The next modal window is a message of either kind, shown in its real window: act on the
    // window (a TfrmMessageForm or a QMessageBox) and close it.
    ScopedResponder& OnMessageWindow(std::function<void(QDialog&)> act);

    // Every modal window shown while this responder was installed, in order (a message answered
    // through its window counts once, as the message).
    const QList<TShownModal>& Shown() const { return shown_; }
    // Answers not used yet.
    int Pending() const { return int(queue_.size()); }

    void RespondDialog(QDialog& dialog) override;
    std::optional<QString> RespondMessage(const TMessageRequest& request) override;
    std::optional<int> RespondSystemMessage(const TSystemMessageRequest& request) override;

private:
    enum class Kind { Dialog, Message, SystemMessage, MessageWindow };
    struct Answer {
        Kind kind;
        std::function<void(QDialog&)> dialog;
        std::function<QString(const TMessageRequest&)> message;
        std::function<int(const TSystemMessageRequest&)> systemMessage;
    };

    ScopedResponder& Enqueue(Answer answer);
    bool NextIs(Kind kind) const;
    QString NextDescription() const;

    TModalResponder* previous_;
    QList<Answer> queue_;
    QList<TShownModal> shown_;
    bool messageWindowPending_ = false;
};

// Clicks the named button of the window (fails the test when it has none).
void ClickButton(QWidget& window, const char* objectName);
// Clicks the button of a message box whose caption is text (fails the test when there is none).
void ClickMessageBoxButton(QDialog& box, const QString& text);
