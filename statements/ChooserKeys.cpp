/*
 * Maps the keys of a drop-down list to the caller's three callbacks; Tab is rewritten first, so it
 * shares the arrow keys' branch. Both Up and Down callbacks must be set, since calling an empty
 * std::function throws.
 */
#include "statements/ChooserKeys.h"

bool HandleChooserKey(int key, Qt::KeyboardModifiers modifiers, const TChooserKeys& keys)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    if (key == Qt::Key_Tab)
        key = ctrl ? Qt::Key_Left : Qt::Key_Right;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        keys.Leave(key == Qt::Key_Left);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        (ctrl ? keys.MoveSelection : keys.MoveRow)(key == Qt::Key_Up ? -1 : 1);
        return true;
    default:
        return false;
    }
}
