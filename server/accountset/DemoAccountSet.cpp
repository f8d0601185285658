/*
 * Fills a new account set's database with a demonstration company read from demo/DEMO.json and
 * demo/vouchers.json, and creates that account set when the master database lists none. Records go
 * in first and are remembered by code, so that later sections of the data, which refer to each
 * other by code, can be turned into SelfIDs. Accounts, openings and cash-flow items follow, then
 * the vouchers, which pass through TLedger under the ids of their makers, cashier, auditor and
 * poster. The order in Write matters, since each lookup refuses a code that has not been stored
 * yet. Errors in the data end the run with an exception whose message names the offending entry.
 */
#include "server/accountset/DemoAccountSet.h"
#include "server/ledger/PeriodClose.h"
#include "server/statements/StandardStatements.h"
#include "server/accountset/DemoCashier.h"
#include "server/accountset/DemoPayroll.h"
#include "server/accountset/DemoWorkRates.h"

#include "platform/RecordIds.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/accountset/Bopomofo.h"
#include "server/accountset/DemoFixedAssets.h"
#include "server/accountset/DemoAssetOperations.h"
#include "server/accountset/DemoOperatorGroups.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/ledger/CashFlowAllocation.h"
#include "server/ledger/SummaryPhrases.h"
#include "server/storage/Statement.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// Ends the fill by throwing std::runtime_error with the message as UTF-8. Being [[noreturn]], it
// lets lookups such as IdOf and Account use their iterator straight after the check, without a
// further branch.
[[noreturn]] void Refuse(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Returns the top-level object of a JSON file. A file that cannot be opened, fails to parse or
// holds an array at the top is refused, so callers can index the result at once. A key missing
// from the object is not noticed here: it reads as an empty string, zero or empty array at the
// place of use.
QJsonObject ReadJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Refuse("Cannot read the demo file " + path);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        Refuse("The demo file " + path + " is not valid JSON: " + error.errorString() + " at offset "
               + QString::number(error.offset));
    return document.object();
}

// One five-digit step of a SelfID, zero-padded: 7 gives "00007". Ids are cut and compared in steps
// of five characters, so the number must stay between 1 and 99999; a sixth digit would shift
// everything below it.
QString Segment(int number)
{
    return QString("%1").arg(number, 5, 10, QChar('0'));
}

// A basic-information tree being filled: ids by code, the next id segment per parent.
class RecordTree {
public:
    // The table name and column names are pasted into the SQL text, so they must come from the
    // code and not from the data; the values themselves are bound. The kind is the word used in
    // error messages.
    RecordTree(sqlite3* db, const char* table, const char* kind) : db_(db), table_(table), kind_(kind) {}

    // Inserts a record under parentId and returns its SelfID; extra holds further columns.
    QString Add(const QString& parentId, const QJsonObject& item, const QVariantMap& extra = {})
    {
        const QString code = item["code"].toString();
        const QString name = item["name"].toString();
        if (code.isEmpty() || name.isEmpty())
            Refuse(QString("A demo %1 lacks its code or name").arg(kind_));
        // Codes are unique across the whole tree, not just among siblings, because IdOf finds a
        // record by its code alone.
        if (ids_.contains(code))
            Refuse(QString("The demo %1 code %2 is used twice").arg(kind_, code));
        // The root id is not part of its children's ids, so the second record under the root gets
        // "00002" and the first child of that record "0000200001". The counter starts from zero in
        // memory and does not look at the table, so siblings must all be added through the same
        // RecordTree.
        const QString selfId = parentId.left(parentId == kRootParentId ? 0 : parentId.size())
                               + Segment(++lastSegment_[parentId]);
        QString columns = "SelfID, ParentID, CodeName, LongName, ShortName, Bopomofo, NodeIndex, IndexID";
        QString marks = "?, ?, ?, ?, ?, ?, ?, ?";
        // QVariantMap iterates in key order, here and in the binding loop below, which is what
        // keeps the extra columns matched with their values whatever order the caller lists them
        // in.
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            columns += ", [" + it.key() + "]";
            marks += ", ?";
        }
        // A record without a "short" entry uses its full name as short name.
        const QString shortName = item["short"].toString(name);
        TStatement insert(db_, QString("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table_, columns, marks).toUtf8().constData());
        // The eight values follow the order of the fixed columns above. NodeIndex is the depth, as
        // each level adds five characters: "0000200001" is at depth 2. IndexID runs through the
        // whole table and does not restart under a new parent.
        insert.Bind(selfId).Bind(parentId).Bind(code).Bind(name).Bind(shortName)
            .Bind(BopomofoOf(name)).Bind(int(selfId.size() / 5)).Bind(++lastIndex_);
        for (const QVariant& value : extra)
            insert.Bind(value);
        insert.Run();
        // NodeSum counts direct children, so adding a grandchild changes its parent's row but not
        // the row above that. Records at the top have no parent row to update.
        if (parentId != kRootParentId) {
            TStatement parent(db_, QString("UPDATE %1 SET NodeSum = NodeSum + 1 WHERE SelfID = ?")
                                         .arg(table_).toUtf8().constData());
            parent.Bind(parentId);
            parent.Run();
        }
        ids_.insert(code, selfId);
        return selfId;
    }

    // Also refuses an empty code, since Add never stores one. A reference that may be left out
    // therefore has to be tested by the caller before it comes here.
    QString IdOf(const QString& code) const
    {
        const auto found = ids_.find(code);
        if (found == ids_.end())
            Refuse(QString("The demo refers to the unknown %1 code %2").arg(kind_, code));
        return found.value();
    }

private:
    sqlite3* db_;
    QString table_;
    const char* kind_;
    QHash<QString, QString> ids_;
    QHash<QString, int> lastSegment_;
    int lastIndex_ = 0;
};

// What the writer needs to know of an account without asking the database again: its id, the side
// its balance belongs on, and whether it may carry amounts itself. An account with sub-accounts is
// no leaf and is refused for openings and wage allocation.
struct AccountInfo {
    QString selfId;
    char direction = 'd';
    bool leaf = true;
};

// Carries out one fill of one database. The maps from codes to ids live as long as the object and
// are filled as the sections are written, so an instance serves a single call of Write on an
// account set whose chart has already been stored in AAAAAGE and AAAAAGF.
class DemoWriter {
public:
    DemoWriter(sqlite3* db, const QString& resourceDir)
        : db_(db), resourceDir_(resourceDir),
          areas_(db, "AAAAAAJ", "area"), departments_(db, "AAAAABS", "department"),
          employees_(db, "AAAAADG", "employee"), units_(db, "AAAAABY", "business unit"),
          projects_(db, "AAAAAIJ", "project"), settlements_(db, "AAAAAIK", "settlement method")
    {
    }

