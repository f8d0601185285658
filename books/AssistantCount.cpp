/*
 * Runs one window that shows books of accounts kept by department, employee, customer, supplier or
 * project. A three-letter book code steers everything: its first letter picks the item and its
 * last two the form of book. OpenBook checks the right, a dialog collects the condition into the
 * window's fields, and Refill picks the fill that queries, has a builder turn records into rows,
 * and writes them. The queries share one data set, so a result must be used up before the next
 * runs. ViewState tells the handlers whether to reload the ledger ("0") or the detail ("1").
 */
#include "books/AssistantCount.h"

#include "books/AccountCondition01.h"
#include "books/AccountCondition02.h"
#include "books/AccountCondition03.h"
#include "books/AccountSummary.h"
#include "books/AuxiliaryBookCalls.h"
#include "books/BookColumns.h"
#include "books/MultiColumnBookStore.h"
#include "books/SelectAccountAtype.h"
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SetupWidgets.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>

namespace {

using R = TAuxRole;

// While this switch is off, the format box has two entries and the foreign currency layout can't
// be chosen.
constexpr int kForeignCurrencySwitch = 88;
const QColor kTotalRowColor(0xDB, 0xE8, 0xEE);  // $EEE8DB: blue, green, red from the top

// Code joins an item letter and a two-letter form, so "DXK" is item D in form XK. Name goes into
// the titles and the refusal message, and Right is the number handed to CheckUserRight.
struct TBookOfCode {
    const char* Code;
    const char* Name;
    int Right;
};

const TBookOfCode kBooks[] = {
    {"DXK", "部门科目账", 419},   {"DKX", "科目部门账", 420},   {"DSL", "部门三栏账", 421},
    {"DDL", "部门多栏账", 422},   {"DFX", "部门科目分析", 104}, {"EXK", "职员科目账", 431},
    {"EKX", "科目职员账", 432},   {"ESL", "职员三栏账", 433},   {"EDL", "职员多栏账", 434},
    {"CXK", "客户科目账", 423},   {"CKX", "科目客户账", 424},   {"CSL", "客户三栏账", 425},
    {"CDL", "客户多栏账", 426},   {"CYE", "客户余额表", 111},   {"SXK", "供应商科目账", 427},
    {"SKX", "科目供应商账", 428}, {"SSL", "供应商三栏账", 429}, {"SDL", "供应商多栏账", 430},
    {"SYE", "供应商余额表", 110}, {"MXK", "项目科目账", 106},   {"MKX", "科目项目账", 107},
    {"MSL", "项目三栏账", 108},   {"MDL", "项目多栏账", 109},   {"MFX", "项目部门分析", 105},
};

// Gives null for a code that isn't in the table, and the comparison is exact, case included. The
// pointer leads into the constant table, so it stays valid and must not be freed.
const TBookOfCode* BookOfCode(const QString& code)
{
    for (const TBookOfCode& book : kBooks)
        if (code == QLatin1String(book.Code))
            return &book;
    return nullptr;
}

void Say(const QString& text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}

// The wait cursor while a book is read; a message shows with the default cursor.
class TWaitCursor {
public:
    // Qt stacks override cursors, so this push needs exactly one matching restore.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Restoring here covers the early returns of the fills, which leave in the middle when a query
    // fails.
    ~TWaitCursor() { Release(); }
    // The cursor is released first because the message waits for the user. The leading :: is
    // needed: without it the member would call itself.
    void Say(const QString& text)
    {
        Release();
        ::Say(text);
    }

private:
    void Release()
    {
        // The flag makes a second call harmless. After Say has released the cursor, the destructor
        // would otherwise pop one that another piece of code had set.
        if (Active)
            QApplication::restoreOverrideCursor();
        Active = false;
    }
    bool Active = true;
};

double Number(TQueryDataSet& dataSet, const char* name)
{
    return StrToFloatSafe(1, FieldString(dataSet, name));
}

// The field names are parameters because the queries name the same six figures differently, such
// as NDEBITTTL in the ledger and DEBITTOTAL in the detail. The order is quantity, amount, foreign
// amount, first for debit and then for credit; swapped names would compile and give wrong sums.
TAuxMovement MovementOf(TQueryDataSet& dataSet, const char* debitQty, const char* debit, const char* debitForeign,
                        const char* creditQty, const char* credit, const char* creditForeign)
{
    return {Number(dataSet, debitQty), Number(dataSet, debit),  Number(dataSet, debitForeign),
            Number(dataSet, creditQty), Number(dataSet, credit), Number(dataSet, creditForeign)};
}

// The forms whose condition a dialog asks; the analysis and balance books have their titles only.
bool AsksCondition(const QString& form)
{
    // Takes the two letters after the item letter, not the whole code. OpenBook and Query both
    // rely on it, so a new form with a condition must be added here as well as in AskCondition and
    // Refill.
    return form == "XK" || form == "KX" || form == "SL" || form == "DL";
}

QString NameCaptionOf(QChar letter, bool code)
{
    return AuxItemWord(letter) + (code ? QStringLiteral("编号") : QStringLiteral("全名"));
}

}  // namespace

