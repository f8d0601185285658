// The template document: its file format, its editing operations and its expressions.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/print/PrintTemplate.h"

namespace {

// Fills a document with settings of many kinds, so that one lost on the way through the file
// format shows up in the round trip. The damaged texts are cut from it as well.
TReportDocument SampleDocument()
{
    TReportDocument doc;
    doc.MakeTable(3, 2);
    doc.Cell(0, 0).Text = QStringLiteral("=主项数据.日期：");
    doc.Cell(0, 1).Font = {QStringLiteral("黑体"), 12, true, true};
    doc.Cell(0, 1).HAlign = THAlign::Right;
    doc.Cell(0, 1).VAlign = TVAlign::Bottom;
    doc.Cell(0, 2).Background = QColor(0xD8, 0xE0, 0xE0);
    doc.SetAllSides(1, 0, TPenStyle::psDot);
    doc.Cell(1, 1).BarCode = true;
    doc.Lines[1].Band = TBand::Detail;
    doc.Lines[1].Height = 40;
    doc.MergeCells(2, 0, 1, 2);
    doc.Layout = TLayoutStyle::Label;
    doc.DetailDataSet = QStringLiteral("明细数据1");
    doc.TwoPass = true;
    doc.Landscape = true;
    doc.SetMargins(50, 60, 70, 80);
    return doc;
}

}  // namespace

TEST(PrintTemplate, TextRoundTripKeepsEveryProperty)
{
    const TReportDocument doc = SampleDocument();
    const TReportDocument back = TReportDocument::FromText(doc.ToText());
    // Equal texts prove nothing about a property that ToText leaves out, since it would be missing
    // on both sides. The checks that follow therefore read properties from the loaded document
    // itself.
    EXPECT_EQ(back.ToText(), doc.ToText());
    EXPECT_EQ(back.Layout, TLayoutStyle::Label);
    EXPECT_EQ(back.DetailDataSet, QStringLiteral("明细数据1"));
    EXPECT_TRUE(back.TwoPass);
    EXPECT_TRUE(back.Landscape);
    EXPECT_EQ(back.MarginBottom, 80);
    // Stops here if a line was lost, because the checks below index both lines.
    ASSERT_EQ(back.Lines.size(), 2);
    EXPECT_EQ(back.Cell(0, 1).Font, (TCellFont{QStringLiteral("黑体"), 12, true, true}));
    EXPECT_EQ(back.Cell(0, 1).HAlign, THAlign::Right);
    EXPECT_EQ(back.Cell(0, 2).Background, QColor(0xD8, 0xE0, 0xE0));
    EXPECT_EQ(back.Cell(0, 2).RowSpan, 2);
    EXPECT_TRUE(back.Cell(1, 2).Covered);
    EXPECT_EQ(back.Cell(1, 0).Bottom.Style, TPenStyle::psDot);
    EXPECT_TRUE(back.Cell(1, 1).BarCode);
    EXPECT_EQ(back.Lines[1].Band, TBand::Detail);
    EXPECT_EQ(back.Lines[1].Height, 40);
}

TEST(PrintTemplate, DamagedOrUnknownTextIsRefusedWithTheFileName)
{
    const QByteArray good = SampleDocument().ToText();
    QByteArray newer = good;
    // The replacements rely on the exact spelling and spacing ToText writes. If one no longer
    // matched, the text would stay valid, load, and end in ADD_FAILURE.
    newer.replace("\"version\": 1", "\"version\": 2");
    QByteArray badWidth = good;
    // 239 is a cell width of the three-column sample.
    badWidth.replace("\"width\": 239", "\"width\": \"wide\"");
    const std::pair<const char*, QByteArray> cases[] = {
        {"truncated", good.left(good.size() / 2)},
        {"not json", "(模板) binary \x01\x02"},
        {"another format", "{\"format\":\"Other\",\"version\":1,\"lines\":[]}"},
        {"newer version", newer},
        {"width of the wrong kind", badWidth},
        {"line without cells", "{\"format\":\"QuillPrintTemplate\",\"version\":1,\"lines\":[{\"cells\":[]}]}"},
    };
    QTemporaryDir dir;
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        const QString file = dir.filePath(QStringLiteral("记账凭证(1).APT"));
        QFile f(file);
        // WriteOnly truncates the file, so each case replaces the one before it under the same
        // name.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        try {
            // An exception of another type is not caught here and fails the test too: callers can
            // count on ETemplateError for unusable text.
            TReportDocument::LoadFromFile(file);
            ADD_FAILURE() << "loaded";
        } catch (const ETemplateError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("记账凭证(1).APT")));
        }
    }
}

