/*
 * Reads a chart of accounts from a text file, checks it line by line and writes it into an account
 * set. The parser starts with the class roots, gives each account an id made of its parent's id
 * plus a five-digit segment, and collects which account plays which role. A chart is returned only
 * when the whole text has passed, so the writing code can rely on its parents and required roles.
 * Replacing a chart is refused once vouchers or opening values refer to the old one.
 */
#include "server/accountset/ChartOfAccounts.h"

#include "platform/RecordIds.h"
#include "platform/SystemAccountKeys.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/Bopomofo.h"
#include "server/storage/Statement.h"

#include <QFile>
#include <QHash>

#include <stdexcept>

namespace {

// A top account that exists in each chart without a line in the file: the section heading that
// selects it, its id, name and direction, and the role key it fills.
struct ClassRoot {
    const char* section;
    const char* selfId;
    const char* name;
    char direction;
    const char* key;
};

const ClassRoot kClassRoots[] = {
    {"资产", "00001", "资产类", 'd', "ACCOUNT_ROOT_CAPITAL_ID"},
    {"负债", "00002", "负债类", 'l', "ACCOUNT_ROOT_DEBT_ID"},
    {"收入", "00003", "收入类", 'l', "ACCOUNT_ROOT_INCOME_ID"},
    {"费用", "00004", "费用类", 'd', "ACCOUNT_ROOT_OUTLAY_ID"},
    {"所有者权益", "00005", "所有者权益类", 'l', "ACCOUNT_ROOT_POWER_ID"},
    {"成本", "00006", "成本类", 'd', "ACCOUNT_ROOT_COST_ID"},
    {"共同", "00007", "共同类", 'd', "ACCOUNT_PUBLIC_CUSTOM_ID"},
};

// Role keys with the caption of their AAAAAGF row.
const QMap<QString, QString>& RoleCaptions()
{
    // Serves twice: its keys are the role options an account line may carry, and WriteChart writes
    // one row for each entry.
    static const QMap<QString, QString> captions = {
        {"ACCOUNT_STOCK_GOODS_ID", "库存商品"},
        {"ACCOUNT_CASH_MONEY_ID", "现金"},
        {"ACCOUNT_CASH_BANK_ID", "银行存款"},
        {"ACCOUNT_SHOULD_RECEIVE_ID", "应收账款"},
        {"ACCOUNT_PAYOUT_ARREAR_ID", "应付账款"},
        {"ACCOUNT_SHOULD_SALE_TAX_ID", "应交税金-销项税额"},
        {"ACCOUNT_SHOULD_BUY_TAX_ID", "应交税金-进项税额"},
        {"ACCOUNT_ROOT_COST_ID", "成本类"},
        {"ACCOUNT_PUBLIC_CUSTOM_ID", "共同类"},
        {"ACCOUNT_SEND_GOODS_ID", "发出商品"},
        {"ACCOUNT_COMMISSION_GOODS_ID", "委托代销商品"},
        {"ACCOUNT_RECOMMISSION_GOODS_ID", "受托代销商品"},
        {"ACCOUNT_FIX_VALUE_ID", "固定资产"},
        {"ACCOUNT_SELL_INCOME_ID", "主营业务收入"},
        {"ACCOUNT_SELL_COST_ID", "主营业务成本"},
        {"ACCOUNT_SHOULD_WAGE_ID", "应付工资"},
        {"ACCOUNT_BUSINESS_FEE_ID", "销售费用"},
        {"ACCOUNT_OVERHEAD_FEE_ID", "管理费用"},
        {"ACCOUNT_FINANCIAL_FEE_ID", "财务费用"},
        {"ACCOUNT_OTHER_INCOME_ID", "其他业务收入"},
        {"ACCOUNT_ROOT_INCOME_ID", "收入类"},
        {"ACCOUNT_ROOT_OUTLAY_ID", "费用类"},
        {"ACCOUNT_ROOT_CAPITAL_ID", "资产类"},
        {"ACCOUNT_ROOT_DEBT_ID", "负债类"},
        {"ACCOUNT_ROOT_POWER_ID", "所有者权益类"},
        {"FixDep", "累计折旧"},
        {"ForeignOver_ID", "汇兑损益"},
    };
    return captions;
}

// The fixed-asset model's business items (model 1).
const QMap<QString, QString>& FixedAssetItemCaptions()
{
    // Also the list of values that "fixitem=" accepts.
    static const QMap<QString, QString> captions = {
        {"00001", "固定资产原值"},   {"00002", "累计折旧"},     {"00003", "固定资产减值准备"},
        {"00004", "资产减值损失"},   {"00005", "固定资产清理"},
    };
    return captions;
}

// Reads one chart and throws at the first error. Its tables fill up while it reads, so an instance
// serves for one Parse call only.
class ChartParser {
public:
    explicit ChartParser(const QString& sourceName) : source_(sourceName)
    {
        chart_.name = sourceName;
        // Used unless the file has a "levels" line: codes of 4, 6, 8 and so on up to 20 digits.
        chart_.levelLengths = {4, 2, 2, 2, 2, 2, 2, 2, 2};
        for (const auto& root : kClassRoots) {
            ChartAccount account;
            account.selfId = root.selfId;
            account.parentId = kRootParentId;
            account.name = root.name;
            account.direction = root.direction;
            account.nodeIndex = 1;
            // Taken before the append, so the size is the position the account is about to get.
            indexById_.insert(account.selfId, int(chart_.accounts.size()));
            chart_.accounts.push_back(account);
            chart_.roles.insert(root.key, root.selfId);
        }
    }