// The data set and the account grid are created once and live as long as the window. Each fill
// loads them anew.
TFrmAssistantCount::TFrmAssistantCount(QWidget* owner)
    : TfrmBaseQueryForm(owner, true), Atype_Grid(std::make_unique<TStringExGrid>()), QDS_Account(NewProcedureDataSet())
{
    TWindowBuilder<TFrmAssistantCount> b(this);
    b.Window("FrmAssistantCount", QStringLiteral("辅助核算账簿"));
    lblCaption->setText(QStringLiteral("辅助核算账簿"));
    Label_Month = b.Add<QLabel>(pnlTitle, "Label_Month", QString(), {8, 40, 260, 20});
    Label_DisMode = b.Add<QLabel>(pnlTitle, "Label_DisMode", QStringLiteral("显示方式"), {272, 40, 56, 20});
    DisMode_Box = b.Add<QComboBox>(pnlTitle, "DisMode_Box", QString(), {330, 38, 110, 22},
                                   &TFrmAssistantCount::DisMode_BoxChange);
    Label_Xtype = b.Add<QLabel>(pnlTitle, "Label_Xtype", QStringLiteral("部门名称"), {452, 40, 70, 20});
    Xtype_Edit = b.Add<TExEdit>(pnlTitle, "Xtype_Edit", QString(), {524, 38, 200, 22});
    Label_Atype = b.Add<QLabel>(pnlTitle, "Label_Atype", QStringLiteral("会计科目"), {736, 40, 56, 20});
    Atype_Edit = b.Add<TExEdit>(pnlTitle, "Atype_Edit", QString(), {794, 38, 220, 22});
    // Both fields are read-only because the text is just the name of a chosen record. The id that
    // the queries use is kept apart, so typed text would not change the book.
    for (TExEdit* edit : {Xtype_Edit, Atype_Edit}) {
        edit->setReadOnly(true);
        edit->Button()->SetVisible(true);
    }
    Xtype_Edit->OnButtonClick = [this](QObject*) { Xtype_EditButtonClick(); };
    Atype_Edit->OnButtonClick = [this](QObject*) { Atype_EditButtonClick(); };
    // Enter works like the field's button and then moves the focus on, so the condition can be
    // walked through by keyboard.
    connect(Xtype_Edit, &QLineEdit::returnPressed, this, [this] {
        Xtype_EditButtonClick();
        focusNextChild();
    });
    connect(Atype_Edit, &QLineEdit::returnPressed, this, [this] {
        Atype_EditButtonClick();
        focusNextChild();
    });
    MakeSecondTitleRow(*pnlTitle);

    // Takes the tool bar item of that name from the base window and makes it visible with this
    // window's caption.
    const auto tool = [this](const char* name, const QString& caption) {
        QAction* item = ToolItem(QString::fromLatin1(name));
        item->setText(caption);
        item->setVisible(true);
        return item;
    };
    tbDetail = tool("tbDetail", QStringLiteral("明细账"));
    tbList = tool("tbList", QStringLiteral("总账"));
    tbBillMode = tool("tbBillMode", QStringLiteral("凭证"));
    tbDraft = tool("tbDraft", QStringLiteral("摘要"));
    tbQuery = tool("tbQuery", QStringLiteral("查询"));
    tbExit = tool("tbExit", QStringLiteral("退出"));
    connect(tbDetail, &QAction::triggered, this, &TFrmAssistantCount::tbDetailClick);
    connect(tbList, &QAction::triggered, this, &TFrmAssistantCount::tbListClick);
    connect(tbBillMode, &QAction::triggered, this, &TFrmAssistantCount::tbBillModeClick);
    connect(tbDraft, &QAction::triggered, this, &TFrmAssistantCount::tbDraftClick);
    connect(tbQuery, &QAction::triggered, this, &TFrmAssistantCount::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &TFrmAssistantCount::tbExitClick);

    // This grid is never shown in the title or the book. It holds the accounts of the last "A"
    // query, for looking up directions and for the account picker.
    Atype_Grid->hide();
    SetupBookMainGrid(*MainGrid);
    MainGrid->SetColCount(8);
    MainGrid->SetFixedCols(3);
    const char* leads[] = {"年|月", "年|日", "凭证号数"};
    // Eight placeholder columns give the empty window a shape. SetupBookColumns replaces them once
    // a book is opened.
    for (int c = 0; c < 8; ++c) {
        TGridCol* column = MainGrid->GridCols()->Items(c);
        column->ColIndex = c;
        column->SetCaption(c < 3 ? QString::fromUtf8(leads[c]) : QString());
    }
    FormCreate();
}

TFrmAssistantCount::~TFrmAssistantCount() = default;

// Must run before OpenBook, since it clears BookCode. While the code is empty, the button handlers
// refuse with a message instead of querying.
void TFrmAssistantCount::InitBookWindow()
{
    {
        // Clearing and filling the box changes its current index. With the signals blocked, that
        // doesn't reach DisMode_BoxChange.
        const QSignalBlocker quiet(DisMode_Box);
        DisMode_Box->clear();
        DisMode_Box->addItem(QStringLiteral("金额式"));
        DisMode_Box->addItem(QStringLiteral("数量金额式"));
        if (IsConfigOn(kForeignCurrencySwitch))
            DisMode_Box->addItem(QStringLiteral("外币金额式"));
        DisMode_Box->setCurrentIndex(0);
    }
    SetTools(false, false, false, false, false);
    const QDate login = GetLoginDate();
    Label_Month->setText(QStringLiteral("月份：%1年%2月     ").arg(login.year()).arg(ZeroPad2(login.month())));
    // Thirty flags, all set, are the starting choice. They travel with every BookQuery until
    // tbDraftClick lets the user change them.
    SummFlat = QString(30, QLatin1Char('1'));
    BookCode.clear();
}

// The window title is built from the label just set, so the two lines must keep this order.
void TFrmAssistantCount::SetTitle(const QString& suffix)
{
    lblCaption->setText(BookName + suffix);
    setWindowTitle(QStringLiteral("辅助核算账簿-") + lblCaption->text());
}

