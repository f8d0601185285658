// Painting of TCustomExGrid: cell backgrounds, grid lines, the header row and the totals footer.
#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include "controls/Colors.h"
#include "controls/CustomExGrid.h"
#include "controls/InplaceEdit.h"
#include "controls/MoneyStyle.h"

namespace {
// Equal red, green and blue bytes make this grey the same in BGR and RGB order.
const QColor kGrey = BgrColor(0x808080);
const QString kSumCaption = QStringLiteral("合  计");

// One visible column or row. The position counts from the client area's top left corner, because
// the painter is already translated there when spans are used.
struct Span {
    int index;
    int pos;   // left or top edge in client coordinates
    int size;  // width or height
};
}  // namespace

void TCustomExGrid::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    PaintGrid(p, e->rect());
}

// Gives each shown column its LeftPos; PaintHeader and PaintFooter call this before they read it.
// With goVertLine and widths 50, 0 and 80 the positions are 0, 51 and 51, since a hidden column
// takes no room and no line.
void TCustomExGrid::LayoutColumns()
{
    int x = 0;
    const int vline = options_.testFlag(goVertLine) ? 1 : 0;
    for (int i = 0; i < ColCount(); ++i) {
        TGridCol* c = cols_->Items(i);
        c->TopOffset = 0;
        // Columns scrolled off to the left keep whatever LeftPos they had, so code that reads
        // LeftPos has to repeat this test first.
        if (i >= fixedCols_ && i < LeftCol())
            continue;
        c->LeftPos = x;
        if (c->Width > 0)
            x += c->Width + vline;
    }
}

