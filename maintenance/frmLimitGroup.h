#pragma once
// The user groups: adding, changing and deleting a group, its rights in the rights editor and its
// mutually exclusive groups. Everything is SQL text through 5011; the server's triggers keep the
// rules (right 10, system groups, groups with members, exclusions) whatever the client sends.
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class TClientDataSet;

class TfrmLimitGroup : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmLimitGroup(QWidget* owner = nullptr);
    ~TfrmLimitGroup() override;

    QAction *tbAdd, *tbEdit, *tbDel, *tbCheck, *tbConversion, *tbExit;
    std::unique_ptr<TClientDataSet> QueryExDataSet;

    void LoadGroupList();
    // "A" inserts, "U" renames group id, "D" deletes it with its pairs (one batch); true when the
    // server accepted it.
    bool SaveGroup(QChar mode, const QString& name, int groupId, const QString& remark);
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void tbCheckClick();
    void tbConversionClick();
    void MainGridDblClick() override;

private:
    int RowGroupId(int row) const;
    bool IsSystemRow(int row) const;
};

void ShowLimitGroup();
