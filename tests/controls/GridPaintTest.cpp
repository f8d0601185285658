/*
 * Renders the grid into an image and checks single pixels or counts of coloured pixels against the
 * colours the grid and its styles report. Tests set up cells, columns or header options, usually
 * move the current cell away from the cells they sample, and then render. Sample points come from
 * the grid's own cell and footer rectangles. An image is a snapshot, so a test that changes the
 * grid renders again before it checks the effect.
 */
#include <QImage>
#include <QScrollBar>

#include "GridFixture.h"
#include "controls/MoneyStyle.h"

namespace {
QImage Render(QWidget& w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    // Magenta is no colour these tests expect, so a pixel the widget leaves unpainted fails a
    // comparison instead of matching by chance.
    img.fill(Qt::magenta);
    w.render(&img);
    return img;
}

// QRect's right() and bottom() are the last pixels inside, so both loops include them and a
// uniformly coloured rectangle counts exactly width times height. Callers subtract the count from
// that area to get the number of differing pixels.
int CountColor(const QImage& img, const QRect& r, const QColor& c, int skipX = -1)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (x != skipX && img.pixelColor(x, y) == c)
                ++n;
    return n;
}
}  // namespace

TEST_F(GridTest, ZebraRowsRowColoursAndRowFlags)
{
    // The current cell goes to column 5, row 9, where its highlight cannot cover the cells sampled
    // below.
    grid->FocusCell(5, 9, true);
    const QImage img = Render(*grid);
    // Three pixels in from the corner keeps the sample off the cell's border lines.
    auto at = [&](int col, int row) { return img.pixelColor(grid->CellRect(col, row).topLeft() + QPoint(3, 3)); };
    EXPECT_EQ(at(2, 2), grid->ZebraColor());
    EXPECT_EQ(at(2, 4), grid->ZebraColor());
    EXPECT_EQ(at(2, 3), grid->Color());
    EXPECT_EQ(at(0, 2), grid->FixedColor());

    grid->SetRowColor(4, QColor(Qt::yellow));
    grid->SetRowFlag(3, true);
    grid->SetColColor(3, QColor(Qt::cyan));
    const QImage img2 = Render(*grid);
    auto at2 = [&](int col, int row) { return img2.pixelColor(grid->CellRect(col, row).topLeft() + QPoint(3, 3)); };
    // Row 4 is even and was zebra coloured in the first image, so yellow here shows that a row
    // colour wins over the zebra. Row 5 is odd, which lets the column's cyan through.
    EXPECT_EQ(at2(2, 4), QColor(Qt::yellow));
    EXPECT_EQ(at2(2, 3), QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(at2(3, 5), QColor(Qt::cyan));
    EXPECT_EQ(at2(3, 6), grid->ZebraColor());  // zebra wins over the column colour
    grid->SetDrawZebra(false);
    const QImage img3 = Render(*grid);
    EXPECT_EQ(img3.pixelColor(grid->CellRect(2, 2).topLeft() + QPoint(3, 3)), grid->Color());
}

TEST_F(GridTest, MoneyCellsShowDigitBoxesWithColouredLines)
{
    TGridCol* c = grid->GridCols()->Items(2);
    c->SetControlType(ctCurrency);
    grid->SetColWidths(2, 160);
    grid->SetCells(2, 3, QStringLiteral("1234.5"));
    grid->FocusCell(5, 9, true);
    const QImage img = Render(*grid);
    const QRect cell = grid->CellRect(2, 3);
    const TMoneyStyle* ms = grid->CurrencyStyle();
    const int box = ms->CHNWidth();
    ASSERT_GT(box, 2);
    const int y = cell.top() + 1;
    auto lineX = [&](int i) { return cell.right() + 1 - i * box; };
    EXPECT_EQ(img.pixelColor(cell.right(), y), QColor(0x80, 0x00, 0x80));
    EXPECT_EQ(img.pixelColor(lineX(1), y), ms->CompartColor());
    EXPECT_EQ(img.pixelColor(lineX(2), y), ms->RadixColor());
    EXPECT_EQ(img.pixelColor(lineX(3), y), ms->CompartColor());
    EXPECT_EQ(img.pixelColor(lineX(5), y), ms->KilobitColor());
    EXPECT_EQ(img.pixelColor(lineX(8), y), ms->KilobitColor());
    // Six digits drawn: the boxes 1 to 6 hold ink, the boxes further left none (no symbol set).
    auto ink = [&](int k) {
        // The area starts right of the line and ends one pixel before the next one, so no
        // separator counts as ink. Its width is box - 2, which is why the test first asserts a box
        // wider than 2. The background is sampled one row above the area.
        const QRect b(lineX(k) + 1, cell.top() + 2, box - 2, cell.height() - 4);
        return b.width() * b.height() - CountColor(img, b, img.pixelColor(lineX(k) + 1, cell.top() + 1));
    };
    // 1234.5 is drawn with two decimals as 1234.50, which gives the six digits in boxes 1 to 6.
    for (int k = 1; k <= 6; ++k)
        EXPECT_GT(ink(k), 0) << k;
    EXPECT_EQ(ink(7), 0);
    EXPECT_EQ(ink(9), 0);
}

TEST_F(GridTest, NegativeAmountsUseTheMinusColourAndZeroShowsOnlyLines)
{
    TGridCol* c = grid->GridCols()->Items(2);
    c->SetControlType(ctCurrency);
    grid->SetColWidths(2, 120);
    grid->CurrencyStyle()->SetMinusColor(QColor(0, 0, 250));
    grid->SetCells(2, 3, QStringLiteral("-12.5"));
    grid->SetCells(2, 5, QStringLiteral("12.5"));
    // This amount is zero once rounded to two decimals, so it must show neither digits nor a sign.
    // The text in row 9 is no number and is expected to look the same.
    grid->SetCells(2, 7, QStringLiteral("-0.00004"));
    grid->SetCells(2, 9, QStringLiteral("abc"));
    grid->FocusCell(5, 8, true);
    const QImage img = Render(*grid);
    const QColor minus(0, 0, 250);
    // Only pixels of exactly the minus colour count, so blended glyph edges add nothing. The
    // positive amount in row 5 is the counter-check.
    EXPECT_GT(CountColor(img, grid->CellRect(2, 3), minus), 10);
    EXPECT_EQ(CountColor(img, grid->CellRect(2, 5), minus), 0);
    for (int row : {7, 9}) {
        SCOPED_TRACE(row);
        const QRect cell = grid->CellRect(2, row);
        // Only background and separator lines: every column of pixels is one colour.
        for (int x = cell.left(); x <= cell.right(); ++x) {
            // The top pixel serves as reference for its column. A vertical separator passes
            // because it has one colour all the way down, while a digit stroke would break the
            // match.
            const QColor top = img.pixelColor(x, cell.top());
            EXPECT_EQ(CountColor(img, QRect(x, cell.top(), 1, cell.height()), top), cell.height()) << x;
        }
    }
}

TEST_F(GridTest, FooterShowsTheCaptionAndTotalsAboveTheScrollBar)
{
    grid->SetDrawFooter(true);
    // Column 3 becomes a currency column so that the footer totals it: 1.5 and 2 give 3.5.
    grid->GridCols()->Items(3)->SetDataTypePro(dpCurrency);
    grid->SetCells(3, 1, QStringLiteral("1.5"));
    grid->SetCells(3, 2, QStringLiteral("2"));
    grid->SetColCount(14);  // wider than the window: horizontal scroll bar
    // Lets pending layout work finish, so that the footer and the scroll bar have their final
    // places before they are read.
    QApplication::processEvents();
    const QRect footer = grid->FooterRect();
    ASSERT_FALSE(footer.isEmpty());
    // Without this flag the test would pass when no horizontal scroll bar was found, since the
    // position check would never run.
    bool shown = false;
    for (QScrollBar* sb : grid->findChildren<QScrollBar*>())
        if (sb->orientation() == Qt::Horizontal) {
            shown = sb->isVisible();
            if (shown) {
                EXPECT_EQ(footer.bottom() + 1, sb->geometry().top());
            }
        }
    EXPECT_TRUE(shown);
    const QImage img = Render(*grid);
    const QRect c1 = grid->CellRect(1, 1);
    // One pixel is left out on each side so that cell lines do not count as caption ink.
    const QRect capCell(c1.left() + 1, footer.top() + 1, c1.width() - 2, footer.height() - 2);
    const int capInk = capCell.width() * capCell.height() - CountColor(img, capCell, grid->FooterColor());
    EXPECT_GT(capInk, 20);  // "合  计"
    const QRect c3 = grid->CellRect(3, 1);
    // The total is looked for in the right half of the cell only, so a number drawn at the left
    // would fail.
    const QRect totalRight(c3.left() + c3.width() / 2, footer.top() + 1, c3.width() / 2 - 2, footer.height() - 2);
    EXPECT_GT(totalRight.width() * totalRight.height() - CountColor(img, totalRight, grid->FooterColor()), 5);
    // Column 4 has no total, so its footer cell must be background throughout.
    const QRect c4 = grid->CellRect(4, 1);
    const QRect empty(c4.left() + 1, footer.top() + 1, c4.width() - 2, footer.height() - 2);
    EXPECT_EQ(CountColor(img, empty, grid->FooterColor()), empty.width() * empty.height());
    // A click in the footer band does not move the current cell.
    grid->FocusCell(2, 2, true);
    // The click lies under column 4 while the current cell is in column 2, so a footer treated as
    // a data row would visibly change Col().
    QTest::mouseClick(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(c4.center().x(), footer.center().y()));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridTest, TwoRowHeaderPaintsTheUpperTextOnceOverItsGroup)
{
    // The bar splits a caption into upper and lower text. Columns 2 and 3 share the upper text and
    // form a group, while column 4 has one of its own.
    grid->GridCols()->Items(2)->SetCaption(QStringLiteral("金额|借方"));
    grid->GridCols()->Items(3)->SetCaption(QStringLiteral("金额|贷方"));
    grid->GridCols()->Items(4)->SetCaption(QStringLiteral("单独|一列"));
    grid->SetHeaderHeight(36);
    QApplication::processEvents();
    const QImage img = Render(*grid);
    const QRect h2 = grid->CellRect(2, 0);
    const int boundary = h2.right() + 1;  // the grid line between the two group columns
    // The header is 36 pixels high, so its halves meet at 18. One sample sits at 3 in the upper
    // half, the other at 30 in the lower.
    const int upperY = h2.top() + 3;
    const int lowerY = h2.top() + 36 - 6;
    // Looks one pixel to either side as well, so the check does not depend on which side of the
    // boundary the edge is drawn.
    auto darkEdge = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = img.pixelColor(x + dx, y);
            if (c == QColor(0x80, 0x80, 0x80) || c == QColor(Qt::black))
                return true;
        }
        return false;
    };
    // The dividing line is missing beside the shared upper text and present between the two lower
    // texts.
    EXPECT_FALSE(darkEdge(boundary, upperY));
    EXPECT_TRUE(darkEdge(boundary, lowerY));
    const QRect h4 = grid->CellRect(4, 0);
    EXPECT_TRUE(darkEdge(h4.right(), upperY));  // a lone two-row caption is one full cell
    // At half height a line between upper and lower text would cross this point.
    EXPECT_FALSE(darkEdge(h4.center().x(), h4.top() + 36 / 2));
}

