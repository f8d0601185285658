#pragma once
// Types any text (Chinese included) into a widget, one key event per character.
// QTest::keyClicks aborts on characters outside Latin-1 in this Qt version.
#include <QString>

class QWidget;

void TypeText(QWidget* widget, const QString& text);
