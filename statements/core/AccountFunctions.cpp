/*
 * Indexes the prepared account and cash-flow records and answers the formula functions from them.
 * Records must be loaded before figures are read, and the report month, cell position and cell
 * name are shared state that must be current at each call. A hook turns its keyword into a kind,
 * then one of two readers finds the row, counts the use and takes the number from arrays that run
 * parallel to the rows. An unknown code gives 0 and is noted for the user; only an unknown keyword
 * makes a hook return false.
 */
#include "statements/core/AccountFunctions.h"

#include <algorithm>
#include <numeric>

namespace {

struct TKeyword {
    QStringView Keyword;
    int Kind;
};

constexpr TKeyword kSyKeywords[] = {{u"本期借方累计", 5}, {u"本期贷方累计", 6}, {u"本年借方累计", 7}, {u"本年贷方累计", 8}};
// This list spans both sources: kinds 1 to 4 are read from the accounts, 9 and 10 from the
// cash-flow items.
constexpr TKeyword kXjllKeywords[] = {{u"期初借方", 1}, {u"期初贷方", 2}, {u"期末借方", 3},
                                      {u"期末贷方", 4}, {u"流入", 9},     {u"流出", 10}};
constexpr TKeyword kZcfzKeywords[] = {{u"期初借方", 1}, {u"期初贷方", 2}, {u"期末借方", 3}, {u"期末贷方", 4}};

template <size_t N>
int KindIn(const TKeyword (&keywords)[N], QStringView keyword)
{
    for (const TKeyword& entry : keywords)
        if (SameShortText(entry.Keyword, keyword))
            return entry.Kind;
    return 0;
}

QString TwoDigits(int month)
{
    return QString::number(month).rightJustified(2, u'0');
}

// The month of a two-digit month text, within 1 to 12; read by hand, as every figure asks it.
int MonthNumber(const QString& text)
{
    // Reading stops at the first non-digit, and the cap of 100 keeps long text from overflowing.
    // "07" gives 7, an empty text gives 0 and becomes 1, and "13" becomes 12, so the result can
    // index the 13-element arrays.
    int month = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        month = std::min(100, month * 10 + (c.unicode() - u'0'));
    }
    return std::clamp(month, 1, 12);
}

}  // namespace

int FigureKind(QLatin1String function, const QString& keyword)
{
    if (function == QLatin1String("sy"))
        return KindIn(kSyKeywords, keyword);
    if (function == QLatin1String("xjll"))
        return KindIn(kXjllKeywords, keyword);
    if (function == QLatin1String("zcfz"))
        return KindIn(kZcfzKeywords, keyword);
    return 0;
}

int TAccountFunctions::TRecords::Column(const QString& field) const
{
    // The exact spelling is tried first to spare the lower-casing; -1 means the packet has no such
    // field.
    const auto exact = FieldIndex.constFind(field);
    return exact != FieldIndex.constEnd() ? *exact : FieldIndex.value(field.toLower(), -1);
}

double TAccountFunctions::TRecords::Number(int row, const QString& field) const
{
    return NumberAt(row, Column(field));
}

double TAccountFunctions::TRecords::NumberAt(int row, int column) const
{
    // A missing column counts as 0, so a packet with fewer month columns still loads; text that is
    // no number also gives 0.
    return column < 0 ? 0 : Packet.Rows.at(row).at(column).toDouble();
}

QString TAccountFunctions::TRecords::Text(int row, const QString& field) const
{
    const int column = Column(field);
    return column < 0 ? QString() : Packet.Rows.at(row).at(column).toString().trimmed();
}

