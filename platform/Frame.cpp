/*
 * Turns requests and replies into bytes and back, and moves them over a TCP socket as
 * length-prefixed frames. On the way out, a payload writer lays down tagged values and a four-byte
 * big-endian length goes in front of each payload. On the way in, a frame is collected first and a
 * bounds-checked reader then unpacks it, limited by a value budget and a nesting depth. Socket
 * waits share one deadline per call, can be given up through an atomic flag, and run the calling
 * thread's current ticker while waiting for input.
 */
#include "platform/Frame.h"

#include <QDataStream>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QIODevice>
#include <QTcpSocket>
#include <QtEndian>

#include <chrono>
#include <cstring>

#include <poll.h>

namespace Frame {
namespace {

// The writer and reader below produce text, bytes and numbers by hand and leave dates to
// QDataStream, so both must follow the same stream version. Changing the constant alone stops the
// build here.
static_assert(kStreamVersion == QDataStream::Qt_6_4);

// These numbers go over the wire, so both ends must agree on them. Ordinary tags stay below 0x80
// because the high bit marks a null: 0x05 starts a text, 0x85 is a null text with nothing after
// it.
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

constexpr quint32 kNullLength = 0xffffffffu;  // the stream's length of a null text or byte array

// Groups Qt's types into the few that travel. The receiver sees the group's type and not the
// original one: a short arrives as a 32-bit int, a float as a double, a string list as a variant
// list.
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
    // Unsigned 32-bit values go out as 64 bits because the upper half of their range, such as
    // 3000000000, does not fit a qint32.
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

// Inverse of TagOf for nulls, which carry a type but no data. An unknown tag gives an invalid
// type, which the reader treats as malformed input.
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

// Writer and reader both set up their streams here, so that a date is read with the same version
// and byte order it was written with.
QDataStream& NewStream(QDataStream& s)
{
    s.setVersion(kStreamVersion);
    s.setByteOrder(QDataStream::BigEndian);
    return s;
}

// Writes the bytes QDataStream writes (our stream version, big-endian) straight into one buffer:
// a stream over a buffer device costs a device call per value, more than the value itself.
// Dates and times, rare in a call, still go through the stream.
class TPayloadWriter {
public:
    void U8(quint8 v) { Out.append(char(v)); }
    template <typename T>
    void Number(T v)
    {
        const T big = qToBigEndian(v);
        Out.append(reinterpret_cast<const char*>(&big), qsizetype(sizeof big));
    }
    void Double(double v)
    {
        // The bit pattern is copied into an integer so that the byte swap works on integers and
        // never on a double holding swapped bytes.
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        Number(bits);
    }
    // Writes the length in bytes, not characters, then UTF-16 in big-endian order. "Hi" becomes 00
    // 00 00 04 00 48 00 69. A null text writes only the null length, while an empty one writes
    // length 0.
    void Text(const QString& s)
    {
        if (s.isNull()) {
            Number(kNullLength);
            return;
        }
        Number(quint32(s.size() * 2));
        const qsizetype at = Out.size();
        Out.resize(at + s.size() * 2);
        qToBigEndian<quint16>(s.utf16(), s.size(), Out.data() + at);
    }
    void Bytes(const QByteArray& b)
    {
        if (b.isNull()) {
            Number(kNullLength);
            return;
        }
        Number(quint32(b.size()));
        Out.append(b);
    }
    template <typename T>
    void Streamed(const T& v)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        NewStream(out) << v;
        Out.append(bytes);
    }
    void Value(const QVariant& value);

