/*
 * Prepares the common ground of the wage report tests: it empties the staff and departments,
 * creates two departments and one piece-rate procedure, and offers helpers to add items, people
 * and amounts. Amounts are staged per employee, item and period, and count only after SaveMonth
 * for that period, while piece-rate records are written at once. Periods are numbered from 1 and
 * are turned into dates through Starts, which SetUp fills.
 */
#pragma once
// The wage reports against the server: a small staff with classes, pay items, saved months and
// piece-rate records written through the payroll engine.
#include "WageSheetFixture.h"

class PayReportTest : public WageSheetTest {
protected:
    void SetUp() override
    {
        WageSheetTest::SetUp();
        Starts.clear();
        for (int period = 1; period <= 12; ++period)
            Starts << Value("SELECT StartDate FROM AAAAAGH WHERE Period = ?", {period}).toString();
        // The root record 00000 stays, since top-level records name it as their parent.
        Db->Exec("DELETE FROM AAAAADG WHERE SelfID <> '00000'");
        Db->Exec("DELETE FROM AAAAABS");
        Db->Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeSum, deleted) VALUES"
                 " ('00001', '00000', 'D1', '行政部', 0, 0), ('00002', '00000', 'D2', '车间', 0, 0)");
        Payroll->SaveWorkType(0, "车工", "", true);
        Procedure = Payroll->SaveWorkProcedure(0, "车工", "粗车", 1, true);
    }
    // Returns the item's id, which Amount and SetItemEnabled take. The order number rises with
    // each call, so items keep the order in which they were added. Only an addition is given the
    // wages-payable account.
    int AddItem(const QString& name, bool addition, bool enabled = true)
    {
        return Payroll->SavePayItem({0, ++LastOrder, name, addition ? "I" : "D", enabled ? "Enabled" : "UnEnabled",
                                     addition ? SystemAccount(Db->Handle(), "ACCOUNT_SHOULD_WAGE_ID") : QString(), 0},
                                    true);
    }
    void SetItemEnabled(int id, bool enabled)
    {
        Db->Query("UPDATE AAAAAIR SET state = ? WHERE Id = ?", {enabled ? "Enabled" : "UnEnabled", id});
    }
    // A class (NodeSum > 0) or an employee under the parent; returns its IndexID.
    int AddRecord(const QString& selfId, const QString& name, const QString& branch, int children = 0)
    {
        const int index = ++LastIndex;
        // Each level of the tree adds five characters to the id, so the parent is the id without
        // its last five: 000010000300001 lies under 0000100003. A five-character id lies under the
        // root.
        const QString parent = selfId.size() > 5 ? selfId.left(selfId.size() - 5) : QStringLiteral("00000");
        Db->Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
                  " Incumbency, deleted, BranchID) VALUES (?, ?, ?, ?, ?, 1, ?, 0, 1, 0, ?)",
                  {selfId, parent, "C" + selfId, name, children, index, branch});
        return index;
    }
    void MarkDeleted(const QString& selfId) { Db->Query("UPDATE AAAAADG SET deleted = 1 WHERE SelfID = ?", {selfId}); }
    // Stages an amount of the period's month; SaveMonth writes the staged amounts.
    void Amount(int indexId, int item, int period, double yuan)
    {
        Payroll->SaveWageAmount(indexId, item, Starts[period - 1], yuan);
    }
    // Passing kSavedMonth as both employee and item marks the call as the save of the month, so
    // the amount of 0 is no wage.
    void SaveMonth(int period) { Payroll->SaveWageAmount(PayrollCalls::kSavedMonth, PayrollCalls::kSavedMonth, Starts[period - 1], 0); }
    void Piece(const QString& selfId, int period, double yuan)
    {
        Payroll->SavePieceRateRecord({0, Starts[period - 1], selfId, Procedure, 1, yuan});
    }
    // Includes the trailing id columns; callers cut the list when they compare only visible ones.
    static QStringList RowCells(TStringExGrid& grid, int row)
    {
        QStringList cells;
        for (int c = 0; c < grid.ColCount(); ++c)
            cells << grid.Cells(c, row);
        return cells;
    }

    int Procedure = 0, LastOrder = 0, LastIndex = 700;
};
