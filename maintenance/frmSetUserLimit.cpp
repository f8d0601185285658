/*
 * Lists the operators of the open account set in a grid and carries out the toolbar's changes on
 * the selected one, reloading the list afterwards. LoadOperatorList writes the visible cells and,
 * at the same row number of the grid's LinkGrid, the operator's id and rights string; the click
 * handlers read both back from the current row. Apart from the administrator's rename, the changes
 * pass through Maintain, whose status is negative on failure. Several handlers take row 1 to be
 * the administrator, so they depend on the order in which the list arrives.
 */
#include "maintenance/frmSetUserLimit.h"

#include "controls/StringExGrid.h"
#include "maintenance/GroupCheckForm.h"
#include "maintenance/MaintenanceShared.h"
#include "maintenance/frmAccInputPass.h"
#include "platform/QuotedStr.h"
#include "platform/RecordIds.h"
#include "platform/calls/BookCalls.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/OperatorCalls.h"
#include "setup/AccBaseArray.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/EditInputBox.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

// The order matches the column list given to SetListColumns in the constructor, so a column moved
// in one must be moved in the other.
enum { colNumber, colShortName, colCode, colLongName, colManager };
// Columns of the LinkGrid, which runs parallel to the visible rows. Keeping the rights string here
// lets tbCheckClick hand it on without asking the server again.
enum { linkPersonId = 0, linkRights = 2 };
// These numbers travel to the server as the first parameter of MaintainOperator, so they cannot be
// renumbered on this side alone.
enum TOp { opAdd = 1, opPassword = 2, opRights = 3, opDelete = 4, opSupervisor = 5 };

const QString kPrompt = QStringLiteral("提示");
const QString kSupervisorText = QStringLiteral("会计主管");

}  // namespace

