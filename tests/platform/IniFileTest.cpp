/*
 * Tests reading, writing and deleting in an ini file encoded in GBK, each test in a temporary
 * folder of its own. The fixture writes and reads the raw bytes without going through TIniFile, so
 * the tests can prepare irregular files and compare exactly what was saved. Lookups ignore case
 * and settle duplicates in favour of the first. Writing must leave other lines as they are,
 * replace the file as a whole, and refuse names or values that would damage its structure.
 */
#include "platform/IniFile.h"

#include "platform/Gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/QtPrinters.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // The file does not exist until a test writes it, which the tests that start without a file
    // rely on.
    QString Path() const { return dir_.filePath(QStringLiteral("QuillCW.dat")); }

    void WriteRaw(const QByteArray& bytes) const
    {
        QFile f(Path());
        // A failed ASSERT returns from this helper alone; the calling test runs on, already marked
        // as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void WriteText(const QString& text) const { WriteRaw(ToGbk(text)); }

    // A file that cannot be opened gives an empty array, so a missing and an empty file look the
    // same here.
    QByteArray ReadRaw() const
    {
        QFile f(Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

// A settings file with every irregularity the Windows rules settle.
const char16_t* const kMessyFile =
    u"orphan=before any section\r\n"
    u"[ClientConfig]\r\n"
    u"  SERVERNAME  =   本地计算机   \r\n"
    u"GridUseZebra=1\r\n"
    u"gridusezebra=0\r\n"
    u"a line without an equals sign\r\n"
    u"; SkinFile=commented out\r\n"
    u"Quoted=\"  spaced  \"\r\n"
    u"HalfQuoted=\"open\r\n"
    u"Empty=\r\n"
    u"Eq=a=b\r\n"
    u"\r\n"
    u"[ 帮助连接 ]\r\n"
    u"凭证录入=voucher_entry\r\n"
    u"[clientconfig]\r\n"
    u"SkinFile=hidden by the first section\r\n"
    u"[Last]\n"  // a bare line feed ends a line too
    u"k=v";

// Names and values are trimmed and a line is split at its first equals sign, so Eq=a=b gives a=b.
// A pair of quotes is removed and protects the spaces inside, while a single quote stays part of
// the value. Blanks inside section brackets are dropped as well. SkinFile is absent because the
// first ClientConfig has it in a comment and the second section of that name is not searched.
TEST_F(IniFileTest, ReadsByTheWindowsRules)
{
    WriteText(QString::fromUtf16(kMessyFile));
    const TIniFile ini(Path());
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    };
    // A default that no line holds tells a missing key from Empty, which exists with an empty
    // value.
    const QString none = QStringLiteral("<none>");
    const Case cases[] = {
        {"ClientConfig", "SERVERNAME", u"本地计算机"_qs},
        {"CLIENTCONFIG", "servername", u"本地计算机"_qs},
        {"ClientConfig", "GridUseZebra", u"1"_qs},  // first occurrence wins
        {"ClientConfig", "SkinFile", none},         // comment, and a later duplicate section
        {"ClientConfig", "a line without an equals sign", none},
        {"ClientConfig", "Quoted", u"  spaced  "_qs},
        {"ClientConfig", "HalfQuoted", u"\"open"_qs},
        {"ClientConfig", "Empty", QString()},
        {"ClientConfig", "Eq", u"a=b"_qs},
        {"ClientConfig", "orphan", none},
        {"帮助连接", "凭证录入", u"voucher_entry"_qs},
        {"Last", "k", u"v"_qs},
        {"Missing", "k", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), none),
                  c.expected);
    }
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("帮助连接")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("clientconfig"), QStringLiteral("EMPTY")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("ClientConfig"), QStringLiteral("SkinFile")));
}

