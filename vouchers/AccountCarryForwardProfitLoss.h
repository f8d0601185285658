#pragma once
// The carry-forward of profit and loss: the server makes one voucher that brings every income
// and expense account of the period to zero against the current-year profit account; the
// dialog may have it posted at once and opens it for inquiry.
#include "shell/BaseEditForm.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TfrmAccountCarryForwardProfitLoss : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAccountCarryForwardProfitLoss(QWidget* owner = nullptr);

    QAction* ShowAction;
    QAction* OkAction;
    QAction* CloseAction;
    QGroupBox* GroupBox1;
    QLabel* RecordLabel1;
    QLabel* RecordLabel2;
    QLabel* RecordLabel3;
    QLabel* RecordLabel4;
    QLabel* RecordLabel5;
    QCheckBox* Jzsy_CheckBox;
    QPushButton* Ok_Button;
    QPushButton* Cancel_Button;

    // Fills the labels and shows the dialog modally.
    void PrepareCarryForward();
    void OkActionExecute();
    void CloseActionExecute();
    void RunCarryForward();
    // Runs the procedure and shows its refusal; true when it made the voucher (its id in status).
    bool ExecCarryForwardProc(int postFlag, const QString& date, int& status);
};

// The menu's 结转损益.
void ShowCarryForwardProfitLoss();
