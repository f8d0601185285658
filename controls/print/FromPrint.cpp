/*
 * Carries one print job from a window to the printer, the preview or the designer. The order is
 * fixed: refresh the goods switches, make sure the report folder exists, build the datasets into
 * the job's report, then load a template. RunFormPrint goes through to the output, while
 * PrepareFormReport stops with the report ready for its caller. The goods switches are shared by
 * the whole process, so both entry points refresh them before any data is built.
 */
#include "controls/print/FromPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "controls/print/DefaultTemplate.h"
#include "controls/print/FormPrintData.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintDesigner.h"
#include "controls/print/PrintModal.h"
#include "controls/print/PrintSettings.h"

namespace {
bool g_showWareInfo = false;
bool g_showWarePhoto = false;

// When WinPrintFileExists says no, both switches keep the values of the job before. Otherwise a
// job without goods ids turns both off, whatever the settings say.
void RefreshWareSwitches(const TFormPrintClass& job)
{
    if (!WinPrintFileExists())
        return;
    const bool wares = !job.PrintID.WareIDList.isEmpty();
    g_showWareInfo = ReadCommonPrintSetting(QStringLiteral("BillShowWareInfo"), false) && wares;
    g_showWarePhoto = ReadCommonPrintSetting(QStringLiteral("BillShowWarePhoto"), false) && wares;
}

// Loads a template file into the report; a file that cannot be read is reported, moved aside and
// treated as missing. True when loaded.
bool LoadTemplate(TFormPrintClass& job, const QString& fileName)
{
    // Only ETemplateError means a damaged template; any other exception passes through to the
    // caller of the job.
    try {
        job.Report.LoadFromFile(fileName);
        return true;
    } catch (const ETemplateError& e) {
        // The file is renamed before the message is shown, because the text tells the user under
        // which name it was kept. An empty result means it still stands in its old place.
        const QString kept = KeepDamagedTemplate(fileName);
        QString text = QString::fromUtf8(e.what()) + QStringLiteral("，本次使用默认打印样式。");
        text += kept.isEmpty() ? QStringLiteral("原文件不能改名，仍保留在原处。")
                               : QStringLiteral("原文件已保留为 ") + kept + QStringLiteral("。");
        PrintWarn(QStringLiteral("提示"), text);
        return false;
    }
}
}  // namespace

bool PrintShowWareInfo() { return g_showWareInfo; }
bool PrintShowWarePhoto() { return g_showWarePhoto; }

QString PrintSectionName(const QWidget* window)
{
    // A null window gives an empty name. "销售单【新增】" gives "销售单", so every state of a window shares
    // one set of templates and settings.
    QString caption = window ? window->windowTitle().trimmed() : QString();
    const int bracket = caption.indexOf(QStringLiteral("【"));
    return bracket >= 0 ? caption.left(bracket) : caption;
}

QString ReportDir() { return GetProgramPath() + QStringLiteral("Report"); }

void ForceReportDir()
{
    const QString dir = ReportDir();
    // mkpath also succeeds when the folder is already there, so calling this for each job costs
    // nothing.
    if (!QDir().mkpath(dir))
        throw std::runtime_error((QStringLiteral("不能创建目录") + dir).toStdString());
}

// A caption may carry record names (an account book prints under "1001-现金日记账"), so a
// separator or a character no file name may hold must not lead the file out of the folder.
static QString FileNameSafe(QString base)
{
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    // Each bad character becomes one underscore, so "1001/02:A" turns into "1001_02_A". Control
    // characters below 0x20 are replaced as well.
    for (QChar& ch : base)
        if (unsafe.contains(ch) || ch.unicode() < 0x20)
            ch = QLatin1Char('_');
    return base;
}

QString StyleFileName(const TFormPrintClass& job, bool startingTemplate)
{
    // For the caption "销售单【新增】" and style 2 the file is "销售单(2).APT", in bar code mode
    // "销售单条码打印(2).APT", and the starting template is "销售单(模板).APT". Only the base is made safe,
    // since the folder path needs its separators.
    QString base = FileNameSafe(PrintSectionName(job.Window));
    if (job.FormMode == fmBarCode)
        base += QStringLiteral("条码打印");
    const QString style = startingTemplate ? QStringLiteral("模板") : QString::number(job.Style);
    return ReportDir() + QLatin1Char('/') + base + QLatin1Char('(') + style + QStringLiteral(").APT");
}

