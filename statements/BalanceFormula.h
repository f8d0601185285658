#pragma once
// The rounding balance formulas of a report: which cell must equal which formula once the
// amounts have dropped digits, and how many digits to drop. Stored per report (AAAAAGQ); handed
// to the report window when the user asks for the rounded report.
#include "statements/core/ReportCalculation.h"

#include <QDialog>

class QPushButton;
class QSpinBox;
class TStringExGrid;

class TfmBalanceFormula : public QDialog {
    Q_OBJECT
public:
    explicit TfmBalanceFormula(QWidget* parent = nullptr);

    TStringExGrid* gdData;
    QSpinBox* udDigital;
    QPushButton *btnOK, *btnSave, *btnExit;

    // The stored formulas and digits of the report key; an unreadable or missing row shows empty.
    void LoadFormulas(int key);
    // The grid's pairs with their blanks removed (written back into the grid), rows with a cell
    // or a formula only.
    QList<TBalancePair> CollectPairs();
    // Stores the pairs and digits of the key; false (shown) when the server refused them.
    bool SaveFormulas();
    void InsertDataRow();
    void DeleteDataRow();

    int Key = 0;

private:
    void SetDataRows(int rows);
    void NumberRows();
};

// Shows the rounding balance formulas of the report key; true for "舍位报表", with the pairs as
// stored text and the digits chosen.
bool ShowBalanceFormula(int key, QString& formulas, int& digits);
