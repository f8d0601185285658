#pragma once
// The print template: a document of lines from top to bottom, each a list of cells from left to
// right, and the ".APT" text format it is stored in.
//
// ---------------------------------------------------------------------------------------------
// Template file format (".APT"), version 1
// ---------------------------------------------------------------------------------------------
// A UTF-8 JSON object:
//
//   {
//     "format":  "QuillPrintTemplate",        required, identifies the file
//     "version": 1,                           required; a reader refuses versions it does not know
//     "layout":  "list" | "label",            list: banded report; label: the whole document is one
//                                             label, printed once per record of the detail dataset
//     "detailDataSet": "明细数据",            dataset whose records repeat the detail band
//     "twoPass": true,                        the page count ("=总页数#") is known before painting
//     "page": { "paper": "A4" | "A5" | "Letter" | "B5",
//               "orientation": "portrait" | "landscape",
//               "margins": [left, top, right, bottom] },      tenths of a millimetre
//     "lines": [ line, ... ]                  top to bottom
//   }
//
//   line = { "height": 24,                    designer pixels (96 per inch)
//            "band": "title" | "pageHeader" | "detail" | "summary" | "pageFooter",
//            "cells": [ cell, ... ] }         left to right
//
//   cell = { "text": "...",                   a literal, or an expression beginning with "="
//            "width": 120,                    designer pixels, at least 10
//            "font": { "family": "宋体", "size": 9, "bold": false, "italic": false },  size in pt
//            "align": "left" | "center" | "right",
//            "valign": "top" | "center" | "bottom",
//            "background": "#RRGGBB",         optional; none = transparent
//            "frame": { "left": side, "top": side, "right": side, "bottom": side },  optional sides
//            "rowSpan": 2,                    optional; the cell reaches down over the next lines
//            "covered": true,                 optional; the place of a cell spanned from above
//            "barcode": true }                optional; the value is drawn as a Code 39 bar code
//
//   side = { "style": "solid" | "dot" | "none", "width": 1, "color": "#000000" }
//
// Expressions in a cell text:
//   "=" + dataset + "." + field              the field of the dataset's current record (the detail
//                                             dataset's record being printed, else the first one)
//   "=sum(" + dataset + "," + dataset + "." + field + ")"
//                                             the sum of the field; over the detail dataset it
//                                             counts the records printed so far, so a sum in the
//                                             page header carries the previous pages' total, one
//                                             in the page footer the total up to this page, and
//                                             one in the summary the grand total
//   "=页码#"   the page number      "=总页数#"   the page count
// A name the data does not have prints empty; the designer lists such fields.
//
// Bands of the list layout: "title" lines print once at the top of the first page;
// "pageHeader" lines at the top of every page; "detail" lines once per record of the detail
// dataset, breaking to a new page when the next record does not fit; "summary" lines once after
// the last record; "pageFooter" lines at the bottom of every page. A document wider than the
// page is scaled down to the page width. A document that must hold a fixed number of detail
// records a page (RowsPerPage, given by the print job, not stored in the file) breaks after that
// many and is scaled down so that a page of them fits.
// ---------------------------------------------------------------------------------------------
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Raised when a template file cannot be read: damaged, not a template, or of an unknown version.
// The message names the file.
class ETemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TPenStyle { psNone, psSolid, psDot };
enum class THAlign { Left, Center, Right };
enum class TVAlign { Top, Center, Bottom };
enum class TBand { Title, PageHeader, Detail, Summary, PageFooter };
enum class TLayoutStyle { List, Label };

struct TFrameSide {
    TPenStyle Style = TPenStyle::psNone;
    int Width = 1;
    QColor Color = Qt::black;
    bool operator==(const TFrameSide&) const = default;
};

struct TCellFont {
    QString Family = QStringLiteral("宋体");
    int Size = 9;  // points
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TCellFont&) const = default;
};

struct TReportCell {
    QString Text;
    int Width = 100;
    TCellFont Font;
    THAlign HAlign = THAlign::Left;
    TVAlign VAlign = TVAlign::Center;
    QColor Background;  // invalid: transparent
    TFrameSide Left, Top, Right, Bottom;
    int RowSpan = 1;
    bool Covered = false;
    bool BarCode = false;
};

struct TReportLine {
    int Height = 24;
    TBand Band = TBand::PageHeader;
    QList<TReportCell> Cells;
    int Width() const;
};

struct TCellPos {
    int Line = 0;
    int Cell = 0;
    bool operator==(const TCellPos&) const = default;
};

// A field reference found in a cell text.
struct TFieldRef {
    QString DataSet;
    QString Field;
};

// What a cell text means.
struct TCellExpression {
    enum Kind { Literal, Field, Sum, PageNumber, PageCount } kind = Literal;
    QString Text;     // the literal
    TFieldRef Ref;    // Field and Sum
    QString SumSet;   // Sum: the dataset summed over
};
TCellExpression ParseCellText(const QString& text);

class TReportDocument {
public:
    static constexpr int kFormatVersion = 1;

    TLayoutStyle Layout = TLayoutStyle::List;
    QString DetailDataSet = QStringLiteral("明细数据");
    bool TwoPass = false;
    int RowsPerPage = 0;  // detail records a page; 0 breaks pages by height
    QString Paper = QStringLiteral("A4");
    bool Landscape = false;
    int MarginLeft = 100, MarginTop = 100, MarginRight = 100, MarginBottom = 100;  // 0.1 mm
    QList<TReportLine> Lines;

    // The page's printable width in designer pixels.
    int PrintableWidth() const;

    // Editing operations (the designer's document API).
    void Clear();
    void MakeTable(int columns, int lines);
    void AppendLine();  // a copy of the last line's cell layout, texts empty
    void InsertLine(int before);
    void DeleteLine(int line);
    void SelectLine(int line);
    void SelectCell(int line, int cell);
    void ClearSelection();
    const QList<TCellPos>& Selection() const { return selection_; }
    // Splits the one selected cell into n cells of equal width; n is limited to
    // round(width / 12 + 0.5). Returns the number of cells made (0 unless one cell is selected).
    int SplitSelected(int n);
    static int SplitLimit(int width);
    // Merges the rectangle of cells (first cell, first line, cell count, line count) into one.
    void MergeCells(int firstCell, int firstLine, int cellCount, int lineCount);
    TReportCell& Cell(int line, int cell);
    const TReportCell& Cell(int line, int cell) const;
    // A new width (never below 10) takes the difference from the next cell of the line.
    void SetCellWidth(int line, int cell, int width);
    void SetLineHeight(int line, int height);
    void SetAllSides(int line, int cell, TPenStyle style);
    void InsertCell(int line, int before, const TReportCell& cell);
    void DeleteCell(int line, int cell);
    // Moves a cell to another place, the width travelling with it.
    void MoveCell(TCellPos from, TCellPos to);
    void Relayout();
    void SetListLayout(int pageHeadLine, int detailLine, int footLine, const QString& dataSet);
    void SetLabelLayout(const QString& dataSet);
    void SetBarCode(int line, int cell);
    void SetMargins(int left, int top, int right, int bottom);

    int FieldCount() const;  // cells that hold an expression
    // Every field reference of the document, in document order.
    QList<TFieldRef> FieldRefs() const;

    QByteArray ToText() const;
    // Raises ETemplateError (without a file name) on damaged text or an unknown version.
    static TReportDocument FromText(const QByteArray& text);
    void SaveToFile(const QString& fileName) const;
    // Raises ETemplateError naming the file.
    static TReportDocument LoadFromFile(const QString& fileName);

private:
    QList<TCellPos> selection_;
};
