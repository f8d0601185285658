/*
 * Lets the user pick records of one kind from a modal list with filtering and class levels, and
 * returns the picks. RunSelector creates the window, Inidata sets its state and LoadData either
 * settles on a single server match without showing it or fills the grid and runs it. BuildResults
 * then turns the marked rows into Results. The lists share one dataset, so a request must be
 * closed, asked and opened in that order. MainGrid shows a row, while LinkGrid holds its id and
 * mark under the same row number.
 */
#include "setup/AccSelBasicInfo.h"

#include "controls/ExEdit.h"
#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/RecordIds.h"
#include "platform/gui/Modal.h"
#include "setup/SetupServerCalls.h"
#include "setup/SubjectSelect.h"
#include "shell/BasicInfoCard.h"
#include "shell/ConfigSwitches.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include <functional>

namespace {

// Passed to the filter call when its first text is a parent id whose direct level is wanted.
constexpr int kChildrenMode = 5;
// Size of the path and row arrays, so ClassLevel must stay within 0 to 11.
constexpr int kLevels = 12;
// The kinds use slots 1 to 6. Slot 0 means no remembering, as the tests for CacheSlot > 0 show.
constexpr int kCacheSlots = 10;
// Counts the header row, so a short list still shows 17 lines below it.
constexpr int kMinGridRows = 18;
const QString kMarked = QStringLiteral("Selected");
// More than decoration: IsClassRow recognises a class by finding this text in the row-number cell.
const QString kClassMark = QStringLiteral(" ↓");
// Appended to the row number of a marked row and cut off again by MarkRow.
const QString kChosenMark = QStringLiteral("√");
const QColor kMarkedColor(0x00, 0x80, 0x80);  // teal ($808000)
const QColor kMarkedTextColor(Qt::white);

// LinkGrid columns.
constexpr int lnkSelfID = 1, lnkMark = 3, lnkIndexID = 5, lnkPrepPrice = 6, lnkNodeSum = 7;
// FillSelectGrid writes these columns, and SetResultFromRow reads the code and name back from
// them.
constexpr int colRowNo = 0, colCode = 1, colName = 2;

// What differs between the kinds. DataName goes to the server as table or filter name, AllCaption
// labels the button for choosing everything, and AllResult becomes the name in the result of that
// choice.
struct TKindInfo {
    char Kind;
    const char* Caption;
    const char* DataName;
    const char* AllCaption;
    const char* AllResult;
    int AddRight;  // 0: none
    int CacheSlot;
    const char* CodeCaption;
    const char* NameCaption;
    int Module;
};

// Each letter occurs once, so the order of the rows has no effect on the lookup.
const TKindInfo kKinds[] = {
    {'A', "请选择科目", "AAAAAGE", "全部科目", "全部科目", 319, 5, "科目编号", "科目全名", 319},
    {'B', "往来单位选择框", "B", "全部单位", "所有供应商和客户", 0, 1, "单位编号", "单位全名", 313},
    {'C', "客户选择框", "Client", "全部客户", "所有客户", 313, 4, "单位编号", "单位全名", 313},
    {'S', "供应商选择框", "supply", "全部供应商", "所有供应商", 312, 3, "单位编号", "单位全名", 313},
    {'F', "供应商客户其他往来单位", "F", "全部单位", "所有往来单位", 0, 1, "单位编号", "单位全名", 313},
    {'O', "其他往来单位", "O", "全部单位", "所有其他往来单位", 314, 1, "单位编号", "单位全名", 313},
    {'R', "其他往来单位应收", "R", "全部单位", "所有其他应收单位", 0, 1, "单位编号", "单位全名", 313},
    {'X', "其他往来单位应付", "X", "全部单位", "所有其他应付单位", 0, 1, "单位编号", "单位全名", 313},
    {'D', "部门选择框", "AAAAABS", "全部部门", "全部部门", 317, 2, "部门编号", "部门名称", 317},
    {'E', "职员选择框", "AAAAADG", "全部职员", "全部职员", 315, 2, "职员编号", "职员全名", 315},
    {'J', "结算方式选择框", "AAAAAIK", "全部结算方式", "全部结算方式", 340, 2, "结算方式编号", "结算方式名称", 340},
    {'K', "仓库选择框", "Stock", "全部仓库", "全部仓库", 316, 6, "仓库编号", "仓库全名", 316},
    {'M', "项目信息选择框", "AAAAAIJ", "全部项目", "全部项目", 341, 2, "项目编号", "项目名称", 341},
    {'T', "代收代付选择框", "ZeroType", "全部", "", 0, 2, "代收代付编号", "代收代付名称", 316},
    {'Z', "地区选择框", "AAAAAAJ", "全部地区", "全部地区", 318, 2, "地区编号", "地区名称", 318},
};

// Returns null for an unknown letter, which callers must test before using the entry.
const TKindInfo* KindInfo(QChar kind)
{
    for (const TKindInfo& info : kKinds)
        if (kind == QLatin1Char(info.Kind))
            return &info;
    return nullptr;
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Outlives the windows, so a later selector can reopen where an earlier one ended.
TPtypeRember g_cache[kCacheSlots];

// The selector's silent end of a command (a parent that is not in its table).
struct ESelectorAbort {};

TClientDataSet& SeleDataSet() { return *DataModule1->TSeleDataSet; }

// A column missing from the current list gives an empty text, so lists with different columns can
// share this code.
QString FieldText(const char* name)
{
    TField* field = SeleDataSet().FindField(QLatin1String(name));
    return field ? field->AsString() : QString();
}

// A missing column and a null both read as 0.
int FieldInt(const char* name)
{
    TField* field = SeleDataSet().FindField(QLatin1String(name));
    return field && !field->IsNull() ? StrToIntSafe(field->AsString()) : 0;
}

// The five texts are positional. A filter of field '1' to '5' goes into the text of that number;
// in kChildrenMode the first holds the parent id.
int CallFilterBasicInfo(const QString& t1, const QString& t2, const QString& t3, const QString& t4,
                        const QString& t5, const QString& name, int mode)
{
    const SetupServer::TBasicInfoFilter filter{{t1, t2, t3, t4, t5}, name, mode};
    return SetupServer::FilterBasicInfo(*DataModule1->GetServer(), filter, GetCurrentUserID());
}

// Takes a table name, optionally followed by " where " and a condition.
int CallListBasicInfoBySQL(const QString& tableText)
{
    return SetupServer::ListBasicInfoBySQL(*DataModule1->GetServer(), tableText, GetCurrentUserID());
}

// Matches the text anywhere: "12" becomes '%12%'.
QString LikeLiteral(const QString& text) { return QuotedStr(QLatin1Char('%') + text + QLatin1Char('%')); }

// Matches the id itself and longer ids that begin with it: "00001" also finds "0000100002".
QString StartsWith(const QString& id) { return QStringLiteral("SelfID like %1").arg(QuotedStr(id + "%")); }

}  // namespace

bool InitBasicInfoCache()
{
    for (TPtypeRember& slot : g_cache)
        slot = TPtypeRember();
    return true;
}

// An index out of range is pulled to the nearest slot: 12 reads slot 9 and -1 reads slot 0.
const TPtypeRember& BasicInfoCacheSlot(int slot) { return g_cache[qBound(0, slot, kCacheSlots - 1)]; }

TfrmSelectBasicInfo::TfrmSelectBasicInfo(QWidget* owner) : TfrmBaseQueryForm(owner)
{
    setObjectName(QStringLiteral("frmSelectBasicInfo"));
    setWindowTitle(QStringLiteral("基础信息选择框"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(526, 526);
    tbSelect = ToolItem(QStringLiteral("tbSelect"));
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbClass = ToolItem(QStringLiteral("tbClass"));
    tbAll = ToolItem(QStringLiteral("tbAll"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbClass->setText(QStringLiteral("选择类"));
    tbSelect->setVisible(true);
    tbAdd->setVisible(true);

    // The filter choice and text lead the title panel; kind A shows lblCaption in their place.
    auto* title = qobject_cast<QHBoxLayout*>(pnlTitle->layout());
    lblCaption->setVisible(false);
    ComboBox2 = new QComboBox(pnlTitle);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedWidth(110);
    edtFiltrate = new TExEdit(pnlTitle);
    edtFiltrate->setObjectName(QStringLiteral("edtFiltrate"));
    edtFiltrate->setMinimumWidth(80);
    edtFiltrate->Button()->SetVisible(true);
    edtFiltrate->OnButtonClick = [this](QObject*) { edtFiltrateButtonClick(); };
    // Both widgets are inserted where lblCaption stands, pushing it right. With the caption at 0,
    // the combo box takes 0, the caption moves to 1, the edit takes 1 and the caption ends at 2.
    title->insertWidget(title->indexOf(lblCaption), ComboBox2);
    title->insertWidget(title->indexOf(lblCaption), edtFiltrate, 1);

    MainGrid->SetColCount(3);
    // The link grid has to be switched on before its pointer is taken.
    MainGrid->SetCreateLinkGrid(true);
    LinkGrid = MainGrid->LinkGrid();
    LinkGrid->SetColCount(8);
    for (int c = 0; c < 8; ++c)
        LinkGrid->GridCols()->Items(c)->ColIndex = c;
    for (int c = 0; c < 3; ++c)
        MainGrid->GridCols()->Items(c)->ColIndex = c;
    MainGrid->SetColWidths(colRowNo, 60);
    MainGrid->SetColWidths(colCode, 150);
    MainGrid->SetColWidths(colName, 290);
    MainGrid->AutoColWidth = false;  // a layout never saved keeps these widths
    // Added to the options already set instead of replacing them.
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);

    connect(tbSelect, &QAction::triggered, this, &TfrmSelectBasicInfo::tbSelectClick);
    connect(tbAll, &QAction::triggered, this, &TfrmSelectBasicInfo::tbAllClick);
    // The exit button climbs one level at a time and closes the window at the top.
    connect(tbExit, &QAction::triggered, this, &TfrmSelectBasicInfo::LeaveClass);
    // Both widgets need the filter so that Enter moves on to the edit or starts the filtering.
    ComboBox2->installEventFilter(this);
    edtFiltrate->installEventFilter(this);
    FormCreate();
}

TfrmSelectBasicInfo::~TfrmSelectBasicInfo() = default;

bool TfrmSelectBasicInfo::IsUnitKind() const { return QStringLiteral("BCSFORX").contains(Kind); }

// Puts the window into a fresh state for one selection and must run before LoadData. An unknown
// kind leaves early, without a data name or a cache slot.
void TfrmSelectBasicInfo::Inidata(QChar kind, QChar filterField, const QString& filterText,
                                  const QString& parentId, const QString& departmentId,
                                  quint16 options)
{
    // One override is set here and one is removed at the end of RunSelector; LoadData lifts it
    // only while the window is open.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CloseList();
    Accepted = false;
    ChooseAll = false;
    Kind = kind;
    const QString parent = parentId.isEmpty() ? kRootParentId : parentId;
    // CallerParentID keeps the starting point for the way back up, while CurrentParentID moves
    // with the level shown.
    CallerParentID = CurrentParentID = parent;
    DepartmentID = departmentId;
    Options = options;
    const TKindInfo* info = KindInfo(kind);
    if (info) {
        setWindowTitle(Text(info->Caption));
        ModuleNumber = info->Module;
    }
    // A blank filter text switches the field to '0', no filter, whatever field was asked for. The
    // text itself is kept untrimmed.
    FilterField = filterText.trimmed().isEmpty() ? QLatin1Char('0') : filterField;
    FilterText = filterText;
    FilterActive = FilterField != QLatin1Char('0');
    // Zero means that no row has been stored for the level, and LeaveClass then leaves the grid
    // position alone.
    for (int i = 0; i < kLevels; ++i)
        LevelRows[i] = LevelTopRows[i] = 0;
    if (!info)
        return;
    DataName = Text(info->DataName);
    CacheSlot = info->CacheSlot;
    // Unit kinds alone can have this switch; LoadFirstList turns it into UnitMode 1.
    UnitSwitch = IsUnitKind() && IsConfigOn(26);
    ComboBox2->clear();
    ComboBox2->addItems({QStringLiteral("按编号过滤"), QStringLiteral("按全名过滤")});
    tbAll->setText(Text(info->AllCaption));
}

void TfrmSelectBasicInfo::CloseList()
{
    SeleDataSet().Close();
    // Parameters go along with the rows, so the next request does not inherit them.
    SeleDataSet().Params().Clear();
}

void TfrmSelectBasicInfo::OpenList() { SeleDataSet().Open(); }

// Asks for the children of one parent but does not open the dataset; callers follow with OpenList.
// Unit kinds have their own server method, and employees add the department as the fifth text.
void TfrmSelectBasicInfo::AskLevelList(const QString& parentId)
{
    CloseList();
    if (IsUnitKind()) {
        SetupServer::ListBasicInfo(*DataModule1->GetServer(), Kind, parentId, UnitMode, GetCurrentUserID());
    } else if (Kind == QLatin1Char('E')) {
        CallFilterBasicInfo(parentId, QString(), QString(), QString(), DepartmentID,
                            QStringLiteral("E"), kChildrenMode);
    } else {
        CallFilterBasicInfo(parentId, QString(), QString(), QString(), QString(), QString(Kind),
                            kChildrenMode);
    }
}

// Accepts without a window when the server finds exactly one match. None or several return false
// and the caller shows a list. On success Accepted and Results are filled and the dataset stays
// open for RunSelector to close.
bool TfrmSelectBasicInfo::FindSingleRecord()
{
    CloseList();
    if (SetupServer::FindBasicInfo(*DataModule1->GetServer(), DataName, FilterField, FilterText,
                                   CallerParentID, GetCurrentUserID())
        != 1)
        return false;
    OpenList();
    SeleDataSet().First();
    Accepted = true;
    TAccBaseRecord record;
    record.SetTexts(FieldText("CodeName"), FieldText("LongName"), FieldText("SelfID"));
    record.IndexID = FieldInt("IndexID");
    if (IsUnitKind())
        record.prepPrice = FieldInt("prepPrice");
    Results = {record};
    return true;
}

// Continues at the remembered place when the switch is on, the caller asked for it and the slot
// has an id; otherwise it starts at level 0. The list itself is asked for afterwards, with the
// CurrentParentID set here.
void TfrmSelectBasicInfo::RestoreClassPath()
{
    const TPtypeRember* slot = CacheSlot > 0 ? &g_cache[CacheSlot] : nullptr;
    if (IsConfigOn(22) && (Options & sbRememberPath) && slot && !slot->SelfID.isEmpty()) {
        // Bounded because the level indexes arrays of kLevels entries.
        ClassLevel = qBound(0, slot->Level, kLevels - 1);
        CurrentParentID = slot->ParentID;
        CurrentClassID = slot->SelfID;
        for (int i = 0; i < kLevels; ++i) {
            ClassPath[i] = slot->ClassPath[i];
            LevelRows[i] = slot->LevelRows[i];
            LevelTopRows[i] = slot->LevelTopRows[i];
        }
        return;
    }
    ClassLevel = 0;
    CurrentClassID = kRootParentId;
    ClassPath[0] = kRootParentId;
}

// Fills ClassPath from the class up to the root. The dataset must hold the ancestors and stand on
// the class when called. For NodeIndex 2, entry 2 takes the class's own id, entry 1 its parent's,
// and entry 0 the root id.
void TfrmSelectBasicInfo::BuildClassPath(const QString& parentId)
{
    TClientDataSet& data = SeleDataSet();
    const int n = qBound(0, FieldInt("NodeIndex"), kLevels - 1);
    for (int k = n; k >= 0; --k) {
        if (k == n) {
            ClassPath[k] = FieldText("SelfID").trimmed();
        } else if (k == 0) {
            ClassPath[0] = kRootParentId;
        } else {
            const QString parent = FieldText("ParentID").trimmed();
            // Locate also moves the dataset to the parent, and the next turn reads that row's
            // ParentID to climb further.
            if (!data.Locate(QStringLiteral("SelfID"), parent, loCaseInsensitive)) {
                // A broken chain ends the selection: RunSelector catches the exception and answers
                // as if nothing was chosen.
                CloseList();
                throw ESelectorAbort();
            }
            ClassPath[k] = FieldText("SelfID").trimmed();
        }
    }
    ClassLevel = n;
    // The climb has left the dataset on an ancestor, so it returns to the class itself.
    if (!data.Locate(QStringLiteral("SelfID"), parentId, loCaseInsensitive)) {
        CloseList();
        throw ESelectorAbort();
    }
    CurrentClassID = parentId;
}

// Picks the account list by the caller's parent: the root, the bank account, two special ids that
// stand for a group, or an ordinary account. One exact hit by code or name ends it with Accepted
// set, which LoadFirstList tests.
void TfrmSelectBasicInfo::AccountModes()
{
    if (FilterField == QLatin1Char('1') || FilterField == QLatin1Char('2')) {
        if (FindSingleRecord())
            return;
    }
    ComboBox2->setVisible(false);
    edtFiltrate->setVisible(false);
    lblCaption->setVisible(true);
    const QString p = CurrentParentID;
    const QString cash = GetSystemAccountID(QStringLiteral("ACCOUNT_CASH_MONEY_ID"));
    const QString bank = GetSystemAccountID(QStringLiteral("ACCOUNT_CASH_BANK_ID"));
    const QString fees[] = {GetSystemAccountID(QStringLiteral("ACCOUNT_BUSINESS_FEE_ID")),
                            GetSystemAccountID(QStringLiteral("ACCOUNT_OVERHEAD_FEE_ID")),
                            GetSystemAccountID(QStringLiteral("ACCOUNT_FINANCIAL_FEE_ID"))};
    // At the root the top level is listed and the filter text is not applied.
    if (p == kRootParentId) {
        lblCaption->setText(QStringLiteral("请选择会计科目："));
        ClassLevel = 0;
        CurrentParentID = CurrentClassID = kRootParentId;
        CloseList();
        CallFilterBasicInfo(kRootParentId, QString(), QString(), QString(), QString(), QStringLiteral("A"),
                            kChildrenMode);
        OpenList();
        return;
    }
    // Fields '1', '2' and '3' search code, name and Bopomofo; another field counts as no filter.
    const bool filtered = FilterField == QLatin1Char('1') || FilterField == QLatin1Char('2')
                          || FilterField == QLatin1Char('3');
    const QString column = FilterField == QLatin1Char('1')   ? QStringLiteral("CodeName")
                           : FilterField == QLatin1Char('2') ? QStringLiteral("LongName")
                                                             : QStringLiteral("Bopomofo");
    // Leaves out deleted accounts and the root record itself.
    const QString live = QStringLiteral("deleted=0 and SelfID<>'00000'");
    // NodeSum=0 confines a search to accounts that are not classes, since FillSelectGrid treats a
    // sum above 0 as a class.
    const QString contains = QStringLiteral(" and NodeSum=0 and %1 like %2").arg(column, LikeLiteral(FilterText));
    QString unfiltered, withFilter;
    bool modeFallback = true;
    // An unset bank id is excluded first, so that it cannot match. The brackets keep both branches
    // of the "or" under the deleted test.
    if (!bank.isEmpty() && p == bank) {
        lblCaption->setText(QStringLiteral("请选择现金银行科目："));
        unfiltered = QStringLiteral("%1 and (%2 or %3)").arg(live, StartsWith(cash), StartsWith(bank));
        withFilter = unfiltered + contains;
    } else if (p == QLatin1String("0000499999")) {
        lblCaption->setText(QStringLiteral("请选择费用类科目："));
        // Without a filter just the three fee accounts are listed; with one, the search covers
        // everything below them.
        unfiltered = QStringLiteral("deleted=0 and SelfID in (%1, %2, %3)")
                         .arg(QuotedStr(fees[0]), QuotedStr(fees[1]), QuotedStr(fees[2]));
        withFilter = QStringLiteral("%1 and (%2 or %3 or %4)%5")
                         .arg(live, StartsWith(fees[0]), StartsWith(fees[1]), StartsWith(fees[2]), contains);
    } else if (p == QLatin1String("0000488888")) {
        lblCaption->setText(QStringLiteral("请选择其它收入类科目："));
        unfiltered = QStringLiteral("%1 and %2").arg(
            live, StartsWith(GetSystemAccountID(QStringLiteral("ACCOUNT_OTHER_INCOME_ID"))));
        withFilter = unfiltered + contains;
    } else {
        lblCaption->setText(QStringLiteral("请选择会计科目："));
        unfiltered = QStringLiteral("%1 and %2").arg(live, StartsWith(p));
        const bool byCodeOrName = FilterField == QLatin1Char('1') || FilterField == QLatin1Char('2');
        // A search in an ordinary account may also find classes, as NodeSum is not tested here.
        // Field '3' gives the plain list.
        withFilter = byCodeOrName
                         ? unfiltered + QStringLiteral(" and %1 like %2").arg(column, LikeLiteral(FilterText))
                         : unfiltered;
        modeFallback = false;
    }
    CloseList();
    if (filtered) {
        const int status = CallListBasicInfoBySQL(DataName + " where " + withFilter);
        OpenList();
        // The special groups return to the plain list when the search finds nothing; an ordinary
        // account does so when the server reports a nonzero status.
        const bool fallBack = modeFallback ? SeleDataSet().IsEmpty() : status != 0;
        if (fallBack) {
            CloseList();
            CallListBasicInfoBySQL(DataName + " where " + unfiltered);
            OpenList();
            // After the fallback the list counts as unfiltered, which the cash and bank lookup
            // below relies on.
            if (modeFallback)
                FilterField = QLatin1Char('0');
        }
    } else {
        CallListBasicInfoBySQL(DataName + " where " + unfiltered);
        OpenList();
    }
    if (!bank.isEmpty() && p == bank) {
        // Index 0 is a filler, so that 1 is cash and 2 is bank, as in CashBankRows.
        const QString ids[] = {QString(), cash, bank};
        for (int entry = 1; entry <= 2; ++entry) {
            CashBankRows[entry] = TCashRecordEntry();
            // Locate comes last because it moves the dataset, and the fields read below must
            // belong to the located account.
            if (FilterField == QLatin1Char('0')
                && SeleDataSet().Locate(QStringLiteral("SelfID"), ids[entry], loCaseInsensitive))
                CashBankRows[entry] = {FieldText("CodeName"), FieldText("LongName"), ids[entry],
                                       FieldInt("NodeSum")};
        }
        CashBankRows[3] = CashBankRows[4] = TCashRecordEntry();
    }
    ClassLevel = 0;
    CurrentParentID = QStringLiteral("00001");
    CurrentClassID = kRootParentId;
}

// Returns true when a single match has settled the selection and no window is needed; false means
// that the grid is loaded and the window can be shown.
bool TfrmSelectBasicInfo::LoadFirstList()
{
    UnitMode = UnitSwitch ? 1 : 0;
    CloseList();
    const TKindInfo* info = KindInfo(Kind);
    if (Kind == QLatin1Char('A')) {
        AccountModes();
        if (Accepted)
            return true;
        FillSelectGrid();
    } else if (info) {
        // Characters compare in order, so this range covers exactly the five text positions.
        if (FilterField >= QLatin1Char('1') && FilterField <= QLatin1Char('5')) {
            if (FindSingleRecord())
                return true;
            CloseList();
            QString texts[5];
            // Field '3' lands in texts[2]; the other texts stay empty.
            texts[FilterField.digitValue() - 1] = FilterText;
            if (Kind == QLatin1Char('E') && FilterField == QLatin1Char('1'))
                texts[4] = DepartmentID;
            CallFilterBasicInfo(texts[0], texts[1], texts[2], texts[3], texts[4], DataName, UnitMode);
            // The combo box offers code and name only. Fields '3' to '5' clear the choice, and
            // edtFiltrateButtonClick then does not run a query.
            ComboBox2->setCurrentIndex(FilterField.digitValue() <= 2 ? FilterField.digitValue() - 1 : -1);
            edtFiltrate->setText(FilterText);
            OpenList();
            // A filter without hits falls back to the ordinary level list, and FilterActive is
            // cleared so that adding is possible there.
            if (SeleDataSet().IsEmpty()) {
                RestoreClassPath();
                AskLevelList(CurrentParentID);
                OpenList();
                FilterActive = false;
            }
        } else {
            ComboBox2->setCurrentIndex(0);
            edtFiltrate->clear();
            if (CurrentParentID.isEmpty() || CurrentParentID == kRootParentId) {
                FilterActive = false;
                RestoreClassPath();
                AskLevelList(CurrentParentID);
                OpenList();
            } else {
                if (IsUnitKind())
                    DataName = QStringLiteral("AAAAABY");
                CloseList();
                // Loads by table name without a condition, because BuildClassPath has to find the
                // ancestors as well as the class.
                CallListBasicInfoBySQL(DataName);
                OpenList();
                if (!SeleDataSet().Locate(QStringLiteral("SelfID"), CurrentParentID, loCaseInsensitive)) {
                    CloseList();
                    throw ESelectorAbort();
                }
                BuildClassPath(CurrentParentID);
                // The whole table served the path; the user sees just the children of the class.
                AskLevelList(CurrentParentID);
                OpenList();
                FilterActive = false;
            }
        }
        FillSelectGrid();
        // Needs the filled grid, since it looks for the start record among the rows.
        ShowStartRecord();
    }
    ApplyToolbar();
    return false;
}

// Without a match the current row stays as it is.
void TfrmSelectBasicInfo::ShowStartRecord()
{
    if (StartID.isEmpty())
        return;
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        if (LinkGrid->Cells(lnkSelfID, row) == StartID) {
            MainGrid->SetRow(row);
            return;
        }
}

void TfrmSelectBasicInfo::ApplyToolbar()
{
    // The kinds F, O, R and X do not offer adding.
    tbAdd->setVisible(!QStringLiteral("FORX").contains(Kind));
    tbAll->setVisible(Options & (sbAllButton | sbAllButton2));
    tbClass->setVisible(Options & sbChooseClass);
    MainGrid->LoadColSetup();
}

// Needs Inidata first. A single match returns at once with Results already filled; otherwise the
// answer depends on how the user left the window.
bool TfrmSelectBasicInfo::LoadData()
{
    if (LoadFirstList())
        return true;
    // The wait cursor is lifted while the user works and put back afterwards, so that the restore
    // in RunSelector still has its partner.
    QApplication::restoreOverrideCursor();
    ExecModal(*this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BuildResults();
    CloseList();
    return Accepted;
}

// Copies the list into local rows first and then into both grids, so that the row count is known
// before the grids are resized. The visible grid and LinkGrid must get the same count, as they are
// read by one row number.
void TfrmSelectBasicInfo::FillSelectGrid()
{
    TClientDataSet& data = SeleDataSet();
    // tbAddClick uses this to choose how the card is opened.
    HasRecords = data.Active() && !data.IsEmpty();
    // The top level of the bank selection shows the two prepared entries in place of the dataset's
    // rows. Below it, the ordinary branch applies.
    const bool cashBank = Kind == QLatin1Char('A') && ClassLevel == 0
                          && CallerParentID == GetSystemAccountID(QStringLiteral("ACCOUNT_CASH_BANK_ID"));
    // Repainting is off until the last line of the method, so a return added in between would
    // leave the grid frozen.
    MainGrid->setUpdatesEnabled(false);
    struct TRow {
        QString Code, Name, SelfID;
        int IndexID = 0, PrepPrice = 0, NodeSum = 0;
    };
    QList<TRow> rows;
    if (cashBank) {
        for (int entry = 1; entry <= 2; ++entry)
            if (!CashBankRows[entry].SelfID.isEmpty())
                rows.append({CashBankRows[entry].CodeName, CashBankRows[entry].LongName,
                             CashBankRows[entry].SelfID, 0, 0, CashBankRows[entry].NodeSum});
    } else if (data.Active()) {
        const bool units = IsUnitKind();
        // Fields are looked up once, before the loop; a missing one stays null and gives an empty
        // text or 0.
        TField* code = data.FindField(QStringLiteral("CodeName"));
        TField* name = data.FindField(QStringLiteral("LongName"));
        TField* selfId = data.FindField(QStringLiteral("SelfID"));
        TField* indexId = data.FindField(QStringLiteral("IndexID"));
        TField* price = units ? data.FindField(QStringLiteral("prepPrice")) : nullptr;
        TField* nodeSum = data.FindField(QStringLiteral("NodeSum"));
        auto number = [](TField* f) { return f && !f->IsNull() ? f->AsInteger() : 0; };
        rows.reserve(data.RecordCount());
        for (data.First(); !data.Eof(); data.Next())
            rows.append({code ? code->AsString() : QString(), name ? name->AsString() : QString(),
                         selfId ? selfId->AsString() : QString(), number(indexId), number(price),
                         number(nodeSum)});
    }
    MainGrid->SetColCount(3);
    const TKindInfo* info = KindInfo(Kind);
    MainGrid->SetCells(colRowNo, 0, QStringLiteral("行号"));
    MainGrid->SetCells(colCode, 0, info ? Text(info->CodeCaption) : QString());
    MainGrid->SetCells(colName, 0, info ? Text(info->NameCaption) : QString());
    const int filled = int(rows.size());
    // One header and at least one blank line: 10 records give 18 rows, 16 still give 18, and 17
    // give 19.
    MainGrid->SetRowCount(qMax(kMinGridRows, filled + 2));
    LinkGrid->SetRowCount(MainGrid->RowCount());
    for (int i = 0; i < filled; ++i) {
        const TRow& row = rows[i];
        const int r = i + 1;
        // The third record is shown as "3", or as "3 ↓" when it has children.
        MainGrid->SetCells(colRowNo, r, QString::number(r) + (row.NodeSum > 0 ? kClassMark : QString()));
        MainGrid->SetCells(colCode, r, row.Code);
        MainGrid->SetCells(colName, r, row.Name);
        LinkGrid->SetCells(lnkSelfID, r, row.SelfID);
        // The grid is reused between levels, so a mark from the previous list must not pass to the
        // record now in this row.
        LinkGrid->SetCells(lnkMark, r, QString());
        LinkGrid->SetCells(lnkIndexID, r, QString::number(row.IndexID));
        LinkGrid->SetCells(lnkPrepPrice, r, IsUnitKind() ? QString::number(row.PrepPrice) : QString());
        LinkGrid->SetCells(lnkNodeSum, r, QString::number(row.NodeSum));
        // White is set just where a colour was left over; other rows keep the grid's default.
        if (MainGrid->HasRowColor(r) || MainGrid->HasRowFontColor(r))
            PaintUnmarked(r);
    }
    // Clears what a longer list left behind. The empty id is what makes IsRecordRow refuse these
    // rows.
    for (int r = filled + 1; r < MainGrid->RowCount(); ++r) {
        MainGrid->ClearRow(r);
        LinkGrid->ClearRow(r);
        if (MainGrid->HasRowColor(r) || MainGrid->HasRowFontColor(r))
            PaintUnmarked(r);
    }
    MainGrid->setUpdatesEnabled(true);
}

bool TfrmSelectBasicInfo::IsRecordRow(int row) const { return !LinkGrid->Cells(lnkSelfID, row).isEmpty(); }
bool TfrmSelectBasicInfo::IsClassRow(int row) const { return MainGrid->Cells(colRowNo, row).contains(kClassMark); }
bool TfrmSelectBasicInfo::IsMarked(int row) const { return !LinkGrid->Cells(lnkMark, row).isEmpty(); }

// 'S' marks, 'A' toggles, and another letter such as 'C' clears. The header, blank rows and
// classes are refused with false; true says the row now has the wanted state, even if it had it
// before.
bool TfrmSelectBasicInfo::MarkRow(int row, QChar action)
{
    if (row < 1 || row >= MainGrid->RowCount() || !IsRecordRow(row) || IsClassRow(row))
        return false;
    const bool mark = action == QLatin1Char('S') || (action == QLatin1Char('A') && !IsMarked(row));
    if (mark == IsMarked(row))
        return true;
    if (mark) {
        MainGrid->SetRowColor(row, kMarkedColor);
        MainGrid->SetRowFontColor(row, kMarkedTextColor);
        // This cell is the mark that counts; colour and tick just show it.
        LinkGrid->SetCells(lnkMark, row, kMarked);
        MainGrid->SetCells(colRowNo, row, MainGrid->Cells(colRowNo, row) + kChosenMark);
    } else {
        PaintUnmarked(row);
        LinkGrid->SetCells(lnkMark, row, QString());
        const QString number = MainGrid->Cells(colRowNo, row).trimmed();
        // Cuts at the tick: "3√" becomes "3" again.
        MainGrid->SetCells(colRowNo, row, number.left(number.indexOf(kChosenMark)));
    }
    MainGrid->update();
    return true;
}

void TfrmSelectBasicInfo::PaintUnmarked(int row)
{
    MainGrid->SetRowColor(row, QColor(Qt::white));
    // The text colour comes from the window's palette, not from the state before marking.
    MainGrid->SetRowFontColor(row, palette().color(QPalette::ButtonText));
}

// Counts the chosen rows, and also makes the current row the choice when there is none. That mark
// goes into LinkGrid without colour or tick, so that tbSelectClick and BuildResults find a row to
// work with.
int TfrmSelectBasicInfo::SelectedRows()
{
    const int current = MainGrid->Row();
    if (!(Options & sbMultiSelect)) {
        // Blank rows have no number, so they cannot be chosen.
        if (current >= 1 && !MainGrid->Cells(colRowNo, current).isEmpty()) {
            LinkGrid->SetCells(lnkMark, current, kMarked);
            return 1;
        }
        return 0;
    }
    // In multiple selection the marks take precedence; the current row counts only when nothing is
    // marked.
    int count = 0;
    for (int r = 1; r < MainGrid->RowCount(); ++r)
        if (IsMarked(r))
            ++count;
    if (count == 0 && current >= 1 && IsRecordRow(current)) {
        LinkGrid->SetCells(lnkMark, current, kMarked);
        count = 1;
    }
    return count;
}

// Files the position under the current ClassLevel, so it has to be called before the level
// changes.
void TfrmSelectBasicInfo::StoreLevelRows()
{
    LevelRows[ClassLevel] = MainGrid->Row();
    LevelTopRows[ClassLevel] = MainGrid->TopRow();
}

// Keeps the place for the next window with the same slot. StoreLevelRows must come first, or the
// position on the current level would be out of date.
void TfrmSelectBasicInfo::SaveCacheSlot()
{
    if (CacheSlot <= 0)
        return;
    TPtypeRember& slot = g_cache[CacheSlot];
    // RestoreClassPath takes an empty id as nothing remembered.
    slot.SelfID = LinkGrid->Cells(lnkSelfID, MainGrid->Row());
    slot.Level = ClassLevel;
    slot.ParentID = CurrentParentID;
    for (int i = 0; i < kLevels; ++i) {
        slot.ClassPath[i] = ClassPath[i];
        slot.LevelRows[i] = LevelRows[i];
        slot.LevelTopRows[i] = LevelTopRows[i];
    }
}

// Accepts the marked or current records, but opens a class instead of choosing it. Choosing a
// class itself goes through tbClassClick.
void TfrmSelectBasicInfo::tbSelectClick()
{
    const bool multi = Options & sbMultiSelect;
    bool classMarked = false;
    if (multi) {
        for (int r = 1; r < MainGrid->RowCount(); ++r) {
            if (!IsMarked(r))
                continue;
            if (!IsRecordRow(r))
                return;
            classMarked = classMarked || IsClassRow(r);
        }
    } else if (!IsRecordRow(MainGrid->Row())) {
        return;
    }
    const int n = SelectedRows();
    // A class may not be part of a choice of several rows.
    if (n == 0 || (n > 1 && classMarked))
        return;
    if (IsClassRow(MainGrid->Row())) {
        EnterClass();
        return;
    }
    Accepted = true;
    // The position goes into LevelRows first, because SaveCacheSlot copies that array.
    StoreLevelRows();
    SaveCacheSlot();
    accept();
}

// Moves down into the class on the current row and lists its children. At level 11 nothing
// happens, as the arrays have no further entry.
void TfrmSelectBasicInfo::EnterClass()
{
    if (ClassLevel + 1 >= kLevels)
        return;
    CurrentClassID = LinkGrid->Cells(lnkSelfID, MainGrid->Row());
    CurrentParentID = CurrentClassID;
    // Stored before the level is raised, so that LeaveClass finds the row under the level it
    // returns to.
    StoreLevelRows();
    ++ClassLevel;
    ClassPath[ClassLevel] = CurrentClassID;
    CloseList();
    AskLevelList(CurrentParentID);
    OpenList();
    FillSelectGrid();
    // A new level starts at its first record.
    MainGrid->SetRow(1);
}

// Goes up one level and restores the row left there; at the top it cancels the window. For kind M
// level 1 already counts as the top.
void TfrmSelectBasicInfo::LeaveClass()
{
    if (ClassLevel == 0 || (ClassLevel == 1 && Kind == QLatin1Char('M'))) {
        reject();
        return;
    }
    // From level 3 the parent is ClassPath[2]. From level 1 it is the caller's parent, which need
    // not be the root.
    CurrentParentID = ClassLevel > 1 ? ClassPath[ClassLevel - 1]
                                     : (CallerParentID.isEmpty() ? kRootParentId : CallerParentID);
    --ClassLevel;
    CloseList();
    // The fee group's id stands for three accounts picked by id, so its top level is listed by
    // those ids instead of by parent.
    if (Kind == QLatin1Char('A') && CallerParentID == QLatin1String("0000499999") && ClassLevel == 0) {
        CallListBasicInfoBySQL(DataName + QStringLiteral(" where SelfID in (%1, %2, %3)")
                                              .arg(QuotedStr(GetSystemAccountID("ACCOUNT_BUSINESS_FEE_ID")),
                                                   QuotedStr(GetSystemAccountID("ACCOUNT_OVERHEAD_FEE_ID")),
                                                   QuotedStr(GetSystemAccountID("ACCOUNT_FINANCIAL_FEE_ID"))));
    } else {
        AskLevelList(CurrentParentID);
    }
    OpenList();
    FillSelectGrid();
    // Limited to the last row, as the list may have become shorter since.
    if (LevelRows[ClassLevel] != 0)
        MainGrid->SetRow(qMin(LevelRows[ClassLevel], MainGrid->RowCount() - 1));
    if (LevelTopRows[ClassLevel] != 0)
        MainGrid->SetTopRow(qMin(LevelTopRows[ClassLevel], MainGrid->RowCount() - 1));
}

// Adds a record through the kind's card and reloads the level when the card reports success. It
// stops while a filtered list is shown or after the filter button has been used.
void TfrmSelectBasicInfo::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    if (FilterActive || m_addDisabled)
        return;
    const TKindInfo* info = KindInfo(Kind);
    // AddRight 0 means that no right is asked for, as for the kinds B and T.
    if (info && info->AddRight != 0 && !CheckUserRight(info->AddRight, false)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("您没新增此类其本信息的权限。"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    // A list with records passes record 1 and mode 'A'; an empty one passes 0 and 'F', having no
    // row to refer to.
    if (!ShowBasicInfoCard(HasRecords ? 1 : 0, 0, Kind, HasRecords ? QLatin1Char('A') : QLatin1Char('F'),
                           &SeleDataSet()))
        return;
    CloseList();
    AskLevelList(CurrentParentID);
    OpenList();
    FillSelectGrid();
}

void TfrmSelectBasicInfo::tbClassClick()
{
    TfrmBaseQueryForm::tbClassClick();
    const int row = MainGrid->Row();
    // Works on classes alone; an ordinary or blank row leaves the window open. With no row marked,
    // BuildResults takes the current one.
    if (IsRecordRow(row) && IsClassRow(row)) {
        Accepted = true;
        accept();
    }
}

void TfrmSelectBasicInfo::tbAllClick()
{
    Accepted = true;
    // BuildResults answers this flag with one record that carries the root id.
    ChooseAll = true;
    accept();
}

void TfrmSelectBasicInfo::edtFiltrateButtonClick()
{
    // Adding is switched off before the choice is tested, so this holds even when no filter runs.
    m_addDisabled = true;
    tbAdd->setEnabled(false);
    if (ComboBox2->currentIndex() < 0)
        return;
    CloseList();
    QString texts[5];
    // The combo box order matches the first two texts: index 0 is the code, 1 the name.
    texts[ComboBox2->currentIndex()] = edtFiltrate->text();
    CallFilterBasicInfo(texts[0], texts[1], texts[2], texts[3], texts[4], DataName, UnitMode);
    OpenList();
    FillSelectGrid();
    // Focus moves to the grid only when there is a hit, so Enter can then choose it; otherwise it
    // stays where it was.
    if (!MainGrid->Cells(colName, 1).isEmpty()) {
        MainGrid->setFocus();
        MainGrid->SetRow(1);
    }
    FilterActive = true;
}

// Handled keys are set to 0 so that they are not processed further. The marking keys need multiple
// selection; Enter works without it.
void TfrmSelectBasicInfo::MainGridKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    const bool multi = Options & sbMultiSelect;
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        key = 0;
        tbSelectClick();
    } else if (key == Qt::Key_Space && multi) {
        MarkRow(MainGrid->Row(), QLatin1Char('A'));
        key = 0;
    } else if ((key == Qt::Key_Up || key == Qt::Key_Down) && (shift & Qt::ShiftModifier) && multi) {
        // The row is toggled before the arrow moves on, which is why key keeps its value here.
        MarkRow(MainGrid->Row(), QLatin1Char('A'));
    } else if (key == Qt::Key_A && multi && mods == Qt::ControlModifier) {
        // Remembers the first row that can be marked; classes and blank rows are skipped because
        // MarkRow returns false for them.
        int first = 0;
        for (int r = 1; r < MainGrid->RowCount(); ++r)
            if (MarkRow(r, QLatin1Char('S')) && first == 0)
                first = r;
        for (int r = 1; r < MainGrid->RowCount() && first == 0; ++r)
            if (MainGrid->Cells(colRowNo, r).contains(kChosenMark))
                first = r;
        if (first > 0)
            MainGrid->SetRow(first);
        key = 0;
    } else if (key == Qt::Key_A && multi && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // Clears the marks, with Shift added to the shortcut that sets them.
        for (int r = 1; r < MainGrid->RowCount(); ++r)
            MarkRow(r, QLatin1Char('C'));
        key = 0;
    }
}

void TfrmSelectBasicInfo::MainGridDblClick() { tbSelectClick(); }

// A plain click sets the anchor, Ctrl toggles one row, Shift treats a range and the right button
// goes up a level.
void TfrmSelectBasicInfo::MainGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int, int)
{
    const bool multi = Options & sbMultiSelect;
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int current = MainGrid->Row();
    if (button == Qt::RightButton) {
        LeaveClass();
    } else if (button == Qt::LeftButton && mods == Qt::ControlModifier && multi) {
        MarkRow(current, QLatin1Char('A'));
    } else if (button == Qt::LeftButton && mods == Qt::ShiftModifier && multi && RangeAnchorRow != 0) {
        // The anchor's state decides for the whole range: with row 3 unmarked, Shift on row 6
        // marks rows 3 to 6, and repeating it clears them. MarkRow leaves out classes in between.
        const QChar action = IsMarked(RangeAnchorRow) ? QLatin1Char('C') : QLatin1Char('S');
        for (int r = qMin(RangeAnchorRow, current); r <= qMax(RangeAnchorRow, current); ++r)
            MarkRow(r, action);
    } else if (button == Qt::LeftButton && mods == Qt::NoModifier) {
        RangeAnchorRow = current;
    }
}

// Reads the grids, not the dataset, so the row number is all it needs.
void TfrmSelectBasicInfo::SetResultFromRow(TAccBaseRecord& record, int row) const
{
    record.SetTexts(MainGrid->Cells(colCode, row), MainGrid->Cells(colName, row),
                    LinkGrid->Cells(lnkSelfID, row));
    record.IndexID = StrToIntSafe(LinkGrid->Cells(lnkIndexID, row));
    // A price column exists for unit kinds alone; other kinds get 0.
    record.prepPrice = IsUnitKind() ? StrToIntSafe(LinkGrid->Cells(lnkPrepPrice, row)) : 0;
    record.NodeSum = StrToIntSafe(LinkGrid->Cells(lnkNodeSum, row));
}

// Turns the user's choice into Results after the window has closed. A cancelled window leaves them
// untouched.
void TfrmSelectBasicInfo::BuildResults()
{
    if (!Accepted)
        return;
    // Set ahead of the row test, so that choosing everything also gives a result when the list is
    // empty.
    if (ChooseAll) {
        TAccBaseRecord all;
        all.SelfID = kRootParentId;
        Results = {all};
    }
    if (SelectedRows() < 1)
        return;
    const TKindInfo* info = KindInfo(Kind);
    // With a row present the record also gets the kind's name for everything, such as "所有客户" for
    // kind C.
    if (ChooseAll && Kind != QLatin1Char('T')) {
        TAccBaseRecord all;
        all.SelfID = kRootParentId;
        all.LongName = info ? Text(info->AllResult) : QString();
        Results = {all};
        return;
    }
    Results.clear();
    // Results follow the order of the rows, not the order in which they were marked.
    for (int r = 1; r < MainGrid->RowCount(); ++r) {
        if (!IsMarked(r) || !IsRecordRow(r))
            continue;
        TAccBaseRecord record;
        SetResultFromRow(record, r);
        Results.append(record);
    }
}

bool TfrmSelectBasicInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == ComboBox2) {
                // Returning true keeps Enter from the combo box and from the dialog, where it
                // could press a default button.
                edtFiltrate->setFocus();
                return true;
            }
            if (watched == edtFiltrate) {
                edtFiltrateButtonClick();
                return true;
            }
        }
    }
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

