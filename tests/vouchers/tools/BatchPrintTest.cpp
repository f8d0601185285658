// Continuous printing: the vouchers of a period, type and number range printed as one document
// through the voucher window's templates, each from a new page.
#include "ToolsFixture.h"

#include "controls/ExEdit.h"
#include "controls/print/FromPrint.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintReport.h"
#include "vouchers/AccountBookVoucherCountPrint.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

// Runs the range-printing dialog against real vouchers and checks the resulting PDF as text. SetUp
// fills the dialog and directs print output to a file in a temporary folder, PrintRange types the
// two numbers and clicks the print button, and Pages reads the file back through pdftotext, one
// string per page. Pdf is the shared link: print output is sent to that path and Pages reads from
// it, so a test that redirects the output has to change both together.
class BatchPrintTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        SetProgramPath(Folder.path());
        Pdf = Folder.filePath("job.pdf");
        TPrintReport::SetPrintToFile(Pdf);
        Dialog = std::make_unique<TprintcountForm>();
        Dialog->FillVoucherTypes();
        Dialog->StartPeriod_Box->setCurrentIndex(2);
    }
    void TearDown() override
    {
        // The dialog is destroyed while the fixture is still up. The print target and program path
        // are process-wide settings, so both are cleared before the base class tears down.
        Dialog.reset();
        TPrintReport::SetPrintToFile(QString());
        SetProgramPath(QString());
        ToolsTest::TearDown();
    }
    // The text of each page of the document printed; none when nothing was printed.
    QStringList Pages() const
    {
        if (!QFile::exists(Pdf))
            return {};
        QStringList pages = PdfText().split(QLatin1Char('\f'));
        // pdftotext ends each page with a form feed, so two pages "a\fb\f" split into three
        // pieces, the last one empty. Without dropping it the page count would be one too high.
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    QString PdfText() const
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    void PrintRange(const QString& first, const QString& last)
    {
        Dialog->edtStartNo->setText(first);
        Dialog->edtEndNo->setText(last);
        Dialog->btnRP->click();
    }

    QTemporaryDir Folder;
    QString Pdf;
    std::unique_ptr<TprintcountForm> Dialog;
};

// Four vouchers are saved and the middle two printed, so both ends of the range are tested as
// inclusive. Page i must carry number i + 2 and amounts[i + 1]: page 0 shows number 2 and 222.50,
// page 1 shows number 3 and 3333.00.
TEST_F(BatchPrintTest, EveryVoucherOfTheRangeIsPrintedOnItsOwn)
{
    const double amounts[] = {11.25, 222.5, 3333, 44};
    for (double amount : amounts)
        Save(Today(), {{"1002", amount, 0}, {"1001", 0, amount}}, TServerFixture::kAdminId);
    PrintRange("2", "3");
    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString& text = pages[i];
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("记\\s+字\\s+%1\\s").arg(i + 2)))) << text.toStdString();
        const QString total = QString::number(amounts[i + 1], 'f', 2);
        EXPECT_GE(text.count(total), 3) << "both lines and the totals of " << total.toStdString();
        EXPECT_TRUE(text.contains("1002"));
        // The fourth voucher lies just past the range, so its 44.00 may not appear on either page.
        EXPECT_FALSE(text.contains(QString::number(amounts[3], 'f', 2)));
    }
}

TEST_F(BatchPrintTest, ABadRangeOrAnEmptyOneSaysSo)
{
    Save(Today(), {{"1002", 5, 0}, {"1001", 0, 5}}, TServerFixture::kAdminId);
    const struct {
        const char* first;
        const char* last;
        const char* text;
    } cases[] = {{"5", "3", "凭证起止编号录入错误！"}, {"0", "9", "凭证起止编号录入错误！"}, {"7", "9", "可打印的凭证张数为0!"}};
    // Number 1 is the only voucher saved. 5 to 3 runs backwards; 0 to 9 would cover the voucher
    // but is refused for its start; 7 to 9 is well formed and matches nothing, which gives the
    // other message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        PrintRange(c.first, c.last);
        EXPECT_EQ(Texts(modal), QStringList{QString::fromUtf8(c.text)});
    }
    EXPECT_TRUE(Pages().isEmpty());
}

// Each page is what the voucher window prints: with the template generated from the window
// (which holds the shown voucher's names and marks) and with a template file, which the run
// reads once.
TEST_F(BatchPrintTest, EachPageIsWhatTheVoucherWindowPrints)
{
    const qint64 entered = SaveCash(Today(), 12.5);
    const qint64 posted = Posted(SaveThreeLines(Today()));
    const qint64 vouchers[] = {entered, posted};
    // Prints the range once, then each voucher from its own window into a separate file, and
    // compares the texts. An ASSERT that fails in here leaves only the lambda, not the test.
    const auto compare = [&] {
        Pdf = Folder.filePath(QStringLiteral("run.pdf"));
        TPrintReport::SetPrintToFile(Pdf);
        PrintRange("1", "2");
        const QStringList run = Pages();
        ASSERT_EQ(run.size(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            TfrmBill_AccountForm* window = Open(vouchers[i]);
            ASSERT_NE(window, nullptr);
            Pdf = Folder.filePath(QStringLiteral("window%1.pdf").arg(i));
            TPrintReport::SetPrintToFile(Pdf);
            window->PrintPopupMenu->MenuItemClick(nullptr);
            // Comparing with a one-element list also requires that the window printed exactly one
            // page.
            EXPECT_EQ(Pages(), QStringList{run[i]});
        }
        EXPECT_TRUE(run[1].contains(QStringLiteral("系统管理员"))) << "the auditor and the poster";
        EXPECT_TRUE(run[1].contains(QStringLiteral("→"))) << "a sub-account's path";
    };
    {
        SCOPED_TRACE("generated");
        compare();
    }
    TfrmBill_AccountForm* window = Open(posted);
    ASSERT_NE(window, nullptr);
    // Builds the report as the window would and saves it as a template file. The check for that
    // file below proves that the second comparison really takes the other route.
    window->PreparePrintJob();
    TFormPrintClass job;
    job.Window = window;
    PrepareReport(job, false);
    job.Report.Save();
    ASSERT_TRUE(HasTemplateFile(job));
    {
        SCOPED_TRACE("from the file");
        compare();
    }
}
