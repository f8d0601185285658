#pragma once
// The asset addition card: one fixed asset entered or corrected (a new asset of the year, an
// opening asset, or a stored card edited or only viewed), with its attached equipment on a second
// tab, its live depreciation figures, and for an addition that is not an opening asset the
// voucher that the server makes from the card before it is saved.
#include "fixedassets/AssetCardPage.h"
#include "shell/BaseEditForm.h"
#include "vouchers/core/VoucherLineRec.h"

#include <QDate>
#include <functional>

class QPushButton;
class QTabWidget;
class TClientDataSet;
class TStringExGrid;

// What the card hands back to its caller: all zero and empty when nothing was saved.
struct TFixCardResult {
    int BillID = 0;
    QString CodeName, LongName, Stand;
    double Date = 0;
    QString Pmonth, OriTotal, Hisdep, Pvalrate;
    int Period = 0;
};

class TfrmFixAddEdit : public TfrmBaseEditForm, public TAssetCardPage {
    Q_OBJECT
public:
    explicit TfrmFixAddEdit(QWidget* parent = nullptr);
    ~TfrmFixAddEdit() override;

    QTabWidget* PageControl1;
    TStringExGrid* sgdFixing;
    QPushButton *bbYes, *bbCancel, *bbVoucher;
    TClientDataSet *cdsFixAdd, *cdsName;

    int BillID = 0;
    bool IsOpening = false;
    // The depreciation account's auxiliary items: unit, department, employee, project, the
    // quantity on the side of the direction, and the amount.
    TAsstAcnt AuxItems;
    int AcountCode = 0;
    int Period = 0;
    int CurrentPeriod = 0;
    int VoucherWindowState = 0;
    // The stored figures, for the unchanged tests of the voucher.
    long double StoredOriTotal = 0, StoredHisdep = 0;
    int StoredAddminus = 0;
    TFixCardResult Result;

    // Initialisation before the card is shown.
    void Init(int billId, bool readOnly, bool isOpening);
    void cbxDeptypeChange();
    void bbYesClick();
    void bbCancelClick();
    void bbVoucherClick();
    void ChooseItem(TExEdit* box) override;
    void ChooseAccount();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void ClearCard();
    // The stored card's auxiliary items, from its row's fields.
    void LoadAuxItems(const std::function<QString(const char*)>& text,
                      const std::function<double(const char*)>& number);
    void ApplyReadOnly();
    void LoadCard();
    QString LookUpName(const QString& sql);
    void LoadEquipment();
    bool FirstChecks();
    bool SecondChecks();
    bool VoucherStep();
    bool Unchanged(bool withMode) const;
    int SaveCard();
    bool SaveEquipment(int billId);
    bool NormaliseEquipmentCell(int col, int row);
    int CallVoucherProcedure(bool remake, QString& error);
    QString DateText() const;
    int WholeDays(const QDate& date) const;

    bool Shown = false;
    int LastCol = 1, LastRow = 1;
};

// Runs the card for a new (BillID 0) or stored card, editable or read-only, an opening asset or
// not, and copies its result record into result.
void ShowFixAddEdit(int billId, bool readOnly, bool isOpening, TFixCardResult& result);
