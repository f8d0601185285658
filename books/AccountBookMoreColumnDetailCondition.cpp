/*
 * Lets the operator pick a multi-column book with its periods, and manage the books on the way.
 * Run copies the caller's values into the members, Execute fills the dialog and shows it,
 * Butt_YesClick replaces the members once its checks have passed, and Run copies them back. The
 * tree mirrors AtypeDataSet row by row, so a node's index gives its record; ChosenBookRow moves
 * the data set there before the fields of the chosen book are read. After the books change,
 * LoadBookList rebuilds both together.
 */
#include "books/AccountBookMoreColumnDetailCondition.h"

#include "books/AccountBookMoreColumnDetailEdit.h"
#include "books/BookColumns.h"
#include "books/BookConditionParts.h"
#include "books/MultiColumnBookStore.h"
#include "books/MyBooksBox.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/MultiColumnBookCalls.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

using namespace MultiColumnBookCalls;

namespace {

}  // namespace

TFrmDLASonColQuery::TFrmDLASonColQuery(QWidget* owner) : TFrmDLASonColQuery(owner, 0) {}

// A dialog built on this one may ask for more below the book list: the rows from the periods
// down move by that height.
TFrmDLASonColQuery::TFrmDLASonColQuery(QWidget* owner, int extraRowHeight)
    : TfrmBaseEditForm(owner), AtypeDataSet(NewProcedureDataSet())
{
    // The book tree keeps its place while what lies below shifts down: with 40, the period boxes
    // move from 168 to 208, the buttons from 264 to 304, and the window grows from 300 to 340.
    const int h = extraRowHeight;
    TWindowBuilder<TFrmDLASonColQuery> b(this);
    b.Window("FrmDLASonColQuery", QStringLiteral("多栏账选择框"), {600, 300 + h});
    GroupB_MySummary = b.Add<TMyBooksBox>(this, "GroupB_MySummary", QString(), {8, 8, 184, 284 + h});
    Main_Box = b.Add<QGroupBox>(this, "Main_Box", QStringLiteral("请选择查询条件"), {200, 8, 392, 246 + h});
    Label_Atype = b.Add<QLabel>(Main_Box, "Label_Atype", QStringLiteral("多栏式明细分类账科目选择："), {12, 20, 220, 18});
    AtypeTree = b.Add<QTreeWidget>(Main_Box, "AtypeTree", QString(), {12, 40, 260, 120});
    AtypeTree->setHeaderHidden(true);
    Butt_AtypeAdd = b.Add<QPushButton>(Main_Box, "Butt_AtypeAdd", QStringLiteral("增加科目(&G)"), {282, 40, 98, 26},
                                       &TFrmDLASonColQuery::Butt_AtypeAddClick);
    Butt_AtypeUpdate = b.Add<QPushButton>(Main_Box, "Butt_AtypeUpdate", QStringLiteral("修改科目(&H)"),
                                          {282, 74, 98, 26}, &TFrmDLASonColQuery::Butt_AtypeUpdateClick);
    Butt_AtypeDelete = b.Add<QPushButton>(Main_Box, "Butt_AtypeDelete", QStringLiteral("删除科目(&K)"),
                                          {282, 108, 98, 26}, &TFrmDLASonColQuery::Butt_AtypeDeleteClick);
    Label_SPeriod = b.Add<QLabel>(Main_Box, "Label_SPeriod", QStringLiteral("开始会计期间："), {12, 170 + h, 96, 18});
    ComBox_SPeriod = b.Add<QComboBox>(Main_Box, "ComBox_SPeriod", QString(), {108, 168 + h, 56, 22});
    Label_EPeriod = b.Add<QLabel>(Main_Box, "Label_EPeriod", QStringLiteral("结束会计期间："), {190, 170 + h, 96, 18});
    ComBox_EPeriod = b.Add<QComboBox>(Main_Box, "ComBox_EPeriod", QString(), {286, 168 + h, 56, 22});
    FillPeriodBox(ComBox_SPeriod);
    FillPeriodBox(ComBox_EPeriod);
    Accounte_Group = b.Add<QGroupBox>(Main_Box, "Accounte_Group", QStringLiteral("包括未记账凭证"), {12, 198 + h, 368, 40});
    Accounte_Excluded = b.Add<QRadioButton>(Accounte_Group, "Accounte_Excluded", QStringLiteral("不包括"), {12, 16, 100, 18});
    Accounte_Included = b.Add<QRadioButton>(Accounte_Group, "Accounte_Included", QStringLiteral("包括"), {190, 16, 100, 18});
    Accounte_Excluded->setChecked(true);
    Periods = {ComBox_SPeriod, ComBox_EPeriod, Accounte_Excluded, Accounte_Included};
    Butt_Yes = b.Add<QPushButton>(this, "Butt_Yes", QStringLiteral("确定(&Y)"), {424, 264 + h, 80, 26},
                                  &TFrmDLASonColQuery::Butt_YesClick);
    Butt_No = b.Add<QPushButton>(this, "Butt_No", QStringLiteral("取消(&X)"), {512, 264 + h, 80, 26}, [this] {
        Result = false;
        reject();
    });
    TMyBooksUse use;
    use.ModuleName = QStringLiteral("DL");
    // The book text is stored behind the entries of Periods and read back at index 3, so Periods
    // has to supply exactly three. A shorter stored list yields an empty text there, which selects
    // no book.
    use.Slots = [this] { return Periods.Slots() << ChosenBookText(); };
    use.Apply = [this](const QStringList& conditions) {
        Periods.Apply(conditions);
        SelectBook(conditions.value(3));
    };
    use.ApplyDefaults = [this] { ApplyDefaults(); };
    GroupB_MySummary->Setup("Tree_MyAccount", GetCurrentUserID(), std::move(use));
    FormCreate();
}

