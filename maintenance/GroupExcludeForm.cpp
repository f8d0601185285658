/*
 * Edits which other groups are exclusive with one given group. Prepare() lists every other group
 * and ticks those already paired with it, and OK rewrites all the pairs of that group in one
 * batch. Item i of clbMain belongs to the Id at lbPool[i], so the two must be filled and cleared
 * together. A pair has no direction: it is read and deleted by either column.
 */
#include "maintenance/GroupExcludeForm.h"

#include "controls/WindowBuilder.h"
#include "maintenance/CheckList.h"
#include "maintenance/MaintenanceShared.h"
#include "platform/gui/Modal.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

TGroupExcludeForm::TGroupExcludeForm(QWidget* owner)
    : TfrmBaseEditForm(owner), QueryExDataSet(NewQueryExDataSet(this, QStringLiteral("QueryProvider2")))
{
    TWindowBuilder b(this);
    b.Window("GroupExcludeForm", QString(), {460, 320});
    b.Add<QLabel>(this, "Label1", QStringLiteral("用户组名称:"), {16, 14, 80, 20});
    lbName = b.Add<QLabel>(this, "lbName", QString(), {100, 14, 340, 20});
    clbMain = new TCheckList(this, 3);
    clbMain->setObjectName(QStringLiteral("clbMain"));
    clbMain->setGeometry(16, 42, 428, 222);
    clbMain->setFrameShape(QFrame::StyledPanel);
    btOk = b.Add<QPushButton>(this, "btOk", QStringLiteral("确定&O"), {274, 278, 80, 28}, &TGroupExcludeForm::btOkClick);
    btCancel = b.Add<QPushButton>(this, "btCancel", QStringLiteral("取消&C"), {364, 278, 80, 28}, &QDialog::reject);
    FormCreate();
}

TGroupExcludeForm::~TGroupExcludeForm() = default;

void TGroupExcludeForm::Prepare(int groupId, const QString& name)
{
    GroupId = groupId;
    lbName->setText(name);
    setWindowTitle(QStringLiteral("用户组【") + name + QStringLiteral("】") + QStringLiteral("互斥设置"));
    // The candidates must be listed before the stored pairs are read, since each tick is placed by
    // looking its Id up in lbPool.
    LoadExcludeCandidates();
    LoadGroupExclusions();
}

void TGroupExcludeForm::LoadExcludeCandidates()
{
    clbMain->clear();
    lbPool.clear();
    // The group itself is left out, so it can never be paired with itself.
    if (OpenSqlRows(QStringLiteral("Select Id,GroupName From AAAAAGX Where Id <> %1").arg(GroupId), *QueryExDataSet) < 0)
        return;
    ForEachRow(*QueryExDataSet, [&] {
        clbMain->AddItem(QueryExDataSet->FieldByName(QStringLiteral("GroupName"))->AsString());
        lbPool << QueryExDataSet->FieldByName(QStringLiteral("Id"))->AsString();
    });
}

void TGroupExcludeForm::LoadGroupExclusions()
{
    const QString id = QString::number(GroupId);
    // The group may stand in either column, so the union collects the partner from the other one.
    // For group 5 the pair (3,5) yields 3 through the second select. UNION also drops duplicates,
    // should a pair be stored both ways.
    if (OpenSqlRows(QStringLiteral("Select GroupB as 'ID' From AAAAAGY Where GroupA = %1 union Select GroupA as 'ID' "
                                   "From AAAAAGY Where GroupB = %1")
                        .arg(id),
                    *QueryExDataSet)
        < 0)
        return;
    ForEachRow(*QueryExDataSet, [&] {
        const int index = lbPool.indexOf(QueryExDataSet->FieldByName(QStringLiteral("ID"))->AsString());
        if (index >= 0)
            clbMain->SetTicked(index, true);
    });
}

// The old pairs and the new ones in one batch: a refused pair leaves the old ones as they were,
// and the operator hears of it.
void TGroupExcludeForm::btOkClick()
{
    const QString id = QString::number(GroupId);
    // One arg() call fills both places marked %1. For group 3 with 5 and 8 ticked, the batch
    // deletes every pair containing 3 and then inserts (3,5) and (3,8). A pair stored before as
    // (8,3) therefore comes back as (3,8), which the reading code treats the same.
    QString sql = QStringLiteral("Delete From AAAAAGY Where GroupA = %1 or GroupB = %1").arg(id);
    for (int i = 0; i < clbMain->count(); ++i)
        if (clbMain->Ticked(i))
            sql += QStringLiteral("; Insert Into AAAAAGY(GroupA,GroupB) Values(%1,%2)").arg(id, lbPool[i]);
    if (SendSql(sql) < 0)
        Tell(QStringLiteral("提示"), QStringLiteral("互斥设置保存失败：已有用户同时属于其中两个用户组。"));
    accept();
}

void ShowGroupExclude(int groupId, const QString& groupName)
{
    TGroupExcludeForm dialog(QApplication::activeWindow());
    dialog.Prepare(groupId, groupName);
    ExecModal(dialog);
}
