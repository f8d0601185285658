#pragma once
// The bank bill register ("银行票据管理"): the company's bank bills with their counterparty, due
// date and amount, added, changed and deleted until each one is finished, and found by
// counterparty and whether finished or due.
#include "shell/BaseQueryForm.h"

#include <memory>

class TClientDataSet;
struct TTicketValues;

class TfrmTicket : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmTicket(int module, QWidget* owner = nullptr);
    ~TfrmTicket() override;

    QAction *tbAdd, *tbEdit, *tbDel, *tbSave, *tbQuery, *tbExit;
    std::unique_ptr<TClientDataSet> ClientDataSet;

    int ModuleNumber = 0;
    // The register's filters: a part of the counterparty (empty for all), the reference date of
    // the due bills ("YYYY-MM-DD", empty until the first search) and the finish filter.
    QString CounterpartyFilter;
    QString ReferenceDate;
    int FinishFilter = -1;

    void SetupGrid();
    // Loads the bills under the filters; says so when the server refused the list.
    void RefreshList();
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void tbSaveClick();
    void tbQueryClick();
    void MainGridDblClick() override;

private:
    // The bill id of the current row, 0 for a row without a bill.
    int CurrentId() const;
    TTicketValues RowValues(int row) const;
    bool RowFinished(int row) const;
    // Sends one write of a bill; false after the message when the server refused it.
    bool Send(const QString& op, int billId, const TTicketValues& values, int finish);
};

void ShowTicket(int module);
