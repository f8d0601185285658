/*
 * Lists the user groups in a grid and runs the toolbar commands on the current row. LoadGroupList
 * fills the visible columns and keeps each group's id and rights string in the grid's hidden link
 * grid, from which the handlers take them later. A handler first turns away a blank row, then asks
 * the user, then sends one SQL text. After an insert, update or delete the whole list is read
 * again, while a rights change only rewrites the hidden cell. One dataset, QueryExDataSet, serves
 * both the list and the member count, so a new query replaces its rows.
 */
#include "maintenance/frmLimitGroup.h"

#include "controls/StringExGrid.h"
#include "maintenance/AddGroupForm.h"
#include "maintenance/GroupExcludeForm.h"
#include "maintenance/MaintenanceShared.h"
#include "maintenance/frmUserMightLimit_VS.h"
#include "platform/QuotedStr.h"
#include "platform/RightsString.h"
#include "setup/SetupWidgets.h"
#include "shell/MessageForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

// Positions in the visible grid; they must follow the order of the titles given to SetListColumns
// in the constructor.
enum { colNumber, colName, colMemo, colSystem };
// Columns of the hidden link grid, which has the same row numbers as the visible one.
enum { linkRights = 1, linkId = 2 };

const QString kSystemGroup = QStringLiteral("系统组");
const QString kUserGroup = QStringLiteral("用户组");
const QString kPrompt = QStringLiteral("提示");

// One "0" for each of the kLength places of a rights string. It serves a new group and also a
// stored group whose rights are empty.
QString NewGroupRights()
{
    return QString(RightsString::kLength, QLatin1Char('0'));
}

}  // namespace

