#include "platform/gui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace {

TModalResponder* g_responder = nullptr;

// Where the focus was when a modal window opened; it goes back there, and that window comes to
// the front again, when the modal window closes.
class TFocusReturn {
public:
    TFocusReturn() : Focus(QApplication::focusWidget()) {}
    ~TFocusReturn()
    {
        if (!Focus || !Focus->isVisible() || !Focus->isEnabled())
            return;
        Focus->window()->activateWindow();
        Focus->setFocus(Qt::ActiveWindowFocusReason);
    }

private:
    QPointer<QWidget> Focus;
};

}  // namespace

TModalResponder* SetModalResponder(TModalResponder* responder)
{
    TModalResponder* previous = g_responder;
    g_responder = responder;
    return previous;
}

TModalResponder* CurrentModalResponder()
{
    return g_responder;
}

int ExecModal(QDialog& dialog)
{
    const TFocusReturn focusReturn;
    if (!g_responder)
        return dialog.exec();

    // What exec() does before its event loop: a modal window with no result yet.
    const bool wasShowModal = dialog.testAttribute(Qt::WA_ShowModal);
    dialog.setAttribute(Qt::WA_ShowModal, true);
    dialog.setResult(0);
    dialog.show();
    g_responder->RespondDialog(dialog);
    if (dialog.isVisible())
        dialog.reject();
    dialog.setAttribute(Qt::WA_ShowModal, wasShowModal);
    return dialog.result();
}

std::optional<QString> RespondToMessage(const TMessageRequest& request)
{
    if (!g_responder)
        return std::nullopt;
    return g_responder->RespondMessage(request);
}
