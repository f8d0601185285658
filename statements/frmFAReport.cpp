/*
 * Shows a financial analysis as a grid of items by month and, on demand, by quarter. ShowFAReport
 * refuses while the books are not started; otherwise it gives the new window its analysis number,
 * the period range and then the items, in that order, since the load uses the first two. Loading
 * builds a TAnalysisSheet over the item rows and a TAnalysisFigures, which fetches basic figures
 * through a server procedure, and copies the computed cells into the month grid. The quarter grid
 * is filled from the same sheet at the first switch of view.
 */
#include "statements/frmFAReport.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/FinancialAnalysisCalls.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>

#include <exception>

namespace {

const QColor kHeadingColour(0xB0, 0xD8, 0xFF);
// Fills the notice label until LoadFinanceAnalysis has a notice to put there.
const QString kNoticeLine = QString(60, u'_');

QStringList MonthCaptions()
{
    QStringList captions{QStringLiteral("行号"), QStringLiteral("会计期间")};
    for (const char* month : {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"})
        captions << QString::fromUtf8(month);
    return captions << QStringLiteral("全年");
}

QStringList QuarterCaptions()
{
    return {QStringLiteral("行号"), QStringLiteral("季度"), QStringLiteral("一季度"), QStringLiteral("二季度"),
            QStringLiteral("三季度"), QStringLiteral("四季度"), QStringLiteral("全年")};
}

// The row number, the item's caption and the value columns.
QList<int> ColumnWidths(int valueColumns)
{
    // There must be as many widths as captions: 2 + 13 gives 15 for the month grid, 2 + 5 gives 7
    // for the quarter grid.
    QList<int> widths{36, 200};
    for (int i = 0; i < valueColumns; ++i)
        widths << 76;
    return widths;
}

// Sorted by Order, because the grid numbers and shows the items in the sequence they are read.
QString AnalysisItemsSql(int analysisId)
{
    return QStringLiteral("select t.LongName,u.[Order],u.Item,u.Formular,u.Title,u.Pencent,u.Col from AAAAAGT t"
                          " inner join AAAAAGU u on t.SelfID=u.SelfID where t.SelfID=%1 order by u.[Order]")
        .arg(analysisId);
}

void ShowServerError()
{
    ShowSystemMessageBox(QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
}

}  // namespace

// The basic figures through AAAABEF, on one prepared procedure dataset.
class TAnalysisFigures : public TAnalysisItemSource {
public:
    TAnalysisFigures() : DataSet(NewProcedureDataSet())
    {
        PrepareProcedure(*DataSet, QString::fromLatin1(FinancialAnalysisCalls::AnalysisFigure.Code));
    }

    // @nComment, @sComment, @sItemKind and @sTotal work both ways: they are set before the call
    // and read back from the same parameters after it. They are set anew each time, since the
    // dataset is reused and would otherwise still hold the previous item's answers.
    TAnalysisItemAnswer Fetch(int item, int period, int startPeriod, const QString& kind) override
    {
        TParams& params = DataSet->Params();
        const auto set = [&params](const char* name, const QVariant& value) {
            params.ParamByName(QString::fromLatin1(name))->SetValue(value);
        };
        set("@nRec", item);
        set("@nPeriod", period);
        set("@nIniPeriod", startPeriod);
        set("@nComment", 0);
        set("@sComment", QString());
        set("@sItemKind", kind);
        set("@sTotal", QStringLiteral("0"));
        DataSet->Execute();
        const auto value = [&params](const char* name) { return params.ParamByName(QString::fromLatin1(name))->Value(); };
        return {value("@nComment").toInt(), value("@sComment").toString(), value("@sItemKind").toString().trimmed(),
                value("@sTotal").toString()};
    }

private:
    std::unique_ptr<TQueryDataSet> DataSet;
};

TfrmFAReport::TfrmFAReport(int moduleNo, QWidget* owner) : TfrmBaseQueryForm(owner, true), ModuleNo(moduleNo)
{
    TWindowBuilder<TfrmFAReport> b(this);
    b.Window("frmFAReport", QStringLiteral("财务分析报表"));
    pnlTitle->setFixedHeight(62);
    // The bottom margin of 30 in a panel 62 high ends the layout's row at 32, which leaves the
    // notice label its place from 38 to 58.
    if (QLayout* row = pnlTitle->layout())
        row->setContentsMargins(6, 2, 6, 30);
    lblNotice = b.Add<QLabel>(pnlTitle, "lblNotice", kNoticeLine, {10, 38, 700, 20});
    gdQuarter = b.Add<TStringExGrid>(SplitterTree, "gdQuarter");
    gdQuarter->hide();
    tbBalance = ToolItem(QStringLiteral("tbBalance"));
    // The bottom row gives the caption its key: "季度报表(&J)".
    tbBalance->setText(QStringLiteral("季度报表"));
    tbBalance->setVisible(true);
    tbExit = ToolItem(QStringLiteral("tbExit"));
    connect(tbBalance, &QAction::triggered, this, &TfrmFAReport::tbBalanceClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    SetupGrid(*MainGrid, MonthCaptions(), ColumnWidths(13));
    SetupGrid(*gdQuarter, QuarterCaptions(), ColumnWidths(5));
    lblCaption->setText(QStringLiteral("财务分析报表"));
    resize(1100, 560);
    FormCreate();
}

// Defined here, where TAnalysisFigures is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TfrmFAReport::~TfrmFAReport() = default;

void TfrmFAReport::SetupGrid(TStringExGrid& grid, const QStringList& captions, const QList<int>& widths)
{
    grid.BeginUpdate();
    grid.ResetColumns();
    grid.DefineColumns(int(captions.size()), captions, captions, widths, {}, {}, {}, {});
    grid.GridCols()->Items(0)->SetCaption(captions[0]);
    for (int c = 0; c < int(captions.size()); ++c) {
        grid.GridCols()->Items(c)->Alignment = c >= 2 ? taRightJustify : c == 0 ? taCenter : taLeftJustify;
        grid.SetColWidths(c, widths.value(c));
    }
    // The widths stand unless the user's own layout is stored.
    grid.AutoColWidth = false;
    grid.SetRowCount(TAnalysisSheet::kMinimumRows);
    grid.SetReadOnly(true);
    grid.EndUpdate();
}

// Runs before LoadFinanceAnalysis, which hands both periods to the sheet. Clearing QuarterComputed
// makes the next switch to the quarter view compute again.
void TfrmFAReport::InitFinanceAnalysis()
{
    StartPeriod = StrToIntSafe(GetSysValue(QStringLiteral("OpenPeriod")));
    CurrentPeriod = StrToIntSafe(GetSysValue(QStringLiteral("period")));
    QuarterComputed = false;
    MainGrid->LoadColSetup(QString());
}

bool TfrmFAReport::LoadFinanceAnalysis()
{
    const TBusyCursor busy;
    QList<TAnalysisRow> rows;
    QString title;
    try {
        std::unique_ptr<TQueryDataSet> items = NewProcedureDataSet();
        if (!SelectThroughProcedure(*items, AnalysisItemsSql(AnalysisId)))
            return false;
        for (items->First(); !items->Eof(); items->Next()) {
            const auto field = [&items](const char* name) { return items->FieldByName(QString::fromLatin1(name))->AsString(); };
            title = field("LongName");
            rows.append({field("Item"), field("Formular"), field("Title"), field("Pencent"), field("Col"),
                         StrToIntSafe(field("Order"))});
        }
        // Created before the sheet, which is given a reference to it, and kept as a member because
        // tbBalanceClick computes on the sheet after this method has returned.
        Figures = std::make_unique<TAnalysisFigures>();
    } catch (const std::exception&) {
        ShowServerError();
        return false;
    }
    setWindowTitle(title);
    lblCaption->setText(title);
    Sheet = std::make_unique<TAnalysisSheet>(rows, StartPeriod, CurrentPeriod, *Figures);
    ShowRows(*MainGrid);
    try {
        Sheet->ComputeMonths();
        // Stands between the two computations, so the user hears of the current month's missing
        // reports even when the year then fails.
        ShowCurrentMonthMissing();
        Sheet->ComputeYear();
    } catch (const std::exception&) {
        // The items are already on show, so the cells are filled with what the sheet holds at the
        // failure and the load still counts as done; the summary and the notice are skipped.
        ShowMonths();
        ShowServerError();
        return true;
    }
    ShowMonths();
    ShowSummary();
    const QString notice = Sheet->NoticeText();
    if (!notice.isEmpty())
        lblNotice->setText(notice);
    return true;
}

// Each row's number, caption and colour.
void TfrmFAReport::ShowRows(TStringExGrid& grid)
{
    grid.BeginUpdate();
    grid.ClearRows();
    // The count includes the caption row: item 0 goes to grid row 1 with the number 1, and
    // ShowValues fills rows 1 to RowCount() - 1.
    grid.SetRowCount(Sheet->RowCount());
    const QList<TAnalysisRow>& items = Sheet->Rows();
    for (int i = 0; i < items.size(); ++i) {
        grid.SetCells(0, i + 1, QString::number(i + 1));
        grid.SetCells(1, i + 1, items[i].Caption);
        if (TextToBool(items[i].Title))
            grid.SetRowColor(i + 1, kHeadingColour);
    }
    grid.EndUpdate();
}

void TfrmFAReport::ShowMonths()
{
    ShowValues(*MainGrid, TAnalysisSheet::kYearColumn, &TAnalysisSheet::MonthCell);
}

void TfrmFAReport::ShowQuarters()
{
    ShowValues(*gdQuarter, TAnalysisSheet::kQuarterYearColumn, &TAnalysisSheet::QuarterCell);
}

// The member pointer lets both views share one loop; it is applied to Sheet.get() because
// unique_ptr has no ->* operator. Columns 0 and 1 are left to ShowRows.
void TfrmFAReport::ShowValues(TStringExGrid& grid, int lastCol, QString (TAnalysisSheet::*cell)(int, int) const)
{
    grid.BeginUpdate();
    for (int row = 1; row < Sheet->RowCount(); ++row)
        for (int col = 2; col <= lastCol; ++col)
            grid.SetCells(col, row, (Sheet.get()->*cell)(row, col));
    grid.EndUpdate();
}

void TfrmFAReport::ShowCurrentMonthMissing()
{
    for (const QString& entry : Sheet->TakeCurrentMonthMissingReports())
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("缺少报表:") + entry + QStringLiteral("请完成此报表再查看。"),
                        QStringLiteral("myok"), QString(), QString());
}

void TfrmFAReport::ShowSummary()
{
    const QString text = Sheet->SummaryText();
    if (!text.trimmed().isEmpty())
        ShowSystemMessageBox(text, QStringLiteral("提示"), MB_OK, MB_ICONINFORMATION);
}

bool TfrmFAReport::QuarterViewShown() const
{
    // isVisibleTo tells whether the grid would show once this window does, so the answer also
    // holds while the window itself is hidden, when isVisible would be false.
    return gdQuarter->isVisibleTo(const_cast<TfrmFAReport*>(this));
}

void TfrmFAReport::tbBalanceClick()
{
    if (QuarterViewShown()) {
        gdQuarter->hide();
        MainGrid->show();
        tbBalance->setText(QStringLiteral("季度报表(&J)"));
        return;
    }
    MainGrid->hide();
    gdQuarter->show();
    tbBalance->setText(QStringLiteral("月报表(&M)"));
    // Without a sheet, after a failed read, the view still switches but the quarter grid gets no
    // items.
    if (QuarterComputed || !Sheet)
        return;
    ShowRows(*gdQuarter);
    try {
        // Ends with the try block, so this busy cursor is gone before the error box opens.
        const TBusyCursor busy;
        Sheet->ComputeQuarters();
    } catch (const std::exception&) {
        ShowServerError();
    }
    ShowQuarters();
    // Also set after a failure: later clicks then only switch views, until InitFinanceAnalysis
    // clears the flag.
    QuarterComputed = true;
}

void ShowFAReport(int moduleNo, int analysisId)
{
    if (IsInitNotOver()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("系统还未开账，不能使用该模块。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return;
    }
    auto* window = new TfrmFAReport(moduleNo, QApplication::activeWindow());
    window->AnalysisId = analysisId;
    window->InitFinanceAnalysis();
    // The result is not used: after a failed read the window still opens, with an empty grid.
    // Messages raised while loading come before the window is shown.
    window->LoadFinanceAnalysis();
    ShowAsChildWindow(window);
}
