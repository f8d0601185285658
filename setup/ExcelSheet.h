#pragma once
// One sheet of an Excel 97-2003 workbook (.xls) read as text: its first row gives the column
// headers, every further row the values under them.
#include <QList>
#include <QString>
#include <QStringList>

struct TExcelSheet {
    QString Error;  // why the workbook or the sheet could not be read; nothing else is set then
    QStringList Headers;
    QList<QStringList> Rows;  // each as long as Headers

    // The row's value under the header; empty when the sheet has no such header.
    QString Value(int row, const QString& header) const;
};

TExcelSheet ReadExcelSheet(const QString& path, const QString& sheetName);
