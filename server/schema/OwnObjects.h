#pragma once
// The schema objects the server's own migrations create, by name: client SQL may not alter,
// drop or shadow them, nor put triggers on their tables.

#include <QByteArray>
#include <QSet>

// Lower-case names of every table, view, trigger and index of the master database and of an
// account set, as the current migrations make them.
const QSet<QByteArray>& OwnSchemaObjects();
