#pragma once
// The records the selectors hand back.
#include <QString>
#include <QVector>

struct TAccBaseRecord {
    QString CodeName;  // at most 30 bytes
    QString LongName;  // at most 100 bytes
    QString SelfID;    // at most 50 bytes
    qint32 prepPrice = 0;
    qint32 IndexID = 0;
    qint32 NodeSum = 0;

    // The three texts cut to their byte lengths.
    void SetTexts(const QString& code, const QString& name, const QString& selfId);
};

using TAccBaseArray = QVector<TAccBaseRecord>;
