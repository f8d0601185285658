/*
 * Describes the tables of an account set as data and turns the descriptions into the SQL that
 * creates and upgrades such a database. BuildTables fills the list once through short column
 * helpers; the functions for CREATE TABLE and for the rounding triggers read that list, and
 * FirstMigration joins their output with the indexes and the view. AccountSetMigrations puts this
 * script first and the steps declared in other headers after it, in a fixed order. The SQL names a
 * collation SQLSRV and a function QUILLROUND that SQLite does not have built in, so a connection
 * must have both registered before it uses these tables.
 */
#include "server/schema/AccountSetTables.h"
#include "server/schema/VoucherSideTables.h"
#include "server/schema/WorkLogTable.h"
#include "server/schema/BasicRecordIndexes.h"
#include "server/schema/ItemIndexes.h"
#include "server/schema/OpeningColumns.h"
#include "server/schema/MultiColumnBookTables.h"
#include "server/schema/CashierGuards.h"
#include "server/schema/WriteGuards.h"
#include "server/schema/ReportFigureGuards.h"
#include "server/schema/CashFlowDayTotals.h"
#include "server/schema/FixedAssetTables.h"
#include "server/schema/WorkRateTables.h"
#include "server/schema/WageRecordIndex.h"
#include "server/schema/WageYearTotals.h"
#include "server/schema/ReportListRecords.h"
#include "server/schema/FixedAssetChangeTables.h"
#include "server/schema/FixedAssetRunTables.h"
#include "server/schema/PayrollBillTables.h"
#include "server/schema/OperatorRightsGuards.h"
#include "server/schema/ReportCheckGuards.h"
#include "server/schema/CashFlowLockHolder.h"
#include "server/schema/ChequeGuards.h"
#include "server/schema/AllocationSettingsGuards.h"
#include "server/schema/BankBillTables.h"
#include "server/schema/FinancialAnalysisTables.h"

#include <cstdio>

