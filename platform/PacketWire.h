#pragma once
// The data packet's wire form as it is written: its signatures and cell flags, the writer that
// appends it, and the packet header. EncodeDataPacket writes a TDataPacket through these; the
// server also writes a query's rows straight into them, cell by cell, without building rows.
// The layout itself is described in DataPacket.cpp.

#include "platform/DataPacket.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace PacketWire {
constexpr char kMagic[4] = {'Q', 'D', 'P', '1'};
constexpr char kMagicRepeats[4] = {'Q', 'D', 'P', '2'};
constexpr quint8 kCellNull = 0, kCellValue = 1, kCellAsAbove = 2;
}  // namespace PacketWire

// A packet already in its wire form, with the number of rows it holds.
struct TEncodedPacket {
    QByteArray Bytes;
    qsizetype RowCount = 0;
};

// Appends into a buffer it grows itself, so a cell costs a memcpy and no per-call checks.
// Offsets (not pointers) name what was written, since the buffer moves as it grows.
class TPacketWriter {
public:
    explicit TPacketWriter(qsizetype expected) { Grow(expected); }

    qsizetype Size() const { return m_size; }
    const char* At(qsizetype offset) const { return m_data + offset; }
    // Drops everything written from `size` on.
    void Truncate(qsizetype size) { m_size = size; }

    void Raw(const void* data, qsizetype size)
    {
        Reserve(size);
        std::memcpy(m_data + m_size, data, size_t(size));
        m_size += size;
    }
    // Fixed sizes are stored in place: a flag byte per cell must not cost a call.
    void U8(quint8 v)
    {
        Reserve(1);
        m_data[m_size++] = char(v);
    }
    template <typename T>
    void Number(T v)
    {
        Reserve(sizeof v);
        const T le = qToLittleEndian(v);
        std::memcpy(m_data + m_size, &le, sizeof le);
        m_size += qsizetype(sizeof le);
    }
    void Double(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        Number<quint64>(bits);
    }
    void Text(const QString& s)
    {
        Number<quint32>(static_cast<quint32>(s.size()));
        Raw(s.constData(), s.size() * qsizetype(sizeof(QChar)));
    }
    // A text given as UTF-8, decoded straight into the buffer to the very characters
    // QString::fromUtf8 gives (invalid bytes become U+FFFD, a leading byte-order mark goes).
    void Utf8Text(const char* utf8, qsizetype size)
    {
        // Each byte gives at most one UTF-16 unit.
        Reserve(4 + size * qsizetype(sizeof(QChar)));
        const qsizetype lengthAt = m_size;
        QChar* start = reinterpret_cast<QChar*>(m_data + lengthAt + 4);
        const QChar* end = m_utf8.appendToBuffer(start, QByteArrayView(utf8, size));
        const quint32 length = quint32(end - start);
        PatchU32(lengthAt, length);
        m_size = lengthAt + 4 + qsizetype(length) * qsizetype(sizeof(QChar));
    }
    void Bytes(const QByteArray& b) { Bytes(b.constData(), b.size()); }
    void Bytes(const char* data, qsizetype size)
    {
        Number<quint32>(static_cast<quint32>(size));
        if (size > 0)  // SQLite gives an empty blob as a null pointer
            Raw(data, size);
    }

    void PatchU8(qsizetype offset, quint8 v) { m_data[offset] = char(v); }
    void PatchU32(qsizetype offset, quint32 v)
    {
        const quint32 le = qToLittleEndian(v);
        std::memcpy(m_data + offset, &le, sizeof le);
    }

    QByteArray Take()
    {
        m_bytes.truncate(m_size);
        return std::move(m_bytes);
    }

private:
    void Reserve(qsizetype size)
    {
        if (m_size + size > m_capacity) [[unlikely]]
            Grow(std::max(m_capacity * 2, m_size + size));
    }
    Q_NEVER_INLINE void Grow(qsizetype capacity)
    {
        m_bytes.resize(capacity);
        m_data = m_bytes.data();
        m_capacity = capacity;
    }

    QByteArray m_bytes;
    char* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    // Stateless: each text is decoded on its own, as QString::fromUtf8 decodes it.
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// Writes the signature of the form and the fields. Returns where the row count goes, to be
// patched once the rows are written; `typeAt`, when given, receives where each field's type
// byte lies, for a writer that settles a field's type only from its values.
qsizetype WritePacketHeader(TPacketWriter& w, TPacketForm form, const QList<TFieldDef>& fields,
                            std::vector<qsizetype>* typeAt = nullptr);

// Cuts the rows of an encoded packet into packets of the RepeatsAbove form without decoding
// them: a packet's rows are copied as they lie, but for its first row, which writes out in full
// each cell that repeated the row before it. Raises std::runtime_error on a malformed packet.
class TPacketCutter {
public:
    explicit TPacketCutter(QByteArray encoded);

    qsizetype RowCount() const { return m_rowCount; }
    // The packet of up to `records` rows from row `first` on (none past the last row).
    QByteArray Packet(qsizetype first, qsizetype records);

private:
    // Where a field's last cell that went as a value lies: its flag byte and the value.
    struct TValueSpan {
        qsizetype At = -1;
        qsizetype Size = 0;
    };

    void Restart();
    // Moves over one cell of field `i` and returns where it began.
    qsizetype SkipCell(size_t i);
    void SkipRow();
    qsizetype ValueSize(TFieldType type, qsizetype at) const;
    const char* Need(qsizetype at, qsizetype size) const;

    QByteArray m_bytes;
    std::vector<TFieldType> m_types;
    qsizetype m_fieldsEnd = 0;  // where the row count lies
    qsizetype m_rowCount = 0;
    qsizetype m_row = 0;  // the row m_pos lies at
    qsizetype m_pos = 0;
    std::vector<TValueSpan> m_last;
};
