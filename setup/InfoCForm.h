#pragma once
// The business-unit card: adds, changes or shows one customer, supplier or both (kinds B, C,
// S), with its unit type, area and the short name taken from the full name when left blank.
#include "setup/AccBasicCard.h"

class QComboBox;

class TInfoCForm : public TfrmAccBasicCard {
    Q_OBJECT
public:
    explicit TInfoCForm(QWidget* owner = nullptr);

    TExEdit* UserCodeEdit;
    TExEdit* FullNameEdit_;
    TExEdit* NameEdit;
    TExEdit* EditPiyi;
    TExEdit* TaxEdit;
    TExEdit* AreaEdit;
    TExEdit* BankEdit;
    TExEdit* AddressEdit;
    TExEdit* TelEdit;
    TExEdit* FaxEdit;
    TExEdit* PostCodeEdit;
    TExEdit* PersonEdit;
    QComboBox* Price_Box;  // never shown
    QPlainTextEdit* CommentMemo;
    QComboBox* cbxUnitType;
    // isClient: 0 customer and supplier, 1 customer, 2 supplier, 4 and 5 store units.
    int UnitType = 0;
    QString AreaID;

    void cbxUnitTypeChange();

protected:
    TExEdit* FullNameEdit() const override { return FullNameEdit_; }
    TExEdit* PinyinEdit() const override { return EditPiyi; }
    void FillFromRow() override;
    void MakeReadOnly() override;
    int SaveToServer() override;
    QString StatusText(int status) const override;

private:
    bool CheckChangedUnit();
    bool filling_ = false;
};

// The card on row recNo of the dataset in the mode; true when it saved.
bool ShowUnitCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet);
