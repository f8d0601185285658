// Where the voucher grid's cells stand and what they show.
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "vouchers/KivBtnEdit.h"
#include "vouchers/KivVCHHeader.h"
#include "vouchers/LinkLabel.h"
#include "vouchers/OutMoneyEdit.h"
#include "vouchers/VLAccountGrid.h"
#include "vouchers/core/VoucherNumbers.h"

namespace {
const QString kCustomerCaption = QStringLiteral("客　户");

// The item band's links keep the places they have at the starting row height.
struct TLinkPlace {
    int left, top;
};
// Entry k belongs to links_[k], so the order has to follow the il index constants. paintEvent
// draws the matching captions at fixed pixels too: the caption at x 50, y 424 goes with the link
// at 88, 424, so move both together.
constexpr TLinkPlace kLinkPlaces[kLineItemLinkCount] = {
    {88, 424}, {280, 424}, {440, 424}, {50, 441}, {88, 441}, {280, 441}, {200, 383}, {200, 401}, {40, 383}, {40, 401},
};
}  // namespace

// The largest size the grid may take. Height counts whole rows, header and total included, with
// one more for the item band in the new format, less a pixel: at a row height of 42 it is 419, or
// 461 with the band.
QSize TVLAccountGrid::NominalSize() const
{
    const int h = rowHeight_;
    return QSize(abstractWidth_ + subjectWidth_ + 2 * moneyWidth_ + 17 + OutMoneyWidth(),
                 (newFormat_ ? 11 : 10) * h - 1);
}

void TVLAccountGrid::LayoutControls()
{
    // Only an explicit lock of the grid's own is kept: one inherited from a window that is loading
    // must not be made the grid's for ever.
    const bool lockedBefore = testAttribute(Qt::WA_ForceUpdatesDisabled);
    // The flag is read first because this call sets it. Holding updates here keeps the many moves
    // below from repainting one by one.
    setUpdatesEnabled(false);
    const int h = rowHeight_, a = abstractWidth_, s = subjectWidth_, m = moneyWidth_, f = OutMoneyWidth();
    const QSize nominal = NominalSize();
    const int t = nominal.height();
    const int money = a + s + f - 2;  // left edge of the debit column

    // Cells count from 1 because the header takes row 0. Money cells start a pixel above their row
    // and are h + 1 high, so with h = 42 row 1 ends on y 83, where row 2 begins, and the two share
    // one border line.
    for (int i = 1; i <= kVisibleRows; ++i) {
        SummaryCell(i)->setGeometry(1, i * h, a - 2, h - 2);
        SubjectCell(i)->setGeometry(a, i * h, s - 2, h - 2);
        ForeignCell(i)->setGeometry(a + s - 2, i * h - 1, f + 1, h + 1);
        ForeignCell(i)->setVisible(outMoney_);  // one pixel wide without the column: hidden
        ForeignCell(i)->lower();
        DebitCell(i)->setGeometry(money, i * h - 1, m + 1, h + 1);
        CreditCell(i)->setGeometry(money + m, i * h - 1, m, h + 1);
    }
    debitHeader_->setGeometry(money, h / 2, m + 1, h / 2 + 1);
    creditHeader_->setGeometry(money + m, h / 2, m, h / 2 + 1);
    debitTotal_->setGeometry(money, 9 * h - 1, m + 1, h);
    creditTotal_->setGeometry(money + m, 9 * h - 1, m, h);
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar_);
    scrollPanel_->setGeometry(money + 2 * m, 0, barWidth, 10 * h - 1);
    scrollBar_->setGeometry(0, 0, barWidth, 10 * h - 1);
    if (!editor_->isVisible())
        editor_->setGeometry(1, h, a - 2, h / 2 - 1);
    editor_->raise();
    bottomLine_->setGeometry(0, t - 3, nominal.width() - 3, 1);

    // Rebuilt whole, since each layout would otherwise add a second set. paintEvent fills the
    // frames in this order, so a later one covers an earlier one where they overlap.
    frames_.clear();
    for (int i = 1; i <= kVisibleRows; ++i) {
        frames_.push_back({QRect(0, i * h - 1, a, h + 1)});
        frames_.push_back({QRect(a - 1, i * h - 1, s, h + 1)});
    }
    frames_.push_back({QRect(0, 0, a, h)});
    frames_.push_back({QRect(a - 1, 0, s, h)});
    frames_.push_back({QRect(a + s - 2, 0, f + 1, h), outMoney_});
    frames_.push_back({QRect(money, 0, m + 1, h / 2 + 1)});
    frames_.push_back({QRect(money + m, 0, m, newFormat_ ? t - h : t - 1)});
    // In the new format the row's first 420 pixels stay free for the ticket and quantity texts.
    // The width then puts the frame's right edge at a + s + f - 2, the debit column's left edge.
    const int totalLeft = newFormat_ ? 420 : 0;
    frames_.push_back({QRect(totalLeft, 9 * h - 1, newFormat_ ? a + s + f - 1 - totalLeft : a + s - 1, h)});
    outMoneyCaption_->setVisible(outMoney_);
    PlaceCaptions();

    // The control takes the size of its visible children, at most its nominal size.
    setMaximumSize(nominal);
    // childrenRect leaves hidden children out, so this comes after the setVisible calls and the
    // placing of the captions. right() is the last pixel inside, hence the + 1: children ending on
    // x 699 need a width of 700.
    const QRect children = childrenRect();
    resize(qMin(nominal.width(), children.right() + 1), qMin(nominal.height(), children.bottom() + 1));
    setUpdatesEnabled(!lockedBefore);
    update();
}

