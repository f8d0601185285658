// The voucher grid's current cell: how a cell becomes current, how the keys move through the
// lines, and what the money and foreign-currency cells do with what is typed into them.
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <cmath>

#include "platform/gui/SystemMessageBox.h"
#include "vouchers/InputQueryBox.h"
#include "vouchers/KivBtnEdit.h"
#include "vouchers/OutMoneyEdit.h"
#include "vouchers/VLAccountGrid.h"
#include "vouchers/core/VoucherNumbers.h"

namespace {
// Internal focus moves must not make the cell that happens to receive the focus current.
class TFocusGuard {
public:
    // A depth count rather than a flag lets guards nest: the inner one going out of scope leaves
    // the count above zero, so the outer one still holds. The guard keeps a reference to the
    // counter and must not outlive the grid.
    explicit TFocusGuard(int& depth) : depth_(depth) { ++depth_; }
    ~TFocusGuard() { --depth_; }
    TFocusGuard(const TFocusGuard&) = delete;
    TFocusGuard& operator=(const TFocusGuard&) = delete;

private:
    int& depth_;
};

bool IsMoneyColumn(int col) { return col == vcDebit || col == vcLend; }
bool IsTextColumn(int col) { return col == vcAbstract || col == vcSubjectName; }
// The cursor's own number for the foreign-currency cell. Its amount is stored under vcOutAmount,
// so the two must not be mixed when reading or writing lines.
constexpr int kForeignColumn = 5;
}  // namespace

// ---- the current cell -----------------------------------------------------------------------

bool TVLAccountGrid::CanLeaveCell(int row, int col) const
{
    // Tests the position alone, not what the cell contains. It turns false once the current row no
    // longer falls within the lines.
    return RowInRange(row) && col >= 1 && col <= 19;
}

bool TVLAccountGrid::LineEditable(int line) const
{
    // A flag of "0" locks a single line, while readOnly_ locks the whole grid. A row number
    // outside the lines has no flag to read and counts as editable unless the grid is read-only.
    return !readOnly_ && (!RowInRange(line) || Cell(vcRowFlag, line) != QLatin1String("0"));
}

void TVLAccountGrid::SetTopRow(int row)
{
    if (row == topRow_ || row < 1 || row > RowCount() || !CanLeaveCurrentCell())
        return;
    topRow_ = row;
    RefreshRows();
}

void TVLAccountGrid::SetCurrentCol(int col)
{
    if (col == currentCol_ || col < 1 || col > kForeignColumn || !CanLeaveCurrentCell())
        return;
    currentCol_ = col;
    FocusCurrentCell();
}

void TVLAccountGrid::SetCurrentRow(int row)
{
    if (row == currentRow_ || !RowInRange(row))
        return;
    // The window is not scrolled: a line outside the eight visible ones becomes current without
    // getting the focus.
    currentRow_ = row;
    FocusCurrentCell();
    ShowLineItems();
}

void TVLAccountGrid::MoveCurrent(int v, int col)
{
    currentRow_ = topRow_ + v - 1;
    currentCol_ = col;
    SetScrollPosition(currentRow_);
}

void TVLAccountGrid::UpdateReadOnlyState()
{
    // The shared editor follows the current line, but the amount cells follow the line behind
    // their own visible row, so locked and editable lines can stand side by side. Rows past the
    // last line are skipped.
    const bool editable = LineEditable(currentRow_);
    editor_->SetReadOnly(!editable);
    editor_->SetButtonEnabled(editable);
    for (int v = 1; v <= kVisibleRows; ++v) {
        const int line = topRow_ + v - 1;
        if (!RowInRange(line))
            continue;
        const bool locked = !LineEditable(line);
        DebitCell(v)->SetReadOnly(locked);
        CreditCell(v)->SetReadOnly(locked);
        ForeignCell(v)->SetReadOnly(locked);
    }
}

void TVLAccountGrid::ShowCellEditor()
{
    // Relies on CoverTextCell having set covered_ and on currentRow_ and currentCol_ naming that
    // same cell, since the text is read from the stored line and not from the cell.
    if (!IsTextColumn(currentCol_) || !covered_)
        return;
    covered_->hide();
    editor_->setGeometry(covered_->x(), covered_->y(), covered_->width(), editor_->height());
    // In the account column the editor gets the account code, whatever text the covered cell
    // displays.
    editor_->SetText(currentCol_ == vcAbstract ? GetAbstract(currentRow_) : GetSubjectCode(currentRow_));
    editor_->SetTag(CurrentVisualRow());
    UpdateReadOnlyState();
    editor_->raise();
    editor_->show();
    TFocusGuard guard(focusGuard_);
    editor_->SetFocus();
}

