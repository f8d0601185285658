/*
 * Shows one level of a record tree in a grid and walks the user down into classes and back up.
 * Start picks the layout for the kind, sets up the columns and loads the first level. EnterClass,
 * LeaveClass and the account tabs each set ParentId and then call LoadList, which asks the server
 * for that parent's children and reads them through BasicDataSet. LoadList also refreshes Level
 * and CurrentId from the records, so code that needs the new level must run after it.
 * UpdateRowState then brings the path line and the toolbar into step with the selected row.
 */
#include "setup/AccBasicInfoList.h"

#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/RecordIds.h"
#include "setup/SetupServerCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/PublicUtils.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Short levels are padded to this many grid rows. A padding row has an empty row number cell,
// which is how the rest of the code tells it from a record.
constexpr int kMinRows = 18;
constexpr int kAccountTabs = 11;
// A word in place of a record id: it is used as RootId and ParentId and goes to the server like
// any other parent.
const QString kCashAndBank = QStringLiteral("CASHANDBANK");
// One parent id for two groups: EnterClass and LeaveClass replace "00003" and "00004" with it, so
// that the profit-and-loss tab keeps showing both together.
const QString kProfitAndLoss = QStringLiteral("9999399994");
// Appended to the row number of a class, so that cell can read "3 ↓" and is no longer a plain
// number. Record positions are therefore read from LinkGrid.
const QString kClassMark = QStringLiteral(" ↓");
// Column 2 holds LongName in every layout below; the path is built from it, so a new layout has to
// keep that position.
enum { colRowNo = 0, colFullName = 2 };

// How a column shows its field.
enum class TShow { Text, Direction, CashFlow, Flag, UnitType, Indicator };

struct TColumn {
    const char* Caption;
    const char* Field;
    TShow Show = TShow::Text;
};

// Everything that differs between the kinds as far as the list is concerned. Table is the name
// handed to the server when a record is deleted or checked for classifying.
struct TKindLayout {
    QChar Kind;
    const char* Title;
    QList<TColumn> Columns;  // columns 1 .. n
    const char* Table;
    int DeepestClass;  // class button off from this level on
};

const QList<TColumn>& AccountColumns()
{
    static const QList<TColumn> columns{
        {"科目编号", "CodeName"},         {"科目全名", "LongName"},
        {"科目简名", "ShortName"},        {"方向", "DIRECTION", TShow::Direction},
        {"核算现金流量", "CheckMoneySpare", TShow::CashFlow}, {"核算部门", "CHECKDEP", TShow::Flag},
        {"用户注释", "Memo"},             {"助记码", "Bopomofo"}};
    return columns;
}

const QList<TKindLayout>& Layouts()
{
    // Built once and kept for the life of the program, so the pointers LayoutOf gives out stay
    // valid.
    static const QList<TKindLayout> layouts{
        {'A', "基本信息--会计科目", AccountColumns(), "AAAAAGE", 10},
        {'B', "基本信息--往来单位",
         {{"单位编号", "CodeName"}, {"单位全名", "LongName"}, {"单位简名", "ShortName"},
          {"地址", "ADDRESS"}, {"单位电话", "Telephone"}, {"单位传真号", "Faxes"},
          {"联系人", "Linkman"}, {"邮编", "Postalcode"}, {"税号", "TAXNUMBER"},
          {"开户行及账号", "BankAcount"}, {"备注", "Memo"}, {"地区", "AreaName"},
          {"助记码", "Bopomofo"}, {"单位类型", "isClient", TShow::UnitType}},
         "AAAAABY", 5},
        {'E', "基本信息--公司职员",
         {{"职员编号", "CodeName"}, {"职员全名", "LongName"}, {"所在部门", "BranchName"},
          {"职员联系电话", "Telephone"}, {"地址", "ADDRESS"}, {"出生日期", "BIRTHDAY"},
          {"备注", "Memo"}, {"助记码", "Bopomofo"}},
         "AAAAADG", 5},
        {'D', "基本信息--公司部门",
         {{"部门编号", "CodeName"}, {"部门全名", "LongName"}, {"用户注释", "Memo"}, {"助记码", "Bopomofo"}},
         "AAAAABS", 5},
        {'Z', "基本信息--地区",
         {{"地区编号", "CodeName"}, {"地区全名", "LongName"}, {"用户注释", "Memo"}, {"助记码", "Bopomofo"}},
         "AAAAAAJ", 5},
        {'J', "基本信息--结算方式",
         {{"结算方式编号", "CodeName"}, {"结算方式全名", "LongName"}, {"助记码", "Bopomofo"},
          {"用户注释", "Memo"}},
         "AAAAAIK", 2},
        {'M', "基本信息--项目信息",
         {{"项目编号", "CodeName"}, {"项目全名", "LongName"}, {"助记码", "Bopomofo"},
          {"项目负责人", "EmployeeName"}, {"指标类型", "ZbLeiXing", TShow::Indicator},
          {"用户注释", "Memo"}},
         "AAAAAIJ", 10},
    };
    return layouts;
}

