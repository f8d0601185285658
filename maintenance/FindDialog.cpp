/*
 * Builds the find and the replace window from one class, the kind given to the constructor
 * deciding size, title and which controls show. The controls are created in both kinds, so their
 * pointers are valid either way. Button clicks go out through the OnFind and OnReplace callbacks,
 * and the owner reads the texts back with FindText() and ReplaceText().
 */
#include "maintenance/FindDialog.h"

#include "controls/WindowBuilder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFindDialog::TFindDialog(QWidget* owner, TKind kind) : QDialog(owner)
{
    TWindowBuilder b(this);
    const bool replacing = kind == Replace;
    b.Window(replacing ? "ReplaceDlg" : "FindDlg", replacing ? QStringLiteral("替换") : QStringLiteral("查找"),
             {370, replacing ? 120 : 70});
    b.Add<QLabel>(this, "lblFindText", "查找内容(&N)：", {10, 12, 90, 20});
    edtFindText = b.Add<QLineEdit>(this, "edtFindText", QString(), {100, 10, 170, 22});
    b.Add<QLabel>(this, "lblReplaceText", "替换为(&P)：", {10, 42, 90, 20})->setVisible(replacing);
    edtReplaceText = b.Add<QLineEdit>(this, "edtReplaceText", QString(), {100, 40, 170, 22});
    edtReplaceText->setVisible(replacing);
    // The callback is tested at each click, so the owner may set it after construction or leave it
    // empty.
    btnFindNext = b.Add<QPushButton>(this, "btnFindNext", "查找下一个(&F)", {280, 8, 82, 25},
                                     [this] { if (OnFind) OnFind(); });
    btnReplace = b.Add<QPushButton>(this, "btnReplace", "替换(&R)", {280, 38, 82, 25},
                                    [this] { if (OnReplace) OnReplace(); });
    btnReplaceAll = b.Add<QPushButton>(this, "btnReplaceAll", "全部替换(&A)", {280, 66, 82, 25},
                                       [this] { if (OnReplace) OnReplace(); });
    // Cancel only hides the window, so the typed texts are still there when it is shown again.
    btnCancel = b.Add<QPushButton>(this, "btnCancel", "取消", {280, replacing ? 94 : 38, 82, 25}, [this] { hide(); });
    btnReplace->setVisible(replacing);
    btnReplaceAll->setVisible(replacing);
    btnFindNext->setDefault(true);
}

QString TFindDialog::FindText() const { return edtFindText->text(); }
QString TFindDialog::ReplaceText() const { return edtReplaceText->text(); }
