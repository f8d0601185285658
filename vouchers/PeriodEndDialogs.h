#pragma once
// What the period-end dialogs share: the refusal before the books are opened, the wait cursor
// and the buttons disabled while the server works.
#include "platform/gui/BusyCursor.h"

#include <QWidget>

#include <array>

// Disables the buttons for its lifetime and enables them again afterwards.
template <class... TButtons>
class TButtonsDisabled {
public:
    explicit TButtonsDisabled(TButtons*... buttons) : buttons_{buttons...}
    {
        for (auto* button : buttons_)
            button->setEnabled(false);
    }
    ~TButtonsDisabled()
    {
        for (auto* button : buttons_)
            button->setEnabled(true);
    }
    TButtonsDisabled(const TButtonsDisabled&) = delete;
    TButtonsDisabled& operator=(const TButtonsDisabled&) = delete;

private:
    std::array<QWidget*, sizeof...(TButtons)> buttons_;
};

// True (after "系统还未开账，不能使用该模块！") while the account set's books are not opened.
bool RefuseBeforeBooksOpened();

class QPlainTextEdit;
// A read-only memo of advice without a border in its parent's colour; focusWatcher sees its
// events, so that the dialog can pass the focus on.
void MakeAdviceMemo(QPlainTextEdit* memo, const QString& text, QObject* focusWatcher);
