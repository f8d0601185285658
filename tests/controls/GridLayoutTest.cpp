// Column layouts in "WinGrid.Dat" and the customisation dialog.
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "support/ModalResponder.h"
#include "controls/GridColSetup.h"
#include "controls/GridCustom.h"
#include "controls/StringExGrid.h"
#include "controls/print/PrintButton.h"
#include "platform/IniFile.h"

namespace {

// A window with a grid of one row-number column and five user columns (logical 1 to 5).
struct LayoutWindow {
    explicit LayoutWindow(const QString& caption, const QString& gridName = QStringLiteral("MainGrid"))
    {
        // The caption is part of the key a layout is stored under, so it must be set before
        // LoadColSetup. Two windows with the same caption and grid name share one layout.
        window.setWindowTitle(caption);
        window.resize(640, 300);
        grid = new TStringExGrid(&window);
        grid->setObjectName(gridName);
        grid->SetColCount(6);
        grid->SetRowCount(4);
        grid->SetOptions(grid->Options() | goColMoving);
        // Keeps the widths as set below unless a test switches the fitting on. Every column gets
        // its own width, 61 for column 1 up to 65 for column 5, so a wrong assignment shows.
        grid->AutoColWidth = false;
        for (int c = 0; c < 6; ++c) {
            grid->GridCols()->Items(c)->SetCaption(c == 0 ? QStringLiteral("行号") : QStringLiteral("列%1").arg(c));
            grid->GridCols()->Items(c)->Width = 60 + c;
        }
        grid->setGeometry(0, 0, 640, 300);
    }
    // Translates a logical column into its current position. Moving or hiding a column changes the
    // answer, so tests ask again each time instead of keeping it.
    int Pos(int colIndex) const { return grid->ColIndexToPos(colIndex); }
    TGridCol* Col(int colIndex) const { return grid->GridCols()->Items(Pos(colIndex)); }
    QWidget window;
    TStringExGrid* grid;
};

class GridLayoutTest : public ::testing::Test {
protected:
    // Points the program path to a temporary directory of its own for every test, so the layout
    // file starts out absent and nothing is carried over from another test.
    void SetUp() override { SetProgramPath(dir.path()); }
    void TearDown() override { SetProgramPath(QString()); }
    // Opens the file anew on each call, so a test reads what has been stored by that moment.
    TIniFile Ini() const { return TIniFile(WinGridFileName()); }
    static QString Key(const QString& gridName = QStringLiteral("MainGrid"))
    {
        // The key is made of the grid name and the window caption without its period part, for
        // example _MainGrid_现金日记账. The number of the style is appended to it to name a section.
        return QStringLiteral("_") + gridName + QStringLiteral("_现金日记账");
    }
    QTemporaryDir dir;
};

// Finds the dialog row by the logical column number it holds, because the order of the rows need
// not match the column numbers.
void SetShow(TfrmGridCustom& d, int colIndex, const QString& value)
{
    for (int r = 1; r < d.CustomGrid->RowCount(); ++r)
        if (d.CustomGrid->Cells(TfrmGridCustom::colColIndex, r) == QString::number(colIndex))
            d.CustomGrid->SetCells(TfrmGridCustom::colShow, r, value);
}

}  // namespace

TEST_F(GridLayoutTest, HidingAColumnInTheDialogIsStoredAndRestoredUnderAnotherPeriodCaption)
{
    {
        // The inner block destroys the first window before the second is built, so the hidden
        // column can only come back from the file.
        LayoutWindow w(QStringLiteral("现金日记账【2026年1期】"));
        w.grid->LoadColSetup();
        EXPECT_EQ(w.grid->ColSetupKey, Key());
        ScopedResponder modal;
        modal.OnDialogOf<TfrmGridCustom>([](TfrmGridCustom& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("自定义表格列"));
            // Six rows are the header and the five user columns; the row-number column is not
            // offered for customising.
            EXPECT_EQ(d.CustomGrid->RowCount(), 6);
            SetShow(d, 3, QStringLiteral("0"));
            ClickButton(d, "btnSave");
        });
        w.grid->ShowColCustom();
        // A hidden column is one with a negative width. The file holds it as -1 together with a
        // visibility of 0.
        EXPECT_LT(w.Col(3)->Width, 0);
        EXPECT_TRUE(w.grid->LayoutChanged);
    }
    const QString section = Key() + QStringLiteral("_0");
    EXPECT_EQ(Ini().ReadString(section, "ColCount", ""), "6");
    const QStringList visible = Ini().ReadString(section, "ColVisibe", "").split(',');
    const QStringList widths = Ini().ReadString(section, "ColWidth", "").split(',');
    const QStringList indexes = Ini().ReadString(section, "ColIndex", "").split(',');
    ASSERT_EQ(indexes.size(), 6);
    // The stored lists run in parallel, in display order. The place of column 3 is looked up in
    // the index list first, and the same place is then read in the other lists.
    const int at = int(indexes.indexOf("3"));
    EXPECT_EQ(visible[at], "0");
    EXPECT_EQ(widths[at], "-1");

    // Both the period and the space before the bracket differ from the first caption, yet both
    // reduce to the same key.
    LayoutWindow again(QStringLiteral("现金日记账 【2026年2期】"));
    again.grid->LoadColSetup();
    EXPECT_LT(again.Col(3)->Width, 0);
    EXPECT_GT(again.Col(4)->Width, 0);
}

