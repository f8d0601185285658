/*
 * Carries the behaviour shared by the condition dialogs of the books, mostly as keyboard handling
 * hung on existing edit boxes through event filters. A filter turns Enter or a double click into a
 * picker or resolver call, then moves the focus by sending the widget a made-up Tab. The period
 * part translates between combo box indexes, which start at 0, and period numbers, which start at
 * 1. The saved conditions carry the numbers, so each crossing adds or subtracts one.
 */
#include "books/BookConditionParts.h"

#include "books/AuxiliaryBookCalls.h"
#include "controls/ExEdit.h"
#include "setup/SetupWidgets.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Clamping keeps the index taken from it within a box of twelve months: "15" gives period 12 and
// index 11, while "0" gives period 1 and index 0.
int PeriodOf(const QString& text)
{
    return std::clamp(StrToIntSafe(text), 1, 12);
}

bool IsEnter(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// As Tab does: the focus moves from the widget to the next control of its window.
void FocusNext(QWidget& widget)
{
    // The event can live on the stack because sendEvent delivers it before returning. It also
    // passes through the widget's event filters, which TTypedAccountKeys has to allow for.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&widget, &tab);
}

// Runs the picker of its box on Enter (then moves on) and on a double click.
class TPickerKeys : public QObject {
public:
    TPickerKeys(TExEdit* edit, std::function<void()> pick) : QObject(edit), Edit(edit), Pick(std::move(pick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool enter = event->type() == QEvent::KeyPress && IsEnter(*static_cast<QKeyEvent*>(event));
        // Other events go on to the base class, so the box keeps its ordinary handling of Tab,
        // focus and painting.
        if (watched != Edit || !(enter || event->type() == QEvent::MouseButtonDblClick))
            return QObject::eventFilter(watched, event);
        Pick();
        if (enter)
            FocusNext(*Edit);
        return true;
    }

private:
    TExEdit* Edit;
    std::function<void()> Pick;
};

// Resolves a typed account on Enter and Tab; Enter on a blank box and a double click pick one.
class TTypedAccountKeys : public QObject {
public:
    TTypedAccountKeys(TExEdit* edit, std::function<bool()> resolve, std::function<void()> pick)
        : QObject(edit), Edit(edit), Resolve(std::move(resolve)), Pick(std::move(pick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != Edit)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonDblClick) {
            Pick();
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto& key = *static_cast<QKeyEvent*>(event);
        const bool typed = !IsBlankStr(Edit->text());
        if (IsEnter(key)) {
            if (!typed)
                Pick();
            // The text is read again because the picker may just have filled a blank box. If it
            // was cancelled and the box is still blank, nothing is resolved and the focus stays.
            if (!IsBlankStr(Edit->text()) && Resolve()) {
                // The Tab sent by FocusNext comes back through this filter. The flag lets it pass
                // without a second Resolve, and the rollback clears it on leaving the block.
                const QScopedValueRollback resolved(Resolved, true);
                FocusNext(*Edit);
            }
            return true;
        }
        // A text that names no account keeps the focus (after the message) instead of being left.
        if ((key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) && typed && !Resolved && !Resolve())
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    TExEdit* Edit;
    std::function<bool()> Resolve;
    std::function<void()> Pick;
    bool Resolved = false;  // while Enter moves on from a text just resolved
};

}  // namespace

void TConditionPeriods::ShowCurrentPeriod() const
{
    const int period = PeriodOf(GetAccountPeriod());
    Start->setCurrentIndex(period - 1);
    End->setCurrentIndex(period - 1);
}

QVariantList TConditionPeriods::Slots() const
{
    // The order is fixed, as Apply reads the same three places back: March to May with unposted
    // vouchers is stored as 3, 5, 1.
    return {Start->currentIndex() + 1, End->currentIndex() + 1, Included->isChecked() ? 1 : 0};
}

void TConditionPeriods::Apply(const QStringList& conditions) const
{
    // QStringList::value gives an empty text for a missing entry, so a short list is no error; the
    // clamp still yields a valid month.
    Start->setCurrentIndex(PeriodOf(conditions.value(0)) - 1);
    End->setCurrentIndex(PeriodOf(conditions.value(1)) - 1);
    (StrToIntSafe(conditions.value(2)) == 1 ? Included : Excluded)->setChecked(true);
}

bool TConditionPeriods::Read(int& start, int& end, int& includeUnposted) const
{
    if (Start->currentIndex() > End->currentIndex()) {
        Notify(QStringLiteral("提示"), QStringLiteral("您选择的开始会计期间不能大于结束会计期间！"));
        Start->setFocus();
        return false;
    }
    start = Start->currentIndex() + 1;
    end = End->currentIndex() + 1;
    includeUnposted = Included->isChecked() ? 1 : 0;
    return true;
}

TExEdit* MakePicker(TExEdit* edit, std::function<void()> pick)
{
    edit->setReadOnly(true);
    edit->Button()->SetVisible(true);
    // The button's handler takes a copy of the picker, so this line must come before the next one,
    // which moves the original into the filter. The filter is a child of the edit and is deleted
    // with it.
    edit->OnButtonClick = [pick](QObject*) { pick(); };
    edit->installEventFilter(new TPickerKeys(edit, std::move(pick)));
    return edit;
}

void MakeTypedAccountBox(TExEdit* edit, std::function<bool()> resolve, std::function<void()> pick)
{
    edit->Button()->SetVisible(true);
    edit->OnButtonClick = [pick](QObject*) { pick(); };
    edit->installEventFilter(new TTypedAccountKeys(edit, std::move(resolve), std::move(pick)));
}

bool MoveOnEnter(QWidget& dialog, const QKeyEvent& event)
{
    if (!IsEnter(event))
        return false;
    // The Tab goes to the dialog itself, and Qt then moves on from whichever child has the focus.
    FocusNext(dialog);
    return true;
}

bool AuxItemGiven(TExEdit& edit, QChar letter)
{
    if (!IsBlankStr(edit.text()))
        return true;
    const QString word = AuxItemWord(letter);
    Notify(QStringLiteral("提示"), word + QStringLiteral("条件不能为空，请选择") + word + QStringLiteral("！"));
    edit.setFocus();
    return false;
}
