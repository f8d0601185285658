/*
 * Offers four maintenance actions, each a group box with a note and a button. Two delete local
 * files under the program's folder after a confirmation. The other two send SQL statements to the
 * server for the current database, one after the other, and stop at the first that fails. The
 * statement builders are free functions without side effects, so their text can be checked without
 * a server. A success message appears only when the whole sequence went through.
 */
#include "maintenance/FactorySetup.h"

#include "controls/WindowBuilder.h"
#include "maintenance/MaintenanceServerCalls.h"
#include "platform/QuotedStr.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/ClientSettings.h"
#include "shell/DataModule1.h"
#include "shell/PublicUtils.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

namespace {

QString Delimited(const QString& name)
{
    // Inside a bracketed SQL Server name a closing bracket is written twice, so a]b becomes
    // [a]]b]. The copy is needed because replace() changes the string it is called on.
    return "[" + QString(name).replace("]", "]]") + "]";
}

bool Succeeded(const QString& statement)
{
    // A negative result from the server call means failure; zero and above count as success.
    return MaintenanceServer::ExecServerSQL(*DataModule1->GetServer(), statement) >= 0;
}

// Builds one box and returns its button. The button keeps the plain name, while the box and the
// note get it with "Group" and "Memo" added. Each box is 96 high and the callers step top by 102
// (36, 138, 240, 342), which leaves a gap of 6.
QPushButton* Group(TWindowBuilder<TfrmFactorySetup>& b, QWidget* window, const char* name, const QString& caption,
                   const QString& title, const QStringList& note, int top)
{
    auto* group = b.Add<QGroupBox>(window, (QByteArray(name) + "Group").constData(), title, {10, top, 460, 96});
    auto* memo = b.Add<QPlainTextEdit>(group, (QByteArray(name) + "Memo").constData(), QString(), {10, 20, 250, 68});
    memo->setPlainText(note.join('\n'));
    memo->setReadOnly(true);
    return b.Add<QPushButton>(group, name, caption, {270, 40, 180, 28});
}

}  // namespace

QString DumpLogStatement(const QString& database)
{
    // NO_LOG discards the inactive part of the log without writing a copy of it.
    return "DUMP TRANSACTION " + Delimited(database) + " WITH NO_LOG";
}

QString ShrinkStatement(const QString& database)
{
    return "DBCC SHRINKDATABASE (" + Delimited(database) + ")";
}

QString SingleUserStatement(const QString& database, bool singleUser)
{
    // sp_dboption is a procedure that takes the database name as a text argument, so the name is
    // quoted here and not put in brackets. For "ZT1" and true the result is sp_dboption 'ZT1',
    // 'single user', 'true'.
    return "sp_dboption " + QuotedStr(database) + ", 'single user', " + (singleUser ? "'true'" : "'false'");
}

QString CheckStatement(const QString& database)
{
    // SQL Server accepts the repair options of CHECKDB only while the database is in single-user
    // mode, so this must run between the two SingleUserStatement() calls.
    return "DBCC CHECKDB (" + Delimited(database) + ", REPAIR_ALLOW_DATA_LOSS)";
}

