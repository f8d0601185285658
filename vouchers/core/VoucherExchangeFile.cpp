/*
 * Converts voucher lines to comma-separated GBK text and back. Reading splits the raw bytes into
 * lines, accepts the file by its first line, then cuts each later line into fields, which
 * LineFault tests before LineOf copies them. Writing runs the other way, with FieldText keeping
 * separators out of the values. Field numbers count from 1, and ExchangeLineText and LineOf must
 * agree on them. An import marker replaces the first line alone, and the account map translates
 * codes separately from both directions.
 */
#include "vouchers/core/VoucherExchangeFile.h"

#include <QDate>
#include <QRegularExpression>

#include <iterator>

#include "platform/Gbk.h"

namespace {

const QString kHeaderWord = QStringLiteral("凭证输出");
const QString kOldHeaderWord = QStringLiteral("填制凭证");
const QString kMarkerWord = QStringLiteral("凭证已引入");
const QString kNotAnExchangeFile = QStringLiteral("该文件不是一个有效的凭证列表文件，请选择正确的凭证文件！");

constexpr int kWrittenFields = 26;
constexpr int kLeastFields = 8; // up to the credit amount; a line shorter than that carries no voucher line
// The longest field the books keep (a summary); anything longer cannot have come from a voucher.
constexpr int kMaxFieldBytes = 512;

// The replacement is not undone on reading: a comma comes back as "，", and a CR LF pair as two
// blanks.
QString FieldText(QString text)
{
    return text.replace(QLatin1Char(','), QStringLiteral("，"))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The fields of a line cut at its commas; only the last field loses its blanks, as the format
// has always been read.
QStringList SplitFields(const QString& line)
{
    // Splitting yields at least one field even for an empty line, so last() has an element to work
    // on.
    QStringList fields = line.split(QLatin1Char(','));
    fields.last() = fields.last().trimmed();
    return fields;
}

// Takes a field number from 1 up. A number past the end gives an empty text, so callers can ask
// for optional fields of a short line.
QString FieldOf(const QStringList& fields, int number)
{
    return number <= fields.size() ? fields.at(number - 1) : QString();
}

// Blanks around the digits are allowed, but an empty text fails, and so do full-width digits,
// since only '0' to '9' count.
bool IsDigitsOnly(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const QChar c : trimmed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool IsNumberText(const QString& text)
{
    // Up to 15 integer and 8 decimal digits, with an optional minus. "-12.50" passes; "+5", ".5",
    // "5." and " 5" do not. An empty text passes as an amount left out.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,15}(\\.[0-9]{1,8})?$"));
    return text.isEmpty() || number.match(text).hasMatch();
}

// Empty (the import then takes today) or "YYYY-MM-DD", a time of day after a blank allowed.
bool IsDateText(const QString& text)
{
    if (text.isEmpty())
        return true;
    if (text.size() > 10 && text.at(10) != QLatin1Char(' '))
        return false;
    // Only the first ten characters are checked, so whatever follows the blank is accepted as it
    // stands. Month and day need two digits each.
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).isValid();
}

// Why the fields cannot be a voucher line, or an empty text when they can.
QString LineFault(const QString& line, const QStringList& fields)
{
    // U+FFFD is what decoding puts in place of bytes it cannot read.
    if (line.contains(QChar::ReplacementCharacter))
        return QStringLiteral("含有非GBK编码的字符");
    if (fields.size() < kLeastFields)
        return QStringLiteral("字段不足：只有%1个字段，至少需要%2个").arg(fields.size()).arg(kLeastFields);
    for (int i = 0; i < fields.size(); ++i)
        if (GbkByteLength(fields.at(i)) > kMaxFieldBytes)
            return QStringLiteral("第%1个字段过长").arg(i + 1);
    if (!IsDateText(fields.at(0)))
        return QStringLiteral("日期“%1”无效").arg(fields.at(0));
    if (!FieldOf(fields, 4).isEmpty() && !IsDigitsOnly(FieldOf(fields, 4)))
        return QStringLiteral("附件张数“%1”不是数字").arg(FieldOf(fields, 4));
    const struct {
        int field;
        const char* name;
    } numbers[] = {{7, "借方金额"}, {8, "贷方金额"}, {20, "数量"}};
    // A line of 8 to 19 fields has no quantity; FieldOf then gives an empty text, which passes.
    for (const auto& n : numbers)
        if (!IsNumberText(FieldOf(fields, n.field)))
            return QStringLiteral("%1“%2”不是数字").arg(QString::fromUtf8(n.name), FieldOf(fields, n.field));
    return {};
}

// Fields 9 to 11 and 13 to 15 are not read; ExchangeLineText writes them as zeros and blanks.
// Moving a field here means moving it there too.
TExchangeLine LineOf(const QStringList& fields, int lineNumber)
{
    TExchangeLine line;
    line.date = FieldOf(fields, 1);
    line.voucherType = FieldOf(fields, 2);
    line.voucherNumber = FieldOf(fields, 3);
    line.attachments = FieldOf(fields, 4);
    line.summary = FieldOf(fields, 5);
    line.accountCode = FieldOf(fields, 6);
    line.debit = FieldOf(fields, 7);
    line.credit = FieldOf(fields, 8);
    line.maker = FieldOf(fields, 12);
    line.department = FieldOf(fields, 16);
    line.employee = FieldOf(fields, 17);
    line.supplier = FieldOf(fields, 18);
    line.customer = FieldOf(fields, 19);
    line.quantity = FieldOf(fields, 20);
    line.lineNumber = lineNumber;
    return line;
}

// The file's lines, each without its CR LF (a bare LF ends a line as well).
QList<QByteArray> FileLines(const QByteArray& bytes)
{
    // Splitting before decoding works because the second byte of a GBK character is never 0x0A, so
    // no character is cut in half.
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

} // namespace

QString ExchangeVersionWord(TExchangeFormat format)
{
    return format == TExchangeFormat::V800 ? QStringLiteral("V800") : QStringLiteral("V2005");
}

QString ExchangeFormatCode(TExchangeFormat format)
{
    return format == TExchangeFormat::V800 ? QStringLiteral("1") : QStringLiteral("2");
}

QString ExchangeFileName(TExchangeFormat format, const QString& folder, const QDateTime& writtenAt)
{
    const QString stem = format == TExchangeFormat::V800 ? QStringLiteral("V800接口") : QStringLiteral("翎账接口");
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // The time uses dashes because Windows file names cannot hold colons; the milliseconds keep
    // apart two exports made within one second.
    return path + stem + QStringLiteral("（") + writtenAt.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz")) +
           QStringLiteral("）.TXT");
}

QString ExchangeHeaderLine(TExchangeFormat format, const QString& companyName, const QString& startYear)
{
    return QStringList{kHeaderWord, ExchangeVersionWord(format), QString(), FieldText(companyName),
                       FieldText(startYear)}
        .join(QLatin1Char(','));
}

QString ExchangeMarkerLine(const TExchangeMarker& marker)
{
    // The order must match ReadExchangeInfoLine, which takes the year, operator, count and time
    // from fields 5 to 8. Field 4 is left empty here, so the information text of such a marker
    // names no earlier books.
    return QStringList{kMarkerWord,
                       ExchangeVersionWord(marker.format),
                       QString(),
                       QString(),
                       FieldText(marker.startYear),
                       FieldText(marker.operatorName),
                       QString::number(marker.importCount),
                       marker.importedAt.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))}
        .join(QLatin1Char(','));
}

