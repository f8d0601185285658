#pragma once
// The records of an asset's changes (TfrmFixChangeHistory, "固定资产变更记录") and devaluations
// (TfrmFixDevalueRecord, "减值准备变更记录"): listed with AAAABKO, the current period's record
// deleted with its voucher, a record's voucher shown.
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class TQueryDataSet;

class TfrmFixChangeHistory : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmFixChangeHistory(QWidget* owner = nullptr, QChar kind = u'C');
    ~TfrmFixChangeHistory() override;

    QAction *tbDel, *tbVoucher, *tbExit;
    const QChar Kind;
    QString FixID;

    void FillRecords();
    void tbDelClick() override;
    void tbVoucherClick();
    void MainGridDblClick() override;

private:
    void MarkRows(int rows);
    std::unique_ptr<TQueryDataSet> qdsRecords;
};

class TfrmFixDevalueRecord : public TfrmFixChangeHistory {
    Q_OBJECT
public:
    explicit TfrmFixDevalueRecord(QWidget* owner = nullptr) : TfrmFixChangeHistory(owner, u'D') {}
};

void ShowFixChangeHistory(const QString& fixId);
void ShowFixDevalueRecord(const QString& fixId);
