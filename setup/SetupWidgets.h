#pragma once
// What the set-up windows share besides the window builder: an edit box's byte limit and a
// combo box's items on the line that places them, the one-button messages they show, and
// showing a list window in the main window.
#include <QString>
#include <QStringList>

class QComboBox;
class QMdiArea;
class TExEdit;
class TfrmBaseForm;
class QWidget;

// The box, limited to maxLength characters (no limit for 0).
TExEdit* LimitedTo(TExEdit* box, int maxLength);
// The combo box with the items.
QComboBox* WithItems(QComboBox* box, const QStringList& items);

// No button of the window answers Enter by itself (the window's keys decide what Enter does).
void WithoutDefaultButton(QWidget* window);

// The program's message with the one button "myok"; answers false so that a refusal can return it.
bool Notify(const QString& caption, const QString& text);
// The same question with "myokcancel": true for "myok".
bool Confirm(const QString& caption, const QString& text);

// The question a card asks when Escape leaves an edited box: true to save and close ("myok").
bool AskToSaveCard(const QString& icon);

// Shows a list window as a child of the main window (on its own when there is none); the
// window frees itself when closed.
void ShowAsChildWindow(TfrmBaseForm* window);
// The same in the area given (none: on its own).
void ShowInArea(QMdiArea* area, TfrmBaseForm* window);
