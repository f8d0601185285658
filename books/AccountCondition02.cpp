/*
 * Runs the dialog that asks for the periods, one account and a list of items for an auxiliary
 * book. Items come from a tree on the left and move to a list on the right, where XtypeList0 holds
 * the names and XtypeList1 the quoted ids, row for row. Every change has to touch both lists
 * alike, or a name would stand for the wrong id. On confirmation the ids are joined into AtypeSQL,
 * the list handed back to the caller. For saved conditions both lists are cut into pieces of
 * limited byte length and joined again on loading.
 */
#include "books/AccountCondition02.h"

#include "books/AuxiliaryBookCalls.h"
#include "books/BookConditionParts.h"
#include "books/BookColumns.h"
#include "books/MyBooksBox.h"
#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/Gbk.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// Four name pieces hold up to 2048 bytes and eight id pieces up to 4096. A quoted five-digit id
// with its comma takes 8 bytes, so about 512 of them fit.
constexpr int kPieceBytes = 512;
constexpr int kNamePieces = 4;   // Condition08 to Condition11
constexpr int kIdPieces = 8;     // Condition12 to Condition19
// The quotes are part of the constant, so it can be compared directly with the entries of
// XtypeList1, which are stored quoted.
const QString kWholeKind = QStringLiteral("'00000'");

QString Quoted(const QString& text)
{
    // A quote inside the text is doubled, as SQL literals require: a'b becomes 'a''b'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString Unquoted(const QString& entry)
{
    // Takes off the outer quotes so that ids can be compared by prefix. Text without a leading
    // quote comes back unchanged.
    return entry.size() >= 2 && entry.startsWith(QLatin1Char('\'')) ? entry.mid(1, entry.size() - 2) : entry;
}

QStringList SplitList(const QString& text)
{
    // Splitting an empty text would give one empty entry, which would show up as a blank row in
    // the list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

}  // namespace

// Cuts a text into pieces of at most pieceBytes, counted in GBK bytes, without splitting a
// character. The result has exactly the number of pieces asked for: missing ones are added empty
// and surplus ones are cut off. With a limit of 3 bytes, "中a国" gives "中a" (2 + 1) and "国", because
// the next 2 bytes would make 5.
QStringList GbkPieces(const QString& text, int pieceBytes, int pieces)
{
    QStringList result;
    QString piece;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character in two code units, so it is measured and moved as a
        // whole, and the index skips its second half at the end of the loop.
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const int characterBytes = GbkByteLength(character);
        if (bytes + characterBytes > pieceBytes) {
            result << piece;
            piece.clear();
            bytes = 0;
        }
        piece += character;
        bytes += characterBytes;
        i += length - 1;
    }
    // The last piece is still open when the loop ends. For an empty text it is the empty first
    // piece.
    result << piece;
    while (result.size() < pieces)
        result << QString();
    return result.mid(0, pieces);
}

