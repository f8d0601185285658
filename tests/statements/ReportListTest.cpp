// The report list and the custom report headers against the server: the definitions list the
// four system statements first, a custom report is added, edited, opened and deleted with its
// rows, a statement's saved reports are listed and deleted, and the database keeps the system
// statements and the right of deletion on every road.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "server/schema/ReportListRecords.h"
#include "shell/ShellServerCalls.h"
#include "statements/AddRepTypeDlg.h"
#include "statements/BalanceSheetReport.h"
#include "statements/EditUserReport.h"
#include "statements/SelectAutoReportMode.h"
#include "statements/core/ReportCalculation.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Dialogs run inside the call that opens them, so each test registers its handler on a
// ScopedResponder first and then calls ShowReportList, EditReportType or a toolbar action. The
// handler works the open dialog and has to close it, or the call does not return.
class ReportListTest : public SetupTest {
protected:
    // A custom definition with a cell row and a saved report of its own.
    int AddCustomReport(const QString& name, const QString& auditor = QString())
    {
        auto db = Fixture.OpenAccountSet();
        db->Query("INSERT INTO AAAAAGN (LongName, Memo, ColCount, Tag, AuditEID, A) VALUES (?, '', 1, 0, ?, '项目')",
                  {name, auditor});
        // The greatest SelfID is taken as the row just inserted, so the id has to be read before
        // the saved report below is added to the same table.
        const int id = Value("SELECT max(SelfID) FROM AAAAAGN").toInt();
        // This cell gives the definition something to compute: a window opened on the report shows
        // 2 in its first cell.
        db->Exec(QString("INSERT INTO AAAAAGK (SelfID, A) VALUES (%1, '=1+1')").arg(id));
        // A saved report points to its definition through Tag. System and custom definitions carry
        // Tag 0 instead, which is how the tests tell the two kinds apart.
        db->Exec(QString("INSERT INTO AAAAAGN (LongName, Tag) VALUES ('存档', %1)").arg(id));
        return id;
    }

    static QStringList Names(const TAutoDefRepDlg& dialog)
    {
        QStringList names;
        // Row 0 is the header, and the grid is padded with blank rows below the records, so the
        // first empty caption ends the list.
        for (int row = 1; !dialog.MainGrid->Cells(1, row).isEmpty(); ++row)
            names << dialog.MainGrid->Cells(1, row);
        return names;
    }
};

TEST_F(ReportListTest, DefinitionsListTheSystemStatementsFirstAndReturnTheChosenId)
{
    const int custom = AddCustomReport("费用明细表");
    ScopedResponder modal;
    modal.OnDialogOf<TAutoDefRepDlg>([&](TAutoDefRepDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "报表列表");
        EXPECT_EQ(Names(dialog), (QStringList{"资产负债表", "利润表", "现金流量表", "利润分配表", "费用明细表"}));
        EXPECT_FALSE(dialog.btnAdd->isHidden());
        EXPECT_FALSE(dialog.btnEdit->isHidden());
        EXPECT_EQ(dialog.MainGrid->RowCount(), 10) << "five records get the least ten rows";
        // The system statements fill rows 1 to 4, so row 5 is the custom report whose id the call
        // has to return.
        dialog.MainGrid->SetRow(5);
        dialog.btnOK->click();
    });
    EXPECT_EQ(ShowReportList(0), custom);
    modal.OnDialogOf<TAutoDefRepDlg>([](TAutoDefRepDlg& dialog) {
        // Five records fill rows 1 to 5 of a ten-row grid, which leaves row 7 blank. OK on it
        // closes the dialog with 0, the same result as cancelling.
        dialog.MainGrid->SetRow(7);  // an empty row
        dialog.btnOK->click();
    });
    EXPECT_EQ(ShowReportList(0), 0);
}

