/*
 * Builds the default binding from menu component names to calls on the subsystem services. Each
 * Bind function takes one service group from the registry and inserts small lambdas into a shared
 * map, which ServiceMenuEntries returns to the menu. The lambdas run later, when a command is
 * chosen, and receive that command's row, mostly to pass its Module on to the service. They hold
 * references into the registry, so the service objects must outlive the map. No component is bound
 * twice, so the order of the Bind functions does not matter.
 */
#include "shell/MainMenuEntries.h"

#include "platform/RecordIds.h"
#include "shell/ClientSettings.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"

namespace {

using TEntries = QHash<QString, TMenuEntry>;

// The name must equal the row's Component exactly, case included, or the command stays without an
// entry and shows the under-construction notice. Binding a name a second time would replace the
// first entry.
void Bind(TEntries& entries, const char* component, TMenuEntry entry)
{
    entries.insert(QString::fromLatin1(component), std::move(entry));
}

// Additions and decreases of assets wait until the account set is started.
void ShowFixAddWhenStarted(int module, QChar mode, const QString& refusal)
{
    // Read at each call, so the commands open up as soon as the value becomes 1, with no new
    // binding. A missing or non-numeric value converts to 0 and leads to the refusal message.
    if (GetSysValue(QStringLiteral("iniover")).toInt() == 1)
        Services().FixedAssets.ShowFixAdd(module, mode, false);
    else
        ShowMessageForm(QStringLiteral("提示"), refusal, QStringLiteral("myok"), QString(), QString());
}

// The chosen report: 1 to 4 are the fixed reports, a larger id a user-defined one.
void OpenChosenReport()
{
    TStatementServices& statements = Services().Statements;
    const int reportId = statements.ShowReportList(0);
    switch (reportId) {
    case 1: statements.ShowFinancialReport(212, -1); break;
    case 2: statements.ShowFinancialReport(213, -2); break;
    case 3: statements.ShowFinancialReport(215, -3); break;
    case 4: statements.ShowFinancialReport(214, -4); break;
    default:
        // A user-defined report keeps its positive id, so id 7 opens as (244, 7) and cannot
        // collide with the negative ids of the fixed ones. Zero or a negative result opens
        // nothing.
        if (reportId > 4)
            statements.ShowFinancialReport(244, reportId);
    }
}

void BindSetupCommands(TEntries& e)
{
    // Captured by reference in the lambdas below. This stays valid after the function returns
    // because it names the registry's object, not a local copy.
    TSetupServices& s = Services().Setup;
    Bind(e, "mniAccountInit", [&s](auto&) { s.ShowInitSetup(true); });
    Bind(e, "mniPeriodSet", [&s](auto& c) { s.ShowPeriodSetup(c.Module); });
    // These commands open the same list window and differ in the kind letter and the root id. The
    // two account commands share kind 'A' and module 319; only the root, "00001" or "CASHANDBANK",
    // separates them.
    const QList<QPair<const char*, QPair<char, QString>>> lists{
        {"mniSubjectSet", {'A', "00001"}}, {"mniSubjectMoney", {'A', "CASHANDBANK"}},
        {"N19", {'J', kRootParentId}},           {"N23", {'M', kRootParentId}},
        {"mniDeptSet", {'D', kRootParentId}},    {"mniEmpSet", {'E', kRootParentId}},
        {"mniAreaSet", {'Z', kRootParentId}},    {"mniCustSet", {'B', kRootParentId}}};
    for (const auto& [component, list] : lists) {
        // Plain locals that each lambda copies. The table is gone by the time a command runs, so
        // capturing references into it would leave them dangling.
        const QChar kind = QLatin1Char(list.first);
        const QString rootId = list.second;
        Bind(e, component, [&s, kind, rootId](auto& c) { s.ShowAccBasicInfoList(c.Module, kind, rootId); });
    }
    Bind(e, "N27", [&s](auto&) { s.ShowSetWaiBi(); });
    Bind(e, "N24", [&s](auto& c) { s.ShowCustomItemSetList(c.Module); });
    Bind(e, "mniIniAccountData", [&s](auto& c) { s.ShowInitialAccountDataInput(c.Module); });
    Bind(e, "mniStartAccount", [&s](auto&) { s.ShowAccInitAccount(1); });
    Bind(e, "N90", [&s](auto&) { s.ShowSystemConfig(u'C'); });
    Bind(e, "mniBaseInfoRole", [&s](auto&) { s.ShowAccSetBasicConfig(); });
}

// Follows the service group rather than the menu: it also binds commands shown elsewhere, such as
// mniAbstractSet under basic data, N26 for the year end and N277 and N340 for import and export.
void BindVoucherCommands(TEntries& e)
{
    TVoucherServices& s = Services().Vouchers;
    Bind(e, "mniAbstractSet", [&s](auto& c) {
        // The call needs a string to write the selection to. Opened from the menu there is no
        // voucher to put it in, so it is dropped.
        QString phrase;
        s.SelectSummaryPhrase(c.Module, phrase);
    });
    Bind(e, "mniInputVoucher", [&s](auto&) { s.OpenVoucherWindow(1000, 0, u'B', u'E', u'N'); });
    Bind(e, "mniSearchVoucher", [&s](auto& c) { s.OpenVoucherSearch(c.Module, u'S'); });
    Bind(e, "mniCheckVoucher", [&s](auto& c) { s.ShowCheckEA(c.Module); });
    Bind(e, "mniKeepAccounts", [&s](auto& c) { s.ShowRecordForm(c.Module, u'W'); });
    Bind(e, "N33", [&s](auto&) { s.ShowHDSYForm(); });
    Bind(e, "mniCloseProfitAndLoss", [&s](auto&) { s.ShowCarryForwardProfitLoss(); });
    Bind(e, "mniEndClose", [&s](auto& c) { s.ShowCheckOut(c.Module, u'C'); });
    // The reversing commands reuse the window of a forward one with another letter: ShowRecordForm
    // takes 'W' for posting, 'C' for N187 and 'U' for N188, and ShowCheckOut takes 'C' to close a
    // period and 'U' to reopen it.
    Bind(e, "N187", [&s](auto& c) { s.ShowRecordForm(c.Module, u'C'); });
    Bind(e, "N188", [&s](auto& c) { s.ShowRecordForm(c.Module, u'U'); });
    Bind(e, "N189", [&s](auto& c) { s.ShowCheckOut(c.Module, u'U'); });
    Bind(e, "N225", [&s](auto& c) { s.ShowAccountSerialNumber(c.Module); });
    Bind(e, "N1", [&s](auto& c) { s.ShowBrowscwWindow(c.Module, QStringLiteral("凭证草稿")); });
    Bind(e, "mniVoucherLoopPrint", [&s](auto&) { s.OpenVoucherBatchPrint(); });
    Bind(e, "N26", [&s](auto& c) { s.OpenYearEndClose(c.Module); });
    Bind(e, "N277", [&s](auto&) { s.OpenVoucherImportExport(1); });
    Bind(e, "N340", [&s](auto&) { s.OpenVoucherImportExport(2); });
}

void BindBookCommands(TEntries& e)
{
    TBookServices& s = Services().Books;
    Bind(e, "mniCashDaily", [&s](auto& c) { s.ShowEveryDayCash(c.Module, u'C'); });
    Bind(e, "mniBankDaily", [&s](auto& c) { s.ShowEveryDayCash(c.Module, u'B'); });
    Bind(e, "mniDetailClass", [&s](auto& c) { s.OpenDetailLedger(c.Module, QString(), QString(), true); });
    Bind(e, "mniMultiCol", [&s](auto& c) { s.ShowMoreColumnBook(c.Module); });
    Bind(e, "mniAllClass", [&s](auto& c) { s.ShowAccountLedger(c.Module); });
    // Both subject tables come from one call and share module 210, so the letter alone chooses:
    // 'Y' for the balance table, 'H' for the summary table. Note that the letter comes before the
    // module here.
    Bind(e, "mniSubjectGather", [&s](auto& c) { s.ShowSubjectGather(u'Y', c.Module); });
    Bind(e, "mniSubjectSumTab", [&s](auto& c) { s.ShowSubjectGather(u'H', c.Module); });
    Bind(e, "mniBalanceSheet", [&s](auto& c) { s.ShowBalanceTable(c.Module); });
    Bind(e, "mniPrintBook", [&s](auto&) { s.OpenBookPrint(u'C'); });
    // All these rows check module 102, so the code is what selects the book. The first letter is
    // constant within a sub-menu and the rest repeats between them: DXK, EXK, CXK, SXK and MXK are
    // the five books by account. Hidden rows such as N21 are bound as well.
    const QList<QPair<const char*, const char*>> auxiliaryBooks{
        {"N11", "DXK"}, {"N12", "DKX"}, {"N18", "DSL"}, {"N20", "DDL"}, {"N21", "DFX"},
        {"N22", "EXK"}, {"N28", "EKX"}, {"N29", "ESL"}, {"N31", "EDL"},
        {"N35", "CXK"}, {"N36", "CKX"}, {"N37", "CSL"}, {"N38", "CDL"}, {"N39", "CYE"},
        {"N40", "SXK"}, {"N41", "SKX"}, {"N43", "SSL"}, {"N45", "SDL"}, {"N46", "SYE"},
        {"N47", "MXK"}, {"N48", "MKX"}, {"N50", "MSL"}, {"N51", "MDL"}, {"N52", "MFX"}};
    for (const auto& [component, code] : auxiliaryBooks) {
        const QString bookCode = QString::fromLatin1(code);
        Bind(e, component, [&s, bookCode](auto& c) { s.OpenAuxiliaryBook(c.Module, bookCode); });
    }
}

// The cash journal, the bank journal and the bank statement share OpenCashJournal. Its second
// argument tells them apart as 0, 1 and 2, alongside their modules 404, 405 and 406.
void BindCashierCommands(TEntries& e)
{
    TCashierServices& s = Services().Cashier;
    Bind(e, "mniSetInitPeriod", [&s](auto&) { s.ShowRPOpenMonth(); });
    Bind(e, "mniCashInit", [&s](auto&) { s.ShowIniCash(); });
    Bind(e, "mniBankInit", [&s](auto&) { s.ShowIniBankAdjust(); });
    Bind(e, "mniRPStart", [&s](auto&) { s.ShowRPOpen(); });
    Bind(e, "mniRPCashDaily", [&s](auto& c) { s.OpenCashJournal(c.Module, 0, QString(), false); });
    Bind(e, "mniRPBankDaily", [&s](auto& c) { s.OpenCashJournal(c.Module, 1, QString(), false); });
    Bind(e, "mniRPSettle", [&s](auto&) { s.ShowRPSettle(); });
    Bind(e, "mniChequeManage", [&s](auto& c) { s.ShowCheckManage(c.Module); });
    Bind(e, "mniBankBillManage", [&s](auto& c) { s.ShowTicket(c.Module); });
    Bind(e, "mniBankCheckBill", [&s](auto& c) { s.OpenCashJournal(c.Module, 2, QString(), false); });
    Bind(e, "mniBankCheck", [&s](auto& c) { s.ShowBankCheck(c.Module); });
    Bind(e, "mniBalanceAdjust", [&s](auto& c) { s.ShowBankBalanceAdjust(c.Module); });
    Bind(e, "mniAccountCheck", [&s](auto& c) { s.ShowRPAndAccountCheck(c.Module); });
    Bind(e, "mniFinancingDayReport", [&s](auto& c) { s.ShowCashBankDateReport(c.Module); });
}

// ShowFixAdd serves several commands through its mode letter and its last flag. mniFixInit is the
// one that passes true, and it does so without the started check, since initial data is entered by
// its own command; mniFixAdd and mniFixDec go through ShowFixAddWhenStarted.
void BindFixedAssetCommands(TEntries& e)
{
    TFixedAssetServices& s = Services().FixedAssets;
    Bind(e, "mniFixInit", [&s](auto& c) { s.ShowFixAdd(c.Module, u'A', true); });
    Bind(e, "mniFixType", [&s](auto& c) { s.ShowFixBasic(c.Module, u'C'); });
    Bind(e, "mniFixMode", [&s](auto& c) { s.ShowFixBasic(c.Module, u'A'); });
    Bind(e, "mniFixUseStatus", [&s](auto& c) { s.ShowFixBasic(c.Module, u'U'); });
    // Captures nothing: the helper fetches the service from the registry itself when the command
    // runs.
    Bind(e, "mniFixAdd", [](auto& c) {
        ShowFixAddWhenStarted(c.Module, u'A', QStringLiteral("系统还未开账，不能增加固定资产！"));
    });
    Bind(e, "mniFixDec", [](auto& c) {
        ShowFixAddWhenStarted(c.Module, u'D', QStringLiteral("系统还未开账，不能减少固定资产！"));
    });
    Bind(e, "mniFixChange", [&s](auto& c) { s.ShowFixChange(c.Module); });
    Bind(e, "mniFixDevalue", [&s](auto& c) { s.ShowFixDevalue(c.Module); });
    Bind(e, "mniWorkload", [&s](auto& c) { s.ShowFixWork(c.Module); });
    Bind(e, "mniDep", [&s](auto& c) { s.ShowFixAdd(c.Module, u'Z', false); });
    Bind(e, "mniUnDep", [&s](auto&) { s.ShowDeliberateDepreciation(u'F'); });
    Bind(e, "mniFixList", [&s](auto& c) { s.ShowFixList(c.Module); });
    Bind(e, "mniDepList", [&s](auto& c) { s.ShowFixReport(c.Module, u'D'); });
    Bind(e, "mniTotalWorkLoad", [&s](auto& c) { s.ShowFixReport(c.Module, u'L'); });
    Bind(e, "mniFixSet", [&s](auto&) { s.ShowFixSet(); });
}

// Wage entry, the payment table and the pay slips are one window opened by ShowInputPay with 0, 1
// and 2. The numbers do not follow the menu, where the slips (2) stand before the table (1).
void BindPayrollCommands(TEntries& e)
{
    TPayrollServices& s = Services().Payroll;
    Bind(e, "mniWageItem", [&s](auto& c) { s.ShowSalaryItem(c.Module); });
    Bind(e, "mniCaleMode", [&s](auto&) { s.ShowCaleMode(); });
    Bind(e, "mniTypeOfWork", [&s](auto& c) { s.ShowWorkKind(c.Module); });
    Bind(e, "mniOrderOfWork", [&s](auto& c) { s.ShowWorkOrder(c.Module); });
    Bind(e, "mniPersonTax", [&s](auto& c) { s.ShowPersonTaxSetup(c.Module); });
    Bind(e, "mniBaseWage", [&s](auto& c) { s.ShowSetPay(c.Module); });
    Bind(e, "mniWageData", [&s](auto& c) { s.ShowInputPay(c.Module, 0); });
    Bind(e, "mniPieceworkTemplate", [&s](auto& c) { s.ShowWorkOrderTemplateManage(c.Module); });
    Bind(e, "mniPieceData", [&s](auto& c) { s.ShowPieceSalary(c.Module); });
    Bind(e, "mniWageAllotSet", [&s](auto& c) { s.ShowPayAllotSetup(c.Module); });
    Bind(e, "mniWageExpenseAllot", [&s](auto& c) { s.ShowPayAllot(c.Module); });
    Bind(e, "mniPayWage", [&s](auto&) { s.ShowPayment(); });
    Bind(e, "mniPrintWageList", [&s](auto& c) { s.ShowInputPay(c.Module, 2); });
    Bind(e, "mniWageList", [&s](auto& c) { s.ShowInputPay(c.Module, 1); });
    Bind(e, "mniEmpWageList", [&s](auto& c) { s.ShowPayReport(c.Module); });
    Bind(e, "mniPieceWageQuery", [&s](auto& c) { s.ShowWorkOIdQuery(c.Module); });
    Bind(e, "mniOrderOfWorkQuery", [&s](auto& c) { s.ShowWorksCount(c.Module); });
}

void BindReportCommands(TEntries& e)
{
    TStatementServices& s = Services().Statements;
    Bind(e, "N14", [&s](auto& c) { s.ShowFinancialReport(c.Module, -1); });
    Bind(e, "N220", [&s](auto& c) { s.ShowFinancialReport(c.Module, -2); });
    Bind(e, "N16", [&s](auto& c) { s.ShowCashFlowItems(c.Module); });
    Bind(e, "N17", [&s](auto& c) { s.ShowMoneyStreamIni(c.Module); });
    Bind(e, "N208", [&s](auto& c) { s.ShowMoneyStreamReady(c.Module); });
    Bind(e, "N219", [&s](auto& c) { s.ShowFinancialReport(c.Module, -3); });
    Bind(e, "N49", [&s](auto& c) { s.ShowFinancialReport(c.Module, -4); });
    Bind(e, "N151", [](auto&) { OpenChosenReport(); });
    // Ids run against the menu in two blocks: modules 435 to 439 go with -5 to -1, and 440 to 444
    // with -10 to -6. The ids -1 to -4 also occur in ShowFinancialReport above, but ShowFAReport
    // is a separate call with its own numbering.
    const QList<QPair<const char*, int>> analyses{
        {"N400", -5}, {"N401", -4}, {"N403", -3}, {"N399", -2}, {"N398", -1},
        {"N404", -10}, {"N405", -9}, {"N406", -8}, {"N407", -7}, {"N408", -6}};
    // The id is copied through an init-capture because a structured binding cannot be captured by
    // its plain name before C++20.
    for (const auto& [component, id] : analyses)
        Bind(e, component, [&s, id = id](auto& c) { s.ShowFAReport(c.Module, id); });
}

void BindMaintenanceCommands(TEntries& e)
{
    TMaintenanceServices& s = Services().Maintenance;
    Bind(e, "N93", [&s](auto&) { s.ShowAccSystemReBuild(); });
    // The cast states that the call's result is dropped on purpose; a menu entry has no one to
    // return it to.
    Bind(e, "N301", [&s](auto&) { (void)s.ShowUpdateForm(1); });
    Bind(e, "N342", [&s](auto&) { s.ShowInterCheckAccount(); });
    Bind(e, "N62", [&s](auto&) { s.ShowFactorySetup(); });
    Bind(e, "N204", [&s](auto&) { s.ShowSqlAnalyzer(); });
    // N89 and N42 open the same user window, with 1 for the login users and 2 for their rights.
    // N174 and N175 likewise share ShowDataBackup, with "B" to back up and "R" to restore.
    Bind(e, "N89", [&s](auto&) { s.ShowSetUserLimit(1); });
    Bind(e, "N335", [&s](auto&) { s.ShowLimitGroup(); });
    Bind(e, "N42", [&s](auto&) { s.ShowSetUserLimit(2); });
    Bind(e, "N174", [&s](auto&) { s.ShowDataBackup(QStringLiteral("B")); });
    Bind(e, "N175", [&s](auto&) { s.ShowDataBackup(QStringLiteral("R")); });
    Bind(e, "N443", [&s](auto& c) { s.ShowSystemWorkLog(c.Module, false); });
    Bind(e, "N32", [&s](auto&) { s.ShowCarform(); });
    Bind(e, "N78", [&s](auto&) { s.ShowAbout(); });
    // Help and the calculator are free functions, not services of this group, so these two lambdas
    // capture nothing.
    Bind(e, "N139", [](auto&) { ShowHelpTopic(QString()); });
    Bind(e, "N56", [](auto&) { ShowCalculator(); });
}

}  // namespace

// Returns a fresh map on each call, so changing one result does not affect another. Left unbound
// are N44, N30, N282, N34 and N61 of the system menu and the window commands N54, N55, N57, N58
// and N60; they need a SetMenuEntry call before they do their work.
QHash<QString, TMenuEntry> ServiceMenuEntries()
{
    TEntries entries;
    BindSetupCommands(entries);
    BindVoucherCommands(entries);
    BindBookCommands(entries);
    BindCashierCommands(entries);
    BindFixedAssetCommands(entries);
    BindPayrollCommands(entries);
    BindReportCommands(entries);
    BindMaintenanceCommands(entries);
    return entries;
}
