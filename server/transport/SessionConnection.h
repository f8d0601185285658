#pragma once
// The blocking loop of one connection: read a frame, let the session answer it, write the reply.
// A frame over the size limit or one that does not decode closes this connection only.

#include "server/session/ServerContext.h"

#include <atomic>

void RunSessionConnection(TServerContext& context, qintptr descriptor,
                          const std::atomic<bool>& stopping);
