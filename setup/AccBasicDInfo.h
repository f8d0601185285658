#pragma once
// The department card: adds, changes or shows one department (kind D).
#include "setup/AccBasicCard.h"

class TfrmAccBasicDInfo : public TfrmAccBasicSimpleCard {
    Q_OBJECT
public:
    explicit TfrmAccBasicDInfo(QWidget* owner = nullptr);
};

// The card on row recNo of the dataset in the mode; true when it saved.
bool ShowDepartmentCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet);
