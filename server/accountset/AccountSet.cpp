/*
 * Creates an account set: a SQLite file of its own plus a row in the master database that lists
 * it. CreateAccountSetWith checks the name, loads the chart, inserts the master row, has the file
 * written under a temporary name, renames it, hands out the first passwords and only then commits
 * the master row. The file's starting content comes from InitializeAccountSet and an optional
 * filler, inside one transaction. Failures travel as exceptions, and the steps that made a file
 * remove it before passing them on.
 */
#include "server/accountset/AccountSet.h"

#include "server/accountset/AccountSetFiles.h"

#include "server/accountset/ChartOfAccounts.h"
#include "server/statements/StandardStatements.h"
#include "server/accountset/PasswordStore.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "server/storage/Storage.h"
#include "server/storage/UnitOfWork.h"
#include "server/schema/Schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

// Reports a failure as std::runtime_error with the message in UTF-8. It never returns, so callers
// need no return or else after it.
[[noreturn]] void Refuse(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

struct SystemValue {
    const char* name;
    QString value;
    const char* description;
};

// Levels count from 1. With level lengths 4, 2, 2, level 1 gives "4", level 3 gives "2" and levels
// 4 to 9 give an empty text.
QString LevelLength(const Chart& chart, int level)
{
    return level <= chart.levelLengths.size() ? QString::number(chart.levelLengths[level - 1])
                                              : QString();
}

// Values are texts, numbers and switches included. Only the company name, the account vocation and
// the level lengths depend on the arguments; the rest is the same for each new set.
QList<SystemValue> StartingSystemValues(const NewAccountSetOptions& options, const Chart& chart)
{
    // AdminID and AdminName must agree with the operator that WriteAdministrator inserts, whose id
    // is 00000 and whose name is 系统管理员.
    QList<SystemValue> values = {
        {"TabVersion", "CW9.31", "数据库版本"},
        {"ProVersion", "CW9.31", "存储过程版本"},
        {"INIOVER", "0", "是否开账"},
        {"period", "1", "当前会计期间"},
        {"OpenPeriod", "1", "开账期间"},
        {"inidate", "", "开账日期"},
        {"CheckOut12", "0", "12期是否已结账"},
        {"SYS_GD_IN", "1", "固定资产和总帐紧密结合"},
        {"SYS_GZ_IN", "1", "工资系统和总帐紧密结合"},
        {"SYS_CW_IN", "1", "账务系统"},
        {"SYS_CN_IN", "1", "出纳系统和总帐紧密结合"},
        {"CO_LongName", options.companyName, "单位全名"},
        {"CO_ShortName", "", "单位简名"},
        {"CO_Telephone", "", "电话号码"},
        {"CO_Faxes", "", "传真号"},
        {"CO_TaxNumber", "", "税务登记号"},
        {"CO_OpenBank", "", "开户银行及账号"},
        {"CO_Address", "", "单位地址"},
        {"CO_LegalMan", "", "法人代表"},
        {"CO_Postalcode", "", "单位邮编"},
        {"CO_UnitMemo", "", "备    注"},
        {"JXCAndCW", "0", "进销存与账务是否分开"},
        {"FixAndCW", "0", "固定资产是否与账务关联"},
        {"RPInitOver", "0", "出纳是否启用"},
        {"RPOpenMonth", "", "出纳启用月份"},
        {"RPSettleDate", "", "出纳结账日期"},
        {"RPSettleDateBak", "", "上次出纳结账日期"},
        {"AccountVocation", QString::number(chart.accountVocation), "科目类型"},
        {"vtGroupNo", "1", "凭证类型"},
        {"AutoBackupDay", "0", "自动备份"},
        {"LastBakupDate", "", "上次备份时间"},
        {"Qty_CustomDecimal", "4", "数量自定义小数位数"},
        {"Pri_CustomDecimal", "4", "单价自定义小数位数"},
        {"Sum_CustomDecimal", "2", "金额自定义小数位数"},
        {"Dis_CustomDecimal", "2", "折扣自定义小数位数"},
        {"Tax_CustomDecimal", "2", "税率自定义小数位数"},
        {"Fix_Qty_Decimal", "False", "数量小数位数不足用零补足"},
        {"Fix_Pri_Decimal", "False", "单价小数位数不足用零补足"},
        {"Fix_Sum_Decimal", "False", "金额小数位数不足用零补足"},
        {"KmShowType", "0", "科目页按一级科目显示"},
        {"InitSetup", "", "是否已经初始过"},
        {"CurrencyCode", "RMB", "本币代码"},
        {"CurrencyName", "人民币", "本币名称"},
        {"EnterpriseType", "0", "企业类型"},
        {"EnterCharacter", "0", "企业性质"},
        {"AdminID", "00000", "账套主管ID"},
        {"AdminName", "系统管理员", "账套主管"},
        {"MaxChequeNo", "", "每次购买支票张数"},
        {"TaxInitTotal", "5000", "个人所得税起征金额"},
        {"TaxWorkOrder", "1", "计件工资计税"},
        {"PayAllotSetup", "0", "工资分配方式"},
    };
    static const char* const kLevelNames[] = {"ATypeIDLength1", "ATypeIDLength2", "ATypeIDLength3",
                                              "ATypeIDLength4", "ATypeIDLength5", "ATypeIDLength6",
                                              "ATypeIDLength7", "ATypeIDLength8", "ATypeIDLength9"};
    // Writes nine keys whatever the depth of the chart, so a reader finds each of them, with an
    // empty value for an unused level.
    for (int level = 1; level <= 9; ++level)
        values.push_back({kLevelNames[level - 1], LevelLength(chart, level), "科目级长"});
    return values;
}

void WriteSystemValues(sqlite3* db, const NewAccountSetOptions& options, const Chart& chart)
{
    for (const auto& value : StartingSystemValues(options, chart))
        WriteSystemValue(db, value.name, value.value, QString::fromUtf8(value.description));
}

// The 12 calendar months of the year.
void WritePeriods(sqlite3* db, int year)
{
    // One prepared statement serves the twelve rows: each chain of Bind calls fills the
    // placeholders from left to right, and Run writes the row.
    TStatement insert(db, "INSERT INTO AAAAAGH (Period, StartDate, EndDate) VALUES (?, ?, ?)");
    for (int period = 1; period <= 12; ++period) {
        const QDate start(year, period, 1);
        // The day before the first of the next month, which takes care of month lengths and leap
        // years: for February 2024 it steps to 2024-03-01 and back to 2024-02-29.
        const QDate end = start.addMonths(1).addDays(-1);
        insert.Bind(period).Bind(start.toString("yyyy-MM-dd")).Bind(end.toString("yyyy-MM-dd"));
        insert.Run();
    }
}

// Group 1: one general type; group 2: receipts, payments, transfers; group 3: cash and bank
// receipts and payments apart. The receipt and payment types must hold a cash or bank line on
// their side; transfers may hold none.
void WriteVoucherTypes(sqlite3* db, const Chart& chart)
{
    const QString cash = chart.roles.value("ACCOUNT_CASH_MONEY_ID");
    const QString bank = chart.roles.value("ACCOUNT_CASH_BANK_ID");
    // A condition is a comma-separated list of account ids; cash 1001 and bank 1002 would give
    // "1001,1002".
    const QString both = cash + "," + bank;
    struct VoucherType {
        int id;
        const char* name;
        const char* shortName;
        int group;
        QString debitContains, creditContains, noneOf;
    };
    // An empty condition demands nothing, so the general type accepts any lines. The system value
    // vtGroupNo starts at 1, the group number of that type.
    const VoucherType types[] = {
        {1, "记账凭证", "记", 1, {}, {}, {}},
        {2, "收款凭证", "收", 2, both, {}, {}},
        {3, "付款凭证", "付", 2, {}, both, {}},
        {4, "转账凭证", "转", 2, {}, {}, both},
        {5, "现金收款凭证", "现收", 3, cash, {}, {}},
        {6, "现金付款凭证", "现付", 3, {}, cash, {}},
        {7, "银行收款凭证", "银收", 3, bank, {}, {}},
        {8, "银行付款凭证", "银付", 3, {}, bank, {}},
        {9, "转账凭证", "转", 3, {}, {}, both},
    };
    TStatement insert(db, "INSERT INTO AAAAAHS (vtid, vtName, vtShortName, GroupNo, dContain,"
                            " lContain, dlNotContain) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const auto& type : types) {
        insert.Bind(type.id).Bind(QString::fromUtf8(type.name)).Bind(QString::fromUtf8(type.shortName))
            .Bind(type.group).Bind(type.debitContains).Bind(type.creditContains).Bind(type.noneOf);
        insert.Run();
    }
}

void WriteConfigurationSwitches(sqlite3* db)
{
    struct Switch {
        int id;
        const char* caption;
        int on;
    };
    // The id identifies a switch, not its place in the table: the ids run from 10 to 95 with gaps,
    // so a row can be added without renumbering the others.
    static const Switch switches[] = {
        {10, "打印凭证前先保存凭证", 1},
        {16, "未审核的凭证不允许打印", 0},
        {17, "新增分录时自动带入上一条分录的摘要", 1},
        {22, "选择基础资料时定位到上次选择的类别", 1},
        {25, "凭证号每月重新编号", 1},
        {26, "往来单位按单位类型列示", 0},
        {27, "出纳日记账序号按期间连续编号", 0},
        {30, "业务生成的凭证分录锁定", 0},
        {31, "凭证借贷方都必须有金额", 1},
        {34, "业务单据生成的凭证不允许修改", 1},
        {37, "新增凭证时由系统自动编号", 1},
        {42, "凭证中允许使用库存商品、销售收入和销售成本科目", 1},
        {45, "草稿过账后提示删除草稿", 1},
        {61, "保留", 0},
        {62, "出纳签字后才能审核凭证", 0},
        {73, "系统使用表结法", 0},
        {74, "允许删除业务模块生成的凭证", 0},
        {85, "总账接收固定资产生成的凭证", 1},
        {86, "总账接收工资系统生成的凭证", 1},
        {88, "使用外币核算", 0},
        {91, "会计主管可以修改其他操作员录入的凭证", 0},
        {95, "记录系统操作日志", 1},
    };
    TStatement insert(db, "INSERT INTO AAAAAHK (ConID, ShortName, Stats, ISJINXIAOCUN, RENZHEN)"
                            " VALUES (?, ?, ?, 0, 0)");
    for (const auto& entry : switches) {
        insert.Bind(entry.id).Bind(QString::fromUtf8(entry.caption)).Bind(entry.on);
        insert.Run();
    }
}

// Custom items 1-10 are texts, 11-12 real numbers, 13-14 integers, 15-16 dates, as the columns of
// the voucher lines' custom values are.
void WriteCustomItems(sqlite3* db)
{
    TStatement insert(db, "INSERT INTO AAAAAGS (ItemId, ItemName, DataType, MaxLength, NotNeed)"
                            " VALUES (?, ?, ?, ?, 0)");
    for (int item = 1; item <= 16; ++item) {
        QString type = "字符";
        // Holds for the text items only: 60 for items 1 to 5 and 120 for 6 to 10. The branches
        // below replace it from item 11 on, so item 12 ends as a real number with 8 and item 16 as
        // a date with 10, the length of "yyyy-MM-dd".
        int length = item <= 5 ? 60 : 120;
        if (item >= 11 && item <= 12) {
            type = "实数";
            length = 8;
        } else if (item >= 13 && item <= 14) {
            type = "整型";
            length = 4;
        } else if (item >= 15) {
            type = "日期";
            length = 10;
        }
        insert.Bind(item).Bind("自定义项" + QString::number(item)).Bind(type).Bind(length);
        insert.Run();
    }
}

// Its password goes to the server's password store once the file exists.
void WriteAdministrator(sqlite3* db)
{
    TStatement insert(db, "INSERT INTO AAAAAHA (PersonID, ShortName, CodeName, LongName, IsManager,"
                          " [Limit]) VALUES ('00000', ?, '00000', ?, 1, ?)");
    // The last value is a text of 500 characters, each of them '1', not a number.
    insert.Bind(QString("系统管理员")).Bind(QString("系统管理员")).Bind(QString(500, '1'));
    insert.Run();
}

// Must be read after the filler has run, since the filler may add operators and each id returned
// here is to receive a first password.
QStringList OperatorIds(sqlite3* db)
{
    QStringList ids;
    TStatement select(db, "SELECT PersonID FROM AAAAAHA ORDER BY PersonID");
    while (select.Step())
        ids << select.Text(0);
    return ids;
}

// The income-tax pay item is protected (id 0) and present in every account set.
void WriteIncomeTaxPayItem(sqlite3* db)
{
    ExecSql(db, "INSERT INTO AAAAAIR (Id, orderid, ShortName, type, state, Tax, Undel)"
                      " VALUES (0, 0, '个人所得税', 'D', 'Enabled', 0, 1)");
}

int InsertMasterRow(sqlite3* master, const NewAccountSetOptions& options)
{
    {
        // The inner block ends this query before the insert begins on the same connection.
        TStatement existing(master, "SELECT DBCaption FROM QuillDataBaseCW WHERE DBName = ?");
        existing.Bind(options.dbName);
        if (existing.Step())
            Refuse("The database name \"" + options.dbName + "\" already exists (account set \""
                   + existing.Text(0) + "\")");
    }
    TStatement insert(master,
                        "INSERT INTO QuillDataBaseCW (DBCaption, DBName, SetHide) VALUES (?, ?, ?)");
    const QString caption = options.caption.isEmpty() ? options.companyName : options.caption;
    // A set that is not hidden gets an empty variant in SetHide, not 0, so a query on that column
    // must not expect 0.
    insert.Bind(caption).Bind(options.dbName).Bind(options.hidden ? QVariant(1) : QVariant());
    insert.Run();
    // Read straight after the insert, because another insert on this connection would replace the
    // value.
    return int(sqlite3_last_insert_rowid(master));
}

// Removes the database along with the side files SQLite keeps next to it; the empty suffix stands
// for the database itself. A missing file does no harm, as the result of remove is not looked at.
// A journal left behind could otherwise be taken for that of a new file with the same name.
void RemoveDatabaseFiles(const QString& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + suffix);
}

