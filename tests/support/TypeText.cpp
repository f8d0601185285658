/*
 * Sends the widget a key press and release for each UTF-16 unit of the text, without waiting in
 * the event queue.
 */
#include "TypeText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        // 'a' gives 65 (Qt::Key_A); '.' or '中' gives 0 and travels only as the event's text.
        const int key = ch.isLetterOrNumber() && ch.unicode() < 128 ? ch.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}
