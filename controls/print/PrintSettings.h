#pragma once
// "WinPrint.Dat": the print settings of every window, kept in the program folder. Every reader
// first tests that the file exists and uses the defaults without it.
#include <QString>

QString WinPrintFileName();
bool WinPrintFileExists();

// Section "打印公用设置".
bool ReadCommonPrintSetting(const QString& key, bool defaultValue);
void WriteCommonPrintSetting(const QString& key, bool value);

// A window's section: PrintMenuCount (5), MenuManner + n ("打印样式（n）"), PrintMenuIndex (1).
int ReadPrintMenuCount(const QString& section);
QString DefaultStyleName(int n);
QString ReadStyleName(const QString& section, int n);
int ReadPrintMenuIndex(const QString& section);
void WritePrintMenuIndex(const QString& section, int index);
void WritePrintMenuCount(const QString& section, int count);
void WriteStyleName(const QString& section, int n, const QString& name);
