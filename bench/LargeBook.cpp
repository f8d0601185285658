/*
 * Builds a large account set for the benchmarks and keeps it on disk, so that later runs can reuse
 * it. A Python generator writes the chart and the voucher lines as CSV; LoadLargeBook creates a
 * set with that chart, adds business records and streams the lines through TVoucherLoader, which
 * imports them over a local server and then audits and posts them on a direct connection. Finished
 * steps leave a marker file, written last, so an interrupted run is recognised by its absence and
 * done again. Errors leave as std::runtime_error.
 */
#include "LargeBook.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/accountset/PasswordStore.h"
#include "server/ledger/Ledger.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "server/storage/Storage.h"
#include "server/storage/UnitOfWork.h"
#include "server/transport/QuillServer.h"
#include "support/ServerFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTextStream>

#include <stdexcept>
#include <vector>

namespace {

const QString kDbName = QStringLiteral("LARGE");
// The loader logs in as the maker to import vouchers, while the reviewer's ledger audits and posts
// them. WriteRecords inserts the maker's operator row under this id.
const QString kMaker = QStringLiteral("00001");
const QString kReviewer = QStringLiteral("00000");
const QString kPassword = QStringLiteral("bench");
// Size of one import call and also of the unit of work that audits and posts it.
constexpr int kVouchersPerUnit = 1000;

// Being noreturn, it may stand as the last statement of a function that returns a value, as in
// GeneratorPath.
[[noreturn]] void Fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString SizeName(TLargeBookSize size)
{
    return size == TLargeBookSize::Small ? QStringLiteral("small") : QStringLiteral("full");
}

// A variable that is set but empty counts as not set and gives the fallback.
QString Setting(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// Small and full data sets get separate folders under one root, so neither overwrites the other.
// The folder exists on return; mkpath also succeeds when it was there before.
QString CacheFolder(TLargeBookSize size)
{
    const QString root = Setting("QUILL_BENCH_CACHE", QStringLiteral(QUILL_BINARY_DIR "/bench-cache"));
    const QString folder = root + "/" + SizeName(size);
    if (!QDir().mkpath(folder))
        Fail("Cannot make the benchmark cache folder " + folder);
    return folder;
}

// --------------------------------------------------------------------------------- files ---

// One CSV record: fields separated by commas, a field in double quotes may hold commas and
// doubled quotes.
QStringList CsvFields(const QString& line)
{
    // Example: a,"b,""c""",d gives three fields: a, then b,"c" and then d. The comma inside the
    // quotes is kept, and each doubled quote becomes one. A quoted field cannot run over a line
    // end, because ReadCsv passes single lines.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first quote of the
            // pair would end the field. The increment inside the branch skips the second quote.
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
                field += line[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma behind it, so it is added here. A line ending in a comma
    // therefore yields an empty last field, and an empty line yields one empty field.
    fields.append(field);
    return fields;
}

// The rows of a CSV file after its header row, each with at least `columns` fields.
template <typename Row>
void ReadCsv(const QString& path, int columns, Row row)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        Fail("Cannot read " + path);
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    // Drops the header. Counting then starts at 2 so that the message below gives the line's real
    // place in the file; empty lines are skipped but still counted.
    in.readLine();
    for (int number = 2; !in.atEnd(); ++number) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        const QStringList fields = CsvFields(line);
        if (fields.size() < columns)
            Fail(QStringLiteral("%1 line %2 has %3 fields, not %4").arg(path).arg(number)
                     .arg(fields.size()).arg(columns));
        row(fields);
    }
}

// --------------------------------------------------------------------------------- chart ---

// What a first-level account and the accounts under it keep besides amounts.
QString OptionsOf(const QString& code)
{
    // Looked up by the first four digits, so sub-accounts inherit from their first-level account:
    // 560201 finds 5602 and gets dept. Codes without an entry get an empty string.
    static const QHash<QString, QString> options = {
        {"1001", "cashflow"},     {"1002", "cashflow"},     {"1012", "cashflow"},
        {"1121", "customer"},     {"1122", "customer"},     {"2203", "customer"},
        {"1123", "supplier"},     {"2201", "supplier"},     {"2202", "supplier"},
        {"1221", "employee"},     {"2241", "dept"},         {"5601", "dept"},
        {"5602", "dept"},
    };
    return options.value(code.left(4));
}

// The system roles the chart's accounts play.
QString RoleOf(const QString& code)
{
    // Unlike the options, roles are looked up by the whole code, so a sub-account of 1001 does not
    // take over its role. One account may play several, separated by spaces, as 1405 does.
    static const QHash<QString, QString> roles = {
        {"1001", "ACCOUNT_CASH_MONEY_ID"},      {"1002", "ACCOUNT_CASH_BANK_ID"},
        {"1122", "ACCOUNT_SHOULD_RECEIVE_ID"},  {"2202", "ACCOUNT_PAYOUT_ARREAR_ID"},
        {"1405", "ACCOUNT_STOCK_GOODS_ID ACCOUNT_SEND_GOODS_ID ACCOUNT_COMMISSION_GOODS_ID"
                 " ACCOUNT_RECOMMISSION_GOODS_ID"},
        {"22210101", "ACCOUNT_SHOULD_BUY_TAX_ID"}, {"22210102", "ACCOUNT_SHOULD_SALE_TAX_ID"},
        {"1601", "ACCOUNT_FIX_VALUE_ID"},
        {"2211", "ACCOUNT_SHOULD_WAGE_ID"},     {"4001", "ACCOUNT_SELL_INCOME_ID"},
        {"4051", "ACCOUNT_OTHER_INCOME_ID"},    {"5001", "ACCOUNT_SELL_COST_ID"},
        {"5601", "ACCOUNT_BUSINESS_FEE_ID"},    {"5602", "ACCOUNT_OVERHEAD_FEE_ID"},
        {"5603", "ACCOUNT_FINANCIAL_FEE_ID"},
    };
    return roles.value(code);
}

QString SectionOf(const QString& code)
{
    static const char* const sections[] = {"资产", "负债", "所有者权益", "收入", "费用"};
    // An empty code or one starting with a non-digit converts to 0 and is refused together with 6
    // to 9. Digit 1 takes the first section name.
    const int digit = code.left(1).toInt();
    if (digit < 1 || digit > 5)
        Fail("The account code " + code + " belongs to no class");
    return QString::fromUtf8(sections[digit - 1]);
}

// The account list as chart text: one class section per first digit, 4, 6, 8 and 10 digit codes.
QString ChartText(const QString& chartCsv)
{
    // A section heading is written whenever the class differs from that of the row before, so the
    // CSV has to keep the accounts of one class together. The second column is not used.
    QString text = QStringLiteral("accountvocation=10\nlevels=4,2,2,2\n");
    QString section;
    ReadCsv(chartCsv, 4, [&](const QStringList& fields) {
        const QString code = fields[0].trimmed();
        if (SectionOf(code) != section) {
            section = SectionOf(code);
            text += "[" + section + "]\n";
        }
        // Either part may be empty; simplified() then removes the stray space. Account 1122 gets
        // "customer ACCOUNT_SHOULD_RECEIVE_ID", and 5602 gets dept followed by its role.
        const QString options = (OptionsOf(code) + " " + RoleOf(code)).simplified();
        // Only the exact word credit gives a credit balance; any other text counts as debit.
        text += code + "|" + fields[2].trimmed() + "|"
                + (fields[3].trimmed() == "credit" ? "贷" : "借") + "|" + options + "\n";
    });
    return text;
}

// -------------------------------------------------------------------------------- records ---

struct TRecords {
    QStringList Customers, Suppliers, Employees, Departments;
};

// Parent of the top-level records. AddRecords leaves it out of their ids, so these start with
// their own segment.
const QString kRoot = QStringLiteral("00000");

// Pads to five digits, so 7 becomes 00007. Ids are chains of such segments and their depth is
// taken from the length, which holds for numbers up to 99999.
QString Segment(int number)
{
    return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

// Records of one tree under a parent, numbered from the first segment; a business unit also
// says whether it is a customer (1) or a supplier (2).
QStringList AddRecords(sqlite3* db, const char* table, const QStringList& names,
                       const QString& parentId = kRoot, int firstSegment = 1, int unitKind = 0)
{
    // A child's id is its parent's id plus its own segment: number 1 under 00002 becomes
    // 0000200001, with NodeIndex 2. Directly under the root it is 00001, with NodeIndex 1.
    const QString prefix = parentId == kRoot ? QString() : parentId;
    TStatement insert(db, QStringLiteral("INSERT INTO %1 (SelfID, ParentID, CodeName, LongName,"
                                         " ShortName, NodeIndex, IndexID%2) VALUES (?, ?, ?, ?, ?, ?, ?%3)")
                              .arg(QLatin1String(table), unitKind ? ", isClient" : "",
                                   unitKind ? ", ?" : ""));
    QStringList ids;
    for (int i = 0; i < names.size(); ++i) {
        const int number = firstSegment + i;
        const QString selfId = prefix + Segment(number);
        // Values are bound by position and must follow the column list above. The unit kind comes
        // last because its column is added at the end, and just when it is not 0.
        insert.Bind(selfId).Bind(parentId).Bind(QString::number(number)).Bind(names[i])
            .Bind(names[i]).Bind(int(selfId.size() / 5)).Bind(number);
        if (unitKind)
            insert.Bind(unitKind);
        insert.Run();
        ids.append(selfId);
    }
    // NodeSum is set to the size of this call's list, not increased by it, so the children of one
    // parent belong in a single call.
    if (parentId != kRoot) {
        TStatement parent(db, QStringLiteral("UPDATE %1 SET NodeSum = ? WHERE SelfID = ?")
                                  .arg(QLatin1String(table)));
        parent.Bind(int(names.size())).Bind(parentId).Run();
    }
    return ids;
}

TRecords WriteRecords(sqlite3* db)
{
    TRecords records;
    records.Employees = AddRecords(db, "AAAAADG", {"陈建国", "李娜", "张敏", "赵磊", "王强", "刘洋",
                                                   "周涛", "孙丽"});
    // The operator's id equals the one AddRecords gives to the first employee, and the name is the
    // same too, so that employee has to stay first in the list.
    TStatement maker(db, "INSERT INTO AAAAAHA (PersonID, ShortName, CodeName, LongName, IsManager,"
                         " [Limit]) VALUES (?, '陈建国', '1', '陈建国', 0, ?)");
    maker.Bind(kMaker).Bind(QString(500, QLatin1Char('1'))).Run();
    records.Departments = AddRecords(db, "AAAAABS", {"行政部", "销售部", "生产部", "财务部", "研发部"});
    const QStringList customers = {"东方贸易有限公司", "华信科技有限公司", "恒通实业有限公司",
                                   "金源贸易有限公司", "瑞丰科技有限公司", "宏达实业有限公司"};
    records.Customers = AddRecords(db, "AAAAABY", customers, kRoot, 1, 1);
    // Customers and suppliers share one table and one run of numbers. With six customers the
    // suppliers start at 7 and become 00007 to 00010; starting at 1 again would repeat ids.
    records.Suppliers = AddRecords(db, "AAAAABY", {"联创原料有限公司", "鼎盛包装有限公司",
                                                   "新天设备有限公司", "安泰服务有限公司"},
                                   kRoot, int(customers.size()) + 1, 2);
    return records;
}

// ------------------------------------------------------------------------------- vouchers ---

struct TAccountUse {
    // SelfID is what the import call wants, while the data file names accounts by code. The flags
    // say which kinds of record a line on the account has to carry.
    QString SelfID;
    bool Customer = false, Supplier = false, Employee = false, Department = false;
};

// Keyed by account code and read once, so that a line costs a hash lookup and no query. Rows
// without a code are left out.
QHash<QString, TAccountUse> AccountUses(sqlite3* db)
{
    QHash<QString, TAccountUse> uses;
    TStatement accounts(db, "SELECT CodeName, SelfID, CheckClient, CheckBType, CheckEType, CheckDep"
                            " FROM AAAAAGE WHERE CodeName <> ''");
    while (accounts.Step())
        uses.insert(accounts.Text(0), {accounts.Text(1), accounts.Integer(2) == 1,
                                       accounts.Integer(3) == 1, accounts.Integer(4) == 1,
                                       accounts.Integer(5) == 1});
    return uses;
}

// A record of the list for the line, the same one each time the data set is loaded.
QString Pick(const QStringList& ids, int voucherNo, int lineNo)
{
    return ids.at((voucherNo * 31 + lineNo * 7) % ids.size());
}

struct TFileVoucher {
    // 0 stands for no voucher read so far, so the file must not use it as a number.
    int Number = 0;
    QString Date;
    QVariantList Lines;  // as the import call takes them
};

// The login path of a client: the system, the master list, the set, the operator's password.
std::unique_ptr<TSocketConnection> LoggedIn(quint16 port, const QString& operatorId)
{
    auto connection = std::make_unique<TSocketConnection>();
    connection->Address = QStringLiteral("127.0.0.1");
    connection->Port = port;
    connection->Open();
    // The calls go in the order a client makes them, the set being opened before the password is
    // checked in it. The argument lists are variables because the server answers through them:
    // open[1] is read back below.
    AppServer& server = *connection->GetAppServer();
    QVariantList system{"CW", 0};
    server.Call(1206, system);
    QVariantList master{"Master", 0, "CW9.31"};
    server.Call(1207, master);
    QVariantList open{kDbName, 0, "CW9.31"};
    server.Call(1207, open);
    if (open[1].toInt() != 0
        || ReturnValue(CallProcedure(server, "AAAABDT", {{"@szOperatorID", operatorId}, {"@szPassword", kPassword}}))
               != 0)
        Fail("The operator " + operatorId + " cannot log in to the large book");
    return connection;
}

// The vouchers go to a server on the set through its import call, a thousand a call as an
// import sends them; each call's vouchers are then audited and posted in one unit of work by
// the reviewer's ledger, as the batch runs do.
class TVoucherLoader {
public:
    // The account uses are read here, so the chart must be in place already. Records is kept as a
    // reference and the database as a plain pointer; both have to outlive the loader.
    TVoucherLoader(const QString& dataDir, sqlite3* db, const TRecords& records)
        : Db(db), Records(records), Uses(AccountUses(db)), Server(ServerSettingsFor(dataDir)), Reviewer(db, kReviewer)
    {
        // The server is started before its port is asked for, as the settings leave the choice of
        // port to the system.
        Server.Start();
        Maker = LoggedIn(Server.Port(), kMaker);
    }

    void Add(const QStringList& fields)
    {
        const int number = fields[0].toInt();
        // A change of number ends the voucher being collected. Lines of one voucher must therefore
        // stand together in the file; a number coming back later would start a second voucher.
        if (number != Current.Number) {
            Flush();
            Current = {number, fields[1], {}};
        }
        // An unknown account stops the load, since leaving the line out would unbalance its
        // voucher.
        const auto use = Uses.constFind(fields[3]);
        if (use == Uses.constEnd())
            Fail("The data set's line " + fields[2] + " of voucher " + fields[0]
                 + " names the unknown account " + fields[3]);
        const int lineNo = fields[2].toInt();
        // Customer and supplier share one slot of the line. Were an account marked as both, the
        // supplier would be kept.
        QString unit;
        if (use->Customer)
            unit = Pick(Records.Customers, number, lineNo);
        if (use->Supplier)
            unit = Pick(Records.Suppliers, number, lineNo);
        const QString person = use->Employee ? Pick(Records.Employees, number, lineNo) : QString();
        const QString department = use->Department ? Pick(Records.Departments, number, lineNo) : QString();
        // The order is fixed by the import call. Columns 5 and 6 are the amounts and column 4 the
        // text, which goes last; an amount that is not a number becomes 0.
        Current.Lines.append(QVariant(QVariantList{use->SelfID, unit, person, department, fields[5].toDouble(),
                                                   fields[6].toDouble(), 0.0, fields[4]}));
        ++LineCount;
    }

    // Must follow the last Add: the last voucher is still being collected and the last batch is
    // usually not full, and the destructor sends neither.
    void Finish()
    {
        Flush();
        SendBatch();
    }

    // Vouchers are counted once posted, lines as soon as they are read, so the two agree after
    // Finish.
    int VoucherCount = 0;
    int LineCount = 0;

private:
    static TServerSettings ServerSettingsFor(const QString& dataDir)
    {
        TServerSettings settings;
        settings.DataDir = dataDir;
        settings.ListenAddress = QStringLiteral("127.0.0.1");
        // Port 0 lets the system pick a free one, so a benchmark does not collide with a server
        // already running.
        settings.Port = 0;
        settings.CreateDemoOnFirstStart = false;
        return settings;
    }

    void Flush()
    {
        // The first line of the file also arrives here through Add, with nothing collected yet.
        if (Current.Lines.isEmpty())
            return;
        Batch.append(QVariant(QVariantList{Current.Date, 0, Current.Lines}));
        Current.Lines.clear();
        // With 2500 vouchers two batches of 1000 go out from here, and Finish sends the other 500.
        if (Batch.size() >= kVouchersPerUnit)
            SendBatch();
    }

    void SendBatch()
    {
        if (Batch.isEmpty())
            return;
        // The second argument is the slot for the answers, one list per voucher: the new id first,
        // then a message. An id of 0 or below means a refusal and ends the load before anything of
        // this batch is audited.
        QVariantList args{Batch, QVariant()};
        Maker->GetAppServer()->CallByName(QStringLiteral("SaveImportedVouchers"), args);
        QList<qint64> ids;
        for (const QVariant& answer : args[1].toList()) {
            const QVariantList values = answer.toList();
            if (values.value(0).toLongLong() <= 0)
                Fail("The import refused a voucher: " + values.value(1).toString());
            ids.append(values.value(0).toLongLong());
        }
        // Opened after the import call has returned, because the vouchers are written by the
        // server and audited through the loader's own connection. Auditing comes before posting,
        // and Commit closes the work for the whole batch.
        TUnitOfWork unit(Db, "audit and post the large book");
        for (const qint64 id : ids)
            Reviewer.ChangeState(TReviewAction::Audit, id);
        Reviewer.PostVouchers(ids);
        unit.Commit();
        VoucherCount += int(ids.size());
        Batch.clear();
    }

    sqlite3* Db;
    const TRecords& Records;
    QHash<QString, TAccountUse> Uses;
    // Declared before Maker so that destruction, which runs in reverse, drops the client
    // connection while the server still exists.
    TQuillServer Server;
    std::unique_ptr<TSocketConnection> Maker;
    TLedger Reviewer;
    TFileVoucher Current;
    QVariantList Batch;
};

}  // namespace

// The shared data set lies beside the checkout (../shared), or beside the folder of worktrees.
QString GeneratorPath()
{
    QStringList folders{QStringLiteral(QUILL_SOURCE_DIR "/../shared/bench-data"),
                        QStringLiteral(QUILL_SOURCE_DIR "/../../shared/bench-data")};
    // The variable replaces both default folders and is not merely searched first.
    if (qEnvironmentVariableIsSet("QUILL_BENCH_DATA"))
        folders = QStringList{qEnvironmentVariable("QUILL_BENCH_DATA")};
    for (const QString& folder : folders)
        if (QFile::exists(folder + "/gen_vouchers.py"))
            return folder + "/gen_vouchers.py";
    Fail("The data set generator gen_vouchers.py is in none of " + folders.join(", ")
         + " (set QUILL_BENCH_DATA)");
}

TLargeBookFiles LargeBookFiles(TLargeBookSize size)
{
    const QString folder = CacheFolder(size);
    const TLargeBookFiles files{folder + "/chart.csv", folder + "/lines.csv"};
    const QString complete = folder + "/complete";
    // The marker decides, not the CSV files, which a broken-off generator may have left half
    // written.
    if (QFile::exists(complete))
        return files;
    const QString generator = GeneratorPath();
    QStringList arguments{generator, "--out", folder};
    if (size == TLargeBookSize::Small)
        arguments << "--small";
    QProcess python;
    python.start("python3", arguments);
    // -1 waits without a limit, as the usual 30 seconds could cut off the full data set. A python3
    // that cannot be started also makes the wait return false and ends here.
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        Fail("The data set generator failed: " + QString::fromUtf8(python.readAllStandardError()));
    QFile mark(complete);
    if (!mark.open(QIODevice::WriteOnly))
        Fail("Cannot write " + complete);
    // The generator's output is kept for information; the check above asks just whether the file
    // exists.
    mark.write(python.readAllStandardOutput());
    return files;
}

TLargeBook LoadLargeBook(const TLargeBookFiles& files, const QString& dataDir)
{
    const Chart chart = ParseChart(ChartText(files.Chart), files.Chart);
    TStorage storage(dataDir);
    storage.Initialise();
    std::unique_ptr<TDatabase> master = storage.OpenMaster();
    NewAccountSetOptions options;
    options.dbName = kDbName;
    options.companyName = QStringLiteral("大账套测试公司");
    options.year = 2026;
    options.adminPassword = kPassword;
    TRecords records;
    // The chart is replaced while the set is being created, and the records are written after it.
    // The loader later looks up account ids in this new chart.
    const CreatedAccountSet created =
        CreateAccountSetWith(master->Handle(), dataDir, options, [&](sqlite3* db, const Chart&) {
            ReplaceChart(db, chart);
            records = WriteRecords(db);
        });
    {
        // The block closes the password database again before the loader starts a server on the
        // same folder. The maker's password has to be stored by then, because the loader's
        // constructor logs in with it.
        const std::unique_ptr<TDatabase> passwords = PasswordStore::Open(dataDir);
        PasswordStore::SetPassword(*passwords, kDbName, kMaker, kPassword);
    }
    std::unique_ptr<TDatabase> set = TDatabase::Open(created.filePath, false);
    PrepareAccountSetConnection(set->Handle());
    TVoucherLoader loader(dataDir, set->Handle(), records);
    // Seven columns are required because Add reads fields 0 to 6 without checking.
    ReadCsv(files.Lines, 7, [&](const QStringList& fields) { loader.Add(fields); });
    loader.Finish();
    return {dataDir, kDbName, created.filePath, loader.VoucherCount, loader.LineCount};
}

namespace {

QString CachedServerFolder(TLargeBookSize size)
{
    return CacheFolder(size) + "/server";
}

QString LoadedMark(const QString& dataDir)
{
    return dataDir + "/loaded";
}

// Called once the set is complete. The file holds the two counts with a space between them, so
// 1000 vouchers with 4000 lines are stored as "1000 4000".
void MarkLoaded(const TLargeBook& book)
{
    QFile mark(LoadedMark(book.DataDir));
    if (!mark.open(QIODevice::WriteOnly))
        Fail("Cannot write " + mark.fileName());
    mark.write(QByteArray::number(book.Vouchers) + ' ' + QByteArray::number(book.Lines));
}

// The set cached in the folder, with its counts; no counts when none was kept there.
TLargeBook Cached(const QString& dataDir)
{
    // The counts start at 0 and stay so when the mark is absent or does not hold two parts;
    // callers take a voucher count above 0 as the sign of a usable set.
    TLargeBook book{dataDir, kDbName, AccountSetFilePath(dataDir, kDbName), 0, 0};
    QFile mark(LoadedMark(dataDir));
    if (mark.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> counts = mark.readAll().split(' ');
        if (counts.size() == 2) {
            book.Vouchers = counts[0].toInt();
            book.Lines = counts[1].toInt();
        }
    }
    return book;
}

// A set kept by an older build gets this build's migrations (opening it prepares it): the
// server refuses an outdated set.
void BringToThisBuild(const TLargeBook& book)
{
    std::unique_ptr<TDatabase> db = TDatabase::Open(book.FilePath, false);
    PrepareAccountSetConnection(db->Handle());
}

}  // namespace

TLargeBook CachedLargeBook(TLargeBookSize size)
{
    const TLargeBookFiles files = LargeBookFiles(size);
    const QString dataDir = CachedServerFolder(size);
    const TLargeBook cached = Cached(dataDir);
    if (cached.Vouchers > 0) {
        BringToThisBuild(cached);
        return cached;
    }
    // Without a valid mark, whatever lies here is the rest of a load that did not finish, and a
    // new set cannot be built on top of it.
    QDir(dataDir).removeRecursively();
    const TLargeBook book = LoadLargeBook(files, dataDir);
    MarkLoaded(book);
    return book;
}

// Like CachedLargeBook, but with lines written by the caller for the full data set's chart. They
// need the same seven columns and a header row, since ReadCsv drops the first line.
TLargeBook CachedBookOnTheLargeChart(const QString& name,
                                     const std::function<void(const QString& chartCsv, QIODevice& lines)>& writeLines)
{
    const QString folder = CacheFolder(TLargeBookSize::Full) + "/" + name;
    const QString dataDir = folder + "/server";
    if (QFile::exists(LoadedMark(dataDir))) {
        const TLargeBook cached = Cached(dataDir);
        BringToThisBuild(cached);
        return cached;
    }
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const TLargeBookFiles files{LargeBookFiles(TLargeBookSize::Full).Chart, folder + "/lines.csv"};
    QFile lines(files.Lines);
    if (!lines.open(QIODevice::WriteOnly))
        Fail("Cannot write " + files.Lines);
    writeLines(files.Chart, lines);
    // Closing writes out what is still buffered; LoadLargeBook opens the file again by its path.
    lines.close();
    const TLargeBook book = LoadLargeBook(files, dataDir);
    MarkLoaded(book);
    return book;
}

TLargeBook CopyOfLargeBook(const TLargeBook& book, const QString& dataDir)
{
    const QDir from(book.DataDir);
    // Copies the files lying directly in the folder, without subfolders. The target folder must
    // exist and hold none of these names, because QFile::copy does not overwrite.
    for (const QString& file : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(file), QDir(dataDir).filePath(file)))
            throw std::runtime_error("the large book cannot be copied");
    TLargeBook copy = book;
    copy.DataDir = dataDir;
    copy.FilePath = AccountSetFilePath(dataDir, book.DbName);
    return copy;
}

