/*
 * Gives the period-end dialogs a shared refusal message and the plain look of their advice texts.
 */
#include "vouchers/PeriodEndDialogs.h"

#include "shell/MessageForm.h"
#include "shell/SystemValues.h"

#include <QPlainTextEdit>

bool RefuseBeforeBooksOpened()
{
    if (!IsInitNotOver())
        return false;
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"),
                    QString(), QStringLiteral("stop"));
    return true;
}

void MakeAdviceMemo(QPlainTextEdit* memo, const QString& text, QObject* focusWatcher)
{
    memo->setPlainText(text);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    // A text edit paints its background in the viewport, so the colour role has to be set there.
    memo->viewport()->setBackgroundRole(QPalette::Window);
    memo->installEventFilter(focusWatcher);
}
