#include "server/ledger/BookQueries.h"

#include "server/ledger/BookSummaries.h"
#include "server/ledger/Money.h"
#include "server/ledger/VoucherRows.h"
#include "server/storage/Statement.h"

#include <QDate>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <vector>

namespace {

const char* kAccountFields =
    "SELECT a.CodeName, a.LongName, a.SelfID, a.Direction AS DIRECTION, a.CheckQty AS CHECKQTY,"
    " a.CheckWaiBi, a.CheckWaiBiID, a.CheckMtypeID, coalesce(c.ShortName, '') AS WaibiName"
    " FROM AAAAAGE a LEFT JOIN AAAAAGV c ON c.ForeignId = a.CheckWaiBiID"
    " WHERE a.deleted = 0";

// An id and everything below it: ids are digits, and ':' sorts right after '9', so the range
// runs through the line index on the account. Queries of an account's lines name the lines first
// with CROSS JOIN, which keeps SQLite to that order: led by the headers' period and state it
// would read every header of the year instead.
const char* kBelowAccount = " >= ?1 AND %1 < ?1 || ':'";

QString Below(const char* column)
{
    return QString::fromLatin1(column) + QString::fromLatin1(kBelowAccount).arg(column);
}

// The movements of the account's lines; sums of the kept balances or of unposted lines.
struct TMovement {
    qint64 Debit = 0, Credit = 0, ForeignDebit = 0, ForeignCredit = 0;
    double DebitQty = 0, CreditQty = 0;

    void Add(const TMovement& other)
    {
        Debit += other.Debit;
        Credit += other.Credit;
        DebitQty += other.DebitQty;
        CreditQty += other.CreditQty;
        ForeignDebit += other.ForeignDebit;
        ForeignCredit += other.ForeignCredit;
    }

    void Add(TStatement& sums)
    {
        if (!sums.Step())
            return;
        Debit += RoundedFen(sums.Real(0));
        Credit += RoundedFen(sums.Real(1));
        DebitQty += sums.Real(2);
        CreditQty += sums.Real(3);
        ForeignDebit += RoundedFen(sums.Real(4));
        ForeignCredit += RoundedFen(sums.Real(5));
    }
};

// The periods that end on or before the day.
const char* kPeriodsUpTo = "SELECT Period FROM AAAAAGH WHERE Period >= 1 AND EndDate <= ?2";

TMovement KeptOpening(sqlite3* db, const QString& accountId)
{
    TStatement sums(db, "SELECT DebitTotal, LendTotal, DebitQty, LendQty, DebitForeign, LendForeign"
                        " FROM AAAAAIM WHERE AccountID = ?1 AND Period = 0");
    sums.Bind(accountId);
    TMovement movement;
    movement.Add(sums);
    return movement;
}

TMovement KeptMovementsUpTo(sqlite3* db, const QString& accountId, const QString& lastDay)
{
    TStatement sums(db, QStringLiteral(
        "SELECT coalesce(sum(DebitTotal), 0), coalesce(sum(LendTotal), 0), coalesce(sum(DebitQty), 0),"
        " coalesce(sum(LendQty), 0), coalesce(sum(DebitForeign), 0), coalesce(sum(LendForeign), 0)"
        " FROM AAAAAIM WHERE AccountID = ?1 AND Period IN (%1)").arg(kPeriodsUpTo));
    sums.Bind(accountId).Bind(lastDay);
    TMovement movement;
    movement.Add(sums);
    return movement;
}

// A day before the year's first period end ends no period: the lines are not read for nothing.
bool PeriodEndsBy(sqlite3* db, const QString& lastDay)
{
    TStatement ends(db, "SELECT EXISTS (SELECT 1 FROM AAAAAGH WHERE Period >= 1 AND EndDate <= ?)");
    ends.Bind(lastDay);
    return ends.Step() && ends.Integer(0) != 0;
}

// Most books hold few unposted vouchers: one pass over the headers spares reading every line of
// the account with its header when there is none. The headers are read in order, not through the
// draft index, where nearly every voucher is finished.
bool AnyUnpostedVoucherUpTo(sqlite3* db, const QString& lastDay)
{
    TStatement any(db, QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM AAAAAHR h NOT INDEXED WHERE h.Draft = %1 AND trim(h.AccountE) = ''"
        " AND h.Period IN (%2))").arg(kDraftFinished).arg(QString::fromLatin1(kPeriodsUpTo).replace("?2", "?1")));
    any.Bind(lastDay);
    return any.Step() && any.Integer(0) != 0;
}

