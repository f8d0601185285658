/*
 * Shows a month calendar whose year and month can also be typed, with a running clock below.
 * Changes go both ways: a selection in the calendar fills the fields through CalendarChanged, and
 * typing moves the calendar through MoveCalendar. Typing and the signal blockers keep the two
 * directions from triggering each other.
 */
#include "maintenance/carform.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>

namespace {

// Not empty, at most four characters, each of them "0" to "9".
bool IsShortDigitText(const QString& text)
{
    // Four characters at most keep toInt far from overflow and the year within the calendar's
    // 9999.
    if (text.isEmpty() || text.size() > 4)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

Tcarform::Tcarform(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("carform", QStringLiteral("电子日历"), {330, 300});
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    b.Add<QLabel>(this, "Label1", "年：", {10, 12, 24, 20});
    comyear = b.Add<QComboBox>(this, "comyear", QString(), {34, 10, 70, 22});
    comyear->setEditable(true);
    comyear->setCompleter(nullptr);  // every keystroke moves the calendar to the year typed so far
    // Only suggestions; the field is editable and takes other years.
    for (int year = 1995; year <= 2005; ++year)
        comyear->addItem(QString::number(year));
    b.Add<QLabel>(this, "Label2", "月：", {116, 12, 24, 20});
    commonth = b.Add<QComboBox>(this, "commonth", QString(), {140, 10, 56, 22});
    commonth->setEditable(true);
    commonth->setCompleter(nullptr);
    for (int month = 1; month <= 12; ++month)
        commonth->addItem(QString::number(month));
    b.Add<QLabel>(this, "Label3", "日：", {208, 12, 24, 20});
    lblDay = b.Add<QLabel>(this, "lblDay", QString(), {232, 12, 40, 20});
    car = b.Add<QCalendarWidget>(this, "car", QString(), {10, 40, 310, 190});
    car->setFirstDayOfWeek(Qt::Monday);
    car->setNavigationBarVisible(false);
    car->setMinimumDate(QDate(1, 1, 1));
    car->setMaximumDate(QDate(9999, 12, 31));
    pnlTime = b.Add<QLabel>(this, "pnlTime", QString(), {10, 238, 310, 22});
    pnlTime->setFrameShape(QFrame::Panel);
    pnlTime->setFrameShadow(QFrame::Sunken);
    pnlTime->setAlignment(Qt::AlignCenter);
    speedbutton2 = b.Add<QPushButton>(this, "speedbutton2", "当前日期", {130, 268, 90, 26}, &Tcarform::ShowToday);
    speedbutton1 = b.Add<QPushButton>(this, "speedbutton1", "退  出", {230, 268, 90, 26}, [this] { close(); });
    Timer1 = b.Add<QTimer>(this, "Timer1", QString(), TPlace(), &Tcarform::Timer1Timer);
    Timer1->setInterval(1000);

    connect(car, &QCalendarWidget::selectionChanged, this, &Tcarform::CalendarChanged);
    connect(car, &QCalendarWidget::currentPageChanged, this, &Tcarform::CalendarChanged);
    connect(comyear, &QComboBox::editTextChanged, this, &Tcarform::YearTyped);
    connect(commonth, &QComboBox::editTextChanged, this, &Tcarform::MonthTyped);
    // Key presses go to the widget that has the focus, so the edit fields inside the combo boxes
    // are watched as well.
    for (QObject* closesOnEsc : {static_cast<QObject*>(car), static_cast<QObject*>(comyear),
                                 static_cast<QObject*>(commonth), static_cast<QObject*>(comyear->lineEdit()),
                                 static_cast<QObject*>(commonth->lineEdit())})
        closesOnEsc->installEventFilter(this);
    FormCreate();
    // Comes after the signals are connected and the fields exist, since it fills them.
    ShowToday();
    Timer1->start();
}

void Tcarform::ShowToday()
{
    const QDate today = QDate::currentDate();
    CurrentYear = quint16(today.year());
    CurrentMonth = quint16(today.month());
    CurrentDay = quint16(today.day());
    car->setSelectedDate(today);
    car->setCurrentPage(today.year(), today.month());
    // Called directly because selecting the date already selected emits no signal, and the fields
    // could still hold a typed text such as "0".
    CalendarChanged();
}

void Tcarform::Timer1Timer()
{
    pnlTime->setText(QStringLiteral("当前时间: ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void Tcarform::CalendarChanged()
{
    // The change came from the fields themselves; writing back would disturb the text being typed.
    if (Typing)
        return;
    const QDate date = car->selectedDate();
    // Without the blockers setEditText would reach YearTyped and MonthTyped and move the calendar
    // again.
    const QSignalBlocker year(comyear), month(commonth);
    comyear->setEditText(QString::number(date.year()));
    commonth->setEditText(QString::number(date.month()));
    lblDay->setText(QString::number(date.day()));
}

// Runs on each keystroke: "2024" passes through the years 2, 20, 202 and 2024. A text that is
// empty or not all digits leaves the calendar alone.
void Tcarform::YearTyped(const QString& text)
{
    if (IsShortDigitText(text))
        MoveCalendar(text.toInt(), car->selectedDate().month());
}

void Tcarform::MonthTyped(const QString& text)
{
    if (IsShortDigitText(text))
        MoveCalendar(car->selectedDate().year(), text.toInt());
}

// A year or month the calendar cannot show (year 0, month 13) leaves it where it is.
void Tcarform::MoveCalendar(int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return;
    // Keeps the day within the new month: from 31 January 2023, month 2 gives min(31, 28) = 28.
    // The day does not return to 31 when a longer month follows.
    const QDate date(year, month, std::min(car->selectedDate().day(), first.daysInMonth()));
    // Both setters can emit signals that end in CalendarChanged, which would turn a typed "02"
    // into "2" at once. The day label is therefore set by hand afterwards.
    Typing = true;
    car->setSelectedDate(date);
    car->setCurrentPage(year, month);
    Typing = false;
    lblDay->setText(QString::number(date.day()));
}

void Tcarform::showEvent(QShowEvent* e)
{
    TfrmBaseEditForm::showEvent(e);
    const QSize screen = BaseFormScreenSize();
    // Centres on the screen: 1920 wide and a window of 330 give x = 795.
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

bool Tcarform::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        close();
        // Esc is used up here, so the calendar or combo box does not act on it too.
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, e);
}

void ShowCarform()
{
    Tcarform window;
    // Fills in the time before the window opens; the timer's first tick comes only after a second.
    window.Timer1Timer();
    ExecModal(window);
}
