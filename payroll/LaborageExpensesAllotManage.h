#pragma once
// The wage expense allocation of one wage month: the credit side (wages payable and the
// deductions booked to subjects of their own), the debit side by employee, by subject and by
// department (or typed by hand in manual mode), and the allocation voucher with its checks.
#include "shell/BaseQueryForm.h"
#include "vouchers/core/VoucherLineRec.h"

#include <QHash>

class QAction;
class QDateEdit;
class QGroupBox;
class TQueryDataSet;
class TExEdit;
struct TAccBaseRecord;

class TfmPayAllot : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfmPayAllot(QWidget* owner = nullptr);
    ~TfmPayAllot() override;

    QAction *tbDel, *tbStock, *tbJob, *tbBillMode, *tbDate, *tbExit;
    TExEdit* OpEdit;
    QDateEdit* DatePicker;
    QLabel* lblYM;
    QGroupBox *gbCredit, *gbDebit;
    TStringExGrid* MainGrid1;  // by employee
    TStringExGrid* MainGrid2;  // by subject, or the manual entry
    TStringExGrid* MainGrid3;  // by department
    TStringExGrid* MainGrid4;  // the credit side
    std::unique_ptr<TQueryDataSet> dstQuery;

    int ModuleNumber = 0;
    quint16 Year = 0, Month = 0;
    QString PeriodStart, PeriodEnd;
    QString HandlerID;
    int BillID = -1;
    QString Mode;
    double ActualTotal = 0;
    bool SheetSaved = false;
    double SheetTotal = 0;
    TAsstAcnt AuxItems;

    // Opens the wage month: the period, the totals and credit side, the debit side of the mode.
    void OpenMonth(quint16 year, quint16 month);
    void LoadTotalsAndCredit();
    void LoadByEmployee();
    // The handler chosen in the employee selector.
    void SetHandler(const TAccBaseRecord& employee);
    // A subject chosen for a manual row; false when refused.
    bool SetManualSubject(int row, const TAccBaseRecord& subject);
    void tbStockClick();
    void tbJobClick();
    void tbDateClick();
    // The allocation voucher; true when it was made.
    bool tbBillModeClick();
    void tbDelClick() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool ByEmployee() const;
    void SetPeriod(quint16 year, quint16 month);
    void ShowLayoutOfMode();
    void ShowDebitGrid(TStringExGrid* grid);
    void ChooseHandler();
    void ChooseManualSubject();
    void EmptyZeroManualRows();
    int DebitRows() const;
    bool HasDuplicateSubject() const;
    bool Balanced();
    QHash<QString, qint64> AmountsById(const QString& sql);
};

void ShowPayAllot(int module);
