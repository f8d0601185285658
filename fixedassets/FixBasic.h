#pragma once
// The list window of one kind of asset basic item (categories 'C', modes of addition and
// decrease 'A', use states 'U'): its items as the server delivers them, added, edited and deleted
// through the item dialog. The asset picker (FixSelectBasicInfo) is this list with its selection
// flag on.
#include "shell/BaseQueryForm.h"

class QAction;
class TClientDataSet;

class TfrmFixBasic : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmFixBasic(QWidget* owner = nullptr, bool mdiChild = true);
    ~TfrmFixBasic() override;

    QAction *tbAdd, *tbEdit, *tbDel, *tbSelect, *tbExit;
    TClientDataSet* CW_FixbasicDataSet;

    int ModuleNumber = 0;
    QChar Kind = u'C';
    int ItemRows = 0;
    // On in the picker: the list then offers only the modes of its mode filter.
    bool Selecting = false;
    int Mode = -1;

    // Caption, title and columns of the kind.
    virtual void SetKind(QChar kind);
    virtual void LoadItems();
    // The add dialog once: 1 when an item was added.
    int AddStep();
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // Edit and delete (and the picker's select) only on a row with a row number.
    virtual void UpdateCommands();

protected:
    void resizeEvent(QResizeEvent* e) override;
    // The row-number column 35 wide; the others share the grid's width less 65.
    void SizeColumns();
    // The hidden values of a row.
    QString IndexIdOf(int row) const;
    void SetItemRow(int row, const QString& name, int ntype, const QString& accountName,
                    const QString& accountId, const QString& indexId);
    void FinishRows(int rows);
    // Whether the picker's mode filter keeps the item.
    bool Listed(int ntype) const;
};

// Opens the list of the kind in the main window.
void ShowFixBasic(int module, QChar kind);
