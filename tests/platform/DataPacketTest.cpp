#include "platform/DataPacket.h"
#include "platform/PacketWire.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TDataPacket SampleWithEveryType()
{
    TDataPacket p;
    p.Fields = {{"SelfID", TFieldType::ftString, 50},   {"Qty", TFieldType::ftInteger, 0},
                {"Big", TFieldType::ftLargeint, 0},     {"Amount", TFieldType::ftFloat, 0},
                {"IsManager", TFieldType::ftBoolean, 0}, {"BillDate", TFieldType::ftDateTime, 0},
                {"UserImage", TFieldType::ftBlob, 0}};
    p.Rows.append({QVariant(QStringLiteral("现金'00001")), QVariant(qint32(-7)),
                   QVariant(qint64(1) << 40), QVariant(1234.56), QVariant(true),
                   QVariant(QDateTime(QDate(2026, 3, 31), QTime(13, 5, 9, 250))),
                   QVariant(QByteArray("\x00\x01\xff", 3))});
    QVector<QVariant> nulls;
    for (const TFieldDef& f : p.Fields)
        nulls.append(NullFieldValue(f.DataType));
    p.Rows.append(nulls);
    // Zero, false and the empty text are values, not nulls.
    p.Rows.append({QVariant(QString("")), QVariant(qint32(0)), QVariant(qint64(0)), QVariant(0.0),
                   QVariant(false), QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))),
                   QVariant(QByteArray())});
    return p;
}

}  // namespace

TEST(DataPacket, RoundTripKeepsFieldsTypesValuesAndNulls)
{
    const TDataPacket sent = SampleWithEveryType();
    const TDataPacket got = DecodeDataPacket(EncodeDataPacket(sent));

    ASSERT_EQ(got.Fields.size(), sent.Fields.size());
    for (int i = 0; i < sent.Fields.size(); ++i) {
        SCOPED_TRACE(sent.Fields[i].Name.toStdString());
        EXPECT_EQ(got.Fields[i].Name, sent.Fields[i].Name);
        EXPECT_EQ(got.Fields[i].DataType, sent.Fields[i].DataType);
        EXPECT_EQ(got.Fields[i].Size, sent.Fields[i].Size);
    }
    ASSERT_EQ(got.Rows.size(), sent.Rows.size());
    for (int r = 0; r < sent.Rows.size(); ++r) {
        for (int c = 0; c < sent.Fields.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " field " << c);
            const QVariant& a = sent.Rows[r][c];
            const QVariant& b = got.Rows[r][c];
            EXPECT_EQ(b.isNull(), a.isNull());
            EXPECT_EQ(b.metaType(), FieldMetaType(sent.Fields[c].DataType));
            if (!a.isNull()) {
                EXPECT_EQ(b, a);
            }
        }
    }
}

TEST(DataPacket, CellsOfAnotherTypeAreWrittenInTheFieldsType)
{
    TDataPacket p;
    p.Fields = {{"ID", TFieldType::ftInteger, 0}, {"Name", TFieldType::ftString, 0}};
    p.Rows.append({QVariant(QStringLiteral("42")), QVariant(17)});
    p.Rows.append({QVariant(), QVariant()});  // invalid variants travel as nulls
    const TDataPacket got = DecodeDataPacket(EncodeDataPacket(p));
    EXPECT_EQ(got.Rows[0][0], QVariant(qint32(42)));
    EXPECT_EQ(got.Rows[0][1], QVariant(QStringLiteral("17")));
    EXPECT_TRUE(got.Rows[1][0].isNull());
    EXPECT_EQ(got.Rows[1][0].metaType(), QMetaType::fromType<qint32>());
}

TEST(DataPacket, EmptyPacketsRoundTrip)
{
    TDataPacket noRows;
    noRows.Fields = {{"A", TFieldType::ftString, 10}};
    EXPECT_EQ(DecodeDataPacket(EncodeDataPacket(noRows)).Fields.size(), 1);
    EXPECT_TRUE(DecodeDataPacket(EncodeDataPacket(noRows)).Rows.isEmpty());

    const TDataPacket nothing = DecodeDataPacket(EncodeDataPacket(TDataPacket()));
    EXPECT_TRUE(nothing.Fields.isEmpty());
    EXPECT_TRUE(nothing.Rows.isEmpty());
}

