// The record commands of the basic-information browser: add, edit, delete, classify and the
// first record of an empty tree. Adding, editing and classifying happen in the cards; deleting
// and whether a record may become a class are the server's to decide.
#include "setup/AccBasicInfoList.h"

#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/RecordIds.h"
#include "setup/SetupServerCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/BasicInfoCard.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/ServerResult.h"
#include "shell/SystemValues.h"

#include <QAction>
#include <QLabel>

namespace {

// The same positions as in the list's own source; both have to change together.
enum { colRowNo = 0, colFullName = 2 };

// The kind's text of a status that depends on it: accounts, units, employees, departments, the
// rest.
QString ByKind(QChar kind, const char* account, const char* unit, const char* employee,
               const char* department, const char* other)
{
    // Areas, settlement methods and projects have no wording of their own and take the last text.
    switch (kind.unicode()) {
    case 'A': return QString::fromUtf8(account);
    case 'B': return QString::fromUtf8(unit);
    case 'E': return QString::fromUtf8(employee);
    case 'D': return QString::fromUtf8(department);
    default: return QString::fromUtf8(other);
    }
}

// The message of a refused delete, or empty when the status counts as done.
QString DeleteRefusal(QChar kind, int status, QString& caption)
{
    // The default caption; only the database failure, -1, replaces it.
    caption = QStringLiteral("提示");
    switch (status) {
    case -1:
        caption = QStringLiteral("提示信息");
        return QStringLiteral("数据库删除失败！");
    case -2:
        return ByKind(kind, "此记录还有会计金额，不能删除！", "此记录还有应收应付，不能删除！",
                      "此记录还有相关数据存在，不能删除！", "此记录还有相关职员数据，不能删除！",
                      "此记录还有相关数据，不能删除！");
    case -3:
        return QStringLiteral("此记录为系统会计科目或者已设置业务核算科目，不能删除！\r"
                              "如果您一定要删除，请检查修改[系统维护]中的[业务核算科目]。");
    case -4: return QStringLiteral("此记录为一个结点，不能删除！");
    case -5: return QStringLiteral("此记录已经被业务系统使用过，不能删除！");
    case -6: return QStringLiteral("此人员已经是本系统的操作人员，不能删除！");
    case -7: return QStringLiteral("此会计科目为业务对应科目，不能删除！");
    case -111: return QStringLiteral("该类型的科目不能全部删除！");
    case -112: return QStringLiteral("此记录有对应的科目辅助核算项目的期初数据，不能删除！");
    case -113: return QStringLiteral("在删除此记录的对应业务科目时出错，不能删除！");
    // Empty text makes DeleteRecord report success, after which the list is reloaded.
    default: return QString();
    }
}

// The message of a refused classify check; empty for a status CheckServerResult judges.
QString ClassifyRefusal(QChar kind, int status, QString& caption)
{
    caption = QStringLiteral("提示");
    switch (status) {
    case -1:
        caption = QStringLiteral("提示信息");
        return QStringLiteral("数据库检查失败！");
    case -2:
        return ByKind(kind, "此记录还有会计金额，不能分类！", "此记录还有应收应付，不能分类！",
                      "此记录还有相关数据存在，不能分类！", "此记录还有相关职员数据，不能分类！",
                      "此记录还有相关数据，不能分类！");
    case -5: return QStringLiteral("此记录已经被业务系统使用过，不能分类！");
    case -6: return QStringLiteral("此人员已经是本系统的操作人员，不能分类！");
    // Statuses without a text here go on to CheckServerResult in ClassifyRecord, which decides
    // whether the card may open.
    default: return QString();
    }
}

}  // namespace

void TfrmAccBasicInfoList::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    // At the top of the cash and bank list a new record would be a root account. Below it, inside
    // a class, adding goes ahead.
    if (IsCashAndBank()
        && (ParentId == kRootParentId || ParentId == QLatin1String("00001") || ParentId == RootId)) {
        Notify(QStringLiteral("提示信息"),
               QStringLiteral("现金银行科目信息中,不能增加根科目,增加子科目请点击分类！"));
        return;
    }
    RunRecordCommand(QLatin1Char('A'));
}

