/*
 * Opens the demo form and checks that it shows what it promises: the named controls, a variety of
 * column kinds and editors, and totals in the footer. Values are read from the grid first, then
 * the window is drawn into an image to prove that the footer text is really painted.
 */
#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/ExEdit.h"
#include "controls/GridDemo.h"
#include "controls/StringExGrid.h"
#include "controls/XpButton.h"

TEST(GridDemo, ShowsEveryColumnKindAFooterAndMoneyColumns)
{
    TfrmGridDemo w;
    w.show();
    // Pending layout and show events must run first, as the rectangles used below depend on the
    // final sizes.
    QApplication::processEvents();
    auto* grid = w.findChild<TStringExGrid*>(QStringLiteral("grdDemo"));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(w.findChild<TExEdit*>(QStringLiteral("edtAmount")), nullptr);
    ASSERT_NE(w.findChild<TXpBitBtn*>(QStringLiteral("btnOK")), nullptr);
    // Sets keep one entry per distinct kind, so their sizes count the variety, not the columns.
    // The fixed column 0 is left out.
    QSet<int> kinds, controls;
    for (int i = 1; i < grid->ColCount(); ++i) {
        kinds << grid->GridCols()->Items(i)->DataTypePro();
        controls << grid->GridCols()->Items(i)->ControlType();
    }
    EXPECT_EQ(kinds.size(), 13);
    EXPECT_EQ(controls.size(), 6);
    EXPECT_TRUE(grid->DrawFooter());
    // The footer totals the amounts, the money columns included.
    EXPECT_EQ(grid->GetFooterText(grid->ColIndexToPos(TfrmGridDemo::colAmount)), QStringLiteral("212.5"));
    EXPECT_EQ(grid->GetFooterText(grid->ColIndexToPos(TfrmGridDemo::colDebit)), QStringLiteral("1222"));
    EXPECT_EQ(grid->Cells(TfrmGridDemo::colOrderNo, 2), QString());  // stored empty, shown as 2
    QImage img(w.size(), QImage::Format_RGB32);
    w.render(&img);
    // The rectangles are in grid coordinates and the image in window coordinates, hence the shift.
    const QRect footer = grid->FooterRect().translated(grid->pos());
    const QRect cap = grid->CellRect(1, 1).translated(grid->pos());
    // Pixels that differ from the footer colour count as text. The margin of 2 keeps border lines
    // out of the count.
    int ink = 0;
    for (int x = cap.left() + 2; x < cap.right() - 2; ++x)
        for (int y = footer.top() + 2; y < footer.bottom() - 2; ++y)
            if (img.pixelColor(x, y) != grid->FooterColor())
                ++ink;
    EXPECT_GT(ink, 20);
}