    void Write()
    {
        const QJsonObject demo = ReadJsonFile(resourceDir_ + "/demo/DEMO.json");
        // The current period comes last: the earlier months' vouchers are entered while they are
        // still open.
        QJsonObject values = demo["systemValues"].toObject();
        // take removes the period from this copy alone; demo still holds it, which is why
        // WriteCurrencies below can read it from there.
        const QString currentPeriod = values.take("period").toString();
        WriteSystemValues(values);
        WriteRecords(demo);
        WriteOperators(demo["operators"].toArray());
        WriteCurrencies(demo["currencies"].toArray(), demo["systemValues"].toObject()["period"].toString().toInt());
        // Accounts come after the currencies because SetCurrency looks up the rate row, and before
        // the openings because those depend on the leaf marks and item options set here.
        WriteAccounts(demo["accounts"].toArray());
        WriteOpenings(demo["openings"].toArray());
        // The demo's own items are given explicit ids counted from 1, so they go in before the
        // standard ones are added to the same table.
        WriteCashFlowItems(demo["cashFlowItems"].toArray());
        AddStandardCashFlowItems(db_, LoadStandardStatements(resourceDir_, demo["chart"].toString()).CashFlowItems);
        WritePhrases(demo["summaryPhrases"].toArray());
        WriteAllocationSettings(demo["employees"].toArray());
        // The wage months come before the vouchers that allocate and pay them.
        WriteDemoWorkRates(db_);
        WriteDemoPayroll(db_);
        const QJsonObject vouchers = ReadJsonFile(resourceDir_ + "/demo/vouchers.json");
        WriteVouchers(vouchers);
        WriteDemoCashier(db_);
        // The auditor's code is needed only for the asset operations, which are left out when the
        // file lists no vouchers.
        const bool withVouchers = !vouchers["vouchers"].toArray().isEmpty();
        WriteDemoFixedAssets(db_, withVouchers);
        if (withVouchers)
            WriteDemoAssetOperations(db_, employees_.IdOf(vouchers["auditor"].toString()));
        WriteDemoOperatorGroups(db_);
        if (!currentPeriod.isEmpty())
            WriteSystemValue(db_, "period", currentPeriod);
        // A last check on the finished books: the ledger compares its stored totals with the
        // vouchers, and a single difference refuses the whole demo. It runs after the asset,
        // payroll and cashier steps so that whatever they changed is covered.
        const QStringList differences = TLedger(db_, QString(kAdministratorId)).CheckBalances();
        if (!differences.isEmpty())
            Refuse("The demo's posted totals disagree with its vouchers: " + differences.join("; "));
    }

private:
    void WriteSystemValues(const QJsonObject& values)
    {
        // Values must be JSON strings. A bare number such as 5 would read as an empty string and
        // be stored as such.
        for (auto it = values.begin(); it != values.end(); ++it)
            WriteSystemValue(db_, it.key(), it.value().toString());
    }

    // The order follows the references: employees name departments, units name areas, and projects
    // name employees as managers.
    void WriteRecords(const QJsonObject& demo)
    {
        for (const auto item : demo["areas"].toArray())
            areas_.Add(kRootParentId, item.toObject());
        for (const auto item : demo["departments"].toArray())
            departments_.Add(kRootParentId, item.toObject());
        int order = 0;
        WriteEmployees(kRootParentId, demo["employees"].toArray(), order);
        // Customers and suppliers share one table and one RecordTree, so a code used for a
        // customer cannot be used again for a supplier. The second argument becomes isClient, 1
        // for customers and 2 for suppliers.
        WriteUnits(demo["customers"].toArray(), 1);
        WriteUnits(demo["suppliers"].toArray(), 2);
        for (const auto value : demo["projects"].toArray()) {
            const QJsonObject projectClass = value.toObject();
            const QString classId = projects_.Add(kRootParentId, projectClass);
            for (const auto child : projectClass["children"].toArray()) {
                const QJsonObject project = child.toObject();
                // Projects have two levels, classes and the projects in them. A class has no
                // manager, whereas a project must name one: a missing manager reads as an empty
                // code, which IdOf refuses.
                projects_.Add(classId, project,
                              {{"FzRen", employees_.IdOf(project["manager"].toString())}});
            }
        }
        for (const auto item : demo["settlementMethods"].toArray())
            settlements_.Add(kRootParentId, item.toObject());
    }

