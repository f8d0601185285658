// The find and filter dialogs and the speed find.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/GridFilter.h"
#include "controls/GridFind.h"
#include "controls/StringExGrid.h"
#include "controls/XpButton.h"
#include "support/ModalResponder.h"

namespace {

// Fixture for both the filter and the find tests. Rows 1 to 6 are filled and row 7 stays blank, so
// a full read of the names gives seven entries of which the last is empty. The linked ids and the
// one red row are there to show whether row data beyond the visible cells moves along when rows
// are rearranged.
class GridFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setWindowTitle(QStringLiteral("科目列表"));
        // The window is the grid's QObject parent and deletes it, so the raw pointer needs no
        // cleanup. It stays valid for the whole test because the window is a member of the
        // fixture.
        grid = new TStringExGrid(&window);
        grid->setObjectName(QStringLiteral("MainGrid"));
        grid->SetColCount(4);
        grid->SetRowCount(8);
        grid->CreateLinkGrid();
        grid->SetCreateLinkGrid(true);
        const QStringList captions{QStringLiteral("行号"), QStringLiteral("名称"), QStringLiteral("金额"),
                                   QStringLiteral("日期")};
        for (int c = 0; c < 4; ++c)
            grid->GridCols()->Items(c)->SetCaption(captions[c]);
        // The data type decides how a condition compares: amounts as numbers with four decimals,
        // dates after a conversion that can fail. Column 1 keeps the type it was created with.
        grid->GridCols()->Items(2)->SetDataTypePro(dpCurrency);
        grid->GridCols()->Items(3)->SetDataTypePro(dpDate);
        const QStringList names{QStringLiteral("现金"), QStringLiteral("银行存款"), QStringLiteral("A公司"),
                                QStringLiteral("B公司"), QStringLiteral("AB合营"), QStringLiteral("长期借款")};
        // The values sit around the limits the tests use: 199.9999 is just below 200, and 150.00
        // lets a search for "150" hit a row through its amount although its name has no digits.
        const QStringList amounts{"50", "150.00", "120", "300", "199.9999", "1.5"};
        for (int r = 1; r <= 6; ++r) {
            grid->SetCells(1, r, names[r - 1]);
            grid->SetCells(2, r, amounts[r - 1]);
            grid->SetCells(3, r, QStringLiteral("2026-01-%1").arg(r, 2, 10, QLatin1Char('0')));
            grid->LinkGrid()->SetCells(0, r, QStringLiteral("id%1").arg(r));
        }
        grid->SetRowColor(2, Qt::red);
        window.resize(500, 300);
        grid->setGeometry(0, 0, 500, 300);
    }
    // Reads every row below the header, blank ones included, so the list has RowCount() - 1
    // entries however few rows a filter kept. Callers either pad the expected list or compare only
    // its beginning with mid().
    QStringList Names() const
    {
        QStringList out;
        for (int r = 1; r < grid->RowCount(); ++r)
            out << grid->Cells(1, r);
        return out;
    }
    QStringList LinkIds() const
    {
        QStringList out;
        for (int r = 1; r < grid->RowCount(); ++r)
            out << grid->LinkGrid()->Cells(0, r);
        return out;
    }
    // Sets the dialog's conditions and presses 确定.
    void FilterWith(const QList<QStringList>& conditions)
    {
        // The responder has to be set up before ShowFilterDialog, because that call blocks in the
        // dialog until the handler has pressed the button.
        ScopedResponder modal;
        modal.OnDialogOf<TfrmGridFilter>([&](TfrmGridFilter& d) {
            d.SetConditions(conditions);
            QTest::mouseClick(d.bbFilter, Qt::LeftButton);
        });
        // False opens the dialog; the speed find passes true and its search text instead.
        grid->ShowFilterDialog(false, QString());
    }
    QWidget window;
    TStringExGrid* grid;
};

}  // namespace