void TfrmAccBasicInfoList::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    RunRecordCommand(QLatin1Char('M'));
}

void TfrmAccBasicInfoList::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    RunRecordCommand(QLatin1Char('D'));
}

void TfrmAccBasicInfoList::tbClassClick()
{
    TfrmBaseQueryForm::tbClassClick();
    RunRecordCommand(QLatin1Char('S'));
}

// Runs one command in fixed steps: prepare the selection, carry out the command, reload the level,
// select a row. False from an earlier step skips the reload, so a cancelled edit leaves the list
// as it was.
bool TfrmAccBasicInfoList::RunRecordCommand(QChar command)
{
    TCommandRun run;
    run.Letter = command;
    if (!PrepareRecordCommand(run))
        return false;
    bool done = true;
    switch (command.unicode()) {
    case 'A': done = AddRecords(run); break;
    case 'D': done = DeleteRecord(); break;
    case 'M': done = EditRecord(run); break;
    case 'S': done = ClassifyRecord(run); break;
    // The first record, "F", needs nothing more here: PrepareRecordCommand has already opened its
    // card.
    default: break;
    }
    if (!done)
        return false;
    // After a classify the path already includes the new class, and ParentId points into it, so
    // the reload shows the inside of that class.
    const QString pathBefore = Path;
    if (!LoadList()) {
        Path = pathBefore;
        return false;
    }
    // Add, edit and delete stay on the same level and keep the row number: after deleting row 3,
    // row 3 is selected again. Classify and first record show a new list and start at row 1. The
    // lower bound keeps the selection off the heading.
    const bool sameRow = command == QLatin1Char('A') || command == QLatin1Char('M') || command == QLatin1Char('D');
    MainGrid->SetRow(sameRow ? std::max(1, run.SelectedRow) : 1);
    UpdateRowState(MainGrid->Row());
    if (Kind == QLatin1Char('A'))
        LoadSystemAccountIDs();
    return true;
}

// Fills the run from the selected row and puts the data set on its record. False means there is
// nothing to work on, or that the first record's card was not saved.
bool TfrmAccBasicInfoList::PrepareRecordCommand(TCommandRun& run)
{
    run.CopyFlag = 1;
    run.SelectedRow = MainGrid->Row();
    run.RecordPosition = RecordPositionOf(run.SelectedRow);
    // An empty tree has no row to check, so the card opens right away, with copy flag 0.
    if (run.Letter == QLatin1Char('F'))
        return ShowBasicInfoCard(run.RecordPosition, 0, Kind, QLatin1Char('F'), BasicDataSet) && LoadList();
    const bool blankRow = LinkGrid->Cells(0, run.SelectedRow).trimmed().isEmpty();
    if (run.Letter != QLatin1Char('A') && blankRow)
        return false;
    // Adding from a blank row copies nothing, but the card still needs a record of this level to
    // stand beside, so the first one is used.
    if (run.Letter == QLatin1Char('A') && blankRow) {
        run.CopyFlag = 0;
        run.RecordPosition = 1;
    }
    // With an empty level even row 1 has no number, and the command stops here.
    if (LinkGrid->Cells(0, run.RecordPosition).trimmed().isEmpty())
        return false;
    try {
        BasicDataSet->SetRecNo(run.RecordPosition);
        // Add and edit work beside the record and take its parent's id; delete and classify take
        // its own id, which DeleteRecord and ClassifyRecord send to the server as CurrentId.
        const bool byParent = run.Letter == QLatin1Char('A') || run.Letter == QLatin1Char('M');
        CurrentId = BasicDataSet->FieldByName(byParent ? QStringLiteral("ParentID") : QStringLiteral("SelfID"))
                        ->AsString().trimmed();
        run.NodeIndex = StrToIntSafe(BasicDataSet->FieldByName(QStringLiteral("NodeIndex"))->AsString());
        run.NodeSum = StrToIntSafe(BasicDataSet->FieldByName(QStringLiteral("NodeSum"))->AsString());
    } catch (const std::exception&) {
    }
    return true;
}