    // An account line can refer only to what stands above it, so the lines are handled strictly in
    // order.
    Chart Parse(const QString& text)
    {
        const QStringList lines = text.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            line_ = i + 1;
            ParseLine(lines[i].trimmed());
        }
        // The check below concerns the whole file, so Fail should name no line.
        line_ = 0;
        for (const QString& key : SystemAccountKeys())
            if (!chart_.roles.contains(key))
                Fail("the chart assigns no account to " + key);
        return chart_;
    }

private:
    // Never returns, which is why callers such as ParseDirection need no value after it.
    [[noreturn]] void Fail(const QString& message) const
    {
        const QString where = line_ > 0 ? source_ + " line " + QString::number(line_) : source_;
        throw std::runtime_error((where + ": " + message).toStdString());
    }

    // What is neither blank, comment, section nor setting is taken for an account. A misspelt
    // setting such as "level=4,2" therefore fails there, for want of three fields.
    void ParseLine(const QString& line)
    {
        if (line.isEmpty() || line.startsWith('#'))
            return;
        if (line.startsWith('['))
            return StartSection(line);
        if (line.startsWith("accountvocation="))
            return SetAccountVocation(line.mid(16));
        if (line.startsWith("levels="))
            return SetLevels(line.mid(7));
        ParseAccount(line);
    }

    void StartSection(const QString& line)
    {
        if (!line.endsWith(']'))
            Fail("unclosed section \"" + line + "\"");
        const QString name = line.mid(1, line.size() - 2).trimmed();
        // A section may come back later in the file; its accounts then continue the numbering
        // under the same root.
        for (const auto& root : kClassRoots)
            if (name == QString::fromUtf8(root.section)) {
                sectionRoot_ = root.selfId;
                return;
            }
        Fail("unknown account class \"" + name + "\"");
    }

    void SetAccountVocation(const QString& value)
    {
        bool ok = false;
        chart_.accountVocation = value.trimmed().toInt(&ok);
        // A failed toInt yields 0, which lies within the range, so ok has to be tested too.
        if (!ok || chart_.accountVocation < 0 || chart_.accountVocation > 11)
            Fail("accountvocation must be a position from 0 to 11, not \"" + value + "\"");
    }

