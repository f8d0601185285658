/*
 * Applies the client-wide look to a window's grids and edit boxes, centres the window, and turns a
 * toolbar's actions into a row of push buttons. The actions stay the master copy: a button
 * triggers its action, and a change of the action runs SyncBottomButton, which copies the state
 * back and lays the row out again. The two are tied by object name alone, "bb_" for buttons and
 * "PopMenu_" for popup entries, so renaming an action after the build breaks the link. FormCreate
 * reaches only the children that exist when it runs.
 */
#include "shell/BaseForm.h"

#include "controls/ExEdit.h"
#include "controls/MoneyStyle.h"
#include "platform/PinYin.h"
#include "controls/StringExGrid.h"
#include "controls/XpButton.h"
#include "controls/print/MenuButton.h"
#include "controls/print/PrintButton.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QToolBar>

namespace {

constexpr int kNoAcceleratorTag = 100000;
constexpr int kButtonHeight = 21;
constexpr int kMinCaptionChars = 7;

QSize& ScreenOverride()
{
    // A default QSize is -1 by -1 and so not valid, which is why the primary screen is used until
    // a size is set.
    static QSize size;
    return size;
}

int ItemTag(const QObject* item) { return item->property("Tag").toInt(); }

bool IsHiddenCommand(const QString& name)
{
    static const QStringList hidden{"tbFind", "tbFiltrate", "tbSetup", "tbExport", "tbSmall"};
    return hidden.contains(name);
}

// Copies what a popup item shares with its toolbar sub-item.
void CopyToMenuItem(QAction* menuItem, const QAction* subItem)
{
    menuItem->setVisible(subItem->isVisible());
    menuItem->setEnabled(subItem->isEnabled());
    menuItem->setText(subItem->text());
    menuItem->setProperty("Tag", ItemTag(subItem));
}

}  // namespace

TClientLook& ClientLook()
{
    static TClientLook look;
    return look;
}