// Null for a kind without a layout. Start refuses such a kind first, and the methods that use the
// result unchecked rely on that.
const TKindLayout* LayoutOf(QChar kind)
{
    for (const TKindLayout& layout : Layouts())
        if (layout.Kind == kind)
            return &layout;
    return nullptr;
}

// A field's text as its column shows it.
QString Shown(TShow show, const TField* field)
{
    // A missing field and a null one both become empty text, which the cases below still
    // translate: an empty flag shows 否 and an empty indicator shows 负指标.
    const QString text = field && !field->IsNull() ? field->AsString() : QString();
    switch (show) {
    case TShow::Direction: return DirectionText(text.trimmed());
    case TShow::CashFlow: return StrToIntSafe(text) == 1 ? QStringLiteral("是") : QStringLiteral("否");
    case TShow::Flag: {
        const QString flag = text.trimmed();
        // The flag may arrive as a number or as a word, so "1", "true" and "True" all count as
        // set.
        const bool set = flag == QLatin1String("1") || flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return set ? QStringLiteral("是") : QStringLiteral("否");
    }
    case TShow::UnitType: {
        const int type = StrToIntSafe(text);
        // 1 is a customer and 2 a supplier; every other value, 0 included, shows as 所有.
        return type == 1 ? QStringLiteral("客户") : type == 2 ? QStringLiteral("供应商") : QStringLiteral("所有");
    }
    case TShow::Indicator: return text == QLatin1String("1") ? QStringLiteral("正指标") : QStringLiteral("负指标");
    case TShow::Text: break;
    }
    return text;
}

// The SelfID without its last ten characters: the grandparent.
QString Grandparent(const QString& selfId) { return selfId.left(std::max<qsizetype>(0, selfId.size() - 2 * kIdSegmentLength)); }

// Reads the record the data set stands on, so position it first. A missing or null field gives 0,
// which for NodeSum means "not a class".
int FieldInt(TClientDataSet* dataSet, const char* name)
{
    const TField* field = dataSet->FindField(QLatin1String(name));
    return field && !field->IsNull() ? StrToIntSafe(field->AsString()) : 0;
}

QString FieldText(TClientDataSet* dataSet, const char* name)
{
    const TField* field = dataSet->FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsString().trimmed() : QString();
}

}  // namespace

