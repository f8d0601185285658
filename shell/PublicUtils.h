#pragma once
// Small services that several windows share: the grid-position and text stacks, clearing zero
// cells, copying a grid, matching a toolbar command with its bottom-button and popup twins, the
// operation log, the computer's name and address, the server's folder and clock, deleting and
// unpacking files, centring a dialog on the screen.
#include <QDateTime>
#include <QString>
#include <stdexcept>

class QObject;
class QWidget;
class TStringExGrid;

// Raised for a stack command other than "INIT", "PUSH" and "POP".
class ERangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// One stack of up to five grid positions (top row, current row) for the whole program; the
// command is compared without regard to case.
void GridPosStack(TStringExGrid* grid, const QString& command);
// One stack of up to five texts of at most 25 bytes for the whole program.
void TextStack(QString& text, const QString& command);

// Empties every data-row cell of the logical columns firstCol..lastCol that reads as zero amount.
void ClearZeroCells(TStringExGrid* grid, int firstCol, int lastCol);
// Gives target the columns (caption, editor and data kind, width) and rows of source, and the
// linked grid's rows when both grids have one.
void CopyGridLayout(TStringExGrid* source, TStringExGrid* target);
// Moves the window to the middle of the primary screen (its size as it is now).
void MoveToScreenCentre(QWidget& window);
// True when sender is item, or sender is named "bb_" or "PopMenu_" followed by item's name.
bool IsSameCommand(const QObject* sender, const QObject* item);

// Writes an operation-log record (server method 1324, mode "I") while the log is switched on
// (configuration switch 95 at the last load); true at once while it is off.
bool WriteWorkLog(const QString& moduleName, const QString& moduleEvent, const QString& workContent);

// The computer's name (at most 255 bytes), empty when it has none.
QString GetLocalComputerName();
// The last address of this computer's host name in dotted form; empty when it does not resolve.
QString GetLocalIP();
// A folder on the application server's computer (method 1226).
QString GetServerPath();
// The server's date and time (method 1078), or the local one when the server gives none.
QDateTime GetServerDateTime();

// Deletes a file or a folder with its whole contents; false when the path is missing or any
// part cannot be deleted.
bool DeleteFiles(const QString& path);
// Unpacks every file of the archive into destDir, re-creating its folders and overwriting
// existing files; entries that would land outside destDir are refused. False on any failure.
bool UnzipToFolder(const QString& zipFile, const QString& destDir, const QString& password);
// The download of support files from the server's web folder is switched off: no effect.
void DownloadSupportFiles(int kind);
