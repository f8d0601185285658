/*
 * Asks for one name in a small modal dialog whose wording follows the kind. Both buttons record
 * their result in Name and set Answered before closing. NewMyBookName copies Name out only when
 * Answered is set, which is how an explicit cancel differs from closing the window.
 */
#include "books/AccountName.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Kinds other than "1" get the book wording, not just "0".
bool IsSummaryKind(const QString& kind)
{
    return kind == QLatin1String("1");
}

}  // namespace

TFrm_AccountName::TFrm_AccountName(const QString& kind, QWidget* owner)
    : TfrmBaseEditForm(owner), Kind(kind)
{
    const bool summary = IsSummaryKind(kind);
    TWindowBuilder<TFrm_AccountName> b(this);
    b.Window("Frm_AccountName", summary ? QStringLiteral("我的摘要") : QStringLiteral("新增我的账簿"), {300, 110});
    b.Add<QLabel>(this, "Label1", summary ? QStringLiteral("请输入我的摘要名称：") : QStringLiteral("请输入我的账簿名称："),
                  {16, 12, 260, 18});
    Edit_Name = b.Add<QLineEdit>(this, "Edit_Name", QString(), {16, 34, 268, 22});
    Edit_Name->setMaxLength(50);
    Butt_Yes = b.Add<QPushButton>(this, "Butt_Yes", QStringLiteral("确定(&Y)"), {124, 72, 75, 26},
                                  &TFrm_AccountName::Butt_YesClick);
    // Cancelling counts as an answer: the cleared Name reaches the caller as an empty string.
    Butt_No = b.Add<QPushButton>(this, "Butt_No", QStringLiteral("取消(&X)"), {208, 72, 75, 26}, [this] {
        Name.clear();
        Answered = true;
        reject();
    });
    WithoutDefaultButton(this);
    // The filter sees the key presses of Edit_Name before the box does, so Enter can be redirected
    // there.
    Edit_Name->installEventFilter(this);
    FormCreate();
}

void TFrm_AccountName::Butt_YesClick()
{
    // An empty name keeps the dialog open, with Name and Answered unchanged.
    if (Edit_Name->text().isEmpty()) {
        Notify(QStringLiteral("提示"), IsSummaryKind(Kind) ? QStringLiteral("我的摘要名称不能为空！")
                                                          : QStringLiteral("我的账簿名称不能为空！"));
        return;
    }
    Name = Edit_Name->text();
    Answered = true;
    accept();
}

// Enter in the name moves on to "确定(&Y)".
bool TFrm_AccountName::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit_Name && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true ends the
        // event here, so the same key press does not go on to the edit box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Butt_Yes->setFocus();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void NewMyBookName(const QString& kind, QString& name)
{
    TFrm_AccountName dialog(kind, QApplication::activeWindow());
    ExecModal(dialog);
    if (dialog.Answered)
        name = dialog.Name;
}