TEST(DataPacket, MalformedPacketsRaise)
{
    const QByteArray good = EncodeDataPacket(SampleWithEveryType());
    QByteArray badMagic = good;
    badMagic[0] = 'X';
    QByteArray badType = good;
    // The first field's type byte follows magic, count and the 6-character name.
    badType[4 + 4 + 4 + 12] = char(99);
    QByteArray hugeRowCount = EncodeDataPacket(TDataPacket{{{"A", TFieldType::ftInteger, 0}}, {}});
    hugeRowCount.chop(4);
    hugeRowCount.append(QByteArray("\xff\xff\xff\x7f", 4));

    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"signature", badMagic},
        {"field type", badType},
        {"truncated", good.left(good.size() - 3)},
        {"trailing bytes", good + QByteArray("x")},
        {"row count beyond the packet", hugeRowCount},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THROW(DecodeDataPacket(bytes), std::runtime_error);
    }
    // Every prefix of a valid packet is malformed, none crashes.
    for (int n = 0; n < good.size(); ++n)
        EXPECT_THROW(DecodeDataPacket(good.left(n)), std::runtime_error) << n;
}

namespace {

// One field of whole numbers: the packet's head, then the row count and the cells as given.
QByteArray HandMadeIntegers(const char* magic, quint32 rows, const QByteArray& cells)
{
    QByteArray bytes = EncodeDataPacket(TDataPacket{{{"A", TFieldType::ftInteger, 0}}, {}});
    bytes.replace(0, 4, magic);
    bytes.chop(4);
    bytes.append(reinterpret_cast<const char*>(&rows), 4);
    return bytes + cells;
}

}  // namespace

TEST(DataPacket, RepeatsAboveFormReadsBackAsThePlainOneInLessSpace)
{
    // Lines of vouchers: the header's cells repeat down the rows, a null breaks a run, doubles
    // equal but for the sign stay apart, and types that are not compared travel in full.
    TDataPacket sent = SampleWithEveryType();
    const QVector<QVariant> line = sent.Rows[0];
    sent.Rows.append(line);
    sent.Rows.append(line);
    sent.Rows.append(sent.Rows[1]);
    sent.Rows.append(line);
    QVector<QVariant> negativeZero = line;
    negativeZero[3] = QVariant(-0.0);
    sent.Rows.append(negativeZero);
    sent.Rows[6][3] = QVariant(0.0);

    const QByteArray plain = EncodeDataPacket(sent);
    const QByteArray repeats = EncodeDataPacket(sent, TPacketForm::RepeatsAbove);
    EXPECT_LT(repeats.size(), plain.size());
    const TDataPacket a = DecodeDataPacket(plain);
    const TDataPacket b = DecodeDataPacket(repeats);
    ASSERT_EQ(b.Rows.size(), sent.Rows.size());
    for (int r = 0; r < sent.Rows.size(); ++r)
        for (int c = 0; c < sent.Fields.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " field " << c);
            EXPECT_EQ(b.Rows[r][c].isNull(), a.Rows[r][c].isNull());
            EXPECT_EQ(b.Rows[r][c].metaType(), a.Rows[r][c].metaType());
            EXPECT_EQ(b.Rows[r][c], a.Rows[r][c]);
        }
    EXPECT_TRUE(std::signbit(b.Rows.last()[3].toDouble()));
    EXPECT_FALSE(std::signbit(b.Rows[6][3].toDouble()));
    // Equal texts share their characters, also when other texts stand between them.
    EXPECT_EQ(a.Rows[0][0].toString().constData(), a.Rows[3][0].toString().constData());
    EXPECT_EQ(b.Rows[0][0].toString().constData(), b.Rows[3][0].toString().constData());
}

TEST(DataPacket, ACellAsAboveWithNothingAboveItIsMalformed)
{
    const QByteArray five("\x01\x05\x00\x00\x00", 5);
    EXPECT_NO_THROW(DecodeDataPacket(HandMadeIntegers("QDP2", 2, five + QByteArray("\x02", 1))));
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"in the plain form", HandMadeIntegers("QDP1", 2, five + QByteArray("\x02", 1))},
        {"in the first row", HandMadeIntegers("QDP2", 1, QByteArray("\x02", 1))},
        {"below a null", HandMadeIntegers("QDP2", 2, QByteArray("\x00\x02", 2))},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THROW(DecodeDataPacket(bytes), std::runtime_error);
    }
}

