/*
 * Checks picking accounts from the chart, singly through SelectOneSubject or as a list through
 * SelectSubjects, and the text forms of TSubjectList. Where a window is expected, the test first
 * queues a handler on a ScopedResponder and then makes the call; the handler runs while the window
 * is open, drives its tree and list directly, and ends by accepting or rejecting. The assertions
 * after the call look at the returned flag and at the record or list. Expected node counts come
 * from the account table by SQL, so they follow the seeded chart.
 */
#include "SetupFixture.h"
#include "support/ModalResponder.h"
#include "support/QtPrinters.h"

#include "controls/ExEdit.h"
#include "setup/SubjectSelect.h"

#include <QListWidget>
#include <QTreeWidget>

namespace {

class SubjectSelectTest : public SetupTest {
protected:
    // Walks the whole tree, collapsed branches included, so a node is found without expanding its
    // parents. Returns null when no node has the id.
    static QTreeWidgetItem* Node(TfrmSubjectSelect& w, const QString& selfId)
    {
        for (QTreeWidgetItemIterator it(w.tvSubjectList); *it; ++it)
            if (TfrmSubjectSelect::NodeSelfID(*it) == selfId)
                return *it;
        return nullptr;
    }
    static int NodeCount(TfrmSubjectSelect& w)
    {
        int n = 0;
        for (QTreeWidgetItemIterator it(w.tvSubjectList); *it; ++it)
            ++n;
        return n;
    }
    // The number of nodes an unfiltered tree should have. The row '00000' is left out because the
    // tree has no node for it.
    int LiveAccounts()
    {
        return Value("SELECT count(*) FROM AAAAAGE WHERE deleted = 0 AND SelfID <> '00000'").toInt();
    }
};

TEST_F(SubjectSelectTest, OneMatchReturnsWithoutAWindowEvenForAClass)
{
    ScopedResponder modal;
    TAccBaseRecord record;
    // No handler is queued, since a single match must return directly. 1012 has child accounts,
    // yet it is returned although the last argument is false; inside the window the same argument
    // stops a class from being accepted.
    ASSERT_TRUE(SelectOneSubject('Q', "其他货币资金", '0', record, false));
    EXPECT_EQ(record.CodeName, "1012");
    EXPECT_EQ(record.LongName, "其他货币资金");
    EXPECT_EQ(record.SelfID.size(), 10);
}

TEST_F(SubjectSelectTest, TheFilterDecidesWhatTheTreeShows)
{
    const int all = LiveAccounts();
    ScopedResponder modal;
    // The -1 matters for inWindowNone: its expected value is 0, so starting from 0 would pass even
    // if the handler never got that far.
    int several = 0, none = 0, empty = 0, inWindowNone = -1, cleared = -1;
    // The three handlers are taken in order by the three calls below: several matches, no match,
    // empty text.
    modal.OnDialogOf<TfrmSubjectSelect>([&](TfrmSubjectSelect& w) {
             several = NodeCount(w);
             w.reject();
         })
        .OnDialogOf<TfrmSubjectSelect>([&](TfrmSubjectSelect& w) {
            none = NodeCount(w);
            w.edtFilter->setText("没有这个科目");
            w.edtFilterButtonClick();
            inWindowNone = NodeCount(w);
            w.edtFilter->setText("");
            w.edtFilterButtonClick();
            cleared = NodeCount(w);
            w.reject();
        })
        .OnDialogOf<TfrmSubjectSelect>([&](TfrmSubjectSelect& w) {
            empty = NodeCount(w);
            w.reject();
        });
    TAccBaseRecord record;
    EXPECT_FALSE(SelectOneSubject('Q', "应收", '0', record, false));
    EXPECT_FALSE(SelectOneSubject('Q', "没有这个科目", '0', record, false));
    EXPECT_FALSE(SelectOneSubject('Q', "", '0', record, false));
    // One node per matching row: parents that do not match are not added to the filtered tree.
    EXPECT_EQ(several, Value("SELECT count(*) FROM AAAAAGE WHERE LongName LIKE '%应收%'").toInt());
    // A text without a match opens the full tree, whereas the same text typed into the window's
    // own filter leaves it empty.
    EXPECT_EQ(none, all);
    EXPECT_EQ(inWindowNone, 0);
    EXPECT_EQ(cleared, all);
    EXPECT_EQ(empty, all);
}

TEST_F(SubjectSelectTest, ChoosingInTheTree)
{
    const QString other = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1012'").toString();
    const QString child = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '101201'").toString();
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSubjectSelect>([&](TfrmSubjectSelect& w) {
        QTreeWidgetItem* node = Node(w, other);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(0), "1012－其他货币资金");
        EXPECT_EQ(node->childCount(), 6);
        w.tvSubjectList->setCurrentItem(node);
        w.btnOkClick();  // a class without classes allowed: expands
        EXPECT_TRUE(node->isExpanded());
        EXPECT_FALSE(w.result() == QDialog::Accepted);
        w.tvSubjectList->setCurrentItem(Node(w, "00001"));
        w.acAddExecute();  // a first-level subject in single selection is not taken
        EXPECT_FALSE(w.result() == QDialog::Accepted);
        w.tvSubjectList->setCurrentItem(Node(w, child));
        // On an account without children the double click accepts and closes the window, so this
        // handler needs no reject.
        w.tvSubjectListDblClick();
    });
    TAccBaseRecord record;
    ASSERT_TRUE(SelectOneSubject('B', "", '0', record, false));
    EXPECT_EQ(record.SelfID, child);
    EXPECT_EQ(record.CodeName, "101201");
}

