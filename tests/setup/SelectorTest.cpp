/*
 * Exercises choosing basic records through SelectBasicInfo, which answers from the filter alone or
 * opens a modal list, and passes the choice back in an array. The window runs inside that call, so
 * the tests queue their actions on a ScopedResponder first, then call, and then check the result.
 * Queued handlers are used in order: two for the same form serve two successive openings, and one
 * for another form serves a dialog opened from within the list. The records form a tree in which a
 * child's SelfID is its parent's plus five digits.
 */
#include "SetupFixture.h"
#include "support/ModalResponder.h"
#include "support/QtPrinters.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "platform/Gbk.h"
#include "setup/AccBasicAInfo.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SubjectSelect.h"
#include "server/schema/WorkLogTable.h"
#include "shell/ConfigSwitches.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QToolBar>
#include <QTest>

namespace {

// The tests share a small department tree, and LastIndex numbers the records in the order in which
// they are added.
class SelectorTest : public SetupTest {
protected:
    // The first record has a NodeSum of 2 and acts as a class that can be entered; the others have
    // 0 and can be chosen. IndexID runs from 1 to 5 in this order, so 二车间 gets 3, which a later
    // test expects.
    void SetUp() override
    {
        SetupTest::SetUp();
        // Departments: class 00001 with two members, two top-level departments.
        AddRecord("AAAAABS", "00001", "00000", "01", "生产部门", 2);
        AddRecord("AAAAABS", "0000100001", "00001", "0101", "一车间");
        AddRecord("AAAAABS", "0000100002", "00001", "0102", "二车间");
        AddRecord("AAAAABS", "00002", "00000", "02", "销售部");
        AddRecord("AAAAABS", "00003", "00000", "03", "销售二部");
    }
    // NodeIndex is derived from the length of SelfID: "0000100001" has ten characters, so its
    // level is 2. The column names in extraColumns must match the values in extra in number and
    // order, since one placeholder is added for each value.
    void AddRecord(const QString& table, const QString& selfId, const QString& parent,
                   const QString& code, const QString& name, int nodeSum = 0,
                   const QString& extraColumns = {}, const QVariantList& extra = {})
    {
        QString sql = QStringLiteral("INSERT INTO %1 (SelfID, ParentID, CodeName, LongName, NodeSum, "
                                     "NodeIndex, IndexID, deleted%2) VALUES (?, ?, ?, ?, ?, ?, ?, 0%3)")
                          .arg(table, extraColumns.isEmpty() ? "" : ", " + extraColumns,
                               QString(", ?").repeated(extra.size()));
        QVariantList binds{selfId, parent, code, name, nodeSum, int(selfId.size() / 5), ++LastIndex};
        binds += extra;
        Sql(sql, binds);
    }
    // The grid rows' name texts.
    static QStringList Names(TfrmSelectBasicInfo& w)
    {
        QStringList names;
        for (int r = 1; r < w.MainGrid->RowCount() && !w.LinkGrid->Cells(1, r).isEmpty(); ++r)
            names << w.MainGrid->Cells(2, r);
        return names;
    }
    // How many near-white pixels the grid paints inside the rectangle (text drawn in white).
    static int LightPixels(QWidget& grid, const QRect& rect)
    {
        const QImage image = grid.grab(rect).toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) > 200;
        return count;
    }
    int LastIndex = 0;
};

TEST_F(SelectorTest, AFilterWithOneMatchReturnsItWithoutAWindow)
{
    ScopedResponder modal;  // no window may open
    TAccBaseArray result;
    // 一车间 lies inside a class, so the filter searches below the top level as well.
    ASSERT_TRUE(SelectBasicInfo('Q', 'D', '2', "一车间", "", "", 0, result, 0));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].SelfID, "0000100001");
    EXPECT_EQ(result[0].CodeName, "0101");
}

