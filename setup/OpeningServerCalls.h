#pragma once
// The typed calls of opening the books.

class AppServer;

namespace OpeningServer {

// Mode 1 opens the books, 0 reverses the opening; the status.
int OpenBooks(AppServer& server, int mode);

}  // namespace OpeningServer
