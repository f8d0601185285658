#pragma once
// A summary or account cell of the voucher grid: read-only text over several lines, made current
// by the mouse; typing goes to the cell editor the grid lays over it.
#include <QFont>
#include <QWidget>

class TVLAccountGrid;

// The 9-point 宋体 of the grid's cells, editor and item links.
QFont VoucherCellFont();

class TVoucherTextCell : public QWidget {
    Q_OBJECT
public:
    TVoucherTextCell(TVLAccountGrid* grid, int tag);
    QString Text() const { return text_; }
    void SetText(const QString& text);
    int Tag() const { return tag_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    TVLAccountGrid* grid_;
    QString text_;
    int tag_;
};
