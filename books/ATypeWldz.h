#pragma once
// Subject reconciliation: the voucher lines of one account over a date range with a running
// balance from the balance before the range, and the group numbers that tie the lines settling
// one another (a receivable and its payment), each stored on the server as it is given.
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class QLabel;
class TClientDataSet;

class TfrmATypeWldz : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmATypeWldz(QWidget* owner = nullptr);
    ~TfrmATypeWldz() override;

    QLabel *lblAType, *lblLastTotal;
    QAction *tbDistribution, *tbBillMode, *tbExit;
    std::unique_ptr<TClientDataSet> SubDataSet;  // the lines of 5040

    QString AccountID, StartDate, EndDate;
    int VoucherState = 0;
    int ThirdNumber = 0;  // given by the callers, kept for them
    QString SortKey = QStringLiteral("BillID");
    bool Changed = false;  // group numbers entered but not yet stored

    void SetupGrid();
    // The lines of the range with their balances; the number of lines (0 when there are none or
    // the opening figures cannot be read).
    int LoadDetailLines(const QString& accountId);
    void SaveGroupNumbers();
    void tbDistributionClick();
    void tbBillModeClick();
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose() override;

private:
    void FillLines();
    // The balance before the range through AAAAAOA; false after the message when it cannot be read.
    bool ReadOpening(double& opening);
    void FillBalances(int lines, double opening);
};

// Asks for the date range and lists the account's lines in a new window.
void ShowATypeWldz(const QString& accountId, int voucherState, int thirdNumber);
