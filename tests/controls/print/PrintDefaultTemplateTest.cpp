// Templates generated from a window's layout and grids.
#include <gtest/gtest.h>

#include "PrintTestWindow.h"
#include "controls/print/DefaultTemplate.h"
#include "controls/print/FormPrintData.h"
#include "controls/print/FromPrint.h"
#include "controls/print/PrintRender.h"

namespace {

// Runs the template builder on a job that lives just for this call. The document is returned by
// value because the job that owns it is gone afterwards.
TReportDocument Generate(QWidget* window, TFormMode mode = fmQuery)
{
    TFormPrintClass job;
    job.Window = window;
    job.FormMode = mode;
    BuildDefaultTemplate(job);
    return job.Report.Document;
}

// The texts keep cell order, and a cell covered by the one above it still adds its empty text, so
// an index into the list is also the index of the cell in its line.
QStringList Texts(const TReportLine& line)
{
    QStringList texts;
    for (const TReportCell& c : line.Cells)
        texts.append(c.Text);
    return texts;
}

}  // namespace

TEST(PrintDefaultTemplate, FieldsRowGridAndFooterMakeTheLines)
{
    auto window = MakeExpenseWindow(3);
    const TReportDocument doc = Generate(window.get());
    // The seven lines are title, date field, column captions, data, total, rule and page number,
    // in that order.
    ASSERT_EQ(doc.Lines.size(), 7);
    EXPECT_EQ(Texts(doc.Lines[0]), QStringList{QStringLiteral("费用明细表")});
    EXPECT_TRUE(doc.Cell(0, 0).Font.Bold);
    EXPECT_EQ(doc.Cell(0, 0).Font.Size, 16);
    EXPECT_EQ(Texts(doc.Lines[1]), (QStringList{QStringLiteral("日期："), QStringLiteral("=主项数据.日期：")}));
    EXPECT_EQ(doc.Cell(1, 0).Width, (6 + 2) * 6);
    EXPECT_EQ(Texts(doc.Lines[2]), (QStringList{QStringLiteral("摘要"), QStringLiteral("金额")}));
    EXPECT_EQ(doc.Cell(2, 0).Background, QColor(0xD8, 0xE0, 0xE0));
    EXPECT_EQ(Texts(doc.Lines[3]), (QStringList{QStringLiteral("=明细数据.摘要"), QStringLiteral("=明细数据.金额")}));
    // The currency column gets a sum over the detail dataset, while the text column holds the
    // label of the total line.
    EXPECT_EQ(Texts(doc.Lines[4]), (QStringList{QStringLiteral("合　计"),
                                                QStringLiteral("=sum(明细数据,明细数据.金额)")}));
    EXPECT_EQ(doc.Cell(4, 0).HAlign, THAlign::Center);
    EXPECT_EQ(doc.Cell(5, 0).Top.Style, TPenStyle::psSolid);
    EXPECT_EQ(Texts(doc.Lines[6]), (QStringList{QString(), QStringLiteral("第"), QStringLiteral("=页码#"),
                                                QStringLiteral("页　共"), QStringLiteral("=总页数#"),
                                                QStringLiteral("页")}));
    EXPECT_EQ(doc.Cell(6, 3).Width, 48);
    // Title, field and caption lines share the page header band, and the rule belongs to the page
    // footer together with the page number.
    const TBand bands[] = {TBand::PageHeader, TBand::PageHeader, TBand::PageHeader, TBand::Detail,
                           TBand::Summary, TBand::PageFooter, TBand::PageFooter};
    for (int l = 0; l < 7; ++l)
        EXPECT_EQ(doc.Lines[l].Band, bands[l]) << "line " << l;
    EXPECT_EQ(doc.DetailDataSet, QStringLiteral("明细数据"));
    // The footer prints the total page count, which is not known until the whole report has been
    // laid out once, hence the second pass.
    EXPECT_TRUE(doc.TwoPass);
}

