/*
 * Fills the demo's fixed-asset register from two constant tables of cards. The entry point builds
 * a temporary object holding one ledger and one asset engine over the caller's connection. It
 * first creates the categories, modes and use states, keeping their new ids by name, and then
 * turns each table row into a card that looks those ids up. Opening cards are saved as they stand,
 * while additions first get a voucher whose code goes onto the card. Accounts and departments are
 * found by code and must exist already.
 */
#include "server/accountset/DemoFixedAssets.h"

#include "platform/RecordIds.h"
#include "server/ledger/FixedAssets.h"
#include "server/ledger/Ledger.h"
#include "server/storage/Statement.h"

#include <QHash>
#include <stdexcept>

namespace {

struct TDemoCard {
    const char* Code;
    const char* Name;
    const char* Category;
    const char* Department;  // its code
    const char* Date;
    double Cost, Depreciation, ResidualRate;
    const char* Method;
    // Months of life and months already depreciated, except under the workload method, where both
    // are counted in Unit: GD003 has 200,000 公里 in all and 40,000 done. The table keeps
    // Depreciation in step with Done: GD001 gives (200,000 - 10,000) / 228 * 48 = 40,000.
    int Life, Done;
    const char* Unit;  // the workload method's
    const char* ExpenseAccount;
    const char* Place;
    TAssetEquipment Equipment;
    const char* State = "在用";
    bool TakesDepreciation = true;
};

// The opening cards add up to the opening balances of 1601 (320,000.00) and 1602 (64,000.00).
const TDemoCard kOpeningCards[] = {
    {"GD001", "综合办公楼", "房屋及建筑物", "01", "2022-01-01", 200000, 40000, 5, "平均年限法", 228, 48, "",
     "560205", "文三路168号", {"中央空调", "KFR-120", "套", 1, 18000, "2022-01-01", "随楼交付"}},
    {"GD002", "数控加工中心", "机器设备", "05", "2025-01-01", 60000, 12000, 5, "双倍余额递减法", 120, 12, "",
     "4101", "仓储部一号库", {"刀库", "BT40-24", "套", 1, 6000, "2025-01-01", ""}},
    {"GD003", "厢式货车", "运输设备", "04", "2024-06-01", 40000, 8000, 0, "工作量法", 200000, 40000, "公里",
     "560105", "公司车库", {"车载导航", "GPS-7", "台", 1, 1200, "2024-06-01", ""}},
    {"GD004", "财务服务器", "电子设备", "02", "2025-05-01", 20000, 4000, 10, "年数总和法", 60, 8, "",
     "560205", "机房", {"不间断电源", "UPS-3K", "台", 2, 3000, "2025-05-01", "双机"}},
};

// The additions of the year: February's laptop; a second-hand copier bought in January with its
// months all done, which February's decrease retires; and a standby generator kept unused, which
// takes no depreciation.
const TDemoCard kAdditions[] = {
    {"GD005", "笔记本电脑", "电子设备", "02", "2026-02-10", 8000, 0, 5, "平均年限法", 36, 0, "", "560205", "财务部",
     {"扩展坞", "USB-C", "个", 1, 600, "2026-02-10", ""}},
    {"GD006", "旧复印机", "办公设备", "02", "2026-01-15", 3000, 2850, 5, "平均年限法", 60, 60, "", "560205", "财务部",
     {"纸盒", "A4", "个", 2, 200, "2026-01-15", ""}},
    {"GD007", "备用发电机", "机器设备", "05", "2026-02-05", 12000, 0, 5, "平均年限法", 120, 0, "", "4101",
     "仓储部一号库", {"蓄电池", "12V-200AH", "块", 2, 1600, "2026-02-05", ""}, "未使用", false},
};

class TDemoAssets {
public:
    // Members are initialised in the order of their declaration, so Ledger must stay declared
    // before Assets, which is built from it.
    explicit TDemoAssets(sqlite3* db) : Db(db), Ledger(db, QString(kAdministratorId)), Assets(Ledger) {}