// Writes the whole account set into a new file at path; on failure nothing stays at path.
// Returns the ids of the operators it holds.
QStringList WriteAccountSetFile(const QString& path, const NewAccountSetOptions& options,
                                const Chart& chart, const AccountSetFiller& fill)
{
    // Clears what an interrupted earlier attempt may have left under the same name.
    RemoveDatabaseFiles(path);
    sqlite3* db = nullptr;
    const QByteArray fileName = QFile::encodeName(path);
    try {
        // SQLite usually hands back a handle even when opening fails, so the message can be read
        // from it and the handler below still has to close it. The handle is null only when memory
        // ran out.
        if (sqlite3_open_v2(fileName.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr)
            != SQLITE_OK)
            Refuse("Cannot create the database file " + path + ": "
                   + QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
        SetDurableCommits(db);
        PrepareAccountSetConnection(db);
        // Starting content, filler and commit belong to one transaction, so a half-filled set is
        // never committed.
        TUnitOfWork transaction(db, "create the account set");
        InitializeAccountSet(db, options, chart);
        if (fill)
            fill(db, chart);
        const QStringList operators = OperatorIds(db);
        transaction.Commit();
        // SQLite cannot switch to WAL inside a transaction, so this waits for the commit. The mode
        // is stored in the file and holds for later connections.
        ExecSql(db, "PRAGMA journal_mode = WAL");
        // The file is renamed next, and only the main file moves. Closing the last connection
        // brings the WAL content into it; sqlite3_close fails if a statement is still open.
        if (sqlite3_close(db) != SQLITE_OK)
            Refuse("Cannot close the database file " + path);
        // Keeps the handler below from closing the same handle twice.
        db = nullptr;
        return operators;
    } catch (...) {
        // Accepts a null handle and, unlike sqlite3_close, does not fail over statements still
        // open. Unwinding has already destroyed the transaction by now.
        sqlite3_close_v2(db);
        RemoveDatabaseFiles(path);
        throw;
    }
}

} // namespace

