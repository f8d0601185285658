/*
 * Keeps a dialog's named sets of conditions on the server and shows them as a tree under one root.
 * Setup comes first, then LoadMyBooks, which fills the tree and hands one set, or the defaults, to
 * the dialog. From then on a change of the current node applies that node's set, while the buttons
 * and the dialog's OK go through ExecMyBookProc, which works on the name in MyBookName. The
 * callbacks in Use carry values both ways, so the box itself never interprets a condition.
 */
#include "books/MyBooksBox.h"

#include "books/AccountName.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/BookCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/SqlAccess.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kErrorFillerLength = 256;

// The modes that write the dialog's values: these run CheckBeforeStore and send the conditions.
bool IsStoring(QChar mode)
{
    return mode == u'I' || mode == u'U';
}

// The modes that read sets back: these need no name, send an empty one and refill LoadedSets.
bool ReturnsRows(QChar mode)
{
    return mode == u'R' || mode == u'O';
}

}  // namespace

TMyBooksBox::TMyBooksBox(QWidget* parent) : QGroupBox(parent), QDS_Tree(NewProcedureDataSet())
{
    TWindowBuilder<TMyBooksBox> b(this);
    QVBoxLayout* column = b.Column(this, QMargins(8, 8, 8, 8), 8);
    Tree = b.Add<QTreeWidget>(this, "Tree_MyAccount", QString(), {column, 1});
    Tree->setHeaderHidden(true);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    column->addLayout(buttons);
    Butt_Add = b.Add<QPushButton>(this, "Butt_Add", QStringLiteral("增加(&A)"), {buttons, 1}, &TMyBooksBox::AddClick);
    Butt_Save = b.Add<QPushButton>(this, "Butt_Save", QStringLiteral("保存(&S)"), {buttons, 1}, &TMyBooksBox::SaveClick);
    Butt_Delete =
        b.Add<QPushButton>(this, "Butt_Delete", QStringLiteral("删除(&D)"), {buttons, 1}, &TMyBooksBox::DeleteClick);
    connect(Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { SelectionChanged(node); });
}

// Defined here because the header merely declares TQueryDataSet, and the unique_ptr needs the full
// type to delete it.
TMyBooksBox::~TMyBooksBox() = default;

void TMyBooksBox::Setup(const char* treeName, const QString& operatorId, TMyBooksUse use)
{
    Tree->setObjectName(QString::fromLatin1(treeName));
    OperatorID = operatorId;
    Use = std::move(use);
    setTitle(RootCaption());
}

QString TMyBooksBox::RootCaption() const
{
    return Use.Summary ? QStringLiteral("我的摘要") : QStringLiteral("我的账簿");
}

QString TMyBooksBox::EmptyNameMessage() const
{
    return Use.Summary ? QStringLiteral("我的摘要名称不能为空！") : QStringLiteral("我的账簿名称不能为空！");
}

// The name and the dialog's checks come before the call, so a refusal at either leaves the server
// untouched. A mode that neither stores nor reads, such as D or L, sends the name with empty
// conditions.
bool TMyBooksBox::ExecMyBookProc(QChar mode)
{
    if (!ReturnsRows(mode) && MyBookName.isEmpty())
        return Notify(QStringLiteral("提示"), EmptyNameMessage());
    if (IsStoring(mode) && Use.CheckBeforeStore && !Use.CheckBeforeStore())
        return false;
    TQueryDataSet& call = *QDS_Tree;
    PrepareProcedure(call, QString::fromLatin1(BookCalls::SavedBooks.Code));
    TParams& params = call.Params();
    params.ParamByName(QStringLiteral("@prm_Mode"))->SetValue(QString(mode));
    params.ParamByName(QStringLiteral("@prm_Summary"))->SetValue(Use.Summary ? QStringLiteral("1") : QStringLiteral("0"));
    params.ParamByName(QStringLiteral("@prm_Etypeid"))->SetValue(OperatorID);
    params.ParamByName(QStringLiteral("@prm_ModuleName"))->SetValue(Use.ModuleName);
    params.ParamByName(QStringLiteral("@prm_BookName"))->SetValue(ReturnsRows(mode) ? QString() : MyBookName);
    const QVariantList conditions = IsStoring(mode) && Use.Slots ? Use.Slots() : QVariantList();
    // Every slot is sent, numbered from 01 with two digits: slot 0 is @prm_Condition01. Values
    // past kSavedSetSlots are not sent.
    for (int slot = 0; slot < kSavedSetSlots; ++slot)
        params.ParamByName(QStringLiteral("@prm_Condition%1").arg(slot + 1, 2, 10, QLatin1Char('0')))
            ->SetValue(slot < conditions.size() ? conditions[slot] : QVariant(QString()));
    params.ParamByName(QStringLiteral("@prm_AppCode"))->SetValue(0);
    params.ParamByName(QStringLiteral("@prm_ErrorMsg"))->SetValue(QString(kErrorFillerLength, Use.ErrorFiller));
    call.Execute();
    // The procedure refuses by a negative @prm_AppCode, and its message comes back in the
    // parameter that went out filled with the placeholder.
    if (params.ParamByName(QStringLiteral("@prm_AppCode"))->AsInteger() < 0)
        return Notify(QStringLiteral("提示"), params.ParamByName(QStringLiteral("@prm_ErrorMsg"))->AsString());
    if (ReturnsRows(mode)) {
        LoadProcedureRows(call);
        LoadedSets = ReadSavedBookSets(call);
    }
    return true;
}

