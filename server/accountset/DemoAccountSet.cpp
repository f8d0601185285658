#include "server/accountset/DemoAccountSet.h"

#include "platform/RecordIds.h"
#include "server/accountset/Balances.h"
#include "server/accountset/Bopomofo.h"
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
#include <stdexcept>

namespace {

[[noreturn]] void Refuse(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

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

QString Segment(int number)
{
    return QString("%1").arg(number, 5, 10, QChar('0'));
}

// A basic-information tree being filled: ids by code, the next id segment per parent.
class RecordTree {
public:
    RecordTree(sqlite3* db, const char* table, const char* kind) : db_(db), table_(table), kind_(kind) {}

    // Inserts a record under parentId and returns its SelfID; extra holds further columns.
    QString Add(const QString& parentId, const QJsonObject& item, const QVariantMap& extra = {})
    {
        const QString code = item["code"].toString();
        const QString name = item["name"].toString();
        if (code.isEmpty() || name.isEmpty())
            Refuse(QString("A demo %1 lacks its code or name").arg(kind_));
        if (ids_.contains(code))
            Refuse(QString("The demo %1 code %2 is used twice").arg(kind_, code));
        const QString selfId = parentId.left(parentId == kRootParentId ? 0 : parentId.size())
                               + Segment(++lastSegment_[parentId]);
        QString columns = "SelfID, ParentID, CodeName, LongName, ShortName, Bopomofo, NodeIndex, IndexID";
        QString marks = "?, ?, ?, ?, ?, ?, ?, ?";
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            columns += ", [" + it.key() + "]";
            marks += ", ?";
        }
        const QString shortName = item["short"].toString(name);
        TStatement insert(db_, QString("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table_, columns, marks).toUtf8().constData());
        insert.Bind(selfId).Bind(parentId).Bind(code).Bind(name).Bind(shortName)
            .Bind(BopomofoOf(name)).Bind(int(selfId.size() / 5)).Bind(++lastIndex_);
        for (const QVariant& value : extra)
            insert.Bind(value);
        insert.Run();
        if (parentId != kRootParentId) {
            TStatement parent(db_, QString("UPDATE %1 SET NodeSum = NodeSum + 1 WHERE SelfID = ?")
                                         .arg(table_).toUtf8().constData());
            parent.Bind(parentId);
            parent.Run();
        }
        ids_.insert(code, selfId);
        return selfId;
    }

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

struct AccountInfo {
    QString selfId;
    char direction = 'd';
    bool leaf = true;
    bool byDepartment = false, byCustomer = false, bySupplier = false, byEmployee = false;
    bool byProject = false, bySettlement = false, byQuantity = false;
};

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
        WriteSystemValues(demo["systemValues"].toObject());
        WriteRecords(demo);
        WriteOperators(demo["operators"].toArray());
        WriteCurrencies(demo["currencies"].toArray(), demo["systemValues"].toObject()["period"].toString().toInt());
        WriteAccounts(demo["accounts"].toArray());
        WriteOpenings(demo["openings"].toArray());
        WriteCashFlowItems(demo["cashFlowItems"].toArray());
        WritePhrases(demo["summaryPhrases"].toArray());
        WriteVouchers(ReadJsonFile(resourceDir_ + "/demo/vouchers.json"));
        const QStringList differences = CheckBalances(db_);
        if (!differences.isEmpty())
            Refuse("The demo's posted totals disagree with its vouchers: " + differences.join("; "));
    }

private:
    void WriteSystemValues(const QJsonObject& values)
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            WriteSystemValue(db_, it.key(), it.value().toString());
    }

    void WriteRecords(const QJsonObject& demo)
    {
        for (const auto item : demo["areas"].toArray())
            areas_.Add(kRootParentId, item.toObject());
        for (const auto item : demo["departments"].toArray())
            departments_.Add(kRootParentId, item.toObject());
        int order = 0;
        for (const auto value : demo["employees"].toArray()) {
            const QJsonObject item = value.toObject();
            employees_.Add(kRootParentId, item,
                           {{"BranchID", departments_.IdOf(item["department"].toString())},
                            {"Sex", item["sex"].toString()},
                            {"Emolument", item["wage"].toDouble()},
                            {"Birthday", item["birthday"].toString()},
                            {"WorkDate", item["workDate"].toString()},
                            {"OrderNo", ++order}});
        }
        WriteUnits(demo["customers"].toArray(), 1);
        WriteUnits(demo["suppliers"].toArray(), 2);
        for (const auto value : demo["projects"].toArray()) {
            const QJsonObject projectClass = value.toObject();
            const QString classId = projects_.Add(kRootParentId, projectClass);
            for (const auto child : projectClass["children"].toArray()) {
                const QJsonObject project = child.toObject();
                projects_.Add(classId, project,
                              {{"FzRen", employees_.IdOf(project["manager"].toString())}});
            }
        }
        for (const auto item : demo["settlementMethods"].toArray())
            settlements_.Add(kRootParentId, item.toObject());
    }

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
                if (period == currentPeriod)
                    currencies_.insert(name, {foreignId, sqlite3_last_insert_rowid(db_)});
            }
        }
    }

    void LoadAccounts()
    {
        accounts_.clear();
        TStatement select(db_, "SELECT CodeName, SelfID, Direction, NodeSum, CheckDep, CheckClient,"
                                 " CheckBType, CheckEType, CheckMType, CheckJType, CheckQty"
                                 " FROM AAAAAGE WHERE CodeName <> ''");
        while (select.Step()) {
            AccountInfo info;
            info.selfId = select.Text(1);
            info.direction = select.Text(2).toLower() == "l" ? 'l' : 'd';
            info.leaf = select.Integer(3) == 0;
            info.byDepartment = select.Integer(4);
            info.byCustomer = select.Integer(5);
            info.bySupplier = select.Integer(6);
            info.byEmployee = select.Integer(7);
            info.byProject = select.Integer(8);
            info.bySettlement = select.Integer(9);
            info.byQuantity = select.Integer(10);
            accounts_.insert(select.Text(0), info);
        }
    }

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
        const QString parentCode = code.left(code.size() - 2);
        const AccountInfo parent = Account(parentCode);
        TStatement last(db_, "SELECT coalesce(max(CAST(substr(SelfID, -5) AS INTEGER)), 0) FROM AAAAAGE"
                               " WHERE ParentID = ?");
        last.Bind(parent.selfId);
        last.Step();
        const QString selfId = parent.selfId + Segment(int(last.Integer(0)) + 1);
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
        AccountInfo info = parent;
        info.selfId = selfId;
        info.leaf = true;
        accounts_.insert(code, info);
        accounts_[parentCode].leaf = false;
    }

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

    void SetCurrency(const QString& code, const QString& name)
    {
        const auto currency = currencies_.find(name);
        if (currency == currencies_.end())
            Refuse("The demo account " + code + " is kept in the unknown currency " + name);
        TStatement update(db_, "UPDATE AAAAAGE SET CheckWaiBi = 1, CheckWaiBiID = ?, foreignRateID = ?"
                               " WHERE SelfID = ?");
        update.Bind(currency->foreignId).Bind(currency->rateId).Bind(Account(code).selfId).Run();
    }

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
            TStatement& side = account.direction == 'd' ? debit : credit;
            side.Bind(opening["amount"].toDouble()).Bind(account.selfId);
            side.Run();
            if (opening.contains("quantity")) {
                quantity.Bind(account.selfId).Bind(opening["quantity"].toDouble());
                quantity.Run();
            }
        }
        TStatement totals(db_, "SELECT sum(DebitTTL00), sum(LendTTL00) FROM AAAAAGE WHERE NodeSum = 0");
        totals.Step();
        if (std::fabs(totals.Real(0) - totals.Real(1)) >= 0.005)
            Refuse(QString("The demo openings do not balance: debit %1, credit %2")
                       .arg(totals.Real(0), 0, 'f', 2).arg(totals.Real(1), 0, 'f', 2));
        RollUpOpenings();
        RebuildOpeningBalances(db_);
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
        const TVoucherViewer administrator{QStringLiteral("00000"), true};
        const QString where = "The demo voucher \"" + voucher["summary"].toString() + "\"";
        bool stored = StoreCashFlowStep(db_, administrator, billId, TCashFlowStep::Balanced)
                      && StoreCashFlowStep(db_, administrator, billId, TCashFlowStep::Clear);
        for (const auto value : voucher["cashflow"].toArray()) {
            const QJsonObject row = value.toObject();
            const QString item = row["item"].toString();
            if (!cashFlowItems_.contains(item))
                Refuse(where + " allocates to the unknown cash-flow item " + item);
            stored = stored && StoreCashFlowStep(db_, administrator, billId, TCashFlowStep::Row,
                                                 {cashFlowItems_.value(item),
                                                  std::llround(row["in"].toDouble() * 100),
                                                  std::llround(row["out"].toDouble() * 100),
                                                  voucher["date"].toString()});
        }
        if (!stored)
            Refuse(where + " cannot store its cash-flow allocation");
    }

    int PeriodOf(const QString& date) const
    {
        TStatement select(db_, "SELECT Period FROM AAAAAGH WHERE StartDate <= ?1 AND EndDate >= ?1");
        select.Bind(date);
        if (!select.Step())
            Refuse("The demo voucher date " + date + " lies in no accounting period");
        return int(select.Integer(0));
    }

    void WriteVouchers(const QJsonObject& file)
    {
        const QString auditor = employees_.IdOf(file["auditor"].toString());
        const QString cashier = employees_.IdOf(file["cashier"].toString());
        const QString poster = employees_.IdOf(file["poster"].toString());
        const QString cashRoot = ReadRole("ACCOUNT_CASH_MONEY_ID");
        const QString bankRoot = ReadRole("ACCOUNT_CASH_BANK_ID");
        QHash<int, int> lastNumber;
        for (const auto value : file["vouchers"].toArray()) {
            const QJsonObject voucher = value.toObject();
            const QString date = voucher["date"].toString();
            const QString state = voucher["state"].toString();
            if (state != "posted" && state != "audited" && state != "entered")
                Refuse("The demo voucher of " + date + " has the unknown state \"" + state + "\"");
            const int period = PeriodOf(date);
            const qint64 billId = InsertVoucherHeader(voucher, period, ++lastNumber[period],
                                                      state == "entered" ? QString() : auditor);
            bool movesCash = false;
            for (const auto line : voucher["lines"].toArray()) {
                const QString accountId = InsertLine(billId, voucher, line.toObject(), period);
                movesCash = movesCash || accountId.startsWith(cashRoot) || accountId.startsWith(bankRoot);
            }
            CheckVoucherBalances(db_, billId);
            AllocateCashFlow(billId, voucher);
            if (state == "posted") {
                if (movesCash)
                    SetCashier(billId, cashier);
                PostVoucher(db_, billId, poster);
            }
        }
    }

    QString ReadRole(const char* key) const
    {
        TStatement select(db_, "SELECT AccountID FROM AAAAAGF WHERE ProjectID = '00000' AND ProjectNameEn = ?");
        select.Bind(QString(key));
        if (!select.Step() || select.Text(0).isEmpty())
            Refuse(QString("The demo chart has no account for ") + key);
        return select.Text(0);
    }

    qint64 InsertVoucherHeader(const QJsonObject& voucher, int period, int number, const QString& auditor)
    {
        TStatement insert(db_, "INSERT INTO AAAAAHR (Date, VoucherNo, CountType, Summary, Period,"
                                 " AdjunctCount, Draft, VchType, AuditingMan, CheckE, ModeNo)"
                                 " VALUES (?, ?, 1, ?, ?, ?, 2, 1000, ?, ?, 0)");
        insert.Bind(voucher["date"].toString()).Bind(number).Bind(voucher["summary"].toString())
            .Bind(period).Bind(voucher["attachments"].toInt())
            .Bind(employees_.IdOf(voucher["maker"].toString())).Bind(auditor);
        insert.Run();
        return sqlite3_last_insert_rowid(db_);
    }

    // Inserts one line and returns its account id; the account must be a leaf, and every
    // auxiliary item it keeps must be given.
    QString InsertLine(qint64 billId, const QJsonObject& voucher, const QJsonObject& line, int period)
    {
        const QString date = voucher["date"].toString();
        const QString code = line["account"].toString();
        const AccountInfo& account = Account(code);
        const QString where = "The demo voucher \"" + voucher["summary"].toString() + "\" of " + date;
        if (!account.leaf)
            Refuse(where + " uses the account " + code + ", which has sub-accounts");
        auto require = [&](bool kept, const char* key) {
            if (kept && !line.contains(key))
                Refuse(where + " lacks the " + key + " of account " + code);
        };
        require(account.byCustomer, "customer");
        require(account.bySupplier, "supplier");
        require(account.byEmployee, "employee");
        require(account.byDepartment, "dept");
        require(account.byProject, "project");
        require(account.bySettlement, "settle");
        require(account.byQuantity, "qty");

        const double debit = line["debit"].toDouble();
        const double credit = line["credit"].toDouble();
        const double quantity = line["qty"].toDouble();
        QString unit;
        if (line.contains("customer"))
            unit = units_.IdOf(line["customer"].toString());
        if (line.contains("supplier"))
            unit = units_.IdOf(line["supplier"].toString());
        auto idOr = [&](RecordTree& tree, const char* key) {
            return line.contains(key) ? tree.IdOf(line[key].toString()) : QString();
        };
        const QString billNo = line["billNo"].toString();
        TStatement insert(db_, "INSERT INTO AAAAAHO (BillID, AccountID, DebitTotal, LendTotal, debitqty,"
                                 " lendqty, Quantity, Price, ClientID, PersonID, ProjectID, ItemsID, SettleID,"
                                 " JBillNo, JDate, Comment, date, period, DebitForeignTotal, LendForeignTotal,"
                                 " ForeignRate, vchtype, Abolish)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1000, 'F')");
        insert.Bind(billId).Bind(account.selfId).Bind(debit).Bind(credit)
            .Bind(debit != 0 ? quantity : 0.0).Bind(debit != 0 ? 0.0 : quantity).Bind(quantity)
            .Bind(line["price"].toDouble()).Bind(unit).Bind(idOr(employees_, "employee"))
            .Bind(idOr(departments_, "dept")).Bind(idOr(projects_, "project"))
            .Bind(idOr(settlements_, "settle")).Bind(billNo).Bind(billNo.isEmpty() ? QString() : date)
            .Bind(line["summary"].toString(voucher["summary"].toString())).Bind(date).Bind(period)
            .Bind(debit != 0 ? line["foreign"].toDouble() : 0.0)
            .Bind(debit != 0 ? 0.0 : line["foreign"].toDouble()).Bind(line["rate"].toDouble());
        insert.Run();
        return account.selfId;
    }

    void SetCashier(qint64 billId, const QString& cashier)
    {
        TStatement update(db_, "UPDATE AAAAAHR SET CasherID = ? WHERE BillID = ?");
        update.Bind(cashier).Bind(billId);
        update.Run();
    }

    sqlite3* db_;
    QString resourceDir_;
    RecordTree areas_, departments_, employees_, units_, projects_, settlements_;
    QHash<QString, AccountInfo> accounts_;
    struct TCurrency {
        int foreignId = 0;
        qint64 rateId = 0;
    };
    QHash<QString, TCurrency> currencies_;
    QHash<QString, int> cashFlowItems_;
};

} // namespace