TEST_F(SelectorTest, SeveralMatchesShowOnlyThemAndNoMatchShowsTheLevel)
{
    ScopedResponder modal;
    QStringList shown;
    bool filterActive = false;
    // The first handler serves the call with several matches and the second the call with none.
    // The names are copied out because they are compared after the window has closed.
    modal.OnDialogOf<TfrmSelectBasicInfo>([&](TfrmSelectBasicInfo& w) {
             shown = Names(w);
             filterActive = w.FilterActive;
             w.reject();
         })
        .OnDialogOf<TfrmSelectBasicInfo>([&](TfrmSelectBasicInfo& w) {
            EXPECT_EQ(Names(w), QStringList({"生产部门", "销售部", "销售二部"}));
            EXPECT_FALSE(w.FilterActive);
            EXPECT_EQ(w.MainGrid->RowCount(), 18);
            EXPECT_TRUE(w.MainGrid->Cells(0, 1).endsWith(" ↓"));
            w.reject();
        });
    // The array starts with a marked record so that the test can show that a cancelled selection
    // changes neither its size nor its content.
    TAccBaseArray result{TAccBaseRecord{}};
    result[0].SelfID = "untouched";
    EXPECT_FALSE(SelectBasicInfo('Q', 'D', '2', "销售", "", "", 0, result, 0));
    EXPECT_EQ(shown, QStringList({"销售部", "销售二部"}));
    EXPECT_TRUE(filterActive);
    EXPECT_FALSE(SelectBasicInfo('Q', 'D', '2', "不存在", "", "", 0, result, 0));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].SelfID, "untouched");
}

TEST_F(SelectorTest, EnteringAndLeavingClasses)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSelectBasicInfo>([&](TfrmSelectBasicInfo& w) {
        // The same button enters a class and chooses a record, depending on the current row.
        w.MainGrid->SetRow(1);
        w.tbSelectClick();  // a class row: enter it
        EXPECT_EQ(w.ClassLevel, 1);
        EXPECT_EQ(Names(w), QStringList({"一车间", "二车间"}));
        // The row is moved to 2 inside the class so that the return to row 1 must come from the
        // remembered position and not from the current one.
        w.MainGrid->SetRow(2);
        w.LeaveClass();
        EXPECT_EQ(w.ClassLevel, 0);
        EXPECT_EQ(w.MainGrid->Row(), 1);  // the row of the moment the class was entered
        w.MainGrid->SetRow(1);
        w.tbSelectClick();
        w.MainGrid->SetRow(2);
        w.tbSelectClick();  // a record: chosen
    });
    TAccBaseArray result;
    ASSERT_TRUE(SelectBasicInfo('Q', 'D', '0', "", "", "", 0, result, 0));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].LongName, "二车间");
    EXPECT_EQ(result[0].IndexID, 3);

    // Leaving the top level closes without a choice.
    modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) { w.LeaveClass(); });
    EXPECT_FALSE(SelectBasicInfo('Q', 'D', '0', "", "", "", 0, result, 0));
}

TEST_F(SelectorTest, TheAllButtonReturnsTheKindsAllRecord)
{
    // The lists for customers and staff get a record each, so that a real row is current when the
    // button is pressed.
    AddRecord("AAAAABY", "00001", "00000", "C01", "客户甲", 0, "isClient, prepPrice", {1, 3});
    AddRecord("AAAAADG", "00009", "00000", "E01", "张三");
    const QList<QPair<QChar, QString>> cases{{'C', "所有客户"}, {'E', "全部职员"}, {'D', "全部部门"}};
    for (const auto& [kind, name] : cases) {
        SCOPED_TRACE(QString(kind).toStdString());
        ScopedResponder modal;
        modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) {
            EXPECT_TRUE(w.tbAll->isVisible());
            w.MainGrid->SetRow(1);
            w.tbAllClick();
        });
        TAccBaseArray result;
        ASSERT_TRUE(SelectBasicInfo('Q', kind, '0', "", "", "", sbAllButton, result, 0));
        ASSERT_EQ(result.size(), 1);
        // The answer is the record for the whole kind and not the current row. Its SelfID "00000"
        // is the value that top-level records carry as their parent.
        EXPECT_EQ(result[0].SelfID, "00000");
        EXPECT_EQ(result[0].LongName, name);
    }
}

