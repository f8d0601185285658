/*
 * Replays the demo's fixed-asset history in order: it posts an addition voucher, then sets the
 * stored period to each month before saving that month's operations, and finally restores the
 * period read at the start. Records are found by code or name, and a missing one throws before the
 * restore.
 */
#include "server/accountset/DemoAssetOperations.h"

#include "platform/RecordIds.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/FixedAssets.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/VoucherRows.h"
#include "server/storage/Statement.h"

#include <stdexcept>

namespace {

// Expects one placeholder for the name and the id in the first column; only the first row is read.
int IdOf(sqlite3* db, const char* sql, const char* name)
{
    TStatement select(db, sql);
    select.Bind(QString::fromUtf8(name));
    if (!select.Step())
        throw std::runtime_error(std::string("The demo's asset operations name the unknown ") + name);
    return int(select.Integer(0));
}

int CardId(sqlite3* db, const char* code)
{
    return IdOf(db, "SELECT BillID FROM AAAAAID WHERE CodeName = ? AND IsBaseInfo = 0", code);
}

void EnterPeriod(sqlite3* db, int period)
{
    WriteSystemValue(db, "period", QString::number(period));
}

}  // namespace

void WriteDemoAssetOperations(sqlite3* db, const QString& auditorId)
{
    const QString periodBefore = ReadSystemValue(db, "period");
    TLedger ledger(db, QString(kAdministratorId));
    TFixedAssets assets(ledger);
    const int truck = CardId(db, "GD003");
    const int copier = CardId(db, "GD006");

    // January is posted whole, the copier's addition with it.
    TLedger auditor(db, auditorId);
    // The asset row's acountcode leads to its voucher, which is audited before it is posted, both
    // under the auditor's ledger rather than the administrator's.
    const qint64 addition = assets.VoucherOfCode(
        IdOf(db, "SELECT acountcode FROM AAAAAID WHERE CodeName = ? AND IsBaseInfo = 0", "GD006"), kFixedAssetModeNo);
    auditor.ChangeState(TReviewAction::Audit, addition);
    auditor.PostVouchers({addition});

    EnterPeriod(db, 1);
    assets.SaveWorkload(truck, 3600, 1);

    EnterPeriod(db, 2);
    assets.SaveWorkload(truck, 4200, 2);
    TAssetDecrease scrapping;
    scrapping.AssetId = copier;
    scrapping.Date = QStringLiteral("2026-02-20");
    scrapping.ModeID = IdOf(db, "SELECT IndexID FROM AAAAAIA WHERE LongName = ? AND mode = 2 AND ntype = 1", "报废");
    scrapping.Cause = QStringLiteral("超期使用，无法修复，报废处理");
    scrapping.Period = 2;
    // Made before the decrease is saved, because the decrease record carries the voucher's code.
    scrapping.AcountCode = assets.MakeDecreaseVoucher(scrapping.AssetId, scrapping.Date, ledger.Operator().Id);
    assets.SaveDecrease(scrapping);

    WriteSystemValue(db, "period", periodBefore);
}
