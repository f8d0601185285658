#pragma once
// One string per distinct text of a column while a result set is read: a voucher's header repeats
// on each of its lines and an account's name on each of its entries, so a list of many rows
// holds a few thousand texts instead of a million copies, and reading, sending and freeing it
// costs that much less.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstring>

class TSharedTexts {
public:
    TSharedTexts() = default;
    // It points into its own table, so it is not copied.
    TSharedTexts(const TSharedTexts&) = delete;
    TSharedTexts& operator=(const TSharedTexts&) = delete;

    // The text whose encoded form is `bytes`; `decode` makes it from them the first time.
    template <typename Decode>
    QString Get(const char* bytes, qsizetype size, Decode decode)
    {
        // The text of the cell above comes first: most repeated texts repeat down the column.
        if (lastKey_ && lastKey_->size() == size && std::memcmp(lastKey_->constData(), bytes, size_t(size)) == 0)
            return *lastText_;
        const QByteArray key = QByteArray::fromRawData(bytes, size);
        auto known = texts_.find(key);
        if (known == texts_.end()) {
            QString text = decode(bytes, size);
            // A column of mostly different texts stops being collected once it has this many.
            if (texts_.size() >= kMostTexts) {
                spillKey_ = QByteArray(bytes, size);
                spillText_ = text;
                lastKey_ = &spillKey_;
                lastText_ = &spillText_;
                return text;
            }
            known = texts_.insert(QByteArray(bytes, size), text);
        }
        // Pointers into the table stay valid until the next insertion, which sets them anew.
        lastKey_ = &known.key();
        lastText_ = &known.value();
        return *lastText_;
    }

private:
    static constexpr qsizetype kMostTexts = 8192;

    QHash<QByteArray, QString> texts_;
    QByteArray spillKey_;
    QString spillText_;
    const QByteArray* lastKey_ = nullptr;
    const QString* lastText_ = nullptr;
};
