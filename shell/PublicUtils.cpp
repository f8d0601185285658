/*
 * Serves the windows with shared odds and ends: two stacks, grid copying, screen placement, facts
 * about machine and server, and file work. Both stacks live in function-local statics, so every
 * caller works on the same sequence and INIT drops whatever an earlier user left. The helpers that
 * ask the server reach it through DataModule1, which must have been created by then. UnzipToFolder
 * passes entries one by one to ExtractEntry, which gets its output path from EntryTarget and
 * treats an empty path as a refusal.
 */
#include "shell/PublicUtils.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "platform/Gbk.h"
#include "shell/ConfigSwitches.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/ShellServerCalls.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QList>
#include <QPair>
#include <QSysInfo>
#include <zip.h>

namespace {

constexpr int kStackSize = 5;
// Counted in GBK bytes, not characters: twelve two-byte Chinese characters take 24, and a
// thirteenth would need 26.
constexpr int kStackTextBytes = 25;
constexpr int kComputerNameBytes = 255;
constexpr int kAmountKind = 3;

const char* const kRangeErrorText = "参数错误。";

QList<QPair<int, int>>& PositionStack()
{
    static QList<QPair<int, int>> stack;
    return stack;
}

QStringList& Texts()
{
    static QStringList stack;
    return stack;
}

// The target is sized before the loop so that each row index exists there. Copying starts at row
// 1; row 0 is not transferred.
void CopyRows(TStringExGrid* source, TStringExGrid* target)
{
    target->SetColCount(source->ColCount());
    target->SetRowCount(source->RowCount());
    for (int row = 1; row < source->RowCount(); ++row)
        target->SetRows(row, source->Rows(row));
}

// The archive entry's path below destDir, or empty when it would leave it.
QString EntryTarget(const QDir& dest, const QString& entryName)
{
    // Backslashes become slashes first, so that cleanPath can resolve the ".." steps: "a\..\..\x"
    // ends as "../x" and is refused, while "a/../b" ends as "b" and is accepted. The colon test
    // below keeps out drive letters.
    const QString cleaned = QDir::cleanPath(QString(entryName).replace('\\', '/'));
    if (cleaned.isEmpty() || cleaned.startsWith('/') || cleaned == ".." || cleaned.startsWith("../") ||
        cleaned.contains(':'))
        return QString();
    return dest.absoluteFilePath(cleaned);
}

bool ExtractEntry(zip_t* archive, zip_uint64_t index, const QDir& dest)
{
    // With this flag libzip guesses the stored encoding and hands the name back as UTF-8, hence
    // fromUtf8 below.
    const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    if (!rawName)
        return false;
    const QString name = QString::fromUtf8(rawName);
    const QString target = EntryTarget(dest, name);
    if (target.isEmpty())
        return false;
    // The raw name is tested because cleanPath has already dropped the trailing slash from target.
    if (name.endsWith('/') || name.endsWith('\\'))
        return QDir().mkpath(target);
    // An archive may list a file without an entry for its folder, so the parent is created here.
    if (!QDir().mkpath(QFileInfo(target).path()))
        return false;
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return false;
    QFile out(target);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    char buffer[64 * 1024];
    zip_int64_t read = 0;
    while (ok && (read = zip_fread(entry, buffer, sizeof buffer)) > 0)
        ok = out.write(buffer, read) == read;
    zip_fclose(entry);
    // zip_fread gives 0 at the end and a negative number on error. ok is needed as well, because
    // read is still 0 when the output file could not be opened.
    return ok && read == 0;
}

}  // namespace

// A PUSH onto a full stack is ignored and keeps the five older positions; a POP from an empty one
// leaves the grid where it is.
void GridPosStack(TStringExGrid* grid, const QString& command)
{
    const QString cmd = command.toUpper();
    QList<QPair<int, int>>& stack = PositionStack();
    if (cmd == "INIT") {
        stack.clear();
    } else if (cmd == "PUSH") {
        if (stack.size() < kStackSize)
            stack.append({grid->TopRow(), grid->Row()});
    } else if (cmd == "POP") {
        if (stack.isEmpty())
            return;
        const QPair<int, int> position = stack.takeLast();
        grid->SetTopRow(position.first);
        grid->SetRow(position.second);
    } else {
        throw ERangeError(kRangeErrorText);
    }
}

void TextStack(QString& text, const QString& command)
{
    const QString cmd = command.toUpper();
    QStringList& stack = Texts();
    if (cmd == "INIT") {
        stack.clear();
    } else if (cmd == "PUSH") {
        // The text is cut before it is stored, so POP can give back less than was pushed.
        if (stack.size() < kStackSize)
            stack.append(GbkLeft(text, kStackTextBytes));
    } else if (cmd == "POP") {
        if (!stack.isEmpty())
            text = stack.takeLast();
    } else {
        throw ERangeError(kRangeErrorText);
    }
}

