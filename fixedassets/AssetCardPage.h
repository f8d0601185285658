#pragma once
// The boxes of an asset card's first tab, as the addition card and the card family both lay them
// out: labels, boxes, the check box, the date picker and the method list, each named as the
// cards know it.
#include "fixedassets/core/CardValues.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QEvent;
class QLabel;
class QObject;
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

// The first tab as a card works it: the boxes, the keys behind the chosen names, and the figures
// the card routines derive as the boxes are entered and left. The addition card and the card
// family each derive for their own member.
class TAssetCardPage : public TAssetCardBoxes {
public:
    explicit TAssetCardPage(TCardMember member) : Member(member) {}
    virtual ~TAssetCardPage() = default;

    // Remembered on entry to a box and by the derivation from the net value.
    TCardValues Values;
    bool ReadOnly = false;
    int FixTypeID = 0, DepartmentID = 0, Addminus = 0, StateID = 0;
    QString DepartmentSelfID, Depatypeid;

protected:
    // The value boxes into the record the card routines work on, and back.
    TCardValues& CardValues();
    void TakeCardValues();
    void Derive(QChar mode);
    void Recalc();
    void CheckMonths();
    // The method list changed: its labels, the months checked and the figures again.
    void MethodChanged();
    void BoxEntered(QObject* box);
    void BoxLeft(QObject* box);
    // The category, department, add mode, use state and account boxes choose from a list.
    bool IsChooser(const QObject* box) const;
    // The category, add mode or use state from the fixed-asset lists, or the department.
    void ChooseListedItem(TExEdit* box);
    void ChooseDepartment();
    // Each card's own choice: its guard, and its account choice.
    virtual void ChooseItem(TExEdit* box) = 0;
    // Entering and leaving the value boxes, and a double click or Enter on a choosing box (the
    // card's choice); true when the event is used up.
    bool CardBoxEvent(QObject* watched, QEvent* e);

private:
    TCardMember Member;
};
