#pragma once
// The account card: adds, changes or shows one accounting subject of the chart of accounts,
// saving through the stored procedures AAAABEX (add) and AAAABHO (change).
#include "shell/BaseEditForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TClientDataSet;
class TExEdit;

class TInfoaForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TInfoaForm(QWidget* owner = nullptr);

    TExEdit* EditFull;
    TExEdit* EditCode;
    TExEdit* EditName;
    TExEdit* EditPiyi;
    QComboBox* DriectionBox;
    QLabel* Class_Label;
    QComboBox* Class_ComboBox;
    QPlainTextEdit* EditMemo;
    QCheckBox* CheckDepBox;
    QCheckBox* CheckEtypeBox;
    QCheckBox* CheckClientBox;
    QCheckBox* CheckBtypeBox;
    QCheckBox* CheckQtyBox;
    TExEdit* EditDanwei;
    QCheckBox* CheckXmBox;
    QComboBox* XiangMuBox;
    QComboBox* XiangMuIDBox;
    QCheckBox* CheckWBBox;
    QComboBox* WaiBiBox;
    QComboBox* WaiBiIDBox;
    QCheckBox* CheckCashBox;
    QCheckBox* CheckJtypeBox;
    QCheckBox* cbxForRetail;
    QPushButton* Ok_Button;
    QPushButton* Cancel_Button;

    // Card state.
    QChar ModeLetter = QLatin1Char('F');
    int RowNo = 1;
    int Mode = 0;
    TClientDataSet* DataSet = nullptr;
    QString ParentID;  // the subject's own id for "M" and "R"
    bool ChangeFlag = false;
    bool Saved = false;

    // Fills the lists and prepares the card for its mode; false when the card must not open.
    bool Prepare();

    void ShowActionExecute();
    void OkActionExecute();
    void CloseActionExecute();
    void CheckQtyBoxClick();
    void CheckClientBoxClick();
    void CheckBtypeBoxClick();
    void CheckXmBoxClick();
    void CheckWBBoxClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadFixedLists();
    bool PrepareFromRow();
    void LoadRow();
    void MakeReadOnly();
    void LockAuxiliaryBoxes();
    bool CheckAndCollect();
    bool SaveSubject();
    bool CheckAndSave();
    void EscapeInEdit();

    // Collected by CheckAndCollect for the save.
    QString direction_, projectClassId_;
    int currencyId_ = 0;
};

// Opens the card on row RowNo of the dataset in the mode of the letter ("F", "A", "S", "M",
// "R"); true after a successful save.
bool ShowAccountCard(int rowNo, int mode, QChar modeLetter, TClientDataSet* dataSet);
