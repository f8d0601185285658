// Rows a grid takes from a row source the first time they are read.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/GridExport.h"
#include "controls/GridFilter.h"
#include "controls/StringExGrid.h"
#include "platform/Gbk.h"

namespace {

// Row r of the source holds "name r", "amount r" and "code r" in logical columns 1 to 3, and
// counts which rows were asked for.
class TCountingSource : public TGridRowSource {
public:
    explicit TCountingSource(QStringList names) : names_(std::move(names)) {}
    // Rows are counted from 0 and texts are indexed by logical column, with column 0 left empty.
    // Row 2 gives its name, "30" and "c2".
    void RowTexts(int row, std::vector<QString>& texts) const override
    {
        ++asked[row];
        texts = {QString(), names_[row], QString::number((row + 1) * 10), QStringLiteral("c%1").arg(row)};
    }
    // Mutable because RowTexts is const. A row gets an entry only when it is asked for, so an
    // empty map proves that nothing was read.
    mutable std::map<int, int> asked;

private:
    QStringList names_;
};

class GridRowSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(4);
        grid.SetRowCount(8);
        grid.SetCreateLinkGrid(true);
        for (int c = 0; c < 4; ++c)
            grid.GridCols()->Items(c)->SetCaption(QStringLiteral("列%1").arg(c));
        source = std::make_shared<TCountingSource>(
            QStringList{QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丁"), QStringLiteral("丙"),
                        QStringLiteral("戊")});
        // Five source rows start at grid row 1, so source row r stands at grid row r + 1. Rows 6
        // and 7 of the eight lie past the source.
        grid.SetRowSource(source, 1, 5);
    }
    // Skips the header row and reads by logical column. Reading is what takes a waiting row, so
    // this call also fetches every row still untouched.
    QStringList Column(int colIndex) const
    {
        QStringList out;
        for (int r = 1; r < grid.RowCount(); ++r)
            out << grid.Cells(colIndex, r);
        return out;
    }
    TStringExGrid grid;
    std::shared_ptr<TCountingSource> source;
};

}  // namespace

TEST_F(GridRowSourceTest, RowsAreTakenOnceWhenFirstReadAndThenHoldWhatIsWritten)
{
    EXPECT_TRUE(source->asked.empty()) << "setting the source makes no texts";
    EXPECT_EQ(grid.Cells(1, 3), QStringLiteral("丁"));
    EXPECT_EQ(grid.Rows(3), (QStringList{"", QStringLiteral("丁"), "30", "c2"}));
    // Grid row 3 is source row 2. Cells and Rows both read it, yet it was asked for once.
    EXPECT_EQ(source->asked, (std::map<int, int>{{2, 1}}));

    // Row 4 has not been read yet, so the write must bring in its other texts from the source
    // first, or they would be lost.
    grid.SetCells(2, 4, QStringLiteral("99"));
    EXPECT_EQ(grid.Rows(4), (QStringList{"", QStringLiteral("丙"), "99", "c3"})) << "a write keeps the row's other texts";
    EXPECT_TRUE(grid.Cells(1, 6).isEmpty()) << "rows past the source stay empty";

    // Deletes source row 0 unread and puts a blank row in its place. Rows 2 to 5 move up and down
    // again while some still wait, and must keep their link to the right source row.
    grid.DeleteRow(1);
    grid.InsertRow(1);
    EXPECT_EQ(Column(1).mid(0, 5), (QStringList{"", QStringLiteral("甲"), QStringLiteral("丁"), QStringLiteral("丙"),
                                                QStringLiteral("戊")}))
        << "moved rows keep their own source rows";
    EXPECT_EQ(source->asked.count(0), 0u) << "a deleted row was never made";
    EXPECT_EQ(source->asked[4], 1);

    grid.ClearRows();
    EXPECT_EQ(Column(1).join(""), QString()) << "cleared rows no longer read the source";
}

TEST_F(GridRowSourceTest, AColumnMovedBeforeItsRowsAreReadShowsItsOwnTexts)
{
    // The columns now stand in the order 0, 3, 1, 2. CellsPos goes by position and finds the code
    // at 1 and the name at 2, while Cells goes by logical column and still finds the amount at 2.
    grid.MoveColumn(3, 1);
    EXPECT_EQ(grid.CellsPos(1, 2), "c1");
    EXPECT_EQ(grid.CellsPos(2, 2), QStringLiteral("甲"));
    EXPECT_EQ(grid.Cells(2, 2), "20") << "logical columns read their texts wherever they stand";
}