    QByteArray Out;
};

// Writes one tag byte and then the data, calling itself for list items. The list [true, 7] takes
// 12 bytes: tag 09, count 00 00 00 02, then 01 01 for the Boolean and 02 00 00 00 07 for the int.
void TPayloadWriter::Value(const QVariant& value)
{
    const quint8 tag = TagOf(value);
    // An invalid variant is null too, but has to go out as a plain 0: with the null flag it would
    // be 0x80, for which the reader finds no type and fails.
    if (tag != tagInvalid && value.isNull()) {
        U8(tag | tagNullFlag);
        return;
    }
    U8(tag);
    switch (tag) {
    case tagInvalid: break;
    case tagBool: U8(value.toBool() ? 1 : 0); break;
    case tagInt: Number(qint32(value.toInt())); break;
    case tagLongLong: Number(qint64(value.toLongLong())); break;
    case tagDouble: Double(value.toDouble()); break;
    case tagString: Text(value.toString()); break;
    case tagBytes: Bytes(value.toByteArray()); break;
    case tagDateTime: Streamed(value.toDateTime()); break;
    case tagDate: Streamed(value.toDate()); break;
    case tagTime: Streamed(value.toTime()); break;
    case tagList: {
        const QVariantList list = value.toList();
        Number(quint32(list.size()));
        for (const QVariant& item : list)
            Value(item);
        break;
    }
    }
}

// Reads what TPayloadWriter writes, within the payload's bytes: a length or count that claims
// more than the bytes left fails before anything is allocated for it.
class TPayloadReader {
public:
    // Keeps bare pointers into the payload, so the payload must outlive the reader and stay
    // unmodified while it is in use.
    explicit TPayloadReader(const QByteArray& payload)
        : Begin(payload.constData()), At(Begin), End(payload.constData() + payload.size())
    {
    }

    bool Ok() const { return !Failed; }
    bool AtEnd() const { return At == End; }
    qint64 Remaining() const { return End - At; }