void TVLAccountGrid::HideCellEditor()
{
    if (!editor_->isVisible())
        return;
    // Without the guard, parking the focus on the grid would run focusInEvent in full, which
    // covers the current text cell and opens the editor again.
    TFocusGuard guard(focusGuard_);
    // Taking the focus from the editor runs its exit, which hands the typed text to the owner;
    // parking it on the grid keeps any cell from taking it on its own.
    if (editor_->EditBox()->hasFocus())
        setFocus(Qt::OtherFocusReason);
    // EditorExit may have hidden the editor already. This second test handles an editor that was
    // showing without having the focus, where no exit has run.
    if (editor_->isVisible()) {
        editor_->hide();
        if (covered_)
            covered_->show();
    }
}

void TVLAccountGrid::CoverTextCell(int v, int col)
{
    // The cell covered before comes back first; once covered_ is overwritten nothing would
    // remember that it is hidden.
    if (covered_ && covered_ != (col == vcAbstract ? SummaryCell(v) : SubjectCell(v)))
        covered_->show();
    covered_ = col == vcAbstract ? SummaryCell(v) : SubjectCell(v);
    SetScrollPosition(topRow_ + v - 1);
    ShowCellEditor();
}

void TVLAccountGrid::TextCellActivate(TVoucherTextCell* cell)
{
    if (!cell->isEnabled())
        return;
    // Summary cells carry their visible row as the tag, account cells the row plus 10: tag 3 is
    // the summary in row 3, tag 13 the account in row 3.
    const int col = cell->Tag() < 10 ? vcAbstract : vcSubjectName;
    const int v = cell->Tag() < 10 ? cell->Tag() : cell->Tag() - 10;
    const int line = topRow_ + v - 1;
    // The current cell just gets its editor back. OnSelectCells is not raised, as the position has
    // not changed.
    if (line == currentRow_ && col == currentCol_) {
        CoverTextCell(v, col);
        return;
    }
    if (!CanLeaveCurrentCell()) {
        FocusCurrentCell();
        return;
    }
    // The editor must close before the move: its exit hands over the typed text, and the owner
    // must still find currentRow_ and currentCol_ at the cell it was typed in.
    HideCellEditor();
    MoveCurrent(v, col);
    CoverTextCell(v, col);
    if (OnSelectCells)
        OnSelectCells(this, currentRow_, currentCol_);
    ShowLineItems();
}

void TVLAccountGrid::MoneyCellActivate(TKivVoucherEdit* cell)
{
    if (!cell->isEnabled())
        return;
    const int col = cell->Tag() < 10 ? vcDebit : vcLend;
    const int v = cell->Tag() < 10 ? cell->Tag() : cell->Tag() - 10;
    // FocusCell may call this for a cell that is already current; returning here avoids raising
    // OnSelectCells twice for one position.
    if (topRow_ + v - 1 == currentRow_ && col == currentCol_)
        return;
    if (!CanLeaveCurrentCell()) {
        FocusCurrentCell();
        return;
    }
    // When FocusCell leads here, the money cell has already taken the focus, so the editor's exit
    // has run against the old position before this move.
    MoveCurrent(v, col);
    HideCellEditor();
    UpdateReadOnlyState();
    if (!cell->hasFocus()) {
        TFocusGuard guard(focusGuard_);
        cell->setFocus(Qt::OtherFocusReason);
    }
    // Raised after the move and the focus change, so the handler reads the new row and column.
    if (OnSelectCells)
        OnSelectCells(this, currentRow_, currentCol_);
    ShowLineItems();
}

void TVLAccountGrid::ForeignCellActivate(TOutMoneyEdit* cell)
{
    if (!cell->IsEnabled())
        return;
    // The tag is the plain visible row, without the offset of 10 that tells the two money columns
    // apart.
    const int v = cell->Tag();
    if (topRow_ + v - 1 == currentRow_ && currentCol_ == kForeignColumn)
        return;
    if (!CanLeaveCurrentCell()) {
        FocusCurrentCell();
        return;
    }
    MoveCurrent(v, kForeignColumn);
    HideCellEditor();
    UpdateReadOnlyState();
    if (!cell->AmountCell()->hasFocus()) {
        TFocusGuard guard(focusGuard_);
        cell->AmountCell()->setFocus(Qt::OtherFocusReason);
    }
    if (OnSelectCells)
        OnSelectCells(this, currentRow_, currentCol_);
    ShowLineItems();
}

