/*
 * Offers subjects as a tree for picking and carries the result in a list object that outlives the
 * dialog. Callers enter through the two free functions at the end: one passes a whole list by
 * reference, the other a single record together with a filter text. Inside the form, Chosen holds
 * the picks as plain data, apart from the tree and list widgets that show them.
 */
#pragma once
// The subject tree selector: chooses one or several accounting subjects from the chart of
// accounts, loaded as one depth-first result set (method 5053).
#include "setup/AccBaseArray.h"

#include "shell/BaseEditForm.h"
#include <QStringList>

// Forward declarations are enough because the form holds these classes only by pointer; a source
// file that uses the members has to include the real headers.
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TClientDataSet;
class TExEdit;

// The chosen subjects: three parallel lists, each entry with the tree position it came from.
class TSubjectList {
public:
    // Copies all four lists, tree positions included. Qt's lists share data until one side is
    // changed, so later edits to either object leave the other as it was.
    void Assign(const TSubjectList& other) { *this = other; }
    void Clear();
    void Add(const QString& id, const QString& name, const QString& code, int nodeIndex);
    void Delete(int i);
    // The count comes from IDs alone, so the other lists must have the same length for it to hold
    // for them too.
    int Count() const { return int(IDs.size()); }
    // An index outside the list gives an empty string instead of an assertion: with two entries,
    // GetID(2) is empty.
    QString GetID(int i) const { return IDs.value(i); }
    QString GetName(int i) const { return Names.value(i); }
    QString GetCode(int i) const { return Codes.value(i); }
    // Out of range this gives 0, so a 0 does not prove that the entry exists; compare the index
    // with Count() first.
    int GetNodeIndex(int i) const { return NodeIndexes.value(i); }
    QString GetIDsText() const;
    QString GetNamesText() const;
    QString GetCodesText() const;
    void SetIDsText(const QString& text);
    void SetNamesText(const QString& text);
    void SetCodesText(const QString& text);

private:
    QStringList Names, IDs, Codes;
    // Entry i must mean the same subject here and in the three text lists, since each getter reads
    // its own list.
    QList<int> NodeIndexes;
};

// The root texts of the selector by root kind (0 all subjects, 1 cash, 2 bank, ...).
extern QString SubjectRootIDs[16];
// Entries 1 to 15 from the system account ids (the configuration dialog's refresh).
void RefreshSubjectRootIDs();

// The constructor takes only an owner, so the choice settings are public fields to be assigned
// after construction; unassigned ones keep the defaults given below.
class TfrmSubjectSelect : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmSubjectSelect(QWidget* owner = nullptr);
    ~TfrmSubjectSelect() override;

    TExEdit* edtFilter;
    QTreeWidget* tvSubjectList;
    QWidget* pnlSelected;
    QListWidget* lbSelected;
    QToolButton* acAdd;
    QToolButton* acRemove;
    QToolButton* acAddAll;
    QToolButton* acRemoveAll;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* BitBtnAdd;
    TClientDataSet* dstSubject;
    TClientDataSet* BasicDataSet;

    TSubjectList Chosen;
    QChar ModeLetter = QLatin1Char('Q');
    // The kinds are those of SubjectRootIDs, whose 16 entries give the range 0 to 15; the default
    // 0 stands for all subjects.
    int RootKind = 0;
    bool MultiSelect = false;
    bool AllowClass = false;
    bool LoadTree = true;

    void LoadSubjectTree();
    void FillSubjectDialog();
    bool FilterSubjects(const QString& text, bool keepFullTree);

    void btnOkClick();
    void tvSubjectListDblClick();
    void lbSelectedDblClick();
    void edtFilterButtonClick();
    void acAddExecute();
    void acRemoveExecute();
    void acAddAllExecute();
    void acRemoveAllExecute();
    void BitBtnAddClick();

    // Node records.
    static QString NodeSelfID(const QTreeWidgetItem* node);
    static bool NodeChosen(const QTreeWidgetItem* node);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent);
    void AddSubjectNodes();
    QTreeWidgetItem* FindNode(const QString& selfId) const;
    bool IsNodeOrAncestorMarked(const QTreeWidgetItem* node) const;
    void MarkNode(QTreeWidgetItem* node, bool chosen);
    void TakeNode(QTreeWidgetItem* node);
    void ChooseAndClose(QTreeWidgetItem* node);
    void RemoveLine(int i);
    int nodeCount_ = 0;
};

bool SelectSubjects(TSubjectList& list, int rootKind, bool multiSelect, bool allowClass);
bool SelectOneSubject(QChar modeLetter, const QString& filterText, QChar filterField,
                      TAccBaseRecord& record, bool allowClass);
