#pragma once
// The dialog of one account's opening figures: the year's movements before the books start, the
// opening balance in the account's direction and the year's profit-and-loss movement, local and
// foreign. Saving writes them through the opening-balance procedure.
#include "shell/BaseEditForm.h"

class QGroupBox;
class QLabel;
class QPushButton;
class TExEdit;

class TFrmBeginData2 : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TFrmBeginData2(QWidget* owner = nullptr);

    QGroupBox *grpYear, *grpBegin, *grpProfitAndLoss;
    TExEdit *Debit_Edit, *Lend_Edit, *wDebit_Edit, *wLend_Edit, *Begin_Edit, *wBegin_Edit, *DlAll_Edit,
        *wDlAll_Edit;
    QLabel *lblLocal, *lblForeign, *Main_Label, *Waibi_Label;
    QPushButton *btnOK, *btnCancel;

    QString AccountID, AccountName, AccountDirection, WaibiName, WaibiFlat;
    // Year's debit, year's credit, opening balance, profit-and-loss movement, then the foreign four.
    double Figures[8] = {};
    bool CheckWaiBi = false;
    bool Modified = false;

    // Fills the boxes and enables those the account can take.
    void ShowFigures();
    void SaveBeginData2();
    void Cancel();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TExEdit* Box(int figure) const;
    void HideForeign();
};

// The dialog for one account; true when the figures were saved. The openings passed are in the
// account's direction.
bool EditBeginData2(const QString& accountId, const QString& accountName, const QString& direction,
                    double yearDebit, double yearCredit, double opening, double profitAndLoss,
                    double wYearDebit, double wYearCredit, double wOpening, double wProfitAndLoss,
                    bool foreign, const QString& currencyName, const QString& waibiFlat);