TfrmSetUserLimit::TfrmSetUserLimit(QWidget* owner)
    : TfrmBaseQueryForm(owner, true), QueryExDataSet(NewQueryExDataSet(this, QStringLiteral("QueryProvider")))
{
    setObjectName(QStringLiteral("frmSetUserLimit"));
    setWindowTitle(QStringLiteral("权限配置"));
    lblCaption->setText(QStringLiteral("权限配置"));
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    // The base form's general items are reused under new captions: tbClear removes a password,
    // tbCommit sets one, tbClient names the supervisor and tbCheck opens the rights groups. Go by
    // the caption, not the object name.
    tbClear = ToolItem(QStringLiteral("tbClear"));
    tbClear->setText(QStringLiteral("删除密码"));
    tbCommit = ToolItem(QStringLiteral("tbCommit"));
    tbCommit->setText(QStringLiteral("密码"));
    tbClient = ToolItem(QStringLiteral("tbClient"));
    tbClient->setText(kSupervisorText);
    tbCheck = ToolItem(QStringLiteral("tbCheck"));
    tbCheck->setText(QStringLiteral("权限组"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    for (QAction* item : {tbAdd, tbEdit, tbDel, tbClear, tbCommit, tbClient, tbCheck})
        item->setVisible(true);
    connect(tbClear, &QAction::triggered, this, &TfrmSetUserLimit::tbClearClick);
    connect(tbCommit, &QAction::triggered, this, &TfrmSetUserLimit::tbCommitClick);
    connect(tbClient, &QAction::triggered, this, &TfrmSetUserLimit::tbClientClick);
    connect(tbCheck, &QAction::triggered, this, &TfrmSetUserLimit::tbCheckClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    SetListColumns(*MainGrid, {{QStringLiteral("行号"), 40}, {QStringLiteral("用户简名"), 110}, {QStringLiteral("用户编号"), 90},
                               {QStringLiteral("用户全名"), 180}, {QStringLiteral("是否会计主管"), 100}},
                   3);
    // "修改" renames the administrator, whose row is the first.
    MainGrid->OnSelectCell = [this](QObject*, int, int row, bool&) { tbEdit->setEnabled(row == 1); };
    FormCreate();
}

TfrmSetUserLimit::~TfrmSetUserLimit() = default;

// Only hides items and never shows them again, so it suits one call per window; a second call with
// another mode would add to what the first one hid. Mode 2 leaves renaming, passwords and groups
// available.
void TfrmSetUserLimit::SetMode(int mode)
{
    QString caption = QStringLiteral("权限配置");
    if (mode == 1) {
        tbCheck->setVisible(false);
        caption = QStringLiteral("用户设置");
    } else if (mode == 2) {
        for (QAction* item : {tbAdd, tbDel, tbClear, tbClient})
            item->setVisible(false);
        caption = QStringLiteral("权限设置");
    }
    setWindowTitle(caption);
    lblCaption->setText(caption);
}

// Works in two steps: the call makes the server prepare the list, then LoadFromDataRequest fetches
// its rows. An exception in either step closes the data set, and the grid, cleared beforehand,
// stays blank.
void TfrmSetUserLimit::LoadOperatorList()
{
    MainGrid->ClearRows();
    QueryExDataSet->Close();
    QueryExDataSet->Params().Clear();
    int rows = 0;
    try {
        // Its status is not read: a failing list leaves the grid blank.
        CallForStatus(*DataModule1->GetServer(), BookCalls::GetOperatorList, {0});
        QueryExDataSet->LoadFromDataRequest();
    } catch (const std::exception&) {
        QueryExDataSet->Close();
    }
    ForEachRow(*QueryExDataSet, [&] {
        // Row 0 holds the headings, so operator n needs n + 1 rows. With a row count of 5, the
        // fifth operator makes rows 5 and the grid grows to 6 before its cells are written.
        if (++rows >= MainGrid->RowCount())
            MainGrid->SetRowCount(rows + 1);
        const QString longName = QueryExDataSet->FieldByName(QStringLiteral("LongName"))->AsString();
        MainGrid->SetCells(colNumber, rows, QString::number(rows));
        MainGrid->SetCells(colShortName, rows, QueryExDataSet->FieldByName(QStringLiteral("ShortName"))->AsString());
        MainGrid->SetCells(colCode, rows, QueryExDataSet->FieldByName(QStringLiteral("CodeName"))->AsString());
        MainGrid->SetCells(colLongName, rows, longName);
        // The shared ManagerName is renewed here as well, so the reload after tbClientClick also
        // brings the new supervisor's name to the rest of the program.
        if (QueryExDataSet->FieldByName(QStringLiteral("ISMANAGER"))->AsInteger() == 1) {
            MainGrid->SetCells(colManager, rows, kSupervisorText);
            DataModule1->ManagerName = longName;
        }
        MainGrid->LinkGrid()->SetCells(linkPersonId, rows, QueryExDataSet->FieldByName(QStringLiteral("PersonID"))->AsString());
        MainGrid->LinkGrid()->SetCells(linkRights, rows, QueryExDataSet->FieldByName(QStringLiteral("Limit"))->AsString());
    });
    SetListRows(*MainGrid, rows);
}

// Exceptions are turned into status -1, so callers need only test for a negative value. What
// value1 and value2 mean depends on the operation: a rights string goes in value1, a password in
// value2.
int TfrmSetUserLimit::Maintain(int op, const QString& operatorId, const QString& value1, const QString& value2)
{
    try {
        LastStatus = CallForStatus(*DataModule1->GetServer(), OperatorCalls::MaintainOperator,
                                   {op, operatorId, value1, value2, 0});
    } catch (const std::exception&) {
        LastStatus = -1;
    }
    return LastStatus;
}

QString TfrmSetUserLimit::RowPersonId(int row) const
{
    return MainGrid->LinkGrid()->Cells(linkPersonId, row);
}

// Takes only the first of the chosen entries. Its id is compared with the rows already listed
// before the server is asked, so a duplicate is refused with its own message.
void TfrmSetUserLimit::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'B', u'E', u'0', QString(), QString(), QString(), 1, chosen, 0) || chosen.isEmpty())
        return;
    const QString id = chosen.first().SelfID;
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        if (!IsBlankRow(*MainGrid, row) && RowPersonId(row) == id) {
            QApplication::restoreOverrideCursor();
            return Tell(QStringLiteral("提示"), QStringLiteral("该用户已经存在!"));
        }
    if (Maintain(opAdd, id) < 0)
        return Tell(kPrompt, QStringLiteral("添加用户失败，请稍后重试！"));
    LoadOperatorList();
}

