/*
 * Lets the user choose the groups of one operator and turns the choice into a rights string. The
 * groups, the exclusive pairs and the stored memberships are read through one dataset into three
 * lists, after which the dialog works from those lists. Item i of clbMain is always row i of
 * GridPool2, and ticks, exclusion and saving all rely on that. Result carries the outcome to
 * ShowGroupCheck(), which hands it to the caller. MergeUserRights() works out the same kind of
 * union from the stored memberships, without a dialog.
 */
#include "maintenance/GroupCheckForm.h"

#include "controls/WindowBuilder.h"
#include "maintenance/CheckList.h"
#include "maintenance/MaintenanceShared.h"
#include "maintenance/frmUserMightLimit_VS.h"
#include "platform/QuotedStr.h"
#include "platform/RightsString.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

TGroupCheckForm::TGroupCheckForm(QWidget* owner)
    : TfrmBaseEditForm(owner), QueryExDataSet(NewQueryExDataSet(this, QStringLiteral("QueryProvider2")))
{
    TWindowBuilder b(this);
    b.Window("GroupCheckForm", QString(), {460, 320});
    b.Add<QLabel>(this, "Label1", QStringLiteral("用户名："), {16, 14, 60, 20});
    lbName = b.Add<QLabel>(this, "lbName", QString(), {80, 14, 360, 20});
    clbMain = new TCheckList(this, 3);
    clbMain->setObjectName(QStringLiteral("clbMain"));
    clbMain->setGeometry(16, 42, 428, 222);
    clbMain->setFrameShape(QFrame::StyledPanel);
    connect(clbMain, &TCheckList::ClickCheck, this,
            [this](int index, bool ticked) { ApplyGroupExclusion(ticked, GridPool2[index].Id); });
    btRight = b.Add<QPushButton>(this, "btRight", QStringLiteral("权限查看"), {16, 278, 80, 28}, &TGroupCheckForm::btRightClick);
    btOk = b.Add<QPushButton>(this, "btOk", QStringLiteral("确认(&Y)"), {274, 278, 80, 28}, &TGroupCheckForm::btOkClick);
    btCancel = b.Add<QPushButton>(this, "btCancel", QStringLiteral("取消(&C)"), {364, 278, 80, 28},
                                  &TGroupCheckForm::btCancelClick);
    FormCreate();
}

TGroupCheckForm::~TGroupCheckForm() = default;

void TGroupCheckForm::Prepare(const QString& id, const QString& name, const QString& rights)
{
    setWindowTitle(QStringLiteral("用户【") + name + QStringLiteral("】") + QStringLiteral("权限设置"));
    lbName->setText(name);
    OperatorId = id;
    OperatorName = name;
    // Starting with the rights passed in means that leaving by any way other than the two buttons
    // returns them unchanged.
    Result = rights;
}

bool TGroupCheckForm::LoadAllGroups()
{
    if (OpenSqlRows(QStringLiteral("Select Id,GroupName,Limit From AAAAAGX"), *QueryExDataSet) < 0) {
        Tell(QStringLiteral("提示"), QStringLiteral("请先设置用户组."));
        return false;
    }
    clbMain->clear();
    GridPool2.clear();
    ForEachRow(*QueryExDataSet, [&] {
        const QString name = QueryExDataSet->FieldByName(QStringLiteral("GroupName"))->AsString();
        clbMain->AddItem(name);
        // The row is appended in the same pass as its list item, which keeps the two indexes
        // equal. Rights are brought to full length here, ready for the union.
        GridPool2.append({QueryExDataSet->FieldByName(QStringLiteral("Id"))->AsString(),
                          RightsString::Lengthened(QueryExDataSet->FieldByName(QStringLiteral("Limit"))->AsString()), name});
    });
    return true;
}

void TGroupCheckForm::LoadExclusionPairs()
{
    GridPool1.clear();
    // If the pairs cannot be read the list stays empty, and then no group is greyed.
    if (OpenSqlRows(QStringLiteral("Select * From AAAAAGY"), *QueryExDataSet) < 0)
        return;
    ForEachRow(*QueryExDataSet, [this] {
        GridPool1.append({QueryExDataSet->FieldByName(QStringLiteral("GroupA"))->AsString(),
                          QueryExDataSet->FieldByName(QStringLiteral("GroupB"))->AsString()});
    });
}

