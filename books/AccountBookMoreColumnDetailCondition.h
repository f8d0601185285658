#pragma once
// The choice of a multi-column book ("多栏账选择框"): which of the operator's books, the periods and
// whether unposted vouchers count; the books are added, edited and deleted here, and the choice
// can be kept under "我的账簿".
#include "books/BookConditionParts.h"
#include "shell/BaseEditForm.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TMyBooksBox;
class TQueryDataSet;

class TFrmDLASonColQuery : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TFrmDLASonColQuery(QWidget* owner = nullptr);
    ~TFrmDLASonColQuery() override;

    TMyBooksBox* GroupB_MySummary;
    QGroupBox* Main_Box;
    QLabel *Label_Atype, *Label_SPeriod, *Label_EPeriod;
    QTreeWidget* AtypeTree;
    QComboBox *ComBox_SPeriod, *ComBox_EPeriod;
    QGroupBox* Accounte_Group;
    QRadioButton *Accounte_Excluded, *Accounte_Included;
    QPushButton *Butt_AtypeAdd, *Butt_AtypeUpdate, *Butt_AtypeDelete, *Butt_Yes, *Butt_No;
    std::unique_ptr<TQueryDataSet> AtypeDataSet;

    int StartPeriod = 0, EndPeriod = 0, IncludeUnposted = 0, BookNumber = 0;
    QString BookAccountID, BookDirection;
    bool Result = false;

    // The book list, the saved conditions, then the dialog.
    virtual void Execute();
    // Shows the dialog with these values and writes them back whatever the outcome; true when the
    // operator confirmed.
    bool Run(int& startPeriod, int& endPeriod, int& includeUnposted, int& book, QString& bookAccountId,
             QString& bookDirection);
    void LoadBookList();
    void Butt_YesClick();
    void Butt_AtypeAddClick();
    void Butt_AtypeUpdateClick();
    void Butt_AtypeDeleteClick();

protected:
    TFrmDLASonColQuery(QWidget* owner, int extraRowHeight);
    void keyPressEvent(QKeyEvent* event) override;
    // What a dialog built on this one asks beyond the book, checked on confirming once a book is
    // chosen; false (after its message) keeps the dialog open.
    virtual bool ItemChosen() { return true; }

    // Moves the book list to the row of the chosen node; false when none is chosen.
    bool ChosenBookRow() const;
    // The chosen book's text, the first book's when none is chosen, empty without books.
    QString ChosenBookText() const;
    void SelectBook(const QString& text);
    void ApplyDefaults();

    TConditionPeriods Periods;
};

// True when the operator confirmed; the six values are written back whatever the outcome.
bool SelectMoreColumnBook(int& startPeriod, int& endPeriod, int& includeUnposted, int& book,
                          QString& bookAccountId, QString& bookDirection);
