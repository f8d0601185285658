/*
 * Lets the user pick one or several accounts from a tree and hands back their ids, names and
 * codes. SelectSubjects and SelectOneSubject set the window's options, then FillSubjectDialog
 * builds the tree from the rows in dstSubject and the list box from Chosen. LoadTree decides where
 * the rows come from: true asks the server for the subtree of RootKind, false keeps the rows that
 * FilterSubjects has just opened. Line i of lbSelected and entry i of Chosen are the same subject,
 * and the two must change together. The caller's data is filled from Chosen after the window is
 * accepted.
 */
#include "setup/SubjectSelect.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/Gbk.h"
#include "platform/RecordIds.h"
#include "platform/gui/Modal.h"
#include "setup/AccBasicAInfo.h"
#include "setup/SetupServerCalls.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/RecordLookups.h"
#include "shell/ServerResult.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

// Indexed by RootKind, 0 to 15. An entry with commas lists several roots whose subtrees are shown
// together. Entry 0 keeps its value here; RefreshSubjectRootIDs replaces entries 1 to 15.
QString SubjectRootIDs[16] = {
    "00000",      "0000100003", "0000100004", "0000100003,0000100004",
    "0000400006,0000400007,0000400008", "0000400006", "0000400007", "0000400008",
    "00001",      "00002",      "00003",      "00004",
    "00003,00004", "00005",     "00006",      "00007",
};

// The ids are read once and the combined entries are joined from the same values, so entry 3
// matches entries 1 and 2, entry 4 matches 5 to 7, and entry 12 matches 10 and 11. With
// "0000100003" for cash and "0000100004" for bank, entry 3 becomes "0000100003,0000100004".
void RefreshSubjectRootIDs()
{
    auto id = [](const char* key) { return GetProjectAccountID(QString::fromLatin1(key)); };
    const QString cash = id("ACCOUNT_CASH_MONEY_ID"), bank = id("ACCOUNT_CASH_BANK_ID");
    const QString business = id("ACCOUNT_BUSINESS_FEE_ID"), overhead = id("ACCOUNT_OVERHEAD_FEE_ID");
    const QString financial = id("ACCOUNT_FINANCIAL_FEE_ID");
    const QString income = id("ACCOUNT_ROOT_INCOME_ID"), outlay = id("ACCOUNT_ROOT_OUTLAY_ID");
    SubjectRootIDs[1] = cash;
    SubjectRootIDs[2] = bank;
    SubjectRootIDs[3] = cash + "," + bank;
    SubjectRootIDs[4] = business + "," + overhead + "," + financial;
    SubjectRootIDs[5] = business;
    SubjectRootIDs[6] = overhead;
    SubjectRootIDs[7] = financial;
    SubjectRootIDs[8] = id("ACCOUNT_ROOT_CAPITAL_ID");
    SubjectRootIDs[9] = id("ACCOUNT_ROOT_DEBT_ID");
    SubjectRootIDs[10] = income;
    SubjectRootIDs[11] = outlay;
    SubjectRootIDs[12] = income + "," + outlay;
    SubjectRootIDs[13] = id("ACCOUNT_ROOT_POWER_ID");
    SubjectRootIDs[14] = id("ACCOUNT_ROOT_COST_ID");
    SubjectRootIDs[15] = id("ACCOUNT_PUBLIC_CUSTOM_ID");
}