TMovement UnpostedMovementsUpTo(sqlite3* db, const QString& accountId, const QString& lastDay)
{
    if (!PeriodEndsBy(db, lastDay) || !AnyUnpostedVoucherUpTo(db, lastDay))
        return {};
    TStatement sums(db, QStringLiteral(
        "SELECT coalesce(sum(o.DebitTotal), 0), coalesce(sum(o.LendTotal), 0),"
        " coalesce(sum(o.debitqty), 0), coalesce(sum(o.lendqty), 0),"
        " coalesce(sum(o.DebitForeignTotal), 0), coalesce(sum(o.LendForeignTotal), 0)"
        " FROM AAAAAHO o CROSS JOIN AAAAAHR h ON h.BillID = o.BillID"
        " WHERE h.Draft = %1 AND trim(h.AccountE) = '' AND h.Period IN (%2) AND o.AccountID %3")
        .arg(kDraftFinished).arg(kPeriodsUpTo).arg(QString::fromLatin1(kBelowAccount).arg("o.AccountID")));
    sums.Bind(accountId).Bind(lastDay);
    TMovement movement;
    movement.Add(sums);
    return movement;
}

// The lines dated up to the day in the period that holds it but does not end on it; kept balances
// hold whole periods only. A day that ends a period (or lies outside the year) reads no line.
TMovement PartialPeriodMovementsUpTo(sqlite3* db, const QString& accountId, const QString& lastDay,
                                     bool withUnposted)
{
    TStatement partial(db, "SELECT Period FROM AAAAAGH WHERE Period >= 1 AND StartDate <= ?1 AND EndDate > ?1");
    partial.Bind(lastDay);
    TMovement movement;
    if (!partial.Step())
        return movement;
    TStatement sums(db, QStringLiteral(
        "SELECT coalesce(sum(o.DebitTotal), 0), coalesce(sum(o.LendTotal), 0),"
        " coalesce(sum(o.debitqty), 0), coalesce(sum(o.lendqty), 0),"
        " coalesce(sum(o.DebitForeignTotal), 0), coalesce(sum(o.LendForeignTotal), 0)"
        " FROM AAAAAHO o CROSS JOIN AAAAAHR h ON h.BillID = o.BillID"
        " WHERE o.AccountID %1 AND h.Period = ?4 AND h.Date <= ?2 AND h.Draft = %2"
        " AND (?3 = 1 OR trim(h.AccountE) <> '')")
        .arg(QString::fromLatin1(kBelowAccount).arg("o.AccountID")).arg(kDraftFinished));
    sums.Bind(accountId).Bind(lastDay).Bind(withUnposted ? 1 : 0).Bind(partial.Integer(0));
    movement.Add(sums);
    return movement;
}

QHash<qint64, QString> VoucherTypeShortNames(sqlite3* db)
{
    TStatement types(db, "SELECT vtid, coalesce(vtShortName, '') FROM AAAAAHS");
    QHash<qint64, QString> names;
    while (types.Step())
        names.insert(types.Integer(0), types.Text(1));
    return names;
}

QHash<QString, QString> AccountNamesBelow(sqlite3* db, const QString& accountId)
{
    TStatement accounts(db, QStringLiteral("SELECT SelfID, coalesce(LongName, '') FROM AAAAAGE WHERE %1")
                                .arg(Below("SelfID")));
    accounts.Bind(accountId);
    QHash<QString, QString> names;
    while (accounts.Step())
        names.insert(accounts.Text(0), accounts.Text(1));
    return names;
}

bool IsDebitAccount(sqlite3* db, const QString& accountId)
{
    TStatement direction(db, "SELECT Direction FROM AAAAAGE WHERE SelfID = ?");
    direction.Bind(accountId);
    return !direction.Step() || direction.Text(0).trimmed().compare("d", Qt::CaseInsensitive) == 0;
}

}  // namespace

TDataPacket BookAccounts(sqlite3* db)
{
    TStatement accounts(db, QString::fromLatin1(kAccountFields) + " ORDER BY a.SelfID");
    return accounts.Packet();
}

TDataPacket BookAccountRange(sqlite3* db, const QString& firstId, const QString& lastId)
{
    TStatement accounts(db, QString::fromLatin1(kAccountFields)
                                + " AND a.SelfID >= ?1 AND a.SelfID < ?2 || ':' ORDER BY a.SelfID");
    accounts.Bind(firstId).Bind(lastId);
    return accounts.Packet();
}

