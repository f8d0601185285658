#pragma once
// Accounting periods: the twelve period rows kept by the server (method 5054), the process-wide
// period cache, the shared functions that turn periods into dates and dates into periods, and
// the period set-up dialog.
#include "shell/BaseEditForm.h"
#include <QString>

class QComboBox;
class QGroupBox;
class QPushButton;
class TClientDataSet;
class TStringExGrid;

// The dates of one period (1 to 12): the period ends the day before the next one starts. False
// for a period outside 1 to 12. Every call reloads the period rows from the server.
bool GetPeriodDates(int period, QString& startDate, QString& endDate);
// The period (1 to 12) that holds the date text, 0 when none; reloads the rows like GetPeriodDates.
int PeriodOfDate(const QString& dateText);
// The dates of the current period; false (and the login date twice) before the first period.
bool CurrentPeriodDates(QString& startDate, QString& endDate);
bool ClearPeriodCache();
// Makes sure the 12 period rows exist, without showing a window.
bool OpenPeriodSetup();
// The main menu's "会计期间": true after a save.
bool ShowPeriodSetup(int moduleNumber);

// The cache as the functions above left it (start dates 1 to 13, end dates 1 to 12; index 0 unused).
QString PeriodStartDate(int index);
QString PeriodEndDate(int index);

class TfrmAccCustomMonth : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAccCustomMonth(QWidget* owner = nullptr);
    ~TfrmAccCustomMonth() override;

    QComboBox* cbx1;
    TStringExGrid* GridMain;
    QPushButton* bbYes;
    QPushButton* bbExit;
    QPushButton* bbAutCreate;
    QGroupBox* GroupBox1;
    TClientDataSet* ClientDataSet;

    void PrepareWindow();
    void EnsurePeriodRows();
    void LoadPeriodCache();
    void FillPeriodGrid();
    bool CheckCurrentCell();
    void RecalcPeriodRows(bool fromDays);

    void bbYesClick();
    void bbExitClick();
    void bbAutCreateClick();
    void GridMainSelectCell(int col, int row, bool& canSelect);
    void GridMainExit();

    bool Changed() const { return changed_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetColumnWidths();
    void SetCellOptions(int col, int row);
    bool GridIsInOrder();
    bool CheckCell();
    bool SavePeriodRows();

    int iniover_ = 0;
    bool checking_ = false;  // a message of the check takes the focus from the grid
    bool changed_ = false;
};
