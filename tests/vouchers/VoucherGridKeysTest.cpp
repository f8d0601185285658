/*
 * Drives the grid by keys, clicks and the scroll bar and checks where the current cell, the focus
 * and the amounts end up. A text cell is edited in the one CellEditor laid over it, while a money
 * cell takes the focus itself, so Press and Type reach a different widget after each move.
 * Messages the grid raises are answered by a ScopedResponder whose block ends right after the key
 * that causes them. Voucher lines and visible rows differ once the grid has scrolled: visible row
 * = line - TopRow + 1.
 */
#include <QLineEdit>
#include <QScrollBar>

#include "VoucherGridFixture.h"

namespace {
const QString kInvalidLine = QStringLiteral("本行的数据无效，请重新输入! \r\n其中：会计科目和金额都不可为空。");
}  // namespace

TEST_F(VoucherGridTest, TabAndEnterWalkThroughALineAndOnToTheNext)
{
    Fill({{"1001", "库存现金", 100, 0}, {"6001", "主营业务收入", 0, 100}});
    QList<std::pair<int, int>> selected;
    grid->OnSelectCells = [&](QObject*, int row, int col) { selected << std::pair{row, col}; };
    grid->setFocus();
    EXPECT_EQ(Current(), std::pair(1, 1));
    // Focus given to the grid is passed on to the edit box over the current text cell.
    EXPECT_EQ(QApplication::focusWidget(), grid->CellEditor()->EditBox());
    EXPECT_EQ(grid->EditText(), QStringLiteral("第1行"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(Current(), std::pair(1, 2));
    // The cell itself shows the code and the name, but the editor holds the code alone.
    EXPECT_EQ(grid->EditText(), QStringLiteral("1001"));  // the account cell edits the code
    Press(Qt::Key_Return);
    EXPECT_EQ(Current(), std::pair(1, 3));
    EXPECT_EQ(QApplication::focusWidget(), grid->DebitCell(1));
    EXPECT_FALSE(grid->CellEditor()->isVisible());
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Current(), std::pair(2, 1));
    // Enter in the credit cell of the last line goes back to its summary; no line is added.
    grid->SetCurrentCol(4);
    Press(Qt::Key_Return);
    EXPECT_EQ(Current(), std::pair(2, 1));
    EXPECT_EQ(grid->RowCount(), 2);
    // Five entries for six moves: SetCurrentCol(4) changed the cell without raising OnSelectCells,
    // while the keys raise it even when the line stays the same.
    EXPECT_EQ(selected, (QList<std::pair<int, int>>{{1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 1}}));

    // With a handler Enter goes to the window first, from the editor and from a money cell.
    QList<QObject*> senders;
    grid->OnEnterKeyDown = [&](QObject* s) { senders << s; };
    Press(Qt::Key_Enter);
    grid->SetCurrentCol(3);
    Press(Qt::Key_Return);
    EXPECT_EQ(senders, (QList<QObject*>{grid->CellEditor()->EditBox(), grid->DebitCell(2)}));
    // The handler takes over the move: after Return the cell is still the one set by
    // SetCurrentCol(3).
    EXPECT_EQ(Current(), std::pair(2, 3));
}

TEST_F(VoucherGridTest, DownOnTheLastLineAddsALineOnlyWhenTheLineIsComplete)
{
    Fill({{"1001", "库存现金", 0, 0}});
    grid->setFocus();
    {
        // The line has an account but no amount on either side, so Down must show the message and
        // add nothing.
        ScopedResponder modal;
        modal.OnSystemMessage([](const TSystemMessageRequest& m) {
            EXPECT_EQ(m.Text, kInvalidLine);
            EXPECT_EQ(m.Caption, QStringLiteral("提示"));
            EXPECT_EQ(m.Icon, MB_ICONEXCLAMATION);
            return IDOK;
        });
        Press(Qt::Key_Down);
    }
    EXPECT_EQ(grid->RowCount(), 1);
    grid->SetCurrentCol(3);
    Type("25");
    Press(Qt::Key_Down);
    EXPECT_EQ(grid->RowCount(), 2);
    // A line added by Down starts in its summary, although the key was pressed in column 3. Moving
    // between existing lines keeps the column.
    EXPECT_EQ(Current(), std::pair(2, 1));
    EXPECT_TRUE(grid->SummaryCell(2)->isEnabled());
    EXPECT_DOUBLE_EQ(grid->GetDebit(1), 25);
    Press(Qt::Key_Up);
    EXPECT_EQ(Current(), std::pair(1, 1));
}

TEST_F(VoucherGridTest, ArrowsScrollPastTheEighthVisibleRowAndKeepTheColumn)
{
    FillMany(12);
    grid->setFocus();
    grid->SetCurrentCol(4);
    for (int i = 0; i < 7; ++i)
        Press(Qt::Key_Down);
    EXPECT_EQ(Current(), std::pair(8, 4));
    EXPECT_EQ(grid->TopRow(), 1);
    Press(Qt::Key_Down);
    EXPECT_EQ(Current(), std::pair(9, 4));
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_EQ(grid->DebitCell(8)->Caption(), QStringLiteral("9.00"));
    EXPECT_EQ(QApplication::focusWidget(), grid->CreditCell(8));
    for (int i = 0; i < 7; ++i)
        Press(Qt::Key_Up);
    EXPECT_EQ(Current(), std::pair(2, 4));
    Press(Qt::Key_Up);
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_EQ(Current(), std::pair(1, 4));

    // The scroll bar selects the line it is dragged to, the last one beyond the end.
    grid->ScrollBar()->setValue(14);
    EXPECT_EQ(grid->CurrentRow(), 12);
    EXPECT_EQ(grid->TopRow(), 5);
    EXPECT_EQ(grid->ScrollBar()->value(), 12);
    grid->ScrollBar()->setValue(6);
    EXPECT_EQ(Current(), std::pair(6, 4));
    EXPECT_EQ(grid->TopRow(), 5);
}

TEST_F(VoucherGridTest, AnAmountOnOneSideRefusesAnAmountOnTheOther)
{
    Fill({{"1001", "库存现金", 50, 0}});
    grid->setFocus();
    grid->SetCurrentCol(4);
    {
        ScopedResponder modal;
        modal.OnSystemMessage([](const TSystemMessageRequest& m) {
            EXPECT_EQ(m.Text, QStringLiteral("借方栏已经录有金额数据，\r\n不可再在贷方栏输入数据。"));
            return IDOK;
        });
        Type("1");
    }
    // The refused digit must be gone from the cell as well as from the stored line and the total.
    EXPECT_EQ(grid->CreditCell(1)->Value(), 0);
    EXPECT_DOUBLE_EQ(grid->GetDebit(1), 50);
    EXPECT_EQ(grid->GetCells(vcLend, 1), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(grid->GetLendTotal(), 0);
}

TEST_F(VoucherGridTest, EqualsBalancesOnTheCurrentSideAndSpaceSwitchesSides)
{
    Fill({{"1001", "库存现金", 300, 0}, {"6001", "主营业务收入", 0, 100}, {"2221", "应交税费", 0, 0}});
    grid->setFocus();
    grid->SetCurrentRow(3);
    grid->SetCurrentCol(4);
    Type("=");
    EXPECT_DOUBLE_EQ(grid->GetLend(3), 200);
    EXPECT_DOUBLE_EQ(grid->GetLendTotal(), 300);
    EXPECT_EQ(grid->CreditTotalCell()->Caption(), QStringLiteral("300.00"));
    // The amount has to leave the credit side before the same line is balanced on the debit side.
    grid->SetLend(3, 0);
    grid->SetCurrentCol(3);
    grid->AutoBalance();
    // On the debit side the missing amount is 100 - 300 = -200, a negative entry shown in red.
    EXPECT_DOUBLE_EQ(grid->GetDebit(3), -200);
    EXPECT_TRUE(grid->DebitCell(3)->RedWord());

    grid->SetCurrentRow(1);
    Press(Qt::Key_Space);
    EXPECT_DOUBLE_EQ(grid->GetLend(1), 300);
    EXPECT_EQ(grid->GetDebit(1), 0);
    // The cursor follows the amount to the other side, so a second switch brings both back.
    EXPECT_EQ(grid->CurrentCol(), 4);
    EXPECT_EQ(QApplication::focusWidget(), grid->CreditCell(1));
    grid->SwitchDebitLend();
    EXPECT_DOUBLE_EQ(grid->GetDebit(1), 300);
    EXPECT_EQ(grid->CurrentCol(), 3);
    EXPECT_DOUBLE_EQ(grid->GetDebitTotal(), 100);
}

TEST_F(VoucherGridTest, ReadOnlyGridsAndLockedLinesTakeNoChanges)
{
    Fill({{"1001", "库存现金", 300, 0}, {"6001", "主营业务收入", 0, 100}});
    grid->setFocus();
    grid->SetRowFlag(2, false);
    grid->SetCurrentRow(2);
    grid->SetCurrentCol(4);
    // A digit, the balance key and the side switch. On an open line the = would have raised the
    // credit to 300 and the space would have moved it to the debit side.
    Type("9= ");
    grid->AutoBalance();
    grid->SwitchDebitLend();
    EXPECT_DOUBLE_EQ(grid->GetLend(2), 100);
    grid->SetCurrentCol(1);
    // A locked line shows in the editor too: its text is read-only and its button disabled.
    EXPECT_TRUE(grid->CellEditor()->ReadOnly());
    EXPECT_FALSE(grid->CellEditor()->ButtonEnabled());
    grid->SetCurrentRow(1);
    EXPECT_FALSE(grid->CellEditor()->ReadOnly());  // the lock is the line's alone

    grid->SetReadOnly(true);
    grid->SetCurrentCol(3);
    Type("5= -");
    grid->AutoBalance();
    EXPECT_DOUBLE_EQ(grid->GetDebit(1), 300);
    grid->SetCurrentCol(2);
    EXPECT_FALSE(grid->CellEditor()->ButtonEnabled());
}

TEST_F(VoucherGridTest, ClickingTheCurrentTextCellOnlyPlacesTheEditorAgain)
{
    Fill({{"1001", "库存现金", 300, 0}, {"6001", "主营业务收入", 0, 300}});
    grid->setFocus();
    int selections = 0, exits = 0;
    grid->OnSelectCells = [&](QObject*, int, int) { ++selections; };
    grid->OnButtonEditExit = [&](QObject*) { ++exits; };
    ClickCell(grid->SubjectCell(2));
    EXPECT_EQ(Current(), std::pair(2, 2));
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(exits, 1);  // leaving the summary of line 1 handed its text to the owner
    EXPECT_EQ(grid->CellEditor()->geometry().topLeft(), grid->SubjectCell(2)->geometry().topLeft());
    // The editor replaces the cell it covers, and the cell it left is shown again.
    EXPECT_FALSE(grid->SubjectCell(2)->isVisible());
    EXPECT_TRUE(grid->SummaryCell(1)->isVisible());
    ClickCell(grid->SubjectCell(2));
    EXPECT_EQ(selections, 1);

    ClickCell(grid->CreditCell(1));
    EXPECT_EQ(Current(), std::pair(1, 4));
    // One exit for each time the editor was left; the repeated click on the account cell above
    // added none.
    EXPECT_EQ(exits, 2);
    EXPECT_FALSE(grid->CellEditor()->isVisible());
    EXPECT_TRUE(grid->SubjectCell(2)->isVisible());
    ClickCell(grid->CreditCell(1));
    // The second click on the current money cell selects nothing new.
    EXPECT_EQ(selections, 2);
}

TEST_F(VoucherGridTest, InsertingAndDeletingLinesKeepTheCursorOnItsLineNumber)
{
    FillMany(10);
    grid->setFocus();
    grid->SetCurrentRow(2);
    EXPECT_EQ(grid->EditText(), QString());  // FillMany writes no summary
    // Text typed but not stored by the owner must not end up on the line about to be inserted.
    grid->SetEditText(QStringLiteral("未存的摘要"));
    grid->InsertRow(2);
    EXPECT_EQ(grid->RowCount(), 11);
    EXPECT_EQ(grid->CurrentRow(), 2);
    EXPECT_EQ(grid->EditText(), QString());  // the cell now stands on the new empty line
    EXPECT_EQ(grid->DebitCell(3)->Caption(), QStringLiteral("2.00"));
    // The bar's range runs two past the 11 lines.
    EXPECT_EQ(grid->ScrollBar()->maximum(), 13);

    grid->DeleteRow(2);
    // Deleting the current line puts the cursor on the line above.
    EXPECT_EQ(grid->CurrentRow(), 1);
    EXPECT_EQ(grid->DebitCell(2)->Caption(), QStringLiteral("2.00"));
    // 1 + 2 + ... + 10 = 55: the inserted line carried no amount, so the total is that of the ten
    // filled lines.
    EXPECT_DOUBLE_EQ(grid->GetDebitTotal(), 55);

    // A press between the cells reaches the owner with the grid as sender.
    QObject* pressed = nullptr;
    QPoint at;
    grid->OnMouseDown = [&](QObject* s, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        pressed = s;
        at = QPoint(x, y);
    };
    // x = 269 is the frame line right of the summary cells, which end at 268, so the press belongs
    // to the grid and not to a cell.
    QTest::mousePress(grid.get(), Qt::LeftButton, {}, QPoint(269, 100));
    EXPECT_EQ(pressed, grid.get());
    EXPECT_EQ(at, QPoint(269, 100));
}