TEST_F(GridLayoutTest, StoredOrderCaptionsAndWidthsComeBackButNotOnPositionZero)
{
    {
        LayoutWindow w(QStringLiteral("现金日记账"));
        w.grid->LoadColSetup();
        w.grid->MoveColumn(w.Pos(5), 1);
        w.Col(2)->SetCaption(QStringLiteral("摘要"));
        // SetColWidths takes a position. Moving column 5 to the front has pushed column 4 to
        // position 5, so the position is asked for after the move.
        w.grid->SetColWidths(w.Pos(4), 123);
        w.Col(0)->SetCaption(QStringLiteral("序"));
        w.grid->SaveColSetup();
    }
    LayoutWindow w(QStringLiteral("现金日记账"));
    w.grid->LoadColSetup();
    EXPECT_EQ(w.Pos(5), 1);
    EXPECT_EQ(w.Col(2)->Caption(), QStringLiteral("摘要"));
    // The stored caption replaces only the shown one; the caption from the program stays in
    // DefaultCaption.
    EXPECT_EQ(w.Col(2)->DefaultCaption, QStringLiteral("列2"));
    EXPECT_EQ(w.Col(4)->Width, 123);
    // Position 0 was renamed and saved as well, but loading leaves it alone.
    EXPECT_EQ(w.Col(0)->Caption(), QStringLiteral("行号"));
}

TEST_F(GridLayoutTest, ChoosingStyleTwoWritesItsOwnSectionAndTheMasterEntry)
{
    LayoutWindow w(QStringLiteral("现金日记账"));
    w.grid->LoadColSetup();
    ScopedResponder modal;
    modal.OnDialogOf<TfrmGridCustom>([](TfrmGridCustom& d) {
        d.cbxColSetup->setCurrentIndex(1);
        // QComboBox emits activated only for a choice made by the user, so the test calls
        // ChangeStyle itself after setting the index.
        d.ChangeStyle(1);
        ClickButton(d, "btnSave");
    });
    w.grid->ShowColCustom();
    // Styles count from 0, so the second one is stored as 1 and has the section ending in _1. The
    // default of -1 tells an entry that was never written from a stored 0.
    EXPECT_EQ(Ini().ReadInteger("MasterSetup", Key(), -1), 1);
    EXPECT_TRUE(Ini().SectionExists(Key() + "_1"));
    EXPECT_FALSE(Ini().SectionExists(Key() + "_0"));
}

TEST_F(GridLayoutTest, HidingEveryColumnIsRefusedWithAMessage)
{
    LayoutWindow w(QStringLiteral("现金日记账"));
    w.grid->LoadColSetup();
    ScopedResponder modal;
    modal.OnDialogOf<TfrmGridCustom>([](TfrmGridCustom& d) {
             for (int c = 1; c <= 5; ++c)
                 SetShow(d, c, QStringLiteral("0"));
             // The save is refused with a message and the dialog stays open. The handler therefore
             // has to press cancel afterwards, or ShowColCustom would not return.
             ClickButton(d, "btnSave");
             EXPECT_TRUE(d.isVisible());
             ClickButton(d, "btnCancel");
         })
        .AnswerSystemMessage(IDOK);
    w.grid->ShowColCustom();
    EXPECT_EQ(modal.Shown()[1].Text, QStringLiteral("至少显示一列，不能所有列都隐藏！"));
    // A refused save must leave no trace, neither in the file nor in the grid.
    EXPECT_FALSE(Ini().SectionExists(Key() + "_0"));
    for (int c = 1; c <= 5; ++c)
        EXPECT_GT(w.Col(c)->Width, 0);
}

