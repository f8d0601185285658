#pragma once
// The grid with its cell events published, money cells drawn in digit boxes and check-box cells.
#include "controls/CustomExGrid.h"

class TDrawExGrid : public TCustomExGrid {
    Q_OBJECT
public:
    explicit TDrawExGrid(QWidget* parent = nullptr);

    std::function<void(QObject*, int col, int row, const QRect&, TGridDrawState)> OnDrawCell;
    std::function<void(QObject*, int col, int row, bool& canSelect)> OnSelectCell;
    std::function<void(QObject*, int col, int row, QString& text)> OnGetEditText;
    std::function<void(QObject*, int col, int row, QString& mask)> OnGetEditMask;
    std::function<void(QObject*, int col, int row, const QString& text)> OnSetEditText;
    std::function<void(QObject*, int from, int to)> OnColumnMoved, OnRowMoved;
    std::function<void(QObject*, int col)> OnColumnSize;
    std::function<void(QObject*)> OnTopLeftChanged;
    // The painter of the cell being drawn, while OnDrawCell runs; null otherwise.
    QPainter* Canvas() const { return canvas_; }

protected:
    void DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    QString GetEditMask(int col, int row) override;
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;
    void PaintHeader(QPainter& p) override;
    void TopLeftChanged() override;
    void ColWidthsChanged() override;
    // Draws the money boxes or the check box of a cell over its text; the text itself is the
    // string grid's.
    void DrawSpecialCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state,
                         const QString& text);

private:
    QPainter* canvas_ = nullptr;
};
