#pragma once
// The condition of an auxiliary multi-column book: the choice of a multi-column book with its
// periods and whether unposted vouchers count, and the one department, employee, customer,
// supplier or project the book is restricted to; saved under "我的账簿" by the book code.
#include "books/AccountBookMoreColumnDetailCondition.h"

class QLabel;
class TExEdit;

class TFrm_AccountCondition03 : public TFrmDLASonColQuery {
    Q_OBJECT
public:
    explicit TFrm_AccountCondition03(QWidget* owner = nullptr);
    ~TFrm_AccountCondition03() override;

    QLabel* Label_Xtype;
    TExEdit* Edit_Xtype;

    QString BookCode, OperatorID;
    QString ItemID = QStringLiteral("00000");

    // The caption and label of the book code's item kind, the book list, the saved conditions,
    // then the dialog.
    void Execute() override;
    void Edit_XtypeButtonClick();

protected:
    bool ItemChosen() override;

private:
    QChar ItemLetter() const;
};

// The dialog for a DL book code; the seven values come back whether or not it was accepted; true
// when it was. The item id stays as it came unless an item was chosen or restored.
bool SelectAuxBookConditionThree(const QString& bookCode, int& startPeriod, int& endPeriod, int& includeUnposted,
                                 int& book, QString& bookAccountId, QString& bookDirection, QString& itemId);
