#include "platform/DataPacket.h"

#include "platform/PacketWire.h"
#include "platform/SharedTexts.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

// Wire form (little-endian throughout):
//   "QDP1"
//   u32 field count; per field: u32 name length in UTF-16 units, the UTF-16 name,
//                               u8 TFieldType, i32 size
//   u32 row count; per row, per field: u8 1 = value / 0 = null, then the value by field type:
//     ftString   u32 length in UTF-16 units, UTF-16 text
//     ftInteger  i32              ftLargeint  i64           ftFloat  IEEE double
//     ftBoolean  u8               ftDateTime  i64 Julian day, i32 msecs of the day (local time)
//     ftBlob     u32 length, bytes
//     ftUnknown  u32 length, the QVariant through QDataStream (Qt_6_4)
// Rows are written cell by cell in the field's own type, so neither side pays for a QVariant
// stream per cell.
//
// The second form, "QDP2", is the same but for one more cell flag: 2 = the same value as the
// cell above (the same field of the row before), for texts, whole numbers, doubles and
// Booleans. A voucher's header repeats on each of its lines, so lists of lines shrink by half.

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "texts are copied as little-endian UTF-16");

using namespace PacketWire;

namespace {

constexpr int kLastFieldType = static_cast<int>(TFieldType::ftBlob);

class PacketReader {
public:
    explicit PacketReader(const QByteArray& bytes)
        : m_pos(bytes.constData()), m_end(bytes.constData() + bytes.size()) {}

    qsizetype Remaining() const { return m_end - m_pos; }
    bool AtEnd() const { return m_pos == m_end; }

