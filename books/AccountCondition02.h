#pragma once
// The condition of the account-item books of customers and suppliers: the periods, one account,
// whether unposted vouchers count, and the units chosen from a tree of the kind into a list, with
// the operator's saved conditions of the book on the left.
#include "books/AuxConditionForm.h"

class QLabel;
class QListWidget;
class QSpinBox;
class QTreeWidget;

class TFrm_AccountCondition02 : public TAuxConditionForm {
    Q_OBJECT
public:
    explicit TFrm_AccountCondition02(QWidget* owner = nullptr);
    ~TFrm_AccountCondition02() override;

    QSpinBox* SpinEdit_Level;
    QLabel* Label_Xtype;
    QTreeWidget* XtypeTree0;  // each node keeps its SelfID as its data
    QListWidget* XtypeList0;
    QStringList XtypeList1;   // the quoted SelfIDs of the entries of XtypeList0, in its order
    QPushButton *Butt_ChoseOne, *Butt_DeleteOne, *Butt_ChoseAll, *Butt_DeleteAll;
    QString AtypeSQL;

    void LoadItemTree();
    void Butt_ChoseOneClick();
    void Butt_DeleteOneClick();
    void Butt_ChoseAllClick();
    void Butt_DeleteAllClick();
    void Butt_YesClick();

protected:
    bool ShowCondition() override;

private:
    QString RootCaption() const;
    QString ItemsQuery(const QString& below, const QString& levels) const;
    QVariantList SavedSlots() const;
    void ApplySlots(const QStringList& conditions);
    bool CheckBeforeStore();
};

// The dialog for "CKX" or "SKX"; the values come back whether or not it was accepted; true when
// it was. The list comes back as the quoted SelfIDs joined by commas.
bool SelectAuxBookConditionTwo(const QString& bookCode, int& startPeriod, int& endPeriod, int& includeUnposted,
                               QString& itemList, QString& accountId, QString& projectClass);

// A text cut into pieces of at most that many GBK bytes, never inside a character.
QStringList GbkPieces(const QString& text, int pieceBytes, int pieces);
