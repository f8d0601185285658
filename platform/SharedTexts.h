#pragma once
// One string per distinct text of a column while a result set is read: a voucher's header repeats
// on each of its lines and an account's name on each of its entries, so a list of many rows
// holds a few thousand texts instead of a million copies, and reading, sending and freeing it
// costs that much less.

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class TSharedTexts {
public:
    TSharedTexts() = default;
    // Handed-out references point into its own tables, so it is not copied.
    TSharedTexts(const TSharedTexts&) = delete;
    TSharedTexts& operator=(const TSharedTexts&) = delete;

    // The text whose encoded form is `bytes`; `decode` makes it from them the first time. The
    // reference holds until the next call, so a cell copies it without another count taken.
    template <typename Decode>
    const QString& Get(const char* bytes, qsizetype size, Decode decode)
    {
        // The text of the cell above comes first: most repeated texts repeat down the column.
        if (lastText_ && lastKeySize_ == size && std::memcmp(lastKey_, bytes, size_t(size)) == 0)
            return *lastText_;
        if (!lookingUp_)
            return KeepAsLast(bytes, size, decode(bytes, size));
        const quint64 hash = HashOf(bytes, size);
        qsizetype slot = Find(hash, bytes, size);
        if (slots_.empty() || slots_[size_t(slot)].Index < 0) {
            QString text = decode(bytes, size);
            if (!WorthCollecting())
                return KeepAsLast(bytes, size, std::move(text));
            slot = Add(slot, hash, bytes, size, std::move(text));
        } else {
            ++reused_;
        }
        const Entry& known = entries_[size_t(slots_[size_t(slot)].Index)];
        lastKey_ = keys_.data() + known.KeyAt;
        lastKeySize_ = known.KeySize;
        lastText_ = &known.Text;
        return known.Text;
    }

    // False once the column's texts have proved too seldom repeated to be looked up.
    bool LooksUp() const { return lookingUp_; }

private:
    static constexpr qsizetype kMostTexts = 8192;
    // After this many distinct texts a column whose texts came back fewer times than that
    // (a voucher's id, a line's own comment) drops its table and only shares a text with the
    // cell above: looking the others up would cost more than it saves.
    static constexpr qsizetype kTrialTexts = 1024;

    struct Entry {
        quint64 Hash;
        qsizetype KeyAt;  // in keys_
        qsizetype KeySize;
        QString Text;
    };
    // An open-addressed table of entry numbers with a part of each hash, so a probe seldom
    // looks at an entry that does not match.
    struct Slot {
        quint32 Tag;
        qint32 Index;  // -1 when free
    };

    // Eight bytes at a time through a multiply and a fold: cells are short, and a column's
    // texts differ in their last bytes as often as in their first ones.
    static quint64 HashOf(const char* bytes, qsizetype size)
    {
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(size);
        for (; size >= 8; bytes += 8, size -= 8) {
            quint64 word;
            std::memcpy(&word, bytes, 8);
            h = Mix(h ^ word);
        }
        if (size > 0) {
            quint64 word = 0;
            std::memcpy(&word, bytes, size_t(size));
            h = Mix(h ^ word);
        }
        return h;
    }
    static quint64 Mix(quint64 x)
    {
        x *= 0xBF58476D1CE4E5B9ull;
        return x ^ (x >> 31);
    }
    static quint32 TagOf(quint64 hash) { return quint32(hash >> 32); }

    // The slot that holds this key, or the free slot where it would go (0 while there is no
    // table yet).
    qsizetype Find(quint64 hash, const char* bytes, qsizetype size) const
    {
        if (slots_.empty())
            return 0;
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.Index < 0)
                return qsizetype(i);
            if (s.Tag != TagOf(hash))
                continue;
            const Entry& e = entries_[size_t(s.Index)];
            if (e.KeySize == size && std::memcmp(keys_.data() + e.KeyAt, bytes, size_t(size)) == 0)
                return qsizetype(i);
        }
    }

    qsizetype Add(qsizetype slot, quint64 hash, const char* bytes, qsizetype size, QString text)
    {
        // At most half full, so probes stay short and a free slot always ends them.
        if (qsizetype(entries_.size() + 1) * 2 > qsizetype(slots_.size())) {
            Rehash(std::max<size_t>(64, slots_.size() * 2));
            slot = Find(hash, bytes, size);
        }
        // Keys are appended to one buffer; entries point at them by offset, which survives its
        // growth. lastKey_ is taken again after this call.
        entries_.push_back({hash, qsizetype(keys_.size()), size, std::move(text)});
        keys_.append(bytes, size_t(size));
        slots_[size_t(slot)] = {TagOf(hash), qint32(entries_.size() - 1)};
        return slot;
    }

    void Rehash(size_t capacity)
    {
        slots_.assign(capacity, Slot{0, -1});
        const size_t mask = capacity - 1;
        for (size_t n = 0; n < entries_.size(); ++n) {
            size_t i = size_t(entries_[n].Hash) & mask;
            while (slots_[i].Index >= 0)
                i = (i + 1) & mask;
            slots_[i] = {TagOf(entries_[n].Hash), qint32(n)};
        }
    }

    // Whether a new text goes into the table. A full table is still looked in.
    bool WorthCollecting()
    {
        const qsizetype distinct = qsizetype(entries_.size());
        if (distinct >= kTrialTexts && reused_ < distinct) {
            lookingUp_ = false;
            lastText_ = nullptr;
            entries_ = {};
            slots_ = {};
            keys_ = {};
            return false;
        }
        return distinct < kMostTexts;
    }

    // Remembers a text kept out of the table as the one the next cell is compared with; the key's
    // buffer is reused, so this costs no allocation once it is large enough.
    const QString& KeepAsLast(const char* bytes, qsizetype size, QString text)
    {
        spillKey_.assign(bytes, size_t(size));
        spillText_ = std::move(text);
        lastKey_ = spillKey_.data();
        lastKeySize_ = size;
        lastText_ = &spillText_;
        return spillText_;
    }

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
    std::string keys_;
    qsizetype reused_ = 0;
    bool lookingUp_ = true;
    std::string spillKey_;
    QString spillText_;
    const char* lastKey_ = nullptr;
    qsizetype lastKeySize_ = 0;
    const QString* lastText_ = nullptr;
};
