#pragma once
// The project card: adds, changes or shows one project (kind M) with its person in charge and
// its indicator type.
#include "setup/AccBasicCard.h"

class QComboBox;

class TfrmAccBasicMInfo : public TfrmAccBasicSimpleCard {
    Q_OBJECT
public:
    explicit TfrmAccBasicMInfo(QWidget* owner = nullptr);

    TExEdit* EditZrr;
    QComboBox* CboBox_Zblx;
    QString PersonID;  // the person in charge (an employee's SelfID)

protected:
    void FillFromRow() override;
    void MakeReadOnly() override;
    QList<QPair<const char*, QString>> Texts() const override;
};

// The card on row recNo of the dataset in the mode; true when it saved.
bool ShowProjectCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet);
