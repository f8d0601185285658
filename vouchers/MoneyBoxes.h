#pragma once
// The twelve digit boxes shared by the money cell and the header over a money column: their
// background, frame and the eleven lines between them, each kind of line in a colour of its own.
#include <QColor>
#include <QWidget>

class TMoneyBoxes : public QWidget {
    Q_OBJECT
public:
    TMoneyBoxes(QWidget* parent, const QColor& color);

    QColor Color() const { return color_; }
    void SetColor(const QColor& c);
    QColor BorderColor() const { return borderColor_; }
    void SetBorderColor(const QColor& c);
    QColor SpliterColor() const { return spliterColor_; }
    void SetSpliterColor(const QColor& c);
    QColor KiloBitColor() const { return kiloBitColor_; }
    void SetKiloBitColor(const QColor& c);
    QColor DecimalColor() const { return decimalColor_; }
    void SetDecimalColor(const QColor& c);

protected:
    // Fills the control, frames it and draws the box lines.
    void DrawBoxes(QPainter& p) const;
    // The width of one box.
    double BoxWidth() const;

private:
    QColor color_, borderColor_, spliterColor_, kiloBitColor_, decimalColor_;
};
