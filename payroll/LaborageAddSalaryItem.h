#pragma once
// The dialog of one pay item: its name, kind, state and the subject a deduction is allocated to.
#include "shell/BaseEditForm.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TExEdit;

class TAddSalaryIform : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TAddSalaryIform(QWidget* owner = nullptr);

    TExEdit* edtname1;
    TExEdit* AEdit1;
    QGroupBox* rgType;
    QRadioButton* rbAddition;
    QRadioButton* rbDeduction;
    QCheckBox* ckbstate;
    QPushButton* btbyes;
    QPushButton* btbno;

    // The working values: mode "A" or "U", the item handed in, and what the dialog hands back.
    QChar Mode = u'A';
    int ItemId = 1;
    QString ItemName, State, SubjectName, SubjectId;
    QChar Kind = u'I';
    bool Result = false;

    void Prepare();
    void rgTypeClick();
    void AEdit1ButtonClick();
    void btbyesClick();
    void btbnoClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// True when the operator confirmed; the var arguments then hold the dialog's values.
bool EditSalaryItem(QChar mode, QString& name, QString& state, QString& subjectName, QString& subjectId, int itemId,
                    QChar& kind);
