/*
 * Edits a print template with the mouse and a row of controls. The canvas paints the document and
 * turns mouse gestures into changes of it, then signals the dialog, which reloads its controls and
 * the list of unbound fields; edits made in the controls go straight into the document and end in
 * a repaint. Canvas and dialog work through plain pointers on the document inside the attached
 * report, so there is no working copy: an edit takes effect at once, and saving only writes the
 * result out. Until a report is attached, the editing actions return without doing anything.
 */
#include "controls/print/PrintDesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "controls/print/PrintModal.h"
#include "controls/print/PrintReport.h"
#include "controls/print/PrintRender.h"

namespace {
// Measured inward from a cell's right and bottom edges. It is also the distance a press must
// exceed before its release counts as a move.
constexpr int kGrip = 3;  // pixels around an edge that grab it

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default, so without this Enter in the text field would
    // press one of them.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TReportCanvas::TReportCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportCanvas"));
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void TReportCanvas::SetDocument(TReportDocument* doc)
{
    doc_ = doc;
    UpdateSize();
    update();
}

// Fits the canvas to the widest line and the summed line heights. It must run after each change of
// widths, heights or lines, because the scroll area takes its range from the canvas size.
void TReportCanvas::UpdateSize()
{
    int w = 200, h = 100;
    if (doc_) {
        for (const TReportLine& line : doc_->Lines)
            w = qMax(w, line.Width());
        h = LineTop(int(doc_->Lines.size()));
    }
    // The height gets one margin only, since LineTop already counts the top one: lines of 20 and
    // 30 give LineTop(2) = 60 and a canvas 70 high.
    setMinimumSize(w + 2 * kMargin, h + kMargin);
    resize(minimumSize());
}

// Passing the number of lines gives the bottom edge of the last line, which UpdateSize relies on.
// Without a document the result is just the margin.
int TReportCanvas::LineTop(int line) const
{
    int y = kMargin;
    for (int l = 0; doc_ && l < line && l < doc_->Lines.size(); ++l)
        y += doc_->Lines[l].Height;
    return y;
}

// Needs a document and an existing position; neither is checked. The height is that of the cell's
// own line, so a cell spanning several lines must be extended by the caller, as paintEvent does.
QRect TReportCanvas::CellRect(TCellPos pos) const
{
    const TReportLine& line = doc_->Lines[pos.Line];
    int x = kMargin;
    for (int c = 0; c < pos.Cell; ++c)
        x += line.Cells[c].Width;
    return QRect(x, LineTop(pos.Line), line.Cells[pos.Cell].Width, line.Height);
}

// Walks lines and then cells with the same running sums that place them on screen. The ranges are
// half open, so a pixel on a shared boundary belongs to the next cell. On false, pos is left
// untouched.
bool TReportCanvas::CellAt(QPoint point, TCellPos& pos) const
{
    if (!doc_)
        return false;
    int y = kMargin;
    for (int l = 0; l < doc_->Lines.size(); ++l) {
        const TReportLine& line = doc_->Lines[l];
        if (point.y() >= y && point.y() < y + line.Height) {
            int x = kMargin;
            for (int c = 0; c < line.Cells.size(); ++c) {
                if (point.x() >= x && point.x() < x + line.Cells[c].Width) {
                    pos = {l, c};
                    return true;
                }
                x += line.Cells[c].Width;
            }
            // The point lies in this line but beside its cells; no other line can contain it.
            return false;
        }
        y += line.Height;
    }
    return false;
}

TCellPos TReportCanvas::DropPosition(QPoint point) const
{
    int y = kMargin;
    for (int l = 0; l < doc_->Lines.size(); ++l) {
        const TReportLine& line = doc_->Lines[l];
        if (point.y() < y + line.Height) {
            int x = kMargin, c = 0;
            for (; c < line.Cells.size(); ++c) {
                if (point.x() < x + line.Cells[c].Width / 2)
                    break;
                x += line.Cells[c].Width;
            }
            return {l, c};
        }
        y += line.Height;
    }
    // Below the last line the position names a line that does not exist yet, so MoveCell receives
    // a line index equal to the line count.
    return {int(doc_->Lines.size()), 0};
}

void TReportCanvas::paintEvent(QPaintEvent*)
{
    if (!doc_)
        return;
    QPainter painter(this);
    const QList<TCellPos>& selected = doc_->Selection();
    for (int l = 0; l < doc_->Lines.size(); ++l) {
        const TReportLine& line = doc_->Lines[l];
        for (int c = 0; c < line.Cells.size(); ++c) {
            const TReportCell& cell = line.Cells[c];
            QRect r = CellRect({l, c});
            if (cell.Covered)
                continue;
            // A spanning cell grows over the lines below it, stopping at the document's end if
            // RowSpan reaches further. The cells it hides are marked Covered and were skipped
            // above.
            for (int s = 1; s < cell.RowSpan && l + s < doc_->Lines.size(); ++s)
                r.setHeight(r.height() + doc_->Lines[l + s].Height);
            if (cell.Background.isValid())
                painter.fillRect(r, cell.Background);
            painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0, Qt::DotLine));
            // drawRect puts its right and bottom lines one pixel outside the rectangle, so it is
            // shrunk to keep the outline inside the cell.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            QFont font(cell.Font.Family);
            // Converts points to pixels at 96 per inch, so 9 points become 12 pixels. Qt rejects
            // pixel sizes of zero or less, hence the lower bound.
            font.setPixelSize(qMax(1, cell.Font.Size * 96 / 72));
            font.setBold(cell.Font.Bold);
            painter.setFont(font);
            // Text starting with "=" is bound to a field, and the colour sets it apart from fixed
            // text.
            painter.setPen(cell.Text.startsWith(QLatin1Char('=')) ? QColor(Qt::darkBlue) : QColor(Qt::black));
            painter.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, cell.Text);
            // Painted last and mostly transparent, so the cell's text stays readable under the
            // highlight.
            if (selected.contains(TCellPos{l, c}))
                painter.fillRect(r, QColor(0x33, 0x66, 0xCC, 0x40));
        }
    }
}

