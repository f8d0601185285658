/*
 * Shows check boxes in a fixed number of columns and reports the user's ticks through ClickCheck.
 * The methods that change items from code block the list's signals first, so a ClickCheck handler
 * can set or disable other items without being called again.
 */
#include "maintenance/CheckList.h"

#include <QResizeEvent>

namespace {
constexpr int kItemHeight = 20;
}

TCheckList::TCheckList(QWidget* parent, int columns) : QListWidget(parent), Columns(columns)
{
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    // itemChanged comes with the item, not its index, so row() looks the index up.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        emit ClickCheck(row(item), item->checkState() == Qt::Checked);
    });
}

void TCheckList::AddItem(const QString& caption)
{
    const QSignalBlocker quiet(this);
    auto* item = new QListWidgetItem(caption, this);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
}

bool TCheckList::Ticked(int index) const
{
    // The index must be that of an existing row, because item() returns null outside the list.
    return item(index)->checkState() == Qt::Checked;
}

void TCheckList::SetTicked(int index, bool ticked)
{
    const QSignalBlocker quiet(this);
    item(index)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool TCheckList::ItemEnabled(int index) const
{
    return (item(index)->flags() & Qt::ItemIsEnabled) != 0;
}

void TCheckList::SetItemEnabled(int index, bool enabled)
{
    const QSignalBlocker quiet(this);
    QListWidgetItem* entry = item(index);
    entry->setFlags(enabled ? entry->flags() | Qt::ItemIsEnabled : entry->flags() & ~Qt::ItemIsEnabled);
}

void TCheckList::resizeEvent(QResizeEvent* event)
{
    // With 3 columns a width of 304 gives cells of 100, while a width of 104 would give 33 and is
    // raised to 60, so fewer columns fit.
    setGridSize(QSize(qMax(60, (event->size().width() - 4) / Columns), kItemHeight));
    QListWidget::resizeEvent(event);
}
