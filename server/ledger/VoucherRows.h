#pragma once
// The ledger's reading and writing of voucher rows (header AAAAAHR, lines AAAAAHO, custom values
// AAAAAHM), shared by its saving, review and reversal code. Writers expect an open unit of work.

#include "server/ledger/Money.h"
#include "server/ledger/VoucherStates.h"

#include <sqlite3.h>

class TStatement;

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Header Draft states: 2 a finished voucher, 1 a stored draft, 3 being written.
inline constexpr int kDraftFinished = 2;
inline constexpr int kDraftStored = 1;
inline constexpr int kDraftWriting = 3;
inline constexpr int kHandMadeKind = 1000;

struct THeaderRow {
    qint64 BillID = 0;
    QString Date;
    int VoucherNo = 0;
    int CountType = 0;
    QString Summary;
    int Period = 0;
    int AdjunctCount = 0;
    int Draft = 0;
    int CashFlowLock = 0;
    QString Abolish, OldAbolish;
    int VchType = kHandMadeKind;
    QString Maker, Auditor, Cashier, Poster, ErrorMarker;
    int OriginVchcode = 0;
    int ModeNo = 0;
    qint64 RedVchCode = 0;
    qint64 RowVersion = 0;

    bool InReversal() const { return OldAbolish.trimmed().toUpper() == "T"; }
    bool IsRedVoucher() const { return InReversal() && Abolish.trimmed().toUpper() == "T"; }
    TVoucherState State() const;
};

// The module number that the fixed-asset vouchers carry, with the asset code in OriginVchcode.
inline constexpr int kFixedAssetModeNo = 2;
inline bool IsFixedAssetVoucher(const THeaderRow& header)
{
    return header.ModeNo == kFixedAssetModeNo && header.OriginVchcode > 0;
}

std::optional<THeaderRow> ReadHeader(sqlite3* db, qint64 billId);

// The vouchers a set-based change acts on, listed in temp.LedgerBatch (BillID): filled anew from
// the ids, and one taken out again. Inside the caller's unit of work.
void FillVoucherBatch(sqlite3* db, const QList<qint64>& billIds);
void DropFromVoucherBatch(sqlite3* db, qint64 billId);

// Inserts the header through a statement prepared from InsertHeaderSql(); returns its id.
const char* InsertHeaderSql();
qint64 InsertHeader(sqlite3* db, TStatement& insert, const THeaderRow& header);

// Removes a voucher's custom values, lines and header.
void DeleteVoucherRows(sqlite3* db, qint64 billId);

// Copies the lines (with their custom values) of one voucher to another, the amounts multiplied by
// sign, dated as given.
void CopyLines(sqlite3* db, qint64 fromId, qint64 toId, int sign, const QString& date, int period);

// The voucher's totals in fen.
struct TVoucherTotals {
    int Lines = 0;
    TFen Debit = 0;
    TFen Credit = 0;
};
// The headers of the batch's vouchers and the totals of their lines, by BillID; a voucher without
// lines has no totals.
QHash<qint64, THeaderRow> BatchHeaders(sqlite3* db);
QHash<qint64, TVoucherTotals> BatchTotals(sqlite3* db);

// True when AAAAAGW names the voucher as the exchange gain and loss voucher of a period.
bool IsExchangeGainVoucher(sqlite3* db, qint64 billId);

// True when a configuration switch is on.
bool IsSwitchOn(sqlite3* db, int conId);