// Paints back to front: background, border, grid lines, header, cells, selection box, footer and
// last the drag line. The order matters because later steps draw over earlier ones. The clip
// arrives in widget coordinates, while the cell part works relative to the client corner.
void TCustomExGrid::PaintGrid(QPainter& p, const QRect& clip)
{
    const QRect client = ClientRect();
    // Cells, header and footer paint themselves; only the corner between the scroll bars and
    // the footer band's spare width need the background here.
    if (vScroll_->isVisible() && hScroll_->isVisible())
        p.fillRect(QRect(vScroll_->x(), hScroll_->y(), vScroll_->width(), hScroll_->height()), bkColor_);
    if (drawFooter_)
        p.fillRect(FooterRect(), bkColor_);
    // Two nested one-pixel rings around the whole widget. Dark top and left edges with light
    // bottom and right edges make the grid look sunken.
    if (borderStyle_ == bsSingle) {
        p.setPen(kGrey);
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(Qt::white);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawLine(1, 1, width() - 2, 1);
        p.drawLine(1, 1, 1, height() - 2);
        p.setPen(QColor(0xD4, 0xD0, 0xC8));
        p.drawLine(1, height() - 2, width() - 2, height() - 2);
        p.drawLine(width() - 2, 1, width() - 2, height() - 2);
    }
    p.save();
    // The clip is set before the translation, so it is still read in widget coordinates. Swapping
    // the two calls would shift it by the client offset.
    p.setClipRect(client.intersected(clip));
    p.translate(client.topLeft());
    const int areaW = client.width();
    const int areaH = RowAreaHeight();

    // Visible columns and rows in display order.
    std::vector<Span> cols, rows;
    int x = 0;
    // Stops at the first column that starts beyond the area, so a column cut by the right edge is
    // still included.
    for (int i = 0; i < ColCount() && x < areaW; ++i) {
        if (i >= fixedCols_ && i < LeftCol())
            continue;
        const int w = ColWidths(i);
        if (w <= 0)
            continue;
        cols.push_back({i, x, w});
        // The gap after a column is reserved here and filled by the line drawing below. Both must
        // test the same option and use the same width, or lines would land on cells or leave
        // unpainted gaps.
        x += w + (i < fixedCols_ ? (options_.testFlag(goFixedVertLine) ? gridLineWidth_ : 0)
                                 : (options_.testFlag(goVertLine) ? gridLineWidth_ : 0));
    }
    const int gridRight = x;
    int y = 0;
    for (int i = 0; i < rowCount_ && y < areaH; ++i) {
        // Jumps straight from the last fixed row to the first scrolled one, so the cost depends on
        // the visible rows and not on the row count. With one fixed row and TopRow() at 500, the
        // loop visits 0, 500, 501 and so on.
        if (i >= fixedRows_ && i < TopRow())
            i = TopRow();
        const int h = RowHeights(i);
        rows.push_back({i, y, h});
        y += h + (i < fixedRows_ ? (options_.testFlag(goFixedHorzLine) ? gridLineWidth_ : 0)
                                 : (options_.testFlag(goHorzLine) ? gridLineWidth_ : 0));
    }
    const int gridBottom = y;
    // Outside the cells: right of the last column and below the last row.
    p.fillRect(QRect(gridRight, 0, areaW - gridRight, gridBottom), bkColor_);
    p.fillRect(QRect(0, gridBottom, areaW, areaH - gridBottom), bkColor_);

    // Grid lines below the header: the fixed columns' lines and the scrollable cells' lines,
    // each set drawn in one call.
    if (gridLineWidth_ > 0) {
        // Vertical lines run up to three pixels past the last row, but not beyond the row area.
        const int lineBottom = qMin(areaH, gridBottom + 3);
        const int firstDataY = fixedRows_ > 0 && !rows.empty() ? rows.front().pos + rows.front().size : 0;
        // Ends as the right edge of the last fixed column, because the spans are in display order.
        // It stays 0 without fixed columns.
        int fixedRight = 0;
        for (const Span& c : cols)
            if (c.index < fixedCols_)
                fixedRight = c.pos + c.size;
        QVector<QLine> fixedLines, cellLines;
        for (const Span& c : cols) {
            const bool fixed = c.index < fixedCols_;
            // The line lies in the gap right after the column: a column at 0 with width 50 gets
            // its line at x = 50, and with a one-pixel line the next column starts at 51.
            if (fixed ? options_.testFlag(goFixedVertLine) : options_.testFlag(goVertLine))
                (fixed ? fixedLines : cellLines) << QLine(c.pos + c.size, firstDataY, c.pos + c.size, lineBottom);
        }
        for (const Span& r : rows) {
            if (r.index < fixedRows_)
                continue;
            const int ly = r.pos + r.size;
            if (options_.testFlag(goFixedHorzLine) && fixedCols_ > 0)
                fixedLines << QLine(0, ly, fixedRight, ly);
            if (options_.testFlag(goHorzLine))
                cellLines << QLine(fixedCols_ > 0 ? fixedRight + 1 : 0, ly, gridRight, ly);
        }
        // Both sets share style and width and differ in colour alone, so the same pen is
        // recoloured for the second call.
        QPen pen(ctl3DThickness_ == 2 ? QColor(Qt::black) : kGrey);
        pen.setStyle(lineStyle_);
        pen.setWidth(gridLineWidth_);
        p.setPen(pen);
        p.drawLines(fixedLines);
        pen.setColor(lineColor_);
        p.setPen(pen);
        p.drawLines(cellLines);
    }

    // This call is virtual: TDrawExGrid adds its digit names to the header here. The painter is
    // already shifted, so header coordinates start at the client corner.
    if (fixedRows_ >= 1)
        PaintHeader(p);

    // The in-place editor takes the keyboard focus while it is open, so its focus counts as the
    // grid's own. Otherwise the current cell would look inactive during editing.
    const bool active = hasFocus() || (editor_ && editor_->hasFocus());
    const TGridRect sel = Selection();
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    const QColor highlightText = QApplication::palette().color(QPalette::HighlightedText);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Span& r : rows) {
            if (r.index < fixedRows_)
                continue;
            for (const Span& c : cols) {
                const bool fixedCol = c.index < fixedCols_;
                // The first pass draws the fixed columns and the second the scrollable ones; the
                // test skips a cell when its kind does not match the pass.
                if ((pass == 0) != fixedCol)
                    continue;
                const QRect rect(c.pos, r.pos, c.size, r.size);
                // The cell is in client coordinates and the clip in widget coordinates, so the
                // clip is moved over before the comparison. Cells outside the area to repaint are
                // skipped, which saves their drawing calls.
                if (!rect.intersects(clip.translated(-client.topLeft())))
                    continue;
                TGridDrawState state;
                const bool focused = active && c.index == cur_.X && r.index == cur_.Y;
                if (focused)
                    state |= gdFocused;
                if (sel.Contains(c.index, r.index))
                    state |= gdSelected;
                if (fixedCol)
                    state |= gdFixed;
                // The visible editor covers the current cell, so neither its background nor its
                // content is drawn.
                if (c.index == cur_.X && r.index == cur_.Y && options_.testFlag(goEditing) &&
                    editorMode_ && editor_ && editor_->isVisible())
                    continue;
                if (DefaultDrawing) {
                    QColor bg;
                    QFont f = font();
                    QColor fg = QApplication::palette().color(QPalette::Text);
                    const bool selected = state.testFlag(gdSelected) &&
                        (!state.testFlag(gdFocused) || options_.testFlag(goDrawFocusSelected) ||
                         options_.testFlag(goRowSelect));
                    // Highlighting needs goDrawFocusSelected. Without it a selected cell keeps its
                    // row and column colours, and fixed columns keep fixedColor_ in either case.
                    if (selected && options_.testFlag(goDrawFocusSelected) && !fixedCol) {
                        bg = highlight;
                        fg = highlightText;
                    } else if (fixedCol) {
                        bg = fixedColor_;
                    } else {
                        // Colours are chosen by precedence: the row's own colour, then zebra on
                        // even rows, then the column's colour, each later one applying only while
                        // the background still equals color_. A row flag overrides them all. With
                        // zebra on, a plain row 4 gets zebraColor_ and a plain row 5 gets the
                        // column's colour. The index includes the fixed rows.
                        bg = GetRowColor(r.index);
                        if (HasRowFont(r.index))
                            f = rowFonts_.at(r.index);
                        if (HasRowFontColor(r.index))
                            fg = rowFontColors_.at(r.index);
                        if (drawZebra_ && r.index % 2 == 0 && bg == color_)
                            bg = zebraColor_;
                        if (bg == color_)
                            bg = GetColColor(c.index);
                        if (GetRowFlag(r.index)) {
                            bg = highlight;
                            fg = highlightText;
                        }
                    }
                    p.fillRect(rect, bg);
                    if (p.font() != f)
                        p.setFont(f);
                    p.setPen(fg);
                    // Kept for the drawing code called next: TDrawExGrid::DrawSpecialCell passes
                    // it to DrawMoney as the background of the digit boxes.
                    currentCellBackground_ = bg;
                }
                // Font and pen are set by now when DefaultDrawing is on, so the override can draw
                // text directly. The bevel and focus frame follow, so cell content can't cover
                // them.
                DrawCell(p, c.index, r.index, rect, state);
                if (fixedCol && c.index == 0 && ctl3D_ && ctl3DThickness_ > 0) {
                    p.setPen(Qt::white);
                    p.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
                    p.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
                    if (ctl3DThickness_ > 1) {
                        p.setPen(kGrey);
                        p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
                        p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
                    }
                }
                // With goRowSelect a single frame around the whole row is drawn after the loops
                // instead. The rectangle is shrunk by one because drawRect with a one-pixel pen
                // covers one pixel more than the width and height.
                if (DefaultDrawing && focused && !options_.testFlag(goRowSelect) &&
                    !(options_.testFlag(goEditing) && options_.testFlag(goAlwaysShowEditor))) {
                    QPen pen(Qt::black);
                    pen.setStyle(Qt::DotLine);
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(rect.adjusted(0, 0, -1, -1));
                }
            }
        }
    }

    if (options_.testFlag(goRowSelect) && DefaultDrawing && active) {
        QRect box;
        // Unites the visible selected cells, leaving out fixed columns. The box stays empty, and
        // nothing is drawn, when the selection is scrolled out of view.
        for (const Span& r : rows)
            for (const Span& c : cols)
                if (sel.Contains(c.index, r.index) && c.index >= fixedCols_)
                    box = box.united(QRect(c.pos, r.pos, c.size, r.size));
        if (!box.isEmpty()) {
            QPen pen(Qt::black);
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(0, 0, -1, -1));
        }
    }

    p.restore();

    if (drawFooter_) {
        p.save();
        p.setClipRect(client.intersected(clip));
        // Shifted in x alone, because FooterRect() already gives widget y; adding client.top()
        // would push the footer down.
        p.translate(client.left(), 0);
        PaintFooter(p);
        p.restore();
    }
    PaintDragLine(p);
}

