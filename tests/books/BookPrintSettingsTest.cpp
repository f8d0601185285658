/*
 * Checks how print settings are stored for an account, how the dialog edits them, and what the
 * server prepares for printing. Settings pass through a TAtypePrintRecord: filled with defaults or
 * by a read, changed by the test or the dialog, and stored by a separate write. Server calls go
 * through CallMethod with an argument list that StatusOf then judges. Prepared rows are fetched
 * afterwards through a dataset, so the call has to come before Open.
 */
#include "BooksFixture.h"

#include "books/AtypePrintConfig.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/BookPrintCalls.h"
#include "platform/calls/CallMethod.h"
#include "server/storage/Statement.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class BookPrintSettingsTest : public BooksTest {
protected:
    // Created on first use and then kept, so repeated reads within a test share one dataset. The
    // test framework builds a new fixture object per test, so none carries over.
    TClientDataSet* Settings()
    {
        if (!dataSet) {
            dataSet = std::make_unique<TClientDataSet>();
            dataSet->SetProviderName(QStringLiteral("QueryProvider"));
            dataSet->SetRemoteServer(DataModule1->ComConnect);
        }
        return dataSet.get();
    }
    // Asks the database directly and counts rows of all accounts, so zero means that nothing was
    // written at all.
    qint64 StoredRows()
    {
        return TStatement(Book->Db(), "SELECT count(*) FROM BookPrintSetting").Scalar().toLongLong();
    }
    std::unique_ptr<TClientDataSet> dataSet;
};

// An account without stored settings takes the defaults; settings written are read back with
// the account's code, name and direction.
TEST_F(BookPrintSettingsTest, StoredPerAccountAndReadBack)
{
    TAtypePrintRecord record;
    const QString cash = Book->AccountID("1001");
    EXPECT_FALSE(ReadBookPrintSettings(*Settings(), cash, record));
    SetDefaultBookPrintSettings(record, cash);
    EXPECT_EQ(record.PageRowCount, 80);
    EXPECT_TRUE(record.PrintMonthNewPage);
    EXPECT_FALSE(record.PrintNextTotal || record.PrintBeforeTotal || record.PrintNextPage || record.PrintBeforePage);

    // Values unlike the defaults, 36 against 80 rows and no new page per month, so a read that
    // fell back to defaults would fail. PrintBeforeTotal stays false to expose flags stored in
    // each other's place.
    record.PrintNextTotal = record.PrintBeforePage = true;
    record.PrintMonthNewPage = false;
    record.PageRowCount = 36;
    record.PrintedPageCount = 4;
    ASSERT_TRUE(WriteBookPrintSettings(record));
    // A fresh record, so what is checked below cannot be left over from the one written.
    TAtypePrintRecord read;
    ASSERT_TRUE(ReadBookPrintSettings(*Settings(), cash, read));
    EXPECT_EQ(read.CodeName, "1001");
    EXPECT_EQ(read.LongName, "库存现金");
    EXPECT_EQ(read.Direction.toLower(), "d");
    EXPECT_TRUE(read.PrintNextTotal);
    EXPECT_TRUE(read.PrintBeforePage);
    EXPECT_FALSE(read.PrintBeforeTotal);
    EXPECT_FALSE(read.PrintMonthNewPage);
    EXPECT_EQ(read.PageRowCount, 36);
    EXPECT_EQ(read.PrintedPageCount, 4);

    // An account the chart does not have has none.
    EXPECT_FALSE(ReadBookPrintSettings(*Settings(), "99999999", read));
}

// Rows per page outside 1 to 80 are refused by the server too, and nothing is stored.
TEST_F(BookPrintSettingsTest, TheServerRefusesRowCountsOutOfRange)
{
    // 0 and 81 lie directly outside the two ends of the range.
    for (int rows : {0, 81, 10000, -3}) {
        QVariantList args{"W", Book->AccountID("1001"), "FALSE", "FALSE", "FALSE", "FALSE", "TRUE", "FALSE", rows, 0, 0};
        CallMethod(*DataModule1->GetServer(), BookPrintCalls::MaintainBookPrintSettings, args);
        EXPECT_EQ(StatusOf(BookPrintCalls::MaintainBookPrintSettings, args), -101) << rows;
    }
    EXPECT_EQ(StoredRows(), 0);
}