namespace {

// The place of an entry row in the ledger: by period, date, voucher type, number and voucher,
// then in the voucher's order of lines; a null comes first, as in SQL.
struct TEntryOrder {
    using TNumber = std::pair<bool, qint64>;  // (not null, value)
    TNumber Period;
    bool DateGiven = false;
    QString Date;
    std::array<TNumber, 4> Rest;  // voucher type, number, voucher, line

    bool operator<(const TEntryOrder& other) const
    {
        if (Period != other.Period)
            return Period < other.Period;
        if (DateGiven != other.DateGiven)
            return DateGiven < other.DateGiven;
        if (const int dates = QString::compare(Date, other.Date); dates != 0)
            return dates < 0;
        return Rest < other.Rest;
    }
};

std::pair<bool, qint64> OrderNumber(const QVariant& value)
{
    return {!value.isNull(), value.toLongLong()};
}

}  // namespace

namespace {

// ?1 account, ?2/?3 periods, ?4 with unposted, ?5 department.
const char* kEntryConditions = " AND h.Draft = %1 AND (?4 = 1 OR trim(h.AccountE) <> '')"
                               " AND (?5 = '' OR (o.ProjectID >= ?5 AND o.ProjectID < ?5 || ':'))";

// The columns of an entry row as the query reads them: comment and AccountName come back as the
// voucher type and the account id, and are named when the row is made; the rest orders the rows
// and composes the summary.
const char* kEntryColumns =
    "SELECT h.Period AS PERIOD, h.Date AS DATE, h.Abolish AS Abolish, h.CountType AS comment,"
    " CASE WHEN trim(o.Comment) <> '' THEN o.Comment ELSE h.Summary END AS summary,"
    " o.AccountID AS AccountName,"
    " o.DebitTotal AS debittotal, o.debitqty, o.DebitForeignTotal AS wdebittotal,"
    " o.LendTotal AS lendtotal, o.lendqty, o.LendForeignTotal AS wlendtotal, h.BillID, h.VoucherNo,"
    " o.BillSerial";
constexpr int kPeriod = 0, kDate = 1, kAbolish = 2, kComment = 3, kSummary = 4, kAccountName = 5,
              kDebit = 6, kBillID = 12, kEntryFields = 13, kVoucherNo = 13, kBillSerial = 14, kFirstItem = 15;

// The names an entry row shows for its voucher type and account, and its summary with items.
class TEntryNames {
public:
    TEntryNames(sqlite3* db, const TBookPeriods& condition)
        : Summaries(db, condition.SummaryOptions, condition.AccountID), TypeNames(VoucherTypeShortNames(db)),
          AccountNames(AccountNamesBelow(db, condition.AccountID))
    {
    }

    TBookSummaries Summaries;

    QString Number(qint64 type, qint64 number) const
    {
        if (number < 0)
            return TypeNames.value(type) + u'-' + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
        // The same text as arg() pads it, made without parsing a pattern for every row.
        const QString digits = QString::number(number);
        QString text = TypeNames.value(type);
        text.reserve(text.size() + 1 + std::max<qsizetype>(4, digits.size()));
        text += u'-';
        if (digits.size() < 4)
            text += QString(4 - digits.size(), u'0');
        return text += digits;
    }
    QString AccountName(const QString& id) const { return AccountNames.value(id); }

private:
    QHash<qint64, QString> TypeNames;
    QHash<QString, QString> AccountNames;
};

}  // namespace

bool HasLinesBelow(sqlite3* db, const QString& accountId, int lines)
{
    TStatement count(db, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM AAAAAHO WHERE %1 LIMIT ?2)")
                             .arg(Below("AccountID")));
    count.Bind(accountId).Bind(lines);
    return count.Step() && count.Integer(0) >= lines;
}

