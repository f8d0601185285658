#pragma once
// The multi-column book ("多栏账簿"): the postings of a book account voucher by voucher with one
// amount column per column account of the operator's book, month totals, accumulated rows and the
// running balance.
#include "shell/BaseQueryForm.h"

#include <memory>
#include <vector>

class QAction;
class QLabel;
class TQueryDataSet;
struct TMultiColumnAccount;

class TFrmDLASonCol : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TFrmDLASonCol(QWidget* owner = nullptr);
    ~TFrmDLASonCol() override;

    QLabel *Label_Atype, *Edit_Atype, *Label_Month, *Edit_Month;
    QAction *tbBillMode, *tbQuery, *tbExit;
    std::unique_ptr<TQueryDataSet> QDS_Account, QDS_Init;

    int ModuleNumber = 0;
    QString ModuleName = QStringLiteral("DL");
    int StartPeriod = 0, EndPeriod = 0, IncludeUnposted = 0, BookNumber = 0;
    QString BookAccountID, BookDirection;

    void QueryAndFill();
    bool AskBookCondition();
    void ResetGrid();
    void FillMoreColumnBook();
    void tbQueryClick();
    void tbBillModeClick();
    void MainGridDblClick() override;

private:
    double OpeningBalance(const QString& accountId);
    void SetColumns(const std::vector<TMultiColumnAccount>& columns);
    void WriteTitle();
};

void ShowMoreColumnBook(int module);
