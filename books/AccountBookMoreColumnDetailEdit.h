#pragma once
// The dialog that adds a multi-column book or edits one ("编辑多栏式明细账"): the book account, the
// book's name, and its columns (proposed by the server for a new book; renamed or deleted at once
// on an existing one).
#include "shell/BaseEditForm.h"

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TQueryDataSet;

class TModSonColForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TModSonColForm(QWidget* owner = nullptr);
    ~TModSonColForm() override;

    QGroupBox *Main_GroupBox, *Back_GroupBox;
    QLabel *User_Label, *Name_Label;
    QLineEdit *User_Edit, *Name_Edit;
    QPushButton *Select_Button, *Mod_Button, *Del_Button, *Ok_Button, *Cancel_Button;
    QTreeWidget* Object_TreeView;
    std::unique_ptr<TQueryDataSet> QDS_Account, QDS_AccountData;

    QChar Mode;  // "A" a new book, "M" an existing one
    int BookNumber = 0;
    QString BookAccountID, AccountCode, BookName;

    // False when the dialog must not open (the columns of an existing book could not be read).
    bool PrepareDialog();
    bool LoadBookColumns();
    void FillColumnTree();
    bool SaveBook(int book);

    void SelectActionExecute();
    void ModActionExecute();
    void DelActionExecute();
    void OkActionExecute();

private:
    int SelectedOrder() const;
    bool SaveColumns(int book);
    bool ColumnsLoaded = false;
};

// Adds (mode "A", book 0) or edits (mode "M") a book; callers reload their book lists afterwards.
void EditMultiColumnLedger(QChar mode, int book, const QString& accountId, const QString& accountCode,
                           const QString& bookName);