// The sizing line while a column is sized, and the drop line while a column or row is moved.
void TCustomExGrid::PaintDragLine(QPainter& p)
{
    QPen pen(Qt::black);
    pen.setWidth(2);
    p.setPen(pen);
    const QRect client = ClientRect();
    if (state_ == gsColSizing) {
        p.drawLine(sizingPos_, client.top(), sizingPos_, client.top() + RowAreaHeight());
    } else if (state_ == gsColMoving && movePos_ != moveIndex_) {
        const QRect r = CellRect(movePos_, 0);
        // The line marks the side where the column will land. Moving column 2 to 5 marks the right
        // edge of 5, and moving it to 1 marks the left edge of 1. The + 1 is there because
        // QRect::right() is the last pixel inside. Rows work the same way below.
        const int x = movePos_ > moveIndex_ ? r.right() + 1 : r.left();
        if (!r.isEmpty())
            p.drawLine(x, client.top(), x, client.top() + RowAreaHeight());
    } else if (state_ == gsRowMoving && movePos_ != moveIndex_) {
        const QRect r = CellRect(0, movePos_);
        const int y = movePos_ > moveIndex_ ? r.bottom() + 1 : r.top();
        if (!r.isEmpty())
            p.drawLine(client.left(), y, client.right(), y);
    }
}

