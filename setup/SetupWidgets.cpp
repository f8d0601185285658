#include "setup/SetupWidgets.h"

#include "controls/ExEdit.h"
#include "shell/MainWindow.h"
#include "shell/MessageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

template <class T>
T* Placed(T* widget, const char* name, const QRect& rect)
{
    if (name && *name)
        widget->setObjectName(QLatin1String(name));
    widget->setGeometry(rect);
    return widget;
}

}  // namespace

TExEdit* PlaceEdit(QWidget* parent, const char* name, int maxLength, const QRect& rect)
{
    auto* edit = Placed(new TExEdit(parent), name, rect);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QLabel* PlaceLabel(QWidget* parent, const QString& caption, const QRect& rect, const char* name)
{
    return Placed(new QLabel(caption, parent), name, rect);
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& caption, const QRect& rect)
{
    auto* button = Placed(new QPushButton(caption, parent), name, rect);
    button->setAutoDefault(false);
    return button;
}

QCheckBox* PlaceCheck(QWidget* parent, const char* name, const QString& caption, const QRect& rect)
{
    return Placed(new QCheckBox(caption, parent), name, rect);
}

QComboBox* PlaceCombo(QWidget* parent, const char* name, const QStringList& items, const QRect& rect)
{
    auto* box = Placed(new QComboBox(parent), name, rect);
    box->addItems(items);
    return box;
}

QGroupBox* PlaceGroup(QWidget* parent, const QString& caption, const QRect& rect)
{
    return Placed(new QGroupBox(caption, parent), "", rect);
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