// The order of the flags is query, detail, ledger, voucher, summary. A ledger passes true, true,
// false, false, false, and the detail view true, false, true, true, true. The exit button is left
// out and stays as it is.
void TFrmAssistantCount::SetTools(bool query, bool detail, bool list, bool bill, bool draft)
{
    tbQuery->setEnabled(query);
    tbDetail->setEnabled(detail);
    tbList->setEnabled(list);
    tbBillMode->setEnabled(bill);
    tbDraft->setEnabled(draft);
}

// The fills call this early and show the fields again near their end, so a fill that stops halfway
// leaves no names of an earlier condition on display.
void TFrmAssistantCount::HideTitleEditors()
{
    for (QWidget* widget : std::initializer_list<QWidget*>{Label_Atype, Atype_Edit, Label_Xtype, Xtype_Edit})
        widget->hide();
}

void TFrmAssistantCount::ShowTitleEditors()
{
    for (QWidget* widget : std::initializer_list<QWidget*>{Label_Atype, Atype_Edit, Label_Xtype, Xtype_Edit})
        widget->show();
}

// Hiding the box also switches it off, because DisMode_BoxChange ignores a box that isn't visible.
void TFrmAssistantCount::HideFormatBox()
{
    DisMode_Box->hide();
    Label_DisMode->hide();
}

// An unknown code does nothing, and a missing right leaves the window open but empty. Both checks
// come before any field changes, so BookCode is set only for a book the user may see.
void TFrmAssistantCount::OpenBook(const QString& bookCode)
{
    const TBookOfCode* book = BookOfCode(bookCode);
    if (!book)
        return;
    const QString name = QString::fromUtf8(book->Name);
    if (!CheckUserRight(book->Right, true)) {
        Say(QStringLiteral("您没有使用") + name + QStringLiteral("的权限！"));
        return;
    }
    BookName = name;
    // For "CKX" this gives "KX"; the leading C is the item letter.
    const QString form = bookCode.mid(1, 2);
    SetTitle(form == "XK" || form == "KX" || form == "SL" ? QStringLiteral("-总账") : QString());
    BookCode = bookCode;
    if (AsksCondition(form)) {
        // A refused condition closes the window here because there is nothing to show yet. In
        // Query the same answer keeps the book already on display.
        if (!AskCondition()) {
            close();
            return;
        }
        Refill();
        return;
    }
    HideTitleEditors();
    HideFormatBox();
}

// BookCode must be set first, as the form is read from it. False means there is no condition to
// fill with, either from the dialog or because the form has none.
bool TFrmAssistantCount::AskCondition()
{
    const QString form = BookCode.mid(1, 2);
    if (form == "XK" || form == "KX")
        return AskItemAccountCondition();
    if (form == "SL")
        return AskThreeColumnCondition();
    if (form == "DL")
        return AskMultiColumnCondition();
    return false;
}

bool TFrmAssistantCount::AskItemAccountCondition()
{
    // All ids go back to "00000" first. CopyItemId later overwrites just one of them, so without
    // this an item of an earlier condition could stay in the query.
    Atypeid = Dtypeid = Etypeid = Btypeid = Mtypeid = Xtypeid = QStringLiteral("00000");
    AtypeSQL.clear();
    // These two books use another dialog, which receives AtypeSQL instead of Xtypeid. Xtypeid
    // therefore keeps the "00000" set above.
    if (BookCode == QLatin1String("CKX") || BookCode == QLatin1String("SKX"))
        return SelectAuxBookConditionTwo(BookCode, SPeriod, EPeriod, IncludeUnposted, AtypeSQL, Atypeid, MtypeidDL);
    return SelectAuxBookConditionOne(BookCode, SPeriod, EPeriod, IncludeUnposted, Xtypeid, Atypeid, MtypeidDL);
}

bool TFrmAssistantCount::AskThreeColumnCondition()
{
    Atypeid = Dtypeid = Etypeid = Btypeid = Mtypeid = Xtypeid = QStringLiteral("00000");
    return SelectAuxBookConditionOne(BookCode, SPeriod, EPeriod, IncludeUnposted, Xtypeid, Atypeid, MtypeidDL);
}

bool TFrmAssistantCount::AskMultiColumnCondition()
{
    Atypeid = Dtypeid = Etypeid = Btypeid = Mtypeid = Xtypeid = QStringLiteral("00000");
    // This dialog also receives DLOrderID, which names the book whose column accounts are read,
    // and DLDirection, which heads those columns.
    return SelectAuxBookConditionThree(BookCode, SPeriod, EPeriod, IncludeUnposted, DLOrderID, Atypeid, DLDirection,
                                       Xtypeid);
}

// Reads the book again with the condition already held in the fields and asks nothing. The pickers
// and the ledger button depend on that.
void TFrmAssistantCount::Refill()
{
    const QString form = BookCode.mid(1, 2);
    if (form == "XK" || form == "KX")
        FillItemAccountBook();
    else if (form == "SL")
        FillThreeColumnBook();
    else if (form == "DL")
        FillMultiColumnBook();
}