// The thickness selects the edge: -1 fills without any edge, 0 draws a flat frame, and 1 or more
// draws that many nested bevel rings. A semicolon in the caption starts a new line, and a caption
// of ">" becomes a triangle.
void TCustomExGrid::PaintHeaderCell(QPainter& p, const QRect& r, const QString& caption, int thickness,
                                    const QFont& font)
{
    p.fillRect(r, headerColor_);
    QFont f = font;
    // The column's title font gives face and style, but its size comes from the grid font.
    // QFontInfo yields pixels even when that font was set in points.
    f.setPixelSize(QFontInfo(this->font()).pixelSize());
    p.setFont(f);
    const QFontMetrics fm(f);
    const int lineHeight = fm.boundingRect(QStringLiteral("SG")).height();
    if (thickness == 0) {
        p.setPen(caption == QStringLiteral(">") ? QColor(Qt::black) : kGrey);
        p.setBrush(Qt::NoBrush);
        // The frame lies one pixel outside the cell, so neighbours with a one-pixel gap share a
        // line. A cell at 51 with width 80 draws at 50 and 131, and the next cell, at 132, draws
        // its left side at 131 too.
        p.drawRect(r.adjusted(-1, -1, 0, 0));
    }
    if (caption == QStringLiteral(">")) {
        const QPoint o = r.topLeft();
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({o + QPoint(6, 6), o + QPoint(10, 14), o + QPoint(14, 6)}));
        p.setPen(Qt::white);
        p.drawLine(o + QPoint(10, 14), o + QPoint(15, 5));
        p.setBrush(Qt::NoBrush);
    } else if (!caption.isEmpty()) {
        const QStringList lines = caption.split(u';');
        p.setPen(Qt::black);
        const int n = int(lines.size());
        const int band = r.height() / n;
        for (int i = 1; i <= n; ++i) {
            const QString& line = lines.at(i - 1);
            const int tw = fm.horizontalAdvance(line);
            const int tx = r.left() + (r.width() - tw) / 2;
            // Each line is centred in its own band. With height 40, two lines and a line height of
            // 14, the band is 20 and the text starts 3 and 23 pixels below the top. An empty line
            // still takes up its band.
            const int ty = n == 1 ? r.top() + (r.height() - lineHeight) / 2
                                  : r.top() + band * i - (band + lineHeight) / 2;
            p.drawText(QRect(tx, ty, tw + 1, lineHeight), Qt::AlignLeft | Qt::AlignTop, line);
        }
    }
    QRect e = r;
    // Draws nothing for 0 or -1. Thickness 1 gives a grey and white ring. Thickness 2 gives a
    // black and white outer ring, then an inner one with just the grey bottom and right edges.
    for (int pass = 0; pass < thickness; ++pass) {
        p.setPen(pass == 0 && thickness == 2 ? QColor(Qt::black) : kGrey);
        p.drawLine(e.left(), e.bottom(), e.right(), e.bottom());
        p.drawLine(e.right(), e.top(), e.right(), e.bottom());
        if (pass == 0 || pass < thickness - 1) {
            p.setPen(Qt::white);
            p.drawLine(e.left(), e.top(), e.right() - 1, e.top());
            p.drawLine(e.left(), e.top(), e.left(), e.bottom() - 1);
        }
        e.adjust(1, 1, -1, -1);
    }
}