// Decides by the place of the press what the drag will do, and records the starting point and size
// that the move and release handlers work from.
void TReportCanvas::mousePressEvent(QMouseEvent* event)
{
    if (!doc_ || event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    pressPoint_ = p;
    drag_ = Drag::None;
    TCellPos pos;
    if (!CellAt(p, pos)) {
        doc_->ClearSelection();
        emit SelectionChanged();
        update();
        return;
    }
    const QRect r = CellRect(pos);
    // The right edge is tested first, so the bottom right corner changes the width. A cell at x =
    // 10 that is 100 wide has right() = 109 and is grabbed from x = 106 on.
    if (p.x() >= r.right() - kGrip) {
        drag_ = Drag::Width;
        startSize_ = r.width();
    } else if (p.y() >= r.bottom() - kGrip) {
        drag_ = Drag::Height;
        startSize_ = r.height();
    } else {
        drag_ = Drag::Move;
    }
    // The cell is kept from the press, because the pointer may leave it while the drag goes on.
    dragCell_ = pos;
    dragLine_ = pos.Line;
    doc_->SelectCell(pos.Line, pos.Cell);
    emit SelectionChanged();
    update();
}

void TReportCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking also delivers moves with no button down, and those must not change the
    // document.
    if (!doc_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->position().toPoint();
    if (drag_ == Drag::Width) {
        // The new size is the size at the press plus the whole distance travelled, so rounding or
        // limits at one step do not build up. A width of 80 pressed at x = 88 and dragged to x =
        // 100 asks for 92.
        doc_->SetCellWidth(dragCell_.Line, dragCell_.Cell, startSize_ + p.x() - pressPoint_.x());
    } else if (drag_ == Drag::Height) {
        doc_->SetLineHeight(dragLine_, startSize_ + p.y() - pressPoint_.y());
    } else {
        // A cell being moved changes nothing until the button is released.
        return;
    }
    UpdateSize();
    update();
    emit DocumentChanged();
}

void TReportCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!doc_ || event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    // The horizontal and vertical distances are added: 2 and 1 pixels make 3 and remain a click, 2
    // and 2 make 4 and move the cell.
    if (drag_ == Drag::Move && (p - pressPoint_).manhattanLength() > kGrip) {
        doc_->MoveCell(dragCell_, DropPosition(p));
        UpdateSize();
        emit DocumentChanged();
        emit SelectionChanged();
    } else if (drag_ == Drag::Width || drag_ == Drag::Height) {
        doc_->SelectCell(dragCell_.Line, dragCell_.Cell);
    }
    drag_ = Drag::None;
    update();
}

