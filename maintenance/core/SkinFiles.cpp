/*
 * Pure text work for the skin settings window, which lists the folder, has a chosen file's bytes
 * checked and only then takes the main colour out of the decoded text.
 */
#include "maintenance/core/SkinFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>

QStringList ListFolderFiles(const QString& folder)
{
    // The directory order is left unsorted because the sort below compares code units: capitals
    // come before small letters, as in "Zen.qss", "aqua.qss".
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    std::sort(names.begin(), names.end());
    return names;
}

bool IsStyleSheetText(const QByteArray& bytes)
{
    // NUL is valid UTF-8, so the decoder alone would let it pass.
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return false;
    int depth = 0;
    int rules = 0;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                return false;
            // This is the closing slash; the loop's own step moves past it.
            i = end + 1;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'{') {
            ++depth;
            ++rules;
        } else if (c == u'}' && --depth < 0) {
            return false;
        }
    }
    return depth == 0 && quote.isNull() && rules > 0;
}

QString SkinMainColor(const QString& styleSheet)
{
    // The colon must follow directly, so "background-image:" is passed over. The word is not
    // tested for being a colour; the caller does that.
    static const QRegularExpression background(QStringLiteral(R"(background(?:-color)?\s*:\s*([#\w]+))"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = background.match(styleSheet);
    return match.hasMatch() ? match.captured(1) : QString();
}