TDataPacket DetailLedgerEntries(sqlite3* db, const TBookPeriods& condition)
{
    TEntryNames names(db, condition);
    // The query reads the lines and their headers only. The rows are put in order here: a sort
    // of the keys alone costs a fraction of the database's sort of whole rows.
    TStatement entries(db, QString::fromLatin1(kEntryColumns)
        + QStringLiteral("%1 FROM AAAAAHO o CROSS JOIN AAAAAHR h ON h.BillID = o.BillID%2"
                         " WHERE %3 AND h.Period BETWEEN ?2 AND ?3")
              .arg(names.Summaries.ItemColumns(), names.Summaries.CustomItemJoin(), Below("o.AccountID"))
        + QString::fromLatin1(kEntryConditions).arg(kDraftFinished));
    entries.Bind(condition.AccountID).Bind(condition.StartPeriod).Bind(condition.EndPeriod)
        .Bind(condition.WithUnposted ? 1 : 0).Bind(condition.DepartmentID);
    TDataPacket packet = entries.Packet();

    std::vector<std::pair<TEntryOrder, qsizetype>> order;
    order.reserve(size_t(packet.Rows.size()));
    for (qsizetype n = 0; n < packet.Rows.size(); ++n) {
        const QVector<QVariant>& row = packet.Rows[n];
        TEntryOrder key{OrderNumber(row[kPeriod]), !row[kDate].isNull(), row[kDate].toString(),
                        {OrderNumber(row[kComment]), OrderNumber(row[kVoucherNo]), OrderNumber(row[kBillID]),
                         OrderNumber(row[kBillSerial])}};
        order.emplace_back(std::move(key), n);
    }
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    QList<QVector<QVariant>> rows;
    rows.reserve(packet.Rows.size());
    for (const auto& [key, n] : order) {
        QVector<QVariant>& row = packet.Rows[n];
        row[kComment] = names.Number(row[kComment].toLongLong(), row[kVoucherNo].toLongLong());
        row[kSummary] = u' ' + names.Summaries.Compose(row[kSummary].toString(), row.constData() + kFirstItem);
        row[kAccountName] = names.AccountName(row[kAccountName].toString());
        row.resize(kEntryFields);
        rows.append(std::move(row));
    }
    packet.Rows = std::move(rows);
    packet.Fields[kComment] = {QStringLiteral("comment"), TFieldType::ftString, 30};
    packet.Fields[kAccountName] = {QStringLiteral("AccountName"), TFieldType::ftString, 100};
    packet.Fields.resize(kEntryFields);
    return packet;
}

namespace {

// Days of a period read together by a stream: a week's lines.
constexpr int kStreamSpanDays = 7;

// A span of the dates a stream reads in one go: a period's lines dated from First up to (not
// including) End.
struct TDateSpan {
    int Period = 0;
    QString First, End;
};

bool IsDayText(const QString& text)
{
    return text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid();
}

// The spans of the periods in order, each period's days in weeks: every text from the period's
// first day to its last, in byte order, lies in one span of it. None when a period is missing or
// its dates are not days in order.
std::vector<TDateSpan> DateSpans(sqlite3* db, int firstPeriod, int lastPeriod)
{
    TStatement periods(db, "SELECT Period, StartDate, EndDate FROM AAAAAGH WHERE Period BETWEEN ?1 AND ?2"
                           " ORDER BY Period");
    periods.Bind(firstPeriod).Bind(lastPeriod);
    std::vector<TDateSpan> spans;
    int expected = firstPeriod;
    while (periods.Step()) {
        const int period = int(periods.Integer(0));
        const QString start = periods.Text(1), end = periods.Text(2);
        if (period != expected++ || !IsDayText(start) || !IsDayText(end) || end < start)
            return {};
        const QDate last = QDate::fromString(end, Qt::ISODate);
        for (QDate day = QDate::fromString(start, Qt::ISODate); day <= last; day = day.addDays(kStreamSpanDays))
            spans.push_back({period, day.toString(Qt::ISODate),
                             std::min(day.addDays(kStreamSpanDays), last.addDays(1)).toString(Qt::ISODate)});
    }
    if (expected != lastPeriod + 1)
        return {};
    return spans;
}

// Whether a finished voucher of the periods is dated outside its period: its lines would fall in
// no span, or in another period's. Dates are compared as bytes, as the rows are ordered, and the
// headers are read straight through (with the state index the check takes several times longer).
bool AnyVoucherOutsideItsPeriod(sqlite3* db, int firstPeriod, int lastPeriod)
{
    TStatement outside(db, QStringLiteral(
        "SELECT 1 FROM AAAAAHR h LEFT JOIN AAAAAGH g ON g.Period = h.Period"
        " WHERE +h.Period BETWEEN ?1 AND ?2 AND +h.Draft = %1"
        " AND NOT coalesce(h.Date COLLATE BINARY >= g.StartDate AND h.Date COLLATE BINARY <= g.EndDate, 0)"
        " LIMIT 1").arg(kDraftFinished));
    outside.Bind(firstPeriod).Bind(lastPeriod);
    return outside.Step();
}

// The account ids the lines below the account name, each once: a seek per id on the line index.
QStringList LineAccountsBelow(sqlite3* db, const QString& accountId)
{
    TStatement next(db, "SELECT AccountID FROM AAAAAHO WHERE AccountID > ?2 AND AccountID < ?1 || ':'"
                        " ORDER BY AccountID LIMIT 1");
    TStatement first(db, "SELECT AccountID FROM AAAAAHO WHERE AccountID >= ?1 AND AccountID < ?1 || ':'"
                         " ORDER BY AccountID LIMIT 1");
    first.Bind(accountId);
    QStringList ids;
    if (!first.Step())
        return ids;
    ids << first.Text(0);
    for (;;) {
        next.Reset();
        next.Bind(accountId).Bind(ids.back());
        if (!next.Step())
            return ids;
        ids << next.Text(0);
    }
}

QVariant NumberCell(const TStatement& row, int column, TFieldType type)
{
    if (row.IsNull(column))
        return NullFieldValue(type);
    return type == TFieldType::ftFloat ? QVariant(row.Real(column)) : QVariant(qint32(row.Integer(column)));
}

// The text of a column, made once for a run of rows that repeat it: the lines of a span come by
// account and date, and an account's lines share its id and often their summary.
class TRepeatedText {
public:
    // A null column gives a null text.
    const QString& Of(const TStatement& row, int column)
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row.Handle(), column));
        const qsizetype size = sqlite3_column_bytes(row.Handle(), column);
        if (!bytes) {
            Held = false;
            Text = QString();
        } else if (!Held || Utf8 != QByteArrayView(bytes, size)) {
            Held = true;
            Utf8 = QByteArray(bytes, size);
            Text = QString::fromUtf8(bytes, size);
        }
        return Text;
    }

    QVariant Cell(const TStatement& row, int column)
    {
        const QString& text = Of(row, column);
        return text.isNull() ? NullFieldValue(TFieldType::ftString) : QVariant(text);
    }

