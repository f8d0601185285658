#include "server/sql/SqlServerFunctions.h"

#include "server/schema/Schema.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QMutex>
#include <sqlite3.h>

#include <cmath>
#include <list>
#include <memory>

namespace {

// --- values -----------------------------------------------------------------------------------

QString TextOf(sqlite3_value* v)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

// A value as the client's dialect turns it into text.
QString DisplayText(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return SqlNumberText(sqlite3_value_double(v));
    return TextOf(v);
}

bool IsNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

void ResultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void ResultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

QVariant VariantOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(TextOf(v));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

void ResultVariant(sqlite3_context* ctx, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_result_int(ctx, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_result_int64(ctx, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        ResultText(ctx, value.toString());
    }
}

QString RightTrimmed(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    text.truncate(end);
    return text;
}

// --- text functions ---------------------------------------------------------------------------

void LenFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, RightTrimmed(DisplayText(argv[0])).size());
}

// LEFT and RIGHT: a negative length is an error in the client's dialect.
bool TakeLength(sqlite3_context* ctx, sqlite3_value** argv, qsizetype& length)
{
    if (IsNull(argv[0]) || IsNull(argv[1])) {
        sqlite3_result_null(ctx);
        return false;
    }
    length = sqlite3_value_int64(argv[1]);
    if (length < 0) {
        sqlite3_result_error(ctx, "Invalid length parameter passed to the LEFT or RIGHT function.", -1);
        return false;
    }
    return true;
}

void LeftFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qsizetype length = 0;
    if (TakeLength(ctx, argv, length))
        ResultText(ctx, DisplayText(argv[0]).left(length));
}

void RightFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qsizetype length = 0;
    if (TakeLength(ctx, argv, length))
        ResultText(ctx, DisplayText(argv[0]).right(length));
}

void GetDateFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    ResultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

// CHARINDEX(find, text [, start]): 1-based position of find in text, 0 when absent.
void CharIndexFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]) || (argc > 2 && IsNull(argv[2])))
        return sqlite3_result_null(ctx);
    const QString find = DisplayText(argv[0]);
    const QString text = DisplayText(argv[1]);
    const qsizetype start = argc > 2 ? qMax<qint64>(1, sqlite3_value_int64(argv[2])) : 1;
    if (find.isEmpty())
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int64(ctx, text.indexOf(find, start - 1, Qt::CaseInsensitive) + 1);
}

void IsNumericFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_int(ctx, 1);
    if (type != SQLITE_TEXT)
        return sqlite3_result_int(ctx, 0);
    bool ok = false;
    const QString text = TextOf(argv[0]).trimmed();
    text.toDouble(&ok);
    sqlite3_result_int(ctx, ok && !text.isEmpty() ? 1 : 0);
}

// --- + and conversions ------------------------------------------------------------------------

bool NumberOf(sqlite3_value* v, sqlite3_int64& whole, double& real, bool& isReal)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        whole = sqlite3_value_int64(v);
        isReal = false;
        return true;
    case SQLITE_FLOAT:
        real = sqlite3_value_double(v);
        isReal = true;
        return true;
    default: {
        const QString text = TextOf(v).trimmed();
        bool ok = false;
        whole = text.toLongLong(&ok);
        if (ok) {
            isReal = false;
            return true;
        }
        real = text.toDouble(&ok);
        isReal = true;
        return ok;
    }
    }
}

// a + b of the client's dialect: two texts are joined, anything else is added as numbers.
void PlusFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    const auto isText = [](sqlite3_value* v) {
        return sqlite3_value_type(v) == SQLITE_TEXT || sqlite3_value_type(v) == SQLITE_BLOB;
    };
    if (isText(argv[0]) && isText(argv[1]))
        return ResultText(ctx, TextOf(argv[0]) + TextOf(argv[1]));
    sqlite3_int64 wholes[2] = {0, 0};
    double reals[2] = {0, 0};
    bool isReal[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        if (!NumberOf(argv[i], wholes[i], reals[i], isReal[i]))
            return ResultError(ctx, QStringLiteral("Conversion failed when converting the value '%1' to a number.")
                                        .arg(TextOf(argv[i])));
    }
    sqlite3_int64 sum = 0;
    if (!isReal[0] && !isReal[1] && !__builtin_add_overflow(wholes[0], wholes[1], &sum))
        return sqlite3_result_int64(ctx, sum);
    const double a = isReal[0] ? reals[0] : double(wholes[0]);
    const double b = isReal[1] ? reals[1] : double(wholes[1]);
    sqlite3_result_double(ctx, a + b);
}

