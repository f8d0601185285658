/*
 * Backs up the open account set on the server, restores a backup under a new name and deletes
 * backups, all in one dialog with a shared list. The mode fixes the server folder and the pages on
 * offer, so PrepareForMode must run before FillList and before the form is shown. The confirming
 * button acts on the current page and then reloads the list, which also feeds the check for
 * duplicate names and supplies the file to restore or delete. Success holds the outcome of the
 * latest backup or restore that was reported.
 */
#include "maintenance/DataBackup.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "maintenance/MaintenanceServerCalls.h"
#include "platform/Gbk.h"
#include "platform/calls/MaintenanceCalls.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/Login.h"
#include "shell/MessageForm.h"
#include "shell/PublicUtils.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// This includes the heading row, so a short or empty list still shows six rows below it.
constexpr int kMinGridRows = 7;

const QString kUnknownBackupError = QStringLiteral("备份账套时发生未知错误，请与开发商联系解决！");
const QString kSameNameOnServer =
    QStringLiteral("服务器上存在同名的备份文件！\n\r请更换备份文件名称或者在数据恢复功能中删除该备份文件！");
const QString kOtherServer =
    QStringLiteral("你当前连接的服务端和客户端不对应.请关闭所有服务端,再从新启动对应的服务端!");

QString Tell(const QString& caption, const QString& text)
{
    return ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

bool StartsWithDigit(const QString& text)
{
    return !text.isEmpty() && text.front() >= '0' && text.front() <= '9';
}

QPlainTextEdit* Note(TWindowBuilder<TfrmDataBackup>& b, QWidget* page, const char* name, const QStringList& lines)
{
    auto* note = b.Add<QPlainTextEdit>(page, name, QString(), {8, 8, 420, 70});
    note->setPlainText(lines.join('\n'));
    note->setReadOnly(true);
    return note;
}

}  // namespace

// The backup messages the automatic backup shares.
QString BackupStatusMessage(int status, QString& caption)
{
    // The caption goes out through the reference and the text is the return value. Statuses -1 and
    // -201 get the longer caption, while success and unknown errors share the shorter one.
    caption = status == -1 || status == -201 ? QStringLiteral("提示信息") : QStringLiteral("提示");
    switch (status) {
    case 0: return QStringLiteral("数据库备份成功！");
    case -1: return kSameNameOnServer;
    case -201: return kOtherServer;
    default: return kUnknownBackupError;
    }
}

