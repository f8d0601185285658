#pragma once
// The procedure pool of the piece-rate dialogs: every procedure of the account set in a hidden
// grid, the work types that have procedures in a drop-down list, the procedures of the chosen
// work type in another, and the chosen procedure's unit price in a box.
#include <QList>
#include <functional>
#include <QString>

class QComboBox;
class QDialog;
class QEvent;
class QObject;
class QWidget;
class TExEdit;
class TStringExGrid;

class TProcedurePool {
public:
    // Pool columns: work type name, work type id, procedure id, procedure name, unit price.
    enum { poolWorkType, poolWorkTypeId, poolProcedureId, poolProcedure, poolPrice };

    TProcedurePool(QWidget* owner, QComboBox* workTypes, QComboBox* procedures, TExEdit* unitPrice);

    TStringExGrid* PoolGrid;
    QList<int> WorkTypeIds, ProcedureIds;

    // Loads the pool and the work-type list; false after the message when there is no procedure.
    bool Load();
    // Lists the procedures of the work type, selects the first and shows its price.
    void FillProcedureChoices(int workTypeId);
    void ShowProcedurePrice(int procedureId);
    // Selects the work type (the first when it is not listed), lists its procedures and selects
    // the procedure (the first when it is not among them).
    void Select(int workTypeId, int procedureId);
    // The work type of a pooled procedure, -1 when it is not in the pool.
    int WorkTypeOf(int procedureId) const;
    int SelectedWorkTypeId() const;
    int SelectedProcedureId() const;

private:
    int Rows = 0;
    QComboBox* WorkTypes;
    QComboBox* Procedures;
    TExEdit* UnitPrice;
};

// The amount rule of a dialog's quantity, unit price and amount boxes as each is left: the
// amount follows the quantity with two decimals, the quantity follows the amount with the
// decimals of QuantityKind; at a price of "0" the amount is 0 and the focus goes to Cancel.
struct TAmountBoxes {
    TExEdit* Quantity;
    TExEdit* UnitPrice;
    TExEdit* Amount;
    QWidget* Cancel;
    int QuantityKind;

    void QuantityLeft();
    void AmountLeft();

private:
    // False after "单件工价为0，总价为0" (or with a box empty): nothing more follows.
    bool PriceGiven(const QString& typed);
};

// The keys and exits the record dialog and the template line dialog share: leaving the quantity
// or the amount applies the amount rule; Escape cancels; Enter in an empty employee box (or the
// date) opens the chooser, in the work types goes to the procedures, in the procedures to the
// quantity, elsewhere to the next box. True when the event was the dialog's.
struct TPieceDialogKeys {
    QDialog* Dialog;
    TExEdit* Employee;
    QWidget* Date;  // none in the template line dialog
    QComboBox* WorkTypes;
    QComboBox* Procedures;
    TAmountBoxes Amounts;
    std::function<void()> ChooseEmployee;

    bool Handle(QObject* watched, QEvent* event) const;
};

// The employee chooser of the dialogs: true when one was chosen; his name, SelfID and code.
bool ChooseEmployee(QString& name, QString& personId, QString& code);
