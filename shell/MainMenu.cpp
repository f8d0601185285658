/*
 * Keeps the main menu as one flat table of rows, builds the Qt menus from it and runs commands by
 * component name. The Add functions fill the table once, parents before children, and
 * BuildMainMenu walks it in that order. A menu click ends in RunMenuCommand, which finds the row,
 * checks the user's right and calls the entry bound to the same component name. Those bindings sit
 * in a separate map that starts with the service entries and changes through SetMenuEntry, so the
 * rows stay constant while a command's behaviour can be replaced at run time.
 */
#include "shell/MainMenu.h"

#include "shell/MainMenuEntries.h"
#include "shell/SystemValues.h"
#include "shell/WebNavigate.h"

#include <QAction>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Differs from module 0: a row with None skips the rights check, while a row with 0, such as N301,
// still goes through CheckUserRight with module number 0.
constexpr int None = kNoRightsCheck;

// Collects rows in call order, and that order becomes the menu order. A parent is named by its
// component string, so its Menu call has to come before the rows that sit in it.
struct TRowBuilder {
    QList<TMenuCommand> rows;

    // Leaves Module at its default, since a sub-menu is never run and so needs no rights check.
    void Menu(const char* parent, const char* caption, const char* component, bool group = false)
    {
        TMenuCommand row;
        row.Parent = QString::fromUtf8(parent);
        row.Caption = QString::fromUtf8(caption);
        row.Component = QString::fromUtf8(component);
        row.GroupStart = group;
        row.IsSubMenu = true;
        rows.append(row);
    }
    // Returns the stored row so that the caller can set the rarer flags, Hidden and
    // RefreshStartPage, on it. Use the reference at once: the next Menu or Command call appends to
    // the list and may move its rows.
    TMenuCommand& Command(const char* parent, const char* caption, const char* component,
                          int module, bool group = false)
    {
        TMenuCommand row;
        row.Parent = QString::fromUtf8(parent);
        row.Caption = QString::fromUtf8(caption);
        row.Component = QString::fromUtf8(component);
        row.Module = module;
        row.GroupStart = group;
        rows.append(row);
        return rows.last();
    }
};

// Makes the last argument readable in the tables below: the row starts a new group, with a
// separator drawn before it.
constexpr bool Group = true;

// Two rows may share a module: mniSubjectSet and mniSubjectMoney both check 319, so one right
// opens both. What tells them apart is the entry bound to each component.
void AddBasicInfoMenu(TRowBuilder& b)
{
    b.Menu("", "基础资料", "mnInit");
    b.Command("mnInit", "初始账套", "mniAccountInit", None);
    b.Command("mnInit", "会计期间", "mniPeriodSet", 290, Group);
    b.Command("mnInit", "会计科目", "mniSubjectSet", 319);
    b.Command("mnInit", "现金银行", "mniSubjectMoney", 319);
    b.Command("mnInit", "摘要类别", "mniAbstractSet", 320, Group);
    b.Command("mnInit", "结算方式", "N19", 340);
    b.Command("mnInit", "项目信息", "N23", 341);
    b.Command("mnInit", "外币资料", "N27", 342);
    b.Command("mnInit", "科目自定义项", "N24", 343);
    b.Command("mnInit", "部门资料", "mniDeptSet", 317, Group);
    b.Command("mnInit", "职员资料", "mniEmpSet", 315);
    b.Command("mnInit", "地区资料", "mniAreaSet", 318, Group);
    b.Command("mnInit", "往来单位", "mniCustSet", 313);
    b.Command("mnInit", "期初账务数据", "mniIniAccountData", 331, Group);
    b.Command("mnInit", "启用账套", "mniStartAccount", 10, Group);
}

// The nested menu N186 takes its place among the commands of mnAccountProc by where its Menu call
// stands; its own rows name N186 as parent, and N1 after them returns to the outer menu.
void AddAccountProcMenu(TRowBuilder& b)
{
    b.Menu("", "账务处理", "mnAccountProc");
    b.Command("mnAccountProc", "凭证录入", "mniInputVoucher", 200);
    b.Command("mnAccountProc", "凭证查找", "mniSearchVoucher", 201);
    b.Command("mnAccountProc", "凭证审核", "mniCheckVoucher", 202);
    b.Command("mnAccountProc", "凭证记账", "mniKeepAccounts", 203);
    b.Command("mnAccountProc", "汇兑损益", "N33", 103, Group);
    b.Command("mnAccountProc", "结转损益", "mniCloseProfitAndLoss", 204);
    // Sets the flag on the row already stored in the list. Only this command and its reverse,
    // N189, ask for the start page to be refreshed.
    b.Command("mnAccountProc", "期末结账", "mniEndClose", 205).RefreshStartPage = true;
    b.Menu("mnAccountProc", "辅助工具", "N186", Group);
    b.Command("N186", "反审核", "N187", 218);
    b.Command("N186", "反记账", "N188", 219);
    b.Command("N186", "反结账", "N189", 220).RefreshStartPage = true;
    b.Command("N186", "自动编号", "N225", 240, Group);
    b.Command("mnAccountProc", "凭证草稿", "N1", 415);
}

