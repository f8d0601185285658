#pragma once
// The one quoting of a text for SQL text: between single quotes, each quote inside doubled.
#include <QString>

QString QuotedStr(const QString& text);
