#pragma once
// The program's identity values, fixed once at start-up and read everywhere after: the brand
// word, the product title, the deployment mode chosen on the command line, the local server's
// program name and the name of the client settings file.
#include <QChar>
#include <QString>
#include <QStringList>

// Sets the brand word, the local server base name, the start-page archive password and the
// client settings file name (the program file's name with the extension ".dat"). Always true.
bool InitIdentity();

// The product title: the brand word followed by "翎账", cut to 255 bytes.
void BuildProductTitle();

// Reads the deployment mode from the program's arguments (args[0] is the program itself): only
// when the first argument after it begins with "-" does its next character, lower-cased, become
// the mode; otherwise the mode stays "w". A lone "-" gives the empty character. The program takes
// no other argument, so the mode flag comes first ("QuillCW -d") and needs nothing before it.
void ReadDeploymentMode(const QStringList& args);

// Deployment mode letters: d standalone, w network (the default), o remote, y cloud, e web.
QChar GetDeploymentMode();
void SetDeploymentMode(QChar mode);

QString GetBrandWord();              // "Quill"
QString GetLocalServerBaseName();    // "QuillServer"; the program is this + "CW"
QString GetClientIniFileName();      // file name only; ReadClientIni puts the program folder first
QString GetProductTitle();           // empty until BuildProductTitle ran
// The start page archive's password: the client setting StartPageArchivePassword of section
// ClientConfig, which holds the shipped value unless the site changed it.
QString GetStartPageArchivePassword();
