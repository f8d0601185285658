#pragma once
// Wire framing shared by client and server. A frame is a 4-byte big-endian length followed by a
// QDataStream payload (fixed stream version). Values are written with our own small tagged
// encoding in QDataStream's byte forms, read and written straight from the buffer, so a
// malformed or hostile frame can never make the reader allocate more than the frame itself holds
// (QDataStream's own container reader reserves the count it reads before checking it).

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <chrono>

class QTcpSocket;

namespace Frame {

constexpr int kStreamVersion = 20;  // QDataStream::Qt_6_4
constexpr quint32 kDefaultMaxFrameBytes = 64u * 1024u * 1024u;
constexpr int kMaxValueDepth = 16;  // nesting of variant arrays
// Values one frame may hold: each decoded value costs far more memory than its byte on the wire,
// so the count is bounded apart from the frame's size. Requests carry a few arguments and
// parameter lists; replies carry rows as one packet value.
constexpr qint64 kMaxRequestValues = 100000;
constexpr qint64 kMaxReplyValues = 10000000;

// Identifies the remote data module both ends speak to.
inline const QString kServerName = QStringLiteral("VelaServerAll.DataModuleServer");
inline const QString kServerClassId = QStringLiteral("{6B1F3C52-0E4D-4A8B-9C27-51D2A4E07F31}");
constexpr qint32 kProtocolVersion = 1;

// A TLS connection begins with a handshake record (type 22). A frame begins with the top byte of
// its length, which the frame limit keeps far below that, so the first byte tells the two apart.
constexpr char kTlsHandshakeRecord = 0x16;
// The refusal a server listening with TLS answers to a plain hello.
inline const QString kTlsRequired = QStringLiteral("This server accepts encrypted (TLS) connections only");

enum class TRequestKind : quint8 {
    Hello = 1,       // Name = server name; Args = [class id, session token, protocol version]
    CallById = 2,    // DispId; Args = the method's arguments
    CallByName = 3,  // Name; Args = the method's arguments
    Provider = 4,    // Name = provider; DispId = TProviderOp; Args as described there
};

// Provider requests and the order of their arguments (the server writes back the same list).
enum class TProviderOp : qint32 {
    GetParams = 1,    // [ownerData]
    GetRecords = 2,   // [count, recsOut, options, commandText, params, ownerData]
    DataRequest = 3,  // [data]
    Execute = 4,      // [commandText, params, ownerData]
    RowRequest = 5,   // [row, requestType, ownerData]
};

struct TRequest {
    TRequestKind Kind = TRequestKind::CallById;
    qint32 DispId = 0;
    QString Name;
    QVariantList Args;
    // Run only when the session's previous request succeeded (an answer without error whose
    // status argument, where the call has one, is not below 0); otherwise the server answers
    // kNotRunAfterFailure without running it. Lets a client send a run of dependent writes
    // without waiting for each answer and still stop at the first failure.
    bool OnlyAfterSuccess = false;
};

// The error of a request refused because the one before it failed (TRequest::OnlyAfterSuccess).
inline const QString kNotRunAfterFailure = QStringLiteral("Not run: the request before it failed");

struct TReply {
    bool Ok = true;
    QString Error;          // the server's text when Ok is false
    QVariant Result;        // function result (invalid when the method has none)
    QVariantList Args;      // every argument, by-reference ones as the server left them
    QString SessionToken;   // set when the call logged an operator in
};

QByteArray EncodeRequest(const TRequest& request);
QByteArray EncodeReply(const TReply& reply);
// Both return false (and say why) on a payload that does not decode completely.
bool DecodeRequest(const QByteArray& payload, TRequest& request, QString* why = nullptr);
// A reply moved in hands a result of bytes its own buffer.
bool DecodeReply(QByteArray payload, TReply& reply, QString* why = nullptr);

enum class TReadResult { Ok, Timeout, Closed, TooLarge };

// How long a reader looks for the next bytes before it sleeps on the socket. A short call's answer
// (and a client's next request) comes within tens of microseconds; waking a sleeping thread on
// the other end costs about as much again on each side, once per frame.
inline constexpr std::chrono::microseconds kBriefWait{200};
// Looks for bytes to read (or a hang-up) for up to kBriefWait without sleeping; true when there
// are some. Reads nothing: the socket's own wait then finds them at once.
bool AwaitBriefly(QTcpSocket& socket);

// Writes length and payload with one write call and waits until the socket has sent them, within
// timeoutMs (-1: no bound); a set `abandon` flag (looked at every 100 ms) gives up.
bool WriteFrame(QTcpSocket& socket, const QByteArray& payload, int timeoutMs,
                const std::atomic<bool>* abandon = nullptr);
// Hands length and payload to the socket without waiting for them to leave: a client with
// several requests in flight sends on while it waits for answers (its waits for them write what
// is left). False when the socket does not take them.
bool SendFrame(QTcpSocket& socket, const QByteArray& payload);
// Appends length and payload to a run of frames that goes out with one write (SendFrames,
// WriteFrames): a server answering a group of requests at once spares a write call per answer.
void AppendFrame(QByteArray& frames, const QByteArray& payload);
bool SendFrames(QTcpSocket& socket, const QByteArray& frames);
bool WriteFrames(QTcpSocket& socket, const QByteArray& frames, int timeoutMs,
                 const std::atomic<bool>* abandon = nullptr);
// True when a whole frame is buffered or waiting in the kernel, so that reading it cannot wait
// for the peer. Takes what the kernel holds into the socket's buffer, waiting for nothing.
bool FrameWaiting(QTcpSocket& socket);
// Reads one whole frame, which must arrive within timeoutMs from the call (-1: no bound): a
// Timeout before its first bytes, Closed when the deadline passes in the middle of it. The buffer
// grows with the bytes that arrive, not with the length the frame claims. A set `abandon` flag
// (looked at every 100 ms) ends the read as Closed.
TReadResult ReadFrame(QTcpSocket& socket, QByteArray& payload, quint32 maxBytes, int timeoutMs,
                      const std::atomic<bool>* abandon = nullptr);

// While alive, every wait of this thread for a frame calls `tick` about every kTickMs: a client
// window that waits for a long server call repaints its progress display meanwhile, without
// taking input. Nests: the innermost ticker ticks.
inline constexpr int kTickMs = 15;
class TWaitTicker {
public:
    explicit TWaitTicker(std::function<void()> tick);
    ~TWaitTicker();
    TWaitTicker(const TWaitTicker&) = delete;
    TWaitTicker& operator=(const TWaitTicker&) = delete;

private:
    std::function<void()> Tick;
    TWaitTicker* Outer;
};

}  // namespace Frame
