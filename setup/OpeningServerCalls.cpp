#include "setup/OpeningServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/OpeningCalls.h"

namespace OpeningServer {

int OpenBooks(AppServer& server, int mode)
{
    return CallForStatus(server, OpeningCalls::OpenBooks, {mode, 0});
}

}  // namespace OpeningServer