// One auxiliary-book sub-menu: its commands all check module 102.
void AddAuxiliaryBooks(TRowBuilder& b, const char* caption, const char* component, bool group,
                       const QList<QPair<const char*, const char*>>& books,
                       const char* hiddenComponent = nullptr)
{
    // The component passed in is both this sub-menu's own name and the parent name of the book
    // rows below.
    b.Menu("mniAccountBook", caption, component, group);
    for (const auto& [bookCaption, bookComponent] : books) {
        TMenuCommand& row = b.Command(component, bookCaption, bookComponent, 102);
        // At most one book of the list is hidden. With a null hiddenComponent the test stops
        // before qstrcmp and every book stays visible. For N2, "N21" matches only its last row, so
        // that action is created but not shown, while RunMenuCommand("N21") still works.
        row.Hidden = hiddenComponent && qstrcmp(bookComponent, hiddenComponent) == 0;
    }
}

// The cash and bank journals share module 206, and mniSubjectGather and mniSubjectSumTab share
// 210. The five auxiliary sub-menus hang under this menu, so they must be added after its Menu
// row.
void AddBookMenu(TRowBuilder& b)
{
    b.Menu("", "账簿查询", "mniAccountBook");
    b.Command("mniAccountBook", "现金日记账", "mniCashDaily", 206);
    b.Command("mniAccountBook", "银行日记账", "mniBankDaily", 206);
    b.Command("mniAccountBook", "明细分类账", "mniDetailClass", 207, Group);
    b.Command("mniAccountBook", "多栏账", "mniMultiCol", 208);
    b.Command("mniAccountBook", "总分类账", "mniAllClass", 209);
    b.Command("mniAccountBook", "科目余额表", "mniSubjectGather", 210);
    b.Command("mniAccountBook", "科目汇总表", "mniSubjectSumTab", 210);
    b.Command("mniAccountBook", "试算平衡表", "mniBalanceSheet", 211);
    b.Command("mniAccountBook", "打印账务报表", "mniPrintBook", 246, Group);
    b.Command("mniAccountBook", "凭证连续打印", "mniVoucherLoopPrint", 232);
    AddAuxiliaryBooks(b, "部门辅助核算", "N2", Group,
                      {{"部门科目账", "N11"}, {"科目部门账", "N12"}, {"部门三栏账", "N18"},
                       {"部门多栏账", "N20"}, {"部门科目分析", "N21"}},
                      "N21");
    AddAuxiliaryBooks(b, "职员辅助核算", "N5", false,
                      {{"职员科目账", "N22"}, {"科目职员账", "N28"}, {"职员三栏账", "N29"},
                       {"职员多栏账", "N31"}});
    AddAuxiliaryBooks(b, "客户辅助核算", "N3", Group,
                      {{"客户科目账", "N35"}, {"科目客户账", "N36"}, {"客户三栏账", "N37"},
                       {"客户多栏账", "N38"}, {"客户余额表", "N39"}},
                      "N39");
    AddAuxiliaryBooks(b, "供应商辅助核算", "N4", false,
                      {{"供应商科目账", "N40"}, {"科目供应商账", "N41"}, {"供应商三栏账", "N43"},
                       {"供应商多栏账", "N45"}, {"供应商余额表", "N46"}},
                      "N46");
    AddAuxiliaryBooks(b, "项目辅助核算", "N10", Group,
                      {{"项目科目账", "N47"}, {"科目项目账", "N48"}, {"项目三栏账", "N50"},
                       {"项目多栏账", "N51"}, {"项目部门分析", "N52"}},
                      "N52");
}

