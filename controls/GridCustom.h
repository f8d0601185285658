#pragma once
// The column customisation dialog "自定义表格列": rename, hide and show the columns of one grid
// and keep the result as one of five styles of its layout.
#include <QDialog>

class QComboBox;
class TStringExGrid;
class TXpButton;

class TfrmGridCustom : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGridCustom(TStringExGrid& grid, QWidget* parent = nullptr);

    // Logical columns of CustomGrid.
    enum { colSerial = 0, colDefaultName = 1, colUserName = 2, colShow = 3, colColIndex = 4, colFixed = 5 };

    TStringExGrid* CustomGrid;
    QComboBox* cbxColSetup;
    TXpButton *btnRestore, *btnDefaultName, *btnShowAll, *btnShowLeast, *btnSave, *btnCancel, *btnUp,
        *btnDown;

    bool Reverted() const { return reverted_; }

    void DefaultNames();
    void ShowAll();
    void ShowLeast();
    void Save();
    void Restore();
    void ChangeStyle(int style);

private:
    void Fill();
    int RowOfColIndex(int colIndex) const;
    void SelectCell(int col, int row);
    void PutShownColumnsInOrder();

    TStringExGrid& grid_;
    bool reverted_ = false;
};

// Shows the dialog for the grid; true when the user reverted to the default layout.
bool ShowGridCustomDialog(TStringExGrid& grid);