void TMyBooksBox::LoadMyBooks()
{
    // Clearing and filling the tree would otherwise emit currentItemChanged and apply sets halfway
    // through, while RootNode still points to a deleted item.
    const QSignalBlocker quiet(Tree);
    Tree->clear();
    RootNode = new QTreeWidgetItem(Tree, {RootCaption()});
    LoadedSets.clear();
    // After a refused read just the root remains and nothing is current. Neither Apply nor
    // ApplyDefaults runs, so the dialog keeps its values.
    if (!ExecMyBookProc(u'R')) {
        Tree->setCurrentItem(nullptr);
        Butt_Save->setEnabled(false);
        Butt_Delete->setEnabled(false);
        return;
    }
    QTreeWidgetItem* current = RootNode;
    // An index into LoadedSets; a negative one means that no set is to be applied, and the root
    // becomes current.
    const int chosen = SetToApply(LoadedSets);
    for (int index = 0; index < LoadedSets.size(); ++index) {
        auto* node = new QTreeWidgetItem(RootNode, {LoadedSets[index].BookName});
        if (index == chosen)
            current = node;
    }
    if (chosen >= 0) {
        MyBookName = LoadedSets[chosen].BookName;
        if (Use.Apply)
            Use.Apply(LoadedSets[chosen].Slots);
    } else {
        MyBookName.clear();
        if (Use.ApplyDefaults)
            Use.ApplyDefaults();
    }
    RootNode->setExpanded(true);
    Tree->setCurrentItem(current);
    // The signal is still blocked, so the selection is handled by hand. It sets the buttons and,
    // for a chosen set, applies it once more from a fresh read.
    SelectionChanged(current);
}

void TMyBooksBox::SelectionChanged(QTreeWidgetItem* node)
{
    // The root is a heading, not a set: it can be neither saved nor deleted, and choosing it
    // leaves the dialog's values alone.
    const bool isSet = node && node != RootNode;
    Butt_Save->setEnabled(isSet);
    Butt_Delete->setEnabled(isSet);
    if (!isSet)
        return;
    MyBookName = node->text(0);
    ApplyStoredSet(MyBookName);
}

// Reads the operator's sets afresh, so what another window stored meanwhile is what is applied.
void TMyBooksBox::ApplyStoredSet(const QString& name)
{
    std::unique_ptr<TQueryDataSet> stored = NewProcedureDataSet();
    if (!SelectThroughProcedure(*stored, SavedBookSetsSql(OperatorID, Use.ModuleName, Use.Summary))) {
        Notify(QStringLiteral("提示"), QStringLiteral("没有找到对应的摘要记录！"));
        return;
    }
    const QList<TSavedBookSet> sets = ReadSavedBookSets(*stored);
    // A set deleted meanwhile is not found, and the dialog then keeps its values without a
    // message.
    if (const TSavedBookSet* set = FindSavedBookSet(sets, name); set && Use.Apply)
        Use.Apply(set->Slots);
}

bool TMyBooksBox::StoreOnConfirm()
{
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || node == RootNode)
        return true;
    MyBookName = node->text(0);
    // The values are stored first; when that is refused, the set is not marked as used last.
    return ExecMyBookProc(u'U') && ExecMyBookProc(u'L');
}

void TMyBooksBox::AddClick()
{
    NewMyBookName(Use.Summary ? QStringLiteral("1") : QStringLiteral("0"), MyBookName);
    if (Use.PrepareToStore && !Use.PrepareToStore())
        return;
    // For books an empty name ends the click silently. For summaries it goes on to ExecMyBookProc,
    // which shows the message about the empty name.
    if (!Use.Summary && MyBookName.isEmpty())
        return;
    if (ExecMyBookProc(u'I'))
        LoadMyBooks();
}

void TMyBooksBox::SaveClick()
{
    if (Use.PrepareToStore && !Use.PrepareToStore())
        return;
    // Reading back brings LoadedSets up to date with the stored values; the tree needs no
    // rebuilding because the names are unchanged.
    if (ExecMyBookProc(u'U') && !Use.Summary)
        ExecMyBookProc(u'R');
}

void TMyBooksBox::DeleteClick()
{
    if (ExecMyBookProc(u'D'))
        LoadMyBooks();
}
