/*
 * Derives the client's file locations from the program path and reads settings, help pages, skins
 * and the icon from there. GetExeFileName is the root: GetAppPath takes its folder, and the help
 * and link files also take its base name, so a path given to SetExeFileName moves them all from
 * the next call on. A help request passes from the topic through the link map to a page address,
 * which ShowHtmlHelp turns into a local HTML file.
 */
#include "shell/ClientSettings.h"

#include "platform/IniFile.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Handed out by reference, so SetExeFileName writes the same string that GetExeFileName reads;
// empty means no override.
QString& ExeFileOverride()
{
    static QString path;
    return path;
}

// The program file's path with its extension replaced.
QString ExeFileWithExtension(const QString& extension)
{
    // Only the last extension is dropped: /opt/a.b.exe with .chm gives /opt/a.b.chm.
    const QFileInfo exe(GetExeFileName());
    return exe.absolutePath() + u'/' + exe.completeBaseName() + extension;
}

QString HelpFolderOf(const QString& helpFile)
{
    const QFileInfo file(helpFile);
    return file.absolutePath() + u'/' + file.completeBaseName() + QStringLiteral("Help/");
}

} // namespace

QString GetExeFileName()
{
    if (!ExeFileOverride().isEmpty())
        return ExeFileOverride();
    return QCoreApplication::applicationFilePath();
}

void SetExeFileName(const QString& path)
{
    ExeFileOverride() = path;
}

QString GetAppPath()
{
    return QFileInfo(GetExeFileName()).absolutePath() + u'/';
}

QString GetDesktopFolderName()
{
    // The upper bound is exclusive, so the number runs from 100000 to 999999 and has six digits;
    // being static, it is drawn on the first call and then kept.
    static const QString name = QStringLiteral("VelaClientDesktop/")
        + QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
    return name;
}

QString ReadClientIni(const QString& key, const QString& defaultValue, const QString& section)
{
    TIniFile ini(GetAppPath() + GetClientIniFileName());
    return ini.ReadString(section, key, defaultValue);
}

void WriteClientIni(const QString& key, const QString& value, const QString& section)
{
    TIniFile ini(GetAppPath() + GetClientIniFileName());
    ini.WriteString(section, key, value);
}

QString GetBuildText()
{
    return QStringLiteral("Build 9.31");
}

QString GetDeploymentName()
{
    switch (GetDeploymentMode().unicode()) {
    case u'd': return QStringLiteral("单机版");
    case u'w': return QStringLiteral("网络版");
    case u'o': return QStringLiteral("远程版");
    case u'y': return GetBrandWord() + QStringLiteral("云");
    case u'e': return QStringLiteral("WEB版");
    default: return QString();
    }
}

QString GetAppTitle()
{
    return QStringLiteral("《") + GetProductTitle() + QStringLiteral("》") + GetDeploymentName()
        + u'(' + GetBuildText() + u')';
}

bool IsDatabaseNewer(const QString& dbVersion)
{
    const auto split = [](const QString& version, QString& major, QString& minor) {
        // Drops the two-letter prefix, so CW9.31 splits into major 9 and minor 31; a version
        // without a dot gets an empty minor.
        const QString rest = version.mid(2);
        const qsizetype dot = rest.indexOf(u'.');
        major = dot < 0 ? rest : rest.left(dot);
        minor = dot < 0 ? QString() : rest.mid(dot + 1);
    };
    QString dbMajor, dbMinor, ownMajor, ownMinor;
    split(dbVersion, dbMajor, dbMinor);
    split(QString::fromLatin1(kClientVersion), ownMajor, ownMinor);
    // Majors compare as whole numbers, so CW10.1 is newer than CW9.31, where a text comparison
    // would put it lower.
    const int db = StrToIntSafe(dbMajor);
    const int own = StrToIntSafe(ownMajor);
    if (db != own)
        return db > own;
    // The minor part is read as a decimal number: 9.5 is minor 5, below 31.
    bool ok = false;
    const double minor = dbMinor.trimmed().toDouble(&ok);
    // A missing or unreadable minor counts as 0, so CW9 is not newer than CW9.31, while CW9.40 is,
    // by 40 against 31.
    return (ok ? minor : 0.0) > ownMinor.toDouble();
}

QString GetBrandFileBase()
{
    return GetBrandWord() + QStringLiteral("GraphicsCW");
}

QDateTime GetExeFileDate(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QDateTime();
    return file.fileTime(QFileDevice::FileModificationTime).toLocalTime();
}

QString ReadHelpLink(const QString& key, const QString& defaultValue, const QString& section)
{
    TIniFile map(ExeFileWithExtension(QStringLiteral(".chl")));
    return map.ReadString(section, key, defaultValue);
}

QString SkinStyleSheet(const QString& skinFile)
{
    if (skinFile.isEmpty() || skinFile == QString::fromUtf16(kDefaultSkinName))
        return QString();
    QFile file(GetAppPath() + QStringLiteral("Skin/") + skinFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void ShowHelpTopic(const QString& topic)
{
    const QString helpFile = ExeFileWithExtension(QStringLiteral(".chm"));
    QString page = topic;
    // The topic is its own default, so one without an entry in the map serves as the page name
    // itself; a blank topic skips the lookup and opens the start page.
    if (!IsBlankStr(page))
        page = ReadHelpLink(page, page, QStringLiteral("帮助连接"));
    if (IsBlankStr(page))
        ShowHtmlHelp(helpFile);
    else
        ShowHtmlHelp(helpFile + QStringLiteral("::/") + page + QStringLiteral(".htm"));
}

int ShowHtmlHelp(const QString& path)
{
    const qsizetype separator = path.indexOf(QStringLiteral("::/"));
    const QString helpFile = separator < 0 ? path : path.left(separator);
    // Skips the three characters of the separator: /app/X.chm::/y.htm opens /app/XHelp/y.htm.
    const QString page = separator < 0 ? QStringLiteral("index.htm") : path.mid(separator + 3);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFolderOf(helpFile) + page)) ? 1 : 0;
}

void ShowCalculator()
{
    // The QPointer turns null once the finished process has been deleted through the connection
    // below, so a later call does not touch a freed object.
    static QPointer<QProcess> calculator;
    if (calculator && calculator->state() != QProcess::NotRunning)
        return; // one calculator per client; its window manager keeps it at hand
    static const char* const programs[] = {"gnome-calculator", "kcalc", "mate-calc",
                                           "galculator", "qalculate-gtk", "xcalc"};
    for (const char* program : programs) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (path.isEmpty())
            continue;
        auto* process = new QProcess(qApp);
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->start(path, {});
        if (process->waitForStarted()) {
            calculator = process;
            return;
        }
        // A program that fails to start emits no finished signal, so deleteLater would not run;
        // the object is deleted here before the next candidate is tried.
        delete process;
    }
    ShowSystemMessageBox(QStringLiteral("运行《计算器》出错，系统资源不够或Windows安装不全。"),
                         QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
}

void LoadAppIcon()
{
    QString base = GetBrandFileBase();
    // The icon shares the brand file base except for this word: the brand word plus GraphicsCW
    // becomes the brand word plus ClientCW.
    base.replace(QStringLiteral("Graphics"), QStringLiteral("Client"));
    const QString iconFile = GetAppPath() + base + QStringLiteral(".ico");
    if (QFile::exists(iconFile))
        QApplication::setWindowIcon(QIcon(iconFile));
}