TfrmDataBackup::TfrmDataBackup(QWidget* owner) : TfrmBaseForm(owner)
{
    using T = TfrmDataBackup;
    TWindowBuilder b(this);
    b.Window("frmDataBackup", QStringLiteral("备份与恢复账套"), {460, 420});
    MainGrid = b.Add<TStringExGrid>(this, "MainGrid", QString(), {8, 8, 444, 170});
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    MainGrid->SetColCount(2);
    MainGrid->SetFixedCols(0);  // the name column is chosen by a click like the date column
    MainGrid->GridCols()->Items(0)->SetCaption(QStringLiteral("备份文件名称"));
    MainGrid->GridCols()->Items(1)->SetCaption(QStringLiteral("备份文件日期"));
    MainGrid->SetColWidths(0, 250);
    MainGrid->SetColWidths(1, 170);
    MainGrid->SetRowCount(kMinGridRows);
    MainGrid->OnClick = [this](QObject*) { MainGridClick(); };

    PageControl1 = b.Add<QTabWidget>(this, "PageControl1", QString(), {8, 186, 444, 180});
    // The pages are created without a parent because addTab below hands them to the tab widget,
    // which then owns them.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    PageControl1->addTab(TabSheet1, QStringLiteral("数据备份"));
    PageControl1->addTab(TabSheet2, QStringLiteral("数据恢复"));
    // Connected after the pages are added, because adding the first one already raises
    // currentChanged, and PageChanged uses bbYes, which is created further down.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

    BackupNote = Note(b, TabSheet1, "BackupNote",
                      {QStringLiteral("数据备份功能将把当前账套的数据备份在本软件服务"), QStringLiteral("端上的BACKUP目录中。"),
                       QStringLiteral("备份成功以后，您可以把BACKUP目录中的文件拷贝到软盘中，"),
                       QStringLiteral("或刻录到光盘中永久的保存起来。")});
    b.Add<QLabel>(TabSheet1, "lblBackupFile", QStringLiteral("备份文件名："), {8, 96, 100, 22});
    edtBackupFile = b.Add<TExEdit>(TabSheet1, "edtBackupFile", QString(), {110, 96, 300, 22});

    RestoreNote = Note(b, TabSheet2, "RestoreNote",
                       {QStringLiteral("数据恢复功能把当前选中的备份文件恢复到指定的账套名中，"),
                        QStringLiteral("请您在“恢复账套名”编辑框中录入恢复后新的账套名。")});
    b.Add<QLabel>(TabSheet2, "lblRestoreZT", QStringLiteral("恢复账套名称："), {8, 88, 100, 22});
    edtRestoreZT = b.Add<TExEdit>(TabSheet2, "edtRestoreZT", QString(), {110, 88, 300, 22});
    b.Add<QLabel>(TabSheet2, "lblDataRestoreDB", QStringLiteral("恢复数据库名："), {8, 118, 100, 22});
    edtDataRestoreDB = b.Add<TExEdit>(TabSheet2, "edtDataRestoreDB", QString(), {110, 118, 300, 22});

    bbDelete = b.Add<QPushButton>(this, "bbDelete", QStringLiteral("删除备份"), {8, 380, 90, 28}, &T::bbDeleteClick);
    bbYes = b.Add<QPushButton>(this, "bbYes", QStringLiteral("备份"), {270, 380, 85, 28}, &T::bbYesClick);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("取消"), {365, 380, 85, 28}, [this] { close(); });
    // The proposed name is the account set's name followed by the day as eight digits, so backups
    // made on different days do not collide.
    edtBackupFile->setText(GetCurrentAccountSetName() + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    FormCreate();
}

void TfrmDataBackup::PrepareForMode(const QString& mode)
{
    Mode = mode;
    if (mode == QLatin1String("DEMO")) {
        FolderName = QStringLiteral("Demo");
        setWindowTitle(QStringLiteral("恢复演示账套"));
        bbDelete->hide();
    } else {
        FolderName = QStringLiteral("Backup");
    }
    // The path is meant for the server's file system; FillList and Restore send it along with
    // their requests.
    FolderPath = GetServerPath() + "\\" + FolderName;
}

void TfrmDataBackup::showEvent(QShowEvent* event)
{
    // "B" and "R" only choose the first page and leave both reachable. "B1", "R1" and "DEMO" hide
    // the other page, so the user is held to one task. "B1" sets no page because the backup page,
    // added first, is already current.
    if (Mode == QLatin1String("B"))
        PageControl1->setCurrentWidget(TabSheet1);
    else if (Mode == QLatin1String("R"))
        PageControl1->setCurrentWidget(TabSheet2);
    else if (Mode == QLatin1String("B1"))
        PageControl1->setTabVisible(1, false);
    else if (Mode == QLatin1String("R1") || Mode == QLatin1String("DEMO")) {
        PageControl1->setTabVisible(0, false);
        PageControl1->setCurrentWidget(TabSheet2);
    }
    // Selecting a page that is already current raises no signal, so the button's text is set here
    // in any case.
    PageChanged();
    TfrmBaseForm::showEvent(event);
}

void TfrmDataBackup::PageChanged()
{
    bbYes->setText(PageControl1->currentWidget() == TabSheet1 ? QStringLiteral("备份") : QStringLiteral("恢复"));
}