void TVLAccountGrid::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    if (focusGuard_)
        return;
    // When the focus comes to the grid itself, a money column falls back to the summary so that
    // the text editor has a cell to cover. The foreign-currency column is left as it is and opens
    // no editor.
    if (IsMoneyColumn(currentCol_))
        currentCol_ = vcAbstract;
    if (IsTextColumn(currentCol_) && LineVisible(currentRow_))
        CoverTextCell(CurrentVisualRow(), currentCol_);
}

void TVLAccountGrid::FocusCell(int v, int col)
{
    if (v < 1 || v > kVisibleRows)
        return;
    if (IsTextColumn(col)) {
        TextCellActivate(col == vcAbstract ? SummaryCell(v) : SubjectCell(v));
    } else if (IsMoneyColumn(col)) {
        TKivVoucherEdit* cell = MoneyCell(v, col);
        if (cell->isEnabled()) {
            {
                // The focus moves before the activation, which ends an open editor while the old
                // cell is still current. The guard keeps that focus change from activating the
                // cell by itself; the call below does it once.
                TFocusGuard guard(focusGuard_);
                cell->setFocus(Qt::OtherFocusReason);
            }
            MoneyCellActivate(cell);
        }
    } else if (col == kForeignColumn) {
        TOutMoneyEdit* cell = ForeignCell(v);
        if (cell->IsEnabled()) {
            {
                TFocusGuard guard(focusGuard_);
                cell->AmountCell()->setFocus(Qt::OtherFocusReason);
            }
            ForeignCellActivate(cell);
        }
    }
}

void TVLAccountGrid::FocusCurrentCell()
{
    // Restores the focus to the current position without raising OnSelectCells. If the line is
    // scrolled out of view, a money or foreign-currency column still closes the editor, while a
    // text column does nothing.
    const int v = CurrentVisualRow();
    if (!IsTextColumn(currentCol_)) {
        if (v >= 1 && v <= kVisibleRows) {
            QWidget* target = currentCol_ == kForeignColumn ? static_cast<QWidget*>(ForeignCell(v)->AmountCell())
                                                            : MoneyCell(v, currentCol_);
            if (target->isEnabled()) {
                TFocusGuard guard(focusGuard_);
                target->setFocus(Qt::OtherFocusReason);
            }
        }
        HideCellEditor();
        UpdateReadOnlyState();
        return;
    }
    if (LineVisible(currentRow_))
        CoverTextCell(v, currentCol_);
}

void TVLAccountGrid::SetCurrentVisualRow(int v)
{
    if (v < 1 || v > kVisibleRows || v == CurrentVisualRow())
        return;
    FocusCell(v, currentCol_);
    ShowLineItems();
}

// ---- moving with the keys -------------------------------------------------------------------

void TVLAccountGrid::NextCell()
{
    if (!CanLeaveCurrentCell())
        return;
    const int v = CurrentVisualRow();
    // The foreign-currency cell leads to the debit cell. Columns before vcLend step one to the
    // right, and the credit cell goes on to the summary of the next line.
    if (currentCol_ == kForeignColumn) {
        FocusCell(v, vcDebit);
    } else if (currentCol_ < vcLend) {
        FocusCell(v, currentCol_ + 1);
    } else {
        currentRow_ = qMin(currentRow_, RowCount());
        // On the last line the step wraps to that line's own summary. Adding a line is left to
        // MoveDown.
        if (currentRow_ == RowCount()) {
            FocusCell(CurrentVisualRow(), vcAbstract);
        } else if (v < kVisibleRows) {
            FocusCell(v + 1, vcAbstract);
        } else {
            SetTopRow(topRow_ + 1);
            FocusCell(kVisibleRows, vcAbstract);
        }
    }
}

void TVLAccountGrid::MoveDown()
{
    if (currentRow_ >= RowCount()) {
        AppendRow();
        return;
    }
    const int v = CurrentVisualRow();
    if (v < kVisibleRows) {
        SetCurrentVisualRow(v + 1);
    } else {
        SetTopRow(topRow_ + 1);
        FocusCell(kVisibleRows, currentCol_);
    }
}

