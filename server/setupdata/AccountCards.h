#pragma once
// The account cards of the chart: adding an account below a class or account, changing one, and
// whether voucher lines name an account. Each change is one unit of work; a refusal carries the
// message the card shows.
#include <QList>
#include <QString>
#include <QVariantList>

class TDatabase;

namespace SetupData {

struct EAccountRefusal {
    QString Message;
};

// The account's fields as the card sends them, trimmed of the blanks it pads them with.
struct TAccountFields {
    QString FullName, Name, Code, Memo, NamePy, Direction, QtyUnit, MtypeId;
    int CheckCash = 0, CheckDep = 0, CheckEtype = 0, CheckClient = 0, CheckBtype = 0, CheckQty = 0;
    int CheckMtype = 0, CheckWaiBi = 0, CheckWaiBiId = 0, CheckJtype = 0, ForRetail = 0;
};

// Adds an account below the parent (empty: below the virtual root, as a class root).
// A parent that is an account with balances or voucher lines cannot become a class.
void AddAccount(TDatabase& set, const TAccountFields& fields, QString parentId);
// Changes an account's texts and flags; a system account keeps its direction.
void ChangeAccount(TDatabase& set, const TAccountFields& fields, const QString& selfId);
// An account (or one below it) is in use when voucher lines name it.
bool AccountInUse(TDatabase& set, const QString& selfId);
// The configuration switches in number order: ConID, Stats, ISJINXIAOCUN, RENZHEN, ShortName.
QList<QVariantList> ConfigSwitchRows(TDatabase& set);

}  // namespace SetupData
