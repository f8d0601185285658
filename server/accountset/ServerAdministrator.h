#pragma once
// The server's own administrator account, which creating and deleting account sets asks for: a
// name and a password whose hash lives in the password store beside the operators' (under a
// database name no account set can have). The first check stores the hash of the first password
// the server's settings give.

#include "server/storage/Database.h"

#include <QString>

struct TServerAdministrator {
    QString Name;
    QString FirstPassword;
};

// True when name (without regard to case and blanks) and password are the administrator's.
bool IsServerAdministrator(TDatabase& passwords, const TServerAdministrator& admin, const QString& name,
                           const QString& password);