void TVLAccountGrid::PlaceCaptions()
{
    const int h = rowHeight_, a = abstractWidth_, s = subjectWidth_, m = moneyWidth_, f = OutMoneyWidth();
    for (QLabel* l : {debitCaption_, lendCaption_, abstractCaption_, subjectCaption_, outMoneyCaption_, totalCaption_})
        l->adjustSize();
    const int top = (h - abstractCaption_->height()) / 2;
    abstractCaption_->move((a - abstractCaption_->width()) / 2, top);
    subjectCaption_->move(a + (s - subjectCaption_->width()) / 2, top);
    outMoneyCaption_->move(a + s + (f - outMoneyCaption_->width()) / 2, top);
    const int moneyTop = ((h / 2) + 1 - lendCaption_->height()) / 2;
    lendCaption_->move(a + s + f + m + 2 + (m - lendCaption_->width()) / 2, moneyTop);
    debitCaption_->move(a + s + f + (m - debitCaption_->width()) / 2, moneyTop);
    // The text may change here, so the label is sized again before it is moved. In the new format
    // x 430 keeps it inside the frame that LayoutControls starts at 420.
    if (newFormat_) {
        totalCaption_->setText(QStringLiteral("合计"));
        totalCaption_->adjustSize();
        totalCaption_->move(430, top + 9 * h);
    } else {
        totalCaption_->setText(totalText_);
        totalCaption_->adjustSize();
        totalCaption_->move((a - totalCaption_->width()) / 2, top + 9 * h);
    }
}

void TVLAccountGrid::PlaceItemLinks()
{
    for (int k = 0; k < kLineItemLinkCount; ++k)
        links_[size_t(k)]->move(kLinkPlaces[k].left, kLinkPlaces[k].top);
}

// Quantity with price and ticket with date each need their own switch besides the new format.
// Visibility changes what childrenRect covers, so the control is sized again here by the same rule
// as in LayoutControls.
void TVLAccountGrid::UpdateItemLabels()
{
    for (int k = 0; k < kLineItemLinkCount; ++k) {
        TLinkLabel* link = links_[size_t(k)];
        bool shown = newFormat_;
        if (k == ilQty || k == ilPrice)
            shown = shown && needQty_;
        else if (k == ilTicket || k == ilDate)
            shown = shown && needTicket_;
        link->setVisible(shown);
        QPalette pal = link->palette();
        pal.setColor(QPalette::WindowText, k == ilBTypeKind ? QColor(Qt::black) : labelColor_);
        link->setPalette(pal);
    }
    const QSize nominal = NominalSize();
    setMaximumSize(nominal);
    const QRect children = childrenRect();
    resize(qMin(nominal.width(), children.right() + 1), qMin(nominal.height(), children.bottom() + 1));
}

