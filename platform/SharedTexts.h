#pragma once
// One string per distinct text of a column while a result set is read: a voucher's header repeats
// on each of its lines and an account's name on each of its entries, so a list of many rows
// holds a few thousand texts instead of a million copies, and reading, sending and freeing it
// costs that much less.

#include <QByteArray>
#include <QHash>
#include <QString>

class TSharedTexts {
public:
    // The text whose encoded form is `bytes`; `decode` makes it from them the first time.
    template <typename Decode>
    QString Get(const char* bytes, qsizetype size, Decode decode)
    {
        const QByteArray key = QByteArray::fromRawData(bytes, size);
        if (haveLast_ && key == last_)
            return lastText_;
        const auto known = texts_.constFind(key);
        if (known != texts_.constEnd()) {
            Remember(known.key(), known.value());
            return lastText_;
        }
        QString text = decode(bytes, size);
        QByteArray owned(bytes, size);
        // A column of mostly different texts stops being collected once it has this many.
        if (texts_.size() < kMostTexts)
            texts_.insert(owned, text);
        Remember(owned, text);
        return lastText_;
    }

private:
    static constexpr qsizetype kMostTexts = 8192;

    void Remember(const QByteArray& bytes, const QString& text)
    {
        last_ = bytes;
        lastText_ = text;
        haveLast_ = true;
    }

    QHash<QByteArray, QString> texts_;
    QByteArray last_;
    QString lastText_;
    bool haveLast_ = false;
};