void TVLAccountGrid::MoveUp()
{
    const int v = CurrentVisualRow();
    if (currentRow_ == topRow_ && topRow_ >= 2) {
        SetTopRow(topRow_ - 1);
        FocusCell(1, currentCol_);
    } else if (currentRow_ > topRow_) {
        SetCurrentVisualRow(v - 1);
    }
}

void TVLAccountGrid::AppendRow()
{
    const int v = CurrentVisualRow();
    // A locked or incomplete last line stops the append, so Down cannot pile up empty lines.
    if (!LineEditable(currentRow_) || !CheckRowComplete(v))
        return;
    // The line is added before the move, so that the target row has a line behind it when
    // FocusCell looks at its cell.
    SetRowCount(RowCount() + 1);
    if (v < kVisibleRows) {
        FocusCell(v + 1, vcAbstract);
    } else {
        SetTopRow(topRow_ + 1);
        FocusCell(kVisibleRows, vcAbstract);
    }
}

bool TVLAccountGrid::CheckCurrentRowComplete() { return CheckRowComplete(CurrentVisualRow()); }

bool TVLAccountGrid::CheckRowComplete(int v)
{
    // The check reads the displayed cells rather than the stored lines. A row scrolled out of view
    // has no cells to read and passes as complete.
    if (v < 1 || v > kVisibleRows)
        return true;
    if (!SubjectCell(v)->Text().trimmed().isEmpty() && (DebitCell(v)->Value() != 0 || CreditCell(v)->Value() != 0))
        return true;
    ShowSystemMessageBox(QStringLiteral("本行的数据无效，请重新输入! \r\n其中：会计科目和金额都不可为空。"),
                         QStringLiteral("提示"), MB_OK, MB_ICONEXCLAMATION);
    return false;
}

// Tab, Enter, Up and Down wherever they are typed; false for the other keys.
bool TVLAccountGrid::NavigationKey(int key, QObject* enterSender)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        NextCell();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An assigned handler takes over Enter entirely; the grid then makes no move of its own.
        if (OnEnterKeyDown)
            OnEnterKeyDown(enterSender);
        else
            NextCell();
        return true;
    case Qt::Key_Up:
        MoveUp();
        return true;
    case Qt::Key_Down:
        MoveDown();
        return true;
    default:
        return false;
    }
}

void TVLAccountGrid::EditorChildKey(TChildKeyMessage& m)
{
    // Result is set just for keys the grid has used, leaving the others to the edit box.
    if (NavigationKey(m.CharCode, editor_->EditBox()))
        m.Result = 1;
}

void TVLAccountGrid::CellKeyDown(TChildKeyMessage& m)
{
    if (NavigationKey(m.CharCode, m.Sender))
        m.Result = 1;
}

void TVLAccountGrid::ForeignCellKey(TChildKeyMessage& m)
{
    if (m.CharCode == Qt::Key_Tab || m.CharCode == Qt::Key_Backtab)
        return;  // the window's own focus order
    if (NavigationKey(m.CharCode, m.Sender))
        m.Result = 1;
}

void TVLAccountGrid::EditorExit()
{
    // The owner is called while the editor still shows its text. HideCellEditor counts on the
    // editor being hidden afterwards and tests its visibility again.
    if (OnButtonEditExit)
        OnButtonEditExit(editor_);
    editor_->hide();
    if (covered_)
        covered_->show();
}

// ---- money cells ----------------------------------------------------------------------------

void TVLAccountGrid::ShowAmountConflict(int col)
{
    const QString text = col == vcDebit
                             ? QStringLiteral("贷方栏已经录有金额数据，\r\n不可再在借方栏输入数据。")
                             : QStringLiteral("借方栏已经录有金额数据，\r\n不可再在贷方栏输入数据。");
    ShowSystemMessageBox(text, QStringLiteral("提示"), MB_OK, MB_ICONEXCLAMATION);
}