TEST_F(GridRowSourceTest, SortFindFilterAndExportSeeEveryRow)
{
    // Nothing has been read before this search, so a match in the last source row shows that
    // waiting rows are searched too.
    EXPECT_EQ(grid.FindRowByText(3, "c4"), 5);

    grid.SortByColumn(1);
    // These common characters are ordered by pinyin in the code page, which gives bing, ding, jia,
    // wu, yi.
    EXPECT_EQ(Column(1).mid(0, 5), (QStringList{QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("甲"),
                                                QStringLiteral("戊"), QStringLiteral("乙")}))
        << "by code-page bytes";
    EXPECT_EQ(Column(2).mid(0, 5), (QStringList{"40", "30", "20", "50", "10"})) << "whole rows move";

    // Of the five names only the one read "jia" starts with J. The empty search afterwards brings
    // all rows back in sorted order, not in the source's order.
    grid.ShowFilterDialog(true, QStringLiteral("J"));
    EXPECT_EQ(Column(1).mid(0, 2), (QStringList{QStringLiteral("甲"), QString()})) << "the speed find's pinyin";
    grid.ShowFilterDialog(true, QString());
    EXPECT_EQ(Column(3).mid(0, 6), (QStringList{"c3", "c2", "c1", "c4", "c0", ""}));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.htm"));
    // WriteGridHtml returns an error text, so an empty string means success. The file is decoded
    // from GBK before it is searched.
    ASSERT_EQ(WriteGridHtml(grid, file), QString());
    QFile html(file);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString text = FromGbk(html.readAll());
    for (const char* code : {"c0", "c1", "c2", "c3", "c4"})
        EXPECT_TRUE(text.contains(QStringLiteral("<P>%1</TD>").arg(QLatin1String(code)))) << code;
}

namespace {

// Source row 0 has the grid's own background, row 1 a red one, row 3 blue text and row 4 a
// green background; the others have no colours of their own.
class TColouringSource : public TCountingSource {
public:
    using TCountingSource::TCountingSource;
    // An optional left unset means that the row has no colour of its own. Row 0 reads Grid, so the
    // pointer must be set before that row is taken.
    void RowColours(int row, std::optional<QColor>& background, std::optional<QColor>& text) const override
    {
        if (row == 0)
            background = Grid->Color();
        if (row == 1 || row == 4)
            background = row == 1 ? QColor(Qt::red) : QColor(Qt::green);
        if (row == 3)
            text = QColor(Qt::blue);
    }
    const TStringExGrid* Grid = nullptr;
};

}  // namespace

TEST_F(GridRowSourceTest, ARowsColoursComeFromTheSourceWithItsTexts)
{
    auto colouring = std::make_shared<TColouringSource>(
        QStringList{QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丁"), QStringLiteral("丙"),
                    QStringLiteral("戊")});
    colouring->Grid = &grid;
    // Replaces the source given in SetUp. Nothing has been read from either one yet, so the counts
    // below start from zero.
    grid.SetRowSource(colouring, 1, 5);
    EXPECT_EQ(grid.GetRowColor(2), QColor(Qt::red));
    EXPECT_EQ(colouring->asked, (std::map<int, int>{{1, 1}})) << "reading a colour takes the row, once";
    EXPECT_FALSE(grid.HasRowColor(1)) << "a colour equal to the grid's own is not kept";
    EXPECT_EQ(grid.GetRowFontColor(4), QColor(Qt::blue));
    // Row 5 is still waiting here, and its source row brings green. Reading a cell then takes the
    // row, which must fill in the texts but leave the yellow.
    grid.SetRowColor(5, Qt::yellow);
    EXPECT_EQ(grid.Cells(1, 5), QStringLiteral("戊"));
    EXPECT_EQ(grid.GetRowColor(5), QColor(Qt::yellow)) << "a colour set on a waiting row is not replaced";

    grid.SortByColumn(1);
    // The rows have moved, so they are found again by name before their colours are checked.
    const int jia = grid.FindRowByText(1, QStringLiteral("甲"));
    EXPECT_EQ(grid.GetRowColor(jia), QColor(Qt::red)) << "colours move with their rows";
    EXPECT_EQ(grid.GetRowFontColor(grid.FindRowByText(1, QStringLiteral("丙"))), QColor(Qt::blue));
}
