#pragma once
#include <QString>
#include <sqlite3.h>

// The demo set's asset operations, written through the fixed-asset engine after its cards: the
// truck's kilometres of January and February (the workload method) and February's scrapping of
// the fully depreciated copier with its voucher. The copier's January addition voucher is audited
// and posted by the demo's auditor, as January's other vouchers are. The engine takes the
// operations in their own periods, so the set passes through January and February and is left in
// the period it was in.
void WriteDemoAssetOperations(sqlite3* db, const QString& auditorId);
