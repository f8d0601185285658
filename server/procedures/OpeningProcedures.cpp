// The stored procedures of the opening balances: AAAABFW (the chart with its figures "R", the
// figures of one account "W", the rows by auxiliary item "P", the comparison with the business
// data "B" and taking the business figures "G") and AAAABHU (one row by auxiliary item). The
// rules live in server/ledger/OpeningBalances, OpeningItems and OpeningCheck; these handlers
// decode the parameters and answer the ledger's refusal. AAAABLA loads the chart of an
// accounting system (server/setupdata/IndustryCharts).
#include "server/procedures/Procedures.h"

#include "platform/calls/OpeningCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/OpeningBalances.h"
#include "server/ledger/OpeningCheck.h"
#include "server/ledger/OpeningItems.h"
#include "server/procedures/ProcedureTable.h"
#include "server/accountset/AccountSet.h"
#include "server/setupdata/IndustryCharts.h"
#include "server/session/Session.h"

namespace {

constexpr int kOk = 0;
constexpr int kNoRight = -2;
constexpr int kUnknownMode = -2;
// The opening-balance window's module.
constexpr int kOpeningModule = 331;

TOpeningEntry FiguresOf(const TProcedureCall& call)
{
    TOpeningEntry figures;
    figures.YearDebit = call.Float("@DebitTotal");
    figures.YearCredit = call.Float("@LendTotal");
    figures.Opening = call.Float("@TTL00");
    figures.ProfitAndLoss = call.Float("@DebitLend");
    figures.ForeignYearDebit = call.Float("@wDebitTotal");
    figures.ForeignYearCredit = call.Float("@wLendTotal");
    figures.ForeignOpening = call.Float("@wTTL00");
    figures.ForeignProfitAndLoss = call.Float("@wDebitLend");
    return figures;
}

// AAAABFW (@cMode, @szOperateID, @AccountID, @BranchID, the four figures and their foreign twins).
int OpeningBalances(TProcedureCall& call)
{
    call.Session.RequireOperator(call.Text("@szOperateID"));
    TLedger& ledger = call.Session.Ledger();
    const QString mode = call.Text("@cMode").trimmed().toUpper();
    const QString accountId = call.Text("@AccountID").trimmed();
    if (mode == QLatin1String("R")) {
        call.Rows = OpeningChart(ledger.Database());
        return kOk;
    }
    if (mode == QLatin1String("P")) {
        call.Rows = OpeningItemRows(ledger.Database(), accountId);
        return kOk;
    }
    if (mode == QLatin1String("B")) {
        call.Rows = OpeningBusinessComparison(ledger.Database());
        return kOk;
    }
    if (mode != QLatin1String("W") && mode != QLatin1String("G"))
        return kUnknownMode;
    if (!ledger.Operator().HasRight(kOpeningModule))
        return kNoRight;
    try {
        if (mode == QLatin1String("W"))
            WriteAccountOpening(ledger.Database(), accountId, FiguresOf(call));
        else
            TakeBusinessOpening(ledger.Database(), accountId);
    } catch (const ELedgerError& refusal) {
        return refusal.Code;
    }
    return kOk;
}

// An item id as the client sends it: one blank for none.
QString ItemId(const TProcedureCall& call, const char* name)
{
    return call.Text(QString::fromLatin1(name)).trimmed();
}

TOpeningItemRow ItemRowOf(const TProcedureCall& call)
{
    TOpeningItemRow row;
    row.Id = call.Int("@prm_hstypeid");
    row.AccountID = ItemId(call, "@prm_atypeid");
    const char* items[] = {"@prm_dtypeid", "@prm_btypeid", "@prm_etypeid", "@prm_clientid", "@prm_mtypeid"};
    for (int k = 0; k < kOpeningItemKinds; ++k)
        row.Items[k] = ItemId(call, items[k]);
    row.Quantity = call.Float("@prm_qty");
    const char* figures[] = {"@prm_debitttl00", "@prm_lendttl00", "@prm_debit00", "@prm_lend00",
                             "@prm_debitlend", "@prm_wdebitttl00", "@prm_wlendttl00", "@prm_wdebit00",
                             "@prm_wlend00", "@prm_wdebitlend"};
    for (int i = 0; i < 10; ++i)
        row.Figures[i] = call.Float(QString::fromLatin1(figures[i]));
    return row;
}

int RefuseItem(TProcedureCall& call, int code, const QString& message)
{
    call.SetOutput("@prm_AppCode", code);
    call.SetOutput("@prm_ErrorMsg", message);
    return code;
}

// AAAABHU (@prm_Mode, @prm_hstypeid, the account, the five items, the quantity, the ten figures,
// @prm_AppCode, @prm_ErrorMsg).
int OpeningItem(TProcedureCall& call)
{
    TLedger& ledger = call.Session.Ledger();
    if (!ledger.Operator().HasRight(kOpeningModule))
        return RefuseItem(call, kNoRight, QStringLiteral("您没有修改期初数据的权限！"));
    const QString mode = call.Text("@prm_Mode").trimmed().toUpper();
    TOpeningItemWrite write = TOpeningItemWrite::Insert;
    if (mode == QLatin1String("U"))
        write = TOpeningItemWrite::Update;
    else if (mode == QLatin1String("D"))
        write = TOpeningItemWrite::Delete;
    else if (mode != QLatin1String("I"))
        return RefuseItem(call, kUnknownMode, QStringLiteral("未知的操作方式“%1”！").arg(mode));
    try {
        WriteOpeningItem(ledger.Database(), write, ItemRowOf(call));
    } catch (const ELedgerError& refusal) {
        return RefuseItem(call, refusal.Code, refusal.Text);
    }
    call.SetOutput("@prm_AppCode", kOk);
    call.SetOutput("@prm_ErrorMsg", QString());
    return kOk;
}

// AAAABLA (@nAccountVocation): the chart of the accounting system at that position.
int IndustryChart(TProcedureCall& call)
{
    return LoadIndustryChart(call.Session.Ledger().Database(), DefaultResourceDir(), call.Int("@nAccountVocation"));
}

}  // namespace

void RegisterOpeningProcedures(TProcedureTable& table)
{
    table.Add(OpeningCalls::OpeningBalances, OpeningBalances);
    table.Add(OpeningCalls::OpeningItem, OpeningItem);
    table.Add(OpeningCalls::IndustryChart, IndustryChart);
}
