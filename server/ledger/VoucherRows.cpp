/*
 * Reads voucher headers into THeaderRow and inserts, copies and deletes voucher rows, leaving it
 * to the callers to decide whether a voucher may be changed. Lines hang on their header by BillID
 * and custom values on their line by BillSerial, so copying and deleting custom values goes
 * through the lines. For work on many vouchers FillVoucherBatch lists the ids in temp.LedgerBatch,
 * and BatchHeaders and BatchTotals then read whatever that table holds, so it must be filled
 * first.
 */
#include "server/ledger/VoucherRows.h"

#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

// HeaderOf reads these columns by position, 0 for BillID to 20 for RowVersion. A column added or
// moved here shifts every index after it.
const char* kHeaderColumns =
    "BillID, Date, VoucherNo, CountType, Summary, Period, AdjunctCount, Draft, CashFlowLock,"
    " Abolish, OldAbolish, VchType, AuditingMan, CheckE, CasherID, AccountE, CheckError,"
    " OriginVchcode, ModeNo, RedVchCode, RowVersion";

} // namespace

// Finished is true for Draft 2 only, so a stored draft and a voucher being written look the same
// to the guards. Reversed is true for both halves of a reversal.
TVoucherState THeaderRow::State() const
{
    TVoucherState state;
    state.BillID = BillID;
    state.Period = Period;
    state.Finished = Draft == kDraftFinished;
    state.Maker = Maker;
    state.Auditor = Auditor;
    state.Cashier = Cashier;
    state.Poster = Poster;
    state.ErrorMarker = ErrorMarker;
    state.Reversed = InReversal();
    return state;
}

namespace {

// The statement must stand on a row and have selected kHeaderColumns in their order.
THeaderRow HeaderOf(const TStatement& select)
{
    THeaderRow h;
    h.BillID = select.Integer(0);
    h.Date = select.Text(1);
    h.VoucherNo = int(select.Integer(2));
    h.CountType = int(select.Integer(3));
    h.Summary = select.Text(4);
    h.Period = int(select.Integer(5));
    h.AdjunctCount = int(select.Integer(6));
    h.Draft = int(select.Integer(7));
    h.CashFlowLock = int(select.Integer(8));
    h.Abolish = select.Text(9);
    h.OldAbolish = select.Text(10);
    h.VchType = int(select.Integer(11));
    // The maker is kept in AuditingMan and the auditor in CheckE, in spite of what the column
    // names suggest.
    h.Maker = select.Text(12);
    h.Auditor = select.Text(13);
    h.Cashier = select.Text(14);
    h.Poster = select.Text(15);
    h.ErrorMarker = select.Text(16);
    h.OriginVchcode = int(select.Integer(17));
    h.ModeNo = int(select.Integer(18));
    h.RedVchCode = select.Integer(19);
    h.RowVersion = select.Integer(20);
    return h;
}

} // namespace

// Finds a voucher in any Draft state, also one still being written, so callers must test Draft
// themselves.
std::optional<THeaderRow> ReadHeader(sqlite3* db, qint64 billId)
{
    TStatement select(db, (std::string("SELECT ") + kHeaderColumns + " FROM AAAAAHR WHERE BillID = ?").c_str());
    select.Bind(billId);
    if (!select.Step())
        return std::nullopt;
    return HeaderOf(select);
}

void FillVoucherBatch(sqlite3* db, const QList<qint64>& billIds)
{
    TUnitOfWork::RequireOpen(db, "Listing the vouchers of a batch");
    ExecSql(db, "CREATE TEMP TABLE IF NOT EXISTS LedgerBatch (BillID INTEGER PRIMARY KEY)");
    ExecSql(db, "DELETE FROM temp.LedgerBatch");
    // OR IGNORE lets the same id come twice without breaking the primary key.
    TStatement add(db, "INSERT OR IGNORE INTO temp.LedgerBatch VALUES (?)");
    for (const qint64 id : billIds) {
        add.Bind(id);
        add.Run();
    }
}

void DropFromVoucherBatch(sqlite3* db, qint64 billId)
{
    TStatement drop(db, "DELETE FROM temp.LedgerBatch WHERE BillID = ?");
    drop.Bind(billId);
    drop.Run();
}

// An id without a header row is simply absent from the result; ApplyTransition turns that into its
// "does not exist" refusal.
QHash<qint64, THeaderRow> BatchHeaders(sqlite3* db)
{
    TStatement select(db, (std::string("SELECT ") + kHeaderColumns
                           + " FROM AAAAAHR WHERE BillID IN (SELECT BillID FROM temp.LedgerBatch)").c_str());
    QHash<qint64, THeaderRow> headers;
    while (select.Step())
        headers.insert(select.Integer(0), HeaderOf(select));
    return headers;
}

// Twenty columns in the order InsertHeader binds them. BillID is left out, so SQLite assigns it.
const char* InsertHeaderSql()
{
    return "INSERT INTO AAAAAHR (Date, VoucherNo, CountType, Summary, Period, AdjunctCount, Draft,"
           " CashFlowLock, Abolish, OldAbolish, VchType, AuditingMan, CheckE, CasherID, AccountE,"
           " CheckError, OriginVchcode, ModeNo, RedVchCode, RowVersion)"
           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
}

