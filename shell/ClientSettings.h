#pragma once
// The client's own settings file next to the program, the program's paths, the window title and
// version texts, the HTML help, the calculator and the application icon.
#include "shell/Identity.h"

#include <QDateTime>
#include <QString>

// Paths. Folders end with the directory separator "/".
QString GetExeFileName();
// Puts the program file elsewhere (tests run in a temporary program folder); an empty path
// returns to the real program file. Run InitIdentity afterwards to rename the settings file.
void SetExeFileName(const QString& path);
QString GetAppPath();
// "VelaClientDesktop/" followed by six digits drawn once per process.
QString GetDesktopFolderName();

// The client settings file (GetAppPath + GetClientIniFileName); read and written afresh per call.
QString ReadClientIni(const QString& key, const QString& defaultValue, const QString& section);
void WriteClientIni(const QString& key, const QString& value, const QString& section);

// Skins: the style sheets of the folder "Skin" beside the program. The default entry stands for
// no skin, like an empty name.
inline constexpr const char16_t* kDefaultSkinName = u"（Windows默认界面）";
// The skin's style sheet (UTF-8); empty for no skin or a file that cannot be read.
QString SkinStyleSheet(const QString& skinFile);

// Titles and versions.
inline constexpr const char* kClientVersion = "CW9.31";
QString GetBuildText();
QString GetDeploymentName();
QString GetAppTitle();
bool IsDatabaseNewer(const QString& dbVersion);
QString GetBrandFileBase();
// The file's last-write time in local time; an invalid date-time when it cannot be read.
QDateTime GetExeFileDate(const QString& fileName);

// Help: HTML pages opened in the user's browser. The help "file" is the program path with the
// extension ".chm"; its pages are the folder of that name without the extension plus "Help"
// ("QuillCWHelp/index.htm" is the start, "QuillCWHelp/<page>.htm" a topic). The topic map is
// the INI file of the extension ".chl", section "帮助连接".
void ShowHelpTopic(const QString& topic);
QString ReadHelpLink(const QString& key, const QString& defaultValue, const QString& section);
// Path is a help file, or help file + "::/" + page; gives 1 when the browser took it, else 0.
int ShowHtmlHelp(const QString& path);

// Brings forward the calculator started before while it runs, otherwise starts one.
void ShowCalculator();
// Loads program folder + "QuillClientCW.ico" as the application icon when that file exists.
void LoadAppIcon();