// Builds the window and connects it. User edits are taken from signals that program changes do not
// raise, wherever Qt offers one, so that SelectionChanged can fill the controls without writing
// back into the document.
TfrmDesignel::TfrmDesignel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDesignel"));
    setWindowTitle(QStringLiteral("打印样式设计"));
    resize(1000, 680);

    btnSave = MakeButton(this, "btnSave", QStringLiteral("保存"));
    cbxFields = new QComboBox(this);
    cbxFields->setObjectName(QStringLiteral("cbxFields"));
    cbxFields->setMinimumWidth(200);
    btnAddField = MakeButton(this, "btnAddField", QStringLiteral("添加字段"));
    btnDeleteField = MakeButton(this, "btnDeleteField", QStringLiteral("删除"));
    btnAddLine = MakeButton(this, "btnAddLine", QStringLiteral("插入行"));
    btnDeleteLine = MakeButton(this, "btnDeleteLine", QStringLiteral("删除行"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("关闭"));
    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnSave, cbxFields, btnAddField, btnDeleteField,
                                                      btnAddLine, btnDeleteLine})
        tools->addWidget(w);
    tools->addStretch();
    tools->addWidget(btnClose);

    // Created without a parent because setWidget hands it to the scroll area, which then owns it.
    ReportCanvas = new TReportCanvas;
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidget(ReportCanvas);
    // The canvas sets its own size in UpdateSize; a resizable area would stretch it to the
    // viewport.
    ScrollBox->setWidgetResizable(false);

    auto* side = new QVBoxLayout;
    auto* unboundCaption = new QLabel(QStringLiteral("数据中没有的字段："), this);
    unboundCaption->setObjectName(QStringLiteral("lblUnboundFields"));
    lstUnboundFields = new QListWidget(this);
    lstUnboundFields->setObjectName(QStringLiteral("lstUnboundFields"));
    lstUnboundFields->setMaximumWidth(220);
    side->addWidget(unboundCaption);
    side->addWidget(lstUnboundFields);

    auto* body = new QHBoxLayout;
    body->addWidget(ScrollBox, 1);
    body->addLayout(side);

    auto* textRow = new QHBoxLayout;
    auto* textCaption = new QLabel(QStringLiteral("内容："), this);
    edtCellText = new QLineEdit(this);
    edtCellText->setObjectName(QStringLiteral("edtCellText"));
    textRow->addWidget(textCaption);
    textRow->addWidget(edtCellText, 1);
    cbxBand = new QComboBox(this);
    cbxBand->setObjectName(QStringLiteral("cbxBand"));
    // In the order of TBand.
    cbxBand->addItems({QStringLiteral("标题"), QStringLiteral("页头"), QStringLiteral("明细"),
                       QStringLiteral("合计"), QStringLiteral("页脚")});
    textRow->addWidget(new QLabel(QStringLiteral("区域："), this));
    textRow->addWidget(cbxBand);
    spnFontSize = new QSpinBox(this);
    spnFontSize->setObjectName(QStringLiteral("spnFontSize"));
    spnFontSize->setRange(5, 72);
    chkBold = new QCheckBox(QStringLiteral("粗体"), this);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    cbxAlign = new QComboBox(this);
    cbxAlign->setObjectName(QStringLiteral("cbxAlign"));
    // The index is cast to THAlign and back, so the entries must stay in the order of that enum.
    cbxAlign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    chkFrame = new QCheckBox(QStringLiteral("边框"), this);
    chkFrame->setObjectName(QStringLiteral("chkFrame"));
    textRow->addWidget(new QLabel(QStringLiteral("字号："), this));
    for (QWidget* w : std::initializer_list<QWidget*>{spnFontSize, chkBold, cbxAlign, chkFrame})
        textRow->addWidget(w);

    auto* root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addLayout(body, 1);
    root->addLayout(textRow);

    connect(ReportCanvas, &TReportCanvas::SelectionChanged, this, &TfrmDesignel::SelectionChanged);
    connect(ReportCanvas, &TReportCanvas::DocumentChanged, this, &TfrmDesignel::RefreshUnbound);
    connect(edtCellText, &QLineEdit::textEdited, this, &TfrmDesignel::CellTextEdited);
    // The band belongs to the line, so this changes every cell beside the selected one as well.
    connect(cbxBand, &QComboBox::activated, this, [this](int band) {
        EditSelected([this, band](TReportCell&, TCellPos pos) { report_->Document.Lines[pos.Line].Band = TBand(band); });
    });
    // valueChanged also fires on setValue, which is why SelectionChanged blocks this control's
    // signals while it loads a cell.
    connect(spnFontSize, &QSpinBox::valueChanged, this, [this](int size) {
        EditSelected([size](TReportCell& c, TCellPos) { c.Font.Size = size; });
    });
    connect(chkBold, &QCheckBox::clicked, this, [this](bool bold) {
        EditSelected([bold](TReportCell& c, TCellPos) { c.Font.Bold = bold; });
    });
    connect(cbxAlign, &QComboBox::activated, this, [this](int align) {
        EditSelected([align](TReportCell& c, TCellPos) { c.HAlign = THAlign(align); });
    });
    connect(chkFrame, &QCheckBox::clicked, this, [this](bool framed) {
        EditSelected([this, framed](TReportCell&, TCellPos pos) {
            report_->Document.SetAllSides(pos.Line, pos.Cell, framed ? TPenStyle::psSolid : TPenStyle::psNone);
        });
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveReport(); });
    connect(btnAddField, &QPushButton::clicked, this, [this] { AddField(cbxFields->currentText()); });
    connect(btnDeleteField, &QPushButton::clicked, this, &TfrmDesignel::DeleteSelected);
    connect(btnAddLine, &QPushButton::clicked, this, [this] {
        if (!report_)
            return;
        TReportDocument& doc = report_->Document;
        // With a selection the index is that of the first selected cell's line; with none it is
        // the line count, which appends.
        const int at = doc.Selection().isEmpty() ? int(doc.Lines.size()) : doc.Selection().first().Line;
        doc.InsertLine(at);
        ReportCanvas->UpdateSize();
        ReportCanvas->update();
    });
    connect(btnDeleteLine, &QPushButton::clicked, this, [this] {
        if (!report_ || report_->Document.Selection().isEmpty())
            return;
        report_->Document.DeleteLine(report_->Document.Selection().first().Line);
        ReportCanvas->UpdateSize();
        ReportCanvas->update();
        // The controls may still show a cell of the deleted line, and its fields may have been the
        // unbound ones, so both are reloaded.
        SelectionChanged();
        RefreshUnbound();
    });
    // Closing does not save; unsaved edits stay in the report's document.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// The report is only pointed to, so it must outlive the attachment or be detached with null. The