void TVLAccountGrid::MoneyCellChange(TKivVoucherEdit* cell, int col, double newValue, bool& canChange)
{
    const int v = col == vcDebit ? cell->Tag() : cell->Tag() - 10;
    TKivVoucherEdit* other = MoneyCell(v, col == vcDebit ? vcLend : vcDebit);
    // A line holds an amount on one side. Zero passes, so a side can be cleared whatever the other
    // holds. This test stands before the redisplaying_ check and so covers the grid's own writes
    // too.
    if (newValue != 0 && other->Value() != 0) {
        canChange = false;
        ShowAmountConflict(col);
        return;
    }
    if (redisplaying_)
        return;
    const int line = topRow_ + v - 1;
    if (!RowInRange(line) || !AmountFits(newValue)) {
        canChange = false;
        return;
    }
    // Typing a home amount on a foreign-currency line derives its foreign amount.
    const double rate = GetOutRate(line);
    const bool foreign = outMoney_ && rate != 0;
    const double foreignAmount = foreign ? newValue / rate : 0;
    // Both amounts are tested before either is stored, so a refusal leaves the line unchanged. At
    // a rate of 7, typing 700 gives a foreign amount of 100.
    if (foreign && !AmountFits(foreignAmount)) {
        canChange = false;
        return;
    }
    StoreCell(col, line, VoucherFloatToStr2(newValue));
    if (foreign) {
        StoreCell(vcOutAmount, line, newValue == 0 ? QStringLiteral("0") : VoucherFloatToStr2(foreignAmount));
        RedisplayRow(line, vcOutAmount);
    }
    if (AutoCalcTotal())
        RecalcColumnTotal(col);
}

void TVLAccountGrid::BalanceCell(TKivVoucherEdit* cell)
{
    const int col = cell->Tag() < 10 ? vcDebit : vcLend;
    const int v = col == vcDebit ? cell->Tag() : cell->Tag() - 10;
    TKivVoucherEdit* other = MoneyCell(v, col == vcDebit ? vcLend : vcDebit);
    // The caller's setting is kept and put back at the end, as balancing switches automatic totals
    // off and on for its own use.
    const bool autoCalc = AutoCalcTotal();
    SetAutoCalcTotal(false);
    // Both sides are emptied so that the line's own amount does not count in the difference it is
    // to close. If the other lines total 300 debit and 500 credit, the debit cell gets 200; the
    // credit cell would get -200.
    cell->SetValue(0);
    other->SetValue(0);
    SetAutoCalcTotal(true);
    const double debit = GetDebitTotal(), credit = GetLendTotal();
    cell->SetValue(col == vcDebit ? credit - debit : debit - credit);
    SetAutoCalcTotal(autoCalc);
}

void TVLAccountGrid::SwitchCell(TKivVoucherEdit* cell)
{
    const int col = cell->Tag() < 10 ? vcDebit : vcLend;
    const int otherCol = col == vcDebit ? vcLend : vcDebit;
    const int v = col == vcDebit ? cell->Tag() : cell->Tag() - 10;
    TKivVoucherEdit* other = MoneyCell(v, otherCol);
    const double a = cell->Value(), b = other->Value();
    // The order matters because MoneyCellChange refuses an amount while the opposite side is
    // filled. With 500 here and nothing opposite, this side goes to 0, the other takes 500, and
    // the last write is skipped.
    cell->SetValue(0);
    other->SetValue(a);
    if (b != cell->Value())
        cell->SetValue(b);
    {
        TFocusGuard guard(focusGuard_);
        other->setFocus(Qt::OtherFocusReason);
    }
    SetCurrentCol(otherCol);
}

void TVLAccountGrid::AutoBalance()
{
    // The work goes through the cell on screen, so the line must be visible: MoneyCell takes a
    // visible row from 1 to 8.
    if (readOnly_ || !LineEditable(currentRow_) || !IsMoneyColumn(currentCol_) || !LineVisible(currentRow_))
        return;
    BalanceCell(MoneyCell(CurrentVisualRow(), currentCol_));
}

void TVLAccountGrid::SwitchDebitLend()
{
    if (readOnly_ || !LineEditable(currentRow_) || !IsMoneyColumn(currentCol_) || !LineVisible(currentRow_))
        return;
    SwitchCell(MoneyCell(CurrentVisualRow(), currentCol_));
}

// ---- foreign-currency cells -----------------------------------------------------------------

