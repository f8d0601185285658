#include "platform/Frame.h"

#include <QDataStream>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QIODevice>
#include <QTcpSocket>
#include <QtEndian>

namespace Frame {
namespace {

static_assert(kStreamVersion == QDataStream::Qt_6_4);

enum Tag : quint8 {
    tagInvalid = 0,
    tagBool = 1,
    tagInt = 2,
    tagLongLong = 3,
    tagDouble = 4,
    tagString = 5,
    tagBytes = 6,
    tagDateTime = 7,
    tagDate = 8,
    tagList = 9,
    tagTime = 10,
    tagNullFlag = 0x80,  // a null value of the tagged type
};

quint8 TagOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType: return tagInvalid;
    case QMetaType::Bool: return tagBool;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort: return tagInt;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return tagLongLong;
    case QMetaType::Double:
    case QMetaType::Float: return tagDouble;
    case QMetaType::QByteArray: return tagBytes;
    case QMetaType::QDateTime: return tagDateTime;
    case QMetaType::QDate: return tagDate;
    case QMetaType::QTime: return tagTime;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: return tagList;
    default: return tagString;  // anything else travels as its text
    }
}

QMetaType MetaTypeOf(quint8 tag)
{
    switch (tag) {
    case tagBool: return QMetaType::fromType<bool>();
    case tagInt: return QMetaType::fromType<qint32>();
    case tagLongLong: return QMetaType::fromType<qint64>();
    case tagDouble: return QMetaType::fromType<double>();
    case tagString: return QMetaType::fromType<QString>();
    case tagBytes: return QMetaType::fromType<QByteArray>();
    case tagDateTime: return QMetaType::fromType<QDateTime>();
    case tagDate: return QMetaType::fromType<QDate>();
    case tagTime: return QMetaType::fromType<QTime>();
    case tagList: return QMetaType::fromType<QVariantList>();
    default: return QMetaType();
    }
}

qint64 Remaining(QDataStream& in)
{
    return in.device() ? in.device()->bytesAvailable() : 0;
}

QDataStream& NewStream(QDataStream& s)
{
    s.setVersion(kStreamVersion);
    s.setByteOrder(QDataStream::BigEndian);
    return s;
}

}  // namespace

void WriteValue(QDataStream& out, const QVariant& value)
{
    const quint8 tag = TagOf(value);
    if (tag != tagInvalid && value.isNull()) {
        out << quint8(tag | tagNullFlag);
        return;
    }
    out << tag;
    switch (tag) {
    case tagInvalid: break;
    case tagBool: out << value.toBool(); break;
    case tagInt: out << qint32(value.toInt()); break;
    case tagLongLong: out << qint64(value.toLongLong()); break;
    case tagDouble: out << value.toDouble(); break;
    case tagString: out << value.toString(); break;
    case tagBytes: out << value.toByteArray(); break;
    case tagDateTime: out << value.toDateTime(); break;
    case tagDate: out << value.toDate(); break;
    case tagTime: out << value.toTime(); break;
    case tagList: {
        const QVariantList list = value.toList();
        out << quint32(list.size());
        for (const QVariant& item : list)
            WriteValue(out, item);
        break;
    }
    }
}

bool ReadValue(QDataStream& in, QVariant& value, qint64& budget, int depth)
{
    if (--budget < 0)
        return false;
    quint8 tag = 0;
    in >> tag;
    if (in.status() != QDataStream::Ok)
        return false;
    if (tag & tagNullFlag) {
        const QMetaType type = MetaTypeOf(tag & ~tagNullFlag);
        if (!type.isValid())
            return false;
        value = QVariant(type);
        return true;
    }
    switch (tag) {
    case tagInvalid: value = QVariant(); break;
    case tagBool: { bool v = false; in >> v; value = v; break; }
    case tagInt: { qint32 v = 0; in >> v; value = v; break; }
    case tagLongLong: { qint64 v = 0; in >> v; value = v; break; }
    case tagDouble: { double v = 0; in >> v; value = v; break; }
    case tagString: { QString v; in >> v; value = v.isNull() ? QString("") : v; break; }
    case tagBytes: { QByteArray v; in >> v; value = v; break; }
    case tagDateTime: { QDateTime v; in >> v; value = v; break; }
    case tagDate: { QDate v; in >> v; value = v; break; }
    case tagTime: { QTime v; in >> v; value = v; break; }
    case tagList: {
        if (depth >= kMaxValueDepth)
            return false;
        quint32 count = 0;
        in >> count;
        // Every element takes at least its tag byte: a larger count cannot be genuine.
        if (in.status() != QDataStream::Ok || count > Remaining(in))
            return false;
        QVariantList list;
        list.reserve(int(count));
        for (quint32 i = 0; i < count; ++i) {
            QVariant item;
            if (!ReadValue(in, item, budget, depth + 1))
                return false;
            list.append(item);
        }
        value = list;
        break;
    }
    default: return false;
    }
    return in.status() == QDataStream::Ok;
}

namespace {

bool ReadArgs(QDataStream& in, QVariantList& args, qint64& budget)
{
    QVariant list;
    if (!ReadValue(in, list, budget) || list.typeId() != QMetaType::QVariantList)
        return false;
    args = list.toList();
    return true;
}

bool Fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

}  // namespace

QByteArray EncodeRequest(const TRequest& request)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    NewStream(out);
    out << quint8(request.Kind) << request.DispId << request.Name;
    WriteValue(out, request.Args);
    return bytes;
}