TfrmAccBasicInfoList::TfrmAccBasicInfoList(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("frmAccBasicInfoList"));
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbClass = ToolItem(QStringLiteral("tbClass"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    for (QAction* item : {tbAdd, tbEdit, tbDel, tbClass})
        item->setVisible(true);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    tbConversion = ToolItem(QStringLiteral("tbConversion"));
    tbConversion->setText(QStringLiteral("导入"));
    connect(tbConversion, &QAction::triggered, this, &TfrmAccBasicInfoList::ImportUnitsFromExcel);

    Main_PageControl = new QTabWidget(this);
    Main_PageControl->setObjectName(QStringLiteral("Main_PageControl"));
    Main_PageControl->setDocumentMode(true);
    for (int tab = 1; tab <= kAccountTabs; ++tab) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("Atype_TabSheet%1").arg(tab));
        Main_PageControl->addTab(sheet, QString());
    }
    // The pages are empty widgets: only the tab bar is wanted, and the one grid below it serves
    // all tabs. The height limit hides the page area.
    Main_PageControl->setMaximumHeight(Main_PageControl->tabBar()->sizeHint().height());
    Main_PageControl->hide();
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->indexOf(SplitterTree), Main_PageControl);
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged.
    connect(Main_PageControl, &QTabWidget::currentChanged, this, &TfrmAccBasicInfoList::LoadAtypeActionExecute);

    MainGrid->SetCreateLinkGrid(true);
    LinkGrid = MainGrid->LinkGrid();
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    // Moves the path line and the toolbar along with the selection. The last argument is left
    // alone, so no selection is refused here.
    MainGrid->OnSelectCell = [this](QObject*, int, int row, bool&) { UpdateRowState(row); };
    KmInfo_Grid = new TStringExGrid(this);
    KmInfo_Grid->setObjectName(QStringLiteral("KmInfo_Grid"));
    // Stays hidden: it serves as a lookup table from account tab to root id.
    KmInfo_Grid->hide();
    pnlStatus->show();

    BasicDataSet = new TClientDataSet(this);
    BasicDataSet->setObjectName(QStringLiteral("BasicDataSet"));
    BasicDataSet->SetProviderName(QStringLiteral("BasicProvider"));
    BasicDataSet->SetRemoteServer(DataModule1->ComConnect);
    KmInfo = new TClientDataSet(this);
    KmInfo->setObjectName(QStringLiteral("KmInfo"));
    KmInfo->SetProviderName(QStringLiteral("QueryProvider2"));
    KmInfo->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

TfrmAccBasicInfoList::~TfrmAccBasicInfoList() = default;

// Tests RootId, which the tab handler rewrites; the two do not collide because the tabs are shown
// only for other account roots.
bool TfrmAccBasicInfoList::IsCashAndBank() const { return RootId == kCashAndBank; }

QString TfrmAccBasicInfoList::AccountId(const char* key) const { return GetSystemAccountID(QLatin1String(key)); }

QString TfrmAccBasicInfoList::TableOfKind() const
{
    const TKindLayout* layout = LayoutOf(Kind);
    return layout ? QString::fromLatin1(layout->Table) : QString();
}

void TfrmAccBasicInfoList::SetUpColumns()
{
    const TKindLayout* layout = LayoutOf(Kind);
    QString title = QString::fromUtf8(layout->Title);
    if (IsCashAndBank())
        title = QStringLiteral("基本信息--现金银行");
    setWindowTitle(title);
    lblCaption->setText(title);
    // One more than the layout has, for the row number in column 0. Layout entry c - 1 therefore
    // belongs to grid column c, here and in LoadList.
    const int columns = int(layout->Columns.size()) + 1;
    MainGrid->SetColCount(columns);
    LinkGrid->SetColCount(1);
    LinkGrid->GridCols()->Items(0)->ColIndex = 0;
    LinkGrid->GridCols()->Items(0)->SetCaption(QStringLiteral("对应行号"));
    MainGrid->GridCols()->Items(0)->ColIndex = 0;
    MainGrid->GridCols()->Items(0)->SetCaption(QStringLiteral("行号"));
    for (int c = 1; c < columns; ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(QString::fromUtf8(layout->Columns[c - 1].Caption));
    }
}

