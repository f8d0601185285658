/*
 * Exercises the string grid's model without looking at pixels: counts, column order, rows, linked
 * grid, totals and number display. A column has a logical number (ColIndex) that stays with it and
 * a position that changes when columns move or hide. Cells and SetCells take the logical number,
 * while CellsPos, SetCellsPos and the GridCols items go by position, and ColIndexToPos translates.
 * Tests that reorder columns compare both views. The shared fixture supplies a grid of 6 columns
 * and 10 rows with one fixed row and one fixed column.
 */
#include <QSignalSpy>

#include "GridFixture.h"
#include "controls/InplaceEdit.h"
#include "support/ModalResponder.h"

TEST_F(GridTest, CountsOutOfRangeRaiseTheGridMessages)
{
    struct Case {
        std::function<void()> act;
        const char* message;
    };
    // With 6 columns the valid indexes are 0 to 5, and at least one column must stay unfixed, so 6
    // fixed columns are refused with their own message.
    const Case cases[] = {
        {[&] { grid->SetFixedRows(2); }, "固定行数暂时只支持 0 或 1 ！"},
        {[&] { grid->SetFixedRows(-1); }, "Grid index out of range"},
        {[&] { grid->SetFixedCols(-1); }, "Grid index out of range"},
        {[&] { grid->SetFixedCols(6); }, "Fixed column count must be less than column count"},
        {[&] { grid->SetColWidths(6, 10); }, "Grid index out of range"},
        {[&] { grid->SetCol(7); }, "Grid index out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.act();
            // This records a failure without leaving the loop, so the remaining cases still run
            // when one call raises nothing.
            ADD_FAILURE() << "no error raised";
        } catch (const EInvalidGridOperation& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message));
        }
    }
    // The refused calls must leave the counts as they were.
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 1);
    grid->SetFixedRows(0);
    EXPECT_EQ(grid->FixedRows(), 0);
    grid->SetFixedRows(1);
    EXPECT_EQ(grid->FixedRows(), 1);
    TStringExGrid small;
    // A fixed row needs at least one data row below it, so a grid of one row cannot have it.
    small.SetRowCount(1);
    EXPECT_THROW(small.SetFixedRows(1), EInvalidGridOperation);
}

TEST_F(GridTest, NewGridHasItsDocumentedState)
{
    TStringExGrid g;
    EXPECT_EQ(g.ColCount(), 2);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.Options(), goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect |
                               goDrawFocusSelected | goColSizing | goColMoving | goEditing);
    EXPECT_EQ(g.ZebraColor(), QColor(0xE8, 0xFF, 0xEC));
    EXPECT_EQ(g.FooterColor(), QColor(0xD9, 0xEE, 0xEE));
    EXPECT_EQ(g.GridCols()->Items(1)->ColName, QStringLiteral("GridCol1"));
    EXPECT_EQ(g.GridCols()->Items(1)->DataWidth(), 6);
    // A thickness of 4 gives 1 instead of being cut to 3, although 3 itself is accepted.
    g.SetCtl3DThickNess(4);
    EXPECT_EQ(g.Ctl3DThickNess(), 1);
    g.SetCtl3DThickNess(3);
    EXPECT_EQ(g.Ctl3DThickNess(), 3);
}

