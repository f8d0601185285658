/*
 * Asks for a user group's name and remark in one modal dialog that serves both adding a group and
 * changing one. The caller's values go in through Prepare before the dialog runs, and GroupName,
 * Remark and Ok are copied back to the caller afterwards. Each button sets those three members
 * before it ends the dialog, so the result is not read from the boxes, which both buttons clear.
 */
#include "maintenance/AddGroupForm.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "maintenance/MaintenanceShared.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int kNameLength = 25;
constexpr int kRemarkLength = 250;
}  // namespace

TAddGroupForm::TAddGroupForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("AddGroupForm", QString(), {360, 220});
    b.Add<QLabel>(this, "Label1", QStringLiteral("名  称"), {20, 20, 60, 22});
    edtName = LimitedTo(b.Add<TExEdit>(this, "edtName", QString(), {84, 20, 250, 22}), kNameLength);
    b.Add<QLabel>(this, "Label2", QStringLiteral("说  明"), {20, 54, 60, 22});
    Memo1 = b.Add<QPlainTextEdit>(this, "Memo1", QString(), {84, 54, 250, 100});
    // The memo has no length limit of its own, so the text is cut after the change: pasting 260
    // characters into the empty box leaves the first 250. The blocker keeps setPlainText from
    // raising textChanged again inside this handler.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (Memo1->toPlainText().size() > kRemarkLength) {
            const QSignalBlocker quiet(Memo1);
            Memo1->setPlainText(Memo1->toPlainText().left(kRemarkLength));
            // setPlainText puts the cursor back at the start; without this the next typed
            // character would land in front of the text.
            Memo1->moveCursor(QTextCursor::End);
        }
    });
    btOk = b.Add<QPushButton>(this, "btOk", QStringLiteral("确定(&Y)"), {164, 176, 80, 28}, &TAddGroupForm::btOkClick);
    btCancel = b.Add<QPushButton>(this, "btCancel", QStringLiteral("取消(&C)"), {254, 176, 80, 28},
                                  &TAddGroupForm::btCancelClick);
    WithoutDefaultButton(this);
    edtName->installEventFilter(this);
    FormCreate();
}

void TAddGroupForm::Prepare(QChar mode, const QString& name, const QString& remark)
{
    Mode = mode;
    Memo1->clear();
    setWindowTitle(mode == u'U' ? QStringLiteral("修改用户组") : QStringLiteral("增加用户组"));
    if (mode == u'U') {
        edtName->setText(name);
        Memo1->setPlainText(remark);
    }
    // These are the answer until a button replaces them, so a dialog ended in another way hands
    // back what came in.
    GroupName = name;
    Remark = remark;
}

void TAddGroupForm::btOkClick()
{
    if (edtName->text().trimmed().isEmpty()) {
        Tell(QStringLiteral("提示"), QStringLiteral("请录入用户组名称."));
        edtName->setFocus();
        return;
    }
    // Both values must be read before the boxes are cleared below.
    GroupName = edtName->text().trimmed();
    Remark = Memo1->toPlainText().trimmed();
    edtName->clear();
    Memo1->clear();
    Ok = true;
    accept();
}

void TAddGroupForm::btCancelClick()
{
    edtName->clear();
    Memo1->clear();
    GroupName.clear();
    Remark.clear();
    Ok = false;
    reject();
}

// The name box is aqua while it has the focus; Enter in it moves on.
bool TAddGroupForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtName) {
        if (event->type() == QEvent::FocusIn)
            edtName->setStyleSheet(QStringLiteral("background-color: #00FFFF"));
        else if (event->type() == QEvent::FocusOut)
            edtName->setStyleSheet(QString());
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Returning true consumes the key, so Enter moves the focus and does not reach the
                // dialog itself.
                focusNextChild();
                return true;
            }
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool ShowAddGroup(QChar mode, QString& name, QString& remark)
{
    TAddGroupForm dialog(QApplication::activeWindow());
    dialog.Prepare(mode, name, remark);
    ExecModal(dialog);
    name = dialog.GroupName;
    remark = dialog.Remark;
    return dialog.Ok;
}
