// Draws the start page's pictures into the current folder: the built-in background Back.jpg and
// images/*.png of the page. Built and run by make_startpage.sh.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Fills a new image with a two-colour blend along one axis.
QImage Gradient(int width, int height, const QColor& from, const QColor& to, bool vertical)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The end point differs from the start on one axis only, so the colour stays constant across
    // the other. A vertical 1000 by 620 image blends from (0, 0) to (0, 620).
    QLinearGradient gradient(0, 0, vertical ? 0 : width, vertical ? height : 0);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    return image;
}

void DrawBackground()
{
    QImage image = Gradient(1000, 620, QColor("#f4f8fc"), QColor("#d8e6f3"), true);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // An alpha of 160 out of 255 lets the gradient show through the ellipses.
    painter.setBrush(QColor(200, 220, 238, 160));
    // With radii 220 and 160 this spans x 660 to 1100 and y 380 to 700, so the 1000 by 620 image
    // cuts it off at the right and bottom.
    painter.drawEllipse(QPoint(880, 540), 220, 160);
    painter.drawEllipse(QPoint(90, 60), 170, 120);
    painter.end();
    image.save("Back.jpg", "JPEG", 88);
}

void DrawBanner()
{
    QImage image = Gradient(760, 72, QColor("#2f6ea5"), QColor("#5b9bd0"), false);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    painter.setFont(QFont("WenQuanYi Micro Hei", 22));
    // Moving in just the left edge gives a 24 pixel margin and keeps the full height for vertical
    // centring.
    painter.drawText(image.rect().adjusted(24, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromUtf8("财务导航"));
    painter.end();
    image.save("images/banner.png");
}

void DrawArrow()
{
    QImage image(28, 28, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before a shape that leaves part of
    // it uncovered.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#5b8fc0"));
    // The shaft runs from y 10 to 18 and the head from y 4 to 24, both centred on y 14, where the
    // tip lies at x 25.
    const QPoint points[] = {{4, 10}, {15, 10}, {15, 4}, {25, 14}, {15, 24}, {15, 18}, {4, 18}};
    painter.drawPolygon(points, 7);
    painter.end();
    image.save("images/arrow.png");
}

void DrawTile(const char* file, const char* colour, const char* letter)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colour));
    // The rectangle spans 1 to 39 of 40 pixels, leaving room for the smoothed edge.
    painter.drawRoundedRect(QRectF(1, 1, 38, 38), 8, 8);
    painter.setPen(Qt::white);
    painter.setFont(QFont("WenQuanYi Micro Hei", 15));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromUtf8(letter));
    painter.end();
    image.save(QString("images/") + file);
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing text with QPainter needs the font system that the application object sets up.
    QGuiApplication app(argc, argv);
    // QImage::save does not create folders, so this comes before the pictures saved under images.
    QDir().mkpath("images");
    DrawBackground();
    DrawBanner();
    DrawArrow();
    DrawTile("setup.png", "#6a9f4c", "设");
    DrawTile("voucher.png", "#2f6ea5", "凭");
    DrawTile("book.png", "#8a6bb0", "账");
    DrawTile("report.png", "#c0703a", "表");
    DrawTile("cashier.png", "#3a9a9a", "出");
    DrawTile("assets.png", "#9a7a3a", "资");
    DrawTile("payroll.png", "#b04a6a", "工");
    return 0;
}