// Fills the item links from the current row; a row out of range gives empty texts, except for the
// kind, which falls back to its default caption. A quantity of 0 shows nothing, while 12 with the
// unit kg shows as 12 kg.
void TVLAccountGrid::ShowLineItems()
{
    const int r = currentRow_;
    auto text = [&](int col) { return RowInRange(r) ? Cell(col, r) : QString(); };
    auto nonZero = [&](int col) { return VoucherStrToFloat(text(col)) != 0; };
    links_[ilItem]->SetCaption(text(vcItem));
    links_[ilDep]->SetCaption(text(vcDep));
    links_[ilPerson]->SetCaption(text(vcPerson));
    const QString kind = text(vcBTypeKind);
    links_[ilBTypeKind]->SetCaption(kind.isEmpty() ? kCustomerCaption : kind);
    links_[ilBType]->SetCaption(text(vcBType));
    links_[ilYeWu]->SetCaption(text(vcYeWu));
    links_[ilQty]->SetCaption(nonZero(vcQty) ? text(vcQty) + u' ' + text(vcQtyUnit) : QString());
    links_[ilPrice]->SetCaption(nonZero(vcPrice) ? text(vcPrice) : QString());
    links_[ilTicket]->SetCaption(text(vcTicket));
    links_[ilDate]->SetCaption(text(vcTicketDate));
    if (newFormat_)
        update(QRect(0, 9 * rowHeight_ - 1, width(), height()));
}

// ---- the visible rows ---------------------------------------------------------------------------

bool TVLAccountGrid::Showing() const
{
    // Unlike isVisible(), this is true before the first show and while only a parent is hidden, so
    // rows can be filled in advance. An explicit hide of the grid itself makes it false.
    return !(testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden));
}

bool TVLAccountGrid::LineVisible(int line) const
{
    return line >= topRow_ && line < topRow_ + kVisibleRows && RowInRange(line);
}

QString TVLAccountGrid::SubjectDisplayText(int line) const
{
    QString text = Cell(vcSubjectCode, line) + u' ' + Cell(vcSubjectName, line);
    const QString& unit = Cell(vcSubjectUnit, line);
    if (!unit.isEmpty())
        text += QStringLiteral("→") + unit;
    return text;
}

TKivVoucherEdit* TVLAccountGrid::MoneyCell(int v, int col) const
{
    return col == vcDebit ? DebitCell(v) : CreditCell(v);
}

// Copies one stored value into its cell, and does nothing when the line is scrolled out of view or
// the grid is explicitly hidden. redisplaying_ is up meanwhile and goes back to its earlier value,
// not to false, so that a nested call leaves its caller's flag alone.
void TVLAccountGrid::RedisplayRow(int line, int col)
{
    if (!Showing() || col < 1 || col >= kVoucherColumnCount || !LineVisible(line))
        return;
    const int v = line - topRow_ + 1;
    const bool was = redisplaying_;
    redisplaying_ = true;
    switch (col) {
    case vcAbstract:
        SummaryCell(v)->SetText(Cell(vcAbstract, line));
        break;
    case vcSubjectName:
    case vcSubjectCode:
    case vcSubjectUnit:
        SubjectCell(v)->SetText(SubjectDisplayText(line));
        break;
    case vcDebit:
    case vcLend:
        MoneyCell(v, col)->SetCaption(Cell(col, line));
        break;
    case vcOutKind:
        ForeignCell(v)->SetOutKind(Cell(vcOutKind, line));
        ForeignCell(v)->SetEnabled(!Cell(vcOutKind, line).isEmpty());
        break;
    case vcOutRate:
        ForeignCell(v)->SetOutRate(VoucherStrToFloat(Cell(vcOutRate, line)));
        break;
    case vcOutAmount:
        ForeignCell(v)->SetCaption(Cell(vcOutAmount, line));
        break;
    default:
        break;  // the other columns show in the item links
    }
    redisplaying_ = was;
}

// Checks the position alone, not whether the line exists, because RefreshRows uses it to blank
// rows past the last line. Only vcSubjectName stands for the subject cell here, and vcOutAmount
// for the whole foreign cell.
void TVLAccountGrid::ClearVisualCell(int line, int col)
{
    const int v = line - topRow_ + 1;
    if (v < 1 || v > kVisibleRows)
        return;
    const bool was = redisplaying_;
    redisplaying_ = true;
    switch (col) {
    case vcAbstract:
        SummaryCell(v)->SetText(QString());
        break;
    case vcSubjectName:
        SubjectCell(v)->SetText(QString());
        break;
    case vcDebit:
    case vcLend:
        MoneyCell(v, col)->SetValue(0);
        break;
    case vcOutAmount:
        ForeignCell(v)->Clear();
        break;
    default:
        break;
    }
    redisplaying_ = was;
}

