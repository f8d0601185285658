#pragma once
// The month-end close and its reverse: one dialog in two modes, "C" closes the current period and
// "U" reopens the last one closed. Every condition is the server's to test.
#include "shell/BaseEditForm.h"

#include <QChar>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;

class TCheckOutForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TCheckOutForm(QWidget* owner = nullptr);

    QAction* ShowAction;
    QAction* OkAction;
    QAction* CloseAction;
    QGroupBox* Main_Group;
    QLabel* RecordLabel1;
    QLabel* RecordLabel2;
    QLabel* RecordLabel3;
    QLabel* RecordLabel4;
    QLabel* RecordLabel5;
    QPushButton* Ok_Button;
    QPushButton* Cancel_Button;

    void SetMode(QChar mode) { mode_ = mode; }
    // Fills the captions for the mode and shows the dialog modally.
    void PrepareCheckOut();
    void OkActionExecute();
    void CloseActionExecute();
    void RunCloseMonth();

private:
    QChar mode_ = u'C';
};

// The menu's 期末结账 (mode 'C') and 反结账 (mode 'U'); the module number is not kept.
void ShowCheckOut(int moduleNumber, QChar mode);