TEST_F(ReportListTest, SavedReportsAreListedWithoutAddAndEditAndDeletedWithTheirValues)
{
    auto db = Fixture.OpenAccountSet();
    for (int i = 1; i <= 20; ++i)
        db->Exec(QString("INSERT INTO AAAAAGN (LongName, Tag) VALUES ('报表%1', -1)").arg(i));
    // The reports were inserted in order, so the smallest id belongs to 报表1, the record in row 1
    // that the delete button acts on without any row being set.
    const int first = Value("SELECT min(SelfID) FROM AAAAAGN WHERE Tag = -1").toInt();
    db->Exec(QString("INSERT INTO AAAAAGK (SelfID, A) VALUES (%1, '1000')").arg(first));
    ScopedResponder modal;
    modal.OnDialogOf<TAutoDefRepDlg>([&](TAutoDefRepDlg& dialog) {
        EXPECT_TRUE(dialog.btnAdd->isHidden());
        EXPECT_TRUE(dialog.btnEdit->isHidden());
        // Twenty records, the header and one blank row make 22, which is above the least of ten
        // rows.
        EXPECT_EQ(dialog.MainGrid->RowCount(), 22);
        // The confirmation appears during the click on delete, so its answer is registered from
        // inside the dialog's handler, before that click.
        modal.OnSystemMessage([](const TSystemMessageRequest& request) {
            EXPECT_EQ(request.Text, "你确定要删除选定的报表吗？删除后不能恢复：报表1");
            EXPECT_EQ(request.Buttons, MB_YESNO);
            // No is the default button, so a bare Enter at the question keeps the report.
            EXPECT_EQ(request.DefaultButton, IDNO);
            return int(IDYES);
        });
        dialog.btnDelete->click();
        EXPECT_EQ(Names(dialog).size(), 19);
        EXPECT_EQ(dialog.MainGrid->Cells(1, 1), "报表2");
        dialog.btnCancel->click();
    });
    EXPECT_EQ(ShowReportList(-1), 0);
    EXPECT_EQ(Value(QString("SELECT count(*) FROM AAAAAGN WHERE SelfID = %1").arg(first)).toInt(), 0);
    EXPECT_EQ(Value(QString("SELECT count(*) FROM AAAAAGK WHERE SelfID = %1").arg(first)).toInt(), 0);
}

TEST_F(ReportListTest, DeletionRefusalsAndACustomDefinitionGoingWithItsRows)
{
    const int custom = AddCustomReport("费用明细表");
    const int othersAudit = AddCustomReport("他人审核", "00002");
    // All 500 right marks are set, so the refusal for row 6 comes from the report's AuditEID of
    // 00002 and not from a missing right.
    Module->SetLoggedInOperator("00001", "m", false, QString(500, '1'));
    TAutoDefRepDlg dialog(0);
    dialog.LoadReportList(0);
    ScopedResponder modal;
    // Arms the answer to the next message box, so it has to be called before each click that is
    // expected to be refused.
    const auto refusal = [&](const char* text) {
        modal.OnSystemMessage([text](const TSystemMessageRequest& request) {
            EXPECT_EQ(request.Text, text);
            EXPECT_EQ(request.Caption, "提示");
            return int(IDOK);
        });
    };
    dialog.MainGrid->SetRow(1);
    refusal("系统必备报表不能删除。");
    dialog.btnDelete->click();
    refusal("系统必备报表不能修改。");
    dialog.btnEdit->click();
    // Custom definitions follow the system ones in order of creation: row 5 is 费用明细表 and row 6 is
    // 他人审核, the one with an auditor.
    dialog.MainGrid->SetRow(6);
    refusal("你没有权限删除该报表，请与管理员联系。");
    dialog.btnDelete->click();
    // Four system and two custom names remain, so none of the refusals above removed a row from
    // the grid.
    EXPECT_EQ(Names(dialog).size(), 6);

    dialog.MainGrid->SetRow(5);
    modal.AnswerSystemMessage(IDYES);
    dialog.btnDelete->click();
    EXPECT_EQ(Names(dialog), (QStringList{"资产负债表", "利润表", "现金流量表", "利润分配表", "他人审核"}));
    EXPECT_EQ(Value(QString("SELECT count(*) FROM AAAAAGK WHERE SelfID = %1").arg(custom)).toInt(), 0);
    EXPECT_EQ(Value(QString("SELECT count(*) FROM AAAAAGN WHERE Tag = %1").arg(custom)).toInt(), 1)
        << "its saved reports stay";
    EXPECT_EQ(Value(QString("SELECT count(*) FROM AAAAAGN WHERE SelfID = %1").arg(othersAudit)).toInt(), 1);
}

