#pragma once
// The server's settings: command line and the values a deployment (or a test) may change.

#include "platform/Frame.h"
#include "server/sql/SqlTranslator.h"

#include <QString>

struct TServerSettings {
    QString DataDir;
    QString ListenAddress = QStringLiteral("127.0.0.1");
    int Port = 211;  // 0 = any free port (tests)
    // A frame larger than this closes the session that sent it.
    quint32 MaxFrameBytes = Frame::kDefaultMaxFrameBytes;
    // Once a frame has begun, the rest must arrive within this time.
    int FrameReadTimeoutMs = 30000;
    // A session token not used for this long no longer restores its operator.
    int TokenIdleSeconds = 8 * 3600;
    // A client SQL text longer than this (UTF-8 bytes) is refused unread.
    qsizetype MaxSqlTextBytes = kDefaultMaxSqlTextBytes;
    // The first password of the administrator "00000" in account sets the server creates
    // (QUILL_ADMIN_PASSWORD for QuillServerCW; empty when not set).
    QString AdminPassword;
    // On the first start with an empty data folder, create the demo account set "DEMO".
    bool CreateDemoOnFirstStart = true;
};