    const char* Take(qsizetype size)
    {
        if (size < 0 || Remaining() < size)
            Fail("truncated");
        const char* p = m_pos;
        m_pos += size;
        return p;
    }
    quint8 U8() { return static_cast<quint8>(*Take(1)); }
    template <typename T>
    T Number()
    {
        T v;
        std::memcpy(&v, Take(sizeof v), sizeof v);
        return qFromLittleEndian(v);
    }
    double Double()
    {
        quint64 bits = Number<quint64>();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString Text()
    {
        const qsizetype size = Number<quint32>() * qsizetype(sizeof(QChar));
        return TextOf(Take(size), size);
    }
    // A text of a column whose texts repeat: equal texts share one string.
    const QString& SharedText(TSharedTexts& texts)
    {
        const qsizetype size = Number<quint32>() * qsizetype(sizeof(QChar));
        return texts.Get(Take(size), size, TextOf);
    }
    QByteArray Bytes()
    {
        const qsizetype length = Number<quint32>();
        return QByteArray(Take(length), length);
    }

    [[noreturn]] static void Fail(const char* what)
    {
        throw std::runtime_error(std::string("Malformed data packet: ") + what);
    }

private:
    // The text whose UTF-16 units lie at `utf16`, `size` bytes of them.
    static QString TextOf(const char* utf16, qsizetype size)
    {
        QString s(size / qsizetype(sizeof(QChar)), Qt::Uninitialized);
        std::memcpy(s.data(), utf16, size_t(size));
        return s;
    }

    const char* m_pos;
    const char* m_end;
};

QByteArray StreamVariant(const QVariant& v)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << v;
    return bytes;
}

QVariant UnstreamVariant(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    QVariant v;
    in >> v;
    if (in.status() != QDataStream::Ok)
        PacketReader::Fail("unreadable variant cell");
    return v;
}

bool TravelsAsNull(TFieldType type, const QVariant& v)
{
    return v.isNull() || !v.isValid() || (type == TFieldType::ftDateTime && !v.toDateTime().isValid());
}

template <typename T>
const T& Held(const QVariant& v)
{
    return *static_cast<const T*>(v.constData());
}

// Whether a cell that is not null holds the same value as the cell above it, which was not
// null either. Only cells that already hold their field's own type are compared, so no
// conversion is paid for the check; texts read through TSharedTexts share their characters.
bool SameAsAbove(TFieldType type, const QVariant& v, const QVariant& above)
{
    const QMetaType meta = v.metaType();
    if (meta != above.metaType())
        return false;
    switch (type) {
    case TFieldType::ftString: {
        if (meta.id() != QMetaType::QString)
            return false;
        const QString& a = Held<QString>(v);
        const QString& b = Held<QString>(above);
        return a.constData() == b.constData() ? a.size() == b.size() : a == b;
    }
    case TFieldType::ftInteger:
        return meta.id() == QMetaType::Int && Held<qint32>(v) == Held<qint32>(above);
    case TFieldType::ftLargeint:
        return meta.id() == QMetaType::LongLong && Held<qlonglong>(v) == Held<qlonglong>(above);
    case TFieldType::ftFloat:
        return meta.id() == QMetaType::Double && std::memcmp(v.constData(), above.constData(), sizeof(double)) == 0;
    case TFieldType::ftBoolean:
        return meta.id() == QMetaType::Bool && Held<bool>(v) == Held<bool>(above);
    default:
        return false;
    }
}

void WriteValue(TPacketWriter& w, TFieldType type, const QVariant& v)
{
    w.U8(kCellValue);
    switch (type) {
    case TFieldType::ftString:
        if (v.metaType().id() == QMetaType::QString)
            w.Text(*static_cast<const QString*>(v.constData()));
        else
            w.Text(v.toString());
        break;
    case TFieldType::ftInteger: w.Number<qint32>(v.toInt()); break;
    case TFieldType::ftLargeint: w.Number<qint64>(v.toLongLong()); break;
    case TFieldType::ftFloat: w.Double(v.toDouble()); break;
    case TFieldType::ftBoolean: w.U8(v.toBool() ? 1 : 0); break;
    case TFieldType::ftDateTime: {
        const QDateTime dt = v.toDateTime().toLocalTime();
        w.Number<qint64>(dt.date().toJulianDay());
        w.Number<qint32>(dt.time().msecsSinceStartOfDay());
        break;
    }
    case TFieldType::ftBlob: w.Bytes(v.toByteArray()); break;
    case TFieldType::ftUnknown: w.Bytes(StreamVariant(v)); break;
    }
}

void WriteCell(TPacketWriter& w, TFieldType type, const QVariant& v)
{
    if (TravelsAsNull(type, v))
        w.U8(kCellNull);
    else
        WriteValue(w, type, v);
}

// A cell's variant made in place for the types most cells hold: each fits inside the variant, so
// the value is stored straight into it, without the library's out-of-line constructors and the
// copy through the type's interface. `cell` is a variant made by default.
template <typename T>
void Place(QVariant& cell, const T& value)
{
    static_assert(QVariant::Private::CanUseInternalSpace<T>, "the value must fit inside the variant");
    QVariant::Private& d = cell.data_ptr();
    d = QVariant::Private(QMetaType::fromType<T>());
    new (&d.data.data) T(value);
}

template <typename T>
const T& HeldIn(const QVariant& cell)
{
    return cell.data_ptr().get<T>();
}

// What the decoder keeps for each field while it reads the rows.
struct ColumnReader {
    TFieldType Type = TFieldType::ftUnknown;
    QVariant Null;
    TSharedTexts Texts;
    bool AboveHeld = false;  // the cell above went as a value, so this one may repeat it
};

void ReadValue(PacketReader& r, ColumnReader& column, QVariant& cell)
{
    switch (column.Type) {
    case TFieldType::ftString: Place(cell, r.SharedText(column.Texts)); return;
    case TFieldType::ftInteger: Place(cell, r.Number<qint32>()); return;
    case TFieldType::ftLargeint: Place(cell, r.Number<qint64>()); return;
    case TFieldType::ftFloat: Place(cell, r.Double()); return;
    case TFieldType::ftBoolean: Place(cell, r.U8() != 0); return;
    case TFieldType::ftDateTime: {
        const qint64 day = r.Number<qint64>();
        const qint32 msecs = r.Number<qint32>();
        const QDate date = QDate::fromJulianDay(day);
        const QTime time = QTime::fromMSecsSinceStartOfDay(msecs);
        if (!date.isValid() || !time.isValid())
            PacketReader::Fail("bad date-time cell");
        cell = QVariant(QDateTime(date, time));
        return;
    }
    case TFieldType::ftBlob: cell = QVariant(r.Bytes()); return;
    case TFieldType::ftUnknown: cell = UnstreamVariant(r.Bytes()); return;
    }
    PacketReader::Fail("bad field type");
}

// The cell above was read in the same field as a value, so for the common types it holds the
// field's own type and is copied as that type.
void CopyAbove(TFieldType type, const QVariant& above, QVariant& cell)
{
    switch (type) {
    case TFieldType::ftString: Place(cell, HeldIn<QString>(above)); return;
    case TFieldType::ftInteger: Place(cell, HeldIn<qint32>(above)); return;
    case TFieldType::ftLargeint: Place(cell, HeldIn<qint64>(above)); return;
    case TFieldType::ftFloat: Place(cell, HeldIn<double>(above)); return;
    case TFieldType::ftBoolean: Place(cell, HeldIn<bool>(above)); return;
    default:
        if (above.isNull())
            PacketReader::Fail("bad cell flag");
        cell = above;
        return;
    }
}

// `above` is the row before, or nullptr where no cell may repeat the one above it.
void ReadCell(PacketReader& r, ColumnReader& column, QVariant& cell, const QVariant* above)
{
    const quint8 flag = r.U8();
    if (flag == kCellValue) {
        ReadValue(r, column, cell);
        column.AboveHeld = true;
    } else if (flag == kCellAsAbove && above && column.AboveHeld) {
        CopyAbove(column.Type, *above, cell);
    } else if (flag == kCellNull) {
        cell = column.Null;
        column.AboveHeld = false;
    } else {
        PacketReader::Fail("bad cell flag");
    }
}

}  // namespace

