#pragma once
// A date box that takes a typed date as readily as a picked one: a click selects the part of the
// date under the pointer, so the digits typed replace it, and a separator ("-", "/", ".", a blank
// or 年/月/日) ends the part being typed and moves to the next, so "2026-1-5" and "20260105" both
// give 5 January 2026. Digits typed over the whole text start again at its first part.
#include <QDateEdit>

class TTypedDateEdit : public QDateEdit {
public:
    explicit TTypedDateEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the last digit completed its part and the box moved on by itself, so that a
    // separator typed next must not skip a part.
    bool movedOn_ = false;
};