void TfrmAccBasicInfoList::SetUpAccountTabs()
{
    Main_PageControl->show();
    // Hiding tabs and setting the current one can emit currentChanged, which would load a list.
    // Start does the first load itself, from the root it was given.
    const QSignalBlocker blocker(Main_PageControl);
    // With "1" the tabs are the top-level accounts in the database; otherwise they are a fixed
    // set.
    if (KmShowType == QLatin1String("1")) {
        if (!OpenSQL(QStringLiteral("select SelfID,LongName,ParentID from AAAAAGE where ParentID = '00000' "
                                    "order by SelfID"),
                     KmInfo)) {
            Notify(QStringLiteral("提示"), QStringLiteral("没有任何科目大类的信息！"));
            return;
        }
        KmInfo_Grid->SetColCount(4);
        const char* captions[] = {"序号", "科目系统编码", "科目名称", "科目父类编码"};
        for (int c = 0; c < 4; ++c) {
            KmInfo_Grid->GridCols()->Items(c)->ColIndex = c;
            KmInfo_Grid->GridCols()->Items(c)->SetCaption(QString::fromUtf8(captions[c]));
        }
        int count = KmInfo->RecordCount();
        if (count > kAccountTabs) {
            Notify(QStringLiteral("提示"), QStringLiteral("科目大类的数目超过系统设置，不能再增加大类科目！"));
            count = kAccountTabs;
        }
        // Row 0 is the heading and rows 1 to 13 are filled below. Tab index t belongs to row t +
        // 1.
        KmInfo_Grid->SetRowCount(14);
        int row = 1;
        for (KmInfo->First(); !KmInfo->Eof() && row <= count; KmInfo->Next(), ++row) {
            KmInfo_Grid->SetCells(0, row, QString::number(row));
            KmInfo_Grid->SetCells(1, row, FieldText(KmInfo, "SelfID"));
            KmInfo_Grid->SetCells(2, row, FieldText(KmInfo, "LongName"));
            KmInfo_Grid->SetCells(3, row, FieldText(KmInfo, "ParentID"));
        }
        // The loop leaves row just past the last category. With 5 categories, rows 1 to 5 hold
        // them, row 6 becomes the all-accounts entry and rows 7 to 13 get "x".
        KmInfo_Grid->SetRows(row, {QString::number(row), kRootParentId, QStringLiteral("所有科目"), QStringLiteral("root")});
        for (++row; row <= 13; ++row)
            KmInfo_Grid->SetRows(row, {QString(), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")});
        for (int tab = 1; tab <= kAccountTabs; ++tab) {
            // "x" marks a row without a category, and its tab is hidden.
            const bool shown = KmInfo_Grid->Cells(1, tab) != QLatin1String("x");
            Main_PageControl->setTabVisible(tab - 1, shown);
            if (shown)
                Main_PageControl->setTabText(tab - 1, KmInfo_Grid->Cells(2, tab));
        }
        KmInfo->Close();
    } else {
        const char* captions[] = {"资产类", "负债类", "损益类", "所有者权益类", "成本类", "共同类", "所有科目"};
        for (int tab = 0; tab < kAccountTabs; ++tab) {
            // Seven captions are set but index 5 stays hidden, as do the tabs from 7 on. The
            // hidden tab keeps its index, so the order still matches the id list in
            // LoadAtypeActionExecute.
            Main_PageControl->setTabVisible(tab, tab < 7 && tab != 5);
            if (tab < 7)
                Main_PageControl->setTabText(tab, QString::fromUtf8(captions[tab]));
        }
    }
    if (AccountSystem == 4)
        Main_PageControl->setTabVisible(4, false);
    Main_PageControl->setCurrentIndex(0);
}

// In database mode the all-accounts tab moves with the number of categories, so it is recognised
// by its id; in the fixed set it is index 6.
bool TfrmAccBasicInfoList::AllAccountsTabActive() const
{
    const int tab = Main_PageControl->currentIndex();
    if (KmShowType == QLatin1String("1"))
        return KmInfo_Grid->Cells(1, tab + 1) == kRootParentId;
    return tab == 6;
}

bool TfrmAccBasicInfoList::Start(int module, QChar kind, const QString& rootId)
{
    ModuleNumber = module;
    Kind = kind;
    RootId = ParentId = rootId;
    // Has to come before SetUpColumns, which uses the layout without checking it.
    if (!LayoutOf(kind))
        return false;
    // Read before the tabs are set up and before any record is entered, since both depend on
    // KmShowType.
    if (kind == QLatin1Char('A')) {
        KmShowType = GetSysValue(QStringLiteral("KmShowType")).trimmed();
        AccountSystem = StrToIntSafe(GetSysValue(QStringLiteral("AccountVocation")));
    }
    SetUpColumns();
    // The columns must exist and have their captions before a column setup is loaded for them.
    MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    if (kind == QLatin1Char('A') && !IsCashAndBank())
        SetUpAccountTabs();
    tbConversion->setVisible(kind == QLatin1Char('B'));
    if (kind == QLatin1Char('Z')) {
        tbClass->setEnabled(false);
        tbClass->setVisible(false);
    }
    Level = 1;
    Path = QStringLiteral("\\");
    // The entry LeaveClass restores when the user is back on level 1.
    PathPerLevel[1] = Path;
    GridPosStack(MainGrid, QStringLiteral("INIT"));
    // An empty tree has no record to add beside: its first record is added at the top.
    if (LoadList() && BasicDataSet->RecordCount() > 0) {
        UpdateRowState(1);
        return true;
    }
    // Reached for an empty level and also when the first load fails. The window then opens only if
    // the first record's card saves and the list loads afterwards.
    return RunRecordCommand(QLatin1Char('F'));
}

// Replaces the grid's content with the children of ParentId, so callers set ParentId first. On
// success Level and CurrentId come from the last record read; an empty level leaves both as they
// were, and LeaveClass falls back on that. False means that the server refused.
bool TfrmAccBasicInfoList::LoadList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MainGrid->ClearRows();
    // The parent is named in the server call and not in the data set, so the set is closed before
    // the call and opened after it to fetch the new rows.
    BasicDataSet->Close();
    const int status =
        SetupServer::ListBasicInfoChildren(*DataModule1->GetServer(), Kind, ParentId, GetCurrentUserID());
    BasicDataSet->Open();
    if (!CheckServerResult(status, QString())) {
        QApplication::restoreOverrideCursor();
        return false;
    }
    const TKindLayout* layout = LayoutOf(Kind);
    const int records = BasicDataSet->RecordCount();
    // The 2 stands for the heading and at least one blank row, on which a record can be added
    // without copying one. 3 records give 18 rows, 30 records give 32.
    MainGrid->SetRowCount(std::max(kMinRows, records + 2));
    // The grid repaints once, after the level is in.
    MainGrid->BeginUpdate();
    LinkGrid->BeginUpdate();
    try {
        // Looked up once per load, in column order. A field the server does not deliver is null
        // here, and Shown turns that into empty text.
        QList<const TField*> fields;
        for (const TColumn& column : layout->Columns)
            fields.append(BasicDataSet->FindField(QLatin1String(column.Field)));
        const TField* selfId = BasicDataSet->FindField(QStringLiteral("SelfID"));
        const TField* nodeIndex = BasicDataSet->FindField(QStringLiteral("NodeIndex"));
        const TField* nodeSum = BasicDataSet->FindField(QStringLiteral("NodeSum"));
        int row = 1;
        for (BasicDataSet->First(); !BasicDataSet->Eof(); BasicDataSet->Next(), ++row) {
            // The plain record number, 1 for the first record; RecordPositionOf turns a grid row
            // back into a data set position with it.
            LinkGrid->SetCells(0, row, QString::number(row));
            const bool isClass = nodeSum && nodeSum->AsInteger() >= 1;
            MainGrid->SetCells(colRowNo, row, QString::number(row) + (isClass ? kClassMark : QString()));
            CurrentId = selfId ? selfId->AsString().trimmed() : QString();
            // The records of one level share their NodeIndex, so the last one read serves for the
            // whole level.
            Level = nodeIndex ? nodeIndex->AsInteger() : Level;
            for (int c = 0; c < fields.size(); ++c)
                MainGrid->SetCells(c + 1, row, Shown(layout->Columns[c].Show, fields[c]));
        }
    } catch (const std::exception&) {
        // The rows written so far stay.
    }
    // Also reached after an exception, because the handler above swallows it. Each BeginUpdate
    // needs its EndUpdate, or the grid would stay frozen.
    LinkGrid->EndUpdate();
    MainGrid->EndUpdate();
    QApplication::restoreOverrideCursor();
    return true;
}

void TfrmAccBasicInfoList::LoadAtypeActionExecute()
{
    if (Kind != QLatin1Char('A'))
        return;
    const int tab = Main_PageControl->currentIndex();
    if (KmShowType == QLatin1String("1")) {
        // The tab becomes the new root as well as the parent, so LeaveClass stops at the tab's own
        // category.
        ParentId = RootId = KmInfo_Grid->Cells(1, tab + 1);
    } else {
        // In the order of the fixed captions: index 2 gives the joint profit-and-loss id and index
        // 6 the root of all accounts. Reordering one list means reordering the other.
        const QString ids[] = {AccountId("ACCOUNT_ROOT_CAPITAL_ID"), AccountId("ACCOUNT_ROOT_DEBT_ID"),
                               kProfitAndLoss, AccountId("ACCOUNT_ROOT_POWER_ID"),
                               AccountId("ACCOUNT_ROOT_COST_ID"), AccountId("ACCOUNT_PUBLIC_CUSTOM_ID"),
                               kRootParentId};
        ParentId = tab >= 0 && tab < 7 ? ids[tab] : kRootParentId;
        RootId = ParentId;
    }
    if (LoadList()) {
        Path = QStringLiteral("\\");
        UpdateRowState(1);
    }
}

int TfrmAccBasicInfoList::RecordPositionOf(int row) const { return StrToIntSafe(LinkGrid->Cells(0, row)); }

// Goes down into the selected class. A record without children opens its edit card instead, so
// double click and Enter serve both.
void TfrmAccBasicInfoList::EnterClass()
{
    const int row = MainGrid->Row();
    if (MainGrid->Cells(colRowNo, row).trimmed().isEmpty())
        return;
    // FieldInt and FieldText read the current record, so the data set has to stand on the selected
    // one first.
    BasicDataSet->SetRecNo(RecordPositionOf(row));
    const int nodeSum = FieldInt(BasicDataSet, "NodeSum");
    const int nodeIndex = FieldInt(BasicDataSet, "NodeIndex");
    if (nodeSum < 1) {
        // The level a record's edit reloads: its parent's, or the profit-and-loss group's.
        const QString parent = FieldText(BasicDataSet, "ParentID");
        // In the fixed tabs, a level 2 account under "00003" or "00004" was listed under the joint
        // id. Reloading by its real parent would drop the other group from the list.
        const bool profitAndLoss = Kind == QLatin1Char('A') && KmShowType != QLatin1String("1")
                                   && nodeIndex == 2
                                   && (parent == QLatin1String("00003") || parent == QLatin1String("00004"));
        ParentId = profitAndLoss ? kProfitAndLoss : parent;
        if (tbEdit->isEnabled())
            RunRecordCommand(QLatin1Char('M'));
        return;
    }
    ParentId = FieldText(BasicDataSet, "SelfID");
    // Kept so that the path line does not name a class whose records could not be loaded.
    const QString previous = Path;
    Path += MainGrid->Cells(colFullName, row) + QStringLiteral("\\");
    if (!LoadList()) {
        Path = previous;
        return;
    }
    UpdateRowState(1);
    // Level is already that of the records just loaded: entering a level 1 class stores its path
    // under 2. LeaveClass looks it up by the same rule.
    PathPerLevel[Level] = Path;
    // Paired with the "POP" in LeaveClass, and done before the selection moves to row 1.
    GridPosStack(MainGrid, QStringLiteral("PUSH"));
    MainGrid->SetRow(1);
}

void TfrmAccBasicInfoList::LeaveClass()
{
    // Fallback for an empty level, which has no record to read these from.
    int level = Level;
    QString selfId = CurrentId;
    QString parent = ParentId;
    if (BasicDataSet->RecordCount() > 0) {
        BasicDataSet->First();
        level = FieldInt(BasicDataSet, "NodeIndex");
        selfId = FieldText(BasicDataSet, "SelfID");
        parent = FieldText(BasicDataSet, "ParentID");
    }
    // The records shown hang directly under the root, so there is nothing above to go to.
    if (parent == RootId)
        return;
    QString target;
    if (Kind != QLatin1Char('A')) {
        // A level 2 id has ten characters, so cutting ten would leave nothing; the root id is
        // named instead. Deeper down, records like "000010000200003" lead to "00001".
        target = level == 2 ? kRootParentId : Grandparent(selfId);
    } else {
        if (level < 3)
            return;
        // A level 3 id cut by ten would give its five-character category. The all-accounts tab
        // goes straight to the root list instead.
        if (KmShowType == QLatin1String("1") && AllAccountsTabActive() && level == 3) {
            target = kRootParentId;
        } else {
            target = Grandparent(selfId);
            // Both ids lie above the cash and bank accounts, so the walk up ends at their own root
            // again.
            if (IsCashAndBank() && (target == kRootParentId || target == QLatin1String("00001")))
                target = kCashAndBank;
            // "000030000200001" gives "00003", which is turned back into the joint id so that both
            // groups are listed.
            if (RootId == kProfitAndLoss && (target == QLatin1String("00003") || target == QLatin1String("00004")))
                target = kProfitAndLoss;
        }
    }
    ParentId = target;
    if (!LoadList())
        return;
    // Has to follow LoadList, which sets Level to the level now shown. A level without a stored
    // path falls back to the root path.
    Path = PathPerLevel.value(Level, QStringLiteral("\\"));
    UpdateRowState(1);
    GridPosStack(MainGrid, QStringLiteral("POP"));
}

void TfrmAccBasicInfoList::UpdateRowState(int row)
{
    lblStatus->setText(QStringLiteral("路径：\\") + Path + MainGrid->Cells(colFullName, row));
    // Areas are never classified; the other buttons are left as they are.
    if (Kind == QLatin1Char('Z')) {
        tbClass->setEnabled(false);
        return;
    }
    // A blank row has no record to edit, delete or classify. Adding is not touched, since it works
    // from a blank row too.
    if (MainGrid->Cells(colRowNo, row).trimmed().isEmpty()) {
        for (QAction* item : {tbEdit, tbDel, tbClass})
            item->setEnabled(false);
    } else {
        for (QAction* item : {tbAdd, tbEdit, tbDel, tbClass})
            item->setEnabled(true);
    }
    // Must follow the enabling above, or the limit would be undone. Settlement methods, with a
    // limit of 2, can be classified on level 1 only.
    if (Level >= LayoutOf(Kind)->DeepestClass)
        tbClass->setEnabled(false);
}

void TfrmAccBasicInfoList::MainGridDblClick() { EnterClass(); }

void TfrmAccBasicInfoList::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterClass();
        break;
    case Qt::Key_Escape:
        LeaveClass();
        break;
    case Qt::Key_Insert:
        // Goes through the toolbar action, so the key does the same as the button and respects its
        // disabled state.
        if (tbAdd->isEnabled())
            tbAdd->trigger();
        break;
    case Qt::Key_Delete:
        if (tbDel->isEnabled())
            tbDel->trigger();
        break;
    default:
        return;
    }
    // Marks the key as used up; keys not handled here return earlier and keep their value.
    key = 0;
}

void TfrmAccBasicInfoList::MainGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int, int y)
{
    // A right click below the heading row goes one level up, as Escape does.
    if (button == Qt::RightButton && y > MainGrid->RowHeights(0))
        LeaveClass();
}

void ShowAccBasicInfoList(int module, QChar kind, const QString& rootId)
{
    auto* window = new TfrmAccBasicInfoList(QApplication::activeWindow());
    // The window is shown only after Start succeeds, so a failed start discards it unseen.
    if (!window->Start(module, kind, rootId)) {
        window->deleteLater();
        return;
    }
    ShowAsChildWindow(window);
}
