// The cards of employees, departments, areas, settlement methods, projects and business units,
// through the card dispatcher against the server: add at the top, beside and below a record,
// change, show read only, and the refusals each card shows.
#include "SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "platform/ClientDataSet.h"
#include "setup/AccBasicEInfo.h"
#include "setup/AccBasicMInfo.h"
#include "setup/InfoCForm.h"
#include "shell/BasicInfoCard.h"
#include "shell/DataModule1.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Describes one card for the loops below: the letter the dispatcher takes, the table its records
// live in, the object names of its name and code boxes, and its window title.
struct TCardKind {
    char Kind;
    const char* Table;
    const char* NameBox;
    const char* CodeBox;
    const char* Caption;
};
// The unit card is picked as kCards[5] further down, so a new kind belongs after it or that index
// must change too.
const TCardKind kCards[] = {
    {'E', "AAAAADG", "EditFull", "EditCode", "基本信息--公司职员录入框"},
    {'D', "AAAAABS", "EditName", "EditCode", "基本信息--部门录入框"},
    {'Z', "AAAAAAJ", "EditName", "EditCode", "基本信息--地区录入框"},
    {'J', "AAAAAIK", "EditName", "EditCode", "基本信息--结算方式录入框"},
    {'M', "AAAAAIJ", "EditName", "EditCode", "基本信息--项目信息录入框"},
    {'B', "AAAAABY", "FullNameEdit", "UserCodeEdit", "基本信息--单位录入框"},
};

// Finds a box by its object name. A wrong name or another widget type gives null, and the failure
// prints the name that was looked for.
TExEdit* Box(QDialog& card, const char* name)
{
    auto* box = card.findChild<TExEdit*>(name);
    EXPECT_TRUE(box) << name;
    return box;
}

class BasicInfoCardsTest : public SetupTest {
protected:
    // The children of the parent in BasicDataSet (method 5036), on the row of the code; its
    // record number.
    int List(char kind, const QString& parent, const QString& code = {})
    {
        // The list is loaded anew on each call, so the returned record number also takes in the
        // records that earlier steps of a test have saved.
        TClientDataSet* data = DataModule1->BasicDataSet;
        data->Close();
        QVariantList args{QString(kind), parent, GetCurrentUserID(), 0};
        DataModule1->GetServer()->Call(5036, args);
        EXPECT_EQ(args[3].toInt(), 0);
        data->Open();
        // Without a code the cursor stays where Open left it.
        if (!code.isEmpty()) {
            EXPECT_TRUE(data->Locate("CodeName", code));
        }
        return data->RecNo();
    }
    // Opens the card in the mode, types the name and code (when given) and presses OK; the
    // card's answer. A refusal's message is answered when one is expected.
    bool Enter(const TCardKind& k, QChar mode, int recNo, int copyFlag, const QString& name,
               const QString& code, ScopedResponder& modal, bool refused = false)
    {
        // The handler runs inside ShowBasicInfoCard below, so the arguments it captures by
        // reference are still alive when it uses them.
        modal.OnDialog([&](QDialog& card) {
            EXPECT_EQ(card.windowTitle(), k.Caption);
            // A null string leaves the box as the card filled it, while an empty or blank one is
            // typed in. Hence QString() keeps an existing code, and three blanks test the empty
            // name.
            if (!name.isNull())
                Box(card, k.NameBox)->setText(name);
            if (!code.isNull())
                Box(card, k.CodeBox)->setText(code);
            ClickButton(card, "OkButton");
            // A refused OK leaves the card open. It is closed here, as the modal call would
            // otherwise not return.
            if (card.isVisible())
                card.reject();
        });
        if (refused)
            modal.AnswerMessage("myok");
        return ShowBasicInfoCard(recNo, copyFlag, QChar(k.Kind), mode, DataModule1->BasicDataSet);
    }
    QList<QVariantList> Rows(const char* table)
    {
        // Sorted by ID as text, a child follows directly after its parent, and a newly added
        // top-level record is expected last.
        return Sql(QString("SELECT SelfID, ParentID, LongName, CodeName, Bopomofo FROM %1 WHERE "
                           "deleted = 0 ORDER BY SelfID").arg(table));
    }
};