bool TfrmAccBasicInfoList::OpenCard(const TCommandRun& run, QChar mode)
{
    return ShowBasicInfoCard(run.RecordPosition, run.CopyFlag, Kind, mode, BasicDataSet);
}

bool TfrmAccBasicInfoList::AddRecords(const TCommandRun& run)
{
    // The cash and bank list has no tabs, so the tab test is left out for it.
    if (Kind == QLatin1Char('A') && !IsCashAndBank() && AllAccountsTabActive()) {
        Notify(QStringLiteral("提示"), QStringLiteral("    因为在所有科目的页面里无法区分您所添\r加的科目的分类情况，"
                                                     "因此，不能在所有科目\r页面里进行添加操作。"));
        return false;
    }
    // Several records in a row: the card opens again after each save.
    while (OpenCard(run, QLatin1Char('A'))) {
    }
    // The loop ends when a card closes without saving. That still counts as done, so records saved
    // before it appear after the reload.
    return true;
}

bool TfrmAccBasicInfoList::EditRecord(const TCommandRun& run) { return OpenCard(run, QLatin1Char('M')); }

bool TfrmAccBasicInfoList::DeleteRecord()
{
    if (!Confirm(QStringLiteral("提示信息"), QStringLiteral("数据删除后不能恢复，请确认删除！")))
        return false;
    // CurrentId is the record's own SelfID here, set by PrepareRecordCommand for "D".
    const int status = SetupServer::DeleteBasicInfo(*DataModule1->GetServer(), CurrentId, TableOfKind());
    QString caption;
    const QString refusal = DeleteRefusal(Kind, status, caption);
    if (refusal.isEmpty())
        return true;
    return Notify(caption, refusal);
}

bool TfrmAccBasicInfoList::ClassifyRecord(const TCommandRun& run)
{
    // The limits match DeepestClass in the layouts: 2 for settlement methods, 5 for units,
    // employees, departments and areas, 10 for accounts and projects. A record that already has
    // children is a class and is turned away as well, without a message.
    const int listedLevel = Level;
    if ((Kind == QLatin1Char('J') && run.NodeIndex >= 2) || run.NodeSum > 0
        || (QStringLiteral("BEDZ").contains(Kind) && run.NodeIndex >= 5)
        || ((Kind == QLatin1Char('A') || Kind == QLatin1Char('M')) && listedLevel >= 10))
        return false;
    // Asked before the card opens, so the user does not fill in a card for a record that cannot
    // become a class.
    const int status = SetupServer::CheckClassifyBasicInfo(*DataModule1->GetServer(), CurrentId, TableOfKind());
    QString caption;
    const QString refusal = ClassifyRefusal(Kind, status, caption);
    if (!refusal.isEmpty())
        return Notify(caption, refusal);
    if (!CheckServerResult(status, QString()))
        return false;
    if (!OpenCard(run, QLatin1Char('S')))
        return false;
    // The card was given the same data set, so the position is set again before SelfID is read.
    BasicDataSet->SetRecNo(run.RecordPosition);
    // The record just classified becomes the parent, which makes the following LoadList show its
    // children.
    ParentId = BasicDataSet->FieldByName(QStringLiteral("SelfID"))->AsString().trimmed();
    Path += MainGrid->Cells(colFullName, run.SelectedRow) + QStringLiteral("\\");
    // Level + 1, because Level still belongs to the list above; LoadList has not yet run.
    // EnterClass stores after its load and so uses Level itself.
    PathPerLevel[Level + 1] = Path;
    return true;
}
