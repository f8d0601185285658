#pragma once
// The picker of one voucher maker by name, from the operators of the account set.
#include "shell/BaseEditForm.h"

#include <QStringList>
#include <memory>

class QListWidget;
class QPushButton;
class TClientDataSet;

class Tzz_frmAccGetOperator : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit Tzz_frmAccGetOperator(QWidget* owner = nullptr);
    ~Tzz_frmAccGetOperator() override;

    QListWidget* lbOperator;
    QPushButton *btnOk, *btnCancel;
    std::unique_ptr<TClientDataSet> dstGetOperator;
    QStringList OperatorIDs;  // entry i is the PersonID of name i
    bool IncludeSelf = false;

    // Lists every operator but the administrator (and, unless IncludeSelf, the one logged in);
    // true when somebody is listed, the first one selected.
    bool LoadOperators();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

// True when an operator was chosen: id and name are then his PersonID and LongName. Cancelled,
// both are emptied; with nobody to offer, "没有找到其他操作员！" and both stay as they were.
bool SelectOperator(QString& operatorId, QString& operatorName, bool includeSelf);
