// Stored procedures of the account books: the account lists, entry rows of the detail ledger and
// journal lines (AAAABGJ), an account's opening figures (AAAABEM, AAAABEO), the general ledger
// (AAAABGQ), the trial balance (AAAABGN) and the auxiliary books (AAAABGC), which only read, and
// the operators' saved book conditions (AAAABII).
#include "server/procedures/Procedures.h"

#include "platform/calls/BookCalls.h"
#include "server/ledger/AuxiliaryBooks.h"
#include "server/ledger/BookQueries.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/Money.h"
#include "server/ledger/SavedBookQueries.h"
#include "server/ledger/TrialBalance.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

namespace {

constexpr int kOk = 0;
constexpr int kRefused = -1;

sqlite3* SetOf(TProcedureCall& call)
{
    return call.Session.Ledger().Database();
}

// The same connection as the set that keeps the statements a book asks for row by row.
TDatabase& KeepingSetOf(TProcedureCall& call)
{
    SetOf(call);  // refuses a session without an operator logged in to a set
    return *call.Session.AccountSet();
}

TJournalCondition JournalConditionOf(const TProcedureCall& call)
{
    TJournalCondition condition;
    condition.AccountID = call.Text("@SAtypeId").trimmed();
    condition.ByDates = call.Int("@lTimeMode") == 1;
    condition.StartPeriod = call.Int("@StartPeriod");
    condition.EndPeriod = call.Int("@EndPeriod");
    condition.StartDate = call.Text("@StartDate").trimmed();
    condition.EndDate = call.Text("@EndDate").trimmed();
    condition.WithUnposted = call.Int("@lAccounte") == 1;
    condition.WithRedReversals = call.Int("@lAbolish") == 1;
    condition.NamesInFull = call.Int("@lVisable") == 1;
    return condition;
}

// The entry rows of the detail ledger go out as the packets ask for them; readers on one snapshot
// read the weeks side by side, as many as kSpanReaders for a ledger long enough to be worth their
// opening (one when a writer holds the set just then).
void StreamDetailLedgerEntries(TProcedureCall& call, const TBookPeriods& periods)
{
    constexpr int kSpanReaders = 3, kLinesForSpanReaders = 20000;
    const bool longLedger = HasLinesBelow(KeepingSetOf(call).Handle(), periods.AccountID, kLinesForSpanReaders);
    StreamFromSnapshot(call, longLedger ? kSpanReaders : 1, [&periods](const std::vector<sqlite3*>& snapshot) {
        auto entries = std::make_shared<TDetailLedgerEntryStream>(
            snapshot.front(), periods, std::vector<sqlite3*>(snapshot.begin() + 1, snapshot.end()));
        return TStreamedRows{TDetailLedgerEntryStream::Fields(),
                             [entries](qsizetype count) { return entries->Next(count); }};
    });
}

// AAAABGJ: "A" every account, "O" the accounts of a range, "C" and "B" the cash or the bank
// accounts (the root in both ids) with their sub-accounts, "D" the entry rows of one account,
// "E" the lines of the vouchers that touch a journal's account.
int LedgerQuery(TProcedureCall& call)
{
    if (!call.Session.IsOperator(call.Text("@OperateID")))
        return kRefused;
    const QString mode = call.Text("@cMode").trimmed().toUpper();
    if (mode == "A") {
        call.Rows = BookAccounts(SetOf(call));
    } else if (mode == "C" || mode == "B") {
        const QString root = call.Text("@SAtypeId").trimmed();
        if (root.isEmpty())
            return kRefused;
        call.Rows = BookAccountRange(SetOf(call), root, root);
    } else if (mode == "E") {
        const TJournalCondition condition = JournalConditionOf(call);
        if (condition.AccountID.isEmpty())
            return kRefused;
        call.Rows = JournalLines(SetOf(call), condition);
    } else if (mode == "O") {
        call.Rows = BookAccountRange(SetOf(call), call.Text("@SAtypeId").trimmed(),
                                     call.Text("@EAtypeId").trimmed());
    } else if (mode == "D") {
        TBookPeriods periods;
        periods.AccountID = call.Text("@SAtypeId").trimmed();
        periods.StartPeriod = call.Int("@StartPeriod");
        periods.EndPeriod = call.Int("@EndPeriod");
        periods.WithUnposted = call.Int("@lAccounte") == 1;
        periods.SummaryOptions = call.Text("@EAtypeId").trimmed();
        periods.DepartmentID = AuxRestriction(call.Text("@DepartmentId"));
        if (periods.AccountID.isEmpty() || periods.StartPeriod > periods.EndPeriod)
            return kRefused;
        StreamDetailLedgerEntries(call, periods);
    } else {
        return kRefused;
    }
    return kOk;
}

// The figures of AAAABEM and AAAABEO up to @prm_enddate, for the items when any are named. The
// row source names whether unposted vouchers count ("AAAAAGE" and "AccAccountInfo_D" count them).
TOpeningFigures RequestedOpeningFigures(TProcedureCall& call, const TAuxItems& items = {})
{
    const QString source = call.Text("@prm_select").trimmed();
    const bool withUnposted = source.compare("AAAAAGE", Qt::CaseInsensitive) == 0
                              || source.compare("AccAccountInfo_D", Qt::CaseInsensitive) == 0;
    const TOpeningFigures figures = ItemOpeningFigures(KeepingSetOf(call), call.Text("@prm_atypeid").trimmed(),
                                                       items, call.Text("@prm_enddate").trimmed(), withUnposted);
    call.SetOutput("@prm_qicqty", figures.Quantity);
    call.SetOutput("@prm_qicyue", FenToAmount(figures.Balance));
    call.SetOutput("@prm_ljdebitqty", figures.DebitQty);
    call.SetOutput("@prm_ljdebit", FenToAmount(figures.Debit));
    call.SetOutput("@prm_ljlendqty", figures.CreditQty);
    call.SetOutput("@prm_ljlend", FenToAmount(figures.Credit));
    return figures;
}

// AAAABEM: the opening of the detail ledger and of the auxiliary books, whose item ids narrow
// the figures to those items; with the foreign figures.
int OpeningFiguresProcedure(TProcedureCall& call)
{
    TAuxItems items;
    items.Department = AuxRestriction(call.Text("@prm_dtypeid"));
    items.Employee = AuxRestriction(call.Text("@prm_etypeid"));
    items.Unit = AuxRestriction(call.Text("@prm_btypeid"));
    items.Project = AuxRestriction(call.Text("@prm_mtypeid"));
    const TOpeningFigures figures = RequestedOpeningFigures(call, items);
    call.SetOutput("@prm_wqicyue", FenToAmount(figures.ForeignBalance));
    call.SetOutput("@prm_wljdebit", FenToAmount(figures.ForeignDebit));
    call.SetOutput("@prm_wljlend", FenToAmount(figures.ForeignCredit));
    return kOk;
}

// AAAABEO: the journals' opening.
int JournalOpeningProcedure(TProcedureCall& call)
{
    RequestedOpeningFigures(call);
    return kOk;
}

// AAAABGC: the auxiliary books, one form per @prm_AccountType.
int AuxiliaryBook(TProcedureCall& call)
{
    if (!call.Session.IsOperator(call.Text("@prm_OperateID").trimmed()))
        return kRefused;
    TAuxBookCondition condition;
    const QString kind = call.Text("@prm_Xtype").trimmed().toUpper();
    condition.Kind = kind.isEmpty() ? QChar() : kind.front();
    condition.AccountID = AuxRestriction(call.Text("@prm_Atypeid"));
    condition.Items.Department = AuxRestriction(call.Text("@prm_Dtypeid"));
    condition.Items.Employee = AuxRestriction(call.Text("@prm_Etypeid"));
    condition.Items.Unit = AuxRestriction(call.Text("@prm_Btypeid"));
    condition.Items.Project = AuxRestriction(call.Text("@prm_Mtypeid"));
    condition.Chosen = AuxChosenItems(call.Text("@Prm_AtypeSQL"));
    condition.StartPeriod = call.Int("@prm_SPeriod");
    condition.EndPeriod = call.Int("@prm_EPeriod");
    condition.WithUnposted = call.Int("@prm_Account") == 1;
    condition.SummaryOptions = call.Text("@prm_SummFlat").trimmed();
    const QString form = call.Text("@prm_AccountType").trimmed().toUpper();
    if (form == "A") {
        if (!IsAuxItemKind(condition.Kind))
            return kRefused;
        call.Rows = AuxBookAccounts(SetOf(call), condition.Kind);
        return kOk;
    }
    if (!AuxBookConditionError(condition).isEmpty())
        return kRefused;
    if (form == "XK")
        call.Rows = ItemAccountRows(SetOf(call), condition);
    else if (form == "KX")
        call.Rows = AccountItemRows(SetOf(call), condition);
    else if (form == "SL")
        call.Rows = ThreeColumnRows(SetOf(call), condition);
    else if (form == "XKM" || form == "KXM" || form == "SLM")
        call.Rows = AuxDetailEntries(SetOf(call), form.left(2), condition);
    else
        return kRefused;
    return kOk;
}

// AAAABGQ: "A" every account, "B" the accounts of a code and level range, "C" one account's year.
int LedgerRange(TProcedureCall& call)
{
    if (!call.Session.IsOperator(call.Text("@OperateID")))
        return kRefused;
    const QString mode = call.Text("@cMode").trimmed().toUpper();
    if (mode == "A")
        call.Rows = BookAccounts(SetOf(call));
    else if (mode == "B")
        call.Rows = LedgerAccountRange(SetOf(call), call.Text("@lSAtype"), call.Text("@lEAtype"),
                                       call.Int("@lSClass"), call.Int("@lEClass"), call.Int("@lLast") == 1);
    else if (mode == "C")
        call.Rows = GeneralLedgerYear(SetOf(call), call.Text("@szAtypeid").trimmed());
    else
        return kRefused;
    return kOk;
}

// AAAABGN: a refusal comes back in @prm_AppCode and @prm_ErrorMsg, the rows by a data request.
int TrialBalanceProcedure(TProcedureCall& call)
{
    const auto answer = [&call](int code, const QString& message) {
        call.SetOutput("@prm_AppCode", code);
        call.SetOutput("@prm_ErrorMsg", message);
        return code;
    };
    if (!call.Session.IsOperator(call.Text("@prm_OperateID").trimmed()))
        return answer(kRefused, QStringLiteral("操作员不是当前登录的操作员！"));
    TTrialBalanceCondition condition;
    condition.FirstPeriod = call.Int("@prm_SPeriod");
    condition.LastPeriod = call.Int("@prm_EPeriod");
    condition.Depth = call.Int("@prm_Class");
    condition.WithUnposted = call.Int("@prm_Account") == 1;
    condition.ShowIdle = call.Int("@prm_Visible") == 1;
    const QString error = TrialBalanceConditionError(condition);
    if (!error.isEmpty())
        return answer(kRefused, error);
    call.Rows = TrialBalancePacket(TrialBalance(SetOf(call), condition));
    return answer(kOk, QString());
}

// AAAABII: the sets belong to the operator logged in on the session, whoever the call names.
int SavedBooksProcedure(TProcedureCall& call)
{
    const auto answer = [&call](const QString& refusal) {
        call.SetOutput("@prm_AppCode", refusal.isEmpty() ? kOk : kRefused);
        call.SetOutput("@prm_ErrorMsg", refusal);
        return refusal.isEmpty() ? kOk : kRefused;
    };
    TSavedBookOwner owner;
    owner.OperatorID = call.Text("@prm_Etypeid").trimmed();
    owner.ModuleName = call.Text("@prm_ModuleName").trimmed();
    owner.Summary = call.Text("@prm_Summary").trimmed() == QLatin1String("1");
    if (!call.Session.IsOperator(owner.OperatorID))
        return answer(QStringLiteral("操作员不是当前登录的操作员！"));
    if (owner.ModuleName.isEmpty())
        return answer(QStringLiteral("没有指定账簿的模块名称！"));
    const QString name = call.Text("@prm_BookName");
    QStringList conditions;
    for (int slot = 1; slot <= kSavedBookSlots; ++slot)
        conditions << call.Text(QStringLiteral("@prm_Condition%1").arg(slot, 2, 10, QLatin1Char('0')));
    sqlite3* db = SetOf(call);
    const QString mode = call.Text("@prm_Mode").trimmed().toUpper();
    if (mode == "R" || mode == "O") {
        call.Rows = SavedBookSets(db, owner);
        return answer(QString());
    }
    if (mode == "I")
        return answer(AddSavedBookSet(db, owner, name, conditions));
    if (mode == "U")
        return answer(ReplaceSavedBookSet(db, owner, name, conditions));
    if (mode == "L")
        return answer(MarkSavedBookSetUsed(db, owner, name));
    if (mode == "D")
        return answer(DeleteSavedBookSet(db, owner, name));
    return answer(QStringLiteral("未知的操作方式“%1”！").arg(mode));
}

}  // namespace

void RegisterBookProcedures(TProcedureTable& table)
{
    table.Add(BookCalls::LedgerQuery, LedgerQuery);
    table.Add(BookCalls::OpeningFigures, OpeningFiguresProcedure);
    table.Add(BookCalls::JournalOpening, JournalOpeningProcedure);
    table.Add(BookCalls::LedgerRange, LedgerRange);
    table.Add(BookCalls::TrialBalance, TrialBalanceProcedure);
    table.Add(BookCalls::SavedBooks, SavedBooksProcedure);
    table.Add(BookCalls::AuxiliaryBook, AuxiliaryBook);
}
