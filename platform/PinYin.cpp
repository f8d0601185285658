/*
 * Maps UTF-16 units to letters through a table indexed by distance from the first character of the
 * range, with a second table overriding it for polyphones. Single letters and whole texts prefer
 * the polyphone's first reading, while the variants start from the code table and add the other
 * readings. Units outside the range pass through unchanged.
 */
#include "platform/PinYin.h"

#include <array>
#include <cstdint>

namespace {

constexpr char16_t kFirstHan = 0x4E00;
constexpr char16_t kLastHan = 0x9FA5;
// Both ends count: 0x9FA5 - 0x4E00 + 1 = 20902.
constexpr int kHanCount = kLastHan - kFirstHan + 1;

struct PolyphoneEntry {
    char16_t ch;
    const char* letters;
};

#include "data/pinyin/PinYinTables.inc"

static_assert(sizeof(kCodeTable) - 1 == kHanCount, "one code-table letter per character");
static_assert(sizeof(kPolyphones) / sizeof(kPolyphones[0]) == 375, "375 polyphones");

// The table of polyphones is searched in stored order; this index holds, per character, the
// position of its first entry (or -1), so a lookup costs one array read.
class PolyphoneIndex {
public:
    PolyphoneIndex()
    {
        positions_.fill(-1);
        const int count = int(sizeof(kPolyphones) / sizeof(kPolyphones[0]));
        // Runs backwards so that, for a character listed twice, the earlier entry is written last
        // and wins.
        for (int i = count - 1; i >= 0; --i)
            positions_[kPolyphones[i].ch - kFirstHan] = int16_t(i);
    }
    // The character must be in range, since it is turned into an array position unchecked; callers
    // test InRange first.
    const PolyphoneEntry* Find(char16_t ch) const
    {
        const int pos = positions_[ch - kFirstHan];
        return pos < 0 ? nullptr : &kPolyphones[pos];
    }

private:
    std::array<int16_t, kHanCount> positions_;
};

const PolyphoneIndex& Polyphones()
{
    // Built on the first call; C++ makes this initialization happen once even when threads race to
    // it.
    static const PolyphoneIndex index;
    return index;
}

bool InRange(char16_t ch) { return ch >= kFirstHan && ch <= kLastHan; }

char16_t PreferredLetter(char16_t ch)
{
    const PolyphoneEntry* entry = Polyphones().Find(ch);
    return entry ? char16_t(entry->letters[0]) : char16_t(kCodeTable[ch - kFirstHan]);
}

} // namespace

bool HasPinYin(QChar ch) { return InRange(ch.unicode()); }

QChar CodeTableLetter(QChar ch)
{
    const char16_t u = ch.unicode();
    return InRange(u) ? QChar(kCodeTable[u - kFirstHan]) : ch;
}

// When the result is false, `readings` is left as it was.
bool FindPolyphone(QChar ch, QString& readings)
{
    const char16_t u = ch.unicode();
    if (!InRange(u))
        return false;
    const PolyphoneEntry* entry = Polyphones().Find(u);
    if (!entry)
        return false;
    readings = QString::fromLatin1(entry->letters);
    return true;
}

QString CharToPinYin(QChar ch)
{
    const char16_t u = ch.unicode();
    return QString(InRange(u) ? QChar(PreferredLetter(u)) : ch);
}

QString StrToPinYin(const QString& text)
{
    // Only a wholly blank text gives an empty result; otherwise blanks at the ends are kept, and
    // the result has the text's length.
    if (text.trimmed().isEmpty())
        return QString();
    QString result(text.size(), Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = InRange(in[i]) ? PreferredLetter(in[i]) : in[i];
    return result;
}

QStringList StrToPinYinVariants(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    QString base = text;
    for (QChar& ch : base)
        ch = CodeTableLetter(ch);
    QStringList lines{base};
    QString working = base;
    for (qsizetype k = 0; k < text.size(); ++k) {
        QString readings;
        if (!FindPolyphone(text.at(k), readings))
            continue;
        for (QChar letter : readings) {
            if (letter == base.at(k))
                continue;
            // `working` is not set back to `base`: with base "AC" and alternatives B, then D, the
            // lines are "AC", "BC", "BD".
            working[k] = letter;
            lines << working;
        }
    }
    return lines;
}