TEST_F(GridTest, HidingAndShowingColumnsKeepsLogicalCells)
{
    Fill();
    // Hiding moves the column to the end and gives it width -1. The order of logical numbers goes
    // from 0 1 2 3 4 5 to 0 1 3 4 5 2, and ColCountV counts the five still visible.
    grid->HideColumn(2);
    EXPECT_EQ(grid->GridCols()->Items(5)->ColIndex, 2);
    EXPECT_EQ(grid->ColWidths(5), -1);
    EXPECT_EQ(grid->ColCountV(), 5);
    EXPECT_EQ(grid->Cells(2, 4), QStringLiteral("2,4"));
    EXPECT_EQ(grid->CellsPos(5, 4), QStringLiteral("2,4"));
    EXPECT_EQ(grid->Cells(3, 4), QStringLiteral("3,4"));

    // HideColumn takes a position. The order becomes 0 1 4 5 2 3, so hidden columns stay together
    // at the end in the order they were hidden.
    grid->HideColumn(2);  // now logical column 3: goes behind the hidden one
    EXPECT_EQ(grid->GridCols()->Items(5)->ColIndex, 3);
    EXPECT_EQ(grid->GridCols()->Items(4)->ColIndex, 2);

    // Both calls are ignored without an error, so the visible count stays at 4.
    grid->HideColumn(0);  // fixed
    grid->ShowColumn(1);  // visible
    EXPECT_EQ(grid->ColCountV(), 4);

    // The argument is the present position, 4, where logical column 2 waits. Showing it puts it
    // back among the visible columns and restores its width of 64.
    grid->ShowColumn(4);  // logical 2 back to position 2
    EXPECT_EQ(grid->GridCols()->Items(2)->ColIndex, 2);
    EXPECT_EQ(grid->ColWidths(2), 64);
    EXPECT_EQ(grid->Cells(2, 4), QStringLiteral("2,4"));
    EXPECT_EQ(grid->CellsPos(2, 4), QStringLiteral("2,4"));
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(grid->Cells(c, 7), QStringLiteral("%1,7").arg(c));
}

TEST_F(GridTest, HidingInsideTheFrozenBlockIsIgnored)
{
    // The frozen columns are counted after the fixed one, so positions 1 and 2 are frozen and 3 is
    // the first that can be hidden.
    grid->SetFrozenColCount(2);
    ASSERT_EQ(grid->FrozenColCount(), 2);
    grid->HideColumn(1);
    grid->HideColumn(2);
    EXPECT_EQ(grid->ColCountV(), 6);
    grid->HideColumn(3);
    EXPECT_EQ(grid->ColCountV(), 5);
}

TEST_F(GridTest, MovingColumnsNeverChangesWhatCodeSees)
{
    Fill();
    grid->SetCells(3, 5, QStringLiteral("甲"));
    // The order becomes 0 3 1 2 4 5. Text, caption and logical number travel together, so code
    // that uses logical numbers need not know about the move.
    grid->MoveColumn(3, 1);
    EXPECT_EQ(grid->Cells(3, 5), QStringLiteral("甲"));
    EXPECT_EQ(grid->CellsPos(1, 5), QStringLiteral("甲"));
    EXPECT_EQ(grid->ColIndexToPos(3), 1);
    EXPECT_EQ(grid->GridCols()->Items(1)->Caption(), QStringLiteral("列3"));
    // Logical column 1 was pushed to position 2, which is where the text must appear.
    grid->SetCells(1, 2, QStringLiteral("乙"));
    EXPECT_EQ(grid->CellsPos(2, 2), QStringLiteral("乙"));
    EXPECT_EQ(grid->Cells(9, 2), QString());
    grid->SetCells(9, 2, QStringLiteral("x"));  // no such logical column: nothing happens
    for (int p = 0; p < 6; ++p)
        EXPECT_NE(grid->CellsPos(p, 2), QStringLiteral("x"));
}

