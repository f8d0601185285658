// The SQL analyser through the real server: what a text may read and write is decided by the
// server's rules, and a refused or failing text shows the server's reason and leaves the text.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"
#include "shell/DataModuleFixture.h"

#include "maintenance/DataSetGridModel.h"
#include "maintenance/FindDialog.h"
#include "maintenance/frmQuery.h"
#include "platform/ClientDataSet.h"
#include "platform/Gbk.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/Ledger.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts a server of its own for the test, with an account set, five rows in Lines and a clerk,
// and logs the administrator in through the client's data module. A test opens the window with
// Open, passes a text to Run and gets back the messages it caused. The outcome is then checked in
// the grid, in the memo and, for writes, in the account set itself, which Fixture.OpenAccountSet
// reads without going through the window.
class SqlAnalyzerTest : public ::testing::Test {
protected:
    static inline const QString kClerk = QStringLiteral("00001");

    void SetUp() override
    {
        Fixture.Settings().StatementTimeLimitMs = 1500;
        // Below the editor's own limit, so a text can fit the memo and still be too long for the
        // server. The length test looks for this number in the server's message, so the two change
        // together.
        Fixture.Settings().MaxSqlTextBytes = 4000;
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        Fixture.CreateSampleLines("Lines", 5);
        QString clerkRights(500, QLatin1Char('1'));
        // Right n is the character at index n - 1, so 172 clears index 171 and 482 clears index
        // 481. The other rights stay, and the posted voucher test relies on them when the clerk
        // audits and posts.
        for (int right : {172, 482})
            clerkRights[right - 1] = QLatin1Char('0');
        Fixture.AddOperator(TServerFixture::kDbName, kClerk, "记账员", "pw", false, clerkRights);
        // A fatal failure inside a helper ends just the helper. The macro passes it on, so SetUp
        // stops here and the test body is not run without a login.
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
    }
    void TearDown() override
    {
        // The window goes before the data module it works with, and the global is cleared before
        // the module it points to is destroyed, so it is not left dangling.
        Window.reset();
        DataModule1 = nullptr;
        Module.reset();
    }
    // The fixture owns the window; the reference is good until the next Open or TearDown. Run,
    // GridRows and Cell use Window unchecked, so Open has to come first.
    TfrmQuery& Open()
    {
        Window = std::make_unique<TfrmQuery>();
        return *Window;
    }
    // Runs the text; the messages the run showed (each answered OK).
    QList<TShownModal> Run(const QString& text, int expectedMessages = 0)
    {
        // Setting the whole text also drops a selection left from before, so the run takes the
        // full text and not a part of it.
        Window->Memo1->setPlainText(text);
        // The answers are queued before the action is triggered, because a modal message holds up
        // trigger() until something answers it.
        ScopedResponder modal;
        for (int i = 0; i < expectedMessages; ++i)
            modal.AnswerSystemMessage(IDOK);
        Window->acRun->trigger();
        return modal.Shown();
    }
    int GridRows() const { return Window->DBGrid1->model()->rowCount(); }
    QString Cell(int row, int column) const
    {
        return Window->DBGrid1->model()->index(row, column).data().toString();
    }

    // Declared first and therefore destroyed last: the server is still there while the window and
    // the module go.
    TServerFixture Fixture;
    std::unique_ptr<TDataModule1> Module;
    std::unique_ptr<TfrmQuery> Window;
};

