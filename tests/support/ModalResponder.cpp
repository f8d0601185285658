/*
 * Plays scripted answers to modal windows from a first-in, first-out queue. The On... and
 * Answer... methods append a function tagged with the kind of window it expects; the Respond...
 * methods record the window in shown_, compare the front of the queue and run its function. A
 * message answered through its real window takes two calls: the message call leaves the answer
 * queued and sets messageWindowPending_, and the dialog call that follows takes it. Mismatches are
 * reported as test failures and answered with a refusal, so the test goes on.
 */
#include "ModalResponder.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

std::string Quoted(const QString& s)
{
    return '"' + s.toStdString() + '"';
}

std::string Describe(const TMessageRequest& r)
{
    return "message " + Quoted(r.Text) + " (caption " + Quoted(r.Caption) + ", buttons " +
           Quoted(r.Buttons) + ")";
}

std::string Describe(const TSystemMessageRequest& r)
{
    return "standard message box " + Quoted(r.Text) + " (caption " + Quoted(r.Caption) +
           ", buttons " + std::to_string(r.Buttons) + ")";
}

std::string Describe(const QDialog& d)
{
    return std::string("dialog ") + d.metaObject()->className() + " " + Quoted(d.objectName()) +
           " titled " + Quoted(d.windowTitle());
}

}  // namespace

// Installing returns the responder that was active before, which the destructor puts back. Nested
// responders must therefore end in the reverse order of their creation.
ScopedResponder::ScopedResponder() : previous_(SetModalResponder(this))
{
}

ScopedResponder::~ScopedResponder()
{
    SetModalResponder(previous_);
    if (!queue_.isEmpty())
        ADD_FAILURE() << queue_.size() << " scripted modal answer(s) never used; the first: "
                      << NextDescription().toStdString();
}

ScopedResponder& ScopedResponder::Enqueue(Answer answer)
{
    queue_.append(std::move(answer));
    return *this;
}

ScopedResponder& ScopedResponder::OnDialog(std::function<void(QDialog&)> act)
{
    return Enqueue({Kind::Dialog, std::move(act), {}, {}});
}

ScopedResponder& ScopedResponder::OnMessage(std::function<QString(const TMessageRequest&)> answer)
{
    return Enqueue({Kind::Message, {}, std::move(answer), {}});
}

ScopedResponder& ScopedResponder::AnswerMessage(const QString& button)
{
    return OnMessage([button](const TMessageRequest&) { return button; });
}

ScopedResponder& ScopedResponder::OnSystemMessage(
    std::function<int(const TSystemMessageRequest&)> answer)
{
    return Enqueue({Kind::SystemMessage, {}, {}, std::move(answer)});
}

ScopedResponder& ScopedResponder::AnswerSystemMessage(int buttonId)
{
    return OnSystemMessage([buttonId](const TSystemMessageRequest&) { return buttonId; });
}

ScopedResponder& ScopedResponder::OnMessageWindow(std::function<void(QDialog&)> act)
{
    return Enqueue({Kind::MessageWindow, std::move(act), {}, {}});
}

// An empty queue matches no kind, so callers may take the front answer after a true result without
// checking again.
bool ScopedResponder::NextIs(Kind kind) const
{
    return !queue_.isEmpty() && queue_.front().kind == kind;
}

QString ScopedResponder::NextDescription() const
{
    if (queue_.isEmpty())
        return QStringLiteral("no answer scripted");
    switch (queue_.front().kind) {
    case Kind::Dialog: return QStringLiteral("an answer for a dialog is next");
    case Kind::Message: return QStringLiteral("an answer for a message is next");
    case Kind::SystemMessage: return QStringLiteral("an answer for a standard message box is next");
    case Kind::MessageWindow: return QStringLiteral("an answer for a message window is next");
    }
    return QString();
}

