#pragma once
// The income-tax brackets and the tax-free threshold, with a calculator that shows the tax of one
// amount and how it was found.
#include "payroll/core/IncomeTax.h"
#include "shell/BaseEditForm.h"

class QPushButton;
class TExEdit;
class TStringExGrid;

class TfrmPersonTaxRate : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmPersonTaxRate(QWidget* owner = nullptr);

    TExEdit* edtTotal;
    TStringExGrid* MainGrid;
    TExEdit* edtTax;
    QPushButton *bbSave, *btnCal, *btnExit;
    // The threshold read when the window opened; the calculator's.
    double Threshold = 0;

    void LoadBrackets();
    void btnCalClick();
    // Stores the threshold and replaces the brackets in one unit; false (with its message) when
    // the server refused them.
    bool bbSaveClick();

private:
    std::vector<TTaxBracket> GridBrackets() const;
};

// Shows the editor modally.
void ShowPersonTaxRate();