TEST_F(SqlAnalyzerTest, ASelectShowsItsRowsInColumns80WideAndTheCurrentCellInEdit1)
{
    TfrmQuery& w = Open();
    EXPECT_EQ(w.windowTitle(), "查询调试器");
    EXPECT_TRUE(w.DBGrid1->isHidden());
    // The descending order puts 5 in the first row, so the 1 found there after the title click
    // shows that the grid was really sorted again.
    EXPECT_TRUE(Run("select ID, Code, Name from Lines order by ID desc").isEmpty());
    EXPECT_FALSE(w.DBGrid1->isHidden());
    ASSERT_EQ(GridRows(), 5);
    EXPECT_EQ(w.DBGrid1->model()->columnCount(), 3);
    EXPECT_EQ(w.DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(w.DBGrid1->columnWidth(1), 80);
    EXPECT_EQ(Cell(0, 0), "5");

    // A click on a column title sorts by that column.
    w.DBGrid1->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(w.cdsQuery->IndexFieldNames(), "ID");
    EXPECT_EQ(Cell(0, 0), "1");
    w.show();
    const QModelIndex cell = w.DBGrid1->model()->index(2, 2);
    w.DBGrid1->setCurrentIndex(cell);
    // An item view takes its mouse events on the viewport, and visualRect gives the cell's place
    // in viewport coordinates, so the click is sent there and not to the grid.
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, w.DBGrid1->visualRect(cell).center());
    EXPECT_EQ(w.Edit1->text(), Cell(2, 2));
    // The comparison above would also hold if both texts were empty.
    EXPECT_FALSE(w.Edit1->text().isEmpty());
    // Moves the current cell from row 2 to row 3 without a click: Edit1 follows the current cell,
    // however it was reached.
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    EXPECT_EQ(w.Edit1->text(), Cell(3, 2));

    // Ctrl+R hides and shows the result; the cell shown stays, also when the grid had the focus.
    w.activateWindow();
    // A widget has the focus only in an active window, so the focus check below would fail without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.DBGrid1->setFocus();
    ASSERT_TRUE(w.DBGrid1->hasFocus());
    // Qt moves the focus on when the focused widget is hidden. The text in Edit1 has to survive
    // that as well as the hiding.
    w.Action1->trigger();
    EXPECT_TRUE(w.DBGrid1->isHidden());
    EXPECT_EQ(w.Edit1->text(), Cell(3, 2));
    w.Action1->trigger();
    EXPECT_FALSE(w.DBGrid1->isHidden());
    EXPECT_EQ(w.Edit1->text(), Cell(3, 2));
}

TEST_F(SqlAnalyzerTest, F5RunsTheSelectionOrElseTheWholeText)
{
    TfrmQuery& w = Open();
    w.show();
    QApplication::setActiveWindow(&w);
    // Qt matches a shortcut only in the active window, so the test waits for that before it
    // presses F5.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Memo1->setPlainText("select 1 as First\nselect Name as Second from Lines where ID = 2");
    QTextCursor second = w.Memo1->textCursor();
    // The first line has 17 characters and its line break is the 18th, so position 18 is the start
    // of the second statement.
    second.setPosition(18);
    second.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // textCursor() returned a copy; the selection does not exist in the editor until the cursor is
    // set back.
    w.Memo1->setTextCursor(second);
    EXPECT_EQ(w.SqlToRun(), "select Name as Second from Lines where ID = 2");
    QTest::keyClick(w.Memo1, Qt::Key_F5);
    ASSERT_EQ(GridRows(), 1);
    // The column name tells which statement ran: the first would also give one row, but with the
    // column First.
    EXPECT_EQ(w.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "Second");

    // Moving the caret without KeepAnchor drops the selection, and with nothing selected the whole
    // text is taken.
    w.Memo1->moveCursor(QTextCursor::Start);
    EXPECT_EQ(w.SqlToRun(), w.Memo1->toPlainText());
}

TEST_F(SqlAnalyzerTest, WritesRunUnderTheServersRules)
{
    TfrmQuery& w = Open();
    // A table client text may write: the income-tax brackets, for an operator with the payroll right.
    EXPECT_TRUE(Run("insert into AAAAAIO (Min, Max, Rate, Tax) values (0, 5000, 3, 0)").isEmpty());
    EXPECT_FALSE(w.DBGrid1->isHidden());  // a statement without rows shows an empty result
    EXPECT_EQ(GridRows(), 0);
    // An empty grid does not show whether the insert worked, so the row is counted in the account
    // set.
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT COUNT(*) FROM AAAAAIO WHERE Max = 5000").toInt(), 1);
    // A select without rows shows an empty result too.
    EXPECT_TRUE(Run("select ID from Lines where ID < 0").isEmpty());
    EXPECT_FALSE(w.DBGrid1->isHidden());
    EXPECT_EQ(GridRows(), 0);

    // The kept balances are the ledger's: refused, with the server's reason, and the text stays.
    const QString keptBalances = "update AAAAAIM set DebitTotal = DebitTotal + 1";
    const QList<TShownModal> shown = Run(keptBalances, 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].Text.contains("AAAAAIM")) << shown[0].Text.toStdString();
    EXPECT_EQ(shown[0].SystemIcon, MB_ICONSTOP);
    // The select before left the grid visible, so the refused run itself has hidden it; old rows
    // do not stay beside a new error.
    EXPECT_TRUE(w.DBGrid1->isHidden());
    EXPECT_EQ(w.Memo1->toPlainText(), keptBalances);
}