namespace {


// Node data roles: the subject record and the node's index.
enum { RoleSelfID = Qt::UserRole, RoleCode, RoleName, RoleChosen, RoleIndex };
enum { ImageSubject, ImageChosen, ImageClosedClass, ImageOpenClass };

QIcon ImageOf(int image)
{
    QStyle* style = QApplication::style();
    switch (image) {
    case ImageChosen: return style->standardIcon(QStyle::SP_DialogApplyButton);
    case ImageClosedClass: return style->standardIcon(QStyle::SP_DirClosedIcon);
    case ImageOpenClass: return style->standardIcon(QStyle::SP_DirOpenIcon);
    default: return style->standardIcon(QStyle::SP_FileIcon);
    }
}

// The picture's number is kept under Qt::UserRole + 10, clear of the subject roles, which take
// Qt::UserRole to Qt::UserRole + 4.
void SetImage(QTreeWidgetItem* node, int image)
{
    node->setIcon(0, ImageOf(image));
    node->setData(0, Qt::UserRole + 10, image);
}

// Used for the tree and for the list box, so a subject reads the same in both. The two-argument
// arg fills both places in one pass; a "%2" inside a code is left alone.
QString NodeText(const QString& code, const QString& name)
{
    return QStringLiteral("%1－%2").arg(code, name);
}

// A NodeSum above 0 makes the row a class whose children may follow it.
struct TSubjectRow {
    QString SelfID, ParentID, CodeName, LongName;
    int NodeSum = 0;
};

// Copies the rows out of the dataset; a closed dataset gives an empty list and so an empty tree.
// The ids are trimmed because AddSubjectNodes compares ParentID with SelfID for exact equality.
QList<TSubjectRow> RowsOf(TClientDataSet& dataSet)
{
    QList<TSubjectRow> rows;
    if (!dataSet.Active())
        return rows;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        rows.append({dataSet.FieldByName("SelfID")->AsString().trimmed(),
                     dataSet.FieldByName("ParentID")->AsString().trimmed(),
                     dataSet.FieldByName("CodeName")->AsString(),
                     dataSet.FieldByName("LongName")->AsString(),
                     dataSet.FieldByName("NodeSum")->AsInteger()});
    return rows;
}

// Old parameters must go too: FilterSubjects reads its match count from the first parameter after
// the next call.
void ResetDataSet(TClientDataSet& dataSet)
{
    dataSet.Close();
    dataSet.SetFiltered(false);
    dataSet.Params().Clear();
}

// Only has the server prepare the rows; they arrive when the caller opens dstSubject. The status
// is not looked at here.
void ListAccountTree(const QString& root)
{
    SetupServer::ListAccountTree(*DataModule1->GetServer(), root, 1, GetCurrentUserID());
}

}  // namespace

void TSubjectList::Clear()
{
    Names.clear();
    IDs.clear();
    Codes.clear();
    NodeIndexes.clear();
}

// The four lists are parallel: position i in each belongs to the same subject, so an entry is
// added to all of them or none.
void TSubjectList::Add(const QString& id, const QString& name, const QString& code, int nodeIndex)
{
    IDs << id;
    Names << name;
    Codes << code;
    NodeIndexes << nodeIndex;
}

// An index outside the list is ignored.
void TSubjectList::Delete(int i)
{
    if (i < 0 || i >= Count())
        return;
    IDs.removeAt(i);
    Names.removeAt(i);
    Codes.removeAt(i);
    NodeIndexes.removeAt(i);
}

namespace {
// The comma text of a list: items with a blank, comma or quote are quoted, quotes doubled.
QString CommaText(const QStringList& items)
{
    QStringList parts;
    for (QString item : items) {
        if (item.contains(QLatin1Char(',')) || item.contains(QLatin1Char(' ')) || item.contains(QLatin1Char('"'))) {
            // The inner quotes are doubled before the outer ones are added, otherwise the outer
            // ones would be doubled as well. The item say "x" becomes "say ""x""", while 1001
            // stays as it is.
            item.replace(QLatin1String("\""), QLatin1String("\"\""));
            item = QLatin1Char('"') + item + QLatin1Char('"');
        }
        parts << item;
    }
    return parts.join(QLatin1Char(','));
}

// The reverse of CommaText, read character by character. The text 1001,"a ""b"", c" gives two
// items, 1001 and a "b", c: the comma inside the quotes does not split. Blanks outside quotes are
// kept as part of the item.
QStringList FromCommaText(const QString& text)
{
    QStringList items;
    QString current;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Two quotes in a row inside a quoted item stand for one; the second is skipped so
            // that it does not end the item.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                current += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last item has no comma after it and is added here. An empty text gives no items, but
    // "a," gives "a" and an empty one.
    if (!text.isEmpty())
        items << current;
    return items;
}
}  // namespace

