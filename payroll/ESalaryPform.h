#pragma once
// The piece-rate records of one accounting month: their list, entered, changed and deleted one
// at a time or entered from a template, their amounts recomputed at the procedures' current
// prices, and the dialog of one record, whose amount follows its quantity and the other way round.
#include "shell/BaseEditForm.h"
#include "shell/BaseQueryForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class TClientDataSet;
class TExEdit;
class TProcedurePool;

// The record handed to the dialog.
struct TPieceSalaryRecord {
    int Id = 0, ProcedureId = 0;
    QString PersonID, EmployeeName, WorkTypeName, ProcedureName, Date;
    double UnitPrice = 0, Quantity = 0, Amount = 0;
};

class TESalaryPform : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TESalaryPform(QWidget* owner = nullptr);

    QAction *tbAdd, *tbEdit, *tbDel, *tbClass, *tbAll, *tbExit;
    QLabel* lblDate;
    QCheckBox* ckbCurrent;
    TClientDataSet* CW_GetSalaryPDataSet;
    int ModuleNumber = 0;
    quint16 Year = 0, Month = 0;
    QString PeriodStart, PeriodEnd;
    TPieceSalaryRecord Record;

    void InitPieceSalaryList();
    void LoadPieceRateRecords();
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void tbClassClick() override;
    void tbAllClick();
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    bool IsRecordRow(int row) const;
};

class TAddSalaryPform : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TAddSalaryPform(QWidget* owner = nullptr);
    ~TAddSalaryPform() override;

    TExEdit *cobname, *edtqty, *edtcost, *edttotal;
    QDateEdit* dtdate;
    QComboBox *cobworkk, *cobworko;
    QPushButton *btbyes, *btbno;
    TProcedurePool* Pool;
    QChar Mode = u'A';
    TPieceSalaryRecord Record;
    QString PeriodStart, PeriodEnd;
    bool Saved = false;

    // False when there is no procedure to choose (after its message): the dialog is not shown.
    bool SetupPieceSalaryDialog();
    void cobnameButtonClick();
    void edtqtyExit();
    void edttotalExit();
    void btbyesClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

void ShowPieceSalary(int module);
// The dialog of one record; it saves by itself. In mode "A" only the date and the period count.
void EditPieceSalary(QChar mode, const TPieceSalaryRecord& record, const QString& periodStart,
                     const QString& periodEnd);
