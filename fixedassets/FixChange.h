#pragma once
// The lists of assets for change (TfrmFixChange, "固定资产变更") and for devaluation
// (TfrmFixDevalue, "固定资产减值准备"), and the tests both make before a card opens: a record of
// the kind in the period, whether the asset takes depreciation, whether it may be changed now.
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class TClientDataSet;
class TQueryDataSet;

// The list of every asset (AAAABKM over every period and department) into the dataset.
void LoadAssetList(TQueryDataSet& dataSet);
// Whether the asset has a record of the kind ('C' change, 'D' devaluation) in the period; an
// unanswered count counts as a record.
bool HasChangeRecordInPeriod(QChar kind, int period, const QString& fixId);
// True when the asset may not be changed or devalued now, after its message, if any.
bool IsChangeRefused(const QString& fixId);
bool AssetTakesDepreciation(const QString& fixId);
// The finished voucher of a record's voucher code; below 1 when there is none.
int GetRecordVoucherID(int voucherCode);
// Deletes the asset's record of the kind in the current period with its voucher; false after the
// refusal's message. The -101 message names the kind.
bool DeletePeriodChangeVoucher(const QString& fixId, QChar kind);
// The record's voucher in the voucher window; refused while the books take no asset vouchers.
void ShowRecordVoucher(int voucherCode);

class TfrmFixChange : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmFixChange(QWidget* owner = nullptr, QChar kind = u'C');
    ~TfrmFixChange() override;

    QAction *tbEdit, *tbHistory, *tbExit;
    int ModuleNumber = 0;
    const QChar Kind;

    void FillList();
    void tbEditClick() override;
    void tbHistoryClick();
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    QString CurrentId() const;
    std::unique_ptr<TQueryDataSet> qdsList;
};

// The devaluation list: the same window with its own columns, tests and messages.
class TfrmFixDevalue : public TfrmFixChange {
    Q_OBJECT
public:
    explicit TfrmFixDevalue(QWidget* owner = nullptr) : TfrmFixChange(owner, u'D') {}
};

void ShowFixChange(int module);
void ShowFixDevalue(int module);