TEST_F(GridTest, WithoutAFixedRowRowZeroIsData)
{
    grid->SetFixedRows(0);
    grid->SetCells(1, 0, QStringLiteral("数据"));
    // The text written to row 0 is read back as cell data, and the column's caption keeps its
    // earlier value. With a fixed row, row 0 would be the header.
    EXPECT_EQ(grid->CellsPos(1, 0), QStringLiteral("数据"));
    EXPECT_EQ(grid->GridCols()->Items(1)->Caption(), QStringLiteral("列1"));
    grid->FocusCell(5, 5, true);
    const QImage img = Render(*grid);
    // Zebra counting includes row 0 as an even row.
    EXPECT_EQ(img.pixelColor(grid->CellRect(3, 0).topLeft() + QPoint(3, 3)), grid->ZebraColor());
}

TEST_F(GridTest, NumericCellsShowTheirDisplayForm)
{
    TGridCol* c = grid->GridCols()->Items(2);
    c->SetDataTypePro(dpCurrency);
    grid->SetCells(2, 3, QStringLiteral("0"));
    grid->FocusCell(2, 3, true);
    // repaint() paints at once where update() would wait for the event loop, so CurValue is
    // checked only after the paint that should refresh it.
    grid->repaint();
    EXPECT_TRUE(c->CurValue.isEmpty());
    c->ShowZero = true;
    grid->repaint();
    EXPECT_EQ(c->CurValue, QStringLiteral("0"));
    grid->SetCells(2, 3, QStringLiteral("12.345"));
    grid->repaint();
    // The stored text keeps three decimals; the display form rounds 12.345 to two, with the half
    // going up.
    EXPECT_EQ(c->CurValue, QStringLiteral("12.35"));
}