TEST_F(SubjectSelectTest, MultipleSelectionMarksTakenNodes)
{
    const QString other = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1012'").toString();
    const QString child = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '101201'").toString();
    TSubjectList list;
    // An account already in the list must appear in lbSelected and be marked in the tree when the
    // window opens.
    list.Add(child, "外埠存款", "101201", 0);
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSubjectSelect>([&](TfrmSubjectSelect& w) {
             EXPECT_EQ(w.lbSelected->count(), 1);
             EXPECT_TRUE(TfrmSubjectSelect::NodeChosen(Node(w, child)));
             w.reject();
         })
        .OnDialogOf<TfrmSubjectSelect>([&](TfrmSubjectSelect& w) {
            w.tvSubjectList->setCurrentItem(Node(w, other));
            w.acAddAllExecute();  // the class itself
            w.tvSubjectList->setCurrentItem(Node(w, child));
            {
                // A responder of its own, so that Shown() holds just the refusal: the child cannot
                // be added while its class 1012 is taken.
                ScopedResponder inner;
                inner.AnswerMessage("myok");
                w.acAddExecute();
                ASSERT_EQ(inner.Shown().size(), 1);
                EXPECT_EQ(inner.Shown()[0].Text, "该节点或该节点的父类已经被选中，不能再选择！");
            }
            // In a QListWidget, row -1 means no current item.
            w.lbSelected->setCurrentRow(-1);
            w.acRemoveAllExecute();  // no current line: nothing
            EXPECT_EQ(w.lbSelected->count(), 1);
            w.lbSelected->setCurrentRow(0);
            // Removing the class also clears its mark in the tree, which is what lets the child be
            // added next.
            w.acRemoveExecute();
            EXPECT_EQ(w.lbSelected->count(), 0);
            EXPECT_FALSE(TfrmSubjectSelect::NodeChosen(Node(w, other)));
            w.tvSubjectList->setCurrentItem(Node(w, child));
            w.acAddExecute();
            w.btnOkClick();
        });
    EXPECT_FALSE(SelectSubjects(list, 0, true, false));
    EXPECT_EQ(list.Count(), 1);  // cancel leaves the list as it was
    // Without this the second window would open with the child already chosen, and adding it would
    // prove nothing.
    list.Clear();
    ASSERT_TRUE(SelectSubjects(list, 0, true, false));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetID(0), child);
}

TEST_F(SubjectSelectTest, RootKindsLimitTheTree)
{
    ScopedResponder modal;
    // Root kind 2 leaves a single node, account 0000100004.
    modal.OnDialogOf<TfrmSubjectSelect>([&](TfrmSubjectSelect& w) {
        EXPECT_EQ(NodeCount(w), 1);
        EXPECT_NE(Node(w, "0000100004"), nullptr);
        w.reject();
    });
    TSubjectList list;
    EXPECT_FALSE(SelectSubjects(list, 2, false, false));
}

TEST(SubjectListTest, CommaTextsRoundTrip)
{
    TSubjectList list;
    list.Add("0000100003", "库存现金", "1001", 0);
    // The space and the comma in the name are deliberate: a plain split at commas would break it
    // in two and shift the names against the ids.
    list.Add("0000100004", "银行 存款,甲", "1002", 1);
    EXPECT_EQ(list.GetIDsText(), "0000100003,0000100004");
    TSubjectList copy;
    copy.SetNamesText(list.GetNamesText());
    copy.SetIDsText(list.GetIDsText());
    copy.SetCodesText(list.GetCodesText());
    EXPECT_EQ(copy.GetName(1), "银行 存款,甲");
    // Names, ids and codes are set separately but share one index, so deleting entry 0 must move
    // 1002 to the front.
    list.Delete(0);
    EXPECT_EQ(list.GetCode(0), "1002");
}

}  // namespace
