#pragma once
// Pinyin initials of a record name, as the server fills the Bopomofo column of the records it
// creates itself (chart accounts, demo records).

#include <QString>

// One capital letter per Chinese character (the preferred reading of a polyphone); ASCII letters
// and digits are kept (letters upper-cased); everything else is dropped.
QString BopomofoOf(const QString& name);
