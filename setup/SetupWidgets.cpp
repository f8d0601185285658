#include "setup/SetupWidgets.h"

#include "controls/ExEdit.h"
#include "shell/BaseForm.h"
#include "shell/MainWindow.h"
#include "shell/MessageForm.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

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

void ShowAsChildWindow(TfrmBaseForm* window)
{
    if (frmMainWindow && frmMainWindow->MdiArea) {
        QMdiSubWindow* frame = frmMainWindow->MdiArea->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
    } else {
        window->show();
    }
}