    // Gives 0 when no byte is left, which is also a legal value and a legal tag. Callers tell the
    // two apart through the failure flag.
    quint8 U8()
    {
        const char* p = Take(1);
        return p ? quint8(*p) : 0;
    }
    template <typename T>
    T Number()
    {
        const char* p = Take(sizeof(T));
        return p ? qFromBigEndian<T>(p) : T(0);
    }
    double Double()
    {
        const quint64 bits = Number<quint64>();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString Text()
    {
        const quint32 bytes = Number<quint32>();
        if (Failed || bytes == kNullLength)
            return QString();
        // Text is made of two-byte units, so an odd length cannot come from the writer and fails
        // the whole payload.
        if (bytes % 2 != 0) {
            Failed = true;
            return QString();
        }
        const char* p = Take(bytes);
        if (!p)
            return QString();
        QString text(qsizetype(bytes / 2), Qt::Uninitialized);
        qFromBigEndian<quint16>(p, text.size(), text.data());
        return text;
    }
    QByteArray Bytes()
    {
        const quint32 size = Number<quint32>();
        if (Failed || size == kNullLength)
            return QByteArray();
        const char* p = Take(size);
        return p ? QByteArray(p, qsizetype(size)) : QByteArray();
    }
    template <typename T>
    T Streamed()
    {
        T v{};
        if (Failed)
            return v;
        // Wraps the remaining bytes without copying them. How much a date or time takes is known
        // only to the stream, so its device position afterwards says how far to advance.
        const QByteArray rest = QByteArray::fromRawData(At, Remaining());
        QDataStream in(rest);
        NewStream(in) >> v;
        if (in.status() != QDataStream::Ok)
            Failed = true;
        else
            At += in.device()->pos();
        return v;
    }
    bool Value(QVariant& value, qint64& budget, int depth);
    // Passes over a value of bytes and says where they lie in the payload; false, with nothing
    // read, when the next value is another one (or a null or malformed one, left to Value).
    bool BytesSpan(qsizetype& offset, qsizetype& size)
    {
        // One tag byte plus the four-byte length. In a reply whose error and token are both null,
        // the tag sits at 1 + 4 + 4 = 9, so the reported offset is 14.
        constexpr qint64 kHead = 1 + 4;
        if (Failed || Remaining() < kHead || quint8(*At) != tagBytes)
            return false;
        const quint32 length = qFromBigEndian<quint32>(At + 1);
        if (length == kNullLength || length > Remaining() - kHead)
            return false;
        offset = qsizetype(At + kHead - Begin);
        size = qsizetype(length);
        At += kHead + length;
        return true;
    }

private:
    // All fixed-size and length-prefixed reads pass through here. Failure is sticky: once a read
    // runs short, later ones return null as well, so a caller may read several fields and check
    // once at the end.
    const char* Take(qint64 n)
    {
        // Compares sizes instead of forming At + n, which could point far beyond the buffer for a
        // claimed length near 4 GiB.
        if (Failed || End - At < n) {
            Failed = true;
            return nullptr;
        }
        const char* p = At;
        At += n;
        return p;
    }

    const char* Begin;
    const char* At;
    const char* End;
    bool Failed = false;
};

// Reads one tagged value, recursing for lists. False means the payload is malformed or over a
// limit, and the caller should drop it, since the position may be in the middle of a value.
bool TPayloadReader::Value(QVariant& value, qint64& budget, int depth)
{
    // The budget is shared by the whole message and counts lists as well as their items: a list of
    // two ints uses three.
    if (--budget < 0)
        return false;
    const quint8 tag = U8();
    // Needed before looking at the tag, because a failed read returns 0 and would pass for an
    // invalid variant.
    if (Failed)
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
    case tagBool: value = U8() != 0; break;
    case tagInt: value = Number<qint32>(); break;
    case tagLongLong: value = Number<qint64>(); break;
    case tagDouble: value = Double(); break;
    // A null length under a plain text tag becomes an empty, non-null text. Null values are
    // expressed by the flag on the tag instead.
    case tagString: { const QString v = Text(); value = v.isNull() ? QString("") : v; break; }
    case tagBytes: value = Bytes(); break;
    case tagDateTime: value = Streamed<QDateTime>(); break;
    case tagDate: value = Streamed<QDate>(); break;
    case tagTime: value = Streamed<QTime>(); break;
    case tagList: {
        // Bounds the recursion, so that deeply nested lists in the input cannot exhaust the stack.
        if (depth >= kMaxValueDepth)
            return false;
        const quint32 count = Number<quint32>();
        // Every element takes at least its tag byte: a larger count cannot be genuine.
        if (Failed || count > Remaining())
            return false;
        QVariantList list;
        list.reserve(qsizetype(count));
        for (quint32 i = 0; i < count; ++i) {
            QVariant item;
            if (!Value(item, budget, depth + 1))
                return false;
            list.append(std::move(item));
        }
        value = std::move(list);
        break;
    }
    default: return false;
    }
    // Catches scalar reads that ran out of bytes: they put a zero or empty value in the variant
    // and only set the flag.
    return !Failed;
}

// Accepts nothing but a list as arguments. A null-flagged list also has the list type and yields
// empty arguments.
bool ReadArgs(TPayloadReader& in, QVariantList& args, qint64& budget)
{
    QVariant list;
    if (!in.Value(list, budget, 0) || list.typeId() != QMetaType::QVariantList)
        return false;
    args = list.toList();
    return true;
}

// Always returns false, so a decoder can set the reason and leave in one statement. A null pointer
// means the caller does not want the reason.
bool Fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

}  // namespace

// Carried in the kind's byte, so that requests without it are what they always were.
constexpr quint8 kOnlyAfterSuccessBit = 0x80;

// The field order here is the wire format and must match DecodeRequest. Kind values have to stay
// below 0x80, because the top bit carries OnlyAfterSuccess.
QByteArray EncodeRequest(const TRequest& request)
{
    TPayloadWriter out;
    out.U8(quint8(request.Kind) | (request.OnlyAfterSuccess ? kOnlyAfterSuccessBit : 0));
    out.Number(qint32(request.DispId));
    out.Text(request.Name);
    out.Value(request.Args);
    return out.Out;
}

