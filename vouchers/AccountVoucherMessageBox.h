#pragma once
// The question a changed voucher window asks when it closes: save it, discard it, or stay.
#include "shell/BaseEditForm.h"

class QLabel;
class QPushButton;

class Tthreebutton_window : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit Tthreebutton_window(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QPushButton* bbSave;
    QPushButton* bbExit;
    QPushButton* bbCancel;
    int Answer = 0;

    void bbSaveClick(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// 1 save the voucher, 3 close without saving, 0 stay (Cancel, Esc or the close box).
int AskSaveVoucherOnClose();
