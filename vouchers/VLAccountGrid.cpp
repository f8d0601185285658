/*
 * Shows a voucher's lines in a fixed set of child cells, a window that begins at line topRow_ and
 * is moved by the scroll bar. The inherited TVoucherLines holds the lines and totals; its change
 * notices arrive in methods such as CellStored, RowInserted and RowDeleted, which bring the cells,
 * the links and the current position up to date. Visible row v stands for line topRow_ + v - 1. A
 * single editor serves the text cells, and the links show the current line only. redisplaying_
 * marks changes the grid makes itself, so that they are not taken for the user's.
 */
#include "vouchers/VLAccountGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "controls/Colors.h"
#include "vouchers/KivBtnEdit.h"
#include "vouchers/KivVCHHeader.h"
#include "vouchers/LinkLabel.h"
#include "vouchers/OutMoneyEdit.h"

namespace {
// Returns the widget it was given, so that creating, naming and storing a child fit in one
// expression.
template <class T>
T* Named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}
}  // namespace

// ---- the grid ---------------------------------------------------------------------------------

TVLAccountGrid::TVLAccountGrid(QWidget* parent)
    : QWidget(parent),
      TVoucherLines(TMoneyDigits::kLimit),
      borderColor_(Qt::black),
      bkColor_(Qt::white),
      labelColor_(BgrColor(0xFF0000)),
      totalText_(QStringLiteral("合   计")),
      subjectText_(QStringLiteral("会  计  科  目")),
      abstractText_(QStringLiteral("摘   要")),
      debitText_(QStringLiteral("借方金额")),
      lendText_(QStringLiteral("贷方金额"))
{
    captionFont_ = QFont(QStringLiteral("宋体"));
    captionFont_.setPixelSize(12);
    setFont(captionFont_);
    // Tabbing into the grid makes its current cell editable; a click on a cell is the cell's.
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bkColor_);
    setPalette(pal);
    // The children come first: the layout, the labels and the rows all reach into them.
    CreateChildren();
    LayoutControls();
    UpdateItemLabels();
    RefreshRows();
    // Starts at a real cell, so the pointer is set before any cell has been activated.
    covered_ = summaryCells_[0];
}

TVLAccountGrid::~TVLAccountGrid()
{
    // The editor loses the focus while the children go, after this grid's own parts are gone.
    editor_->OnExit = nullptr;
    editor_->OnCtrlKeyDown = nullptr;
    editor_->OnButtonClick = nullptr;
}

