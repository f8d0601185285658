#pragma once
// The boxes of an asset card's first tab, as the addition card and the card family both lay them
// out: labels, boxes, the check box, the date picker and the method list, each named as the
// cards know it.
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QWidget;
class TExEdit;

struct TAssetCardBoxes {
    TExEdit *mkUserCode, *mkfullName, *mkTypeName, *mkStand, *mkDepartName, *mkAddMinus, *mkState;
    TExEdit *mkOriTotal, *mkHisdep, *REditLess, *mkNetValue, *mkStockPlace, *mkPvalrate, *mkPvalue;
    TExEdit *mkPMonth, *mkAMonth, *mkJobUnit, *mkMonthrate, *mkMonthdep, *mkDepatype;
    QCheckBox* CbxIsDec;
    QDateEdit* dtpDate;
    QComboBox* cbxDeptype;
    QLabel *lblPMonth, *lblAMonth, *lblJobUnit;
};

// Lays the boxes out on the page, with their length limits, the methods in the list and the
// choosing buttons of the category, department, add mode, use state and account boxes.
TAssetCardBoxes BuildAssetCardPage(QWidget* page);
// The labels of the months boxes and the workload unit's visibility for the selected method.
void ShowMethodLabels(const TAssetCardBoxes& boxes);
// Whether an account may take an asset's depreciation: one under the selling, overhead or
// financial expenses (its first two levels) or of the cost class (its top level).
bool IsDepreciationExpenseAccount(const QString& accountId);
