/*
 * Connects the painting and navigation hooks of TCustomExGrid to optional callbacks and adds money
 * and check-box cells. The base grid prepares each cell's background, font and pen and then calls
 * DrawCell, which lends the painter to OnDrawCell through canvas_. Most overrides run the base
 * version first and then the callback, if one is set.
 */
#include "controls/DrawExGrid.h"

#include <QApplication>
#include <QPainter>

#include "controls/InplaceEdit.h"
#include "controls/MoneyStyle.h"

TDrawExGrid::TDrawExGrid(QWidget* parent) : TCustomExGrid(parent) {}

// Rows above FixedRows() and other control types draw nothing here.
void TDrawExGrid::DrawSpecialCell(QPainter& p, int col, int row, const QRect& rect,
                                  TGridDrawState state, const QString& text)
{
    const TGridCol* c = GridCols()->Items(col);
    if (c->ControlType() == ctCurrency && CurrencyStyle()->DrawCurrency() && row >= FixedRows()) {
        // Repeats the base grid's highlight rule, so the digits match the background it has just
        // painted.
        const bool highlighted = state.testFlag(gdSelected) && Options().testFlag(goDrawFocusSelected) &&
                                 col >= FixedCols();
        CurrencyStyle()->DrawMoney(p, text, rect, highlighted || GetRowFlag(row),
                                   currentCellBackground_);
    } else if (c->ControlType() == ctCheck && row >= FixedRows()) {
        const bool on = text == QStringLiteral("True") || text == QStringLiteral("T") ||
                        text == QStringLiteral("1");
        DrawCheckBox(p, rect, on ? Qt::Checked : Qt::Unchecked, !c->ReadOnly());
    }
}

void TDrawExGrid::DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state)
{
    if (!OnDrawCell)
        return;
    canvas_ = &p;
    OnDrawCell(this, col, row, rect, state);
    // The painter belongs to the running paint call, so the pointer must not outlive the callback.
    canvas_ = nullptr;
}

bool TDrawExGrid::SelectCell(int col, int row)
{
    TCustomExGrid::SelectCell(col, row);
    if (col < 0 || col >= ColCount() || ColWidths(col) < 1)
        return false;
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, col, row, can);
    if (!can)
        return false;
    // goEditing follows the read-only state of the column being entered; a read-only grid leaves
    // the options alone.
    if (!ReadOnly()) {
        TGridOptions o = Options();
        if (GridCols()->Items(col)->ReadOnly())
            o &= ~TGridOptions(goEditing);
        else
            o |= goEditing;
        options_ = o;
    }
    return true;
}

QString TDrawExGrid::GetEditMask(int col, int row)
{
    QString mask = TCustomExGrid::GetEditMask(col, row);
    if (OnGetEditMask)
        OnGetEditMask(this, col, row, mask);
    return mask;
}

void TDrawExGrid::ColumnMoved(int from, int to)
{
    if (OnColumnMoved)
        OnColumnMoved(this, from, to);
}

void TDrawExGrid::RowMoved(int from, int to)
{
    if (OnRowMoved)
        OnRowMoved(this, from, to);
}

void TDrawExGrid::PaintHeader(QPainter& p)
{
    TCustomExGrid::PaintHeader(p);
    // The base call has already set LeftPos, which the loop below relies on.
    if (FixedRows() < 1 || !CurrencyStyle()->DrawCurrency() || !CurrencyStyle()->ShowHeader())
        return;
    for (int i = 0; i < ColCount(); ++i) {
        const TGridCol* c = GridCols()->Items(i);
        if (c->ControlType() != ctCurrency || c->Width <= 0 || (i >= FixedCols() && i < LeftCol()))
            continue;
        // The digit names fill the lower half of the header cell.
        const int top = HeaderHeight() / 2;
        CurrencyStyle()->DrawHeader(p, QRect(c->LeftPos, top, c->Width, HeaderHeight() - top - 1));
    }
}

void TDrawExGrid::TopLeftChanged()
{
    TCustomExGrid::TopLeftChanged();
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

void TDrawExGrid::ColWidthsChanged()
{
    TCustomExGrid::ColWidthsChanged();
    // Width changes made without the mouse do not raise the event.
    if (OnColumnSize && mouseSizing_)
        OnColumnSize(this, Col());
}
