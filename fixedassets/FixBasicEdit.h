#pragma once
// The edit dialog of one asset basic item: its name, for the modes whether it is an addition or
// a decrease mode and an addition mode's account.
#include "shell/BaseEditForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TExEdit;

class TfrmFixBasicEdit : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmFixBasicEdit(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLabel* lblName;
    QLineEdit* tdtName;
    QGroupBox* rgpType;
    QRadioButton *rbAdd, *rbMinus;
    QLabel* lblAType;
    TExEdit* reAType;
    QGroupBox* rgpDepr;
    QRadioButton *rbDepr, *rbNoDepr;
    QPushButton *bbOk, *bbCancel;

    QChar Kind;
    int NType = 0;      // as passed in; a use state carries it through
    int Confirmed = 0;
    QString SubjectId;

    void Init(QChar kind, const QString& name, int ntype, const QString& subjectName);
    void bbOkClick();
    void ChooseSubject();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ShowSubjectBox();
};

// Runs the dialog for a new item (all empty, ntype 0) or an existing one; afterwards name and
// ntype hold the dialog's values, confirmed is 1 when confirmed, the subject id is an addition
// mode's subject (empty otherwise) and the subject name the subject box's text.
void ShowFixBasicEdit(const QString& kind, QString& name, int& ntype, int& confirmed, QString& subjectId,
                      QString& subjectName);
