#pragma once
// The report list: the definitions (Tag 0: the four system statements, then the custom reports,
// which can be added, edited and deleted) or a report's saved reports (delete only).
#include "shell/BaseEditForm.h"

class QPushButton;
class TStringExGrid;

class TAutoDefRepDlg : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TAutoDefRepDlg(int tag, QWidget* parent = nullptr);

    TStringExGrid* MainGrid;
    QPushButton *btnAdd, *btnEdit, *btnDelete, *btnOK, *btnCancel;

    void LoadReportList(int tag);
    // The SelfID of the current row; 0 when it holds none.
    int CurrentSelfId() const;

private:
    void AcceptChosenRow();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();

    int ListTag;
};

// The SelfID chosen from the records of the tag; 0 when cancelled or the row holds none.
int ShowReportList(int tag);
