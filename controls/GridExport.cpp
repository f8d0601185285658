/*
 * Turns the contents of a grid into a spreadsheet, a word-processor document or an HTML page. The
 * three member functions at the end settle the file name, run the matching writer and pass its
 * result on: an empty text opens the file, another text is shown as an error. The writers walk the
 * columns by position, so CellsPos(c, r) and Items(c) must speak of the same column. The
 * spreadsheet writer converts texts to numbers and dates where the column's kind allows it, while
 * the other two keep plain text.
 */
#include "controls/GridExport.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QXmlStreamWriter>
#include <map>
#include <xlsxwriter.h>
#include <zip.h>

#include "controls/StringExGrid.h"
#include "controls/print/PrintButton.h"
#include "platform/Gbk.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"

namespace {

QString CannotCreate(const QString& fileName, const QString& reason)
{
    return QStringLiteral("不能建立文件") + fileName + QLatin1Char('\r') + reason;
}

// Opens the target once to learn whether it can be written, with the system's reason if not.
QString CheckWritable(const QString& fileName)
{
    QFile probe(fileName);
    // Opening with Truncate creates a missing file and empties an existing one, so the old content
    // is gone from this point on, even if the writer fails later. The probe closes itself on
    // return, before a library opens the same path.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return CannotCreate(fileName, probe.errorString());
    return QString();
}

// Selects the columns whose texts WriteXlsxCell tries to store as numbers.
bool IsNumberKind(TDataTypePro kind)
{
    switch (kind) {
    case dpInteger: case dpQuantity: case dpPrice: case dpCurrency: case dpDiscount: case dpTaxRate: case dpOrderNo:
        return true;
    default:
        return false;
    }
}

// Joins the texts of a whole row to tell whether it holds anything; a row of blanks counts as
// empty because of the trimming. It looks at ColCount columns, whereas the writers stop at
// ColCountV.
QString RowText(TStringExGrid& grid, int row)
{
    QString all;
    for (int p = 0; p < grid.ColCount(); ++p)
        all += grid.CellsPos(p, row);
    return all.trimmed();
}

// Reduces a CR LF line break to the bare line feed, which is what DocxDocument splits on and what
// a spreadsheet cell uses as its line break.
QString WithoutCarriageReturns(QString text)
{
    text.remove(QLatin1Char('\r'));
    return text;
}

// Qt keeps override cursors on a stack, so each set needs its restore. Tying the pair to a scope
// gives the cursor back on an early return or exception too.
struct ScopedHourglass {
    ScopedHourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ScopedHourglass() { QApplication::restoreOverrideCursor(); }
};

// ---- xlsx -----------------------------------------------------------------------------------

class XlsxFormats {
public:
    // The formats belong to the workbook, which frees them in workbook_close. Nothing here
    // releases them, and none may be used after the close.
    explicit XlsxFormats(lxw_workbook* book) : book_(book)
    {
        text_ = Bordered();
        header_ = Bordered();
        format_set_bold(header_);
        format_set_bg_color(header_, 0xCCCCFF);
        date_ = Bordered();
        format_set_num_format(date_, "yyyy-mm-dd");
        dateTime_ = Bordered();
        format_set_num_format(dateTime_, "yyyy-mm-dd hh:mm:ss");
    }
    lxw_format* Text() const { return text_; }
    lxw_format* Header() const { return header_; }
    lxw_format* Date() const { return date_; }
    lxw_format* DateTime() const { return dateTime_; }
    // Money shows thousands separators; every number shows its column's decimals.
    lxw_format* Number(TDataTypePro kind, int decimals)
    {
        const bool money = kind == dpCurrency;
        // Integers and order numbers ignore the column's decimals, and other kinds are held to 0
        // to 10. Money with 2 decimals gives "#,##0.00", a quantity with 3 gives "0.000", and an
        // integer gives "0".
        decimals = kind == dpInteger || kind == dpOrderNo ? 0 : qBound(0, decimals, 10);
        // The map inserts a null pointer for a new key, and the reference lets the code below fill
        // that slot. Cells with the same pattern thus share one format instead of adding one to
        // the workbook per cell.
        lxw_format*& f = numbers_[{money, decimals}];
        if (!f) {
            f = Bordered();
            QByteArray pattern = money ? "#,##0" : "0";
            if (decimals > 0)
                pattern += '.' + QByteArray(decimals, '0');
            format_set_num_format(f, pattern.constData());
        }
        return f;
    }

private:
    lxw_format* Bordered()
    {
        lxw_format* f = workbook_add_format(book_);
        format_set_border(f, LXW_BORDER_THIN);
        return f;
    }
    lxw_workbook* book_;
    lxw_format *text_, *header_, *date_, *dateTime_;
    std::map<std::pair<bool, int>, lxw_format*> numbers_;
};

bool ReadNumber(QString text, double& value)
{
    text.remove(QLatin1Char(','));
    text = text.trimmed();
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && !text.isEmpty();
}

bool ReadDateTime(const QString& text, bool withTime, lxw_datetime& out)
{
    QDateTime dt;
    // The patterns run from the most to the least exact, and the whole text must match.
    // "2024-01-05 10:00" fails the first and matches the second, with seconds at 0; a bare date
    // matches the third and means midnight.
    if (withTime)
        for (const char* f : {"yyyy-M-d h:m:s", "yyyy-M-d h:m", "yyyy-M-d"}) {
            dt = QDateTime::fromString(text.trimmed(), QString::fromLatin1(f));
            if (dt.isValid())
                break;
        }
    else
        dt = QDateTime(QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d")), QTime(0, 0));
    // Catches a failed parse on both paths, since an invalid date also makes the QDateTime
    // invalid. Excel's day count starts in 1900, so earlier dates are refused and stay text.
    if (!dt.isValid() || dt.date().year() < 1900)
        return false;
    out = lxw_datetime{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                       double(dt.time().second())};
    return true;
}

// The conversions sit inside the conditions, so a text that cannot be read as its column's kind
// falls through to the string branch instead of being lost: "12.5" in a price column becomes a
// number, "n/a" stays text. An empty cell is still written, as a blank with a format, so that its
// border appears.
void WriteXlsxCell(lxw_worksheet* sheet, XlsxFormats& formats, int row, int col, const QString& text,
                   const TGridCol& column)
{
    const TDataTypePro kind = column.DataTypePro();
    double number = 0;
    lxw_datetime when{};
    if (text.isEmpty())
        worksheet_write_blank(sheet, lxw_row_t(row), lxw_col_t(col), formats.Text());
    else if (IsNumberKind(kind) && ReadNumber(text, number))
        worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(col), number, formats.Number(kind, column.DataDec()));
    else if (kind == dpDate && ReadDateTime(text, false, when))
        worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(col), &when, formats.Date());
    else if (kind == dpDateTime && ReadDateTime(text, true, when))
        worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(col), &when, formats.DateTime());
    else
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), formats.Text());
}