TfrmFactorySetup::TfrmFactorySetup(QWidget* owner) : TfrmBaseForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmFactorySetup", QStringLiteral("恢复出厂设置"), {480, 450});
    TBToolbar1 = b.Add<QToolBar>(this, "TBToolbar1", QStringLiteral("功能按钮窗口"), {0, 0, 480, 30});
    tbExit = TBToolbar1->addAction(QStringLiteral("退出"));
    tbExit->setObjectName("tbExit");
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    bbFactoryGrid = Group(b, this, "bbFactoryGrid", QStringLiteral("恢复所有表格列配置到默认配置"), QString(),
                          {QStringLiteral("该功能将恢复所有表格配置到默认配置，"), QStringLiteral("注意你对所有模块的表格列配置将失效，"),
                           QStringLiteral("如表格列宽、自定义列名、表格顺序等，"), QStringLiteral("请小心使用该功能。")},
                          36);
    bbFactoryPrint = Group(b, this, "bbFactoryPrint", QStringLiteral("恢复所有打印样式到默认样式"), QString(),
                           {QStringLiteral("该功能将恢复所有打印样式到默认样式，"), QStringLiteral("注意你对所有的打印自定义样式将失效，"),
                            QStringLiteral("如果你编辑过大量的打印自己定义样式，"), QStringLiteral("建议不要使用该功能。")},
                           138);
    bbClearLog = Group(b, this, "bbClearLog", QStringLiteral("清除SQLServer数据库日志"), QStringLiteral("清除SQL数据库日志"),
                       {QStringLiteral("SQLServer数据库有强大的日志功能，"), QStringLiteral("但是账套使用时间长了。日志文件会"),
                        QStringLiteral("变得十分庞大。为了减少硬盘空间。"), QStringLiteral("我们提供此功能来缩小日志。")},
                       240);
    bbSQLCheck = Group(b, this, "bbSQLCheck", QStringLiteral("修复SQLServer数据库错误"), QStringLiteral("修复SQL数据库错误"),
                       {QStringLiteral("SQLServer数据库可能因为断电、硬关机"), QStringLiteral("或别的原因。造成数据库文件出现错误，"),
                        QStringLiteral("这将影响我们程序的正常工作。"), QStringLiteral("大部份出错可以使用此功能修复。")},
                       342);
    connect(bbFactoryGrid, &QPushButton::clicked, this, &TfrmFactorySetup::bbFactoryGridClick);
    connect(bbFactoryPrint, &QPushButton::clicked, this, &TfrmFactorySetup::bbFactoryPrintClick);
    connect(bbClearLog, &QPushButton::clicked, this, &TfrmFactorySetup::bbClearLogClick);
    connect(bbSQLCheck, &QPushButton::clicked, this, &TfrmFactorySetup::bbSQLCheckClick);
    FormCreate();
}

bool TfrmFactorySetup::Confirmed(const QPushButton* button) const
{
    // The button's caption is built into the question, and ReportDone() does the same, so changing
    // a caption changes both messages. Any answer but OK counts as a refusal.
    return ShowSystemMessageBox("你确定要" + button->text() + "？", QStringLiteral("提示"), MB_OKCANCEL, MB_ICONWARNING)
           == IDOK;
}

void TfrmFactorySetup::ReportDone(const QPushButton* button) const
{
    ShowSystemMessageBox("已成功" + button->text() + "！", QStringLiteral("提示"), MB_OK, MB_ICONWARNING);
}

void TfrmFactorySetup::bbFactoryGridClick()
{
    if (!Confirmed(bbFactoryGrid))
        return;
    DeleteFiles(GetAppPath() + "WinGrid.Dat");
    ReportDone(bbFactoryGrid);
}

void TfrmFactorySetup::bbFactoryPrintClick()
{
    if (!Confirmed(bbFactoryPrint))
        return;
    DeleteFiles(GetAppPath() + "WinPrint.Dat");
    DeleteFiles(GetAppPath() + "Report");
    ReportDone(bbFactoryPrint);
}

void TfrmFactorySetup::bbClearLogClick()
{
    const QString database = DataModule1->CurrentDatabase;
    // The order matters: emptying the log first gives the shrink free space to release. If the
    // first statement fails, the second is not sent.
    if (Succeeded(DumpLogStatement(database)) && Succeeded(ShrinkStatement(database)))
        ReportDone(bbClearLog);
}

// When the check fails the reservation ends with the sequence: the set is given back to the
// other sessions at once rather than left single-user.
void TfrmFactorySetup::bbSQLCheckClick()
{
    // Read once, so that reserving, checking and releasing all name the same database.
    const QString database = DataModule1->CurrentDatabase;
    // Without the reservation the repair would be refused, and there is nothing to give back yet,
    // so the sequence simply ends.
    if (!Succeeded(SingleUserStatement(database, true)))
        return;
    if (!Succeeded(CheckStatement(database))) {
        Succeeded(SingleUserStatement(database, false));
        return;
    }
    // Success is reported only once the database is also open to other sessions again.
    if (Succeeded(SingleUserStatement(database, false)))
        ReportDone(bbSQLCheck);
}

void ShowFactorySetup()
{
    TfrmFactorySetup form(QApplication::activeWindow());
    ExecModal(form);
}