    // An entry with children is a class of employees; an employee may have no department.
    void WriteEmployees(const QString& parentId, const QJsonArray& entries, int& order)
    {
        for (const auto value : entries) {
            const QJsonObject item = value.toObject();
            if (item.contains("children")) {
                const QString classId = employees_.Add(parentId, item, {{"OrderNo", ++order}});
                WriteEmployees(classId, item["children"].toArray(), order);
                continue;
            }
            const QString department = item["department"].toString();
            // A missing "inService" counts as 1, in service. The other missing texts are stored
            // empty and a missing wage as 0.
            employees_.Add(parentId, item,
                           {{"BranchID", department.isEmpty() ? QString() : departments_.IdOf(department)},
                            {"Sex", item["sex"].toString()},
                            {"Emolument", item["wage"].toDouble()},
                            {"Incumbency", item["inService"].toInt(1)},
                            {"Birthday", item["birthday"].toString()},
                            {"WorkDate", item["workDate"].toString()},
                            {"OrderNo", ++order}});
        }
    }

    // Each employee's standing subject of the wage expense allocation, as its set-up stores it.
    void WriteAllocationSettings(const QJsonArray& entries)
    {
        TStatement insert(db_, "INSERT INTO AAAAAIU (PersonID, AccountID, AccountNAME, ClientID, EType, ProjectID,"
                               " ItemsID, DebitQty, LendQty, SumTo) SELECT ?, SelfID, LongName, '', '', '', '', 0, 0, 0"
                               " FROM AAAAAGE WHERE SelfID = ?");
        for (const auto value : entries) {
            const QJsonObject item = value.toObject();
            if (item.contains("children")) {
                WriteAllocationSettings(item["children"].toArray());
                continue;
            }
            const QString code = item["allocation"].toString();
            if (code.isEmpty())
                continue;
            const AccountInfo& account = Account(code);
            if (!account.leaf)
                Refuse("The demo employee " + item["code"].toString() + " is allocated to the class account " + code);
            insert.Bind(employees_.IdOf(item["code"].toString())).Bind(account.selfId).Run();
        }
    }

    // Both lists arrive here with the same fields. The area is required, as an empty area code is
    // refused, while the contact fields may be absent and are then stored empty.
    void WriteUnits(const QJsonArray& units, int kind)
    {
        for (const auto value : units) {
            const QJsonObject unit = value.toObject();
            units_.Add(kRootParentId, unit,
                       {{"isClient", kind},
                        {"AreaID", areas_.IdOf(unit["area"].toString())},
                        {"Linkman", unit["linkman"].toString()},
                        {"Telephone", unit["telephone"].toString()},
                        {"Address", unit["address"].toString()},
                        {"TaxNumber", unit["taxNumber"].toString()},
                        {"Faxes", unit["fax"].toString()},
                        {"BankAcount", unit["bank"].toString()},
                        {"Postalcode", unit["postalCode"].toString()}});
        }
    }

    // Operators are employees; the manager becomes the account set's supervisor. Their passwords
    // go to the server's password store once the file exists.
    void WriteOperators(const QJsonArray& operators)
    {
        TStatement insert(db_, "INSERT INTO AAAAAHA (PersonID, ShortName, CodeName, LongName,"
                               " IsManager, [Limit]) SELECT SelfID, LongName, CodeName,"
                               " LongName, ?, ? FROM AAAAADG WHERE SelfID = ?");
        for (const auto value : operators) {
            const QJsonObject entry = value.toObject();
            const QString id = employees_.IdOf(entry["employee"].toString());
            const bool manager = entry["manager"].toBool();
            insert.Bind(int(manager)).Bind(QString(500, '1')).Bind(id);
            insert.Run();
            // The data should mark one manager: these two settings belong to the account set as a
            // whole and are written for each entry marked. The name is read back from the
            // employee's row, which is sure to exist because IdOf has just found it.
            if (manager) {
                WriteSystemValue(db_, "AdminID", id, "账套主管ID");
                TStatement name(db_, "SELECT LongName FROM AAAAADG WHERE SelfID = ?");
                name.Bind(id);
                name.Step();
                WriteSystemValue(db_, "AdminName", name.Text(0), "账套主管");
            }
        }
    }

    // Each currency with its rate of every month; an account kept in a currency reads the rate
    // of the demo's current period.
    void WriteCurrencies(const QJsonArray& currencies, int currentPeriod)
    {
        int foreignId = 0;
        for (const auto value : currencies) {
            const QJsonObject currency = value.toObject();
            const QString name = currency["name"].toString();
            const QJsonArray rates = currency["rates"].toArray();
            if (name.isEmpty() || rates.size() != 12)
                Refuse("The demo currency \"" + name + "\" needs a name and twelve monthly rates");
            TStatement insert(db_, "INSERT INTO AAAAAGV (ForeignId, ShortName, Flat) VALUES (?, ?, ?)");
            insert.Bind(++foreignId).Bind(name).Bind(currency["symbol"].toString()).Run();
            TStatement rate(db_, "INSERT INTO AAAAAGW (ForeignID, Year, Period, Rate, IsOvervch)"
                                 " VALUES (?, ?, ?, ?, 0)");
            for (int period = 1; period <= 12; ++period) {
                rate.Bind(foreignId).Bind(currency["year"].toInt()).Bind(period)
                    .Bind(rates[period - 1].toDouble()).Run();
                // The row id has to be read right after the rate's insert, before the next month's
                // insert replaces it. With a current period of 3 the row holding rates[2] is
                // remembered. A period outside 1 to 12 remembers none, and SetCurrency then
                // refuses any account that names a currency.
                if (period == currentPeriod)
                    currencies_.insert(name, {foreignId, sqlite3_last_insert_rowid(db_)});
            }
        }
    }

