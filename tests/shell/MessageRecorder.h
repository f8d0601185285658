/*
 * Takes the place of the current modal responder for as long as the object lives and puts the
 * former one back when it is destroyed. Recorders may therefore be nested, provided they are
 * destroyed in the reverse order. Messages of the form and of the system box go into one list, in
 * the order they appear.
 */
#pragma once
// A responder that answers every message with OK and records it as "caption|text"; a dialog is
// refused, and either recorded as "dialog|title" or failed as unexpected.
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"

#include <QDialog>
#include <QStringList>
#include <gtest/gtest.h>

class TMessageRecorder : public TModalResponder {
public:
    enum TDialogs { FailDialogs, RecordDialogs };

    explicit TMessageRecorder(TDialogs dialogs = FailDialogs)
        : dialogs_(dialogs), previous_(SetModalResponder(this))
    {
    }
    ~TMessageRecorder() override { SetModalResponder(previous_); }
    // A copy would put the former responder back a second time, when its own destructor runs.
    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;

    void RespondDialog(QDialog& dialog) override
    {
        if (dialogs_ == RecordDialogs)
            Messages.append(QStringLiteral("dialog|") + dialog.windowTitle());
        else
            ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
        // The dialog is rejected in both modes, so the calling code goes on even after a failure
        // was added.
        dialog.reject();
    }
    std::optional<QString> RespondMessage(const TMessageRequest& request) override
    {
        Messages.append(request.Caption + "|" + request.Text);
        return QStringLiteral("myok");
    }
    std::optional<int> RespondSystemMessage(const TSystemMessageRequest& request) override
    {
        Messages.append(request.Caption + "|" + request.Text);
        return IDOK;
    }

    QStringList Messages;

private:
    TDialogs dialogs_;
    // Only remembered for the destructor, not owned.
    TModalResponder* previous_;
};