void TVLAccountGrid::CreateChildren()
{
    for (int v = 1; v <= kVisibleRows; ++v) {
        // Visible rows count from 1, the cell arrays from 0.
        const size_t i = size_t(v - 1);
        summaryCells_[i] = Named(new TVoucherTextCell(this, v), QStringLiteral("SummaryCell%1").arg(v));
        subjectCells_[i] = Named(new TVoucherTextCell(this, v + 10), QStringLiteral("SubjectCell%1").arg(v));
        foreignCells_[i] = Named(new TOutMoneyEdit(this), QStringLiteral("ForeignCell%1").arg(v));
        debitCells_[i] = Named(new TKivVoucherEdit(this), QStringLiteral("DebitCell%1").arg(v));
        creditCells_[i] = Named(new TKivVoucherEdit(this), QStringLiteral("CreditCell%1").arg(v));
        // The tag carries both row and side: row 3 is 3 in the debit column and 13 in the credit
        // column. It must be set before WireCell, which reads the side from it, and the scheme
        // holds only while there are fewer than ten visible rows.
        debitCells_[i]->SetTag(v);
        creditCells_[i]->SetTag(v + 10);
        WireCell(debitCells_[i]);
        WireCell(creditCells_[i]);
        TOutMoneyEdit* foreign = foreignCells_[i];
        foreign->SetTag(v);
        // The v in this parameter list is the amount and hides the loop's row number; the cell is
        // known by the sender.
        foreign->OnChange = [this](QObject* s, double v, bool& can) {
            ForeignCellChange(static_cast<TOutMoneyEdit*>(s), v, can);
        };
        foreign->OnLabelClick = [this](QObject* s) { PromptRate(static_cast<TOutMoneyEdit*>(s)); };
        foreign->OnClick = [this](QObject* s) { ForeignCellActivate(static_cast<TOutMoneyEdit*>(s)); };
        foreign->OnCtrlKeyDown = [this](TChildKeyMessage& m) { ForeignCellKey(m); };
    }
    debitHeader_ = Named(new TKivVCHHeader(this), QStringLiteral("DebitHeader"));
    creditHeader_ = Named(new TKivVCHHeader(this), QStringLiteral("CreditHeader"));
    for (TKivVCHHeader* h : {debitHeader_, creditHeader_}) {
        h->SetColor(QPalette().color(QPalette::Base));
        // The headers only show the digit columns and take no input.
        h->setEnabled(false);
    }
    debitTotal_ = Named(new TKivVoucherEdit(this), QStringLiteral("DebitTotal"));
    creditTotal_ = Named(new TKivVoucherEdit(this), QStringLiteral("CreditTotal"));
    for (TKivVoucherEdit* t : {debitTotal_, creditTotal_}) {
        // The totals are shown even at zero, and being disabled they cannot be typed into.
        t->SetNeedDrawZero(true);
        t->setEnabled(false);
    }
    auto caption = [this](const QString& text, const char* name) {
        auto* l = Named(new QLabel(text, this), QString::fromLatin1(name));
        l->setAttribute(Qt::WA_TranslucentBackground);
        return l;
    };
    debitCaption_ = caption(debitText_, "DebitCaption");
    lendCaption_ = caption(lendText_, "LendCaption");
    abstractCaption_ = caption(abstractText_, "AbstractCaption");
    subjectCaption_ = caption(subjectText_, "SubjectCaption");
    outMoneyCaption_ = caption(QStringLiteral("外　币"), "OutMoneyCaption");
    totalCaption_ = caption(totalText_, "TotalCaption");

    editor_ = Named(new TKivBtnEdit(this), QStringLiteral("CellEditor"));
    editor_->hide();
    editor_->SetBKColor(Qt::white);
    editor_->setFont(VoucherCellFont());
    editor_->SetBottomLineColor(Qt::black);
    editor_->SetBtnCaption(QStringLiteral("…"));
    editor_->OnCtrlKeyDown = [this](TChildKeyMessage& m) { EditorChildKey(m); };
    editor_->OnButtonClick = [this](QObject* sender) {
        // The receiver can tell from the sender where the request came from: the edit box itself,
        // or the editor for anything else. The cast gives both branches a common pointer type.
        if (OnButtonClick)
            OnButtonClick(sender == editor_->EditBox() ? static_cast<QObject*>(editor_->EditBox()) : editor_);
    };
    editor_->OnExit = [this](QObject*) { EditorExit(); };

    scrollPanel_ = Named(new QWidget(this), QStringLiteral("ScrollPanel"));
    scrollPanel_->setAutoFillBackground(true);
    scrollBar_ = Named(new QScrollBar(Qt::Vertical, scrollPanel_), QStringLiteral("ScrollBar"));
    // Scrolling must not take the focus from the cell editor, whose loss of focus runs EditorExit.
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    scrollBar_->setRange(1, 1);
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(4);
    scrollBar_->setValue(1);
    // Connected after the starting range and value are set, so these do not scroll the half-built
    // grid. Later moves made by the grid itself are held back by redisplaying_.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int pos) {
        if (!redisplaying_)
            ScrollBarScroll(pos);
    });

    bottomLine_ = Named(new QWidget(this), QStringLiteral("BottomLine"));
    bottomLine_->setAutoFillBackground(true);
    QPalette black = bottomLine_->palette();
    black.setColor(QPalette::Window, Qt::black);
    bottomLine_->setPalette(black);

    // The names follow the order of the il constants that index links_, and there must be one for
    // each of the kLineItemLinkCount links.
    static const char* const linkNames[] = {"ItemLink", "DepLink",  "PersonLink", "BTypeKindLabel", "BTypeLink",
                                            "YeWuLink", "QtyLink", "PriceLink",  "TicketLink",     "DateLink"};
    for (int k = 0; k < kLineItemLinkCount; ++k) {
        links_[size_t(k)] = Named(new TLinkLabel(this), QString::fromLatin1(linkNames[k]));
        // This one is a plain label among the links: it gets no hand cursor and has no click
        // handler among the accessors below.
        if (k != ilBTypeKind)
            links_[size_t(k)]->setCursor(Qt::PointingHandCursor);
    }
    PlaceItemLinks();
}

