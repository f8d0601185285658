#include "server/accountset/Bopomofo.h"

namespace {

constexpr char16_t kFirstHan = 0x4E00;
constexpr char16_t kLastHan = 0x9FA5;

struct PolyphoneEntry {
    char16_t ch;
    const char* letters;
};

#include "data/pinyin/PinYinTables.inc"

QChar InitialOf(char16_t ch)
{
    // The polyphone table is short and sorted by character; its first reading is preferred.
    for (const auto& entry : kPolyphones) {
        if (entry.ch == ch)
            return QChar(entry.letters[0]);
        if (entry.ch > ch)
            break;
    }
    return QChar(kCodeTable[ch - kFirstHan]);
}

} // namespace

QString BopomofoOf(const QString& name)
{
    QString initials;
    for (const QChar ch : name) {
        const char16_t u = ch.unicode();
        if (u >= kFirstHan && u <= kLastHan)
            initials += InitialOf(u);
        else if (u < 128 && ch.isLetterOrNumber())
            initials += ch.toUpper();
    }
    return initials;
}