TEST_F(GridLayoutTest, RevertShowsEverythingUnderDesignedNamesAndStopsTheSaveOnClose)
{
    {
        LayoutWindow w(QStringLiteral("现金日记账"));
        w.grid->LoadColSetup();
        w.Col(2)->SetCaption(QStringLiteral("摘要"));
        w.grid->HideColumn(w.Pos(1));
        w.grid->SaveColSetup();
    }
    LayoutWindow w(QStringLiteral("现金日记账"));
    w.grid->LoadColSetup();
    ASSERT_LT(w.Col(1)->Width, 0);
    ScopedResponder modal;
    // Restoring asks for confirmation first, so an answer for the message is queued behind the
    // dialog.
    modal.OnDialogOf<TfrmGridCustom>([](TfrmGridCustom& d) { ClickButton(d, "btnRestore"); })
        .AnswerSystemMessage(IDOK);
    w.grid->ShowColCustom();
    EXPECT_TRUE(modal.Shown()[1].Text.contains(QStringLiteral("你确认要恢复所有配置为默认配置吗？")));
    // This flag keeps the grid from storing its layout again when the window closes.
    EXPECT_TRUE(w.grid->ColSetupNoSave);
    EXPECT_EQ(w.Col(2)->Caption(), QStringLiteral("列2"));
    for (int c = 1; c <= 5; ++c) {
        EXPECT_GT(w.Col(c)->Width, 0);
        EXPECT_EQ(w.Pos(c), c) << "shown columns back in logical order";
    }
}

TEST_F(GridLayoutTest, CaptionOfAColumnThatKeepsNoCustomCaptionIsNotRestored)
{
    {
        LayoutWindow w(QStringLiteral("现金日记账"));
        // The flag is a setting of the column in the program and is not restored from the file, so
        // both windows set it before loading.
        w.Col(2)->SaveColCustom = false;
        w.grid->LoadColSetup();
        w.Col(2)->SetCaption(QStringLiteral("改名"));
        w.grid->SaveColSetup();
    }
    LayoutWindow w(QStringLiteral("现金日记账"));
    w.Col(2)->SaveColCustom = false;
    w.grid->LoadColSetup();
    EXPECT_EQ(w.Col(2)->Caption(), QStringLiteral("列2"));
}

TEST_F(GridLayoutTest, SystemIdColumnsAreLeftOutOfTheListsAndHidden)
{
    LayoutWindow w(QStringLiteral("现金日记账"));
    // A system id column is hidden by loading, whatever the file says, and saving leaves it out:
    // the stored list ends at 4 although the grid has six columns.
    w.Col(5)->IsSystemID = true;
    w.grid->LoadColSetup();
    EXPECT_LT(w.Col(5)->Width, 0);
    w.grid->SaveColSetup();
    EXPECT_EQ(Ini().ReadString(Key() + "_0", "ColIndex", ""), "0,1,2,3,4");
}

