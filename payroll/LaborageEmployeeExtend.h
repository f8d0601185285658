#pragma once
// The monthly wage sheet in its three modes: 0 entering and computing a month's wages, 1 the
// payroll list with its department summary, 2 the payslips. The sheet's figures live in its
// model (payroll/core/WageSheet.h); this window loads them from the server, shows them in its
// grids and wires the commands.
#include "payroll/core/IncomeTax.h"
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class TCale;
class TCallsInFlight;
struct TDataPacket;
class TWageSheet;

class TfrmInputPay : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    TfrmInputPay(int module, int mode, QWidget* owner = nullptr);
    ~TfrmInputPay() override;

    QAction *tbCompare, *tbAnalyse, *tbQuery, *tbSave, *tbStock, *tbExit;
    // The payroll list's summary by department (mode 1), over the same area as MainGrid.
    TStringExGrid* MainGrid_Dep;

    int ModuleNumber = 0;
    int Mode = 0;
    bool ModeNotEntry = false;
    bool ReadOnlySheet = false;
    bool HasData = false;
    bool Changed = false;
    bool TaxWorkOrder = true;
    double TaxInitTotal = 0;
    int Period = 0;
    QString StartDate, EndDate;
    std::vector<TTaxBracket> Brackets;
    std::unique_ptr<TWageSheet> Sheet;

    // Loads the month of the period and builds the grids.
    void OpenWageSheet(int period, const QString& startDate, const QString& endDate);

    // The commit of a cell being left; also after the formula run and before a save.
    void MainGridAfterEdit(int col, int row);
    void tbCompareClick();
    void tbQueryClick();
    void tbAnalyseClick();
    void tbStockClick();
    // Sends the month; false when the server refused an amount (nothing of it is stored then).
    bool SaveWageSheet();
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool LoadWageSheet();
    bool ReadAllocationMarker(bool& allocated);
    void LoadBrackets();
    bool LoadPayItems();
    bool LoadDepartments();
    bool LoadEmployees();
    bool LoadWageAmounts();
    void SendStoredAmounts(TCallsInFlight& run, int row, const QString& from, const QString& to, bool currentMonth,
                           bool& failed);
    void PlaceStoredAmounts(int row, TDataPacket packet, bool currentMonth);
    void OfferPreviousMonth();
    void BuildWageGrid();
    void ShowSheetRows();
    void ShowColumnTotals();
    void ShowSheetRow(int row);
    void BuildDepartmentGrid();

    std::unique_ptr<TCale> Cale;
};

// Asks the month and opens its sheet in the mode (see TfrmInputPay).
void ShowInputPay(int module, int mode);
