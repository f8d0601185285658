#pragma once
// The base of the list, book and report windows: a main grid filling the window, an optional
// class tree on the left, a title panel with the speed find, a toolbar of commands that becomes
// a row of buttons along the bottom, print and export menus, and the handlers every descendant
// inherits (find, filter, column set-up, print, export, help, tree, refresh, and one
// operation-log record per editing command). Descendants show the toolbar items they need,
// connect their own handlers (calling these where they extend them) and call FormCreate after
// building their own components.
#include "shell/BaseForm.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TExEdit;
class TPrintPopupMenu;
class TStringExGrid;

class TfrmBaseQueryForm : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmBaseQueryForm(QWidget* parent = nullptr, bool mdiChild = false);

    TStringExGrid* MainGrid;
    QTreeWidget* TreeView;
    QSplitter* SplitterTree;
    QLabel* GridImage;
    QFrame* pnlStatus;
    QLabel* lblStatus;
    QWidget* TBDockTop;
    QToolBar* TBToolbar1;
    QFrame* pnlTitle;
    QLabel *imgTitle, *lblCaption, *lblSpeedFind;
    TExEdit* edtSpeedFind;
    QToolButton *sb_ql_Filtrate, *sb_ql_Find, *sb_ql_Setup;
    QFrame* pnlButtomBar;
    TPrintPopupMenu* PrintPopupMenu;
    QMenu* PopupGridExport;
    QAction *mSaveToDoc, *mSaveToExcel, *mSaveToHTML;
    QTimer* TimerTree;

    // The toolbar item of that name (tbAdd, tbFind, ...), nullptr when there is none.
    QAction* ToolItem(const QString& name) const;

    // Whether a double click in the tree starts the tree timer.
    bool AllowTreeTimer = false;
    // The four numbers that identify the printed document.
    int PrintDocID1 = 0, PrintDocID2 = 0, PrintDocID3 = 0, PrintDocID4 = 0;

    // The help topic: the caption up to the first "【", or the whole caption.
    QString HelpTopic() const;

    virtual void FormCreate();
    // Frees the window, unless it is running modally.
    virtual void FormClose();
    virtual void tbFindClick();
    virtual void tbFiltrateClick();
    virtual void tbSetupClick();
    virtual void edtSpeedFindButtonClick();
    virtual void tbPrintClick();
    virtual void tbPrintPopup();
    virtual void PrintPopupMenuBeforePrint(QObject* sender, bool& canPrint);
    virtual void tbExportPopup();
    virtual void mSaveToExcelClick();
    virtual void mSaveToDocClick();
    virtual void mSaveToHTMLClick();
    virtual void tbHelpClick();
    virtual void tbTreeClick();
    virtual void TreeViewDblClick();
    virtual void TimerTreeTimer();
    virtual void tbRefreshClick();
    virtual void tbAddClick();
    virtual void tbEditClick();
    virtual void tbDelClick();
    virtual void tbClassClick();
    virtual void tbCutClick();
    virtual void tbCopyClick();
    virtual void tbPasteClick();
    virtual void MainGridHeaderDblClick(int col, bool& canLock);
    virtual void MainGridDblClick() {}
    virtual void MainGridKeyDown(int&, Qt::KeyboardModifiers) {}
    virtual void MainGridMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildToolbar();
    // One operation-log record for the editing command of that toolbar item.
    void LogCommand(const char* itemName);
};
