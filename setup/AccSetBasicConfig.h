#pragma once
// The basic-record rules dialog: for each kind of record whether its code or its full name may
// repeat, read from and written to the server.
#include "shell/BaseEditForm.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TClientDataSet;

class TfrmAccSetBasicConfig : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAccSetBasicConfig(QWidget* owner = nullptr);

    QTreeWidget* Object_TreeView;
    QGroupBox* Config_Group;
    QButtonGroup* ConfigItems;
    QLabel* Back_Label;
    QPushButton* SaveButton;
    QPushButton* CloseButton;
    TClientDataSet* BasicDataSet;

    int Position = 0;
    // 0 neither may repeat, 1 the code may repeat, 2 the full name may repeat; by tree position
    // (7 and 8 are kept as the server sends them).
    int Modes[9] = {};

    bool ReadRules();
    void ShowSelectedRule();
    void Object_TreeViewChange();
    void ChangeActionExecute();
    void SaveActionExecute();

protected:
    void showEvent(QShowEvent* event) override;
};

// Reads the rules and, when that succeeds, shows the dialog modally.
void ShowAccSetBasicConfig();
