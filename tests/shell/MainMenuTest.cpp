/*
 * Compares the built main menu with a handwritten table of commands and sub-menus, then runs the
 * commands as operators with different rights. The fixture swaps the entry of each command for one
 * that notes the component name in Ran, so a test sees whether a command got past the rights check
 * without opening its window. Refusals are read from a TMessageRecorder as texts of the form
 * title|message. One table drives both the layout test and the rights tests, so a change to a menu
 * row has to be made there too.
 */
#include "shell/DataModule1.h"
#include "shell/MainMenu.h"
#include "shell/SystemValues.h"
#include "shell/MessageRecorder.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Short name for the table's module column. Commands marked with it run without a look at the
// operator's rights.
constexpr int None = kNoRightsCheck;

// One expected command. Menu is the object name of the menu that holds the command directly, so a
// command of a sub-menu names that sub-menu: N187 stands under N186, not under mnAccountProc.
// Module is a 1-based position in the operator's rights string, except for 0 and 10, which have
// refusal texts of their own, and None.
struct TExpectedCommand {
    const char* Menu;  // the menu that holds it
    const char* Component;
    const char* Caption;
    int Module;
    bool Separator;  // a separator stands before it
    bool Hidden;
};

// The whole command set: where each command sits, its caption, its rights module, the separator
// before it and whether it is hidden.
const TExpectedCommand kCommands[] = {
    {"mnInit", "mniAccountInit", "初始账套", None, false, false},
    {"mnInit", "mniPeriodSet", "会计期间", 290, true, false},
    {"mnInit", "mniSubjectSet", "会计科目", 319, false, false},
    {"mnInit", "mniSubjectMoney", "现金银行", 319, false, false},
    {"mnInit", "mniAbstractSet", "摘要类别", 320, true, false},
    {"mnInit", "N19", "结算方式", 340, false, false},
    {"mnInit", "N23", "项目信息", 341, false, false},
    {"mnInit", "N27", "外币资料", 342, false, false},
    {"mnInit", "N24", "科目自定义项", 343, false, false},
    {"mnInit", "mniDeptSet", "部门资料", 317, true, false},
    {"mnInit", "mniEmpSet", "职员资料", 315, false, false},
    {"mnInit", "mniAreaSet", "地区资料", 318, true, false},
    {"mnInit", "mniCustSet", "往来单位", 313, false, false},
    {"mnInit", "mniIniAccountData", "期初账务数据", 331, true, false},
    {"mnInit", "mniStartAccount", "启用账套", 10, true, false},
    {"mnAccountProc", "mniInputVoucher", "凭证录入", 200, false, false},
    {"mnAccountProc", "mniSearchVoucher", "凭证查找", 201, false, false},
    {"mnAccountProc", "mniCheckVoucher", "凭证审核", 202, false, false},
    {"mnAccountProc", "mniKeepAccounts", "凭证记账", 203, false, false},
    {"mnAccountProc", "N33", "汇兑损益", 103, true, false},
    {"mnAccountProc", "mniCloseProfitAndLoss", "结转损益", 204, false, false},
    {"mnAccountProc", "mniEndClose", "期末结账", 205, false, false},
    {"N186", "N187", "反审核", 218, false, false},
    {"N186", "N188", "反记账", 219, false, false},
    {"N186", "N189", "反结账", 220, false, false},
    {"N186", "N225", "自动编号", 240, true, false},
    {"mnAccountProc", "N1", "凭证草稿", 415, false, false},
    {"mniAccountBook", "mniCashDaily", "现金日记账", 206, false, false},
    {"mniAccountBook", "mniBankDaily", "银行日记账", 206, false, false},
    {"mniAccountBook", "mniDetailClass", "明细分类账", 207, true, false},
    {"mniAccountBook", "mniMultiCol", "多栏账", 208, false, false},
    {"mniAccountBook", "mniAllClass", "总分类账", 209, false, false},
    {"mniAccountBook", "mniSubjectGather", "科目余额表", 210, false, false},
    {"mniAccountBook", "mniSubjectSumTab", "科目汇总表", 210, false, false},
    {"mniAccountBook", "mniBalanceSheet", "试算平衡表", 211, false, false},
    {"mniAccountBook", "mniPrintBook", "打印账务报表", 246, true, false},
    {"mniAccountBook", "mniVoucherLoopPrint", "凭证连续打印", 232, false, false},
    {"N2", "N11", "部门科目账", 102, false, false},
    {"N2", "N12", "科目部门账", 102, false, false},
    {"N2", "N18", "部门三栏账", 102, false, false},
    {"N2", "N20", "部门多栏账", 102, false, false},
    {"N2", "N21", "部门科目分析", 102, false, true},
    {"N5", "N22", "职员科目账", 102, false, false},
    {"N5", "N28", "科目职员账", 102, false, false},
    {"N5", "N29", "职员三栏账", 102, false, false},
    {"N5", "N31", "职员多栏账", 102, false, false},
    {"N3", "N35", "客户科目账", 102, false, false},
    {"N3", "N36", "科目客户账", 102, false, false},
    {"N3", "N37", "客户三栏账", 102, false, false},
    {"N3", "N38", "客户多栏账", 102, false, false},
    {"N3", "N39", "客户余额表", 102, false, true},
    {"N4", "N40", "供应商科目账", 102, false, false},
    {"N4", "N41", "科目供应商账", 102, false, false},
    {"N4", "N43", "供应商三栏账", 102, false, false},
    {"N4", "N45", "供应商多栏账", 102, false, false},
    {"N4", "N46", "供应商余额表", 102, false, true},
    {"N10", "N47", "项目科目账", 102, false, false},
    {"N10", "N48", "科目项目账", 102, false, false},
    {"N10", "N50", "项目三栏账", 102, false, false},
    {"N10", "N51", "项目多栏账", 102, false, false},
    {"N10", "N52", "项目部门分析", 102, false, true},
    {"mnRPManage", "mniSetInitPeriod", "设置启用月份", 401, false, false},
    {"mnRPManage", "mniCashInit", "现金期初录入", 413, false, false},
    {"mnRPManage", "mniBankInit", "银行期初录入", 402, false, false},
    {"mnRPManage", "mniRPStart", "出纳账启用", 403, false, false},
    {"mnRPManage", "mniRPCashDaily", "现金日记账录入", 404, true, false},
    {"mnRPManage", "mniRPBankDaily", "银行日记账录入", 405, false, false},
    {"mnRPManage", "mniRPSettle", "出纳轧账", 411, true, false},
    {"mnRPManage", "mniChequeManage", "支票管理", 414, false, false},
    {"mnRPManage", "mniBankBillManage", "银行票据管理", 239, false, false},
    {"mnRPManage", "mniBankCheckBill", "银行对账单", 406, true, false},
    {"mnRPManage", "mniBankCheck", "银行对账", 408, false, false},
    {"mnRPManage", "mniBalanceAdjust", "余额调节表", 409, false, false},
    {"mnRPManage", "mniAccountCheck", "会计对账", 407, true, false},
    {"mnRPManage", "mniFinancingDayReport", "资金日报表", 412, false, false},
    {"mnFixAssets", "mniFixInit", "固定资产初始数据", 330, false, false},
    {"mnFixAssets", "mniFixType", "固定资产类别", 166, true, false},
    {"mnFixAssets", "mniFixMode", "固定资产增减方式", 167, false, false},
    {"mnFixAssets", "mniFixUseStatus", "固定资产使用状况", 168, false, false},
    {"mnFixAssets", "mniFixAdd", "固定资产增加", 160, true, false},
    {"mnFixAssets", "mniFixDec", "固定资产减少", 161, false, false},
    {"mnFixAssets", "mniFixChange", "固定资产变更", 485, false, false},
    {"mnFixAssets", "mniFixDevalue", "固定资产减值准备", 487, false, false},
    {"mnFixAssets", "mniWorkload", "工作量录入", 162, true, false},
    {"mnFixAssets", "mniDep", "计提折旧", 163, false, false},
    {"mnFixAssets", "mniUnDep", "反计提折旧", 164, false, false},
    {"mnFixAssets", "mniFixList", "固定资产清单", 446, true, false},
    {"mnFixAssets", "mniDepList", "固定资产折旧表", 447, false, false},
    {"mnFixAssets", "mniTotalWorkLoad", "累计工作量查询", 448, false, false},
    {"mnWageManage", "mniWageItem", "工资项目", 481, false, false},
    {"mnWageManage", "mniCaleMode", "核算方法", 481, false, false},
    {"mnWageManage", "mniTypeOfWork", "计件工种", 180, false, false},
    {"mnWageManage", "mniOrderOfWork", "计件工序", 480, false, false},
    {"mnWageManage", "mniPersonTax", "个人所得税", 482, false, false},
    {"mnWageManage", "mniBaseWage", "基本工资录入", 170, true, false},
    {"mnWageManage", "mniWageData", "工资数据录入", 172, false, false},
    {"mnWageManage", "mniPieceworkTemplate", "计件工资模板", 483, false, false},
    {"mnWageManage", "mniPieceData", "计件数据录入", 171, false, false},
    {"mniWageAllot", "mniWageAllotSet", "工资分配设置", 174, false, false},
    {"mniWageAllot", "mniWageExpenseAllot", "工资费用分配", 173, false, false},
    {"mnWageManage", "mniPayWage", "支付工资", 175, false, false},
    {"mnWageManage", "mniPrintWageList", "打印工资条", 176, true, false},
    {"mnWageManage", "mniWageList", "工资发放表", 177, false, false},
    {"mnWageManage", "mniEmpWageList", "职员工资报表", 484, false, false},
    {"mnWageManage", "mniPieceWageQuery", "计件工资查询", 178, true, false},
    {"mnWageManage", "mniOrderOfWorkQuery", "工种工序统计表", 179, false, false},
    {"mnReport", "N14", "资产负债表", 212, false, false},
    {"mnReport", "N220", "利润表", 213, false, false},
    {"N15", "N16", "现金流量代码设置", 215, false, false},
    {"N15", "N17", "现金流量初始数据", 215, false, false},
    {"N15", "N208", "现金流量数据准备", 215, false, false},
    {"N15", "N219", "现金流量表", 215, false, false},
    {"mnReport", "N49", "利润分配表", 214, false, false},
    {"mnReport", "N151", "自定义报表", 244, false, false},
    {"mnReport", "N400", "资金风险预警指标分析", 435, true, false},
    {"mnReport", "N401", "经营风险预警指标分析", 436, false, false},
    {"mnReport", "N403", "现金流量表指标分析", 437, false, false},
    {"mnReport", "N399", "资产负债表指标分析", 438, false, false},
    {"mnReport", "N398", "利润表指标分析", 439, false, false},
    {"N402", "N404", "现金流量比率", 440, false, false},
    {"N402", "N405", "盈利能力比率", 441, false, false},
    {"N402", "N406", "资产负债比率", 442, false, false},
    {"N402", "N407", "资产管理比率", 443, false, false},
    {"N402", "N408", "变现能力比率", 444, false, false},
    {"mnSystem", "N44", "退出系统", None, false, false},
    {"mnSystem", "N30", "更换用户", None, true, false},
    {"mnSystem", "N282", "修改密码", None, false, false},
    {"mnSystem", "N34", "更换账套", None, false, false},
    {"mnSystem", "N61", "界面设置", None, true, false},
    {"N75", "N90", "系统配置", 216, false, false},
    {"N75", "N26", "年终结存", 225, true, false},
    {"N75", "N93", "系统重建", 10, false, false},
    {"N75", "N301", "账套升级", 0, false, false},
    {"N75", "mniFixSet", "业务核算科目", 445, true, false},
    {"N75", "mniBaseInfoRole", "基础资料规则", 321, false, false},
    {"N75", "N342", "账套内部对账", 10, false, false},
    {"N75", "N62", "恢复出厂设置", 0, true, false},
    {"N75", "N204", "Sql查询分析器", None, false, false},
    {"N310", "N89", "登陆用户设置", 0, false, false},
    {"N310", "N335", "分组权限设置", 10, true, false},
    {"N310", "N42", "用户权限设置", 10, false, false},
    {"N7", "N174", "账套备份", 227, false, false},
    {"N7", "N175", "账套恢复", 228, false, false},
    {"as1", "N277", "导入凭证", 258, false, false},
    {"as1", "N340", "导出凭证", 259, false, false},
    {"mnSystem", "N443", "系统日志", 224, true, false},
    {"mnHelp", "N139", "查看帮助", None, false, false},
    {"mnHelp", "N56", "电子计算器", None, false, false},
    {"mnHelp", "N32", "电子日历", None, false, false},
    {"N53", "N54", "平铺窗口", None, false, false},
    {"N53", "N55", "层叠窗口", None, false, false},
    {"N53", "N57", "上一窗口", None, false, false},
    {"N53", "N58", "下一窗口", None, false, false},
    {"N53", "N60", "全部关闭", None, true, false},
    {"mnHelp", "N78", "关于信息", None, false, false},
};

