#pragma once
// The editor of this computer's payroll formula script ("核算方法"): the script as plain text,
// with buttons that insert the operators and keywords of the formula language.
#include "shell/BaseEditForm.h"

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The script file of this computer: the program folder's Data/CaleFormula.Dat.
QString CaleScriptFileName();

class TCaleModeForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TCaleModeForm(QWidget* owner = nullptr);

    QPlainTextEdit* Memo1;
    QWidget* Panel2;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QList<QPushButton*> SpeedButtons; // SpeedButton01 … SpeedButton17
    QCheckBox* CheckBox1;
    QPushButton* btbyes;
    QPushButton* btbno;

    // Whether the file could be read; a file that cannot be is not opened for editing.
    bool Loaded = false;

    void FormCreate();
    void SpeedButtonClick(QPushButton* button);
    void CheckBox1Click();
    void btbyesClick();
};

// Shows the editor modally. A script file that cannot be read is reported instead.
void ShowCaleMode();
