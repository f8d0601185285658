#pragma once
// The summary of a book's entry row: the line's summary followed by the names and values of its
// auxiliary and custom items that the book summary options ask for, each after one blank. Names
// are looked up once per record, however many lines name it.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;
class TStatement;

class TBookSummaries {
public:
    // options: the book's summary options text; accountId: the account whose lines (and whose
    // sub-accounts' lines) are summarised, to learn whether any of them keeps custom items.
    TBookSummaries(sqlite3* db, const QString& options, const QString& accountId);
    ~TBookSummaries();

    // The line columns a query must select, after its own, for Compose: the items of the line
    // "o" and, when custom items are asked for, those of "c" (AAAAAHM joined by the line serial).
    QString ItemColumns() const;
    // The join of "c", or empty when no custom item is asked for.
    QString CustomItemJoin() const;
    int ItemColumnCount() const;
    // The first of them, the line's own items, are texts.
    static constexpr int kLineItemColumns = 7;

    // The summary followed by the items asked for; items are the ItemColumns cells in order.
    QString Compose(const QString& summary, const QVariant* items);

private:
    QString NameOf(int table, const QString& id);
    bool IsUnitShown(const QString& unitId);

    sqlite3* Db;
    QString Options;
    bool WithCustomItems = false;
    QHash<QString, QString> Names[5];
    QHash<QString, int> UnitKinds;
};