void ScopedResponder::RespondDialog(QDialog& dialog)
{
    // The window of a message already recorded by RespondMessage or RespondSystemMessage: it gets
    // no second entry in shown_. The flag is cleared before the answer runs, because the action
    // may open another dialog, which must count as a new one.
    if (messageWindowPending_) {
        messageWindowPending_ = false;
        const Answer answer = queue_.takeFirst();
        answer.dialog(dialog);
    } else {
        TShownModal shown;
        shown.kind = TShownModal::Dialog;
        shown.Caption = dialog.windowTitle();
        shown.ClassName = QString::fromLatin1(dialog.metaObject()->className());
        shown.ObjectName = dialog.objectName();
        shown_.append(shown);
        // A mismatch leaves the front answer in the queue. It can still serve a later window of
        // its kind, and otherwise the destructor reports it.
        if (!NextIs(Kind::Dialog)) {
            ADD_FAILURE() << "unexpected " << Describe(dialog) << ": "
                          << NextDescription().toStdString();
            dialog.reject();
            return;
        }
        // Taken off the queue before it runs: a click inside the action may open a further modal
        // window and re-enter the responder, which must then find the next answer in front.
        const Answer answer = queue_.takeFirst();
        answer.dialog(dialog);
    }
    // An action that only fills in fields, or clicks a disabled button, leaves the dialog visible.
    // It is rejected here so that its modal loop ends.
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the scripted answer left the " << Describe(dialog) << " open";
        dialog.reject();
    }
}

std::optional<QString> ScopedResponder::RespondMessage(const TMessageRequest& request)
{
    TShownModal shown;
    shown.kind = TShownModal::Message;
    shown.Caption = request.Caption;
    shown.Text = request.Text;
    shown.Buttons = request.Buttons;
    shown.Options = request.Options;
    shown.Icon = request.Icon;
    shown_.append(shown);
    // Returning nullopt leaves the message unanswered, so that its real window is shown. The
    // answer stays at the front for RespondDialog to take.
    if (NextIs(Kind::MessageWindow)) {
        messageWindowPending_ = true;
        return std::nullopt;
    }
    if (!NextIs(Kind::Message)) {
        ADD_FAILURE() << "unexpected " << Describe(request) << ": "
                      << NextDescription().toStdString();
        return QStringLiteral("mycancel");
    }
    return queue_.takeFirst().message(request);
}

std::optional<int> ScopedResponder::RespondSystemMessage(const TSystemMessageRequest& request)
{
    TShownModal shown;
    shown.kind = TShownModal::SystemMessage;
    shown.Caption = request.Caption;
    shown.Text = request.Text;
    shown.SystemButtons = request.Buttons;
    shown.SystemIcon = request.Icon;
    shown_.append(shown);
    if (NextIs(Kind::MessageWindow)) {
        messageWindowPending_ = true;
        return std::nullopt;
    }
    if (!NextIs(Kind::SystemMessage)) {
        ADD_FAILURE() << "unexpected " << Describe(request) << ": "
                      << NextDescription().toStdString();
        // The refusal is the box's escape button where it has one. When MessageBoxEscapeId gives
        // 0, a yes/no box is refused with IDNO and what remains with IDABORT.
        const int escape = MessageBoxEscapeId(request.Buttons);
        return escape ? escape : (request.Buttons == MB_YESNO ? IDNO : IDABORT);
    }
    return queue_.takeFirst().systemMessage(request);
}

void ClickButton(QWidget& window, const char* objectName)
{
    auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(objectName));
    if (!button) {
        ADD_FAILURE() << window.metaObject()->className() << " has no button " << objectName;
        return;
    }
    button->click();
}

// The text must match exactly, including any mnemonic ampersand: "&Yes" is not found as "Yes". A
// dialog that is not a QMessageBox ends in the same failure as a missing button, and the box stays
// open for the caller to deal with.
void ClickMessageBoxButton(QDialog& box, const QString& text)
{
    if (auto* messageBox = qobject_cast<QMessageBox*>(&box)) {
        for (QAbstractButton* button : messageBox->buttons()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
    }
    ADD_FAILURE() << "no button " << Quoted(text) << " in the " << Describe(box);
}
