#pragma once
// The formula check window: what the last calculation of a report counted of its accounts (or
// cash-flow items) in three grids: the records without sub-records used other than once for each
// figure kind, the records with sub-records that formulas use, and the codes that name no record.
#include <QDialog>

struct TFormulaCheck;
class QLabel;
class QPushButton;
class TStringExGrid;

class TfmFormulaCheckReport : public QDialog {
    Q_OBJECT
public:
    explicit TfmFormulaCheckReport(QWidget* parent = nullptr);

    QLabel* Label1;
    TStringExGrid* sgLeaves;
    QLabel* Label2;
    TStringExGrid* sgParents;
    QLabel* Label3;
    TStringExGrid* sgUnknown;
    QPushButton* btnClose;

    // The grids for the report: its count captions, the cash-flow statement's five columns.
    void Fill(const TFormulaCheck& check, int reportTag);
};

// Shows the check of the report modally.
void ShowFormulaCheckReport(const TFormulaCheck& check, int reportTag, QWidget* parent = nullptr);