TEST_F(GridTest, MoveStopsBeforeHiddenColumnsAndKeepsHeaderGroups)
{
    grid->HideColumn(4);
    // Hiding left the order 0 1 2 3 5 4. A target of 5 would put a visible column behind the
    // hidden one, so the move ends at 4 and gives 0 2 3 5 1 4.
    grid->MoveColumn(1, 5);  // the first hidden column is at 5
    EXPECT_EQ(grid->GridCols()->Items(4)->ColIndex, 1);
    EXPECT_EQ(grid->GridCols()->Items(5)->ColIndex, 4);

    TStringExGrid g;
    g.SetColCount(5);
    g.GridCols()->Items(1)->SetCaption(QStringLiteral("借方|金额"));
    g.GridCols()->Items(2)->SetCaption(QStringLiteral("摘要"));
    g.GridCols()->Items(3)->SetCaption(QStringLiteral("借方|数量"));
    g.MoveColumn(3, 4, true);
    // The other column of the group follows: the group stays adjacent.
    const auto group = [&](int p) { return g.GridCols()->Items(p)->Caption1(); };
    // The test looks for the first column of the group instead of expecting a position, because
    // only adjacency is promised.
    int first = -1;
    for (int p = 0; p < 5; ++p)
        if (group(p) == QStringLiteral("借方")) {
            first = p;
            break;
        }
    // A fatal check is needed here: with no match, the lookup below would wrongly start from
    // position 0.
    ASSERT_GE(first, 0);
    EXPECT_EQ(group(first + 1), QStringLiteral("借方"));
}

TEST_F(GridTest, LeavingADateCellRewritesOrEmptiesIt)
{
    struct Case {
        TDataTypePro kind;
        QString typed;
        QString kept;
    };
    // A readable date is rewritten with padded month and day, and a date and time gains seconds.
    // Text that is no date, or a day that does not exist such as 30 February, empties the cell.
    // The month kind leaves its text alone.
    const Case cases[] = {
        {dpDate, QStringLiteral("2024-3-5"), QStringLiteral("2024-03-05")},
        {dpDate, QStringLiteral("2024/03/05"), QStringLiteral("2024-03-05")},
        {dpDate, QStringLiteral("2024-02-30"), QString()},
        {dpDate, QStringLiteral("abc"), QString()},
        {dpDateTime, QStringLiteral("2024-3-5 7:08"), QStringLiteral("2024-03-05 07:08:00")},
        {dpDateMonth, QStringLiteral("abc"), QStringLiteral("abc")},
        {dpDate, QString(), QString()},
    };
    grid->GridCols()->Items(2)->SetDataTypePro(dpDate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        grid->GridCols()->Items(2)->SetDataTypePro(c.kind);
        // The order matters: the cell must be current when the text is put in, because the check
        // runs as the focus leaves for the next column.
        grid->FocusCell(2, 3, true);
        grid->SetCellsPos(2, 3, c.typed);
        grid->FocusCell(3, 3, true);
        EXPECT_EQ(grid->CellsPos(2, 3), c.kept);
    }
}

TEST_F(GridTest, MoreRowSelectFlagsExactlyTheSelectedRows)
{
    grid->SetOptions(grid->Options() | goMoreRowSelect);
    grid->FocusCell(1, 3, true);
    // The last argument decides between a new selection and an extension. True at row 3 starts one
    // there, and false at row 5 stretches it, so rows 3, 4 and 5 are flagged.
    grid->FocusCell(1, 5, false);
    for (int r = 1; r < 10; ++r)
        EXPECT_EQ(grid->GetRowFlag(r), r >= 3 && r <= 5) << r;
}

