/*
 * Puts the print code's dialogs and messages through the platform's modal helpers; callers give
 * the caption first, the message box takes the text first, and only an OK answer counts as
 * confirmation.
 */
#include "controls/print/PrintModal.h"

#include <QString>

#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"

int PrintExecModal(QDialog& dialog) { return ExecModal(dialog); }

bool PrintConfirm(const QString& caption, const QString& text)
{
    return ShowSystemMessageBox(text, caption, MB_OKCANCEL) == IDOK;
}

void PrintInform(const QString& caption, const QString& text)
{
    ShowSystemMessageBox(text, caption, MB_OK, MB_ICONINFORMATION);
}

void PrintWarn(const QString& caption, const QString& text)
{
    ShowSystemMessageBox(text, caption, MB_OK, MB_ICONWARNING);
}

void PrintFail(const QString& text)
{
    ShowSystemMessageBox(text, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
}
