/*
 * Creates a multi-column book or edits an existing one, depending on Mode: 'A' adds, 'M' modifies.
 * EditMultiColumnLedger sets the fields, PrepareDialog fills the controls from them, and OK runs
 * SaveBook, which stores the header and then the columns. QDS_AccountData holds the column rows
 * shown in the tree, node by node, while QDS_Account takes the replies of the writing calls so
 * that those rows survive. When adding, the rows are the server's proposal for the chosen account;
 * when editing, they are the stored columns.
 */
#include "books/AccountBookMoreColumnDetailEdit.h"

#include "books/MultiColumnBookStore.h"
#include "controls/WindowBuilder.h"
#include "platform/Gbk.h"
#include "platform/calls/MultiColumnBookCalls.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/AccBaseArray.h"
#include "setup/SubjectSelect.h"
#include "shell/DataModule1.h"
#include "shell/EditInputBox.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

using namespace MultiColumnBookCalls;

namespace {

// Counted in GBK bytes, where a Chinese character takes two: 12 of them make 24 bytes and fit, 13
// make 26 and do not.
constexpr int kColumnNameBytes = 25;

QString Text(TQueryDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name))->AsString();
}

}  // namespace

TModSonColForm::TModSonColForm(QWidget* owner)
    : TfrmBaseEditForm(owner), QDS_Account(NewProcedureDataSet()), QDS_AccountData(NewProcedureDataSet())
{
    TWindowBuilder<TModSonColForm> b(this);
    b.Window("ModSonColForm", QStringLiteral("编辑多栏式明细账"), {400, 380});
    Main_GroupBox = b.Add<QGroupBox>(this, "Main_GroupBox", QStringLiteral("请选择索引科目"), {8, 8, 384, 84});
    User_Label = b.Add<QLabel>(Main_GroupBox, "User_Label", QStringLiteral("多栏账科目"), {12, 24, 70, 18});
    User_Edit = b.Add<QLineEdit>(Main_GroupBox, "User_Edit", QString(), {86, 22, 180, 22});
    // The account comes from Select_Button, or from the caller when editing, so that the code
    // shown and BookAccountID belong together.
    User_Edit->setReadOnly(true);
    Select_Button = b.Add<QPushButton>(Main_GroupBox, "Select_Button", QStringLiteral("选择科目(&S)"),
                                       {274, 20, 96, 26}, &TModSonColForm::SelectActionExecute);
    Name_Label = b.Add<QLabel>(Main_GroupBox, "Name_Label", QStringLiteral("多栏账名称"), {12, 54, 70, 18});
    Name_Edit = b.Add<QLineEdit>(Main_GroupBox, "Name_Edit", QString(), {86, 52, 284, 22});
    Back_GroupBox = b.Add<QGroupBox>(this, "Back_GroupBox", QStringLiteral("多栏式明细科目"), {8, 98, 384, 236});
    Object_TreeView = b.Add<QTreeWidget>(Back_GroupBox, "Object_TreeView", QString(), {12, 20, 270, 204});
    Object_TreeView->setHeaderHidden(true);
    Mod_Button = b.Add<QPushButton>(Back_GroupBox, "Mod_Button", QStringLiteral("修改(&M)"), {292, 20, 80, 26},
                                    &TModSonColForm::ModActionExecute);
    Del_Button = b.Add<QPushButton>(Back_GroupBox, "Del_Button", QStringLiteral("删除(&D)"), {292, 54, 80, 26},
                                    &TModSonColForm::DelActionExecute);
    Ok_Button = b.Add<QPushButton>(this, "Ok_Button", QStringLiteral("确定(&O)"), {224, 344, 80, 26},
                                   &TModSonColForm::OkActionExecute);
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("取消(&X)"), {312, 344, 80, 26},
                                       [this] { reject(); });
    // Double-clicking reaches ModActionExecute even while Mod_Button is disabled, which is why
    // that method checks Mode itself.
    connect(Object_TreeView, &QTreeWidget::itemDoubleClicked, this, &TModSonColForm::ModActionExecute);
    FormCreate();
}

TModSonColForm::~TModSonColForm() = default;

bool TModSonColForm::PrepareDialog()
{
    // A new book has no stored columns to rename or delete yet; an existing book keeps its
    // account, so there the selection is locked.
    if (Mode == u'A') {
        Mod_Button->setEnabled(false);
        Del_Button->setEnabled(false);
    } else if (Mode == u'M') {
        Select_Button->setEnabled(false);
        User_Edit->setText(AccountCode);
        Name_Edit->setText(BookName);
        if (!LoadBookColumns())
            return false;
        FillColumnTree();
    }
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return true;
}

// No rows (-102) is an empty book, not a failure.
bool TModSonColForm::LoadBookColumns()
{
    TMultiColumnBookCall call{u'R', kBookColumns};
    call.Book = BookNumber;
    const int result = CallMultiColumnBooks(*QDS_AccountData, call);
    ColumnsLoaded = result == kNoRows || CheckServerResult(result, QString());
    return ColumnsLoaded;
}

void TModSonColForm::FillColumnTree()
{
    Object_TreeView->clear();
    for (QDS_AccountData->First(); !QDS_AccountData->Eof(); QDS_AccountData->Next())
        Object_TreeView->addTopLevelItem(new QTreeWidgetItem(
            QStringList(Text(*QDS_AccountData, "CodeName") + QStringLiteral(" ") + Text(*QDS_AccountData, "LongName"))));
}