TEST_F(GridFilterTest, SpeedFindMatchesTextPinyinAndLowerCaseAndClearingPutsEverythingBack)
{
    struct Case {
        QString text;
        QStringList kept;
    };
    const Case cases[] = {
        {QStringLiteral("现"), {QStringLiteral("现金")}},
        {QStringLiteral("XJ"), {QStringLiteral("现金")}},
        {QStringLiteral("xj"), {QStringLiteral("现金")}},
        {QStringLiteral("CQ"), {QStringLiteral("长期借款")}},  // 长's other reading
        {QStringLiteral("ZQ"), {QStringLiteral("长期借款")}},
        {QStringLiteral("150"), {QStringLiteral("银行存款")}},
        {QStringLiteral("没有这个"), {}},
    };
    // Nothing is cleared between the cases, so each search must start from the saved rows and not
    // from the previous result. After "xj" only 现金 is left in the grid, yet "CQ" still finds 长期借款.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_TRUE(grid->ShowFilterDialog(true, c.text));
        QStringList expected = c.kept;
        // Kept rows move up to row 1 and the grid keeps its row count, so the rest must be blank.
        // For "现" the expected list is 现金 followed by six empty texts.
        while (expected.size() < grid->RowCount() - 1)
            expected << QString();
        EXPECT_EQ(Names(), expected);
    }
    // An empty text ends the filter: the call returns false, and rows, linked ids and colours go
    // back to where they were.
    EXPECT_FALSE(grid->ShowFilterDialog(true, QString()));
    EXPECT_EQ(Names().mid(0, 6), (QStringList{QStringLiteral("现金"), QStringLiteral("银行存款"), QStringLiteral("A公司"),
                                              QStringLiteral("B公司"), QStringLiteral("AB合营"), QStringLiteral("长期借款")}));
    EXPECT_EQ(LinkIds().mid(0, 6), (QStringList{"id1", "id2", "id3", "id4", "id5", "id6"}));
    // The "150" case had moved the red row up to row 1, so both rows are checked: the colour must
    // be back on row 2 and must not linger on row 1.
    EXPECT_EQ(grid->GetRowColor(2), QColor(Qt::red));
    EXPECT_FALSE(grid->HasRowColor(1));
}

TEST_F(GridFilterTest, KeptRowsCarryTheirLinkedValuesAndColours)
{
    // YH are the initials of 银行, which only row 2 contains. That row moves to row 1 and has to
    // bring "id2" and its red colour with it.
    grid->ShowFilterDialog(true, QStringLiteral("YH"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("银行存款"));
    EXPECT_EQ(grid->LinkGrid()->Cells(0, 1), "id2");
    EXPECT_EQ(grid->GetRowColor(1), QColor(Qt::red));
    // The old id of row 2 must be gone too, or a blank row would still point to a linked record.
    EXPECT_TRUE(grid->LinkGrid()->Cells(0, 2).isEmpty());
    EXPECT_EQ(grid->RowCount(), 8);
}

TEST_F(GridFilterTest, AndStartsANewGroupAndOrKeepsTheOrderOfItsConditions)
{
    // A condition is {joiner, column, operator, value}, and the first one has no joiner. Of the
    // amounts 50, 150.00, 120, 300, 199.9999 and 1.5, the first condition drops 50 and 1.5 and the
    // second drops 300, which leaves rows 2, 3 and 5 in grid order.
    FilterWith({{"", QStringLiteral("金额"), ">", "100"}, {QStringLiteral("并且"), QStringLiteral("金额"), "<", "200"}});
    EXPECT_EQ(Names().mid(0, 4), (QStringList{QStringLiteral("银行存款"), QStringLiteral("A公司"), QStringLiteral("AB合营"), ""}));

    // Rows come out in the order of the conditions that found them. "B" yields B公司 and AB合营, then
    // "A" adds A公司 behind them, although it stands higher in the grid. AB合营 matches both and
    // appears once.
    FilterWith({{"", QStringLiteral("名称"), QStringLiteral("包含"), "B"},
                {QStringLiteral("或者"), QStringLiteral("名称"), QStringLiteral("包含"), "A"}});
    EXPECT_EQ(Names().mid(0, 4), (QStringList{QStringLiteral("B公司"), QStringLiteral("AB合营"), QStringLiteral("A公司"), ""}))
        << "the filter starts again from all saved rows";

    // The first condition alone would keep A公司 and AB合营; the unknown column in the second group
    // matches no row, so nothing survives the and.
    FilterWith({{"", QStringLiteral("名称"), QStringLiteral("包含"), "A"},
                {QStringLiteral("并且"), QStringLiteral("没有的列"), QStringLiteral("包含"), "A"}});
    EXPECT_TRUE(Names().join("").isEmpty()) << "an and-condition on no column empties the result";
}

TEST_F(GridFilterTest, EditsAfterAFilterAreNotWhatTheNextFilterStartsFromUntilClearRows)
{
    // The first filter saves the rows, and later filters read that saved set. The text written
    // into row 2 is only in the visible grid, so a search for "新" finds nothing.
    grid->ShowFilterDialog(true, QStringLiteral("现金"));
    grid->SetCells(1, 2, QStringLiteral("新行"));
    grid->ShowFilterDialog(true, QStringLiteral("新"));
    EXPECT_TRUE(Names().join("").isEmpty());
    // ClearRows drops the saved set along with the rows, so the next filter takes its rows from
    // the grid as it is then.
    grid->ClearRows();
    grid->SetCells(1, 1, QStringLiteral("新行"));
    grid->ShowFilterDialog(true, QStringLiteral("新"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("新行"));
}

TEST_F(GridFilterTest, ADateThatIsNoDateStopsWithTheConversionErrorKeepingWrittenRows)
{
    // Row 4 gets a month 13. Rows are tested from the top: row 1 is before the 2nd and fails, rows
    // 2 and 3 pass and are written, and row 4 stops the run before rows 5 and 6 are looked at.
    grid->SetCells(3, 4, QStringLiteral("2026-13-45"));
    ScopedResponder modal;
    modal.OnDialogOf<TfrmGridFilter>([](TfrmGridFilter& d) {
             d.SetConditions({{"", QStringLiteral("日期"), ">=", "2026-01-02"}});
             QTest::mouseClick(d.bbFilter, Qt::LeftButton);
         })
        .AnswerSystemMessage(IDOK);
    grid->ShowFilterDialog(false, QString());
    // Shown() lists windows in the order they appeared: entry 0 is the filter dialog, entry 1 the
    // error message, which quotes the text that could not be converted.
    EXPECT_TRUE(modal.Shown()[1].Text.contains("2026-13-45"));
    EXPECT_EQ(Names().mid(0, 3), (QStringList{QStringLiteral("银行存款"), QStringLiteral("A公司"), ""}));
}

TEST_F(GridFilterTest, TheDialogOffersEveryColumnAfterTheFixedOnesAndStartsWithAndConditions)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmGridFilter>([](TfrmGridFilter& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("表格过滤"));
        const QStringList fields = d.ExGrid->GridCols()->Items(TfrmGridFilter::colField)->ComboItems;
        // Column 0 is fixed and so is not offered, which leaves three of the four columns.
        EXPECT_EQ(fields, (QStringList{QStringLiteral("名称"), QStringLiteral("金额"), QStringLiteral("日期")}));
        const QList<QStringList> c = d.Conditions();
        ASSERT_EQ(c.size(), 3);
        EXPECT_EQ(c[0], (QStringList{"", QStringLiteral("名称"), QStringLiteral("包含"), ""}));
        EXPECT_EQ(c[1][0], QStringLiteral("并且"));
        // The handler must close the dialog itself, or ShowFilterDialog would not return. A
        // cancelled dialog makes it return false.
        d.reject();
    });
    EXPECT_FALSE(grid->ShowFilterDialog(false, QString()));
}