TEST_F(SelectorTest, UnitsCarryTheirPriceAndTextsAreCutToTheirBytes)
{
    // The character takes two bytes in GBK, so 60 of them make 120 bytes. The result is cut to 100
    // bytes, which is 50 whole characters.
    const QString longName(60, QChar(0x5382));  // 120 bytes
    AddRecord("AAAAABY", "00001", "00000", "C01", longName, 0, "isClient, prepPrice", {1, 3});
    // This unit differs in isClient, which keeps it out of the list for kind C.
    AddRecord("AAAAABY", "00002", "00000", "S01", "供应商乙", 0, "isClient, prepPrice", {2, 2});
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) {
        EXPECT_EQ(Names(w).size(), 1);  // customers only
        w.MainGrid->SetRow(1);
        w.tbSelectClick();
    });
    TAccBaseArray result;
    ASSERT_TRUE(SelectBasicInfo('Q', 'C', '0', "", "", "", 0, result, 0));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].prepPrice, 3);
    EXPECT_EQ(GbkByteLength(result[0].LongName), 100);
}

TEST_F(SelectorTest, MarksOfMultipleSelection)
{
    // With this record the rows are the class in row 1 and three departments in rows 2 to 4.
    AddRecord("AAAAABS", "00004", "00000", "04", "财务部");
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) {
        // Ctrl+A marks the records and moves the current row to the first of them; adding Shift
        // clears the marks again. The mark is appended to the row number, so the cell reads just
        // "2" afterwards.
        QTest::keyClick(w.MainGrid, Qt::Key_A, Qt::ControlModifier);
        EXPECT_FALSE(w.IsMarked(1));  // a class is never marked
        EXPECT_TRUE(w.IsMarked(2) && w.IsMarked(3) && w.IsMarked(4));
        EXPECT_EQ(w.MainGrid->Row(), 2);
        EXPECT_TRUE(w.MainGrid->Cells(0, 2).endsWith("√"));
        // A marked row is painted teal with white text.
        EXPECT_EQ(w.MainGrid->GetRowColor(3), QColor(0x00, 0x80, 0x80));
        EXPECT_EQ(w.MainGrid->GetRowFontColor(3), QColor(Qt::white));
        EXPECT_GT(LightPixels(*w.MainGrid, w.MainGrid->CellRect(2, 3)), 0);
        QTest::keyClick(w.MainGrid, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(w.IsMarked(2) || w.IsMarked(3) || w.IsMarked(4));
        EXPECT_EQ(w.MainGrid->Cells(0, 2), "2");
        EXPECT_EQ(w.MainGrid->GetRowColor(3), QColor(Qt::white));
        EXPECT_EQ(w.MainGrid->GetRowFontColor(3), w.palette().color(QPalette::ButtonText));
        // A range from an unmarked anchor marks it.
        w.MainGrid->SetRow(2);
        // The handler is called directly and does not move the current row itself, so each click
        // is preceded by SetRow. The plain click sets the anchor, Shift marks rows 2 to 4, and
        // Ctrl takes row 3 out again.
        w.MainGridMouseDown(Qt::LeftButton, Qt::NoModifier);
        w.MainGrid->SetRow(4);
        w.MainGridMouseDown(Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_TRUE(w.IsMarked(2) && w.IsMarked(3) && w.IsMarked(4));
        w.MainGrid->SetRow(3);
        w.MainGridMouseDown(Qt::LeftButton, Qt::ControlModifier);
        EXPECT_FALSE(w.IsMarked(3));
        w.tbSelectClick();
    });
    TAccBaseArray result;
    ASSERT_TRUE(SelectBasicInfo('Q', 'D', '0', "", "", "", sbMultiSelect, result, 0));
    // Rows 2 and 4 are still marked, so they are returned in grid order, although the current row
    // is 3.
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].LongName, "销售部");
    EXPECT_EQ(result[1].LongName, "财务部");
}

TEST_F(SelectorTest, TheClassPathIsRememberedPerSlot)
{
    SetConfigSwitches({{22, true}});
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) {
        w.MainGrid->SetRow(1);
        w.tbSelectClick();
        w.MainGrid->SetRow(2);
        w.tbSelectClick();
    });
    TAccBaseArray result;
    ASSERT_TRUE(SelectBasicInfo('Q', 'D', '0', "", "", "", sbRememberPath, result, 0));
    // The slot keeps the SelfID of the chosen record. Its first five digits name the class, which
    // is enough for the next call to open inside it.
    EXPECT_EQ(BasicInfoCacheSlot(2).SelfID, "0000100002");

    // The next call starts inside the class; kind E shares the slot.
    modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) {
        EXPECT_EQ(w.ClassLevel, 1);
        EXPECT_EQ(Names(w), QStringList({"一车间", "二车间"}));
        w.reject();
    });
    SelectBasicInfo('Q', 'D', '0', "", "", "", sbRememberPath, result, 0);

    // Clearing the cache forgets the path, so the same call opens at the top level again.
    InitBasicInfoCache();
    modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) {
        EXPECT_EQ(w.ClassLevel, 0);
        w.reject();
    });
    SelectBasicInfo('Q', 'D', '0', "", "", "", sbRememberPath, result, 0);
}

