#pragma once
// Filter expressions of client datasets, compiled once against the dataset's fields and then
// evaluated per row.
//
// Grammar (keywords in any case):
//   expression := term { OR term }
//   term       := factor { AND factor }
//   factor     := NOT factor | '(' expression ')' | condition
//   condition  := operand compare operand
//               | operand IS [NOT] NULL
//               | operand [NOT] LIKE 'pattern'
//   compare    := '=' | '<>' | '!=' | '<' | '>' | '<=' | '>='
//   operand    := field | 'text' | number | TRUE | FALSE
//   field      := name (letters, digits, '_', '@', '#', '$', any non-ASCII letter; not starting
//                 with a digit) | '[' any name ']'
//   'text'     := single quotes, a quote inside written twice ('O''Brien')
//   number     := [-] digits [. digits] [e [-|+] digits]
// Meaning:
//   - Field names are found without regard to case (the first field of the name).
//   - A comparison is made in the type of the field it involves: texts compare as texts (case
//     matters), numbers and Booleans as numbers, date-times as date-times; a literal is converted
//     to that type when the expression is compiled ('2026-01-31' against a date-time field,
//     '5' against a number field).
//   - A text ending in '*' compared with '=' or '<>' is a prefix: Code = '1001*' holds for every
//     Code starting with "1001".
//   - LIKE patterns: '%' stands for any run of characters, '_' for exactly one.
//   - A comparison or LIKE involving a null is false; IS NULL tests for it.
// An empty (or blank) expression lets every row through. An expression that does not parse, or
// names a field the dataset does not have, raises EDatabaseError naming the expression.

#include "platform/DataPacket.h"

#include <QString>
#include <QVector>
#include <memory>

namespace filter_detail {
class Node;
}

class TFilterExpression {
public:
    TFilterExpression(const QString& text, const QList<TFieldDef>& fields);
    ~TFilterExpression();
    TFilterExpression(TFilterExpression&&) noexcept;
    TFilterExpression& operator=(TFilterExpression&&) noexcept;

    QString Text() const { return m_text; }
    // True when the expression lets every row through.
    bool IsEmpty() const { return !m_root; }
    bool Matches(const QVector<QVariant>& row) const;

private:
    QString m_text;
    std::unique_ptr<filter_detail::Node> m_root;
};
