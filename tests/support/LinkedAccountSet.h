#pragma once
// A linked product's account set as that product's installation leaves it: its own list in the
// master database (QuillDataBaseJX, with the columns of ours) naming the set, and the set's file
// holding a few tables of that product and none of these books.
#include <QString>
#include <QStringList>

class TServerFixture;

// The rows of the set's own tables, "table|cell|cell..." in a stable order, to show them untouched.
QStringList LinkedSetOwnRows(const TServerFixture& fixture, const QString& dbName);

void WriteLinkedAccountSet(const TServerFixture& fixture, const QString& dbName, const QString& caption);
