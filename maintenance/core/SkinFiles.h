#pragma once
// The skins of the client: the style sheets (.qss) of the folder "Skin" beside the program, listed
// by name, checked before one is applied, and the main colour a skin gives its grids' headers.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The names of the files of the folder, sorted; none when there is no such folder.
QStringList ListFolderFiles(const QString& folder);

// Whether the bytes read as a style sheet: UTF-8 text without NUL characters holding at least one
// rule, its braces balanced outside comments and strings.
bool IsStyleSheetText(const QByteArray& bytes);

// The skin's main colour: the first background colour the sheet names ("#dce8f5", "white"); empty
// when it names none.
QString SkinMainColor(const QString& styleSheet);
