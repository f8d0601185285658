/*
 * Shows the account set's operation log in a grid and lets the operator empty it. ProcessWorkLog
 * makes both server calls, with "Q" to list and "D" to delete, and the rows of a listing then pass
 * through QueryDataSet into the grid. QuerySystemLog must have returned true before FillLogGrid
 * runs, as only then is the data set loaded. A delete does not touch the grid itself: it posts a
 * window message that event() answers with a fresh query.
 */
#include "maintenance/frmSystemWorkLog.h"

#include "controls/StringExGrid.h"
#include "controls/WindowMessages.h"
#include "maintenance/MaintenanceShared.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ShellServerCalls.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

constexpr int kMinimumRows = 28;
constexpr int kNoRecords = -2;
constexpr int kDeleteFailed = -1;
const QString kCaption = QStringLiteral("系统日志查询");
// Field f fills grid column f + 1, column 0 being the row number: "Operator" (f = 0) goes to
// column 1 and "WorkContent" (f = 8) to column 9. The order must follow the captions in
// SetupLogGrid.
const char* const kFields[] = {"Operator",  "Company",    "ComputerName", "ComputerIP", "LoginDate",
                               "DateTime",  "ModuleName", "ModuleEvent",  "WorkContent"};

void TellInfo(const QString& text)
{
    ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

void TellDatabaseError(int status)
{
    TellInfo(QStringLiteral("对不起，数据库操作失败，错误代码") + QString::number(status));
}

// 1324 with the mode letter and the logged-in operator; the status, -1 when the call failed.
int ProcessWorkLog(const QString& mode)
{
    try {
        ShellServer::TWorkLogEntry entry;
        entry.OperatorId = GetCurrentUserID();
        entry.Mode = mode;
        return ShellServer::WriteWorkLog(*DataModule1->GetServer(), entry);
    } catch (const std::exception&) {
        return kDeleteFailed;
    }
}

}  // namespace

TfrmSystemWorkLog::TfrmSystemWorkLog(QWidget* owner, int module)
    : TfrmBaseQueryForm(owner, true), QueryDataSet(NewQueryExDataSet(this, QStringLiteral("QueryProvider"))),
      Module(module)
{
    setObjectName(QStringLiteral("frmSystemWorkLog"));
    QueryDataSet->setObjectName(QStringLiteral("QueryDataSet"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbDel->setText(QStringLiteral("全部删除"));
    tbRefresh = ToolItem(QStringLiteral("tbRefresh"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    for (QAction* item : {tbDel, tbRefresh, tbExit})
        item->setVisible(true);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    SetupLogGrid();
    FormCreate();
}

TfrmSystemWorkLog::~TfrmSystemWorkLog() = default;

void TfrmSystemWorkLog::SetupLogGrid()
{
    setWindowTitle(kCaption);
    lblCaption->setText(kCaption);
    SetListColumns(*MainGrid,
                   {{QStringLiteral("行号"), 40}, {QStringLiteral("操作员"), 80}, {QStringLiteral("公司"), 120},
                    {QStringLiteral("计算机"), 100}, {QStringLiteral("计算机IP"), 100},
                    {QStringLiteral("登陆日期"), 80}, {QStringLiteral("操作时间"), 130},
                    {QStringLiteral("功能"), 100}, {QStringLiteral("事件"), 80}, {QStringLiteral("工作内容"), 260}},
                   1);
    MainGrid->SetRowCount(kMinimumRows);
}

// Status 0 alone leads to loading the rows. kNoRecords gets its own message, and any other value
// is shown as an error code. Each false return has already told the operator why, so callers add
// no message.
bool TfrmSystemWorkLog::QuerySystemLog()
{
    QueryDataSet->Close();
    QueryDataSet->Params().Clear();
    const int status = ProcessWorkLog(QStringLiteral("Q"));
    if (status == kNoRecords) {
        TellInfo(QStringLiteral("对不起，找不到符合条件的日志！"));
        return false;
    }
    if (status != 0) {
        TellDatabaseError(status);
        return false;
    }
    try {
        QueryDataSet->LoadFromDataRequest();
    } catch (const std::exception&) {
        TellDatabaseError(kDeleteFailed);
        return false;
    }
    return true;
}

void TfrmSystemWorkLog::FillLogGrid()
{
    MainGrid->ClearRows();
    // The two extra rows are the headings and one blank line at the end. 40 records give 42 rows,
    // with records in 1 to 40 and row 41 empty; up to 26 records the minimum of 28 applies.
    MainGrid->SetRowCount(std::max(kMinimumRows, QueryDataSet->RecordCount() + 2));
    int row = 0;
    ForEachRow(*QueryDataSet, [&] {
        ++row;
        MainGrid->SetCells(0, row, QString::number(row));
        for (int f = 0; f < int(std::size(kFields)); ++f)
            MainGrid->SetCells(f + 1, row, FieldString(*QueryDataSet, kFields[f]));
    });
}

// -1 covers both a call that threw and a server that answered -1, and gets the plain failure
// message; other negative statuses are shown with their number. Success is silent.
void TfrmSystemWorkLog::DeleteSystemLog()
{
    const int status = ProcessWorkLog(QStringLiteral("D"));
    QueryDataSet->Params().Clear();
    QueryDataSet->Close();
    if (status == kDeleteFailed)
        TellInfo(QStringLiteral("对不起，删除操作失败！"));
    else if (status < 0)
        TellDatabaseError(status);
}

void TfrmSystemWorkLog::RefreshLog()
{
    if (QuerySystemLog())
        FillLogGrid();
}

void TfrmSystemWorkLog::tbDelClick()
{
    if (ShowSystemMessageBox(QStringLiteral("您确定要删除全部日志吗？"), QStringLiteral("询问"), MB_OKCANCEL,
                             MB_ICONQUESTION)
        == IDOK)
        DeleteSystemLog();
    // Posted whatever the answer was, so cancelling also queries the log again. The reload runs
    // from event(), after this handler has returned.
    PostWindowMessage(this, WM_LAYOUT_OR_RELOAD, 0, 0);
}

bool TfrmSystemWorkLog::event(QEvent* e)
{
    // Returning true ends the handling here, so the base form does not see this message;
    // everything else goes on to it.
    if (IsWindowMessage(e, WM_LAYOUT_OR_RELOAD)) {
        RefreshLog();
        return true;
    }
    return TfrmBaseQueryForm::event(e);
}

bool ShowSystemWorkLog(int module)
{
    auto* window = new TfrmSystemWorkLog(QApplication::activeWindow(), module);
    window->MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    // The query runs before the window is shown, so an empty log or an error leaves only the
    // message. The window was created with new and is not needed then, hence deleteLater.
    if (!window->QuerySystemLog()) {
        window->close();
        window->deleteLater();
        return false;
    }
    window->FillLogGrid();
    ShowAsChildWindow(window);
    return true;
}
