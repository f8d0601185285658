#include "server/schema/CashFlowDayTotals.h"

#include "server/schema/Schema.h"
#include "server/schema/VoucherSideTables.h"

namespace {

const std::string kTotals = std::string("[") + kCashFlowDayTotalTable + "]";
const std::string kAllocations = std::string("[") + kCashFlowAllocationTable + "]";

// Whether the voucher row named counts: it is posted (a poster's name in AccountE).
std::string Posted(const std::string& voucher)
{
    return "coalesce(trim(" + voucher + ".[AccountE]), '') <> ''";
}

std::string Fen(const std::string& amount)
{
    return "CAST(round(" + amount + " * 100) AS INTEGER)";
}

// Adds (sign "+") or takes off (sign "-") the amounts the query gives, row by row, into the
// totals of their item and date.
std::string AddInto(const std::string& item, const std::string& date, const std::string& inflow,
                    const std::string& outflow, const std::string& sign, const std::string& fromWhere)
{
    return " INSERT INTO " + kTotals + " ([ItemID], [Date], [InflowFen], [OutflowFen]) SELECT " + item + ", " + date
           + ", " + sign + Fen(inflow) + ", " + sign + Fen(outflow) + " " + fromWhere
           + " ON CONFLICT ([ItemID], [Date]) DO UPDATE SET [InflowFen] = [InflowFen] + excluded.[InflowFen],"
             " [OutflowFen] = [OutflowFen] + excluded.[OutflowFen];";
}

// One allocation row (OLD or NEW) in or out, when its voucher is there and posted.
std::string AllocationRow(const std::string& row, const std::string& sign)
{
    return AddInto(row + ".[ItemID]", "h.[Date]", row + ".[Inflow]", row + ".[Outflow]", sign,
                   "FROM [AAAAAHR] h WHERE h.[BillID] = " + row + ".[BillID] AND " + Posted("h"));
}

// Every allocation row of a voucher (OLD or NEW) in or out, when it is posted.
std::string VoucherRows(const std::string& voucher, const std::string& sign)
{
    return AddInto("c.[ItemID]", voucher + ".[Date]", "c.[Inflow]", "c.[Outflow]", sign,
                   "FROM " + kAllocations + " c WHERE c.[BillID] = " + voucher + ".[BillID] AND " + Posted(voucher));
}

// Whether the voucher (OLD or NEW) has allocation rows: most vouchers have none, and a voucher
// trigger then costs a look into the index and nothing more.
std::string Allocated(const std::string& voucher)
{
    return "EXISTS (SELECT 1 FROM " + kAllocations + " c WHERE c.[BillID] = " + voucher + ".[BillID])";
}

std::string Trigger(const std::string& name, const std::string& event, const std::string& when,
                    const std::string& body)
{
    return "DROP TRIGGER IF EXISTS [" + name + "];\nCREATE TRIGGER [" + name + "] AFTER " + event
           + (when.empty() ? "" : " WHEN " + when) + " BEGIN" + body + " END;\n";
}

}  // namespace

std::string CashFlowDayTotalsMigration()
{
    const std::string onAllocations = " ON " + kAllocations;
    const std::string name = kCashFlowDayTotalTable;
    const std::string table = "CREATE TABLE IF NOT EXISTS " + kTotals + " ([ItemID] INTEGER NOT NULL, [Date] varchar(10)"
                              " COLLATE " + std::string(kTextCollation) + " NOT NULL DEFAULT '',"
                              " [InflowFen] INTEGER NOT NULL DEFAULT 0, [OutflowFen] INTEGER NOT NULL DEFAULT 0,"
                              " PRIMARY KEY ([ItemID], [Date]));\n";
    // From the allocations kept; run again on a set that has the table, it starts over.
    const std::string kept = "DELETE FROM " + kTotals + ";\nINSERT INTO " + kTotals + " SELECT c.[ItemID], h.[Date], sum("
                             + Fen("c.[Inflow]") + "), sum(" + Fen("c.[Outflow]") + ") FROM " + kAllocations
                             + " c JOIN [AAAAAHR] h ON h.[BillID] = c.[BillID] WHERE " + Posted("h")
                             + " GROUP BY c.[ItemID], h.[Date];\n";
    const std::string countsChanged = "(" + Posted("OLD") + ") <> (" + Posted("NEW") + ")";
    return table + kept
           + Trigger(name + "_allocation_insert", "INSERT" + onAllocations, "", AllocationRow("NEW", "+"))
           + Trigger(name + "_allocation_delete", "DELETE" + onAllocations, "", AllocationRow("OLD", "-"))
           + Trigger(name + "_allocation_update", "UPDATE OF [BillID], [ItemID], [Inflow], [Outflow]" + onAllocations,
                     "", AllocationRow("OLD", "-") + AllocationRow("NEW", "+"))
           + Trigger(name + "_voucher_insert", "INSERT ON [AAAAAHR]", Posted("NEW") + " AND " + Allocated("NEW"),
                     VoucherRows("NEW", "+"))
           + Trigger(name + "_voucher_delete", "DELETE ON [AAAAAHR]", Posted("OLD") + " AND " + Allocated("OLD"),
                     VoucherRows("OLD", "-"))
           + Trigger(name + "_voucher_update", "UPDATE OF [AccountE], [Date], [BillID] ON [AAAAAHR]",
                     "(" + Posted("OLD") + " OR " + Posted("NEW") + ") AND (" + countsChanged
                         + " OR OLD.[Date] IS NOT NEW.[Date] OR OLD.[BillID] <> NEW.[BillID]) AND ("
                         + Allocated("OLD") + " OR " + Allocated("NEW") + ")",
                     VoucherRows("OLD", "-") + VoucherRows("NEW", "+"));
}
