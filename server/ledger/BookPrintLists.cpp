/*
 * Runs one read-only query per function and hands the whole result back as a packet. Both pick
 * accounts by id range: from an id up to that id with ':' appended lies the account with
 * everything below it, because ':' sorts after '9'.
 */
#include "server/ledger/BookPrintLists.h"

#include "server/ledger/VoucherRows.h"
#include "server/storage/Statement.h"

TDataPacket BookPrintAccounts(sqlite3* db, bool cashAndBankOnly)
{
    // Each level adds five characters to an id, so for '0000100002' NodeSum counts the ids of
    // length 15 in its range, the direct children only. The blank test on the cash and bank ids
    // matters: an empty one would make the range '' to ':' and let every digit id through.
    TStatement accounts(db, "SELECT a.SelfID, a.CodeName, a.LongName, a.Direction AS DIRECTION,"
                            " (SELECT count(*) FROM AAAAAGE c WHERE c.SelfID > a.SelfID AND c.SelfID < a.SelfID || ':'"
                            " AND length(c.SelfID) = length(a.SelfID) + 5 AND c.deleted = 0) AS NodeSum"
                            " FROM AAAAAGE a WHERE a.deleted = 0 AND length(a.SelfID) > 5"
                            " AND (?1 = 0 OR EXISTS (SELECT 1 FROM AAAAAGF r WHERE r.ProjectID = '00000'"
                            " AND r.ProjectNameEn IN ('ACCOUNT_CASH_MONEY_ID', 'ACCOUNT_CASH_BANK_ID')"
                            " AND trim(r.AccountID) <> ''"
                            " AND a.SelfID >= trim(r.AccountID) AND a.SelfID < trim(r.AccountID) || ':'))"
                            " ORDER BY a.SelfID");
    accounts.Bind(cashAndBankOnly ? 1 : 0);
    return accounts.Packet();
}

// A line's own comment wins over the voucher's summary unless it is blank or null. Voucher 7 of a
// missing type is still listed, as -0007.
TDataPacket BookPrintLines(sqlite3* db, const QString& accountId, bool withUnposted)
{
    // The voucher number's printf pattern stays out of the text that arg() fills.
    TStatement lines(db, QStringLiteral(
        "SELECT h.Date AS DATE, coalesce(t.vtShortName, '') || '-' || printf(%2, h.VoucherNo) AS NUMBER,"
        " CASE WHEN trim(o.Comment) <> '' THEN o.Comment ELSE h.Summary END AS COMMENT, h.Abolish,"
        " h.Period AS PERIOD, o.DebitTotal AS DEBITTOTAL, o.LendTotal AS LENDTOTAL"
        " FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
        " WHERE o.AccountID >= ?1 AND o.AccountID < ?1 || ':' AND h.Draft = %1 AND h.Period BETWEEN 1 AND 12"
        " AND (?2 = 1 OR trim(h.AccountE) <> '')"
        " ORDER BY h.Period, h.Date, h.CountType, h.VoucherNo, h.BillID, o.BillSerial")
        .arg(kDraftFinished).arg(QStringLiteral("'%04d'")));
    lines.Bind(accountId.trimmed()).Bind(withUnposted ? 1 : 0);
    return lines.Packet();
}