void AddCashierMenu(TRowBuilder& b)
{
    b.Menu("", "出纳管理", "mnRPManage");
    b.Command("mnRPManage", "设置启用月份", "mniSetInitPeriod", 401);
    b.Command("mnRPManage", "现金期初录入", "mniCashInit", 413);
    b.Command("mnRPManage", "银行期初录入", "mniBankInit", 402);
    b.Command("mnRPManage", "出纳账启用", "mniRPStart", 403);
    b.Command("mnRPManage", "现金日记账录入", "mniRPCashDaily", 404, Group);
    b.Command("mnRPManage", "银行日记账录入", "mniRPBankDaily", 405);
    b.Command("mnRPManage", "出纳轧账", "mniRPSettle", 411, Group);
    b.Command("mnRPManage", "支票管理", "mniChequeManage", 414);
    b.Command("mnRPManage", "银行票据管理", "mniBankBillManage", 239);
    b.Command("mnRPManage", "银行对账单", "mniBankCheckBill", 406, Group);
    b.Command("mnRPManage", "银行对账", "mniBankCheck", 408);
    b.Command("mnRPManage", "余额调节表", "mniBalanceAdjust", 409);
    b.Command("mnRPManage", "会计对账", "mniAccountCheck", 407, Group);
    b.Command("mnRPManage", "资金日报表", "mniFinancingDayReport", 412);
}

void AddFixedAssetsMenu(TRowBuilder& b)
{
    b.Menu("", "固定资产", "mnFixAssets");
    b.Command("mnFixAssets", "固定资产初始数据", "mniFixInit", 330);
    b.Command("mnFixAssets", "固定资产类别", "mniFixType", 166, Group);
    b.Command("mnFixAssets", "固定资产增减方式", "mniFixMode", 167);
    b.Command("mnFixAssets", "固定资产使用状况", "mniFixUseStatus", 168);
    b.Command("mnFixAssets", "固定资产增加", "mniFixAdd", 160, Group);
    b.Command("mnFixAssets", "固定资产减少", "mniFixDec", 161);
    b.Command("mnFixAssets", "固定资产变更", "mniFixChange", 485);
    b.Command("mnFixAssets", "固定资产减值准备", "mniFixDevalue", 487);
    b.Command("mnFixAssets", "工作量录入", "mniWorkload", 162, Group);
    b.Command("mnFixAssets", "计提折旧", "mniDep", 163);
    b.Command("mnFixAssets", "反计提折旧", "mniUnDep", 164);
    b.Command("mnFixAssets", "固定资产清单", "mniFixList", 446, Group);
    b.Command("mnFixAssets", "固定资产折旧表", "mniDepList", 447);
    b.Command("mnFixAssets", "累计工作量查询", "mniTotalWorkLoad", 448);
}

// mniWageItem and mniCaleMode both check module 481. The two allotment commands sit one level down
// in mniWageAllot, and mniPayWage follows that sub-menu in the outer one.
void AddWageMenu(TRowBuilder& b)
{
    b.Menu("", "工资管理", "mnWageManage");
    b.Command("mnWageManage", "工资项目", "mniWageItem", 481);
    b.Command("mnWageManage", "核算方法", "mniCaleMode", 481);
    b.Command("mnWageManage", "计件工种", "mniTypeOfWork", 180);
    b.Command("mnWageManage", "计件工序", "mniOrderOfWork", 480);
    b.Command("mnWageManage", "个人所得税", "mniPersonTax", 482);
    b.Command("mnWageManage", "基本工资录入", "mniBaseWage", 170, Group);
    b.Command("mnWageManage", "工资数据录入", "mniWageData", 172);
    b.Command("mnWageManage", "计件工资模板", "mniPieceworkTemplate", 483);
    b.Command("mnWageManage", "计件数据录入", "mniPieceData", 171);
    b.Menu("mnWageManage", "工资分配", "mniWageAllot", Group);
    b.Command("mniWageAllot", "工资分配设置", "mniWageAllotSet", 174);
    b.Command("mniWageAllot", "工资费用分配", "mniWageExpenseAllot", 173);
    b.Command("mnWageManage", "支付工资", "mniPayWage", 175);
    b.Command("mnWageManage", "打印工资条", "mniPrintWageList", 176, Group);
    b.Command("mnWageManage", "工资发放表", "mniWageList", 177);
    b.Command("mnWageManage", "职员工资报表", "mniEmpWageList", 484);
    b.Command("mnWageManage", "计件工资查询", "mniPieceWageQuery", 178, Group);
    b.Command("mnWageManage", "工种工序统计表", "mniOrderOfWorkQuery", 179);
}