TEST_F(BasicInfoCardsTest, EachCardAddsChangesAndClassifiesItsRecords)
{
    for (const TCardKind& k : kCards) {
        SCOPED_TRACE(k.Kind);
        ScopedResponder modal;
        // Counted at the start because the table may already hold records; the checks use the
        // difference.
        const int before = Rows(k.Table).size();
        // Mode F adds at the top level and needs no current row, so the record number is 0 and no
        // list is loaded.
        ASSERT_TRUE(Enter(k, 'F', 0, 0, "华东一部", "C1", modal));
        const QString top = Rows(k.Table).last()[0].toString();
        // The code typed was C1 alone; HDYB is made from the initials of 华东一部.
        EXPECT_EQ(Rows(k.Table).last(), (QVariantList{top, "00000", "华东一部", "C1", "HDYB"}))
            << "the mnemonic code comes from the full name";

        // List runs before the card opens, since it is an argument of the call, and leaves the
        // data set on C1 for the card to read.
        ASSERT_TRUE(Enter(k, 'A', List(k.Kind, "00000", "C1"), 0, "华东二部", "C2", modal));
        EXPECT_EQ(Rows(k.Table).last()[1].toString(), "00000") << "beside the row";

        // Mode S puts the record below C1, so its ParentID is the ID of C1 and the child count of
        // C1 becomes 1.
        ASSERT_TRUE(Enter(k, 'S', List(k.Kind, "00000", "C1"), 1, "一部甲组", "C101", modal));
        EXPECT_EQ(Value(QString("SELECT ParentID FROM %1 WHERE CodeName = 'C101'").arg(k.Table)).toString(),
                  top) << "below the row";
        EXPECT_EQ(Value(QString("SELECT NodeSum FROM %1 WHERE SelfID = ?").arg(k.Table), {top}).toInt(), 1);

        // Only the name is typed; the null code leaves C2 in place, by which the record is found
        // again.
        ASSERT_TRUE(Enter(k, 'M', List(k.Kind, "00000", "C2"), 1, "华东贰部", QString(), modal));
        EXPECT_EQ(Value(QString("SELECT LongName FROM %1 WHERE CodeName = 'C2'").arg(k.Table)).toString(),
                  "华东贰部");
        // Three records were added and one was changed, so the table grows by exactly three.
        EXPECT_EQ(Rows(k.Table).size(), before + 3);
    }
}

TEST_F(BasicInfoCardsTest, RefusalsKeepTheCardOpenWithTheirMessage)
{
    for (const TCardKind& k : kCards) {
        SCOPED_TRACE(k.Kind);
        ScopedResponder modal;
        ASSERT_TRUE(Enter(k, 'F', 0, 0, "已有", "R1", modal));
        // Taken after R1 is saved, so the refusals that follow must leave this count as it is.
        const int before = Rows(k.Table).size();
        EXPECT_FALSE(Enter(k, 'F', 0, 0, "   ", "R2", modal, true));
        EXPECT_EQ(modal.Shown().last().Caption, "警告！");
        EXPECT_EQ(modal.Shown().last().Text, "全名不能为空!");
        // Name and code both repeat R1 here; the next attempt repeats the code alone and gets a
        // different message.
        EXPECT_FALSE(Enter(k, 'F', 0, 0, "已有", "R1", modal, true));
        EXPECT_EQ(modal.Shown().last().Text, "编号不能为空或相同或全名不能相同！");
        EXPECT_FALSE(Enter(k, 'F', 0, 0, "另一个", "R1", modal, true));
        // Settlement methods and projects get the short text, while the other four kinds are also
        // pointed to the rule settings.
        EXPECT_EQ(modal.Shown().last().Text,
                  k.Kind == 'J' || k.Kind == 'M'
                      ? QString("此记录的编号和全名与其它记录相同！")
                      : QString("此记录的编号和全名与其它记录相同，与你的配置不符！\r"
                                "请更改记录或在基本信息设置模块更改配置！"));
        // Marks R1 as used by a voucher entry, in the column that fits the kind. Departments and
        // areas both take the last branch, ProjectID.
        Sql(QString("INSERT INTO AAAAAHO (BillID, AccountID, %1) VALUES (1, '0000100003', (SELECT "
                    "SelfID FROM %2 WHERE CodeName = 'R1'))")
                .arg(k.Kind == 'E' ? "PersonID" : k.Kind == 'B' ? "ClientID" : k.Kind == 'J' ? "SettleID"
                     : k.Kind == 'M' ? "ItemsID" : "ProjectID", k.Table));
        // An area also gets a business unit lying in it. That unit stays in the unit table, which
        // does no harm to the later round for units because its count is taken afresh.
        if (k.Kind == 'Z')
            Sql("INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, AreaID) VALUES ('09999', "
                "'00000', 'ZU', '区内单位', (SELECT SelfID FROM AAAAAAJ WHERE CodeName = 'R1'))");
        EXPECT_FALSE(Enter(k, 'S', List(k.Kind, "00000", "R1"), 1, "下级", "R101", modal, true));
        EXPECT_EQ(modal.Shown().last().Text, "此记录已经过账，不能再分类！");
        EXPECT_EQ(Rows(k.Table).size(), before) << "nothing saved";
    }
}

