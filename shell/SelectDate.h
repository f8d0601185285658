#pragma once
// The year-and-month dialog.
#include "shell/BaseEditForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TdlgSelectDate : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TdlgSelectDate(QWidget* owner = nullptr);

    // The year box and its up-down control are one spin box here (read-only text, 1990 to 2050).
    QSpinBox* udYear;
    QComboBox* cbMonth;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

// The year that locks the year box: only the month can be chosen.
inline constexpr quint16 kLockedYear = 0x55AA;

// Shows the dialog on today's year and month; with OK year and month receive the choice and the
// result is true, otherwise they receive today's year and month.
bool SelectYearMonth(quint16& year, quint16& month);
