/*
 * Shows a message box with one of the system's button sets and turns the button pressed into its
 * id. An installed responder is asked first; without one, or without an answer from it, a
 * QMessageBox is built and run through ExecModal. A map from button to id carries the result back,
 * and MessageBoxEscapeId covers a box closed without a button.
 */
#include "platform/gui/SystemMessageBox.h"

#include "platform/gui/Modal.h"

#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString ButtonCaption(int id)
{
    switch (id) {
    case IDOK: return QStringLiteral("确定");
    case IDCANCEL: return QStringLiteral("取消");
    case IDABORT: return QStringLiteral("中止(&A)");
    case IDRETRY: return QStringLiteral("重试(&R)");
    case IDIGNORE: return QStringLiteral("忽略(&I)");
    case IDYES: return QStringLiteral("是(&Y)");
    case IDNO: return QStringLiteral("否(&N)");
    }
    return QString();
}

QMessageBox::Icon QtIcon(TMsgIcon icon)
{
    switch (icon) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    case MB_ICONNONE: break;
    }
    return QMessageBox::NoIcon;
}

QString WithLineBreaks(QString text)
{
    // Pairs go first; otherwise "\r\n" would turn into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

bool ClosesWithEscape(TMsgButtons buttons)
{
    return buttons != MB_YESNO && buttons != MB_ABORTRETRYIGNORE;
}

}  // namespace

QList<int> MessageBoxButtonIds(TMsgButtons buttons)
{
    switch (buttons) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    }
    // Reached only by a value outside the enum, which gets a plain OK box.
    return {IDOK};
}

int MessageBoxEscapeId(TMsgButtons buttons)
{
    if (!ClosesWithEscape(buttons))
        return 0;
    return buttons == MB_OK ? IDOK : IDCANCEL;
}

int ShowSystemMessageBox(const QString& text, const QString& caption, TMsgButtons buttons,
                         TMsgIcon icon, int defaultButton)
{
    const TSystemMessageRequest request{text, caption, buttons, icon, defaultButton};
    if (TModalResponder* responder = CurrentModalResponder()) {
        if (const std::optional<int> answer = responder->RespondSystemMessage(request))
            return *answer;
    }

    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("SystemMessageBox"));
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);  // the text is shown as it stands, never as markup
    box.setText(WithLineBreaks(text));
    box.setIcon(QtIcon(icon));
    QHash<QAbstractButton*, int> ids;
    // One role for all keeps the buttons in the system box's order, left to right.
    for (int id : MessageBoxButtonIds(buttons)) {
        QPushButton* button = box.addButton(ButtonCaption(id), QMessageBox::ActionRole);
        ids.insert(button, id);
        // With no default asked for, the first button gets it, as ids holds one entry just after
        // the first insert.
        if (defaultButton ? id == defaultButton : ids.size() == 1)
            box.setDefaultButton(button);
        // For MB_YESNO and MB_ABORTRETRYIGNORE the escape id is 0, which matches no button, so
        // none is set.
        if (id == MessageBoxEscapeId(buttons))
            box.setEscapeButton(button);
    }
    ExecModal(box);

    if (box.clickedButton() && ids.contains(box.clickedButton()))
        return ids.value(box.clickedButton());
    // Closed without a button: what Esc gives, or for the sets Esc cannot close, the refusal.
    if (const int escape = MessageBoxEscapeId(buttons))
        return escape;
    // Reached, for example, when a responder leaves the box open and ExecModal rejects it:
    // MB_YESNO then gives IDNO, MB_ABORTRETRYIGNORE gives IDABORT.
    return buttons == MB_YESNO ? IDNO : IDABORT;
}