// A damaged or outdated entry gives the designed layout for that grid; another grid's entry in
// the same file still applies.
TEST_F(GridLayoutTest, DamagedOrOutdatedEntriesFallBackToTheDesignedLayout)
{
    struct Case {
        const char* what;
        QString count, indexes, captions, visible, widths;
    };
    // Each case breaks one rule: the count must be a number equal to the grid's, the order must
    // name existing columns once each, and every list must be as long as the order. In the
    // duplicate case 2 appears twice and 1 not at all. Had such an entry been applied even in
    // part, column 1 would often be 99 wide and column 2 hidden.
    const Case cases[] = {
        {"column count changed", "7", "0,1,2,3,4,5", "a,b,c,d,e,f", "1,1,0,1,1,1", "1,99,-1,9,9,9"},
        {"column that is gone", "6", "0,1,9,3,4,5", "a,b,c,d,e,f", "1,1,0,1,1,1", "1,99,-1,9,9,9"},
        {"garbage order", "6", "x,y,z", "a,b,c", "1,0,1", "1,2,3"},
        {"list cut short", "6", "0,1,2,3,4,5", "a,b,c,d,e,f", "1,1", "1,99,-1,9,9,9"},
        {"duplicate column", "6", "0,2,2,3,4,5", "a,b,c,d,e,f", "1,1,0,1,1,1", "1,99,-1,9,9,9"},
        {"bad visibility", "6", "0,1,2,3,4,5", "a,b,c,d,e,f", "1,1,?,1,1,1", "1,99,-1,9,9,9"},
        {"no count", "abc", "0,1,2,3,4,5", "a,b,c,d,e,f", "1,1,0,1,1,1", "1,99,-1,9,9,9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty file, so no entry from the previous case can supply a
        // layout.
        QFile::remove(WinGridFileName());
        TIniFile ini(WinGridFileName());
        const QString damaged = Key() + "_0", good = Key("OtherGrid") + "_0";
        ini.WriteString(damaged, "ColCount", c.count);
        ini.WriteString(damaged, "ColIndex", c.indexes);
        ini.WriteString(damaged, "ColCaption", c.captions);
        ini.WriteString(damaged, "ColVisibe", c.visible);
        ini.WriteString(damaged, "ColWidth", c.widths);
        ini.WriteString(good, "ColCount", "6");
        ini.WriteString(good, "ColIndex", "0,1,2,3,4,5");
        ini.WriteString(good, "ColCaption", "行号,甲,乙,丙,丁,戊");
        ini.WriteString(good, "ColVisibe", "1,1,0,1,1,1");
        ini.WriteString(good, "ColWidth", "40,99,-1,77,77,77");

        LayoutWindow w(QStringLiteral("现金日记账"));
        w.grid->LoadColSetup();
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(w.Pos(n), n);
            // A width of 60 + n is the one given by the window, so it proves that nothing of the
            // damaged entry was used, not even a list that is sound by itself.
            EXPECT_EQ(w.Col(n)->Width, 60 + n);
            EXPECT_EQ(w.Col(n)->Caption(), QStringLiteral("列%1").arg(n));
        }
        // Same caption but another grid name, so it reads the other section of the same file. That
        // entry is sound and must apply in full.
        LayoutWindow other(QStringLiteral("现金日记账"), QStringLiteral("OtherGrid"));
        other.grid->LoadColSetup();
        EXPECT_EQ(other.Col(1)->Caption(), QStringLiteral("甲"));
        EXPECT_EQ(other.Col(1)->Width, 99);
        EXPECT_LT(other.Col(2)->Width, 0);
    }
}

TEST_F(GridLayoutTest, AGridWithoutWindowOrKeyKeepsNothing)
{
    TStringExGrid loose;
    loose.LoadColSetup();
    EXPECT_TRUE(loose.ColSetupKey.isEmpty());
    // Marks the layout as changed, so that there is something to save. Without a key the call
    // still must not create the file.
    loose.LayoutChanged = true;
    loose.SaveColSetup();
    EXPECT_FALSE(QFile::exists(WinGridFileName()));
    for (QAction* a : loose.HeaderMenu()->actions())
        EXPECT_NE(a->objectName(), "HMenuItem10");

    LayoutWindow w(QStringLiteral("现金日记账"));
    w.grid->LoadColSetup();
    // Loading adds the customise item to the header menu. The second call must not add it again,
    // which the count below checks.
    w.grid->LoadColSetup();
    int custom = 0;
    for (QAction* a : w.grid->HeaderMenu()->actions())
        custom += a->objectName() == "HMenuItem10" ? 1 : 0;
    EXPECT_EQ(custom, 1);
}

TEST_F(GridLayoutTest, ColumnsThatStayVisibleCannotBeHiddenInTheFirstThreeStyles)
{
    LayoutWindow w(QStringLiteral("现金日记账"));
    w.Col(2)->IsFixedVisible = true;
    w.grid->LoadColSetup();
    // The dialog is built directly and shown without blocking, so the test can work with its grid
    // step by step.
    TfrmGridCustom d(*w.grid);
    d.show();
    const int fixedRow = 2, otherRow = 3;  // rows in logical order 1..5
    ASSERT_EQ(d.CustomGrid->Cells(TfrmGridCustom::colFixed, fixedRow), "1");
    // FocusCell takes a position while Cells takes a logical column, hence the conversion. Whether
    // the dialog grid is read-only is decided anew when a cell gets the focus, so every check
    // focuses the cell first.
    d.CustomGrid->FocusCell(d.CustomGrid->ColIndexToPos(TfrmGridCustom::colShow), fixedRow, true);
    EXPECT_TRUE(d.CustomGrid->ReadOnly());
    d.CustomGrid->FocusCell(d.CustomGrid->ColIndexToPos(TfrmGridCustom::colShow), otherRow, true);
    EXPECT_FALSE(d.CustomGrid->ReadOnly());
    // Index 3 is the fourth style. The cell must be focused again afterwards for the change to
    // take effect.
    d.cbxColSetup->setCurrentIndex(3);
    d.CustomGrid->FocusCell(d.CustomGrid->ColIndexToPos(TfrmGridCustom::colShow), fixedRow, true);
    EXPECT_FALSE(d.CustomGrid->ReadOnly()) << "style 四 lets it be hidden";
    // Reduces the selection to the columns that must stay visible: the protected row remains 1 and
    // the ordinary one becomes 0.
    d.ShowLeast();
    EXPECT_EQ(d.CustomGrid->Cells(TfrmGridCustom::colShow, fixedRow), "1");
    EXPECT_EQ(d.CustomGrid->Cells(TfrmGridCustom::colShow, otherRow), "0");
}

