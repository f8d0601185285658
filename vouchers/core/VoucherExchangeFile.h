#pragma once
// The voucher exchange file: comma-separated text in code page 936, one voucher line per line,
// under an information line that is an export header or, once imported, an import marker. The
// wizard's export writes it with these functions and its import reads it with them, so that both
// directions agree on every field.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The two variants: the system's own (version word "V2005", mapping type "2") and the V800
// interface (version word "V800", mapping type "1").
enum class TExchangeFormat { Own, V800 };

QString ExchangeVersionWord(TExchangeFormat format);
// The mapping type of the format, also the wizard's format code: "2" own, "1" V800.
QString ExchangeFormatCode(TExchangeFormat format);

// The name an export gives its file, in the given folder, stamped with the moment of writing.
QString ExchangeFileName(TExchangeFormat format, const QString& folder, const QDateTime& writtenAt);

// Line 1 of an exported file: "凭证输出", the version word, "", the company name, the start year.
QString ExchangeHeaderLine(TExchangeFormat format, const QString& companyName, const QString& startYear);

// What an import leaves in line 1 so that the next import of the file knows its history.
struct TExchangeMarker {
    TExchangeFormat format = TExchangeFormat::Own;
    QString startYear;    // the importing books' start year
    QString operatorName; // who imported
    int importCount = 1;  // imports of this file so far, this one included
    QDateTime importedAt;
};
QString ExchangeMarkerLine(const TExchangeMarker& marker);

// What line 1 of a file says.
struct TExchangeInfo {
    TExchangeFormat format = TExchangeFormat::Own;
    QString text;        // the information shown to the operator
    int importCount = 0; // earlier imports; 0 for a file never imported or an unreadable count
};
TExchangeInfo ReadExchangeInfoLine(const QString& line);

// One voucher line of the file, fields 1 to 20 (21 to 26 are always empty).
struct TExchangeLine {
    QString date;        // "YYYY-MM-DD"
    QString voucherType; // the type word
    QString voucherNumber;
    QString attachments;
    QString summary;
    QString accountCode;
    QString debit;  // number texts: "." as decimal point, no separators
    QString credit;
    QString maker;
    QString department;
    QString employee;
    QString supplier;
    QString customer;
    QString quantity;
    int lineNumber = 0; // where the reader found it, counting line 1 as 1

    bool operator==(const TExchangeLine& other) const;
};

// The 26 fields of the line joined by commas. The format has no way to quote a comma, so a comma
// or line break inside a field is written as "，" or a blank rather than shift the fields after it.
QString ExchangeLineText(const TExchangeLine& line);

// A whole file: header, voucher lines, each ended by CR LF, and one empty line at the end.
QByteArray WriteExchangeFile(const QString& headerLine, const QList<TExchangeLine>& lines);

// A line the reader could not take, with the reason.
struct TExchangeProblem {
    int lineNumber = 0;
    QString reason;
};

struct TExchangeReadResult {
    QString refusal; // non-empty when the file as a whole cannot be read; nothing else is then set
    TExchangeInfo info;
    QList<TExchangeLine> lines;       // the sound voucher lines, in file order
    QList<TExchangeProblem> problems; // every other line that has a voucher number
};

// Reads a file. Lines without a voucher number are skipped; a line with too few fields, a field
// too long for the books, bytes that are no code page 936 text, a date or number that does not
// read, is reported and left out, so that a caller never stores half a voucher unknowingly.
TExchangeReadResult ReadExchangeFile(const QByteArray& bytes);

// The file with line 1 replaced by the marker, every other byte as it was.
QByteArray WithExchangeMarker(const QByteArray& bytes, const TExchangeMarker& marker);

// The account mapping of one format: own account codes against the codes another set of books
// uses in its files. Looked up from file to books on import and from books to file on export.
struct TExchangeMapping {
    QString ownCode;
    QString fileCode;
};
class TExchangeAccountMap {
public:
    explicit TExchangeAccountMap(QList<TExchangeMapping> mappings = {});
    // The own code for a code read from a file: the first mapping of that file code, else the
    // code unchanged.
    QString OwnCodeFor(const QString& fileCode) const;
    // The code to write for an own account: the first mapping of that own code, else unchanged.
    QString FileCodeFor(const QString& ownCode) const;

private:
    QList<TExchangeMapping> Mappings;
};