TEST(DataPacket, AColumnOfMostlyDistinctTextsReadsBackEveryText)
{
    // Thousands of texts seen once, then earlier ones again, apart and in runs, so a reader
    // that stops sharing texts part way through still gives each cell its own text.
    TDataPacket sent;
    sent.Fields = {{"Comment", TFieldType::ftString, 0}};
    for (int i = 0; i < 3000; ++i)
        sent.Rows.append({QVariant(QStringLiteral("摘要%1").arg(i))});
    for (int i : {5, 2999, 5, 5, 1500, 7, 2999})
        sent.Rows.append({QVariant(QStringLiteral("摘要%1").arg(i))});
    for (const TPacketForm form : {TPacketForm::Plain, TPacketForm::RepeatsAbove}) {
        const TDataPacket got = DecodeDataPacket(EncodeDataPacket(sent, form));
        ASSERT_EQ(got.Rows.size(), sent.Rows.size());
        for (int r = 0; r < sent.Rows.size(); ++r)
            ASSERT_EQ(got.Rows[r][0].toString(), sent.Rows[r][0].toString()) << "row " << r;
    }
}

TEST(DataPacket, AColumnOfMoreRepeatedTextsThanItsTableHoldsReadsBackEveryText)
{
    // Each new text is followed by two that came before, so the column stays worth sharing
    // until its table is full; texts past that are kept out of it, the earlier ones still found.
    TDataPacket sent;
    sent.Fields = {{"Name", TFieldType::ftString, 0}};
    for (int i = 0; i < 9000; ++i)
        for (int text : {i, i / 2, i / 3})
            sent.Rows.append({QVariant(QStringLiteral("科目%1").arg(text))});
    const TDataPacket got = DecodeDataPacket(EncodeDataPacket(sent, TPacketForm::RepeatsAbove));
    ASSERT_EQ(got.Rows.size(), sent.Rows.size());
    for (int r = 0; r < sent.Rows.size(); ++r)
        ASSERT_EQ(got.Rows[r][0].toString(), sent.Rows[r][0].toString()) << "row " << r;
    const auto chars = [&](int row) { return got.Rows[row][0].toString().constData(); };
    EXPECT_EQ(chars(0), chars(4));                       // 科目0, with 科目1 between
    EXPECT_EQ(chars(5998 * 3 + 1), chars(8999 * 3 + 2));  // 科目2999, after the table filled
}

// A journal's lines cut into packets from their encoded form read back as the whole list: the
// day, the voucher and its memo repeat down the lines, so most cuts fall inside a run of them,
// and a null just above a cut must stay a null.
TEST(DataPacket, PacketsCutFromEncodedRowsEqualTheWholeList)
{
    TDataPacket whole;
    whole.Fields = {{"BillDate", TFieldType::ftString, 10}, {"VoucherNo", TFieldType::ftInteger, 0},
                    {"Memo", TFieldType::ftString, 60},     {"Debit", TFieldType::ftFloat, 0},
                    {"Cleared", TFieldType::ftBoolean, 0},  {"Stamp", TFieldType::ftDateTime, 0}};
    for (int line = 0; line < 23; ++line) {
        const int day = line / 5 + 1;
        whole.Rows.append({QVariant(QString("2026-01-%1").arg(day, 2, 10, QChar('0'))), QVariant(qint32(line / 2)),
                           line % 7 == 3 ? NullFieldValue(TFieldType::ftString) : QVariant(QString("收货款%1").arg(day)),
                           QVariant(line % 3 == 0 ? 100.25 : 0.0), QVariant(line % 4 == 0),
                           QVariant(QDateTime(QDate(2026, 1, day), QTime(9, 0)))});
    }
    for (const TPacketForm form : {TPacketForm::RepeatsAbove, TPacketForm::Plain}) {
        TPacketCutter cutter(EncodeDataPacket(whole, form));
        ASSERT_EQ(cutter.RowCount(), whole.Rows.size());
        for (const int records : {1, 2, 4, 7, 22, 23, 50}) {
            SCOPED_TRACE(testing::Message() << "form " << int(form) << " by " << records);
            QList<QVector<QVariant>> read;
            for (qsizetype first = 0; first <= whole.Rows.size(); first += records) {
                const TDataPacket packet = DecodeDataPacket(cutter.Packet(first, records));
                EXPECT_EQ(packet.Fields.size(), whole.Fields.size());
                EXPECT_EQ(packet.Rows.size(), std::min<qsizetype>(records, whole.Rows.size() - first));
                read.append(packet.Rows);
            }
            ASSERT_EQ(read.size(), whole.Rows.size());
            for (int r = 0; r < read.size(); ++r)
                for (int c = 0; c < whole.Fields.size(); ++c) {
                    EXPECT_EQ(read[r][c].isNull(), whole.Rows[r][c].isNull()) << r << "," << c;
                    EXPECT_EQ(read[r][c], whole.Rows[r][c]) << r << "," << c;
                }
        }
        // Asked again from an earlier row, it reads from there.
        EXPECT_EQ(DecodeDataPacket(cutter.Packet(5, 3)).Rows, whole.Rows.mid(5, 3));
    }
}
