// Server methods of the period end: closing the current period and reopening the last one
// (5029), renumbering the period's vouchers (5004) and the year-end close (5058). Each decodes
// its arguments, calls the session's ledger and answers the ledger's refusal as its status.
#include "server/methods/Methods.h"

#include "platform/calls/PeriodEndCalls.h"
#include "server/accountset/AccountSetBackup.h"
#include "server/accountset/PasswordStore.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/PeriodClose.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"

#include <QDate>

namespace {

// 5029: ("C" close or "U" reverse the close, var status).
QVariant CloseMonth(TSession& session, QVariantList& args)
{
    const QString mode = args.value(0).toString().trimmed().toUpper();
    if (mode != "C" && mode != "U")
        throw EMethodError("Unknown period closing mode \"" + args.value(0).toString() + "\"");
    TLedger& ledger = session.Ledger();
    try {
        if (mode == "C")
            ledger.CloseMonth();
        else
            ledger.ReverseCloseMonth();
        args[1] = 0;
    } catch (const ELedgerError& refusal) {
        args[1] = refusal.Code;
    }
    return {};
}

// 5004: (1 numbers restart every month, else 0; var status): the count of numbers changed.
QVariant RenumberVouchers(TSession& session, QVariantList& args)
{
    try {
        args[1] = session.Ledger().RenumberVouchers(args.value(0).toInt() == 1);
    } catch (const ELedgerError& refusal) {
        args[1] = refusal.Code;
    }
    return {};
}

// 5058: (mode 0, var status). The close writes its own backup of the year first, whatever became
// of the client's: the year's vouchers leave the set, so it never runs without a copy. The copy
// takes a name of its own, since an earlier close of the day holds the only copy of its year.
QVariant CloseYear(TSession& session, QVariantList& args)
{
    TLedger& ledger = session.Ledger();
    const QString backupName = "Y" + session.DatabaseName()
                               + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + "-close";
    try {
        ledger.CloseYear([&] {
            QString error;
            if (WriteNewAccountSetBackup(ledger.Database(), session.Context.Storage.DataDir(), backupName,
                                         nullptr, &error,
                                         PasswordStore::HashesOf(session.Passwords(), session.DatabaseName()))
                != BackupStatus::Done)
                throw ELedgerError(PeriodCode::BackupFailed, error);
        });
        args[1] = 0;
    } catch (const ELedgerError& refusal) {
        args[1] = refusal.Code;
    }
    return {};
}

} // namespace

void RegisterPeriodEndMethods(TMethodTable& table)
{
    table.Add(PeriodEndCalls::CloseMonth, CloseMonth);
    table.Add(PeriodEndCalls::RenumberVouchers, RenumberVouchers);
    table.Add(PeriodEndCalls::CloseYear, CloseYear);
}
