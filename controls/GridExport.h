#pragma once
// Export of what a grid shows: a spreadsheet (.xlsx), a word-processor table (.docx) or an HTML
// table. The grid's ExportToExcel, ExportToWord and ExportToHtml (StringExGrid.h) ask for the
// file where no name is given, write it through the writers below and open it with the program
// the desktop associates with it.
#include <QString>

class TStringExGrid;

// The rows exported to a spreadsheet or a table: from row 0 to the last row that holds any text.
int GridExportRowCount(TStringExGrid& grid);
// The column letters of column number v (1 = "A", 27 = "AA").
QString ExcelColumnLetters(int v);

// Each writer returns an empty text on success, otherwise the message to show: "不能建立文件",
// the file name and the reason.
QString WriteGridXlsx(TStringExGrid& grid, const QString& fileName, const QString& sheetName);
QString WriteGridDocx(TStringExGrid& grid, const QString& fileName);
QString WriteGridHtml(TStringExGrid& grid, const QString& fileName);