TfrmLimitGroup::TfrmLimitGroup(QWidget* owner)
    : TfrmBaseQueryForm(owner, true), QueryExDataSet(NewQueryExDataSet(this, QStringLiteral("QueryProvider2")))
{
    setObjectName(QStringLiteral("frmLimitGroup"));
    setWindowTitle(QStringLiteral("分组权限设置"));
    lblCaption->setText(QStringLiteral("分组权限设置"));
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbCheck = ToolItem(QStringLiteral("tbCheck"));
    tbCheck->setText(QStringLiteral("权限设置"));
    tbConversion = ToolItem(QStringLiteral("tbConversion"));
    tbConversion->setText(QStringLiteral("互斥设置"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    for (QAction* item : {tbAdd, tbEdit, tbDel, tbCheck, tbConversion})
        item->setVisible(true);
    // Adding, editing and deleting get no connection here, since their handlers override virtual
    // ones of the base form.
    connect(tbCheck, &QAction::triggered, this, &TfrmLimitGroup::tbCheckClick);
    connect(tbConversion, &QAction::triggered, this, &TfrmLimitGroup::tbConversionClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    SetListColumns(*MainGrid, {{QStringLiteral("行号"), 40}, {QStringLiteral("用户组名称"), 160}, {QStringLiteral("备注"), 260},
                               {QStringLiteral("是否系统组"), 90}},
                   3);
    FormCreate();
}

// Defined here because the header only forward-declares TClientDataSet, and the unique_ptr needs
// the complete type to delete it.
TfrmLimitGroup::~TfrmLimitGroup() = default;

void TfrmLimitGroup::LoadGroupList()
{
    MainGrid->ClearRows();
    OpenSqlRows(QStringLiteral("select Id,GroupName,SysId,Limit,Memo from AAAAAGX"), *QueryExDataSet);
    // Row 0 holds the titles, so the first group goes to row 1. With a RowCount of 2, the second
    // group gets row 2, which is not below 2, and the grid grows to 3 rows before its cells are
    // written.
    int row = 0;
    ForEachRow(*QueryExDataSet, [&] {
        if (++row >= MainGrid->RowCount())
            MainGrid->SetRowCount(row + 1);
        MainGrid->SetCells(colNumber, row, QString::number(row));
        MainGrid->SetCells(colName, row, QueryExDataSet->FieldByName(QStringLiteral("GroupName"))->AsString());
        MainGrid->SetCells(colMemo, row, QueryExDataSet->FieldByName(QStringLiteral("Memo"))->AsString());
        MainGrid->SetCells(colSystem, row,
                           QueryExDataSet->FieldByName(QStringLiteral("SysId"))->AsInteger() != 0 ? kSystemGroup
                                                                                                   : kUserGroup);
        // Written at the same row number as the visible cells; RowGroupId and tbCheckClick rely on
        // that match.
        MainGrid->LinkGrid()->SetCells(linkRights, row, QueryExDataSet->FieldByName(QStringLiteral("Limit"))->AsString());
        MainGrid->LinkGrid()->SetCells(linkId, row, QueryExDataSet->FieldByName(QStringLiteral("Id"))->AsString());
    });
    SetListRows(*MainGrid, row);
}

// Any mode other than "A" or "U" deletes. groupId is not used for "A", and name and remark are not
// used for a delete, so callers pass 0 or empty strings there. Texts go through QuotedStr, while
// the id is a plain number.
bool TfrmLimitGroup::SaveGroup(QChar mode, const QString& name, int groupId, const QString& remark)
{
    QString sql;
    const QString id = QString::number(groupId);
    if (mode == u'A')
        sql = QStringLiteral("Insert Into AAAAAGX (GroupName, Memo, Limit) Values (%1, %2, %3)")
                  .arg(QuotedStr(name), QuotedStr(remark), QuotedStr(NewGroupRights()));
    else if (mode == u'U')
        sql = QStringLiteral("Update AAAAAGX Set GroupName = %1, Memo = %2 Where Id = %3")
                  .arg(QuotedStr(name), QuotedStr(remark), id);
    else
        // The group and its pairs in one batch: both go or neither.
        sql = QStringLiteral("Delete From AAAAAGX Where Id = %1; Delete From AAAAAGY Where GroupA = %1 or GroupB = %1")
                  .arg(id);
    return SendSql(sql) >= 0;
}

// Gives 0 when the hidden cell is empty or holds no number, so callers check IsBlankRow first.
int TfrmLimitGroup::RowGroupId(int row) const
{
    return MainGrid->LinkGrid()->Cells(linkId, row).toInt();
}

// Compares the text LoadGroupList wrote for a non-zero SysId, so both must use the same constant.
bool TfrmLimitGroup::IsSystemRow(int row) const
{
    return MainGrid->Cells(colSystem, row) == kSystemGroup;
}

void TfrmLimitGroup::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    QString name, remark;
    if (!ShowAddGroup(u'A', name, remark))
        return;
    if (SaveGroup(u'A', name, 0, remark))
        LoadGroupList();
    else
        Tell(kPrompt, QStringLiteral("增加失败."));
}

void TfrmLimitGroup::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    if (IsBlankRow(*MainGrid, row))
        return;
    if (IsSystemRow(row))
        return Tell(kPrompt, QStringLiteral("系统组不可以修改."));
    QString name = MainGrid->Cells(colName, row), remark = MainGrid->Cells(colMemo, row);
    if (!ShowAddGroup(u'U', name, remark))
        return;
    if (SaveGroup(u'U', name, RowGroupId(row), remark))
        LoadGroupList();
    else
        Tell(kPrompt, QStringLiteral("更新失败."));
}

void TfrmLimitGroup::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int row = MainGrid->Row();
    if (IsBlankRow(*MainGrid, row))
        return;
    if (IsSystemRow(row))
        return Tell(kPrompt, QStringLiteral("系统组不可以删除."));
    // The id is taken before the count query and the question, and the same value is used for the
    // delete.
    const int id = RowGroupId(row);
    OpenSqlRows(QStringLiteral("select count(UserId) as count from AAAAAGZ where GroupId =%1").arg(id), *QueryExDataSet);
    const bool used = QueryExDataSet->Active() && QueryExDataSet->FieldByName(QStringLiteral("count"))->AsInteger() > 0;
    // Closed before any message opens; only the flag is needed from here on.
    QueryExDataSet->Close();
    if (used)
        return Tell(kPrompt, QStringLiteral("已经有用户设置了该权限,不可以删除."));
    if (ShowMessageForm(kPrompt, QStringLiteral("你确定删除名称为[") + MainGrid->Cells(colName, row) + QStringLiteral("]的用户组吗?"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    if (SaveGroup(u'D', QString(), id, QString()))
        LoadGroupList();
    else
        Tell(kPrompt, QStringLiteral("删除失败."));
}

// Unlike editing and deleting, this also opens for a system group. The rights come from the hidden
// cell, not from a new query.
void TfrmLimitGroup::tbCheckClick()
{
    const int row = MainGrid->Row();
    if (IsBlankRow(*MainGrid, row))
        return;
    QString rights = MainGrid->LinkGrid()->Cells(linkRights, row);
    if (rights.isEmpty())
        rights = NewGroupRights();
    QString result;
    EditUserRights(MainGrid->Cells(colName, row), rights, u'U', result);
    // "EXIT" is the editor's answer for leaving without a change, and must not be stored as a
    // rights string.
    if (result == QLatin1String("EXIT"))
        return;
    // The hidden cell changes only after the server accepted the update, so the next opening of
    // the editor starts from what was stored.
    if (SendSql(QStringLiteral("Update AAAAAGX Set Limit = %1 Where Id = %2").arg(QuotedStr(result)).arg(RowGroupId(row)))
        >= 0)
        MainGrid->LinkGrid()->SetCells(linkRights, row, result);
}

void TfrmLimitGroup::tbConversionClick()
{
    const int row = MainGrid->Row();
    // An exclusion needs two groups. Row 2 is the second group's row, so a list with a single
    // group stops here.
    if (IsBlankRow(*MainGrid, 2) || IsBlankRow(*MainGrid, row))
        return;
    ShowGroupExclude(RowGroupId(row), MainGrid->Cells(colName, row));
}

void TfrmLimitGroup::MainGridDblClick()
{
    tbCheckClick();
}

void ShowLimitGroup()
{
    auto* window = new TfrmLimitGroup(QApplication::activeWindow());
    window->MainGrid->LoadColSetup(QString());
    // Lets pending events run before the list query starts.
    QApplication::processEvents();
    window->LoadGroupList();
    ShowAsChildWindow(window);
}
