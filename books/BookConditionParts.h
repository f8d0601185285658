#pragma once
// What the books' condition dialogs share: the range of periods with the choice of unposted
// vouchers (kept as the first three saved conditions), the read-only picker boxes, the boxes of a
// typed account, Enter moving on, and the check that an auxiliary item was given.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QComboBox;
class QKeyEvent;
class QRadioButton;
class QWidget;
class TExEdit;

struct TConditionPeriods {
    QComboBox *Start = nullptr, *End = nullptr;
    QRadioButton *Excluded = nullptr, *Included = nullptr;

    // Both boxes on the current period.
    void ShowCurrentPeriod() const;
    // Condition01 to Condition03: the periods as numbers, and 1 when unposted vouchers count.
    QVariantList Slots() const;
    void Apply(const QStringList& conditions) const;
    // The chosen range and flag; false, after the message and with the focus on the start, when
    // the range runs backwards (the values are then left as they were).
    bool Read(int& start, int& end, int& includeUnposted) const;
};

// A read-only box whose button, double click and Enter run the picker; Enter then moves on.
TExEdit* MakePicker(TExEdit* edit, std::function<void()> pick);

// A box that takes a typed account code or full name: Enter or Tab on a typed text resolves it
// (resolve says so and keeps the focus when the text names nothing), and Enter then moves on;
// Enter on a blank box and a double click run the picker, which opens on what is typed.
void MakeTypedAccountBox(TExEdit* edit, std::function<bool()> resolve, std::function<void()> pick);

// Enter moves the focus to the dialog's next control; true when the key was Enter.
bool MoveOnEnter(QWidget& dialog, const QKeyEvent& event);

// False when the item's box is blank, after "客户条件不能为空，请选择客户！" (or the like of the
// kind) and with the focus on the box.
bool AuxItemGiven(TExEdit& edit, QChar letter);
