#pragma once
// The blocking loop of one connection: read a frame, let the session answer it, write the reply.
// A frame over the size limit or one that does not decode closes this connection only. With a TLS
// configuration the connection must begin with a TLS handshake, finished within the frame time
// limit, before the session exists.

#include "server/session/ServerContext.h"

#include <atomic>

#include <memory>

class QSslConfiguration;
class QTcpSocket;

// The socket of an accepted connection, after its TLS handshake when tls is given (within
// limitMs); null when it could not be taken over, logged with the reason and closed.
std::unique_ptr<QTcpSocket> TakeConnection(qintptr descriptor, const QSslConfiguration* tls,
                                           int limitMs, const std::atomic<bool>& stopping);

void RunSessionConnection(TServerContext& context, qintptr descriptor,
                          const std::atomic<bool>& stopping, const QSslConfiguration* tls);
