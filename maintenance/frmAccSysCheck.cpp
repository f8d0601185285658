/*
 * Logs another operator in over the running session. ShowOperatorLogin builds the dialog, has
 * PrepareOperatorChoice load the operators into dstLoginUser and the name list, and runs it
 * modally. btnOkClick turns the chosen list position back into a record, has the password verified
 * and, on success, stores the operator with his merged rights in DataModule1 before accepting. The
 * name list and the data set must therefore keep the same order from filling until the dialog
 * ends.
 */
#include "maintenance/frmAccSysCheck.h"

#include "controls/WindowBuilder.h"
#include "maintenance/GroupCheckForm.h"
#include "maintenance/MaintenanceShared.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/ShellCalls.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// As every other password box: a longer password could never be typed here.
constexpr int kPasswordLength = 20;
// The first two wrong passwords ask again, the third closes the dialog.
constexpr int kAllowedWrongPasswords = 3;
}  // namespace

TfrmAccSysCheck::TfrmAccSysCheck(QWidget* owner)
    : TfrmBaseEditForm(owner), dstLoginUser(NewQueryExDataSet(this, QStringLiteral("QueryProvider")))
{
    TWindowBuilder b(this);
    b.Window("frmAccSysCheck", QStringLiteral("用户密码输入"), {300, 134});
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dstLoginUser->setObjectName(QStringLiteral("dstLoginUser"));
    b.Add<QLabel>(this, "Label1", QStringLiteral("用户名称"), {20, 16, 64, 22});
    cbUserName = b.Add<QComboBox>(this, "cbUserName", QString(), {90, 16, 190, 22});
    b.Add<QLabel>(this, "Label2", QStringLiteral("用户密码"), {20, 50, 64, 22});
    edtPassword = b.Add<QLineEdit>(this, "edtPassword", QString(), {90, 50, 190, 22});
    edtPassword->setMaxLength(kPasswordLength);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确  定"), {110, 92, 80, 28}, &TfrmAccSysCheck::btnOkClick);
    btnOk->setDefault(true);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取  消"), {200, 92, 80, 28}, &QDialog::reject);
    cbUserName->installEventFilter(this);
    edtPassword->installEventFilter(this);
    FormCreate();
}

// Defined here, where TClientDataSet is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TfrmAccSysCheck::~TfrmAccSysCheck() = default;

void TfrmAccSysCheck::PrepareOperatorChoice()
{
    WrongPasswords = 0;
    DataModule1->UserLimit.clear();
    DataModule1->ManagerName.clear();
    dstLoginUser->Close();
    dstLoginUser->Params().Clear();
    cbUserName->clear();
    // Starts as a failure, and an exception is turned into the same value, so the single test
    // below covers a refused call and a broken one.
    int status = -1;
    try {
        status = CallForStatus(*DataModule1->GetServer(), ShellCalls::GetLoginUserList, {0});
        if (status >= 0)
            dstLoginUser->LoadFromDataRequest();
    } catch (const std::exception&) {
        status = -1;
    }
    if (status >= 0 && dstLoginUser->Active()) {
        for (dstLoginUser->First(); !dstLoginUser->Eof(); dstLoginUser->Next()) {
            const QString name = dstLoginUser->FieldByName(QStringLiteral("eLongName"))->AsString();
            // Each record gets its entry, in record order, so that list index n stays record n +
            // 1. Sorting or skipping names here would log in the wrong person.
            cbUserName->addItem(name);
            // If several records carry the mark, the last one read stays.
            if (dstLoginUser->FieldByName(QStringLiteral("IsManager"))->AsInteger() == 1)
                DataModule1->ManagerName = name;
        }
    }
    edtPassword->clear();
    setWindowTitle(QStringLiteral("用户密码输入"));
    // With an empty list the index is -1, which btnOkClick tests before it touches the data set.
    cbUserName->setCurrentIndex(cbUserName->count() > 0 ? 0 : -1);
}

void TfrmAccSysCheck::btnOkClick()
{
    // With no list there is nobody to verify; the dialog stays for Cancel.
    if (cbUserName->currentIndex() < 0 || !dstLoginUser->Active())
        return;
    // Records count from 1, list entries from 0: the third name has index 2 and is record 3. The
    // fields read below belong to this record.
    dstLoginUser->SetRecNo(cbUserName->currentIndex() + 1);
    const QString personId = dstLoginUser->FieldByName(QStringLiteral("PersonID"))->AsString();
    if (VerifyOperatorPassword(personId, edtPassword->text().trimmed())) {
        QString rights;
        MergeUserRights(personId, rights);
        DataModule1->SetLoggedInOperator(personId, dstLoginUser->FieldByName(QStringLiteral("eLongName"))->AsString(),
                                         dstLoginUser->FieldByName(QStringLiteral("IsManager"))->AsInteger() == 1,
                                         rights);
        accept();
        return;
    }
    // The counter belongs to the dialog, not to the name: choosing another operator does not reset
    // it, only PrepareOperatorChoice does.
    if (++WrongPasswords >= kAllowedWrongPasswords) {
        Tell(QStringLiteral("提示信息"), QStringLiteral("您无权使用该软件!"));
        reject();
        return;
    }
    Tell(QStringLiteral("提示信息"), QStringLiteral("密码输入错误,请重输一次!"));
}

void TfrmAccSysCheck::showEvent(QShowEvent* event)
{
    TfrmBaseEditForm::showEvent(event);
    // Centres the dialog on its owner. An owner of 1000 x 800 at the screen's origin has its
    // centre at (499, 399), a dialog of 300 x 134 at (149, 66), so it moves to (350, 333). Without
    // an owner the position is left alone.
    if (QWidget* main = parentWidget())
        move(main->geometry().center() - rect().center());
    cbUserName->setFocus();
}

// Name list: Enter to the password, Left to "取  消". Password: Enter or Down to "确  定", Up back.
bool TfrmAccSysCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmBaseEditForm::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    QWidget* next = nullptr;
    // The casts give both branches a common type, since pointers to different widget classes do
    // not convert to each other. Down is not taken in the name list, where it still moves through
    // the names.
    if (watched == cbUserName)
        next = enter ? static_cast<QWidget*>(edtPassword) : key == Qt::Key_Left ? btnCancel : nullptr;
    else if (watched == edtPassword)
        next = enter || key == Qt::Key_Down ? static_cast<QWidget*>(btnOk) : key == Qt::Key_Up ? cbUserName : nullptr;
    if (!next)
        return TfrmBaseEditForm::eventFilter(watched, event);
    next->setFocus();
    return true;
}

bool ShowOperatorLogin()
{
    TfrmAccSysCheck dialog(QApplication::activeWindow());
    dialog.PrepareOperatorChoice();
    const bool loggedIn = ExecModal(dialog) == QDialog::Accepted;
    // Closed only now because btnOkClick reads the records while the dialog runs.
    dialog.dstLoginUser->Close();
    return loggedIn;
}