namespace {

// Base of the one-letter helpers below. The size counts for text only. The default is SQL text, so
// a string brings its own quotes ("'d'") while a number stands bare ("1"); an empty default is
// filled in by ColumnSql with '' or 0.
ColumnDef Column(const char* name, ColumnKind kind, int size = 0, bool nullable = false,
                 const char* defaultValue = "")
{
    return ColumnDef{name, kind, size, nullable, defaultValue};
}
ColumnDef T(const char* name, int size) { return Column(name, ColumnKind::Text, size); }
ColumnDef TNull(const char* name, int size) { return Column(name, ColumnKind::Text, size, true); }
ColumnDef TDefault(const char* name, int size, const char* value)
{
    return Column(name, ColumnKind::Text, size, false, value);
}
ColumnDef I(const char* name) { return Column(name, ColumnKind::Integer); }
ColumnDef IDefault(const char* name, const char* value)
{
    return Column(name, ColumnKind::Integer, 0, false, value);
}
ColumnDef B(const char* name) { return Column(name, ColumnKind::Bit); }
ColumnDef R(const char* name) { return Column(name, ColumnKind::Real); }
ColumnDef RNull(const char* name) { return Column(name, ColumnKind::Real, 0, true); }
ColumnDef A(const char* name) { return Column(name, ColumnKind::Amount); }
ColumnDef ANull(const char* name) { return Column(name, ColumnKind::Amount, 0, true); }
ColumnDef Q(const char* name) { return Column(name, ColumnKind::Quantity); }
ColumnDef P(const char* name) { return Column(name, ColumnKind::Price); }
ColumnDef Id(const char* name) { return Column(name, ColumnKind::Identity); }

using Columns = std::vector<ColumnDef>;

// The left list is taken by value and grown, so the operands of a chain stay as they were. Column
// order is kept and becomes the order in the table.
Columns operator+(Columns left, const Columns& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// prefix + first … prefix + last, numbers padded to width digits.
Columns Numbered(const char* prefix, int first, int last, ColumnDef pattern, int width = 1)
{
    Columns columns;
    char name[64];
    for (int n = first; n <= last; ++n) {
        std::snprintf(name, sizeof name, "%s%0*d", prefix, width, n);
        // Only the name changes from turn to turn; kind, size and default are the pattern's.
        // Numbered("Debit", 1, 12, A(""), 2) gives Debit01 to Debit12, while the default width of
        // 1 gives CustomItem1 to CustomItem10 without padding.
        pattern.name = name;
        columns.push_back(pattern);
    }
    return columns;
}

// Cell columns A … Z of the report tables.
Columns Letters(int size)
{
    Columns columns;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        columns.push_back(Column(std::string(1, letter).c_str(), ColumnKind::Text, size));
    return columns;
}

// The fields every basic-information tree shares.
Columns TreeFields(int codeSize, int longSize, int shortSize)
{
    // A row inserted without a ParentID hangs under node 00000. Trees append their own fields
    // after these eleven, so a field added here moves the position of every later column in each
    // tree.
    return {
        T("SelfID", 50),
        TDefault("ParentID", 50, "'00000'"),
        T("CodeName", codeSize),
        T("LongName", longSize),
        T("ShortName", shortSize),
        T("Bopomofo", 30),
        T("Memo", 256),
        I("NodeSum"),
        I("NodeIndex"),
        I("IndexID"),
        I("deleted"),
    };
}

// SelfID is text, so it does not replace SQLite's rowid, which the rounding triggers use to find
// the row. This vector is filled during static initialization: AccountSetTables must not be called
// from another file's static initializer, where it could still be empty.
const std::vector<std::string> kTreeKey = {"PRIMARY KEY ([SelfID])"};

// One shape for three tables that differ in the name of their key and in the three check columns
// of the bank ones. The view AAAACBK reads Period, KeepAcntDate and AccountID from all three, so
// those names have to stay common to them.
Columns JournalColumns(const char* key, bool bank)
{
    Columns columns = {
        Id(key),
        I("Period"),
        T("KeepAcntDate", 10),
        I("SerialNo"),
        I("BillID"),
        T("AccountID", 50),
        T("OtherATypeID", 255),
        T("PersonID", 50),
        T("Summary", 100),
        A("DebitTotal"),
        A("LendTotal"),
        T("SettlementType", 50),
        T("SettlementNo", 30),
        T("SettlementDate", 10),
    };
    if (bank)
        columns = columns + Columns{I("IsCheck"), T("IsAutoCheck", 2), T("CheckDate", 10)};
    return columns;
}

// A change here alters the text of the first migration and of the rounding triggers built by table
// name. The CREATE TABLE statements have no IF NOT EXISTS, so that script runs once per database:
// a set already past it gets a new column only through a later migration.
std::vector<TableDef> BuildTables()
{
    std::vector<TableDef> tables;
    // A table with an Id column passes no constraint, because that column is already the primary
    // key; a second one would make SQLite reject the table.
    auto add = [&](const char* name, Columns columns, std::vector<std::string> constraints = {}) {
        tables.push_back({name, std::move(columns), std::move(constraints)});
    };

    // Basic-information trees.
    add("AAAAAAJ", TreeFields(26, 60, 30), kTreeKey);
    add("AAAAABS", TreeFields(26, 50, 30), kTreeKey);
    add("AAAAABY",
        TreeFields(26, 60, 30)
            + Columns{I("isClient"), IDefault("prepPrice", "1"), T("TaxNumber", 50), T("AreaID", 50),
                      T("BankAcount", 50), T("Address", 100), T("Telephone", 60), T("Faxes", 30),
                      T("Postalcode", 50), T("Linkman", 50), T("MovePhone", 30), T("EMail", 60),
                      T("HTTP", 100), ANull("ReceiveSumTo"), ANull("PayableSumTo")},
        kTreeKey);
    add("AAAAADG",
        TreeFields(26, 60, 30)
            + Columns{T("BranchID", 50), T("Telephone", 20), T("Address", 20), T("Birthday", 10),
                      A("ReceiveUpLimit"), A("Emolument"), IDefault("Incumbency", "1"), I("OrderNo"),
                      I("NodeCount"), T("Sex", 4), T("Learning", 20), T("WorkDate", 10),
                      RNull("SaleBounty"), T("MovePhone", 30), T("EMail", 60),
                      T("IdentityNumber", 30)},
        kTreeKey);
    // With 87 columns this is far wider than the 32 that WideTableRoundingTriggersSql puts in its
    // first group. Total00, DebitTTL00 and LendTTL00 are columns 30 to 32 and the other amounts
    // follow, so a column inserted before them pushes amounts from the first trigger into the
    // second.
    add("AAAAAGE",
        TreeFields(30, 100, 50)
            + Columns{I("NodeCount"), TDefault("Direction", 1, "'d'"), I("SYSROW"), B("ForRetail"),
                      I("CheckMoneySpare"), B("CheckDep"), B("CheckBType"), B("CheckEType"),
                      B("CheckClient"), B("CheckMType"), B("CheckJType"), B("CheckQty"),
                      T("CheckMtypeID", 50), B("CheckWaiBi"), I("CheckWaiBiID"), I("foreignRateID"),
                      T("QtyUnit", 10),
                      TDefault("CustomItemSelect", 30, "'000000000000000000000000000000'"),
                      A("Total00"), A("DebitTTL00"), A("LendTTL00"), A("Debit00"), A("Lend00"),
                      A("DebitLend")}
            + Numbered("Debit", 1, 12, A(""), 2) + Numbered("Lend", 1, 12, A(""), 2)
            + Numbered("DebitTTL", 1, 12, A(""), 2) + Numbered("LendTTL", 1, 12, A(""), 2)
            + Columns{A("DebitTTL"), A("LendTTL"), A("Debit"), A("Lend")},
        kTreeKey);
    add("AAAAAIJ",
        TreeFields(48, 50, 30) + Columns{I("OrderNo"), T("FzRen", 50), TDefault("ZbLeiXing", 1, "'1'")},
        kTreeKey);
    add("AAAAAIK", TreeFields(30, 50, 30), kTreeKey);

    // Inventory bills of the linked product (kept empty here) and their types.
    add("AAAAABG", {I("BillID"), I("BillType"), T("Number", 30), T("Date", 10)},
        {"PRIMARY KEY ([BillID])"});
    add("AAAAABQ", {I("BillType"), T("LongName", 50)}, {"PRIMARY KEY ([BillType])"});

    // Business accounting subjects and the system accounts (ProjectID "00000").
    add("AAAAAGF",
        {Id("subjectID"), T("ProjectID", 10), I("ModelID"), T("ProjectName", 50),
         T("ProjectNameEn", 50), T("AccountID", 50), I("IsCheck"), I("IsLeafage")});

    // A single INTEGER column as the whole key becomes SQLite's rowid. An insert that leaves
    // Period out therefore gets the next free number, not the DEFAULT 0 that ColumnSql writes. The
    // same holds for the other tables keyed by one integer column.
    add("AAAAAGH", {I("Period"), T("StartDate", 10), T("EndDate", 10)}, {"PRIMARY KEY ([Period])"});

    // Cash-flow items.
    add("AAAAAGJ",
        Columns{I("id"), I("ParentID"), I("NodeSum"), T("CodeName", 20), T("ShortName", 60),
                TDefault("Direction", 1, "'+'"), A("InTotal"), A("OutTotal")}
            + Numbered("D_ttl", 1, 12, A(""), 2) + Numbered("L_ttl", 1, 12, A(""), 2),
        {"PRIMARY KEY ([id])"});

    // Financial statements.
    add("AAAAAGK", Columns{I("SelfID"), Id("ID")} + Letters(500));
    add("AAAAAGL", {Id("ID"), I("LTypeID"), T("LFormula", 500), I("RTypeID"), T("RFormula", 500),
                    I("Tag")});
    add("AAAAAGN",
        Columns{Id("SelfID"), T("LongName", 66), T("Memo", 255), I("ColCount"), I("Tag"),
                T("LockEID", 25), T("AuditEID", 25), T("Version", 10)}
            + Letters(100));
    // With neither an Id column nor a key, the table accepts several rows for one account.
    // SQLite's hidden rowid still tells them apart, and the rounding of Quantity depends on it.
    add("AAAAAGP", {T("AccountID", 50), Q("Quantity")});
    add("AAAAAGQ", {I("SelfID"), T("Memo", 8000), I("Digital")});
    add("AAAAAGS", {I("ItemId"), T("ItemName", 66), T("DataType", 10), I("MaxLength"), B("NotNeed")},
        {"PRIMARY KEY ([ItemId])"});
    add("AAAAAGT", {I("SelfID"), T("LongName", 66)}, {"PRIMARY KEY ([SelfID])"});
    add("AAAAAGU", {I("SelfID"), I("Order"), T("Item", 100), T("Formular", 500), B("Title"),
                    B("Pencent"), B("Col")});

    // Currencies and rates.
    add("AAAAAGV", {I("ForeignId"), T("ShortName", 8), T("Flat", 10), I("deleted")},
        {"PRIMARY KEY ([ForeignId])"});
    // Rate is a Real, a kind without fixed decimals, so no trigger shortens it.
    add("AAAAAGW", {Id("SelfID"), I("ForeignID"), I("Year"), I("Period"), R("Rate"), I("IsOvervch")});

    // Operators, groups and rights.
    add("AAAAAGX", {Id("Id"), T("GroupName", 25), B("SysId"), T("Limit", 500), T("Memo", 250)});
    add("AAAAAGY", {I("GroupA"), I("GroupB")});
    add("AAAAAGZ", {T("UserId", 25), I("GroupId")});
    add("AAAAAHA",
        {T("PersonID", 25), T("ShortName", 50), T("CodeName", 26), T("LongName", 60), I("IsManager"),
         T("Limit", 500), T("Password", 128)},
        {"PRIMARY KEY ([PersonID])"});

    // Saved book queries.
    add("AAAAAHE",
        Columns{T("PersonID", 25), T("ModuleName", 20), T("BookName", 50), T("LastUses", 1)}
            + Numbered("Condition", 1, 20, T("", 512), 2) + Columns{T("Summary", 1)});

    // System values and configuration switches.
    add("AAAAAHJ", {T("SysName", 50), T("SysValue", 255), T("Comment", 100)},
        {"PRIMARY KEY ([SysName])"});
    add("AAAAAHK", {I("ConID"), T("ShortName", 100), I("Stats"), I("ISJINXIAOCUN"), I("RENZHEN")},
        {"PRIMARY KEY ([ConID])"});

    // Vouchers.
    add("AAAAAHM",
        Columns{I("BillSerial")} + Numbered("CustomItem", 1, 10, T("", 120))
            + Numbered("CustomItem", 11, 12, R("")) + Numbered("CustomItem", 13, 14, I(""))
            + Numbered("CustomItem", 15, 16, T("", 10)),
        {"PRIMARY KEY ([BillSerial])"});
    // BillSerial is the generated key of a line; BillID is a plain column that several lines may
    // share, with an index of its own below. One row mixes three roundings: amounts at two
    // decimals, quantities by one setting and Price by another, while ForeignRate keeps all its
    // digits.
    add("AAAAAHO",
        {I("BillID"), Id("BillSerial"), T("AccountID", 50), A("DebitTotal"), A("LendTotal"),
         Q("debitqty"), Q("lendqty"), Q("Quantity"), P("Price"), T("ClientID", 50),
         T("PersonID", 50), T("ProjectID", 50), T("ItemsID", 50), T("SettleID", 50),
         T("JBillNo", 30), T("JDate", 10), T("Comment", 100), T("Orientation", 1),
         T("ReadOnly", 1), A("SumTo"), T("memo", 255), IDefault("vchtype", "1000"),
         TDefault("Abolish", 1, "'F'"), T("date", 10), I("period"), A("DebitForeignTotal"),
         A("LendForeignTotal"), R("ForeignRate"), I("DetailGroup")});
    // An insert that names none of them gets Draft 2, VchType 1000 and Abolish 'F'. The line table
    // above repeats the last two defaults in its own columns, so changing one here leaves the
    // lines with the old value.
    add("AAAAAHR",
        {Id("BillID"), T("Date", 10), I("VoucherNo"), I("CountType"), T("Summary", 100), I("Period"),
         I("AdjunctCount"), IDefault("Draft", "2"), I("CashFlowLock"), TDefault("Abolish", 1, "'F'"),
         TDefault("OldAbolish", 1, "'F'"), IDefault("VchType", "1000"), T("AuditingMan", 26),
         T("CheckE", 26), T("CasherID", 26), T("AccountE", 26), T("CheckError", 26),
         I("OriginVchcode"), I("ModeNo"), I("RedVchCode")});
    add("AAAAAHS",
        {I("vtid"), T("vtName", 20), T("vtShortName", 10), I("GroupNo"), T("dContain", 500),
         T("lContain", 500), T("dlContain", 500), T("dNotContain", 500), T("lNotContain", 500),
         T("dlNotContain", 500)},
        {"PRIMARY KEY ([vtid])"});

    // Cashier: bank statement, bank journal, cash journal, cash openings, cheques.
    add("AAAAAHT", JournalColumns("BankCheckBillID", true));
    add("AAAAAHU", JournalColumns("BankDailyAcntID", true));
    add("AAAAAHX", JournalColumns("CashDailyAcntID", false));
    add("AAAAAHV", {T("AccountID", 50), A("DebitTotal")}, {"PRIMARY KEY ([AccountID])"});
    add("AAAAAHW",
        {Id("id"), T("bankid", 50), T("bankname", 60), T("checknum", 20), B("checktype"),
         T("buytime", 19), T("buyman", 26), T("useman", 26), T("usetime", 19), A("uselimit"),
         A("usemoney"), T("gathereid", 60), T("hxr", 26), T("used", 200), T("blankouttime", 19),
         I("status"), I("deleted")});

    // Fixed assets.
    add("AAAAAIA",
        {Id("IndexID"), T("LongName", 50), I("ntype"), TNull("AccountID", 50), I("mode")});
    add("AAAAAIB",
        {Id("BillID"), I("fixcode"), I("acountcode"), T("Date", 10), A("Clearnin"), A("Clearnout"),
         T("comment", 255), I("AddminusID"), I("Period")});
    add("AAAAAIC",
        {I("BillID"), I("FixCode"), I("Period"), I("draft"), A("SumTo"), I("nOrder"),
         I("DepAmonth"), T("OperateID", 25)});
    // The money columns are amounts and round to two decimals; Pvalrate and Monthrate are Reals
    // and stay as written, so a small rate is not cut to two places.
    add("AAAAAID",
        {Id("BillID"), T("CodeName", 30), T("LongName", 60), T("Date", 10), I("FixTypeID"),
         I("DepartmentID"), I("Addminus"), I("StateID"), T("Stand", 30), A("OriTotal"),
         A("Hisdep"), A("Netvalue"), R("Pvalrate"), A("Pvalue"), R("Monthrate"), A("Monthdep"),
         A("LessFix"), T("Deptype", 20), I("Pmonth"), I("Amonth"), T("Gunite", 20),
         T("Depatypeid", 50), T("WorkUnite", 50), T("Stockplace", 80), I("Period"), I("Deleted"),
         I("acountcode"), IDefault("isStart", "1"), IDefault("DoFixDep", "1"), T("ClientID", 50),
         T("PersonID", 50), T("ProjectID", 50), T("ItemsID", 50), Q("debitqty"), Q("Lendqty"),
         A("SumTo"), I("IsBaseInfo")});
    add("AAAAAIE", {T("ChangeType", 1), I("period"), I("year"), I("fixcode")});
    add("AAAAAIF", {I("FixCode"), I("Period"), Q("Quantity")});

    // Posted totals per account and period; period 0 holds the opening balance.
    add("AAAAAIM",
        {T("AccountID", 50), I("Period"), A("DebitTotal"), A("LendTotal"), Q("DebitQty"),
         Q("LendQty"), A("DebitForeign"), A("LendForeign")},
        {"PRIMARY KEY ([AccountID], [Period])"});

    // Payroll.
    add("AAAAAIO", {Id("Id"), A("Min"), A("Max"), R("Rate"), A("Tax")});
    add("AAAAAIP", {I("ETypeRec"), I("SalaryID"), A("SumTo"), T("Date", 10)});
    add("AAAAAIQ", {I("id"), T("ShortName", 50), T("memo", 100)}, {"PRIMARY KEY ([id])"});
    add("AAAAAIR",
        {I("Id"), I("orderid"), T("ShortName", 66), T("type", 1), TDefault("state", 10, "'Enabled'"),
         I("Tax"), T("AccountID", 50), I("Undel")},
        {"PRIMARY KEY ([Id])"});
    // cost is a Price and follows the setting Pri_CustomDecimal, unlike the SumTo amounts of the
    // neighbouring tables, which keep two decimals.
    add("AAAAAIS", {I("id"), T("ShortName", 50), I("ParentID"), P("cost"), I("display")},
        {"PRIMARY KEY ([id])"});
    add("AAAAAIT", {Id("ID"), T("Date", 10), T("PersonID", 50), I("workoid"), Q("Quantity"),
                    A("SumTo")});
    add("AAAAAIU",
        {T("PersonID", 50), T("AccountID", 50), T("AccountNAME", 100), T("ClientID", 50),
         T("EType", 50), T("ProjectID", 50), T("ItemsID", 50), Q("DebitQty"), Q("LendQty"),
         A("SumTo")});
    return tables;
}

std::string Quoted(const std::string& name)
{
    // The brackets let a keyword serve as a name, such as the column Order of AAAAAGU. A name must
    // not contain a closing bracket itself, since nothing is escaped here.
    return "[" + name + "]";
}

std::string ColumnSql(const ColumnDef& column)
{
    std::string sql = Quoted(column.name) + " ";
    std::string defaultValue = column.defaultValue;
    switch (column.kind) {
    case ColumnKind::Text:
        // SQLite does not enforce the length, so longer text is stored whole. The collation is
        // what takes effect: it decides how the column compares and sorts, and with that which
        // values of a text key count as duplicates.
        sql += "varchar(" + std::to_string(column.size) + ") COLLATE SQLSRV";
        if (defaultValue.empty())
            defaultValue = "''";
        break;
    case ColumnKind::Integer:
        sql += "INTEGER";
        break;
    case ColumnKind::Bit:
        // SQLite has no bit type: the word gives the column numeric affinity and does not limit it
        // to 0 and 1.
        sql += "BIT";
        break;
    case ColumnKind::Real:
    case ColumnKind::Amount:
    case ColumnKind::Quantity:
    case ColumnKind::Price:
        // The four kinds are stored alike. What sets them apart is the decimals DecimalsOf gives
        // them, which the rounding triggers apply after each write.
        sql += "REAL";
        break;
    case ColumnKind::Identity:
        // Returns before the default is added, as the id comes from SQLite. The type has to be
        // spelled INTEGER for the column to become the rowid, and AUTOINCREMENT keeps the id of a
        // deleted row from being given out again.
        return sql + "INTEGER PRIMARY KEY AUTOINCREMENT";
    }
    // Without a DEFAULT clause an omitted value is stored as NULL. The other columns get '' or 0
    // when omitted, but they carry no NOT NULL, so an explicit NULL is accepted there too.
    if (column.nullable)
        return sql;
    // Text already has its '' by now, so this reaches the numeric kinds. I("Period") becomes
    // [Period] INTEGER DEFAULT 0, and T("Date", 10) becomes [Date] varchar(10) COLLATE SQLSRV
    // DEFAULT ''.
    if (defaultValue.empty())
        defaultValue = "0";
    return sql + " DEFAULT " + defaultValue;
}

// The decimals an account-set setting gives, with the client's default when it holds no 1..8.
std::string DecimalsExpression(const char* setting, int fallback)
{
    // Text without a leading number casts to 0 and falls outside the range; the CASE then gives
    // NULL, as does a missing row, and coalesce takes the fallback. With a fallback of 4, '6'
    // gives 6 while '12', 'x' and no row give 4. The query is part of the trigger, so a changed
    // setting applies to the next write without new triggers, and stored values stay until they
    // are written again.
    const std::string value = "CAST([SysValue] AS INTEGER)";
    return "coalesce((SELECT CASE WHEN " + value + " BETWEEN 1 AND 8 THEN " + value + " END FROM"
           " [AAAAAHJ] WHERE [SysName] = '" + setting + "'), " + std::to_string(fallback) + ")";
}

std::string DecimalsOf(ColumnKind kind)
{
    // The result is a piece of SQL, either a literal or a subquery. An empty string means the kind
    // is not rounded, and RoundingTrigger skips such columns.
    switch (kind) {
    case ColumnKind::Amount:
        return "2";
    case ColumnKind::Quantity:
        return DecimalsExpression("Qty_CustomDecimal", 4);
    case ColumnKind::Price:
        return DecimalsExpression("Pri_CustomDecimal", 4);
    default:
        return {};
    }
}

} // namespace

const std::vector<TableDef>& AccountSetTables()
{
    // Built on the first call and kept for the life of the process, so references and pointers
    // into the list stay valid. C++ makes this first call safe for concurrent threads.
    static const std::vector<TableDef> tables = BuildTables();
    return tables;
}

std::string CreateTableSql(const TableDef& table)
{
    std::string sql = "CREATE TABLE " + Quoted(table.name) + " (";
    bool first = true;
    for (const auto& column : table.columns) {
        sql += (first ? "" : ", ") + ColumnSql(column);
        first = false;
    }
    // Table constraints have to follow the last column in SQLite's grammar, so they are added
    // after the loop.
    for (const auto& constraint : table.constraints)
        sql += ", " + constraint;
    return sql + ");\n";
}

namespace {

// The three strings grow together, one entry per rounded column. An empty condition means that the
// table has nothing to round, and callers test it before they build a trigger, since a WHEN
// without an expression would not parse.
struct TRoundingTrigger {
    std::string condition, assignments, updatedColumns;
};

// The rounding trigger's parts: when a written column holds more decimals than its kind keeps,
// every such column of the row is rounded. With changedOnly the update trigger tests only the
// columns the update changed (a column left as it was was rounded when it was written).
TRoundingTrigger RoundingTrigger(const TableDef& table, bool changedOnly)
{
    TRoundingTrigger trigger;
    for (const auto& column : table.columns) {
        const std::string decimals = DecimalsOf(column.kind);
        if (decimals.empty())
            continue;
        const std::string name = Quoted(column.name);
        // Taken before the condition grows below: it is empty for the first rounded column only,
        // and this test is what detects that column.
        const std::string separator = trigger.condition.empty() ? "" : ", ";
        // A NULL compares as NULL, which WHEN treats as not true, so an empty nullable amount does
        // not fire the trigger by itself. A value equal to its rounded form does not fire it
        // either, so the trigger's own UPDATE sets off no further rounding, provided that rounding
        // twice gives the same value as rounding once.
        const std::string unrounded = "NEW." + name + " <> QUILLROUND(NEW." + name + ", " + decimals + ")";
        // IS NOT counts a change from NULL to a number as a change, where <> would yield NULL and
        // miss it. OLD exists in update triggers but not in insert triggers, so changedOnly must
        // stay false for an insert.
        trigger.condition += (trigger.condition.empty() ? "" : " OR ")
                             + (changedOnly ? "(NEW." + name + " IS NOT OLD." + name + " AND " + unrounded + ")"
                                            : unrounded);
        trigger.assignments += separator + name + " = QUILLROUND(" + name + ", " + decimals + ")";
        trigger.updatedColumns += separator + name;
    }
    return trigger;
}

std::string RoundingBody(const TableDef& table, const TRoundingTrigger& trigger)
{
    // The row is found by rowid, so this works only for tables that have one, as all those created
    // here do. The trigger runs after the write, and the assignments therefore read the values
    // just stored.
    return " WHEN " + trigger.condition + " BEGIN UPDATE " + Quoted(table.name) + " SET " + trigger.assignments
           + " WHERE rowid = NEW.rowid; END;\n";
}

} // namespace

std::string RoundingTriggersSql(const TableDef& table)
{
    // Both triggers share one body, which is why it has to do without OLD. UPDATE OF keeps the
    // second one from firing when a statement sets none of the rounded columns.
    const TRoundingTrigger trigger = RoundingTrigger(table, false);
    if (trigger.condition.empty())
        return {};
    const std::string body = RoundingBody(table, trigger);
    return "CREATE TRIGGER " + Quoted(table.name + "_round_insert") + " AFTER INSERT ON "
           + Quoted(table.name) + body + "CREATE TRIGGER " + Quoted(table.name + "_round_update")
           + " AFTER UPDATE OF " + trigger.updatedColumns + " ON " + Quoted(table.name) + body;
}

std::string ChangedColumnsRoundingTriggerSql(const std::string& tableName)
{
    // Reuses the name RoundingTriggersSql gave its update trigger, so the narrower one takes its
    // place. The insert trigger is left alone.
    for (const TableDef& table : AccountSetTables())
        if (table.name == tableName)
            return ChangedColumnsRoundingTriggerSql(table, table.name + "_round_update");
    // A name that is not in the list yields empty SQL, not an error.
    return {};
}

std::string ChangedColumnsRoundingTriggerSql(const TableDef& table, const std::string& triggerName)
{
    // The table need not come from the list here, and the caller picks the trigger's name. A table
    // without rounded columns returns before the DROP is written, so an existing trigger of that
    // name stays.
    const TRoundingTrigger trigger = RoundingTrigger(table, true);
    if (trigger.condition.empty())
        return {};
    const std::string name = Quoted(triggerName);
    return "DROP TRIGGER IF EXISTS " + name + ";\nCREATE TRIGGER " + name + " AFTER UPDATE OF " + trigger.updatedColumns
           + " ON " + Quoted(table.name) + RoundingBody(table, trigger);
}

std::string WideTableRoundingTriggersSql(const std::string& tableName)
{
    const TableDef* table = nullptr;
    for (const TableDef& described : AccountSetTables())
        if (described.name == tableName)
            table = &described;
    if (!table)
        return {};
    // SQLite tracks the OLD columns a trigger reads in a 32-bit mask, the 32nd and later as one:
    // reading any of those reads all of them for every row the update writes.
    constexpr size_t kMaskedColumns = 32;
    // The copies exist to build the conditions: each holds the table's name and its share of the
    // columns, without constraints. Their order has to match that of the created table, because
    // SQLite's mask goes by column position.
    TableDef groups[2] = {{table->name, {}, {}}, {table->name, {}, {}}};
    // Indexes 0 to 31 go to the first group and the rest to the second. For AAAAAGE that puts 3
    // amounts in the first and 55 in the second, so an update of Total00 alone does not make the
    // first trigger read the 55 others.
    for (size_t i = 0; i < table->columns.size(); ++i)
        groups[i < kMaskedColumns ? 0 : 1].columns.push_back(table->columns[i]);
    // Whichever fires rounds the whole row, as the one trigger did.
    const std::string assignments = RoundingTrigger(*table, true).assignments;
    // The first suffix is the name of the single update trigger, so the DROP below removes that
    // one and the first group takes its place.
    const char* const suffixes[2] = {"_round_update", "_round_update_high"};
    std::string sql;
    for (int group = 0; group < 2; ++group) {
        const std::string name = Quoted(table->name + suffixes[group]);
        // Dropped even when the group turns out to have nothing to round. A table of 32 columns or
        // fewer thus ends with the first trigger alone, and running the script again gives the
        // same result.
        sql += "DROP TRIGGER IF EXISTS " + name + ";\n";
        TRoundingTrigger trigger = RoundingTrigger(groups[group], true);
        if (trigger.condition.empty())
            continue;
        // The group's own assignments are replaced by those of the whole table. When one trigger's
        // UPDATE reaches the other, that one finds the new values already rounded and does
        // nothing.
        trigger.assignments = assignments;
        sql += "CREATE TRIGGER " + name + " AFTER UPDATE OF " + trigger.updatedColumns + " ON " + Quoted(table->name)
               + RoundingBody(*table, trigger);
    }
    return sql;
}

namespace {

// Runs after the tables exist. An index serves conditions on its leading columns:
// AAAAAHO_account_date finds the lines of an account with or without a date range, but a search by
// date alone gains little from it.
const char* kIndexesSql = R"SQL(
CREATE INDEX [AAAAAHO_account_date] ON [AAAAAHO] ([AccountID], [date]);
CREATE INDEX [AAAAAHO_bill] ON [AAAAAHO] ([BillID]);
CREATE INDEX [AAAAAHR_period_number] ON [AAAAAHR] ([Period], [CountType], [VoucherNo]);
CREATE INDEX [AAAAAHR_date] ON [AAAAAHR] ([Date]);
CREATE INDEX [AAAAAAJ_parent] ON [AAAAAAJ] ([ParentID]);
CREATE INDEX [AAAAABS_parent] ON [AAAAABS] ([ParentID]);
CREATE INDEX [AAAAABY_parent] ON [AAAAABY] ([ParentID]);
CREATE INDEX [AAAAADG_parent] ON [AAAAADG] ([ParentID]);
CREATE INDEX [AAAAAGE_parent] ON [AAAAAGE] ([ParentID]);
CREATE INDEX [AAAAAGE_code] ON [AAAAAGE] ([CodeName]);
CREATE INDEX [AAAAAIJ_parent] ON [AAAAAIJ] ([ParentID]);
CREATE INDEX [AAAAAIK_parent] ON [AAAAAIK] ([ParentID]);
CREATE INDEX [AAAAAGK_owner] ON [AAAAAGK] ([SelfID]);
CREATE INDEX [AAAAAGF_project] ON [AAAAAGF] ([ProjectID], [ProjectNameEn]);
CREATE INDEX [AAAAAHT_account_date] ON [AAAAAHT] ([AccountID], [KeepAcntDate]);
CREATE INDEX [AAAAAHU_account_date] ON [AAAAAHU] ([AccountID], [KeepAcntDate]);
CREATE INDEX [AAAAAHX_account_date] ON [AAAAAHX] ([AccountID], [KeepAcntDate]);
CREATE INDEX [AAAAAIP_date_employee] ON [AAAAAIP] ([Date], [ETypeRec]);
CREATE INDEX [AAAAAIT_person_date] ON [AAAAAIT] ([PersonID], [Date]);
CREATE INDEX [AAAAAIC_card_period] ON [AAAAAIC] ([FixCode], [Period]);
)SQL";

// The cashier's entries of the working periods (opening items have period 0).
const char* kViewsSql = R"SQL(
CREATE VIEW [AAAACBK] AS
  SELECT 0 AS [Kind], [CashDailyAcntID] AS [LineID], [Period], [KeepAcntDate], [AccountID]
    FROM [AAAAAHX] WHERE [Period] > 0
  UNION ALL
  SELECT 1, [BankDailyAcntID], [Period], [KeepAcntDate], [AccountID] FROM [AAAAAHU] WHERE [Period] > 0
  UNION ALL
  SELECT 2, [BankCheckBillID], [Period], [KeepAcntDate], [AccountID] FROM [AAAAAHT] WHERE [Period] > 0;
)SQL";