QString TSubjectList::GetIDsText() const { return CommaText(IDs); }
QString TSubjectList::GetNamesText() const { return CommaText(Names); }
QString TSubjectList::GetCodesText() const { return CommaText(Codes); }
// Each setter replaces one list only, so a caller has to set ids, names and codes with the same
// number of items to keep the positions matching.
void TSubjectList::SetIDsText(const QString& text) { IDs = FromCommaText(text); }
void TSubjectList::SetNamesText(const QString& text) { Names = FromCommaText(text); }
void TSubjectList::SetCodesText(const QString& text) { Codes = FromCommaText(text); }

TfrmSubjectSelect::TfrmSubjectSelect(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TfrmSubjectSelect;
    TWindowBuilder b(this);
    b.Window("frmSubjectSelect", QStringLiteral("选择科目"));
    resize(560, 460);
    auto* filterLabel = b.Add<QLabel>(this, "filterLabel", QStringLiteral("筛 选(&S)"), {12, 12, 60, 22});
    edtFilter = b.Add<TExEdit>(this, "edtFilter", QString(), {76, 12, 240, 22});
    edtFilter->Button()->SetVisible(true);
    edtFilter->OnButtonClick = [this](QObject*) { edtFilterButtonClick(); };
    filterLabel->setBuddy(edtFilter);
    tvSubjectList = b.Add<QTreeWidget>(this, "tvSubjectList", QString(), {12, 42, 300, 370});
    tvSubjectList->setHeaderHidden(true);
    tvSubjectList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvSubjectList->setSelectionBehavior(QAbstractItemView::SelectRows);
    pnlSelected = b.Add<QWidget>(this, "pnlSelected", QString(), {316, 42, 232, 370});
    acAdd = b.Add<QToolButton>(pnlSelected, "acAdd", ">", {0, 60, 32, 24}, &T::acAddExecute);
    acRemove = b.Add<QToolButton>(pnlSelected, "acRemove", "<", {0, 90, 32, 24}, &T::acRemoveExecute);
    acAddAll = b.Add<QToolButton>(pnlSelected, "acAddAll", ">>", {0, 120, 32, 24}, &T::acAddAllExecute);
    acRemoveAll = b.Add<QToolButton>(pnlSelected, "acRemoveAll", "<<", {0, 150, 32, 24}, &T::acRemoveAllExecute);
    acAdd->setShortcut(Qt::Key_Insert);
    acAddAll->setShortcut(Qt::CTRL | Qt::Key_Insert);
    acRemoveAll->setShortcut(Qt::CTRL | Qt::Key_Delete);
    lbSelected = b.Add<QListWidget>(pnlSelected, "lbSelected", QString(), {36, 0, 196, 370});
    lbSelected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定(&O)"), {300, 424, 80, 26}, &T::btnOkClick);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消(&C)"), {390, 424, 80, 26}, &QDialog::reject);
    BitBtnAdd = b.Add<QPushButton>(this, "BitBtnAdd", QStringLiteral("添加(&A)"), {12, 424, 80, 26}, &T::BitBtnAddClick);
    // Hidden unless SelectOneSubject shows it.
    BitBtnAdd->setVisible(false);

    // dstSubject carries the rows of the tree; BasicDataSet is used only to give the account card
    // its records in BitBtnAddClick.
    dstSubject = b.Add<TClientDataSet>(this, "dstSubject");
    dstSubject->SetProviderName(QStringLiteral("QueryProvider"));
    dstSubject->SetRemoteServer(DataModule1->ComConnect);
    BasicDataSet = b.Add<TClientDataSet>(this, "BasicDataSet");
    BasicDataSet->SetProviderName(QStringLiteral("BasicProvider"));
    BasicDataSet->SetRemoteServer(DataModule1->ComConnect);

    connect(tvSubjectList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { tvSubjectListDblClick(); });
    // Expanding and collapsing change only the picture. Whether a node is chosen is told by
    // RoleChosen, not by what it shows.
    connect(tvSubjectList, &QTreeWidget::itemExpanded, this,
            [](QTreeWidgetItem* node) { SetImage(node, ImageOpenClass); });
    connect(tvSubjectList, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* node) { SetImage(node, ImageClosedClass); });
    connect(lbSelected, &QListWidget::itemDoubleClicked, this, [this] { lbSelectedDblClick(); });
    // The keys of these three boxes are handled in eventFilter.
    tvSubjectList->installEventFilter(this);
    lbSelected->installEventFilter(this);
    edtFilter->installEventFilter(this);
    FormCreate();
}