TEST_F(BasicInfoCardsTest, AReadOnlyCardClosesOnEscapeAndSavesNothing)
{
    for (const TCardKind& k : kCards) {
        SCOPED_TRACE(k.Kind);
        ScopedResponder modal;
        ASSERT_TRUE(Enter(k, 'F', 0, 0, "只读", "RO", modal));
        // The handler presses no button: Escape in the name box has to close the card, or the
        // modal call would not return.
        modal.OnDialog([&](QDialog& card) {
            EXPECT_EQ(Box(card, k.NameBox)->text(), "只读");
            EXPECT_TRUE(Box(card, k.NameBox)->isReadOnly());
            EXPECT_FALSE(card.findChild<QPushButton*>("OkButton")->isEnabled());
            QTest::keyClick(Box(card, k.NameBox), Qt::Key_Escape);
            EXPECT_FALSE(card.isVisible());
        });
        // False means that nothing was saved, although the card opened and closed normally.
        EXPECT_FALSE(ShowBasicInfoCard(List(k.Kind, "00000", "RO"), 0, QChar(k.Kind), 'R',
                                       DataModule1->BasicDataSet));
    }
}

TEST_F(BasicInfoCardsTest, TheEmployeeCardKeepsBirthdaysThatAreDatesAndClearedDepartments)
{
    Sql("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex) VALUES "
        "('00001', '00000', 'D1', '财务部', 1)");
    struct Case {
        const char* Stored;
        const char* Saved;
    };
    // A well-formed birthday is kept and an empty one stays empty. The date in 2100 and the one
    // written with slashes are both saved as empty.
    const Case cases[] = {{"1985-06-01", "1985-06-01"}, {"", ""}, {"2100-01-01", ""}, {"1985/06/01", ""}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        const QString code = QString("E%1").arg(++n);
        // The employee is written by SQL so that the table can hold birthdays in forms the card
        // would not save itself.
        Sql("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeIndex, Birthday, BranchID) "
            "VALUES (?, '00000', ?, ?, 1, ?, '00001')",
            {QString("0900%1").arg(n), code, "张三" + code, c.Stored});
        ScopedResponder modal;
        modal.OnDialogOf<TfrmAccBasicEInfo>([&](TfrmAccBasicEInfo& card) {
            EXPECT_EQ(card.EditDarp->text(), "财务部");
            // Clearing the department's name must also empty the stored BranchID; otherwise the
            // employee would stay in department 00001.
            card.EditDarp->clear();
            ClickButton(card, "OkButton");
        });
        // The birthday is not touched in the card, so the result shows what loading and saving
        // alone do to it.
        ASSERT_TRUE(ShowBasicInfoCard(List('E', "00000", code), 1, 'E', 'M', DataModule1->BasicDataSet));
        EXPECT_EQ(Value("SELECT Birthday FROM AAAAADG WHERE CodeName = ?", {code}).toString(), c.Saved);
        EXPECT_EQ(Value("SELECT BranchID FROM AAAAADG WHERE CodeName = ?", {code}).toString(), "");
    }
}

