#pragma once
// The filter dialog "表格过滤" and the filter itself: a grid keeps only the rows that meet a list
// of conditions (relation, column caption, operator, value). "包含" also matches the pinyin
// initials of Chinese cell texts. The list windows' speed find is the same filter applied at once
// with one "或者" condition per column.
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QStringList>
#include <stdexcept>
#include <vector>

#include "controls/GridCol.h"

class TStringExGrid;
class TXpButton;

// A date text that is not a date: the filtering stops and the window shows the message.
class EFilterConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One data row as the filter saved it: its row number, texts, row colour and font.
struct TSavedGridRow {
    int Row = 0;
    QStringList Texts;
    bool Blank = true;  // every text empty
    bool HasColor = false;
    QColor Color;
    bool HasFont = false;
    QFont Font;
};

struct TGridFilterState {
    std::vector<TSavedGridRow> Rows, LinkRows;
    QList<QStringList> Conditions;  // each: relation, column caption, operator, value
};

constexpr int kMaxFilterConditions = 20;

// The condition test of one cell: operator, cell text, value and the column's kind.
bool FilterConditionPasses(const QString& op, const QString& cell, const QString& value, TDataTypePro kind);
// The value a text compares by: 4 decimals (×10000), or the date or date-time ×10000.
qint64 FilterNumericValue(const QString& text, TDataTypePro kind);
// The text as the comparisons see it: upper case without blanks (date-times only trimmed).
QString FilterNormalise(const QString& text, TDataTypePro kind);

// Takes the copy of every data row of the grid (and of its linked grid) that filters start from.
void SaveFilterRows(TStringExGrid& grid, TGridFilterState& state);
// Applies conditions to the saved rows; with no value in any condition puts every row back.
void ApplyGridFilter(TStringExGrid& grid, TGridFilterState& state, const QList<QStringList>& conditions);

class TfrmGridFilter : public QDialog {
    Q_OBJECT
public:
    TfrmGridFilter(TStringExGrid& grid, TGridFilterState& state, QWidget* parent = nullptr);

    enum { colRelation = 0, colField = 1, colOperator = 2, colValue = 3 };

    TStringExGrid* ExGrid;
    TXpButton *BitBtn1, *bbFilter, *bbCancel;

    QList<QStringList> Conditions() const;
    void SetConditions(const QList<QStringList>& conditions);
    void ClearValues();
    // "确定": applies the conditions to the grid and closes.
    void Apply();

private:
    TStringExGrid& grid_;
    TGridFilterState& state_;
};

// Filters the grid: at once without the dialog, or through it; true when afterwards at least
// one condition has a value.
bool ShowGridFilterDialog(TStringExGrid& grid, bool applyAtOnce, TGridFilterState& state);