TfrmSubjectSelect::~TfrmSubjectSelect() { Chosen.Clear(); }

// A null node gives an empty id, so callers need no test of their own.
QString TfrmSubjectSelect::NodeSelfID(const QTreeWidgetItem* node)
{
    return node ? node->data(0, RoleSelfID).toString() : QString();
}

bool TfrmSubjectSelect::NodeChosen(const QTreeWidgetItem* node)
{
    return node && node->data(0, RoleChosen).toBool();
}

// The new item belongs to its parent node or to the tree, which deletes it; clearing the tree
// therefore makes all earlier node pointers invalid.
QTreeWidgetItem* TfrmSubjectSelect::AddNode(QTreeWidgetItem* parent)
{
    return parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvSubjectList);
}

void TfrmSubjectSelect::AddSubjectNodes()
{
    const QList<TSubjectRow> rows = RowsOf(*dstSubject);
    // One pass over the rows: a class takes the rows that follow it while their ParentID is the
    // class's id; every row no class took becomes a top-level node.
    int i = 0;
    // All levels of the recursion share the one counter i. With rows A (a class), B and C under A,
    // then D: A is added at the top, the inner walk takes B and C and returns at D without
    // advancing, and the outer walk adds D at the top. This needs the server to list a class
    // directly before its children.
    std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* parent,
                                                                     const QString& parentId) {
        while (i < rows.size()) {
            const TSubjectRow& row = rows[i];
            // At the top level parent is null and a row is accepted whatever its ParentID is, so
            // filtered rows whose parent is not in the result still appear.
            if (parent && row.ParentID != parentId)
                return;
            QTreeWidgetItem* node = AddNode(parent);
            node->setText(0, NodeText(row.CodeName, row.LongName));
            node->setData(0, RoleSelfID, row.SelfID);
            node->setData(0, RoleCode, row.CodeName);
            node->setData(0, RoleName, row.LongName);
            node->setData(0, RoleChosen, false);
            // Numbers the nodes in row order, starting from 0 each time LoadSubjectTree builds the
            // tree.
            node->setData(0, RoleIndex, nodeCount_++);
            SetImage(node, ImageSubject);
            ++i;
            if (row.NodeSum > 0) {
                SetImage(node, ImageClosedClass);
                walk(node, row.SelfID);
            }
        }
    };
    walk(nullptr, QString());
}

// Rebuilds the whole tree, after asking the server only if LoadTree is set. With LoadTree false
// the rows already in dstSubject are used again.
void TfrmSubjectSelect::LoadSubjectTree()
{
    if (LoadTree) {
        ResetDataSet(*dstSubject);
        // A RootKind out of range is brought to the nearest entry: -1 uses 0 and 20 uses 15.
        ListAccountTree(SubjectRootIDs[qBound(0, RootKind, 15)]);
        dstSubject->Open();
    }
    tvSubjectList->setUpdatesEnabled(false);
    tvSubjectList->clear();
    nodeCount_ = 0;
    AddSubjectNodes();
    tvSubjectList->setUpdatesEnabled(true);
}

// Searches every node, including those under collapsed classes. Null means that the subject is not
// in the tree now shown, which is normal after a filter.
QTreeWidgetItem* TfrmSubjectSelect::FindNode(const QString& selfId) const
{
    for (QTreeWidgetItemIterator it(tvSubjectList); *it; ++it)
        if (NodeSelfID(*it) == selfId)
            return *it;
    return nullptr;
}

