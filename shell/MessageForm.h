#pragma once
// The program's own message window: the caller names caption, text, a button set, option words
// and an icon as short texts and branches on the text that comes back ("myok", "mycancel" or
// "myignore"). The window sizes itself to its text and buttons.
#include "shell/BaseForm.h"

#include <QString>

class QLabel;
class QPushButton;

class TfrmMessageForm : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmMessageForm(QWidget* parent = nullptr);

    // Lays the window out for the arguments, shows it modally and returns the button's text.
    QString Execute(const QString& caption, const QString& text, const QString& buttons,
                    const QString& options, const QString& icon);
    // Lays the window out as Execute does, without showing it.
    void Prepare(const QString& caption, const QString& text, const QString& buttons,
                 const QString& options, const QString& icon);

    // Which button gets the focus first: 0 none chosen, 1 OK, 2 Cancel, 3 Ignore.
    int FocusChoice() const { return focusChoice_; }

    // Modal results of the three buttons.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;
    static constexpr int mrIgnore = 5;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void ChoosePicture(const QString& icon, const QString& text);
    void PlaceButtons(const QString& buttons, int windowWidth, int top);
    QString ResultText() const;

    QLabel* Image1;
    QLabel* Image2;
    QLabel* Image3;
    QLabel* Image4;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* IgnoreBtn;
    int focusChoice_ = 0;
};

// Creates a TfrmMessageForm, runs Execute with the five arguments and frees it again.
QString ShowMessageForm(const QString& caption, const QString& text, const QString& buttons,
                        const QString& options, const QString& icon);

// The standard message box with caption "提示" and the question icon; they return the standard
// button id of the button pressed.
int AskYesNo(const QString& text);
int AskYesNoCancel(const QString& text);