bool DecodeRequest(const QByteArray& payload, TRequest& request, QString* why)
{
    TPayloadReader in(payload);
    const quint8 first = in.U8();
    // Splits the first byte into kind and flag: 0x83 gives kind 3 with OnlyAfterSuccess set.
    const quint8 kind = first & ~kOnlyAfterSuccessBit;
    request.OnlyAfterSuccess = (first & kOnlyAfterSuccessBit) != 0;
    request.DispId = in.Number<qint32>();
    request.Name = in.Text();
    // One check covers all the header reads above, and comes before the kind is judged so that a
    // short payload is reported as truncated. On failure the request may already be partly filled.
    if (!in.Ok())
        return Fail(why, "truncated request header");
    if (kind < quint8(TRequestKind::Hello) || kind > quint8(TRequestKind::Provider))
        return Fail(why, QString("unknown request kind %1").arg(kind));
    request.Kind = TRequestKind(kind);
    qint64 budget = kMaxRequestValues;
    if (!ReadArgs(in, request.Args, budget))
        return Fail(why, "malformed request arguments");
    if (!in.AtEnd())
        return Fail(why, "trailing bytes after the request");
    return true;
}

QByteArray EncodeReply(const TReply& reply)
{
    TPayloadWriter out;
    out.U8(reply.Ok ? 1 : 0);
    out.Text(reply.Error);
    out.Text(reply.SessionToken);
    out.Value(reply.Result);
    out.Value(reply.Args);
    return out.Out;
}

// Bytes at .. at + size of `whole`, left in its buffer when nothing else shares it.
QByteArray SliceOf(QByteArray whole, qsizetype at, qsizetype size)
{
    // Cutting the tail first keeps `at` valid as an offset. With at = 14 and size = 100, the array
    // shrinks to 114 bytes and then loses its first 14.
    whole.truncate(at + size);
    whole.remove(0, at);  // moves the start within the buffer
    return whole;
}

// Takes the payload by value so that a caller who moves it in leaves the buffer unshared, and the
// result can then reuse it.
bool DecodeReply(QByteArray payload, TReply& reply, QString* why)
{
    TPayloadReader in(payload);
    reply.Ok = in.U8() != 0;
    reply.Error = in.Text();
    reply.SessionToken = in.Text();
    if (!in.Ok())
        return Fail(why, "truncated reply header");
    qint64 budget = kMaxReplyValues;
    // A result of bytes (a data packet of megabytes) keeps the payload's buffer instead of a copy.
    qsizetype bytesAt = -1, bytesSize = 0;
    if (in.BytesSpan(bytesAt, bytesSize))
        --budget;
    else if (!in.Value(reply.Result, budget, 0))
        return Fail(why, "malformed reply result");
    if (!ReadArgs(in, reply.Args, budget))
        return Fail(why, "malformed reply arguments");
    if (!in.AtEnd())
        return Fail(why, "trailing bytes after the reply");
    // Done last, since slicing changes the buffer that the reader's pointers refer to. Nothing may
    // be read through `in` after this.
    if (bytesAt >= 0)
        reply.Result = SliceOf(std::move(payload), bytesAt, bytesSize);
    return true;
}