// Enters a balanced voucher through the ledger, has it audited and posted, and then tries to
// change one of its amounts with a plain update from the window.
TEST_F(SqlAnalyzerTest, APostedVoucherIsNotChangedBehindTheLedger)
{
    auto set = Fixture.OpenAccountSet();
    WriteSystemValue(set->Handle(), "INIOVER", "1");
    // Keeps the year and month of the first period's start and sets the tenth day: 2026-01-01
    // would give 2026-01-10, a date inside the period.
    const QString date = set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString().left(8) + "10";
    TLedger ledger(set->Handle(), TServerFixture::kAdminId);
    TVoucherHeaderInput header;
    header.Date = date;
    header.VoucherTypeID = 1;
    const qint64 id = ledger.AddVoucherHeader(header);
    // One line debits 10 and the other credits 10, so the voucher balances when it is committed.
    for (const auto& [code, debit, credit] : {std::tuple{"1001", 10.0, 0.0}, std::tuple{"1002", 0.0, 10.0}}) {
        TVoucherLineInput line;
        line.BillID = id;
        line.AccountID = set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString();
        line.Debit = debit;
        line.Credit = credit;
        line.Comment = "摘要";
        ledger.AddVoucherLine(line);
    }
    ledger.CommitVoucher(id);
    // The administrator entered the voucher and the clerk audits and posts it, so entry and audit
    // are by different operators.
    TLedger(set->Handle(), kClerk).ChangeState(TReviewAction::Audit, id);
    TLedger(set->Handle(), kClerk).ChangeState(TReviewAction::Post, id);

    Open();
    // The administrator is logged in here, so the refusal comes from the state of the voucher and
    // not from a missing right.
    const QList<TShownModal> shown = Run(QStringLiteral("update AAAAAHO set DebitTotal = 20 where BillID = %1").arg(id), 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].Text.isEmpty());
    EXPECT_EQ(set->Scalar("SELECT SUM(DebitTotal) FROM AAAAAHO WHERE BillID = ?", {id}).toDouble(), 10.0);
}

TEST_F(SqlAnalyzerTest, AGuardedTableRefusesAClerkWithoutItsRight)
{
    // SetUp logged the administrator in. The module is replaced by a new one so that the session
    // the window uses belongs to the clerk.
    Module.reset();
    Module = std::make_unique<TDataModule1>();
    // Until this line the global still points to the module just destroyed.
    DataModule1 = Module.get();
    // The port and the database are set before ReconnectServer, which takes no arguments and has
    // to find them in the module.
    Module->ComConnect->Port = Fixture.Port();
    Module->CurrentDatabase = TServerFixture::kDbName;
    ASSERT_TRUE(Module->ReconnectServer());
    ASSERT_TRUE(VerifyOperatorPassword(kClerk, "pw"));
    Open();
    // The same kind of insert succeeds for the administrator in WritesRunUnderTheServersRules;
    // what differs here is the operator.
    const QList<TShownModal> shown = Run("insert into AAAAAIO (Min, Max, Rate, Tax) values (0, 6000, 3, 0)", 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].Text.contains("个人所得税设置的权限")) << shown[0].Text.toStdString();
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT COUNT(*) FROM AAAAAIO WHERE Max = 6000").toInt(), 0);
}

