// The shared stacks, grid helpers, command matching and file helpers.
#include "controls/StringExGrid.h"
#include "shell/PublicUtils.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

TEST(PublicUtils, GridPositionStackKeepsFiveAndRestoresInReverse)
{
    TStringExGrid grid;
    grid.resize(300, 120);
    grid.SetRowCount(50);
    // Empties the stack first, since it is shared and may hold positions from elsewhere.
    GridPosStack(&grid, "INIT");
    // Six pushes offer rows 5 to 30, but only five are kept. The sixth, row 30, is the one
    // dropped, so the pops give 25, 20, 15, 10 and 5.
    for (int i = 1; i <= 6; ++i) {
        grid.SetRow(i * 5);
        GridPosStack(&grid, "PUSH");
    }
    for (int i = 5; i >= 1; --i) {
        // Moves away from the stored rows, so that only a working pop can bring the expected row
        // back. The commands alternate in case because both spellings must work.
        grid.SetRow(49);
        GridPosStack(&grid, i % 2 ? "pop" : "POP");
        EXPECT_EQ(grid.Row(), i * 5);
    }
    grid.SetRow(7);
    GridPosStack(&grid, "POP");
    EXPECT_EQ(grid.Row(), 7) << "a pop of an empty stack does nothing";
    EXPECT_THROW(GridPosStack(&grid, "PEEK"), ERangeError);
    // EXPECT_THROW checks only the type of the exception, so the message needs a catch of its own.
    try {
        GridPosStack(&grid, "X");
    } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), "参数错误。");
    }
}

TEST(PublicUtils, TextStackKeepsTheFirst25Bytes)
{
    QString text = "一二三四五六七八九十一二三四五";  // 30 bytes
    TextStack(text, "init");
    TextStack(text, "PUSH");
    QString out;
    TextStack(out, "POP");
    // Each character counts two bytes, so byte 25 falls in the middle of the thirteenth character.
    // That half is dropped and twelve characters, 24 bytes, remain.
    EXPECT_EQ(out, "一二三四五六七八九十一二");
    EXPECT_THROW(TextStack(out, ""), ERangeError);
}

TEST(PublicUtils, ClearZeroCellsEmptiesZeroAmountsAndWords)
{
    TStringExGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(6);
    // Amounts are judged to two decimals: 0.004 counts as zero and is emptied, while 0.006 rounds
    // to 0.01 and stays. A word such as "abc" has no amount and is emptied as well.
    const QStringList texts{"0.00", "0.004", "abc", "0.006", "-1"};
    for (int row = 1; row <= 5; ++row)
        grid.SetCells(1, row, texts[row - 1]);
    ClearZeroCells(&grid, 1, 1);
    // Row 0 is left out of the comparison, as the test fills only rows 1 to 5.
    EXPECT_EQ(grid.Cols(1).mid(1), QStringList({"", "", "", "0.006", "-1"}));
}

TEST(PublicUtils, CopyGridLayoutCopiesColumnsRowsAndLinkedRows)
{
    TStringExGrid source, target;
    // Both grids are given a linked grid before the copy, since the linked cells are compared too.
    source.SetCreateLinkGrid(true);
    target.SetCreateLinkGrid(true);
    source.SetColCount(3);
    source.SetRowCount(4);
    source.GridCols()->Items(1)->SetCaption("名称");
    source.GridCols()->Items(2)->SetDataTypePro(dpCurrency);
    source.SetColWidths(1, 123);
    source.SetCellsPos(1, 2, "现金");
    source.LinkGrid()->SetColCount(2);
    source.LinkGrid()->SetRowCount(4);
    source.LinkGrid()->SetCellsPos(1, 3, "ID3");
    CopyGridLayout(&source, &target);
    EXPECT_EQ(target.ColCount(), 3);
    EXPECT_EQ(target.RowCount(), 4);
    // The column's caption is read back as the cell in row 0.
    EXPECT_EQ(target.CellsPos(1, 0), "名称");
    EXPECT_EQ(target.GridCols()->Items(2)->DataTypePro(), dpCurrency);
    EXPECT_EQ(target.ColWidths(1), 123);
    EXPECT_EQ(target.CellsPos(1, 2), "现金");
    EXPECT_EQ(target.LinkGrid()->CellsPos(1, 3), "ID3");
}

