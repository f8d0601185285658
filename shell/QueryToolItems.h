#pragma once
// The query windows' toolbar: an item of the base window's set shown for the window's own use.
#include <QString>

class QAction;
class TfrmBaseQueryForm;

// The toolbar item of that name shown, with its caption when one is given.
QAction* ShowToolItem(TfrmBaseQueryForm& window, const char* name, const QString& caption = QString());
