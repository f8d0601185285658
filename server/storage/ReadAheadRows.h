#pragma once
// A long list handed out a packet at a time, each packet read ahead: while the caller sends one
// packet, the next is read on a thread of its own, so that it is ready, or nearly, when it is
// asked for. The source reads a connection of its own (the list's snapshot of the set); only one
// thread reads it at a time.

#include <QList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <future>

using TRowBatch = QList<QVector<QVariant>>;
// The next `count` rows of a list; fewer only when it has no more.
using TRowSource = std::function<TRowBatch(qsizetype count)>;

class TReadAheadRows {
public:
    explicit TReadAheadRows(TRowSource source);
    // Waits for a packet still being read: the source must outlive it.
    ~TReadAheadRows();
    TReadAheadRows(const TReadAheadRows&) = delete;
    TReadAheadRows& operator=(const TReadAheadRows&) = delete;

    // The next `count` rows, fewer only at the end; then the packet after them is read
    // meanwhile, of the same size or of kLeastAhead rows where that is more.
    TRowBatch Next(qsizetype count);
    // The books ask for a small first packet, their first screen, then for packets of 10,000.
    static constexpr qsizetype kLeastAhead = 10000;

private:
    TRowSource Source;
    TRowBatch Back;  // read ahead beyond what the last call asked for
    bool Ended = false;
    qsizetype AheadCount = 0;
    std::future<TRowBatch> Ahead;  // waited for before Source is called again or goes
};