TFrm_AccountCondition02::TFrm_AccountCondition02(QWidget* owner) : TAuxConditionForm(owner)
{
    TWindowBuilder<TFrm_AccountCondition02> b(this);
    b.Window("Frm_AccountCondition02", QStringLiteral("查询条件选择"), {640, 420});
    MyBooks = b.Add<TMyBooksBox>(this, "GroupBox_MyAccount", QString(), {8, 8, 184, 370});
    auto* group = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("请选择查询条件"), {200, 8, 432, 370});
    b.Add<QLabel>(group, "Label_Atype", QStringLiteral("会计科目："), {12, 24, 80, 18});
    Edit_Atype = MakePicker(b.Add<TExEdit>(group, "Edit_Atype", QString(), {96, 22, 320, 22}),
                            [this] { PickAccount(); });
    b.Add<QLabel>(group, "Label_SPeriod", QStringLiteral("开始会计期间："), {12, 54, 96, 18});
    ComBox_SPeriod = b.Add<QComboBox>(group, "ComBox_SPeriod", QString(), {108, 52, 60, 22});
    b.Add<QLabel>(group, "Label_EPeriod", QStringLiteral("结束会计期间："), {200, 54, 96, 18});
    ComBox_EPeriod = b.Add<QComboBox>(group, "ComBox_EPeriod", QString(), {296, 52, 60, 22});
    FillPeriodBox(ComBox_SPeriod);
    FillPeriodBox(ComBox_EPeriod);
    auto* posting = b.Add<QGroupBox>(group, "Accounte_Group", QStringLiteral("包括未记账凭证"), {12, 80, 240, 40});
    Accounte_Excluded = b.Add<QRadioButton>(posting, "Accounte_Excluded", QStringLiteral("不包括"), {12, 16, 80, 18});
    Accounte_Included = b.Add<QRadioButton>(posting, "Accounte_Included", QStringLiteral("包括"), {120, 16, 80, 18});
    Accounte_Excluded->setChecked(true);
    b.Add<QLabel>(group, "Label_Level", QStringLiteral("显示末级的级次："), {264, 96, 100, 18});
    SpinEdit_Level = b.Add<QSpinBox>(group, "SpinEdit_Level", QString(), {366, 94, 50, 22});
    // The range keeps the level between 1 and 5, the values that LoadItemTree and
    // Butt_ChoseOneClick put into their queries.
    SpinEdit_Level->setRange(1, 5);
    Label_Xtype = b.Add<QLabel>(group, "Label_Xtype", QString(), {12, 128, 120, 18});
    XtypeTree0 = b.Add<QTreeWidget>(group, "XtypeTree0", QString(), {12, 148, 180, 212});
    XtypeTree0->setHeaderHidden(true);
    Butt_ChoseOne = b.Add<QPushButton>(group, "Butt_ChoseOne", QStringLiteral(">"), {200, 170, 32, 26},
                                       &TFrm_AccountCondition02::Butt_ChoseOneClick);
    Butt_DeleteOne = b.Add<QPushButton>(group, "Butt_DeleteOne", QStringLiteral("<"), {200, 206, 32, 26},
                                        &TFrm_AccountCondition02::Butt_DeleteOneClick);
    Butt_ChoseAll = b.Add<QPushButton>(group, "Butt_ChoseAll", QStringLiteral(">>"), {200, 242, 32, 26},
                                       &TFrm_AccountCondition02::Butt_ChoseAllClick);
    Butt_DeleteAll = b.Add<QPushButton>(group, "Butt_DeleteAll", QStringLiteral("<<"), {200, 278, 32, 26},
                                        &TFrm_AccountCondition02::Butt_DeleteAllClick);
    XtypeList0 = b.Add<QListWidget>(group, "XtypeList0", QString(), {240, 148, 176, 212});
    XtypeList0->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Butt_Yes = b.Add<QPushButton>(this, "Butt_Yes", QStringLiteral("确定(&Y)"), {472, 386, 75, 26},
                                  &TFrm_AccountCondition02::Butt_YesClick);
    Butt_No = b.Add<QPushButton>(this, "Butt_No", QStringLiteral("取消(&X)"), {556, 386, 75, 26},
                                 &TFrm_AccountCondition02::CancelClick);
    // A double click does the same as the single-arrow button beside the tree or list.
    connect(XtypeTree0, &QTreeWidget::itemDoubleClicked, this, [this] { Butt_ChoseOneClick(); });
    connect(XtypeList0, &QListWidget::itemDoubleClicked, this, [this] { Butt_DeleteOneClick(); });
    FormCreate();
}

TFrm_AccountCondition02::~TFrm_AccountCondition02() = default;

QString TFrm_AccountCondition02::RootCaption() const
{
    return AuxItemWord(ItemLetter()) + QStringLiteral("资料");
}

// The records of the kind at an id or below it, on the levels given; ids are digits, so the
// quoted texts are literals of digits only.
QString TFrm_AccountCondition02::ItemsQuery(const QString& below, const QString& levels) const
{
    // Customers and suppliers, C and S, share one table and are told apart further down by
    // isclient, where the values 0, 4 and 5 count for both.
    const QChar letter = ItemLetter();
    const QString table = letter == u'D' ? "AAAAABS" : letter == u'E' ? "AAAAADG" : "AAAAABY";
    QString sql = QStringLiteral("SELECT NodeIndex, SelfID, CodeName, LongName FROM %1 WHERE deleted <> 1 AND %2")
                      .arg(table, levels);
    // An id begins with the id of its parent, so below = 00001 gives LIKE '00001%', which matches
    // the record itself and all under it.
    if (!below.isEmpty())
        sql += QStringLiteral(" AND SelfID LIKE %1").arg(Quoted(below + QLatin1Char('%')));
    if (letter == u'C')
        sql += QStringLiteral(" AND isclient IN (0, 1, 4, 5)");
    else if (letter == u'S')
        sql += QStringLiteral(" AND isclient IN (0, 2, 4, 5)");
    // Sorting by id puts a parent before its children, and LoadItemTree depends on that order to
    // attach each node.
    return sql + QStringLiteral(" ORDER BY SelfID");
}