// Callers set GridMode first, and CodeCaption and NameCaption where the layout shows them, because
// the layout is derived from these and the format box. WriteRows then finds its columns through
// Layout, so it must come after this.
void TFrmAssistantCount::SetupBookColumns()
{
    // The link grid holds voucher ids row by row beside the main grid. Clearing both together
    // keeps an old id from standing behind a new row.
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    Layout = AuxBookLayout(AuxGridModeOf(GridMode), AuxFormatOf(DisMode_Box->currentText()), CodeCaption,
                           NameCaption);
    if (Layout.Headers.isEmpty())
        return;
    // Every column starts as a text column, so no kind stays from an earlier layout.
    MainGrid->ResetColumns();
    MainGrid->SetColCount(int(Layout.Headers.size()));
    for (int c = 0; c < int(Layout.Headers.size()); ++c) {
        TGridCol* column = MainGrid->GridCols()->Items(c);
        column->ColIndex = c;
        column->SetCaption(Layout.Headers[c]);
        column->ColName = Layout.Headers[c];
        // A bar splits a heading into two levels, as in "年|月", and such columns may share the
        // upper part with their neighbours.
        column->GetUniteHeader = Layout.Headers[c].contains(QLatin1Char('|'));
        // The first column stays text whatever its heading says.
        const TAuxColumnKind kind = c == 0 ? TAuxColumnKind::Text : AuxColumnKindOf(Layout.Headers[c]);
        if (kind == TAuxColumnKind::Currency)
            column->SetControlType(ctCurrency);
        else if (kind == TAuxColumnKind::Quantity)
            column->SetDataTypePro(dpQuantity);
        else if (kind == TAuxColumnKind::Price)
            column->SetDataTypePro(dpPrice);
    }
    // Only the general ledgers change the fixed columns; later layouts keep what they left.
    if (Layout.NoFixedColumns)
        FixedColumns = 0;
    // The fixed count can't exceed the columns there are: with 3 fixed and a layout of 2, it
    // becomes 2.
    MainGrid->SetFixedCols(std::min(FixedColumns, int(Layout.Headers.size())));
    for (int c = 0; c < int(Layout.Headers.size()); ++c)
        MainGrid->AutoSizeCol(c);
    // Comes after the automatic sizing, which would otherwise overwrite the widths loaded here.
    MainGrid->LoadColSetup(QString());
    // Lets the emptied grid paint before the queries hold up the thread. Other waiting events are
    // handled here too, before the fill goes on.
    QApplication::processEvents();
}

// Copies the condition as it stands now. The account type says what to read: "A" for the accounts,
// the form such as "XK" for a ledger, and the form with M, "XKM", for its detail. As the result is
// a copy, a caller may change it without touching the window.
TAuxBookQuery TFrmAssistantCount::BookQuery(const QString& accountType) const
{
    TAuxBookQuery query;
    query.AccountType = accountType;
    query.Xtype = Xtype;
    query.SummFlat = SummFlat;
    query.Atypeid = Atypeid;
    query.Dtypeid = Dtypeid;
    query.Etypeid = Etypeid;
    query.Btypeid = Btypeid;
    query.Mtypeid = Mtypeid;
    query.MtypeidDL = MtypeidDL;
    query.AtypeSQL = AtypeSQL;
    query.SPeriod = SPeriod;
    query.EPeriod = EPeriod;
    query.IncludeUnposted = IncludeUnposted;
    return query;
}

// The result replaces what QDS_Account held, so anything needed from an earlier query must have
// been copied out. On false the fills stop at once.
bool TFrmAssistantCount::ExecBookSummaryProc(const QString& accountType)
{
    return ExecAuxBookQuery(BookQuery(accountType), *QDS_Account);
}

TAuxOpening TFrmAssistantCount::ExecBookOpeningProc(const QString& accountId, const QString& btypeid,
                                                    const QString& etypeid, const QString& dtypeid,
                                                    const QString& mtypeid)
{
    // The opening is asked for once per row, while its day depends on the first period alone. The
    // pair keeps that day: with SPeriod 3 the later rows reuse it, and a change to 4 looks it up
    // again.
    if (OpeningDay.first != SPeriod)
        OpeningDay = {SPeriod, AuxOpeningDay(SPeriod)};
    return ExecAuxOpening(IncludeUnposted == 1, accountId, btypeid, etypeid, dtypeid, mtypeid, OpeningDay.second);
}

// The id field of the item letter takes the condition's item.
void TFrmAssistantCount::CopyItemId()
{
    // For "CKX" this sets Xtype to C and BookForm to "KX". The fills and the detail call it before
    // querying, so an item picked in the title takes effect there.
    Xtype = BookCode.isEmpty() ? QChar() : BookCode.front();
    BookForm = BookCode.mid(1, 2);
    switch (Xtype.unicode()) {
    case u'D':
        Dtypeid = Xtypeid;
        break;
    case u'E':
        Etypeid = Xtypeid;
        break;
    // Customers and suppliers share one id field.
    case u'C':
    case u'S':
        Btypeid = Xtypeid;
        break;
    default:
        Mtypeid = Xtypeid;
    }
}

// The variant starts out empty, so a lookup that sets nothing gives an empty text.
QString TFrmAssistantCount::LongNameOf(QChar kind, const QString& id) const
{
    QVariant name;
    ExecAssistBookProc(kind, id, QStringLiteral("LongName"), name);
    return name.toString();
}

// The row count includes the heading row. Callers add 1 for it, or 2 to leave an empty row at the
// end.
void TFrmAssistantCount::WriteRows(const std::vector<TAuxRow>& rows, int rowCount)
{
    MainGrid->BeginUpdate();
    // Keeps the heading and at least one row below it, even when there is nothing to write.
    MainGrid->SetRowCount(std::max(2, rowCount));
    for (int n = 0; n < int(rows.size()); ++n) {
        const TAuxRow& row = rows[n];
        const int gridRow = n + 1;
        for (auto cell = row.Cells.begin(); cell != row.Cells.end(); ++cell) {
            // The builders fill cells by role without knowing the layout. A negative column means
            // this layout doesn't show the role, and the value is dropped.
            const int column = Layout.Columns[cell.key()];
            if (column >= 0)
                MainGrid->SetCells(column, gridRow, cell.value());
        }
        // Column 1 of the link grid is where tbBillModeClick looks for the voucher of the current
        // row, so both must use the same column and row.
        MainGrid->LinkGrid()->SetCells(1, gridRow, row.Link);
        if (row.Kind == TAuxRowKind::Opening || row.Kind == TAuxRowKind::MonthTotal
            || row.Kind == TAuxRowKind::Accumulated)
            MainGrid->SetRowColor(gridRow, kTotalRowColor);
        if (row.Red)
            MainGrid->SetRowFontColor(gridRow, Qt::red);
    }
    MainGrid->EndUpdate();
}