void ClearZeroCells(TStringExGrid* grid, int firstCol, int lastCol)
{
    for (int col = firstCol; col <= lastCol; ++col)
        for (int row = 1; row < grid->RowCount(); ++row)
            if (StrToFloatSafe(kAmountKind, grid->Cells(col, row)) == 0)
                grid->SetCells(col, row, QString());
}

void CopyGridLayout(TStringExGrid* source, TStringExGrid* target)
{
    // The counts come first, since the loop below addresses the target's column objects by
    // position.
    target->SetColCount(source->ColCount());
    target->SetRowCount(source->RowCount());
    for (int pos = 0; pos < source->ColCount(); ++pos) {
        const TGridCol* from = source->GridCols()->Items(pos);
        TGridCol* to = target->GridCols()->Items(pos);
        to->SetCaption(from->Caption());
        to->SetControlType(from->ControlType());
        to->SetDataTypePro(from->DataTypePro());
        to->Width = from->Width;
        target->SetColWidths(pos, source->ColWidths(pos));
    }
    for (int row = 1; row < source->RowCount(); ++row)
        target->SetRows(row, source->Rows(row));
    // The link is followed one level down, and the linked target receives counts and rows but no
    // captions or widths.
    if (source->LinkGrid() && target->LinkGrid())
        CopyRows(source->LinkGrid(), target->LinkGrid());
}

void MoveToScreenCentre(QWidget& window)
{
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // A 440 by 133 window on a 1920 by 1080 screen goes to (740, 473). A window larger than
        // the screen gets negative coordinates.
        window.move((area.width() - window.width()) / 2, (area.height() - window.height()) / 2);
    }
}

bool IsSameCommand(const QObject* sender, const QObject* item)
{
    // Two null pointers do not count as the same command, which is why this test precedes the
    // comparison.
    if (!sender || !item)
        return false;
    if (sender == item)
        return true;
    const QString name = sender->objectName();
    return name == "bb_" + item->objectName() || name == "PopMenu_" + item->objectName();
}

bool WriteWorkLog(const QString& moduleName, const QString& moduleEvent, const QString& workContent)
{
    if (!IsWorkLogOn())
        return true;
    // The values are matched to the entry's fields by position, so their order must follow the
    // declaration of TWorkLogEntry.
    const ShellServer::TWorkLogEntry entry{GetCurrentUserID(), QStringLiteral("I"), GetLocalComputerName(),
                                           GetLocalIP(), GetLoginDate().toString("yyyy-MM-dd"),
                                           moduleName, moduleEvent, workContent};
    return ShellServer::WriteWorkLog(*DataModule1->GetServer(), entry) == 0;
}

QString GetLocalComputerName()
{
    return GbkLeft(QSysInfo::machineHostName(), kComputerNameBytes);
}

QString GetLocalIP()
{
    // This lookup blocks the calling thread until the name is resolved or fails.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    QString address;
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            address = a.toString();
    return address;
}

QString GetServerPath()
{
    return ShellServer::GetServerPath(*DataModule1->GetServer());
}

QDateTime GetServerDateTime()
{
    // The local time is read once, before the call, and serves both as its argument and as the
    // fallback.
    const QDateTime local = QDateTime::currentDateTime();
    const QDateTime server = ShellServer::GetServerDateTime(*DataModule1->GetServer(), local);
    return server.isValid() ? server : local;
}

bool DeleteFiles(const QString& path)
{
    // exists() follows a link and reports a dangling one as missing, so isSymLink is asked too. A
    // link to a folder is removed itself, leaving the folder's contents alone. The empty path is
    // refused because QDir would take it for the current directory.
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return false;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Unpacking stops at the first entry that fails, and files written before it stay. The single exit
// keeps the override cursor and its restoration paired.
bool UnzipToFolder(const QString& zipFile, const QString& destDir, const QString& password)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &error);
    // The destination folder is created once the archive has opened, so an unreadable archive
    // leaves no new folder behind.
    bool ok = archive != nullptr && QDir().mkpath(destDir);
    if (archive) {
        if (!password.isEmpty())
            zip_set_default_password(archive, password.toUtf8().constData());
        const QDir dest(QFileInfo(destDir).absoluteFilePath());
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; ok && i < count; ++i)
            ok = ExtractEntry(archive, zip_uint64_t(i), dest);
        zip_close(archive);
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

void DownloadSupportFiles(int) {}
