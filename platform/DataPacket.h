#pragma once
// A data packet: the typed rows of one result set as they travel between server and client.
// The server builds one from a query; a TClientDataSet loads one; the transport carries its
// encoded bytes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <stdexcept>

// Raised by datasets, fields and parameters: a missing field or parameter (the message names it),
// an operation the dataset's state does not allow, a value the field cannot hold.
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TFieldType : qint32 {
    ftUnknown = 0,
    ftString = 1,    // text (GBK bytes on the other side of the client; QString here)
    ftInteger = 2,   // 32-bit whole number
    ftLargeint = 3,  // 64-bit whole number
    ftFloat = 4,     // double (amounts, quantities, prices)
    ftBoolean = 5,   // bit columns
    ftDateTime = 6,  // QDateTime
    ftBlob = 7,      // QByteArray
};

struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftString;
    int Size = 0;  // for texts: the length limit in GBK bytes, 0 when unbounded
};

struct TDataPacket {
    QList<TFieldDef> Fields;
    // One vector per row, one QVariant per field in field order; a null cell is a null QVariant
    // of the field's type (QVariant(QMetaType::fromType<T>())), never an invalid one.
    QList<QVector<QVariant>> Rows;
};

// The Qt type a field of this type holds, and a null cell of that type.
QMetaType FieldMetaType(TFieldType type);
QVariant NullFieldValue(TFieldType type);

// Encoding used on the wire. Plain writes every cell; RepeatsAbove writes a cell equal to the
// one above it as one byte, for readers that asked for it (kGetRecordsRepeatsAbove). Decoding
// reads both forms and raises std::runtime_error on a malformed packet.
enum class TPacketForm { Plain, RepeatsAbove };
QByteArray EncodeDataPacket(const TDataPacket& packet, TPacketForm form = TPacketForm::Plain);
TDataPacket DecodeDataPacket(const QByteArray& bytes);

// The AS_GetRecords option bit by which a client asks for its rows in the RepeatsAbove form.
constexpr int kGetRecordsRepeatsAbove = 0x10000;
// AS_GetRecords with a record count above zero reads one packet of the rows the provider holds,
// from where the provider's last packet ended, or with this bit from the first row; it sends
// fewer rows than asked only with the last packet.
constexpr int kGetRecordsFromFirst = 0x2;
