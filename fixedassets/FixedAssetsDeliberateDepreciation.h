#pragma once
// The reversal of the current period's depreciation: one question, one server call, and the
// message of its status.
#include "shell/BaseEditForm.h"

class QFrame;
class QPushButton;

class TfrmFixedAssetsDeliberateDepreciation : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmFixedAssetsDeliberateDepreciation(QWidget* parent = nullptr);

    QFrame* Panel2;
    QPushButton *BitBtn4, *BitBtn3;

    void SetupDepreciationDialog(QChar mode);
    void BitBtn4Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// Runs the dialog of the mode ("F": the reversal).
void ShowDeliberateDepreciation(QChar mode);
