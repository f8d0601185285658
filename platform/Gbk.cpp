/*
 * Converts between UTF-16 text and GB18030 bytes by table lookup, and measures or cuts text by its
 * encoded length. GetTables has BuildTables run iconv over the basic plane, the two-byte pairs and
 * the low four-byte range once; afterwards the tables are only read. Supplementary characters need
 * no table, since their four-byte forms follow from arithmetic. ToGbk, GbkByteLength and GbkLeft
 * share PackedAt and PackedLength, so a measured length agrees with the bytes written. In the
 * tables 0 means "no form", which is why the public functions handle ASCII, NUL included, before
 * any lookup.
 */
#include "platform/Gbk.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Four-byte GB18030 sequences are counted linearly: b1 b2 b3 b4 with b1, b3 in 0x81..0xFE and
// b2, b4 in 0x30..0x39. The first 39420 of them cover the basic-plane characters that have no
// two-byte form; the supplementary planes start at 0x90 0x30 0x81 0x30.
constexpr int kBmpFourByteCount = 39420;
// The linear number of 90 30 81 30: (0x90 - 0x81) * 10 * 126 * 10 = 15 * 12600 = 189000.
constexpr quint32 kSupplementaryFirstLinear = 189000;
constexpr char32_t kReplacement = 0xFFFD;

// A character's bytes, packed big-endian into one number: below 0x100 one byte, below 0x10000
// two, otherwise four (a four-byte form always starts with a byte of 0x81 or more).
using Packed = quint32;

// A zero entry in the decode tables marks bytes that form no character; WriteCodePoint or FromGbk
// turns it into U+FFFD.
struct Tables {
    std::array<Packed, 0x10000> encode{};                 // 0: no form (surrogates)
    std::array<char32_t, 126 * 256> decodeTwoByte{};      // [(lead - 0x81) * 256 + trail]
    std::array<char32_t, kBmpFourByteCount> decodeFourByte{};
    Packed replacement = 0;
};

// Owns one iconv descriptor, which carries conversion state, so copying is disabled: two owners
// would close it twice.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input; returns the number of output bytes, or -1 when it fails.
    int Run(const void* in, size_t inBytes, void* out, size_t outBytes)
    {
        char* ip = static_cast<char*>(const_cast<void*>(in));
        char* op = static_cast<char*>(out);
        size_t il = inBytes;
        size_t ol = outBytes;
        const size_t r = iconv(cd_, &ip, &il, &op, &ol);
        // Puts the descriptor back into its initial state, so that a sequence that failed does not
        // influence the next Run.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (r == static_cast<size_t>(-1) || il != 0)
            return -1;
        return static_cast<int>(outBytes - ol);
    }

private:
    iconv_t cd_;
};

Packed PackBytes(const unsigned char* b, int n)
{
    Packed p = 0;
    for (int i = 0; i < n; ++i)
        p = (p << 8) | b[i];
    return p;
}

// Returns 0 when the character has no form in the target encoding. The code point is passed as it
// lies in memory, which matches UTF-32LE on a little-endian host.
Packed EncodeWith(Converter& conv, char32_t cp)
{
    unsigned char out[8];
    const int n = conv.Run(&cp, sizeof cp, out, sizeof out);
    return n == 1 || n == 2 || n == 4 ? PackBytes(out, n) : 0;
}

// The output has room for exactly one code point, so bytes that give none or more than one return
// 0.
char32_t DecodeWith(Converter& conv, const unsigned char* bytes, int n)
{
    char32_t cp = 0;
    return conv.Run(bytes, n, &cp, sizeof cp) == int(sizeof cp) ? cp : 0;
}

// Splits the number into mixed-radix digits, last byte first, with radices 10, 126 and 10;
// DecodeFourBytes is the inverse. For example 39419, the last basic-plane number, gives 84 31 A4
// 39.
void LinearToFourBytes(quint32 linear, unsigned char* b)
{
    b[3] = 0x30 + linear % 10;
    linear /= 10;
    b[2] = 0x81 + linear % 126;
    linear /= 126;
    b[1] = 0x30 + linear % 10;
    linear /= 10;
    b[0] = 0x81 + linear;
}