TLargeBook CachedCopyOfLargeBook(const TLargeBook& base, const QString& name, const QString& mark,
                                 const std::function<void(const TLargeBook&)>& make)
{
    // The copy lies beside the base's folder: a base in full/server and the name x give full/x.
    const QString folder = QDir(base.DataDir).absoluteFilePath(QStringLiteral("../") + name);
    const QString made = folder + QLatin1Char('/') + mark;
    if (!QFile::exists(made)) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        make(CopyOfLargeBook(base, folder));
        // The mark is made after the caller's changes have succeeded. If make throws, it is absent
        // and the next run starts from a new copy; passing another mark name also forces one.
        QFile file(made);
        if (!file.open(QIODevice::WriteOnly))
            Fail("Cannot write " + made);
    }
    // The counts are taken over from the base, so they do not reflect vouchers that make added or
    // removed.
    TLargeBook copy = base;
    copy.DataDir = folder;
    copy.FilePath = AccountSetFilePath(folder, base.DbName);
    BringToThisBuild(copy);
    return copy;
}

QString LargeBookLoadFolder(TLargeBookSize size)
{
    // The process id keeps runs at the same time apart, and anything left by an earlier process
    // with the same id is cleared. Lying in the cache folder, the result can be renamed into place
    // by KeepLargeBook.
    const QString folder = CacheFolder(size) + "/load-" + QString::number(QCoreApplication::applicationPid());
    QDir(folder).removeRecursively();
    return folder;
}

bool KeepLargeBook(TLargeBookSize size, const TLargeBook& book)
{
    const QString dataDir = CachedServerFolder(size);
    // A set already kept wins; the caller's book then stays where it is.
    if (Cached(dataDir).Vouchers > 0)
        return false;
    QDir(dataDir).removeRecursively();
    // Moving comes before marking, so a run stopped in between leaves an unmarked folder that is
    // built again. After success the paths in the caller's book no longer exist.
    if (!QDir().rename(book.DataDir, dataDir))
        return false;
    TLargeBook kept = book;
    kept.DataDir = dataDir;
    MarkLoaded(kept);
    return true;
}
