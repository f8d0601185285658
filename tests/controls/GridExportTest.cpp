// The grid data file and the export to .xlsx, .docx and HTML, each read back.
#include <QDate>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QWidget>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

#include "controls/GridExport.h"
#include "controls/GridFile.h"
#include "controls/StringExGrid.h"
#include "platform/Gbk.h"
#include "support/ModalResponder.h"

namespace {

// Returns an empty array when the archive or the entry is missing, so a failed export shows up as
// missing content in the checks and not as a crash.
QByteArray ZipEntry(const QString& archiveName, const char* entry)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archiveName).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(z, entry, 0, &st) == 0)
        if (zip_file_t* f = zip_fopen(z, entry, 0)) {
            // The buffer takes the uncompressed size from the entry's record before reading, since
            // zip_fread writes straight into it.
            data.resize(qsizetype(st.size));
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
    zip_close(z);
    return data;
}

// An empty type means a plain number, which is also how dates are stored, and "s" means a shared
// string. The style is an index that tells number formats apart.
struct XlsxCell {
    QString type, value;
    int style = 0;
};

// The cells of the first sheet by reference ("B2"), shared strings resolved.
QMap<QString, XlsxCell> ReadXlsx(const QString& file)
{
    // The shared strings are read first because text cells hold only an index into this list.
    QStringList strings;
    QXmlStreamReader s(ZipEntry(file, "xl/sharedStrings.xml"));
    // One string item can consist of several text runs, so they are joined until the item ends.
    QString current;
    while (!s.atEnd()) {
        s.readNext();
        if (s.isStartElement() && s.name() == u"si")
            current.clear();
        else if (s.isStartElement() && s.name() == u"t")
            current += s.readElementText();
        else if (s.isEndElement() && s.name() == u"si")
            strings << current;
    }
    QMap<QString, XlsxCell> cells;
    QXmlStreamReader x(ZipEntry(file, "xl/worksheets/sheet1.xml"));
    QString ref;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            // The reference is kept because the value arrives later, as an element nested inside
            // the cell.
            ref = x.attributes().value("r").toString();
            cells[ref].type = x.attributes().value("t").toString();
            cells[ref].style = x.attributes().value("s").toInt();
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            // An index outside the list gives an empty text, not an invalid access.
            cells[ref].value = cells[ref].type == "s" ? strings.value(v.toInt()) : v;
        }
    }
    return cells;
}

// The texts of the table rows of a .docx.
QList<QStringList> ReadDocxTable(const QString& file, QStringList* alignments = nullptr)
{
    // The elements arrive in document order, so each cell belongs to the last row and each text to
    // the last cell. This needs a document whose texts all lie inside the table, as there is no
    // row to append to before the first one.
    QList<QStringList> rows;
    QXmlStreamReader x(ZipEntry(file, "word/document.xml"));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == u"tr")
            rows << QStringList();
        else if (x.name() == u"tc")
            rows.last() << QString();
        else if (x.name() == u"t")
            rows.last().last() += x.readElementText();
        else if (x.name() == u"jc" && alignments)
            *alignments << x.attributes().value(QStringLiteral("w:val")).toString();
    }
    return rows;
}

// Supplies a grid that covers the export's edge cases: an amount and a date column, markup
// characters, a carriage return inside a text, empty rows between filled ones, a hidden column and
// a footer. The window owns the grid and deletes it, and the temporary folder goes with the
// fixture.
class GridExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setWindowTitle(QStringLiteral("科目余额表【2026年1期】"));
        grid = new TStringExGrid(&window);
        grid->setObjectName(QStringLiteral("MainGrid"));
        grid->SetColCount(5);
        grid->SetRowCount(8);
        const QStringList captions{QStringLiteral("行号"), QStringLiteral("科目名称"), QStringLiteral("金额"),
                                   QStringLiteral("日期"), QStringLiteral("备注")};
        for (int c = 0; c < 5; ++c) {
            grid->GridCols()->Items(c)->SetCaption(captions[c]);
            grid->GridCols()->Items(c)->ColName = QStringLiteral("col%1").arg(c);
        }
        TGridCol* amount = grid->GridCols()->Items(2);
        // The kind comes first because setting it overwrites decimals and alignment.
        amount->SetDataTypePro(dpCurrency);
        amount->SetDataDec(2);
        amount->Alignment = taRightJustify;
        grid->GridCols()->Items(3)->SetDataTypePro(dpDate);
        grid->SetCells(1, 1, QStringLiteral("现金"));
        grid->SetCells(2, 1, QStringLiteral("1234.5"));
        grid->SetCells(3, 1, QStringLiteral("2026-01-05"));
        grid->SetCells(4, 1, QStringLiteral("不导出"));
        grid->SetCells(1, 2, QStringLiteral("银行存款 & <利息>"));
        grid->SetCells(2, 2, QStringLiteral("-20"));
        // Rows 3 and 4 stay empty, so row 5 is the last with text and 6 and 7 trail behind it.
        grid->SetCells(1, 5, QStringLiteral("其他\r应付款"));
        // Column 4 is already the last, so hiding it leaves the other positions unchanged.
        grid->HideColumn(4);
        grid->SetDrawFooter(true);
        // The label of the footer goes into column 1, which becomes B in the sheet.
        grid->SetCaptionSumCol(1);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
    QWidget window;
    TStringExGrid* grid;
};

}  // namespace