void AddReportMenu(TRowBuilder& b)
{
    b.Menu("", "财务报表", "mnReport");
    b.Command("mnReport", "资产负债表", "N14", 212);
    b.Command("mnReport", "利润表", "N220", 213);
    // This caption ends in a full-width space, so it differs from that of the command N219 inside
    // it. A lookup of "《现金流量表》" finds N219, as sub-menus are skipped there.
    b.Menu("mnReport", "现金流量表　", "N15");
    b.Command("N15", "现金流量代码设置", "N16", 215);
    b.Command("N15", "现金流量初始数据", "N17", 215);
    b.Command("N15", "现金流量数据准备", "N208", 215);
    b.Command("N15", "现金流量表", "N219", 215);
    b.Command("mnReport", "利润分配表", "N49", 214);
    b.Command("mnReport", "自定义报表", "N151", 244);
    b.Command("mnReport", "资金风险预警指标分析", "N400", 435, Group);
    b.Command("mnReport", "经营风险预警指标分析", "N401", 436);
    b.Command("mnReport", "现金流量表指标分析", "N403", 437);
    b.Command("mnReport", "资产负债表指标分析", "N399", 438);
    b.Command("mnReport", "利润表指标分析", "N398", 439);
    b.Menu("mnReport", "财务常用指标分析", "N402");
    b.Command("N402", "现金流量比率", "N404", 440);
    b.Command("N402", "盈利能力比率", "N405", 441);
    b.Command("N402", "资产负债比率", "N406", 442);
    b.Command("N402", "资产管理比率", "N407", 443);
    b.Command("N402", "变现能力比率", "N408", 444);
}

// Modules vary here: N44 and its neighbours use None and run for every user, N301, N62 and N89
// check module 0, and N93, N342, N335 and N42 share module 10.
void AddSystemMenu(TRowBuilder& b)
{
    b.Menu("", "系统维护", "mnSystem");
    b.Command("mnSystem", "退出系统", "N44", None);
    b.Command("mnSystem", "更换用户", "N30", None, Group);
    b.Command("mnSystem", "修改密码", "N282", None);
    b.Command("mnSystem", "更换账套", "N34", None);
    b.Command("mnSystem", "界面设置", "N61", None, Group);
    b.Menu("mnSystem", "超级用户", "N75");
    b.Command("N75", "系统配置", "N90", 216);
    b.Command("N75", "年终结存", "N26", 225, Group);
    b.Command("N75", "系统重建", "N93", 10);
    b.Command("N75", "账套升级", "N301", 0);
    b.Command("N75", "业务核算科目", "mniFixSet", 445, Group);
    b.Command("N75", "基础资料规则", "mniBaseInfoRole", 321);
    b.Command("N75", "账套内部对账", "N342", 10);
    b.Command("N75", "恢复出厂设置", "N62", 0, Group);
    b.Command("N75", "Sql查询分析器", "N204", None);
    b.Menu("mnSystem", "权限管理", "N310");
    b.Command("N310", "登陆用户设置", "N89", 0);
    b.Command("N310", "分组权限设置", "N335", 10, Group);
    b.Command("N310", "用户权限设置", "N42", 10);
    b.Menu("mnSystem", "备份恢复", "N7", Group);
    b.Command("N7", "账套备份", "N174", 227);
    b.Command("N7", "账套恢复", "N175", 228);
    b.Menu("mnSystem", "数据接口", "as1");
    b.Command("as1", "导入凭证", "N277", 258);
    b.Command("as1", "导出凭证", "N340", 259);
    b.Command("mnSystem", "系统日志", "N443", 224, Group);
}

// Every command in this menu uses None, so help and window arrangement need no right.
void AddHelpMenu(TRowBuilder& b)
{
    b.Menu("", "帮助", "mnHelp");
    b.Command("mnHelp", "查看帮助", "N139", None);
    b.Command("mnHelp", "电子计算器", "N56", None);
    b.Command("mnHelp", "电子日历", "N32", None);
    b.Menu("mnHelp", "窗口排列", "N53", Group);
    b.Command("N53", "平铺窗口", "N54", None);
    b.Command("N53", "层叠窗口", "N55", None);
    b.Command("N53", "上一窗口", "N57", None);
    b.Command("N53", "下一窗口", "N58", None);
    b.Command("N53", "全部关闭", "N60", None, Group);
    b.Command("mnHelp", "关于信息", "N78", None);
}

// The order of these calls is the order of the top-level menus in the menu bar, from left to
// right.
QList<TMenuCommand> BuildRows()
{
    TRowBuilder b;
    AddBasicInfoMenu(b);
    AddAccountProcMenu(b);
    AddBookMenu(b);
    AddCashierMenu(b);
    AddFixedAssetsMenu(b);
    AddWageMenu(b);
    AddReportMenu(b);
    AddSystemMenu(b);
    AddHelpMenu(b);
    return b.rows;
}