void TVLAccountGrid::WireCell(TKivVoucherEdit* cell)
{
    // Decided once from the tag and captured by value, so a later change of the tag would not
    // change the column the cell reports.
    const int col = cell->Tag() < 10 ? vcDebit : vcLend;
    cell->OnChange = [this, cell, col](QObject*, double v, bool& can) { MoneyCellChange(cell, col, v, can); };
    cell->OnClick = [this, cell](QObject*) { MoneyCellActivate(cell); };
    cell->OnControlKeyDown = [this](TChildKeyMessage& m) { CellKeyDown(m); };
    cell->OnEqualKey = [this, cell](QObject*) { BalanceCell(cell); };
    cell->OnSpaceKey = [this, cell](QObject*) { SwitchCell(cell); };
}

// ---- properties ---------------------------------------------------------------------------------

void TVLAccountGrid::SetBorderColor(const QColor& c)
{
    if (c == borderColor_)
        return;
    borderColor_ = c;
    for (int v = 1; v <= kVisibleRows; ++v) {
        DebitCell(v)->SetBorderColor(c);
        CreditCell(v)->SetBorderColor(c);
        // Of the foreign cell only the amount part takes the colour; its lower half is always
        // drawn with black lines.
        ForeignCell(v)->AmountCell()->SetBorderColor(c);
    }
    for (TKivVoucherEdit* t : {debitTotal_, creditTotal_})
        t->SetBorderColor(c);
    debitHeader_->SetBorderColor(c);
    creditHeader_->SetBorderColor(c);
    update();
}

void TVLAccountGrid::SetBKColor(const QColor& c)
{
    if (c == bkColor_)
        return;
    // Stored before the cells are touched: the summary and subject cells get only a repaint here,
    // while the money cells are handed the colour.
    bkColor_ = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    for (int v = 1; v <= kVisibleRows; ++v) {
        SummaryCell(v)->update();
        SubjectCell(v)->update();
        DebitCell(v)->SetColor(c);
        CreditCell(v)->SetColor(c);
        ForeignCell(v)->AmountCell()->SetColor(c);
    }
    for (TKivVoucherEdit* t : {debitTotal_, creditTotal_})
        t->SetColor(c);
    debitHeader_->SetColor(c);
    creditHeader_->SetColor(c);
    update();
}

// One cell can answer for all, because the setters below give every money cell, total and header
// the same colour.
QColor TVLAccountGrid::SpliterColor() const { return DebitCell(1)->SpliterColor(); }
QColor TVLAccountGrid::KiloBitColor() const { return DebitCell(1)->KiloBitColor(); }
QColor TVLAccountGrid::DecimalColor() const { return DebitCell(1)->DecimalColor(); }

// Makes a setter that passes one colour to each part that draws digit columns, so the rules and
// separators match from the header down to the totals.
#define PASS_COLOUR(Name)                                            \
    void TVLAccountGrid::Set##Name(const QColor& c)                  \
    {                                                                \
        for (int v = 1; v <= kVisibleRows; ++v) {                    \
            DebitCell(v)->Set##Name(c);                              \
            CreditCell(v)->Set##Name(c);                             \
            ForeignCell(v)->AmountCell()->Set##Name(c);              \
        }                                                            \
        debitTotal_->Set##Name(c);                                   \
        creditTotal_->Set##Name(c);                                  \
        debitHeader_->Set##Name(c);                                  \
        creditHeader_->Set##Name(c);                                 \
    }
PASS_COLOUR(SpliterColor)
PASS_COLOUR(KiloBitColor)
PASS_COLOUR(DecimalColor)
#undef PASS_COLOUR

void TVLAccountGrid::SetCaptionFont(const QFont& f)
{
    captionFont_ = f;
    setFont(f);
    for (QLabel* l : {debitCaption_, lendCaption_, abstractCaption_, subjectCaption_, outMoneyCaption_, totalCaption_})
        l->setFont(f);
    // The captions are placed anew because their size changes with the font.
    PlaceCaptions();
}

