/*
 * Shows the accounts that meet a condition in a grid, each with its opening, debit and credit
 * figures, and leads from a row to the balance or detail ledger of its account. Control runs from
 * AskCondition, which fills Cond and the heading labels, to LoadSubjectTotals, which has the
 * server prepare the rows, and then to FillSubjectTree, which draws them. The dataset stays open
 * between these steps, so a change of display mode redraws from it without asking the server
 * again. MainGrid and the hidden PoolGrid share row numbers, and the drill-downs rely on that to
 * find the account behind the current row. GatherKind has to be set before SetupTitles, because it
 * decides the columns and the title.
 */
#include "books/ATypeWldz.h"
#include "books/AccountBookSubjectGatherQuery.h"

#include "books/BookColumns.h"
#include "books/BookDrillDown.h"
#include "books/BookServerCalls.h"
#include "books/core/SubjectGatherRows.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>

namespace {

// Column 0 stays unused, because FillSubjectTree writes the four pool values from column 1
// onwards.
constexpr int kPoolColumns = 5;

// The colours of the account levels (TColor values $00BBGGRR); 0, 4 and 5 the window colour,
// 11 the tooltip background.
QColor LevelColour(int level)
{
    static const unsigned kColours[] = {0, 0xF3D898, 0xFDF0DB, 0xE2F8FC, 0, 0, 0xEBCFA9, 0xB4F5F0, 0xFFFFFF, 0xE3E2B9, 0xFFFF00};
    if (level == 11)
        return QApplication::palette().color(QPalette::ToolTipBase);
    // The range test has to come before the table is indexed. A zero entry means the level has no
    // colour of its own and takes the window colour.
    if (level < 0 || level > 10 || kColours[level] == 0)
        return QApplication::palette().color(QPalette::Base);
    // The lowest byte is red and the third is blue, the reverse of the usual RGB order. Level 1,
    // 0xF3D898, thus becomes red 0x98, green 0xD8 and blue 0xF3.
    const unsigned bgr = kColours[level];
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

std::vector<TSubjectGatherRecord> ReadRecords(TClientDataSet& dataSet)
{
    std::vector<TSubjectGatherRecord> records;
    // A dataset that is not open yields no records, so the grid can be filled before anything has
    // been loaded.
    if (!dataSet.Active())
        return records;
    const auto text = [&](const char* name) { return dataSet.FieldByName(QString::fromLatin1(name))->AsString(); };
    const auto number = [&](const char* name) { return dataSet.FieldByName(QString::fromLatin1(name))->AsFloat(); };
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        TSubjectGatherRecord r;
        r.CodeName = text("CodeName");
        r.LongName = text("LongName");
        r.InitTotal = number("InitTotal");
        r.DebitTotal = number("DebitTotal");
        r.LendTotal = number("LendTotal");
        // The accumulated figures are taken over as text, unlike the opening and period totals,
        // which are read as numbers.
        r.AddDebit = text("AddDebit");
        r.AddLend = text("AddLend");
        r.InitQty = number("InitQty");
        r.DebitQty = number("DebitQty");
        r.LendQty = number("LendQty");
        r.AddDebitQty = text("AddDebitQty");
        r.AddLendQty = text("AddLendQty");
        r.SelfID = text("SelfID");
        r.Direction = text("Direction");
        r.NodeIndex = StrToIntSafe(text("NodeIndex"));
        r.NodeSum = StrToIntSafe(text("NodeSum"));
        records.push_back(std::move(r));
    }
    return records;
}


}  // namespace

