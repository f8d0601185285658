#pragma once
// Buttons that open a menu: a narrow arrow button, a bitmap button with such an arrow glued to its
// right side (the main part acts, the arrow drops the menu), and a bitmap button whose whole face
// drops its menu. Code reacts to a click through OnClick, which a button with a menu never
// fires.
#include <QMenu>
#include <QPointer>
#include <functional>

#include "controls/XpButton.h"

using TButtonEvent = std::function<void(QObject* sender)>;

class TCustomMenuButton : public TXpButton {
    Q_OBJECT

public:
    explicit TCustomMenuButton(QWidget* parent = nullptr);

    QMenu* DropdownMenu() const { return menu_; }  // null once the menu is freed
    void SetDropdownMenu(QMenu* menu) { menu_ = menu; }
    int MenuOffset = 0;  // horizontal offset of the drop point from the left edge
    bool MenuFlag() const { return menuFlag_; }
    void SetMenuFlag(bool value);
    qint64 LastDropTime() const { return lastDrop_; }

    TButtonEvent OnDropDown;    // before the menu pops, with the menu as sender
    TButtonEvent OnBeforeDrop;  // first of all, with the button as sender
    TButtonEvent OnClick;

    // Pops the menu up below the button.
    void DropDown();
    // A click (the space bar, or a press and release without a menu): with a menu it drops the
    // menu, otherwise OnClick.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    QPointer<QMenu> menu_;
    qint64 lastDrop_ = 0;
    bool menuFlag_ = true;
};

class TCustomMenuButtonEx : public TXpBitBtn {
    Q_OBJECT

public:
    explicit TCustomMenuButtonEx(QWidget* parent = nullptr);
    ~TCustomMenuButtonEx() override;

    TCustomMenuButton* MenuButton() const { return arrow_; }
    TButtonEvent OnClick;

protected:
    bool event(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceArrow();
    QPointer<TCustomMenuButton> arrow_;
};

class TPopMenuButton : public TXpBitBtn {
    Q_OBJECT

public:
    explicit TPopMenuButton(QWidget* parent = nullptr);

    QMenu* PopupMenu = nullptr;  // not watched: the window frees it with the button row
    TButtonEvent OnClick;
    void Click();
};
