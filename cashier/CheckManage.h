#pragma once
// The cheque register ("支票管理"): the blank cheques of the bank accounts bought in number ranges,
// drawn, written off or voided, listed by bank, status and purchase dates; unused ones can be
// deleted (marked, never removed).
#include "setup/SubjectSelect.h"
#include "shell/BaseQueryForm.h"

#include <memory>

class QComboBox;
class QDateEdit;
class TClientDataSet;
class TExEdit;

class TFrm_checkmanage : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TFrm_checkmanage(int module, QWidget* owner = nullptr);
    ~TFrm_checkmanage() override;

    TExEdit* KivPickEdit1;
    QComboBox* ComboBox2;
    QDateEdit *Date1, *Date2;
    QAction *tbAdd, *tbEdit, *tbDel, *tbQuery, *tbExit;
    std::unique_ptr<TClientDataSet> ClientDataSet1;

    int ModuleNumber = 0;
    // The bank filter: the chosen bank account's id, empty for all banks.
    QString BankID;

    void SetupGrid();
    // Loads the register under the conditions; says so when the query failed.
    void RefreshList();
    void UpdateButtons();
    // The SELECT of the register under the window's conditions.
    QString ListSql() const;
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void ChooseBank();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString CurrentId() const;
};

void ShowCheckManage(int module);
