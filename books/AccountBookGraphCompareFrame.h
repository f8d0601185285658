#pragma once
// The monthly comparison of one account: its debit and credit of each of the twelve months as a
// two-row table, drawn as a bar chart on request.
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class QLabel;
class TClientDataSet;
class TStringExGrid;

class TDrawBarCWForm : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TDrawBarCWForm(QWidget* owner = nullptr);
    ~TDrawBarCWForm() override;

    QLabel* Ptype_Label;
    QAction *tbGraph, *tbExit;
    std::unique_ptr<TStringExGrid> Pool_Grid;  // the chart's data grid
    std::unique_ptr<TClientDataSet> QueryExDataSet;
    QString AccountID;

    void SetupGrids();
    // 5041; false after the server's message when it refuses.
    bool LoadMonths();
    void FillGrids();
    void tbGraphClick();
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
};

void ShowDrawBarCW(const QString& accountId);