// Rebuilds the records from scratch in key order. That order is a rule CountUse depends on: all
// keys that begin with a parent's key follow it without a gap.
void TAccountFunctions::Load(TRecords& records, const TDataPacket& packet, const char* key, const char* name)
{
    records = TRecords();
    records.Packet.Fields = packet.Fields;
    // Each field by its own name and lower-cased, so the usual spelling needs no conversion.
    for (int i = int(packet.Fields.size()) - 1; i >= 0; --i) {
        // Walking from the last field to the first lets an earlier field overwrite a later one of
        // the same name, so the first wins.
        records.FieldIndex.insert(packet.Fields.at(i).Name.toLower(), i);
        records.FieldIndex.insert(packet.Fields.at(i).Name, i);
    }
    const int keyColumn = records.FieldIndex.value(QString::fromLatin1(key).toLower(), -1);
    // Row numbers are sorted instead of the rows themselves, with each key trimmed once
    // beforehand. The stable sort keeps equal keys in packet order, and without a key column the
    // packet order remains.
    std::vector<int> order(size_t(packet.Rows.size()));
    std::iota(order.begin(), order.end(), 0);
    if (keyColumn >= 0) {
        QStringList keys;
        for (const QVector<QVariant>& row : packet.Rows)
            keys << row.at(keyColumn).toString().trimmed();
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys.at(a) < keys.at(b); });
    }
    for (int source : order)
        records.Packet.Rows.append(packet.Rows.at(source));
    for (int row = 0; row < records.Packet.Rows.size(); ++row) {
        TUseRow use;
        use.NodeSum = records.Text(row, "NodeSum").toInt();
        use.Code = records.Text(row, "CodeName");
        use.Name = records.Text(row, name);
        use.Key = records.Text(row, key);
        // A repeated key or code replaces the earlier entry, so a lookup finds the last such row.
        records.ByKey.insert(use.Key, row);
        records.ByCode.insert(use.Code, row);
        records.Uses.append(use);
    }
}

void TAccountFunctions::LoadAccounts(const TDataPacket& accounts)
{
    Load(Accounts, accounts, "SelfID", "LongName");
    // One entry per row, at the same index as in Uses and the packet, so a row number from the
    // index serves all three.
    AccountNumbers.assign(size_t(Accounts.Packet.Rows.size()), {});
    // The columns found once by name, then read by place in every row.
    int opening[5], debit[13], lend[13], debitTtl[13], lendTtl[13];
    const char* openingNames[5] = {"DebitTTL00", "LendTTL00", "Debit00", "Lend00", "DebitLend"};
    for (int i = 0; i < 5; ++i)
        opening[i] = Accounts.Column(QString::fromLatin1(openingNames[i]));
    for (int month = 0; month <= 12; ++month) {
        // Month 0 has no suffix: it reads "Debit", while month 3 reads "Debit03".
        const QString suffix = month == 0 ? QString() : TwoDigits(month);
        debit[month] = Accounts.Column("Debit" + suffix);
        lend[month] = Accounts.Column("Lend" + suffix);
        debitTtl[month] = Accounts.Column("DebitTTL" + suffix);
        lendTtl[month] = Accounts.Column("LendTTL" + suffix);
    }
    const int direction = Accounts.Column(QStringLiteral("Direction"));
    for (int row = 0; row < Accounts.Packet.Rows.size(); ++row) {
        TNumbers& n = AccountNumbers[size_t(row)];
        const QString side = direction < 0 ? QString() : Accounts.Packet.Rows.at(row).at(direction).toString().trimmed();
        // Only the first letter counts, in lower case; an empty direction matches neither 'd' nor
        // 'l' in the figure rules.
        n.Direction = side.isEmpty() ? QChar() : side.at(0).toLower();
        for (int i = 0; i < 5; ++i)
            n.Opening[i] = Accounts.NumberAt(row, opening[i]);
        for (int month = 0; month <= 12; ++month) {
            n.Debit[month] = Accounts.NumberAt(row, debit[month]);
            n.Lend[month] = Accounts.NumberAt(row, lend[month]);
            n.DebitTTL[month] = Accounts.NumberAt(row, debitTtl[month]);
            n.LendTTL[month] = Accounts.NumberAt(row, lendTtl[month]);
        }
    }
}

// Items are keyed on their own code, so they need no resolution from code to id. Inflow is stored
// in the debit array and outflow in the lend array.
void TAccountFunctions::LoadCashFlowItems(const TDataPacket& items)
{
    Load(Items, items, "CodeName", "ShortName");
    ItemNumbers.assign(size_t(Items.Packet.Rows.size()), {});
    for (int row = 0; row < Items.Packet.Rows.size(); ++row) {
        TNumbers& n = ItemNumbers[size_t(row)];
        n.Debit[0] = Items.Number(row, "InTotal");
        n.Lend[0] = Items.Number(row, "OutTotal");
        for (int month = 1; month <= 12; ++month) {
            n.Debit[month] = Items.Number(row, "D_ttl" + TwoDigits(month));
            n.Lend[month] = Items.Number(row, "L_ttl" + TwoDigits(month));
        }
    }
}

