#pragma once
// The condition of an item-account, account-item or three-column auxiliary book: the periods,
// the one item, the account, and whether unposted vouchers count, with the operator's saved
// conditions of the book on the left.
#include "books/BookConditionParts.h"
#include "shell/BaseEditForm.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TExEdit;
class TMyBooksBox;
class TQueryDataSet;
class TStringExGrid;

class TFrm_AccountCondition01 : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TFrm_AccountCondition01(QWidget* owner = nullptr);
    ~TFrm_AccountCondition01() override;

    QComboBox *ComBox_SPeriod, *ComBox_EPeriod;
    QLabel *Label_Atype, *Label_Xtype;
    TExEdit *Edit_Atype, *Edit_Xtype;
    QRadioButton *Accounte_Excluded, *Accounte_Included;
    TMyBooksBox* MyBooks;
    QPushButton *Butt_Yes, *Butt_No;
    std::unique_ptr<TStringExGrid> Main_Grid;

    QString BookCode, OperatorID;
    int SPeriod = 1, EPeriod = 1, IncludeUnposted = 0;
    QString Xtypeid, Atypeid, MtypeidDL;
    bool Accepted = false;

    // Hides the rows the book does not use, reads the account list and the saved books; false
    // when the account list is refused.
    bool ShowCondition();
    void Edit_AtypeButtonClick();
    void Edit_XtypeButtonClick();
    void Butt_YesClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QChar ItemLetter() const;
    bool AccountRowShown() const;
    bool ItemRowShown() const;
    QVariantList SavedSlots() const;
    void ApplySlots(const QStringList& conditions);
    bool CheckBeforeStore();

    TConditionPeriods Periods;
};

// The dialog for the book code; the values come back whether or not it was accepted; true when
// it was.
bool SelectAuxBookConditionOne(const QString& bookCode, int& startPeriod, int& endPeriod, int& includeUnposted,
                               QString& itemId, QString& accountId, QString& projectClass);
