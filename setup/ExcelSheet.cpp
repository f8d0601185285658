/*
 * Reads one named sheet of an .xls workbook through FreeXL into lists of text. ReadExcelSheet
 * opens the file, finds and activates the sheet, then turns each cell into a string, with the
 * first row as headers. TWorkbook closes the handle on every return path. Failures are reported in
 * the Error text of the result, so callers check that before using the rows.
 */
#include "setup/ExcelSheet.h"

#include <freexl.h>

#include <QFile>

namespace {

// Closes the workbook however the reading ends.
class TWorkbook {
public:
    explicit TWorkbook(const QString& path) { Status = freexl_open(QFile::encodeName(path).constData(), &Handle); }
    ~TWorkbook()
    {
        if (Handle)
            freexl_close(Handle);
    }
    // A copy would close the same handle a second time.
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    const void* Handle = nullptr;
    int Status = FREEXL_OK;
};

QString CellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // Fifteen significant digits hide binary rounding noise, so a stored 0.1 reads "0.1" and
        // not 0.10000000000000001.
        return QString::number(cell.value.double_value, 'g', 15);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    // FreeXL delivers dates and times as formatted text, so they are read like strings.
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return QString();
    }
}

// The index of the sheet of that name, -1 when the workbook has none.
int SheetIndex(const void* handle, const QString& sheetName)
{
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return -1;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        // The comparison is exact, including upper and lower case.
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name
            && QString::fromUtf8(name) == sheetName)
            return int(i);
    }
    return -1;
}

}  // namespace

QString TExcelSheet::Value(int row, const QString& header) const
{
    const int col = Headers.indexOf(header);
    // With duplicate headers the first column wins. QList::value gives an empty result for a row
    // or column out of range, so a bad row number does not fail.
    return col < 0 ? QString() : Rows.value(row).value(col);
}

TExcelSheet ReadExcelSheet(const QString& path, const QString& sheetName)
{
    TExcelSheet sheet;
    TWorkbook workbook(path);
    if (workbook.Status != FREEXL_OK || !workbook.Handle) {
        sheet.Error = QStringLiteral("不能打开Excel文件“%1”（错误 %2）").arg(path).arg(workbook.Status);
        return sheet;
    }
    const int index = SheetIndex(workbook.Handle, sheetName);
    unsigned int rows = 0;
    unsigned short cols = 0;
    // The sheet must be activated before its dimensions and cells are read, because FreeXL applies
    // those calls to the active sheet. The || chain keeps that order and stops at the first
    // failure.
    if (index < 0 || freexl_select_active_worksheet(workbook.Handle, static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(workbook.Handle, &rows, &cols) != FREEXL_OK) {
        sheet.Error = QStringLiteral("Excel文件“%1”中没有工作表“%2”").arg(path, sheetName);
        return sheet;
    }
    const auto rowTexts = [&](unsigned int row) {
        QStringList texts;
        for (unsigned short col = 0; col < cols; ++col) {
            FreeXL_CellValue cell;
            // An unreadable cell still adds an empty text, which keeps later cells under their own
            // headers.
            texts.append(freexl_get_cell_value(workbook.Handle, row, col, &cell) == FREEXL_OK ? CellText(cell)
                                                                                            : QString());
        }
        return texts;
    };
    // An empty sheet is no error: Headers and Rows stay empty and Error is not set.
    if (rows == 0)
        return sheet;
    sheet.Headers = rowTexts(0);
    // Rows starts after the header, so Rows[0] is the second row of the sheet.
    for (unsigned int row = 1; row < rows; ++row)
        sheet.Rows.append(rowTexts(row));
    return sheet;
}
