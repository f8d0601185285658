// Laying templates out on pages and printing them to PDF.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PrintTestWindow.h"
#include "controls/print/FromPrint.h"
#include "controls/print/PrintRender.h"
#include "controls/print/PrintReport.h"

namespace {

// A detail dataset of n rows whose amount is the row number.
std::unique_ptr<TDataPacket> Amounts(int n)
{
    auto ds = std::make_unique<TDataPacket>();
    ds->Fields = {{QStringLiteral("金额"), TFieldType::ftFloat, 0}};
    // Row r holds r, so the first k rows add up to k * (k + 1) / 2, the figure the total checks
    // use. With n = 0 the packet still has its field but no rows.
    for (int r = 1; r <= n; ++r)
        ds->Rows.append(QVector<QVariant>{double(r)});
    return ds;
}

// header (carried total), detail, summary (grand total), footer (total to this page).
TReportDocument CarryDocument()
{
    TReportDocument doc;
    doc.MakeTable(1, 4);
    // Header, summary and footer carry the same sum text. What each prints depends on PrintedRows
    // in the context given to CellValue, not on the band.
    doc.Cell(0, 0).Text = QStringLiteral("=sum(明细数据,明细数据.金额)");
    doc.Cell(1, 0).Text = QStringLiteral("=明细数据.金额");
    doc.Cell(2, 0).Text = QStringLiteral("=sum(明细数据,明细数据.金额)");
    doc.Cell(3, 0).Text = QStringLiteral("=sum(明细数据,明细数据.金额)");
    const TBand bands[] = {TBand::PageHeader, TBand::Detail, TBand::Summary, TBand::PageFooter};
    // The page counts in the tests below rest on this height of 20: change it and the sums against
    // a page of 200 no longer hold.
    for (int l = 0; l < 4; ++l) {
        doc.Lines[l].Band = bands[l];
        doc.Lines[l].Height = 20;
    }
    return doc;
}

// Runs a command-line tool and returns what it wrote to standard output. If it does not finish
// within 30 seconds or exits with a code other than 0, the result is a text in angle brackets with
// the program name and its error output, so a caller gets a string in either case.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(PrintRender, DetailBreaksPagesAndCarriesTotals)
{
    const TReportDocument doc = CarryDocument();
    TPrintDataList data;
    data.Add(QStringLiteral("明细数据"), Amounts(10));
    TReportRenderer r(doc, data);
    // 200 pixels: header 20 + footer 20 leave room for 8 rows of 20 on a page.
    r.Paginate(718, 200);
    // Page 1 takes 8 of the 10 rows. The other 2 need 40, and with header, summary and footer page
    // 2 comes to 100 of 200.
    ASSERT_EQ(r.PageCount(), 2);

    TPrintContext page1;
    // With no rows printed yet, the total carried into the first header is 0.00, not empty.
    page1.PrintedRows = 0;
    EXPECT_EQ(r.CellValue(doc.Cell(0, 0), page1), QStringLiteral("0.00"));
    TPrintContext endOfPage1;
    endOfPage1.PrintedRows = 8;  // 1 + ... + 8
    EXPECT_EQ(r.CellValue(doc.Cell(3, 0), endOfPage1), QStringLiteral("36.00"));
    TPrintContext all;
    // The summary covers the whole dataset: 1 + ... + 10 = 55.
    all.PrintedRows = 10;
    EXPECT_EQ(r.CellValue(doc.Cell(2, 0), all), QStringLiteral("55.00"));
    TPrintContext row3;
    // Record counts from 0, so 2 is the third row, whose amount is 3.
    row3.Record = 2;
    EXPECT_EQ(r.CellValue(doc.Cell(1, 0), row3), QStringLiteral("3.00"));
}

TEST(PrintRender, SummaryThatDoesNotFitGoesToANewPage)
{
    const TReportDocument doc = CarryDocument();
    TPrintDataList data;
    data.Add(QStringLiteral("明细数据"), Amounts(8));  // fills page 1 exactly
    TReportRenderer r(doc, data);
    r.Paginate(718, 200);
    // Header, 8 rows and footer use 20 + 160 + 20 = 200, which leaves nothing for the summary's
    // 20, so it needs a second page.
    EXPECT_EQ(r.PageCount(), 2);
    // A second Add under the same name supplies the data for the next renderer. Without detail
    // rows the report still has one page.
    data.Add(QStringLiteral("明细数据"), Amounts(0));
    TReportRenderer empty(doc, data);
    empty.Paginate(718, 200);
    EXPECT_EQ(empty.PageCount(), 1);
}

// A fixed number of records a page: pages break after them whatever room is left, and a page
// too short for them is scaled down until they fit.
TEST(PrintRender, RowsPerPageBreaksAfterThatManyRecordsAndFitsThem)
{
    TReportDocument doc = CarryDocument();
    TPrintDataList data;
    data.Add(QStringLiteral("明细数据"), Amounts(10));
    doc.RowsPerPage = 3;  // 8 would fit by height
    TReportRenderer few(doc, data);
    few.Paginate(718, 200);
    // 10 records at 3 a page give 3 + 3 + 3 + 1. A full page needs 20 + 60 + 20 = 100 of 200, so
    // nothing is scaled.
    EXPECT_EQ(few.PageCount(), 4);
    EXPECT_EQ(few.Scale(), 1.0);

    data.Add(QStringLiteral("明细数据"), Amounts(25));
    doc.RowsPerPage = 20;  // header 20 + 20 rows of 20 + footer 20 on a page of 200
    TReportRenderer many(doc, data);
    many.Paginate(718, 200);
    // The 25 records split into 20 and 5. A full page is 440 high at scale 1, so it shrinks to 200
    // / 440, about 0.45.
    EXPECT_EQ(many.PageCount(), 2);
    EXPECT_NEAR(many.Scale(), 200.0 / 440, 1e-9);
}

TEST(PrintRender, UnknownFieldsPrintEmptyAndAreListed)
{
    TReportDocument doc;
    doc.MakeTable(3, 1);
    // Three references: a missing field of a known dataset, a field of a missing dataset, and one
    // that resolves.
    doc.Cell(0, 0).Text = QStringLiteral("=主项数据.没有");
    doc.Cell(0, 1).Text = QStringLiteral("=无此数据.字段");
    doc.Cell(0, 2).Text = QStringLiteral("=主项数据.操作员");
    TPrintDataList data;
    auto master = std::make_unique<TDataPacket>();
    master->Fields = {{QStringLiteral("操作员"), TFieldType::ftString, 100}};
    master->Rows = {{QStringLiteral("王会计")}};
    data.Add(QStringLiteral("主项数据"), std::move(master));
    TReportRenderer r(doc, data);
    EXPECT_EQ(r.CellValue(doc.Cell(0, 0), {}), QString());
    EXPECT_EQ(r.CellValue(doc.Cell(0, 2), {}), QStringLiteral("王会计"));
    // The second cell is never passed to CellValue here, yet its reference must be listed, so the
    // list cannot depend on which values were asked for. The order is that of the cells.
    EXPECT_EQ(r.UnboundFields(), (QStringList{QStringLiteral("主项数据.没有"), QStringLiteral("无此数据.字段")}));
}

TEST(PrintRender, WideDocumentIsScaledToThePage)
{
    TReportDocument doc;
    doc.MakeTable(2, 1);
    doc.SetCellWidth(0, 1, 1000);
    TPrintDataList data;
    TReportRenderer r(doc, data);
    r.Paginate(500, 1000);
    // The expected scale divides by the width the line really has after the edit, so the test does
    // not depend on the default width of the first cell.
    EXPECT_NEAR(r.Scale(), 500.0 / doc.Lines[0].Width(), 1e-9);
}

TEST(PrintRender, WindowWithTwoHundredRowsPrintsToPdf)
{
    // Declared before the window, so it is destroyed after it: the program path points to the
    // temporary folder for as long as the window lives.
    TempProgramFolder folder;
    auto window = MakeExpenseWindow(200);
    const QString pdf = folder.Path(QStringLiteral("out.pdf"));
    TPrintReport::SetPrintToFile(pdf);
    ExecuteFormPrint(window.get(), paPrint, 1, fmQuery, nullptr, TPrintIDInfo{}, {});
    // The output path is a static setting that would outlast this test. It is cleared before the
    // first ASSERT, because a failing ASSERT leaves the function at once.
    TPrintReport::SetPrintToFile(QString());
    ASSERT_TRUE(QFile::exists(pdf));
    // Printing without a saved template must not leave one behind in the program folder.
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("Report/费用明细表(1).APT"))));

    // Takes the text of page 1 alone; the final "-" sends it to standard output, where RunTool
    // reads it.
    const QString text = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                  QStringLiteral("1"), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("费用明细表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("摘要")));
    EXPECT_TRUE(text.contains(QStringLiteral("金额")));
    EXPECT_TRUE(text.contains(QStringLiteral("52.50")));  // row 5
    EXPECT_TRUE(text.contains(QStringLiteral("2026-03-31")));
    EXPECT_TRUE(text.contains(QStringLiteral("第")));
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_FALSE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QString last = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(last.contains(QRegularExpression(QStringLiteral("合\\s+计"))));  // the ideographic space comes out as spaces
    EXPECT_TRUE(last.contains(QStringLiteral("211050.00")));  // 10.5 * (1 + ... + 200)

    // Page 1 as an image: ink on the page and the grey of the column headers.
    const QString png = folder.Path(QStringLiteral("page"));
    // With -singlefile the tool adds no page number to the name, only the extension, which is why
    // the image is opened as page.png.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("60"),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png});
    const QImage image(png + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    int dark = 0, header = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() < 100)
                ++dark;
            // Each channel may be off by up to 5 from D8 E0 E0, which leaves room for rounding in
            // the rendering.
            if (qAbs(c.red() - 0xD8) < 6 && qAbs(c.green() - 0xE0) < 6 && qAbs(c.blue() - 0xE0) < 6)
                ++header;
        }
    // Both limits are low floors rather than exact counts, since the number of pixels varies with
    // the fonts installed.
    EXPECT_GT(dark, 500);
    EXPECT_GT(header, 100);
}