TEST(GridFilterCondition, OperatorsCompareNormalisedTextsAndFourDecimalAmounts)
{
    struct Case {
        const char* op;
        QString cell, value;
        TDataTypePro kind;
        bool pass;
    };
    // Two rows depend on rounding. 1.50001 becomes 1.5000 and equals 1.5, while 1.5001 does not. A
    // ten-thousandth of a day is 8.64 seconds, so 10:00:00 and 09:59:59 fall on the same value and
    // ">" fails, while a full minute is about seven steps and passes.
    const Case cases[] = {
        {"=", "1.50", "1.5", dpCurrency, true},
        {"=", "1.5000", "1.5", dpString, true},
        {"=", "1.50001", "1.5", dpCurrency, true},  // four decimals
        {"=", "1.5001", "1.5", dpCurrency, false},
        {"=", "abc", "ABC", dpString, true},
        {"=", "a b c", "ABC", dpString, true},
        {"=", "abd", "ABC", dpString, false},
        {"<>", "xyz", "0", dpString, false},  // not a number counts as 0
        {"<>", "xyz", "1", dpString, true},
        {">=", "100", "100.00", dpCurrency, true},
        {">", "100", "100.00", dpCurrency, false},
        {"<=", "-5", "0", dpCurrency, true},
        {"<", "2026-01-02", "2026-1-3", dpDate, true},
        {">", "2026-01-02 10:00:00", "2026-01-02 09:59:00", dpDateTime, true},
        {">", "2026-01-02 10:00:00", "2026-01-02 09:59:59", dpDateTime, false},  // the same ten-thousandth of a day,
        {"包含", "应收 账款", "收账", dpString, true},
        {"包含", "应收账款", "YSZK", dpString, true},
        {"包含", "应收账款", "ysz", dpString, true},
        {"包含", "行长", "XC", dpString, true},  // polyphones: 行 X, 长 C
        {"不包含", "现金", "XJ", dpString, true},  // no pinyin for the negation
        {"不包含", "现金", "金", dpString, false},
        {"包含", "", "X", dpString, false},      // empty cell fails
        {"包含", "", "", dpString, true},        // empty value passes
        {"像", "现金", "现", dpString, false},    // unknown operator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.cell, QString::fromUtf8(c.op), c.value).toStdString());
        // The operator is held as UTF-8 bytes, so it has to go through fromUtf8 for 包含 and the
        // other Chinese operators to compare correctly.
        EXPECT_EQ(FilterConditionPasses(QString::fromUtf8(c.op), c.cell, c.value, c.kind), c.pass);
    }
    // 30 February has the form of a date but does not exist. The function throws instead of
    // returning false, so a caller can tell a bad value from a row that does not match.
    EXPECT_THROW(FilterConditionPasses(">", "2026-02-30", "2026-01-01", dpDate), EFilterConvertError);
}