    void SetLevels(const QString& value)
    {
        // The constructor has already added the class roots, so only a larger count means that an
        // account was read. Later levels would no longer fit the codes already placed.
        if (!chart_.accounts.isEmpty() && chart_.accounts.size() > int(std::size(kClassRoots)))
            Fail("levels must come before the first account");
        QVector<int> lengths;
        // An empty value still splits into one empty part and is refused as a bad code length.
        for (const QString& part : value.split(',')) {
            bool ok = false;
            const int length = part.trimmed().toInt(&ok);
            if (!ok || length < 1 || length > 6)
                Fail("bad code length \"" + part.trimmed() + "\" in levels");
            lengths.push_back(length);
        }
        if (lengths.isEmpty() || lengths.size() > 9)
            Fail("levels must give 1 to 9 code lengths");
        chart_.levelLengths = lengths;
    }

    // Level of a code from its length: 1 for the first level's length, and so on; 0 for none.
    int LevelOfCode(int length) const
    {
        // With lengths 4,2,2 a code of 6 digits gives level 2, while 5 digits fall between two
        // levels and give 0.
        int total = 0;
        for (int level = 0; level < chart_.levelLengths.size(); ++level) {
            total += chart_.levelLengths[level];
            if (total == length)
                return level + 1;
        }
        return 0;
    }

    // Digits of a code of the given level: with lengths 4,2,2 level 1 gives 4 and level 2 gives 6.
    // The level must not exceed the number of lengths.
    int PrefixLength(int level) const
    {
        int total = 0;
        for (int i = 0; i < level; ++i)
            total += chart_.levelLengths[i];
        return total;
    }

    // Accepts ASCII digits only, where QChar::isDigit would let other scripts' digits through; an
    // empty text is refused.
    static bool IsDigits(const QString& text)
    {
        if (text.isEmpty())
            return false;
        for (const QChar ch : text)
            if (ch < '0' || ch > '9')
                return false;
        return true;
    }

    // Reduces the accepted spellings to 'd' for debit or 'l' for credit, the letters that
    // WriteChart stores.
    char ParseDirection(const QString& text, const QString& code) const
    {
        if (text == "借" || text == "d" || text == "D")
            return 'd';
        if (text == "贷" || text == "l" || text == "L")
            return 'l';
        Fail("unknown direction \"" + text + "\" of account " + code);
    }

    // Checks a line, finds the parent, applies the options and only then forms the id. Under 资产
    // with the default levels, a first line with code 1001 gets parent 00001, id 0000100001 and
    // node index 2. A following 100101 finds 1001 as its parent and gets id 000010000100001 and
    // node index 3.
    void ParseAccount(const QString& line)
    {
        const QStringList fields = line.split('|');
        if (fields.size() < 3 || fields.size() > 4)
            Fail("expected code|name|direction|options, got \"" + line + "\"");
        if (sectionRoot_.isEmpty())
            Fail("account before the first class section");
        ChartAccount account;
        account.line = line_;
        account.code = fields[0].trimmed();
        account.name = fields[1].trimmed();
        if (!IsDigits(account.code))
            Fail("the account code \"" + account.code + "\" is not a digit text");
        if (account.name.isEmpty())
            Fail("account " + account.code + " has no name");
        // Codes are unique over the whole chart, not just within a class.
        if (const auto first = lineByCode_.find(account.code); first != lineByCode_.end())
            Fail("duplicate account code " + account.code + " (first on line "
                 + QString::number(first.value()) + ")");
        account.direction = ParseDirection(fields[2].trimmed(), account.code);

        const int level = LevelOfCode(int(account.code.size()));
        if (level == 0)
            Fail("the length of account code " + account.code + " fits no level of the chart");
        account.parentId = sectionRoot_;
        if (level > 1) {
            const QString parentCode = account.code.left(PrefixLength(level - 1));
            const auto parent = idByCode_.find(parentCode);
            // The parent must stand on an earlier line and in the same class: an id begins with
            // its class root, so a parent from another section fails the prefix test.
            if (parent == idByCode_.end() || !parent.value().startsWith(sectionRoot_))
                Fail("account " + account.code + " has no parent account " + parentCode);
            account.parentId = parent.value();
        }
        QString segment;
        // An "id=" option decides the segment, so the options come before the id. simplified()
        // leaves single blanks, so the split finds no empty options.
        if (fields.size() == 4)
            ApplyOptions(account, fields[3].simplified(), segment);
        account.selfId = account.parentId + NextSegment(account.parentId, segment, account.code);
        account.nodeIndex = int(account.selfId.size()) / 5;
        // Roles and item had to wait until the account's id was known. They are cleared
        // afterwards, or the next account would take them over.
        for (const QString& key : pendingRoles_)
            chart_.roles.insert(key, account.selfId);
        if (!pendingItem_.isEmpty())
            chart_.fixedAssetItems.insert(pendingItem_, account.selfId);
        pendingRoles_.clear();
        pendingItem_.clear();

        // Only the direct parent counts the child; 0 is what later marks a leaf. The account is
        // reached by index because appending may move the vector's elements.
        ++chart_.accounts[indexById_.value(account.parentId)].childCount;
        lineByCode_.insert(account.code, line_);
        idByCode_.insert(account.code, account.selfId);
        indexById_.insert(account.selfId, int(chart_.accounts.size()));
        chart_.accounts.push_back(account);
    }

