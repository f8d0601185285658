/*
 * Gives edit boxes and memos in dialogs their own look on top of the base window's, and lets
 * chosen boxes pass Enter on to the next widget through a marker property and this form's event
 * filter.
 */
#include "shell/BaseEditForm.h"

#include "controls/Colors.h"
#include "controls/ExEdit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
constexpr int kDialogValueTag = 88;
// Marks a box whose Enter moves on; a property, so a box that goes first leaves nothing behind.
constexpr char kEnterMovesOn[] = "EnterMovesToNextBox";

bool IsEnterPress(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

void TfrmBaseEditForm::FormCreate()
{
    // The base pass has to run first: it sets each border from ClientLook, and the loop below then
    // overrides that for dialogs.
    TfrmBaseForm::FormCreate();
    for (TExEdit* edit : findChildren<TExEdit*>()) {
        edit->SetBorderCtl3D(true);
        edit->SetShowDownLine(false);
        edit->SetFocusColor(BgrColor(0xF7F9FF));
        if (edit->property("Tag").toInt() == kDialogValueTag)
            edit->SetColor(BgrColor(0xF7FFEE));
    }
    for (QAbstractScrollArea* memo : findChildren<QAbstractScrollArea*>()) {
        if (!qobject_cast<QTextEdit*>(memo) && !qobject_cast<QPlainTextEdit*>(memo))
            continue;
        memo->setFrameShape(QFrame::StyledPanel);
        memo->setFrameShadow(QFrame::Sunken);
    }
}

void TfrmBaseEditForm::EnterMovesToNextBox(std::initializer_list<QWidget*> boxes)
{
    EnterMovesToNextBox(QList<QWidget*>(boxes));
}

void TfrmBaseEditForm::EnterMovesToNextBox(const QList<QWidget*>& boxes)
{
    for (QWidget* box : boxes) {
        box->setProperty(kEnterMovesOn, true);
        box->installEventFilter(this);
    }
}

bool TfrmBaseEditForm::eventFilter(QObject* watched, QEvent* event)
{
    // A box may have this filter installed without being marked, so the property is tested too; an
    // unmarked box's Enter goes on to the base filter.
    if (IsEnterPress(event) && watched->property(kEnterMovesOn).toBool()) {
        focusNextChild();
        // Returning true swallows the key, so it cannot also press the dialog's default button.
        return true;
    }
    return TfrmBaseForm::eventFilter(watched, event);
}
