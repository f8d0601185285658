#pragma once
// One print job: prints, previews, designs or restores the template of one window in one print
// style. Templates are the files of the folder "Report" in the program folder: the style file
// base + "(" + style + ").APT", else the starting template base + "(模板).APT", else one
// generated from the window.
#include <QString>
#include <QWidget>

#include "controls/print/PrintDefine.h"
#include "controls/print/PrintReport.h"

class TSocketConnection;

class TPrintInfoCache;

class TFormPrintClass {
public:
    QWidget* Window = nullptr;
    int Action = paPrint;
    TFormMode FormMode = fmQuery;
    int Style = 1;
    TPrintReport Report;
    TSocketConnection* Connection = nullptr;
    TPrintIDInfo PrintID;
    TPrintDataSets ExtraDataSets;  // the caller's entries; never freed here
    TPrintInfoCache* InfoCache = nullptr;  // a run's information datasets; none: the job asks itself
};

// The window's caption trimmed and cut before its first "【".
QString PrintSectionName(const QWidget* window);

// Process-wide goods switches, refreshed at the start of every job.
bool PrintShowWareInfo();
bool PrintShowWarePhoto();

void ExecuteFormPrint(QWidget* window, int action, int style, TFormMode formMode,
                      TSocketConnection* connection, const TPrintIDInfo& printID,
                      const TPrintDataSets& extraDataSets);
void RunFormPrint(TFormPrintClass& job);
// True when the job's template is a file (its style's or the starting template): the same for
// every document of the window. A template generated from the window holds the window's captions
// as they stand, so it fits only the document shown when it was made.
bool HasTemplateFile(const TFormPrintClass& job);
// The report a print job prints (its data and its style's template) without printing it. With a
// shared template (one read from a file), a run of documents of one window skips reading it again.
void PrepareFormReport(TFormPrintClass& job, const TReportDocument* sharedTemplate = nullptr);
void PrepareReport(TFormPrintClass& job, bool showDesigner);
QString StyleFileName(const TFormPrintClass& job, bool startingTemplate);
// Makes sure the folder "Report" exists; raises std::runtime_error "不能创建目录" + path.
void ForceReportDir();
QString ReportDir();
// Moves a template that cannot be read aside (file + ".damaged", numbered when taken) and
// returns the new name; empty when it could not be moved.
QString KeepDamagedTemplate(const QString& fileName);