TEST(GridExportLetters, ColumnLettersOfTheTargetRange)
{
    // The letters count from 1 and have no zero: 26 is Z, 27 is AA, 52 is 26 + 26 or AZ, and 53 is
    // 2 * 26 + 1 or BA. The cases sit on both sides of each change.
    const std::pair<int, const char*> cases[] = {{1, "A"}, {3, "C"}, {25, "Y"}, {26, "Z"}, {27, "AA"},
                                                 {52, "AZ"}, {53, "BA"}, {78, "BZ"}};
    for (const auto& [v, letters] : cases)
        EXPECT_EQ(ExcelColumnLetters(v), QString::fromLatin1(letters)) << v;
}

TEST_F(GridExportTest, ExportedRowsRunToTheLastRowWithTextAcrossEmptyOnes)
{
    // The count includes the title row: the last text is in row 5, so 6 rows are exported, with
    // the empty rows 3 and 4 among them. Once row 5 is cleared, row 2 is the last and the count is
    // 3.
    EXPECT_EQ(GridExportRowCount(*grid), 6);
    grid->ClearRow(5);
    EXPECT_EQ(GridExportRowCount(*grid), 3);
}

TEST_F(GridExportTest, XlsxKeepsAmountsAsFormattedNumbersDatesAsDatesAndTheFooter)
{
    const QString file = Path("科目余额表.xlsx");
    // The writers return an error text, empty on success. The check is fatal because everything
    // below reads the file.
    ASSERT_EQ(WriteGridXlsx(*grid, file, QStringLiteral("科目余额表")), QString());
    const auto cells = ReadXlsx(file);
    EXPECT_EQ(cells["B1"].value, QStringLiteral("科目名称"));
    EXPECT_EQ(cells["C1"].type, "s") << "header texts stay texts";
    EXPECT_EQ(cells["B2"].value, QStringLiteral("现金"));
    EXPECT_EQ(cells["C2"].type, "");
    EXPECT_EQ(cells["C2"].value, "1234.5");
    EXPECT_EQ(cells["C3"].value, "-20");
    EXPECT_EQ(cells["D2"].type, "");
    // A sheet stores a date as the number of days since 30 December 1899, so 5 January 2026 is
    // 46027. Only the cell's style makes it look like a date.
    EXPECT_EQ(cells["D2"].value.toInt(), QDate(1899, 12, 30).daysTo(QDate(2026, 1, 5)));
    // The carriage return inside the grid text is dropped.
    EXPECT_EQ(cells["B6"].value, QStringLiteral("其他应付款"));
    EXPECT_FALSE(cells.contains("E2")) << "hidden columns are not exported";
    // Grid rows 0 to 5 fill sheet rows 1 to 6, so the footer follows in row 7, ahead of the
    // trailing empty grid rows. Its total is 1234.5 - 20 = 1214.5.
    EXPECT_EQ(cells["B7"].value, QStringLiteral("合  计"));
    EXPECT_EQ(cells["C7"].value.toDouble(), 1214.5);
    EXPECT_FALSE(cells.contains("A8"));
    const QByteArray styles = ZipEntry(file, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\""));
    EXPECT_TRUE(styles.contains("formatCode=\"yyyy-mm-dd\""));
    // Amounts share one style and dates have another, otherwise one format would apply to both.
    EXPECT_NE(cells["C2"].style, cells["D2"].style);
    EXPECT_EQ(cells["C2"].style, cells["C3"].style);
}