// Must follow SetupBookColumns, which sets the headings anew. A layout without a month or day
// column is left alone.
void TFrmAssistantCount::WriteYearCaption()
{
    const QString year = BookYearCaption();
    for (R role : {R::Month, R::Day})
        if (const int column = Layout.Column(role); column >= 0)
            MainGrid->GridCols()->Items(column)->SetCaption1(year);
}

void TFrmAssistantCount::FillItemAccountBook()
{
    HideTitleEditors();
    CopyItemId();
    GridMode = QStringLiteral("agmDepZhongNoQty");
    // In form KX one account is fixed and the rows are items; in XK one item is fixed and the rows
    // are accounts. Captions, ids and the title fields below all turn on this.
    const bool byItem = BookForm == QLatin1String("KX");
    CodeCaption = byItem ? NameCaptionOf(Xtype, true) : QStringLiteral("科目编号");
    NameCaption = byItem ? NameCaptionOf(Xtype, false) : QStringLiteral("科目全名");
    SetupBookColumns();
    TWaitCursor wait;
    if (!ExecBookSummaryProc(QStringLiteral("A")))
        return;
    // The accounts must be copied now, because the next query reuses the same data set.
    FillAccountPicker(*QDS_Account, *Atype_Grid);
    if (!ExecBookSummaryProc(BookForm))
        return;
    std::vector<TAuxBookLine> lines;
    bool missing = false;
    for (QDS_Account->First(); !QDS_Account->Eof(); QDS_Account->Next()) {
        TAuxBookLine line;
        line.SelfID = FieldString(*QDS_Account, "SelfID");
        line.Code = FieldString(*QDS_Account, "CodeName");
        line.Name = FieldString(*QDS_Account, "LongName");
        const QString account = byItem ? Atypeid : line.SelfID;
        const int row = FindAccountRow(0, account, QString(), *Atype_Grid);
        // Row 0 is the heading of the account grid, so 0 serves as "not found". Without the
        // account there is no direction to put the balance on, and the book stops at this line.
        if (row == 0) {
            missing = true;
            break;
        }
        line.Direction = Atype_Grid->Cells(alDirection, row);
        QString items[4] = {Btypeid, Etypeid, Dtypeid, Mtypeid};  // in AAAABEM's order
        // The row's own item replaces the id at its place: 1 for E, 2 for D, 3 for M and 0 for C
        // and S. The other three places keep the ids of the condition.
        if (byItem)
            items[Xtype == u'E' ? 1 : Xtype == u'D' ? 2 : Xtype == u'M' ? 3 : 0] = line.SelfID;
        // The opening query isn't given QDS_Account, so the loop keeps its place in the records.
        line.Opening = ExecBookOpeningProc(account, items[0], items[1], items[2], items[3]);
        line.Movement = MovementOf(*QDS_Account, "NDEBITQTY", "NDEBITTTL", "wNDEBITTTL", "NLENDQTY", "NLENDTTL",
                                   "wNLENDTTL");
        lines.push_back(line);
    }
    // The builder must end with a total row even for no lines, because the branch below removes
    // the last row without checking.
    std::vector<TAuxRow> rows = BuildItemAccountRows(lines);
    if (missing) {
        rows.pop_back();  // the rows before the missing account stay, without a total
        WriteRows(rows, int(rows.size()) + 1);
        wait.Say(QStringLiteral("没有找到对应的科目信息！"));
        return;
    }
    WriteRows(rows, int(rows.size()) + 2);
    // Leaves before the title fields and tools are set, so the account and item fields stay
    // hidden.
    if (lines.empty()) {
        wait.Say(QStringLiteral("没有任何符合查询条件的数据，请重新选择条件！"));
        return;
    }
    // Just the fixed side is named in the title, since the rows already list the other.
    if (byItem) {
        Atype_Edit->setText(LongNameOf(u'A', Atypeid));
        Label_Atype->show();
        Atype_Edit->show();
    } else {
        Label_Xtype->setText(AuxItemWord(Xtype) + QStringLiteral("名称"));
        Xtype_Edit->setText(LongNameOf(Xtype, Xtypeid));
        Label_Xtype->show();
        Xtype_Edit->show();
    }
    Label_Month->setText(AuxMonthLabel(GetLoginDate().year(), SPeriod, EPeriod));
    // The voucher button stays off because a row here sums many vouchers.
    SetTools(true, true, false, false, false);
    ViewState = QStringLiteral("0");
}

