/*
 * Shows two figures for each month of an account in a grid and passes them on to a bar drawing.
 * LoadMonths fetches the data and FillGrids writes it first to the hidden Pool_Grid, one month to
 * a row, and from there to MainGrid, one month to a column. SetupGrids has to run before
 * FillGrids, as it lays out both grids. The drawing reads Pool_Grid only.
 */
#include "books/AccountBookGraphCompareFrame.h"

#include "books/BookColumns.h"
#include "books/BookServerCalls.h"
#include "books/OtherSystemGridironDrawBar.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/PublicUtils.h"
#include "shell/RecordLookups.h"
#include "shell/ServerResult.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

constexpr int kColumns = 14;
constexpr int kRows = 15;
constexpr int kDebitRow = 1, kCreditRow = 2;
// Red sits in the low byte and blue in the high one, the reverse of the usual RGB order: 0x0000FF
// is red, 0xFF0000 is blue.
constexpr int kRedTColor = 0x0000FF, kBlueTColor = 0xFF0000;

}  // namespace

TDrawBarCWForm::TDrawBarCWForm(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    TWindowBuilder<TDrawBarCWForm> b(this);
    b.Window("DrawBarCWForm", QStringLiteral("图形界面比较框"));
    lblCaption->setText(QStringLiteral("图形比较-会计科目"));
    Ptype_Label = b.Add<QLabel>(pnlTitle, "Ptype_Label", QString(), {8, 40, 600, 20});
    MakeSecondTitleRow(*pnlTitle);
    tbGraph = ShowToolItem(*this, "tbGraph", QStringLiteral("图形比较"));
    tbExit = ShowToolItem(*this, "tbExit");
    connect(tbGraph, &QAction::triggered, this, &TDrawBarCWForm::tbGraphClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    // Has no parent widget, so the window's unique_ptr alone owns it; it serves as a data table
    // and is kept hidden.
    Pool_Grid = std::make_unique<TStringExGrid>();
    Pool_Grid->hide();
    QueryExDataSet = std::make_unique<TClientDataSet>();
    QueryExDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    QueryExDataSet->SetRemoteServer(DataModule1->ComConnect);
    MainGrid->SetReadOnly(true);
    MainGrid->SetHeaderHeight(30);
    FormCreate();
}

TDrawBarCWForm::~TDrawBarCWForm() = default;

void TDrawBarCWForm::SetupGrids()
{
    static const char* const months[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                         "七月", "八月", "九月", "十月", "十一月", "十二月"};
    std::vector<TGridColumnSpec> columns = {{QStringLiteral("行号"), 40}, {QStringLiteral("项目"), 80}};
    for (const char* month : months)
        columns.push_back({QString::fromUtf8(month), 90, true});
    BuildGridColumns(*MainGrid, columns);
    MainGrid->SetRowCount(kRows);
    MainGrid->SetCells(0, kDebitRow, QStringLiteral("1"));
    MainGrid->SetCells(1, kDebitRow, QStringLiteral("借方金额"));
    MainGrid->SetCells(0, kCreditRow, QStringLiteral("2"));
    MainGrid->SetCells(1, kCreditRow, QStringLiteral("贷方金额"));
    MainGrid->EndUpdate();
    // Row 0 holds the series names and row 1 their colours as decimal text, 255 and 16711680; the
    // months follow from row 2.
    Pool_Grid->SetColCount(3);
    Pool_Grid->SetRowCount(2);
    Pool_Grid->SetCells(1, 0, QStringLiteral("借方金额"));
    Pool_Grid->SetCells(2, 0, QStringLiteral("贷方金额"));
    Pool_Grid->SetCells(1, 1, QString::number(kRedTColor));
    Pool_Grid->SetCells(2, 1, QString::number(kBlueTColor));
}

// The server call has to succeed before the data set is opened. On failure it stays closed, and
// the caller must not go on to FillGrids.
bool TDrawBarCWForm::LoadMonths()
{
    QueryExDataSet->Close();
    QueryExDataSet->SetFilter(QString());
    QueryExDataSet->Params().Clear();
    if (!CheckServerResult(BookServer::GetAccountGraphData(*DataModule1->GetServer(), AccountID), QString()))
        return false;
    QueryExDataSet->Open();
    return true;
}

void TDrawBarCWForm::FillGrids()
{
    // One record fills rows 2 to 13, so March lands in row 4 and the row count ends at 14. A
    // further record would be appended from row 14 and reach the drawing, but not MainGrid.
    int next = 2;
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next())
        for (int month = 1; month <= 12; ++month, ++next) {
            const QString mm = ZeroPad2(month);
            Pool_Grid->SetRowCount(next + 1);
            Pool_Grid->SetCells(0, next, mm);
            Pool_Grid->SetCells(1, next, RoundByKind(1, QueryExDataSet->FieldByName("Quantity" + mm)->AsFloat()));
            Pool_Grid->SetCells(2, next, RoundByKind(3, QueryExDataSet->FieldByName("SumTo" + mm)->AsFloat()));
        }
    Pool_Grid->SetRowCount(next);
    // The same index serves as the row in Pool_Grid and the column in MainGrid: January is row 2
    // there and column 2 here. With no records the pool has 2 rows and the loop ends at once.
    for (int month = 1; month <= 12 && month + 1 < Pool_Grid->RowCount(); ++month) {
        MainGrid->SetCells(month + 1, kDebitRow, Pool_Grid->Cells(1, month + 1));
        MainGrid->SetCells(month + 1, kCreditRow, Pool_Grid->Cells(2, month + 1));
    }
    // Covers the twelve month columns of MainGrid only, so Pool_Grid keeps its zeros for the
    // drawing.
    ClearZeroCells(MainGrid, 2, 13);
}

void TDrawBarCWForm::tbGraphClick()
{
    ShowDraw(*Pool_Grid, QStringLiteral("会计科目比较"));
}

void TDrawBarCWForm::MainGridKeyDown(int& key, Qt::KeyboardModifiers /*shift*/)
{
    if (key == Qt::Key_Escape)
        close();
}

// A blank id or "00000" is labelled as all accounts, while the id itself goes to the server
// unchanged. If loading fails, the window stays open with just its headings.
void ShowDrawBarCW(const QString& accountId)
{
    auto* window = new TDrawBarCWForm(QApplication::activeWindow());
    window->AccountID = accountId;
    QString name = accountId, unit, employee;
    if (accountId.trimmed().isEmpty() || accountId == QLatin1String("00000"))
        name = QStringLiteral("全部科目");
    else
        GetBasicInfoFullNames(name, QString(), unit, employee, QString(), QLatin1Char('N'));
    window->Ptype_Label->setText(QStringLiteral("会计科目 : ") + name);
    window->SetupGrids();
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    QApplication::processEvents();
    if (window->LoadMonths())
        window->FillGrids();
}
