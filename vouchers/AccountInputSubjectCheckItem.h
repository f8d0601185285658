#pragma once
// The auxiliary items of one voucher line: department, employee, customer or supplier, project,
// quantity with price and amount, settlement with ticket number and date, and the account set's
// custom items, each offered when the line's account keeps it, and checked before the dialog
// accepts.
#include "setup/AccBaseArray.h"
#include "shell/BaseEditForm.h"
#include "vouchers/core/VoucherLineRec.h"

#include <QList>

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TExEdit;

class TfrmAsstAcnt : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAsstAcnt(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QWidget *pnlDepartment, *pnlEmployee, *pnlCustomer, *pnlSupplier, *pnlMType, *pnlQty, *pnlJType;
    TExEdit *edtDepartment, *edtEmployee, *edtCustomer, *edtSupplier, *edtMType;
    TExEdit *edtQty, *edtPrice, *edtTotal;
    QRadioButton *rdbDebit, *rdbLend;
    TExEdit *edtJType, *edtBillNo;
    QDateEdit* dtpJDate;
    QGroupBox* grpCustom;
    QScrollArea* sbCustom;
    QPushButton *btnOk, *btnCancel;

    bool Editable = true;
    bool WithSettleAndCustom = false;
    TAsstAcnt Items;
    int FocusItem = 0;
    QString AccountID;
    int CustomItemCount = 0;
    TAccBaseArray SelectResult;
    QString ProjectClass;

    // One custom item shown: its number (1 to 16), data type, whether it must be filled, label
    // and box, in layout order.
    struct TCustomBox {
        int Item = 0;
        QString DataType, Name;
        bool Required = false;
        QLabel* Label = nullptr;
        TExEdit* Edit = nullptr;
    };
    QList<TCustomBox> CustomBoxes;

    bool LoadAccountItems();
    void CountCustomItems();
    void BuildCustomItems();
    bool SelectItem(QChar kind, const QString& text, QChar field);
    bool CheckItems();
    QString GetCustomItemText(int k) const;
    // The record as confirmed: the dialog's copy with the boxes read back.
    TAsstAcnt Result() const;

    void btnOkClick();
    void edtQtyExit();
    void edtPriceExit();
    void edtTotalExit();
    bool edtCustomItemExit(TExEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* AddPanel(const char* name, int height);
    TExEdit* AddLookup(QWidget* panel, const char* name, const QString& caption, QChar kind);
    void LookupButtonClick(TExEdit* box, QChar kind);
    // A typed code or full name: one record is taken without asking, several are offered in the
    // picker, and one that names nothing says so and keeps the focus. True when the box then
    // holds its record.
    bool ResolveTypedItem(TExEdit* box, QChar kind);
    void TakeChosenItem(TExEdit* box, bool chosen);
    // The id and name the box's record is kept in.
    QString* ItemIdOf(const TExEdit* box);
    QString* ItemNameOf(const TExEdit* box);
    bool HoldsChosenItem(const TExEdit* box);
    void LookupExit(TExEdit* box);
    const TCustomBox* CustomBoxOf(const QObject* box) const;
    QString CustomItemSelect;
};

// Opens the dialog on the account's items; true when confirmed, items then replaced. False
// (items unchanged) when the account cannot be read or the operator cancelled.
bool InputLineAuxItems(const QString& accountId, bool editable, bool withSettleAndCustom,
                       TAsstAcnt& items, int focusItem);
