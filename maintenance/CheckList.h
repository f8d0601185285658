#pragma once
// The check lists of the rights and group dialogs: a list of check boxes in columns, each item
// ticked or not and enabled or not. A disabled item is greyed and keeps its tick.
#include <QListWidget>
#include <QString>

class TCheckList : public QListWidget {
    Q_OBJECT
public:
    TCheckList(QWidget* parent, int columns);

    void AddItem(const QString& caption);
    bool Ticked(int index) const;
    void SetTicked(int index, bool ticked);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);
    // Ticked and enabled: what counts as chosen.
    bool Chosen(int index) const { return Ticked(index) && ItemEnabled(index); }

signals:
    // The user ticked or cleared an item.
    void ClickCheck(int index, bool ticked);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int Columns;
};