    void ApplyOptions(ChartAccount& account, const QString& options, QString& segment)
    {
        if (options.isEmpty())
            return;
        // Options may come in any order. If "id=" is repeated, the last one counts.
        for (const QString& option : options.split(' ')) {
            if (option == "cashflow")
                account.cashFlow = true;
            else if (option == "dept")
                account.byDepartment = true;
            else if (option == "customer")
                account.byCustomer = true;
            else if (option == "supplier")
                account.bySupplier = true;
            else if (option == "employee")
                account.byEmployee = true;
            else if (option == "project")
                account.byProject = true;
            else if (option == "settlement")
                account.bySettlement = true;
            else if (option == "qty")
                account.byQuantity = true;
            else if (option.startsWith("id="))
                segment = option.mid(3);
            else if (option.startsWith("fixitem="))
                SetFixedAssetItem(option.mid(8), account.code);
            else if (RoleCaptions().contains(option))
                AddRole(option, account.code);
            else
                Fail("unknown option \"" + option + "\" of account " + account.code);
        }
    }

    void AddRole(const QString& key, const QString& code)
    {
        // The roles of the class roots are set in the constructor, so an account line cannot claim
        // them.
        if (chart_.roles.contains(key))
            Fail("the role " + key + " of account " + code + " is already assigned");
        pendingRoles_.push_back(key);
    }

    void SetFixedAssetItem(const QString& item, const QString& code)
    {
        if (!FixedAssetItemCaptions().contains(item))
            Fail("unknown fixed-asset item \"" + item + "\" of account " + code);
        if (chart_.fixedAssetItems.contains(item))
            Fail("the fixed-asset item " + item + " of account " + code + " is already assigned");
        // A line keeps one item, the last it names.
        pendingItem_ = item;
    }

    // Returns the five-digit last part of a new id. Without an explicit segment it is one above
    // the highest used under this parent: 00001 at first, and 00011 after an explicit 00010. An
    // explicit 00003 after that leaves the highest at 10.
    QString NextSegment(const QString& parentId, const QString& explicitSegment, const QString& code)
    {
        int& highest = highestSegment_[parentId];
        int number = highest + 1;
        if (!explicitSegment.isEmpty()) {
            bool ok = false;
            number = explicitSegment.toInt(&ok);
            if (!ok || explicitSegment.size() != 5 || number < 1)
                Fail("bad id segment \"" + explicitSegment + "\" of account " + code);
            // Only an explicit segment can be taken, since an automatic one lies above all the
            // others.
            if (indexById_.contains(parentId + explicitSegment))
                Fail("the id segment " + explicitSegment + " of account " + code + " is taken");
        }
        // A sixth digit would break the fixed width by which ids are cut into segments.
        if (number > 99999)
            Fail("too many accounts under the parent of account " + code);
        highest = qMax(highest, number);
        return QString("%1").arg(number, 5, 10, QChar('0'));
    }

