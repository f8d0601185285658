#include "platform/gui/Modal.h"

#include <QDialog>

namespace {

TModalResponder* g_responder = nullptr;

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