void TCustomExGrid::PaintHeader(QPainter& p)
{
    if (fixedRows_ < 1)
        return;
    LayoutColumns();
    // PaintHeaderCell reads 0 as the flat frame. The member itself is changed, so PaintFooter,
    // which tests the thickness alone, follows.
    if (!ctl3D_)
        ctl3DThickness_ = 0;
    const int vline = options_.testFlag(goVertLine) ? 1 : 0;
    int right = 0;
    for (int i = 0; i < ColCount(); ++i) {
        const TGridCol* c = cols_->Items(i);
        if ((i < fixedCols_ || i >= LeftCol()) && c->Width > 0)
            right = c->LeftPos + c->Width + vline;
    }
    // Fills the strip behind all shown columns first, including the gaps between them, up to the
    // end of the last one.
    PaintHeaderCell(p, QRect(0, 0, right, headerHeight_), QString(), -1, font());
    // Indexes of the columns on screen. Grouping runs over this list, so a hidden column between
    // two members does not split their group.
    std::vector<int> shown;
    for (int i = 0; i < ColCount(); ++i)
        if ((i < fixedCols_ || i >= LeftCol()) && cols_->Items(i)->Width > 0)
            shown.push_back(i);
    for (size_t k = 0; k < shown.size(); ++k) {
        const TGridCol* c = cols_->Items(shown[k]);
        const int top = c->TopOffset;
        if (!c->Caption().contains(u'|')) {
            QString caption = c->Caption();
            // A caption such as "Sum;" has an empty second line that leaves the lower half free
            // for the digit names. When those are not drawn, the semicolon goes and the title is
            // centred over the full height.
            if (caption.contains(u';') && c->ControlType() == ctCurrency && !currencyStyle_->DrawCurrency())
                caption.chop(1);
            PaintHeaderCell(p, QRect(c->LeftPos, top, c->Width, headerHeight_), caption, ctl3DThickness_,
                            c->TitleFont);
            continue;
        }
        // A group: the following shown columns with the same upper text.
        size_t end = k + 1;
        // With the captions "A|x", "A|y" and "B|z" the first group ends at 2 and "B|z" stands
        // alone. A lone column is drawn as one cell with two lines.
        while (end < shown.size() && cols_->Items(shown[end])->Caption().contains(u'|') &&
               cols_->Items(shown[end])->Caption1() == c->Caption1())
            ++end;
        if (end - k == 1) {
            PaintHeaderCell(p, QRect(c->LeftPos, top, c->Width, headerHeight_),
                            c->Caption1() + u';' + c->Caption2(), ctl3DThickness_, c->TitleFont);
            continue;
        }
        int groupWidth = 0;
        // Lines between members count towards the width but not the one after the last: widths 60
        // and 70 with a line give 131.
        for (size_t j = k; j < end; ++j)
            groupWidth += cols_->Items(shown[j])->Width + (j + 1 < end ? vline : 0);
        // The first member decides the split for the whole group. For a header height of 40 and no
        // own value, the upper cell takes 20, one pixel is left free and the lower cells take 19.
        const int upper = c->DoubleHeaderHeight != 0 ? c->DoubleHeaderHeight : headerHeight_ / 2;
        PaintHeaderCell(p, QRect(c->LeftPos, top, groupWidth, upper), c->Caption1(), ctl3DThickness_,
                        c->TitleFont);
        for (size_t j = k; j < end; ++j) {
            const TGridCol* g = cols_->Items(shown[j]);
            PaintHeaderCell(p, QRect(g->LeftPos, top + upper + 1, g->Width, headerHeight_ - upper - 1),
                            g->Caption2(), ctl3DThickness_, g->TitleFont);
        }
        // The loop's own increment then moves on to the first column after the group.
        k = end - 1;
    }
    if (showLock_ && fixedCols_ + frozenColCount_ > 0) {
        // The marker sits on the last frozen column, or on the last fixed one when none is frozen.
        // With LeftCol() at 3 and two frozen columns that is column 4.
        const int lockCol = frozenColCount_ > 0 ? LeftCol() + frozenColCount_ - 1 : fixedCols_ - 1;
        if (lockCol >= 0 && lockCol < ColCount()) {
            const TGridCol* c = cols_->Items(lockCol);
            const QPoint o(c->LeftPos + c->Width - 3, 0);
            p.setPen(Qt::black);
            p.setBrush(QApplication::palette().color(QPalette::ToolTipBase));
            p.drawPolygon(QPolygon({o, o + QPoint(6, 0), o + QPoint(6, 5), o + QPoint(3, 8), o + QPoint(0, 5)}));
            p.setPen(Qt::white);
            p.drawPolyline(QPolygon({o + QPoint(1, 5), o + QPoint(1, 1), o + QPoint(6, 1)}));
            p.setBrush(Qt::NoBrush);
        }
    }
    if (SortedCol >= 0 && SortedCol == SortColumn && SortedCol < ColCount()) {
        const TGridCol* c = cols_->Items(SortedCol);
        if ((SortedCol < fixedCols_ || SortedCol >= LeftCol()) && c->Width > 0) {
            const bool twoRows = c->Caption().contains(u'|');
            // The arrow spans 6 to 14 below this origin. At header height 40 it covers 16 to 24,
            // around the middle, or 30 to 38 in a two-part header, beside the lower caption.
            const QPoint o(c->LeftPos - 3, twoRows ? c->TopOffset + headerHeight_ - 16
                                                   : c->TopOffset + headerHeight_ / 2 - 10);
            p.setPen(Qt::black);
            p.setBrush(QApplication::palette().color(QPalette::Window));
            if (SortDescending) {
                p.drawPolygon(QPolygon({o + QPoint(6, 6), o + QPoint(10, 14), o + QPoint(14, 6)}));
                p.setPen(Qt::white);
                p.drawLine(o + QPoint(10, 14), o + QPoint(15, 5));
            } else {
                p.drawPolygon(QPolygon({o + QPoint(10, 6), o + QPoint(6, 14), o + QPoint(14, 14)}));
                p.setPen(Qt::white);
                p.drawLine(o + QPoint(6, 14), o + QPoint(15, 14));
            }
            p.setBrush(Qt::NoBrush);
        }
    }
    if (OnDrawHeader)
        OnDrawHeader(this);
}

