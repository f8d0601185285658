/*
 * Maps each print setting to one key of an INI file, opening a new TIniFile for every access, so
 * these functions keep no values between calls. Readers fall back to a default when the file or
 * the key is missing. Writers do not test for the file and leave errors to the caller.
 */
#include "controls/print/PrintSettings.h"

#include <QFileInfo>

#include "controls/print/PrintButton.h"
#include "platform/IniFile.h"

namespace {
const QString kCommon = QStringLiteral("打印公用设置");
TIniFile Settings() { return TIniFile(WinPrintFileName()); }
}  // namespace

QString WinPrintFileName() { return GetProgramPath() + QStringLiteral("WinPrint.Dat"); }
bool WinPrintFileExists() { return QFileInfo::exists(WinPrintFileName()); }

bool ReadCommonPrintSetting(const QString& key, bool defaultValue)
{
    return WinPrintFileExists() ? Settings().ReadBool(kCommon, key, defaultValue) : defaultValue;
}

void WriteCommonPrintSetting(const QString& key, bool value) { Settings().WriteBool(kCommon, key, value); }

QString DefaultStyleName(int n) { return QStringLiteral("打印样式（%1）").arg(n); }

int ReadPrintMenuCount(const QString& section)
{
    // The default stands twice, for a missing key and for a missing file; change both together.
    return WinPrintFileExists() ? Settings().ReadInteger(section, QStringLiteral("PrintMenuCount"), 5) : 5;
}

QString ReadStyleName(const QString& section, int n)
{
    // Styles count from 1: style 3 is stored under MenuManner3 and defaults to 打印样式（3）.
    return WinPrintFileExists()
               ? Settings().ReadString(section, QStringLiteral("MenuManner%1").arg(n), DefaultStyleName(n))
               : DefaultStyleName(n);
}

int ReadPrintMenuIndex(const QString& section)
{
    return WinPrintFileExists() ? Settings().ReadInteger(section, QStringLiteral("PrintMenuIndex"), 1) : 1;
}

void WritePrintMenuIndex(const QString& section, int index)
{
    // The index is stored as given, without a range check.
    Settings().WriteInteger(section, QStringLiteral("PrintMenuIndex"), index);
}

void WritePrintMenuCount(const QString& section, int count)
{
    Settings().WriteInteger(section, QStringLiteral("PrintMenuCount"), count);
}

void WriteStyleName(const QString& section, int n, const QString& name)
{
    Settings().WriteString(section, QStringLiteral("MenuManner%1").arg(n), name);
}
