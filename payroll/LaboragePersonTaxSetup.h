#pragma once
// What the income-tax run takes into the taxable base: the piece-rate wage and each pay item,
// with the tax-free threshold.
#include "shell/BaseQueryForm.h"

class QAction;
class TExEdit;

class TfrmPersonTaxSetup : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmPersonTaxSetup(QWidget* owner = nullptr);

    TExEdit* edtTotal;
    QAction *tbSave, *tbExit;
    int ModuleNumber = 0;

    void LoadItems();
    void edtTotalExit();
    // Stores the threshold, the piece-rate flag and every item's flag; false when one failed.
    bool SaveSettings();
    void tbSaveClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void ShowPersonTaxSetup(int module);