void TModSonColForm::SelectActionExecute()
{
    TAccBaseRecord record;
    if (!SelectOneSubject(u'Q', QString(), u'0', record, true))
        return;
    TMultiColumnBookCall call{u'C', kBookColumns};
    call.AccountID = record.SelfID;
    call.Book = BookNumber;
    // The columns for the account land straight in QDS_AccountData, replacing the former ones;
    // SaveColumns later writes these rows.
    if (!CheckServerResult(CallMultiColumnBooks(*QDS_AccountData, call), QString())) {
        // Nothing of a refused proposal may be stored: the account and columns go.
        BookAccountID.clear();
        User_Edit->clear();
        Name_Edit->clear();
        QDS_AccountData->Close();
        Object_TreeView->clear();
        return;
    }
    BookAccountID = record.SelfID;
    User_Edit->setText(record.CodeName);
    // The account's name is only a suggestion: SaveBook takes whatever Name_Edit holds then.
    Name_Edit->setText(record.LongName);
    FillColumnTree();
}

// The order number of the selected column, 0 when none is selected.
int TModSonColForm::SelectedOrder() const
{
    QTreeWidgetItem* node = Object_TreeView->currentItem();
    if (!node)
        return 0;
    // Node index 0 is record 1. ModActionExecute relies on the data set still standing on this
    // record, as it reads the old name from it.
    QDS_AccountData->SetRecNo(Object_TreeView->indexOfTopLevelItem(node) + 1);
    return QDS_AccountData->FieldByName(QStringLiteral("ORDERID"))->AsInteger();
}

void TModSonColForm::ModActionExecute()
{
    if (Mode != u'M')
        return;
    const int order = SelectedOrder();
    if (order == 0)
        return;
    QString name = Text(*QDS_AccountData, "LongName");
    if (EditInputBox(2, QStringLiteral("修改列名"), QStringLiteral("请输入新的列名：（请不要超过25位字符长度！）"), name,
                     false)
        != 1)
        return;
    // The trimmed text serves only for the blank test; the length is measured on the name as
    // typed, which is also what the server receives.
    if (name.trimmed().isEmpty() || GbkByteLength(name) > kColumnNameBytes) {
        ShowSystemMessageBox(QStringLiteral("名称不能为空，长度不能超过25位字符！"), QStringLiteral("错误"), MB_OK,
                             MB_ICONSTOP);
        return;
    }
    // Sent at once, not on OK, so Cancel does not take a new column name back. Reloading
    // afterwards refreshes rows and tree together.
    TMultiColumnBookCall call{u'W', kBookColumns};
    call.LongName = name;
    call.Book = BookNumber;
    call.Order = order;
    if (CheckServerResult(CallMultiColumnBooks(*QDS_Account, call), QString()) && LoadBookColumns())
        FillColumnTree();
}

void TModSonColForm::DelActionExecute()
{
    if (Mode != u'M')
        return;
    const int order = SelectedOrder();
    if (order == 0)
        return;
    // Book and Order together name one column; this too takes effect at once, whatever button
    // closes the dialog.
    TMultiColumnBookCall call{u'D', kBookColumns};
    call.Book = BookNumber;
    call.Order = order;
    if (CheckServerResult(CallMultiColumnBooks(*QDS_Account, call), QString()) && LoadBookColumns())
        FillColumnTree();
}

bool TModSonColForm::SaveBook(int book)
{
    // Without columns nothing is sent and OK just closes the dialog, as it does when no account
    // was chosen or the proposal was refused.
    if (Object_TreeView->topLevelItemCount() == 0)
        return true;
    TMultiColumnBookCall header{Mode, kBookHeaders};
    header.AccountID = BookAccountID;
    header.LongName = Name_Edit->text();
    header.Book = header.Order = book;
    const int result = CallMultiColumnBooks(*QDS_Account, header);
    if (result == kAccountHasBook) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("您所选择的多栏账科目已经存在，请重新选择！"),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    if (!CheckServerResult(result, QString()))
        return false;
    // The header's result is the book number the columns are stored under: a new book goes in with
    // 0 and, if the server answers 7, its columns are written to book 7.
    if (SaveColumns(result)) {
        BookNumber = result;
        return true;
    }
    // A new book whose columns could not all be written is taken back whole.
    if (Mode == u'A') {
        // Only done when adding: in edit mode the same delete would remove a book that existed
        // before.
        TMultiColumnBookCall undo{u'D', kBookHeaders};
        undo.Book = undo.Order = result;
        CallMultiColumnBooks(*QDS_Account, undo);
    }
    return false;
}

bool TModSonColForm::SaveColumns(int book)
{
    // Stops at the first refusal, which makes SaveBook undo a new book. The replies must not go
    // into QDS_AccountData, whose rows this loop is walking through.
    for (QDS_AccountData->First(); !QDS_AccountData->Eof(); QDS_AccountData->Next()) {
        TMultiColumnBookCall column{Mode, kBookColumns};
        column.AccountID = Text(*QDS_AccountData, "SelfID");
        column.LongName = Text(*QDS_AccountData, "LongName");
        column.Book = book;
        column.Order = QDS_AccountData->FieldByName(QStringLiteral("ORDERID"))->AsInteger();
        if (!CheckServerResult(CallMultiColumnBooks(*QDS_Account, column), QString()))
            return false;
    }
    return true;
}

void TModSonColForm::OkActionExecute()
{
    if (SaveBook(BookNumber))
        accept();
}

void EditMultiColumnLedger(QChar mode, int book, const QString& accountId, const QString& accountCode,
                           const QString& bookName)
{
    TModSonColForm dialog(QApplication::activeWindow());
    // The fields have to be set before PrepareDialog, which chooses by Mode and reads the others.
    // No outcome is returned, so a caller has to reload its list to see changes.
    dialog.Mode = mode;
    dialog.BookNumber = book;
    dialog.BookAccountID = accountId;
    dialog.AccountCode = accountCode;
    dialog.BookName = bookName;
    if (dialog.PrepareDialog())
        ExecModal(dialog);
}
