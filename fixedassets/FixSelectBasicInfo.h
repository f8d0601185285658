#pragma once
// The asset picker: one asset category ('C'), mode of addition or decrease ('A', mode 0 the
// addition modes, 1 the decrease modes, any other all), use state ('U') or asset card ('N')
// chosen from the list of its kind, where items may also be added and edited.
#include "fixedassets/FixBasic.h"
#include "setup/AccBaseArray.h"

class TfrmFixSelectBasicInfo : public TfrmFixBasic {
    Q_OBJECT
public:
    explicit TfrmFixSelectBasicInfo(QWidget* owner = nullptr);

    TClientDataSet* cdsDep;
    QString CodeName, LongName, SelfID;

    void SetKind(QChar kind) override;
    void LoadItems() override;
    void tbSelectClick();
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // The caller owns the picker and frees it.
    void FormClose() override {}

private:
    void LoadCards();
};

// The item chosen: CodeName (the asset code, kind 'N' only), LongName and SelfID (the IndexID,
// or the asset's BillID) all empty when nothing was chosen.
TAccBaseRecord SelectFixBasicInfo(QChar kind, int mode);