TEST_F(ReportListTest, TheServerKeepsTheSystemStatementsAndTheRightOfDeletion)
{
    // Client text cannot remove or renumber a system statement, nor delete without right 291.
    AppServer& server = *DataModule1->GetServer();
    // SQL text goes past the dialog and its messages, so a nonzero result here shows the refusal
    // coming from the server side.
    EXPECT_NE(ShellServer::OpenSQLText(server, "delete from AAAAAGN where SelfID=1"), 0);
    EXPECT_NE(ShellServer::OpenSQLText(server, "update AAAAAGN set Tag=-1 where SelfID=2"), 0);
    const int custom = AddCustomReport("费用明细表");
    QString rights(500, QLatin1Char('1'));
    // Rights are numbered from 1 and the string is indexed from 0, so right 291 is the character
    // at 290.
    rights[290] = QLatin1Char('0');
    Fixture.AddOperator(TServerFixture::kDbName, "00009", "制表员", "pw", false, rights);
    // The clerk needs a connection of its own, because the server judges the deletion by the
    // operator logged in on the connection that sends it.
    auto clerk = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*clerk, TServerFixture::kDbName, "00009", "pw"), 0);
    EXPECT_NE(ShellServer::OpenSQLText(*clerk->GetAppServer(), QString("delete from AAAAAGN where SelfID=%1").arg(custom)), 0)
        << "no right 291";
    // The four system statements and the custom definition make five. The saved report that came
    // with the custom one has that definition's id as Tag and is not counted.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGN WHERE Tag = 0").toInt(), 5);

    // A refused delete says so and the row stays in the list.
    TAutoDefRepDlg dialog(0);
    dialog.LoadReportList(0);
    ScopedResponder modal;
    modal.OnSystemMessage([](const TSystemMessageRequest& request) {
        EXPECT_EQ(request.Text, "连接服务器出错。请检查网络！");
        return int(IDOK);
    });
    EXPECT_FALSE(DeleteReportRecord(1));
    EXPECT_EQ(Value("SELECT LongName FROM AAAAAGN WHERE SelfID = 1").toString(), "资产负债表");
}

TEST_F(ReportListTest, RecordsHoldingTheSystemIdsMoveWithTheirRowsAndSavedReports)
{
    auto db = Fixture.OpenAccountSet();
    // The triggers go first so that the table can be emptied and ids 1 and 2 given to other
    // records: a report with Tag -1000, and a custom definition whose saved report 9 points to it
    // through Tag 2.
    db->Exec("DROP TRIGGER AAAAAGN_system_delete; DROP TRIGGER AAAAAGN_system_renumber;"
             " DROP TRIGGER AAAAAGN_client_delete; DROP TRIGGER AAAAAGN_rows_delete;"
             " DELETE FROM AAAAAGN; DELETE FROM AAAAAGK;"
             " INSERT INTO AAAAAGN (SelfID, LongName, Tag) VALUES (1, '资产负债表', -1000);"
             " INSERT INTO AAAAAGN (SelfID, LongName, Tag) VALUES (2, '自定义', 0);"
             " INSERT INTO AAAAAGN (SelfID, LongName, Tag) VALUES (9, '自定义存档', 2);"
             " INSERT INTO AAAAAGK (SelfID, A) VALUES (1, '100'); INSERT INTO AAAAAGK (SelfID, A) VALUES (2, '=A1');");
    db->Exec(QString::fromStdString(ReportListRecordsMigration()));
    EXPECT_EQ(Sql("SELECT SelfID, LongName, Tag FROM AAAAAGN WHERE SelfID <= 4 ORDER BY SelfID"),
              (QList<QVariantList>{{1, "资产负债表", 0}, {2, "利润表", 0}, {3, "现金流量表", 0}, {4, "利润分配表", 0}}));
    const int working = Value("SELECT SelfID FROM AAAAAGN WHERE Tag = -1000").toInt();
    const int custom = Value("SELECT SelfID FROM AAAAAGN WHERE LongName = '自定义'").toInt();
    // Id 9 was the greatest in use, so a moved record has to land above it to avoid taking the
    // place of the saved report.
    EXPECT_GT(working, 9);
    EXPECT_GT(custom, 9);
    EXPECT_EQ(Value(QString("SELECT A FROM AAAAAGK WHERE SelfID = %1").arg(working)).toString(), "100");
    EXPECT_EQ(Value(QString("SELECT A FROM AAAAAGK WHERE SelfID = %1").arg(custom)).toString(), "=A1");
    // The saved report keeps its own id, but its Tag changes from 2 to the definition's new id.
    // Without that it would hang on the income statement, which now holds id 2.
    EXPECT_EQ(Value("SELECT Tag FROM AAAAAGN WHERE SelfID = 9").toInt(), custom);
    db->Exec("INSERT INTO AAAAAGN (LongName, Tag) VALUES ('新', 0)");
    // A new record has to be numbered after the moved ones, so the table's id counter must have
    // kept up with the move.
    EXPECT_GT(Value("SELECT SelfID FROM AAAAAGN WHERE LongName = '新'").toInt(), std::max(working, custom));
}

