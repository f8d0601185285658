#pragma once
// A small Excel 97-2003 workbook written for tests: one compound document holding the stream
// "Workbook" with a global part (code page, sheet list, shared strings) and one sheet whose
// cells are all shared strings (blank cells are not written), the first row being the headers.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace XlsWorkbook {

inline void Put16(QByteArray& out, quint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    out.append(b, 2);
}
inline void Put32(QByteArray& out, quint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    out.append(b, 4);
}

inline QByteArray Record(quint16 type, const QByteArray& body)
{
    QByteArray out;
    Put16(out, type);
    Put16(out, quint16(body.size()));
    return out + body;
}

inline QByteArray Bof(quint16 kind)
{
    QByteArray body;
    Put16(body, 0x0600);
    Put16(body, kind);
    Put16(body, 0x0DBB);
    Put16(body, 0x07CC);
    Put32(body, 0);
    Put32(body, 0x06);
    return Record(0x0809, body);
}

inline QByteArray UnicodeText(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        Put16(out, c.unicode());
    return out;
}

// The stream "Workbook" of a sheet named sheetName holding the rows (row 0 the headers).
inline QByteArray WorkbookStream(const QString& sheetName, const QList<QStringList>& rows)
{
    QStringList strings;
    int columns = 0;
    for (const QStringList& row : rows) {
        columns = std::max(columns, int(row.size()));
        for (const QString& cell : row)
            if (!cell.isEmpty() && !strings.contains(cell))
                strings.append(cell);
    }
    QByteArray codePage;
    Put16(codePage, 1200);
    QByteArray sst;
    Put32(sst, quint32(strings.size()));
    Put32(sst, quint32(strings.size()));
    for (const QString& s : strings) {
        Put16(sst, quint16(s.size()));
        sst.append(char(0x01));
        sst += UnicodeText(s);
    }
    const auto boundSheet = [&](quint32 offset) {
        QByteArray body;
        Put32(body, offset);
        Put16(body, 0);
        body.append(char(sheetName.size()));
        body.append(char(0x01));
        body += UnicodeText(sheetName);
        return Record(0x0085, body);
    };
    const QByteArray before = Bof(0x0005) + Record(0x0042, codePage);
    const QByteArray after = Record(0x00FC, sst) + Record(0x000A, {});
    const quint32 sheetOffset = quint32(before.size() + boundSheet(0).size() + after.size());
    QByteArray stream = before + boundSheet(sheetOffset) + after;

    QByteArray dimension;
    Put32(dimension, 0);
    Put32(dimension, quint32(rows.size()));
    Put16(dimension, 0);
    Put16(dimension, quint16(columns));
    Put16(dimension, 0);
    stream += Bof(0x0010) + Record(0x0200, dimension);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty())
                continue;  // a blank cell has no record
            QByteArray cell;
            Put16(cell, quint16(r));
            Put16(cell, quint16(c));
            Put16(cell, 0);
            Put32(cell, quint32(strings.indexOf(rows[r][c])));
            stream += Record(0x00FD, cell);
        }
    return stream + Record(0x000A, {});
}

// The compound document around the stream: sector 0 the allocation table, sector 1 the
// directory, then the stream, kept at 4096 bytes or more so that it lives in normal sectors.
inline QByteArray Workbook(const QString& sheetName, const QList<QStringList>& rows)
{
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    QByteArray stream = WorkbookStream(sheetName, rows);
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const int streamSectors = int((stream.size() + 511) / 512);
    stream.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));

    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    Put16(header, 0x003E);
    Put16(header, 0x0003);
    Put16(header, 0xFFFE);
    Put16(header, 9);
    Put16(header, 6);
    header.append(QByteArray(6, '\0'));
    Put32(header, 0);     // directory sectors (none counted in version 3)
    Put32(header, 1);     // allocation table sectors
    Put32(header, 1);     // first directory sector
    Put32(header, 0);
    Put32(header, 4096);  // mini stream cutoff
    Put32(header, kEnd);  // no mini allocation table
    Put32(header, 0);
    Put32(header, kEnd);  // no further allocation-table list
    Put32(header, 0);
    Put32(header, 0);     // the allocation table is sector 0
    for (int i = 1; i < 109; ++i)
        Put32(header, kFree);

    QByteArray fat;
    Put32(fat, kFatSector);
    Put32(fat, kEnd);
    for (int s = 0; s < streamSectors; ++s)
        Put32(fat, s + 1 < streamSectors ? quint32(s + 3) : kEnd);
    while (fat.size() < 512)
        Put32(fat, kFree);

    const auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e = UnicodeText(name);
        Put16(e, 0);
        const int nameBytes = int(e.size());
        e.append(QByteArray(64 - e.size(), '\0'));
        Put16(e, quint16(name.isEmpty() ? 0 : nameBytes));
        e.append(char(type));
        e.append(char(1));
        Put32(e, 0xFFFFFFFF);
        Put32(e, 0xFFFFFFFF);
        Put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        Put32(e, start);
        Put32(e, size);
        Put32(e, 0);
        return e;
    };
    QByteArray directory = entry("Root Entry", 5, 1, kEnd, 0)
                           + entry("Workbook", 2, 0xFFFFFFFF, 2, quint32(stream.size()))
                           + entry(QString(), 0, 0xFFFFFFFF, 0, 0) + entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    return header + fat + directory + stream;
}

}  // namespace XlsWorkbook
