#pragma once
// The groups that may not be combined with one group: ticked in a list of every other group and
// written as one batch, so that the old pairs are replaced whole or not at all.
#include "shell/BaseEditForm.h"

#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class TCheckList;
class TClientDataSet;

class TGroupExcludeForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TGroupExcludeForm(QWidget* owner = nullptr);
    ~TGroupExcludeForm() override;

    QLabel* lbName;
    TCheckList* clbMain;
    QStringList lbPool;  // each listed group's Id, at the item's index
    QPushButton* btOk;
    QPushButton* btCancel;
    std::unique_ptr<TClientDataSet> QueryExDataSet;
    int GroupId = 0;

    void Prepare(int groupId, const QString& name);
    void LoadExcludeCandidates();
    void LoadGroupExclusions();
    void btOkClick();
};

void ShowGroupExclude(int groupId, const QString& groupName);
