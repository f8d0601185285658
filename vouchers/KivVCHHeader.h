#pragma once
// The header over a money column: the twelve digit boxes of the money cell with the name of each
// digit's unit, 十亿 down to 分.
#include <QColor>

#include "vouchers/MoneyBoxes.h"

class TKivVCHHeader : public TMoneyBoxes {
    Q_OBJECT
public:
    // The unit of each box, left to right.
    static const QString kUnits;

    explicit TKivVCHHeader(QWidget* parent = nullptr);

    QString FontName() const { return fontName_; }
    // Only the name of an installed font is taken; empty text gives "宋体".
    void SetFontName(const QString& name);
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void DrawUnits(QPainter& p);

    QString fontName_;
    QColor fontColor_;
};
