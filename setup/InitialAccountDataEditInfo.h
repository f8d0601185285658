#pragma once
// The dialog of one opening row of an account kept by auxiliary item: its department, supplier,
// employee, customer and project, its opening quantity and its ten figures. Saving writes the
// row through the server's opening-row procedure.
#include "shell/BaseEditForm.h"

#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class TExEdit;

// The items of a row in the order department, supplier, employee, customer, project.
inline constexpr int kBeginItemKinds = 5;

// One opening row as the window and the dialog pass it.
struct TBeginItemRow {
    int HstypeID = 0;
    QString ItemIDs[kBeginItemKinds], ItemNames[kBeginItemKinds];
    double Quantity = 0;
    // DEBITTTL00, LENDTTL00, DEBIT00, LEND00, DEBITLEND and the same five in foreign currency.
    double Figures[10] = {};
};

// The account the rows belong to.
struct TBeginItemAccount {
    QString AccountID, AccountName, Direction, AuxFlags, ProjectClass, WaibiName, WaibiFlat;
    bool CheckWaiBi = false;

    bool IsDebit() const;
};

class TFrmBeginData5 : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TFrmBeginData5(QWidget* owner = nullptr);

    QLabel *Main_Label, *Waibi_Label, *lblLocal, *lblForeign;
    QGroupBox *grpYear, *grpBegin, *grpProfitAndLoss, *grpItems;
    TExEdit *Debit_Edit, *Lend_Edit, *wDebit_Edit, *wLend_Edit, *Begin_Edit, *BeginQty_Edit, *wBegin_Edit,
        *DlAll_Edit, *wDlAll_Edit;
    TExEdit *Dtype_Edit, *Btype_Edit, *Etype_Edit, *Client_Edit, *Mtype_Edit;
    QPushButton *btnOK, *btnCancel;

    TBeginItemAccount Account;
    TBeginItemRow Row;
    QString EntryMode;  // "I" new row, "U" change

    // Fills the boxes and enables those the row can take.
    void ShowBeginData5Form();
    void SaveBeginData5();
    // The selector of one item kind (0 department … 4 project) for its box.
    void SelectItem(int kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TExEdit* ItemBox(int kind) const;
    void HideForeign();
    bool Refuse(const QString& message, QWidget* focus);
    bool ReadFigures(double (&figures)[10], double& quantity);
};

// Shows the row dialog; true once it has been shown.
bool EditBeginData5(const TBeginItemAccount& account, const TBeginItemRow& row, const QString& entryMode);
