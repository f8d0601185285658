#pragma once
// An operator's user groups: ticking a group greys the groups exclusive with it, and the
// operator's rights are the union of the groups chosen (ticked and not greyed).
#include "shell/BaseEditForm.h"

#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class TCheckList;
class TClientDataSet;

class TGroupCheckForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TGroupCheckForm(QWidget* owner = nullptr);
    ~TGroupCheckForm() override;

    struct TGroupRow {
        QString Id;
        QString Rights;  // lengthened to 500
        QString Name;
    };
    struct TPairRow {
        QString GroupA, GroupB;
    };

    QLabel* lbName;
    TCheckList* clbMain;
    QPushButton *btRight, *btOk, *btCancel;
    QList<TGroupRow> GridPool2;  // the groups, one per item
    QList<TPairRow> GridPool1;   // the exclusive pairs
    QStringList GridPool3;       // the operator's stored group ids
    std::unique_ptr<TClientDataSet> QueryExDataSet;
    QString OperatorId, OperatorName, Result;

    void Prepare(const QString& id, const QString& name, const QString& rights);
    // False when no group can be read.
    bool LoadAllGroups();
    void LoadExclusionPairs();
    void LoadUserGroups();
    void ApplyGroupExclusion(bool ticked, const QString& groupId);
    QString ComputeGroupRights() const;
    // The operator's memberships replaced by the chosen groups, in one batch.
    bool SaveUserGroups();
    void btRightClick();
    void btOkClick();
    void btCancelClick();

private:
    int ItemOfGroup(const QString& groupId) const;
};

// The group choice of one operator: "EXIT" when cancelled, the union of the chosen groups after
// "确认(&Y)", the rights passed in when no group can be read or the dialog is closed.
QString ShowGroupCheck(const QString& operatorId, const QString& operatorName, const QString& rights);

// The operator's rights from his stored groups: 500 positions, "1" or a blank; empty text when
// he has none.
void MergeUserRights(const QString& operatorId, QString& rights);