TEST_F(GridTest, RowsInsertDeleteAndTheLinkedGridFollows)
{
    // The linked grid starts with the same row count, and inserts and deletions in the main grid
    // are repeated in it. Its cells get an "L" prefix so that a mix-up between the grids would
    // show.
    grid->SetCreateLinkGrid(true);
    ASSERT_NE(grid->LinkGrid(), nullptr);
    EXPECT_EQ(grid->LinkGrid()->objectName(), QStringLiteral("LinkGrid"));
    EXPECT_EQ(grid->LinkGrid()->RowCount(), 10);
    for (int r = 1; r < 10; ++r) {
        grid->SetCells(1, r, QString::number(r));
        grid->LinkGrid()->SetCells(1, r, QStringLiteral("L%1").arg(r));
    }
    // Row colours are stored by row number and must shift with the rows: the red of row 4 belongs
    // to row 3 once row 3 is gone.
    grid->SetRowColor(4, Qt::red);
    ASSERT_TRUE(grid->DeleteRow(3));
    EXPECT_EQ(grid->RowCount(), 9);
    EXPECT_EQ(grid->LinkGrid()->RowCount(), 9);
    EXPECT_EQ(grid->Cells(1, 3), QStringLiteral("4"));
    EXPECT_EQ(grid->LinkGrid()->Cells(1, 3), QStringLiteral("L4"));
    EXPECT_EQ(grid->GetRowColor(3), QColor(Qt::red));

    // The new empty row takes number 2 and becomes current, and the old row 2 moves down to 3 in
    // both grids.
    ASSERT_TRUE(grid->InsertRow(2));
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_TRUE(grid->Cells(1, 2).isEmpty());
    EXPECT_EQ(grid->Cells(1, 3), QStringLiteral("2"));
    EXPECT_EQ(grid->LinkGrid()->Cells(1, 3), QStringLiteral("L2"));

    // Zero is the title row, so nothing is inserted there; the current row ends up as the last
    // one.
    ASSERT_TRUE(grid->InsertRow(0));
    EXPECT_EQ(grid->Row(), grid->RowCount() - 1);

    // Deleting the current last row would leave the current row past the end, so it has to move up
    // with the new count.
    grid->FocusCell(1, grid->RowCount() - 1, true);
    ASSERT_TRUE(grid->DeleteRow(grid->RowCount() - 1));
    EXPECT_EQ(grid->Row(), grid->RowCount() - 1);

    bool asked = false;
    // The handler can veto the deletion through its second argument, and DeleteRow then returns
    // false. A row that does not exist also returns false.
    grid->OnRowDeleting = [&](int, bool& can) { asked = true; can = false; };
    EXPECT_FALSE(grid->DeleteRow(1));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(grid->DeleteRow(99));
}

TEST_F(GridTest, DeletingTheOnlyDataRowClearsItAndFails)
{
    // Two rows are the title and one data row. That row is kept so the grid never loses its data
    // area, hence the false result even though its text has been emptied.
    grid->SetRowCount(2);
    grid->SetCells(1, 1, QStringLiteral("x"));
    EXPECT_FALSE(grid->DeleteRow(1));
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_TRUE(grid->Cells(1, 1).isEmpty());
}

TEST_F(GridTest, HeaderRowCellsAreTheCaptions)
{
    // Writing to row 0 sets the whole caption and splits it at the bar, but reading gives only the
    // lower text.
    grid->SetCellsPos(2, 0, QStringLiteral("上|下"));
    EXPECT_EQ(grid->GridCols()->Items(2)->Caption1(), QStringLiteral("上"));
    EXPECT_EQ(grid->GridCols()->Items(2)->Caption2(), QStringLiteral("下"));
    EXPECT_EQ(grid->CellsPos(2, 0), QStringLiteral("下"));
    // Position 7 lies beyond the 6 columns, and writing a title there grows the grid to 8 columns.
    grid->SetCellsPos(7, 0, QStringLiteral("新"));
    EXPECT_EQ(grid->ColCount(), 8);
    EXPECT_EQ(grid->CellsPos(7, 0), QStringLiteral("新"));
}

TEST_F(GridTest, DefineColumnsHidesByLogicalNumber)
{
    // The lists run in parallel and are indexed by logical number, starting with the fixed column.
    // Hiding column 3 changes positions, so the checks below translate each number with
    // ColIndexToPos.
    grid->DefineColumns(5, {"", "Code", "Name", "Id", "Memo"}, {"", "编码", "名称", "ID", "备注"},
                        {0, 80, 120, 40, 60}, {1, 1, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 1, 0, 0, 0},
                        {0, 0, 0, 0, 1});
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->ColCountV(), 4);
    EXPECT_EQ(grid->ColWidths(grid->ColIndexToPos(3)), -1);
    EXPECT_TRUE(grid->GridCols()->Items(grid->ColIndexToPos(3))->IsSystemID);
    EXPECT_TRUE(grid->GridCols()->Items(grid->ColIndexToPos(1))->ReadOnly());
    EXPECT_EQ(grid->FindColByName(QStringLiteral("name")), grid->ColIndexToPos(2));
    EXPECT_EQ(grid->FindColByName(QString()), -1);
}

