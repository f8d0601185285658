/*
 * Shows one journal of the cashier in a grid and lets its lines be added, changed and deleted.
 * OpenCashJournal drives the order: captions, grid, default conditions, the condition dialog, then
 * LoadJournalList. That method gets the balance of the day before, runs the list procedure and
 * reads its packets into a shared row store, which both the visible grid and the parallel link
 * grid take their texts from. The link grid holds the keys of the same row numbers, and the edit,
 * delete and voucher handlers find their line through it. After a successful change the whole
 * journal is loaded again.
 */
#include "cashier/DailyAccount.h"

#include "cashier/CashierGrid.h"
#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/DailyQueryCond.h"
#include "cashier/ModifyDaily.h"
#include "cashier/core/DailyAccountRows.h"
#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/QuotedStr.h"
#include "platform/calls/CashierCalls.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/QueryToolItems.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QToolTip>

#include <cmath>

using namespace CashierCalls;

namespace {

// The grids keep at least 30 rows including the header: 4 lines still give 30 rows, while 45 lines
// give 46.
constexpr int kMinimumRows = 30;
// Indexed by Kind, so the order must follow the kind numbers 0, 1 and 2; the constructor's range
// check keeps the index valid.
const char* const kCaptions[] = {"现金日记账", "银行日记账", "银行对账单"};

// Read from the palette at each call, so the colour follows a palette changed while the program
// runs.
QColor TotalRowColour()
{
    return QToolTip::palette().color(QPalette::ToolTipBase);
}

// The grid's texts and keys of the rows, taken when the grid first reads a row.
class TDailyRowTexts : public TGridRowSource {
public:
    // One object serves one grid: with links set it gives the keys, otherwise the visible texts.
    // The shared pointer keeps the rows alive for the grid even after the window has dropped its
    // own reference.
    TDailyRowTexts(std::shared_ptr<const TDailyAccountRows> rows, bool links) : Rows(std::move(rows)), Links(links) {}
    void RowTexts(int row, std::vector<QString>& texts) const override
    {
        if (Links)
            Rows->Links(row, texts);
        else
            Rows->Texts(row, texts);
    }
    void RowColours(int row, std::optional<QColor>& background, std::optional<QColor>&) const override
    {
        // Rows that are not plain lines, such as totals, are tinted in the visible grid; for plain
        // lines the background is left unset.
        if (!Links && Rows->KindOf(row) != TDailyAccountRows::TKind::Line)
            background = TotalRowColour();
    }

private:
    std::shared_ptr<const TDailyAccountRows> Rows;
    bool Links;
};

// Hides a column and marks it as a system column. It takes the column's index and looks up its
// present position, since the two can differ; a column that is not found is left alone.
void MarkSystemColumn(TStringExGrid& grid, int colIndex)
{
    const int position = grid.ColIndexToPos(colIndex);
    if (position < 0)
        return;
    grid.GridCols()->Items(position)->IsSystemID = true;
    grid.HideColumn(position);
}

}  // namespace

