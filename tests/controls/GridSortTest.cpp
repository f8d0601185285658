/*
 * Sorts the grid through SortByColumn or header clicks and compares whole columns read back from
 * top to bottom. The cases cover how a column's kind, the sort style and the sort options decide
 * the order, and what travels with a row. Sort options stay set on the grid between calls, so
 * later steps in a test build on the options and the row order left by earlier ones.
 */
#include "GridFixture.h"

namespace {
// Reads by logical column from row 1 to the last row, empty rows included, so callers either
// shrink the grid first or cut the list with mid().
QStringList Column(TStringExGrid& g, int col)
{
    QStringList out;
    for (int r = 1; r < g.RowCount(); ++r)
        out << g.Cells(col, r);
    return out;
}
}  // namespace

TEST_F(GridTest, SortFollowsTheColumnKind)
{
    grid->SetRowCount(4);
    const QStringList texts{"100", "20", "3"};
    for (int r = 1; r <= 3; ++r) {
        grid->SetCells(1, r, texts.at(r - 1));
        grid->SetCells(2, r, texts.at(r - 1));
    }
    // Both columns hold the same texts. The currency column compares them as numbers, while column
    // 2 stays text, where "100" comes before "20" and "20" before "3".
    grid->GridCols()->Items(1)->SetDataTypePro(dpCurrency);
    grid->SortByColumn(1);
    EXPECT_EQ(Column(*grid, 1), QStringList({"3", "20", "100"}));
    grid->SortByColumn(2);
    EXPECT_EQ(Column(*grid, 2), QStringList({"100", "20", "3"}));
    grid->SortOptions.SortDirection = sdDescending;
    grid->SortByColumn(1);
    EXPECT_EQ(Column(*grid, 1), QStringList({"100", "20", "3"}));
}

TEST_F(GridTest, SortIsStableMovesWholeRowsAndStopsAtTheFirstEmptyRow)
{
    grid->SetCreateLinkGrid(true);
    const QStringList keys{"b", "A", "b", "a", "", "c"};
    for (int r = 1; r <= 6; ++r) {
        grid->SetCells(2, r, keys.at(r - 1));
        // Column 3 records each row's starting number, so the order after sorting shows which of
        // two equal keys came first.
        grid->SetCells(3, r, QString::number(r));
        grid->LinkGrid()->SetCells(0, r, QStringLiteral("L%1").arg(r));
    }
    grid->SetCells(3, 5, QString());  // row 5: column 0 and 2 empty, ends the range
    grid->SetRowColor(1, Qt::red);
    grid->FocusCell(1, 2, true);
    grid->SortByColumn(2);
    // Case is ignored at first, so rows 2 and 4 tie, as do rows 1 and 3, and each pair keeps its
    // order. The "c" in row 6 lies behind the empty row and stays put.
    EXPECT_EQ(Column(*grid, 3).mid(0, 6), QStringList({"2", "4", "1", "3", "", "6"}));
    // Former row 1 is now row 3, and both its linked row and its colour must have followed it.
    EXPECT_EQ(grid->LinkGrid()->Cells(0, 3), QStringLiteral("L1"));
    EXPECT_EQ(grid->GetRowColor(3), QColor(Qt::red));
    EXPECT_NE(grid->GetRowColor(1), QColor(Qt::red));
    EXPECT_EQ(grid->Row(), 2);  // the current row stays at its place

    grid->SortOptions.SortDirection = sdDescending;
    grid->SortByColumn(2);
    // Descending order is stable too: from 2, 4, 1, 3 the pairs swap places but not their members.
    // Reversing the ascending result would give 3, 1, 4, 2.
    EXPECT_EQ(Column(*grid, 3).mid(0, 4), QStringList({"1", "3", "2", "4"}));

    grid->SortOptions.SortCaseSensitive = true;
    grid->SortOptions.SortDirection = sdAscending;
    grid->SortByColumn(2);
    EXPECT_EQ(Column(*grid, 2).mid(0, 4), QStringList({"A", "a", "b", "b"}));
}

TEST_F(GridTest, SortStylesAndSecondaryKeys)
{
    grid->SetRowCount(5);
    const QStringList periods{"第10期", "第2期", "第1期", "第2期"};
    const QStringList second{"x", "b", "z", "a"};
    for (int r = 1; r <= 4; ++r) {
        grid->SetCells(1, r, periods.at(r - 1));
        grid->SetCells(2, r, second.at(r - 1));
    }
    // Compares the numbers inside the texts, so period 10 comes after period 2. As plain text it
    // would come before.
    grid->SortOptions.SortStyle = ssNumericExtended;
    // The two rows of period 2 tie on the first key, and column 2 puts "a" before "b".
    grid->SortOptions.SecondaryIndex = QStringLiteral("2");
    grid->SortByColumn(1);
    EXPECT_EQ(Column(*grid, 1), QStringList({"第1期", "第2期", "第2期", "第10期"}));
    EXPECT_EQ(Column(*grid, 2), QStringList({"z", "a", "b", "x"}));

    grid->SortOptions.SecondaryIndex.clear();
    grid->SortOptions.SortStyle = ssAutomatic;
    const QStringList dates{"2024-03-01", "2023-12-31", "2024-01-15", "2024-01-02"};
    for (int r = 1; r <= 4; ++r)
        grid->SetCells(3, r, dates.at(r - 1));
    grid->SortByColumn(3);
    EXPECT_EQ(Column(*grid, 3), QStringList({"2023-12-31", "2024-01-02", "2024-01-15", "2024-03-01"}));
}

TEST_F(GridTest, ChineseTextsSortByTheirCodePageBytes)
{
    grid->SetRowCount(4);
    // 啊 (B0A1) < 吧 (B0C9) < 中 (D6D0) in code page 936, unlike their Unicode order.
    const QStringList texts{"中", "吧", "啊"};
    for (int r = 1; r <= 3; ++r)
        grid->SetCells(1, r, texts.at(r - 1));
    grid->SortByColumn(1);
    // Unicode order would be the exact reverse, so a comparison of QString code units fails here.
    EXPECT_EQ(Column(*grid, 1), QStringList({"啊", "吧", "中"}));
}

TEST_F(GridTest, HeaderClickSortsAndAlternatesTheDirection)
{
    grid->SetRowCount(4);
    const QStringList texts{"2", "3", "1"};
    for (int r = 1; r <= 3; ++r)
        grid->SetCells(2, r, texts.at(r - 1));
    grid->GridCols()->Items(2)->SetDataTypePro(dpInteger);
    // Row 0 is not sorted, so one header point serves all three clicks.
    const QPoint header = CellCenter(2, 0);
    QTest::mouseClick(grid.get(), Qt::LeftButton, Qt::NoModifier, header);
    EXPECT_EQ(Column(*grid, 2), QStringList({"1", "2", "3"}));
    QTest::mouseClick(grid.get(), Qt::LeftButton, Qt::NoModifier, header);
    EXPECT_EQ(Column(*grid, 2), QStringList({"3", "2", "1"}));
    // A third click would turn the order to ascending again if it still sorted, so the unchanged
    // descending list shows that it was ignored.
    grid->SortOptions.CanSort = false;
    QTest::mouseClick(grid.get(), Qt::LeftButton, Qt::NoModifier, header);
    EXPECT_EQ(Column(*grid, 2), QStringList({"3", "2", "1"}));
}