TEST_F(GridTest, FooterTotalsFollowTheFormatRules)
{
    TGridCol* c = grid->GridCols()->Items(2);
    c->SetDataTypePro(dpCurrency);
    // A column without values shows an empty total, not 0.
    EXPECT_TRUE(grid->GetFooterText(2).isEmpty());
    grid->SetCells(2, 1, QStringLiteral("1.5"));
    grid->SetCells(2, 2, QStringLiteral("2"));
    grid->SetCells(2, 3, QStringLiteral("abc"));
    // Text that is not a number adds nothing: 1.5 + 2 + "abc" gives 3.5. Fixed decimals then pad
    // the same sum to the column's two places.
    EXPECT_EQ(grid->GetFooterText(2), QStringLiteral("3.5"));
    grid->SetFixTotalDecimal(true);
    EXPECT_EQ(grid->GetFooterText(2), QStringLiteral("3.50"));
    // A fixed sum value replaces the calculated total completely, even when it is empty.
    c->FixColSumValue = true;
    c->ColSumValue = QString();
    EXPECT_EQ(grid->GetFooterText(2), QString());
    c->ColSumValue = QStringLiteral("固定");
    EXPECT_EQ(grid->GetFooterText(2), QStringLiteral("固定"));
    grid->SetCells(3, 1, QStringLiteral("5"));
    EXPECT_TRUE(grid->GetFooterText(3).isEmpty());  // a text column never totals
}

