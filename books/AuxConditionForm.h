#pragma once
// What the condition dialogs of the item-account, account-item and three-column auxiliary books
// share: the book code and the operator, the periods and the choice of unposted vouchers, the
// account picked from those that carry the book's item kind, the saved conditions of the book and
// the two buttons. Each dialog places these components and adds how it asks for the items.
#include "books/BookConditionParts.h"
#include "shell/BaseEditForm.h"

#include <functional>
#include <memory>

class QComboBox;
class QPushButton;
class QRadioButton;
class TExEdit;
class TMyBooksBox;
class TStringExGrid;

class TAuxConditionForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TAuxConditionForm(QWidget* owner = nullptr);
    ~TAuxConditionForm() override;

    QComboBox *ComBox_SPeriod = nullptr, *ComBox_EPeriod = nullptr;
    QRadioButton *Accounte_Excluded = nullptr, *Accounte_Included = nullptr;
    TExEdit* Edit_Atype = nullptr;
    TMyBooksBox* MyBooks = nullptr;
    QPushButton *Butt_Yes = nullptr, *Butt_No = nullptr;
    std::unique_ptr<TStringExGrid> Main_Grid;  // the account list, never shown

    QString BookCode, OperatorID;
    int SPeriod = 1, EPeriod = 1, IncludeUnposted = 0;
    QString Atypeid, MtypeidDL;
    bool Accepted = false;

    // Shows the dialog for the book with these values and writes them back whatever the outcome;
    // true when the operator accepted. False at once when the account list is refused.
    bool Run(const QString& bookCode, int& startPeriod, int& endPeriod, int& includeUnposted, QString& accountId,
             QString& projectClass);

protected:
    // Sets the dialog up for the book code, reads the account list and the saved conditions;
    // false when the account list is refused.
    virtual bool ShowCondition() = 0;

    QChar ItemLetter() const;
    TConditionPeriods Periods() const;
    // The accounts that carry the book's item kind, into Main_Grid; false when refused.
    bool LoadAccounts();
    // The saved conditions of the book code, with the dialog's slots and its checks before storing.
    void SetupMyBooks(QChar errorFiller, std::function<QVariantList()> slotValues,
                      std::function<void(const QStringList&)> apply, std::function<bool()> checkBeforeStore);
    // The account picker over the list; true when an account was chosen.
    bool PickAccount();
    // On confirming: the account named in its box, from the list; false after the message.
    bool TakeAccount();
    // Before storing a saved condition: false after the message when no account is given.
    bool AccountGiven();
    // The last steps of confirming: the periods, the current saved condition, closing accepted.
    void Finish();
    void CancelClick();
    void keyPressEvent(QKeyEvent* event) override;
};