// sqlsrv_text(value, length, fixed): CAST/CONVERT to a character type. length -1 = unbounded;
// fixed pads with blanks to the length (char, nchar).
void TextFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    QString text = DisplayText(argv[0]);
    const qsizetype length = sqlite3_value_int64(argv[1]);
    if (length >= 0) {
        text.truncate(length);
        if (sqlite3_value_int(argv[2]) != 0)
            text = text.leftJustified(length, u' ');
    }
    ResultText(ctx, text);
}

// sqlsrv_round(value, scale): CAST to decimal(p, s) and money, rounding the decimal form the value
// was written in (2.675 gives 2.68).
void RoundFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_int64 whole = 0;
    double real = 0;
    bool isReal = false;
    if (!NumberOf(argv[0], whole, real, isReal))
        return ResultError(ctx, QStringLiteral("Error converting '%1' to a number.").arg(TextOf(argv[0])));
    sqlite3_result_double(ctx, RoundToDecimals(isReal ? real : double(whole), sqlite3_value_int(argv[1])));
}

// --- LIKE -------------------------------------------------------------------------------------

struct PatternElement {
    enum Kind { AnyRun, AnyOne, Literal, Set } ElementKind = Literal;
    QChar Char;
    bool Negated = false;
    QList<std::pair<QChar, QChar>> Ranges;
};

using Pattern = std::vector<PatternElement>;

QChar Folded(QChar c)
{
    return c.toCaseFolded();
}

// A [set] starting at i (the "["); returns false when it is not closed (then "[" is literal).
bool ParseSet(const QString& p, qsizetype& i, PatternElement& element)
{
    qsizetype j = i + 1;
    element.ElementKind = PatternElement::Set;
    if (j < p.size() && p[j] == u'^') {
        element.Negated = true;
        ++j;
    }
    bool first = true;
    while (j < p.size() && (p[j] != u']' || first)) {
        const QChar low = Folded(p[j]);
        if (j + 2 < p.size() && p[j + 1] == u'-' && p[j + 2] != u']') {
            element.Ranges << std::pair{low, Folded(p[j + 2])};
            j += 3;
        } else {
            element.Ranges << std::pair{low, low};
            ++j;
        }
        first = false;
    }
    if (j >= p.size())
        return false;
    i = j + 1;
    return true;
}

Pattern CompilePattern(const QString& p, QChar escape)
{
    Pattern pattern;
    qsizetype i = 0;
    while (i < p.size()) {
        PatternElement e;
        const QChar c = p[i];
        if (!escape.isNull() && c == escape && i + 1 < p.size()) {
            e.Char = Folded(p[i + 1]);
            i += 2;
        } else if (c == u'%') {
            e.ElementKind = PatternElement::AnyRun;
            ++i;
        } else if (c == u'_') {
            e.ElementKind = PatternElement::AnyOne;
            ++i;
        } else if (c == u'[' && ParseSet(p, i, e)) {
        } else {
            e = PatternElement();
            e.Char = Folded(c);
            ++i;
        }
        pattern.push_back(e);
    }
    return pattern;
}

bool MatchesOne(const PatternElement& e, QChar c)
{
    switch (e.ElementKind) {
    case PatternElement::AnyOne:
        return true;
    case PatternElement::Literal:
        return e.Char == c;
    case PatternElement::Set: {
        bool inside = false;
        for (const auto& [low, high] : e.Ranges)
            inside = inside || (c >= low && c <= high);
        return inside != e.Negated;
    }
    default:
        return false;
    }
}