TfrmSubjectGather::TfrmSubjectGather(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    TWindowBuilder<TfrmSubjectGather> b(this);
    b.Window("frmSubjectGather", QString());
    // Places a caption and its value label side by side on the title panel and returns the value
    // label, which AskCondition or LoadSubjectTotals fills later. The value starts 56 pixels right
    // of x, just where the caption ends.
    const auto pair = [&](const char* labelName, const char* caption, const char* valueName, int x, int width) {
        b.Add<QLabel>(pnlTitle, labelName, QString::fromUtf8(caption), {x, 40, 56, 20});
        return b.Add<QLabel>(pnlTitle, valueName, QString(), {x + 56, 40, width, 20});
    };
    EditNoRange = pair("lblNoRange", "凭证号", "EditNoRange", 8, 120);
    EditOtherCond = pair("lblOtherCond", "凭证张数", "EditOtherCond", 188, 230);
    Edit_Date = pair("lblDate", "日期", "Edit_Date", 478, 170);
    EditPeriod = pair("lblPeriod", "会计期间", "EditPeriod", 708, 40);
    EditAuditMan = pair("lblAuditMan", "制单人", "EditAuditMan", 808, 70);
    b.Add<QLabel>(pnlTitle, "lblDisMode", QStringLiteral("显示方式："), {940, 40, 64, 20});
    // Switching between amounts and quantities changes the columns, so they are rebuilt first,
    // then the layout saved under the index of that mode is applied, and last the rows are written
    // again from the records already held.
    DisMode_Box = WithItems(b.Add<QComboBox>(pnlTitle, "DisMode_Box", QString(), {1004, 38, 100, 22}, [this] {
                                SetupTitles();
                                MainGrid->LoadColSetup(QString::number(DisMode_Box->currentIndex()));
                                FillSubjectTree();
                            }),
                            {QStringLiteral("金额式"), QStringLiteral("数量金额式")});
    // This filter travels to the server as ZeroFilter, so a new choice needs a full reload and not
    // just a redraw.
    b.Add<QLabel>(pnlTitle, "lblZeroTotal", QStringLiteral("金额过滤："), {1112, 40, 64, 20});
    cbxIsZeroTotal = WithItems(b.Add<QComboBox>(pnlTitle, "cbxIsZeroTotal", QString(), {1176, 38, 120, 22},
                                                &TfrmSubjectGather::LoadAndFill),
                               {QStringLiteral("显示所有科目"), QStringLiteral("本期金额不为零"),
                                QStringLiteral("累计金额不为零")});
    cbxIsZeroTotal->setCurrentIndex(2);
    MakeSecondTitleRow(*pnlTitle);

    tbBalance = ShowToolItem(*this, "tbBalance");
    tbDetail = ShowToolItem(*this, "tbDetail");
    tbQuery = ShowToolItem(*this, "tbQuery", QStringLiteral("查询条件"));
    tbRefresh = ShowToolItem(*this, "tbRefresh");
    tbExit = ShowToolItem(*this, "tbExit");
    // A row whose pool cell for SelfID is empty stands for no account, and nothing opens.
    // Otherwise the code in column 1 of the main grid is turned into an account condition, and its
    // id is passed on with the voucher state and period of Cond.
    connect(tbBalance, &QAction::triggered, this, [this] {
        const int row = MainGrid->Row();
        TEveryRecord condition;
        if (!PoolGrid->Cells(1, row).isEmpty() && AccountConditionOfCode(MainGrid->Cells(1, row), condition))
            ShowATypeWldz(condition.SAtypeId, Cond.VoucherState, Cond.Period);
    });
    connect(tbDetail, &QAction::triggered, this, &TfrmSubjectGather::tbDetailClick);
    connect(tbQuery, &QAction::triggered, this, &TfrmSubjectGather::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);

    PoolGrid = std::make_unique<TStringExGrid>();
    PoolGrid->hide();
    dstSubjectGather = std::make_unique<TClientDataSet>();
    dstSubjectGather->SetProviderName(QStringLiteral("QueryProvider"));
    dstSubjectGather->SetRemoteServer(DataModule1->ComConnect);
    MainGrid->SetReadOnly(true);
    MainGrid->SetHeaderHeight(30);
    MainGrid->SortOptions.CanSort = false;
    MainGrid->AutoColWidth = false;  // a layout never saved keeps the book's widths
    FormCreate();
}

TfrmSubjectGather::~TfrmSubjectGather() = default;

// Rebuilds the columns and captions from the display mode and GatherKind. It writes no rows, so a
// caller that changes the mode has to fill the grid afterwards.
void TfrmSubjectGather::SetupTitles()
{
    const bool quantities = DisMode_Box->currentIndex() == 1;
    const std::vector<TSubjectGatherColumn> columns = SubjectGatherColumns(quantities, GatherKind == u'H');
    std::vector<TGridColumnSpec> specs;
    for (const TSubjectGatherColumn& column : columns)
        specs.push_back({column.Caption, column.Width, column.Kind == TGatherCellKind::Money,
                         column.Kind == TGatherCellKind::Quantity});
    BuildGridColumns(*MainGrid, specs);
    // A hidden column keeps its index in the list, so FillSubjectTree can write all cells by
    // index. The position is looked up for each call because the grid addresses columns by
    // position here.
    for (int c = 0; c < int(columns.size()); ++c)
        if (columns[c].Hidden) {
            MainGrid->GridCols()->Items(MainGrid->ColIndexToPos(c))->IsSystemID = true;
            MainGrid->HideColumn(MainGrid->ColIndexToPos(c));
        }
    PoolGrid->SetColCount(kPoolColumns);
    const QString name = GatherKind == u'H' ? QStringLiteral("科目汇总表") : QStringLiteral("科目余额及发生额表");
    setWindowTitle(name + "-" + DisMode_Box->currentText());
    lblCaption->setText(name);
}