TAccountHooks TAccountFunctions::Hooks()
{
    using namespace std::placeholders;
    // The functions are bound to this object's address, so it must outlive every calculation that
    // holds the hooks.
    return {std::bind(&TAccountFunctions::SyFunction, this, _1, _2, _3),
            std::bind(&TAccountFunctions::XjllFunction, this, _1, _2, _3),
            std::bind(&TAccountFunctions::ZcfzFunction, this, _1, _2, _3)};
}

namespace {

// The hook of a function: its keyword's kind, the account or the cash-flow reader.
template <typename Functions>
bool ReadByKeyword(Functions& functions, const char* function, double& value, const QString& code,
                   const QString& keyword)
{
    // Zeroed first, so that an unknown code or the display pass leaves a defined amount.
    value = 0;
    const int kind = FigureKind(QLatin1String(function), keyword);
    if (kind == 0)
        return false;
    return kind <= 8 ? functions.ReadAccountFigure(code, value, kind)
                     : functions.ReadCashFlowFigure(code, value, kind);
}

}  // namespace

bool TAccountFunctions::SyFunction(double& value, const QString& code, const QString& keyword)
{
    return ReadByKeyword(*this, "sy", value, code, keyword);
}

bool TAccountFunctions::XjllFunction(double& value, const QString& code, const QString& keyword)
{
    return ReadByKeyword(*this, "xjll", value, code, keyword);
}

bool TAccountFunctions::ZcfzFunction(double& value, const QString& code, const QString& keyword)
{
    return ReadByKeyword(*this, "zcfz", value, code, keyword);
}

// Takes the code by value because resolution may replace it with the id. It returns true even when
// no record is found: the formula goes on with 0 and the code is listed as unknown.
bool TAccountFunctions::ReadAccountFigure(QString code, double& value, int kind)
{
    if (CollectMode) {
        if (DisplayCode)
            DisplayCode(code, false);
        return true;
    }
    ResolveAccountCode(code);
    const int row = CountUse(Accounts, code, kind);
    if (row < 0)
        return true;
    const TNumbers& n = AccountNumbers[size_t(row)];
    const int month = MonthNumber(ReportMonth);
    // The months are compared as text, so both need the same two-digit form. With report month
    // "03", the column read is "DebitTTL03", or plain "DebitTTL" when "03" is also the current
    // month.
    const int field = ReportMonth == CurrentMonth ? 0 : month;  // the closing and year columns read
    const double d0 = n.Opening[0], l0 = n.Opening[1], year = n.Opening[2], yearCredit = n.Opening[3];
    switch (kind) {
    // Takes the year's movement back out of the net balance: 500 debit, 0 credit, 200 in Debit00
    // and 50 in Lend00 give 500 - 200 + 50 = 350. A credit account shows 0 here, and kind 2
    // mirrors this for debit accounts.
    case 1: value = n.Direction == u'l' ? 0 : (d0 - l0) - year + yearCredit; break;
    case 2: value = n.Direction == u'd' ? 0 : (l0 - d0) - yearCredit + year; break;
    case 3: value = n.DebitTTL[field]; break;
    case 4: value = n.LendTTL[field]; break;
    case 5: value = n.Debit[month]; break;
    case 6: value = n.Lend[month]; break;
    default: {
        const double(&side)[13] = kind == 7 ? n.Debit : n.Lend;
        // For the current month the column without a suffix holds the year's figure, so nothing is
        // summed.
        if (field == 0) {
            value = side[0];
            break;
        }
        double sum = 0;
        for (int m = 1; m <= month; ++m)
            sum += side[m];
        // The DebitLend amount joins only the account's own side. For March on a debit account,
        // debits of 10, 20 and 30 with a DebitLend of 5 give 65, while its credit total leaves the
        // 5 out.
        if (n.Direction == (kind == 7 ? u'd' : u'l'))
            sum += n.Opening[4];
        value = sum;
    }
    }
    return true;
}

bool TAccountFunctions::ReadCashFlowFigure(const QString& code, double& value, int kind)
{
    if (CollectMode) {
        if (DisplayCode)
            DisplayCode(code, true);
        return true;
    }
    // Kinds 9 and 10 become 1 and 2, the first two counters of an item's use row.
    const int row = CountUse(Items, code, kind - 8);
    if (row < 0)
        return true;
    const TNumbers& n = ItemNumbers[size_t(row)];
    const double(&side)[13] = kind == 9 ? n.Debit : n.Lend;
    // The allocated total is always included: 100 allocated and 40 in the report month give 140.
    // For the whole year all twelve months are added to it instead of one.
    double sum = side[0];
    if (WholeYear) {
        for (int month = 1; month <= 12; ++month)
            sum += side[month];
    } else {
        sum += side[MonthNumber(ReportMonth)];
    }
    value = sum;
    return true;
}

