#pragma once
// The name and remark of a user group.
#include "shell/BaseEditForm.h"

class QPlainTextEdit;
class QPushButton;
class TExEdit;

class TAddGroupForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TAddGroupForm(QWidget* owner = nullptr);

    TExEdit* edtName;
    QPlainTextEdit* Memo1;
    QPushButton* btOk;
    QPushButton* btCancel;

    QChar Mode = u'A';
    QString GroupName, Remark;
    bool Ok = false;

    void Prepare(QChar mode, const QString& name, const QString& remark);
    void btOkClick();
    void btCancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "A" a new group, "U" a change: true after "确定(&Y)" with the trimmed name and remark; false
// after "取消(&C)" with both emptied; false with both unchanged after the close box.
bool ShowAddGroup(QChar mode, QString& name, QString& remark);
