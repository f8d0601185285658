// Continuous printing: the vouchers of a period, type and number range printed as one document
// through the voucher window's templates, each from a new page.
#include "ToolsFixture.h"

#include "controls/ExEdit.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintReport.h"
#include "vouchers/AccountBookVoucherCountPrint.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        PrintRange(c.first, c.last);
        EXPECT_EQ(Texts(modal), QStringList{QString::fromUtf8(c.text)});
    }
    EXPECT_TRUE(Pages().isEmpty());
}
