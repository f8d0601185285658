#pragma once
// The modal windows and messages of printing, handed to the program's modal seams so that tests
// answer them.
class QDialog;
class QString;

int PrintExecModal(QDialog& dialog);
// An OK / Cancel question; true for OK.
bool PrintConfirm(const QString& caption, const QString& text);
// A message with an OK button.
void PrintInform(const QString& caption, const QString& text);
void PrintWarn(const QString& caption, const QString& text);
// The error that ended a print job.
void PrintFail(const QString& text);