// Code page 936 first (it keeps the euro sign at 0x80 as Windows writes it), GB18030 for the rest.
std::unique_ptr<Tables> BuildTables()
{
    auto t = std::make_unique<Tables>();
    Converter toGbk("GBK", "UTF-32LE");
    Converter toGb18030("GB18030", "UTF-32LE");
    Converter fromGbk("UTF-32LE", "GBK");
    Converter fromGb18030("UTF-32LE", "GB18030");

    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        Packed p = cp < 0x80 ? cp : EncodeWith(toGbk, cp);
        // NUL packs to 0 legitimately, so it must not be taken for a failed conversion.
        if (p == 0 && cp != 0)
            p = EncodeWith(toGb18030, cp);
        t->encode[cp] = p;
    }
    t->replacement = t->encode[kReplacement];

    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const unsigned char b[2] = {static_cast<unsigned char>(lead),
                                        static_cast<unsigned char>(trail)};
            char32_t cp = DecodeWith(fromGbk, b, 2);
            // Pairs that the GBK converter rejects get a second chance as GB18030; what fails
            // there too stays 0.
            if (cp == 0)
                cp = DecodeWith(fromGb18030, b, 2);
            t->decodeTwoByte[(lead - 0x81) * 256 + trail] = cp;
        }
    }
    for (int linear = 0; linear < kBmpFourByteCount; ++linear) {
        unsigned char b[4];
        LinearToFourBytes(linear, b);
        t->decodeFourByte[linear] = DecodeWith(fromGb18030, b, 4);
    }
    return t;
}

// The static is initialized once even when several threads arrive together, and later callers read
// it without a lock. If BuildTables throws, the next call tries again.
const Tables& GetTables()
{
    static const std::unique_ptr<Tables> tables = BuildTables();
    return *tables;
}

// Takes code points from 0x10000 up. U+1F600 gives 189000 + 62976 = 251976, which becomes 94 39 FC
// 36.
Packed SupplementaryToPacked(char32_t cp)
{
    unsigned char b[4];
    LinearToFourBytes(kSupplementaryFirstLinear + (cp - 0x10000), b);
    return PackBytes(b, 4);
}

int PackedLength(Packed p)
{
    return p < 0x100 ? 1 : p < 0x10000 ? 2 : 4;
}

// Writes the high byte first and returns the position after the last byte; the caller must have up
// to four bytes free.
char* WritePacked(char* out, Packed p)
{
    const int n = PackedLength(p);
    for (int i = n - 1; i >= 0; --i)
        *out++ = static_cast<char>(p >> (8 * i));
    return out;
}

// The packed form of the character at text[i]; advances i past a surrogate pair.
Packed PackedAt(const Tables& t, const char16_t* text, qsizetype size, qsizetype& i)
{
    const char16_t u = text[i];
    if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(text[i + 1])) {
        const char32_t cp = QChar::surrogateToUcs4(u, text[i + 1]);
        ++i;
        return SupplementaryToPacked(cp);
    }
    // A surrogate without its partner lands here, finds 0 and becomes the replacement; i stays
    // put, so the next unit is read on its own.
    const Packed p = t.encode[u];
    return p != 0 ? p : t.replacement;
}

bool IsFourByteDigit(unsigned char b)
{
    return b >= 0x30 && b <= 0x39;
}

bool IsLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

char16_t* WriteCodePoint(char16_t* out, char32_t cp)
{
    if (cp == 0)
        cp = kReplacement;
    if (cp >= 0x10000) {
        *out++ = QChar::highSurrogate(cp);
        *out++ = QChar::lowSurrogate(cp);
    } else {
        *out++ = static_cast<char16_t>(cp);
    }
    return out;
}

// The caller must have checked the range of all four bytes, or the subtractions wrap. Numbers from
// 39420 to 188999, and those past U+10FFFF (linear 1237575), belong to no character and give
// U+FFFD.
char32_t DecodeFourBytes(const Tables& t, const unsigned char* b)
{
    const quint32 linear =
        ((quint32(b[0] - 0x81) * 10 + (b[1] - 0x30)) * 126 + (b[2] - 0x81)) * 10 + (b[3] - 0x30);
    if (linear < kBmpFourByteCount)
        return t.decodeFourByte[linear];
    if (linear >= kSupplementaryFirstLinear) {
        const quint32 cp = 0x10000 + (linear - kSupplementaryFirstLinear);
        if (cp <= 0x10FFFF)
            return cp;
    }
    return kReplacement;
}

}  // namespace

