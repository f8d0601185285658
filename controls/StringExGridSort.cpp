// Row sorting of TStringExGrid: whole rows move, with their colours, fonts, flags and linked rows.
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "controls/GridText.h"
#include "controls/StringExGrid.h"
#include "platform/Gbk.h"

namespace {

// One cell prepared for a single pass, so that its text is converted once and not in each
// comparison. The number counts only while isNumber is true.
struct SortKey {
    QByteArray bytes;  // code page 936 bytes, lower-cased unless the sort is case sensitive
    QString text;
    double number = 0;
    bool isNumber = false;
};

// Gives milliseconds since midnight. "1:30" fails "h:mm:ss", passes "h:mm" and becomes 5400000. On
// failure v keeps its old value, so the result must be looked at first.
bool ReadTime(const QString& t, double& v)
{
    const QTime time = QTime::fromString(t.trimmed(), QStringLiteral("h:mm:ss"));
    const QTime shortTime = time.isValid() ? time : QTime::fromString(t.trimmed(), QStringLiteral("h:mm"));
    if (!shortTime.isValid())
        return false;
    v = shortTime.msecsSinceStartOfDay();
    return true;
}

bool ReadDateTime(const QString& t, double& v)
{
    QDateTime dt;
    if (!ReadDateTimeText(t, dt))
        return false;
    v = double(dt.toMSecsSinceEpoch());
    return true;
}

// Compares two texts as numbers after dropping the non-digit characters they share at both ends,
// so that "第2期" sorts before "第10期".
int CompareNumericExtended(const SortKey& a, const SortKey& b)
{
    if (a.text.isEmpty() || b.text.isEmpty())
        return a.text.isEmpty() && b.text.isEmpty() ? 0 : (a.text.isEmpty() ? -1 : 1);
    // Digits are never dropped, so "第12期" and "第15期" keep 12 and 15 whole. A remainder that is no
    // plain integer, or is too large for 64 bits, is compared by its code page bytes.
    QString x = a.text, y = b.text;
    int front = 0;
    while (front < x.size() && front < y.size() && x.at(front) == y.at(front) && !x.at(front).isDigit())
        ++front;
    x = x.mid(front);
    y = y.mid(front);
    while (!x.isEmpty() && !y.isEmpty() && x.back() == y.back() && !x.back().isDigit()) {
        x.chop(1);
        y.chop(1);
    }
    if (x == y)
        return 0;
    bool okx = false, oky = false;
    const qlonglong nx = x.toLongLong(&okx), ny = y.toLongLong(&oky);
    if (okx && oky)
        return nx < ny ? -1 : (nx > ny ? 1 : 0);
    const QByteArray bx = ToGbk(x), by = ToGbk(y);
    return bx < by ? -1 : (bx > by ? 1 : 0);
}

int CompareBytes(const SortKey& a, const SortKey& b)
{
    const int c = a.bytes.compare(b.bytes);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

void TStringExGrid::SortByColumn(int position)
{
    if (position < 0 || position >= ColCount())
        return;
    const bool wasUpdating = Updating();
    setUpdatesEnabled(false);
    const int currentRow = Row();
    SortOptions.SortCol = position;
    SortColumn = position;
    SortDescending = SortOptions.SortDirection == sdDescending;
    int end = RowCount();
    // Row 0 stays out of the sort. The range ends before the first row that is blank in both
    // column 0 and the sorted column; that row and those below it keep their places even if they
    // hold text further down. With row 6 the first such row, rows 1 to 5 are sorted.
    for (int r = 1; r < RowCount(); ++r)
        if (CellsPos(0, r).isEmpty() && CellsPos(position, r).isEmpty()) {
            end = r;
            break;
        }
    std::vector<int> keys{position};
    for (const QString& part : SortOptions.SecondaryIndex.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int k = part.trimmed().toInt(&ok);
        if (ok && k != position && k >= 0 && k < ColCount())
            keys.push_back(k);
    }
    // order[i] is the original row (minus 1) now at place i of the range.
    std::vector<int> order(size_t(qMax(0, end - 1)));
    // The values are grid row numbers from 1, while index i stands for target row i + 1: {3, 1, 2}
    // puts old row 3 into row 1.
    std::iota(order.begin(), order.end(), 1);
    // The least important key goes first. The last pass, by keys[0], decides the order, and the
    // earlier passes only settle its ties.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        SortRangeByKey(order, *k);
    ApplyRowOrder(order);
    if (currentRow < RowCount())
        cur_.Y = anchor_.Y = currentRow;
    setUpdatesEnabled(!wasUpdating);
    update();
}

TSortStyle TStringExGrid::StyleForColumn(int position, const std::vector<int>& rows) const
{
    TSortStyle style = SortOptions.SortStyle;
    if (style == ssCustom) {
        switch (GridCols()->Items(position)->DataTypePro()) {
        case dpInteger: case dpDecimal: case dpQuantity: case dpPrice: case dpCurrency:
        case dpDiscount: case dpTaxRate: case dpOrderNo:
            return ssNumeric;
        case dpDate:
            return ssDateTime;
        default:
            return ssNormal;
        }
    }
    if (style == ssAutomatic) {
        // One unreadable cell rules a style out for the whole column. Numbers win over dates, and
        // dates over times, when several fit; an empty list ends as ssNormal.
        bool allNumbers = !rows.empty(), allDates = !rows.empty(), allTimes = !rows.empty();
        for (int r : rows) {
            const QString t = CellsPos(position, r);
            double v = 0;
            allNumbers = allNumbers && ReadFloatText(t, v);
            allDates = allDates && ReadDateTime(t, v);
            allTimes = allTimes && ReadTime(t, v);
        }
        return allNumbers ? ssNumeric : allDates ? ssDateTime : allTimes ? ssTime : ssNormal;
    }
    return style;
}

void TStringExGrid::SortRangeByKey(std::vector<int>& order, int position)
{
    const TSortStyle style = StyleForColumn(position, order);
    const bool caseSensitive = SortOptions.SortCaseSensitive;
    const bool descending = SortOptions.SortDirection == sdDescending;
    std::vector<SortKey> key(order.size());
    // Cells are read by their original row numbers, which works only while no row has moved, so
    // ApplyRowOrder has to wait until the passes are done.
    for (size_t i = 0; i < order.size(); ++i) {
        SortKey& k = key[i];
        k.text = CellsPos(position, order[i]);
        if (!caseSensitive)
            k.text = k.text.toLower();
        k.bytes = ToGbk(k.text);
        switch (style) {
        case ssNumeric: k.isNumber = ReadFloatText(k.text, k.number); break;
        case ssDateTime: k.isNumber = ReadDateTime(k.text, k.number); break;
        case ssTime: k.isNumber = ReadTime(k.text, k.number); break;
        default: break;
        }
    }
    std::vector<int> idx(order.size());
    std::iota(idx.begin(), idx.end(), 0);
    // Each pass is stable: equal keys keep the order of the previous pass in both directions.
    std::stable_sort(idx.begin(), idx.end(), [&](int ia, int ib) {
        const SortKey& a = key[size_t(ia)];
        const SortKey& b = key[size_t(ib)];
        int c;
        if (style == ssNumericExtended)
            c = CompareNumericExtended(a, b);
        else if ((style == ssNumeric || style == ssDateTime || style == ssTime) && a.isNumber && b.isNumber)
            c = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        else
            c = CompareBytes(a, b);
        if (descending)
            c = -c;
        return c < 0;
    });
    std::vector<int> next(order.size());
    // idx holds places in order, not rows, so this pass builds on the one before: order {2, 3, 1}
    // with idx {2, 0, 1} gives {1, 2, 3}.
    for (size_t i = 0; i < idx.size(); ++i)
        next[i] = order[size_t(idx[i])];
    order.swap(next);
}

// Renumbers a map that has entries for some rows only. The moved entries are gathered before the
// old ones are erased, since writing in place would overwrite rows still to be read. A row without
// an entry leaves its new place without one, and keys outside the range stay.
template <typename Map>
static void PermuteMap(Map& map, const std::vector<int>& order)
{
    Map moved;
    for (size_t i = 0; i < order.size(); ++i) {
        const auto it = map.find(order[i]);
        if (it != map.end())
            moved.emplace(int(i) + 1, it->second);
    }
    for (size_t i = 0; i < order.size(); ++i)
        map.erase(int(i) + 1);
    for (auto& kv : moved)
        map[kv.first] = kv.second;
}

void TStringExGrid::ApplyRowOrder(const std::vector<int>& order)
{
    auto permute = [&order](TStringExGrid& g) {
        if (int(g.rows_.size()) < g.RowCount())
            g.rows_.resize(size_t(g.RowCount()));
        // Source and target rows overlap, so the stores are first moved out to a second vector.
        // Slot i then goes to row i + 1, which leaves row 0 alone.
        std::vector<RowStore> moved(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            if (size_t(order[i]) < g.rows_.size())
                moved[i] = std::move(g.rows_[size_t(order[i])]);
        for (size_t i = 0; i < order.size() && i + 1 < g.rows_.size(); ++i)
            g.rows_[i + 1] = std::move(moved[i]);
        PermuteMap(g.rowColors_, order);
        PermuteMap(g.rowFonts_, order);
        PermuteMap(g.rowFontColors_, order);
        PermuteMap(g.rowFlags_, order);
    };
    // The linked grid takes the same order, so that its rows stay beside the rows they belong to
    // here.
    permute(*this);
    if (link_)
        permute(*link_);
}
