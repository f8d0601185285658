/*
 * Asks for a start and an end date and returns them as yyyy-MM-dd text. SelectDateRange chooses
 * the initial dates, runs the window and reads both pickers afterwards, while ResultCode tells
 * whether OK was pressed. OkAction and CloseAction set that code and then call done, which checks
 * the dates before the window may close. A range ticked as default is held in a static for the
 * life of the process, until a later call replaces it or ForgetDefaultDateRange clears it.
 */
#include "shell/SelectDateWindow.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/DateDialogs.h"
#include "shell/MessageForm.h"
#include "shell/PublicUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

struct TDefaultRange {
    bool Remembered = false;
    QDate Start, End;
};

TDefaultRange& DefaultRange()
{
    static TDefaultRange range;
    return range;
}

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Text that is no real date, such as "2024-02-30", falls back to today.
QDate DateOfText(const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed(), kDateFormat);
    return date.isValid() ? date : QDate::currentDate();
}

void ShowAsDate(QDateEdit* picker)
{
    picker->setCalendarPopup(true);
    // Affects the display alone, as in 2024年3月5日; the text exchanged with callers keeps
    // kDateFormat.
    picker->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
}

}  // namespace

TfrmSelectDateWindow::TfrmSelectDateWindow(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TfrmSelectDateWindow;
    TWindowBuilder b(this);
    b.Window("frmSelectDateWindow", QStringLiteral("选择日期段"), {440, 133});
    auto* icon = b.Add<QLabel>(this, "imgIcon", QString(), {16, 16, 32, 32});
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    b.Add<QLabel>(this, "Label1", QStringLiteral("开始日期"), {64, 18, 60, 20});
    b.Add<QLabel>(this, "Label2", QStringLiteral("结束日期"), {64, 50, 60, 20});
    DateTime1 = b.Add<QDateEdit>(this, "DateTime1", QString(), {130, 16, 200, 22});
    ShowAsDate(DateTime1);
    DateTime2 = b.Add<QDateEdit>(this, "DateTime2", QString(), {130, 48, 200, 22});
    ShowAsDate(DateTime2);
    CheckBox1 = b.Add<QCheckBox>(this, "CheckBox1", QStringLiteral("保存为默认值&S"), {64, 92, 140, 22});
    OK_Button = b.Add<QPushButton>(this, "OK_Button", QStringLiteral("确定"), {260, 90, 75, 25}, &T::OkAction);
    OK_Button->setDefault(true);
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("取消"), {345, 90, 75, 25},
                                       &T::CloseAction);
    // The filter sees a key before the picker does, so Escape works while a date is being edited.
    DateTime1->installEventFilter(this);
    DateTime2->installEventFilter(this);
    FormCreate();
}

void TfrmSelectDateWindow::ShowAction()
{
    // Done on showing rather than in the constructor, because centring uses the size the window
    // has at that moment.
    MoveToScreenCentre(*this);
    DateTime1->setFocus();
}

void TfrmSelectDateWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ShowAction();
}

void TfrmSelectDateWindow::OkAction()
{
    ResultCode = 0;
    done(QDialog::Accepted);
}

void TfrmSelectDateWindow::CloseAction()
{
    ResultCode = 1;
    done(QDialog::Rejected);
}

bool TfrmSelectDateWindow::DatesAreGood()
{
    return !IsBadDateText(DateTime1->date().toString(kDateFormat))
           && !IsBadDateText(DateTime2->date().toString(kDateFormat));
}

void TfrmSelectDateWindow::done(int result)
{
    if (!DatesAreGood()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("输入日期错误!"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        // Returning without QDialog::done keeps the window open for a correction.
        return;
    }
    // Closing by the title bar does not pass through CloseAction, so the cancel code is set here
    // too.
    if (result != QDialog::Accepted)
        ResultCode = 1;
    QDialog::done(result);
}

bool TfrmSelectDateWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        CloseAction();
        // Reporting the key as handled keeps the picker from acting on the same Escape.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool SelectDateRange(const QString& caption, QString& startDate, QString& endDate)
{
    TfrmSelectDateWindow dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    CurrentPeriodDatesOrLoginDate(startDate, endDate);
    QDate start = DateOfText(startDate), end = DateOfText(endDate);
    // A remembered range takes precedence over the period or login dates, and the box starts
    // ticked so that it stays remembered unless the user clears it.
    if (DefaultRange().Remembered) {
        dialog.CheckBox1->setChecked(true);
        start = DefaultRange().Start;
        end = DefaultRange().End;
    }
    dialog.DateTime1->setDate(start);
    dialog.DateTime2->setDate(end);
    ExecModal(dialog);
    // The texts receive the pickers' dates after a cancel as well, so callers must go by the
    // result.
    startDate = dialog.DateTime1->date().toString(kDateFormat);
    endDate = dialog.DateTime2->date().toString(kDateFormat);
    DefaultRange().Remembered = dialog.CheckBox1->isChecked();
    if (DefaultRange().Remembered) {
        DefaultRange().Start = dialog.DateTime1->date();
        DefaultRange().End = dialog.DateTime2->date();
    }
    return dialog.ResultCode == 0;
}

// Assigning a fresh value clears the flag and both dates together, so the next call starts from
// the period or login dates.
void ForgetDefaultDateRange() { DefaultRange() = TDefaultRange(); }