QMetaType FieldMetaType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString: return QMetaType::fromType<QString>();
    case TFieldType::ftInteger: return QMetaType::fromType<qint32>();
    case TFieldType::ftLargeint: return QMetaType::fromType<qint64>();
    case TFieldType::ftFloat: return QMetaType::fromType<double>();
    case TFieldType::ftBoolean: return QMetaType::fromType<bool>();
    case TFieldType::ftDateTime: return QMetaType::fromType<QDateTime>();
    case TFieldType::ftBlob: return QMetaType::fromType<QByteArray>();
    case TFieldType::ftUnknown: break;
    }
    return QMetaType();
}

QVariant NullFieldValue(TFieldType type)
{
    const QMetaType meta = FieldMetaType(type);
    return meta.isValid() ? QVariant(meta) : QVariant();
}

qsizetype WritePacketHeader(TPacketWriter& w, TPacketForm form, const QList<TFieldDef>& fields,
                            std::vector<qsizetype>* typeAt)
{
    w.Raw(form == TPacketForm::RepeatsAbove ? kMagicRepeats : kMagic, sizeof kMagic);
    w.Number<quint32>(static_cast<quint32>(fields.size()));
    for (const TFieldDef& f : fields) {
        w.Text(f.Name);
        if (typeAt)
            typeAt->push_back(w.Size());
        w.U8(static_cast<quint8>(f.DataType));
        w.Number<qint32>(f.Size);
    }
    const qsizetype rowCountAt = w.Size();
    w.Number<quint32>(0);
    return rowCountAt;
}