// Taking the mark away has to work out the picture again: an open or closed folder for a node with
// children, otherwise the plain one.
void TfrmSubjectSelect::MarkNode(QTreeWidgetItem* node, bool chosen)
{
    node->setData(0, RoleChosen, chosen);
    if (chosen)
        SetImage(node, ImageChosen);
    else if (node->childCount() > 0)
        SetImage(node, node->isExpanded() ? ImageOpenClass : ImageClosedClass);
    else
        SetImage(node, ImageSubject);
}

// Chosen outlives a rebuild of the tree. Subjects that the present filter hides keep their line in
// the list box, and only those found in the tree are marked.
void TfrmSubjectSelect::FillSubjectDialog()
{
    LoadSubjectTree();
    lbSelected->clear();
    for (int i = 0; i < Chosen.Count(); ++i) {
        lbSelected->addItem(NodeText(Chosen.GetCode(i), Chosen.GetName(i)));
        QTreeWidgetItem* node = FindNode(Chosen.GetID(i));
        // In single choice no node is marked, because acAddExecute refuses marked nodes and the
        // earlier choice could not be picked again.
        if (node && MultiSelect)
            MarkNode(node, true);
    }
}

// True only when exactly one row matches. It also sets LoadTree for the next FillSubjectDialog: a
// blank text leaves it true, so the full tree comes back; matches set it false, so they are shown;
// no match sets it to keepFullTree. With 3 matches the result is false and the tree then shows the
// filtered rows.
bool TfrmSubjectSelect::FilterSubjects(const QString& text, bool keepFullTree)
{
    LoadTree = true;
    if (text.trimmed().isEmpty())
        return false;
    ResetDataSet(*dstSubject);
    ListAccountTree(QStringLiteral("@;") + text);
    dstSubject->Open();
    // The count comes back in the first parameter, which is there to read only after FetchParams.
    dstSubject->FetchParams();
    const int count = dstSubject->Params().Count() > 0 ? dstSubject->Params()[0].AsInteger() : 0;
    if (count == 0) {
        LoadTree = keepFullTree;
        return false;
    }
    LoadTree = false;
    return count == 1;
}

// Starts at the node itself and climbs to the top level, so one marked class blocks everything
// beneath it.
bool TfrmSubjectSelect::IsNodeOrAncestorMarked(const QTreeWidgetItem* node) const
{
    for (; node; node = node->parent())
        if (NodeChosen(node))
            return true;
    return false;
}

// Adds the list line, the entry in Chosen and the mark in one place, which keeps the three in
// step.
void TfrmSubjectSelect::TakeNode(QTreeWidgetItem* node)
{
    lbSelected->addItem(node->text(0));
    Chosen.Add(NodeSelfID(node), node->data(0, RoleName).toString(), node->data(0, RoleCode).toString(),
               node->data(0, RoleIndex).toInt());
    MarkNode(node, true);
}

// Clearing first leaves exactly one entry, at position 0, where SelectOneSubject reads it.
void TfrmSubjectSelect::ChooseAndClose(QTreeWidgetItem* node)
{
    Chosen.Clear();
    Chosen.Add(NodeSelfID(node), node->data(0, RoleName).toString(), node->data(0, RoleCode).toString(),
               node->data(0, RoleIndex).toInt());
    accept();
}