TFrmDLASonColQuery::~TFrmDLASonColQuery() = default;

void TFrmDLASonColQuery::Execute()
{
    // The books have to be listed first, because a saved condition finds its book by comparing
    // node texts.
    LoadBookList();
    ApplyDefaults();
    GroupB_MySummary->LoadMyBooks();
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ExecModal(*this);
}

// The list's return value is not examined: with no rows the list is empty.
void TFrmDLASonColQuery::LoadBookList()
{
    TMultiColumnBookCall call{u'R', kBookHeaders};
    // These are the members, not the combo boxes: periods picked but not yet confirmed do not
    // affect the list.
    call.StartPeriod = StartPeriod;
    call.EndPeriod = EndPeriod;
    call.Check = IncludeUnposted;
    CallMultiColumnBooks(*AtypeDataSet, call);
    AtypeTree->clear();
    // Nodes are added in record order, which ChosenBookRow relies on; sorting the tree would break
    // the link.
    for (AtypeDataSet->First(); !AtypeDataSet->Eof(); AtypeDataSet->Next())
        AtypeTree->addTopLevelItem(new QTreeWidgetItem(
            QStringList(FieldString(*AtypeDataSet, "CodeName") + QStringLiteral(" ") + FieldString(*AtypeDataSet, "LongName"))));
}

bool TFrmDLASonColQuery::ChosenBookRow() const
{
    QTreeWidgetItem* node = AtypeTree->currentItem();
    // A tree can have a current item that is not selected, so both are checked.
    if (!node || !node->isSelected())
        return false;
    // Record numbers start at 1 and node indexes at 0: the third node, index 2, is record 3. The
    // method is const but does move the shared data set.
    AtypeDataSet->SetRecNo(AtypeTree->indexOfTopLevelItem(node) + 1);
    return true;
}

QString TFrmDLASonColQuery::ChosenBookText() const
{
    if (QTreeWidgetItem* node = AtypeTree->currentItem(); node && node->isSelected())
        return node->text(0);
    // This fallback serves the stored conditions; Butt_YesClick insists on a selected book.
    return AtypeTree->topLevelItemCount() > 0 ? AtypeTree->topLevelItem(0)->text(0) : QString();
}

void TFrmDLASonColQuery::ApplyDefaults()
{
    Periods.ShowCurrentPeriod();
    Accounte_Excluded->setChecked(true);
    // An empty text matches no node, since each holds at least the space between code and name.
    SelectBook(QString());
}