private:
    bool Held = false;
    QByteArray Utf8;
    QString Text;
};

// A line of a span as the database gives it: what puts it in order and what its row is made of,
// its summary already composed with its items (composing may read the items' names).
struct TSpanLine {
    TEntryOrder Key;
    QVariant Abolish;
    QString Summary, AccountId;
    std::array<QVariant, kBillID - kDebit + 1> Numbers;  // the amounts and quantities, then BillID
};

// Reads the lines of a span on a connection of its own, with what it keeps between spans: only
// one thread at a time uses a reader, as its connection allows.
class TSpanReader {
public:
    TSpanReader(sqlite3* db, const TBookPeriods& condition, const QStringList& accounts)
        : Condition(condition), Accounts(accounts), Summaries(db, condition.SummaryOptions, condition.AccountID),
          Items(size_t(Summaries.ItemColumnCount()))
    {
        // ?1 one of the accounts, ?2 the period, ?6/?7 the span's dates (?3 is not used). Every
        // date is a day of its period here, so the spans take each line once.
        Lines.emplace(db, QString::fromLatin1(kEntryColumns)
                              + QStringLiteral("%1 FROM AAAAAHO o CROSS JOIN AAAAAHR h ON h.BillID = o.BillID%2"
                                               " WHERE o.AccountID = ?1 AND o.date >= ?6 AND o.date < ?7"
                                               " AND h.Period = ?2")
                                    .arg(Summaries.ItemColumns(), Summaries.CustomItemJoin())
                              + QString::fromLatin1(kEntryConditions).arg(kDraftFinished));
    }

    std::vector<TSpanLine> Read(const TDateSpan& span)
    {
        std::vector<TSpanLine> lines;
        for (const QString& account : Accounts) {
            Lines->Reset();
            Lines->Bind(account).Bind(span.Period).Bind(QVariant()).Bind(Condition.WithUnposted ? 1 : 0)
                .Bind(Condition.DepartmentID).Bind(span.First).Bind(span.End);
            while (Lines->Step())
                lines.push_back(Line(*Lines));
        }
        return lines;
    }

private:
    TSpanLine Line(const TStatement& line)
    {
        const auto number = [&line](int column) {
            return std::pair<bool, qint64>{!line.IsNull(column), line.Integer(column)};
        };
        const QString& date = Dates.Of(line, kDate);
        TSpanLine read{{number(kPeriod), !date.isNull(), date,
                        {number(kComment), number(kVoucherNo), number(kBillID), number(kBillSerial)}},
                       Abolished.Cell(line, kAbolish), {}, AccountIds.Of(line, kAccountName), {}};
        for (int n = 0; n < int(Items.size()); ++n)
            Items[size_t(n)] = n < TBookSummaries::kLineItemColumns ? ItemTexts[size_t(n)].Cell(line, kFirstItem + n)
                                                                    : line.Value(kFirstItem + n);
        read.Summary = Summaries.Compose(SummaryTexts.Of(line, kSummary), Items.data());
        for (int column = kDebit; column < kBillID; ++column)
            read.Numbers[size_t(column - kDebit)] = NumberCell(line, column, TFieldType::ftFloat);
        read.Numbers.back() = NumberCell(line, kBillID, TFieldType::ftInteger);
        return read;
    }