TEST_F(GridExportTest, DocxHoldsATableOfTheGridRowsWithAlignedAmounts)
{
    const QString file = Path("导出表格.docx");
    ASSERT_EQ(WriteGridDocx(*grid, file), QString());
    QStringList alignments;
    const QList<QStringList> rows = ReadDocxTable(file, &alignments);
    // Unlike the sheet, the document takes every grid row, trailing empty ones included, and has
    // no footer row.
    ASSERT_EQ(rows.size(), grid->RowCount());
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("行号"), QStringLiteral("科目名称"), QStringLiteral("金额"), QStringLiteral("日期")}));
    EXPECT_EQ(rows[1][1], QStringLiteral("现金"));
    EXPECT_EQ(rows[1][2], "1234.5");
    EXPECT_EQ(rows[2][1], QStringLiteral("银行存款 & <利息>"));
    EXPECT_TRUE(rows[7].join("").isEmpty());
    // Only the amount column writes an alignment, and it does so in the title and in empty rows
    // too, which makes one per row.
    EXPECT_EQ(alignments.size(), grid->RowCount()) << "one right-aligned cell per row";
    EXPECT_TRUE(ZipEntry(file, "[Content_Types].xml").contains("wordprocessingml.document.main+xml"));
}

TEST_F(GridExportTest, HtmlIsTheFixedPageWithEscapedCellsOfEveryRow)
{
    const QString file = Path("导出表格.Htm");
    ASSERT_EQ(WriteGridHtml(*grid, file), QString());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The page is written in GBK with CR LF line ends, so it has to be decoded before it is split.
    const QStringList lines = FromGbk(f.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.mid(0, 8), (QStringList{"<HTML>", "<HEAD>", QStringLiteral("<B><FONT SIZE=5><P>标题：导出表格数据</P></B></FONT>"),
                                            "</HEAD>", "<BODY>", "<TABLE CELLSPACING=0 BORDER=1 CELLPADDING=1 WIDTH= 100%",
                                            "<TR>", QStringLiteral("<FONT><FONT FACE=\"宋体\" SIZE=3>")}));
    // Eight fixed lines come first, so index 8 is the title of column 0 and 9 that of column 1.
    EXPECT_EQ(lines[9], QStringLiteral("<TD VALIGN=\"TOP\" height=\"23\" bgcolor=\"#CCCCFF\" ><B><P>科目名称</P></B></TD>"));
    EXPECT_TRUE(lines.contains(QStringLiteral("<P>银行存款 &amp; &lt;利息&gt;</TD>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<P>1234.5</TD>")));
    EXPECT_FALSE(lines.join("").contains(QStringLiteral("不导出")));
    EXPECT_EQ(lines.count("<TR>"), 1 + 7) << "every data row, empty ones included";
    // The empty last item shows that the file ends with a line break.
    EXPECT_EQ(lines.mid(lines.size() - 5), (QStringList{"</FONT>", "</TABLE>", "</BODY>", "</HTML>", ""}));
}