// Frame lines are drawn after the cells, so a neighbour's background cannot hide them, and each
// side keeps its own pen.
TEST(PrintRender, FramesKeepTheirPensAndStayOverBackgrounds)
{
    TReportDocument doc;
    doc.MakeTable(2, 1);
    // Two cells of 100 by 40 put the shared side at x = 100 and the bottom side at y = 40, where
    // the pixels are probed below.
    doc.Lines[0].Height = 40;
    for (int c = 0; c < 2; ++c)
        doc.Cell(0, c).Width = 100;
    doc.Cell(0, 0).Right = {TPenStyle::psSolid, 2, Qt::black};
    doc.Cell(0, 0).Bottom = {TPenStyle::psDot, 2, Qt::red};
    doc.Cell(0, 1).Background = Qt::yellow;
    TPrintDataList data;
    TReportRenderer r(doc, data);
    // The page is larger than the 200 by 40 table, so the scale stays 1 and template units equal
    // image pixels.
    r.Paginate(400, 400);
    QImage image(220, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    r.PaintPage(painter, 0);
    // Painting must end before the pixels are read.
    painter.end();
    EXPECT_LT(qGray(image.pixel(100, 20)), 100) << "the right side over the yellow neighbour";
    EXPECT_EQ(image.pixelColor(150, 20), QColor(Qt::yellow));
    int red = 0, white = 0;
    // Stops 5 short of both corners, so the vertical sides do not enter the count. Red shows that
    // the line is there, white that it has gaps: a solid line would give no white, a missing one
    // no red.
    for (int x = 5; x < 95; ++x) {
        const QColor c = image.pixelColor(x, 40);
        red += c.red() > 200 && c.green() < 100;
        white += c == QColor(Qt::white);
    }
    EXPECT_GT(red, 10) << "the bottom side is red";
    EXPECT_GT(white, 10) << "and dotted";
}

TEST(PrintRender, LabelLayoutPrintsOneBarCodeLabelPerRecord)
{
    TReportDocument doc;
    doc.SetLabelLayout(QStringLiteral("商品条码打印"));
    doc.MakeTable(1, 1);
    doc.Cell(0, 0).Text = QStringLiteral("=商品条码打印.商品条码");
    doc.Cell(0, 0).Width = 178;
    // A label is 178 by 82. Four take 712 of the page's 718, so the three records share one row
    // and one page.
    doc.Lines[0].Height = 82;
    doc.SetBarCode(0, 0);
    TPrintDataList data;
    auto codes = std::make_unique<TDataPacket>();
    codes->Fields = {{QStringLiteral("商品条码"), TFieldType::ftString, 20}};
    for (const char* code : {"6901234", "ABC-123", "X9"})
        codes->Rows.append(QVector<QVariant>{QString::fromLatin1(code)});
    data.Add(QStringLiteral("商品条码打印"), std::move(codes));
    TReportRenderer r(doc, data);
    r.Paginate(718, 1000);
    EXPECT_EQ(r.PageCount(), 1);

    QImage image(720, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    r.PaintPage(painter, 0);
    painter.end();
    // Four labels fit across; three are printed, each with bars in its upper part.
    auto barsIn = [&](int left) {
        // Counts the changes between dark and light along the row y = 30. Starting at left + 1
        // keeps the comparison with x - 1 inside the label.
        int edges = 0;
        for (int x = left + 1; x < left + 178; ++x)
            if ((qGray(image.pixel(x, 30)) < 128) != (qGray(image.pixel(x - 1, 30)) < 128))
                ++edges;
        return edges;
    };
    EXPECT_GT(barsIn(0), 40);
    EXPECT_GT(barsIn(178), 40);
    // "X9" has two characters where the others have seven, so its code has fewer bars and a lower
    // limit.
    EXPECT_GT(barsIn(356), 20);
    // The fourth place has no record and must stay blank: not a single edge.
    EXPECT_EQ(barsIn(534), 0);
}