QByteArray ToGbk(QStringView text)
{
    const Tables& t = GetTables();
    const char16_t* src = text.utf16();
    const qsizetype size = text.size();
    // Two bytes per unit suffice for ASCII, two-byte characters and surrogate pairs; only
    // basic-plane characters with a four-byte form can outgrow it.
    QByteArray out(size * 2 + 8, Qt::Uninitialized);
    char* p = out.data();
    char* end = p + out.size();
    for (qsizetype i = 0; i < size; ++i) {
        // One step writes at most four bytes. Resizing may move the buffer, so both pointers are
        // rebuilt from the offset.
        if (end - p < 4) {
            const qsizetype used = p - out.data();
            out.resize(out.size() * 2);
            p = out.data() + used;
            end = out.data() + out.size();
        }
        const char16_t u = src[i];
        if (u < 0x80)
            *p++ = static_cast<char>(u);
        else
            p = WritePacked(p, PackedAt(t, src, size, i));
    }
    out.truncate(p - out.data());
    return out;
}

QString FromGbk(QByteArrayView bytes)
{
    const Tables& t = GetTables();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    // No sequence gives more UTF-16 units than it has bytes.
    QString out(size, Qt::Uninitialized);
    char16_t* start = reinterpret_cast<char16_t*>(out.data());
    char16_t* p = start;
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            *p++ = lead;
            ++i;
        } else if (lead == 0x80) {
            *p++ = 0x20AC;  // the euro sign of code page 936
            ++i;
        } else if (!IsLeadByte(lead) || i + 1 == size) {
            *p++ = kReplacement;
            ++i;
        } else if (IsFourByteDigit(b[i + 1])) {
            // All four bytes must be present and in range before DecodeFourBytes may see them. In
            // 81 35 41 the lead becomes U+FFFD and "5A" is read as text.
            if (i + 3 < size && IsLeadByte(b[i + 2]) && IsFourByteDigit(b[i + 3])) {
                p = WriteCodePoint(p, DecodeFourBytes(t, b + i));
                i += 4;
            } else {
                *p++ = kReplacement;  // the digit that follows is read again as text
                ++i;
            }
        } else {
            const unsigned char trail = b[i + 1];
            // The trail test admits just the columns BuildTables fills.
            const char32_t cp = trail >= 0x40 && trail != 0x7F && trail != 0xFF
                                    ? t.decodeTwoByte[(lead - 0x81) * 256 + trail]
                                    : 0;
            if (cp != 0) {
                p = WriteCodePoint(p, cp);
                i += 2;
            } else {
                // An ASCII byte after a lead byte stays text; a non-ASCII one goes with the lead.
                *p++ = kReplacement;
                i += trail < 0x80 ? 1 : 2;
            }
        }
    }
    out.truncate(p - start);
    return out;
}

int GbkByteLength(QStringView text)
{
    const Tables& t = GetTables();
    const char16_t* src = text.utf16();
    const qsizetype size = text.size();
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i)
        n += src[i] < 0x80 ? 1 : PackedLength(PackedAt(t, src, size, i));
    return static_cast<int>(n);
}

// A limit of 0 or less gives an empty string. With a limit of 2, "a" plus a two-byte character
// counts 1, then 3, so only "a" is returned.
QString GbkLeft(QStringView text, int maxBytes)
{
    const Tables& t = GetTables();
    const char16_t* src = text.utf16();
    const qsizetype size = text.size();
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // Taken before PackedAt can step over a surrogate pair, so a cut leaves out both halves.
        const qsizetype start = i;
        n += src[i] < 0x80 ? 1 : PackedLength(PackedAt(t, src, size, i));
        if (n > maxBytes)
            return text.left(start).toString();
    }
    return text.toString();
}