QString DefaultResourceDir()
{
    // The folder is fixed when the program is built; options.resourceDir overrides it for a single
    // creation.
    return QStringLiteral(QUILL_DATA_DIR);
}

QString AccountSetFilePath(const QString& dataDir, const QString& dbName)
{
    return QDir(dataDir).filePath(dbName + ".db");
}

void ValidateDatabaseName(const QString& dbName)
{
    if (dbName.isEmpty() || dbName.size() > 50)
        Refuse("The database name must have 1 to 50 characters");
    // Letters and digits are meant in the Unicode sense, so Chinese names pass. Dots, slashes and
    // blanks do not, which keeps the path made from the name inside the data folder.
    for (const QChar ch : dbName)
        if (!(ch.isLetterOrNumber() || ch == '_' || ch == '-'))
            Refuse("The database name \"" + dbName + "\" may hold only letters, digits, \"_\" and \"-\"");
    if (dbName.startsWith('-'))
        Refuse("The database name \"" + dbName + "\" may not begin with \"-\"");
    // The server's own files in the data folder.
    if (TStorage::IsServerFileName(dbName))
        Refuse("The database name \"" + dbName + "\" is reserved");
}

void WriteSystemValue(sqlite3* db, const QString& name, const QString& value,
                      const QString& description)
{
    // An empty description keeps the stored one: writing period = "2" without a description
    // changes the value and leaves 当前会计期间 in place. ON CONFLICT needs SysName to be unique in the
    // table.
    TStatement upsert(db, "INSERT INTO AAAAAHJ (SysName, SysValue, Comment) VALUES (?, ?, ?)"
                            " ON CONFLICT (SysName) DO UPDATE SET SysValue = excluded.SysValue,"
                            " Comment = CASE WHEN excluded.Comment <> '' THEN excluded.Comment"
                            " ELSE Comment END");
    upsert.Bind(name).Bind(value).Bind(description);
    upsert.Run();
}

