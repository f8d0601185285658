#pragma once
// Lays a template out on pages and paints it with QPainter, filling its expressions from the
// report's datasets. Coordinates are designer pixels (96 per inch) from the top left corner of
// the page's printable area.
#include <QList>
#include <QString>
#include <QStringList>

#include "controls/print/PrintDataList.h"
#include "controls/print/PrintTemplate.h"

class QPainter;
class QPagedPaintDevice;
class QRectF;
class TPageInk;

// What an expression is evaluated against.
struct TPrintContext {
    int Page = 1;
    int PageCount = 1;
    int Record = -1;       // record of the detail dataset being printed, -1 outside the detail
    int PrintedRows = 0;   // detail records printed so far (what sums over the detail count)
};

class TReportRenderer {
public:
    TReportRenderer(const TReportDocument& doc, const TPrintDataList& data);

    // Splits the document into pages of the given printable size (designer pixels).
    void Paginate(double pageWidth, double pageHeight);
    int PageCount() const { return int(pages_.size()); }
    // Paints one page (from 0); the painter's unit must be one designer pixel.
    void PaintPage(QPainter& painter, int page) const;
    // Lays out and paints every page on the device (a printer or a PDF writer), using the
    // template's paper and margins.
    void Render(QPagedPaintDevice& device);
    // Gives the device the template's paper and margins (for the next page when it is printing
    // already) and splits the document into pages of it.
    void LayOut(QPagedPaintDevice& device);

    QString CellValue(const TReportCell& cell, const TPrintContext& context) const;
    // "数据.字段" of every reference the data cannot fill, without repeats.
    QStringList UnboundFields() const;
    // A document wider than the page is scaled down by this factor.
    double Scale() const { return scale_; }

    // A number as the printed amount shows it: two decimals, more only when the value has them.
    static QString FormatNumber(double value);

private:
    struct Placed {
        int Line;
        double X, Y;
        TPrintContext Context;
    };
    void PlaceLines(QList<Placed>& page, const QList<int>& lines, double x, double& y,
                    const TPrintContext& context) const;
    double FullPageHeight() const;
    void PaginateList(double pageHeight);
    void PaginateLabels(double pageWidth, double pageHeight);
    void PaintCell(QPainter& painter, const TReportCell& cell, const QRectF& rect,
                   const TPrintContext& context, TPageInk& ink) const;
    double SpanHeight(int line, int span) const;
    QVariant FieldValue(const TFieldRef& ref, int record) const;
    double SumValue(const QString& sumSet, const TFieldRef& ref, int printedRows) const;
    int DetailRowCount() const;

    const TReportDocument& doc_;
    const TPrintDataList& data_;
    QList<QList<Placed>> pages_;
    double scale_ = 1.0;
};

// Draws text as a Code 39 bar code inside the rectangle, the text below the bars.
void PaintCode39(QPainter& painter, const QRectF& rect, const QString& text);