// Sub-menus: their parent menu, caption, and the separator before them.
struct TExpectedSubMenu {
    // Object name of the menu one level up, which must hold this sub-menu's own action directly.
    const char* Parent;
    const char* Component;
    const char* Caption;
    // True when the entry just before the sub-menu in its parent is a separator.
    bool Separator;
};
// The caption of N15 ends in a full-width space, which is part of the expected text. Without it
// the sub-menu would have the same caption as the command N219 inside it.
const TExpectedSubMenu kSubMenus[] = {
    {"mnAccountProc", "N186", "辅助工具", true},
    {"mniAccountBook", "N2", "部门辅助核算", true},
    {"mniAccountBook", "N5", "职员辅助核算", false},
    {"mniAccountBook", "N3", "客户辅助核算", true},
    {"mniAccountBook", "N4", "供应商辅助核算", false},
    {"mniAccountBook", "N10", "项目辅助核算", true},
    {"mnWageManage", "mniWageAllot", "工资分配", true},
    {"mnReport", "N15", "现金流量表　", false},
    {"mnReport", "N402", "财务常用指标分析", false},
    {"mnSystem", "N75", "超级用户", false},
    {"mnSystem", "N310", "权限管理", false},
    {"mnSystem", "N7", "备份恢复", true},
    {"mnSystem", "as1", "数据接口", false},
    {"mnHelp", "N53", "窗口排列", true},
};