TEST(PrintTemplate, SplitIsLimitedByTheCellWidth)
{
    TReportDocument doc;
    doc.MakeTable(1, 1);
    doc.SetCellWidth(0, 0, 30);  // round(30 / 12 + 0.5) = 3
    doc.SelectLine(0);
    // Ten parts are asked for but the width of 30 allows 3. They share the old width, so the line
    // remains 30 wide.
    EXPECT_EQ(doc.SplitSelected(10), 3);
    ASSERT_EQ(doc.Lines[0].Cells.size(), 3);
    EXPECT_EQ(doc.Lines[0].Width(), 30);
    doc.SelectLine(0);  // three cells selected: nothing splits
    EXPECT_EQ(doc.SplitSelected(2), 0);
}

TEST(PrintTemplate, NewWidthTakesTheDifferenceFromTheNextCell)
{
    TReportDocument doc;
    doc.MakeTable(3, 1);
    const int total = doc.Lines[0].Width();
    const int second = doc.Cell(0, 1).Width;
    // What the first cell gives up goes to its neighbour: from 239 down to 60, the second cell
    // would gain 179 and the line keep its width.
    doc.SetCellWidth(0, 0, 60);
    EXPECT_EQ(doc.Cell(0, 0).Width, 60);
    EXPECT_EQ(doc.Lines[0].Width(), total);
    EXPECT_GT(doc.Cell(0, 1).Width, second);
    // A width below 10 is raised to 10.
    doc.SetCellWidth(0, 0, 3);
    EXPECT_EQ(doc.Cell(0, 0).Width, 10);
}

TEST(PrintTemplate, MovingACellCarriesItsWidthToTheOtherLine)
{
    TReportDocument doc;
    doc.MakeTable(2, 2);
    doc.Cell(0, 1).Text = QStringLiteral("=主项数据.号码");
    const int width = doc.Cell(0, 1).Width;
    // Positions are line first, then cell. The moved cell is inserted before the one at the
    // target, so the lines go from 2 and 2 cells to 1 and 3, and the selection follows it.
    doc.MoveCell({0, 1}, {1, 0});
    ASSERT_EQ(doc.Lines[0].Cells.size(), 1);
    ASSERT_EQ(doc.Lines[1].Cells.size(), 3);
    EXPECT_EQ(doc.Cell(1, 0).Text, QStringLiteral("=主项数据.号码"));
    EXPECT_EQ(doc.Cell(1, 0).Width, width);
    EXPECT_EQ(doc.Selection(), (QList<TCellPos>{{1, 0}}));
}

TEST(PrintTemplate, CellTextsParseIntoTheirExpressions)
{
    struct Case {
        const char* text;
        TCellExpression::Kind kind;
        const char* dataSet;
        const char* field;
    };
    // The full-width colon stays part of the field name. The sum is recognised in either case and
    // with spaces around its arguments, and its field comes without the dataset prefix. A dataset
    // with nothing after the dot is no reference, so it falls back to literal text.
    const Case cases[] = {
        {"合　计", TCellExpression::Literal, "", ""},
        {"=主项数据.日期：", TCellExpression::Field, "主项数据", "日期："},
        {"=sum(明细数据,明细数据.金额)", TCellExpression::Sum, "明细数据", "金额"},
        {"=SUM( 明细数据 , 明细数据.金额 )", TCellExpression::Sum, "明细数据", "金额"},
        {"=页码#", TCellExpression::PageNumber, "", ""},
        {"=总页数#", TCellExpression::PageCount, "", ""},
        {"=明细数据.", TCellExpression::Literal, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TCellExpression e = ParseCellText(QString::fromUtf8(c.text));
        EXPECT_EQ(e.kind, c.kind);
        // Kinds without a reference must leave both parts empty.
        EXPECT_EQ(e.Ref.DataSet, QString::fromUtf8(c.dataSet));
        EXPECT_EQ(e.Ref.Field, QString::fromUtf8(c.field));
    }
}
