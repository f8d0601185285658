/*
 * Loads and saves the formula script, converting between GBK bytes and a list of lines. Both ways
 * report failure through error, and a failed read leaves lines untouched.
 */
#include "payroll/core/CaleScriptFile.h"

#include "payroll/core/LaborageCaleSalaryPublic.h"
#include "platform/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool ReadCaleScriptFile(const QString& fileName, QStringList& lines, QString& error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取工资计算公式文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    const QString text = FromGbk(file.readAll());
    // The replacement character is taken as the sign of bytes that did not decode.
    if (text.contains(QChar(QChar::ReplacementCharacter))) {
        error = QStringLiteral("工资计算公式文件 %1 不是有效的中文文本文件。").arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    lines = CaleTextLines(text);
    return true;
}

bool WriteCaleScriptFile(const QString& fileName, const QStringList& lines, QString& error)
{
    // The result is not tested; a missing folder shows up when the file is opened.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += ToGbk(line) + "\r\n";
    // The order matters: commit replaces the old file only after every byte was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("无法保存工资计算公式文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    return true;
}