void TCustomExGrid::PaintFooter(QPainter& p)
{
    if (!drawFooter_)
        return;
    // Repeated here because PaintHeader returns before its layout when there are no fixed rows.
    LayoutColumns();
    const QRect band = FooterRect();  // widget y, client-relative x (painter is shifted in x only)
    const int top = band.top();
    const int bottom = band.bottom();
    const QFontMetrics fm(font());
    // The text starts 7 pixels above the middle of the band, whatever the font height.
    const int textTop = bottom + 1 - footerHeight_ / 2 - 7;
    p.setFont(font());
    for (int i = 0; i < ColCount(); ++i) {
        const TGridCol* c = cols_->Items(i);
        if (!(i < fixedCols_ || i >= LeftCol()) || c->Width <= 0)
            continue;
        const QRect cell(c->LeftPos, top, c->Width, footerHeight_);
        const bool fixed = i < fixedCols_;
        p.fillRect(cell, fixed ? fixedColor_ : footerColor_);
        if (fixed && ctl3DThickness_ > 0) {
            p.fillRect(QRect(cell.left(), cell.top(), ctl3DThickness_, cell.height()), Qt::white);
            p.fillRect(QRect(cell.left(), cell.top(), cell.width(), ctl3DThickness_), Qt::white);
        }
        p.setPen(QApplication::palette().color(QPalette::Text));
        if (i == captionSumCol_) {
            const int tw = fm.horizontalAdvance(kSumCaption);
            const int tx = tw <= cell.width() ? cell.left() + (cell.width() - tw) / 2 : cell.left() + 1;
            p.drawText(QRect(tx, textTop, tw + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, kSumCaption);
        }
        const TDataTypePro kind = c->DataTypePro();
        // A total needs the column's ColSumFooter and either a numeric data type or the currency
        // control type.
        const bool summed = c->ColSumFooter && (kind == dpInteger || kind == dpDecimal ||
                                                kind == dpQuantity || kind == dpCurrency ||
                                                c->ControlType() == ctCurrency);
        if (summed) {
            const QString total = GetFooterText(i);
            if (currencyStyle_->DrawCurrency() && c->ControlType() == ctCurrency) {
                p.setPen(QApplication::palette().color(QPalette::Text));
                currencyStyle_->DrawMoney(p, total, cell.adjusted(0, 1, 0, 0), false,
                                          fixed ? fixedColor_ : footerColor_);
            } else {
                const int tw = fm.horizontalAdvance(total);
                // Right-aligned with a small margin: in a cell from 100 to 159, a 40-pixel total
                // starts at 118. One that is too wide starts at the left edge, so its leading
                // digits stay visible.
                const int tx = tw <= cell.width() - 2 ? cell.right() - 1 - tw : cell.left() + 1;
                p.drawText(QRect(tx, textTop, tw + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, total);
            }
        }
        // Drawn last so that neither the fill nor the text covers the separators.
        p.setPen(kGrey);
        p.drawLine(cell.left(), cell.top(), cell.right(), cell.top());
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
    }
}