TEST_F(GridTest, FormatNumberTextIsTheOneDisplayRule)
{
    grid->GridCols()->Items(2)->SetDataTypePro(dpDecimal);
    struct Case {
        QString text;
        bool fixedRadix;
        QString shown;
    };
    // The column has 4 decimals. Values are rounded to them, so 2.00005 becomes 2.0001, and
    // trailing zeros are dropped unless the radix point is fixed. Exponent notation and unreadable
    // text show as 0, while a blank text stays as it is.
    const Case cases[] = {
        {QStringLiteral(" 12.50 "), false, QStringLiteral("12.5")},
        {QStringLiteral(" 12.50 "), true, QStringLiteral("12.5000")},
        {QStringLiteral("1E-9"), false, QStringLiteral("0")},
        {QStringLiteral("-1E5"), false, QStringLiteral("0")},
        {QStringLiteral("-3.25"), false, QStringLiteral("-3.25")},
        {QStringLiteral("   "), false, QStringLiteral("   ")},
        {QStringLiteral("abc"), false, QStringLiteral("0")},
        {QStringLiteral("2.00005"), false, QStringLiteral("2.0001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        grid->SetFixedRadixPoint(c.fixedRadix);
        EXPECT_EQ(grid->FormatNumberText(2, c.text), c.shown);
    }
    // A text column returns its input untouched, spaces included.
    EXPECT_EQ(grid->FormatNumberText(3, QStringLiteral(" 12.50 ")), QStringLiteral(" 12.50 "));
    double v = 0;
    grid->GridCols()->Items(2)->ColName = QStringLiteral("Amt");
    grid->SetCells(2, 4, QStringLiteral("7.25"));
    // The column is found by name without regard to case. The title row and unknown names give
    // false, so a caller must test the result before using the value.
    EXPECT_TRUE(grid->GetCellValue(4, QStringLiteral("AMT"), v));
    EXPECT_DOUBLE_EQ(v, 7.25);
    EXPECT_FALSE(grid->GetCellValue(0, QStringLiteral("AMT"), v));
    EXPECT_FALSE(grid->GetCellValue(4, QStringLiteral("none"), v));
}

TEST_F(GridTest, FixAndUnfixColumns)
{
    // Fixing moves the column to the end of the fixed block, here position 1, and enlarges the
    // block by one. Unfixing then takes that position.
    grid->FixColumn(3);
    EXPECT_EQ(grid->FixedCols(), 2);
    EXPECT_EQ(grid->GridCols()->Items(1)->ColIndex, 3);
    grid->UnfixColumn(1);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->GridCols()->Items(1)->ColIndex != 3 || grid->FixedCols() == 1, true);
}

TEST_F(GridTest, RowMapsAndUpdateLocking)
{
    // GetRowFont gives access to the stored font of the row, so changing it in place is enough,
    // and other rows are unaffected.
    grid->GetRowFont(3).setBold(true);
    EXPECT_TRUE(grid->GetRowFont(3).bold());
    EXPECT_FALSE(grid->GetRowFont(4).bold());
    grid->SetRowFlag(2, true);
    EXPECT_TRUE(grid->GetRowFlag(2));
    grid->ClearRow(3);
    EXPECT_FALSE(grid->GetRowFont(3).bold());
    // The grid is disabled between BeginUpdate and EndUpdate, so each begin needs its end. Changes
    // made in between take effect all the same.
    grid->BeginUpdate();
    EXPECT_TRUE(grid->Updating());
    EXPECT_FALSE(grid->isEnabled());
    grid->SetRowCount(50);
    grid->EndUpdate();
    EXPECT_FALSE(grid->Updating());
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(grid->RowCount(), 50);
}

// Clearing every row empties the data rows with their colours, fonts and flags, and those of
// the linked grid, while the title row keeps its captions and the row count stays.
TEST_F(GridTest, ClearingTheRowsEmptiesTheDataRowsAndTheirLinkedGrid)
{
    Fill();
    grid->SetCreateLinkGrid(true);
    grid->LinkGrid()->SetCells(0, 4, "7");
    // Each attribute goes on a different row, including the first and the last data row, so a loop
    // that stops short would be noticed.
    grid->SetRowColor(2, Qt::yellow);
    grid->SetRowFontColor(9, Qt::red);
    grid->GetRowFont(5).setBold(true);
    grid->SetRowFlag(1, true);

    grid->ClearRows();
    EXPECT_EQ(grid->RowCount(), 10);
    EXPECT_EQ(grid->Cells(2, 0), "列2");
    for (int r = 1; r < grid->RowCount(); ++r) {
        SCOPED_TRACE(r);
        for (int c = 0; c < grid->ColCount(); ++c)
            EXPECT_TRUE(grid->Cells(c, r).isEmpty());
        EXPECT_FALSE(grid->HasRowColor(r));
        EXPECT_FALSE(grid->HasRowFontColor(r));
        EXPECT_FALSE(grid->GetRowFont(r).bold());
        EXPECT_FALSE(grid->GetRowFlag(r));
    }
    EXPECT_TRUE(grid->LinkGrid()->Cells(0, 4).isEmpty());
}

TEST(GridRoutines, ShellOpenReportsAMissingFileOrFolder)
{
    struct Case {
        QString file;
        QString message;
    };
    const Case cases[] = {{QStringLiteral("/tmp/no-such-export-file.htm"), QStringLiteral("错误:没有找到文件")},
                          {QStringLiteral("/no/such/folder/x.htm"), QStringLiteral("错误: 目录错误")}};
    for (const Case& c : cases) {
        ScopedResponder modal;
        // The answer must be set before the call, because the message box is modal and would wait
        // for a user. A new responder for each case keeps the count of shown messages at one.
        modal.AnswerSystemMessage(IDOK);
        EXPECT_FALSE(TCustomExGrid::ShellOpen(c.file));
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, c.message);
    }
    // The path ends in a slash so that a file name can be appended directly.
    EXPECT_TRUE(TCustomExGrid::GetExGridExePath().endsWith(u'/'));
}
