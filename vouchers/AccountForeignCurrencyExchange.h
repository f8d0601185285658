#pragma once
// The exchange gain and loss of the current period: the server carries the difference the next
// period's rate makes on the foreign-currency accounts to the gain-and-loss account by one
// voucher, and can undo it for the period. The dialog opens only when foreign currency is in use
// and the rates of this period and the next are entered and differ.
#include "shell/BaseEditForm.h"

class QAction;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class THDSYForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit THDSYForm(QWidget* owner = nullptr);

    QAction* ShowAction;
    QAction* OkAction;
    QAction* CloseAction;
    QGroupBox* GroupBox1;
    QPushButton* Cancel_Button;
    QPushButton* Ok_Button;
    QPushButton* btnFHDSY;
    QPlainTextEdit* Memo1;

    // Keeps the current period; shows the dialog modally when foreign currency is used and the
    // rates allow a run.
    void PrepareHDSYForm();
    bool CheckExchangeRates();
    bool ExchangeAlreadyDone();
    void Ok_ButtonClick();
    void RunExchangeGainLoss();
    void btnFHDSYClick();
    void Cancel_ButtonClick();

protected:
    // The memo passes the focus on to the OK button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString period_;
};

// The menu's 汇兑损益.
void ShowHDSYForm();