TEST(PublicUtils, IsSameCommandMatchesTheBottomButtonAndPopupTwins)
{
    QAction item, button, popup, other;
    item.setObjectName("tbAdd");
    button.setObjectName("bb_tbAdd");
    popup.setObjectName("PopMenu_tbAdd");
    // What follows the prefix must equal the whole name of the item, so a longer name that merely
    // begins with it does not match.
    other.setObjectName("bb_tbAddX");
    EXPECT_TRUE(IsSameCommand(&item, &item));
    EXPECT_TRUE(IsSameCommand(&button, &item));
    EXPECT_TRUE(IsSameCommand(&popup, &item));
    EXPECT_FALSE(IsSameCommand(&other, &item));
    // The order of the arguments matters: the twin comes first and the plain item second, so the
    // reverse does not match.
    EXPECT_FALSE(IsSameCommand(&item, &button));
}

TEST(PublicUtils, WorkLogIsNotSentWhileTheSwitchIsOff)
{
    // No data module and no server: a call that tried to send would fail.
    EXPECT_TRUE(WriteWorkLog("凭证列表", "增加", "系统管理员增加凭证列表"));
}

TEST(PublicUtils, DeleteFilesRemovesFilesAndFoldersAndReportsMissingOnes)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("a/b");
    QFile f(dir.path() + "/a/b/x.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(DeleteFiles(dir.path() + "/missing"));
    // The folder is not empty: it holds a subfolder with a file, and all of it must go in one
    // call.
    EXPECT_TRUE(DeleteFiles(dir.path() + "/a"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/a"));
}

void AddEntry(zip_t* archive, const char* name, const QByteArray& data)
{
    // The last argument hands the buffer to libzip, which releases it with free(), so it has to
    // come from strdup and not from the byte array. libzip reads it only when the archive is
    // closed, after the byte array may be gone. strdup stops at the first zero byte, so the data
    // must be plain text.
    zip_source_t* source = zip_source_buffer(archive, strdup(data.constData()), zip_uint64_t(data.size()), 1);
    ASSERT_GE(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0);
}

TEST(PublicUtils, UnzipToFolderRecreatesFoldersAndRefusesEntriesOutsideIt)
{
    QTemporaryDir dir;
    const QString good = dir.path() + "/good.zip";
    const QString bad = dir.path() + "/bad.zip";
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(good).constData(), ZIP_CREATE, &error);
    AddEntry(archive, "page/index.htm", "<html/>");
    AddEntry(archive, "首页.txt", "text");
    // Closing writes the archive to disk; until then there is no file to unpack.
    zip_close(archive);
    archive = zip_open(QFile::encodeName(bad).constData(), ZIP_CREATE, &error);
    // Unpacked into "out", this name would lead to the folder above it, which is where the test
    // later looks for the file.
    AddEntry(archive, "../escaped.txt", "x");
    zip_close(archive);

    const QString dest = dir.path() + "/out";
    EXPECT_TRUE(UnzipToFolder(good, dest, ""));
    EXPECT_TRUE(QFileInfo::exists(dest + "/page/index.htm"));
    EXPECT_TRUE(QFileInfo::exists(dest + "/首页.txt"));
    EXPECT_FALSE(UnzipToFolder(bad, dest, ""));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/escaped.txt"));
    // An archive that does not exist is reported by the result too, not by an exception.
    EXPECT_FALSE(UnzipToFolder(dir.path() + "/none.zip", dest, ""));
}

}  // namespace