// Finds the menu that lists the action directly. findChildren goes through all levels, so nested
// menus are found as well, and passing a sub-menu's menuAction gives its parent menu. The result
// is null when no menu holds the action, as for the top-level titles, which belong to the menu
// bar.
QMenu* MenuHolding(QMainWindow& window, QAction* action)
{
    for (QMenu* menu : window.findChildren<QMenu*>())
        if (menu->actions().contains(action))
            return menu;
    return nullptr;
}

bool SeparatorBefore(QMenu& menu, QAction* action)
{
    const QList<QAction*> actions = menu.actions();
    const qsizetype index = actions.indexOf(action);
    // The test for an index above 0 covers two cases at once: indexOf gives -1 for an action that
    // is not in this menu and 0 for the first entry, which has nothing before it. An entry at
    // index 3 is judged by the one at index 2.
    return index > 0 && actions.at(index - 1)->isSeparator();
}

// A logged-in operator (no server needed: the rights check is local) and every command bound to
// an entry that counts its runs; the earlier bindings come back afterwards.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rights check reads the operator from the global data module, so the module must
        // exist before a test calls LogIn or runs a command.
        Module = std::make_unique<TDataModule1>();
        DataModule1 = Module.get();
        // An empty handler keeps refusals silent during the run; the earlier one is kept for
        // TearDown.
        savedBeep_ = SetBeepHandler([] {});
        for (const TMenuCommand& row : MainMenuCommands())
            if (!row.IsSubMenu)
                saved_.append({row.Component, SetMenuEntry(row.Component, [this, c = row.Component](const TMenuCommand&) {
                                   Ran.append(c);
                               })});
    }
    void TearDown() override
    {
        // The recording entries point to this fixture, so the saved ones must be back before it is
        // destroyed; otherwise a later run of a command would write to a dead object.
        for (const auto& [component, entry] : saved_)
            SetMenuEntry(component, entry);
        SetBeepHandler(savedBeep_);
        Module.reset();
    }

    // The tests use 00000 as the administrator, who is expected to pass with an empty rights
    // string, and 00009 as an ordinary operator, whose access depends on the manager flag and the
    // rights string.
    void LogIn(const QString& id, bool manager, const QString& rights)
    {
        Module->SetLoggedInOperator(id, "测试员", manager, rights);
    }

    std::unique_ptr<TDataModule1> Module;
    // Component names in the order their commands ran. The tests clear it before each command they
    // check, so one name in it means one run.
    QStringList Ran;

