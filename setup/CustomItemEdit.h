#pragma once
// The definition dialog of one custom item: its name and whether it must be filled in.
#include "shell/BaseEditForm.h"

class QCheckBox;
class QPushButton;
class TExEdit;

class TfrmCustomItemEdit : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmCustomItemEdit(QWidget* owner = nullptr);

    TExEdit* EditNo;
    TExEdit* EditType;
    TExEdit* EditLength;
    TExEdit* EditName;
    QCheckBox* cbNeed;
    QPushButton* OkButton;
    QPushButton* ExitButton;
    // What the caller passed in, to tell a change on exit.
    QString PassedName;
    bool PassedRequired = false;
    bool Answer = false;

    void OkButtonClick();
    void ExitButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// True when the caller is to save the returned name and flag.
bool ShowCustomItemEdit(const QString& itemNo, const QString& dataType, const QString& maxLength,
                        bool& required, QString& itemName);