// Builds the tree down to the level in the box, under a root that stands for the whole kind. If
// the query fails, the root alone remains.
void TFrm_AccountCondition02::LoadItemTree()
{
    XtypeTree0->clear();
    auto* root = new QTreeWidgetItem(XtypeTree0, {RootCaption()});
    root->setData(0, Qt::UserRole, QStringLiteral("00000"));
    std::unique_ptr<TQueryDataSet> rows = NewProcedureDataSet();
    if (SelectThroughProcedure(*rows, ItemsQuery(QString(), QStringLiteral("NodeIndex BETWEEN 1 AND %1")
                                                                  .arg(SpinEdit_Level->value())))) {
        // Holds the last node seen on each level, with the root at index 0. For levels 1, 2, 2 the
        // first node A goes under the root, and both later nodes find A at index 1, since the list
        // is cut back to the new node's level before that node is added.
        QList<QTreeWidgetItem*> latest{root};
        for (rows->First(); !rows->Eof(); rows->Next()) {
            // A level below 1 is treated as 1, so such a record hangs directly under the root.
            const int level = std::max(1, rows->FieldByName("NodeIndex")->AsInteger());
            QTreeWidgetItem* parent = latest.value(std::min<int>(level - 1, int(latest.size()) - 1));
            auto* node = new QTreeWidgetItem(parent, {rows->FieldByName("LongName")->AsString()});
            node->setData(0, Qt::UserRole, rows->FieldByName("SelfID")->AsString());
            latest.resize(level);
            latest << node;
        }
    }
    root->setExpanded(true);
    XtypeTree0->setCurrentItem(root);
    // The box has a second use after loading: it tells Butt_ChoseOneClick which level to add. It
    // therefore goes back to 1 once the tree has been read.
    SpinEdit_Level->setValue(1);
}

// Adds to the list the records on the level in the box that lie at or under the current node, not
// simply the node itself. From the root with level 1 that is every first-level record of the kind.
void TFrm_AccountCondition02::Butt_ChoseOneClick()
{
    QTreeWidgetItem* node = XtypeTree0->currentItem();
    if (!node)
        return;
    const bool root = node->parent() == nullptr;
    const QString word = AuxItemWord(ItemLetter());
    // The root covers all items, so it can be used just while nothing has been chosen.
    if (root && !XtypeList1.isEmpty()) {
        const QString all = ItemLetter() == u'D' ? QString() : QStringLiteral("所有");
        Notify(QStringLiteral("提示"), QStringLiteral("您已经选择了%1资料或者它的子类，不能再选择%2%1资料，请重新选择！")
                                          .arg(word, all));
        return;
    }
    std::unique_ptr<TQueryDataSet> rows = NewProcedureDataSet();
    const QString below = root ? QString() : node->data(0, Qt::UserRole).toString();
    if (!SelectThroughProcedure(*rows, ItemsQuery(below, QStringLiteral("NodeIndex = %1").arg(SpinEdit_Level->value()))))
        return;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString id = rows->FieldByName("SelfID")->AsString();
        const QString name = rows->FieldByName("LongName")->AsString();
        // No item may be covered twice, so each record is compared with all entries chosen so far.
        // With 00001 chosen, 0000100002 is refused as its child, and in the opposite case 00001 is
        // refused as the parent. Equality is tested first, because equal ids also begin with each
        // other.
        for (const QString& entry : XtypeList1) {
            const QString chosen = Unquoted(entry);
            QString refusal;
            if (chosen == id)
                refusal = QStringLiteral("已经有名称为“%1”的%2被选择，请重新选择！");
            else if (id.startsWith(chosen) || entry == kWholeKind)
                refusal = QStringLiteral("您已经选择了名称为“%1”的%2的父类，不能再选择该%2，请重新选择！");
            else if (chosen.startsWith(id))
                refusal = QStringLiteral("您已经选择了名称为“%1”的%2的子类，不能再选择该%2，请重新选择！");
            if (!refusal.isEmpty()) {
                Notify(QStringLiteral("提示"), refusal.arg(name, word));
                return;
            }
        }
        // Name and id are added together to keep both lists in step.
        XtypeList0->addItem(name);
        XtypeList1 << Quoted(id);
    }
}

void TFrm_AccountCondition02::Butt_DeleteOneClick()
{
    // Goes from the last row to the first, so a removal does not shift the rows still to be
    // visited.
    for (int row = XtypeList0->count() - 1; row >= 0; --row)
        if (XtypeList0->item(row)->isSelected()) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete XtypeList0->takeItem(row);
            XtypeList1.removeAt(row);
        }
}

void TFrm_AccountCondition02::Butt_ChoseAllClick()
{
    // The lists are emptied first, so the whole-kind entry stands alone and overlaps with nothing.
    Butt_DeleteAllClick();
    XtypeList0->addItem(RootCaption());
    XtypeList1 << kWholeKind;
}

