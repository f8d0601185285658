#pragma once
// The employee card: adds, changes or shows one employee (kind E) with the department, the
// telephone, the address and the birthday.
#include "setup/AccBasicCard.h"

class QDateEdit;

class TfrmAccBasicEInfo : public TfrmAccBasicCard {
    Q_OBJECT
public:
    explicit TfrmAccBasicEInfo(QWidget* owner = nullptr);

    TExEdit* EditFull;
    TExEdit* EditCode;
    TExEdit* EditDarp;
    TExEdit* EditTel;
    TExEdit* EditAddr;
    QDateEdit* EditBDay;
    TExEdit* EditPiyi;
    TExEdit* EditUpLimit;  // never shown
    QPlainTextEdit* EditMemo;
    QString DepartmentID;
    // "YYYY-MM-DD"; "1900-01-01" stands for no birthday.
    QString BirthdayText = QStringLiteral("1900-01-01");

    void EditBDayChange();

protected:
    TExEdit* FullNameEdit() const override { return EditFull; }
    TExEdit* PinyinEdit() const override { return EditPiyi; }
    void FillFromRow() override;
    void MakeReadOnly() override;
    int SaveToServer() override;
};

// The card on row recNo of the dataset in the mode; true when it saved.
bool ShowEmployeeCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet);
