#pragma once
// QUILLBOUNDFIGURE(figures, key, column): a whole-number figure that an engine hands to one of its
// own statements by pointer, looked up by key. A write that takes each row's own figure from it
// needs no join with the table the figures came from, which SQLite would first copy aside row by
// row. NULL for a key that was not handed over, and for anything but such a pointer: client text
// cannot make one, so it can only ever get NULL.

#include <QtGlobal>

#include <sqlite3.h>

#include <initializer_list>
#include <vector>

class TBoundFigures {
public:
    explicit TBoundFigures(int columns) : Columns(columns) {}

    // Keys come in ascending order, each once.
    void Add(qint64 key, std::initializer_list<qint64> figures);
    bool IsEmpty() const { return Keys.empty(); }
    qint64 FirstKey() const { return Keys.front(); }
    qint64 LastKey() const { return Keys.back(); }

    // Binds these figures to the statement's parameter; they must outlive its steps.
    void BindTo(sqlite3_stmt* statement, int parameter) const;

    // The figure in the column of the key's row; false when there is none.
    bool Figure(qint64 key, int column, qint64& figure) const;

private:
    int Columns;
    std::vector<qint64> Keys;
    std::vector<qint64> Figures;  // row by row, Columns each
    mutable size_t Last = 0;      // the row found last: a scan in key order asks for it or the next
};

void RegisterBoundFiguresFunction(sqlite3* db);
