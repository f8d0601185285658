// The asset basic-item list and the asset picker against the server: the kinds' columns, adding
// (again while it succeeds, a duplicate reopening an empty dialog), editing, deleting with the
// rows moving up, an item in use kept, and the picker's mode filter, its refusal of an addition
// mode without an account and its card list.
#include "setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "fixedassets/FixBasicEdit.h"
#include "fixedassets/FixSelectBasicInfo.h"
#include "server/schema/WriteGuards.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Runs the windows without a person: the answers to modal dialogs are queued on a ScopedResponder,
// and the click that opens the dialogs then uses them up in order. List gives a loaded window of
// one kind, Typed and Cancel make answers for the item dialog, and results are read from the grid
// through Column or from the database through Value. The answers must be queued before the click,
// because the handler does not return until its dialogs are closed. States that the dialogs would
// refuse are written straight into the account set.
class FixBasicTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        AccountId = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '2241'").toString();
    }

    std::unique_ptr<TfrmFixBasic> List(QChar kind)
    {
        auto window = std::make_unique<TfrmFixBasic>(nullptr, false);
        window->SetKind(kind);
        window->LoadItems();
        return window;
    }

    // The item dialog answered with a name, the decrease choice and a chosen subject.
    static std::function<void(TfrmFixBasicEdit&)> Typed(const QString& name, bool decrease = false,
                                                        const QString& subjectId = {})
    {
        return [=](TfrmFixBasicEdit& d) {
            d.tdtName->setText(name);
            if (decrease)
                d.rbMinus->setChecked(true);
            // Key and caption are written directly, which avoids opening the account chooser; the
            // caption is the one for 2241, so another key would not match it.
            if (!subjectId.isEmpty()) {
                d.SubjectId = subjectId;
                d.reAType->setText(QStringLiteral("其他应付款"));
            }
            d.bbOk->click();
        };
    }
    static void Cancel(TfrmFixBasicEdit& d) { d.bbCancel->click(); }

    QStringList Column(const TfrmFixBasic& w, int col) const
    {
        QStringList texts;
        // Row 0 is the heading, and ItemRows counts the loaded items, so the blank rows that pad
        // the grid are left out.
        for (int r = 1; r <= w.ItemRows; ++r)
            texts << w.MainGrid->Cells(col, r);
        return texts;
    }

    QString AccountId;
};

TEST_F(FixBasicTest, ModesAreAddedEditedAndDeleted)
{
    auto list = List(u'A');
    EXPECT_EQ(list->windowTitle(), QStringLiteral("固定资产增减方式【基本信息】"));
    EXPECT_EQ(list->MainGrid->ColCount(), 4);
    EXPECT_EQ(list->MainGrid->RowCount(), 20);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixBasicEdit>(Typed(QStringLiteral("购入"), false, AccountId))
            .OnDialogOf<TfrmFixBasicEdit>([](TfrmFixBasicEdit& d) {
                // A new addition mode without a subject is refused and the dialog stays.
                d.tdtName->setText(QStringLiteral("接受捐赠"));
                // The refusal is a message inside this click, so it takes the next queued answer
                // while the dialog's own answer is still running.
                d.bbOk->click();
                EXPECT_TRUE(d.isVisible());
                // A decrease mode needs no account: the box is hidden and the same dialog is then
                // accepted.
                d.rbMinus->setChecked(true);
                EXPECT_FALSE(d.reAType->isVisible());
                d.tdtName->setText(QStringLiteral("出售"));
                d.bbOk->click();
            })
            .AnswerMessage("myok")
            .OnDialogOf<TfrmFixBasicEdit>(Typed(QStringLiteral("出售"), true))  // a duplicate ...
            .AnswerMessage("myok")
            .OnDialogOf<TfrmFixBasicEdit>([](TfrmFixBasicEdit& d) {  // ... reopens an empty dialog
                EXPECT_TRUE(d.tdtName->text().isEmpty());
                Cancel(d);
            });
        list->tbAddClick();
        // Dialogs and messages share one numbering: 0 is the first dialog, 1 the second, 2 its
        // refusal, 3 the duplicate, 4 the complaint about it and 5 the cancelled one.
        EXPECT_EQ(modal.Shown().value(2).Text, QStringLiteral("增减对应科目不能为空！"));
        EXPECT_EQ(modal.Shown().value(4).Text, QStringLiteral("有相同名称的数据存在,请修改！"));
    }
    EXPECT_EQ(Column(*list, 1), QStringList({"购入", "出售"}));
    EXPECT_EQ(Column(*list, 2), QStringList({"固定资产增加", "固定资产减少"}));
    EXPECT_EQ(Column(*list, 3), QStringList({"其他应付款", ""}));

    list->MainGrid->SetRow(2);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixBasicEdit>([](TfrmFixBasicEdit& d) {
            EXPECT_TRUE(d.rbMinus->isChecked());
            d.tdtName->setText(QStringLiteral("报废"));
            d.bbOk->click();
        });
        list->tbEditClick();
    }
    // Two names in the table mean that the edit changed its row in place and the refused entries
    // left nothing behind.
    EXPECT_EQ(Value("SELECT group_concat(LongName) FROM AAAAAIA").toString(), QStringLiteral("购入,报废"));
    // A fresh load shows what the server keeps.
    auto again = List(u'A');
    EXPECT_EQ(Column(*again, 1), QStringList({"购入", "报废"}));
}

