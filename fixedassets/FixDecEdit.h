#pragma once
// The asset decrease card: which asset leaves the books, when, by which decrease mode and why.
// A new decrease has the server make its voucher on the first OK that passes the checks, then
// writes the decrease, which commits that voucher with it; a decrease given up withdraws the
// voucher made for it.
#include "shell/BaseEditForm.h"

class QDateEdit;
class QLabel;
class QPushButton;
class TClientDataSet;
class TExEdit;

// What the card hands back: all zero and empty when nothing was saved. Texts are cut to their
// byte widths.
struct TFixDecInfo {
    int BillID = 0;
    QString CodeName, LongName;
    double Date = 0;
    QString Clearnin;
    int AddminusID = 0;
    QString Addminus, Clearnout, Comment;
};

class TfrmFixDecEdit : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmFixDecEdit(QWidget* parent = nullptr);
    ~TfrmFixDecEdit() override;

    TExEdit *etUserCode, *etName, *dtAddminu, *dtComment, *dtClearnin, *dtClearnout;
    QLabel *lblClearnin, *lblClearnout;
    QDateEdit* dtpDate;
    QPushButton *bbVoucher, *bbYes, *bbCancel;
    TClientDataSet* cdsExecSql;

    int DecreaseID = 0;
    bool ViewOnly = false;
    int AssetID = 0;
    int ModeID = 0;
    int VoucherID = 0;
    double Clearnin = 0, Clearnout = 0;
    TFixDecInfo Result;

    void Prepare(int decreaseId, bool viewOnly);
    void etUserCodeButtonClick();
    void dtAddminuButtonClick();
    // True when the asset may be decreased; says why not where the card does.
    bool AssetEligible(int assetId);
    void bbYesClick();
    void bbVoucherClick();
    void bbCancelClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool Lookup(const QString& sql);
    bool DateInPeriod();
    bool MakeVoucher();
    bool Save();
};

void ShowFixDecEdit(int decreaseId, bool viewOnly, TFixDecInfo& result);