void TFrm_AccountCondition02::Butt_DeleteAllClick()
{
    XtypeList0->clear();
    XtypeList1.clear();
}

// Slots 1 to 3 are numbers; 4 to 6 the account; 8 to 11 the chosen names and 12 to 19 their
// quoted ids, in pieces of at most 512 bytes.
QVariantList TFrm_AccountCondition02::SavedSlots() const
{
    QStringList names;
    for (int row = 0; row < XtypeList0->count(); ++row)
        names << XtypeList0->item(row)->text();
    // The empty text fills slot 7, so the names start at slot 8 as ApplySlots expects. With 3
    // numbers, 4 texts, 4 name pieces and 8 id pieces there are 19 values.
    QVariantList values = Periods().Slots() + QVariantList{Atypeid, Edit_Atype->text(), MtypeidDL, QString()};
    for (const QString& piece : GbkPieces(names.join(','), kPieceBytes, kNamePieces))
        values << piece;
    for (const QString& piece : GbkPieces(XtypeList1.join(','), kPieceBytes, kIdPieces))
        values << piece;
    return values;
}

void TFrm_AccountCondition02::ApplySlots(const QStringList& conditions)
{
    Periods().Apply(conditions);
    Atypeid = conditions.value(3);
    Edit_Atype->setText(conditions.value(4));
    MtypeidDL = conditions.value(5);
    // The pieces are joined without a separator before they are split at commas, because a cut can
    // fall in the middle of a name or an id. Index 7 is slot 8, and the ids begin at index 11.
    const QString names = conditions.mid(7, kNamePieces).join(QString());
    const QString ids = conditions.mid(7 + kNamePieces, kIdPieces).join(QString());
    XtypeList0->clear();
    XtypeList0->addItems(SplitList(names));
    XtypeList1 = SplitList(ids);
}

bool TFrm_AccountCondition02::CheckBeforeStore()
{
    if (!AccountGiven())
        return false;
    QStringList names;
    for (int row = 0; row < XtypeList0->count(); ++row)
        names << XtypeList0->item(row)->text();
    // Measures the joined texts, commas included, in GBK bytes against the room of their slots.
    // Too long a choice is turned down and the focus goes to the button that removes entries.
    if (GbkByteLength(names.join(',')) > kPieceBytes * kNamePieces
        || GbkByteLength(XtypeList1.join(',')) > kPieceBytes * kIdPieces) {
        Butt_DeleteOne->setFocus();
        return Notify(QStringLiteral("提示"), QStringLiteral("您所选择往来单位过多,请您删除其中一些往来单位！"));
    }
    return true;
}

bool TFrm_AccountCondition02::ShowCondition()
{
    Label_Xtype->setText(AuxItemWord(ItemLetter()) + QStringLiteral("选择："));
    setWindowTitle(ItemLetter() == u'S' ? QStringLiteral("科目供应商总账选择框") : QStringLiteral("科目客户总账选择框"));
    if (!LoadAccounts())
        return false;
    SetupMyBooks(
        u' ', [this] { return SavedSlots(); }, [this](const QStringList& conditions) { ApplySlots(conditions); },
        [this] { return CheckBeforeStore(); });
    // The level is set to 5 before the tree is loaded, so all five levels are read. LoadItemTree
    // then puts it back to 1.
    SpinEdit_Level->setValue(5);
    LoadItemTree();
    return true;
}

// Checks the account first and then that something has been chosen. The dialog stays open with a
// message if the list is empty, so AtypeSQL is not set to an empty list here.
void TFrm_AccountCondition02::Butt_YesClick()
{
    if (!TakeAccount())
        return;
    if (XtypeList1.isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请选择您需要查看的%1！").arg(AuxItemWord(ItemLetter())));
        return;
    }
    // The entries are already quoted, so the result reads '00001','00002', or '00000' for the
    // whole kind.
    AtypeSQL = XtypeList1.join(',');
    Finish();
}

bool SelectAuxBookConditionTwo(const QString& bookCode, int& startPeriod, int& endPeriod, int& includeUnposted,
                               QString& itemList, QString& accountId, QString& projectClass)
{
    TFrm_AccountCondition02 dialog(QApplication::activeWindow());
    // The item list travels through AtypeSQL, since Run does not take it. In this class just
    // Butt_YesClick changes it.
    dialog.AtypeSQL = itemList;
    const bool accepted = dialog.Run(bookCode, startPeriod, endPeriod, includeUnposted, accountId, projectClass);
    itemList = dialog.AtypeSQL;
    return accepted;
}