TEST(PrintDefaultTemplate, FormModeChoosesTheFrames)
{
    struct Case {
        TFormMode mode;
        TPenStyle field, data;
    };
    // A bill frames its field cells and dots the inner lines of the grid. A query leaves the
    // fields unframed and draws the inner lines solid.
    for (const Case& c : {Case{fmBill, TPenStyle::psSolid, TPenStyle::psDot},
                          Case{fmQuery, TPenStyle::psNone, TPenStyle::psSolid}}) {
        SCOPED_TRACE(int(c.mode));
        TestPrintGrid* grid = nullptr;
        auto window = MakeExpenseWindow(1, &grid);
        // With a third printed column, cell 1 of the data line touches neither outer edge. With
        // two columns there would be no inner cell to check.
        grid->AddCol(QStringLiteral("备注"));
        const TReportDocument doc = Generate(window.get(), c.mode);
        // Cell (1, 1) holds the date value, next to its caption.
        EXPECT_EQ(doc.Cell(1, 1).Left.Style, c.field);
        EXPECT_EQ(doc.Cell(1, 1).Bottom.Style, c.field);
        EXPECT_EQ(doc.Cell(3, 1).Top.Style, c.data);
        EXPECT_EQ(doc.Cell(3, 0).Left.Style, TPenStyle::psSolid);   // grid column 1
        EXPECT_EQ(doc.Cell(3, 2).Right.Style, TPenStyle::psSolid);  // the last column
        EXPECT_EQ(doc.Cell(3, 1).Right.Style, c.data);
    }
}

TEST(PrintDefaultTemplate, SharedUpperCaptionBecomesOneMergedHeaderCell)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("科目余额表"));
    auto* grid = new TestPrintGrid(&window);
    // The first grid column gets no cell in the template, so cell 0 of the lines below stands for
    // 科目, which is grid column 1.
    grid->AddCol(QStringLiteral("序号"));
    grid->AddCol(QStringLiteral("科目"));
    // A negative width hides the column. It stands between printed columns so that a slip in
    // counting would shift the cells after it.
    grid->AddCol(QStringLiteral("隐藏"))->Width = -1;
    // The part before the bar is the upper caption and the part after it the lower one. The lower
    // part alone becomes the field name, as in "=明细数据.借方".
    grid->AddCol(QStringLiteral("金额|借方"), dpCurrency);
    grid->AddCol(QStringLiteral("金额|贷方"), dpCurrency);
    const TReportDocument doc = Generate(&window);
    // title, upper header, lower header, data, total, rule, page number
    ASSERT_EQ(doc.Lines.size(), 7);
    EXPECT_EQ(Texts(doc.Lines[1]), (QStringList{QStringLiteral("科目"), QStringLiteral("金额")}));
    // 科目 has no upper caption, so its cell spans both header lines. The cell beneath it stays in
    // the line as a covered, empty one, which keeps the cell indexes of the two lower captions at
    // 1 and 2.
    EXPECT_EQ(doc.Cell(1, 0).RowSpan, 2);
    // The merged cell must be exactly as wide as the two columns below it, or the frames of the
    // header lines would not meet.
    EXPECT_EQ(doc.Cell(1, 1).Width, doc.Cell(2, 1).Width + doc.Cell(2, 2).Width);
    EXPECT_EQ(doc.Cell(1, 1).HAlign, THAlign::Center);
    EXPECT_TRUE(doc.Cell(2, 0).Covered);
    EXPECT_EQ(Texts(doc.Lines[2]), (QStringList{QString(), QStringLiteral("借方"), QStringLiteral("贷方")}));
    // The hidden column leaves no gap between the printed ones.
    EXPECT_EQ(Texts(doc.Lines[3]), (QStringList{QStringLiteral("=明细数据.科目"), QStringLiteral("=明细数据.借方"),
                                                QStringLiteral("=明细数据.贷方")}));
}