private:
    TBeepHandler savedBeep_;
    // Component name and the entry it had before SetUp, for TearDown to put back.
    QList<QPair<QString, TMenuEntry>> saved_;
};

// Builds a rights string that grants a single module. The numbers count from 1 and the string from
// 0, so module 290 sets the character at index 289. Module 0 has no place in the string and gives
// all zeros. The length of 500 covers the largest number in the table, 487; a greater module
// number than 500 would need a longer string.
QString RightsWith(int module)
{
    QString rights(500, '0');
    if (module >= 1)
        rights[module - 1] = '1';
    return rights;
}

// The refusal expected for a module. Module 0 is reserved for the administrator and module 10 for
// managers and the administrator, and both are refused under the title for errors; other numbers
// get the common text under the title for hints. The text before the bar is the title of the
// message box.
QString RefusalFor(int module)
{
    if (module == 0)
        return "错误|此项功能只有系统管理员才能使用！";
    if (module == 10)
        return "错误|此项功能只有会计主管和系统管理才能使用！";
    return "提示|对不起，您没有使用此项功能的权限！";
}

}  // namespace

TEST_F(MainMenuTest, MenuBarHoldsEveryCommandInItsPlace)
{
    QMainWindow window;
    BuildMainMenu(window);

    QStringList topTitles;
    // Joins object name and caption, so one comparison covers the names, the texts and the order
    // from left to right. Each entry of the bar is expected to have a menu.
    for (QAction* top : window.menuBar()->actions())
        topTitles << top->menu()->objectName() + "=" + top->text();
    EXPECT_EQ(topTitles, QStringList({"mnInit=基础资料", "mnAccountProc=账务处理",
                                      "mniAccountBook=账簿查询", "mnRPManage=出纳管理",
                                      "mnFixAssets=固定资产", "mnWageManage=工资管理",
                                      "mnReport=财务报表", "mnSystem=系统维护", "mnHelp=帮助"}));

    int commandRows = 0;
    // The loop below finds commands that are missing or changed, but not additional ones.
    // Comparing the counts makes a new command fail here until it gets its row in the table.
    for (const TMenuCommand& row : MainMenuCommands())
        commandRows += row.IsSubMenu ? 0 : 1;
    EXPECT_EQ(commandRows, int(std::size(kCommands)));

    for (const TExpectedCommand& expected : kCommands) {
        SCOPED_TRACE(expected.Component);
        // The search by object name goes through all levels below the window, so it says nothing
        // of the place; that is checked next through the menu that holds the action.
        QAction* action = window.findChild<QAction*>(expected.Component);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(expected.Caption));
        QMenu* menu = MenuHolding(window, action);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), expected.Menu);
        EXPECT_EQ(SeparatorBefore(*menu, action), expected.Separator);
        // This is the action's own flag, so it can be read although neither the window nor the
        // menu is ever shown.
        EXPECT_EQ(action->isVisible(), !expected.Hidden);
        // The rights number is not compared through the action but through the command table,
        // looked up by the same component name.
        const TMenuCommand* command = FindMenuCommand(expected.Component);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->Module, expected.Module);
    }
    for (const TExpectedSubMenu& expected : kSubMenus) {
        SCOPED_TRACE(expected.Component);
        auto* menu = window.findChild<QMenu*>(expected.Component);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QString::fromUtf8(expected.Caption));
        // A sub-menu appears in its parent as its menuAction, so both the parent and the separator
        // are looked up with that action and not with the menu itself.
        QMenu* parent = MenuHolding(window, menu->menuAction());
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->objectName(), expected.Parent);
        EXPECT_EQ(SeparatorBefore(*parent, menu->menuAction()), expected.Separator);
    }
}