void FillDemoAccountSet(sqlite3* db, const QString& resourceDir)
{
    DemoWriter(db, resourceDir.isEmpty() ? DefaultResourceDir() : resourceDir).Write();
}

CreatedAccountSet CreateDemoAccountSet(sqlite3* master, const QString& dataDir,
                                       const QString& adminPassword, const QString& resourceDir)
{
    const QString resources = resourceDir.isEmpty() ? DefaultResourceDir() : resourceDir;
    const QJsonObject demo = ReadJsonFile(resources + "/demo/DEMO.json");
    NewAccountSetOptions options;
    options.dbName = demo["dbName"].toString();
    options.caption = demo["caption"].toString();
    options.companyName = demo["systemValues"].toObject()["CO_LongName"].toString();
    options.chartName = demo["chart"].toString();
    options.year = demo["year"].toInt();
    options.adminPassword = adminPassword;
    options.resourceDir = resources;
    return CreateAccountSetWith(master, dataDir, options, [&](sqlite3* db, const Chart&) {
        FillDemoAccountSet(db, resources);
    });
}

bool CreateDemoOnFirstStart(sqlite3* master, const QString& dataDir, const QString& adminPassword,
                            const QString& resourceDir)
{
    TStatement count(master, "SELECT count(*) FROM QuillDataBaseCW");
    count.Step();
    if (count.Integer(0) > 0)
        return false;
    CreateDemoAccountSet(master, dataDir, adminPassword, resourceDir);
    return true;
}