void TGroupCheckForm::LoadUserGroups()
{
    GridPool3.clear();
    if (OpenSqlRows(QStringLiteral("Select GroupId as ID From AAAAAGZ Where UserId = %1").arg(QuotedStr(OperatorId)),
                    *QueryExDataSet)
        >= 0) {
        ForEachRow(*QueryExDataSet, [&] {
            const QString id = QueryExDataSet->FieldByName(QStringLiteral("ID"))->AsString();
            GridPool3 << id;
            // A stored membership whose group is not in the list is kept in GridPool3 but ticks
            // nothing.
            const int item = ItemOfGroup(id);
            if (item >= 0)
                clbMain->SetTicked(item, true);
        });
    }
    // Exclusions are applied once all the ticks are set, in list order. If exclusive groups A and
    // B are both stored, A comes first and greys B; B is then no longer chosen, so it does not
    // grey A in return, and only A counts.
    for (int i = 0; i < clbMain->count(); ++i)
        if (clbMain->Chosen(i))
            ApplyGroupExclusion(true, GridPool2[i].Id);
}

int TGroupCheckForm::ItemOfGroup(const QString& groupId) const
{
    for (int i = 0; i < GridPool2.size(); ++i)
        if (GridPool2[i].Id == groupId)
            return i;
    return -1;
}

void TGroupCheckForm::ApplyGroupExclusion(bool ticked, const QString& groupId)
{
    const auto setPartner = [this, ticked](const QString& partner) {
        const int item = ItemOfGroup(partner);
        if (item >= 0)
            clbMain->SetItemEnabled(item, !ticked);
    };
    // A pair is stored in one order only as far as this code knows, so both columns are searched.
    // With the pair (3,5), ticking 3 greys 5 through this loop, and ticking 5 greys 3 through the
    // next.
    for (const TPairRow& pair : GridPool1)
        if (pair.GroupA == groupId)
            setPartner(pair.GroupB);
    for (const TPairRow& pair : GridPool1)
        if (pair.GroupB == groupId)
            setPartner(pair.GroupA);
}

QString TGroupCheckForm::ComputeGroupRights() const
{
    QStringList chosen;
    for (int i = 0; i < clbMain->count(); ++i)
        if (clbMain->Chosen(i))
            chosen << GridPool2[i].Rights;
    return RightsString::Union(chosen);
}

bool TGroupCheckForm::SaveUserGroups()
{
    // The old rows go first so that groups kept from before can be inserted again. Choosing groups
    // 2 and 5 gives one delete followed by two inserts, joined by semicolons; with nothing chosen
    // only the delete is sent.
    QString sql = QStringLiteral("Delete From AAAAAGZ Where UserId = %1").arg(QuotedStr(OperatorId));
    for (int i = 0; i < clbMain->count(); ++i)
        if (clbMain->Chosen(i))
            sql += QStringLiteral("; Insert Into AAAAAGZ (UserId, GroupId) Values (%1, %2)")
                       .arg(QuotedStr(OperatorId), GridPool2[i].Id);
    return SendSql(sql) >= 0;
}

void TGroupCheckForm::btRightClick()
{
    // The viewer needs a string to write to, but its result is dropped. What it shows is the union
    // of the current choice, saved or not.
    QString ignored;
    EditUserRights(OperatorName, ComputeGroupRights(), u'V', ignored);
}

void TGroupCheckForm::btOkClick()
{
    // A failed save keeps the dialog open with its ticks, and Result is still the old value.
    if (!SaveUserGroups())
        return;
    Result = ComputeGroupRights();
    accept();
}

void TGroupCheckForm::btCancelClick()
{
    // The caller recognises a cancel by this word, which takes the place of a rights string.
    Result = QStringLiteral("EXIT");
    reject();
}

QString ShowGroupCheck(const QString& operatorId, const QString& operatorName, const QString& rights)
{
    TGroupCheckForm dialog(QApplication::activeWindow());
    dialog.Prepare(operatorId, operatorName, rights);
    // The groups must be loaded first, because ticks and exclusions look items up in GridPool2.
    // The pairs must come before the memberships, because LoadUserGroups() applies the exclusions
    // at its end.
    if (!dialog.LoadAllGroups())
        return dialog.Result;
    dialog.LoadExclusionPairs();
    dialog.LoadUserGroups();
    ExecModal(dialog);
    return dialog.Result;
}

void MergeUserRights(const QString& operatorId, QString& rights)
{
    TClientDataSet* rows = DataModule1->QueryDataSet2;
    const int status = OpenSqlRows(QStringLiteral("Select g.Limit From AAAAAHA a Join AAAAAGZ z On z.userid = a.PersonID"
                                                  " Join AAAAAGX g On g.id = z.groupid Where a.PersonID = %1")
                                       .arg(QuotedStr(operatorId)),
                                   *rows);
    QStringList limits;
    if (status >= 0)
        ForEachRow(*rows, [&] { limits << rows->FieldByName(QStringLiteral("Limit"))->AsString(); });
    // The caller's string is overwritten even when the query failed; the union is then taken over
    // an empty list.
    rights = RightsString::Union(limits);
}