    const TBookPeriods& Condition;
    const QStringList& Accounts;
    TBookSummaries Summaries;
    std::optional<TStatement> Lines;
    TRepeatedText Dates, Abolished, SummaryTexts, AccountIds;
    std::array<TRepeatedText, TBookSummaries::kLineItemColumns> ItemTexts;
    std::vector<QVariant> Items;
};

}  // namespace

struct TDetailLedgerEntryStream::TState {
    sqlite3* Db;
    TBookPeriods Condition;
    TEntryNames Names;
    bool Whole = false;  // the rows come whole from DetailLedgerEntries
    std::vector<TDateSpan> Spans;
    size_t NextSpan = 0;
    QStringList Accounts;
    std::vector<std::unique_ptr<TSpanReader>> Readers;  // span n is read by reader n % their number
    QList<QVector<QVariant>> Ready;  // read, not yet handed out
    qsizetype ReadyAt = 0;
    // The lines of the spans from NextSpan on, one for each reader, read on threads of their own
    // while the rows of the span before are made and put in order. Last, so that they are waited
    // for before the readers go.
    std::deque<std::future<std::vector<TSpanLine>>> SpansAhead;

    TState(sqlite3* db, TBookPeriods condition, const std::vector<sqlite3*>& moreReaders)
        : Db(db), Condition(std::move(condition)), Names(db, Condition)
    {
        Spans = DateSpans(db, Condition.StartPeriod, Condition.EndPeriod);
        Whole = Spans.empty() || AnyVoucherOutsideItsPeriod(db, Condition.StartPeriod, Condition.EndPeriod);
        if (Whole)
            return;
        Accounts = LineAccountsBelow(db, Condition.AccountID);
        Readers.push_back(std::make_unique<TSpanReader>(db, Condition, Accounts));
        for (sqlite3* reader : moreReaders)
            Readers.push_back(std::make_unique<TSpanReader>(reader, Condition, Accounts));
    }

    qsizetype Left() const { return Ready.size() - ReadyAt; }

    QList<QVector<QVariant>> Take(qsizetype count)
    {
        QList<QVector<QVariant>> rows;
        while (rows.size() < count && (Left() > 0 || ReadMore())) {
            const qsizetype take = std::min(count - rows.size(), Left());
            for (qsizetype n = 0; n < take; ++n)
                rows.append(std::move(Ready[ReadyAt + n]));
            ReadyAt += take;
        }
        return rows;
    }

    // Reads spans until some rows are ready or none are left; false at the end.
    bool ReadMore()
    {
        Ready.remove(0, ReadyAt);
        ReadyAt = 0;
        if (Whole) {
            if (NextSpan++ > 0)
                return false;
            Ready = DetailLedgerEntries(Db, Condition).Rows;
            return !Ready.isEmpty();
        }
        while (Ready.isEmpty() && NextSpan < Spans.size()) {
            while (SpansAhead.size() < Readers.size() && NextSpan + SpansAhead.size() < Spans.size())
                ReadAhead(NextSpan + SpansAhead.size());
            std::vector<TSpanLine> lines = SpansAhead.front().get();
            SpansAhead.pop_front();
            ++NextSpan;
            // The reader just done reads the span its turn comes to next.
            if (NextSpan + SpansAhead.size() < Spans.size())
                ReadAhead(NextSpan + SpansAhead.size());
            AddInOrder(lines);
        }
        return !Ready.isEmpty();
    }

    void ReadAhead(size_t span)
    {
        SpansAhead.push_back(std::async(std::launch::async, [reader = Readers[span % Readers.size()].get(),
                                                             span = Spans[span]] { return reader->Read(span); }));
    }

    void AddInOrder(std::vector<TSpanLine>& lines)
    {
        std::vector<const TSpanLine*> order;
        order.reserve(lines.size());
        for (const TSpanLine& line : lines)
            order.push_back(&line);
        std::sort(order.begin(), order.end(), [](const TSpanLine* a, const TSpanLine* b) { return a->Key < b->Key; });
        Ready.reserve(qsizetype(lines.size()));
        for (const TSpanLine* line : order)
            Ready.append(Row(*line));
    }

