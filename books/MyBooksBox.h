#pragma once
// The saved conditions of a book condition dialog ("我的账簿"; "我的摘要" in the summary options):
// a tree of the operator's sets under one root and the buttons to add, save and delete them. The
// dialog that holds the box says what its conditions mean through TMyBooksUse; the box runs the calls,
// picks the set to apply on loading and applies it.
#include "books/core/SavedBookSets.h"

#include <QGroupBox>
#include <QVariantList>
#include <functional>
#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQueryDataSet;

struct TMyBooksUse {
    QString ModuleName;
    bool Summary = false;      // summary option sets ("我的摘要") instead of book conditions
    QChar ErrorFiller = u' ';  // the 256 characters sent as the message placeholder
    // The dialog's values as stored: numbers for the conditions it keeps as numbers, texts otherwise;
    // conditions not given go as empty texts.
    std::function<QVariantList()> Slots;
    std::function<void(const QStringList& conditions)> Apply;
    std::function<void()> ApplyDefaults;  // no set to apply
    // Run by "增加(&A)" and "保存(&S)" before they store (turning typed text into records); false
    // stops the button.
    std::function<bool()> PrepareToStore;
    // The dialog's checks before a set is added or replaced; false refuses it.
    std::function<bool()> CheckBeforeStore;
};

class TMyBooksBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TMyBooksBox(QWidget* parent = nullptr);
    ~TMyBooksBox() override;

    // Names the tree ("Tree_MyAccount", "Tree_MySumm") and takes the dialog's use of the sets.
    void Setup(const char* treeName, const QString& operatorId, TMyBooksUse use);

    QTreeWidget* Tree;
    QPushButton *Butt_Add, *Butt_Save, *Butt_Delete;

    QString MyBookName;  // the current set's name; empty when none
    QTreeWidgetItem* RootNode = nullptr;

    // Rebuilds the tree from the server and applies the set used last (or the defaults).
    void LoadMyBooks();
    // One call of the saved-set procedure for the current name; false (after the message) when it
    // is refused or, for any mode but "R", when there is no name.
    bool ExecMyBookProc(QChar mode);
    // The dialog's OK: with a set current, stores the values into it and marks it used last.
    // False when either is refused, and the dialog stays open.
    bool StoreOnConfirm();

    const QList<TSavedBookSet>& Sets() const { return LoadedSets; }

private:
    QString RootCaption() const;
    QString EmptyNameMessage() const;
    void SelectionChanged(QTreeWidgetItem* node);
    void ApplyStoredSet(const QString& name);
    void AddClick();
    void SaveClick();
    void DeleteClick();

    QString OperatorID;
    TMyBooksUse Use;
    QList<TSavedBookSet> LoadedSets;
    std::unique_ptr<TQueryDataSet> QDS_Tree;
};