// Makes a setter that ignores sizes below 1 and values that change nothing, so LayoutControls runs
// only for a real change.
#define LAYOUT_SETTER(Name, member)              \
    void TVLAccountGrid::Set##Name(int v)        \
    {                                            \
        if (v < 1 || v == member)                \
            return;                              \
        member = v;                              \
        LayoutControls();                        \
    }
LAYOUT_SETTER(DefaultRowHeight, rowHeight_)
LAYOUT_SETTER(AbstractWidth, abstractWidth_)
LAYOUT_SETTER(SubjectWidth, subjectWidth_)
LAYOUT_SETTER(MoneyWidth, moneyWidth_)
#undef LAYOUT_SETTER

#define CAPTION_SETTER(Name, member, label)              \
    void TVLAccountGrid::Set##Name(const QString& t)     \
    {                                                    \
        if (t == member)                                 \
            return;                                      \
        member = t;                                      \
        label->setText(t);                               \
        PlaceCaptions();                                 \
    }
CAPTION_SETTER(TotalText, totalText_, totalCaption_)
CAPTION_SETTER(SubjectText, subjectText_, subjectCaption_)
CAPTION_SETTER(AbstractText, abstractText_, abstractCaption_)
CAPTION_SETTER(DebitText, debitText_, debitCaption_)
CAPTION_SETTER(LendText, lendText_, lendCaption_)
#undef CAPTION_SETTER

void TVLAccountGrid::SetLabelColor(const QColor& c)
{
    labelColor_ = c;
    UpdateItemLabels();
    update();
}

void TVLAccountGrid::SetNewFormat(bool on)
{
    newFormat_ = on;
    LayoutControls();
    UpdateItemLabels();
}

void TVLAccountGrid::SetNeedQty(bool on)
{
    needQty_ = on;
    UpdateItemLabels();
    update();
}

void TVLAccountGrid::SetNeedTicket(bool on)
{
    needTicket_ = on;
    UpdateItemLabels();
    update();
}

void TVLAccountGrid::SetReadOnly(bool on)
{
    readOnly_ = on;
    // The summary and subject texts are typed in the shared editor, so locking it covers both
    // columns; the money cells each have their own switch.
    editor_->SetReadOnly(on);
    for (int v = 1; v <= kVisibleRows; ++v) {
        DebitCell(v)->SetReadOnly(on);
        CreditCell(v)->SetReadOnly(on);
        ForeignCell(v)->SetReadOnly(on);
    }
    debitTotal_->SetReadOnly(on);
    creditTotal_->SetReadOnly(on);
}

void TVLAccountGrid::SetOutMoney(bool on)
{
    outMoney_ = on;
    // The label stays in place with an empty text when the column is off.
    outMoneyCaption_->setText(on ? QStringLiteral("外　币") : QString());
}

QString TVLAccountGrid::EditText() const { return editor_->Text(); }
void TVLAccountGrid::SetEditText(const QString& text) { editor_->SetText(text); }

// These accessors return the link's own handler by reference, so assigning to the result binds the
// link directly and the grid keeps no copy.
TNotifyEvent& TVLAccountGrid::OnItemClick() { return links_[ilItem]->OnClick; }
TNotifyEvent& TVLAccountGrid::OnDepClick() { return links_[ilDep]->OnClick; }
TNotifyEvent& TVLAccountGrid::OnPersonClick() { return links_[ilPerson]->OnClick; }
TNotifyEvent& TVLAccountGrid::OnClientClick() { return links_[ilBType]->OnClick; }
TNotifyEvent& TVLAccountGrid::OnYeWuClick() { return links_[ilYeWu]->OnClick; }
TNotifyEvent& TVLAccountGrid::OnQtyClick() { return links_[ilQty]->OnClick; }
TNotifyEvent& TVLAccountGrid::OnPriceClick() { return links_[ilPrice]->OnClick; }
TNotifyEvent& TVLAccountGrid::OnTicketClick() { return links_[ilTicket]->OnClick; }
TNotifyEvent& TVLAccountGrid::OnDateClick() { return links_[ilDate]->OnClick; }

// ---- what the lines' changes show ------------------------------------------------------------

