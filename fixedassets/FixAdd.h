#pragma once
// The asset operations list: one window for the additions ('A'), the opening entry ('A' with the
// opening flag), the decreases ('D') and the month's depreciation ('Z'). Additions and decreases
// open their cards and keep the rows in step with what the cards saved; the depreciation mode
// proposes each asset's amount from its card, takes the ticked rows through the run and asks the
// server for the run's voucher.
#include "shell/BaseQueryForm.h"
#include "shell/QueryDataSet.h"

#include <memory>

class QAction;
class TClientDataSet;

class TfrmFixAdd : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmFixAdd(QWidget* owner = nullptr, bool mdiChild = true);
    ~TfrmFixAdd() override;

    QAction *tbAdd, *tbEdit, *tbQuerySee, *tbDel, *tbAll, *tbCheck, *tbNoCheck, *tbDate, *tbExit;
    TClientDataSet *cdsFixAdd, *cdsExecSql;

    int ModuleNumber = 0;
    QChar Mode = u'A';
    bool Opening = false;
    int BooksStarted = 0;
    int RowCount = 0;
    int BatchNumber = 0;

    void InitFixAddList();
    void SetupListMode();
    void LoadOperationList(const QString& dateFrom, const QString& dateTo);

    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void tbQuerySeeClick();
    void tbDateClick();
    void tbAllClick();
    void tbCheckClick();
    void tbNoCheckClick();
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void UpdateCommands();

    // 0 saved, -1 refused (already depreciated), -2 the save failed.
    int DepreciateAsset(int assetId, int period, double amount, int units);

private:
    QString IdOf(int row) const;
    void SetAdditionRow(int row, const QString& id, const QString& code, const QString& name, const QString& stand,
                        const QString& date, const QString& months, const QString& cost, const QString& depreciation,
                        const QString& rate);
    void SetDecreaseRow(int row, const QString& id, const QString& code, const QString& name, const QString& mode,
                        const QString& date, const QString& cause);
    // Row preparation of the depreciation mode for the current record of cdsFixAdd; false when the
    // record makes no row.
    bool PrepareDepreciationRow(int row);
    void AppendRow();
    void RemoveCurrentRow();
    // The SQL text's first row into cdsExecSql; false when it has none.
    bool Lookup(const QString& sql);
    QString AuditedVoucherOf(const QString& sql);
    void EditAddition();
    void EditDecrease();
    void EditDepreciationAmount();
    void ToggleTick();
    // The assets already depreciated in the period, from one query for the whole run.
    QSet<QString> DepreciatedAssets(int period);
    // The run's procedure dataset, its parameters fetched once for the window's life.
    TQueryDataSet& LineProcedure();
    std::unique_ptr<TQueryDataSet> qdsFixDec;
};

// Opens the list in the main window.
void ShowFixAdd(int module, QChar mode, bool opening);
