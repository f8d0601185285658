#pragma once
// The condition dialog of the asset list and the asset reports. By its mode it asks a period
// ("D"), a range of periods ("A", or with an asset category "L", or with the zero-depreciation
// check box any other mode), or the asset list's choice ("B") between the additions of a period
// and every asset, with a department.
#include "shell/BaseEditForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TExEdit;

class TfrmFixInput : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmFixInput(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLabel *lblNum, *lblNum2, *lblDepart;
    QComboBox *cbxNum, *cbxNum2;
    QCheckBox* ckbx1;
    TExEdit* mkDepartName;
    QRadioButton *RadioMonth, *RadioAll;
    QPushButton *bbOk, *bbCancel;

    QChar Mode = u'D';
    int First = 0, Second = 0;
    QString Id;
    int DepartmentKey = 0;

    void Prepare(QChar mode, const QString& caption);
    void bbOkClick();
    void bbCancelClick();
    void ChooseDepartment();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// Asks the conditions of the mode; both values 0 when cancelled. Mode "B" hands back 1 as the
// second value for every asset, mode "D" 1 when assets without depreciation are included.
void ShowFixInput(QChar mode, int& first, int& second, QString& id, const QString& caption);
