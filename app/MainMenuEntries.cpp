/*
 * Fills the main menu by registering a callback under the name of its component, so that choosing
 * a command runs the entry function of a subsystem. BindMainMenuEntries calls one helper per
 * subsystem, and these go through Bind into the shell's SetMenuEntry. Nothing opens while binding:
 * the lambdas keep their arguments and run when the menu calls them. One entry function often
 * serves several commands, told apart by a number, a letter or both, so those arguments are what a
 * change here has to keep right.
 */
#include "app/MainMenuEntries.h"

#include "books/Books.h"
#include "cashier/Cashier.h"
#include "fixedassets/FixedAssets.h"
#include "maintenance/Maintenance.h"
#include "payroll/Payroll.h"
#include "setup/Setup.h"
#include "shell/ClientSettings.h"
#include "shell/MainMenu.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"
#include "statements/Statements.h"
#include "vouchers/Vouchers.h"

namespace {

// Takes the entry by value and moves it on, so a lambda's captures are handed over without a
// second copy. The component name is read as Latin-1, which suits the plain ASCII names used here.
void Bind(const char* component, TMenuEntry entry)
{
    SetMenuEntry(QString::fromLatin1(component), std::move(entry));
}

// Additions and decreases of assets wait until the account set is started.
void ShowFixAddWhenStarted(int module, QChar mode, const QString& refusal)
{
    // The value is read at the moment of the click, so a set started during the session is seen
    // without binding again. Text that is not a number converts to 0 and leads to the refusal, as
    // does any number but 1.
    if (GetSysValue(QStringLiteral("iniover")).toInt() == 1)
        ShowFixAdd(module, mode, false);
    else
        ShowMessageForm(QStringLiteral("提示"), refusal, QStringLiteral("myok"), QString(), QString());
}

// The chosen report: 1 to 4 are the fixed reports, a larger id a user-defined one.
void OpenChosenReport()
{
    // An answer of 0 or below matches no case and fails the test under default, so no report
    // opens.
    const int reportId = ShowReportList(0);
    switch (reportId) {
    // For the fixed reports the second argument is the negated id, while the module number does
    // not follow the id's order: 3 goes with 215 and 4 with 214. BindReportCommands binds the same
    // four pairs directly, so a change to one belongs in both places.
    case 1: ShowFinancialReport(212, -1); break;
    case 2: ShowFinancialReport(213, -2); break;
    case 3: ShowFinancialReport(215, -3); break;
    case 4: ShowFinancialReport(214, -4); break;
    default:
        // A user-defined report keeps its positive id, which sets it apart from the negative ids
        // of the fixed ones; choosing 7 calls ShowFinancialReport(244, 7).
        if (reportId > 4)
            ShowFinancialReport(244, reportId);
    }
}

// The rest of account-set setup's commands are bound as its windows are built.
void BindSetupCommands()
{
    Bind("mniPeriodSet", [] { ShowPeriodSetup(290); });
}

void BindVoucherCommands()
{
    // The call needs a string to work on, but from the menu there is no field to fill: the phrase
    // is a local that goes away with the lambda.
    Bind("mniAbstractSet", [] {
        QString phrase;
        SelectSummaryPhrase(320, phrase);
    });
    Bind("mniInputVoucher", [] { OpenVoucherWindow(1000, 0, u'B', u'E', u'N'); });
    Bind("mniSearchVoucher", [] { OpenVoucherSearch(201, u'S'); });
    Bind("mniCheckVoucher", [] { ShowCheckEA(202); });
    // ShowRecordForm and ShowCheckOut are reused further down with other letters: W, C and U for
    // the first, C and U for the second. Module number and letter change together.
    Bind("mniKeepAccounts", [] { ShowRecordForm(203, u'W'); });
    Bind("N33", [] { ShowHDSYForm(); });
    Bind("mniCloseProfitAndLoss", [] { ShowCarryForwardProfitLoss(); });
    Bind("mniEndClose", [] { ShowCheckOut(205, u'C'); });
    Bind("N187", [] { ShowRecordForm(218, u'C'); });
    Bind("N188", [] { ShowRecordForm(219, u'U'); });
    Bind("N189", [] { ShowCheckOut(220, u'U'); });
    Bind("N225", [] { ShowAccountSerialNumber(240); });
    Bind("N1", [] { ShowBrowscwWindow(415, QStringLiteral("凭证草稿")); });
    Bind("mniVoucherLoopPrint", [] { OpenVoucherBatchPrint(); });
    Bind("N26", [] { OpenYearEndClose(225); });
    Bind("N277", [] { OpenVoucherImportExport(1); });
    Bind("N340", [] { OpenVoucherImportExport(2); });
}

void BindBookCommands()
{
    // Cash and bank share module 206, so the letter alone tells the two books apart. The two
    // ShowSubjectGather commands below differ in the same way, by Y and H under 210.
    Bind("mniCashDaily", [] { ShowEveryDayCash(206, u'C'); });
    Bind("mniBankDaily", [] { ShowEveryDayCash(206, u'B'); });
    Bind("mniDetailClass", [] { OpenDetailLedger(207, QString(), QString(), true); });
    Bind("mniMultiCol", [] { ShowMoreColumnBook(208); });
    Bind("mniAllClass", [] { ShowAccountLedger(209); });
    Bind("mniSubjectGather", [] { ShowSubjectGather(u'Y', 210); });
    Bind("mniSubjectSumTab", [] { ShowSubjectGather(u'H', 210); });
    Bind("mniBalanceSheet", [] { ShowBalanceTable(211); });
    Bind("mniPrintBook", [] { OpenBookPrint(u'C'); });
    // Pairs of menu component and book code. All of them open through module 102, so the code is
    // the sole difference: N11 ends in OpenAuxiliaryBook(102, "DXK"). A further book needs just
    // another pair.
    const QList<QPair<const char*, const char*>> auxiliaryBooks{
        {"N11", "DXK"}, {"N12", "DKX"}, {"N18", "DSL"}, {"N20", "DDL"}, {"N21", "DFX"},
        {"N22", "EXK"}, {"N28", "EKX"}, {"N29", "ESL"}, {"N31", "EDL"},
        {"N35", "CXK"}, {"N36", "CKX"}, {"N37", "CSL"}, {"N38", "CDL"}, {"N39", "CYE"},
        {"N40", "SXK"}, {"N41", "SKX"}, {"N43", "SSL"}, {"N45", "SDL"}, {"N46", "SYE"},
        {"N47", "MXK"}, {"N48", "MKX"}, {"N50", "MSL"}, {"N51", "MDL"}, {"N52", "MFX"}};
    for (const auto& [component, code] : auxiliaryBooks) {
        // The lambda captures its own QString, because it runs long after this loop and the list
        // have gone; a reference to either would dangle.
        const QString bookCode = QString::fromLatin1(code);
        Bind(component, [bookCode] { OpenAuxiliaryBook(102, bookCode); });
    }
}

void BindCashierCommands()
{
    Bind("mniSetInitPeriod", [] { ShowRPOpenMonth(); });
    Bind("mniCashInit", [] { ShowIniCash(); });
    Bind("mniBankInit", [] { ShowIniBankAdjust(); });
    Bind("mniRPStart", [] { ShowRPOpen(); });
    // The second argument selects the variant of the journal window: 0 for cash, 1 for bank, and 2
    // for mniBankCheckBill below.
    Bind("mniRPCashDaily", [] { OpenCashJournal(404, 0, QString(), false); });
    Bind("mniRPBankDaily", [] { OpenCashJournal(405, 1, QString(), false); });
    Bind("mniRPSettle", [] { ShowRPSettle(); });
    Bind("mniChequeManage", [] { ShowCheckManage(414); });
    Bind("mniBankBillManage", [] { ShowTicket(239); });
    Bind("mniBankCheckBill", [] { OpenCashJournal(406, 2, QString(), false); });
    Bind("mniBankCheck", [] { ShowBankCheck(408); });
    Bind("mniBalanceAdjust", [] { ShowBankBalanceAdjust(409); });
    Bind("mniAccountCheck", [] { ShowRPAndAccountCheck(407); });
    Bind("mniFinancingDayReport", [] { ShowCashBankDateReport(412); });
}

void BindFixedAssetCommands()
{
    // This calls ShowFixAdd directly and not through ShowFixAddWhenStarted, so it opens whatever
    // iniover holds. It is also the one call here that passes true as the last argument.
    Bind("mniFixInit", [] { ShowFixAdd(330, u'A', true); });
    Bind("mniFixType", [] { ShowFixBasic(166, u'C'); });
    Bind("mniFixMode", [] { ShowFixBasic(167, u'A'); });
    Bind("mniFixUseStatus", [] { ShowFixBasic(168, u'U'); });
    Bind("mniFixAdd", [] {
        ShowFixAddWhenStarted(160, u'A', QStringLiteral("系统还未开账，不能增加固定资产！"));
    });
    Bind("mniFixDec", [] {
        ShowFixAddWhenStarted(161, u'D', QStringLiteral("系统还未开账，不能减少固定资产！"));
    });
    Bind("mniFixChange", [] { ShowFixChange(485); });
    Bind("mniFixDevalue", [] { ShowFixDevalue(487); });
    Bind("mniWorkload", [] { ShowFixWork(162); });
    Bind("mniDep", [] { ShowFixAdd(163, u'Z', false); });
    Bind("mniUnDep", [] { ShowDeliberateDepreciation(u'F'); });
    Bind("mniFixList", [] { ShowFixList(446); });
    Bind("mniDepList", [] { ShowFixReport(447, u'D'); });
    Bind("mniTotalWorkLoad", [] { ShowFixReport(448, u'L'); });
    Bind("mniFixSet", [] { ShowFixSet(); });
}

void BindPayrollCommands()
{
    Bind("mniWageItem", [] { ShowSalaryItem(481); });
    Bind("mniCaleMode", [] { ShowCaleMode(); });
    Bind("mniTypeOfWork", [] { ShowWorkKind(180); });
    Bind("mniOrderOfWork", [] { ShowWorkOrder(480); });
    Bind("mniPersonTax", [] { ShowPersonTaxSetup(482); });
    Bind("mniBaseWage", [] { ShowSetPay(170); });
    // ShowInputPay serves three commands: 0 here, 2 for mniPrintWageList and 1 for mniWageList,
    // each with its own module number.
    Bind("mniWageData", [] { ShowInputPay(172, 0); });
    Bind("mniPieceworkTemplate", [] { ShowWorkOrderTemplateManage(483); });
    Bind("mniPieceData", [] { ShowPieceSalary(171); });
    Bind("mniWageAllotSet", [] { ShowPayAllotSetup(174); });
    Bind("mniWageExpenseAllot", [] { ShowPayAllot(173); });
    Bind("mniPayWage", [] { ShowPayment(); });
    Bind("mniPrintWageList", [] { ShowInputPay(176, 2); });
    Bind("mniWageList", [] { ShowInputPay(177, 1); });
    Bind("mniEmpWageList", [] { ShowPayReport(484); });
    Bind("mniPieceWageQuery", [] { ShowWorkOIdQuery(178); });
    Bind("mniOrderOfWorkQuery", [] { ShowWorksCount(179); });
}

void BindReportCommands()
{
    Bind("N14", [] { ShowFinancialReport(212, -1); });
    Bind("N220", [] { ShowFinancialReport(213, -2); });
    Bind("N16", [] { ShowCashFlowItems(215); });
    Bind("N17", [] { ShowMoneyStreamIni(215); });
    Bind("N208", [] { ShowMoneyStreamReady(215); });
    Bind("N219", [] { ShowFinancialReport(215, -3); });
    Bind("N49", [] { ShowFinancialReport(214, -4); });
    Bind("N151", [] { OpenChosenReport(); });
    // Component, then module and report id. The ids climb with the modules in two runs of five:
    // 435 to 439 take -5 to -1, and 440 to 444 take -10 to -6.
    const QList<QPair<const char*, QPair<int, int>>> analyses{
        {"N400", {435, -5}}, {"N401", {436, -4}}, {"N403", {437, -3}}, {"N399", {438, -2}},
        {"N398", {439, -1}}, {"N404", {440, -10}}, {"N405", {441, -9}}, {"N406", {442, -8}},
        {"N407", {443, -7}}, {"N408", {444, -6}}};
    for (const auto& [component, analysis] : analyses) {
        // Both numbers are copied into the lambda, since the entry outlives the list.
        const auto [module, id] = analysis;
        Bind(component, [module, id] { ShowFAReport(module, id); });
    }
}

void BindMaintenanceCommands()
{
    Bind("N93", [] { ShowAccSystemReBuild(); });
    // The cast drops the returned value on purpose, as a menu command has nobody to hand it to.
    Bind("N301", [] { (void)ShowUpdateForm(1); });
    Bind("N342", [] { ShowInterCheckAccount(); });
    Bind("N62", [] { ShowFactorySetup(); });
    Bind("N204", [] { ShowSqlAnalyzer(); });
    Bind("N89", [] { ShowSetUserLimit(1); });
    Bind("N335", [] { ShowLimitGroup(); });
    Bind("N42", [] { ShowSetUserLimit(2); });
    Bind("N174", [] { ShowDataBackup(QStringLiteral("B")); });
    Bind("N175", [] { ShowDataBackup(QStringLiteral("R")); });
    Bind("N443", [] { ShowSystemWorkLog(224, false); });
    Bind("N139", [] { ShowHelpTopic(QString()); });
    Bind("N56", [] { ShowCalculator(); });
    Bind("N32", [] { ShowCarform(); });
    Bind("N78", [] { ShowAbout(); });
}

}  // namespace

// No component name occurs in two of these groups, so their order does not decide which entry a
// command gets. Keep it that way when adding commands.
void BindMainMenuEntries()
{
    BindSetupCommands();
    BindVoucherCommands();
    BindBookCommands();
    BindCashierCommands();
    BindFixedAssetCommands();
    BindPayrollCommands();
    BindReportCommands();
    BindMaintenanceCommands();
}