// A kind outside 0 to 2 becomes 0, the cash journal. Kind and OpeningItems are const, so the mode
// of a window is fixed here for its whole life.
TfrmDailyAccount::TfrmDailyAccount(int module, int kind, bool openingItems, QWidget* owner)
    : TfrmBaseQueryForm(owner, !openingItems), qdsDailyAccountList(NewProcedureDataSet()), ModuleNumber(module),
      Kind(kind >= 0 && kind <= 2 ? kind : 0), OpeningItems(openingItems)
{
    TWindowBuilder<TfrmDailyAccount> b(this);
    b.Window("frmDailyAccount", QString());
    // The bottom margin of 36 ends the base form's title row at height 30 of 66, which leaves room
    // for the labels placed at 40.
    pnlTitle->setFixedHeight(66);
    if (QLayout* row = pnlTitle->layout())
        row->setContentsMargins(6, 2, 6, 36);
    labSubjectName = b.Add<QLabel>(pnlTitle, "labSubjectName", QStringLiteral("科目名称："), {8, 40, 70, 20});
    labSubject = b.Add<QLabel>(pnlTitle, "labSubject", QString(), {80, 40, 360, 20});
    labTotalName = b.Add<QLabel>(pnlTitle, "labTotalName", QStringLiteral("上日余额："), {460, 40, 70, 20});
    labPriorTotal = b.Add<QLabel>(pnlTitle, "labPriorTotal", QString(), {532, 40, 160, 20});
    tbAdd = ShowToolItem(*this, "tbAdd", QStringLiteral("增加"));
    tbEdit = ShowToolItem(*this, "tbEdit", QStringLiteral("修改"));
    tbDel = ShowToolItem(*this, "tbDel", QStringLiteral("删除"));
    tbBillMode = ShowToolItem(*this, "tbBillMode", QStringLiteral("凭证"));
    tbQuery = ShowToolItem(*this, "tbQuery", QStringLiteral("查询"));
    tbExit = ShowToolItem(*this, "tbExit", QStringLiteral("退出"));
    // The add, edit and delete handlers override virtual methods of the base form, so just the
    // remaining actions are connected here.
    connect(tbBillMode, &QAction::triggered, this, &TfrmDailyAccount::tbBillModeClick);
    connect(tbQuery, &QAction::triggered, this, &TfrmDailyAccount::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetReadOnly(true);
    // Must come before SetupJournalGrid, which sets the column count of the link grid.
    MainGrid->SetCreateLinkGrid(true);
    resize(960, 600);
    FormCreate();
}

TfrmDailyAccount::~TfrmDailyAccount() = default;

// The opening items have no date range to ask for and no prior balance to show, so the query
// button and the balance labels disappear in that mode.
void TfrmDailyAccount::SetJournalCaptions()
{
    const QString caption = QString::fromUtf8(kCaptions[Kind]);
    setWindowTitle(caption);
    lblCaption->setText(caption);
    tbBillMode->setVisible(Kind != kBankStatement);
    if (OpeningItems) {
        tbQuery->setVisible(false);
        labTotalName->hide();
        labPriorTotal->hide();
    }
}

void TfrmDailyAccount::SetupJournalGrid()
{
    const TDailyColumns& c = DailyColumns(Kind);
    SetupCashierGrid(*MainGrid, DailyCaptions(Kind), DailyWidths(Kind), {c.Debit, c.Credit, c.Balance});
    // Columns 1 to 4 are read by the handlers: 1 the line's id, 2 the voucher's id, 3 a key handed
    // to the line editor, 4 the value 1 for a reconciled line.
    MainGrid->LinkGrid()->SetColCount(5);
    if (Kind != kCashJournal)
        MainGrid->GridCols()->Items(c.Date)->IsSystemID = true;
    if (OpeningItems)
        MainGrid->GridCols()->Items(c.Balance)->IsSystemID = true;
    MainGrid->SetRowCount(kMinimumRows);
    MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
}

// Fills the conditions that hold before the user is asked. The account is the first one with
// NodeSum = 0 that matches the pattern: in opening-items mode the account passed in, otherwise
// anything starting with the configured cash or bank account.
void TfrmDailyAccount::InitJournalCondition()
{
    Conditions.Direction = 2;
    QString pattern = Conditions.SubjectID;
    if (!OpeningItems)
        pattern = GetProjectAccountID(Kind == kCashJournal ? QStringLiteral("ACCOUNT_CASH_MONEY_ID")
                                                           : QStringLiteral("ACCOUNT_CASH_BANK_ID"))
                  + QLatin1Char('%');
    TClientDataSet* first = DataModule1->QueryDataSet2;
    // Cleared after the pattern was taken from SubjectID, so a failed or empty query leaves no
    // account instead of an old one.
    Conditions.SubjectID.clear();
    Conditions.SubjectCode.clear();
    Conditions.SubjectName.clear();
    if (OpenSQL(QStringLiteral("Select Top 1 CodeName, SelfID, LongName from AAAAAGE where SelfID like %1 and NodeSum = 0")
                    .arg(QuotedStr(pattern)),
                first)
        && first->Active() && !first->IsEmpty()) {
        first->First();
        Conditions.SubjectID = FieldString(*first, "SelfID");
        Conditions.SubjectName = QLatin1Char('"') + FieldString(*first, "LongName") + QLatin1Char('"');
        Conditions.SubjectCode = FieldString(*first, "CodeName");
    }
    Services().Setup.CurrentPeriodDates(Conditions.StartDate, Conditions.EndDate);
    // State 2 means all lines, and range type 0 means a range of accounting periods, here the same
    // dates as the current period.
    Conditions.InState = 2;
    Conditions.RangeType = 0;
    Conditions.RangeStart = Conditions.StartDate;
    Conditions.RangeEnd = Conditions.EndDate;
}

// Opening items are loaded with the default conditions. A cancelled dialog leaves Conditions as
// they were.
bool TfrmDailyAccount::AskJournalCondition()
{
    return OpeningItems || SelectDailyQueryCond(Kind, Conditions);
}

bool TfrmDailyAccount::LoadJournalList()
{
    const TBusyCursor busy;
    double prior = 0;
    try {
        prior = RunJournalQuery();
    } catch (const std::exception&) {
        ShowConnectionFailed();
        return false;
    }
    // Tells the later handler whether the grid has already been changed, and so whether the old
    // content can stay.
    bool shown = false;
    try {
        // Amounts are summed as whole hundredths, so that running totals gather no binary rounding
        // errors: a prior balance of 1234.56 goes in as 123456.
        auto rows = std::make_shared<TDailyAccountRows>(Kind, OpeningItems, std::llround(prior * 100.0));
        ReadProcedurePackets(
            FirstPacketRows, RowsPerPacket,
            [&rows, this](const TDataPacket& packet, bool last) {
                rows->Add(ReadDailyLines(Kind, packet));
                if (last)
                    rows->Finish();
            },
            [&](bool first, bool last) {
                // The window takes over the new rows once the first packet is there; until then
                // the earlier journal remains complete.
                if (first) {
                    PriorBalance = prior;
                    Rows = rows;
                }
                ShowJournalRows(first);
                shown = true;
                if (first && !last)
                    MainGrid->repaint();  // the first screen, while the rest comes
            });
    } catch (const std::exception& error) {
        if (!shown) {  // nothing shown yet: the grid stays as it was
            ShowConnectionFailed();
            return false;
        }
        // Part of a journal would show totals that look final, so the rows are dropped and the
        // grid emptied.
        Rows.reset();
        ShowJournalRows(true);
        ShowBookNotReadWhole(QString::fromUtf8(kCaptions[Kind]) + QLatin1Char(' ') + labSubject->text(),
                             QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

// Asks for the balance at the end of the day before the start: a range from the first of a month
// uses the last day of the month before. An empty start date counts as today. A refusal raises,
// which LoadJournalList turns into its message.
double TfrmDailyAccount::RunJournalQuery()
{
    double prior = 0;
    const QString dayBefore = PrevDayText(Conditions.StartDate.isEmpty() ? QDate::currentDate().toString("yyyy-MM-dd")
                                                                         : Conditions.StartDate);
    if (CashierServer::GetJournalBalance(*DataModule1->GetServer(), Kind, Conditions.SubjectID, dayBefore, prior) != 0)
        throw std::runtime_error("the balance was refused");
    PrepareProcedure(*qdsDailyAccountList, QString::fromLatin1(JournalList.Code));
    TParams& params = qdsDailyAccountList->Params();
    // Journal kind and mode share the one parameter @Type: opening items add kOpeningItems to the
    // kind.
    const auto set = [&params](const char* name, const QVariant& value) {
        params.ParamByName(QString::fromLatin1(name))->SetValue(value);
    };
    set("@Type", Kind + (OpeningItems ? kOpeningItems : 0));
    set("@SubjectID", Conditions.SubjectID);
    set("@StartDate", Conditions.StartDate);
    set("@EndDate", Conditions.EndDate);
    set("@InState", Conditions.InState);
    set("@RangeType", Conditions.RangeType);
    set("@RangeStart", Conditions.RangeStart);
    set("@RangeEnd", Conditions.RangeEnd);
    set("@SettlementType", Conditions.SettlementType);
    set("@StartSettlementNO", Conditions.StartSettlementNo);
    set("@EndSettlementNo", Conditions.EndSettlementNo);
    set("@StartTotal", Conditions.StartTotal);
    set("@EndTotal", Conditions.EndTotal);
    set("@Direction", Conditions.Direction);
    qdsDailyAccountList->Execute();
    if (ProcedureReturnValue(*qdsDailyAccountList) != 0)
        throw std::runtime_error("the list was refused");
    return prior;
}

// Called once per packet. The first call clears both grids; later calls keep what is there and
// extend the row range.
void TfrmDailyAccount::ShowJournalRows(bool first)
{
    MainGrid->BeginUpdate();
    if (first) {
        MainGrid->ClearRows();
        MainGrid->ClearRowStyles();
        MainGrid->LinkGrid()->ClearRows();
    }
    // Rows is empty after a broken read, which gives no lines, zero totals and a blank balance
    // label.
    const int count = Rows ? Rows->Count() : 0;
    TotalDebit = Rows ? double(Rows->TotalDebit()) / 100.0 : 0;
    TotalCredit = Rows ? double(Rows->TotalCredit()) / 100.0 : 0;
    OpeningBalance = PriorBalance;
    labPriorTotal->setText(Rows ? RoundByKind(3, PriorBalance) : QString());
    // The texts start at row 1 below the header, so 12 rows end at grid row 12.
    TotalsRow = count;
    MainGrid->SetRowCount(MaxOf(count + 1, kMinimumRows));
    // Both grids need the same number of rows, because a row number taken from one is used in the
    // other.
    MainGrid->LinkGrid()->SetRowCount(MaxOf(count + 1, kMinimumRows));
    if (count > 0) {
        // When the conditions leave out some lines by state, settlement date or days outstanding,
        // a running balance would not be that of the account, so the column is hidden.
        if (first && Kind != kCashJournal
            && (Conditions.InState < 2 || Conditions.RangeType == 1 || Conditions.RangeType == 2))
            MarkSystemColumn(*MainGrid, DailyColumns(Kind).Balance);
        MainGrid->SetRowSource(std::make_shared<TDailyRowTexts>(Rows, false), 1, count);
        MainGrid->LinkGrid()->SetRowSource(std::make_shared<TDailyRowTexts>(Rows, true), 1, count);
    }
    MainGrid->EndUpdate();
}

void TfrmDailyAccount::ReloadJournal()
{
    LoadJournalList();
}

// Callers take 0 as a row with no line behind it, such as a blank one.
int TfrmDailyAccount::CurrentLineId() const
{
    return StrToIntSafe(MainGrid->LinkGrid()->Cells(1, MainGrid->Row()));
}

void TfrmDailyAccount::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    // Opening items cannot be entered before the cashier's starting month is set.
    if (OpeningItems && GetCashierOpenMonth() == 0) {
        ShowCashierError(QStringLiteral("请先设置出纳启用月份！"));
        return;
    }
    if (EditDailyLine(Kind, 1, Conditions, OpeningItems, 0, QString(), QString()))
        ReloadJournal();
}

void TfrmDailyAccount::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int lineId = CurrentLineId();
    if (lineId == 0)
        return;
    const int row = MainGrid->Row();
    if (StrToIntSafe(MainGrid->LinkGrid()->Cells(4, row)) == 1) {
        ShowCashierError(QStringLiteral("不能修改已勾兑单据！"));
        return;
    }
    const TDailyColumns& c = DailyColumns(Kind);
    const QString date = MainGrid->Cells(c.Date, row), person = MainGrid->Cells(c.Person, row);
    // Compared as text, which is date order as long as both have the year first and padded digits.
    // A line dated on the settle day itself is already closed.
    if (!(date > GetCashierSettleDate())) {
        ShowCashierInfo(QStringLiteral("该行单据已经扎账，不能再修改！"));
        return;
    }
    if (EditDailyLine(Kind, 2, Conditions, OpeningItems, lineId, MainGrid->LinkGrid()->Cells(3, row), person))
        ReloadJournal();
}

void TfrmDailyAccount::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int lineId = CurrentLineId();
    if (lineId == 0)
        return;
    const int row = MainGrid->Row();
    if (StrToIntSafe(MainGrid->LinkGrid()->Cells(4, row)) == 1) {
        ShowCashierError(QStringLiteral("不能删除已勾兑单据！"));
        return;
    }
    if (!(MainGrid->Cells(DailyColumns(Kind).Date, row) > GetCashierSettleDate())) {
        ShowCashierInfo(QStringLiteral("该行单据已经扎账，不能删除！"));
        return;
    }
    // 6 is the answer Yes; anything else keeps the line.
    if (AskYesNo(QStringLiteral("删除的数据将不可恢复，是否确定删除该数据？")) != 6)
        return;
    try {
        // The grid shows the state at the last load, so the server judges again and may still
        // refuse a line that was reconciled or settled since.
        switch (const int status = CashierServer::DeleteJournalRow(*DataModule1->GetServer(), Kind, lineId)) {
        case 0:
            ReloadJournal();
            break;
        case Codes::LineReconciled:
            ShowCashierError(QStringLiteral("不能删除已勾兑单据！"));
            break;
        case Codes::LineSettled:
            ShowCashierError(QStringLiteral("该行单据已经扎账，不能删除！"));
            break;
        default:
            ShowUnexpectedCode(status);
            break;
        }
    } catch (const std::exception& error) {
        ShowUnexpectedError(error);
    }
}

void TfrmDailyAccount::tbBillModeClick()
{
    const int billId = StrToIntSafe(MainGrid->LinkGrid()->Cells(2, MainGrid->Row()));
    if (billId == 0) {
        ShowCashierInfo(QStringLiteral("该行日记账没有设置对应的会计凭证！"));
        return;
    }
    Services().Vouchers.OpenVoucherWindow(1000, billId, u'D', u'I', u'N');
}

void TfrmDailyAccount::tbQueryClick()
{
    if (!AskJournalCondition())
        return;
    // Set before loading, because the message about a broken read names the account from this
    // label.
    labSubject->setText(Conditions.SubjectCode + " - " + Conditions.SubjectName);
    ReloadJournal();
}

void TfrmDailyAccount::MainGridDblClick()
{
    // Follows the edit action, so a double-click changes nothing in a window opened without
    // editing.
    if (tbEdit->isEnabled())
        tbEditClick();
}

void OpenCashJournal(int module, int kind, const QString& accountId, bool openingItems)
{
    auto* window = new TfrmDailyAccount(module, kind, openingItems, QApplication::activeWindow());
    if (openingItems)
        window->hide();
    window->SetJournalCaptions();
    window->SetupJournalGrid();
    // The journals stay closed until the cashier's initialisation is over; the window has not been
    // shown yet and is discarded.
    if (!openingItems && IsCashierInitNotOver()) {
        ShowCashierError(QStringLiteral("出纳账还没有启用，不能使用该模块！"));
        window->close();
        window->deleteLater();
        return;
    }
    // Opening items can be changed just while the initialisation is still running; afterwards
    // their window is for reading.
    const bool editable = !openingItems || IsCashierInitNotOver();
    for (QAction* item : {window->tbAdd, window->tbEdit, window->tbDel})
        item->setEnabled(editable);
    // Set first, because InitJournalCondition takes it as the search pattern for opening items.
    window->Conditions.SubjectID = accountId;
    window->InitJournalCondition();
    if (!openingItems)
        ShowAsChildWindow(window);
    // A cancelled dialog leaves a normal journal window open and empty, and its query button can
    // ask again.
    if (window->AskJournalCondition()) {
        window->labSubject->setText(window->Conditions.SubjectCode + " - " + window->Conditions.SubjectName);
        window->LoadJournalList();
    }
    // ExecModal returns once the window is closed, so it can be deleted here; a normal journal
    // window lives on after this function.
    if (openingItems) {
        ExecModal(*window);
        delete window;
    }
}

