#pragma once
// Continuous voucher printing: the vouchers of a period, a voucher type and a range of numbers
// printed one after another as one document, each from a new page, through the voucher window's
// print templates.
#include "shell/BaseEditForm.h"

#include <QList>
#include <memory>

class QComboBox;
class QPushButton;
class TClientDataSet;
class TExEdit;
class TFormPrintClass;
class TPrintInfoCache;
class TfrmBill_AccountForm;
class TReportDocument;

class TprintcountForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TprintcountForm(QWidget* owner = nullptr);
    ~TprintcountForm() override;

    QComboBox *StartPeriod_Box, *cbVoucherType;
    TExEdit *edtStartNo, *edtEndNo;
    QPushButton *btnPrint, *btnRP, *btnClose;
    TClientDataSet* QueryDataSet2;
    // The hidden voucher window each voucher is loaded into and printed from, so the run prints
    // with the templates of the voucher window (they are kept under its caption).
    std::unique_ptr<TfrmBill_AccountForm> VoucherWindow;

    void FillVoucherTypes();
    void btnRPClick();
    void btnCloseClick();
    // Loads the voucher into the voucher window and prepares its print job there (with the
    // template given, when one is); null when the voucher cannot be loaded.
    std::unique_ptr<TFormPrintClass> PrepareVoucherJob(int billId, const TReportDocument* sharedTemplate,
                                                       TPrintInfoCache& infos);
    // Prints the vouchers as one document; a failure of the printing is shown.
    void PrintVouchers(const QList<int>& vouchers);
    // The vouchers of the period, type and number range the operator may see, by number.
    QList<int> VouchersOfRange(int period, int voucherType, int first, int last);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void OpenVoucherBatchPrint();
