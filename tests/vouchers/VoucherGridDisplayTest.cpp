/*
 * Checks what the grid shows when its lines and properties change: its size, the text and enabled
 * state of its cells, the links in the item band and the painted pixels. The tests fill lines
 * through the fixture, then read the cells back or render the grid to an image. Cells are numbered
 * by visible row, 1 to 8, and the setters by voucher line; the two agree here because nothing
 * scrolls. The expected pixel positions come from a row height of 42, with the header in row 0,
 * the totals in row 9 and the item band below them.
 */
#include <QLabel>
#include <QScrollBar>
#include <QStyle>

#include "VoucherGridFixture.h"
#include "controls/Colors.h"
#include "vouchers/LinkLabel.h"
#include "vouchers/VoucherTextCell.h"

namespace {
// Asks the grid's own style, so the expected width follows whatever style the test runs under.
int ScrollBarWidth(const TVLAccountGrid& g)
{
    return g.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g.ScrollBar());
}
}  // namespace

TEST_F(VoucherGridTest, TakesTheSizeOfItsBandsAndWidensForTheForeignColumn)
{
    // The right edge of the scroll bar or of the bottom line, whichever lies further right.
    const int bar = ScrollBarWidth(*grid);
    // The first sum is 788 plus the bar, the second 804, so a bar wider than 16 pixels decides the
    // width; with 17 it is 805.
    const int width = std::max(270 + 300 + 220 - 2 + bar, 807 - 3);
    EXPECT_EQ(grid->size(), QSize(width, 459));
    // With the foreign column the grid grows to at least 804 + 105 = 909. Qt holds a resize to the
    // maximum size, so the layout has to raise this 807 as well.
    EXPECT_EQ(grid->maximumSize(), QSize(807, 461));
    grid->SetNewFormat(false);
    // Header, eight rows and totals give 10 * 42 - 1 = 419; the item band adds the other 40.
    EXPECT_EQ(grid->size(), QSize(width, 419));
    EXPECT_FALSE(grid->ItemLink(ilItem)->isVisible());

    const int debitLeft = grid->DebitCell(1)->x();
    grid->SetOutMoney(true);
    grid->LayoutControls();
    EXPECT_EQ(grid->width(), width + 105);
    EXPECT_EQ(grid->DebitCell(1)->x(), debitLeft + 105);
    EXPECT_EQ(grid->CreditCell(1)->x(), debitLeft + 105 + 110);
    // The column starts at 270 + 300 - 2 = 568, and its first row one pixel above the row line, at
    // 42 - 1 = 41.
    EXPECT_EQ(grid->ForeignCell(1)->geometry(), QRect(568, 41, 106, 43));
    EXPECT_TRUE(grid->ForeignCell(1)->isVisible());

    grid->SetMoneyWidth(0);  // ignored
    EXPECT_EQ(grid->MoneyWidth(), 110);
    grid->SetDefaultRowHeight(30);
    // Row 2 starts at 2 * 30 = 60 and its cell is 30 - 2 = 28 high; the new height takes effect
    // without a call to LayoutControls.
    EXPECT_EQ(grid->SummaryCell(2)->geometry(), QRect(1, 60, 268, 28));
}

