#pragma once
// The area card: adds, changes or shows one area (kind Z).
#include "setup/AccBasicCard.h"

class TfrmAccBasicZInfo : public TfrmAccBasicSimpleCard {
    Q_OBJECT
public:
    explicit TfrmAccBasicZInfo(QWidget* owner = nullptr);

protected:
    int SaveToServer() override;
};

// The card on row recNo of the dataset in the mode; true when it saved.
bool ShowAreaCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet);