bool DecodeRequest(const QByteArray& payload, TRequest& request, QString* why)
{
    QDataStream in(payload);
    NewStream(in);
    quint8 kind = 0;
    in >> kind >> request.DispId >> request.Name;
    if (in.status() != QDataStream::Ok)
        return Fail(why, "truncated request header");
    if (kind < quint8(TRequestKind::Hello) || kind > quint8(TRequestKind::Provider))
        return Fail(why, QString("unknown request kind %1").arg(kind));
    request.Kind = TRequestKind(kind);
    qint64 budget = kMaxRequestValues;
    if (!ReadArgs(in, request.Args, budget))
        return Fail(why, "malformed request arguments");
    if (!in.atEnd())
        return Fail(why, "trailing bytes after the request");
    return true;
}

QByteArray EncodeReply(const TReply& reply)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    NewStream(out);
    out << reply.Ok << reply.Error << reply.SessionToken;
    WriteValue(out, reply.Result);
    WriteValue(out, reply.Args);
    return bytes;
}

bool DecodeReply(const QByteArray& payload, TReply& reply, QString* why)
{
    QDataStream in(payload);
    NewStream(in);
    in >> reply.Ok >> reply.Error >> reply.SessionToken;
    if (in.status() != QDataStream::Ok)
        return Fail(why, "truncated reply header");
    qint64 budget = kMaxReplyValues;
    if (!ReadValue(in, reply.Result, budget))
        return Fail(why, "malformed reply result");
    if (!ReadArgs(in, reply.Args, budget))
        return Fail(why, "malformed reply arguments");
    if (!in.atEnd())
        return Fail(why, "trailing bytes after the reply");
    return true;
}

namespace {

// How often a wait that may be abandoned looks at its flag.
constexpr int kAbandonPollMs = 100;
// What a frame's buffer starts with; it grows with the bytes that arrive.
constexpr qsizetype kInitialFrameBuffer = 64 * 1024;

QDeadlineTimer DeadlineIn(int timeoutMs)
{
    return timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
}

// The next wait of a loop: up to the deadline, in slices short enough to notice the flag.
int NextWait(const QDeadlineTimer& deadline, const std::atomic<bool>* abandon)
{
    qint64 wait = deadline.isForever() ? -1 : deadline.remainingTime();
    if (abandon && (wait < 0 || wait > kAbandonPollMs))
        wait = kAbandonPollMs;
    return int(wait);
}

bool TimedOutStillConnected(const QTcpSocket& socket)
{
    return socket.error() == QAbstractSocket::SocketTimeoutError &&
           socket.state() == QAbstractSocket::ConnectedState;
}

// Waits until at least `needed` bytes are buffered, the deadline passes or the flag is set.
Frame::TReadResult WaitForBytes(QTcpSocket& socket, qint64 needed, const QDeadlineTimer& deadline,
                                const std::atomic<bool>* abandon)
{
    while (socket.bytesAvailable() < needed) {
        if (socket.state() != QAbstractSocket::ConnectedState || (abandon && *abandon))
            return Frame::TReadResult::Closed;
        if (deadline.hasExpired())
            return Frame::TReadResult::Timeout;
        if (!socket.waitForReadyRead(NextWait(deadline, abandon))) {
            if (TimedOutStillConnected(socket))
                continue;
            if (socket.bytesAvailable() >= needed)
                break;
            return Frame::TReadResult::Closed;
        }
    }
    return Frame::TReadResult::Ok;
}

}  // namespace

bool WriteFrame(QTcpSocket& socket, const QByteArray& payload, int timeoutMs,
                const std::atomic<bool>* abandon)
{
    // Length and body in one buffer and one write: written apart, Nagle's algorithm holds the
    // body back until the peer's delayed acknowledgement.
    QByteArray frame(4 + payload.size(), Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    memcpy(frame.data() + 4, payload.constData(), size_t(payload.size()));
    if (socket.write(frame) != frame.size())
        return false;
    const QDeadlineTimer deadline = DeadlineIn(timeoutMs);
    while (socket.bytesToWrite() > 0) {
        if ((abandon && *abandon) || deadline.hasExpired())
            return false;
        if (!socket.waitForBytesWritten(NextWait(deadline, abandon)) && !TimedOutStillConnected(socket))
            return false;
    }
    return true;
}

TReadResult ReadFrame(QTcpSocket& socket, QByteArray& payload, quint32 maxBytes, int timeoutMs,
                      const std::atomic<bool>* abandon)
{
    const QDeadlineTimer deadline = DeadlineIn(timeoutMs);
    TReadResult result = WaitForBytes(socket, 4, deadline, abandon);
    if (result != TReadResult::Ok)
        return result;
    char header[4];
    socket.read(header, 4);
    const quint32 length = qFromBigEndian<quint32>(header);
    if (length > maxBytes)
        return TReadResult::TooLarge;
    payload.clear();
    payload.reserve(qMin(qsizetype(length), kInitialFrameBuffer));
    while (payload.size() < qsizetype(length)) {
        if (socket.bytesAvailable() == 0) {
            result = WaitForBytes(socket, 1, deadline, abandon);
            if (result != TReadResult::Ok)
                return result == TReadResult::Timeout ? TReadResult::Closed : result;
        }
        const qsizetype got = payload.size();
        const qint64 wanted = qMin(qint64(length) - got, socket.bytesAvailable());
        if (got + wanted > payload.capacity())  // doubling keeps the copies linear in the frame
            payload.reserve(qMin(qsizetype(length), qMax(2 * payload.capacity(), got + qsizetype(wanted))));
        payload.resize(got + qsizetype(wanted));
        const qint64 n = socket.read(payload.data() + got, wanted);
        if (n < 0)
            return TReadResult::Closed;
        payload.resize(got + qsizetype(n));
    }
    return TReadResult::Ok;
}

}  // namespace Frame
