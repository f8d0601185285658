/*
 * Lets the user write SQL in an editor, run it and see the rows in a grid below. A run sends the
 * selection, or the whole text when nothing is selected, and then opens cdsQuery, which
 * DataSource1 presents to the grid. After each change of the dataset the model has to be reloaded,
 * or the grid would show the former state. Files are read and written as GBK, with separate
 * remembered names for opening and saving. Both search dialogs go through FindNext, which keeps
 * its place in the editor's selection.
 */
#include "maintenance/frmQuery.h"

#include "controls/WindowBuilder.h"
#include "maintenance/DataSetGridModel.h"
#include "maintenance/FindDialog.h"
#include "platform/ClientDataSet.h"
#include "platform/Gbk.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/ClientSettings.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ShellServerCalls.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QToolBar>

namespace {

constexpr int kColumnWidth = 80;
const QString kCaption = QStringLiteral("查询调试器");
const QString kFileFilter = QStringLiteral("SQL 文件 (*.SQL *.TXT *.sql *.txt);;所有文件 (*)");
const QString kHelpTopic = QStringLiteral("SqlAnalyzer");

// The program's error message for a text the server refused or could not run.
void ShowError(const QString& text)
{
    ShowSystemMessageBox(text, GetAppTitle(), MB_OK, MB_ICONSTOP);
}

void TellFileError(const QString& text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

// The chosen file of a dialog run through the modal seam; empty when cancelled.
QString ChooseFile(QWidget* owner, QFileDialog::AcceptMode mode, const QString& current)
{
    QFileDialog dialog(owner, mode == QFileDialog::AcceptOpen ? QStringLiteral("打开") : QStringLiteral("另存为"));
    dialog.setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenDlg") : QStringLiteral("SaveDlg"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(kFileFilter);
    // The remembered name is preselected in the dialog; on a first use there is none.
    if (!current.isEmpty())
        dialog.selectFile(current);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

}  // namespace

TfrmQuery::TfrmQuery(QWidget* owner)
    : TfrmBaseEditForm(owner), cdsQuery(std::make_unique<TClientDataSet>(this))
{
    TWindowBuilder b(this);
    b.Window("frmQuery", kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(760, 540);
    cdsQuery->setObjectName(QStringLiteral("cdsQuery"));
    // DataModule1 may be null while the window is built; the dataset then starts without a server.
    cdsQuery->SetRemoteServer(DataModule1 ? DataModule1->ComConnect : nullptr);
    cdsQuery->SetProviderName(QStringLiteral("QueryProvider2"));

    QVBoxLayout* column = b.Column(this);
    MainMenu1 = b.Add<QMenuBar>(this, "MainMenu1");
    column->setMenuBar(MainMenu1);
    ToolBar1 = b.Add<QToolBar>(this, "ToolBar1", QString(), column);
    Splitter1 = b.Add<QSplitter>(this, "Splitter1", QString(), {column, 1});
    Splitter1->setOrientation(Qt::Vertical);
    Memo1 = b.Add<QPlainTextEdit>(Splitter1, "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the editor for the result grid, as in every other edit box of the program.
    Memo1->setTabChangesFocus(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGrid1 = b.Add<QTableView>(Splitter1, "DBGrid1");
    DataSource1 = new TDataSetGridModel(*cdsQuery, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1->setModel(DataSource1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    // Hidden until a run gives a result or Action1 shows it.
    DBGrid1->hide();
    sbFoot = b.Add<QStatusBar>(this, "sbFoot", QString(), column);
    sbFootPanel0 = b.Add<QLabel>(sbFoot, "sbFootPanel0");
    sbFootPanel1 = b.Add<QLabel>(sbFoot, "sbFootPanel1");
    sbFootPanel0->setMinimumWidth(160);
    sbFoot->addWidget(sbFootPanel0);
    sbFoot->addWidget(sbFootPanel1, 1);
    FindDlg = new TFindDialog(this, TFindDialog::Find);
    ReplaceDlg = new TFindDialog(this, TFindDialog::Replace);
    // The plain search drops FindNext's result and so stays silent without a match; the replace
    // dialog's handlers report it.
    FindDlg->OnFind = [this] { FindNext(FindDlg->FindText()); };
    ReplaceDlg->OnFind = [this] { ReplaceDlgFind(); };
    ReplaceDlg->OnReplace = [this] { ReplaceDlgReplace(); };

    // The actions come first, because the menus and the toolbar are filled with the pointers made
    // here.
    BuildActions();
    BuildMenus();
    BuildToolBar();
    connect(Memo1, &QPlainTextEdit::cursorPositionChanged, this, &TfrmQuery::ShowCaret);
    connect(Memo1, &QPlainTextEdit::selectionChanged, this, &TfrmQuery::ShowCaret);
    // Also runs for text set by the program, such as a loaded file.
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TfrmQuery::KeepWithinLimit);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmQuery::SortByColumn);
    connect(DBGrid1, &QTableView::clicked, this, &TfrmQuery::ShowCurrentCell);
    // setModel gives the view a new selection model, so this connection has to come after it. The
    // clicked signal above covers a click on the cell that is already current, for which
    // currentChanged is not sent.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmQuery::ShowCurrentCell);
    FormCreate();
    ShowCaret();
    Memo1->setFocus();
}

// The grid lets go of the dataset before it is freed with the window's members.
TfrmQuery::~TfrmQuery()
{
    DBGrid1->setModel(nullptr);
}

// Each action belongs to the window and has a window-wide shortcut, so it works whichever of the
// window's controls has the focus. An empty QKeySequence means the command is reached by menu or
// button only.
void TfrmQuery::BuildActions()
{
    TWindowBuilder b(this);
    auto add = [&](const char* name, const QString& caption, const QKeySequence& key, auto handler) {
        QAction* action = b.Add<QAction>(this, name, caption, TPlace(), handler);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        return action;
    };
    acRun = add("acRun", "运行", Qt::Key_F5, &TfrmQuery::acRunExecute);
    acOpen = add("acOpen", "打开", Qt::CTRL | Qt::Key_O, &TfrmQuery::acOpenExecute);
    acSave = add("acSave", "保存", Qt::CTRL | Qt::Key_S, &TfrmQuery::acSaveExecute);
    acSaveAs = add("acSaveAs", "另存为", Qt::CTRL | Qt::ALT | Qt::Key_S, &TfrmQuery::acSaveAsExecute);
    acClose = add("acClose", "退出", QKeySequence(), [this] { close(); });
    // Has no caption and stands in no menu or toolbar; Ctrl+R is its only way in.
    Action1 = add("Action1", QString(), Qt::CTRL | Qt::Key_R, &TfrmQuery::Action1Execute);
    acFind = add("acFind", "查找", Qt::CTRL | Qt::Key_F, &TfrmQuery::acFindExecute);
    acReFind = add("acReFind", "重复查找", Qt::Key_F3, &TfrmQuery::acReFindExecute);
    acReplace = add("acReplace", "替换", QKeySequence(), &TfrmQuery::acReplaceExecute);
    acHelp = add("acHelp", "SQL 帮助", Qt::Key_F1, &TfrmQuery::acHelpExecute);
    acAbout = add("acAbout", "关于", Qt::CTRL | Qt::Key_F1, &TfrmQuery::acAboutExecute);
    // The standard editing commands act on the focused control.
    auto onFocused = [](auto editorCommand, auto lineCommand) {
        return [editorCommand, lineCommand] {
            QWidget* focused = QApplication::focusWidget();
            if (auto* editor = qobject_cast<QPlainTextEdit*>(focused))
                (editor->*editorCommand)();
            else if (auto* line = qobject_cast<QLineEdit*>(focused))
                (line->*lineCommand)();
        };
    };
    EditUndo1 = add("EditUndo1", "取消", Qt::ALT | Qt::Key_Backspace, onFocused(&QPlainTextEdit::undo, &QLineEdit::undo));
    EditCopy1 = add("EditCopy1", "复制", Qt::CTRL | Qt::Key_C, onFocused(&QPlainTextEdit::copy, &QLineEdit::copy));
    EditCut1 = add("EditCut1", "剪切", Qt::CTRL | Qt::Key_X, onFocused(&QPlainTextEdit::cut, &QLineEdit::cut));
    EditPaste1 = add("EditPaste1", "粘贴", Qt::CTRL | Qt::Key_V, onFocused(&QPlainTextEdit::paste, &QLineEdit::paste));
    // Written out by hand because QPlainTextEdit has no delete slot to pass to onFocused; the
    // removal goes through its text cursor.
    EditDelete1 = add("EditDelete1", "删除", QKeySequence(), [] {
        QWidget* focused = QApplication::focusWidget();
        if (auto* editor = qobject_cast<QPlainTextEdit*>(focused))
            editor->textCursor().removeSelectedText();
        else if (auto* line = qobject_cast<QLineEdit*>(focused))
            line->del();
    });
    EditSelectAll1 = add("EditSelectAll1", "全选", QKeySequence(),
                         onFocused(&QPlainTextEdit::selectAll, &QLineEdit::selectAll));
}

void TfrmQuery::BuildMenus()
{
    QMenu* file = MainMenu1->addMenu(QStringLiteral("文件"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addActions({acOpen, acSave, acSaveAs});
    file->addSeparator();
    file->addAction(acClose);
    QMenu* edit = MainMenu1->addMenu(QStringLiteral("编辑"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addAction(EditUndo1);
    edit->addSeparator();
    edit->addActions({EditCopy1, EditCut1, EditPaste1, EditDelete1, EditSelectAll1});
    edit->addSeparator();
    edit->addActions({acFind, acReFind, acReplace});
    QMenu* help = MainMenu1->addMenu(QStringLiteral("帮助"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(acHelp);
    help->addSeparator();
    help->addAction(acAbout);
}

void TfrmQuery::BuildToolBar()
{
    ToolBar1->addActions({acOpen, acSave, acRun, acClose});
    // The stretching empty widget pushes Edit1 to the right end of the toolbar.
    auto* spacer = new QWidget(ToolBar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(spacer);
    TWindowBuilder b(this);
    Edit1 = b.Add<QLineEdit>(ToolBar1, "Edit1");
    // Only shows the current cell's full text, which may be cut off in an 80 pixel column; it can
    // still be selected and copied.
    Edit1->setReadOnly(true);
    Edit1->setFixedWidth(220);
    ToolBar1->addWidget(Edit1);
}

// With three statements in the editor and the second one selected, only the second is sent. The
// selection is read as a document fragment because QTextCursor::selectedText would give U+2029 in
// place of line breaks.
QString TfrmQuery::SqlToRun() const
{
    const QTextCursor cursor = Memo1->textCursor();
    return cursor.hasSelection() ? cursor.selection().toPlainText() : Memo1->toPlainText();
}

// Puts the dataset back to a plain state, runs the text and shows or hides the grid. The order
// matters: the old result is closed and the model reloaded before the new text goes out.
void TfrmQuery::acRunExecute()
{
    bool shown = false;
    QString error;
    {
        TBusyCursor busy;
        cdsQuery->Close();
        cdsQuery->Params().Clear();
        // A sort order left from the last result could name a field the new one does not have.
        cdsQuery->SetIndexFieldNames(QString());
        cdsQuery->SetFiltered(false);
        DataSource1->Reload();
        error = RunSql(shown);
        DataSource1->Reload();
        ShowResult(shown);
        if (shown)
            SetColumnWidths();
    }
    // Stands outside the block so that the busy cursor has ended before the message box waits for
    // the user.
    if (!error.isEmpty())
        ShowError(error);
}

// Sends the SQL and opens the result; the server's reason when it refused or failed the text.
QString TfrmQuery::RunSql(bool& shown)
{
    try {
        AppServer& server = *DataModule1->GetServer();
        // The server runs the text first; cdsQuery->Open below then fetches the rows through its
        // provider.
        const int status = ShellServer::OpenSQLText(server, SqlToRun());
        // -2 is also a query without rows: the grid then shows the empty result.
        const QString error = status < 0 ? ShellServer::GetClientSqlError(server) : QString();
        // A status of 0 or more opens the result. With -2 the error text decides: empty means a
        // query without rows, which is opened too, and a text means a failure. Any other negative
        // status leaves the grid closed.
        if (status >= 0 || (status == -2 && error.isEmpty())) {
            cdsQuery->Open();
            shown = true;
        }
        return error;
    } catch (const std::exception& e) {
        // Open may have failed halfway; closing and clearing shown keep the grid from showing a
        // partial result. The exception's text becomes the error that acRunExecute displays.
        cdsQuery->Close();
        shown = false;
        return QString::fromUtf8(e.what());
    }
}

// Gives each column the same width, after a run and again after a sort, so widths the user dragged
// do not last beyond either.
void TfrmQuery::SetColumnWidths()
{
    for (int c = 0; c < DataSource1->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, kColumnWidth);
}

void TfrmQuery::ShowResult(bool shown)
{
    // A focused grid being hidden would pass the focus on by moving its current cell.
    if (!shown && DBGrid1->hasFocus())
        Memo1->setFocus();
    DBGrid1->setVisible(shown);
}

// Toggles the grid without running anything. isHidden reports the grid's own hide state, whatever
// the state of the window around it.
void TfrmQuery::Action1Execute()
{
    ShowResult(DBGrid1->isHidden());
}

// Without an open dataset or a current cell the old text stays in Edit1.
void TfrmQuery::ShowCurrentCell()
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (cdsQuery->Active() && current.isValid())
        Edit1->setText(DataSource1->data(current).toString());
}

// Sorting is done by the client dataset on the rows it already holds, without another run of the
// SQL. A click on a title with no result open does nothing.
void TfrmQuery::SortByColumn(int column)
{
    if (!cdsQuery->Active())
        return;
    cdsQuery->SetIndexFieldNames(DataSource1->FieldName(column));
    DataSource1->Reload();
    SetColumnWidths();
}

void TfrmQuery::ShowCaret()
{
    const QTextCursor cursor = Memo1->textCursor();
    sbFootPanel0->setText(QStringLiteral("行：%1,列：%2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

// Text typed or pasted past the limit is dropped from the end of what came in, just before the
// caret.
void TfrmQuery::KeepWithinLimit()
{
    // characterCount includes the document's closing paragraph mark, hence the -1.
    const int excess = Memo1->document()->characterCount() - 1 - kMaxTextLength;
    if (excess <= 0)
        return;
    QTextCursor cut = Memo1->textCursor();
    // With 5 characters too many and the caret at 100, positions 95 to 100 are removed. With the
    // caret at 3 there are not 5 characters before it, so the cut is taken from the document's
    // end; this is also the case after setPlainText, which leaves the caret at 0.
    const int end = cut.position() >= excess ? cut.position() : Memo1->document()->characterCount() - 1;
    cut.setPosition(end - excess);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    // Removing text sends textChanged again; that nested call finds no excess and returns.
    cut.removeSelectedText();
}

// False only for a document without a single character; one empty line break already counts as
// text. Saving does nothing while this is false.
bool TfrmQuery::HasLines() const
{
    return !Memo1->document()->isEmpty();
}

// The editor is left untouched until the file has been read and checked, so a failure keeps the
// current text.
bool TfrmQuery::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TellFileError(QStringLiteral("不能打开文件“%1”：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    QString text = FromGbk(bytes);
    // Converting back must give exactly the same bytes. A byte sequence that GBK cannot represent
    // comes back different, and the file is refused instead of being shown, and later saved, with
    // altered characters.
    if (ToGbk(text) != bytes) {
        TellFileError(QStringLiteral("文件“%1”不是 GBK 编码的文本文件，不能打开。").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    // The file's lines, as saving writes them: the last line's own break makes no empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // One break at most is taken off: "a\r\nb\r\n" becomes "a\nb", and SaveToFile turns that back
    // into the same bytes.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    Memo1->clear();
    Memo1->setPlainText(text);
    return true;
}

bool TfrmQuery::SaveToFile(const QString& fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves the old file as it was.
    QSaveFile file(fileName);
    QString lines = Memo1->toPlainText();
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The steps stop at the first failure, and file.errorString then tells its reason. The added
    // break ends the last line, which the editor holds without one.
    if (!file.open(QIODevice::WriteOnly) || file.write(ToGbk(lines + QStringLiteral("\r\n"))) < 0 || !file.commit()) {
        TellFileError(QStringLiteral("不能保存文件“%1”：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return false;
    }
    return true;
}

void TfrmQuery::acOpenExecute()
{
    const QString fileName = ChooseFile(this, QFileDialog::AcceptOpen, OpenFileName);
    if (fileName.isEmpty())
        return;
    // Remembered even when loading fails, so the next dialog starts at this file. SaveFileName
    // follows only on success; otherwise a later save would write the editor's old text over a
    // file that was never loaded.
    OpenFileName = fileName;
    if (LoadFromFile(fileName))
        SaveFileName = fileName;
}

void TfrmQuery::acSaveExecute()
{
    // Without a name the question goes to acSaveAsExecute, which checks for text itself.
    if (SaveFileName.isEmpty())
        acSaveAsExecute();
    else if (HasLines())
        SaveToFile(SaveFileName);
}

void TfrmQuery::acSaveAsExecute()
{
    if (!HasLines())
        return;
    const QString fileName = ChooseFile(this, QFileDialog::AcceptSave, SaveFileName);
    if (fileName.isEmpty())
        return;
    // Both names move to the new file, so later saves go there without asking and the open dialog
    // starts there.
    SaveFileName = fileName;
    OpenFileName = fileName;
    SaveToFile(fileName);
}

// Searches forward, case-sensitively, and selects the match. Returns false for an empty text or no
// match, and then leaves the editor's selection as it is.
bool TfrmQuery::FindNext(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Kept before the search, so F3 repeats the text even when this search finds nothing.
    FindText = text;
    const QTextCursor current = Memo1->textCursor();
    // Going on after the selection moves from match to match. For "abc" in "abcabc" the first call
    // selects 0 to 3, the next starts at 3 and selects 3 to 6, and a third starts at 6 and finds
    // nothing. Without a selection the search begins at the top of the text.
    const int start = current.hasSelection() ? current.selectionEnd() : 0;
    const int found = Memo1->toPlainText().indexOf(text, start, Qt::CaseSensitive);
    if (found < 0)
        return false;
    QTextCursor match(Memo1->document());
    // toPlainText has one character for each document position, a line break included, so the
    // index found can be used directly as a cursor position.
    match.setPosition(found);
    match.setPosition(found + int(text.size()), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(match);
    Memo1->setFocus();
    return true;
}

void TfrmQuery::acFindExecute()
{
    FindDlg->show();
    FindDlg->raise();
    FindDlg->activateWindow();
    FindDlg->edtFindText->setFocus();
}

// F3 before any search has no text to repeat and opens the dialog instead.
void TfrmQuery::acReFindExecute()
{
    if (FindText.isEmpty())
        acFindExecute();
    else
        FindNext(FindText);
}

void TfrmQuery::acReplaceExecute()
{
    ReplaceDlg->show();
    ReplaceDlg->raise();
    ReplaceDlg->activateWindow();
    ReplaceDlg->edtFindText->setFocus();
}

void TfrmQuery::TellNoMatch()
{
    ShowSystemMessageBox(QStringLiteral("没有找到相匹配的字符串。"), QString(), MB_OK, MB_ICONWARNING);
}

void TfrmQuery::ReplaceDlgFind()
{
    if (!FindNext(ReplaceDlg->FindText()))
        TellNoMatch();
}

void TfrmQuery::ReplaceDlgReplace()
{
    if (!FindNext(ReplaceDlg->FindText())) {
        TellNoMatch();
        return;
    }
    // FindNext has left the match selected, and insertText replaces a selection; each press
    // therefore changes one match.
    Memo1->textCursor().insertText(ReplaceDlg->ReplaceText());
}

void TfrmQuery::acHelpExecute()
{
    ShowHelpTopic(kHelpTopic);
}

void TfrmQuery::acAboutExecute()
{
    QMessageBox about(this);
    about.setObjectName(QStringLiteral("AboutBox"));
    about.setWindowTitle(kCaption);
    about.setText(QStringLiteral("翎账查询调试器"));
    about.setIconPixmap(QApplication::windowIcon().pixmap(48, 48));
    about.setStandardButtons(QMessageBox::Ok);
    ExecModal(about);
}

void ShowSqlAnalyzer()
{
    // Lives on the stack: ExecModal returns once the window is closed, and the window is freed
    // with its dataset on leaving.
    TfrmQuery window(QApplication::activeWindow());
    ExecModal(window);
}