namespace {

// One row of texts by logical column, served as a row source.
class TOneRowSource : public TGridRowSource {
public:
    explicit TOneRowSource(std::vector<QString> texts) : texts_(std::move(texts)) {}
    // Ignores the row number and hands out the same texts for any row, which is enough because the
    // test registers it for a single row.
    void RowTexts(int, std::vector<QString>& texts) const override { texts = texts_; }

private:
    std::vector<QString> texts_;
};

// Measures with the grid's own font, so the expected widths hold whatever font the machine uses.
int TextWidth(const TStringExGrid& grid, const QString& text) { return grid.fontMetrics().horizontalAdvance(text); }

}  // namespace

TEST_F(GridLayoutTest, RowsLoadedAfterTheSetupWidenColumnsToTheirWholeTextsAndNeverNarrowThem)
{
    const QString amount = QStringLiteral("200000000.00");
    // Runs four combinations: fitting on or off when the grid is still empty, and rows written
    // directly or served by a row source. All must end with the same widths for the new rows.
    for (const bool fitEmptyGrid : {false, true}) {
        for (const bool fromSource : {false, true}) {
            SCOPED_TRACE(testing::Message() << "autofit " << fitEmptyGrid << ", row source " << fromSource);
            LayoutWindow w(QStringLiteral("现金日记账"));
            w.grid->AutoColWidth = fitEmptyGrid;
            w.grid->LoadColSetup();
            QApplication::processEvents();
            // Taken after the setup and its pending events, because fitting the empty grid may
            // already have changed the width of 60 + 2.
            const int shortWidth = w.Col(2)->Width;
            if (fromSource)
                w.grid->SetRowSource(std::make_shared<TOneRowSource>(std::vector<QString>{"1", amount, "x"}), 1, 1);
            else
                w.grid->SetRows(1, {QStringLiteral("1"), amount, QStringLiteral("x")});
            // Widening is left to the event loop, so the widths are read only after the pending
            // events have run.
            QApplication::processEvents();
            EXPECT_GE(w.Col(1)->Width, TextWidth(*w.grid, amount) + 4) << "the whole amount shows";
            EXPECT_EQ(w.Col(2)->Width, shortWidth) << "a short text leaves its column as it was";
        }
    }
}

TEST_F(GridLayoutTest, AStoredLayoutAndAWidthSetWithTheMouseKeepTheirWidthsWhenRowsArrive)
{
    const QString amount = QStringLiteral("200000000.00");
    {
        LayoutWindow w(QStringLiteral("现金日记账"));
        w.grid->LoadColSetup();
        // 40 pixels are too narrow for the amount on purpose: a width from a stored layout is the
        // user's choice and must not grow when rows arrive.
        w.grid->SetColWidths(w.Pos(1), 40);
        w.grid->SaveColSetup();
    }
    LayoutWindow stored(QStringLiteral("现金日记账"));
    stored.grid->LoadColSetup();
    stored.grid->SetRows(1, {QStringLiteral("1"), amount});
    QApplication::processEvents();
    EXPECT_EQ(stored.Col(1)->Width, 40);

    // Another caption gives another key without a stored layout, so only the changed flag can hold
    // the width at 60 + 1.
    LayoutWindow sized(QStringLiteral("银行日记账"));
    sized.grid->LoadColSetup();
    sized.grid->LayoutChanged = true;  // as a drag of the column's edge leaves it
    sized.grid->SetRows(1, {QStringLiteral("1"), amount});
    QApplication::processEvents();
    EXPECT_EQ(sized.Col(1)->Width, 61);
}