namespace {

// How often a wait that may be abandoned looks at its flag.
constexpr int kAbandonPollMs = 100;

// The innermost ticker of this thread and its callback, both null when none is active. Being
// thread-local, a ticker affects only waits made on the thread that created it.
thread_local Frame::TWaitTicker* CurrentTicker = nullptr;
thread_local const std::function<void()>* CurrentTick = nullptr;
// What a frame's buffer starts with; it grows with the bytes that arrive.
constexpr qsizetype kInitialFrameBuffer = 64 * 1024;

// A negative timeout means no limit. The deadline is made once per operation, so repeated waits
// draw on the same time.
QDeadlineTimer DeadlineIn(int timeoutMs)
{
    return timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
}

// The next wait of a loop: up to the deadline, in slices short enough to notice the flag.
int NextWait(const QDeadlineTimer& deadline, const std::atomic<bool>* abandon)
{
    // -1 is an unlimited wait to Qt. With a flag, 250 ms left gives 100, 30 ms left gives 30, and
    // no deadline gives 100 instead of -1.
    qint64 wait = deadline.isForever() ? -1 : deadline.remainingTime();
    if (abandon && (wait < 0 || wait > kAbandonPollMs))
        wait = kAbandonPollMs;
    return int(wait);
}

// Tells a slice that merely ran out, after which the loop goes on, from an error or a lost
// connection.
bool TimedOutStillConnected(const QTcpSocket& socket)
{
    return socket.error() == QAbstractSocket::SocketTimeoutError &&
           socket.state() == QAbstractSocket::ConnectedState;
}

// Waits until at least `needed` bytes are buffered, the deadline passes or the flag is set.
Frame::TReadResult WaitForBytes(QTcpSocket& socket, qint64 needed, const QDeadlineTimer& deadline,
                                const std::atomic<bool>* abandon)
{
    // Buffered bytes are counted before the connection state is looked at, so data that arrived
    // before a disconnect can still be read.
    while (socket.bytesAvailable() < needed) {
        if (socket.state() != QAbstractSocket::ConnectedState || (abandon && *abandon))
            return Frame::TReadResult::Closed;
        if (deadline.hasExpired())
            return Frame::TReadResult::Timeout;
        Frame::AwaitBriefly(socket);
        int wait = NextWait(deadline, abandon);
        // The callback runs on the waiting thread before each wait, and the wait is then capped at
        // kTickMs so that it runs again in time, even without a deadline.
        if (CurrentTick) {
            (*CurrentTick)();
            wait = wait < 0 ? Frame::kTickMs : qMin(wait, Frame::kTickMs);
        }
        if (!socket.waitForReadyRead(wait)) {
            if (TimedOutStillConnected(socket))
                continue;
            // The wait can fail because the peer closed after its last bytes. If those complete
            // the request, they still count.
            if (socket.bytesAvailable() >= needed)
                break;
            return Frame::TReadResult::Closed;
        }
    }
    return Frame::TReadResult::Ok;
}

}  // namespace

// Spins for up to kBriefWait to catch an answer that comes almost at once. It reads nothing. Any
// non-zero poll result ends it, errors and hang-ups included, and the following read finds out
// which it was.
bool AwaitBriefly(QTcpSocket& socket)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + kBriefWait;
    pollfd entry{int(socket.socketDescriptor()), POLLIN, 0};
    do {
        // A zero timeout looks without joining the socket's wait queue, so the writer has no
        // thread to wake.
        if (::poll(&entry, 1, 0) != 0)
            return true;
    } while (Clock::now() < until);
    return false;
}

// Adds one frame behind those already in the buffer, so several can leave in a single write. A
// payload of 3 bytes adds 7: 00 00 00 03 and the body.
void AppendFrame(QByteArray& frames, const QByteArray& payload)
{
    const qsizetype at = frames.size();
    frames.resize(at + 4 + payload.size());
    qToBigEndian<quint32>(quint32(payload.size()), frames.data() + at);
    memcpy(frames.data() + at + 4, payload.constData(), size_t(payload.size()));
}

// True means that the socket accepted the bytes, not that they were sent. WriteFrames is the
// variant that waits for its buffer to drain.
bool SendFrames(QTcpSocket& socket, const QByteArray& frames)
{
    if (socket.write(frames) != frames.size())
        return false;
    // Hands the frames to the kernel now; what it does not take waits in the socket's buffer.
    socket.flush();
    return true;
}

bool SendFrame(QTcpSocket& socket, const QByteArray& payload)
{
    // Length and body in one buffer and one write: written apart, Nagle's algorithm holds the
    // body back until the peer's delayed acknowledgement.
    QByteArray frame;
    AppendFrame(frame, payload);
    return SendFrames(socket, frame);
}