// Bad input: each text gets the server's reason, nothing is written and the text stays.
TEST_F(SqlAnalyzerTest, EveryRefusedOrFailingTextSaysWhy)
{
    const struct {
        const char* text;
        const char* reason;  // a part of the message
    } cases[] = {
        {"select * from Lines where (", ""},
        {"select * from NoSuchTable", "NoSuchTable"},
        {"attach database '/tmp/other.db' as other", ""},
        {"pragma journal_mode = delete", ""},
        {"while 1 = 1 begin update Lines set Qty = Qty + 1 end", ""},
    };
    TfrmQuery& w = Open();
    // Taken before the loop as the measure for the end: a single pass of the while text would
    // raise Qty in the rows of Lines and change the sum.
    const double qty = Fixture.OpenAccountSet()->Scalar("SELECT SUM(Qty) FROM Lines").toDouble();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QList<TShownModal> shown = Run(c.text, 1);
        // The message is read by index below, so the test stops here when there is none.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_FALSE(shown[0].Text.trimmed().isEmpty());
        EXPECT_TRUE(shown[0].Text.contains(c.reason, Qt::CaseInsensitive)) << shown[0].Text.toStdString();
        EXPECT_TRUE(w.DBGrid1->isHidden());
        EXPECT_EQ(w.Memo1->toPlainText(), c.text);
    }
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT SUM(Qty) FROM Lines").toDouble(), qty);
}

TEST_F(SqlAnalyzerTest, TheEditorHoldsAtMost8000CharactersAndTheServerRefusesALongerText)
{
    TfrmQuery& w = Open();
    // Inserted by code, not typed, so the limit is shown to hold for text that does not come from
    // the keyboard: 9000 characters are cut to the limit.
    w.Memo1->insertPlainText(QString(9000, QLatin1Char('x')));
    EXPECT_EQ(w.Memo1->toPlainText().size(), TfrmQuery::kMaxTextLength);

    // This server accepts 4000 bytes.
    const QList<TShownModal> shown = Run("select 1 as a -- " + QString(4100, QLatin1Char('y')), 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].Text.contains("4000")) << shown[0].Text.toStdString();
    EXPECT_TRUE(w.DBGrid1->isHidden());
}

TEST_F(SqlAnalyzerTest, AHundredThousandRowsComeIntoTheGrid)
{
    Fixture.CreateSampleLines("Big", 100000);
    TfrmQuery& w = Open();
    EXPECT_TRUE(Run("select * from Big").isEmpty());
    EXPECT_EQ(GridRows(), 100000);
    EXPECT_EQ(w.DBGrid1->model()->columnCount(), 10);
    // Rows count from zero, so this is the last one. Its ID shows that the rows came in full and
    // not just as a first page.
    EXPECT_EQ(Cell(99999, 0), "100000");
}

TEST_F(SqlAnalyzerTest, TheCaretsLineAndColumnAreShown)
{
    TfrmQuery& w = Open();
    w.Memo1->setPlainText("select 1\nfrom x");
    QTextCursor cursor = w.Memo1->textCursor();
    cursor.setPosition(12);
    w.Memo1->setTextCursor(cursor);
    EXPECT_EQ(w.sbFootPanel0->text(), "行：2,列：4");
}

TEST_F(SqlAnalyzerTest, FindIsCaseSensitiveForwardAndNeverWraps)
{
    TfrmQuery& w = Open();
    w.Memo1->setPlainText("select Name from Lines where name = 'Name'");
    EXPECT_TRUE(w.FindNext("Name"));
    EXPECT_EQ(w.Memo1->textCursor().selectionStart(), 7);
    w.acReFind->trigger();
    // The lower-case name at 29 is passed over because its case differs; the next match is the one
    // inside the quotes.
    EXPECT_EQ(w.Memo1->textCursor().selectionStart(), 37);
    EXPECT_FALSE(w.FindNext("Name"));  // no wrapping: the selection stays
    EXPECT_EQ(w.Memo1->textCursor().selectionStart(), 37);
    w.Memo1->moveCursor(QTextCursor::Start);
    EXPECT_FALSE(w.FindNext("LINES"));

    // The replace dialog: one match per press of either replace button, then the message.
    w.Memo1->moveCursor(QTextCursor::Start);
    w.ReplaceDlg->edtFindText->setText("Name");
    w.ReplaceDlg->edtReplaceText->setText("Code");
    w.ReplaceDlg->btnReplaceAll->click();
    EXPECT_EQ(w.Memo1->toPlainText(), "select Code from Lines where name = 'Name'");
    w.ReplaceDlg->btnReplace->click();
    // The search went on behind the first replacement and again skipped the lower-case name.
    EXPECT_EQ(w.Memo1->toPlainText(), "select Code from Lines where name = 'Code'");
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    w.ReplaceDlg->btnReplace->click();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "没有找到相匹配的字符串。");
    EXPECT_EQ(modal.Shown()[0].Caption, "");
    EXPECT_EQ(modal.Shown()[0].SystemIcon, MB_ICONWARNING);
}

