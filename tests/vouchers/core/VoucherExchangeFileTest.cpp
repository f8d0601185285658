/*
 * Checks the exchange file of vouchers, a GBK text of comma-separated lines under one header line.
 * Line and SampleLines build records, WriteExchangeFile turns them into bytes, and
 * ReadExchangeFile has to give equal records back. The header decides the format and the import
 * count, and WithExchangeMarker replaces it after an import while the voucher lines stay as they
 * were. The remaining cases cover refused files, bad lines reported one by one, the account code
 * mapping, and a reader fed with randomly damaged bytes.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "platform/Gbk.h"
#include "vouchers/core/VoucherExchangeFile.h"

namespace {

// Sets the fields the tests vary from UTF-8 literals and gives the others fixed, non-empty values,
// so a column that slips on writing or reading shows up when records are compared.
TExchangeLine Line(const char* number, const char* summary, const char* code, const char* debit,
                   const char* credit)
{
    TExchangeLine line;
    line.date = QStringLiteral("2026-03-15");
    line.voucherType = QStringLiteral("记");
    line.voucherNumber = QString::fromUtf8(number);
    line.attachments = QStringLiteral("2");
    line.summary = QString::fromUtf8(summary);
    line.accountCode = QString::fromUtf8(code);
    line.debit = QString::fromUtf8(debit);
    line.credit = QString::fromUtf8(credit);
    line.maker = QStringLiteral("王会计");
    line.department = QStringLiteral("01");
    line.employee = QStringLiteral("0102");
    line.customer = QStringLiteral("C001");
    line.quantity = QStringLiteral("12.5");
    return line;
}

// Two vouchers of two lines each, chosen for awkward content: negative amounts, an empty summary,
// and 𠀾, which lies outside the Basic Multilingual Plane and so takes two QChars and has no
// two-byte GBK code.
QList<TExchangeLine> SampleLines()
{
    return {Line("1", "收到货款", "1002", "1000.5", "0"), Line("1", "收到货款", "1122", "0", "1000.5"),
            Line("2", "购买𠀾办公用品", "6602", "-33.01", "0"), Line("2", "", "1001", "0", "-33.01")};
}

QByteArray SampleFile()
{
    return WriteExchangeFile(ExchangeHeaderLine(TExchangeFormat::Own, QStringLiteral("测试公司"), "2026"),
                             SampleLines());
}

} // namespace

TEST(VoucherExchangeFile, WrittenFileReadsBackLineForLine)
{
    const QByteArray bytes = SampleFile();
    // Six line feeds give seven pieces, the last one empty. Splitting removes only the LF, so the
    // CR stays at the end of each piece and the empty line reads as "\r".
    const QList<QByteArray> lines = bytes.split('\n');
    // header, four voucher lines, one empty line, each ended by CR LF
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.at(0), ToGbk(QStringLiteral("凭证输出,V2005,,测试公司,2026\r")));
    EXPECT_EQ(lines.at(5), "\r");
    EXPECT_TRUE(lines.at(6).isEmpty());
    // Counting commas in the raw bytes is sound because the trailing bytes of a GBK character lie
    // above the comma's code. 25 commas make 26 fields.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(lines.at(i).count(','), 25) << i;

    const TExchangeReadResult read = ReadExchangeFile(bytes);
    ASSERT_TRUE(read.refusal.isEmpty()) << read.refusal.toStdString();
    EXPECT_TRUE(read.problems.isEmpty());
    EXPECT_EQ(read.info.format, TExchangeFormat::Own);
    EXPECT_EQ(read.info.importCount, 0);
    EXPECT_EQ(read.info.text, QStringLiteral("[此次为该文件第一次引入] "));
    // Line leaves lineNumber alone while the reader fills it, so this holds only as long as
    // comparing two records ignores lineNumber.
    EXPECT_EQ(read.lines, SampleLines());
    EXPECT_EQ(read.lines.at(2).lineNumber, 4);
}

TEST(VoucherExchangeFile, V800HeaderAndFileNames)
{
    EXPECT_EQ(ExchangeHeaderLine(TExchangeFormat::V800, QStringLiteral("甲"), "2025"),
              QStringLiteral("凭证输出,V800,,甲,2025"));
    // The first field may also be 填制凭证; the second field is what selects the format.
    const TExchangeInfo info = ReadExchangeInfoLine(QStringLiteral("填制凭证,V800,,甲,2025"));
    EXPECT_EQ(info.format, TExchangeFormat::V800);
    EXPECT_EQ(info.text, QStringLiteral("[此次为该文件第一次引入] [V800文件]"));
    EXPECT_EQ(ExchangeFormatCode(TExchangeFormat::V800), "1");
    EXPECT_EQ(ExchangeFormatCode(TExchangeFormat::Own), "2");

    // The 7 milliseconds are padded to 007, and a folder given with or without a closing slash
    // leads to the same path.
    const QDateTime at(QDate(2026, 1, 2), QTime(15, 4, 5, 7));
    EXPECT_EQ(ExchangeFileName(TExchangeFormat::Own, "/opt/quill", at),
              QStringLiteral("/opt/quill/翎账接口（2026-01-02_15-04-05-007）.TXT"));
    EXPECT_EQ(ExchangeFileName(TExchangeFormat::V800, "/opt/quill/", at),
              QStringLiteral("/opt/quill/V800接口（2026-01-02_15-04-05-007）.TXT"));
}

TEST(VoucherExchangeFile, MarkerCountsImportsAndKeepsTheVoucherLines)
{
    // A count that is no plain number is shown as 不详 and counts as 0. 99999999999 is all digits
    // but does not fit an int, so it is shown as written while the count is still 0.
    const struct {
        const char* countField;
        const char* shown;
        int count;
    } cases[] = {{"3", "[导入次数:3]", 3}, {"x3", "[导入次数:不详]", 0}, {"-3", "[导入次数:不详]", 0},
                 {"99999999999", "[导入次数:99999999999]", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.countField);
        const QString line = QStringLiteral("凭证已引入,V800,,,2026,张三,%1,2026-03-01 10-20-30").arg(c.countField);
        const TExchangeInfo info = ReadExchangeInfoLine(line);
        EXPECT_EQ(info.format, TExchangeFormat::V800);
        EXPECT_EQ(info.importCount, c.count);
        EXPECT_EQ(info.text, QStringLiteral("[V800文件][导入的会计年度:2026][导入操作员:张三]") +
                                 QString::fromUtf8(c.shown) + QStringLiteral("[导入日期时间:2026-03-01 10-20-30]"));
    }

    const QByteArray original = SampleFile();
    TExchangeMarker marker;
    marker.startYear = "2026";
    marker.operatorName = QStringLiteral("李四");
    // The caller works out the new count from the one read before: the sample was never imported,
    // so 0 + 1 gives 1.
    marker.importCount = ReadExchangeFile(original).info.importCount + 1;
    marker.importedAt = QDateTime(QDate(2026, 4, 1), QTime(9, 8, 7));
    const QByteArray marked = WithExchangeMarker(original, marker);
    EXPECT_TRUE(marked.startsWith(ToGbk(QStringLiteral("凭证已引入,V2005,,,2026,李四,1,2026-04-01 09-08-07\r\n"))));
    // Whatever follows the first line feed must survive byte for byte, without being parsed and
    // written anew.
    EXPECT_TRUE(marked.endsWith(original.mid(original.indexOf('\n') + 1)));

    const TExchangeReadResult again = ReadExchangeFile(marked);
    EXPECT_EQ(again.info.importCount, 1);
    EXPECT_EQ(again.lines, SampleLines());
}

TEST(VoucherExchangeFile, FieldsAreCutAtCommasAndOnlyTheLastIsTrimmed)
{
    // A summary written with a comma would shift every field after it; the writer keeps it whole.
    TExchangeLine line = Line("7", "房租,水电\r\n费", "6602", "10", "0");
    const QString text = ExchangeLineText(line);
    // The comma becomes a full-width one, and CR and LF turn into one space each, so the line
    // keeps its 25 separators and stays a single line.
    EXPECT_EQ(text.count(QLatin1Char(',')), 25);
    const TExchangeReadResult read = ReadExchangeFile(ToGbk(QStringLiteral("凭证输出,V2005\r\n") + text));
    ASSERT_EQ(read.lines.size(), 1);
    EXPECT_EQ(read.lines.at(0).summary, QStringLiteral("房租，水电  费"));
    EXPECT_EQ(read.lines.at(0).accountCode, "6602");

    // A foreign file of eight fields: blanks inside kept, the last field trimmed, the rest empty.
    const TExchangeReadResult shortLine =
        ReadExchangeFile(ToGbk(QStringLiteral("凭证输出,V800\n2026-01-05,记,3,0, 摘 要 ,1001,5,  0  \n")));
    // Eight fields are enough for a line, and a bare LF ends it as well as CR LF does.
    ASSERT_EQ(shortLine.lines.size(), 1);
    EXPECT_EQ(shortLine.lines.at(0).summary, QStringLiteral(" 摘 要 "));
    EXPECT_EQ(shortLine.lines.at(0).credit, "0");
    EXPECT_TRUE(shortLine.lines.at(0).maker.isEmpty());
    EXPECT_TRUE(shortLine.lines.at(0).quantity.isEmpty());
}

TEST(VoucherExchangeFile, BadFilesAreRefusedAndBadLinesReportedWithTheirReason)
{
    // The cases below damage this line by text replacement. Patterns such as ",10," and ",2,"
    // include their commas so that each hits exactly one field, here the debit and the attachment
    // count.
    const QString valid = QStringLiteral("2026-03-15,记,1,2,摘要,1002,10,0,0,0,0,王,,,,,,,,1.5,,,,,,");
    const QString header = QStringLiteral("凭证输出,V2005,,公司,2026\r\n");
    // Three reasons to refuse a file as a whole: it is empty, its format code is unknown, or it
    // starts with a voucher line instead of a header.
    EXPECT_FALSE(ReadExchangeFile(QByteArray()).refusal.isEmpty());
    EXPECT_FALSE(ReadExchangeFile(ToGbk(QStringLiteral("凭证输出,V20\r\n") + valid)).refusal.isEmpty());
    EXPECT_FALSE(ReadExchangeFile(ToGbk(valid + QStringLiteral("\r\n") + valid)).refusal.isEmpty());

    // Each line has one defect. The first 20 characters end just after the summary's comma, which
    // leaves six fields, too few. The last two hold bytes that form no GBK character: 0x81 opens a
    // pair that 0x20 cannot close, and 0xFF opens none.
    const struct {
        QByteArray line;
        const char* reason;
    } cases[] = {
        {ToGbk(valid.left(20)), "字段不足"},
        {ToGbk(QString(valid).replace(QStringLiteral("摘要"), QString(600, QLatin1Char('x')))), "第5个字段过长"},
        {ToGbk(QString(valid).replace(QStringLiteral(",10,"), QStringLiteral(",1 000.00,"))), "借方金额“1 000.00”"},
        {ToGbk(QString(valid).replace(QStringLiteral(",10,"), QStringLiteral(",1e5,"))), "借方金额“1e5”"},
        {ToGbk(QString(valid).replace(QStringLiteral(",1.5,"), QStringLiteral(",abc,"))), "数量"},
        {ToGbk(QString(valid).replace(QStringLiteral(",2,"), QStringLiteral(",-2,"))), "附件张数"},
        {ToGbk(QString(valid).replace(QStringLiteral("2026-03-15"), QStringLiteral("2026-02-30"))), "日期"},
        {ToGbk(valid).replace(ToGbk(QStringLiteral("摘要")), QByteArray("\x81\x20")), "非GBK"},
        {valid.toUtf8().replace("1002", "\xff\xfe"), "非GBK"},
    };
    QByteArray file = ToGbk(header + valid + QStringLiteral("\r\n,,,\r\n"));
    for (const auto& c : cases)
        file += c.line + "\r\n";
    const TExchangeReadResult read = ReadExchangeFile(file);
    ASSERT_TRUE(read.refusal.isEmpty());
    ASSERT_EQ(read.lines.size(), 1); // the sound line; the one without a voucher number is skipped
    ASSERT_EQ(read.problems.size(), int(std::size(cases)));
    for (int i = 0; i < read.problems.size(); ++i) {
        SCOPED_TRACE(cases[i].reason);
        EXPECT_EQ(read.problems.at(i).lineNumber, i + 4);
        EXPECT_TRUE(read.problems.at(i).reason.contains(QString::fromUtf8(cases[i].reason)))
            << read.problems.at(i).reason.toStdString();
    }
}

TEST(VoucherExchangeFile, AccountMappingLooksUpEachDirectionOnce)
{
    // Pairs are own code, then file code. A1 is listed for both 1002 and 1001, and the first pair
    // wins when reading. A pair with an empty side gives no translation towards that side, so the
    // code passes through unchanged, as an unlisted code does.
    const TExchangeAccountMap map({{"1002", "A1"}, {"1122", "1002"}, {"6602", ""}, {"", "B"}, {"1001", "A1"}});
    EXPECT_EQ(map.OwnCodeFor("A1"), "1002");
    EXPECT_EQ(map.OwnCodeFor("1002"), "1122"); // not carried on through the first mapping
    EXPECT_EQ(map.OwnCodeFor("B"), "B");
    EXPECT_EQ(map.OwnCodeFor("9999"), "9999");
    EXPECT_EQ(map.FileCodeFor("1122"), "1002");
    EXPECT_EQ(map.FileCodeFor("6602"), "6602");
    EXPECT_EQ(map.FileCodeFor("1001"), "A1");
}

TEST(VoucherExchangeFile, MutatedFilesNeverBreakTheReader)
{
    const QByteArray valid = SampleFile();
    // The fixed seed repeats the same damage on each run, so the round number printed on a failure
    // is enough to reproduce it.
    QRandomGenerator random(20261226);
    for (int round = 0; round < 10000; ++round) {
        QByteArray bytes = valid;
        const int edits = 1 + int(random.bounded(8));
        for (int e = 0; e < edits; ++e) {
            // An earlier edit may have emptied the bytes, and bounded needs a limit above zero.
            const qsizetype at = bytes.isEmpty() ? 0 : qsizetype(random.bounded(int(bytes.size())));
            switch (random.bounded(5)) {
            case 0: bytes.truncate(at); break;
            case 1: if (!bytes.isEmpty()) bytes[at] = char(random.bounded(256)); break;
            case 2: bytes.insert(at, QByteArray(int(random.bounded(2000)), char(random.bounded(256)))); break;
            // Inserts one byte that matters to the parser: a separator, half of a line end, or a
            // lead byte without its partner.
            case 3: bytes.insert(at, ",\r\n\x81"[random.bounded(4)]); break;
            default: bytes.remove(at, random.bounded(40)); break;
            }
        }
        const TExchangeReadResult read = ReadExchangeFile(bytes);
        // A line ends up in lines or in problems, not in both, so together they cannot outnumber
        // the lines of the file.
        ASSERT_LE(read.lines.size() + read.problems.size(), bytes.count('\n') + 1) << round;
        for (const TExchangeProblem& p : read.problems)
            ASSERT_FALSE(p.reason.isEmpty()) << round;
    }
}
