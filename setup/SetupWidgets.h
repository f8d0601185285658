#pragma once
// Placing the components of the set-up windows, one line per component (object name, caption,
// rectangle), and the one-button messages they show.
#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;
class TExEdit;
class TfrmBaseForm;

TExEdit* PlaceEdit(QWidget* parent, const char* name, int maxLength, const QRect& rect);
QLabel* PlaceLabel(QWidget* parent, const QString& caption, const QRect& rect, const char* name = "");
QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& caption, const QRect& rect);
QCheckBox* PlaceCheck(QWidget* parent, const char* name, const QString& caption, const QRect& rect);
QComboBox* PlaceCombo(QWidget* parent, const char* name, const QStringList& items, const QRect& rect);
QGroupBox* PlaceGroup(QWidget* parent, const QString& caption, const QRect& rect);

// The program's message with the one button "myok"; answers false so that a refusal can return it.
bool Notify(const QString& caption, const QString& text);
// The same question with "myokcancel": true for "myok".
bool Confirm(const QString& caption, const QString& text);

// Shows a list window as a child of the main window (on its own when there is none); the
// window frees itself when closed.
void ShowAsChildWindow(TfrmBaseForm* window);