// This change is sent as SQL instead of through Maintain, and the statement names SelfID '00000'
// rather than the row's id. The check for row 1 is therefore what ties the name being edited to
// the record being written. QuotedStr turns the typed name into an SQL literal.
void TfrmSetUserLimit::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    if (MainGrid->Row() != 1)
        return;
    QString name = MainGrid->Cells(colLongName, 1);
    EditInputBox(1, QStringLiteral("请输入超级用户的全名"), QString(), name, false);
    SendSql(QStringLiteral("Update AAAAADG Set LongName = %1 Where SelfID = '00000'").arg(QuotedStr(name)));
    LoadOperatorList();
}

void TfrmSetUserLimit::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int row = MainGrid->Row();
    if (row == 1)
        return Tell(QStringLiteral("提示信息"), QStringLiteral("系统管理员不能删除！"));
    if (IsBlankRow(*MainGrid, row))
        return;
    if (Maintain(opDelete, RowPersonId(row)) < 0)
        return Tell(kPrompt, QStringLiteral("不能删除会计主管，请稍后重试！"));
    LoadOperatorList();
}

// Clearing is the password operation with both values left at their empty defaults; tbCommitClick
// sends the same operation with the new password in value2.
void TfrmSetUserLimit::tbClearClick()
{
    const int row = MainGrid->Row();
    if (IsBlankRow(*MainGrid, row))
        return;
    if (ShowMessageForm(kPrompt,
                        QStringLiteral("请确认是否真的要清空操作员[") + MainGrid->Cells(colLongName, row)
                            + QStringLiteral("]的密码?"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    Maintain(opPassword, RowPersonId(row));
    Tell(kPrompt, QStringLiteral("已经清空该操作员的密码"));
    LoadOperatorList();
}

void TfrmSetUserLimit::tbCommitClick()
{
    const int row = MainGrid->Row();
    if (IsBlankRow(*MainGrid, row))
        return;
    const QString id = RowPersonId(row);
    // The comparison comes first, so operators changing their own password are not put through the
    // right check; it runs only for somebody else's row.
    if (id != GetCurrentUserID() && !CheckUserRight(0, true)) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("非超级用户只能修改自己的密码!"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    QString password;
    if (!InputPassword(MainGrid->Cells(colLongName, row), password))
        return;
    if (Maintain(opPassword, id, QString(), password) >= 0)
        LoadOperatorList();
}

void TfrmSetUserLimit::tbClientClick()
{
    const int row = MainGrid->Row();
    if (IsBlankRow(*MainGrid, row))
        return;
    const QString id = RowPersonId(row);
    // Tested by id and not by row number, unlike deletion and rights, which test for row 1.
    if (id == kAdministratorId)
        return Tell(kPrompt, QStringLiteral("系统管理员不能被设为会计主管"));
    Maintain(opSupervisor, id);
    LoadOperatorList();
}

void TfrmSetUserLimit::tbCheckClick()
{
    const int row = MainGrid->Row();
    if (row == 1)
        return Tell(QStringLiteral("提示信息"), QStringLiteral("系统管理员不能设置权限！"));
    if (IsBlankRow(*MainGrid, row))
        return;
    const QString id = RowPersonId(row);
    const QString rights = ShowGroupCheck(id, MainGrid->Cells(colLongName, row), MainGrid->LinkGrid()->Cells(linkRights, row));
    // "EXIT" is the group window's answer for leaving without a change; anything else is taken as
    // the new rights string. After a successful save the reload refreshes the LinkGrid, so the
    // next edit starts from the stored rights.
    if (rights == QLatin1String("EXIT"))
        return;
    if (Maintain(opRights, id, rights) >= 0)
        LoadOperatorList();
}

void ShowSetUserLimit(int mode)
{
    auto* window = new TfrmSetUserLimit(QApplication::activeWindow());
    window->MainGrid->LoadColSetup(QString());
    window->LoadOperatorList();
    // The mode is applied before the window is shown, so the items it hides do not appear first
    // and then vanish.
    window->SetMode(mode);
    ShowAsChildWindow(window);
    QApplication::processEvents();
}