bool MatchPattern(const Pattern& pattern, const QString& text)
{
    size_t p = 0;
    qsizetype s = 0;
    size_t starP = std::string::npos;
    qsizetype starS = 0;
    while (s < text.size()) {
        if (p < pattern.size() && pattern[p].ElementKind == PatternElement::AnyRun) {
            starP = p++;
            starS = s;
        } else if (p < pattern.size() && MatchesOne(pattern[p], Folded(text[s]))) {
            ++p;
            ++s;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].ElementKind == PatternElement::AnyRun)
        ++p;
    return p == pattern.size();
}

// like(pattern, text [, escape]): what "text LIKE pattern [ESCAPE escape]" calls.
void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]) || (argc > 2 && IsNull(argv[2])))
        return sqlite3_result_null(ctx);
    QChar escape;
    if (argc > 2) {
        const QString e = TextOf(argv[2]);
        if (e.size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e[0];
    }
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        pattern = new Pattern(CompilePattern(DisplayText(argv[0]), escape));
        sqlite3_set_auxdata(ctx, 0, pattern, [](void* p) { delete static_cast<Pattern*>(p); });
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern)
            return sqlite3_result_error_nomem(ctx);
    }
    sqlite3_result_int(ctx, MatchPattern(*pattern, DisplayText(argv[1])) ? 1 : 0);
}

// --- sysobjects -------------------------------------------------------------------------------

QString QuoteSchema(const char* schema)
{
    return u'"' + QString::fromUtf8(schema).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The type of the object named `name` ("table", "view", ...) in the first database of the
// connection that has one (main first), with its name as stored; empty when there is none.
std::pair<QString, QString> FindObject(sqlite3* db, const QString& name, const QString& onlySchema)
{
    for (int i = 0;; ++i) {
        const char* schema = sqlite3_db_name(db, i);
        if (!schema)
            return {};
        if (!onlySchema.isEmpty() && onlySchema.compare(QString::fromUtf8(schema), Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray sql = QStringLiteral("SELECT type, name FROM %1.sqlite_master WHERE name = ?1 COLLATE NOCASE "
                                              "AND substr(name, 1, 7) <> 'sqlite_' LIMIT 1")
                                   .arg(QuoteSchema(schema))
                                   .toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            continue;
        }
        const QByteArray key = name.toUtf8();
        sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        std::pair<QString, QString> found;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            found = {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)))};
        }
        sqlite3_finalize(stmt);
        if (!found.first.isEmpty())
            return found;
    }
}

// "[dbo].[X]", "Master.dbo.X", "X" -> the parts, brackets and quotes removed.
QStringList NameParts(const QString& name)
{
    QStringList parts;
    QString part;
    QChar close;
    for (const QChar c : name) {
        if (!close.isNull()) {
            if (c == close)
                close = QChar();
            else
                part += c;
        } else if (c == u'[') {
            close = u']';
        } else if (c == u'"') {
            close = u'"';
        } else if (c == u'.') {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

// OBJECT_ID(name [, type]): the object's id (its name in lower case, as sysobjects lists it) or
// null when the connection has no such object.
void ObjectIdFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QStringList parts = NameParts(TextOf(argv[0]).trimmed());
    const QString schema = parts.size() >= 3 ? parts.front() : QString();
    auto [type, name] = FindObject(sqlite3_context_db_handle(ctx), parts.back(), schema);
    if (type.isEmpty() && !schema.isEmpty())
        std::tie(type, name) = FindObject(sqlite3_context_db_handle(ctx), parts.back(), QString());
    if (type.isEmpty())
        return sqlite3_result_null(ctx);
    if (argc > 1 && !IsNull(argv[1])) {
        const QString wanted = TextOf(argv[1]).trimmed().toUpper();
        const bool matches = (wanted == "U" && type == "table") || (wanted == "V" && type == "view") ||
                             (wanted == "TR" && type == "trigger");
        if (!matches)
            return sqlite3_result_null(ctx);
    }
    ResultText(ctx, name.toLower());
}

void ObjectPropertyFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    const QString type = FindObject(sqlite3_context_db_handle(ctx), TextOf(argv[0]), QString()).first;
    if (type.isEmpty())
        return sqlite3_result_null(ctx);
    const QString property = TextOf(argv[1]).trimmed().toLower();
    if (property == "isusertable" || property == "istable")
        return sqlite3_result_int(ctx, type == "table");
    if (property == "isview")
        return sqlite3_result_int(ctx, type == "view");
    if (property == "istrigger")
        return sqlite3_result_int(ctx, type == "trigger");
    if (property == "isindexed" || property == "isprocedure" || property == "isscalarfunction")
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_null(ctx);
}

// --- registered functions ---------------------------------------------------------------------

struct ExtraFunction {
    QString Name;
    int ArgCount;
    SqlScalarFunction Function;
};

QMutex& ExtraMutex()
{
    static QMutex mutex;
    return mutex;
}

// A list, so that the pointers handed to SQLite stay valid while entries are added.
std::list<ExtraFunction>& ExtraFunctions()
{
    static std::list<ExtraFunction> functions;
    return functions;
}

void CallExtraFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* extra = static_cast<const ExtraFunction*>(sqlite3_user_data(ctx));
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args << VariantOf(argv[i]);
    try {
        ResultVariant(ctx, extra->Function(sqlite3_context_db_handle(ctx), args));
    } catch (const std::exception& e) {
        ResultError(ctx, QString::fromUtf8(e.what()));
    }
}

