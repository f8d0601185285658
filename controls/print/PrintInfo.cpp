/*
 * Builds the company, unit and employee datasets that a template can print beside the document's
 * own data. Static tables give each dataset's columns and where each value comes from on the
 * server. Company values are asked one by one, while a unit or employee is queried once and its
 * record then fetched and matched to the table by field name. BuildInfoDataSets chooses which
 * datasets a job needs and, when the job has a cache, goes through it so that repeated documents
 * do not ask again.
 */
#include "controls/print/PrintInfo.h"

#include "controls/print/FromPrint.h"
#include "platform/RecordIds.h"
#include "platform/SocketConnection.h"

namespace {

// A null Source marks a value computed from other fields instead of read.
struct InfoField {
    const char* Name;
    int Size;            // 0: a number
    const char* Source;  // system value or server field
};

// Table order is column order: the fields are declared and the row is filled by walking the same
// table, so the two cannot get out of step.
const InfoField kCompanyFields[] = {
    {"公司简名", 100, "CO_ShortName"}, {"公司全名", 200, "CO_LongName"},
    {"电话号码", 100, "CO_Telephone"}, {"传真号码", 100, "CO_Faxes"},
    {"公司税号", 100, "CO_TaxNumber"}, {"开户银行", 100, "CO_OpenBank"},
    {"公司地址", 200, "CO_Address"},
};

const InfoField kUnitFields[] = {
    {"单位编号", 100, "CodeName"},   {"单位全名", 200, "LongName"},  {"单位简名", 100, "ShortName"},
    {"联系人", 100, "Linkman"},      {"单位电话", 100, "Telephone"}, {"移动电话", 100, "MovePhone"},
    {"单位传真", 100, "Faxes"},      {"单位邮编", 100, "Postalcode"}, {"地区", 100, "AreaName"},
    {"税号", 100, "TaxNumber"},      {"电子邮件", 100, "EMail"},     {"主页", 100, "HTTP"},
    {"开户行及帐号", 100, "BankACount"}, {"单位地址", 200, "Address"}, {"单位备注", 100, "Memo"},
    {"应收款", 0, "ReceiveSumTo"},   {"应付款", 0, "PayableSumTo"},  {"应收应付", 0, nullptr},
};

const InfoField kEmployeeFields[] = {
    {"职员全名", 100, "LongName"},   {"职员编号", 100, "CodeName"},  {"性别", 10, "Sex"},
    {"学历", 100, "Learning"},       {"入职日期", 100, "WorkDate"},  {"出生日期", 100, "Birthday"},
    {"所属部门", 100, "BranchName"}, {"提成比率", 0, "SaleBounty"},  {"联系电话", 100, "Telephone"},
    {"移动电话", 100, "MovePhone"},  {"电子邮件", 100, "EMail"},     {"身份证号", 100, "IdentityNumber"},
    {"联系地址", 200, "Address"},    {"备注", 256, "Memo"},
};

// Gives the columns without any row. Taking the array by reference keeps its length, so the loop
// covers the whole table.
template <size_t N>
TDataPacket EmptyDataSet(const InfoField (&fields)[N])
{
    TDataPacket ds;
    for (const InfoField& f : fields)
        ds.Fields.append({QString::fromUtf8(f.Name), f.Size ? TFieldType::ftString : TFieldType::ftFloat,
                          f.Size});
    return ds;
}

// Looks a column up without regard to case. A missing column or a row that is too short gives an
// invalid QVariant, which isNull reports as null, so callers treat both like an empty field.
QVariant ServerValue(const TDataPacket& server, const QVector<QVariant>& row, const char* name)
{
    for (int f = 0; f < server.Fields.size(); ++f)
        if (server.Fields[f].Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return row.value(f);
    return {};
}

// The tag selects between two families of server methods, whose names and argument lists differ.
bool IsAccConnection(const TSocketConnection& connection) { return connection.Tag == 1; }

}  // namespace

std::unique_ptr<TDataPacket> BuildCompanyInfo(TSocketConnection& connection)
{
    auto ds = std::make_unique<TDataPacket>(EmptyDataSet(kCompanyFields));
    const QString method = IsAccConnection(connection) ? QStringLiteral("AccGetSystemValue")
                                                       : QStringLiteral("GetSystemValue");
    QVector<QVariant> row;
    for (const InfoField& f : kCompanyFields) {
        QString value;
        try {
            // The second argument is an output slot: the server's answer is read back from the
            // same list after the call.
            QVariantList args{QString::fromLatin1(f.Source), QVariant()};
            connection.GetAppServer()->CallByName(method, args);
            const QVariant v = args.value(1);
            value = v.isNull() ? QString() : v.toString();
        } catch (const std::exception&) {
            value.clear();  // a value the server cannot give prints empty; the others still come
        }
        row.append(value);
    }
    ds->Rows.append(row);
    return ds;
}

// Gives a dataset with columns but no row when the record is not found. Unlike BuildCompanyInfo it
// catches nothing, so a failed call reaches the caller. Any kind other than "B" gets the employee
// columns.
std::unique_ptr<TDataPacket> BuildBasicInfo(TSocketConnection& connection, const QString& kind,
                                            const QString& id)
{
    const bool unit = kind == QLatin1String("B");
    auto ds = std::make_unique<TDataPacket>(unit ? EmptyDataSet(kUnitFields)
                                                 : EmptyDataSet(kEmployeeFields));
    AppServer* server = connection.GetAppServer();
    QVariantList args;
    QString method;
    if (IsAccConnection(connection)) {
        method = QStringLiteral("AccQuerySingleBasicInfo");
        args = {kind, id, 0};
    } else {
        method = QStringLiteral("QuerySingleBasicInfo");
        args = {QString(kInventoryOwnerId), QString(), kind, id, 0};
    }
    server->CallByName(method, args);
    // The last argument goes in as 0 and comes back as the result code; a negative one means there
    // is no record to fetch.
    if (args.last().toInt() < 0)
        return ds;
    const TDataPacket found = DecodeDataPacket(
        server->AS_DataRequest(QStringLiteral("BasicProvider"), QVariant()).toByteArray());
    if (found.Rows.isEmpty())
        return ds;
    const QVector<QVariant>& source = found.Rows.first();
    QVector<QVariant> row;
    auto number = [&](const char* name) { return ServerValue(found, source, name); };
    // The two tables differ in length, so both are turned into lists to share one loop.
    for (const InfoField& f : unit ? QList<InfoField>(std::begin(kUnitFields), std::end(kUnitFields))
                                   : QList<InfoField>(std::begin(kEmployeeFields), std::end(kEmployeeFields))) {
        if (!f.Source) {
            // 应收应付: receivable less payable, only when both are known.
            const QVariant r = number("ReceiveSumTo"), p = number("PayableSumTo");
            // A receivable of 120 and a payable of 45 print 75. If either is null the result is
            // null, not the other amount.
            row.append(r.isNull() || p.isNull() ? NullFieldValue(TFieldType::ftFloat)
                                                : QVariant(r.toDouble() - p.toDouble()));
            continue;
        }
        const QVariant v = ServerValue(found, source, f.Source);
        // An unknown number stays null, so it is not mistaken for a real zero; unknown text
        // becomes an empty string.
        if (f.Size == 0)
            row.append(v.isNull() ? NullFieldValue(TFieldType::ftFloat) : QVariant(v.toDouble()));
        else
            row.append(v.isNull() ? QString() : v.toString());
    }
    ds->Rows.append(row);
    return ds;
}

// Runs ask only for a key not seen before and hands out a copy, so a job may change or free its
// dataset without touching the kept one. The result of ask is dereferenced and must not be null;
// if ask throws, nothing is kept and the next job asks again.
std::unique_ptr<TDataPacket> TPrintInfoCache::Kept(const QString& key,
                                                   const std::function<std::unique_ptr<TDataPacket>()>& ask)
{
    auto found = kept_.constFind(key);
    if (found == kept_.constEnd())
        found = kept_.insert(key, *ask());
    return std::make_unique<TDataPacket>(*found);
}

// The datasets come in a fixed order: company, unit, employee. The last two are left out when the
// job has no id for them.
TNamedDataSets BuildInfoDataSets(const TFormPrintClass& job)
{
    TNamedDataSets sets;
    if (!job.Connection)
        return sets;
    TSocketConnection& connection = *job.Connection;
    const auto add = [&](const QString& name, const QString& key,
                         const std::function<std::unique_ptr<TDataPacket>()>& ask) {
        sets.emplace_back(name, job.InfoCache ? job.InfoCache->Kept(key, ask) : ask());
    };
    add(QStringLiteral("公司信息"), QStringLiteral("C"), [&] { return BuildCompanyInfo(connection); });
    const QString unit = job.PrintID.UnitID, employee = job.PrintID.EmployeeID;
    // The letter before the id keeps the cache keys apart: unit 12 is "B12" and employee 12 is
    // "E12".
    if (!unit.isEmpty())
        add(QStringLiteral("单位信息"), QStringLiteral("B") + unit,
            [&] { return BuildBasicInfo(connection, QStringLiteral("B"), unit); });
    if (!employee.isEmpty())
        add(QStringLiteral("职员信息"), QStringLiteral("E") + employee,
            [&] { return BuildBasicInfo(connection, QStringLiteral("E"), employee); });
    return sets;
}