// The dialog refuses a bad row count with its message and stays open; a count the carry rows
// or the carry totals would fill is refused with the second message; 取消 hands back what was taken, unstored.
TEST_F(BookPrintSettingsTest, TheDialogChecksTheRowCount)
{
    const QString first = "您配置的每页打印的行数有错误，\r请您再配置一次！";
    const QString second = "您配置的每页打印的行数有错误，\r每页打印的总行数不能等于打印承前见次行之和。\r请您再配置一次！";
    struct Case {
        const char* text;
        bool beforePage, nextPage;
        // Null where the count is accepted.
        const QString* message;
    } cases[] = {
        {"0", false, false, &first},   {"81", false, false, &first}, {"", false, false, &first},
        {"ab", false, false, &first},  {"1", false, true, &second},  {"1", true, false, &second},
        {"2", true, true, &second},    {"3", true, false, nullptr},  {"80", true, true, nullptr},
        {"2", false, false, &second},  // the carried-forward total and a ledger row need three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TAtypePrintRecord record;
        SetDefaultBookPrintSettings(record, Book->AccountID("1001"));
        record.PrintBeforePage = c.beforePage;
        record.PrintNextPage = c.nextPage;
        // One responder per case, so Shown() starts empty: entry 0 is the dialog and entry 1 the
        // message.
        ScopedResponder modal;
        modal.OnDialogOf<TAtypePrintConfigForm>([&c](TAtypePrintConfigForm& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "账表打印配置框");
            EXPECT_EQ(dialog.HowManyRow_Edit->text(), "80");
            // Ticked in each case, so the carried-forward total always takes up a row. That is why
            // "2" is refused even with both page flags off, while "3" with one of them passes.
            dialog.NextTotal_CheckBox->setChecked(true);
            dialog.HowManyRow_Edit->setText(QString::fromLatin1(c.text));
            dialog.Ok_Button->click();
            // The refused dialog is still open and has to be cancelled here before
            // EditBookPrintConfig can return.
            if (c.message) {
                EXPECT_TRUE(dialog.isVisible());
                dialog.Cancel_Button->click();
            }
        });
        if (c.message)
            modal.AnswerMessage("myok");
        EXPECT_EQ(EditBookPrintConfig(record), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(modal.Shown().size(), 2);
            EXPECT_EQ(modal.Shown()[1].Text, *c.message);
        } else {
            EXPECT_EQ(record.PageRowCount, QString::fromLatin1(c.text).toInt());
        }
        // Holds after a cancel too: the tick reaches the record although the row count was
        // refused.
        EXPECT_TRUE(record.PrintNextTotal);
    }
    // Two cases were accepted, so this also shows that confirming the dialog changes the record
    // without storing it.
    EXPECT_EQ(StoredRows(), 0);
}

// The accounts offered for printing, with their sub-account counts, and an account's posted lines
// of the year in period order; an unknown mode is refused.
TEST_F(BookPrintSettingsTest, TheServerListsAccountsAndLedgerLines)
{
    // March is entered before January, so the period order expected below cannot come from the
    // order of entry.
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 5), {{"1001", 40, 0, "三月"}, {"3001", 0, 40, "三月"}},
                     TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 9), {{"1001", 0, 15, "一月"}, {"1002", 15, 0, "一月"}},
                     TBookState::Posted);
    // Added without the Posted state; its 7 must not appear among the ledger lines.
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 9), {{"1001", 7, 0, "未记账"}, {"3001", 0, 7, "未记账"}});
    // The third argument is the account's ID for mode "A" and "00000" for the account lists.
    auto call = [](const QString& mode, const QString& third) {
        QVariantList args{mode, GetCurrentUserID(), third, 0};
        CallMethod(*DataModule1->GetServer(), BookPrintCalls::PrepareBookPrint, args);
        return StatusOf(BookPrintCalls::PrepareBookPrint, args);
    };
    TClientDataSet memo;
    memo.SetProviderName(QStringLiteral("MemoProvider"));
    memo.SetRemoteServer(DataModule1->ComConnect);
    ASSERT_EQ(call("D", "00000"), 0);
    memo.Open();
    ASSERT_TRUE(memo.Locate(QStringLiteral("CodeName"), QStringLiteral("1001")));
    EXPECT_EQ(memo.FieldByName(QStringLiteral("LongName"))->AsString(), "库存现金");
    EXPECT_EQ(memo.FieldByName(QStringLiteral("NodeSum"))->AsInteger(), 0);
    EXPECT_TRUE(memo.Locate(QStringLiteral("CodeName"), QStringLiteral("3001")));
    // Closed before the next call and opened after it, so that the rows read are those newly
    // prepared.
    memo.Close();

    // The journals' kind offers the cash and bank accounts only.
    ASSERT_EQ(call("C", "00000"), 0);
    memo.Open();
    QStringList codes;
    for (memo.First(); !memo.Eof(); memo.Next())
        codes << memo.FieldByName(QStringLiteral("CodeName"))->AsString();
    // Checked apart from the loop below, which would also pass on an empty list.
    EXPECT_TRUE(codes.contains("1001") && codes.contains("1002")) << codes.join(",").toStdString();
    // Comparing by prefix lets sub-accounts of the two through.
    for (const QString& code : codes)
        EXPECT_TRUE(code.startsWith("1001") || code.startsWith("1002")) << code.toStdString();
    memo.Close();

    ASSERT_EQ(call("A", Book->AccountID("1001")), 0);
    memo.Open();
    QStringList lines;
    for (memo.First(); !memo.Eof(); memo.Next())
        lines << memo.FieldByName(QStringLiteral("PERIOD"))->AsString() + "/" + memo.FieldByName(QStringLiteral("COMMENT"))->AsString()
                     + "/" + memo.FieldByName(QStringLiteral("DEBITTOTAL"))->AsString() + "/"
                     + memo.FieldByName(QStringLiteral("LENDTOTAL"))->AsString();
    // January's credit of 15 gives "1/一月/0/15" and March's debit of 40 gives "3/三月/40/0"; the
    // opposite lines on 1002 and 3001 stay out.
    EXPECT_EQ(lines, QStringList({"1/一月/0/15", "3/三月/40/0"}));
    memo.Close();
    EXPECT_LT(call("X", "00000"), 0);
}