    // Rebuilds the code index from the table. Class roots have no code and are skipped. Any
    // direction other than "l" counts as debit, and an account is a leaf while its NodeSum is
    // zero.
    void LoadAccounts()
    {
        accounts_.clear();
        TStatement select(db_, "SELECT CodeName, SelfID, Direction, NodeSum FROM AAAAAGE"
                                 " WHERE CodeName <> ''");
        while (select.Step()) {
            AccountInfo info;
            info.selfId = select.Text(1);
            info.direction = select.Text(2).toLower() == "l" ? 'l' : 'd';
            info.leaf = select.Integer(3) == 0;
            accounts_.insert(select.Text(0), info);
        }
    }

    // The reference points into accounts_ and may be invalid once that map is changed, so it must
    // not be held across AddSubAccount or LoadAccounts.
    const AccountInfo& Account(const QString& code) const
    {
        const auto found = accounts_.find(code);
        if (found == accounts_.end())
            Refuse("The demo refers to the unknown account code " + code);
        return found.value();
    }

    // Sub-accounts of the company (with a name) and changed auxiliary options of chart accounts.
    void WriteAccounts(const QJsonArray& entries)
    {
        LoadAccounts();
        for (const auto value : entries) {
            const QJsonObject entry = value.toObject();
            const QString code = entry["code"].toString();
            if (entry.contains("name"))
                AddSubAccount(code, entry["name"].toString(), entry["unit"].toString());
            SetOptions(code, entry["options"].toString());
            if (entry.contains("currency"))
                SetCurrency(code, entry["currency"].toString());
        }
        LoadAccounts();
    }

    void AddSubAccount(const QString& code, const QString& name, const QString& unit)
    {
        if (accounts_.contains(code))
            Refuse("The demo account code " + code + " exists already");
        // The parent is found by dropping the last two characters, so sub-accounts use two-digit
        // code levels: "100201" goes under "1002". A parent missing from the chart is refused by
        // Account.
        const QString parentCode = code.left(code.size() - 2);
        const AccountInfo parent = Account(parentCode);
        // The next id follows the highest segment in use rather than the number of children, so a
        // gap in the numbering cannot lead to a duplicate: children ending in 00001 and 00003 are
        // followed by 00004. With no children, coalesce gives 0 and the new segment is 00001.
        TStatement last(db_, "SELECT coalesce(max(CAST(substr(SelfID, -5) AS INTEGER)), 0) FROM AAAAAGE"
                               " WHERE ParentID = ?");
        last.Bind(parent.selfId);
        last.Step();
        const QString selfId = parent.selfId + Segment(int(last.Integer(0)) + 1);
        // Direction and the cash-flow mark are taken over from the parent. The other auxiliary
        // options are not, so an entry has to list them for the sub-account itself.
        TStatement insert(db_, "INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, ShortName,"
                                 " Bopomofo, NodeIndex, Direction, CheckMoneySpare, QtyUnit)"
                                 " SELECT ?, SelfID, ?, ?, ?, ?, ?, Direction, CheckMoneySpare, ?"
                                 " FROM AAAAAGE WHERE SelfID = ?");
        insert.Bind(selfId).Bind(code).Bind(name).Bind(name).Bind(BopomofoOf(name))
            .Bind(int(selfId.size() / 5)).Bind(unit).Bind(parent.selfId);
        insert.Run();
        TStatement grow(db_, "UPDATE AAAAAGE SET NodeSum = NodeSum + 1, NodeCount = NodeCount + 1"
                               " WHERE SelfID = ?");
        grow.Bind(parent.selfId);
        grow.Run();
        // The index is kept up to date by hand so that SetOptions, SetCurrency and later entries
        // see the new account at once. The parent stops being a leaf, which keeps openings off it.
        AccountInfo info = parent;
        info.selfId = selfId;
        info.leaf = true;
        accounts_.insert(code, info);
        accounts_[parentCode].leaf = false;
    }

    // Options are only switched on: one left out of the list keeps the value the chart gave it. A
    // column name cannot be a bound parameter, so it is taken from this fixed map after the option
    // has been checked against it. "dept qty" runs two updates, on CheckDep and CheckQty.
    void SetOptions(const QString& code, const QString& options)
    {
        static const QHash<QString, QString> columns = {
            {"cashflow", "CheckMoneySpare"}, {"dept", "CheckDep"},       {"customer", "CheckClient"},
            {"supplier", "CheckBType"},      {"employee", "CheckEType"}, {"project", "CheckMType"},
            {"settlement", "CheckJType"},    {"qty", "CheckQty"},
        };
        for (const QString& option : options.split(' ', Qt::SkipEmptyParts)) {
            if (!columns.contains(option))
                Refuse("Unknown option \"" + option + "\" of the demo account " + code);
            TStatement update(db_, ("UPDATE AAAAAGE SET [" + columns.value(option)
                                      + "] = 1 WHERE SelfID = ?").toUtf8().constData());
            update.Bind(Account(code).selfId);
            update.Run();
        }
    }

    // Links the account both to the currency and to the rate row of the current period, which
    // WriteCurrencies remembered under the currency's name.
    void SetCurrency(const QString& code, const QString& name)
    {
        const auto currency = currencies_.find(name);
        if (currency == currencies_.end())
            Refuse("The demo account " + code + " is kept in the unknown currency " + name);
        TStatement update(db_, "UPDATE AAAAAGE SET CheckWaiBi = 1, CheckWaiBiID = ?, foreignRateID = ?"
                               " WHERE SelfID = ?");
        update.Bind(currency->foreignId).Bind(currency->rateId).Bind(Account(code).selfId).Run();
    }

