/*
 * Reads and edits an INI file while keeping its comments, blank lines and order. The file is held
 * as a list of lines, and Parse builds an index of sections and entries that point into that list
 * by line number. Each public operation first goes through Refresh, which reloads when the file's
 * stamp has changed, so even const reads may rebuild both. Edits change the lines, then call Parse
 * to renew the index and Save to replace the file. Names are compared without regard to case, and
 * where a section name repeats, lookups use the first one.
 */
#include "platform/IniFile.h"

#include "platform/Gbk.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

// Strips one pair of equal quotes. The size check keeps a value that is a single quote character
// from counting as its own pair.
QString Unquoted(const QString& value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

}  // namespace

// Nothing is read here; the first operation that calls Refresh does that.
TIniFile::TIniFile(const QString& fileName) : fileName_(fileName)
{
}

// Device and inode are part of the stamp so that a file replaced by another one is noticed even if
// size and time agree. A file that cannot be examined counts as missing.
TIniFile::Stamp TIniFile::CurrentStamp() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName_).constData(), &st) != 0)
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void TIniFile::Refresh() const
{
    const Stamp now = CurrentStamp();
    // A negative size in the held stamp forces a load even when the two stamps are equal.
    if (now == stamp_ && stamp_.size >= 0)
        return;
    // The stamp is taken before the read, so a change that lands during the read still differs
    // from it and causes another load next time.
    stamp_ = now;
    Load();
}

// A missing or unreadable file leaves no lines, so reads fall back to their defaults.
void TIniFile::Load() const
{
    lines_.clear();
    QFile file(fileName_);
    if (stamp_.exists && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        QList<QByteArray> raw = bytes.split('\n');
        // The line break that ends the file yields one empty piece; kept, it would add a blank
        // line at each Save.
        if (!raw.isEmpty() && raw.back().isEmpty())
            raw.removeLast();
        lines_.reserve(raw.size());
        for (QByteArray& line : raw) {
            if (line.endsWith('\r'))
                line.chop(1);
            // The original bytes stay beside the decoded text, so Save writes untouched lines back
            // unchanged even where decoding produced U+FFFD.
            lines_.append({line, FromGbk(line)});
        }
    }
    Parse();
}

// Must run after every change to lines_, since entries and sections hold line numbers. Lines
// before the first header, comments and lines without "=" get no entry but remain in lines_.
void TIniFile::Parse() const
{
    sections_.clear();
    for (int i = 0; i < lines_.size(); ++i) {
        const QString t = lines_[i].text.trimmed();
        if (t.startsWith(u'[')) {
            if (!sections_.isEmpty())
                sections_.back().end = i;
            // Text after the bracket is ignored; without a closing bracket the name runs to the
            // end of the line.
            const qsizetype close = t.indexOf(u']');
            const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
            // The end is exclusive and stays at the end of the file unless a later header moves it
            // up.
            sections_.append({name, i, int(lines_.size()), {}});
            continue;
        }
        if (sections_.isEmpty() || t.startsWith(u';'))
            continue;
        // Only the first "=" splits, so "a = b=c" gives key "a" and value "b=c".
        const qsizetype eq = t.indexOf(u'=');
        if (eq < 0)
            continue;
        sections_.back().entries.append(
            {t.left(eq).trimmed(), Unquoted(t.mid(eq + 1).trimmed()), i});
    }
}

// Every line goes out with CR LF, whatever ending it was read with. QSaveFile replaces the target
// only on commit, so a failed write leaves the old file in place and throws.
void TIniFile::Save()
{
    QByteArray bytes;
    for (const Line& line : std::as_const(lines_)) {
        bytes += line.raw;
        bytes += "\r\n";
    }
    QSaveFile file(fileName_);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.commit();
    if (!written) {
        stamp_ = {};  // what we hold is not what the disk holds: read it again next time
        throw EIniFileException(
            QStringLiteral("Unable to write to %1: %2").arg(fileName_, file.errorString()).toStdString());
    }
    // The commit puts a new file in place, so its stamp is taken afterwards; otherwise the next
    // Refresh would reload our own write.
    stamp_ = CurrentStamp();
}

// The pointer refers into sections_ and is valid only until the next Parse.
const TIniFile::Section* TIniFile::FindSection(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (const Section& s : std::as_const(sections_)) {
        if (SameName(s.name, wanted))
            return &s;
    }
    return nullptr;
}

const TIniFile::Entry* TIniFile::FindEntry(const QString& section, const QString& ident) const
{
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    const QString wanted = ident.trimmed();
    for (const Entry& e : s->entries) {
        if (SameName(e.key, wanted))
            return &e;
    }
    return nullptr;
}

// Returns the index below the new line, so a caller can insert the next one there. The index in
// sections_ is stale until Parse runs.
int TIniFile::InsertLine(int at, const QString& text)
{
    lines_.insert(at, {ToGbk(text), text});
    return at + 1;
}

