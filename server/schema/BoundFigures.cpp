/*
 * Serves whole numbers held in C++ memory to a running SQL statement. Rows are added in key order,
 * the object is bound to a parameter as a typed pointer, and the SQL function unwraps that pointer
 * and looks up a key and column on each call. The function must be registered on a connection
 * before a statement naming it is prepared there.
 */
#include "server/schema/BoundFigures.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* kPointerType = "quill-bound-figures";

void BoundFigureFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    // Binding must use this same type string, or SQLite returns null here and the lookup yields
    // NULL.
    const auto* figures = static_cast<const TBoundFigures*>(sqlite3_value_pointer(values[0], kPointerType));
    if (!figures)
        return sqlite3_result_null(context);
    qint64 figure = 0;
    if (!figures->Figure(sqlite3_value_int64(values[1]), sqlite3_value_int(values[2]), figure))
        return sqlite3_result_null(context);
    sqlite3_result_int64(context, figure);
}

}  // namespace

void TBoundFigures::Add(qint64 key, std::initializer_list<qint64> figures)
{
    // Strictly rising keys keep the binary search in Figure valid and rule out duplicates.
    if (!Keys.empty() && key <= Keys.back())
        throw std::logic_error("Bound figures come in ascending key order");
    if (int(figures.size()) != Columns)
        throw std::logic_error("Bound figures have a fixed number of columns");
    Keys.push_back(key);
    Figures.insert(Figures.end(), figures);
}

void TBoundFigures::BindTo(sqlite3_stmt* statement, int parameter) const
{
    if (sqlite3_bind_pointer(statement, parameter, const_cast<TBoundFigures*>(this), kPointerType, nullptr)
        != SQLITE_OK)
        throw std::runtime_error("Cannot hand the figures to the statement");
}

bool TBoundFigures::Figure(qint64 key, int column, qint64& figure) const
{
    if (column < 0 || column >= Columns || Keys.empty())
        return false;
    // Last stays a valid index because rows are only ever appended.
    size_t index = Last;
    if (Keys[index] != key) {
        if (index + 1 < Keys.size() && Keys[index + 1] == key) {
            ++index;
        } else {
            const auto found = std::lower_bound(Keys.begin(), Keys.end(), key);
            if (found == Keys.end() || *found != key)
                return false;
            index = size_t(found - Keys.begin());
        }
    }
    Last = index;
    // With 3 columns, row 2 and column 1 read element 2 * 3 + 1 = 7.
    figure = Figures[index * size_t(Columns) + size_t(column)];
    return true;
}

void RegisterBoundFiguresFunction(sqlite3* db)
{
    if (sqlite3_create_function_v2(db, "QUILLBOUNDFIGURE", 3, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr,
                                   BoundFigureFunction, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(std::string("Cannot register the bound figures function: ") + sqlite3_errmsg(db));
}