// Tests loading and saving on a window alone, without a server or a login. The files lie in a
// temporary folder that removes itself, and the file dialog is answered by a handler registered
// beforehand.
class SqlFileTest : public ::testing::Test {
protected:
    void SetUp() override { Window = std::make_unique<TfrmQuery>(); }
    // Has to be called before the action that opens the dialog. The path is captured by value
    // because the handler runs later, while the dialog is open.
    void Choose(ScopedResponder& modal, const QString& path)
    {
        modal.OnDialogOf<QFileDialog>([path](QFileDialog& d) {
            d.selectFile(path);
            // QFileDialog declares accept() protected, while it is public in QDialog. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog&>(d).accept();
        });
    }
    QTemporaryDir Folder;
    std::unique_ptr<TfrmQuery> Window;
};

TEST_F(SqlFileTest, FilesAreKeptInCodePage936)
{
    const QString path = Folder.filePath("查询.SQL");
    Window->Memo1->setPlainText("select '科目' as 名称");
    {
        ScopedResponder modal;
        Choose(modal, path);
        Window->acSave->trigger();  // no name yet: save as
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The memo's text has no line break at its end; saving adds the CR LF.
    EXPECT_EQ(file.readAll(), ToGbk(u"select '科目' as 名称\r\n"));
    file.close();

    Window->Memo1->setPlainText("select 2");
    Window->acSave->trigger();  // the name is kept: no dialog
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("select 2\r\n"));
    file.close();

    Window->Memo1->clear();
    Window->acSave->trigger();  // an empty editor saves nothing
    {
        ScopedResponder modal;
        Choose(modal, path);
        Window->acOpen->trigger();
    }
    // Shows two things: the save from the empty editor left the file alone, and loading takes off
    // the line break at the end.
    EXPECT_EQ(Window->Memo1->toPlainText(), "select 2");
    // Saved again as loaded, the file stays as it was.
    Window->acSave->trigger();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Had loading kept that last break, this save would have added a second one.
    EXPECT_EQ(file.readAll(), QByteArray("select 2\r\n"));
}

TEST_F(SqlFileTest, AFileThatCannotBeReadOrWrittenIsNamedAndTheTextStays)
{
    const QString notGbk = Folder.filePath("bad.sql");
    QFile bad(notGbk);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // 0xFF cannot start a character in GBK, so these bytes have no reading as text.
    bad.write("select \xff\xff\xff");
    bad.close();
    const QString unwritable = Folder.filePath("missing/folder/x.sql");
    Window->Memo1->setPlainText("select 1");
    // The flag chooses between loading and saving. The three cases are a file with bytes that are
    // no text, a save into folders that do not exist, and a load of a file that was never made.
    for (const auto& [path, open] : {std::pair{notGbk, true}, std::pair{unwritable, false},
                                     std::pair{Folder.filePath("gone.sql"), true}}) {
        SCOPED_TRACE(path.toStdString());
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        if (open)
            EXPECT_FALSE(Window->LoadFromFile(path));
        else
            EXPECT_FALSE(Window->SaveToFile(path));
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_TRUE(modal.Shown()[0].Text.contains(QDir::toNativeSeparators(path)));
        EXPECT_EQ(Window->Memo1->toPlainText(), "select 1");
    }
}

}  // namespace
