/*
 * Runs the two dialogs that create and delete an account set on the server. In both, Enter leads
 * from box to box and finally to the confirming button, guided by the Tag property that
 * LabelledEdit stores. The button's handler checks the input, makes one server call under a busy
 * cursor and turns the status into a message. Status 0 closes the dialog as accepted; with another
 * status it stays open, so the user can correct the entries and try again.
 */
#include "maintenance/CreateDataBase.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "maintenance/MaintenanceServerCalls.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

void Tell(const QString& caption, const QString& text, const QString& icon)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

// Enter in an edit box moves the focus on by the box's Tag.
bool IsEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

TExEdit* LabelledEdit(TWindowBuilder<TfrmBaseForm>& b, QWidget* parent, const char* name, const char* label,
                      const QString& caption, int top, int tag)
{
    b.Add<QLabel>(parent, label, caption, {12, top, 100, 22});
    auto* edit = b.Add<TExEdit>(parent, name, QString(), {116, top, 180, 22});
    // The event filters read this number to find where Enter goes next, so it has to match the
    // box's place in the order of entry.
    edit->setProperty("Tag", tag);
    return edit;
}

}  // namespace

TfrmCreateDataBase::TfrmCreateDataBase(QWidget* owner) : TfrmBaseForm(owner)
{
    TWindowBuilder<TfrmBaseForm> b(this);
    b.Window("frmCreateDataBase", QStringLiteral("创建账套"), {330, 230});
    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QString(), {8, 8, 314, 170});
    UserName_Edit = LabelledEdit(b, GroupBox1, "UserName_Edit", "lblUserName", QStringLiteral("管理员账号："), 20, 0);
    UserName_Edit->setText(QStringLiteral("sa"));
    Pass_Edit = LabelledEdit(b, GroupBox1, "Pass_Edit", "lblPass", QStringLiteral("管理员密码："), 56, 1);
    Pass_Edit->setEchoMode(QLineEdit::Password);
    ztname_Edit = LabelledEdit(b, GroupBox1, "ztname_Edit", "lblZtName", QStringLiteral("账套名称："), 92, 2);
    dbname_edit = LabelledEdit(b, GroupBox1, "dbname_edit", "lblDbName", QStringLiteral("数据库名称："), 128, 3);
    bbYes = b.Add<QPushButton>(this, "bbYes", QStringLiteral("确定"), {142, 190, 85, 28},
                               [this] { bbYesClick(); });
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("取消"), {237, 190, 85, 28}, [this] { reject(); });
    // The Enter handling in eventFilter works just for boxes registered here.
    for (TExEdit* edit : {UserName_Edit, Pass_Edit, ztname_Edit, dbname_edit})
        edit->installEventFilter(this);
    FormCreate();
}

void TfrmCreateDataBase::showEvent(QShowEvent* event)
{
    TfrmBaseForm::showEvent(event);
    // The account box is already filled with its default, so typing starts at the password.
    Pass_Edit->setFocus();
}