// Removes the characters Excel forbids in sheet names and keeps to its limit of 31 characters, so
// "2024/01" becomes "202401". If nothing is left, "Sheet1" stands in. ExportToExcel also builds
// its proposed file name from this result.
QString SheetName(QString name)
{
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        name.remove(bad);
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// The footer as the grid paints it: the totals, and "合  计" in the caption column.
QString FooterText(TStringExGrid& grid, int position)
{
    const TGridCol* c = grid.GridCols()->Items(position);
    const TDataTypePro kind = c->DataTypePro();
    // The flag alone is not enough: the column must also be of a kind that can be added up, or use
    // the currency control, whatever its kind.
    const bool summed = c->ColSumFooter && (kind == dpInteger || kind == dpDecimal || kind == dpQuantity ||
                                            kind == dpCurrency || c->ControlType() == ctCurrency);
    if (summed)
        return grid.GetFooterText(position);
    // Reached for columns without a total, so a total takes precedence over the caption where both
    // fall on one column.
    return position == grid.CaptionSumCol() ? QStringLiteral("合  计") : QString();
}

// ---- docx -----------------------------------------------------------------------------------

QByteArray DocxDocument(TStringExGrid& grid, int rows, int cols)
{
    // Builds the main document part: a body with one bordered table. The format prescribes the
    // order of children (tblPr, then tblGrid, then the rows), and QXmlStreamWriter does not check
    // it. Each start needs its matching end, so keep the nesting in view when adding elements.
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    const QString ns = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    w.writeStartDocument();
    // Declared before the root element opens, so the declaration lands on the root and the
    // elements below get the prefix w.
    w.writeNamespace(ns, QStringLiteral("w"));
    w.writeStartElement(ns, QStringLiteral("document"));
    w.writeStartElement(ns, QStringLiteral("body"));
    w.writeStartElement(ns, QStringLiteral("tbl"));
    w.writeStartElement(ns, QStringLiteral("tblPr"));
    w.writeStartElement(ns, QStringLiteral("tblBorders"));
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        w.writeStartElement(ns, QString::fromLatin1(side));
        w.writeAttribute(ns, QStringLiteral("val"), QStringLiteral("single"));
        // Border sizes count eighths of a point, so 4 is half a point.
        w.writeAttribute(ns, QStringLiteral("sz"), QStringLiteral("4"));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(ns, QStringLiteral("tblGrid"));
    for (int c = 0; c < cols; ++c) {
        w.writeStartElement(ns, QStringLiteral("gridCol"));
        // The width is in twentieths of a point. At 96 pixels to the inch one pixel is 1440 / 96 =
        // 15 of them, so a column of 90 pixels becomes 1350. The lower limit keeps a column of
        // width 0 from getting no width at all.
        w.writeAttribute(ns, QStringLiteral("w"), QString::number(qMax(1, grid.GridCols()->Items(c)->Width) * 15));
        w.writeEndElement();
    }
    w.writeEndElement();
    const int filled = GridExportRowCount(grid);
    for (int r = 0; r < rows; ++r) {
        w.writeStartElement(ns, QStringLiteral("tr"));
        for (int c = 0; c < cols; ++c) {
            const TGridCol* col = grid.GridCols()->Items(c);
            w.writeStartElement(ns, QStringLiteral("tc"));
            w.writeStartElement(ns, QStringLiteral("p"));
            // The paragraph properties must precede the text run. Left is the default and needs
            // none; what is neither left nor right is centred.
            if (col->Alignment != taLeftJustify) {
                w.writeStartElement(ns, QStringLiteral("pPr"));
                w.writeStartElement(ns, QStringLiteral("jc"));
                w.writeAttribute(ns, QStringLiteral("val"),
                                 col->Alignment == taRightJustify ? QStringLiteral("right") : QStringLiteral("center"));
                w.writeEndElement();
                w.writeEndElement();
            }
            // Rows after the last filled one skip the text but keep the paragraph, because a table
            // cell without one is not valid.
            if (r < filled) {
                // One run carries the whole cell, with a break between lines: "A\nB" gives text A,
                // a break, text B. An empty cell splits into one empty line, not into none.
                const QStringList lines = WithoutCarriageReturns(grid.CellsPos(c, r)).split(QLatin1Char('\n'));
                w.writeStartElement(ns, QStringLiteral("r"));
                for (int i = 0; i < lines.size(); ++i) {
                    if (i > 0)
                        w.writeEmptyElement(ns, QStringLiteral("br"));
                    w.writeStartElement(ns, QStringLiteral("t"));
                    // Without this attribute a word processor may drop leading and trailing
                    // blanks.
                    w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                    w.writeCharacters(lines[i]);
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();  // tbl
    w.writeEmptyElement(ns, QStringLiteral("p"));
    w.writeEndElement();  // body
    w.writeEndElement();  // document
    w.writeEndDocument();
    return xml;
}

// Gives the content type of each part. The part name here must agree with the entry name in
// WriteGridDocx, apart from the leading slash.
const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";
// A reader finds the main document through this relationship, so its target must change together
// with the entry name.
const char kPackageRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// The message belongs to the archive, so call this before zip_discard; the returned QString is a
// copy.
QString ZipError(zip_t* archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// ---- html -----------------------------------------------------------------------------------

QString HtmlText(QString text)
{
    // The ampersand has to go first. Done last, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return text;
}

// ---- asking and opening -----------------------------------------------------------------------

QString AskExportFile(TStringExGrid& grid, const QString& proposed, const QString& filter)
{
    // A grid that is itself the top-level window has no surrounding form, and the dialog then gets
    // no parent.
    QFileDialog dialog(grid.window() == &grid ? nullptr : grid.window());
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDirectory(GetProgramPath());
    dialog.selectFile(proposed);
    // Cancelling gives an empty name, which the callers take as a silent end of the export.
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void ReportOrOpen(const QString& error, const QString& fileName)
{
    if (!error.isEmpty())
        ShowSystemMessageBox(error, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    else
        TCustomExGrid::ShellOpen(fileName);
}

// Empty for a grid that is its own window; SheetName then supplies "Sheet1".
QString WindowCaption(const TStringExGrid& grid)
{
    return grid.window() == &grid ? QString() : grid.window()->windowTitle();
}

}  // namespace

// Searches upwards from the last row, so empty rows between filled ones still count. If the last
// text is in row 3, the result is 4; a grid without text gives 0.
int GridExportRowCount(TStringExGrid& grid)
{
    for (int r = grid.RowCount() - 1; r >= 0; --r)
        if (!RowText(grid, r).isEmpty())
            return r + 1;
    return 0;
}

// Works with one or two letters, that is for 1 to 702 ("ZZ"); values below 1 give "A". For 28, 28
// / 26 = 1 and 28 % 26 = 2 make "AB".
QString ExcelColumnLetters(int v)
{
    auto letter = [](int n) { return QChar(u'A' + n - 1); };
    if (v <= 26)
        return QString(letter(qMax(1, v)));
    // A multiple of 26 ends in Z and takes one from the first letter: 52 gives 52 / 26 - 1 = 1,
    // hence "AZ".
    if (v % 26 == 0)
        return QString(letter(v / 26 - 1)) + u'Z';
    return QString(letter(v / 26)) + letter(v % 26);
}

QString WriteGridXlsx(TStringExGrid& grid, const QString& fileName, const QString& sheetName)
{
    // libxlsxwriter creates the file only in workbook_close, so the probe reports an unusable path
    // before the work is done, and with the system's own reason.
    QString error = CheckWritable(fileName);
    if (!error.isEmpty())
        return error;
    lxw_workbook* book = workbook_new(QFile::encodeName(fileName).constData());
    if (!book)
        return CannotCreate(fileName, QStringLiteral("the workbook cannot be created"));
    lxw_worksheet* sheet = workbook_add_worksheet(book, SheetName(sheetName).toUtf8().constData());
    XlsxFormats formats(book);
    const int rows = GridExportRowCount(grid), cols = grid.ColCountV();
    // Spreadsheet widths count characters, taken here as 7 pixels each: 70 pixels become 10.
    // Narrow columns are raised to 4.
    for (int c = 0; c < cols; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMax(4.0, grid.GridCols()->Items(c)->Width / 7.0),
                             nullptr);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const QString text = WithoutCarriageReturns(grid.CellsPos(c, r));
            // Row 0 is written as header text whatever the kind of its column.
            if (r == 0)
                worksheet_write_string(sheet, 0, lxw_col_t(c), text.toUtf8().constData(), formats.Header());
            else
                WriteXlsxCell(sheet, formats, r, c, text, *grid.GridCols()->Items(c));
        }
    // rows is also the index of the first free row, so the totals follow directly below the data.
    // They pass through the same conversion as cells and become numbers where the column's kind
    // allows. A grid without text gets no footer.
    if (grid.DrawFooter() && rows > 0)
        for (int c = 0; c < cols; ++c)
            WriteXlsxCell(sheet, formats, rows, c, WithoutCarriageReturns(FooterText(grid, c)), *grid.GridCols()->Items(c));
    // Writes the file and frees the workbook, on failure too, so the error path has nothing to
    // release.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        return CannotCreate(fileName, QString::fromUtf8(lxw_strerror(result)));
    return QString();
}

QString WriteGridDocx(TStringExGrid& grid, const QString& fileName)
{
    QString error = CheckWritable(fileName);
    if (!error.isEmpty())
        return error;
    int code = 0;
    // ZIP_TRUNCATE makes libzip ignore what the path holds, including the empty file left by the
    // probe.
    zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        // Without an archive only the code tells the reason. The text must be copied before
        // zip_error_fini releases it.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = CannotCreate(fileName, QString::fromUtf8(zip_error_strerror(&e)));
        zip_error_fini(&e);
        return error;
    }
    // Passes the full row count, so unlike the spreadsheet the document keeps the empty rows at
    // the end as blank table rows.
    const QByteArray document = DocxDocument(grid, grid.RowCount(), grid.ColCountV());
    const std::pair<const char*, QByteArray> parts[] = {
        {"[Content_Types].xml", QByteArray(kContentTypes)},
        {"_rels/.rels", QByteArray(kPackageRels)},
        {"word/document.xml", document},
    };
    for (const auto& [name, data] : parts) {
        // The final 0 tells libzip not to free the buffer, which stays with the QByteArray in
        // parts.
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        // A successful zip_file_add takes over the source. After a failure it still belongs to
        // this function and must be freed here.
        if (!source || zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (source)
                zip_source_free(source);
            error = CannotCreate(fileName, ZipError(archive));
            zip_discard(archive);
            return error;
        }
    }
    // The buffers above are read when the archive is closed.
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it has to be discarded, after its message
        // has been read.
        error = CannotCreate(fileName, ZipError(archive));
        zip_discard(archive);
    }
    return error;
}

QString WriteGridHtml(TStringExGrid& grid, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return CannotCreate(fileName, file.errorString());
    QStringList lines{QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"),
                      QStringLiteral("<B><FONT SIZE=5><P>标题：导出表格数据</P></B></FONT>"), QStringLiteral("</HEAD>"),
                      QStringLiteral("<BODY>"), QStringLiteral("<TABLE CELLSPACING=0 BORDER=1 CELLPADDING=1 WIDTH= 100%"),
                      QStringLiteral("<TR>"), QStringLiteral("<FONT><FONT FACE=\"宋体\" SIZE=3>")};
    const int cols = grid.ColCountV();
    // Without fixed rows the header row stays empty, and grid row 0 comes out as the first body
    // row.
    if (grid.FixedRows() > 0)
        for (int c = 0; c < cols; ++c) {
            const QString header = grid.CellsPos(c, 0);
            lines << QStringLiteral("<TD VALIGN=\"TOP\" height=\"23\" bgcolor=\"#CCCCFF\" ><B><P>") +
                         (header.isEmpty() ? QStringLiteral("&nbsp;") : HtmlText(header)) + QStringLiteral("</P></B></TD>");
        }
    lines << QStringLiteral("</TR>");
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        lines << QStringLiteral("<TR>");
        for (int c = 0; c < cols; ++c)
            lines << QStringLiteral("<TD VALIGN=\"TOP\">") << QStringLiteral("<P>") + HtmlText(grid.CellsPos(c, r)) + QStringLiteral("</TD>");
        lines << QStringLiteral("</TR>");
    }
    lines << QStringLiteral("</FONT>") << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    const QByteArray bytes = ToGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The comparison uses the length in GBK bytes, not characters. Flushing here brings out a
    // write error, such as a full disk, that would go unnoticed if the buffer were emptied when
    // the file closes.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return CannotCreate(fileName, file.errorString());
    return QString();
}

void TStringExGrid::ExportToExcel(const QString& sheetName, const QString& workbookFile)
{
    const QString sheet = sheetName.isEmpty() ? WindowCaption(*this) : sheetName;
    QString file = workbookFile;
    // A given file name skips the dialog, so the export can run without asking.
    if (file.isEmpty())
        file = AskExportFile(*this, SheetName(sheet) + QStringLiteral(".xlsx"), QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (file.isEmpty())
        return;
    QString error;
    {
        // The inner scope ends before ReportOrOpen, so the message box does not appear under a
        // wait cursor.
        ScopedHourglass hourglass;
        error = WriteGridXlsx(*this, file, sheet);
    }
    ReportOrOpen(error, file);
}

void TStringExGrid::ExportToWord(const QString&)
{
    const QString file = AskExportFile(*this, QStringLiteral("导出表格.docx"), QStringLiteral("Word 文档 (*.docx)"));
    if (file.isEmpty())
        return;
    QString error;
    {
        ScopedHourglass hourglass;
        error = WriteGridDocx(*this, file);
    }
    ReportOrOpen(error, file);
}

void TStringExGrid::ExportToHtml(const QString& fileName)
{
    const QString file = fileName.isEmpty() ? AskExportFile(*this, QStringLiteral("导出表格.Htm"),
                                                            QStringLiteral("Internet 超文本 (*.Htm *.Html)"))
                                            : fileName;
    if (!file.isEmpty())
        ReportOrOpen(WriteGridHtml(*this, file), file);
}