TEST_F(IniFileTest, InvalidBytesReadAsReplacementAndSurviveARewrite)
{
    QByteArray bytes = "[S]\r\nBad=";
    bytes += "\xD6\x20\xFF";  // a cut character and a byte no character has
    bytes += "\r\nKeep=1\r\n";
    WriteRaw(bytes);
    TIniFile ini(Path());
    // 0xD6 followed by a space is no character, so it becomes U+FFFD while the space stays, and
    // 0xFF becomes the second U+FFFD.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Bad"), QString()),
              u"\uFFFD \uFFFD"_qs);

    // Changing Keep must copy the Bad line as bytes. Decoding and encoding it again would save the
    // replacement characters and lose the original bytes for good.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Keep"), QStringLiteral("2"));
    EXPECT_TRUE(ReadRaw().startsWith("[S]\r\nBad=\xD6\x20\xFF\r\nKeep=2\r\n"));
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt)
{
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("ClientConfig"), QStringLiteral("SkinFile"),
                             QStringLiteral("default")),
              QStringLiteral("default"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    // Looking up a value must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(Path()));

    ini.WriteString(QStringLiteral("LoginConfig"), QStringLiteral("演示账套"), QStringLiteral("张三"));
    EXPECT_EQ(ReadRaw(), ToGbk(u"[LoginConfig]\r\n演示账套=张三\r\n"_qs));
    EXPECT_EQ(TIniFile(Path()).ReadString(QStringLiteral("loginconfig"), QStringLiteral("演示账套"),
                                          QString()),
              QStringLiteral("张三"));
}

TEST_F(IniFileTest, WriteChangesOnlyItsLineAndPlacesNewKeysInTheirSection)
{
    WriteText(u"; settings\r\n"
              u"[A]\r\n"
              u"x=1\r\n"
              u"X=duplicate\r\n"
              u"no equals here\r\n"
              u"\r\n"
              u"[B]\r\n"
              u"y=2\r\n"_qs);
    TIniFile ini(Path());
    // The line found keeps its spelling in the file: x=10, not X=10. The duplicate below it is
    // left alone, since reading takes the first one.
    ini.WriteString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("10"));
    // A new key goes after the last line of its section that is not blank, so z=3 lands before the
    // empty line that separates A from B.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
    // An unknown section is appended at the end together with its header.
    ini.WriteString(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("4"));
    EXPECT_EQ(QString::fromLatin1(ReadRaw()),
              QStringLiteral("; settings\r\n"
                             "[A]\r\n"
                             "x=10\r\n"
                             "X=duplicate\r\n"
                             "no equals here\r\n"
                             "z=3\r\n"
                             "\r\n"
                             "[B]\r\n"
                             "y=2\r\n"
                             "[C]\r\n"
                             "w=4\r\n"));
}

TEST_F(IniFileTest, CharactersOutsideGbkAreKeptNotTurnedIntoQuestionMarks)
{
    // None of the three characters has a two-byte GBK form, so each is saved in four bytes.
    const QString typed = QStringLiteral("¥") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("한");
    TIniFile(Path()).WriteString(QStringLiteral("S"), QStringLiteral("k"), typed);
    EXPECT_FALSE(ReadRaw().contains('?'));
    EXPECT_EQ(TIniFile(Path()).ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), typed);
}