// Lets the user edit Cond and then describes it in the title labels. On cancel it returns false
// before touching a label, so the heading still matches the rows on screen.
bool TfrmSubjectGather::AskCondition()
{
    if (!SelectSubjectGatherCondition(Cond))
        return false;
    const QString period = Cond.Period == 0 ? QStringLiteral("全年") : QString::number(Cond.Period);
    QString first, last, unused;
    // With a number range the dates shown come from the period. For the whole year that is the
    // first day of period 1 and the last day of period 12, and the other end of each call goes to
    // unused.
    if (Cond.RangeMode == 0) {
        if (Cond.Period == 0) {
            Services().Setup.GetPeriodDates(1, first, unused);
            Services().Setup.GetPeriodDates(12, unused, last);
        } else {
            Services().Setup.GetPeriodDates(Cond.Period, first, last);
        }
        // A blank start reads as 1 and an empty end as 所有, so a start of " 5 " with no end gives
        // "5 至 所有" after the type name. All three texts go into one arg call, so a percent sign in
        // a type name is not taken for a placeholder.
        EditNoRange->setText(QStringLiteral("%1 %2 至 %3").arg(Cond.VoucherTypeName,
                                                              Cond.RangeStart.trimmed().isEmpty() ? QStringLiteral("1")
                                                                                                  : Cond.RangeStart.trimmed(),
                                                              Cond.RangeEnd.isEmpty() ? QStringLiteral("所有") : Cond.RangeEnd));
        Edit_Date->setText(QStringLiteral("%1 至 %2").arg(first, last));
    } else {
        // With a date range the voucher numbers are not limited, so the label shows 1 to 所有 and
        // the dates come straight from the condition.
        EditNoRange->setText(QStringLiteral("%1 %2 至 %3").arg(Cond.VoucherTypeName, QStringLiteral("1"), QStringLiteral("所有")));
        Edit_Date->setText(QStringLiteral("%1 至 %2").arg(Cond.RangeStart, Cond.RangeEnd));
    }
    EditPeriod->setText(period);
    EditAuditMan->setText(Cond.OperatorName);
    return true;
}

// Has the server prepare the rows for Cond and the zero filter, opens them and shows the voucher
// counts. The result is true when the first returned parameter is 0, and false when there are no
// parameters at all.
bool TfrmSubjectGather::LoadSubjectTotals()
{
    TBusyCursor busy;
    // The dataset is closed and its filter and parameters cleared first, so nothing from the
    // previous condition carries over into this run.
    dstSubjectGather->Close();
    dstSubjectGather->SetFilter(QString());
    dstSubjectGather->Params().Clear();
    BookServer::TSubjectSummaryRequest request;
    request.ZeroFilter = cbxIsZeroTotal->currentIndex();
    request.Period = Cond.Period;
    request.VoucherTypeID = Cond.VoucherTypeID;
    request.DebitSubjectIDs = Cond.DebitSubjectIDs;
    request.LendSubjectIDs = Cond.LendSubjectIDs;
    request.SubjectLogic = Cond.SubjectLogic;
    request.DebitCondition = Cond.DebitCondition;
    request.LendCondition = Cond.LendCondition;
    request.OperatorID = Cond.OperatorID;
    request.SubLevel = Cond.SubLevel;
    request.RangeMode = Cond.RangeMode;
    request.RangeStart = Cond.RangeStart;
    request.RangeEnd = Cond.RangeEnd;
    request.VoucherState = Cond.VoucherState;
    // The preparation has to run before Open, which reads the rows it has made ready for this
    // user.
    BookServer::PrepareSubjectSummary(*DataModule1->GetServer(), GetCurrentUserID(), request);
    dstSubjectGather->Open();
    dstSubjectGather->FetchParams();
    const TParams& params = dstSubjectGather->Params();
    // A parameter that did not come back counts as 0, so the label can still be written.
    const auto count = [&](const char* name) {
        const TParam* param = params.FindParam(QString::fromLatin1(name));
        return param ? param->AsInteger() : 0;
    };
    // The unposted count is not delivered but derived: 12 vouchers with 9 posted show 3 unposted.
    const int vouchers = count("@VoucherCount"), posted = count("@HaveKeepAcnt");
    EditOtherCond->setText(QStringLiteral("共%1张, 已记账%2张, 未记账%3张, 附件%4张")
                               .arg(vouchers)
                               .arg(posted)
                               .arg(vouchers - posted)
                               .arg(count("@AttachCount")));
    return params.Count() > 0 && params[0].AsInteger() == 0;
}

