#pragma once
// The modal seam. Every modal dialog of the program runs through ExecModal, and every message
// through ShowMessageForm (the program's own message window) or ShowSystemMessageBox (the
// standard message box). A responder installed by a test takes the place of the modal run: it
// receives the dialog, acts on it and closes it, or answers a message from its caption, text,
// buttons and icon. So no test needs a timer to reach a modal window.

#include <QString>
#include <optional>

class QDialog;
struct TSystemMessageRequest;

// What the program's own message window is asked to show: the arguments of ShowMessageForm.
struct TMessageRequest {
    QString Caption;
    QString Text;
    QString Buttons;  // "myok", "myokcancel", ...
    QString Options;
    QString Icon;
};

class TModalResponder {
public:
    virtual ~TModalResponder() = default;

    // Takes the place of the dialog's modal run. The dialog is shown when this is called; the
    // responder acts on it and closes it (accept, reject or done(n)).
    virtual void RespondDialog(QDialog& dialog) = 0;

    // The answer to a message of the program's own window ("myok", "mycancel", "myignore"), or
    // nothing to have the real window built and run through ExecModal.
    virtual std::optional<QString> RespondMessage(const TMessageRequest& request) = 0;

    // The button id answering a standard message box (IDOK, IDYES, ...), or nothing to have the
    // real box built and run through ExecModal.
    virtual std::optional<int> RespondSystemMessage(const TSystemMessageRequest& request) = 0;
};

// Installs the responder (nullptr: modal windows run for real); returns the one it replaces.
// Window thread only.
TModalResponder* SetModalResponder(TModalResponder* responder);
TModalResponder* CurrentModalResponder();

// Runs the dialog modally and returns its result. With a responder installed the dialog is shown
// and handed to it instead; a dialog the responder leaves open is rejected. The caller owns the
// dialog, which must not delete itself on close.
int ExecModal(QDialog& dialog);

// For the message functions: the responder's own answer to the message, when a responder is
// installed and answers it without the window.
std::optional<QString> RespondToMessage(const TMessageRequest& request);