void TIniFile::RemoveLines(QList<int> lines)
{
    std::sort(lines.begin(), lines.end(), std::greater<int>());
    for (int line : lines)
        lines_.removeAt(line);
}

QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& defaultValue) const
{
    Refresh();
    const Entry* e = FindEntry(section, ident);
    return e ? e->value : defaultValue;
}

// Refuses names that Parse would read back differently, before anything is changed. An existing
// key has its first entry replaced; otherwise the key, and if needed the section, is added.
void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString key = ident.trimmed();
    const QString where = QStringLiteral("%1 [%2] %3").arg(fileName_, sectionName, key);
    if (HasLineBreak(sectionName) || sectionName.contains(u']'))
        throw EIniFileException(("Invalid section name in " + where).toStdString());
    if (key.isEmpty() || HasLineBreak(key) || key.contains(u'=') || key.startsWith(u'[') ||
        key.startsWith(u';'))
        throw EIniFileException(("Invalid key name in " + where).toStdString());
    if (HasLineBreak(value))
        throw EIniFileException(("A value with a line break cannot be written to " + where).toStdString());

    Refresh();
    if (const Entry* e = FindEntry(sectionName, key)) {
        const QString text = e->key + u'=' + value;  // the key keeps the spelling the file has
        lines_[e->line] = {ToGbk(text), text};
    } else if (const Section* s = FindSection(sectionName)) {
        // Steps back over trailing blank lines so the key joins the section's text. With the
        // header at 3, keys at 4 and 5, a blank at 6 and end 7, it goes in at 6.
        int at = s->end;
        while (at - 1 > s->header && IsBlank(lines_[at - 1].text))
            --at;
        InsertLine(at, key + u'=' + value);
    } else {
        const int at = InsertLine(int(lines_.size()), u'[' + sectionName + u']');
        InsertLine(at, key + u'=' + value);
    }
    Parse();
    Save();
}

// Accepts decimal, or hexadecimal after "$" or "0x"; "$1F" is 31. Hex is read as unsigned, so
// "$FFFFFFFF" gives -1. Missing, empty, malformed or overflowing text gives the default.
int TIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    const QString s = ReadString(section, ident, QString());
    bool ok = false;
    int value = 0;
    if (s.startsWith(u'$'))
        value = int(s.mid(1).toUInt(&ok, 16));
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = int(s.mid(2).toUInt(&ok, 16));
    else
        value = s.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

// Any nonzero integer is true; words such as "true" are not integers and give the default.
bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// The C locale keeps the decimal point the same whatever the system's locale.
double TIniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue) const
{
    bool ok = false;
    const double value = QLocale::c().toDouble(ReadString(section, ident, QString()), &ok);
    return ok ? value : defaultValue;
}

// A key that repeats is listed once, in the spelling of its first entry.
QStringList TIniFile::ReadSection(const QString& section) const
{
    Refresh();
    QStringList keys;
    if (const Section* s = FindSection(section)) {
        QSet<QString> seen;
        for (const Entry& e : s->entries) {
            const QString folded = e.key.toCaseFolded();
            if (!seen.contains(folded)) {
                seen.insert(folded);
                keys.append(e.key);
            }
        }
    }
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    Refresh();
    QStringList names;
    QSet<QString> seen;
    for (const Section& s : std::as_const(sections_)) {
        const QString folded = s.name.toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            names.append(s.name);
        }
    }
    return names;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    QStringList values;
    // ReadSection has just refreshed the index and nothing reloads it in between, so FindEntry
    // finds each key.
    for (const QString& key : ReadSection(section))
        values.append(key + u'=' + FindEntry(section, key)->value);
    return values;
}

// Removes every section of that name, from header to end, with the comments and blank lines
// inside. When none matches, the file is not written.
void TIniFile::EraseSection(const QString& section)
{
    Refresh();
    QList<int> lines;
    const QString wanted = section.trimmed();
    for (const Section& s : std::as_const(sections_)) {
        if (SameName(s.name, wanted)) {
            for (int i = s.header; i < s.end; ++i)
                lines.append(i);
        }
    }
    if (lines.isEmpty())
        return;
    RemoveLines(lines);
    Parse();
    Save();
}

// Removes all repeats of the key, but only within the first section of that name.
void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    Refresh();
    const Section* s = FindSection(section);
    if (!s)
        return;
    QList<int> lines;
    const QString wanted = ident.trimmed();
    for (const Entry& e : s->entries) {
        if (SameName(e.key, wanted))
            lines.append(e.line);
    }
    if (lines.isEmpty())
        return;
    RemoveLines(lines);
    Parse();
    Save();
}

bool TIniFile::SectionExists(const QString& section) const
{
    Refresh();
    return FindSection(section) != nullptr;
}

// A key with an empty value ("key=") exists too.
bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    Refresh();
    return FindEntry(section, ident) != nullptr;
}
