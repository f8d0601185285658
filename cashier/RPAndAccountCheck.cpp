/*
 * Checks one cash or bank account's journal against the ledger for a date range and shows both
 * sides day by day with their differences. The conditions dialog fills Conditions. PrepareCheck
 * then makes two server calls, one for the ledger balance at the end date and one for the day
 * rows, and FillGrid writes the rows and works the balances backwards from the two end balances.
 * FillGrid relies on the open dstRPCheck and on JournalEndBalance and LedgerEndBalance, so it runs
 * only after PrepareCheck has returned true. InitConditions and SetupGrid must come before the
 * first query.
 */
#include "cashier/RPAndAccountCheck.h"

#include "cashier/CashierGrid.h"
#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/DailyQueryCond.h"
#include "cashier/OpeningBalances.h"
#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/BookCalls.h"
#include "platform/gui/BusyCursor.h"
#include "setup/SetupWidgets.h"
#include "setup/SubjectSelect.h"
#include "shell/DataModule1.h"
#include "shell/QueryDataSet.h"
#include "shell/QueryToolItems.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>

namespace {

// Counts the header row, so at least 31 lines for days are visible even when the range has few or
// none.
constexpr int kMinimumRows = 32;

constexpr int kLedgerCheckConditions = 3;
// The grid's columns: month, day, then debit, credit and balance, each journal, ledger, difference.
enum { kMonth, kDay, kJournalDebit, kLedgerDebit, kDebitDifference, kJournalCredit, kLedgerCredit, kCreditDifference,
       kJournalBalance, kLedgerBalance, kBalanceDifference };

// The last day row's running journal balance is the journal's balance at the end date, to the fen:
// no journal line lies between that day and the end. Without rows no balance is shown.
double JournalBalanceAfterLastDay(TClientDataSet& days)
{
    if (!days.Active() || days.RecordCount() == 0)
        return 0;
    // This moves the cursor to the end; FillGrid starts again with First, so the order of the two
    // does not matter to it.
    days.Last();
    return days.FieldByName(QStringLiteral("RPTotal"))->AsFloat();
}

// Field f goes to column kJournalDebit + f, so the order here must match the column enum: entry 0
// is column 2 and entry 8 is column 10. A column added or moved in one needs the same change in
// the other.
const char* const kDayFields[] = {"RPDebitTotal", "DebitTotal", "DebitBalance", "RPLendTotal", "LendTotal",
                                  "LendBalance", "RPTotal", "SumTo", "Balance"};

// Zero becomes a blank cell, so days without movement stay readable. The test is for exact zero:
// the difference of two cells with the same text is exactly 0 and shows blank.
QString AmountText(double value)
{
    return value == 0 ? QString() : RoundByKind(3, value);
}

}  // namespace