void TfrmDataBackup::FillList()
{
    // Old rows are cleared first, so names from an earlier, longer list cannot remain below a
    // shorter one.
    MainGrid->ClearRows();
    const QByteArray list = MaintenanceServer::GetBackupList(*DataModule1->GetServer(), FolderPath);
    const QString text = FromGbk(list);
    if (text.isEmpty()) {
        MainGrid->SetRowCount(kMinGridRows);
        return;
    }
    // The pair \r\n stands first in the pattern; otherwise each such line end would count twice
    // and put an empty row between the entries.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // One row is added for the heading: 10 lines make 11 rows, while 3 lines are raised to the
    // minimum of 7.
    MainGrid->SetRowCount(qMax(kMinGridRows, int(lines.size()) + 1));
    for (int i = 0; i < lines.size(); ++i) {
        // A line reads name|date and is divided at its first bar. A line without a bar goes whole
        // into the date column with an empty name, so bbDeleteClick ignores that row.
        const qsizetype bar = lines[i].indexOf('|');
        MainGrid->SetCellsPos(0, i + 1, bar < 0 ? QString() : lines[i].left(bar));
        MainGrid->SetCellsPos(1, i + 1, bar < 0 ? lines[i] : lines[i].mid(bar + 1));
    }
}

QString TfrmDataBackup::CurrentRowName() const
{
    // The filler rows below a short list give an empty name here, which callers have to expect.
    return MainGrid->CellsPos(0, MainGrid->Row());
}

void TfrmDataBackup::bbYesClick()
{
    if (PageControl1->currentWidget() == TabSheet1)
        Backup();
    else
        Restore();
    // The list is read again whatever the outcome, so a new backup shows up at once and the next
    // check for duplicates knows its name.
    FillList();
}

// The bound is 50 bytes of code page 936, as the server keeps it; the message stays as it is.
bool TfrmDataBackup::BackupNameRefused(const QString& name)
{
    QString refusal, caption = QStringLiteral("提示");
    // The length is counted in encoded bytes, not characters: a Chinese character takes two, so 25
    // of them just fit and 26 are refused.
    if (name.trimmed().isEmpty() || GbkByteLength(name) > kMostBackupNameBytes) {
        refusal = QStringLiteral("备份文件名不能为空，长度不能超过20！");
        caption = QStringLiteral("提示信息");
    } else if (StartsWithDigit(name)) {
        refusal = QStringLiteral("备份文件名称不能使用以数字开头的字符串，请重新输入！");
    } else {
        // Row 0 is the heading. The filler rows cannot match, because an empty name was refused
        // above. The comparison sees the list as last loaded; a name taken on the server since
        // then comes back as status -1.
        for (int row = 1; row < MainGrid->RowCount(); ++row)
            if (MainGrid->CellsPos(0, row).trimmed() == name.trimmed())
                refusal = QStringLiteral("录入的备份文件名称重复，请重新输入！");
    }
    if (refusal.isEmpty())
        return false;
    Tell(caption, refusal);
    edtBackupFile->setFocus();
    return true;
}

void TfrmDataBackup::Backup()
{
    const QString name = edtBackupFile->text();
    if (BackupNameRefused(name))
        return;
    const int status = MaintenanceServer::BackupAccountSet(*DataModule1->GetServer(), DataModule1->CurrentDatabase, name);
    ReportBackup(status);
}

void TfrmDataBackup::ReportBackup(int status)
{
    QString caption;
    const QString text = BackupStatusMessage(status, caption);
    Tell(caption, text);
    // A later failed attempt sets this back to false, so an earlier success in the same dialog
    // does not count.
    Success = status == 0;
}