    QString source_;
    Chart chart_;
    // Counted from 1 while reading; 0 stands for the file as a whole.
    int line_ = 0;
    // Empty until the first section, which is how an account ahead of it is noticed.
    QString sectionRoot_;
    QHash<QString, int> lineByCode_;
    // Holds no class roots, as they have no code.
    QHash<QString, QString> idByCode_;
    QHash<QString, int> indexById_;
    // Parent id to the highest segment given out below it.
    QHash<QString, int> highestSegment_;
    QStringList pendingRoles_;
    QString pendingItem_;
};

} // namespace

const ChartAccount* Chart::FindByCode(const QString& code) const
{
    // Class roots have an empty code, so without the second test an empty search would return the
    // first of them. The pointer leads into accounts and holds only while that vector is
    // unchanged.
    for (const auto& account : accounts)
        if (account.code == code && !code.isEmpty())
            return &account;
    return nullptr;
}

const ChartAccount* Chart::FindById(const QString& selfId) const
{
    for (const auto& account : accounts)
        if (account.selfId == selfId)
            return &account;
    return nullptr;
}

Chart ParseChart(const QString& text, const QString& sourceName)
{
    // A fresh parser for each text, so nothing carries over from an earlier chart.
    return ChartParser(sourceName).Parse(text);
}