    QVector<QVariant> Row(const TSpanLine& line) const
    {
        const TEntryOrder& key = line.Key;
        QVector<QVariant> row(kEntryFields);
        row[kPeriod] = key.Period.first ? QVariant(qint32(key.Period.second)) : NullFieldValue(TFieldType::ftInteger);
        row[kDate] = key.DateGiven ? QVariant(key.Date) : NullFieldValue(TFieldType::ftString);
        row[kAbolish] = line.Abolish;
        row[kComment] = Names.Number(key.Rest[0].second, key.Rest[1].second);
        row[kSummary] = u' ' + line.Summary;
        row[kAccountName] = Names.AccountName(line.AccountId);
        std::copy(line.Numbers.begin(), line.Numbers.end(), row.begin() + kDebit);
        return row;
    }
};

TDetailLedgerEntryStream::TDetailLedgerEntryStream(sqlite3* db, TBookPeriods condition,
                                                   const std::vector<sqlite3*>& moreReaders)
    : State(std::make_unique<TState>(db, std::move(condition), moreReaders)),
      Rows([state = State.get()](qsizetype count) { return state->Take(count); })
{
}

TDetailLedgerEntryStream::~TDetailLedgerEntryStream() = default;

QList<TFieldDef> TDetailLedgerEntryStream::Fields()
{
    const auto text = [](const char* name, int size) { return TFieldDef{QString::fromLatin1(name), TFieldType::ftString, size}; };
    const auto number = [](const char* name, TFieldType type) { return TFieldDef{QString::fromLatin1(name), type, 0}; };
    return {number("PERIOD", TFieldType::ftInteger), text("DATE", 10), text("Abolish", 1), text("comment", 30),
            text("summary", 0), text("AccountName", 100), number("debittotal", TFieldType::ftFloat),
            number("debitqty", TFieldType::ftFloat), number("wdebittotal", TFieldType::ftFloat),
            number("lendtotal", TFieldType::ftFloat), number("lendqty", TFieldType::ftFloat),
            number("wlendtotal", TFieldType::ftFloat), number("BillID", TFieldType::ftInteger)};
}

QList<QVector<QVariant>> TDetailLedgerEntryStream::Next(qsizetype count)
{
    return Rows.Next(count);
}

TOpeningFigures OpeningFigures(sqlite3* db, const QString& accountId, const QString& lastDay,
                               bool withUnposted)
{
    const TMovement opening = KeptOpening(db, accountId);
    TMovement year = KeptMovementsUpTo(db, accountId, lastDay);
    if (withUnposted)
        year.Add(UnpostedMovementsUpTo(db, accountId, lastDay));
    year.Add(PartialPeriodMovementsUpTo(db, accountId, lastDay, withUnposted));
    const int side = IsDebitAccount(db, accountId) ? 1 : -1;
    TOpeningFigures figures;
    // The kept opening holds the opening quantity as its debit quantity, on the account's side.
    figures.Quantity = opening.DebitQty + side * (year.DebitQty - year.CreditQty);
    figures.Balance = side * (opening.Debit - opening.Credit + year.Debit - year.Credit);
    figures.ForeignBalance = side * (opening.ForeignDebit - opening.ForeignCredit
                                     + year.ForeignDebit - year.ForeignCredit);
    figures.DebitQty = year.DebitQty;
    figures.Debit = year.Debit;
    figures.CreditQty = year.CreditQty;
    figures.Credit = year.Credit;
    figures.ForeignDebit = year.ForeignDebit;
    figures.ForeignCredit = year.ForeignCredit;
    return figures;
}