qint64 InsertHeader(sqlite3* db, TStatement& insert, const THeaderRow& h)
{
    TUnitOfWork::RequireOpen(db, "Writing a voucher header");
    insert.Bind(h.Date).Bind(h.VoucherNo).Bind(h.CountType).Bind(h.Summary).Bind(h.Period)
        .Bind(h.AdjunctCount).Bind(h.Draft).Bind(h.CashFlowLock).Bind(h.Abolish).Bind(h.OldAbolish)
        .Bind(h.VchType).Bind(h.Maker).Bind(h.Auditor).Bind(h.Cashier).Bind(h.Poster)
        .Bind(h.ErrorMarker).Bind(h.OriginVchcode).Bind(h.ModeNo).Bind(h.RedVchCode)
        .Bind(h.RowVersion);
    insert.Run();
    // Must follow the insert directly, because the next insert on the connection replaces the
    // value.
    return sqlite3_last_insert_rowid(db);
}

void DeleteVoucherRows(sqlite3* db, qint64 billId)
{
    TUnitOfWork::RequireOpen(db, "Deleting a voucher");
    // The order matters: custom values are found only through the BillSerial of the lines, so
    // deleting the lines first would leave them behind.
    for (const char* sql : {"DELETE FROM AAAAAHM WHERE BillSerial IN"
                            " (SELECT BillSerial FROM AAAAAHO WHERE BillID = ?)",
                            "DELETE FROM AAAAAHO WHERE BillID = ?",
                            "DELETE FROM AAAAAHR WHERE BillID = ?"}) {
        TStatement remove(db, sql);
        remove.Bind(billId);
        remove.Run();
    }
}

void CopyLines(sqlite3* db, qint64 fromId, qint64 toId, int sign, const QString& date, int period)
{
    TUnitOfWork::RequireOpen(db, "Copying voucher lines");
    TStatement lines(db, "SELECT BillSerial FROM AAAAAHO WHERE BillID = ? ORDER BY BillSerial");
    lines.Bind(fromId);
    // The serials are collected before the first insert, so the reading never meets the lines
    // being added to the same table. Their order keeps the copied lines in the sequence of the
    // source.
    QList<qint64> serials;
    while (lines.Step())
        serials << lines.Integer(0);
    // Amounts, quantities and SumTo take the sign; Price and ForeignRate do not. Quantity times
    // price therefore still gives the amount: 5 at 20 is 100, and -5 at 20 is -100.
    TStatement copy(db,
        "INSERT INTO AAAAAHO (BillID, AccountID, DebitTotal, LendTotal, debitqty, lendqty, Quantity,"
        " Price, ClientID, PersonID, ProjectID, ItemsID, SettleID, JBillNo, JDate, Comment,"
        " Orientation, ReadOnly, SumTo, memo, vchtype, Abolish, date, period, DebitForeignTotal,"
        " LendForeignTotal, ForeignRate, DetailGroup)"
        " SELECT ?1, AccountID, ?2 * DebitTotal, ?2 * LendTotal, ?2 * debitqty, ?2 * lendqty,"
        " ?2 * Quantity, Price, ClientID, PersonID, ProjectID, ItemsID, SettleID, JBillNo, JDate,"
        " Comment, Orientation, ReadOnly, ?2 * SumTo, memo, vchtype, Abolish, ?3, ?4,"
        " ?2 * DebitForeignTotal, ?2 * LendForeignTotal, ForeignRate, DetailGroup"
        " FROM AAAAAHO WHERE BillSerial = ?5");
    TStatement custom(db,
        "INSERT INTO AAAAAHM SELECT ?1, CustomItem1, CustomItem2, CustomItem3, CustomItem4,"
        " CustomItem5, CustomItem6, CustomItem7, CustomItem8, CustomItem9, CustomItem10,"
        " CustomItem11, CustomItem12, CustomItem13, CustomItem14, CustomItem15, CustomItem16"
        " FROM AAAAAHM WHERE BillSerial = ?2");
    for (const qint64 serial : serials) {
        copy.Bind(toId).Bind(sign).Bind(date).Bind(period).Bind(serial);
        copy.Run();
        // Ties the custom values to the new line's serial. A source line without a custom row
        // copies none.
        custom.Bind(sqlite3_last_insert_rowid(db)).Bind(serial);
        custom.Run();
    }
}

QHash<qint64, TVoucherTotals> BatchTotals(sqlite3* db)
{
    TStatement select(db, "SELECT BillID, DebitTotal, LendTotal FROM AAAAAHO"
                          " WHERE BillID IN (SELECT BillID FROM temp.LedgerBatch)");
    QHash<qint64, TVoucherTotals> totals;
    while (select.Step()) {
        // The first line of a voucher creates its entry with zeros, so a voucher without lines
        // gets no entry.
        TVoucherTotals& voucher = totals[select.Integer(0)];
        ++voucher.Lines;
        // Each line is rounded to fen before it is added, so binary fractions cannot pile up:
        // three lines of 0.10 make 30 fen, where adding the doubles gives slightly more than 0.30.
        voucher.Debit += RoundedFen(select.Real(1));
        voucher.Credit += RoundedFen(select.Real(2));
    }
    return totals;
}

bool IsExchangeGainVoucher(sqlite3* db, qint64 billId)
{
    TStatement select(db, "SELECT 1 FROM AAAAAGW WHERE CAST(coalesce(IsOvervch, 0) AS INTEGER) = ?"
                            " LIMIT 1");
    select.Bind(billId);
    // A NULL IsOvervch is read as 0, so without the test for a positive id a billId of 0 would
    // match such rows.
    return billId > 0 && select.Step();
}

// A switch without a row counts as off, and so does any value other than 1.
bool IsSwitchOn(sqlite3* db, int conId)
{
    TStatement select(db, "SELECT Stats FROM AAAAAHK WHERE ConID = ?");
    select.Bind(conId);
    return select.Step() && select.Integer(0) == 1;
}