void TVLAccountGrid::EnableVisualRow(int v, bool on)
{
    if (v < 1 || v > kVisibleRows)
        return;
    SummaryCell(v)->setEnabled(on);
    SubjectCell(v)->setEnabled(on);
    DebitCell(v)->setEnabled(on);
    CreditCell(v)->setEnabled(on);
    ForeignCell(v)->SetEnabled(on && HasOutKind(topRow_ + v - 1));
}

// Clears each visible row before writing it, so nothing of a line scrolled away or deleted
// remains. With 5 lines and topRow_ 3, cells 1 to 3 are filled and the rest are blank and
// disabled. RedisplayRow skips an explicitly hidden grid, which leaves the rows blank.
void TVLAccountGrid::RefreshRows()
{
    static constexpr int kShown[] = {vcAbstract, vcSubjectName, vcDebit, vcLend, vcOutKind, vcOutRate, vcOutAmount};
    static constexpr int kCleared[] = {vcAbstract, vcSubjectName, vcDebit, vcLend, vcOutAmount};
    for (int v = 1; v <= kVisibleRows; ++v) {
        const int line = topRow_ + v - 1;
        const bool exists = line <= RowCount();
        EnableVisualRow(v, exists);
        for (int col : kCleared)
            ClearVisualCell(line, col);
        if (exists)
            for (int col : kShown)
                RedisplayRow(line, col);
    }
    UpdateReadOnlyState();
}

// ---- scroll bar ------------------------------------------------------------------------------

void TVLAccountGrid::SetScrollPosition(int position)
{
    const bool was = redisplaying_;
    redisplaying_ = true;
    scrollBar_->setValue(position);
    redisplaying_ = was;
}

void TVLAccountGrid::UpdateScrollBar()
{
    const bool was = redisplaying_;
    redisplaying_ = true;
    const int range = RowCount() + 2;
    scrollBar_->setRange(1, range);
    const int arrows = 2 * style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, nullptr, scrollBar_);
    // With 8 lines, a bar 419 high and arrows of 40 this is 379 / 10 / 5 = 7 in whole numbers;
    // with 200 lines the division gives 0, so qMax holds the step at 1.
    scrollBar_->setPageStep(qMax(1, (scrollBar_->height() - arrows) / range / 5));
    scrollBar_->setValue(currentRow_);
    redisplaying_ = was;
}

// ---- painting --------------------------------------------------------------------------------

void TVLAccountGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(borderColor_);
    p.setBrush(bkColor_);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so each is
    // shrunk to end on its rect's own last pixel.
    for (const TFrame& f : frames_)
        if (f.visible)
            p.drawRect(f.rect.adjusted(0, 0, -1, -1));
    if (!newFormat_)
        return;
    // The item band: its outline, the remark column and the item names.
    const int h = rowHeight_;
    const int w = NominalSize().width(), t = NominalSize().height();
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygon({QPoint(0, 200), QPoint(0, t - 1), QPoint(w - 1, t - 1), QPoint(w - 1, t - 42)}));
    p.drawLine(0, 10 * h - 2, 420, 10 * h - 2);
    p.drawLine(40, 10 * h - 2, 40, t - 1);
    p.setFont(font());
    const QFontMetrics fm(font());
    // drawText takes the baseline; adding the ascent lets y mean the text's top, as in move(), so
    // captions and links share the same numbers.
    auto text = [&](int x, int y, const QString& s) { p.drawText(x, y + fm.ascent(), s); };
    text(10, 10 * h - 2 + (h - 13) / 2, QStringLiteral("备注"));
    text(50, 424, QStringLiteral("项　目"));
    text(240, 424, QStringLiteral("部　门"));
    text(400, 424, QStringLiteral("个　人"));
    if (needTicket_) {
        text(10, 383, QStringLiteral("票号"));
        text(9, 401, QStringLiteral("日期"));
    }
    if (needQty_) {
        text(170, 383, QStringLiteral("数量"));
        text(170, 401, QStringLiteral("单价"));
    }
}