QString ReadSystemValue(sqlite3* db, const QString& name)
{
    TStatement select(db, "SELECT SysValue FROM AAAAAHJ WHERE SysName = ?");
    select.Bind(name);
    // An unknown name gives an empty text, so isEmpty() cannot tell it from a value stored empty,
    // such as inidate in a new set.
    return select.Step() ? select.Text(0) : QString();
}

// Opens no transaction of its own; WriteAccountSetFile holds one around it, and another caller
// should do the same to avoid a partly filled set.
void InitializeAccountSet(sqlite3* db, const NewAccountSetOptions& options, const Chart& chart)
{
    // A year of 0 or less stands for the current one. The upper limit of 9998 keeps the step to
    // the next January in WritePeriods at 9999-01-01, still four digits.
    const int year = options.year > 0 ? options.year : QDate::currentDate().year();
    if (year < 1900 || year > 9998)
        Refuse("The accounting year " + QString::number(year) + " is out of range");
    WriteSystemValues(db, options, chart);
    WritePeriods(db, year);
    // Takes the cash and bank accounts from the chart in memory, so it can run before WriteChart
    // stores the accounts.
    WriteVoucherTypes(db, chart);
    WriteConfigurationSwitches(db);
    WriteCustomItems(db);
    WriteChart(db, chart);
    WriteStandardStatements(db, LoadStandardStatements(options.resourceDir.isEmpty() ? DefaultResourceDir()
                                                                                  : options.resourceDir,
                                                       chart.name));
    WriteAdministrator(db);
    WriteIncomeTaxPayItem(db);
}

