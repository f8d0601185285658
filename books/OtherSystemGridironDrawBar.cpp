/*
 * Draws a grid of figures as a bar chart and shows it in a window. In the grid, row 0 holds the
 * series names, row 1 their colours and the rows from 2 on one category each, with its label in
 * column 0. DrawBarChart measures the layout once and passes it to the steps that paint grid, bars
 * and legend, so all of them share one scale. The picture is made at screen size and stretched to
 * the window; resizing moves the buttons but does not draw again.
 */
#include "books/OtherSystemGridironDrawBar.h"

#include "books/core/BarChartScale.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <optional>

namespace {

const QColor kBackground(0xF3, 0xDB, 0xCB);  // $CBDBF3
const QColor kGridGray(0x80, 0x80, 0x80);

// A TColor ($00BBGGRR) as a colour.
QColor FromTColor(qint64 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Empty cells and texts give no value, which callers keep apart from 0. Grouped digits such as
// 1,234 do not count as a number either.
std::optional<double> NumberIn(const QString& cell)
{
    bool ok = false;
    const double value = cell.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Where everything of the drawing lies, in surface pixels.
struct TGeometry {
    int W, H, N, S;
    double Category, PixelsPerUnit, ZeroLine;
    int Bar;
    TBarChartScale Scale;
};

// Needs at least three rows and two columns, since it divides by both N and S. The plot keeps 80
// pixels free on the left, 120 on the right, 40 above and 50 below.
TGeometry Measure(const TStringExGrid& data, const QSize& surface)
{
    TGeometry g{};
    g.W = surface.width();
    g.H = surface.height();
    g.N = data.RowCount() - 2;
    g.S = data.ColCount() - 1;
    g.Category = double(g.W - 200) / g.N;
    // The bars of a category share half its width: 1000 pixels with 4 categories and 2 series give
    // a category of 200 and bars of 50.
    g.Bar = int(std::lround(g.Category / g.S / 2));
    // Both start at 0, so the range handed to the scale includes zero even when the figures all
    // have one sign.
    double largest = 0, smallest = 0;
    for (int row = 2; row < data.RowCount(); ++row)
        for (int s = 1; s <= g.S; ++s)
            if (const auto value = NumberIn(data.Cells(s, row))) {
                largest = std::max(largest, *value);
                smallest = std::min(smallest, *value);
            }
    g.Scale = BarChartScale(largest, smallest);
    g.PixelsPerUnit = (g.H - 90) / (g.Scale.Top - g.Scale.Bottom);
    // With a height of 690 and a scale from -20 to 100, the 600 pixels of the plot give 5 a unit,
    // and zero lies at 690 - 50 - 20 * 5 = 540.
    g.ZeroLine = g.H - 50 - (0 - g.Scale.Bottom) * g.PixelsPerUnit;
    return g;
}

void DrawGridAndScale(QPainter& p, const TStringExGrid& data, const TGeometry& g, bool gridLines)
{
    const QPen dotted(kGridGray, 1, Qt::DotLine);
    if (gridLines) {
        p.setPen(dotted);
        for (int i = 1; i <= g.N; ++i) {
            const int x = int(std::lround((i - 1) * g.Category + 80));
            p.drawLine(x, g.H - 50, x, 40);
        }
    }
    p.setPen(Qt::black);
    const QFontMetrics metrics = p.fontMetrics();
    for (int i = 1; i <= g.N; ++i) {
        const QString label = data.Cells(0, i + 1);
        if (label.isEmpty())
            continue;
        // Centres the label within its category: a label of 60 pixels in a category of 200 starts
        // 70 pixels in.
        const int x = int(std::lround((i - 1) * g.Category + 80 + (g.Category - metrics.horizontalAdvance(label)) / 2));
        p.drawText(x, g.H - 46 + metrics.ascent(), label);
    }
    // Eleven marks from the top down, so the value falls as k grows. On a scale from -20 to 100 at
    // height 690, k = 5 stands at y 340 and reads 5 * 120 / 10 - 20 = 40.
    for (int k = 0; k <= 10; ++k) {
        const int y = int(std::lround(k * (g.H - 90) / 10.0)) + 40;
        if (gridLines) {
            p.setPen(dotted);
            p.drawLine(80, y, g.W - 120, y);
        }
        p.setPen(Qt::black);
        const double value = (10 - k) * (g.Scale.Top - g.Scale.Bottom) / 10 + g.Scale.Bottom;
        const QString text = ScaleMarkText(value);
        p.drawText(QRect(0, y - metrics.height() / 2, 78, metrics.height()), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    // The frame is drawn after the dotted lines so that it covers them at the edges; the value
    // axis gets the thicker pen.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(80, 40, 80, g.H - 50);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(80, g.H - 50, g.W - 120, g.H - 50);
    p.drawLine(80, 40, g.W - 120, 40);
    p.drawLine(g.W - 120, 40, g.W - 120, g.H - 50);
}

QColor SeriesColour(const TStringExGrid& data, int series)
{
    const auto value = NumberIn(data.Cells(series, 1));
    // A series without a number in its colour cell is drawn black.
    return FromTColor(value ? qint64(*value) : 0);
}

// The bars stand on the zero line, those of a category side by side in the middle half of it;
// a bar under 2 pixels high is left out.
void DrawBars(QPainter& p, const TStringExGrid& data, const TGeometry& g)
{
    p.setPen(QPen(Qt::black, 1));
    for (int s = 1; s <= g.S; ++s) {
        p.setBrush(SeriesColour(data, s));
        for (int i = 1; i <= g.N; ++i) {
            const auto value = NumberIn(data.Cells(s, i + 1));
            if (!value)
                continue;
            const int h = int(std::lround(*value * g.PixelsPerUnit));
            if (std::abs(h) < 2)
                continue;
            // The first quarter of the category stays empty. With categories of 200 and bars of
            // 50, the second bar of the second category starts at 200 + 50 + 80 + 50 = 380.
            const int x = int(std::lround((i - 1) * g.Category + g.Category / 4 + 80 + (s - 1) * g.Bar));
            const int y0 = int(std::lround(g.ZeroLine));
            // A negative height reaches below the zero line, so the ends are put in order first.
            // At 5 pixels a unit with zero at 540, 30 spans 390 to 540 and -10 spans 540 to 590.
            p.drawRect(QRect(QPoint(x, std::min(y0 - h, y0)), QPoint(x + g.Bar, std::max(y0 - h, y0))));
        }
    }
}

void DrawLegend(QPainter& p, const TStringExGrid& data, const TGeometry& g)
{
    const int F = QFontInfo(p.font()).pixelSize();  // the font's height in pixels
    // Each series takes two font heights, the same amount by which y advances in the loop below.
    const int boxHeight = 2 * F * g.S;
    p.setPen(Qt::NoPen);
    p.setBrush(kGridGray);
    // The shadow goes first, 4 pixels right and down, so that the box painted next covers all but
    // its edge.
    p.drawRect(QRect(QPoint(g.W - 108, 44), QPoint(g.W - 20, 44 + boxHeight)));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kBackground);
    p.drawRect(QRect(QPoint(g.W - 112, 40), QPoint(g.W - 24, 40 + boxHeight)));
    int y = 40 - p.font().pointSize() / 2;
    for (int s = 1; s <= g.S; ++s) {
        y += F;
        p.setPen(Qt::NoPen);
        p.setBrush(SeriesColour(data, s));
        p.drawRect(QRect(QPoint(g.W - 108, y), QPoint(g.W - 100, y + 12)));
        p.setPen(Qt::black);
        // drawText takes the baseline, hence the ascent added to bring the top of the text level
        // with the colour patch.
        p.drawText(g.W - 92, y + p.fontMetrics().ascent(), data.Cells(s, 0));
        y += F;
    }
}

}  // namespace

QImage DrawBarChart(const TStringExGrid& data, const QSize& surface, int windowWidth, bool gridLines)
{
    QImage image(surface, QImage::Format_RGB32);
    image.fill(kBackground);
    // Too small a grid gives the plain background; going on would divide by zero in Measure.
    if (data.RowCount() < 3 || data.ColCount() < 2)
        return image;
    QPainter p(&image);
    QFont font(QStringLiteral("宋体"));
    // Enlarges the font by the factor by which the picture will shrink in the window, to look like
    // 10 points there: 1920 over 1728 gives 11. The lower bounds keep a zero width from dividing
    // and the size above zero.
    font.setPointSize(std::max(1, int(std::lround(10.0 * surface.width() / std::max(1, windowWidth)))));
    p.setFont(font);
    const TGeometry g = Measure(data, surface);
    DrawGridAndScale(p, data, g, gridLines);
    DrawBars(p, data, g);
    DrawLegend(p, data, g);
    return image;
}

TfrmDraw::TfrmDraw(const TStringExGrid& data, QWidget* owner) : TfrmBaseEditForm(owner), Data(data)
{
    TWindowBuilder<TfrmDraw> b(this);
    b.Window("frmDraw", QString());
    BackImg = b.Add<QLabel>(this, "BackImg");
    // Stretches the picture to the label, which PlaceButtons keeps as large as the window.
    BackImg->setScaledContents(true);
    // The picture covers the whole window, so nothing is wiped before it is painted.
    BackImg->setAttribute(Qt::WA_OpaquePaintEvent);
    GridBtn = b.Add<QPushButton>(this, "GridBtn", QStringLiteral("显示格栅"), {0, 0, 75, 25}, &TfrmDraw::GridBtnClick);
    GridBtn->setCheckable(true);
    GridBtn->setChecked(true);
    CloseBtn = b.Add<QPushButton>(this, "CloseBtn", QStringLiteral("关闭"), {0, 0, 75, 25}, [this] { accept(); });
    setMinimumSize(480, 360);
    // Near the screen's size, so that the drawing (made as large as the screen and shown
    // stretched) keeps its texts at about their own size.
    const QScreen* screen = QApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() * 0.9 : QSize(640, 480);
    resize(available.expandedTo(minimumSize()));
    setSizeGripEnabled(true);
    FormCreate();
}

void TfrmDraw::Draw()
{
    const QScreen* screen = QApplication::primaryScreen();
    const QSize surface = screen ? screen->geometry().size() : QSize(1024, 768);
    // The font size follows the window's width at this moment; after a later resize the texts
    // stretch with the picture until the next Draw.
    Picture = DrawBarChart(Data, surface, width(), GridLines);
    BackImg->setPixmap(QPixmap::fromImage(Picture));
}

void TfrmDraw::GridBtnClick()
{
    // The button has already toggled when its click arrives, so its state is the new one.
    GridLines = GridBtn->isChecked();
    Draw();
}

void TfrmDraw::PlaceButtons()
{
    BackImg->setGeometry(rect());
    // Both buttons hang from the lower right corner: in a window of 480 by 360, buttons of 75 by
    // 25 stand at x 389, with y 315 for CloseBtn and 280 for GridBtn.
    const int left = width() - CloseBtn->width() - 16;
    CloseBtn->move(left, height() - CloseBtn->height() - 20);
    GridBtn->move(left, CloseBtn->y() - GridBtn->height() - 10);
    // The picture fills the window, so the buttons have to be lifted above it to stay visible and
    // clickable.
    CloseBtn->raise();
    GridBtn->raise();
}

void TfrmDraw::resizeEvent(QResizeEvent* event)
{
    TfrmBaseEditForm::resizeEvent(event);
    PlaceButtons();
}

void TfrmDraw::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    PlaceButtons();
    TfrmBaseEditForm::showEvent(event);
}

void ShowDraw(const TStringExGrid& data, const QString& title)
{
    // Without a category or a series no window opens and no message appears.
    if (data.RowCount() < 3 || data.ColCount() < 2)
        return;
    TfrmDraw painter(data, QApplication::activeWindow());
    painter.setWindowTitle(title);
    // Drawn before the dialog runs, since showing the window only places it and its buttons.
    painter.Draw();
    ExecModal(painter);
}
