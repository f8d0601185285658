/*
 * Finds a toolbar item by name, shows it and keeps its text when caption is empty.
 */
#include "shell/QueryToolItems.h"

#include "shell/BaseQueryForm.h"

#include <QAction>

QAction* ShowToolItem(TfrmBaseQueryForm& window, const char* name, const QString& caption)
{
    QAction* item = window.ToolItem(QString::fromLatin1(name));
    if (!caption.isEmpty())
        item->setText(caption);
    item->setVisible(true);
    return item;
}