TEST_F(SelectorTest, ACallersParentStartsInsideItsClassPath)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) {
        EXPECT_EQ(w.ClassLevel, 1);
        EXPECT_EQ(w.ClassPath[1], "00001");
        EXPECT_EQ(Names(w), QStringList({"一车间", "二车间"}));
        // Level 0 here means the parent passed by the caller, so the two workshops are listed
        // again and not the three top-level departments. The second LeaveClass therefore closes
        // the window.
        w.LeaveClass();  // back to level 0: the caller's own parent again
        EXPECT_EQ(w.ClassLevel, 0);
        EXPECT_EQ(Names(w).size(), 2);
        w.LeaveClass();
    });
    TAccBaseArray result;
    EXPECT_FALSE(SelectBasicInfo('Q', 'D', '0', "", "00001", "", 0, result, 0));
    // A parent that is not in the table ends the call silently.
    EXPECT_FALSE(SelectBasicInfo('Q', 'D', '0', "", "00099", "", 0, result, 0));
}

TEST_F(SelectorTest, AccountsWithoutAParentGoToTheSubjectTree)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSubjectSelect>([](TfrmSubjectSelect& w) { w.reject(); });
    TAccBaseArray result;
    EXPECT_FALSE(SelectBasicInfo('Q', 'A', '0', "", "", "", 0, result, 0));
    // Unlike the other kinds, a cancelled choice from the subject tree leaves one entry in an
    // array that was empty before.
    EXPECT_EQ(result.size(), 1);

    // With a parent, the selector lists the level; the cash-and-bank mode shows its two rows.
    modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) {
        EXPECT_EQ(Names(w), QStringList({"库存现金", "银行存款"}));
        w.reject();
    });
    // Giving a parent is what switches kind A from the subject tree to the ordinary list.
    SelectBasicInfo('Q', 'A', '0', "", GetSystemAccountID("ACCOUNT_CASH_BANK_ID"), "", 0, result, 0);

    // A deleted account is never offered.
    Sql("UPDATE AAAAAGE SET deleted = 1 WHERE LongName = '银行存款'");
    modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) {
        EXPECT_EQ(Names(w), QStringList({"库存现金"}));
        w.reject();
    });
    SelectBasicInfo('Q', 'A', '0', "", GetSystemAccountID("ACCOUNT_CASH_BANK_ID"), "", 0, result, 0);
}

TEST_F(SelectorTest, AfterAFilterInTheWindowAddingStaysOff)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) {
        w.ComboBox2->setCurrentIndex(0);
        w.edtFiltrate->setText("01");
        w.edtFiltrateButtonClick();
        EXPECT_FALSE(w.tbAdd->isEnabled());
        EXPECT_TRUE(w.FilterActive);
        w.MainGrid->SetRow(1);
        w.tbSelectClick();  // enter a class of the result
        // The direct call bypasses the disabled button, so the handler itself has to refuse. If it
        // did not, a card would open for which no handler is queued.
        w.tbAddClick();     // does nothing
        w.reject();
    });
    TAccBaseArray result;
    SelectBasicInfo('Q', 'D', '0', "", "", "", 0, result, 0);
}