// Redraws both grids from the open dataset in the current display mode. The updates of the main
// grid are held back until EndUpdate, so no early return may be added between the two calls.
void TfrmSubjectGather::FillSubjectTree()
{
    TBusyCursor busy;
    MainGrid->BeginUpdate();
    MainGrid->ClearRows();
    MainGrid->SetRowCount(2);
    PoolGrid->ClearRows();
    PoolGrid->SetRowCount(2);
    const std::vector<TSubjectGatherRecord> records = ReadRecords(*dstSubjectGather);
    const TSubjectGatherTable table = BuildSubjectGatherTable(records, DisMode_Box->currentIndex() == 1, Cond.SubLevel);
    // This is the grid row after the last record, since row 0 holds the headings: 10 records fill
    // rows 1 to 10 and NextRow becomes 11.
    NextRow = int(records.size()) + 1;
    MainGrid->SetRowCount(table.RowCount);
    PoolGrid->SetRowCount(table.RowCount);
    // Table row n goes to grid row n + 1 in both grids. Keeping them in step is what lets a
    // drill-down read the pool with the row number of the main grid.
    for (int n = 0; n < int(table.Rows.size()); ++n) {
        const TSubjectGatherRow& row = table.Rows[n];
        for (int c = 0; c < int(row.Cells.size()); ++c)
            MainGrid->SetCells(c, n + 1, row.Cells[c]);
        for (int c = 0; c < int(row.Pool.size()); ++c)
            PoolGrid->SetCells(c + 1, n + 1, row.Pool[c]);
        // The total takes the tooltip colour and account rows the colour of their level. Rows past
        // the records that are not totals keep the default colour.
        if (row.Total)
            MainGrid->SetRowColor(n + 1, LevelColour(11));
        else if (n < int(records.size()))
            MainGrid->SetRowColor(n + 1, LevelColour(row.ColourLevel));
    }
    MainGrid->EndUpdate();
}

void TfrmSubjectGather::LoadAndFill()
{
    LoadSubjectTotals();
    FillSubjectTree();
}

void TfrmSubjectGather::tbQueryClick()
{
    if (AskCondition())
        LoadAndFill();
}

void TfrmSubjectGather::tbRefreshClick()
{
    LoadAndFill();
}

// The detail ledger of the row's account over the condition's periods.
void TfrmSubjectGather::tbDetailClick()
{
    const int row = MainGrid->Row();
    if (PoolGrid->Cells(1, row).isEmpty())
        return;
    TEveryRecord condition;
    if (!AccountConditionOfCode(MainGrid->Cells(1, row), condition))
        return;
    // The whole year, stored as period 0, becomes periods 1 to 12, while a single period such as 3
    // becomes 3 to 3.
    condition.StartPeriod = Cond.Period == 0 ? 1 : Cond.Period;
    condition.EndPeriod = Cond.Period == 0 ? 12 : Cond.Period;
    // Accounte is 0 when just posted vouchers count, and 1 for both the unposted and the all
    // setting.
    condition.Accounte = Cond.VoucherState == 0 ? 0 : 1;
    Services().Books.OpenDetailLedgerForAccount(ModuleNumber, condition, true);
}

// Opens the book for one kind with the current period, the fourth account level and the limit by
// accounts as starting values. The window is shown before the condition is asked for, so
// cancelling leaves it open and empty, and the query button can still fill it.
void ShowSubjectGather(QChar kind, int module)
{
    auto* window = new TfrmSubjectGather(QApplication::activeWindow());
    window->GatherKind = kind;
    window->ModuleNumber = module;
    window->DisMode_Box->setCurrentIndex(0);
    window->Cond = TGatherCond();
    window->Cond.Period = GetCurrentPeriod();
    window->Cond.SubLevel = 3;
    window->Cond.LimitMode = 1;
    window->SetupTitles();
    ShowAsChildWindow(window);
    if (!window->AskCondition())
        return;
    // The saved layout is applied after SetupTitles has built the columns, under key 0 for the
    // amount mode chosen above.
    window->MainGrid->LoadColSetup(QStringLiteral("0"));
    // Pending events are handled here so that the new window is painted before the server call
    // blocks it.
    QApplication::processEvents();
    window->LoadSubjectTotals();
    window->FillSubjectTree();
}