void TVLAccountGrid::ForeignCellChange(TOutMoneyEdit* cell, double newValue, bool& canChange)
{
    if (redisplaying_)
        return;
    const int line = topRow_ + cell->Tag() - 1;
    if (!RowInRange(line))
        return;
    // Without a currency on the line there is nothing to convert, so the foreign amount is stored
    // and the home amounts stay untouched.
    if (!HasOutKind(line)) {
        StoreCell(vcOutAmount, line, VoucherFloatToStr2(newValue));
        return;
    }
    // The home amount follows on the side the line uses; no rate yet leaves it as it is.
    const double rate = GetOutRate(line);
    // The credit side is used if it already holds an amount; a line with both sides empty gets its
    // home amount as a debit. The small threshold absorbs floating-point remainders.
    const int col = std::fabs(GetLend(line)) > 0.0001 ? vcLend : vcDebit;
    const double home = rate * newValue;
    // Tested before the first store, so a refused value changes neither the foreign nor the home
    // amount. At a rate of 7.2, an amount of 100 gives 720.
    if (rate > 0 && !AmountFits(home)) {
        canChange = false;
        return;
    }
    StoreCell(vcOutAmount, line, VoucherFloatToStr2(newValue));
    if (rate <= 0)
        return;
    StoreCell(col, line, VoucherFloatToStr2(home));
    {
        // While the flag is set MoneyCellChange stores nothing, so showing the home amount cannot
        // derive the foreign amount back from it. The earlier value is restored in case the flag
        // was already set.
        const bool was = redisplaying_;
        redisplaying_ = true;
        const int v = line - topRow_ + 1;
        MoneyCell(v, col)->SetCaption(Cell(col, line));
        redisplaying_ = was;
    }
    if (AutoCalcTotal())
        RecalcColumnTotal(col);
}

void TVLAccountGrid::PromptRate(TOutMoneyEdit* cell)
{
    if (!cell->IsEnabled() || !cell->isVisible() || cell->ReadOnly())
        return;
    const int line = topRow_ + cell->Tag() - 1;
    if (!RowInRange(line))
        return;
    QString text = ShortestNumberText(GetOutRate(line));
    if (!InputQueryBox(QStringLiteral("修改汇率"), QStringLiteral("请输入新的汇率。"), text))
        return;
    const double rate = VoucherStrToFloat(text);
    // Written as a negation so that a NaN is refused as well, which a test for rate <= 0 would let
    // through.
    if (!(rate > 0)) {
        // A rate of zero, a negative one or one that is no number would wipe the home amount.
        ShowSystemMessageBox(QStringLiteral("汇率必须是大于零的数值，原汇率未改变。"), QStringLiteral("提示"), MB_OK,
                             MB_ICONEXCLAMATION);
        return;
    }
    const double amount = GetOutAmount(line);
    // The converted amount is tested before the rate is stored; otherwise a refusal in
    // ForeignCellChange would leave the new rate beside the old home amount.
    if (!AmountFits(rate * amount)) {
        ShowSystemMessageBox(QStringLiteral("按新汇率折算的金额超出范围，原汇率未改变。"), QStringLiteral("提示"),
                             MB_OK, MB_ICONEXCLAMATION);
        return;
    }
    StoreCell(vcOutRate, line, ShortestNumberText(rate));
    RedisplayRow(line, vcOutRate);
    bool can = true;
    // Passing the unchanged foreign amount through the usual change handler recalculates the home
    // amount on a line with a currency: 100 at a new rate of 7.5 becomes 750.
    ForeignCellChange(cell, amount, can);
}

// ---- scroll bar -------------------------------------------------------------------------------

void TVLAccountGrid::ScrollBarScroll(int position)
{
    // The bar's position is a line number, not the top row. If the current cell cannot be left,
    // the bar goes back to the current line.
    if (!CanLeaveCurrentCell()) {
        SetScrollPosition(currentRow_);
        ShowLineItems();
        return;
    }
    if (position == currentRow_)
        return;
    const int line = qMin(position, RowCount());
    // Done before topRow_ changes, since the covered cell belongs to a visible row that will soon
    // show another line.
    HideCellEditor();
    if (line < topRow_) {
        topRow_ = line;
        RefreshRows();
        FocusCell(1, currentCol_);
    } else if (line > topRow_ + kVisibleRows - 1) {
        topRow_ = line - kVisibleRows + 1;
        RefreshRows();
        FocusCell(kVisibleRows, currentCol_);
    } else {
        SetCurrentVisualRow(line - topRow_ + 1);
    }
    // Brings the bar to the line that actually became current, which differs from the requested
    // position if that lay past the last line or the target cell was disabled.
    SetScrollPosition(currentRow_);
    ShowLineItems();
}