TExchangeInfo ReadExchangeInfoLine(const QString& line)
{
    const QStringList fields = SplitFields(line);
    TExchangeInfo info;
    // Only an exact "V800" in field 2 selects that format; any other word there counts as Own.
    info.format = FieldOf(fields, 2) == QLatin1String("V800") ? TExchangeFormat::V800 : TExchangeFormat::Own;
    const QString v800 = info.format == TExchangeFormat::V800 ? QStringLiteral("[V800文件]") : QString();
    const QString first = FieldOf(fields, 1);
    // Either header word means the file was never imported, so importCount keeps its 0.
    if (first == kHeaderWord || first == kOldHeaderWord) {
        info.text = QStringLiteral("[此次为该文件第一次引入] ") + v800;
        return info;
    }
    info.text = v800;
    const auto append = [&](const char* label, const QString& value) {
        if (!value.isEmpty())
            info.text += QLatin1Char('[') + QString::fromUtf8(label) + value + QLatin1Char(']');
    };
    append("曾导入账套:", FieldOf(fields, 4));
    append("导入的会计年度:", FieldOf(fields, 5));
    append("导入操作员:", FieldOf(fields, 6));
    const QString count = FieldOf(fields, 7);
    if (IsDigitsOnly(count)) {
        bool ok = false;
        // Digits too large for an int, such as 99999999999, give a count of 0, while the text
        // still shows them as written.
        info.importCount = count.trimmed().toInt(&ok);
        if (!ok)
            info.importCount = 0;
        info.text += QStringLiteral("[导入次数:") + count + QLatin1Char(']');
    } else if (!count.isEmpty()) {
        info.text += QStringLiteral("[导入次数:不详]");
    }
    append("导入日期时间:", FieldOf(fields, 8));
    return info;
}