// field list is read here once; datasets added to the report later appear after attaching again.
void TfrmDesignel::AttachReport(TPrintReport* report)
{
    report_ = report;
    ReportCanvas->SetDocument(report ? &report->Document : nullptr);
    cbxFields->clear();
    if (report)
        cbxFields->addItems(report->DataSets.FieldNames());
    SelectionChanged();
    RefreshUnbound();
}

void TfrmDesignel::ClearSelection()
{
    if (report_)
        report_->Document.ClearSelection();
    ReportCanvas->update();
}

void TfrmDesignel::RefreshUnbound()
{
    lstUnboundFields->clear();
    if (!report_)
        return;
    // A renderer is built for this one question, so the list reflects the document and datasets as
    // they are now.
    lstUnboundFields->addItems(TReportRenderer(report_->Document, report_->DataSets).UnboundFields());
}

// Loads the controls from the selected cell. They are enabled for exactly one selected cell, the
// same condition under which the edit methods act.
void TfrmDesignel::SelectionChanged()
{
    const bool one = report_ && report_->Document.Selection().size() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{edtCellText, cbxBand, spnFontSize, chkBold, cbxAlign, chkFrame})
        w->setEnabled(one);
    if (one) {
        const TCellPos pos = report_->Document.Selection().first();
        const TReportCell& cell = report_->Document.Cell(pos.Line, pos.Cell);
        const QSignalBlocker quiet(spnFontSize);
        edtCellText->setText(cell.Text);
        cbxBand->setCurrentIndex(int(report_->Document.Lines[pos.Line].Band));
        spnFontSize->setValue(cell.Font.Size);
        chkBold->setChecked(cell.Font.Bold);
        cbxAlign->setCurrentIndex(int(cell.HAlign));
        // A cell framed on some sides only shows as unchecked, and ticking the box then frames all
        // four.
        chkFrame->setChecked(cell.Left.Style != TPenStyle::psNone && cell.Top.Style != TPenStyle::psNone
                             && cell.Right.Style != TPenStyle::psNone && cell.Bottom.Style != TPenStyle::psNone);
    } else {
        edtCellText->clear();
    }
}

