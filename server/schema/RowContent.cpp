/*
 * Encodes the arguments one after another into a single blob, in the machine's own byte order for
 * numbers and lengths.
 */
#include "server/schema/RowContent.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

template <typename T>
void Append(std::string& content, const T& value)
{
    content.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void RowContentFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    // The buffer keeps its capacity from row to row, and each thread has its own.
    thread_local std::string content;
    content.clear();
    for (int i = 0; i < count; ++i) {
        const int type = sqlite3_value_type(values[i]);
        // The type keeps integer 1 apart from real 1.0.
        content.push_back(char(type));
        switch (type) {
        case SQLITE_INTEGER:
            Append(content, sqlite3_value_int64(values[i]));
            break;
        case SQLITE_FLOAT:
            Append(content, sqlite3_value_double(values[i]));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* bytes = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(values[i]))
                                                    : sqlite3_value_blob(values[i]);
            // Asked after the text is fetched, so it is the length of that UTF-8 text.
            const std::int32_t size = sqlite3_value_bytes(values[i]);
            // Without the length, a text holding the byte 3, the type of text, could blur where
            // values end: 'a\x03b', 'c' and 'a', 'b\x03c' would give equal blobs.
            Append(content, size);
            content.append(static_cast<const char*>(bytes), size_t(size));
            break;
        }
        default:
            break;  // NULL: its type says all
        }
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which the next call overwrites.
    sqlite3_result_blob(context, content.data(), int(content.size()), SQLITE_TRANSIENT);
}

}  // namespace

void RegisterRowContentFunction(sqlite3* db)
{
    if (sqlite3_create_function_v2(db, kRowContentFunction, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, RowContentFunction, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(std::string("Cannot register the row content function: ") + sqlite3_errmsg(db));
}