TEST_F(SelectorTest, AddingGoesThroughTheCardAndRefreshesTheLevel)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSelectBasicInfo>([&](TfrmSelectBasicInfo& w) {
        EXPECT_TRUE(w.tbAdd->isVisible());
        // The card opens inside this call and is answered by the handler queued below. When the
        // call returns the account is stored and the level has been read again, so the new name is
        // already listed.
        w.tbAddClick();
        EXPECT_TRUE(Names(w).contains("备用金"));
        w.reject();
    });
    modal.OnDialogOf<TInfoaForm>([](TInfoaForm& card) {
        EXPECT_EQ(card.ModeLetter, QChar('A'));
        card.EditFull->setText("备用金");
        card.EditCode->setText("1003");
        card.OkActionExecute();
    });
    TAccBaseArray result;
    SelectBasicInfo('Q', 'A', '0', "", GetSystemAccountID("ACCOUNT_CASH_MONEY_ID"), "", 0, result, 0);
    // No parent was entered in the card; the account got it from the place where it was added.
    EXPECT_EQ(Value("SELECT ParentID FROM AAAAAGE WHERE CodeName = '1003'").toString(), "00001");
}

TEST_F(SelectorTest, AddingNeedsTheKindsRight)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSelectBasicInfo>([&](TfrmSelectBasicInfo& w) {
        // The right is checked when the button is used, not when the window opens, so changing the
        // user here is enough. A limit string of zeros grants this user nothing, and the original
        // user is put back before the window closes.
        const QString admin = Module->UserID;
        Module->UserID = "00007";
        Module->UserLimit = QString(500, '0');
        w.tbAddClick();
        Module->UserID = admin;
        w.reject();
    });
    modal.AnswerMessage("myok");
    TAccBaseArray result;
    SelectBasicInfo('Q', 'D', '0', "", "", "", 0, result, 0);
    // The responder records the selector as the first window shown and the refusal as the second.
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_EQ(modal.Shown()[1].Text, "您没新增此类其本信息的权限。");
}

TEST_F(SelectorTest, TheSelectorIsAListWindowWithItsBottomButtonsSpeedFindAndLog)
{
    SetConfigSwitches({{95, true}});
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSelectBasicInfo>([&](TfrmSelectBasicInfo& w) {
        // The bottom buttons carry the name of their toolbar item with "bb_" in front. The lookup
        // gives null for an unknown name, so the pointer is tested before it is used.
        auto bottom = [&](const char* item) {
            return w.pnlButtomBar->findChild<QPushButton*>(QStringLiteral("bb_") + item);
        };
        EXPECT_TRUE(w.TBToolbar1->isHidden());
        for (const char* shown : {"tbSelect", "tbAdd", "tbAll", "tbExit"}) {
            ASSERT_TRUE(bottom(shown)) << shown;
            EXPECT_TRUE(bottom(shown)->isVisible()) << shown;
        }
        EXPECT_FALSE(bottom("tbClass")->isVisible());
        EXPECT_EQ(bottom("tbAll")->text(), "全部部门");
        EXPECT_EQ(bottom("tbSelect")->text(), "选择(&X)");

        w.edtSpeedFind->setText("二部");
        // The search narrows the list to the match, which moves into row 1 and leaves row 2 blank.
        w.edtSpeedFindButtonClick();
        EXPECT_EQ(w.MainGrid->Cells(2, 1), "销售二部");
        EXPECT_TRUE(w.MainGrid->Cells(2, 2).isEmpty());

        w.FilterActive = true;  // adding is off, its log record is still written
        // The click goes through the real button because pressing it is what writes the log
        // record; calling tbAddClick would test only the handler. The flag set above keeps the
        // card from opening.
        QTest::mouseClick(bottom("tbAdd"), Qt::LeftButton);
        w.close();  // the system menu's close: no choice
    });
    TAccBaseArray result{TAccBaseRecord{}};
    result[0].SelfID = "untouched";
    EXPECT_FALSE(SelectBasicInfo('Q', 'D', '0', "", "", "", sbAllButton, result, 0));
    // Objects given to deleteLater wait for an event loop, and none runs in the test once the
    // selection has returned, so their deletion is carried out here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(result[0].SelfID, "untouched");
    const QList<QVariantList> log = Sql(QStringLiteral("SELECT ModuleName, ModuleEvent FROM ") + kWorkLogTable);
    // Only the press of the add button is logged; neither the search nor closing the window adds a
    // record. The event text is the button's caption, including the ampersand of its shortcut.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][0].toString(), "部门选择框");
    EXPECT_EQ(log[0][1].toString(), "增加(&Z)");
    SetConfigSwitches({});
}

}  // namespace