TEST_F(BasicInfoCardsTest, TheUnitCardFillsTheShortNameAndKeepsStoreUnits)
{
    ScopedResponder modal;
    ASSERT_TRUE(Enter(kCards[5], 'F', 0, 0, "上海机电公司", "U1", modal));
    ASSERT_TRUE(Enter(kCards[5], 'F', 0, 0, "A杭州公司", "U2", modal));
    // The short name takes two characters of the full name whatever their width: 上海机电公司 gives 上海,
    // and A杭州公司 gives A杭.
    EXPECT_EQ(Value("SELECT ShortName FROM AAAAABY WHERE CodeName = 'U1'").toString(), "上海");
    EXPECT_EQ(Value("SELECT ShortName FROM AAAAABY WHERE CodeName = 'U2'").toString(), "A杭");

    // Type 4 marks a store. It is set by SQL because the card refuses to change the type of such a
    // unit.
    Sql("UPDATE AAAAABY SET isClient = 4 WHERE CodeName = 'U1'");
    modal.OnDialogOf<TInfoCForm>([&modal](TInfoCForm& card) {
        EXPECT_EQ(card.cbxUnitType->currentText(), "所　有");
        // Queued just before the change, because choosing another type raises the message at once
        // and the call returns only when it is answered. The box must then show its former entry
        // again.
        modal.AnswerMessage("myok");
        card.cbxUnitType->setCurrentIndex(1);
        EXPECT_EQ(card.cbxUnitType->currentText(), "所　有");
        ClickButton(card, "OkButton");
    });
    ASSERT_TRUE(ShowBasicInfoCard(List('B', "00000", "U1"), 1, 'B', 'M', DataModule1->BasicDataSet));
    EXPECT_EQ(modal.Shown().last().Text, "此往来单位类型为门店，不能更改!");
    // The stored 4 must survive OK, even though the box shows a general entry for it.
    EXPECT_EQ(Value("SELECT isClient FROM AAAAABY WHERE CodeName = 'U1'").toInt(), 4);

    // With the copy flag set, the new card starts from U2 but leaves the short name blank. OK then
    // fills it from the changed full name, so A杭州分公司 gives A杭 again.
    modal.OnDialogOf<TInfoCForm>([](TInfoCForm& card) {
        EXPECT_EQ(card.NameEdit->text(), "") << "a copy never takes the short name";
        EXPECT_EQ(card.FullNameEdit_->text(), "A杭州公司");
        card.UserCodeEdit->setText("U3");
        card.FullNameEdit_->setText("A杭州分公司");
        ClickButton(card, "OkButton");
    });
    ASSERT_TRUE(ShowBasicInfoCard(List('B', "00000", "U2"), 1, 'B', 'A', DataModule1->BasicDataSet));
    EXPECT_EQ(Value("SELECT ShortName FROM AAAAABY WHERE CodeName = 'U3'").toString(), "A杭");
}

TEST_F(BasicInfoCardsTest, AProjectCardSavesItsIndicator)
{
    // The stored x is none of the regular values. The card shows it as 负指标, and pressing OK
    // without a change replaces it with 0.
    Sql("INSERT INTO AAAAAIJ (SelfID, ParentID, CodeName, LongName, NodeIndex, ZbLeiXing) VALUES "
        "('00001', '00000', 'P1', '工程', 1, 'x')");
    ScopedResponder modal;
    modal.OnDialogOf<TfrmAccBasicMInfo>([](TfrmAccBasicMInfo& card) {
        EXPECT_EQ(card.CboBox_Zblx->currentText(), "负指标");
        ClickButton(card, "OkButton");
    });
    ASSERT_TRUE(ShowBasicInfoCard(List('M', "00000", "P1"), 1, 'M', 'M', DataModule1->BasicDataSet));
    EXPECT_EQ(Value("SELECT ZbLeiXing FROM AAAAAIJ WHERE SelfID = '00001'").toString(), "0");
}

}  // namespace
