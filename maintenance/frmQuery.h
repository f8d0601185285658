#pragma once
// The SQL analyser: a small workbench that runs the operator's SQL text against the open account
// set through the server (5011) and shows the rows, with SQL files in code page 936 and find and
// replace in the editor. The text goes to the server as typed; the server's rules decide what
// it may do, and a refused or failing text shows the server's reason.
#include "shell/BaseEditForm.h"

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTableView;
class QToolBar;
class TClientDataSet;
class TDataSetGridModel;
class TFindDialog;

class TfrmQuery : public TfrmBaseEditForm {
    Q_OBJECT
public:
    // The editor holds at most this many characters.
    static constexpr int kMaxTextLength = 8000;

    explicit TfrmQuery(QWidget* owner = nullptr);
    ~TfrmQuery() override;

    QMenuBar* MainMenu1;
    QToolBar* ToolBar1;
    QPlainTextEdit* Memo1;
    QSplitter* Splitter1;
    QTableView* DBGrid1;
    QLineEdit* Edit1;
    QStatusBar* sbFoot;
    QLabel *sbFootPanel0, *sbFootPanel1;
    std::unique_ptr<TClientDataSet> cdsQuery;
    TDataSetGridModel* DataSource1;
    TFindDialog *FindDlg, *ReplaceDlg;
    QAction *acRun, *acOpen, *acSave, *acSaveAs, *acClose, *Action1, *acFind, *acReFind, *acReplace, *acHelp,
        *acAbout, *EditUndo1, *EditCopy1, *EditCut1, *EditPaste1, *EditDelete1, *EditSelectAll1;
    // The file name the open and save dialogs hold.
    QString OpenFileName, SaveFileName;

    // The SQL a run sends: the selection, or else the whole text.
    QString SqlToRun() const;
    void acRunExecute();
    void acOpenExecute();
    void acSaveExecute();
    void acSaveAsExecute();
    void Action1Execute();
    void acFindExecute();
    void acReFindExecute();
    void acReplaceExecute();
    void acHelpExecute();
    void acAboutExecute();
    // Loads the file into the editor, or says why it cannot; true when loaded.
    bool LoadFromFile(const QString& fileName);
    // Saves the editor's text, or says why it cannot; true when saved.
    bool SaveToFile(const QString& fileName);
    // Searches the text from the end of the selection (or the start) to the end; selects a match.
    bool FindNext(const QString& text);
    // The replace dialog's find, replace and replace-all buttons.
    void ReplaceDlgFind();
    void ReplaceDlgReplace();

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void ShowResult(bool shown);
    void ShowCurrentCell();
    void SortByColumn(int column);
    void ShowCaret();
    void KeepWithinLimit();
    QString RunSql(bool& shown);
    void SetColumnWidths();
    bool HasLines() const;
    void TellNoMatch();
    QString FindText;
};

void ShowSqlAnalyzer();
