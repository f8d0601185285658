#pragma once
// One string per distinct text of a column while a result set is read: a voucher's header repeats
// on each of its lines and an account's name on each of its entries, so a list of many rows
// holds a few thousand texts instead of a million copies, and reading, sending and freeing it
// costs that much less.

#include <QString>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class TSharedTexts {
public:
    TSharedTexts() = default;
    // It points into its own table, so it is not copied.
    TSharedTexts(const TSharedTexts&) = delete;
    TSharedTexts& operator=(const TSharedTexts&) = delete;

    // The text whose encoded form is `bytes`; `decode` makes it from them the first time. The
    // reference holds until the next call, so a cell copies it without another count taken.
    template <typename Decode>
    const QString& Get(const char* bytes, qsizetype size, Decode decode)
    {
        // The text of the cell above comes first: most repeated texts repeat down the column.
        if (lastKey_ && qsizetype(lastKey_->size()) == size && std::memcmp(lastKey_->data(), bytes, size_t(size)) == 0)
            return *lastText_;
        if (!lookingUp_)
            return KeepAsLast(bytes, size, decode(bytes, size));
        const std::string_view key(bytes, size_t(size));
        auto known = texts_.find(key);
        if (known != texts_.end()) {
            ++reused_;
        } else {
            QString text = decode(bytes, size);
            if (!WorthCollecting())
                return KeepAsLast(bytes, size, std::move(text));
            known = texts_.emplace(std::string(key), std::move(text)).first;
        }
        // The table's entries do not move when it grows.
        lastKey_ = &known->first;
        lastText_ = &known->second;
        return *lastText_;
    }

private:
    static constexpr qsizetype kMostTexts = 8192;
    // After this many distinct texts a column whose texts came back fewer times than that
    // (a voucher's id, a line's own comment) drops its table and only shares a text with the
    // cell above: looking the others up would cost more than it saves.
    static constexpr qsizetype kTrialTexts = 1024;

    // Whether a new text goes into the table. A full table is still looked in.
    bool WorthCollecting()
    {
        const qsizetype distinct = texts_.size();
        if (distinct >= kTrialTexts && reused_ < distinct) {
            lookingUp_ = false;
            texts_.clear();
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
        lastKey_ = &spillKey_;
        lastText_ = &spillText_;
        return spillText_;
    }

    // Looked up by the bytes as they lie, without a key made for each cell.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::unordered_map<std::string, QString, KeyHash, std::equal_to<>> texts_;
    qsizetype reused_ = 0;
    bool lookingUp_ = true;
    std::string spillKey_;
    QString spillText_;
    const std::string* lastKey_ = nullptr;
    const QString* lastText_ = nullptr;
};
