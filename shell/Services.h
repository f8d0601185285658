#pragma once
// The one registry of the services that the subsystems offer the shell and each other. The
// shell's menu, main window, login and card dispatcher call them here, and so does every
// subsystem that needs another one (the vouchers open the detail ledger, the books open a
// voucher), so no subsystem links another. Each subsystem binds its own services as its windows
// are built (Register...Services in its header); the program entry (app/) calls those at start.
// A service that is not bound yet says "该功能正在建设中" and answers false, 0 or nothing.
#include <QChar>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

class TClientDataSet;
class TStringExGrid;
struct TAsstAcnt;
class TStringExGrid;
struct TEveryRecord;

// The message of a function whose window is not part of this build: "该功能正在建设中".
void ShowUnderConstruction();

template <class Signature>
class TService;

template <class R, class... Args>
class TService<R(Args...)> {
public:
    using TFunction = std::function<R(Args...)>;

    // Binds the function (an empty one unbinds).
    TService& operator=(TFunction function)
    {
        function_ = std::move(function);
        return *this;
    }
    explicit operator bool() const { return bool(function_); }

    R operator()(Args... args) const
    {
        if (function_)
            return function_(std::forward<Args>(args)...);
        ShowUnderConstruction();
        if constexpr (!std::is_void_v<R>)
            return R();
    }

private:
    TFunction function_;
};

// A basic-information card on row RowNo (from 1) of DataSet: "F" add at the top level, "A" add
// beside the row, "S" add below the row, "M" change the row, "R" show it read only. True after
// a save.
using TCardService = TService<bool(int rowNo, int mode, QChar modeLetter, TClientDataSet* dataSet)>;

// Account-set setup.
struct TSetupServices {
    // Reloads the configuration switches and decimal places of the open account set.
    TService<void()> LoadSystemConfig;
    // Forgets the selector's remembered classes (a change of account set).
    TService<void()> InitBasicInfoCache;
    // The first and last day of accounting period 1 to 12; false for another period.
    TService<bool(int period, QString& startDate, QString& endDate)> GetPeriodDates;
    // The current accounting period's dates; false without a current period.
    TService<bool(QString& startDate, QString& endDate)> CurrentPeriodDates;
    TService<void(QChar mode)> ShowSystemConfig;
    TCardService ShowAccountCard;     // kind A
    TCardService ShowUnitCard;        // kinds B, C, S
    TCardService ShowDepartmentCard;  // kind D
    TCardService ShowEmployeeCard;    // kind E
    TCardService ShowSettlementCard;  // kind J
    TCardService ShowProjectCard;     // kind M
    TCardService ShowAreaCard;        // kind Z
    // The list window of one kind of record from a root id.
    TService<void(int module, QChar kind, const QString& rootId)> ShowAccBasicInfoList;
    TService<void(int module)> ShowCustomItemSetList;
    TService<void(int number)> ShowAccInitAccount;
    TService<void()> ShowAccSetBasicConfig;
    TService<void(int module)> ShowInitialAccountDataInput;
    TService<void(bool flag)> ShowInitSetup;
    TService<void()> ShowSetWaiBi;
    TService<bool(int module)> ShowPeriodSetup;
};

// Vouchers.
struct TVoucherServices {
    // A new voucher window, every call, returning at once: document kind (1000 an accounting
    // voucher), voucher id (0 none), load mode ("B" a new voucher, "D" the voucher of that id),
    // edit mode ("E" editable, "I" inquiry, "V" or "F" opened from the fixed assets) and source
    // mode letter. The answer is the window's close-answer state (3 without right 200).
    TService<int(int docKind, int voucherId, QChar loadMode, QChar editMode, QChar sourceMode)>
        OpenVoucherWindow;
    TService<void(int module, QChar mode)> OpenVoucherSearch;
    TService<void(int module)> ShowCheckEA;
    // The posting dialog: "W" post, "C" undo review, "U" undo posting.
    TService<void(int module, QChar mode)> ShowRecordForm;
    TService<void()> ShowHDSYForm;
    TService<void()> ShowCarryForwardProfitLoss;
    // Period closing: "C" close, "U" reverse the close.
    TService<void(int module, QChar mode)> ShowCheckOut;
    TService<void(int module)> ShowAccountSerialNumber;
    TService<void(int module, const QString& caption)> ShowBrowscwWindow;
    // 1 import, 2 export.
    TService<void(int direction)> OpenVoucherImportExport;
    TService<void()> OpenVoucherBatchPrint;
    TService<void(int module)> OpenYearEndClose;
    // The phrase chosen comes back in phrase.
    TService<bool(int module, QString& phrase)> SelectSummaryPhrase;
    // The auxiliary items of one line of the account (the payroll's allocation subjects); true
    // when confirmed, the items then replaced.
    TService<bool(const QString& accountId, bool editable, bool withSettleAndCustom, TAsstAcnt& items,
                  int focusItem)>
        InputLineAuxItems;
    // The cash-flow allocation dialog of a voucher: the rows and the store mode (1 balanced, 0 a
    // difference accepted) come back; false when the operator left without saving.
    TService<bool(int billId, int& storeMode, TStringExGrid* rows, double cashNet, double cashDebit,
                  double cashCredit)>
        AllocateVoucherCashFlow;
    // Sends those rows for the voucher.
    TService<void(int billId, int storeMode, TStringExGrid* rows)> StoreVoucherCashFlow;
};

