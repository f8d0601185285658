/*
 * Paints push buttons from two sources of state: the Hot and Pressed flags, which the mouse
 * handlers keep in the look object, and Qt's own enabled, down and focus states. A handler changes
 * a flag and asks for a repaint where needed; the paint event then builds the face anew from
 * background, state frame, focus line, border and text, in that order, as later layers cover
 * earlier ones. A resize renews the mask that cuts the corners.
 */
#include "controls/XpButton.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// The product is formed in 64 bits, and half the divisor is added so that a non-negative product
// rounds to the nearest: 255 * 10 / 25 gives 102. A zero divisor gives 0.
int MulDiv(int a, int b, int c) { return c == 0 ? 0 : int((qint64(a) * b + c / 2) / c); }

struct FrameColors {
    QColor outer[4];  // top, right, bottom, left
    QColor inner[4];
};

const FrameColors kHot{{QColor(255, 240, 207), QColor(250, 197, 90), QColor(229, 151, 0), QColor(253, 219, 143)},
                       {QColor(253, 216, 137), QColor(249, 185, 62), QColor(248, 179, 48), QColor(251, 202, 106)}};
const FrameColors kFocus{{QColor(206, 231, 255), QColor(141, 175, 229), QColor(105, 130, 238), QColor(152, 184, 234)},
                         {QColor(188, 212, 246), QColor(139, 173, 228), QColor(137, 173, 228), QColor(139, 173, 228)}};

// Rectangles with exclusive right and bottom edges, as the frame rules give them.
void DrawFrame(QPainter& p, int w, int h, const FrameColors& c)
{
    int l = 1, t = 1, r = w - 2, b = h - 2;
    p.setPen(c.outer[0]);
    p.drawLine(l, t, r - 1, t);
    p.setPen(c.outer[1]);
    p.drawLine(r - 1, t, r - 1, b - 1);
    p.setPen(c.outer[2]);
    p.drawLine(r - 1, b - 1, l, b - 1);
    p.setPen(c.outer[3]);
    p.drawLine(l, b - 1, l, t);
    // The outer ring was drawn at r - 1 and the inner one is drawn at r itself, so taking off 2
    // puts them side by side: at width 75 the right sides are columns 72 and 71.
    l += 1, t += 1, r -= 2, b -= 2;
    p.setPen(c.inner[0]);
    p.drawLine(l, t, r, t);
    p.setPen(c.inner[1]);
    p.drawLine(r, t, r, b);
    p.setPen(c.inner[2]);
    p.drawLine(r, b, l, b);
    p.setPen(c.inner[3]);
    p.drawLine(l, b, l, t);
}
}  // namespace

// The mask is made for the present size only, so it must be set again after each resize.
void TXpButtonLook::SetRegion(QPushButton& button)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, button.width(), button.height()), 2, 2);
    button.setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void TXpButtonLook::Draw(QPushButton& b, bool isDefault) const
{
    const int w = b.width(), h = b.height();
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(b.palette().color(QPalette::Button));
    QPainter p(&img);
    p.setFont(b.font());
    const bool enabled = b.isEnabled();
    // isDown() covers a press from the keyboard; Pressed keeps the sunken look while the mouse
    // button is held, even when the pointer has left the button.
    const bool down = b.isDown() || Pressed;
    const bool focused = b.hasFocus();
    QColor text = b.palette().color(QPalette::ButtonText);
    if (enabled && !down) {
        if (StartColor != EndColor) {
            const int dr = EndColor.red() - StartColor.red(), dg = EndColor.green() - StartColor.green(),
                      db = EndColor.blue() - StartColor.blue();
            for (int y = 0; y <= h - 2; ++y) {
                // t runs from 0 at the top towards 255. At height 25, row 10 has t = 102, which
                // takes the default red from 255 to 240.
                const int t = MulDiv(255, y, h);
                p.setPen(QColor(qBound(0, StartColor.red() + MulDiv(t, dr, 255), 255),
                                qBound(0, StartColor.green() + MulDiv(t, dg, 255), 255),
                                qBound(0, StartColor.blue() + MulDiv(t, db, 255), 255)));
                p.drawLine(0, y, w - 1, y);
            }
        }
        if (Hot)
            DrawFrame(p, w, h, kHot);
        else if (isDefault || focused)
            DrawFrame(p, w, h, kFocus);
    } else if (enabled && down) {
        const int l = 1, t = 1, r = w - 1, bt = h - 1;
        p.setPen(QColor(209, 204, 193));
        p.drawLine(l, bt, l, t);
        p.drawLine(l, t, r - 2, t);
        p.setPen(QColor(242, 241, 238));
        p.drawLine(r - 2, t, r - 2, bt - 2);
        p.drawLine(r - 2, bt - 2, l, bt - 2);
        // Fills just the space inside the four lines: at width 75 they stand in columns 1 and 72,
        // and the fill covers 2 to 71.
        p.fillRect(QRect(l + 1, t + 1, r - 2 - (l + 1), bt - 2 - (t + 1)), QColor(227, 227, 219));
    }
    if (enabled && focused) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(down ? QRect(1, 1, w - 3, h - 3) : QRect(1, 1, w - 2, h - 2).adjusted(0, 0, -1, -1));
    }
    if (!enabled) {
        img.fill(QColor(245, 244, 234));
        text = QColor(161, 161, 146);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(enabled ? QColor(0, 60, 116) : QColor(201, 199, 186));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawRoundedRect(QRect(0, 0, w - 1, h - 1), 2.5, 2.5);
    p.setPen(text);
    p.drawText(QRect(4, 0, w - 9, h), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, b.text());
    p.end();
    QPainter out(&b);
    out.drawImage(0, 0, img);
}

TXpButton::TXpButton(QWidget* parent) : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover);
}

TXpButton::TXpButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setAttribute(Qt::WA_Hover);
}

void TXpButton::paintEvent(QPaintEvent*) { look_.Draw(*this, isDefault()); }

void TXpButton::resizeEvent(QResizeEvent* e)
{
    QPushButton::resizeEvent(e);
    TXpButtonLook::SetRegion(*this);
}

void TXpButton::enterEvent(QEnterEvent* e)
{
    QPushButton::enterEvent(e);
    // Hot is left alone while the mouse button is held; the release clears it.
    if (!look_.Pressed && !look_.Hot) {
        look_.Hot = true;
        update();
    }
}

void TXpButton::leaveEvent(QEvent* e)
{
    QPushButton::leaveEvent(e);
    if (!look_.Pressed && look_.Hot) {
        look_.Hot = false;
        update();
    }
}

void TXpButton::mousePressEvent(QMouseEvent* e)
{
    QPushButton::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        look_.Pressed = true;
}

void TXpButton::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class emits clicked from its release handler, so both flags are cleared first; a
    // slot that opens a dialog would otherwise leave the button painted as pressed. The hot frame
    // returns when the pointer next enters.
    look_.Pressed = false;
    look_.Hot = false;
    QPushButton::mouseReleaseEvent(e);
    update();
}

// A double click counts as a second press.
void TXpButton::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }
