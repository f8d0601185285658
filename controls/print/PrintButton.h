#pragma once
// The print menu of a printable window: print, preview, design and restore the window's
// template, a choice among its print styles and the settings dialog of the style list.
#include <QMenu>
#include <QPointer>
#include <QString>

#include "controls/print/MenuButton.h"
#include "controls/print/PrintDefine.h"

class QAction;
class TSocketConnection;

class TPrintPopupMenu : public QMenu {
    Q_OBJECT

public:
    explicit TPrintPopupMenu(QWidget* owner);

    TSocketConnection* SotcketConnet = nullptr;
    TFormMode FormMode = fmQuery;
    TBeforePrintEvent OnBeforePrint;
    TAfterPrintEvent OnAfterPrint;
    TPrintDataSets PrintDataSets;  // the window's entries; the menu never frees them

    const TPrintIDInfo& PrintIDInfo() const { return printIDInfo_; }
    void SetPrintIDInfo(const TPrintIDInfo& info);

    int CurrentStyle() const { return currentStyle_; }
    bool SelectAfterPrint() const { return selectAfterPrint_; }
    QMenu* MenuSelect() const { return menuSelect_; }

    // Rebuilds the style submenu and CurrentStyle from the settings file.
    void RebuildStyleMenu();
    // The click handler of every item; without a sender it prints the current style.
    void MenuItemClick(QObject* sender);
    // The window printed: the topmost parent form of the owner.
    QWidget* PrintedWindow() const;

private:
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption);
    void DoPopup();
    void Run(int action);

    QPointer<QWidget> owner_;
    TPrintIDInfo printIDInfo_;
    int currentStyle_ = 0;
    bool selectAfterPrint_ = false;
    QMenu* menuSelect_ = nullptr;
};

// The print button "打　印" of a printable window: its main part prints at once in the current
// style, its arrow drops the window's print menu.
class TPrintButton : public TCustomMenuButtonEx {
    Q_OBJECT

public:
    explicit TPrintButton(QWidget* parent = nullptr);

    TPrintPopupMenu* DropDownMenu() const;
    void SetDropDownMenu(TPrintPopupMenu* menu);
    TSocketConnection* SotcketConnet() const { return connection_; }
    void SetSotcketConnet(TSocketConnection* connection);

    // The main part's click. The menu's OnBeforePrint is not asked on this path.
    void PrintClick();

private:
    TSocketConnection* connection_ = nullptr;
};

void CallFormPrint(QWidget* window, int action, int style, TFormMode formMode,
                   TSocketConnection* connection, const TPrintIDInfo& printID,
                   const TPrintDataSets& extraDataSets);
void ShowPrintSetup(const QString& section);

// The program file and its folder (with a trailing separator); every print file is found
// through GetProgramPath. SetProgramPath points it elsewhere (a test's temporary folder).
QString GetProgramFileName();
QString GetProgramPath();
void SetProgramPath(const QString& path);
