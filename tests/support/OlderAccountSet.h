#pragma once
// An account set as the migrations before the last one left it, listed in the fixture's master
// list with the administrator's password: what an upgrade starts from.
#include <QString>

class TServerFixture;

// Written afresh by the earlier migrations and given the standard set's (kDbName's) system values,
// operators, periods and accounts, so that its administrator can log in.
void WriteOlderAccountSet(const TServerFixture& fixture, const QString& dbName, const QString& caption,
                          const QString& adminPassword);
