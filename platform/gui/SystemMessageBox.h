#pragma once
// The standard message box: a caption, a text, one of the standard button sets and an icon; the
// result is the id of the button pressed. Shown with QMessageBox, with the button captions of
// the Chinese system box; a test's responder answers it (see Modal.h).

#include <QList>
#include <QString>

enum TMsgButtons : int {
    MB_OK = 0,
    MB_OKCANCEL = 1,
    MB_ABORTRETRYIGNORE = 2,
    MB_YESNOCANCEL = 3,
    MB_YESNO = 4,
    MB_RETRYCANCEL = 5,
};

enum TMsgIcon : int {
    MB_ICONNONE = 0,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = MB_ICONSTOP,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = MB_ICONWARNING,
    MB_ICONINFORMATION = 0x40,
};

enum TMsgResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

struct TSystemMessageRequest {
    QString Text;
    QString Caption;
    TMsgButtons Buttons = MB_OK;
    TMsgIcon Icon = MB_ICONNONE;
    int DefaultButton = 0;  // the id of the preselected button; 0 for the first
};

// Shows the box modally (through the responder when one is installed) and returns the id of the
// button pressed. A carriage return in the text starts a new line.
int ShowSystemMessageBox(const QString& text, const QString& caption, TMsgButtons buttons = MB_OK,
                         TMsgIcon icon = MB_ICONNONE, int defaultButton = 0);

// The button ids of a set, left to right.
QList<int> MessageBoxButtonIds(TMsgButtons buttons);
// The id that Esc and the close box give: IDOK for MB_OK, IDCANCEL for the sets with Cancel;
// 0 for MB_YESNO and MB_ABORTRETRYIGNORE, which only a button closes.
int MessageBoxEscapeId(TMsgButtons buttons);