QByteArray EncodeDataPacket(const TDataPacket& packet, TPacketForm form)
{
    const bool repeats = form == TPacketForm::RepeatsAbove;
    const qsizetype cells = packet.Rows.size() * packet.Fields.size();
    TPacketWriter w(64 + cells * (repeats ? 6 : 12));
    const qsizetype rowCountAt = WritePacketHeader(w, form, packet.Fields);
    QVector<TFieldType> types;
    types.reserve(packet.Fields.size());
    for (const TFieldDef& f : packet.Fields)
        types.append(f.DataType);
    // Rows without fields carry nothing, so such a packet travels as an empty one.
    const quint32 rowCount = types.isEmpty() ? 0 : static_cast<quint32>(packet.Rows.size());
    w.PatchU32(rowCountAt, rowCount);
    const qsizetype fieldCount = types.size();
    static const QVariant none;
    if (!repeats) {
        for (quint32 r = 0; r < rowCount; ++r) {
            const QVector<QVariant>& row = packet.Rows[r];
            for (qsizetype i = 0; i < fieldCount; ++i)
                WriteCell(w, types[i], i < row.size() ? row[i] : none);
        }
        return w.Take();
    }
    // Whether each field's cell in the row before went as a value, so the next may repeat it.
    std::vector<char> aboveHeld(size_t(fieldCount), 0);
    for (quint32 r = 0; r < rowCount; ++r) {
        const QVector<QVariant>& row = packet.Rows[r];
        const QVector<QVariant>* above = r > 0 ? &packet.Rows[r - 1] : nullptr;
        for (qsizetype i = 0; i < fieldCount; ++i) {
            const QVariant& cell = i < row.size() ? row[i] : none;
            const bool held = !TravelsAsNull(types[i], cell);
            if (!held)
                w.U8(kCellNull);
            else if (aboveHeld[size_t(i)] && i < above->size() && SameAsAbove(types[i], cell, (*above)[i]))
                w.U8(kCellAsAbove);
            else
                WriteValue(w, types[i], cell);
            aboveHeld[size_t(i)] = held;
        }
    }
    return w.Take();
}

