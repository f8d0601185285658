#pragma once
// The line editor of the cash journal, the bank journal and the bank statement: adds lines one
// after another or changes one, with the day serial rule, the date limits, the one-sided amount
// and the link to a picked voucher.
#include "shell/BaseEditForm.h"
#include "shell/CashierConditions.h"

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class TClientDataSet;
class TExEdit;
class TQueryDataSet;

class TfrmModifyDaily : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TfrmModifyDaily(int kind, int mode, const TDailyQueryCond& conditions, bool openingItems, int lineId,
                    QWidget* owner = nullptr);
    ~TfrmModifyDaily() override;

    QWidget *pnlSubject, *pnlDate, *pnlVoucher, *pnlSettlement, *pnlDetail;
    QLabel *labSubject, *labSubjectName, *Label1;
    QDateEdit* dtpDate;
    QSpinBox* edtSerialNO;
    QComboBox* cbPeriod;
    TExEdit *edtVoucherNO, *edtOtherSubject, *edtSettlementType, *edtHander, *edtSummary;
    QLineEdit *edtSettlementNo, *edtDebitTotal, *edtLendTotal;
    QPushButton *btnOk, *btnCancel;
    QCheckBox* chkContinue;
    std::unique_ptr<TClientDataSet> dstDailyAccount, cdsExecSql;
    std::unique_ptr<TQueryDataSet> qdsExe;

    double AmountOnEntering = 0;
    bool Touched = false;
    QString RememberedVoucherText, RememberedHanderText;
    bool OpeningItems = false;
    int LineID = 0;
    TDailyQueryCond Conditions;
    bool Modified = false;
    int Kind = 0, Mode = 1;
    int VoucherID = 0;
    QString PersonID, SettlementTypeID, RememberedSettlementText;

    bool InitJournalLineEditor();
    QString DefaultJournalDate();
    int ReadNextJournalSerial(const QString& date);
    bool LoadJournalLine();
    void ResetNewJournalLine();
    bool CheckJournalLineDate();
    bool CheckJournalLineAmounts();
    bool SaveJournalLine();
    void btnOkClick();
    // "数据已改变，是否存盘？" when modified; true when the dialog may close.
    bool FormCloseQuery();
    void VoucherButtonClick();
    void HanderButtonClick();
    void SettlementButtonClick();
    void SummaryButtonClick(const QString& typed);

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Changed();
    void DateChanged();
    void LeaveLookupBox(QLineEdit* box, QString& remembered, const std::function<void()>& clear,
                        const std::function<void()>& choose);
    QString DateText() const;
    int LinePeriod() const;
    // Reads one value of the first row of SQL text through cdsExecSql; nothing when it failed.
    std::optional<QString> QueryJournalValue(const QString& sql);
    bool CheckSerial();
    bool Closing = false;
};

// The editor over a new line (mode 1) or the line of lineId (mode 2); true when it closed with OK
// or anything changed while it was open, so that the caller loads its list again.
bool EditDailyLine(int kind, int mode, const TDailyQueryCond& conditions, bool openingItems, int lineId,
                   const QString& personId, const QString& personName);