// Replaces a user's account code with the account id, both in the argument and in the formula
// cell. A code that matches no account is left as it stands, and CountUse then tries it as an id.
void TAccountFunctions::ResolveAccountCode(QString& code)
{
    // A text of at least 10 characters, in whole groups of five, that starts with a class root's
    // id is taken as an id already and skips the lookup.
    const QStringView root = QStringView(code).left(5);
    if (code.size() >= 10 && code.size() % 5 == 0
        && std::any_of(RootIds.cbegin(), RootIds.cend(), [root](const QString& id) { return SameShortText(root, id); }))
        return;
    const int row = Accounts.ByCode.value(code, -1);
    if (row < 0)
        return;
    const QString id = Accounts.Uses.at(row).Key;
    if (Pool && CurrentCol < Pool->ColCount() && CurrentRow + 1 < Pool->RowCount()) {
        // Blanks are removed so that the pattern matches however the formula was spaced. The
        // bracket and comma delimit the code, so replacing 1001 leaves 10010 alone.
        QString cell = RemoveBlanks(Pool->Cell(CurrentCol, CurrentRow + 1));
        cell.replace("(" + code + ",", "(" + id + ",", Qt::CaseInsensitive);
        Pool->SetCell(CurrentCol, CurrentRow + 1, cell);
    }
    code = id;
}

void TAccountFunctions::AddCell(TUseRow& row) const
{
    if (row.Cells.isEmpty())
        row.Cells = CurrentCellName;
    else if (!row.Cells.contains(CurrentCellName))
        row.Cells += "," + CurrentCellName;
}

// Finds the record by key and counts the use on it and, for a parent, on its descendants too. The
// row returned is the parent's own, so descendants are marked as used but add nothing to the
// figure.
int TAccountFunctions::CountUse(TRecords& records, const QString& code, int kind)
{
    const int first = records.Find(code);
    if (first < 0) {
        RecordUnknownAccount(code);
        return first;
    }
    auto count = [this, kind](TUseRow& row) {
        // Kinds start at 1 and the counters at 0, so a kind outside 1 to 8 must not get here.
        ++row.Counts[kind - 1];
        AddCell(row);
    };
    count(records.Uses[first]);
    if (records.Uses.at(first).NodeSum <= 0)
        return first;
    // The scan can stop at the first key without the prefix because the rows are in key order:
    // after 00001 come 0000100001 and 0000100002, and 00002 ends it.
    for (int row = first + 1; row < records.Uses.size() && records.Uses.at(row).Key.startsWith(code); ++row)
        count(records.Uses[row]);
    return first;
}

// Counts without reading a figure; the code must already be an id, as no resolution is done here.
void TAccountFunctions::CountAccountUse(const QString& code, int kind)
{
    CountUse(Accounts, code, kind);
}

// Expects kind 1 for inflow or 2 for outflow, not the figure kinds 9 and 10.
void TAccountFunctions::CountCashFlowUse(const QString& code, int kind)
{
    CountUse(Items, code, kind);
}

void TAccountFunctions::RecordUnknownAccount(const QString& code)
{
    // One entry is kept per code, and each further use appends its cell name to that entry.
    for (TUnknownCode& unknown : Unknown)
        if (unknown.Code == code) {
            unknown.Cells += "," + CurrentCellName;
            return;
        }
    Unknown.append({code, CurrentCellName});
}

// Starts a new count while the loaded figures and indexes stay, so the records need not be loaded
// again.
void TAccountFunctions::ClearUseCounts()
{
    Unknown.clear();
    for (QList<TUseRow>* uses : {&Accounts.Uses, &Items.Uses})
        for (TUseRow& row : *uses)
            std::fill(std::begin(row.Counts), std::end(row.Counts), 0);
}

QString TAccountFunctions::AccountCodeOf(const QString& id) const
{
    const int row = Accounts.Find(id);
    return row < 0 ? QString() : Accounts.Uses.at(row).Code;
}

bool TAccountFunctions::HasCashFlowItem(const QString& code) const
{
    return Items.Find(code) >= 0;
}
