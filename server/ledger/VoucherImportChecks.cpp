/*
 * Turns the names and codes of one imported line into record ids. CheckImportLine sends each text
 * through one TLineCheck, which runs a query per text and remembers whether any of them failed. A
 * failure does not stop the check, so the answer marks every text that was not found, not just the
 * first.
 */
#include "server/ledger/VoucherImportChecks.h"

#include "server/storage/Statement.h"

namespace {

// A record of a basic-information tree by code or name: a live leaf, the lowest id first.
const char* kByCodeOrName =
    "SELECT SelfID FROM %1 WHERE deleted = 0 AND NodeSum = 0 AND SelfID <> '00000' AND"
    " (CodeName = ?1 OR LongName = ?1)%2 ORDER BY SelfID LIMIT 1";

// Serves a single line: Passed only ever goes from true to false, so another line needs a new
// object.
class TLineCheck {
public:
    explicit TLineCheck(sqlite3* db) : Db(db) {}

    // The id the query finds for the text; blank stays blank, nothing found fails the line.
    QString Find(const QString& text, const QString& sql, const QVariantList& extra = {})
    {
        const QString key = text.trimmed();
        if (key.isEmpty())
            return QString();
        TStatement query(Db, sql);
        // The key is parameter 1, which a query may use several times; the extra values follow
        // from parameter 2.
        query.Bind(key).BindAll(extra);
        if (query.Step())
            return query.Text(0);
        Passed = false;
        return kImportNotFound;
    }

    QString Record(const QString& text, const char* table, const char* condition = "")
    {
        return Find(text, QString::fromLatin1(kByCodeOrName).arg(QLatin1String(table),
                                                                 QLatin1String(condition)));
    }

    bool Passed = true;

private:
    sqlite3* Db;
};

}  // namespace

TImportLineIds CheckImportLine(sqlite3* db, const TImportLine& line)
{
    TLineCheck check(db);
    TImportLineIds ids;
    ids.Maker = check.Find(line.MakerName, "SELECT PersonID FROM AAAAAHA WHERE LongName = ?1 OR"
                                           " ShortName = ?1 ORDER BY PersonID LIMIT 1");
    ids.Employee = check.Record(line.Employee, "AAAAADG");
    ids.Department = check.Record(line.Department, "AAAAABS");
    // The kinds 0, 4 and 5 pass as supplier and as customer; 2 passes only as supplier and 1 only
    // as customer.
    ids.Supplier = check.Record(line.Supplier, "AAAAABY", " AND isClient IN (0, 2, 4, 5)");
    ids.Customer = check.Record(line.Customer, "AAAAABY", " AND isClient IN (0, 1, 4, 5)");
    // Parameter 2 is 1 when the line has a quantity, and then only an account with CheckQty = 1 is
    // found. With 0 the second half of the OR holds and CheckQty does not matter.
    ids.Account = check.Find(line.AccountCode,
                             "SELECT SelfID FROM AAAAAGE WHERE CodeName = ?1 AND deleted = 0 AND"
                             " NodeSum = 0 AND (CheckQty = 1 OR ?2 = 0) LIMIT 1",
                             {line.HasQuantity ? 1 : 0});
    // Every line needs its account.
    if (line.AccountCode.trimmed().isEmpty()) {
        // Find lets a blank text pass, which suits the optional names but not the account, so the
        // blank account is failed here.
        ids.Account = kImportNotFound;
        check.Passed = false;
    }
    ids.Passed = check.Passed;
    return ids;
}