// Triggers each command that has a rights number twice: first for an operator without rights,
// where one refusal and no run are expected, then for one who holds just what it needs, where one
// run and no message are expected. Triggering the QAction tests the connection from the menu to
// the command as well as the check.
TEST_F(MainMenuTest, EveryCheckedCommandIsRefusedWithoutItsRightAndRunsWithIt)
{
    QMainWindow window;
    BuildMainMenu(window);
    for (const TExpectedCommand& expected : kCommands) {
        // These rows have no right that could be missing; the next test covers them.
        if (expected.Module == None)
            continue;
        SCOPED_TRACE(expected.Component);
        QAction* action = window.findChild<QAction*>(expected.Component);
        ASSERT_NE(action, nullptr);

        // The string has its full length but grants nothing, so the refusal comes from the zero at
        // the module's place and not from a string that is too short.
        LogIn("00009", false, QString(500, '0'));
        {
            // A recorder of its own in each block keeps the refusal from the first round out of
            // the second.
            TMessageRecorder messages;
            Ran.clear();
            action->trigger();
            // The list must hold exactly one message, so a command that is refused twice or adds
            // another text fails too.
            EXPECT_EQ(messages.Messages, QStringList{RefusalFor(expected.Module)});
            EXPECT_TRUE(Ran.isEmpty());
        }

        // Exactly its own right lets it through: the module number is the one checked.
        if (expected.Module == 0)
            LogIn("00000", false, QString());
        else
            LogIn("00009", expected.Module == 10, RightsWith(expected.Module));
        {
            // For module 10 the operator has the manager flag as well as the tenth character set.
            // For other numbers, such as 200, the flag stays off and the one character at index
            // 199 must be enough.
            TMessageRecorder messages;
            Ran.clear();
            action->trigger();
            EXPECT_TRUE(messages.Messages.isEmpty());
            // Comparing the whole list proves that the entry behind the menu item is its own, that
            // no other command ran, and that it ran once.
            EXPECT_EQ(Ran, QStringList{expected.Component});
        }
    }
}