void TFrmAssistantCount::FillThreeColumnBook()
{
    HideTitleEditors();
    CopyItemId();
    GridMode = QStringLiteral("agmDetail");
    SetupBookColumns();
    TWaitCursor wait;
    if (!ExecBookSummaryProc(QStringLiteral("A")))
        return;
    FillAccountPicker(*QDS_Account, *Atype_Grid);
    TAuxBookQuery periods = BookQuery(QStringLiteral("SL"));
    // The clause is dropped from this copy alone; the window keeps its own for later queries.
    periods.AtypeSQL.clear();
    if (!ExecAuxBookQuery(periods, *QDS_Account))
        return;
    // One account fills the whole book, so a single lookup gives the direction for all its rows.
    const int row = FindAccountRow(0, Atypeid, QString(), *Atype_Grid);
    if (row == 0) {
        wait.Say(QStringLiteral("没有找到对应的科目信息！"));
        return;
    }
    TThreeColumnInput input;
    input.Direction = Atype_Grid->Cells(alDirection, row);
    input.Opening = ExecBookOpeningProc(Atypeid, Btypeid, Etypeid, Dtypeid, Mtypeid);
    input.EndPeriod = EPeriod;
    input.CurrentPeriod = StrToIntSafe(GetAccountPeriod());
    // The records are copied into plain values, so the builder needs no data set and works out
    // balances and totals from them.
    for (QDS_Account->First(); !QDS_Account->Eof(); QDS_Account->Next())
        input.Periods.push_back({StrToIntSafe(FieldString(*QDS_Account, "period")),
                                 MovementOf(*QDS_Account, "DEBITQTY", "DEBITTOTAL", "wDEBITTOTAL", "LENDQTY",
                                            "LENDTOTAL", "wLENDTOTAL")});
    const std::vector<TAuxRow> rows = BuildThreeColumnRows(input);
    WriteRows(rows, int(rows.size()) + 2);
    WriteYearCaption();
    Label_Month->setText(AuxMonthLabel(GetLoginDate().year(), SPeriod, EPeriod));
    Atype_Edit->setText(LongNameOf(u'A', Atypeid));
    Label_Xtype->setText(AuxItemWord(Xtype) + QStringLiteral("名称"));
    Xtype_Edit->setText(LongNameOf(Xtype, Xtypeid));
    MainGrid->update();
    ShowTitleEditors();
    SetTools(true, true, false, false, false);
    ViewState = QStringLiteral("0");
}

// The layout's fixed columns stay. If the first analysis column is 8 and the grid has 11, the
// captions of 8 to 10 are emptied and the count goes back to 8.
void TFrmAssistantCount::ResetAnalysisColumns()
{
    const int first = Layout.Column(R::FirstAnalysis);
    if (first < 0)
        return;
    for (int c = first; c < MainGrid->ColCount(); ++c)
        MainGrid->GridCols()->Items(c)->SetCaption(QString());
    MainGrid->SetColCount(first);
}

// One money column per column account behind the fixed ones, headed by the book's side and the
// account's name.
void TFrmAssistantCount::AddAnalysisColumns(const std::vector<TMultiColumnAccount>& columns)
{
    // Needs a layout that has analysis columns; a negative position would give a wrong count.
    const int first = Layout.Column(R::FirstAnalysis);
    MainGrid->SetColCount(first + int(columns.size()));
    for (int k = 0; k < int(columns.size()); ++k) {
        TGridCol* column = MainGrid->GridCols()->Items(first + k);
        // Every column gets the same part before the bar, so the upper heading can span all the
        // accounts.
        const QString header = DirectionText(DLDirection) + QStringLiteral("方|") + columns[k].Name;
        column->ColIndex = first + k;
        column->SetCaption(header);
        column->ColName = header;
        column->GetUniteHeader = true;
        column->SetControlType(ctCurrency);
        MainGrid->AutoSizeCol(first + k);
    }
}

// The rows from row 1, the book ending with its last accumulated row.
void TFrmAssistantCount::WriteMultiColumnRows(const std::vector<TMultiColumnRow>& rows)
{
    // The builder's fixed cells by role; its summary has no column in this layout.
    const R roles[kMultiColumnFixedColumns] = {R::Month,  R::Day,    R::VoucherNo, R::Summary,
                                               R::Debit, R::Credit, R::Direction, R::Balance};
    const int first = Layout.Column(R::FirstAnalysis);
    int count = int(rows.size());
    // The trailing blank row is left out: ten rows ending in a blank give nine written rows and a
    // grid of ten with its heading.
    if (count > 0 && rows.back().Kind == TMultiColumnRowKind::Blank)
        --count;
    MainGrid->BeginUpdate();
    MainGrid->SetRowCount(std::max(2, count + 1));
    for (int n = 0; n < count; ++n) {
        const TMultiColumnRow& row = rows[n];
        for (int c = 0; c < int(row.Cells.size()); ++c) {
            // Cells up to the fixed count are placed by role and the rest by position, so the
            // third cell after the fixed ones goes to column first + 2. The builder must therefore
            // keep the accounts in the order in which the columns were added.
            const int column = c < kMultiColumnFixedColumns ? Layout.Column(roles[c]) : first + c - kMultiColumnFixedColumns;
            if (column >= 0)
                MainGrid->SetCells(column, n + 1, row.Cells[c]);
        }
        MainGrid->LinkGrid()->SetCells(1, n + 1, row.BillID);
        if (row.Kind != TMultiColumnRowKind::Voucher)
            MainGrid->SetRowColor(n + 1, kTotalRowColor);
    }
    MainGrid->EndUpdate();
}

