/*
 * Serves rows from three places in list order: the surplus of the last call, the packet read ahead
 * on another thread, then a direct read for what is still missing.
 */
#include "server/storage/ReadAheadRows.h"

#include <algorithm>

TReadAheadRows::TReadAheadRows(TRowSource source) : Source(std::move(source)) {}

TReadAheadRows::~TReadAheadRows()
{
    if (Ahead.valid())
        Ahead.wait();
}

TRowBatch TReadAheadRows::Next(qsizetype count)
{
    TRowBatch rows = std::exchange(Back, {});
    if (Ahead.valid()) {
        TRowBatch ahead = Ahead.get();
        Ended = ahead.size() < AheadCount;
        rows.append(std::move(ahead));
    }
    if (rows.size() < count && !Ended) {
        const qsizetype missing = count - rows.size();
        TRowBatch more = Source(missing);
        Ended = more.size() < missing;
        rows.append(std::move(more));
    }
    // After Next(50) has read 10000 rows ahead, Next(3000) returns 3000 and leaves 7000 in Back
    // for the following call.
    if (rows.size() > count) {
        Back = rows.mid(count);
        rows.resize(count);
    }
    if (!Ended && count > 0) {
        AheadCount = std::max(count, kLeastAhead);
        Ahead = std::async(std::launch::async, [this] { return Source(AheadCount); });
    }
    return rows;
}
