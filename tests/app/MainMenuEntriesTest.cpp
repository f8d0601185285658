#include "app/Services.h"
#include "shell/DataModuleFixture.h"
#include "shell/MainMenu.h"
#include "shell/SystemValues.h"
#include "shell/MessageRecorder.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Commands bound elsewhere: the account-set setup windows and the main window's own commands.
const QSet<QString> kBoundElsewhere{
    "mniAccountInit", "mniSubjectSet", "mniSubjectMoney", "N19", "N23", "N27",
    "N24", "mniDeptSet", "mniEmpSet", "mniAreaSet", "mniCustSet", "mniIniAccountData",
    "mniStartAccount", "N90", "mniBaseInfoRole", "N44", "N30", "N282", "N34", "N61", "N54",
    "N55", "N57", "N58", "N60"};
// Commands that reach outside the program: the help pages and the calculator.
const QSet<QString> kLeavesTheProgram{"N139", "N56"};

// The period-end dialogs refuse an account set whose books are not opened.
const QSet<QString> kPeriodEndCommands{"mniEndClose", "N189", "mniCloseProfitAndLoss", "N225", "N33"};

const QString kUnderConstruction = QStringLiteral("提示|该功能正在建设中");

// The auxiliary books with a condition dialog ask it; the analysis and balance books show their
// titles only.
const QHash<QString, QString> kAuxiliaryBookDialogs{
    {"N11", "部门科目总账选择框"}, {"N12", "科目部门总账选择框"}, {"N18", "部门三栏总账选择框"},
    {"N22", "职员科目总账选择框"}, {"N28", "科目职员总账选择框"}, {"N29", "职员三栏总账选择框"},
    {"N35", "客户科目总账选择框"}, {"N36", "科目客户总账选择框"}, {"N37", "客户三栏总账选择框"},
    {"N40", "供应商科目总账选择框"}, {"N41", "科目供应商总账选择框"}, {"N43", "供应商三栏总账选择框"},
    {"N47", "项目科目总账选择框"}, {"N48", "科目项目总账选择框"}, {"N50", "项目三栏总账选择框"},
    // The multi-column books by item ask in a dialog captioned as the three-column book's.
    {"N20", "部门三栏总账选择框"}, {"N31", "职员三栏总账选择框"}, {"N38", "客户三栏总账选择框"},
    {"N45", "供应商三栏总账选择框"}, {"N51", "项目三栏总账选择框"}};
const QSet<QString> kTitleOnlyBooks{"N21", "N39", "N46", "N52"};

class MainMenuEntriesTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        BindServices();
    }

    // The voucher windows a command opened, dropped without their close question.
    static void DropVoucherWindows()
    {
        // Deleting a window deletes its menus, which are top-level widgets of the list too.
        QList<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget>& window : windows)
            if (window && window->objectName() == QLatin1String("frmBill_AccountForm"))
                delete window.data();
    }

    QStringList Run(const QString& component)
    {
        TMessageRecorder messages(TMessageRecorder::RecordDialogs);
        EXPECT_TRUE(RunMenuCommand(component));
        return messages.Messages;
    }
};

}  // namespace

