#pragma once
// Code page 936. Every text the program keeps in a file, and every length limit of a text, is
// counted in this code page. The bytes the program writes are GB18030: identical to code page 936
// for every character that code page has, and a four-byte form (or a two-byte user-defined one)
// for every other character, so no character a user typed is ever lost or turned into "?".
// Reading accepts the same superset; bytes that form no character become U+FFFD.
//
// The conversion tables are built once, on first use, from glibc iconv; every function here is
// safe to call from several threads.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The text as code page 936 (GB18030) bytes.
QByteArray ToGbk(QStringView text);

// The text of code page 936 (GB18030) bytes; undecodable bytes become U+FFFD.
QString FromGbk(QByteArrayView bytes);

// The number of bytes ToGbk(text) has: 1 for ASCII, 2 for a code page 936 character, 4 for any
// other character (a lone surrogate counts as the replacement character it is written as).
int GbkByteLength(QStringView text);

// The longest start of the text whose bytes number at most maxBytes; never splits a character.
QString GbkLeft(QStringView text, int maxBytes);
