#pragma once
// The check equations of the statements: each row of the two grids is an equation whose left and
// right cell formulas must give the same amount, evaluated against the statements' working
// records (their last computed values). In-report equations belong to one statement; the
// cross-report ones (tag 0) name for each side the statement it reads.
#include "statements/core/CellOrder.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TStringExGrid;

class TfmReportRelationFormula : public QDialog {
    Q_OBJECT
public:
    TfmReportRelationFormula(int tag, bool inReport, QWidget* parent = nullptr);

    QLabel *Label1, *Label2;
    TStringExGrid *gdLeft, *gdRight;
    QComboBox* cbReport;
    QPushButton *btnCheck, *btnSave, *btnClose;

    // The working records and equations the mode needs; false when the dialog must not open.
    bool LoadEquations();
    // Both sides evaluated and compared; true when every equation balances (a message either
    // way, none after a formula error).
    bool CheckEquations();
    // The equations stored in place of the tag's; false (shown) when the server refused them.
    bool SaveEquations();
    void InsertEquationRow(TStringExGrid* grid);
    void DeleteEquationRow(TStringExGrid* grid);

    const int Tag;
    const bool InReport;
    // The working records of the balance sheet, the income statement and the profit
    // distribution (row i holds value row i, columns 1 to 26).
    TPlainFormulaTable Reports[3] = {TPlainFormulaTable(0, 0), TPlainFormulaTable(0, 0), TPlainFormulaTable(0, 0)};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The check runs once as the dialog is first shown.
    void showEvent(QShowEvent* event) override;

private:
    bool LoadWorkingRecord(int index);
    void SetEquationRows(int rows);
    void EvaluateSide(TStringExGrid& grid);
    void PlaceChooser(TStringExGrid* grid, int row);
    void CommitChooser();
    void HideChooser();
    bool ChooserKey(int key, Qt::KeyboardModifiers modifiers);

    TStringExGrid* ChooserGrid = nullptr;
    int ChooserRow = 0;
    bool Checked = false;
};

// Opens the check equations of the statement (in-report: -1, -2 or -4) or those between the
// statements (inReport false), checked once at once.
void ShowReportRelationFormula(int reportTag, bool inReport);
