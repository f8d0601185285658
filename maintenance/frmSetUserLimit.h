#pragma once
// The operators of the open account set: adding and deleting operators, their passwords, the
// supervisor, their rights through user groups, and the administrator's full name. Every change
// of an operator goes through 5025, which decides by the session's own operator.
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class TClientDataSet;

class TfrmSetUserLimit : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmSetUserLimit(QWidget* owner = nullptr);
    ~TfrmSetUserLimit() override;

    QAction *tbAdd, *tbEdit, *tbDel, *tbClear, *tbCommit, *tbClient, *tbCheck, *tbExit;
    std::unique_ptr<TClientDataSet> QueryExDataSet;
    int LastStatus = 0;

    // Mode 1 the operators, 2 their rights; any other hides nothing.
    void SetMode(int mode);
    void LoadOperatorList();
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void tbClearClick();
    void tbCommitClick();
    void tbClientClick();
    void tbCheckClick();

private:
    // 5025 for the row's operator; its status.
    int Maintain(int op, const QString& operatorId, const QString& value1 = QString(), const QString& value2 = QString());
    QString RowPersonId(int row) const;
};

void ShowSetUserLimit(int mode);
