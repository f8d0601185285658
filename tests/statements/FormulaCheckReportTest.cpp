// The formula check window: the three grids filled from a check with the report's count
// captions, their minimum rows, the cash-flow statement's five columns, and Escape closing it.
#include "support/ModalResponder.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "statements/FormulaCheckReport.h"
#include "statements/core/ReportCalculation.h"

#include <QLabel>
#include <QTest>

namespace {

QStringList Captions(const TStringExGrid& grid)
{
    QStringList captions;
    for (int c = 0; c < grid.ColCount(); ++c)
        captions << grid.GridCols()->Items(c)->Caption();
    return captions;
}

// Builds a check with one parent row, one unknown code and as many leaves as asked for, coded
// "10", "11" and so on. Each row carries four counts whatever the number of captions, so a check
// with two captions also tests that the surplus counts stay out of the grid.
TFormulaCheck Check(QStringList countCaptions, int leaves)
{
    TFormulaCheck check;
    check.CountCaptions = countCaptions;
    for (int n = 0; n < leaves; ++n)
        check.Leaves.append(TFormulaCheckRow{QString("1%1").arg(n), "科目", {"1", "", "2", "1"}, "C2,D2"});
    check.Parents.append(TFormulaCheckRow{"1002", "银行存款", {"1", "1", "1", "1"}, "C3"});
    check.Unknown.append(TUnknownCode{"9999", "D7"});
    return check;
}

TEST(FormulaCheckReport, GridsShowTheCountsOfTheReport)
{
    TfmFormulaCheckReport window;
    window.Fill(Check({"期初借方", "期初贷方", "期末借方", "期末贷方"}, 10), ReportTag::BalanceSheet);
    EXPECT_EQ(window.windowTitle(), "公式检测结果");
    EXPECT_EQ(Captions(*window.sgLeaves),
              (QStringList{"科目编码", "科目名称", "期初借方", "期初贷方", "期末借方", "期末贷方", "引用单元格"}));
    EXPECT_EQ(window.sgLeaves->RowCount(), 11) << "ten rows below the captions";
    // Cells takes the column first, then the row: column 4 is the third count, after code and
    // name, so it holds the "2" of {"1", "", "2", "1"}.
    EXPECT_EQ(window.sgLeaves->Cells(4, 1), "2");
    EXPECT_EQ(window.sgLeaves->Cells(6, 10), "C2,D2");
    // One parent needs two rows with the captions; the minimum of four below them makes five.
    EXPECT_EQ(window.sgParents->RowCount(), 5) << "at least four rows";
    EXPECT_EQ(window.sgParents->Cells(1, 1), "银行存款");
    EXPECT_EQ(Captions(*window.sgUnknown), (QStringList{"科目编码", "引用单元格"}));
    EXPECT_EQ(window.sgUnknown->Cells(1, 1), "D7");

    // The same window is filled again with fewer leaves, so the grid must shrink from 11 rows to
    // the minimum of 8 + 1.
    window.Fill(Check({"期初借方", "期初贷方", "期末借方", "期末贷方"}, 1), ReportTag::BalanceSheet);
    EXPECT_EQ(window.sgLeaves->RowCount(), 9) << "at least eight rows";
}

TEST(FormulaCheckReport, CashFlowStatementHasTwoCountsAndEscapeCloses)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfmFormulaCheckReport>([](TfmFormulaCheckReport& window) {
        EXPECT_EQ(Captions(*window.sgLeaves), (QStringList{"科目编码", "科目名称", "流入", "流出", "引用单元格"}));
        EXPECT_EQ(window.sgLeaves->ColWidths(1), 200);
        EXPECT_EQ(window.sgLeaves->ColWidths(4), 120);
        // The cell references follow the last count, so two counts put them in column 2 + 2 = 4
        // instead of 6.
        EXPECT_EQ(window.sgLeaves->Cells(4, 1), "C2,D2");
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    ShowFormulaCheckReport(Check({"流入", "流出"}, 2), ReportTag::CashFlowStatement);
}

}  // namespace
