#pragma once
// The server's settings: command line and the values a deployment (or a test) may change.

#include "platform/Frame.h"
#include "server/sql/SqlTranslator.h"

#include <QString>

struct TServerSettings {
    QString DataDir;
    QString ListenAddress = QStringLiteral("127.0.0.1");
    int Port = 211;  // 0 = any free port (tests)
    // TLS: always when ListenAddress is not a loopback address, on loopback when asked. The
    // certificate and key files (PEM), or both empty for the self-signed pair of the data folder.
    bool Tls = false;
    QString TlsCertificateFile;
    QString TlsKeyFile;
    // A frame larger than this closes the session that sent it.
    quint32 MaxFrameBytes = Frame::kDefaultMaxFrameBytes;
    // Once a frame has begun, the whole of it must arrive within this time.
    int FrameReadTimeoutMs = 30000;
    // A connection that has not logged an operator in is closed after this long without a request.
    int IdleBeforeLoginMs = 600000;
    // Sessions served at once; a connection beyond them is refused with a message saying so.
    int MaxSessions = 256;
    // A reply larger than this (the frame limit clients accept) is answered with an error.
    quint32 MaxReplyBytes = Frame::kDefaultMaxFrameBytes;
    // Client SQL running longer than this is interrupted and the call fails.
    int StatementTimeLimitMs = 60000;
    // A result of client SQL with more rows, or more bytes as it travels, fails with a clear error.
    qint64 MaxResultRows = 1000000;
    qint64 MaxResultBytes = 32 * 1024 * 1024;
    // After n wrong passwords for an operator, or from an address, its next check waits
    // LoginDelayBaseMs × 2^(n−1), at most LoginDelayMaxMs.
    int LoginDelayBaseMs = 500;
    int LoginDelayMaxMs = 30000;
    // A session token not used for this long no longer restores its operator.
    int TokenIdleSeconds = 8 * 3600;
    // A client SQL text longer than this (UTF-8 bytes) is refused unread.
    qsizetype MaxSqlTextBytes = kDefaultMaxSqlTextBytes;
    // The first password of the administrator "00000" in account sets the server creates
    // (QUILL_ADMIN_PASSWORD for QuillServerCW; empty when not set).
    QString AdminPassword;
    // The first password of the demo set's other operators (QUILL_DEMO_PASSWORD; empty when not
    // set).
    QString DemoPassword;
    // The server's own administrator, who alone creates and deletes account sets: the name
    // (QUILL_SERVER_ADMIN, "sa" when not set) and the first password (QUILL_SERVER_ADMIN_PASSWORD;
    // empty when not set). The password is kept as a hash in the password store from its first
    // use on; the setting then no longer changes it.
    QString ServerAdminName = QStringLiteral("sa");
    QString ServerAdminPassword;
    // On the first start with an empty data folder, create the demo account set "DEMO".
    bool CreateDemoOnFirstStart = true;
};
