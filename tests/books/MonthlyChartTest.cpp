#include "BooksFixture.h"

#include "books/OtherSystemGridironDrawBar.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor kBackground(0xF3, 0xDB, 0xCB);
const QColor kRed(255, 0, 0), kBlue(0, 0, 255);

// Two series (red and blue TColors) over three categories.
std::unique_ptr<TStringExGrid> ChartData(const QStringList& first, const QStringList& second)
{
    auto grid = std::make_unique<TStringExGrid>();
    grid->SetColCount(3);
    grid->SetRowCount(2 + int(first.size()));
    grid->SetCells(1, 0, "借方金额");
    grid->SetCells(2, 0, "贷方金额");
    grid->SetCells(1, 1, QString::number(0x0000FF));
    grid->SetCells(2, 1, QString::number(0xFF0000));
    for (int n = 0; n < int(first.size()); ++n) {
        grid->SetCells(0, n + 2, QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0')));
        grid->SetCells(1, n + 2, first[n]);
        grid->SetCells(2, n + 2, second[n]);
    }
    return grid;
}

int GrayPixelsInColumn(const QImage& image, int x, int top, int bottom)
{
    int gray = 0;
    for (int y = top; y <= bottom; ++y)
        gray += image.pixelColor(x, y) == QColor(0x80, 0x80, 0x80);
    return gray;
}

}  // namespace

// On an 800 x 600 surface the scale runs from -41 to 110 (3.377 pixels a unit) and the zero line
// lies at y 412; categories are 200 pixels wide and bars 50.
TEST(BarChartPainter, BarsStandOnTheZeroLineInTheirSeriesColours)
{
    const auto data = ChartData({"100", "0", ""}, {"50", "-40", "0.3"});
    const QImage on = DrawBarChart(*data, {800, 600}, 800, true);
    struct Probe {
        const char* what;
        int x, y;
        QColor colour;
    };
    const Probe probes[] = {
        {"the first debit bar", 155, 200, kRed},
        {"above it", 155, 70, kBackground},
        {"the first credit bar beside it", 205, 300, kBlue},
        {"above the shorter bar", 205, 220, kBackground},
        {"no bar for a zero", 355, 405, kBackground},
        {"a negative bar hangs below the zero line", 405, 480, kBlue},
        {"above the zero line it is not", 405, 405, kBackground},
        {"no bar under two pixels", 605, 410, kBackground},
        {"the left axis", 80, 300, Qt::black},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(on.pixelColor(probe.x, probe.y), probe.colour) << probe.what;
    EXPECT_GT(GrayPixelsInColumn(on, 280, 60, 540), 50);
    const QImage off = DrawBarChart(*data, {800, 600}, 800, false);
    EXPECT_EQ(GrayPixelsInColumn(off, 280, 60, 540), 0);
    EXPECT_EQ(off.pixelColor(155, 200), kRed);
}

// With nothing above zero the scale's top is 1, and nothing is drawn as a bar.
TEST(BarChartPainter, AllZeroValuesDrawNoBars)
{
    const auto data = ChartData({"0", "0"}, {"0", "0"});
    const QImage image = DrawBarChart(*data, {800, 600}, 800, false);
    for (int x = 100; x < 660; x += 7)
        EXPECT_NE(image.pixelColor(x, 549), kRed) << x;
}

class MonthlyChartTest : public BooksTest {};

// The months of the account from 5041 in the table (zero months empty) and in the chart data
// (zeros kept); the chart opens in the painter, whose grid lines switch off.
TEST_F(MonthlyChartTest, TheTwelveMonthsOfAnAccount)
{
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 5), {{"1001", 100, 0, "收"}, {"3001", 0, 100, "收"}},
                     TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 5), {{"1002", 40, 0, "存"}, {"1001", 0, 40, "存"}},
                     TBookState::Posted);
    ShowDrawBarCW(Book->AccountID("1001"));
    auto* window = OpenedWindow<TDrawBarCWForm>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "图形界面比较框");
    EXPECT_EQ(window->lblCaption->text(), "图形比较-会计科目");
    EXPECT_EQ(window->Ptype_Label->text(), "会计科目 : 库存现金");
    EXPECT_EQ(window->MainGrid->RowCount(), 15);
    EXPECT_EQ(window->MainGrid->Rows(1).join("/"), "1/借方金额/100" + QString(11, QLatin1Char('/')));
    EXPECT_EQ(window->MainGrid->Rows(2).join("/"), "2/贷方金额///40" + QString(9, QLatin1Char('/')));
    EXPECT_EQ(window->Pool_Grid->RowCount(), 14);
    EXPECT_EQ(window->Pool_Grid->Rows(2).join("/"), "01/100/0");
    EXPECT_EQ(window->Pool_Grid->Rows(4).join("/"), "03/0/40");

    ScopedResponder modal;
    modal.OnDialogOf<TfrmDraw>([](TfrmDraw& painter) {
        EXPECT_EQ(painter.windowTitle(), "会计科目比较");
        EXPECT_TRUE(painter.GridBtn->isChecked());
        EXPECT_FALSE(painter.Picture.isNull());
        EXPECT_GE(painter.minimumWidth(), 480);
        EXPECT_EQ(painter.CloseBtn->x(), painter.width() - painter.CloseBtn->width() - 16);
        EXPECT_EQ(painter.GridBtn->y(), painter.CloseBtn->y() - painter.GridBtn->height() - 10);
        painter.GridBtn->click();
        EXPECT_FALSE(painter.GridLines);
        painter.CloseBtn->click();
    });
    window->tbGraph->trigger();
    EXPECT_EQ(modal.Shown().size(), 1);
}

// The whole chart is named so; an account the chart no longer has is refused with the server's
// message and leaves the table empty.
TEST_F(MonthlyChartTest, TheWholeChartAndAnUnknownAccount)
{
    ShowDrawBarCW("00000");
    auto* whole = OpenedWindow<TDrawBarCWForm>();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Ptype_Label->text(), "会计科目 : 全部科目");
    EXPECT_EQ(whole->Pool_Grid->RowCount(), 14);
    delete whole;

    ScopedResponder modal;
    modal.AnswerMessage("myok");
    ShowDrawBarCW("9999999999");
    auto* unknown = OpenedWindow<TDrawBarCWForm>();
    ASSERT_TRUE(unknown);
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "数据库未能查询到符合条件的记录！");
    EXPECT_EQ(unknown->MainGrid->Rows(1).join("/"), "1/借方金额" + QString(12, QLatin1Char('/')));
    unknown->tbGraph->trigger();  // fewer than three rows of data: no painter
}