TEST_F(MainMenuEntriesTest, EverySubsystemCommandReachesItsEntryForTheAdministrator)
{
    ASSERT_TRUE(LoadSystemAccountIDs());  // this set's, not those another test left behind
    for (const TMenuCommand& command : MainMenuCommands()) {
        if (command.IsSubMenu || kBoundElsewhere.contains(command.Component))
            continue;
        SCOPED_TRACE(command.Component.toStdString());
        EXPECT_TRUE(HasMenuEntry(command.Component));
        if (kLeavesTheProgram.contains(command.Component))
            continue;
        QStringList expected{kUnderConstruction};
        if (kPeriodEndCommands.contains(command.Component))
            expected = {"错误|系统还未开账，不能使用该模块！"};
        if (command.Component == "mniPeriodSet")
            expected = {"dialog|用户自定义期间号"};
        if (command.Component == "N26")
            expected = {"dialog|年结存"};
        if (command.Component == "mniFixAdd")
            expected = {"提示|系统还未开账，不能增加固定资产！"};
        if (command.Component == "mniFixDec")
            expected = {"提示|系统还未开账，不能减少固定资产！"};
        if (command.Component == "mniCheckVoucher" || command.Component == "mniKeepAccounts"
            || command.Component == "N187" || command.Component == "N188" || command.Component == "N1")
            expected = {"错误|系统还未开账，不能使用该模块！"};
        if (command.Component == "N277" || command.Component == "N340")
            expected = {"提示|系统还未开账，不能使用该模块。"};
        if (command.Component == "mniInputVoucher")
            expected = {};  // the voucher window opens
        if (command.Component == "mniFixType" || command.Component == "mniFixMode"
            || command.Component == "mniFixUseStatus")
            expected = {};  // the list of the asset basic items opens
        if (command.Component == "mniFixInit" || command.Component == "mniDep")
            expected = {};  // the asset operations list opens
        if (command.Component == "mniFixChange" || command.Component == "mniFixDevalue")
            expected = {};  // the list of assets for change or devaluation opens
        if (command.Component == "mniUnDep")
            expected = {"dialog|固定资产反计提折旧"};
        if (command.Component == "mniWorkload")
            expected = {"提示|没有开账不能录入工作量！"};
        if (command.Component == "mniDepList")
            expected = {"dialog|固定资产折旧表"};
        if (command.Component == "mniFixList")
            expected = {"dialog|固定资产清单"};
        if (command.Component == "mniFixSet")
            expected = {"dialog|业务核算科目设置"};
        if (command.Component == "mniTotalWorkLoad")
            expected = {"dialog|累计工作量查询"};
        if (command.Component == "mniSearchVoucher")
            expected = {"错误|系统还未开账，不能使用该模块！"};
        if (command.Component == "mniAbstractSet")
            expected = {"dialog|凭证摘要"};
        if (command.Component == "mniCaleMode")
            expected = {"dialog|核算方法"};
        if (command.Component == "mniWageItem" || command.Component == "mniBaseWage" || command.Component == "mniPersonTax")
            expected = {};  // the pay items list, the base wages, the income-tax settings
        if (command.Component == "mniWageData" || command.Component == "mniPrintWageList"
            || command.Component == "mniWageList")
            expected = {"错误|系统还未开账，不能使用该模块！"};
        if (command.Component == "mniTypeOfWork" || command.Component == "mniOrderOfWork"
            || command.Component == "mniPieceworkTemplate")
            expected = {};  // the work types, the procedures, the templates
        if (command.Component == "mniWageAllotSet")
            expected = {};  // the allocation set-up
        if (command.Component == "mniWageExpenseAllot" || command.Component == "mniPayWage")
            expected = {"错误|系统还未开账，不能使用该模块！"};
        if (command.Component == "mniPieceData")
            expected = {"dialog|选择日期"};  // the record list asks for its month
        if (command.Component == "N89" || command.Component == "N42" || command.Component == "N335")
            expected = {};  // the operators, their rights, the user groups
        if (command.Component == "mniVoucherLoopPrint")
            expected = {"dialog|凭证连续打印"};
        if (command.Component == "mniDetailClass")
            expected = {"dialog|明细分类账选择"};
        if (command.Component == "mniMultiCol")
            expected = {"dialog|多栏账选择框"};
        if (command.Component == "mniPrintBook")
            expected = {"dialog|账表打印选择框"};
        if (command.Component == "mniAllClass")
            expected = {"dialog|总账-查询条件选择"};
        if (command.Component == "mniBalanceSheet")
            expected = {"dialog|平衡表条件选择框"};
        if (command.Component == "mniSubjectGather" || command.Component == "mniSubjectSumTab")
            expected = {"dialog|科目余额表查询条件"};
        // This set has no chart, so the journals find no cash or bank root to list accounts under.
        if (command.Component == "mniCashDaily" || command.Component == "mniBankDaily")
            expected = {"提示信息|数据库未能查询到符合条件的记录！"};
        // The cashier books of this set are not enabled.
        if (command.Component == "mniRPCashDaily" || command.Component == "mniRPBankDaily"
            || command.Component == "mniBankCheckBill" || command.Component == "mniBankCheck"
            || command.Component == "mniAccountCheck" || command.Component == "mniFinancingDayReport")
            expected = {"错误|出纳账还没有启用，不能使用该模块！"};
        if (command.Component == "mniRPSettle" || command.Component == "mniBalanceAdjust"
            || command.Component == "mniChequeManage" || command.Component == "mniBankBillManage")
            expected = {"错误|出纳还未启用，不能使用该模块！"};
        // Nor is the account set started.
        if (command.Component == "mniSetInitPeriod" || command.Component == "mniCashInit"
            || command.Component == "mniBankInit" || command.Component == "mniRPStart")
            expected = {"错误|系统还未开账，不能使用该模块！"};
        if (command.Component == "mniEmpWageList")
            expected = {"dialog|条件选择"};
        if (command.Component == "mniPieceWageQuery" || command.Component == "mniOrderOfWorkQuery")
            expected = {"dialog|选择日期"};
        if (kAuxiliaryBookDialogs.contains(command.Component))
            expected = {"dialog|" + kAuxiliaryBookDialogs.value(command.Component)};
        if (kTitleOnlyBooks.contains(command.Component))
            expected = {};
        // The statements open; this set has no period and no chart, so each preparation of the
        // month and the read of the accounts (and of the cash-flow items) says so on its way.
        if (command.Component == "N14" || command.Component == "N220" || command.Component == "N49")
            expected = QStringList(4, "错误|连接服务器出错。请检查网络！");
        if (command.Component == "N219")
            expected = QStringList(2, "错误|连接服务器出错。请检查网络！");
        static const QHash<QString, QString> kMaintenanceDialogs{
            {"N174", "备份与恢复账套"}, {"N175", "备份与恢复账套"}, {"N301", "系统升级"},
            {"N342", "数据库内部对账"}, {"N93", "系统重建"},        {"N62", "恢复出厂设置"}};
        if (kMaintenanceDialogs.contains(command.Component))
            expected = {"dialog|" + kMaintenanceDialogs.value(command.Component)};
        // The maintenance tools; this set's operation log is empty.
        static const QHash<QString, QString> kToolDialogs{
            {"N204", "查询调试器"}, {"N32", "电子日历"}, {"N78", "关于信息"}};
        if (kToolDialogs.contains(command.Component))
            expected = {"dialog|" + kToolDialogs.value(command.Component)};
        if (command.Component == "N443")
            expected = {"提示信息|对不起，找不到符合条件的日志！"};
        // The financial analyses read the audited statements of a started set.
        static const QSet<QString> kAnalyses{"N398", "N399", "N400", "N401", "N403",
                                             "N404", "N405", "N406", "N407", "N408"};
        if (kAnalyses.contains(command.Component))
            expected = {"提示|系统还未开账，不能使用该模块。"};
        // The cash-flow items and opening data open their lists; the preparation asks its periods.
        if (command.Component == "N16" || command.Component == "N17")
            expected = {};
        if (command.Component == "N208")
            expected = {"dialog|现金流量数据准备"};
        // "自定义报表": only the report list is shown; nothing chosen opens no report.
        if (command.Component == "N151")
            expected = {"dialog|报表列表"};
        EXPECT_EQ(Run(command.Component), expected);
        DropVoucherWindows();
    }
}

TEST_F(MainMenuEntriesTest, AssetAdditionsAndDecreasesOpenOnceTheAccountSetIsStarted)
{
    Fixture.WriteSetValue("INIOVER", "1");
    EXPECT_EQ(Run("mniFixAdd"), QStringList{});
    EXPECT_EQ(Run("mniFixDec"), QStringList{});
}

TEST_F(MainMenuEntriesTest, AnOperatorWithoutRightsIsRefusedBeforeAnyEntry)
{
    Module->SetLoggedInOperator("00009", "无权限", false, QString(500, '0'));
    EXPECT_EQ(Run("mniInputVoucher"), QStringList{"提示|对不起，您没有使用此项功能的权限！"});
    EXPECT_EQ(Run("mniFixAdd"), QStringList{"提示|对不起，您没有使用此项功能的权限！"});
    EXPECT_EQ(Run("N62"), QStringList{"错误|此项功能只有系统管理员才能使用！"});
    EXPECT_EQ(Run("N204"), QStringList{"dialog|查询调试器"});  // Sql查询分析器 needs no right
}
