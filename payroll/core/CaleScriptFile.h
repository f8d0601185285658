#pragma once
// The payroll formula script of a computer as a file: code page 936 text, one statement a line,
// lines ending in CR LF.

#include <QString>
#include <QStringList>

// The file's lines (each as it stands; the interpreter trims them). False with a text naming the
// file when it cannot be read or is not code page 936 text.
bool ReadCaleScriptFile(const QString& fileName, QStringList& lines, QString& error);

// Writes the lines under a temporary name and renames it into place, so a failure keeps the old
// script whole. False with a text naming the file.
bool WriteCaleScriptFile(const QString& fileName, const QStringList& lines, QString& error);