void TFrmAssistantCount::FillMultiColumnBook()
{
    CopyItemId();
    HideTitleEditors();
    HideFormatBox();
    {
        // The amount format is forced before the layout is built. Unblocked, the change could
        // reach DisMode_BoxChange in the middle of this fill.
        const QSignalBlocker quiet(DisMode_Box);
        DisMode_Box->setCurrentIndex(0);
    }
    GridMode = QStringLiteral("agmDuoLan");
    SetupBookColumns();
    TWaitCursor wait;
    TMultiColumnBookChoice choice;
    choice.Book = DLOrderID;
    choice.StartPeriod = SPeriod;
    choice.EndPeriod = EPeriod;
    choice.Check = IncludeUnposted;
    choice.DepartmentID = Dtypeid;
    choice.UnitID = Btypeid;
    choice.EmployeeID = Etypeid;
    choice.ProjectID = Mtypeid;
    std::vector<TMultiColumnAccount> columns;
    // The accounts come first because the voucher query is given them as its columns, and the
    // headings depend on them too.
    if (!ReadMultiColumnAccounts(*QDS_Account, choice, columns))
        return;
    ResetAnalysisColumns();
    AddAnalysisColumns(columns);
    TMultiColumnBookInput input;
    if (!ReadMultiColumnVouchers(*QDS_Account, choice, columns, input.Vouchers))
        return;
    // Every figure is the item's: the openings and the year's movement before the first period too.
    const TAuxOpening book = ExecBookOpeningProc(Atypeid, Btypeid, Etypeid, Dtypeid, Mtypeid);
    for (TMultiColumnAccount& column : columns) {
        // Each column has its own opening for the same item, so its running sums start from the
        // item's figures and not from those of the whole account.
        const TAuxOpening opening = ExecBookOpeningProc(column.AccountID, Btypeid, Etypeid, Dtypeid, Mtypeid);
        column.Opening = opening.Balance;
        column.AccumulatedDebit = opening.Debit;
        column.AccumulatedCredit = opening.Credit;
    }
    input.Direction = DLDirection;
    input.Opening = book.Balance;
    input.AccumulatedDebit = book.Debit;
    input.AccumulatedCredit = book.Credit;
    input.OpeningInAccumulated = false;
    input.CurrentPeriod = StrToIntSafe(GetAccountPeriod());
    // Moved last, once the openings are filled in; the local list must not be used after this.
    input.Columns = std::move(columns);
    WriteMultiColumnRows(BuildMultiColumnBookRows(input));
    WriteYearCaption();
    Label_Month->setText(AuxMonthLabel(GetLoginDate().year(), SPeriod, EPeriod));
    Atype_Edit->setText(LongNameOf(u'A', Atypeid));
    Label_Xtype->setText(AuxItemWord(Xtype) + QStringLiteral("名称"));
    Xtype_Edit->setText(LongNameOf(Xtype, Xtypeid));
    ShowTitleEditors();
    SetTools(true, false, false, true, false);
    ViewState = QStringLiteral("0");
}

// Serves the detail button and a double click in the ledger, and also reloads the detail after a
// new item, account, format or summary choice. It takes the condition from the fields and never
// asks for one.
void TFrmAssistantCount::tbDetailClick()
{
    if (BookCode.isEmpty()) {
        Say(QStringLiteral("请先选择您要查询的账簿种类，再查询明细！"));
        return;
    }
    CopyItemId();
    const bool byAccount = BookForm == QLatin1String("XK");
    const bool byItem = BookForm == QLatin1String("KX");
    if (byAccount) {
        CodeCaption = QStringLiteral("科目编号");
        NameCaption = QStringLiteral("科目全名");
    }
    GridMode = byAccount ? QStringLiteral("agmDetailSub") : QStringLiteral("agmDetail");
    SetTitle(QStringLiteral("-明细账"));
    SetupBookColumns();
    TWaitCursor wait;
    if (!ExecBookSummaryProc(BookForm + QLatin1Char('M')))
        return;
    std::vector<TAuxDetailBlock> blocks;
    bool missing = false;
    for (QDS_Account->First(); !QDS_Account->Eof(); QDS_Account->Next()) {
        const QString self = FieldString(*QDS_Account, "SelfID");
        // Records with the same SelfID in a row form one block, so A, A, B gives two blocks with
        // one opening each. The query must deliver them grouped: a SelfID that came back later
        // would start a second block with its own opening.
        if (blocks.empty() || blocks.back().SelfID != self) {
            const QString account = byAccount ? self : Atypeid;
            const int row = FindAccountRow(0, account, QString(), *Atype_Grid);
            if (row == 0) {
                missing = true;
                break;
            }
            TAuxDetailBlock block;
            block.SelfID = self;
            block.Code = FieldString(*QDS_Account, "CodeName");
            block.Name = FieldString(*QDS_Account, "LongName");
            block.Direction = Atype_Grid->Cells(alDirection, row);
            block.WithCodeAndName = byAccount;
            // With several items under one account, the opening row carries the item's name to
            // show where its block begins.
            if (byItem)
                block.OpeningCaption = block.Name;
            QString items[4] = {Btypeid, Etypeid, Dtypeid, Mtypeid};
            if (byItem)
                items[Xtype == u'E' ? 1 : Xtype == u'D' ? 2 : Xtype == u'M' ? 3 : 0] = self;
            block.Opening = ExecBookOpeningProc(account, items[0], items[1], items[2], items[3]);
            blocks.push_back(block);
        }
        TAuxEntry entry;
        entry.Period = StrToIntSafe(FieldString(*QDS_Account, "PERIOD"));
        entry.Date = FieldString(*QDS_Account, "DATE");
        entry.Comment = FieldString(*QDS_Account, "COMMENT");
        entry.Summary = FieldString(*QDS_Account, "SUMMARY");
        // Entries marked T are flagged here and end up in a red font through WriteRows.
        entry.Red = FieldString(*QDS_Account, "Abolish").trimmed() == QLatin1String("T");
        entry.Movement = MovementOf(*QDS_Account, "DEBITQTY", "DEBITTOTAL", "WDEBITTOTAL", "LENDQTY", "LENDTOTAL",
                                    "WLENDTOTAL");
        entry.BillID = FieldString(*QDS_Account, "BillID");
        blocks.back().Entries.push_back(entry);
    }
    if (missing && !blocks.empty())
        blocks.pop_back();  // the block without its account is not written
    const std::vector<TAuxRow> rows = BuildAuxDetailRows(blocks, StrToIntSafe(GetAccountPeriod()));
    WriteRows(rows, int(rows.size()) + 1);
    if (missing) {
        wait.Say(QStringLiteral("没有找到对应的科目信息！"));
        return;
    }
    if (blocks.empty()) {
        wait.Say(QStringLiteral("没有任何符合查询条件的数据，请重新选择条件！"));
        return;
    }
    WriteYearCaption();
    SetTools(true, false, true, true, true);
    // Set only after a complete fill. An early return above keeps the former state, so the next
    // reload repeats the view that last succeeded.
    ViewState = QStringLiteral("1");
}

