#pragma once
// Deleting an account set: its master row, its file, its operators' password hashes and the
// tokens of logins to it. The caller holds the set for its session alone (TAccountSetUse), so
// no session has it open. A stopped server leaves the set either listed and whole, or gone: its
// file and hashes, unlisted, go at the next start.

#include "server/storage/Storage.h"

void RemoveAccountSet(const TStorage& storage, TDatabase& master, TDatabase& passwords, TDatabase& tokens,
                      const QString& dbName);
