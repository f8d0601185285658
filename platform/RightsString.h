#pragma once
// An operator's or a group's rights string: up to 500 characters, character n (from 1) "1" when
// right n is granted. An operator's rights are the union of his groups' strings; the client's
// group choice and the server's stored rights both form it here, so they cannot differ.
#include <QString>
#include <QStringList>

namespace RightsString {

inline constexpr int kLength = 500;

// Character p of the union is "1" when at least one string has "1" at p, else a blank; exactly
// 500 characters. No strings at all give empty text (an operator without groups has no rights).
QString Union(const QStringList& strings);

// The string with blanks appended up to 500 characters; a longer one is kept whole.
QString Lengthened(const QString& rights);

// Whether the string may be stored: at most 500 characters, each "0", "1" or a blank.
bool IsWellFormed(const QString& rights);

// Whether the string grants right n (counted from 1).
bool Grants(const QString& rights, int right);

}  // namespace RightsString
