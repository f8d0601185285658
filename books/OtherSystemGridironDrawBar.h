#pragma once
// The bar-chart painter: any data grid drawn as grouped vertical bars with a value scale, grid
// lines and a legend. Row 0 holds the series names (columns 1 on), row 1 their colours as
// decimal TColor numbers, rows 2 on one category each (column 0 its label, then the values; an
// empty cell draws no bar).
#include "shell/BaseEditForm.h"

#include <QImage>

class QLabel;
class QPushButton;
class TStringExGrid;

// The drawing on a surface of the given size (the screen's), the font scaled by the surface width
// over the window width.
QImage DrawBarChart(const TStringExGrid& data, const QSize& surface, int windowWidth, bool gridLines);

class TfrmDraw : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TfrmDraw(const TStringExGrid& data, QWidget* owner = nullptr);

    QLabel* BackImg;
    QPushButton *GridBtn, *CloseBtn;
    bool GridLines = true;
    QImage Picture;  // the drawing BackImg shows stretched

    void Draw();
    void GridBtnClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlaceButtons();
    const TStringExGrid& Data;
};

// Draws the grid in the painter, modally; nothing for fewer than 3 rows or 2 columns.
void ShowDraw(const TStringExGrid& data, const QString& title);