void TVLAccountGrid::CellStored(int row, int col)
{
    // Relies on the enum order: the columns from vcQty to vcBTypeKind are those shown in the
    // links, not in cells.
    if (col >= vcQty && col <= vcBTypeKind) {
        if (row == currentRow_)  // the links show the current line only
            ShowLineItems();
        return;
    }
    // A change of the flag is handled in RowFlagChanged, which refreshes the rows.
    if (col == vcRowFlag)
        return;
    RedisplayRow(row, col);
}

void TVLAccountGrid::TotalsChanged() { ShowTotals(); }

void TVLAccountGrid::ShowTotals()
{
    const bool was = redisplaying_;
    redisplaying_ = true;
    debitTotal_->SetValue(GetDebitTotal());
    creditTotal_->SetValue(GetLendTotal());
    // Puts back the earlier value rather than false, so a call from within a longer redisplay does
    // not end it too soon.
    redisplaying_ = was;
}

void TVLAccountGrid::RowFlagChanged(int row)
{
    if (LineVisible(row))
        RefreshRows();
}

void TVLAccountGrid::RowCountChanged()
{
    const int n = RowCount();
    bool topMoved = false;
    if (currentRow_ > n)
        currentRow_ = n;
    // The window follows the current line upwards. With topRow_ at 6 and currentRow_ at 8, a drop
    // to 4 lines sets both to 4.
    if (currentRow_ < topRow_) {
        topRow_ = currentRow_;
        topMoved = true;
    }
    if (topMoved) {
        // A moved window puts other lines into the cells, so all are refreshed; otherwise it is
        // enough to switch rows on or off.
        RefreshRows();
    } else {
        for (int v = 1; v <= kVisibleRows; ++v) {
            const int line = topRow_ + v - 1;
            const bool exists = line <= n;
            // Only a row that was still enabled is cleared, which is done once, as its line goes.
            // This must come before EnableVisualRow, which changes the state tested here.
            if (!exists && SummaryCell(v)->isEnabled())
                for (int col : {vcAbstract, vcSubjectName, vcDebit, vcLend, vcOutAmount})
                    ClearVisualCell(line, col);
            EnableVisualRow(v, exists);
        }
        UpdateReadOnlyState();
    }
    UpdateScrollBar();
}

void TVLAccountGrid::RowInserted(int row)
{
    // In the summary and subject columns the editor still holds the text of the line that has just
    // moved down; emptied, it fits the new line.
    if (row == currentRow_ && (currentCol_ == 1 || currentCol_ == 2))
        editor_->SetText(QString());
    UpdateScrollBar();
    RefreshRows();
    ShowLineItems();
}

void TVLAccountGrid::RowDeleted(int row, bool removed)
{
    if (!removed) {
        const bool topMoved = topRow_ != 1;
        currentRow_ = 1;
        topRow_ = 1;
        if (topMoved)
            RefreshRows();
        ShowLineItems();
        return;
    }
    // A deletion below the last visible line moves nothing on screen, so the current position and
    // the focus are left alone.
    if (row <= topRow_ + kVisibleRows - 1) {
        if (currentRow_ >= row && currentRow_ >= 2)
            --currentRow_;
        if (currentRow_ < topRow_)
            --topRow_;
        RefreshRows();
        FocusCurrentCell();
    }
    // Catches a current line beyond the new end, which the block above does not correct when it
    // was skipped.
    if (currentRow_ > RowCount())
        currentRow_ = RowCount();
    UpdateScrollBar();
    ShowLineItems();
}

// ---- mouse on the grid itself -----------------------------------------------------------------

void TVLAccountGrid::mousePressEvent(QMouseEvent* e)
{
    if (OnMouseDown)
        OnMouseDown(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TVLAccountGrid::mouseMoveEvent(QMouseEvent* e)
{
    // Qt gives Qt::NoButton as the button of a move event, so the handler cannot tell from it
    // which buttons are held.
    if (OnMouseMove)
        OnMouseMove(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TVLAccountGrid::mouseReleaseEvent(QMouseEvent* e)
{
    if (OnMouseUp)
        OnMouseUp(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
    // A click is a left release inside the grid, reported after OnMouseUp; a press dragged out of
    // the grid does not count.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
        OnClick(this);
}
