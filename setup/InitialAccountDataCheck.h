#pragma once
// The opening check against the business data: the opening balances of the fixed-asset value
// and accumulated-depreciation accounts beside the opening figures the fixed-asset cards hold,
// with a command per line that takes the business figure into the ledger.
#include "shell/BaseEditForm.h"

#include <memory>

class QGroupBox;
class QPushButton;
class QTabWidget;
class TExEdit;
class TQueryDataSet;
class TStringExGrid;

class TFrmBeginData4 : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TFrmBeginData4(QWidget* owner = nullptr);
    ~TFrmBeginData4() override;

    QTabWidget* PageControl;
    QWidget *tsGetData, *tsCheckData;
    TExEdit *Fix_Edit1, *Fix_Edit2, *Hisp_Edit1, *Hisp_Edit2;
    QPushButton *btnFixGet, *btnHispGet, *btnExit;
    TStringExGrid* Main_Grid;
    std::unique_ptr<TQueryDataSet> QueryExDataSet;

    QChar Mode = QLatin1Char('W');
    QString FixValueID, FixDepID;
    QString FixValueFlags = QStringLiteral("0000000"), FixDepFlags = QStringLiteral("0000000");

    // Reads the accounts and the mode; false when the figures could not be loaded.
    bool LoadBeginData4();
    bool FillBeginData4();
    void GetFixValue();
    void GetFixDep();

private:
    void TakeBusinessFigure(const QString& accountId, const QString& flags, const QString& refusal);
};

void ShowBeginData4(QChar mode);