// Templates find fields by trimmed name, so "行次　" would be "行次" again: a later column of the same
// name takes the next free number, and each column prints its own figures.
TEST(PrintDefaultTemplate, ColumnsDifferingOnlyByAnIdeographicSpacePrintTheirOwnFigures)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("资产负债表"));
    auto* grid = new TestPrintGrid(&window);
    grid->setObjectName(QStringLiteral("sgSheet"));
    grid->AddCol(QStringLiteral("序号"));
    grid->AddCol(QStringLiteral("行次"));
    grid->AddCol(QStringLiteral("年初数"), dpCurrency);
    grid->AddCol(QStringLiteral("年初数2"), dpCurrency);  // a name of its own: the duplicate skips it
    grid->AddCol(QStringLiteral("行次　"));
    grid->AddCol(QStringLiteral("年初数　"), dpCurrency);
    // Row 0 is the caption row, so three rows leave two for data.
    grid->SetRowCount(3);
    // Position in the list is the grid column. The first value belongs to the column that is not
    // printed, which is why printed cell i is compared with row1[i + 1].
    const QStringList row1{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("100.00"),
                           QStringLiteral("7.00"), QStringLiteral("32"), QStringLiteral("250.50")};
    const QStringList row2{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("20.00"),
                           QStringLiteral("8.00"), QStringLiteral("33"), QStringLiteral("0.25")};
    for (int p = 0; p < row1.size(); ++p) {
        grid->SetCell(p, 1, row1[p]);
        grid->SetCell(p, 2, row2[p]);
    }

    // The job is made here instead of through Generate because the data lists have to come from
    // the same job: the template and the datasets must agree on the numbered names.
    TFormPrintClass job;
    job.Window = &window;
    job.FormMode = fmQuery;
    BuildDefaultTemplate(job);
    BuildDataLists(job, job.Report);
    const TReportDocument& doc = job.Report.Document;
    // The data line is found by its band. If there is none, the index stays -1 and the assertion
    // ends the test before it is used.
    int data = -1;
    for (int l = 0; l < doc.Lines.size() && data < 0; ++l)
        if (doc.Lines[l].Band == TBand::Detail)
            data = l;
    ASSERT_GE(data, 0);
    EXPECT_EQ(Texts(doc.Lines[data]),
              (QStringList{QStringLiteral("=明细数据.行次"), QStringLiteral("=明细数据.年初数"),
                           QStringLiteral("=明细数据.年初数2"), QStringLiteral("=明细数据.行次2"),
                           QStringLiteral("=明细数据.年初数3")}));
    TReportRenderer renderer(doc, job.Report.DataSets);
    TPrintContext first;
    first.Record = 0;
    // Values are compared as numbers, so the display format of a currency cell does not matter.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(renderer.CellValue(doc.Cell(data, i), first).toDouble(), row1[i + 1].toDouble()) << i;
    TPrintContext all;
    // With both rows counted as printed, the last column sums to 250.50 + 0.25 = 250.75. Had it
    // been bound to 年初数 the result would be 120.00, and with 年初数2 it would be 15.00.
    all.PrintedRows = 2;
    EXPECT_EQ(renderer.CellValue(doc.Cell(data + 1, 4), all), QStringLiteral("250.75"));
    EXPECT_TRUE(renderer.UnboundFields().isEmpty()) << renderer.UnboundFields().join(u' ').toStdString();
}

TEST(PrintDefaultTemplate, ControlsJoinARowWithinFivePixels)
{
    // The second label starts at y 15 or y 16 against 10 for the first: five pixels still count as
    // one row, six start a new one.
    for (const auto& [shift, lines] : {std::pair{5, 1}, std::pair{6, 2}}) {
        SCOPED_TRACE(shift);
        QWidget window;
        window.setWindowTitle(QStringLiteral("凭证"));
        auto* a = new QLabel(QStringLiteral("甲"), &window);
        a->setObjectName(QStringLiteral("lblA"));
        a->setGeometry(10, 10, 30, 20);
        auto* b = new QLabel(QStringLiteral("乙"), &window);
        b->setObjectName(QStringLiteral("lblB"));
        b->setGeometry(100, 10 + shift, 30, 20);
        const TReportDocument doc = Generate(&window);
        // title, field lines, rule, page number; no grid: no detail
        EXPECT_EQ(doc.Lines.size(), 1 + lines + 2);
        for (const TReportLine& line : doc.Lines)
            EXPECT_NE(line.Band, TBand::Detail);
    }
}

TEST(PrintDefaultTemplate, BarCodeTemplateIsOneBarCodeLabel)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("商品"));
    TFormPrintClass job;
    job.Window = &window;
    job.FormMode = fmBarCode;
    // Bar code labels have a builder of their own, so Generate cannot be used here.
    BuildBarCodeTemplate(job);
    const TReportDocument& doc = job.Report.Document;
    ASSERT_EQ(doc.Lines.size(), 1);
    EXPECT_EQ(doc.Layout, TLayoutStyle::Label);
    EXPECT_TRUE(doc.Cell(0, 0).BarCode);
    EXPECT_EQ(doc.Cell(0, 0).Text, QStringLiteral("=商品条码打印.商品条码"));
    EXPECT_EQ(doc.Cell(0, 0).Width, 178);
    EXPECT_EQ(doc.Lines[0].Height, 82);
    EXPECT_EQ(doc.MarginLeft, 10);
    // The file name comes from the bar code report, not from the window's caption 商品. The flag
    // selects the starting template; without it the name carries the style number, which is 1 for
    // a job that sets none.
    EXPECT_TRUE(StyleFileName(job, false).endsWith(QStringLiteral("/Report/商品条码打印(1).APT")));
    EXPECT_TRUE(StyleFileName(job, true).endsWith(QStringLiteral("/Report/商品条码打印(模板).APT")));
}