TEST_F(ReportListTest, HeaderDialogLimitsTheColumnsAndStoresTheirCaptions)
{
    // Columns are named by the letters A to Z, so 30 is cut to 26, 0 is raised to 1, and 3 is
    // kept.
    const struct {
        QString Count;
        int Stored;
    } cases[] = {{"30", 26}, {"0", 1}, {"3", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count.toStdString());
        ScopedResponder modal;
        modal.OnDialogOf<TAddRepTypeDlg>([&](TAddRepTypeDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "自定义报表类型");
            // The blanks around the name are there to be trimmed; the query after the dialog finds
            // the record by the bare name.
            dialog.edtName->setText("  表" + c.Count + " ");
            dialog.edtColCount->setText(c.Count);
            // Setting the text from code does not emit editingFinished, so the signal is sent by
            // hand to make the dialog limit the number.
            emit dialog.edtColCount->editingFinished();
            EXPECT_EQ(dialog.edtColCount->text(), QString::number(c.Stored));
            dialog.PageControl1->setCurrentIndex(1);
            EXPECT_EQ(dialog.gdCaptions->RowCount(), c.Stored + 1);
            // The caption grid has one row for each column, headed by its letter: the last row for
            // 26 is 'A' + 25, which is Z.
            EXPECT_EQ(dialog.gdCaptions->Cells(0, c.Stored), QString(QChar('A' + c.Stored - 1)));
            // The apostrophe in each caption would break an SQL statement that pasted the text in
            // unquoted, so it has to come back unchanged.
            for (int row = 1; row <= c.Stored; ++row)
                dialog.gdCaptions->SetCells(1, row, QString("列'%1").arg(row));
            dialog.btnOK->click();
        });
        ASSERT_TRUE(EditReportType(0));
        const auto stored = Sql("SELECT ColCount, Tag, A, C, D, Z FROM AAAAAGN WHERE LongName = ?", {"表" + c.Count});
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0][0].toInt(), c.Stored);
        EXPECT_EQ(stored[0][1].toInt(), 0);
        EXPECT_EQ(stored[0][2].toString(), "列'1");
        EXPECT_EQ(stored[0][3].toString(), c.Stored >= 3 ? "列'3" : "");
        EXPECT_EQ(stored[0][4].toString(), c.Stored >= 4 ? "列'4" : "") << "only the count's captions";
        EXPECT_EQ(stored[0][5].toString(), c.Stored == 26 ? "列'26" : "");
    }
}