// Adds to the list in multiple choice; in single choice it picks the node and closes the window. A
// double click in the tree ends here too.
void TfrmSubjectSelect::acAddExecute()
{
    QTreeWidgetItem* node = tvSubjectList->currentItem();
    if (!node)
        return;
    if (IsNodeOrAncestorMarked(node)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("该节点或该节点的父类已经被选中，不能再选择！"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    // A class is passed over without a message unless AllowClass is set.
    if (node->childCount() > 0 && !AllowClass)
        return;
    if (MultiSelect) {
        TakeNode(node);
        return;
    }
    // In single choice, ids no longer than one segment are not taken this way.
    if (NodeSelfID(node).size() <= kIdSegmentLength)
        return;
    // Only mode 'B' asks CheckSubjectUsable; a refusal leaves the window open.
    if (ModeLetter == QLatin1Char('B') && !CheckSubjectUsable(NodeSelfID(node)))
        return;
    ChooseAndClose(node);
}

void TfrmSubjectSelect::tvSubjectListDblClick() { acAddExecute(); }

// Takes the class itself as one entry instead of adding its children one by one, and does so even
// when AllowClass is off.
void TfrmSubjectSelect::acAddAllExecute()
{
    QTreeWidgetItem* node = tvSubjectList->currentItem();
    if (!node || node->childCount() == 0 || IsNodeOrAncestorMarked(node))
        return;
    TakeNode(node);
}

void TfrmSubjectSelect::RemoveLine(int i)
{
    // The node is looked up by id while entry i still exists; after the delete, position i belongs
    // to the next subject. A node hidden by a filter is not found and needs no unmarking.
    if (QTreeWidgetItem* node = FindNode(Chosen.GetID(i)))
        MarkNode(node, false);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete lbSelected->takeItem(i);
    Chosen.Delete(i);
}

void TfrmSubjectSelect::acRemoveExecute()
{
    if (!lbSelected->currentItem() || lbSelected->count() == 0)
        return;
    for (int i = lbSelected->count() - 1; i >= 0; --i)
        if (lbSelected->item(i)->isSelected())
            RemoveLine(i);
}

void TfrmSubjectSelect::acRemoveAllExecute()
{
    if (!lbSelected->currentItem() || lbSelected->count() == 0)
        return;
    for (int i = lbSelected->count() - 1; i >= 0; --i)
        RemoveLine(i);
}

void TfrmSubjectSelect::lbSelectedDblClick() { acRemoveExecute(); }

// In multiple choice a filled list is accepted as it stands, whatever node is current. With an
// empty list, or in single choice, the current node becomes the choice.
void TfrmSubjectSelect::btnOkClick()
{
    QTreeWidgetItem* node = tvSubjectList->currentItem();
    if (!node)
        return;
    if (MultiSelect && Chosen.Count() > 0) {
        accept();
        return;
    }
    // A class that may not be chosen is opened instead, so the user can go on to one of its
    // children.
    if (node->childCount() > 0 && !AllowClass) {
        node->setExpanded(true);
        return;
    }
    if (ModeLetter == QLatin1Char('B') && !CheckSubjectUsable(NodeSelfID(node)))
        return;
    ChooseAndClose(node);
}

// Passes false for keepFullTree, so a text without a match shows an empty tree; a blank text
// brings the full tree back.
void TfrmSubjectSelect::edtFilterButtonClick()
{
    FilterSubjects(edtFilter->text().trimmed(), false);
    FillSubjectDialog();
}

// Opens the account card on the records around the current node, then refills the tree. The refill
// reads from the server only if LoadTree is set; after a filter it uses the rows already held.
void TfrmSubjectSelect::BitBtnAddClick()
{
    QTreeWidgetItem* node = tvSubjectList->currentItem();
    if (!node)
        return;
    const bool isClass = node->childCount() > 0;
    const QString selfId = NodeSelfID(node);
    QString parentId;
    // For a class the card gets the class's children, for a leaf the leaf and its siblings. The
    // parent stays empty when classes may be chosen or the multiple choice already has entries.
    if (!AllowClass && !(MultiSelect && Chosen.Count() > 0)) {
        if (isClass)
            parentId = selfId;
        else
            parentId = ParentOf(selfId);
    }
    int rowNo = 1;
    try {
        BasicDataSet->Close();
        const int status = SetupServer::ListBasicInfoChildren(*DataModule1->GetServer(), QLatin1Char('A'),
                                                              parentId, GetCurrentUserID());
        BasicDataSet->Open();
        if (!CheckServerResult(status, QString()))
            return;
        // A leaf is looked up among its siblings so that the card starts at its record; a class,
        // or a leaf not found, starts at row 1.
        if (!isClass && BasicDataSet->Locate(QStringLiteral("SelfID"), selfId))
            rowNo = BasicDataSet->RecNo();
    } catch (const std::exception&) {
    }
    ShowAccountCard(rowNo, 1, isClass ? QLatin1Char('A') : QLatin1Char('S'), BasicDataSet);
    FillSubjectDialog();
}

void TfrmSubjectSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // MultiSelect is set after the constructor has run, so the panel's visibility can be decided
    // only when the window is shown.
    pnlSelected->setVisible(MultiSelect);
    tvSubjectList->setFocus();
}

// Returning true ends the key here, so Enter in the filter box or the tree does not also reach the
// dialog. Other keys and events go on to QDialog.
bool TfrmSubjectSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == edtFilter) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FilterSubjects(edtFilter->text().trimmed(), false);
            FillSubjectDialog();
            tvSubjectList->setFocus();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            tvSubjectList->setFocus();
            return true;
        }
    } else if (watched == tvSubjectList && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Enter on a class only expands it, even when AllowClass is set; on a leaf it works like
        // the OK button.
        QTreeWidgetItem* node = tvSubjectList->currentItem();
        if (node && node->childCount() > 0)
            node->setExpanded(true);
        else
            btnOkClick();
        return true;
    } else if (watched == lbSelected && key == Qt::Key_Delete) {
        acRemoveExecute();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
void ShowCreationError(const std::exception& error)
{
    ShowMessageForm(QStringLiteral("错误"),
                    QStringLiteral("创建窗体时发生错误！%1原生错误信息： %2 ")
                        .arg(QStringLiteral("\r"), QString::fromUtf8(error.what())),
                    QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}
}  // namespace

// The window works on a copy of the list. The caller's list is replaced only on acceptance; cancel
// or an exception leaves it as it was and answers false.
bool SelectSubjects(TSubjectList& list, int rootKind, bool multiSelect, bool allowClass)
{
    try {
        TfrmSubjectSelect window(QApplication::activeWindow());
        window.Chosen.Assign(list);
        // The options have to be set before FillSubjectDialog, which reads RootKind, MultiSelect
        // and LoadTree.
        window.RootKind = rootKind;
        window.MultiSelect = multiSelect;
        window.AllowClass = allowClass;
        window.LoadTree = true;
        window.FillSubjectDialog();
        if (ExecModal(window) != QDialog::Accepted)
            return false;
        list.Assign(window.Chosen);
        return true;
    } catch (const std::exception& error) {
        ShowCreationError(error);
        return false;
    }
}

// Answers at once, without showing a window, when the filter text matches exactly one account.
// Otherwise the window opens with the matches, or with the full tree when there are none or the
// text is blank.
bool SelectOneSubject(QChar modeLetter, const QString& filterText, QChar /*filterField*/,
                      TAccBaseRecord& record, bool allowClass)
{
    try {
        TfrmSubjectSelect window(QApplication::activeWindow());
        window.MultiSelect = false;
        window.RootKind = 0;
        window.AllowClass = allowClass;
        window.ModeLetter = modeLetter;
        window.BitBtnAdd->setVisible(true);
        // Passing true for keepFullTree is what brings up the full tree when nothing matches.
        if (window.FilterSubjects(filterText, true)) {
            window.dstSubject->First();
            // The id, name and code are cut to 50, 100 and 30 by GbkLeft; the same limits apply
            // below to a choice made in the window, so both ways fill the record alike.
            record.SelfID = GbkLeft(window.dstSubject->FieldByName("SelfID")->AsString(), 50);
            record.LongName = GbkLeft(window.dstSubject->FieldByName("LongName")->AsString(), 100);
            record.CodeName = GbkLeft(window.dstSubject->FieldByName("CodeName")->AsString(), 30);
            window.dstSubject->Close();
            return true;
        }
        window.FillSubjectDialog();
        // Cancelling returns before the record is written, so its old values remain.
        if (ExecModal(window) != QDialog::Accepted || window.Chosen.Count() == 0)
            return false;
        record.SelfID = GbkLeft(window.Chosen.GetID(0), 50);
        record.LongName = GbkLeft(window.Chosen.GetName(0), 100);
        record.CodeName = GbkLeft(window.Chosen.GetCode(0), 30);
        return true;
    } catch (const std::exception& error) {
        ShowCreationError(error);
        return false;
    }
}