bool TExchangeLine::operator==(const TExchangeLine& other) const
{
    // lineNumber is left out, so a line read back can equal the one written, wherever it stood in
    // the file.
    return date == other.date && voucherType == other.voucherType && voucherNumber == other.voucherNumber &&
           attachments == other.attachments && summary == other.summary && accountCode == other.accountCode &&
           debit == other.debit && credit == other.credit && maker == other.maker &&
           department == other.department && employee == other.employee && supplier == other.supplier &&
           customer == other.customer && quantity == other.quantity;
}

QString ExchangeLineText(const TExchangeLine& line)
{
    // Starts with 26 empty fields. Entry i of values fills field i + 1; a null pointer leaves its
    // field empty, as do the six fields past the array.
    QStringList fields(kWrittenFields);
    const QString zero = QStringLiteral("0");
    const QString* values[] = {&line.date,        &line.voucherType, &line.voucherNumber, &line.attachments,
                               &line.summary,     &line.accountCode, &line.debit,         &line.credit,
                               &zero,             &zero,             &zero,               &line.maker,
                               nullptr,           nullptr,           nullptr,             &line.department,
                               &line.employee,    &line.supplier,    &line.customer,      &line.quantity};
    for (int i = 0; i < int(std::size(values)); ++i)
        if (values[i])
            fields[i] = FieldText(*values[i]);
    return fields.join(QLatin1Char(','));
}

QByteArray WriteExchangeFile(const QString& headerLine, const QList<TExchangeLine>& lines)
{
    QString text = headerLine + QStringLiteral("\r\n");
    for (const TExchangeLine& line : lines)
        text += ExchangeLineText(line) + QStringLiteral("\r\n");
    // ReadExchangeFile passes over this closing line because it has no voucher number.
    text += QStringLiteral("\r\n");
    return ToGbk(text);
}

TExchangeReadResult ReadExchangeFile(const QByteArray& bytes)
{
    TExchangeReadResult result;
    const QList<QByteArray> lines = FileLines(bytes);
    // Even an empty file yields one empty line, so first() exists and the file is then refused.
    const QString infoLine = FromGbk(lines.first()).trimmed();
    // The version word anywhere in line 1 is how a file of either variant has always been known.
    if (!infoLine.contains(QLatin1String("V2005")) && !infoLine.contains(QLatin1String("V800"))) {
        result.refusal = kNotAnExchangeFile;
        return result;
    }
    result.info = ReadExchangeInfoLine(infoLine);
    for (int i = 1; i < lines.size(); ++i) {
        const QString text = FromGbk(lines.at(i));
        const QStringList fields = SplitFields(text);
        // This test comes before LineFault so that blank lines are not reported as too short. A
        // line with a voucher number but only five fields does become a problem.
        if (FieldOf(fields, 3).isEmpty())
            continue;
        if (const QString fault = LineFault(text, fields); !fault.isEmpty())
            result.problems.append({i + 1, fault});
        else
            result.lines.append(LineOf(fields, i + 1));
    }
    return result;
}

// Works on the bytes without decoding the rest, so even text that is not valid GBK survives
// unchanged.
QByteArray WithExchangeMarker(const QByteArray& bytes, const TExchangeMarker& marker)
{
    const QByteArray markerBytes = ToGbk(ExchangeMarkerLine(marker));
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        return markerBytes + "\r\n";
    // The line keeps the ending it had, CR LF or a bare LF.
    const bool crlf = end > 0 && bytes.at(end - 1) == '\r';
    return markerBytes + (crlf ? "\r\n" : "\n") + bytes.mid(end + 1);
}

TExchangeAccountMap::TExchangeAccountMap(QList<TExchangeMapping> mappings)
    : Mappings(std::move(mappings))
{
}

QString TExchangeAccountMap::OwnCodeFor(const QString& fileCode) const
{
    // A mapping with either side empty is skipped, so a half-filled row cannot turn a code into an
    // empty one. Codes must match exactly.
    for (const TExchangeMapping& m : Mappings)
        if (!m.fileCode.isEmpty() && !m.ownCode.isEmpty() && m.fileCode == fileCode)
            return m.ownCode;
    return fileCode;
}

// Translating out and back need not return the same code. If own codes 1001 and 1002 both map to
// 101, 1002 is written as 101 and read back as 1001, the first match.
QString TExchangeAccountMap::FileCodeFor(const QString& ownCode) const
{
    for (const TExchangeMapping& m : Mappings)
        if (!m.fileCode.isEmpty() && !m.ownCode.isEmpty() && m.ownCode == ownCode)
            return m.fileCode;
    return ownCode;
}
