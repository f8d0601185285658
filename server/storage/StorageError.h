#pragma once
// The one exception type of the server's storage layer: what failed, where, and SQLite's reason.

#include <stdexcept>

class EStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