QSize BaseFormScreenSize()
{
    if (ScreenOverride().isValid())
        return ScreenOverride();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

void SetBaseFormScreenSize(const QSize& size) { ScreenOverride() = size; }

TfrmBaseForm::TfrmBaseForm(QWidget* parent, bool mdiChild) : QDialog(parent), MdiChild(mdiChild)
{
    setObjectName("frmBaseForm");
    resize(636, 455);
    setFont(QFont("宋体", 9));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
}

void TfrmBaseForm::FormCreate()
{
    const TClientLook& look = ClientLook();
    for (TStringExGrid* grid : findChildren<TStringExGrid*>()) {
        grid->SetDrawZebra(look.GridUseZebra);
        grid->CurrencyStyle()->SetDrawCurrency(look.GridUseCurrency);
        grid->SetFixQuantityDecimal(look.GridUseFixDecimal);
        grid->SetFixPriceDecimal(look.GridUseFixDecimal);
        grid->SetFixTotalDecimal(look.GridUseFixDecimal);
        grid->SetFixTotal2Decimal(false);
        grid->SetColor(look.GridBodyColor);
        grid->SetFooterColor(look.GridFooterColor);
        grid->SetZebraColor(look.GridZebraColor);
        grid->SetDefaultDecimal(-1);
        grid->SetCtl3DThickNess(2);
        grid->ButtonGlyphMode = bmSEARCH;
    }
    for (TExEdit* edit : findChildren<TExEdit*>()) {
        const bool drawsMoney = edit->Currency()->DrawCurrency();
        // A box gets 2 digits only if the client uses money lines and the box itself draws them,
        // otherwise 4. With GridUseCurrency false every box therefore gets 4 digits, and its money
        // lines are switched off below.
        edit->Currency()->SetDigits(look.GridUseCurrency && drawsMoney ? 2 : 4);
        switch (look.EditBorderStyle) {
        case 1: edit->SetShowDownLine(true); break;
        case 2: edit->SetBorderCtl3D(true); break;
        default: edit->SetBorderCtl3D(false); break;
        }
        edit->Button()->Transparent = true;
        edit->Button()->SetGlyphMode(bmSEARCH);
        if (!look.GridUseCurrency)
            edit->Currency()->SetDrawCurrency(false);
    }
    // The position is worked out from the present size, so a window that is resized after this
    // call is no longer centred.
    move(CentredPosition());
}

QPoint TfrmBaseForm::CentredPosition() const
{
    const QSize screen = BaseFormScreenSize();
    const bool toolbar = ClientLook().ToolBarShown;
    const int left = (screen.width() - width()) / 2;
    int top;
    // For a 636 by 455 window on a 1024 by 768 screen, left is 194. A dialog's top is 313 / 2 =
    // 156 with the toolbar shown and 146 without; a child window's is 283 / 2 - 60 = 81 with it
    // and 111 without.
    if (MdiChild)
        top = toolbar ? (screen.height() - height() - 30) / 2 - 60
                      : (screen.height() - height() - 30) / 2 - 30;
    else
        top = toolbar ? (screen.height() - height()) / 2 : (screen.height() - height()) / 2 - 10;
    return {left, top};
}

void TfrmBaseForm::FormActivate()
{
    // Only a window wrapped in an MDI frame is maximised; for another parent, or none, the cast
    // gives null. This runs at each activation event, so a child restored by hand is maximised
    // again at the next one while the condition below holds.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame)
        return;
    const QSize screen = BaseFormScreenSize();
    if (ClientLook().AutoMaxWindows || screen.width() < 1024 || screen.height() < 768)
        frame->showMaximized();
}

bool TfrmBaseForm::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TfrmBaseForm::keyPressEvent(QKeyEvent* e)
{
    // A dialog hides itself on an Escape nothing else took; a window in the main window's area
    // would stay behind as an empty frame, so there the key is left to the window's own commands.
    if (e->key() == Qt::Key_Escape && qobject_cast<QMdiSubWindow*>(parentWidget())) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

QWidget* TfrmBaseForm::MakeBottomControl(QWidget* panel, QAction* item)
{
    const QString name = item->objectName();
    QWidget* control;
    // The print names are tested before the menu: a print item may carry a menu as well, and would
    // otherwise become an ordinary popup button with copied entries.
    if (name == "tbPrint" || name == "tbBarCode") {
        auto* button = new TPrintButton(this);
        const char* menuName = name == "tbPrint" ? "PrintPopupMenu" : "pmBarCode";
        if (auto* menu = findChild<TPrintPopupMenu*>(menuName))
            button->SetDropDownMenu(menu);
        // The item's handler replaces the button's own print, so one click prints once.
        button->OnClick = [item](QObject*) { item->trigger(); };
        control = button;
    } else if (item->menu()) {
        auto* button = new TPopMenuButton(this);
        if (name == "tbUnit") {
            button->PopupMenu = findChild<QMenu*>("PopupUnit");
        } else {
            // The submenu is mirrored, not shared: each copy triggers its original, and a change
            // of the original is carried back to the copy by SyncBottomButton. Entries without
            // text are left out.
            auto* popup = new QMenu(this);
            for (QAction* sub : item->menu()->actions()) {
                if (sub->text().isEmpty())
                    continue;
                QAction* menuItem = popup->addAction(sub->text());
                menuItem->setObjectName("PopMenu_" + sub->objectName());
                CopyToMenuItem(menuItem, sub);
                connect(menuItem, &QAction::triggered, sub, &QAction::trigger);
                connect(sub, &QAction::changed, this, [this, panel, sub] { SyncBottomButton(panel, sub); });
            }
            button->PopupMenu = popup;
        }
        button->OnClick = [item](QObject*) { item->trigger(); };
        control = button;
    } else {
        auto* button = new TXpBitBtn(this);
        connect(button, &QPushButton::clicked, item, &QAction::trigger);
        control = button;
    }
    if (auto* push = qobject_cast<QPushButton*>(control))
        push->setText(item->text());
    return control;
}

void TfrmBaseForm::ApplyAccelerator(QWidget* control, QAction* item)
{
    auto* push = qobject_cast<QPushButton*>(control);
    if (!push || qobject_cast<TPrintButton*>(control) || ItemTag(item) >= kNoAcceleratorTag)
        return;
    const QString initials = StrToPinYin(item->text());
    if (initials.isEmpty() || !initials.at(0).isLetter())
        return;
    // 帮助 has the initial B, so its caption becomes 帮助(&B), which shows the letter and makes Alt+B
    // press the button.
    const QString caption = item->text() + "(&" + initials.at(0).toUpper() + ")";
    push->setText(caption);
    // The action must carry the same caption, because SyncBottomButton copies the action's text to
    // the button and would otherwise drop the letter. The blocker keeps this write from emitting
    // changed.
    const QSignalBlocker block(item);
    item->setText(caption);
}

void TfrmBaseForm::SizeBottomControl(QWidget* panel, QWidget* control)
{
    auto* push = qobject_cast<QPushButton*>(control);
    const QString caption = push ? push->text() : QString();
    // Captions under 7 characters are measured as one fixed sample, so short buttons come out
    // equally wide. 保存(&B) has 6 characters, counting the &, and takes the sample; 反红冲(&F) has 7
    // and is measured as it is.
    const QString measured = caption.size() < kMinCaptionChars ? QStringLiteral("　　(&A)") : caption;
    int width = fontMetrics().horizontalAdvance(measured) + 3;
    if (!caption.contains('('))
        width += 3;
    // In a panel 29 high, y is 14 - 10 + 2 = 6. The x kept here is provisional;
    // LayoutBottomButtons sets the real one.
    control->setGeometry(control->x(), panel->height() / 2 - kButtonHeight / 2 + 2, width,
                         kButtonHeight);
}

void TfrmBaseForm::BuildBottomButtons(QWidget* panel, QToolBar* toolbar)
{
    const QList<QAction*> items = toolbar->actions();
    // Going backwards creates the rightmost button first, the order LayoutBottomButtons relies on.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        QAction* item = *it;
        if (item->isSeparator() || item->objectName().isEmpty())
            continue;
        QWidget* control = MakeBottomControl(panel, item);
        // setParent hides a widget, so the visibility has to be set after this, further down.
        control->setParent(panel);
        control->setObjectName("bb_" + item->objectName());
        control->setEnabled(item->isEnabled());
        control->setProperty("Tag", ItemTag(item));
        control->setProperty("Anchors", "right,bottom");
        ApplyAccelerator(control, item);
        SizeBottomControl(panel, control);
        control->setVisible(item->isVisible() && !IsHiddenCommand(item->objectName()));
        connect(item, &QAction::changed, this, [this, panel, item] { SyncBottomButton(panel, item); });
    }
    toolbar->hide();
    panel->show();
    if (panel->objectName() == "pnlBottom") {
        // Any earlier button of these names goes first, so that a later search by name can only
        // find the new one. Where there is none, deleting null does nothing.
        for (const char* old : {"bbSave", "bbExit"})
            delete findChild<QWidget*>(old);
        if (QWidget* save = panel->findChild<QWidget*>("bb_tbSave"))
            save->setObjectName("bbSave");
        if (QWidget* exit = panel->findChild<QWidget*>("bb_tbExit"))
            exit->setObjectName("bbExit");
    }
    LayoutBottomButtons(panel);
}

void TfrmBaseForm::LayoutBottomButtons(QWidget* panel)
{
    const bool bottomPanel = panel->objectName() == "pnlBottom";
    int x = panel->width() - 5;
    QList<QAbstractButton*> leftToRight;
    // Children keep their creation order, so the last toolbar item is placed first (rightmost).
    for (QObject* child : panel->children()) {
        auto* button = qobject_cast<QPushButton*>(child);
        // isHidden reads the button's own flag. isVisible would be false for the whole row while
        // the window is not yet on screen, and nothing would be placed.
        if (!button || button->isHidden())
            continue;
        leftToRight.prepend(button);
        // In a 600 wide pnlButtomBar, two buttons of 60 land at 595 - 64 = 531 and 531 - 64 = 467.
        // The row width below is then 600 - 467 + 5 = 138.
        x -= button->width() + (bottomPanel ? 1 : 4);
        const QString name = button->objectName();
        if (name == "bb_tbPrint" || name == "bb_tbBarCode")
            x -= 12;
        button->move(x, button->y());
    }
    // The row of buttons is never cut off: the window cannot be made narrower than the row.
    const int rowWidth = panel->width() - x + 5;
    // The minimum is only raised here, so hiding buttons later does not let the panel become
    // narrower again.
    if (panel->minimumWidth() < rowWidth)
        panel->setMinimumWidth(rowWidth);
    ShareAltLetters(leftToRight);
}

void TfrmBaseForm::ShareAltLetters(const QList<QAbstractButton*>& leftToRight)
{
    // The letters come from the captions' pinyin, so a window's own command and the standard
    // 帮助 often share one (部门统计(B), 变更(B), 帮助(B)). Several shortcuts on one key would only
    // move the focus between the buttons, so the key goes to the leftmost of the enabled ones
    // (the window's own commands stand left of the standard ones); the captions stay as they are.
    QSet<QKeySequence> taken;
    for (QAbstractButton* button : leftToRight) {
        const QKeySequence letter = QKeySequence::mnemonic(button->text());
        // A shortcut that an earlier pass emptied is not a key of its own, so that button is
        // considered again and can win its letter back.
        if (!button->shortcut().isEmpty() && button->shortcut() != letter)
            continue;  // a key of its own, set by the window
        // A disabled button keeps its letter without claiming it. Of two enabled (B) buttons the
        // left one gets Alt+B and the right one none; once the left is disabled, the next layout
        // gives the key back to the right one.
        const bool shared = !letter.isEmpty() && button->isEnabled() && taken.contains(letter);
        button->setShortcut(shared ? QKeySequence() : letter);
        if (!letter.isEmpty() && button->isEnabled())
            taken.insert(letter);
    }
}

void TfrmBaseForm::SyncBottomButton(QWidget* panel, QAction* item)
{
    const QString name = item->objectName();
    if (name == "tbSmall")
        return;
    QWidget* control = panel->findChild<QWidget*>("bb_" + name);
    // BuildBottomButtons renames these two on a panel called pnlBottom, so the "bb_" search misses
    // them there.
    if (!control && name == "tbSave")
        control = panel->findChild<QWidget*>("bbSave");
    if (!control && name == "tbExit")
        control = panel->findChild<QWidget*>("bbExit");
    if (control) {
        control->setVisible(item->isVisible());
        control->setEnabled(item->isEnabled());
        if (auto* push = qobject_cast<QPushButton*>(control))
            push->setText(item->text());
        LayoutBottomButtons(panel);
        return;
    }
    // With no button of that name, the action can be an entry of an item's menu, whose copy was
    // made in MakeBottomControl.
    if (auto* menuItem = findChild<QAction*>("PopMenu_" + name))
        CopyToMenuItem(menuItem, item);
}