TEST_F(MainMenuTest, UncheckedCommandsRunForAnOperatorWithoutAnyRight)
{
    // The rights string is empty, so there is no character that could grant anything; a command
    // that gets through here was not checked.
    LogIn("00009", false, QString());
    int unchecked = 0;
    for (const TExpectedCommand& expected : kCommands) {
        if (expected.Module != None)
            continue;
        SCOPED_TRACE(expected.Component);
        ++unchecked;
        TMessageRecorder messages;
        Ran.clear();
        // Runs the command by its name without building a window, so this covers the path that
        // does not start from a menu item.
        EXPECT_TRUE(RunMenuCommand(expected.Component));
        EXPECT_TRUE(messages.Messages.isEmpty());
        EXPECT_EQ(Ran, QStringList{expected.Component});
    }
    // Guards against a loop that skips its rows unnoticed, and against a command losing its check
    // by mistake. The 16 are one in mnInit, five in mnSystem, one in N75, four in mnHelp and five
    // in N53.
    EXPECT_EQ(unchecked, 16);
}

TEST_F(MainMenuTest, UnboundCommandSaysItIsNotBuiltAndUnknownNamesAreNoCommands)
{
    // The administrator passes the check for module 200, so the message that follows can't be a
    // refusal.
    LogIn("00000", false, QString());
    // An empty entry unbinds the command. What comes back is the fixture's recording entry, which
    // is put back after the block.
    const TMenuEntry saved = SetMenuEntry("mniInputVoucher", TMenuEntry());
    {
        TMessageRecorder messages;
        // True means that the name belongs to a command, not that something was done: here the
        // operator just gets the message.
        EXPECT_TRUE(RunMenuCommand("mniInputVoucher"));
        EXPECT_EQ(messages.Messages, QStringList{"提示|该功能正在建设中"});
    }
    SetMenuEntry("mniInputVoucher", saved);

    TMessageRecorder messages;
    // For names that are no commands the result is false and nothing is shown, so the caller has
    // to deal with them. One recorder watches both calls.
    EXPECT_FALSE(RunMenuCommand("mnAccountProc"));  // a sub-menu
    EXPECT_FALSE(RunMenuCommand("mniNoSuchCommand"));
    EXPECT_TRUE(messages.Messages.isEmpty());
    EXPECT_TRUE(Ran.isEmpty());
}

// Looks up commands by caption in the brackets 《》. The caption must match as a whole apart from
// case: SQL finds the row written Sql, and 银行日记账 finds mniBankDaily, not mniRPBankDaily, whose
// caption goes on with 录入. A caption without the brackets finds nothing.
TEST_F(MainMenuTest, FramedCaptionsFindTheirCommandWhateverTheCase)
{
    const QList<QPair<QString, QString>> cases{
        {"《凭证录入》", "mniInputVoucher"},
        {"《SQL查询分析器》", "N204"},
        {"《现金流量表》", "N219"},        // the command, not the sub-menu "现金流量表　"
        {"《银行日记账》", "mniBankDaily"},
        {"《辅助工具》", ""},              // a sub-menu is no command
        {"凭证录入", ""},
        {"《不存在的功能》", ""}};
    for (const auto& [framed, component] : cases) {
        SCOPED_TRACE(framed.toStdString());
        const TMenuCommand* command = FindMenuCommandByFramedCaption(framed);
        // A failed lookup becomes a null QString, which compares equal to the empty text in the
        // table, so an empty component there means that no command is expected.
        EXPECT_EQ(command ? command->Component : QString(), component);
    }
}
