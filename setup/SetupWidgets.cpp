#include "setup/SetupWidgets.h"

#include "controls/ExEdit.h"
#include "shell/BaseForm.h"
#include "shell/MainWindow.h"
#include "shell/MessageForm.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>

TExEdit* LimitedTo(TExEdit* box, int maxLength)
{
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QComboBox* WithItems(QComboBox* box, const QStringList& items)
{
    box->addItems(items);
    return box;
}

void WithoutDefaultButton(QWidget* window)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

bool Notify(const QString& caption, const QString& text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
    return false;
}

bool Confirm(const QString& caption, const QString& text)
{
    return ShowMessageForm(caption, text, QStringLiteral("myokcancel"), QString(), QString())
           == QLatin1String("myok");
}

bool AskToSaveCard(const QString& icon)
{
    return ShowMessageForm(QStringLiteral("是否保存才编辑的基本信息？"),
                           QStringLiteral("是：保存基本信息，继续录入。\r否：不保存基本信息，并退出。"),
                           QStringLiteral("myyesno"), QString(), icon)
           == QLatin1String("myok");
}

namespace {

// The frame around a window of that size, as large as the area allows, centred in the part of the
// area that is seen (never beyond its right or bottom edge); set before the frame shows, so that
// a window maximised on opening comes back to it too.
void PlaceInArea(const QMdiArea& area, QMdiSubWindow& frame, const QSize& content)
{
    const int border = frame.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &frame);
    const int title = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame);
    const QSize visible = area.viewport()->size();
    const QSize size = (content + QSize(2 * border, title + border)).boundedTo(visible);
    frame.setGeometry(std::max(0, (visible.width() - size.width()) / 2),
                      std::max(0, (visible.height() - size.height()) / 2), size.width(), size.height());
}

}  // namespace

void ShowInArea(QMdiArea* area, TfrmBaseForm* window)
{
    if (!area) {
        window->show();
        return;
    }
    // The window's own size (its design size, or more where its components need it); the frame
    // would otherwise shrink it to what its layout asks at least.
    const QSize wanted = window->size().expandedTo(window->minimumSizeHint());
    QMdiSubWindow* frame = area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself frees itself; its frame goes after it (once the events of the
    // moment have run, so that a frame being deleted is not closed again).
    QObject::connect(window, &QObject::destroyed, qApp, [frame = QPointer<QMdiSubWindow>(frame)] {
        QTimer::singleShot(0, qApp, [frame] {
            if (frame)
                frame->close();
        });
    });
    PlaceInArea(*area, *frame, wanted);
    frame->show();
}

void ShowAsChildWindow(TfrmBaseForm* window)
{
    ShowInArea(frmMainWindow ? frmMainWindow->MdiArea : nullptr, window);
}