// Filled from the service entries on first use, by whichever function asks first. An early
// SetMenuEntry therefore replaces a default that is already there, and no later step puts the
// default back over it.
QHash<QString, TMenuEntry>& Entries()
{
    static QHash<QString, TMenuEntry> entries = ServiceMenuEntries();
    return entries;
}

}  // namespace

// Built on the first call and never changed afterwards, so pointers to its rows, as the two Find
// functions return, stay valid until the program's static objects are destroyed.
const QList<TMenuCommand>& MainMenuCommands()
{
    static const QList<TMenuCommand> rows = BuildRows();
    return rows;
}

// A linear search with an exact, case-sensitive match. "mniDep" gives its row; "mnInit" gives null
// because that row is a sub-menu.
const TMenuCommand* FindMenuCommand(const QString& component)
{
    for (const TMenuCommand& row : MainMenuCommands())
        if (!row.IsSubMenu && row.Component == component)
            return &row;
    return nullptr;
}

const TMenuCommand* FindMenuCommandByFramedCaption(const QString& framedCaption)
{
    // Both sides go to upper case, so Latin letters match in either case: "《SQL查询分析器》" finds N204,
    // whose caption is written "Sql查询分析器". The frame marks are part of the comparison, so a bare
    // caption finds nothing.
    const QString wanted = framedCaption.toUpper();
    for (const TMenuCommand& row : MainMenuCommands()) {
        if (row.IsSubMenu)
            continue;
        const QString framed = QStringLiteral("《") + row.Caption + QStringLiteral("》");
        if (framed.toUpper() == wanted)
            return &row;
    }
    return nullptr;
}

// Call it once per window: each call appends a full set of menus and actions to the bar.
void BuildMainMenu(QMainWindow& window)
{
    QMenuBar* bar = window.menuBar();
    // Maps each sub-menu's component to its QMenu, so that one pass over the rows is enough to
    // resolve parents at any depth.
    QHash<QString, QMenu*> menus;
    for (const TMenuCommand& row : MainMenuCommands()) {
        // Null for the empty parent of a top-level row, which then goes straight into the menu
        // bar. A command row needs a parent found here, as it is added to that menu without a
        // test.
        QMenu* parent = menus.value(row.Parent);
        if (parent && row.GroupStart)
            parent->addSeparator();
        if (row.IsSubMenu) {
            QMenu* menu = parent ? parent->addMenu(row.Caption) : bar->addMenu(row.Caption);
            menu->setObjectName(row.Component);
            menus.insert(row.Component, menu);
            continue;
        }
        auto* action = new QAction(row.Caption, &window);
        action->setObjectName(row.Component);
        action->setVisible(!row.Hidden);
        // The action keeps its own copy of the name and looks the row and entry up at each click,
        // so an entry bound after the menu was built takes effect without rebuilding it.
        const QString component = row.Component;
        QObject::connect(action, &QAction::triggered, &window,
                         [component] { RunMenuCommand(component); });
        parent->addAction(action);
    }
}

// take removes the old binding and yields an empty entry if there was none. Passing the returned
// value back later therefore restores the former state in both cases, bound or unbound.
TMenuEntry SetMenuEntry(const QString& component, TMenuEntry entry)
{
    TMenuEntry previous = Entries().take(component);
    if (entry)
        Entries().insert(component, std::move(entry));
    return previous;
}

// Looks only at the bindings, not at the menu rows, so it can be true for a name that is no
// command if somebody bound one.
bool HasMenuEntry(const QString& component)
{
    return bool(Entries().value(component));
}

bool RunMenuCommand(const QString& component)
{
    const TMenuCommand* command = FindMenuCommand(component);
    // False means only that the name is unknown. A refused right and a command without an entry
    // both count as handled and return true.
    if (!command)
        return false;
    // The sentinel is tested first, so CheckUserRight never receives -1 from here.
    if (command->Module != kNoRightsCheck && !CheckUserRight(command->Module, true))
        return true;
    // Copied: an entry may rebind commands while it runs.
    const TMenuEntry entry = Entries().value(component);
    if (entry)
        entry(*command);
    else
        ShowUnderConstruction();
    // Reached after the entry has returned, so the start page reads what the command left behind.
    // It is posted even if the entry was missing or the user cancelled inside it, but not after a
    // refused right.
    if (command->RefreshStartPage)
        PostStartPageMessage(WM_NAVIGATE_REFRESH);
    return true;
}