Chart LoadChart(const QString& resourceDir, const QString& chartName)
{
    // The name becomes part of a path; without separators or a leading dot it stays within the
    // charts folder.
    if (chartName.isEmpty() || chartName.contains('/') || chartName.contains('\\')
        || chartName.startsWith('.'))
        throw std::runtime_error(("Unknown chart of accounts \"" + chartName + "\"").toStdString());
    const QString fileName = chartName + ".txt";
    QFile file(resourceDir + "/charts/" + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Cannot read the chart of accounts " + file.fileName()).toStdString());
    Chart chart = ParseChart(QString::fromUtf8(file.readAll()), fileName);
    // The parser was given the file name for its messages; the chart goes by the name without
    // ".txt".
    chart.name = chartName;
    return chart;
}

// Inserts the accounts, then the role rows and the fixed-asset rows. It deletes nothing, so the
// old chart must be gone, as ReplaceChart sees to.
void WriteChart(sqlite3* db, const Chart& chart)
{
    TStatement insertAccount(
        db, "INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, ShortName, Bopomofo,"
            " NodeSum, NodeCount, NodeIndex, Direction, SYSROW, CheckMoneySpare, CheckDep,"
            " CheckBType, CheckEType, CheckClient, CheckMType, CheckJType, CheckQty)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const auto& account : chart.accounts) {
        // The order must follow the column list, where supplier and employee come before customer.
        // The name fills both name columns and the child count both node columns.
        insertAccount.Bind(account.selfId).Bind(account.parentId).Bind(account.code)
            .Bind(account.name).Bind(account.name).Bind(BopomofoOf(account.name))
            .Bind(account.childCount).Bind(account.childCount).Bind(account.nodeIndex)
            .Bind(QString(QLatin1Char(account.direction))).Bind(int(account.cashFlow))
            .Bind(int(account.byDepartment)).Bind(int(account.bySupplier))
            .Bind(int(account.byEmployee)).Bind(int(account.byCustomer))
            .Bind(int(account.byProject)).Bind(int(account.bySettlement))
            .Bind(int(account.byQuantity));
        insertAccount.Run();
    }

    TStatement insertRole(db, "INSERT INTO AAAAAGF (ProjectID, ModelID, ProjectName, ProjectNameEn,"
                                " AccountID, IsCheck, IsLeafage) VALUES (?, ?, ?, ?, ?, 0, ?)");
    auto isLeaf = [&](const QString& selfId) {
        const ChartAccount* account = chart.FindById(selfId);
        // An id the chart does not have, such as the empty one of an unassigned role, counts as no
        // leaf.
        return int(account && account->childCount == 0);
    };
    // Runs over the captions rather than the chart's roles, so a role without an account still
    // gets its row.
    for (auto role = RoleCaptions().begin(); role != RoleCaptions().end(); ++role) {
        const QString accountId = chart.roles.value(role.key());
        insertRole.Bind(QString(kSystemProjectId)).Bind(0).Bind(role.value()).Bind(role.key())
            .Bind(accountId).Bind(isLeaf(accountId));
        insertRole.Run();
    }
    for (auto item = FixedAssetItemCaptions().begin(); item != FixedAssetItemCaptions().end(); ++item) {
        const QString accountId = chart.fixedAssetItems.value(item.key());
        insertRole.Bind(item.key()).Bind(1).Bind(item.value()).Bind(QString())
            .Bind(accountId).Bind(isLeaf(accountId));
        insertRole.Run();
    }
}

// Voucher lines count whether posted or not; opening amounts and quantities count only when they
// are not zero.
bool ChartInUse(sqlite3* db)
{
    TStatement used(db, "SELECT (SELECT count(*) FROM AAAAAHO)"
                          " + (SELECT count(*) FROM AAAAAGE WHERE DebitTTL00 <> 0 OR LendTTL00 <> 0)"
                          " + (SELECT count(*) FROM AAAAAGP WHERE Quantity <> 0)"
                          " + (SELECT count(*) FROM OpeningItem)");
    used.Step();
    return used.Integer(0) > 0;
}

// Swaps the whole chart, with the in-use test ahead of the first delete. No transaction is opened
// here, so a failure halfway can be undone only by one the caller holds.
void ReplaceChart(sqlite3* db, const Chart& chart)
{
    if (ChartInUse(db))
        throw std::runtime_error("The chart of accounts is in use by vouchers or opening balances"
                                 " and cannot be replaced");
    ExecSql(db, "DELETE FROM AAAAAGE");
    // Rows with quantity 0 pass the test above but still belong to the old accounts.
    ExecSql(db, "DELETE FROM AAAAAGP");
    ExecSql(db, "DELETE FROM OpeningItem");
    // Clears the system role rows and the fixed-asset rows, which WriteChart inserts again; rows
    // of other projects outside model 1 stay.
    ExecSql(db, "DELETE FROM AAAAAGF WHERE ProjectID = '00000' OR ModelID = 1");
    WriteChart(db, chart);
    WriteSystemValue(db, "AccountVocation", QString::number(chart.accountVocation), "科目类型");
    // The levels the chart declares; the lengths of deeper levels stay as they were set.
    for (int level = 1; level <= chart.levelLengths.size(); ++level)
        WriteSystemValue(db, "ATypeIDLength" + QString::number(level), QString::number(chart.levelLengths[level - 1]));
}

// Lists the accounts of a project in subjectID order, narrowed to one role, ignoring case, when
// roleKey is given. An unassigned role can contribute an empty text.
QStringList ProjectAccounts(sqlite3* db, const QString& projectId, const QString& roleKey)
{
    TStatement select(db, roleKey.isEmpty()
                              ? "SELECT AccountID FROM AAAAAGF WHERE ProjectID = ? ORDER BY subjectID"
                              : "SELECT AccountID FROM AAAAAGF WHERE ProjectID = ? AND "
                                "lower(ProjectNameEn) = lower(?) ORDER BY subjectID");
    select.Bind(projectId);
    // The statement has a second parameter only when a role was asked for.
    if (!roleKey.isEmpty())
        select.Bind(roleKey);
    QStringList accounts;
    while (select.Step())
        accounts << select.Text(0);
    return accounts;
}
