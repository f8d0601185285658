#pragma once
// "系统重建": collects the rebuild options, asks once more and has the server empty the open
// account set so that its books can be started again.
#include "shell/BaseEditForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

// The procedure's parameter values of the chosen options.
struct TRebuildChoice {
    int BeginPeriod = 1, BakDly = 1, Basicinfo = 1, ClearGD = 1, ClearGZ = 1, ClearCN = -1;
};

class TfrmAccSystemReBuildForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAccSystemReBuildForm(QWidget* owner = nullptr);

    // Every option at its initial state.
    void ResetOptions();
    TRebuildChoice Choice() const;

    QTabWidget* PageControl1;
    QCheckBox* Begin_Box;
    QCheckBox* Draft_Box;
    QCheckBox* Basic_Box;
    QCheckBox* cbx_Fix;
    QCheckBox* cbx_Wage;
    QComboBox* CnAtype_Box;
    QAction* OkAction;
    QAction* CloseAction;
    QPushButton* Ok_Button;
    QPushButton* Cancel_Button;

private:
    void OkActionExecute();
};

void ShowAccSystemReBuild();