void TfrmDataBackup::Restore()
{
    // Both names are checked before the user is asked to confirm, so a refused entry costs no
    // question.
    if (edtRestoreZT->text().trimmed().isEmpty() || edtDataRestoreDB->text().trimmed().isEmpty()) {
        Tell(QStringLiteral("提示"), QStringLiteral("恢复账套名称和恢复数据库名称都不能为空！"));
        return;
    }
    if (StartsWithDigit(edtDataRestoreDB->text())) {
        Tell(QStringLiteral("提示"), QStringLiteral("恢复数据库名称不能使用以数字开头的字符串，请重新输入！"));
        edtDataRestoreDB->setFocus();
        return;
    }
    // Built from the row selected in the grid, not from the edit boxes, which name only the
    // target. The user can therefore change both names after the click and still restore the
    // chosen file.
    const QString file = FolderPath + "\\" + CurrentRowName().trimmed();
    // The answer is the name of the button pressed; anything but "myok" gives up before the server
    // is called.
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("请确定是否要恢复数据？"), QStringLiteral("myokcancel"),
                        QString(), QString())
        != QLatin1String("myok"))
        return;
    try {
        const int status = MaintenanceServer::RestoreAccountSet(*DataModule1->GetServer(), edtDataRestoreDB->text(),
                                                                file, edtRestoreZT->text());
        ReportRestore(status, file);
    } catch (const std::exception& e) {
        // Both places are filled in a single arg call, so a "%1" inside the error text is shown as
        // it is and not replaced.
        ShowMessageForm(QStringLiteral("错误"),
                        QStringLiteral("恢复数据时发生未知错误！%1错误信息： %2 ").arg("\r", QString::fromUtf8(e.what())),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        Success = false;
    }
}

void TfrmDataBackup::ReportRestore(int status, const QString& file)
{
    QString text;
    switch (status) {
    case 0: text = QStringLiteral("数据恢复成功，请确定退出！"); break;
    case -1: text = QStringLiteral("备份文件名(%1)不存在！").arg(file); break;
    case -2: text = QStringLiteral("恢复数据库名已存在，请重新录入！"); break;
    // The database is still in use. This status has its own text because the user can solve it by
    // having the others log out and trying again.
    case 3101:
        text = QStringLiteral("    其他用户正在使用该数据库，造成数据恢复失败，请确认全部用户%1都已退出，并且关闭"
                              "\"企业管理器\"或\"查询分析器\"后重试！").arg("\r");
        break;
    default: text = QStringLiteral("恢复数据时发生未知错误，请与开发商联系解决！"); break;
    }
    Tell(QStringLiteral("提示信息"), text);
    // Any status but 0 counts as failed. The dialog stays open either way, since only a message is
    // shown here.
    Success = status == 0;
}

void TfrmDataBackup::MainGridClick()
{
    // On the backup page a click only selects a row, so the proposed backup name is left alone.
    if (PageControl1->currentWidget() != TabSheet2)
        return;
    // The backup's name is proposed for both the account set and the database, and the user can
    // overwrite either. Restore still checks the result, for example for a leading digit in the
    // database name.
    edtRestoreZT->setText(CurrentRowName());
    edtDataRestoreDB->setText(CurrentRowName());
}

void TfrmDataBackup::bbDeleteClick()
{
    const QString name = CurrentRowName();
    // Filler rows and entries without a name have nothing to delete, so the click has no effect.
    if (name.trimmed().isEmpty())
        return;
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你确定要删除选中的备份文件吗？"),
                        QStringLiteral("myokcancel"), QString(), QString())
        != QLatin1String("myok"))
        return;
    // The server gets the bare name without FolderPath, unlike in a restore, which sends the full
    // path.
    const int status = MaintenanceServer::DeleteBackup(*DataModule1->GetServer(), name);
    Tell(QStringLiteral("提示"), status == 0 ? QStringLiteral("删除备份文件成功！") : QStringLiteral("删除备份文件失败，请手工删除！"));
    // Reloaded after a failure too, so the grid shows what the server still holds.
    FillList();
}

bool ShowDataBackup(const QString& mode)
{
    TfrmDataBackup form(QApplication::activeWindow());
    // This order matters: FillList lists the folder that PrepareForMode has just set, and
    // showEvent picks the page by the stored mode.
    form.PrepareForMode(mode);
    form.FillList();
    ExecModal(form);
    return form.Succeeded();
}