std::string FirstMigration()
{
    std::string sql;
    // Each table is followed at once by its triggers. Those of AAAAAGP read the setting table
    // AAAAAHJ, which is created later in the script; SQLite looks up the tables of a trigger when
    // it fires, so this works as long as no row is written to such a table before then.
    for (const auto& table : AccountSetTables())
        sql += CreateTableSql(table) + RoundingTriggersSql(table);
    return sql + kIndexesSql + kViewsSql;
}

} // namespace

const std::vector<std::string>& AccountSetMigrations()
{
    // The order is part of the contract. FirstMigration leads because it creates the base tables,
    // and a step that replaces a trigger or an index has to come after the one that made it. New
    // steps belong at the end: a database partway through the list would miss one inserted among
    // those it has already run. The texts are generated once, on the first call.
    static const std::vector<std::string> migrations = {FirstMigration(), WorkLogMigration(),
                                                          VoucherSideTablesMigration(),
                                                          LedgerGuardsMigration(),
                                                          BasicRecordIndexesMigration(),
                                                          OpeningColumnsMigration(),
                                                          ClosedYearEndGuardsMigration(),
                                                          OpeningItemsMigration(),
                                                          RenumberPostedGuardMigration(),
                                                          AccountMappingMigration(),
                                                          MultiColumnBookTablesMigration(),
                                                          BookPrintSettingTableMigration(),
                                                          ReconcileGroupGuardMigration(),
                                                          ItemIndexesMigration(),
                                                          OpeningUnitIndexMigration(),
                                                          CashierGuardsMigration(),
                                                          ClientSwitchRowsMigration(),
                                                          ReportFigureGuardsMigration(),
                                                          ClosedByDateGuardsMigration(),
                                                          FixedAssetTablesMigration(),
                                                          PieceRateTablesMigration(),
                                                          WageRecordIndexMigration(),
                                                          FixedAssetRunTablesMigration(),
                                                          PayrollBillTablesMigration(),
                                                          ReportListRecordsMigration(),
                                                          OperatorRightsGuardsMigration(),
                                                          ReportCheckGuardsMigration(),
                                                          ChequeGuardsMigration(),
                                                          FixedAssetChangeTablesMigration(),
                                                          AllocationSettingsGuardsMigration(),
                                                          WageAmountIndexMigration(),
                                                          BankBillTablesMigration(),
                                                          FinancialAnalysisTablesMigration(),
                                                          CashFlowLockHolderMigration(),
                                                          FixedAssetLookupsMigration(),
                                                          FixedAssetRunCostMigration(),
                                                          ClientRightGuardsMigration(),
                                                          ReportFigureRoundingMigration(),
                                                          CashFlowDayTotalsMigration(),
                                                          ReportFigureMonthRoundingMigration(),
                                                          WageYearTotalsMigration(),
                                                          CashierSettledUpdateMigration(),
                                                          WageYearTotalsAmountChangeMigration(),
                                                          ReportFigureGuardNarrowingMigration(),
                                                          FixedAssetRunWriteCostMigration(),
                                                          CashierReconciledUpdateMigration()};
    return migrations;
}
