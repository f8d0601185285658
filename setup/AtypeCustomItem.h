#pragma once
// The matrix of accounts against custom items: which items the voucher lines of each leaf
// account carry.
#include "shell/BaseEditForm.h"

#include <QStringList>

class QPushButton;
class TStringExGrid;

class TfrmAtypeCustomItem : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAtypeCustomItem(QWidget* owner = nullptr);

    TStringExGrid* GridMain;
    QPushButton* SetButton;
    QPushButton* ExitButton;
    bool ShowNames = true;  // F8 switches to the codes
    QStringList AccountIds;  // by row, from 1

    void LoadMatrix();
    void GridMainDblClick();
    void SetButtonClick();
    // Stores the row's items for its account (AAAABHN).
    void StoreRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void ShowAtypeCustomItem();