    void Write(bool withAddition)
    {
        for (const char* name : {"房屋及建筑物", "机器设备", "运输设备", "电子设备", "办公设备"})
            Items.insert(name, Assets.AddItem(u'C', {QString::fromUtf8(name), 0, {}}));
        const std::pair<const char*, const char*> additions[] = {
            {"购入", "2241"}, {"投资者投入", "3001"}, {"接受捐赠", "5301"}, {"在建工程转入", "1604"}};
        for (const auto& [name, account] : additions)
            Items.insert(name, Assets.AddItem(u'A', {QString::fromUtf8(name), 0, AccountOf(account)}));
        for (const char* name : {"出售", "报废", "盘亏", "投资转出"})
            Items.insert(name, Assets.AddItem(u'A', {QString::fromUtf8(name), 1, {}}));
        // Here the number says whether the state goes without depreciation. A card carries its own
        // flag as well, so GD007 sets both the state 未使用 and TakesDepreciation false.
        const std::pair<const char*, int> states[] = {{"在用", 0}, {"未使用", 1}, {"不需用", 1}};
        for (const auto& [name, notDepreciated] : states)
            Items.insert(name, Assets.AddItem(u'U', {QString::fromUtf8(name), notDepreciated, {}}));

        for (const TDemoCard& card : kOpeningCards)
            Save(card, true);
        if (withAddition)
            for (const TDemoCard& card : kAdditions)
                Save(card, false);
    }

private:
    QString AccountOf(const char* code) const
    {
        TStatement select(Db, "SELECT SelfID FROM AAAAAGE WHERE CodeName = ?");
        select.Bind(QString::fromLatin1(code));
        if (!select.Step())
            throw std::runtime_error(std::string("The demo's assets name the unknown account ") + code);
        return select.Text(0);
    }

    // Both ids are needed: the card takes the integer IndexID, the voucher the text SelfID.
    std::pair<int, QString> Department(const char* code) const
    {
        TStatement select(Db, "SELECT IndexID, SelfID FROM AAAAABS WHERE CodeName = ?");
        select.Bind(QString::fromLatin1(code));
        if (!select.Step())
            throw std::runtime_error(std::string("The demo's assets name the unknown department ") + code);
        return {int(select.Integer(0)), select.Text(1)};
    }

    void Save(const TDemoCard& demo, bool opening)
    {
        const auto [departmentId, departmentSelfId] = Department(demo.Department);
        TAssetCard card;
        card.CodeName = QString::fromLatin1(demo.Code);
        card.LongName = QString::fromUtf8(demo.Name);
        card.Date = QString::fromLatin1(demo.Date);
        // value() gives 0 for a name that Write has not inserted, with no error, so the card
        // tables must spell categories and states exactly as Write does.
        card.FixTypeID = Items.value(demo.Category);
        card.DepartmentID = departmentId;
        card.Addminus = Items.value("购入");
        card.StateID = Items.value(demo.State);
        card.TakesDepreciation = demo.TakesDepreciation;
        card.OriTotal = demo.Cost;
        card.Hisdep = demo.Depreciation;
        // For GD006 the net value is 3,000 - 2,850 = 150, and the residual value at 5 percent is
        // 3,000 * 5 / 100 = 150 too, so nothing is left to depreciate.
        card.Netvalue = demo.Cost - demo.Depreciation;
        card.Pvalrate = demo.ResidualRate;
        card.Pvalue = demo.Cost * demo.ResidualRate / 100;
        card.Deptype = QString::fromUtf8(demo.Method);
        card.Pmonth = demo.Life;
        card.Amonth = demo.Done;
        card.Gunite = QString::fromUtf8(demo.Unit);
        card.Depatypeid = AccountOf(demo.ExpenseAccount);
        card.Stockplace = QString::fromUtf8(demo.Place);
        card.Opening = opening;
        // An opening card's cost is already inside the opening balances, so a voucher would count
        // it twice. An addition's voucher has to be made before the card is saved, because the
        // card stores its code.
        if (!opening) {
            TAdditionVoucher voucher;
            voucher.Date = card.Date;
            voucher.MakerId = Ledger.Operator().Id;
            voucher.OriTotal = card.OriTotal;
            voucher.Hisdep = card.Hisdep;
            voucher.AssetName = card.LongName;
            voucher.DepartmentSelfID = departmentSelfId;
            voucher.ModeID = card.Addminus;
            card.AcountCode = Assets.MakeAdditionVoucher(voucher);
        }
        const int billId = Assets.SaveCard(card);
        Assets.AddEquipment(billId, demo.Equipment);
    }

    sqlite3* Db;
    TLedger Ledger;
    TFixedAssets Assets;
    QHash<QString, int> Items;
};

}  // namespace

void WriteDemoFixedAssets(sqlite3* db, bool withAddition)
{
    TDemoAssets(db).Write(withAddition);
}
