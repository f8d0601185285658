// The reader of an .xls sheet, on workbooks written by the test: headers and rows as text, a
// missing sheet or a file that is no workbook refused with the reason, and mutated workbooks
// that never crash or hang it.
#include "XlsWorkbook.h"

#include "setup/ExcelSheet.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

const QList<QStringList> kUnits = {
    {"单位全名", "单位编号", "单位类型"},
    {"杭州甲公司", "C01", "客　户"},
    {"宁波乙公司", "S01", "供应商"},
};

TEST(ExcelSheet, ReadsHeadersAndRowsAsText)
{
    QTemporaryDir dir;
    const TExcelSheet sheet = ReadExcelSheet(Write(dir, "units.xls", XlsWorkbook::Workbook("Sheet1", kUnits)), "Sheet1");
    ASSERT_TRUE(sheet.Error.isEmpty()) << sheet.Error.toStdString();
    EXPECT_EQ(sheet.Headers, kUnits[0]);
    ASSERT_EQ(sheet.Rows.size(), 2);
    EXPECT_EQ(sheet.Value(0, "单位全名"), "杭州甲公司");
    EXPECT_EQ(sheet.Value(1, "单位类型"), "供应商");
    EXPECT_EQ(sheet.Value(1, "地址"), "");
}

TEST(ExcelSheet, RefusesAMissingSheetOrAFileThatIsNoWorkbook)
{
    QTemporaryDir dir;
    const TExcelSheet other = ReadExcelSheet(Write(dir, "other.xls", XlsWorkbook::Workbook("往来单位", kUnits)), "Sheet1");
    EXPECT_TRUE(other.Error.contains("Sheet1")) << other.Error.toStdString();
    EXPECT_TRUE(other.Rows.isEmpty());
    EXPECT_FALSE(ReadExcelSheet(Write(dir, "text.xls", "单位全名,单位编号\r\n"), "Sheet1").Error.isEmpty());
    EXPECT_FALSE(ReadExcelSheet(dir.filePath("none.xls"), "Sheet1").Error.isEmpty());
}

// Seeded mutations of a sound workbook: bytes flipped, runs overwritten, the file cut short or
// grown; each read ends with a sheet or a reason, never a crash or a hang.
TEST(ExcelSheet, MutatedWorkbooksNeverCrashTheReader)
{
    QTemporaryDir dir;
    QList<QStringList> rows = kUnits;
    rows.append({QString(2000, QChar(u'长')), "X", ""});
    const QByteArray sound = XlsWorkbook::Workbook("Sheet1", rows);
    ASSERT_EQ(ReadExcelSheet(Write(dir, "sound.xls", sound), "Sheet1").Rows.size(), 3);
    QRandomGenerator random(23);
    int read = 0;
    for (int i = 0; i < 10000; ++i) {
        QByteArray bytes = sound;
        switch (random.bounded(4)) {
        case 0:
            for (int k = random.bounded(1, 8); k > 0; --k)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            break;
        case 1: {
            const int at = random.bounded(int(bytes.size()));
            for (int k = at; k < std::min<qsizetype>(bytes.size(), at + random.bounded(1, 64)); ++k)
                bytes[k] = char(0xFF);
            break;
        }
        case 2:
            bytes.truncate(random.bounded(int(bytes.size())));
            break;
        default:
            bytes.insert(random.bounded(int(bytes.size())), QByteArray(random.bounded(1, 600), char(random.bounded(256))));
            break;
        }
        const TExcelSheet sheet = ReadExcelSheet(Write(dir, "fuzz.xls", bytes), "Sheet1");
        if (sheet.Error.isEmpty()) {
            ++read;
            for (const QStringList& row : sheet.Rows)
                ASSERT_EQ(row.size(), sheet.Headers.size());
        }
    }
    EXPECT_GT(read, 0);
}

}  // namespace