// In the detail view this reloads without asking, while in the ledger it asks for a new condition
// first. A cancelled dialog leaves the book as it is.
void TFrmAssistantCount::Query()
{
    if (ViewState == QLatin1String("1")) {
        tbDetailClick();
        return;
    }
    if (AsksCondition(BookCode.mid(1, 2))) {
        if (AskCondition())
            Refill();
        return;
    }
    HideTitleEditors();
    HideFormatBox();
}

void TFrmAssistantCount::tbQueryClick()
{
    if (BookCode.isEmpty()) {
        Say(QStringLiteral("请先选择您要查询的账簿种类，再执行“查询”！"));
        return;
    }
    Query();
}

void TFrmAssistantCount::DisMode_BoxChange()
{
    // A hidden box or a window without a book must not start a query.
    if (DisMode_Box->isVisible() && !BookCode.isEmpty())
        Query();
}

void TFrmAssistantCount::Xtype_EditButtonClick()
{
    if (BookCode.isEmpty()) {
        Say(QStringLiteral("请先选择您要查看的账簿！"));
        return;
    }
    TAccBaseArray chosen;
    // A cancelled or empty choice changes nothing, so the book and its fields stay in step.
    if (!SelectBasicInfo(u'Q', Xtype, u'0', QString(), QString(), QString(), 0, chosen, 0) || chosen.isEmpty())
        return;
    // Only the general id is set here. The reload runs CopyItemId, which passes it on to the field
    // of the item letter.
    Xtypeid = chosen.front().SelfID;
    AtypeSQL = QLatin1Char('\'') + Xtypeid + QLatin1Char('\'');
    Xtype_Edit->setText(chosen.front().LongName);
    ViewState == QLatin1String("1") ? tbDetailClick() : Refill();
}

void TFrmAssistantCount::Atype_EditButtonClick()
{
    if (BookCode.isEmpty()) {
        Say(QStringLiteral("请先选择您要查看的账簿！"));
        return;
    }
    // The choice is made among the accounts loaded by the last fill, and 0 again means that no row
    // was found.
    const int row = SelectAccount(*Atype_Grid);
    if (row == 0) {
        Say(QStringLiteral("没有找到对应的科目信息！"));
        return;
    }
    Atype_Edit->setText(Atype_Grid->Cells(alName, row));
    Atypeid = Atype_Grid->Cells(alSelfID, row);
    // The project class belongs to the account, so it has to change together with the id and come
    // from the same row.
    MtypeidDL = Atype_Grid->Cells(alProjectClassID, row);
    ViewState == QLatin1String("1") ? tbDetailClick() : Refill();
}

void TFrmAssistantCount::tbBillModeClick()
{
    if (BookCode.isEmpty()) {
        Say(QStringLiteral("请先选择您要查询的账簿种类，再调阅凭证！"));
        return;
    }
    const QString billId = MainGrid->LinkGrid()->Cells(1, MainGrid->Row()).trimmed();
    // Opening and total rows have no voucher behind them, and in the item and account ledger no
    // row leads to one.
    if (billId.isEmpty() || GridMode == QLatin1String("agmDepZhongNoQty")) {
        Say(QStringLiteral("请将光标移动到有发生的数据行上，再调阅凭证！"));
        return;
    }
    Services().Vouchers.OpenVoucherWindow(1000, StrToIntSafe(billId), u'D', u'I', u'N');
}

// Goes one level down: from a ledger of items or accounts to its detail, and from any other layout
// to the voucher.
void TFrmAssistantCount::MainGridDblClick()
{
    TfrmBaseQueryForm::MainGridDblClick();
    if (GridMode == QLatin1String("agmDepZhongNoQty"))
        tbDetailClick();
    else
        tbBillModeClick();
}

void TFrmAssistantCount::tbListClick()
{
    SetTitle(QStringLiteral("-总账"));
    // Set before the refill, so that even a fill that stops early leaves the window in the ledger
    // state.
    ViewState = QStringLiteral("0");
    Refill();
    // Repeated after the refill because a fill that returns early doesn't set the tools itself.
    SetTools(true, true, false, false, false);
}

void TFrmAssistantCount::tbExitClick()
{
    // From the detail view the button leads back to the ledger state; the window closes when
    // pressed outside it.
    if (ViewState != QLatin1String("1")) {
        close();
        return;
    }
    SetTitle(QStringLiteral("-总账"));
    ViewState = QStringLiteral("0");
    SetTools(true, true, false, false, false);
}

void TFrmAssistantCount::tbDraftClick()
{
    SelectBookSummaryOptions(GetCurrentUserID(), SummFlat);
    // The ledger isn't read again here; the new flags go out with its next query.
    if (ViewState == QLatin1String("1"))
        tbDetailClick();
}

// The order matters: InitBookWindow clears the book code, so it comes before OpenBook, and the
// window is shown first because OpenBook may put up a dialog or close it. The active window
// becomes the owner.
void OpenAuxiliaryBook(int module, const QString& bookCode)
{
    auto* window = new TFrmAssistantCount(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->ViewState = QStringLiteral("0");
    window->InitBookWindow();
    ShowAsChildWindow(window);
    window->OpenBook(bookCode);
}