TEST_F(GridTest, HeaderEdgesFollowTheThickness)
{
    // Expected colours of the header cell's last and first pixel rows. At thickness 0 both keep
    // the header colour, because the frame lies outside the cell.
    struct Case {
        int thickness;
        QColor bottom;
        QColor top;
    };
    const QColor grey(0x80, 0x80, 0x80);
    const Case cases[] = {{0, grid->HeaderColor(), grid->HeaderColor()},
                          {1, grey, QColor(Qt::white)},
                          {2, QColor(Qt::black), QColor(Qt::white)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thickness);
        grid->SetCtl3DThickNess(c.thickness);
        const QImage img = Render(*grid);
        const QRect h = grid->CellRect(2, 0);
        EXPECT_EQ(img.pixelColor(h.center().x(), h.bottom()), c.bottom);
        EXPECT_EQ(img.pixelColor(h.center().x(), h.top()), c.top);
        if (c.thickness == 0) {  // a flat frame one pixel outside the cell
            EXPECT_EQ(img.pixelColor(h.center().x(), h.bottom() + 1), grey);
        }
    }
}

TEST_F(GridTest, SortArrowAndPinMarkAreDrawnInTheHeader)
{
    grid->SetRowCount(4);
    // Rows 1 to 3 get 3, 2 and 1, so the click has something to sort.
    for (int r = 1; r <= 3; ++r)
        grid->SetCells(2, r, QString::number(4 - r));
    const QRect h = grid->CellRect(2, 0);
    const QImage before = Render(*grid);
    QTest::mouseClick(grid.get(), Qt::LeftButton, Qt::NoModifier, h.center());
    const QImage after = Render(*grid);
    int changed = 0;
    // Compares a strip 17 pixels wide at the left of the header, and only within the header's
    // height, so the reordered data rows below do not count as changes.
    for (int x = h.left() - 3; x < h.left() + 14; ++x)
        for (int y = h.top(); y <= h.bottom(); ++y)
            if (before.pixelColor(x, y) != after.pixelColor(x, y))
                ++changed;
    EXPECT_GT(changed, 10);

    grid->SetShowLock(true);
    const QRect f = grid->CellRect(0, 0);
    const QImage locked = Render(*grid);
    EXPECT_EQ(locked.pixelColor(f.right() - 3 + 3, f.top() + 3), QApplication::palette().color(QPalette::ToolTipBase));
    // f was taken while the header existed, so the same pixel is checked again once the header
    // row, and the mark with it, is gone.
    grid->SetFixedRows(0);
    const QImage noHeader = Render(*grid);
    EXPECT_NE(noHeader.pixelColor(f.right() - 3 + 3, f.top() + 3), QApplication::palette().color(QPalette::ToolTipBase));
}