TEST_F(IniFileTest, NumbersAndBooleans)
{
    WriteText(u"[N]\r\n"
              u"dec= 42 \r\nneg=-7\r\nhex=$1F\r\nhex2=0x1f\r\nall=$FFFFFFFF\r\n"
              u"text=abc\r\nblank=\r\nfrac=1.5\r\nexp=-2.5e3\r\ncomma=1,5\r\n"
              u"zero=0\r\ntwo=2\r\nword=True\r\nbig=99999999999\r\n"_qs);
    const TIniFile ini(Path());
    const QString n = QStringLiteral("N");
    struct IntCase {
        const char* key;
        int expected;
    };
    // Hexadecimal may start with $ or 0x: $1F is 16 + 15 = 31. Eight digits are taken as a 32-bit
    // pattern, so $FFFFFFFF is -1, whereas a decimal beyond the range gives the default. The
    // default -99 occurs nowhere in the file, so it cannot be mistaken for a value read.
    for (const IntCase& c : {IntCase{"dec", 42}, {"neg", -7}, {"hex", 31}, {"hex2", 31},
                             {"all", -1}, {"text", -99}, {"blank", -99}, {"frac", -99},
                             {"big", -99}, {"missing", -99}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadInteger(n, QString::fromLatin1(c.key), -99), c.expected);
    }
    struct FloatCase {
        const char* key;
        double expected;
    };
    // A comma is not accepted as decimal separator, so 1,5 yields the default and not 1 or 15.
    for (const FloatCase& c : {FloatCase{"frac", 1.5}, {"exp", -2500.0}, {"dec", 42.0},
                               {"comma", -1.0}, {"text", -1.0}, {"blank", -1.0}}) {
        SCOPED_TRACE(c.key);
        EXPECT_DOUBLE_EQ(ini.ReadFloat(n, QString::fromLatin1(c.key), -1.0), c.expected);
    }
    // Here and in the next line the default is the opposite of the expected result, so a pass
    // shows that the number itself decided: 0 is false, 2 is true.
    EXPECT_FALSE(ini.ReadBool(n, QStringLiteral("zero"), true));
    EXPECT_TRUE(ini.ReadBool(n, QStringLiteral("two"), false));
    EXPECT_FALSE(ini.ReadBool(n, QStringLiteral("word"), false));  // not a number: the default
    EXPECT_TRUE(ini.ReadBool(n, QStringLiteral("missing"), true));

    TIniFile writer(Path());
    writer.WriteInteger(QStringLiteral("W"), QStringLiteral("i"), -12);
    writer.WriteBool(QStringLiteral("W"), QStringLiteral("b"), true);
    EXPECT_EQ(writer.ReadString(QStringLiteral("W"), QStringLiteral("i"), QString()), u"-12"_qs);
    EXPECT_EQ(writer.ReadString(QStringLiteral("W"), QStringLiteral("b"), QString()), u"1"_qs);
}

TEST_F(IniFileTest, ListsSectionsKeysAndValuesOnceInFileOrder)
{
    WriteText(u"[LoginServerLog]\r\nLoginServerCount=2\r\nLoginServerName1=甲\r\n"
              u"loginservercount=9\r\nLoginServerName2=乙\r\n[Other]\r\n[LOGINSERVERLOG]\r\nx=1\r\n"_qs);
    const TIniFile ini(Path());
    // The repeated LOGINSERVERLOG is left out, and its key x does not turn up under the first
    // section either.
    EXPECT_EQ(ini.ReadSections(), (QStringList{u"LoginServerLog"_qs, u"Other"_qs}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("loginserverlog")),
              (QStringList{u"LoginServerCount"_qs, u"LoginServerName1"_qs, u"LoginServerName2"_qs}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("LoginServerLog")),
              (QStringList{u"LoginServerCount=2"_qs, u"LoginServerName1=甲"_qs,
                           u"LoginServerName2=乙"_qs}));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("Other")).isEmpty());
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("Missing")).isEmpty());
}

