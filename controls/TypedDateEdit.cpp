#include "controls/TypedDateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool IsDateSeparator(const QString& text)
{
    static const QString separators = QStringLiteral("-/. 年月日");
    return text.size() == 1 && separators.contains(text);
}

}  // namespace

TTypedDateEdit::TTypedDateEdit(QWidget* parent) : QDateEdit(parent)
{
    lineEdit()->installEventFilter(this);
}

void TTypedDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (IsDateSeparator(event->text())) {
        if (!movedOn_ && currentSectionIndex() + 1 < sectionCount()) {
            setCurrentSectionIndex(currentSectionIndex() + 1);
            setSelectedSection(currentSection());
        }
        movedOn_ = false;
        event->accept();
        return;
    }
    // With the whole text selected (the focus given back after a question, Ctrl+A) no single
    // digit makes a date, so typed digits would be dropped: typing starts again at the first part.
    if (event->text().size() == 1 && event->text()[0].isDigit() && lineEdit()->hasSelectedText()
        && lineEdit()->selectedText() == lineEdit()->text()) {
        setCurrentSectionIndex(0);
        setSelectedSection(currentSection());
        movedOn_ = false;
    }
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    movedOn_ = currentSectionIndex() != before;
}

bool TTypedDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = QDateEdit::eventFilter(watched, event);
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease
        && !lineEdit()->hasSelectedText()) {
        setSelectedSection(currentSection());
        movedOn_ = false;
    }
    return handled;
}
