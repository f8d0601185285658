#pragma once
// A report: one template document with the datasets it prints from, and the file the designer
// saves it to. It prints all pages to the printer, to a PDF file, or into a modal preview.
#include <QList>
#include <QString>

#include "controls/print/PrintDataList.h"
#include "controls/print/PrintTemplate.h"

class QPagedPaintDevice;

class TPrintReport {
public:
    QString FileName;
    TReportDocument Document;
    TPrintDataList DataSets;

    // Loads the template and makes its file the report's FileName; raises ETemplateError.
    void LoadFromFile(const QString& fileName);
    // Writes the document to FileName; raises ETemplateError.
    void Save() const;

    void RenderTo(QPagedPaintDevice& device) const;
    void PrintToPdf(const QString& fileName) const;
    // Prints every page on the default printer, or into the print-to-file target when one is
    // set. Raises ETemplateError when there is neither.
    void Print() const;
    // The preview window (modal).
    void Preview() const;
    // Prints the reports one after another as one document, each from a new page, where Print
    // would print one.
    static void PrintAll(const QList<const TPrintReport*>& reports);

    // When not empty, printing writes this PDF file instead of using a printer.
    static void SetPrintToFile(const QString& fileName);
    static QString PrintToFile();
};
