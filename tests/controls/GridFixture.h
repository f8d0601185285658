#pragma once
// A shown string grid of six columns and ten rows, large enough that every cell is visible.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "controls/StringExGrid.h"

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<TStringExGrid>();
        grid->SetColCount(6);
        grid->SetRowCount(10);
        grid->resize(600, 260);
        for (int c = 0; c < 6; ++c)
            grid->GridCols()->Items(c)->SetCaption(QStringLiteral("列%1").arg(c));
        grid->show();
        QApplication::processEvents();
    }
    void Fill()
    {
        for (int r = 1; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c)
                grid->SetCells(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    }
    QPoint CellCenter(int col, int row) const { return grid->CellRect(col, row).center(); }
    std::unique_ptr<TStringExGrid> grid;
};

// The grid holding the keyboard focus, for tests that type into it.
class FocusedGridTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        grid->activateWindow();
        grid->setFocus();
        QApplication::processEvents();
    }
};
