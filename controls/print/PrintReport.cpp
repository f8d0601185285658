/*
 * Ties a template and its datasets to an output device, creating a TReportRenderer for each run,
 * so changes to Document or DataSets show in the next one. Print goes through PrintAll, which
 * picks the PDF target or a printer, while PrintToPdf and Preview go through RenderTo. The target
 * file name is one setting shared by all reports.
 */
#include "controls/print/PrintReport.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "controls/print/PrintModal.h"
#include "controls/print/PrintRender.h"

namespace {
QString& PrintToFileTarget()
{
    static QString target;
    return target;
}
}  // namespace

void TPrintReport::SetPrintToFile(const QString& fileName) { PrintToFileTarget() = fileName; }
QString TPrintReport::PrintToFile() { return PrintToFileTarget(); }

void TPrintReport::LoadFromFile(const QString& fileName)
{
    // Loading comes first: if it throws, FileName still names the old file and Save cannot write
    // to the wrong one.
    Document = TReportDocument::LoadFromFile(fileName);
    FileName = fileName;
}

void TPrintReport::Save() const { Document.SaveToFile(FileName); }

void TPrintReport::RenderTo(QPagedPaintDevice& device) const
{
    TReportRenderer renderer(Document, DataSets);
    renderer.Render(device);
}

void TPrintReport::PrintToPdf(const QString& fileName) const
{
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("QuillCW"));
    RenderTo(writer);
}

void TPrintReport::Print() const { PrintAll({this}); }

// Each report from a new page, with its own paper and margins.
static void RenderReports(const QList<const TPrintReport*>& reports, QPagedPaintDevice& device)
{
    // One painter stays open across the reports, so they form a single print job. The pointers
    // must not be null; an empty list draws nothing.
    QPainter painter;
    for (const TPrintReport* report : reports) {
        TReportRenderer renderer(report->Document, report->DataSets);
        renderer.LayOut(device);
        for (int p = 0; p < renderer.PageCount(); ++p) {
            if (painter.isActive()) {
                device.newPage();
            } else {
                // Opened only after the first LayOut, so that layout applies to page one. Later
                // reports set theirs before newPage, which puts it into effect.
                painter.begin(&device);
                painter.scale(device.logicalDpiX() / 96.0, device.logicalDpiY() / 96.0);
            }
            renderer.PaintPage(painter, p);
        }
    }
    if (painter.isActive())
        painter.end();
}

void TPrintReport::PrintAll(const QList<const TPrintReport*>& reports)
{
    // Tested before looking for printers, so writing a file works on a machine that has none.
    if (!PrintToFile().isEmpty()) {
        QPdfWriter writer(PrintToFile());
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("QuillCW"));
        RenderReports(reports, writer);
        return;
    }
    if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty())
        throw ETemplateError(QStringLiteral("没有可用的打印机，不能打印。").toStdString());
    QPrinter printer(QPrinter::HighResolution);
    RenderReports(reports, printer);
}

void TPrintReport::Preview() const
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer);
    dialog.setObjectName(QStringLiteral("ACPreviewForm"));
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // The preview renders the whole report again at each request. Capturing this is enough because
    // the dialog is modal and ends within this call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* p) { RenderTo(*p); });
    PrintExecModal(dialog);
}