QString KeepDamagedTemplate(const QString& fileName)
{
    QString target = fileName + QStringLiteral(".damaged");
    // Searches for the first free name, so an earlier kept file is not lost: after "x.APT.damaged"
    // comes "x.APT.damaged2".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = fileName + QStringLiteral(".damaged") + QString::number(n);
    return QFile::rename(fileName, target) ? target : QString();
}

// The style file's template, else the starting template or one generated from the window; the
// report's FileName is the style file either way.
static void LoadOrBuildTemplate(TFormPrintClass& job)
{
    const QString styleFile = StyleFileName(job, false);
    const QString startFile = StyleFileName(job, true);
    // The existence test comes first so that a missing file raises no warning. A style file that
    // turns out damaged falls through to the starting template.
    if (QFileInfo::exists(styleFile) && LoadTemplate(job, styleFile))
        return;
    if (!(QFileInfo::exists(startFile) && LoadTemplate(job, startFile))) {
        if (job.FormMode == fmBarCode)
            BuildBarCodeTemplate(job);
        else
            BuildDefaultTemplate(job);
    }
    job.Report.FileName = styleFile;
}

// Looks only at whether the files exist and reads neither of them.
bool HasTemplateFile(const TFormPrintClass& job)
{
    return QFileInfo::exists(StyleFileName(job, false)) || QFileInfo::exists(StyleFileName(job, true));
}

void PrepareReport(TFormPrintClass& job, bool showDesigner)
{
    LoadOrBuildTemplate(job);
    if (!showDesigner)
        return;
    TfrmDesignel designer;
    designer.hide();
    // The designer works on the job's own report through a pointer, so edits act on that report
    // and not on a copy.
    designer.AttachReport(&job.Report);
    PrintExecModal(designer);
    // Detached before the designer is destroyed at the end of this scope, because the report
    // belongs to the job and outlives it.
    designer.AttachReport(nullptr);
}

// The job's template, with pages of as many records as the window asks for.
static void LoadStyleTemplate(TFormPrintClass& job)
{
    LoadOrBuildTemplate(job);
    // Set after loading, so that the window's page length wins over whatever the template brought
    // along.
    job.Report.Document.RowsPerPage = job.PrintID.RowsPerPage;
}

void PrepareFormReport(TFormPrintClass& job, const TReportDocument* sharedTemplate)
{
    RefreshWareSwitches(job);
    ForceReportDir();
    BuildDataLists(job, job.Report);
    if (sharedTemplate) {
        job.Report.Document = *sharedTemplate;
        // The assignment above replaces the whole document, RowsPerPage included, so the job's own
        // value has to follow it. The shared template itself stays unchanged for the next
        // document.
        job.Report.Document.RowsPerPage = job.PrintID.RowsPerPage;
    } else {
        LoadStyleTemplate(job);
    }
}

void RunFormPrint(TFormPrintClass& job)
{
    RefreshWareSwitches(job);
    ForceReportDir();
    // Restoring needs no data, so it ends before the datasets are built. It removes only the style
    // file; the next job then falls back to the starting template or a generated one. A style file
    // that does not exist counts as already restored.
    if (job.Action == paRestore) {
        const QString styleFile = StyleFileName(job, false);
        if (QFileInfo::exists(styleFile) && !QFile::remove(styleFile))
            return;
        PrintInform(QStringLiteral("提示"), QStringLiteral("成功恢复默认打印样式！"));
        return;
    }
    BuildDataLists(job, job.Report);
    // The designer loads its template through PrepareReport, which leaves RowsPerPage as the
    // template has it instead of putting in this job's value.
    if (job.Action == paDesign) {
        PrepareReport(job, true);
        return;
    }
    LoadStyleTemplate(job);
    if (job.Action == paPreview)
        job.Report.Preview();
    else if (job.Action == paPrint)
        job.Report.Print();
}

void ExecuteFormPrint(QWidget* window, int action, int style, TFormMode formMode,
                      TSocketConnection* connection, const TPrintIDInfo& printID,
                      const TPrintDataSets& extraDataSets)
{
    // The job and its report live only for this call. InfoCache stays null, so a single job asks
    // for its information datasets itself.
    TFormPrintClass job;
    job.Window = window;
    job.Action = action;
    job.Style = style;
    job.FormMode = formMode;
    job.Connection = connection;
    job.PrintID = printID;
    job.ExtraDataSets = extraDataSets;
    RunFormPrint(job);
}
