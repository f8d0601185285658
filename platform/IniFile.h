#pragma once
// Settings files in code page 936 with the Windows profile rules: section and key names match
// without regard to case, the first occurrence of a section or key wins, names and values are
// trimmed, a value in matching quotes loses them, lines that are no section and no "key=value"
// are ignored (and kept as they are when the file is rewritten).
//
// Like the Windows profile functions, every read sees the file as it is on disk now and every
// write reaches the disk at once. A write replaces the whole file atomically (temporary file +
// rename), so a crash never leaves a half-written file; it is written as GB18030, and the lines
// it does not change keep their bytes exactly (lines end in CR LF). An object belongs to one
// thread; several objects on one file, in any threads, each see the other's writes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Raised when the file cannot be written, or when a name or value would break the file's lines.
class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& ident,
                       const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& ident, const QString& value);

    // Decimal, or hexadecimal written "$1F" or "0x1F"; the default when absent or unreadable.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, int value);

    // A Boolean is stored as an integer: 0 false, anything else true; written "1" or "0".
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& ident, bool value);

    // A number with "." as decimal separator; the default when absent or unreadable.
    double ReadFloat(const QString& section, const QString& ident, double defaultValue) const;

    // The key names of a section, the section names of the file, and the section's "key=value"
    // lines, each in file order and once (first occurrence).
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    QStringList ReadSectionValues(const QString& section) const;

    // Removes every section of that name with all its lines.
    void EraseSection(const QString& section);
    // Removes the key (every line of it) from the section.
    void DeleteKey(const QString& section, const QString& ident);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

    // Every write is on disk when it returns, so there is nothing left to flush here.
    void UpdateFile() {}

private:
    struct Line {
        QByteArray raw;  // the bytes as read (or as they will be written)
        QString text;
    };
    struct Entry {
        QString key;
        QString value;
        int line;
    };
    struct Section {
        QString name;
        int header;  // line of "[name]"
        int end;     // one past its last line
        QList<Entry> entries;
    };
    struct Stamp {
        bool exists = false;
        quint64 device = 0, inode = 0;
        qint64 size = -1, mtimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    void Refresh() const;
    void Load() const;
    void Parse() const;
    void Save();
    Stamp CurrentStamp() const;

    const Section* FindSection(const QString& name) const;
    const Entry* FindEntry(const QString& section, const QString& ident) const;
    int InsertLine(int at, const QString& text);
    void RemoveLines(QList<int> lines);

    QString fileName_;
    mutable Stamp stamp_;
    mutable QList<Line> lines_;
    mutable QList<Section> sections_;
};