CreatedAccountSet CreateAccountSetWith(sqlite3* master, const QString& dataDir,
                                       const NewAccountSetOptions& options,
                                       const AccountSetFiller& fill)
{
    ValidateDatabaseName(options.dbName);
    const QString resourceDir = options.resourceDir.isEmpty() ? DefaultResourceDir()
                                                              : options.resourceDir;
    // Loaded before anything is written, so an unknown or unreadable chart leaves neither a file
    // nor a master row.
    const Chart chart = LoadChart(resourceDir, options.chartName);
    if (!QDir().mkpath(dataDir))
        Refuse("Cannot create the data folder " + dataDir);

    CreatedAccountSet created;
    created.dbName = options.dbName;
    created.filePath = AccountSetFilePath(dataDir, options.dbName);
    // For the name demo the file is written as demo.db.creating and becomes demo.db only when
    // complete.
    const QString pending = created.filePath + ".creating";

    TUnitOfWork masterTransaction(master, "list the new account set");
    // Comes before the file work, so a name already listed is refused early; the row stays
    // uncommitted until the end.
    created.id = InsertMasterRow(master, options);
    if (QFileInfo::exists(created.filePath))
        Refuse("The database file " + created.filePath + " already exists");
    const QStringList operators = WriteAccountSetFile(pending, options, chart, fill);
    // From the rename until the commit, a stopped server leaves a file nobody lists: the marker
    // lets the next start remove it.
    const TPendingSetFile marker(created.filePath);
    // QFile::rename does not overwrite, so a file that appeared under the final name since the
    // check above also ends here.
    if (!QFile::rename(pending, created.filePath)) {
        RemoveDatabaseFiles(pending);
        Refuse("Cannot move the new database file to " + created.filePath);
    }
    try {
        PasswordStore::GiveFirstPasswords(*PasswordStore::Open(dataDir), options.dbName, operators,
                                          options.adminPassword, options.operatorPassword);
        // Last step, so the set is listed only once its file is in place and its operators have
        // passwords. If this or the password step fails, the file is removed again.
        masterTransaction.Commit();
    } catch (...) {
        RemoveDatabaseFiles(created.filePath);
        throw;
    }
    return created;
}

CreatedAccountSet CreateAccountSet(sqlite3* master, const QString& dataDir,
                                   const NewAccountSetOptions& options)
{
    // The empty filler is skipped in WriteAccountSetFile, which leaves just the starting content.
    return CreateAccountSetWith(master, dataDir, options, {});
}
