#pragma once
// Where book printing starts: the kind of book (cash journal, detail ledger or other items), an
// account from the list the server offers for it, and the print window for that account.
#include "books/core/AtypePrintRecord.h"
#include "shell/BaseEditForm.h"

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TClientDataSet;
class TStringExGrid;

class TAtypePrintSelectForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TAtypePrintSelectForm(QWidget* owner = nullptr);
    ~TAtypePrintSelectForm() override;

    QGroupBox *TypeGroupBox, *AtypeGroupBox;
    QRadioButton *Cash_Button, *Detail_Button, *Other_Button;
    TStringExGrid* Main_Grid;
    QLabel* Atype_Label;
    QPushButton *Select_Button, *Ok_Button, *Cancel_Button;
    std::unique_ptr<TClientDataSet> MemoDataSet;  // the account list last loaded

    QChar Kind = u'C';
    TAtypePrintRecord Record;
    bool AccountChosen = false;  // an account taken with 选择科目 (其它项目)

    // Checks the kind's radio button and loads its list; false when the list was refused.
    bool SetUp(QChar kind);
    // 5048's accounts of the kind; false after the server's message.
    bool LoadBookAccountList(QChar kind);
    void FillBookAccountGrid();
    void FillOtherBookItems();
    void SelectButtonClick();
    void OkButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void KindChosen(QChar kind);
};

// The print selection for the kind letter ("C" cash journal, "D" detail ledger, "O" other items);
// not shown when the server refuses the first list.
void OpenBookPrint(QChar kind);