// The first book of that text chosen; none when no book has it.
void TFrmDLASonColQuery::SelectBook(const QString& text)
{
    // Cleared first, so that a text without a match does not leave the former book chosen.
    AtypeTree->setCurrentItem(nullptr);
    AtypeTree->clearSelection();
    for (int n = 0; n < AtypeTree->topLevelItemCount(); ++n)
        if (AtypeTree->topLevelItem(n)->text(0) == text) {
            AtypeTree->setCurrentItem(AtypeTree->topLevelItem(n));
            break;
        }
}

void TFrmDLASonColQuery::Butt_YesClick()
{
    if (!ChosenBookRow()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请选择多栏账科目！"));
        return;
    }
    int start = 0, end = 0, includeUnposted = 0;
    // The order matters: storing comes last, so that a refused item or period stores nothing. Each
    // failing step leaves the dialog open.
    if (!ItemChosen() || !Periods.Read(start, end, includeUnposted) || !GroupB_MySummary->StoreOnConfirm())
        return;
    // Read from the record ChosenBookRow moved to. Assigning the members only here keeps the
    // caller's values intact when the dialog is cancelled.
    BookNumber = AtypeDataSet->FieldByName(QStringLiteral("ORDERID"))->AsInteger();
    BookDirection = FieldString(*AtypeDataSet, "DIRECTION");
    BookAccountID = FieldString(*AtypeDataSet, "SelfID");
    StartPeriod = start;
    EndPeriod = end;
    IncludeUnposted = includeUnposted;
    Result = true;
    accept();
}

void TFrmDLASonColQuery::Butt_AtypeAddClick()
{
    EditMultiColumnLedger(u'A', 0, QString(), QString(), QString());
    // The editor reports no outcome, so the list is reloaded even after a cancel. The reload also
    // drops the selection.
    LoadBookList();
}

void TFrmDLASonColQuery::Butt_AtypeUpdateClick()
{
    if (!ChosenBookRow())
        return;
    EditMultiColumnLedger(u'M', AtypeDataSet->FieldByName(QStringLiteral("ORDERID"))->AsInteger(),
                          FieldString(*AtypeDataSet, "SelfID"), FieldString(*AtypeDataSet, "CodeName"), FieldString(*AtypeDataSet, "LongName"));
    LoadBookList();
}

void TFrmDLASonColQuery::Butt_AtypeDeleteClick()
{
    if (!ChosenBookRow())
        return;
    TMultiColumnBookCall call{u'D', kBookHeaders};
    // For a book as a whole both numbers carry its ORDERID. The reply goes into a data set of its
    // own, which leaves the listed books intact if the server refuses.
    call.Book = call.Order = AtypeDataSet->FieldByName(QStringLiteral("ORDERID"))->AsInteger();
    std::unique_ptr<TQueryDataSet> change = NewProcedureDataSet();
    if (CheckServerResult(CallMultiColumnBooks(*change, call), QString()))
        LoadBookList();
}

// Enter moves on to the next control.
void TFrmDLASonColQuery::keyPressEvent(QKeyEvent* event)
{
    if (!MoveOnEnter(*this, *event))
        TfrmBaseEditForm::keyPressEvent(event);
}

bool TFrmDLASonColQuery::Run(int& startPeriod, int& endPeriod, int& includeUnposted, int& book,
                             QString& bookAccountId, QString& bookDirection)
{
    StartPeriod = startPeriod;
    EndPeriod = endPeriod;
    IncludeUnposted = includeUnposted;
    BookNumber = book;
    BookAccountID = bookAccountId;
    BookDirection = bookDirection;
    // Virtual, so a dialog built on this one can prepare more before it is shown.
    Execute();
    startPeriod = StartPeriod;
    endPeriod = EndPeriod;
    includeUnposted = IncludeUnposted;
    book = BookNumber;
    bookAccountId = BookAccountID;
    bookDirection = BookDirection;
    return Result;
}

bool SelectMoreColumnBook(int& startPeriod, int& endPeriod, int& includeUnposted, int& book,
                          QString& bookAccountId, QString& bookDirection)
{
    TFrmDLASonColQuery dialog(QApplication::activeWindow());
    return dialog.Run(startPeriod, endPeriod, includeUnposted, book, bookAccountId, bookDirection);
}