// Only repaints: the edits passed in change neither a cell's text nor its size, so the canvas size
// and the unbound list stay valid. An edit that did would need those refreshed too.
void TfrmDesignel::EditSelected(const std::function<void(TReportCell&, TCellPos)>& edit)
{
    if (!report_ || report_->Document.Selection().size() != 1)
        return;
    const TCellPos pos = report_->Document.Selection().first();
    edit(report_->Document.Cell(pos.Line, pos.Cell), pos);
    ReportCanvas->update();
}

void TfrmDesignel::CellTextEdited(const QString& text)
{
    if (!report_ || report_->Document.Selection().size() != 1)
        return;
    const TCellPos pos = report_->Document.Selection().first();
    report_->Document.Cell(pos.Line, pos.Cell).Text = text;
    ReportCanvas->update();
    // Typing can create, complete or break a field binding, so the list is rebuilt on each edit.
    RefreshUnbound();
}

void TfrmDesignel::AddField(const QString& field)
{
    if (!report_ || field.isEmpty())
        return;
    TReportDocument& doc = report_->Document;
    TReportCell cell;
    cell.Text = QLatin1Char('=') + field;
    if (doc.Selection().size() == 1) {
        const TCellPos pos = doc.Selection().first();
        TReportCell& selected = doc.Cell(pos.Line, pos.Cell);
        cell.Font = selected.Font;
        // The new cell takes half of the selected one, so the line usually keeps its width: 81
        // splits into 41 and 40. The minimum of 10 wins for narrow cells, and 12 becomes 10 and
        // 10, widening the line.
        cell.Width = qMax(10, selected.Width / 2);
        selected.Width = qMax(10, selected.Width - cell.Width);
        // Inserting may move the line's cells in memory, so the reference to the selected cell
        // must not be used from here on.
        doc.InsertCell(pos.Line, pos.Cell + 1, cell);
        doc.SelectCell(pos.Line, pos.Cell + 1);
    } else {
        doc.InsertLine(int(doc.Lines.size()));
        // The width of the line's initial cells is read before they are replaced, so the single
        // new cell fills the same width.
        cell.Width = doc.Lines.last().Width();
        doc.Lines.last().Cells = {cell};
        doc.SelectCell(int(doc.Lines.size()) - 1, 0);
    }
    ReportCanvas->UpdateSize();
    ReportCanvas->update();
    SelectionChanged();
    RefreshUnbound();
}

void TfrmDesignel::DeleteSelected()
{
    if (!report_ || report_->Document.Selection().size() != 1)
        return;
    const TCellPos pos = report_->Document.Selection().first();
    report_->Document.DeleteCell(pos.Line, pos.Cell);
    ReportCanvas->UpdateSize();
    ReportCanvas->update();
    SelectionChanged();
    RefreshUnbound();
}

bool TfrmDesignel::SaveReport()
{
    if (!report_)
        return false;
    try {
        report_->Save();
        // Only template errors become a message and false; other exceptions pass to the caller.
        return true;
    } catch (const ETemplateError& e) {
        PrintWarn(QStringLiteral("提示"), QString::fromUtf8(e.what()));
        return false;
    }
}