TEST_F(IniFileTest, EraseSectionAndDeleteKeyRemoveEveryOccurrence)
{
    WriteText(u"[A]\r\nk=1\r\nK=2\r\nm=3\r\n[B]\r\nb=1\r\n[a]\r\nk=4\r\n"_qs);
    TIniFile ini(Path());
    // Both k=1 and K=2 have to go: removing just the first would uncover the duplicate, and the
    // key would still exist.
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("K"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("k")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("m"), QString()), u"3"_qs);

    // The later [a] must go too, otherwise SectionExists would find that one next.
    ini.EraseSection(QStringLiteral("A"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
    EXPECT_EQ(QString::fromLatin1(ReadRaw()), QStringLiteral("[B]\r\nb=1\r\n"));

    const QByteArray before = ReadRaw();
    ini.EraseSection(QStringLiteral("Missing"));
    ini.DeleteKey(QStringLiteral("B"), QStringLiteral("missing"));
    EXPECT_EQ(ReadRaw(), before);
}

TEST_F(IniFileTest, EveryObjectSeesTheFileAsItIsNow)
{
    // Created before the file exists and kept through the whole test, so the later reads show
    // whether changes by other objects are noticed without reopening.
    const TIniFile reader(Path());
    EXPECT_EQ(reader.ReadString(QStringLiteral("S"), QStringLiteral("k"), u"-"_qs), u"-"_qs);
    TIniFile(Path()).WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("one"));
    EXPECT_EQ(reader.ReadString(QStringLiteral("S"), QStringLiteral("k"), u"-"_qs), u"one"_qs);
    TIniFile(Path()).WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("two"));
    EXPECT_EQ(reader.ReadString(QStringLiteral("S"), QStringLiteral("k"), u"-"_qs), u"two"_qs);

    // A writer holding an older view keeps what the other one wrote.
    TIniFile early(Path());
    // Makes early look at the file before T is added. Its later write must start from the current
    // content, or section T would be lost.
    EXPECT_TRUE(early.SectionExists(QStringLiteral("S")));
    TIniFile(Path()).WriteString(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("x"));
    early.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("three"));
    EXPECT_EQ(reader.ReadString(QStringLiteral("T"), QStringLiteral("t"), QString()), u"x"_qs);
}

TEST_F(IniFileTest, WriteReplacesTheFileInsteadOfOverwritingIt)
{
    WriteText(u"[S]\r\nk=old\r\n"_qs);
    // This handle stays with the old file after a rename. Had the write truncated the file in
    // place, readAll below would not return the old text.
    QFile open(Path());
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    TIniFile(Path()).WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"));
    // The file that was open is untouched: the new content went into a new file, renamed over it.
    EXPECT_EQ(open.readAll(), QByteArray("[S]\r\nk=old\r\n"));
    EXPECT_EQ(ReadRaw(), QByteArray("[S]\r\nk=new\r\n"));
    // The temporary file used for the swap must not be left in the folder.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{u"QuillCW.dat"_qs});
}

TEST_F(IniFileTest, RefusedWritesRaiseAndLeaveTheFileAlone)
{
    WriteText(u"[S]\r\nk=1\r\n"_qs);
    TIniFile ini(Path());
    struct Case {
        const char* what;
        QString section, key, value;
    };
    // Written as given, the first value would add a section of its own, and key a=b with value 1
    // would be read back as key a with value b=1. A key consisting of a blank counts as empty,
    // since names are trimmed.
    const Case cases[] = {
        {"line feed in a value", u"S"_qs, u"k"_qs, u"1\n[Injected]\nx=1"_qs},
        {"carriage return in a value", u"S"_qs, u"k"_qs, u"1\rx"_qs},
        {"equals sign in a key", u"S"_qs, u"a=b"_qs, u"1"_qs},
        {"empty key", u"S"_qs, u" "_qs, u"1"_qs},
        {"line break in a key", u"S"_qs, u"a\nb"_qs, u"1"_qs},
        {"bracket in a section", u"S]x"_qs, u"k"_qs, u"1"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileException);
    }
    // Checked after the whole series, so a refused call that had still written something would
    // show up here.
    EXPECT_EQ(ReadRaw(), QByteArray("[S]\r\nk=1\r\n"));

    // The missing folder is not created on demand, and the message must name the path so that the
    // failing file can be found.
    TIniFile nowhere(dir_.filePath(QStringLiteral("no such folder/QuillCW.dat")));
    try {
        nowhere.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"));
        ADD_FAILURE() << "writing into a missing folder succeeded";
    } catch (const EIniFileException& e) {
        EXPECT_NE(std::string(e.what()).find("no such folder/QuillCW.dat"), std::string::npos)
            << e.what();
    }
}

}  // namespace
