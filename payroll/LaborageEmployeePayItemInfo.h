#pragma once
// The list of the pay items: the fixed base-wage row, then every item of the server in its order,
// with adding, editing and deleting one item at a time.
#include "shell/BaseQueryForm.h"

#include <QList>

class QAction;

class TESalaryIform : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TESalaryIform(QWidget* owner = nullptr);

    QAction* tbAdd;
    QAction* tbEdit;
    QAction* tbDel;
    QAction* tbExit;
    int ModuleNumber = 0;
    // Per item row (sequence - 2): the item's id and order number.
    QList<int> ListBox1;
    QList<int> ListBox2;

    void LoadItems();
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    bool SaveItem(int id, const QString& name, QChar kind, const QString& state, QChar mode, int orderId,
                  const QString& subjectId);
    int ItemIndexOfRow(int row) const;
};

// Opens the list in the main window.
void ShowSalaryItem(int module);
