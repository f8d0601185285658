#pragma once
// The condition of an item-account, account-item or three-column auxiliary book: the periods,
// the one item, the account, and whether unposted vouchers count, with the operator's saved
// conditions of the book on the left.
#include "books/AuxConditionForm.h"

class QLabel;
class TExEdit;

class TFrm_AccountCondition01 : public TAuxConditionForm {
    Q_OBJECT
public:
    explicit TFrm_AccountCondition01(QWidget* owner = nullptr);
    ~TFrm_AccountCondition01() override;

    QLabel *Label_Atype, *Label_Xtype;
    TExEdit* Edit_Xtype;
    QString Xtypeid;

    void Edit_AtypeButtonClick();
    void Edit_XtypeButtonClick();
    void Butt_YesClick();

protected:
    // Hides the rows the book does not use, reads the account list and the saved books.
    bool ShowCondition() override;

private:
    bool AccountRowShown() const;
    bool ItemRowShown() const;
    QVariantList SavedSlots() const;
    void ApplySlots(const QStringList& conditions);
    bool CheckBeforeStore();
};

// The dialog for the book code; the values come back whether or not it was accepted; true when
// it was.
bool SelectAuxBookConditionOne(const QString& bookCode, int& startPeriod, int& endPeriod, int& includeUnposted,
                               QString& itemId, QString& accountId, QString& projectClass);