struct BuiltIn {
    const char* Name;
    int ArgCount;
    void (*Function)(sqlite3_context*, int, sqlite3_value**);
    bool Deterministic;
};

const BuiltIn kBuiltIns[] = {
    {"LEN", 1, LenFunction, true},
    {"sqlsrv_left", 2, LeftFunction, true},
    {"sqlsrv_right", 2, RightFunction, true},
    {"GETDATE", 0, GetDateFunction, false},
    {"CHARINDEX", 2, CharIndexFunction, true},
    {"CHARINDEX", 3, CharIndexFunction, true},
    {"ISNUMERIC", 1, IsNumericFunction, true},
    {"sqlsrv_plus", 2, PlusFunction, true},
    {"sqlsrv_text", 3, TextFunction, true},
    {"sqlsrv_round", 2, RoundFunction, true},
    {"like", 2, LikeFunction, true},
    {"like", 3, LikeFunction, true},
    // Constant within one statement (the schema cannot change while it runs), so SQLite may
    // evaluate it once instead of for every row of sysobjects.
    {"OBJECT_ID", 1, ObjectIdFunction, true},
    {"OBJECT_ID", 2, ObjectIdFunction, true},
    {"OBJECTPROPERTY", 2, ObjectPropertyFunction, false},
};

}  // namespace

QString SqlNumberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");  // also for -0
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

void RegisterSqlFunction(const QString& name, int argCount, SqlScalarFunction function)
{
    QMutexLocker lock(&ExtraMutex());
    for (ExtraFunction& extra : ExtraFunctions()) {
        if (extra.ArgCount == argCount && extra.Name.compare(name, Qt::CaseInsensitive) == 0) {
            extra.Function = std::move(function);
            return;
        }
    }
    ExtraFunctions().push_back({name, argCount, std::move(function)});
}

bool RegisterSqlServerFunctions(sqlite3* db)
{
    bool ok = true;
    for (const BuiltIn& f : kBuiltIns) {
        const int flags = SQLITE_UTF8 | (f.Deterministic ? SQLITE_DETERMINISTIC : 0);
        ok = sqlite3_create_function_v2(db, f.Name, f.ArgCount, flags, nullptr, f.Function, nullptr, nullptr,
                                        nullptr) == SQLITE_OK && ok;
    }
    QMutexLocker lock(&ExtraMutex());
    for (ExtraFunction& extra : ExtraFunctions()) {
        ok = sqlite3_create_function_v2(db, extra.Name.toUtf8().constData(), extra.ArgCount, SQLITE_UTF8, &extra,
                                        CallExtraFunction, nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }
    return ok;
}