// Asks, without blocking or consuming anything, whether a complete frame can be read. A partly
// received frame gives false.
bool FrameWaiting(QTcpSocket& socket)
{
    const auto whole = [&socket] {
        char header[4];
        if (socket.peek(header, 4) != 4)
            return false;
        // Widened to 64 bits so that adding the header cannot wrap for lengths near the 32-bit
        // limit.
        return socket.bytesAvailable() >= 4 + qint64(qFromBigEndian<quint32>(header));
    };
    if (whole())
        return true;
    pollfd entry{int(socket.socketDescriptor()), POLLIN, 0};
    if (::poll(&entry, 1, 0) <= 0 || (entry.revents & POLLIN) == 0)
        return false;
    // Moves what the kernel holds into the socket's own buffer, where the second check can see it.
    socket.waitForReadyRead(0);
    return whole();
}

bool WriteFrame(QTcpSocket& socket, const QByteArray& payload, int timeoutMs,
                const std::atomic<bool>* abandon)
{
    QByteArray frame;
    AppendFrame(frame, payload);
    return WriteFrames(socket, frame, timeoutMs, abandon);
}

bool WriteFrames(QTcpSocket& socket, const QByteArray& frames, int timeoutMs, const std::atomic<bool>* abandon)
{
    if (!SendFrames(socket, frames))
        return false;
    const QDeadlineTimer deadline = DeadlineIn(timeoutMs);
    // Skipped when the flush already handed everything over, so even a zero timeout can succeed.
    // On false, part of the data may have gone out already.
    while (socket.bytesToWrite() > 0) {
        if ((abandon && *abandon) || deadline.hasExpired())
            return false;
        if (!socket.waitForBytesWritten(NextWait(deadline, abandon)) && !TimedOutStillConnected(socket))
            return false;
    }
    return true;
}

// Reads exactly one frame, with one deadline for header and body together. Timeout is returned
// only while the header is incomplete and still unread, so the caller may simply call again. An
// empty frame gives Ok and an empty payload.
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
    // The header is consumed by now but the body is not, so after TooLarge the next bytes on the
    // connection are no frame header.
    if (length > maxBytes)
        return TReadResult::TooLarge;
    payload.clear();
    // The length is only a claim until the bytes arrive, so at most 64 KiB is set aside up front.
    payload.reserve(qMin(qsizetype(length), kInitialFrameBuffer));
    while (payload.size() < qsizetype(length)) {
        if (socket.bytesAvailable() == 0) {
            result = WaitForBytes(socket, 1, deadline, abandon);
            // With the header gone, a retry would take body bytes for a length. A timeout in
            // mid-frame is therefore reported as Closed.
            if (result != TReadResult::Ok)
                return result == TReadResult::Timeout ? TReadResult::Closed : result;
        }
        const qsizetype got = payload.size();
        // Never takes more than this frame still lacks, leaving the start of a following frame in
        // the socket.
        const qint64 wanted = qMin(qint64(length) - got, socket.bytesAvailable());
        // For a 200 KiB frame arriving in small pieces, the capacity goes from about 64 to 128 and
        // then to 200 KiB, capped by the frame's length.
        if (got + wanted > payload.capacity())  // doubling keeps the copies linear in the frame
            payload.reserve(qMin(qsizetype(length), qMax(2 * payload.capacity(), got + qsizetype(wanted))));
        payload.resize(got + qsizetype(wanted));
        const qint64 n = socket.read(payload.data() + got, wanted);
        if (n < 0)
            return TReadResult::Closed;
        // Trims the space made above to what was really read, so that the size always equals the
        // bytes received.
        payload.resize(got + qsizetype(n));
    }
    return TReadResult::Ok;
}

// Tickers nest: the new one replaces the current one and remembers it. The thread keeps a pointer
// to the Tick member, so the object must stay in place while active.
TWaitTicker::TWaitTicker(std::function<void()> tick) : Tick(std::move(tick)), Outer(CurrentTicker)
{
    CurrentTicker = this;
    CurrentTick = &Tick;
}

// Reinstates the outer ticker, or none. This works only if tickers are destroyed in reverse order
// of creation and on the thread that created them.
TWaitTicker::~TWaitTicker()
{
    CurrentTicker = Outer;
    CurrentTick = Outer ? &Outer->Tick : nullptr;
}

}  // namespace Frame
