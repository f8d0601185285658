#include "shell/SelectDateWindow.h"

#include "platform/gui/Modal.h"
#include "shell/DateDialogs.h"
#include "shell/MessageForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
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

QDate DateOfText(const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed(), kDateFormat);
    return date.isValid() ? date : QDate::currentDate();
}

QDateEdit* NewPicker(QWidget* owner, const char* name, int top)
{
    auto* picker = new QDateEdit(owner);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
    picker->setGeometry(130, top, 200, 22);
    return picker;
}

}  // namespace

TfrmSelectDateWindow::TfrmSelectDateWindow(QWidget* owner) : TfrmBaseEditForm(owner)
{
    setObjectName(QStringLiteral("frmSelectDateWindow"));
    setWindowTitle(QStringLiteral("选择日期段"));
    setFixedSize(440, 133);
    auto* icon = new QLabel(this);
    icon->setGeometry(16, 16, 32, 32);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    auto* label1 = new QLabel(QStringLiteral("开始日期"), this);
    label1->setGeometry(64, 18, 60, 20);
    auto* label2 = new QLabel(QStringLiteral("结束日期"), this);
    label2->setGeometry(64, 50, 60, 20);
    DateTime1 = NewPicker(this, "DateTime1", 16);
    DateTime2 = NewPicker(this, "DateTime2", 48);
    CheckBox1 = new QCheckBox(QStringLiteral("保存为默认值&S"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(64, 92, 140, 22);
    OK_Button = new QPushButton(QStringLiteral("确定"), this);
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    OK_Button->setGeometry(260, 90, 75, 25);
    OK_Button->setDefault(true);
    Cancel_Button = new QPushButton(QStringLiteral("取消"), this);
    Cancel_Button->setObjectName(QStringLiteral("Cancel_Button"));
    Cancel_Button->setGeometry(345, 90, 75, 25);
    connect(OK_Button, &QPushButton::clicked, this, &TfrmSelectDateWindow::OkAction);
    connect(Cancel_Button, &QPushButton::clicked, this, &TfrmSelectDateWindow::CloseAction);
    DateTime1->installEventFilter(this);
    DateTime2->installEventFilter(this);
    FormCreate();
}

void TfrmSelectDateWindow::ShowAction()
{
    const QRect screen = QApplication::primaryScreen()->geometry();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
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
        return;
    }
    if (result != QDialog::Accepted)
        ResultCode = 1;
    QDialog::done(result);
}

bool TfrmSelectDateWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        CloseAction();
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
    if (DefaultRange().Remembered) {
        dialog.CheckBox1->setChecked(true);
        start = DefaultRange().Start;
        end = DefaultRange().End;
    }
    dialog.DateTime1->setDate(start);
    dialog.DateTime2->setDate(end);
    ExecModal(dialog);
    startDate = dialog.DateTime1->date().toString(kDateFormat);
    endDate = dialog.DateTime2->date().toString(kDateFormat);
    DefaultRange().Remembered = dialog.CheckBox1->isChecked();
    if (DefaultRange().Remembered) {
        DefaultRange().Start = dialog.DateTime1->date();
        DefaultRange().End = dialog.DateTime2->date();
    }
    return dialog.ResultCode == 0;
}

void ForgetDefaultDateRange() { DefaultRange() = TDefaultRange(); }