TEST_F(GridExportTest, AnExportToAFolderThatCannotBeWrittenReportsThePathAndTheReason)
{
    // A regular file stands where the path needs a folder, so creation fails whatever rights the
    // user running the test has.
    QFile blocker(Path("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString xlsx = Path("not-a-folder/表.xlsx"), docx = Path("not-a-folder/表.docx"),
                  html = Path("not-a-folder/表.Htm");
    for (const QString& error : {WriteGridXlsx(*grid, xlsx, "s"), WriteGridDocx(*grid, docx), WriteGridHtml(*grid, html)}) {
        SCOPED_TRACE(error.toStdString());
        EXPECT_TRUE(error.startsWith(QStringLiteral("不能建立文件") + dir.path()));
        // The message has the path before the carriage return and the system's reason after it.
        EXPECT_GT(error.section(QLatin1Char('\r'), 1).size(), 3) << "a reason follows the path";
    }
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    // The writers only return their error, while this method of the grid shows it in a message
    // box, so the answer is set beforehand.
    grid->ExportToExcel(QString(), xlsx);
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_TRUE(modal.Shown()[0].Text.contains(xlsx));
    EXPECT_FALSE(QFile::exists(xlsx));
}

// ---- grid data file ------------------------------------------------------------------------

TEST_F(GridExportTest, ADataFileLoadsBackTextsWidthsOrderCurrentCellAndScrollPosition)
{
    const QString longText = QString(700, QChar(u'长'));  // 1400 bytes
    grid->SetCells(1, 3, longText);
    // The order becomes 0 3 1 2 4, so the file has to record positions as well as texts.
    grid->MoveColumn(3, 1);
    grid->SetColWidths(2, 111);
    grid->resize(200, 120);
    grid->SetCol(2);
    grid->SetRow(6);
    // The scroll position is set last, since moving the current cell can scroll the grid. Both
    // grids get the same size because the visible area limits how far they can scroll.
    grid->SetTopRow(3);
    const QString file = Path("报表.REP");
    ASSERT_TRUE(grid->SaveToFile(file));

    TStringExGrid loaded;
    loaded.resize(200, 120);
    loaded.SetColCount(5);
    // The columns start in their original order, so the load must find each by name and move it to
    // the saved position. The row count is left at its default and has to come from the file.
    for (int c = 0; c < 5; ++c)
        loaded.GridCols()->Items(c)->ColName = QStringLiteral("COL%1").arg(c);  // matched without case
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.RowCount(), grid->RowCount());
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(loaded.GridCols()->Items(p)->ColName.toLower(), grid->GridCols()->Items(p)->ColName);
        EXPECT_EQ(loaded.GridCols()->Items(p)->Width, grid->GridCols()->Items(p)->Width);
        for (int r = 0; r < grid->RowCount(); ++r)
            EXPECT_EQ(loaded.CellsPos(p, r), grid->CellsPos(p, r)) << "row " << r;
    }
    // Logical column 1, which holds the long text, now stands at position 2.
    EXPECT_EQ(loaded.CellsPos(2, 3), longText);
    EXPECT_EQ(loaded.Col(), grid->Col());
    EXPECT_EQ(loaded.Row(), grid->Row());
    EXPECT_EQ(loaded.TopRow(), grid->TopRow());
    EXPECT_EQ(loaded.LeftCol(), grid->LeftCol());

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // The header starts with the file's own name in GBK, closed by a zero byte. Cell texts begin
    // at offset 1024 with the first title, and the file ends with a zero byte.
    EXPECT_TRUE(bytes.startsWith(ToGbk(file) + '\0'));
    EXPECT_EQ(bytes.mid(1024, ToGbk(QStringLiteral("行号")).size()), ToGbk(QStringLiteral("行号")));
    EXPECT_TRUE(bytes.endsWith('\0'));
}

TEST_F(GridExportTest, SmallFilesLongColumnNamesAndMissingFiles)
{
    TStringExGrid small;
    small.SetColCount(2);
    small.SetRowCount(2);
    small.SetCells(1, 1, QStringLiteral("一"));
    const QString file = Path("small.REP");
    ASSERT_TRUE(small.SaveToFile(file));
    // After the 1024-byte header, a grid of four cells must take less than another 1024 bytes, so
    // short texts are not padded to a large block.
    EXPECT_LT(QFileInfo(file).size(), 1024 + 1024);
    TStringExGrid back;
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.Cells(1, 1), QStringLiteral("一"));

    // More column names than the header holds: the columns that fit are placed, the rest keep theirs.
    TStringExGrid wide;
    // The 40 names have 32 or 33 characters each, 1310 in all, which is more than the 1024 bytes
    // before the cell texts.
    wide.SetColCount(40);
    for (int c = 0; c < 40; ++c)
        wide.GridCols()->Items(c)->ColName = QStringLiteral("column_with_a_rather_long_name_%1").arg(c);
    wide.SetCells(39, 1, "last");
    ASSERT_TRUE(wide.SaveToFile(Path("wide.REP")));
    ASSERT_TRUE(wide.LoadFromFile(Path("wide.REP")));
    EXPECT_EQ(wide.Cells(39, 1), "last");

    // With no name given and none remembered, saving returns false. Once FileNameSaved is set, an
    // empty argument falls back to it, and a path that cannot be opened raises an error instead.
    EXPECT_FALSE(small.SaveToFile(QString()));
    small.FileNameSaved = Path("missing/none.REP");
    EXPECT_THROW(small.LoadFromFile(QString()), EGridFileError);
    EXPECT_THROW(small.SaveToFile(QString()), EGridFileError);
}