// Account books.
struct TBookServices {
    TService<void(int module, const QString& accountId, const QString& accountText, bool flag)>
        OpenDetailLedger;
    // The detail ledger of the condition's account and periods (the voucher window passes 210).
    TService<void(int module, const TEveryRecord& condition, bool showNavigation)>
        OpenDetailLedgerForAccount;
    TService<void(int module)> ShowAccountLedger;
    // "Y" the subject balance table, "H" the subject summary.
    TService<void(QChar mode, int module)> ShowSubjectGather;
    TService<void(int module)> ShowBalanceTable;
    // "C" the cash journal, "B" the bank journal.
    TService<void(int module, QChar kind)> ShowEveryDayCash;
    TService<void(int module)> ShowMoreColumnBook;
    TService<void(QChar kind)> OpenBookPrint;
    // The record kind (D, E, C, S, M) followed by the book form (XK, KX, SL, DL, FX, YE).
    TService<void(int module, const QString& bookCode)> OpenAuxiliaryBook;
    // The account picker over a caller's account grid (columns 1 code, 2 full name, 3 id): the
    // row chosen, 0 when none.
    TService<int(TStringExGrid& accounts)> SelectAccount;
};

// Financial statements.
struct TStatementServices {
    // Report -1 to -4 the fixed reports, a positive id a user-defined one.
    TService<void(int module, int reportId)> ShowFinancialReport;
    // The report chosen: 1 to 4 the fixed reports, above 4 a user-defined one, 0 or less none.
    TService<int(int mode)> ShowReportList;
    TService<void(int module)> ShowCashFlowItems;
    TService<void(int module)> ShowMoneyStreamIni;
    TService<void(int module)> ShowMoneyStreamReady;
    TService<void(int module, int analysisId)> ShowFAReport;
};

// Cashier.
struct TCashierServices {
    // Kind 0 cash journal, 1 bank journal, 2 bank statement.
    TService<void(int module, int kind, const QString& accountId, bool flag)> OpenCashJournal;
    TService<void(int module)> ShowBankCheck;
    TService<void(int module)> ShowRPAndAccountCheck;
    TService<void(int module)> ShowTicket;
    TService<void(int module)> ShowBankBalanceAdjust;
    TService<void(int module)> ShowCheckManage;
    TService<void(int module)> ShowCashBankDateReport;
    TService<void()> ShowRPOpenMonth;
    TService<void()> ShowRPOpen;
    TService<void()> ShowIniCash;
    TService<void()> ShowIniBankAdjust;
    TService<void()> ShowRPSettle;
};

// Fixed assets.
struct TFixedAssetServices {
    // "A" additions (the opening cards with the flag), "D" decreases, "Z" the depreciation run.
    TService<void(int module, QChar mode, bool opening)> ShowFixAdd;
    // "C" classes, "A" ways of addition and decrease, "U" states of use.
    TService<void(int module, QChar kind)> ShowFixBasic;
    TService<void(int module)> ShowFixList;
    TService<void(int module)> ShowFixChange;
    TService<void(int module)> ShowFixDevalue;
    // The read-only card of an asset (its BillID as text); false, showing nothing, for none.
    TService<bool(const QString& fixId)> ShowFixListCard;
    TService<void(int module)> ShowFixWork;
    // "D" depreciation table, "L" accumulated workload.
    TService<void(int module, QChar report)> ShowFixReport;
    TService<void()> ShowFixSet;
    TService<void(QChar mode)> ShowDeliberateDepreciation;
};

// Payroll.
struct TPayrollServices {
    TService<void(int module)> ShowSalaryItem;
    TService<void()> ShowCaleMode;
    TService<void(int module)> ShowWorkKind;
    TService<void(int module)> ShowWorkOrder;
    TService<void(int module)> ShowPersonTaxSetup;
    TService<void(int module)> ShowSetPay;
    // Mode 0 pay data entry, 1 pay list, 2 pay slips.
    TService<void(int module, int mode)> ShowInputPay;
    TService<void(int module)> ShowWorkOrderTemplateManage;
    TService<void(int module)> ShowPieceSalary;
    TService<void(int module)> ShowPayAllotSetup;
    TService<void(int module)> ShowPayAllot;
    TService<void()> ShowPayment;
    TService<void(int module)> ShowPayReport;
    TService<void(int module)> ShowWorkOIdQuery;
    TService<void(int module)> ShowWorksCount;
};

// System maintenance. The rights test of the function numbers (HasFunctionRight) lives with
// the rights check in the shell.
struct TMaintenanceServices {
    // True after a successful sign-in.
    TService<bool()> ShowOperatorLogin;
    // Modes 1 to 3 and 5; true when the operation succeeded.
    TService<bool(int mode)> ShowUpdateForm;
    // Backs the open account set up when the automatic backup is due.
    TService<void()> RunAutoBackup;
    TService<void()> ShowCreateAccountSet;
    TService<void(int id, const QString& databaseName)> ShowDeleteAccountSet;
    // "B" backup, "R" restore, "DEMO" restore of the demonstration account set.
    TService<void(const QString& mode)> ShowDataBackup;
    // Mode 1 operators, 2 rights.
    TService<void(int mode)> ShowSetUserLimit;
    TService<void()> ShowLimitGroup;
    TService<void()> ShowChangePass;
    TService<void()> ShowAccSystemReBuild;
    TService<void()> ShowInterCheckAccount;
    TService<void()> ShowSqlAnalyzer;
    TService<void()> ShowEditSkinSetup;
    TService<void()> ShowFactorySetup;
    TService<void()> ShowAbout;
    TService<void()> ShowCarform;
    TService<void(int module, bool flag)> ShowSystemWorkLog;
};

struct TServices {
    TSetupServices Setup;
    TVoucherServices Vouchers;
    TBookServices Books;
    TStatementServices Statements;
    TCashierServices Cashier;
    TFixedAssetServices FixedAssets;
    TPayrollServices Payroll;
    TMaintenanceServices Maintenance;
};

// The registry. Tests may copy it and assign it back to restore it.
TServices& Services();