    // Amounts are entered on leaf accounts alone; parents are computed afterwards by
    // RollUpOpenings, and the ledger's opening balances are rebuilt from the result. Account
    // options must already be final, as WriteOpeningItems reads them from the table.
    void WriteOpenings(const QJsonArray& openings)
    {
        TStatement debit(db_, "UPDATE AAAAAGE SET DebitTTL00 = ? WHERE SelfID = ?");
        TStatement credit(db_, "UPDATE AAAAAGE SET LendTTL00 = ? WHERE SelfID = ?");
        TStatement quantity(db_, "INSERT INTO AAAAAGP (AccountID, Quantity) VALUES (?, ?)");
        for (const auto value : openings) {
            const QJsonObject opening = value.toObject();
            const QString code = opening["code"].toString();
            const AccountInfo& account = Account(code);
            if (!account.leaf)
                Refuse("The demo opening of " + code + " is on an account with sub-accounts");
            // The side is chosen by the account's direction and not by the sign, so a negative
            // amount stays negative on the account's own side.
            TStatement& side = account.direction == 'd' ? debit : credit;
            side.Bind(opening["amount"].toDouble()).Bind(account.selfId);
            side.Run();
            if (opening.contains("quantity")) {
                quantity.Bind(account.selfId).Bind(opening["quantity"].toDouble());
                quantity.Run();
            }
            WriteOpeningItems(code, account, opening);
        }
        // Parents are left out of the sums, or their children would be counted twice. The
        // tolerance is half of 0.01: it absorbs the rounding of binary fractions, while debit
        // 1000.00 against credit 999.99 is refused.
        TStatement totals(db_, "SELECT sum(DebitTTL00), sum(LendTTL00) FROM AAAAAGE WHERE NodeSum = 0");
        totals.Step();
        if (std::fabs(totals.Real(0) - totals.Real(1)) >= 0.005)
            Refuse(QString("The demo openings do not balance: debit %1, credit %2")
                       .arg(totals.Real(0), 0, 'f', 2).arg(totals.Real(1), 0, 'f', 2));
        RollUpOpenings();
        TLedger(db_, QString(kAdministratorId)).RebuildOpeningBalances();
    }