namespace {

// Runs a selector window set up by prepare; accepted with its results, as SelectBasicInfo answers.
bool RunSelector(const std::function<void(TfrmSelectBasicInfo&)>& prepare, TAccBaseArray& result)
{
    TfrmSelectBasicInfo window(QApplication::activeWindow());
    bool accepted = false;
    try {
        prepare(window);
        // The caller's result changes only on success; after a cancel it keeps what it held.
        if (window.LoadData())
            result = window.Results;
        accepted = window.Accepted;
    } catch (const ESelectorAbort&) {
        // A missing parent counts as a cancel and goes on to the common cleanup below.
        accepted = false;
    } catch (...) {
        // Other exceptions pass to the caller, but the shared dataset and the cursor have to be
        // put back first.
        DataModule1->TSeleDataSet->Close();
        QApplication::restoreOverrideCursor();
        throw;
    }
    DataModule1->TSeleDataSet->Close();
    QApplication::restoreOverrideCursor();
    return accepted;
}

}  // namespace

bool SelectBasicInfo(QChar modeLetter, QChar kind, QChar filterField, const QString& filterText,
                     const QString& parentId, const QString& departmentId, quint16 options,
                     TAccBaseArray& result, int /*reserved*/)
{
    // Accounts without a parent, or with the tree option, go to the subject selector; the list
    // window gets accounts only below a given parent.
    if (kind == QLatin1Char('A') && ((options & sbSubjectTree) || parentId.isEmpty())) {
        // The array needs its one element before result[0] is handed over to be filled.
        result = TAccBaseArray(1);
        return SelectOneSubject(modeLetter, filterText, filterField, result[0], options & sbChooseClass);
    }
    return RunSelector([&](TfrmSelectBasicInfo& window) {
        window.Inidata(kind, filterField, filterText, parentId, departmentId, options);
    }, result);
}

bool SelectBasicInfoAt(QChar kind, const QString& parentId, const QString& startId, quint16 options,
                       TAccBaseArray& result)
{
    return RunSelector([&](TfrmSelectBasicInfo& window) {
        window.Inidata(kind, u'0', QString(), parentId, QString(), options);
        // Inidata does not touch StartID, and LoadData reads it after filling the grid.
        window.StartID = startId;
    }, result);
}

// Asks the server without a window or the shared dataset. An unknown kind or a blank text gives 0
// without a call; otherwise the server's number is returned as it comes.
int CountMatchingBasicInfo(QChar kind, QChar field, const QString& text, const QString& parentId)
{
    const TKindInfo* info = KindInfo(kind);
    if (!info || text.trimmed().isEmpty())
        return 0;
    return SetupServer::FindBasicInfo(*DataModule1->GetServer(), Text(info->DataName), field, text,
                                      parentId.isEmpty() ? kRootParentId : parentId, GetCurrentUserID());
}
