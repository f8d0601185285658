#pragma once
// The settlement-method card: adds, changes or shows one settlement method (kind J).
#include "setup/AccBasicCard.h"

class TfrmAccBasicJInfo : public TfrmAccBasicSimpleCard {
    Q_OBJECT
public:
    explicit TfrmAccBasicJInfo(QWidget* owner = nullptr);
};

// The card on row recNo of the dataset in the mode; true when it saved.
bool ShowSettlementCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet);