bool TfrmCreateDataBase::eventFilter(QObject* watched, QEvent* event)
{
    if (IsEnter(event)) {
        // Indexed by the Tag of the box that has the focus: Tag 0, the account, leads to the
        // password, and Tag 3, the database name, leads to the confirming button. A new box needs
        // a Tag and an entry here, and the bound of 4 below must grow with them.
        QWidget* const next[] = {Pass_Edit, ztname_Edit, dbname_edit, bbYes};
        const int tag = watched->property("Tag").toInt();
        if (tag >= 0 && tag < 4) {
            next[tag]->setFocus();
            // The key is used up here; passed on, it could also press a default button of the
            // dialog.
            return true;
        }
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

void TfrmCreateDataBase::bbYesClick()
{
    // The account set name stands in for an empty database name. This comes before the checks so
    // that they cover the copied name too: an account set called "1店" with no database name is
    // refused for its leading digit. A box holding only spaces is not replaced and fails the next
    // check.
    if (dbname_edit->text().isEmpty())
        dbname_edit->setText(ztname_Edit->text());
    if (UserName_Edit->text().trimmed().isEmpty() || ztname_Edit->text().trimmed().isEmpty() ||
        dbname_edit->text().trimmed().isEmpty()) {
        Tell(QStringLiteral("提示"), QStringLiteral("管理员账号、账套名称和数据库名称都不能为空！"), QString());
        return;
    }
    const QString database = dbname_edit->text();
    // front() needs a text that is not empty, which the check above has ensured.
    if (database.front() >= '0' && database.front() <= '9') {
        Tell(QStringLiteral("提示"), QStringLiteral("数据库名称不能使用以数字开头的字符串，请重新输入！"), QString());
        dbname_edit->setFocus();
        return;
    }
    // An exception from the call ends in -1 as well, so it is reported by the general failure
    // message in the last branch.
    int status = -1;
    try {
        // The cursor object lives only inside the try block, so it is gone before a message is
        // shown.
        TBusyCursor hourglass;
        status = MaintenanceServer::CreateAccountSet(*DataModule1->GetServer(), UserName_Edit->text(),
                                                     Pass_Edit->text(), database, ztname_Edit->text());
    } catch (const std::exception&) {
        status = -1;
    }
    if (status == 0) {
        Tell(QStringLiteral("提示"), QStringLiteral("创建账套成功!"), QStringLiteral("info"));
        // Only success ends the dialog. The other branches leave the entries in place, and -2,
        // refused credentials, also puts the focus back on the password.
        accept();
    } else if (status == -2) {
        Tell(QStringLiteral("错误"), QStringLiteral("用户名或密码不正确,创建账套失败!"), QStringLiteral("stop"));
        Pass_Edit->setFocus();
    } else if (status == -201) {
        Tell(QStringLiteral("提示"),
             QStringLiteral("你当前连接的服务端和客户端不对应.请关闭所有服务端,再从新启动对应的服务端!"),
             QStringLiteral("info"));
    } else {
        Tell(QStringLiteral("提示"), QStringLiteral("创建账套失败!"), QStringLiteral("info"));
    }
}

TfrmDeleteDataBase::TfrmDeleteDataBase(int accountSetId, QWidget* owner)
    : TfrmBaseForm(owner), AccountSetId(accountSetId)
{
    TWindowBuilder<TfrmBaseForm> b(this);
    b.Window("frmDeleteDataBase", QStringLiteral("删除账套"), {330, 220});
    Memo1 = b.Add<QPlainTextEdit>(this, "Memo1", QString(), {8, 8, 314, 70});
    Memo1->setPlainText(QStringLiteral("账套被删除之后不能恢复，您确定要删除吗？\n"
                                       "您必须具有SQLServer管理员的权限才能删除。\n"
                                       "请输入管理员账号和密码："));
    Memo1->setReadOnly(true);
    // The memo is watched for focus, not for Enter; see eventFilter.
    Memo1->installEventFilter(this);
    UserName_Edit = LabelledEdit(b, this, "UserName_Edit", "lblUserName", QStringLiteral("管理员账号："), 96, 0);
    UserName_Edit->setText(QStringLiteral("sa"));
    Pass_Edit = LabelledEdit(b, this, "Pass_Edit", "lblPass", QStringLiteral("管理员密码："), 132, 1);
    Pass_Edit->setEchoMode(QLineEdit::Password);
    BitBtn1 = b.Add<QPushButton>(this, "BitBtn1", QStringLiteral("确定"), {142, 180, 85, 28},
                                 [this] { BitBtn1Click(); });
    BitBtn2 = b.Add<QPushButton>(this, "BitBtn2", QStringLiteral("取消"), {237, 180, 85, 28}, [this] { reject(); });
    UserName_Edit->installEventFilter(this);
    Pass_Edit->installEventFilter(this);
    FormCreate();
}

void TfrmDeleteDataBase::showEvent(QShowEvent* event)
{
    TfrmBaseForm::showEvent(event);
    Pass_Edit->setFocus();
}

bool TfrmDeleteDataBase::eventFilter(QObject* watched, QEvent* event)
{
    // A read-only memo can still take the focus by Tab or a click, so it is handed straight on to
    // the account box. The event itself still goes to the base class.
    if (watched == Memo1 && event->type() == QEvent::FocusIn)
        UserName_Edit->setFocus();
    // Two boxes need no table: Tag 0 leads to the password and Tag 1 to the confirming button. The
    // cast gives both branches of the conditional a common pointer type.
    if (watched != Memo1 && IsEnter(event)) {
        (watched->property("Tag").toInt() == 0 ? static_cast<QWidget*>(Pass_Edit) : BitBtn1)->setFocus();
        return true;
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

void TfrmDeleteDataBase::BitBtn1Click()
{
    // Only the account name has to be filled in; an empty password is passed to the server, which
    // decides on it.
    if (UserName_Edit->text().trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("管理员账号不能为空！"), QStringLiteral("myok"),
                        QString(), QString());
        return;
    }
    // As in creating, the failure value stands unless the server returns a status, and an
    // exception leads to the general failure message.
    int status = -1;
    try {
        TBusyCursor hourglass;
        status = MaintenanceServer::DeleteAccountSet(*DataModule1->GetServer(), UserName_Edit->text(),
                                                     Pass_Edit->text(), AccountSetId);
    } catch (const std::exception&) {
        status = -1;
    }
    if (status == 0) {
        Tell(QStringLiteral("提示"), QStringLiteral("删除账套成功!"), QStringLiteral("info"));
        // The dialog is accepted only once the server has reported the deletion; after -2 the user
        // can type the password again.
        accept();
    } else if (status == -2) {
        Tell(QStringLiteral("错误"), QStringLiteral("管理员密码不对,删除账套失败!"), QStringLiteral("stop"));
        Pass_Edit->setFocus();
    } else {
        Tell(QStringLiteral("提示"), QStringLiteral("删除账套失败!"), QStringLiteral("info"));
    }
}

void ShowCreateAccountSet()
{
    // The form is a local object, so it and its child widgets are destroyed when the function
    // returns, and the typed password does not stay behind in a hidden dialog.
    TfrmCreateDataBase form(QApplication::activeWindow());
    ExecModal(form);
}

void ShowDeleteAccountSet(int accountSetId, const QString&)
{
    TfrmDeleteDataBase form(accountSetId, QApplication::activeWindow());
    ExecModal(form);
}