TEST_F(ReportListTest, AnEmptyNameKeepsTheDialogOpenAndAnEditLoadsTheHeader)
{
    const int custom = AddCustomReport("费用明细表");
    ScopedResponder modal;
    modal.OnDialogOf<TAddRepTypeDlg>([&](TAddRepTypeDlg& dialog) {
        EXPECT_EQ(dialog.edtName->text(), "费用明细表");
        EXPECT_EQ(dialog.gdCaptions->Cells(1, 1), "项目");
        // A name of blanks alone counts as empty. The message is answered and the dialog stays
        // open, so the handler goes on to give a valid name.
        dialog.edtName->setText("   ");
        modal.OnSystemMessage([](const TSystemMessageRequest& request) {
            EXPECT_EQ(request.Text, "名称不能为空。");
            EXPECT_EQ(request.Caption, "错误");
            return int(IDOK);
        });
        dialog.btnOK->click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.edtName->setText("费用表");
        dialog.edtColCount->setText("2");
        // The count was set without editingFinished, so the grid is resized directly. Row 2 has to
        // exist before its caption is written.
        dialog.SizeCaptionGrid();
        dialog.gdCaptions->SetCells(1, 2, "金额");
        dialog.btnOK->click();
    });
    ASSERT_TRUE(EditReportType(custom));
    EXPECT_EQ(Sql(QString("SELECT LongName, ColCount, A, B FROM AAAAAGN WHERE SelfID = %1").arg(custom)).first(),
              (QVariantList{"费用表", 2, "项目", "金额"}));
}

TEST_F(ReportListTest, ACustomReportOpensFromItsHeaderAndASavedReportOpensWithItsValues)
{
    const int custom = AddCustomReport("费用明细表");
    // The helper creates a one-column definition; the second column shows that the window takes
    // both its width and its captions from the header record.
    Fixture.OpenAccountSet()->Exec(QString("UPDATE AAAAAGN SET ColCount = 2, B = '金额' WHERE SelfID = %1").arg(custom));
    {
        TfrmZcfz window(244, custom);
        ASSERT_TRUE(window.OpenReportWindow());
        EXPECT_EQ(window.windowTitle(), "费用明细表");
        // Two report columns and the fixed column for row heads make three.
        EXPECT_EQ(window.MainGrid->ColCount(), 3);
        EXPECT_EQ(window.MainGrid->Cells(2, 0), "金额");
        EXPECT_EQ(window.MainGrid->Cells(1, 1), "2") << "its one cell computed";
    }

    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    EXPECT_TRUE(window.tbOpen->isVisible());
    ScopedResponder modal;
    modal.OnDialogOf<TfmEditUserReport>([](TfmEditUserReport& dialog) {
        dialog.EName->setText("三月存档");
        dialog.btnOK->click();
    });
    // The first trigger asks for a name, stores the report and leaves the window audited, with the
    // new record's id in State.
    window.tbSelect->trigger();
    ASSERT_TRUE(window.State.Audited);
    const int saved = window.State.SavedReportId;
    // The value is changed only in the stored rows. A window that recalculated on opening would
    // not show 777.
    Fixture.OpenAccountSet()->Exec(QString("UPDATE AAAAAGK SET D = '777' WHERE SelfID = %1 AND A = '资产总计'").arg(saved));
    window.tbSelect->trigger();  // un-audited, stored again under the tab's caption
    ASSERT_FALSE(window.State.Audited);
    const QString name = window.TabControl1->tabText(0);

    modal.OnDialogOf<TAutoDefRepDlg>([&](TAutoDefRepDlg& dialog) {
        // A single name in the list shows that storing the report a second time added no other
        // record.
        EXPECT_EQ(Names(dialog), QStringList{name});
        dialog.btnOK->click();
    });
    window.tbOpen->trigger();
    EXPECT_EQ(window.State.SavedReportId, saved);
    EXPECT_EQ(window.TabControl1->tabText(0), name);
    bool found = false;
    // Column A sits in grid column 1, so the D written to the table is looked for in grid column
    // 4, on the row captioned 资产总计.
    for (int row = 1; row < window.MainGrid->RowCount(); ++row)
        found = found || (window.MainGrid->Cells(1, row) == "资产总计" && window.MainGrid->Cells(4, row) == "777");
    EXPECT_TRUE(found) << "the stored values are shown";
    EXPECT_TRUE(window.tbRefresh->isEnabled());
}

}  // namespace
