/*
 * Puts a three-way question and returns the choice as a number. The three buttons share one
 * handler, which turns the sender into a code, stores it in Answer and closes the dialog.
 * AskSaveVoucherOnClose reads Answer afterwards, so a close that skips the handler yields the 0
 * set beforehand.
 */
#include "vouchers/AccountVoucherMessageBox.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

Tthreebutton_window::Tthreebutton_window(QWidget* parent) : TfrmBaseEditForm(parent)
{
    TWindowBuilder<Tthreebutton_window> b(this);
    b.Window("threebutton_window", QStringLiteral("凭证处理"), {372, 120});
    Image1 = b.Add<QLabel>(this, "Image1", QString(), {14, 14, 32, 32});
    Label1 = b.Add<QLabel>(this, "Label1", QStringLiteral("请选择对本凭证的处理, 按《ESC》键放弃本次处理！"),
                           {56, 22, 306, 20});
    bbSave = b.Add<QPushButton>(this, "bbSave", QStringLiteral("保存凭证(&S)"), {30, 72, 96, 28},
                                [this] { bbSaveClick(bbSave); });
    bbExit = b.Add<QPushButton>(this, "bbExit", QStringLiteral("废弃退出(&X)"), {138, 72, 96, 28},
                                [this] { bbSaveClick(bbExit); });
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("取消"), {246, 72, 96, 28},
                                  [this] { bbSaveClick(bbCancel); });
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    FormCreate();
}

void Tthreebutton_window::bbSaveClick(QObject* sender)
{
    // The codes 1 and 0 coincide with QDialog::Accepted and Rejected, but 3 is neither, so a test
    // for Accepted alone could not tell discarding from staying.
    Answer = sender == bbSave ? 1 : sender == bbExit ? 3 : 0;
    done(Answer);
}

void Tthreebutton_window::showEvent(QShowEvent* event)
{
    // The base class goes first, so its show handling cannot move the focus off Save afterwards.
    TfrmBaseEditForm::showEvent(event);
    if (bbSave->isEnabled() && bbSave->isVisible())
        bbSave->setFocus();
}

void Tthreebutton_window::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Returning here keeps Esc from the base class.
        done(Answer);
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

int AskSaveVoucherOnClose()
{
    Tthreebutton_window window(QApplication::activeWindow());
    window.Answer = 0;
    ExecModal(window);
    return window.Answer;
}