TEST_F(FixBasicTest, DeletingMovesTheRowsBelowUp)
{
    auto list = List(u'C');
    {
        ScopedResponder modal;
        for (const char* name : {"房屋", "机器", "车辆", "电子", "家具"})
            modal.OnDialogOf<TfrmFixBasicEdit>(Typed(QString::fromUtf8(name)));
        modal.OnDialogOf<TfrmFixBasicEdit>(Cancel);
        // One click serves the five items, as the dialog comes back after each success until it is
        // cancelled.
        list->tbAddClick();
    }
    ASSERT_EQ(list->ItemRows, 5);
    list->MainGrid->SetRow(3);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        list->tbDelClick();
    }
    EXPECT_EQ(Column(*list, 1), QStringList({"房屋", "机器", "电子", "家具"}));
    EXPECT_EQ(Column(*list, 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(list->MainGrid->Cells(1, 5), QString());
    // The cursor goes from the deleted row 3 to the row above it.
    EXPECT_EQ(list->MainGrid->Row(), 2);

    // An item a card uses stays.
    {
        const auto set = Fixture.OpenAccountSet();
        // Lets this connection write a table that is guarded against plain SQL, and has to live
        // until the insert is done.
        const TLedgerWriting engine(set->Handle());
        // The hidden LinkGrid carries the item's key in column 1, so the new card points at the
        // item in row 1.
        set->Query("INSERT INTO AAAAAID (CodeName, LongName, FixTypeID) VALUES ('F1', '车床', ?)",
                   {list->MainGrid->LinkGrid()->Cells(1, 1).toInt()});
    }
    list->MainGrid->SetRow(1);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok").AnswerMessage("myok");
        list->tbDelClick();
        EXPECT_EQ(modal.Shown().value(1).Text, QStringLiteral("固定资产已经使用此信息不能被删除！"));
    }
    EXPECT_EQ(list->ItemRows, 4);
}

TEST_F(FixBasicTest, PickerFiltersModesAndChoosesCards)
{
    {
        auto list = List(u'A');
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixBasicEdit>(Typed(QStringLiteral("购入"), false, AccountId))
            .OnDialogOf<TfrmFixBasicEdit>(Typed(QStringLiteral("出售"), true))
            .OnDialogOf<TfrmFixBasicEdit>(Cancel);
        list->tbAddClick();
    }
    const auto pick = [](QChar kind, int mode, const std::function<void(TfrmFixSelectBasicInfo&)>& act) {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixSelectBasicInfo>(act);
        return SelectFixBasicInfo(kind, mode);
    };
    TAccBaseRecord chosen = pick(u'A', 0, [](TfrmFixSelectBasicInfo& w) {
        // Two modes are stored, but mode 0 lists the addition alone; mode 1 below lists the
        // decrease.
        EXPECT_EQ(w.ItemRows, 1);
        EXPECT_TRUE(w.tbSelect->isVisible());
        EXPECT_FALSE(w.tbDel->isVisible());
        w.tbSelectClick();
    });
    EXPECT_EQ(chosen.LongName, QStringLiteral("购入"));
    EXPECT_TRUE(chosen.CodeName.isEmpty());
    EXPECT_FALSE(chosen.SelfID.isEmpty());
    chosen = pick(u'A', 1, [](TfrmFixSelectBasicInfo& w) {
        EXPECT_EQ(w.MainGrid->Cells(1, 1), QStringLiteral("出售"));
        w.tbExit->trigger();
    });
    // Leaving without a choice gives an empty record, which is how a caller can tell.
    EXPECT_TRUE(chosen.SelfID.isEmpty());
    EXPECT_TRUE(chosen.LongName.isEmpty());

    // An addition mode whose account went missing cannot be chosen.
    {
        const auto set = Fixture.OpenAccountSet();
        const TLedgerWriting engine(set->Handle());
        set->Exec("UPDATE AAAAAIA SET AccountID = NULL");
        // The blanks around F001 check that the picker trims the code, and F002 is marked deleted
        // so that it must stay out of the list.
        set->Exec("INSERT INTO AAAAAID (CodeName, LongName, Deleted, IsBaseInfo) VALUES"
                  " (' F001 ', '车床', 0, 0), ('F002', '旧车', 1, 0)");
    }
    pick(u'A', 0, [](TfrmFixSelectBasicInfo& w) {
        // A responder of its own numbers the refusal from 0, apart from the picker's.
        ScopedResponder inner;
        inner.AnswerMessage("myok");
        w.tbSelectClick();
        EXPECT_EQ(inner.Shown().value(0).Text, QStringLiteral("此增加方式没有设置对应科目，不能选择！"));
        EXPECT_TRUE(w.isVisible());
        // The refusal keeps the picker open, so it has to be closed here or the call would not
        // return.
        w.reject();
    });
    chosen = pick(u'N', 0, [](TfrmFixSelectBasicInfo& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("请选择固定资产名称"));
        EXPECT_EQ(w.ItemRows, 1);
        EXPECT_FALSE(w.tbAdd->isVisible());
        w.MainGridDblClick();
    });
    EXPECT_EQ(chosen.CodeName, QStringLiteral("F001"));
    EXPECT_EQ(chosen.LongName, QStringLiteral("车床"));
    EXPECT_EQ(chosen.SelfID, Value("SELECT BillID FROM AAAAAID WHERE Deleted = 0").toString());
}

}  // namespace
