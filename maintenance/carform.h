#pragma once
// The desk calendar of the help menu: a month calendar with weeks from Monday, the year and month
// boxes and the day label following it, and a clock updated every second.
#include "shell/BaseEditForm.h"

class QCalendarWidget;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

class Tcarform : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit Tcarform(QWidget* owner = nullptr);

    QComboBox *comyear, *commonth;
    QLabel *lblDay, *pnlTime;
    QCalendarWidget* car;
    QPushButton *speedbutton1, *speedbutton2;
    QTimer* Timer1;
    quint16 CurrentYear = 0, CurrentMonth = 0, CurrentDay = 0;

    // Sets the calendar and the boxes to today.
    void ShowToday();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CalendarChanged();
    // A typed year or month moves the calendar; a text that is no short digit text is ignored.
    void YearTyped(const QString& text);
    void MonthTyped(const QString& text);
    void MoveCalendar(int year, int month);
    bool Typing = false;
};

void ShowCarform();