TEST_F(VoucherGridTest, CellsShowTheirLinesAndRowsWithoutALineAreEmptyAndDisabled)
{
    Fill({{"1001", "库存现金", 100, 0}, {"1122", "应收账款", 0, 100}, {"2202", "应付账款", 0, 0}});
    grid->SetSubjectUnit(2, QStringLiteral("华兴公司"));
    EXPECT_EQ(grid->SubjectCell(1)->Text(), QStringLiteral("1001 库存现金"));
    EXPECT_EQ(grid->SubjectCell(2)->Text(), QStringLiteral("1122 应收账款→华兴公司"));
    EXPECT_EQ(grid->SummaryCell(3)->Text(), QStringLiteral("第3行"));
    EXPECT_EQ(grid->CreditCell(2)->Caption(), QStringLiteral("100.00"));
    EXPECT_EQ(grid->DebitTotalCell()->Caption(), QStringLiteral("100.00"));
    EXPECT_TRUE(grid->SummaryCell(3)->isEnabled());
    EXPECT_FALSE(grid->SummaryCell(4)->isEnabled());

    grid->SetOutKind(2, QStringLiteral("USD"));
    EXPECT_TRUE(grid->ForeignCell(2)->IsEnabled());
    grid->DeleteRow(3);
    grid->DeleteRow(1);
    EXPECT_EQ(grid->RowCount(), 1);
    for (int v = 2; v <= 8; ++v) {
        EXPECT_FALSE(grid->SummaryCell(v)->isEnabled()) << v;
        EXPECT_FALSE(grid->DebitCell(v)->isEnabled()) << v;
        EXPECT_FALSE(grid->ForeignCell(v)->IsEnabled()) << v;
        EXPECT_EQ(grid->SummaryCell(v)->Text(), QString()) << v;
        EXPECT_EQ(grid->CreditCell(v)->Value(), 0) << v;
    }
    EXPECT_EQ(grid->SubjectCell(1)->Text(), QStringLiteral("1122 应收账款→华兴公司"));
    EXPECT_TRUE(grid->ForeignCell(1)->IsEnabled());
    // The totals follow the deletions without a call to RecalcTotals.
    EXPECT_DOUBLE_EQ(grid->GetDebitTotal(), 0);
    EXPECT_EQ(grid->CreditTotalCell()->Caption(), QStringLiteral("100.00"));

    // Shortening the lines empties the rows that lose theirs.
    Fill({{"1001", "库存现金", 5, 0}, {"1002", "银行存款", 0, 5}});
    grid->SetRowCount(1);
    EXPECT_EQ(grid->SubjectCell(2)->Text(), QString());
    EXPECT_FALSE(grid->SubjectCell(2)->isEnabled());
}

TEST_F(VoucherGridTest, ItemLinksShowTheCurrentLinesItems)
{
    Fill({{"1001", "库存现金", 100, 0}, {"1405", "库存商品", 0, 100}});
    grid->SetQty(2, 12);
    grid->SetQtyUnit(2, QStringLiteral("件"));
    grid->SetPrice(2, 8.5);
    grid->SetDep(2, QStringLiteral("财务部"));
    grid->SetTicket(1, QStringLiteral("No.8"));
    EXPECT_EQ(grid->ItemLink(ilTicket)->text(), QStringLiteral("No.8"));
    EXPECT_EQ(grid->ItemLink(ilQty)->text(), QString());  // quantity 0: empty
    EXPECT_EQ(grid->ItemLink(ilBTypeKind)->text(), QStringLiteral("客　户"));
    grid->SetCurrentRow(2);
    EXPECT_EQ(grid->ItemLink(ilQty)->text(), QStringLiteral("12 件"));
    EXPECT_EQ(grid->ItemLink(ilPrice)->text(), QStringLiteral("8.5"));
    EXPECT_EQ(grid->ItemLink(ilDep)->text(), QStringLiteral("财务部"));
    EXPECT_EQ(grid->ItemLink(ilTicket)->text(), QString());
    grid->SetBTypeKind(2, QStringLiteral("供应商"));
    EXPECT_EQ(grid->ItemLink(ilBTypeKind)->text(), QStringLiteral("供应商"));

    QObject* clicked = nullptr;
    grid->OnDepClick() = [&](QObject* s) { clicked = s; };
    QTest::mouseClick(grid->ItemLink(ilDep), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicked, grid->ItemLink(ilDep));

    grid->SetNeedQty(false);
    EXPECT_FALSE(grid->ItemLink(ilQty)->isVisible());
    EXPECT_TRUE(grid->ItemLink(ilTicket)->isVisible());
}

