#pragma once
// The keys of a drop-down list placed over a grid cell (the check equations' report chooser, the
// formula wizards' amount lists): Tab acts as Right and Ctrl+Tab as Left; Left and Right leave
// the list for another column of the row, Up and Down move to the row above or below, Ctrl+Up and
// Ctrl+Down move the list's selection. The four arrow keys are consumed.
#include <Qt>

#include <functional>

struct TChooserKeys {
    std::function<void(bool left)> Leave;
    std::function<void(int step)> MoveRow;
    std::function<void(int step)> MoveSelection;
};

// True when the key was one of the list's and has been handled.
bool HandleChooserKey(int key, Qt::KeyboardModifiers modifiers, const TChooserKeys& keys);