// ---- find ------------------------------------------------------------------------------------

namespace {

// Runs one search in the open dialog. The box lists all four columns, column 0 included, so its
// index is also the column number here. The dialog stays open after a search, so a handler can
// call this several times.
void FindIn(TfrmGridFind& d, int column, const QString& text, int direction)
{
    d.cbxColName->setCurrentIndex(column);
    d.edtValue->setText(text);
    d.SetDirection(direction);
    QTest::mouseClick(d.bbFind, Qt::LeftButton);
}

}  // namespace

TEST_F(GridFilterTest, FindMovesTheCurrentRowInEachDirectionAndF3RepeatsDownwards)
{
    grid->SetRow(5);
    ScopedResponder modal;
    modal.OnDialogOf<TfrmGridFind>([this](TfrmGridFind& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("查找表格"));
        EXPECT_EQ(d.cbxColName->count(), 4);
        // 公司 is in rows 3 and 4. fdWhole searches from the top and finds row 3 even though row 5
        // is current; fdDown then goes on to row 4, and fdUp goes back to row 3.
        FindIn(d, 1, QStringLiteral("公司"), fdWhole);
        EXPECT_EQ(grid->Row(), 3);
        FindIn(d, 1, QStringLiteral("公司"), fdDown);
        EXPECT_EQ(grid->Row(), 4);
        FindIn(d, 1, QStringLiteral("公司"), fdUp);
        EXPECT_EQ(grid->Row(), 3);
        FindIn(d, 1, QStringLiteral("B"), fdWhole);
        EXPECT_EQ(grid->Row(), 4);
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    grid->ShowFindDialog();
    // The grid keeps the last text and column after the dialog is closed, and F3 searches with
    // them.
    EXPECT_EQ(grid->FindValue, "B");
    EXPECT_EQ(grid->FindColumn, 1);

    // F3: downwards from the current row, no dialog.
    QTest::keyClick(grid, Qt::Key_F3);
    // From row 4 the next "B" below is AB合营 in row 5. The list of shown windows still has one
    // entry, so F3 opened nothing.
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_TRUE(modal.Shown().size() == 1);
}

TEST_F(GridFilterTest, FindWithABlankTextOrWithoutAHitSaysSoAndComparesCaseExactly)
{
    grid->SetRow(1);
    ScopedResponder modal;
    // Both searches bring up a message while the dialog is open, so two answers are queued behind
    // the dialog handler. The lower-case "b" would hit B公司 if case were ignored, as the filter
    // does.
    modal.OnDialogOf<TfrmGridFind>([](TfrmGridFind& d) {
             FindIn(d, 1, QStringLiteral("  "), fdWhole);
             FindIn(d, 1, QStringLiteral("b"), fdWhole);
             d.reject();
         })
        .AnswerSystemMessage(IDOK)
        .AnswerSystemMessage(IDOK);
    grid->ShowFindDialog();
    ASSERT_EQ(modal.Shown().size(), 3);
    EXPECT_EQ(modal.Shown()[1].Text, QStringLiteral("请输入正确的查找内容！"));
    EXPECT_EQ(modal.Shown()[2].Text, QStringLiteral("没有找到符合条件的数据！"));
    EXPECT_EQ(modal.Shown()[2].Caption, QStringLiteral("提示"));
    // Neither the refused search nor the one without a hit moves the current row.
    EXPECT_EQ(grid->Row(), 1);
}
