#pragma once
// Pinyin initials of Chinese text: one capital letter per character of U+4E00..U+9FA5, from a
// code table, with a second table for characters that have several readings. Texts are handled
// as UTF-16 code units; callers convert from and to GBK at their own boundary.
#include <QChar>
#include <QString>
#include <QStringList>

// True for a character of the tables' range.
bool HasPinYin(QChar ch);

// The letter of CharToPinYin: the preferred reading for a polyphone, else the code-table letter;
// a character outside the table's range comes back unchanged.
QString CharToPinYin(QChar ch);

// CharToPinYin of every character; empty when Text is empty or blank after trimming.
QString StrToPinYin(const QString& text);

// Every reading combination a search may match: the code-table initials first, then one more
// line per alternative reading of each polyphone (earlier replacements are kept).
QStringList StrToPinYinVariants(const QString& text);

// The code-table letter of a character in range, the character itself outside it.
QChar CodeTableLetter(QChar ch);

// True, and the initials of its readings (preferred first), when ch is a polyphone.
bool FindPolyphone(QChar ch, QString& readings);