    // An account kept by auxiliary item takes its opening as rows that add up to it: one per item
    // listed, or one without items for an account that keeps only quantities.
    void WriteOpeningItems(const QString& code, const AccountInfo& account, const QJsonObject& opening)
    {
        // The five item options are added up, so any one of them makes the account kept by item.
        // Cash-flow and settlement options do not count. An account with neither items nor
        // quantities needs no rows and returns below.
        TStatement flags(db_, "SELECT CheckDep + CheckBType + CheckEType + CheckClient + CheckMType, CheckQty"
                              " FROM AAAAAGE WHERE SelfID = ?");
        flags.Bind(account.selfId);
        flags.Step();
        const bool byItem = flags.Integer(0) > 0;
        if (!byItem && flags.Integer(1) == 0)
            return;
        QJsonArray items = opening["items"].toArray();
        // For an account that keeps quantities alone, the opening itself becomes the single row,
        // which lets the loop below treat both cases alike.
        if (items.isEmpty() && !byItem)
            items.append(QJsonObject{{"amount", opening["amount"]}, {"quantity", opening["quantity"]}});
        if (items.isEmpty())
            Refuse("The demo opening of " + code + " names none of the account's items");
        const bool debit = account.direction == 'd';
        TStatement insert(db_, "INSERT INTO OpeningItem (AccountID, BranchID, ClientID, PersonID, client2id,"
                               " ItemsID, Quantity, DebitTTL00, LendTTL00) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        double total = 0;
        for (const auto value : items) {
            const QJsonObject item = value.toObject();
            // An item key that is absent gives an empty id, while one that is present must name a
            // known record.
            auto idOf = [&](RecordTree& tree, const char* key) {
                return item.contains(key) ? tree.IdOf(item[key].toString()) : QString();
            };
            const double amount = item["amount"].toDouble();
            total += amount;
            // Customer and supplier go into separate columns here, the supplier into ClientID and
            // the customer into client2id, although both are looked up in units_. The bindings
            // follow the column list above and not the order of the options.
            insert.Bind(account.selfId).Bind(idOf(departments_, "dept")).Bind(idOf(units_, "supplier"))
                .Bind(idOf(employees_, "employee")).Bind(idOf(units_, "customer")).Bind(idOf(projects_, "project"))
                .Bind(item["quantity"].toDouble()).Bind(debit ? amount : 0.0).Bind(debit ? 0.0 : amount);
            insert.Run();
        }
        // Rows of 600 and 400 satisfy an opening of 1000; rows of 600 and 300 are refused, since
        // the item ledger would then disagree with the account.
        if (std::fabs(total - opening["amount"].toDouble()) >= 0.005)
            Refuse("The demo opening rows of " + code + " do not add up to its opening");
    }

    // Parents show the sums of their children, deepest level first.
    void RollUpOpenings()
    {
        TStatement depth(db_, "SELECT max(length(SelfID)) FROM AAAAAGE");
        depth.Step();
        TStatement rollUp(db_, "UPDATE AAAAAGE SET"
                                 " DebitTTL00 = (SELECT sum(c.DebitTTL00) FROM AAAAAGE c WHERE c.ParentID = AAAAAGE.SelfID),"
                                 " LendTTL00 = (SELECT sum(c.LendTTL00) FROM AAAAAGE c WHERE c.ParentID = AAAAAGE.SelfID)"
                                 " WHERE NodeSum > 0 AND length(SelfID) = ?");
        for (int length = int(depth.Integer(0)) - 5; length >= 5; length -= 5) {
            rollUp.Bind(length);
            rollUp.Run();
        }
    }

    // The items in code order, each class before its children.
    void WriteCashFlowItems(const QJsonArray& items, int parentId = 0)
    {
        TStatement insert(db_, "INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName,"
                               " Direction) VALUES (?, ?, ?, ?, ?, ?)");
        for (const auto value : items) {
            const QJsonObject item = value.toObject();
            const QString code = item["code"].toString();
            const QJsonArray children = item["children"].toArray();
            if (cashFlowItems_.contains(code))
                Refuse("The demo cash-flow item code " + code + " is used twice");
            const int id = int(cashFlowItems_.size()) + 1;
            cashFlowItems_.insert(code, id);
            insert.Bind(id).Bind(parentId).Bind(int(children.size())).Bind(code)
                .Bind(item["name"].toString()).Bind(item["direction"].toString()).Run();
            WriteCashFlowItems(children, id);
        }
    }

    void WritePhrases(const QJsonArray& kinds)
    {
        for (const auto value : kinds) {
            const QJsonObject kind = value.toObject();
            if (!AddSummaryPhrase(db_, {0, 0, kind["kind"].toString(), {}, {}}))
                Refuse("The demo phrase kind \"" + kind["kind"].toString() + "\" cannot be stored");
            // The kind's row id must be read before its phrases are added, because each phrase's
            // insert replaces it. Kinds have parent 0 and the phrases carry this id as their
            // parent.
            const int kindId = int(sqlite3_last_insert_rowid(db_));
            for (const auto phrase : kind["phrases"].toArray()) {
                const QJsonObject entry = phrase.toObject();
                if (!AddSummaryPhrase(db_, {0, kindId, entry["text"].toString(), {},
                                            entry["code"].toString()}))
                    Refuse("The demo phrase \"" + entry["text"].toString() + "\" cannot be stored");
            }
        }
    }

    // The allocation as the voucher window stores it: the mark, the cleared rows, one per item.
    void AllocateCashFlow(qint64 billId, const QJsonObject& voucher)
    {
        if (!voucher.contains("cashflow"))
            return;
        const TVoucherViewer administrator{QString(kAdministratorId), true};
        const QString where = "The demo voucher \"" + voucher["summary"].toString() + "\"";
        bool stored = StoreCashFlowStep(db_, administrator, billId, TCashFlowStep::Balanced)
                      && StoreCashFlowStep(db_, administrator, billId, TCashFlowStep::Clear);
        for (const auto value : voucher["cashflow"].toArray()) {
            const QJsonObject row = value.toObject();
            const QString item = row["item"].toString();
            if (!cashFlowItems_.contains(item))
                Refuse(where + " allocates to the unknown cash-flow item " + item);
            // Once a step has failed, the && keeps later rows from being stored, and the failure
            // is reported after the loop. Amounts are passed in hundredths and rounded, since 1.15
            // * 100 is slightly below 115 in binary and would be cut to 114.
            stored = stored && StoreCashFlowStep(db_, administrator, billId, TCashFlowStep::Row,
                                                 {cashFlowItems_.value(item),
                                                  std::llround(row["in"].toDouble() * 100),
                                                  std::llround(row["out"].toDouble() * 100),
                                                  voucher["date"].toString()});
        }
        if (!stored)
            Refuse(where + " cannot store its cash-flow allocation");
    }

    // Every voucher goes through the ledger as its operators would enter and review it: saved by
    // its maker, its cash flow allocated, signed by the cashier when it moves cash or bank money,
    // audited, posted.
    void WriteVouchers(const QJsonObject& file)
    {
        TLedger& auditor = LedgerOf(file["auditor"].toString());
        TLedger& cashier = LedgerOf(file["cashier"].toString());
        const QString poster = file["poster"].toString();
        // Vouchers to be posted are gathered in file order and handed to the ledger in one call
        // once they have all been entered and audited.
        QList<qint64> posted;
        for (const auto value : file["vouchers"].toArray()) {
            const QJsonObject voucher = value.toObject();
            const QString date = voucher["date"].toString();
            const QString state = voucher["state"].toString();
            const QString where = "The demo voucher \"" + voucher["summary"].toString() + "\" of " + date;
            if (state != "posted" && state != "audited" && state != "entered")
                Refuse(where + " has the unknown state \"" + state + "\"");
            // Ledger errors are turned into a refusal that names the voucher by summary and date.
            // Refusals raised inside, such as an unknown code, already carry their own text and
            // pass through.
            try {
                TLedger& maker = LedgerOf(voucher["maker"].toString());
                const qint64 billId = voucher.contains("payroll") ? WritePayrollVoucher(maker, voucher)
                                                                  : WriteVoucher(maker, voucher);
                AllocateCashFlow(billId, voucher);
                if (state == "entered")
                    continue;
                // The cashier signs before the audit, and only for vouchers that go on to be
                // posted. One that stops at "audited" stays unsigned even if it moves cash.
                if (state == "posted" && MovesCash(voucher))
                    cashier.ChangeState(TReviewAction::Sign, billId);
                auditor.ChangeState(TReviewAction::Audit, billId);
                if (state == "posted")
                    posted << billId;
            } catch (const ELedgerError& error) {
                Refuse(where + ": " + error.Text);
            }
        }
        try {
            LedgerOf(poster).PostVouchers(posted);
        } catch (const ELedgerError& error) {
            Refuse("The demo vouchers cannot be posted: " + error.Text);
        }
    }

    // The header comes first because the lines need its bill id; CommitVoucher closes the entry
    // after the last line. The returned id is used for the cash flow, the signature and the audit.
    qint64 WriteVoucher(TLedger& maker, const QJsonObject& voucher)
    {
        const qint64 billId = maker.AddVoucherHeader(HeaderOf(voucher));
        for (const auto line : voucher["lines"].toArray())
            maker.AddVoucherLine(LineOf(billId, voucher, line.toObject()));
        maker.CommitVoucher(billId);
        return billId;
    }

    // The allocation or payment of a wage month through the payroll vouchers; the lines in the
    // file are the voucher it must make.
    qint64 WritePayrollVoucher(TLedger& maker, const QJsonObject& voucher)
    {
        const QString kind = voucher["payroll"].toString();
        if (kind != "allocation" && kind != "payment")
            Refuse("The demo payroll voucher of " + voucher["date"].toString() + " is of the unknown kind " + kind);
        TDemoPayrollVoucher payroll;
        payroll.Kind = kind == "allocation" ? TDemoPayrollVoucher::Allocation : TDemoPayrollVoucher::Payment;
        payroll.Month = voucher["month"].toInt();
        payroll.Date = voucher["date"].toString();
        payroll.HandlerID = employees_.IdOf(voucher["handler"].toString());
        payroll.Summary = voucher["summary"].toString();
        for (const auto value : voucher["lines"].toArray()) {
            // No voucher exists yet, so the bill id is 0. LineOf is used for its lookups; of its
            // result, the account, the item ids and the two amounts are carried over, and
            // quantity, settlement and foreign amounts are not.
            const TVoucherLineInput input = LineOf(0, voucher, value.toObject());
            TPayrollBillLine line;
            line.AccountID = input.AccountID;
            line.ClientID = input.ClientID;
            line.PersonID = input.PersonID;
            line.DepartmentID = input.DepartmentID;
            line.ItemsID = input.ItemsID;
            line.Debit = input.Debit;
            line.Credit = input.Credit;
            payroll.Lines << line;
        }
        const qint64 billId = WriteDemoPayrollVoucher(db_, maker, payroll);
        // Writes the stored lines as one text of account code, debit and credit with two decimals,
        // for example "A 1200.00 0.00; B 0.00 1200.00". The expected text below must use the same
        // separator, decimals and line order. Employees, departments and projects are not part of
        // the comparison.
        TStatement lines(db_, "SELECT group_concat(line, '; ') FROM (SELECT g.CodeName || ' ' ||"
                              " printf('%.2f %.2f', o.DebitTotal, o.LendTotal) AS line FROM AAAAAHO o JOIN AAAAAGE g"
                              " ON g.SelfID = o.AccountID WHERE o.BillID = ? ORDER BY o.BillSerial)");
        lines.Bind(billId);
        lines.Step();
        QStringList expected;
        for (const auto value : voucher["lines"].toArray()) {
            const QJsonObject line = value.toObject();
            expected << QString("%1 %2 %3").arg(line["account"].toString()).arg(line["debit"].toDouble(), 0, 'f', 2)
                            .arg(line["credit"].toDouble(), 0, 'f', 2);
        }
        if (lines.Text(0) != expected.join("; "))
            Refuse("The demo payroll voucher of " + payroll.Date + " came out as " + lines.Text(0));
        return billId;
    }

    // Creates one TLedger per employee at first use and returns the same one afterwards. The map
    // holds pointers, so the references WriteVouchers keeps for the auditor and cashier stay valid
    // while ledgers for further makers are added.
    TLedger& LedgerOf(const QString& employeeCode)
    {
        const QString id = employees_.IdOf(employeeCode);
        auto it = ledgers_.find(id);
        if (it == ledgers_.end())
            it = ledgers_.emplace(id, std::make_unique<TLedger>(db_, id)).first;
        return *it->second;
    }

    // An account's id begins with the ids of all its ancestors, so a prefix test covers the cash
    // and bank accounts together with their sub-accounts: the root "0000100001" also matches
    // "000010000100002".
    bool MovesCash(const QJsonObject& voucher)
    {
        const QString cashRoot = ReadRole("ACCOUNT_CASH_MONEY_ID");
        const QString bankRoot = ReadRole("ACCOUNT_CASH_BANK_ID");
        for (const auto line : voucher["lines"].toArray()) {
            const QString accountId = Account(line.toObject()["account"].toString()).selfId;
            if (accountId.startsWith(cashRoot) || accountId.startsWith(bankRoot))
                return true;
        }
        return false;
    }

    // An empty id is refused as well as a missing row. An empty text is a prefix of every id, so
    // MovesCash would otherwise report every voucher with lines as moving cash.
    QString ReadRole(const char* key) const
    {
        TStatement select(db_, "SELECT AccountID FROM AAAAAGF WHERE ProjectID = '00000' AND ProjectNameEn = ?");
        select.Bind(QString(key));
        if (!select.Step() || select.Text(0).isEmpty())
            Refuse(QString("The demo chart has no account for ") + key);
        return select.Text(0);
    }

    static TVoucherHeaderInput HeaderOf(const QJsonObject& voucher)
    {
        TVoucherHeaderInput header;
        header.Date = voucher["date"].toString();
        header.VoucherTypeID = 1;
        header.Attachments = voucher["attachments"].toInt();
        header.Summary = voucher["summary"].toString();
        // The month's profit and loss carried forward as the period-end command writes it, so
        // that the statements read the month's income and expenses without it.
        if (voucher["carryForward"].toBool())
            header.ModuleNo = kCarryForwardModule;
        return header;
    }

    // Turns one line of the file into ledger input, with codes replaced by ids. Unknown codes are
    // refused; absent optional entries become empty ids or zero amounts.
    TVoucherLineInput LineOf(qint64 billId, const QJsonObject& voucher, const QJsonObject& line)
    {
        TVoucherLineInput input;
        input.BillID = billId;
        input.AccountID = Account(line["account"].toString()).selfId;
        auto idOr = [&](RecordTree& tree, const char* key) {
            return line.contains(key) ? tree.IdOf(line[key].toString()) : QString();
        };
        // A voucher line has one field for the business partner, so customer and supplier both go
        // into ClientID. A line should name one of them: if both are present, the supplier
        // replaces the customer.
        if (line.contains("customer"))
            input.ClientID = units_.IdOf(line["customer"].toString());
        if (line.contains("supplier"))
            input.ClientID = units_.IdOf(line["supplier"].toString());
        input.PersonID = idOr(employees_, "employee");
        input.DepartmentID = idOr(departments_, "dept");
        input.ItemsID = idOr(projects_, "project");
        input.SettleID = idOr(settlements_, "settle");
        input.Debit = line["debit"].toDouble();
        input.Credit = line["credit"].toDouble();
        input.Quantity = line["qty"].toDouble();
        input.JBillNo = line["billNo"].toString();
        // The bill's date is that of the voucher and is set only together with a bill number.
        input.JDate = input.JBillNo.isEmpty() ? QString() : voucher["date"].toString();
        // A line without its own summary repeats the voucher's.
        input.Comment = line["summary"].toString(voucher["summary"].toString());
        // A line with a debit amount is a debit line; any other, including one with both amounts
        // zero, counts as credit. The foreign amount below follows the same test, so a debit of
        // 6500 with foreign 1000 gives DebitForeign 1000 and CreditForeign 0.
        input.Orientation = input.Debit != 0 ? QStringLiteral("d") : QStringLiteral("l");
        input.ReadOnly = QStringLiteral("F");
        const double foreign = line["foreign"].toDouble();
        input.DebitForeign = input.Debit != 0 ? foreign : 0.0;
        input.CreditForeign = input.Debit != 0 ? 0.0 : foreign;
        input.ForeignRate = line["rate"].toDouble();
        return input;
    }

    sqlite3* db_;
    QString resourceDir_;
    RecordTree areas_, departments_, employees_, units_, projects_, settlements_;
    // Keyed by account code. AddSubAccount and LoadAccounts change it; the later sections just
    // read it.
    QHash<QString, AccountInfo> accounts_;
    std::map<QString, std::unique_ptr<TLedger>> ledgers_;
    struct TCurrency {
        int foreignId = 0;
        qint64 rateId = 0;
    };
    // Keyed by currency name, and holds the currencies for which a rate row of the current period
    // was stored.
    QHash<QString, TCurrency> currencies_;
    // Item code to id. Its size also supplies the next id, so entries must not be removed while
    // items are being written.
    QHash<QString, int> cashFlowItems_;
};

} // namespace

// Works on an open database that already has its tables and chart. A refusal leaves this function
// as an exception partway through the writing, and no transaction is begun here, so undoing the
// rows already written is up to the caller.
void FillDemoAccountSet(sqlite3* db, const QString& resourceDir)
{
    DemoWriter(db, resourceDir.isEmpty() ? DefaultResourceDir() : resourceDir).Write();
}

// Reads DEMO.json for the options that creating an account set needs, such as its name, chart and
// year; the callback then reads the file again for the contents. The company name is taken from
// the system values, so it is given in one place.
CreatedAccountSet CreateDemoAccountSet(sqlite3* master, const QString& dataDir,
                                       const TDemoPasswords& passwords, const QString& resourceDir)
{
    const QString resources = resourceDir.isEmpty() ? DefaultResourceDir() : resourceDir;
    const QJsonObject demo = ReadJsonFile(resources + "/demo/DEMO.json");
    NewAccountSetOptions options;
    options.dbName = demo["dbName"].toString();
    options.caption = demo["caption"].toString();
    options.companyName = demo["systemValues"].toObject()["CO_LongName"].toString();
    options.chartName = demo["chart"].toString();
    options.year = demo["year"].toInt();
    options.adminPassword = passwords.Admin;
    options.operatorPassword = passwords.Operators;
    options.resourceDir = resources;
    // The callback fills the set's database and ignores the chart passed to it, as DemoWriter
    // reads the accounts from the table. It holds the resource path by reference and must
    // therefore run before this function returns.
    return CreateAccountSetWith(master, dataDir, options, [&](sqlite3* db, const Chart&) {
        FillDemoAccountSet(db, resources);
    });
}

// Any account set listed in the master database prevents the demo, not just an earlier demo, and
// the result is then false. True means it has been created; a failure on the way comes out as an
// exception and not as false.
bool CreateDemoOnFirstStart(sqlite3* master, const QString& dataDir, const TDemoPasswords& passwords,
                            const QString& resourceDir)
{
    TStatement count(master, "SELECT count(*) FROM QuillDataBaseCW");
    count.Step();
    if (count.Integer(0) > 0)
        return false;
    CreateDemoAccountSet(master, dataDir, passwords, resourceDir);
    return true;
}