TEST_F(VoucherGridTest, PaintsFramesTotalsRowAndTheItemBandOfTheCurrentLine)
{
    Fill({{"1001", "库存现金", 300, 0}, {"6001", "主营业务收入", 0, 100}});
    grid->SetLend(2, 0);
    // Replaces the credit of 100 from Fill; the credit total has to become -100 with no
    // RecalcTotals in between.
    grid->SetLend(2, -100);
    grid->SetPerson(1, QStringLiteral("张三"));
    QApplication::processEvents();
    const QImage img = Render(*grid);
    const int h = 42;
    // The frames between the cells in the border colour; the cells inside on the grid colour.
    EXPECT_EQ(img.pixelColor(0, 2 * h + 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(269, 2 * h + 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(100, 3 * h - 1), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(100, 2 * h - 1), QColor(Qt::black));

    // The totals row: 300 in the debit totals cell, and the credit total −100 drawn red.
    const QRect debitTotal = grid->DebitTotalCell()->geometry();
    const QRect creditTotal = grid->CreditTotalCell()->geometry();
    EXPECT_EQ(grid->DebitTotalCell()->Caption(), QStringLiteral("300.00"));
    EXPECT_GT(CountDark(img, debitTotal.adjusted(2, 2, -2, -12)), 20);
    EXPECT_EQ(grid->CreditTotalCell()->Caption(), QStringLiteral("-100.00"));
    int redPixels = 0;
    for (int y = creditTotal.top() + 2; y < creditTotal.bottom() - 2; ++y)
        for (int x = creditTotal.left() + 2; x < creditTotal.right() - 2; ++x) {
            const QColor c = img.pixelColor(x, y);
            // The limits accept softened edges of the digits as well as pure red. The blue limit
            // keeps out the magenta that Render puts under the painting.
            redPixels += c.red() > 200 && c.green() < 100 && c.blue() < 100 && x % 9 != 0;
        }
    EXPECT_GT(redPixels, 20);
    // The negative line amount is red too.
    const QRect credit2 = grid->CreditCell(2)->geometry();
    int redLine = 0;
    for (int y = credit2.top() + 4; y < credit2.bottom() - 10; ++y)
        for (int x = credit2.left() + 2; x < credit2.right() - 12; ++x) {
            const QColor c = img.pixelColor(x, y);
            redLine += c.red() > 200 && c.green() < 100;
        }
    EXPECT_GT(redLine, 20);

    // The item band of the current line: the outline, the remark column and the employee.
    const int t = 11 * h - 1;
    EXPECT_EQ(img.pixelColor(0, t - 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(40, t - 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(200, 10 * h - 2), QColor(Qt::black));
    const QRect person = grid->ItemLink(ilPerson)->geometry();
    // The name may be drawn in the label colour or in a dark one; either satisfies the sum.
    EXPECT_GT(CountColor(img, person, grid->LabelColor()) + CountDark(img, person), 10);
    EXPECT_GT(CountDark(img, QRect(400, 424, 36, 14)), 5);  // "个　人"

    // Without the new format the band is neither painted nor part of the control.
    grid->SetNewFormat(false);
    const QImage plain = Render(*grid);
    EXPECT_EQ(plain.height(), 419);
}

TEST_F(VoucherGridTest, ColourAndCaptionPropertiesReachTheCells)
{
    grid->SetSpliterColor(Qt::green);
    EXPECT_EQ(grid->CreditCell(8)->SpliterColor(), QColor(Qt::green));
    EXPECT_EQ(grid->SpliterColor(), QColor(Qt::green));
    grid->SetBKColor(Qt::yellow);
    EXPECT_EQ(grid->DebitCell(3)->Color(), QColor(Qt::yellow));
    EXPECT_EQ(grid->CreditHeader()->Color(), QColor(Qt::yellow));
    EXPECT_EQ(Render(*grid->SummaryCell(1)).pixelColor(1, 1), QColor(Qt::yellow));
    grid->SetAbstractText(QStringLiteral("摘要说明"));
    auto* caption = grid->findChild<QLabel*>(QStringLiteral("AbstractCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("摘要说明"));
    // A longer text changes the label's width, so the label must be centred again in the 270 pixel
    // summary column.
    EXPECT_EQ(caption->x(), (270 - caption->width()) / 2);
}

TEST(VoucherGridPaint, ALayoutWhileItsWindowIsLoadingLeavesItPaintingAfterwards)
{
    QWidget window;
    // Qt passes this on to the children: the grid now reports updates as disabled although its own
    // were not switched off. If the layout saved that value and restored it with
    // setUpdatesEnabled(false), the lock would become the grid's own and outlast the window's.
    window.setUpdatesEnabled(false);  // a window filling itself
    auto* grid = new TVLAccountGrid(&window);
    grid->SetNewFormat(true);
    grid->LayoutControls();
    window.setUpdatesEnabled(true);
    EXPECT_TRUE(grid->updatesEnabled());

    grid->setUpdatesEnabled(false);  // the grid's own lock stays
    grid->LayoutControls();
    EXPECT_FALSE(grid->updatesEnabled());
}