TDataPacket JournalLines(sqlite3* db, const TJournalCondition& condition)
{
    // ?1 account, ?2/?3 periods, ?4 by dates, ?5/?6 dates, ?7 with unposted, ?8 with red reversals,
    // ?9 names in full. The voucher number's printf pattern stays out of the text arg() fills.
    const QString inRange = QStringLiteral(
        "(CASE WHEN ?4 = 1 THEN %1.Date BETWEEN ?5 AND ?6 ELSE %1.Period BETWEEN ?2 AND ?3 END"
        " AND %1.Draft = %2 AND (?7 = 1 OR trim(%1.AccountE) <> ''))");
    TStatement lines(db, QStringLiteral(
        "WITH touched AS (SELECT DISTINCT h.BillID FROM AAAAAHO o CROSS JOIN AAAAAHR h ON h.BillID = o.BillID"
        " WHERE %1 AND %2 AND (?8 = 1 OR h.OldAbolish <> 'T'"
        " OR NOT EXISTS (SELECT 1 FROM AAAAAHR p WHERE p.BillID = h.RedVchCode AND %3)))"
        " SELECT h.BillID, h.Date AS DATE, o.AccountID AS SelfID, printf(%4, h.VoucherNo) AS COMMENT,"
        " CASE WHEN trim(o.Comment) <> '' THEN o.Comment ELSE h.Summary END AS SUMMARY,"
        " CASE WHEN ?9 = 1 THEN coalesce(a.CodeName, '') || ' ' || coalesce(a.LongName, '')"
        " ELSE coalesce(a.CodeName, '') END AS LongName,"
        " h.OldAbolish, h.Period AS PERIOD, o.DebitTotal AS DEBITTOTAL, o.LendTotal AS LENDTOTAL,"
        " h.CountType AS COUNTTYPE"
        " FROM touched x JOIN AAAAAHR h ON h.BillID = x.BillID JOIN AAAAAHO o ON o.BillID = h.BillID"
        " LEFT JOIN AAAAAGE a ON a.SelfID = o.AccountID"
        " ORDER BY h.Period, h.Date, h.CountType, h.VoucherNo, h.BillID, o.BillSerial")
        .arg(Below("o.AccountID"), inRange.arg("h").arg(kDraftFinished), inRange.arg("p").arg(kDraftFinished),
             QStringLiteral("'%04d'")));
    lines.Bind(condition.AccountID).Bind(condition.StartPeriod).Bind(condition.EndPeriod)
        .Bind(condition.ByDates ? 1 : 0).Bind(condition.StartDate).Bind(condition.EndDate)
        .Bind(condition.WithUnposted ? 1 : 0).Bind(condition.WithRedReversals ? 1 : 0)
        .Bind(condition.NamesInFull ? 1 : 0);
    return lines.Packet();
}

TYearTotals YearTotals(sqlite3* db, const QString& accountId)
{
    TStatement sums(db, "SELECT coalesce(sum(DebitTotal), 0), coalesce(sum(LendTotal), 0)"
                        " FROM AAAAAIM WHERE AccountID = ? AND Period BETWEEN 1 AND 12");
    sums.Bind(accountId);
    TYearTotals totals;
    if (sums.Step()) {
        totals.Debit = RoundedFen(sums.Real(0));
        totals.Credit = RoundedFen(sums.Real(1));
    }
    return totals;
}

TDataPacket LedgerAccountRange(sqlite3* db, const QString& firstCode, const QString& lastCode,
                               int firstLevel, int lastLevel, bool lastLevelOnly)
{
    TStatement accounts(db, QString::fromLatin1(kAccountFields)
        + " AND a.CodeName >= ?1 AND (a.CodeName <= ?2 OR substr(a.CodeName, 1, length(?2)) = ?2)"
          " AND trim(a.CodeName) <> ''"
          " AND length(a.SelfID) / 5 BETWEEN ?3 AND ?4 AND (?5 = 0 OR a.NodeSum = 0)"
          " ORDER BY a.CodeName, a.SelfID");
    accounts.Bind(firstCode).Bind(lastCode).Bind(firstLevel).Bind(lastLevel).Bind(lastLevelOnly ? 1 : 0);
    return accounts.Packet();
}

namespace {

// One column per figure and period, pivoted from the account's kept rows.
QString GeneralLedgerYearSql()
{
    QString columns = QStringLiteral(
        "SELECT ?1 AS SelfID, 0.0 AS DEBIT00, 0.0 AS LEND00,"
        " coalesce(sum(CASE WHEN Period = 0 THEN DebitTotal END), 0.0) AS DEBITTTL00,"
        " coalesce(sum(CASE WHEN Period = 0 THEN LendTotal END), 0.0) AS LENDTTL00");
    for (int period = 1; period <= 12; ++period) {
        const QString mm = QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'));
        for (const auto& [name, column] : {std::pair{"DEBITTTL", "DebitTotal"}, {"DEBITQTY", "DebitQty"},
                                           {"LENDTTL", "LendTotal"}, {"LENDQTY", "LendQty"}})
            columns += QStringLiteral(", coalesce(sum(CASE WHEN Period = %1 THEN %2 END), 0.0) AS %3%4")
                           .arg(period).arg(QLatin1String(column), QLatin1String(name), mm);
    }
    return columns + " FROM AAAAAIM WHERE AccountID = ?1";
}

}  // namespace

TDataPacket GeneralLedgerYear(sqlite3* db, const QString& accountId)
{
    static const QString sql = GeneralLedgerYearSql();
    TStatement year(db, sql);
    year.Bind(accountId);
    return year.Packet();
}