// Builds the window without data or conditions; the grid's columns come later from SetupGrid.
TfrmRPAndAccountCheck::TfrmRPAndAccountCheck(int module, QWidget* owner)
    : TfrmBaseQueryForm(owner, true), dstRPCheck(std::make_unique<TClientDataSet>()), Qdsdz(NewProcedureDataSet()),
      ModuleNumber(module)
{
    TWindowBuilder<TfrmRPAndAccountCheck> b(this);
    b.Window("frmRPAndAccountCheck", QString());
    // The bottom margin of 36 keeps the title row in the upper 30 of the 66 pixels, which leaves
    // room for the four labels at 40 to 60.
    pnlTitle->setFixedHeight(66);
    if (QLayout* row = pnlTitle->layout())
        row->setContentsMargins(6, 2, 6, 36);
    b.Add<QLabel>(pnlTitle, "Label1", QStringLiteral("科目名称:"), {8, 40, 60, 20});
    labSubject = b.Add<QLabel>(pnlTitle, "labSubject", QString(), {70, 40, 300, 20});
    b.Add<QLabel>(pnlTitle, "Label2", QStringLiteral("日期范围:"), {390, 40, 60, 20});
    labDate = b.Add<QLabel>(pnlTitle, "labDate", QString(), {452, 40, 240, 20});
    tbQuery = ShowToolItem(*this, "tbQuery", QStringLiteral("对账条件"));
    tbExit = ShowToolItem(*this, "tbExit", QStringLiteral("退出"));
    connect(tbQuery, &QAction::triggered, this, &TfrmRPAndAccountCheck::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetReadOnly(true);
    // The day rows are prepared by a separate server call and fetched through this provider when
    // the set is opened.
    dstRPCheck->SetProviderName(QStringLiteral("QueryProvider"));
    dstRPCheck->SetRemoteServer(DataModule1->ComConnect);
    resize(960, 600);
    FormCreate();
}

// Defined here because the header only forward-declares the two data set classes, and unique_ptr
// needs the complete types to delete them.
TfrmRPAndAccountCheck::~TfrmRPAndAccountCheck() = default;

// Gives the conditions dialog its starting values: the first cash account and the dates of the
// current period.
void TfrmRPAndAccountCheck::InitConditions()
{
    TSubjectList cash;
    double unused = 0;
    // The list is still empty here, so the pattern falls back to the system cash account's id
    // followed by "%". No cash opening is asked for, hence the unused amount.
    LoadFirstCashierAccount(CashierAccountPattern(cash, "ACCOUNT_CASH_MONEY_ID"), false, cash, unused);
    Conditions.SubjectID = cash.GetIDsText();
    Conditions.SubjectCode = cash.GetCodesText();
    Conditions.SubjectName = cash.GetNamesText();
    // Must run before the range dates below, which are copied from StartDate and EndDate.
    Services().Setup.CurrentPeriodDates(Conditions.StartDate, Conditions.EndDate);
    Conditions.InState = 2;
    Conditions.RangeType = 0;
    Conditions.RangeStart = Conditions.StartDate;
    Conditions.RangeEnd = Conditions.EndDate;
    Conditions.Direction = 2;
}

void TfrmRPAndAccountCheck::SetupGrid()
{
    // The text before the bar is the upper header and the text after it the lower one, so three
    // neighbouring columns share one upper header. The year 2005 is a placeholder that FillGrid
    // replaces with the year of the start date. The last list names the nine amount columns.
    SetupCashierGrid(*MainGrid,
                     {QStringLiteral("2005|月"), QStringLiteral("2005|日"), QStringLiteral("借方金额|出纳账"),
                      QStringLiteral("借方金额|会计账"), QStringLiteral("借方金额|差额"), QStringLiteral("贷方金额|出纳账"),
                      QStringLiteral("贷方金额|会计账"), QStringLiteral("贷方金额|差额"), QStringLiteral("余额|出纳账"),
                      QStringLiteral("余额|会计账"), QStringLiteral("余额|差额")},
                     {}, {2, 3, 4, 5, 6, 7, 8, 9, 10});
    MainGrid->SetHeaderHeight(30);  // the two header rows, as the books' two-row headers have it
    for (int c = 0; c < MainGrid->GridCols()->Count(); ++c)
        MainGrid->GridCols()->Items(c)->GetUniteHeader = true;
    for (int c : {kMonth, kDay})
        MainGrid->GridCols()->Items(c)->Alignment = taCenter;
    MainGrid->SetRowCount(kMinimumRows);
    setWindowTitle(QStringLiteral("会计对账"));
    lblCaption->setText(QStringLiteral("会计对账"));
    MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
}

void TfrmRPAndAccountCheck::tbQueryClick()
{
    if (!SelectDailyQueryCond(kLedgerCheckConditions, Conditions))
        return;
    labSubject->setText(Conditions.SubjectCode + " - " + Conditions.SubjectName);
    labDate->setText(Conditions.StartDate + QStringLiteral(" 至 ") + Conditions.EndDate);
    // When preparing fails, FillGrid is skipped, because it would work with a closed set or with
    // end balances from an earlier query.
    if (PrepareCheck())
        FillGrid();
}

// Gets the ledger's end balance first and the day rows second. Either call can refuse with a
// nonzero result, which is turned into an exception so that all failures leave through the one
// handler.
bool TfrmRPAndAccountCheck::PrepareCheck()
{
    const TBusyCursor busy;
    try {
        AppServer& server = *DataModule1->GetServer();
        PrepareProcedure(*Qdsdz, QString::fromLatin1(BookCalls::JournalOpening.Code));
        TParams& params = Qdsdz->Params();
        params.ParamByName(QStringLiteral("@prm_select"))
            ->SetValue(Conditions.InState == 0 ? QStringLiteral("AccAccountInfo_A") : QStringLiteral("AAAAAGE"));
        params.ParamByName(QStringLiteral("@prm_atypeid"))->SetValue(Conditions.SubjectID);
        for (const char* item : {"@prm_btypeid", "@prm_etypeid", "@prm_dtypeid"})
            params.ParamByName(QString::fromLatin1(item))->SetValue(QStringLiteral("00000"));
        // The procedure is asked as of the end date, so the balance it returns serves as the
        // ledger's closing balance for the range.
        params.ParamByName(QStringLiteral("@prm_enddate"))->SetValue(Conditions.EndDate);
        // Of these outputs only @prm_qicyue is read back below.
        for (const char* out : {"@prm_qicqty", "@prm_qicyue", "@prm_ljdebitqty", "@prm_ljdebit", "@prm_ljlendqty", "@prm_ljlend"})
            params.ParamByName(QString::fromLatin1(out))->SetValue(0.0);
        Qdsdz->Execute();
        if (ProcedureReturnValue(*Qdsdz) != 0)
            throw std::runtime_error("the ledger balance was refused");
        // Held in a local until the day rows are in, so both end balances change together or not
        // at all.
        const double ledgerEnd = params.ParamByName(QStringLiteral("@prm_qicyue"))->Value().toDouble();
        // The set is closed and its old parameters dropped before the server prepares the new
        // rows; Open then fetches what was just prepared.
        dstRPCheck->Close();
        dstRPCheck->Params().Clear();
        if (CashierServer::PrepareCashierLedgerCheck(server, Conditions.SubjectID, Conditions.StartDate, Conditions.EndDate,
                                                      Conditions.InState)
            != 0)
            throw std::runtime_error("the day rows were refused");
        dstRPCheck->Open();
        dstRPCheck->FetchParams();
        JournalEndBalance = JournalBalanceAfterLastDay(*dstRPCheck);
        LedgerEndBalance = ledgerEnd;
        return true;
    } catch (const std::exception&) {
        // The texts thrown above are not shown: a refusal and a lost connection give the user the
        // same message.
        ShowConnectionFailed();
        return false;
    }
}

// Writes the fields of each day first, then replaces the three balance columns in a second pass
// that runs from the last row up to row 1.
void TfrmRPAndAccountCheck::FillGrid()
{
    MainGrid->BeginUpdate();
    MainGrid->ClearRows();
    const QString year = Conditions.StartDate.left(4);
    MainGrid->GridCols()->Items(kMonth)->SetCaption(year + QStringLiteral("|月"));
    MainGrid->GridCols()->Items(kDay)->SetCaption(year + QStringLiteral("|日"));
    const int count = dstRPCheck->Active() ? dstRPCheck->RecordCount() : 0;
    // One row more than the days, for the header: 40 days give 41 rows, while 5 days give the
    // minimum of 32.
    MainGrid->SetRowCount(MaxOf(kMinimumRows, count + 1));
    int row = 0;
    for (dstRPCheck->First(); !dstRPCheck->Eof(); dstRPCheck->Next()) {
        ++row;
        MainGrid->SetCells(kMonth, row, FieldString(*dstRPCheck, "Month"));
        MainGrid->SetCells(kDay, row, FieldString(*dstRPCheck, "Day"));
        for (int f = 0; f < 9; ++f)
            MainGrid->SetCells(kJournalDebit + f, row,
                               AmountText(dstRPCheck->FieldByName(QString::fromLatin1(kDayFields[f]))->AsFloat()));
    }
    if (row > 0) {
        // From the end backwards, each day's balance is the next day's before its movements, worked
        // on the texts as shown.
        const auto cell = [this](int col, int r) { return StrToFloatSafe(3, MainGrid->Cells(col, r)); };
        // The last day closes on the end balances from PrepareCheck; the earlier rows are derived
        // from this one, so it must be written first.
        MainGrid->SetCells(kJournalBalance, row, AmountText(JournalEndBalance));
        MainGrid->SetCells(kLedgerBalance, row, AmountText(LedgerEndBalance));
        MainGrid->SetCells(kBalanceDifference, row, AmountText(cell(kJournalBalance, row) - cell(kLedgerBalance, row)));
        // For example, if the next day closes at 500.00 with debit 200.00 and credit 50.00, this
        // day closes at 500 + 50 - 200 = 350.00. Journal and ledger are worked in the same way,
        // each from its own columns. Row r + 1 must already hold its final balance, so the loop
        // cannot run forwards.
        for (int r = row - 1; r >= 1; --r) {
            MainGrid->SetCells(kJournalBalance, r,
                               AmountText(cell(kJournalBalance, r + 1) + cell(kJournalCredit, r + 1) - cell(kJournalDebit, r + 1)));
            MainGrid->SetCells(kLedgerBalance, r,
                               AmountText(cell(kLedgerBalance, r + 1) + cell(kLedgerCredit, r + 1) - cell(kLedgerDebit, r + 1)));
            MainGrid->SetCells(kBalanceDifference, r, AmountText(cell(kJournalBalance, r) - cell(kLedgerBalance, r)));
        }
    }
    MainGrid->EndUpdate();
}

// Opens the window and asks for the conditions at once. If that dialog is cancelled, the window
// stays open with an empty grid and can be queried from the toolbar.
void ShowRPAndAccountCheck(int module)
{
    auto* window = new TfrmRPAndAccountCheck(module, QApplication::activeWindow());
    if (IsCashierInitNotOver()) {
        ShowCashierError(QStringLiteral("出纳账还没有启用，不能使用该模块！"));
        // The window exists already but was not shown, so it has to be released here.
        window->deleteLater();
        return;
    }
    window->InitConditions();
    window->SetupGrid();
    ShowAsChildWindow(window);
    window->tbQueryClick();
}