namespace {

// The signature and the fields of a packet, checked; true when its rows may repeat the cell above.
bool ReadPacketHead(PacketReader& r, QList<TFieldDef>& fields)
{
    const char* magic = r.Take(sizeof kMagic);
    const bool repeats = std::memcmp(magic, kMagicRepeats, sizeof kMagic) == 0;
    if (!repeats && std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        PacketReader::Fail("bad signature");
    const quint32 fieldCount = r.Number<quint32>();
    // Each field needs at least 9 bytes, so a bogus count fails before any large allocation.
    if (fieldCount > r.Remaining() / 9)
        PacketReader::Fail("field count beyond the packet");
    fields.reserve(fieldCount);
    for (quint32 i = 0; i < fieldCount; ++i) {
        TFieldDef def;
        def.Name = r.Text();
        const int type = r.U8();
        if (type > kLastFieldType)
            PacketReader::Fail("bad field type");
        def.DataType = static_cast<TFieldType>(type);
        def.Size = r.Number<qint32>();
        fields.append(def);
    }
    return repeats;
}

}  // namespace

TDataPacket DecodeDataPacket(const QByteArray& bytes)
{
    PacketReader r(bytes);
    TDataPacket packet;
    const bool repeats = ReadPacketHead(r, packet.Fields);
    const quint32 fieldCount = quint32(packet.Fields.size());
    std::vector<ColumnReader> columns(fieldCount);
    for (quint32 i = 0; i < fieldCount; ++i) {
        columns[i].Type = packet.Fields[i].DataType;
        columns[i].Null = NullFieldValue(packet.Fields[i].DataType);
    }

    const quint32 rowCount = r.Number<quint32>();
    // Every cell takes at least its flag byte.
    if ((fieldCount == 0 && rowCount > 0) || (fieldCount > 0 && rowCount > r.Remaining() / fieldCount))
        PacketReader::Fail("row count beyond the packet");
    packet.Rows.reserve(rowCount);
    const QVariant* above = nullptr;
    for (quint32 row = 0; row < rowCount; ++row) {
        // One allocation per row; its cells are then made where they lie.
        QVector<QVariant> cells(fieldCount);
        QVariant* cell = cells.data();
        for (quint32 i = 0; i < fieldCount; ++i)
            ReadCell(r, columns[i], cell[i], above ? above + i : nullptr);
        packet.Rows.append(std::move(cells));
        if (repeats)
            above = packet.Rows.constLast().constData();
    }
    if (!r.AtEnd())
        PacketReader::Fail("trailing bytes");
    return packet;
}

TPacketCutter::TPacketCutter(QByteArray encoded)
    : m_bytes(std::move(encoded))
{
    PacketReader r(m_bytes);
    QList<TFieldDef> fields;
    ReadPacketHead(r, fields);
    for (const TFieldDef& field : fields)
        m_types.push_back(field.DataType);
    m_fieldsEnd = m_bytes.size() - r.Remaining();
    m_rowCount = fields.isEmpty() ? 0 : r.Number<quint32>();
    Restart();
}

void TPacketCutter::Restart()
{
    m_row = 0;
    m_pos = m_fieldsEnd + 4;
    m_last.assign(m_types.size(), TValueSpan());
}

const char* TPacketCutter::Need(qsizetype at, qsizetype size) const
{
    if (size < 0 || at + size > m_bytes.size())
        PacketReader::Fail("truncated");
    return m_bytes.constData() + at;
}

qsizetype TPacketCutter::ValueSize(TFieldType type, qsizetype at) const
{
    const auto length = [&] {
        quint32 v;
        std::memcpy(&v, Need(at, 4), 4);
        return qsizetype(qFromLittleEndian(v));
    };
    switch (type) {
    case TFieldType::ftString: return 4 + length() * qsizetype(sizeof(QChar));
    case TFieldType::ftInteger: return 4;
    case TFieldType::ftLargeint: return 8;
    case TFieldType::ftFloat: return 8;
    case TFieldType::ftBoolean: return 1;
    case TFieldType::ftDateTime: return 12;
    case TFieldType::ftBlob:
    case TFieldType::ftUnknown: return 4 + length();
    }
    PacketReader::Fail("bad field type");
}

qsizetype TPacketCutter::SkipCell(size_t i)
{
    const qsizetype start = m_pos;
    const quint8 flag = quint8(*Need(m_pos++, 1));
    if (flag == kCellValue) {
        const qsizetype size = ValueSize(m_types[i], m_pos);
        Need(m_pos, size);
        m_pos += size;
        m_last[i] = {start, 1 + size};
    } else if (flag == kCellNull) {
        m_last[i] = TValueSpan();
    } else if (flag != kCellAsAbove || m_last[i].At < 0) {
        PacketReader::Fail("bad cell flag");
    }
    return start;
}

void TPacketCutter::SkipRow()
{
    for (size_t i = 0; i < m_types.size(); ++i)
        SkipCell(i);
    ++m_row;
}

QByteArray TPacketCutter::Packet(qsizetype first, qsizetype records)
{
    if (first < m_row)
        Restart();
    while (m_row < std::min(first, m_rowCount))
        SkipRow();
    const qsizetype count = std::clamp<qsizetype>(m_rowCount - m_row, 0, std::max<qsizetype>(records, 0));
    TPacketWriter w(m_fieldsEnd + 4 + (m_bytes.size() - m_fieldsEnd) / std::max<qsizetype>(m_rowCount, 1) * count);
    w.Raw(kMagicRepeats, sizeof kMagicRepeats);
    w.Raw(m_bytes.constData() + sizeof kMagic, m_fieldsEnd - qsizetype(sizeof kMagic));
    w.Number<quint32>(quint32(count));
    if (count == 0)
        return w.Take();
    // The first row may not lean on a row the packet does not hold.
    for (size_t i = 0; i < m_types.size(); ++i) {
        const qsizetype start = SkipCell(i);
        const bool repeated = m_bytes[start] == char(kCellAsAbove);
        const TValueSpan cell = repeated ? m_last[i] : TValueSpan{start, m_pos - start};
        w.Raw(m_bytes.constData() + cell.At, cell.Size);
    }
    ++m_row;
    const qsizetype restStart = m_pos;
    for (qsizetype row = 1; row < count; ++row)
        SkipRow();
    w.Raw(m_bytes.constData() + restStart, m_pos - restStart);
    return w.Take();
}
