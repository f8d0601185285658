/*
 * Shows the voucher lines of a period range in an upper grid and the cash-flow lines of the
 * selected voucher in a lower one. Both loads go through the same dataset: a server call prepares
 * a result, opening the dataset fetches it, and the next load closes it first. The upper list is
 * held three times by grid row, as the visible cells, as the link grid's ids and flags, and as the
 * numbers in RowVouchers, and these must stay in step. Selecting a row refreshes the commands and
 * the lower grid. Allocating cash flow or opening a voucher reloads the list, while a lock change
 * only rewrites the selected row's link cells.
 */
#include "statements/MoneyStreamReady.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/FieldValue.h"
#include "platform/Fields.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/core/Conversions.h"
#include "statements/CashFlowServerCalls.h"
#include "statements/MoneyStreamFilter.h"

#include <memory>
#include <optional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The order is that of the captions set in LoadVouchers and of the texts in TPreparationGridTexts;
// a column added in one place has to be added in all three.
enum { colRowNo, colDate, colNumber, colAccount, colSummary, colDebit, colCredit };
// Columns of the upper grid's link grid, in the order TPreparationLinkTexts lists its texts. The
// constructor gives that grid five columns to match.
enum { linkVoucher, linkCashClass, linkDone, linkHolder, linkLock };
enum { col2RowNo, col2Code, col2Name, col2In, col2Out };

constexpr int kMinimumRows = 18;
constexpr int kMinimumLineRows = 6;
// Asked for in place of a voucher id to bring the lower grid to its empty state through the normal
// load. It is unrelated to the status -100 that the server calls return, though the number is the
// same.
constexpr int kNoVoucher = -100;
const QColor kDoneColour(0x80, 0x80, 0xC0);  // Shape2: blue $C0, green $80, red $80

// Freezes a window's painting for a scope, released on every path.
struct TFrozenPainting {
    explicit TFrozenPainting(QWidget* window) : Window(window) { Window->setUpdatesEnabled(false); }
    ~TFrozenPainting() { Window->setUpdatesEnabled(true); }
    QWidget* Window;
};

// For calls that throw. In the two loads a returned status of -1 ends the load without this
// message.
void ShowConnectionFailed()
{
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"),
                    QStringLiteral("myok"), QString(), QString());
}

// A money cell: rounded to the fen, zero left empty.
QString MoneyText(double amount)
{
    // The test is on the rounded text and not on the amount, so whatever rounds to "0" leaves the
    // cell empty, not just an exact zero.
    const QString text = RoundByKind(3, amount);
    return text == QLatin1String("0") ? QString() : text;
}

// The lines of the month's list, shared with the dataset that loaded them, each cell read as its
// field's text without the white space around it.
class TPreparationLines {
public:
    // The rows are kept as a member, an implicitly shared Qt list, so the grids can still read
    // them after LoadVouchers has closed the dataset.
    explicit TPreparationLines(const TClientDataSet& list) : Rows(list.Data().Rows)
    {
        // Positions are looked up once here, so that reading a cell later needs no search by name.
        // The result is used without a check, so the list must contain each of these fields.
        const auto field = [&list](const char* name) { return list.FieldByName(QString::fromLatin1(name))->Index(); };
        Voucher = field("dxvchcode");
        CashClass = field("acheck");
        Done = field("dxcashover");
        Holder = field("cashfloweid");
        Lock = field("cashflowlock");
        Date = field("date");
        Type = field("dxpzz");
        Number = field("dxcomment");
        AccountCode = field("ausercode");
        AccountName = field("aname");
        Summary = field("dxsummary");
        Debit = field("dadtotal");
        Credit = field("daltotal");
        // Has to come after the positions are set, because it reads the Voucher field of each row.
        NumberVouchers();
    }

    // The row counts from 0 over the loaded lines, whereas the grid shows the first line in its
    // row 1.
    QString Text(int row, int field) const { return FieldValueToString(Rows[row][field]).trimmed(); }
    // The voucher's number in the list on its first line, 0 on the lines after it.
    int Ordinal(int row) const { return Ordinals[size_t(row)]; }
    // Each line's voucher id, by line.
    const std::vector<int>& Vouchers() const { return VoucherIds; }
    bool IsDone(int row) const { return StrToIntSafe(Text(row, Done)) == 1; }

    int Voucher, CashClass, Done, Holder, Lock, Date, Type, Number, AccountCode, AccountName, Summary, Debit,
        Credit;

private:
    void NumberVouchers()
    {
        // Lines with the voucher ids 7, 7, 9 get the ordinals 1, 0, 2 and the ids 7, 7, 9. Only
        // neighbouring lines are compared, so the lines of a voucher must stand together; an id
        // that came back later would be numbered again.
        Ordinals.assign(size_t(Rows.size()), 0);
        VoucherIds.reserve(size_t(Rows.size()));
        int vouchers = 0;
        QString previous;
        for (int row = 0; row < Rows.size(); ++row) {
            QString voucher = Text(row, Voucher);
            VoucherIds.push_back(StrToIntSafe(voucher));
            // The test for row 0 gives the first line a number even if its id is empty and so
            // equals the initial empty text.
            if (row == 0 || voucher != previous)
                Ordinals[size_t(row)] = ++vouchers;
            previous = std::move(voucher);
        }
    }

    QList<QVector<QVariant>> Rows;
    std::vector<int> Ordinals;
    std::vector<int> VoucherIds;
};

// Feeds the visible grid one row at a time, on request. It shares the loaded lines with
// TPreparationLinkTexts, so both grids describe the same list without a second copy.
class TPreparationGridTexts : public TGridRowSource {
public:
    explicit TPreparationGridTexts(std::shared_ptr<const TPreparationLines> lines) : lines_(std::move(lines)) {}

    void RowTexts(int row, std::vector<QString>& texts) const override
    {
        const TPreparationLines& l = *lines_;
        texts.resize(colCredit + 1);
        // An ordinal of 0 marks a further line of the same voucher; number, date and voucher
        // number are then not written, which makes the voucher read as one block.
        if (const int ordinal = l.Ordinal(row)) {
            texts[colRowNo] = QString::number(ordinal);
            texts[colDate] = l.Text(row, l.Date);
            // The number passes through an integer, which drops leading zeros: type "A" with
            // number "0012" gives "A-12".
            texts[colNumber] = l.Text(row, l.Type) + "-" + QString::number(StrToIntSafe(l.Text(row, l.Number)));
        }
        // The separator is there even when code and name are both blank, so this cell has text on
        // every loaded line. RowHasAccount relies on that to tell lines from padding rows.
        texts[colAccount] = l.Text(row, l.AccountCode) + QChar(23) + l.Text(row, l.AccountName);
        texts[colSummary] = l.Text(row, l.Summary);
        texts[colDebit] = MoneyText(StrToFloatSafe(3, l.Text(row, l.Debit)));
        texts[colCredit] = MoneyText(StrToFloatSafe(3, l.Text(row, l.Credit)));
    }
    // The flag is read from the loaded lines, not from the link grid's cells, so a new value in
    // linkDone colours the upper list only after a reload. The text colour is left unset.
    void RowColours(int row, std::optional<QColor>& background, std::optional<QColor>&) const override
    {
        if (lines_->IsDone(row))
            background = kDoneColour;
    }

private:
    std::shared_ptr<const TPreparationLines> lines_;
};

class TPreparationLinkTexts : public TGridRowSource {
public:
    explicit TPreparationLinkTexts(std::shared_ptr<const TPreparationLines> lines) : lines_(std::move(lines)) {}

    void RowTexts(int row, std::vector<QString>& texts) const override
    {
        const TPreparationLines& l = *lines_;
        texts = {l.Text(row, l.Voucher), l.Text(row, l.CashClass), l.Text(row, l.Done), l.Text(row, l.Holder),
                 l.Text(row, l.Lock)};
    }

private:
    std::shared_ptr<const TPreparationLines> lines_;
};

// Also sets the column count to the number of captions and returns each column to its own
// position, which undoes an earlier rearrangement before a stored layout is applied.
void SetCaptions(TStringExGrid* grid, const QStringList& captions)
{
    grid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        grid->GridCols()->Items(c)->ColIndex = c;
        grid->GridCols()->Items(c)->SetCaption(captions[c]);
    }
}

QLabel* Legend(TWindowBuilder<TMoneyStreamReady>& b, QWidget* parent, const char* name, const QColor& colour,
               QHBoxLayout* row)
{
    QLabel* shape = b.Add<QLabel>(parent, name, QString(), row);
    shape->setFixedSize(24, 14);
    // Without this a label does not paint its background, and the palette colour set below would
    // not show.
    shape->setAutoFillBackground(true);
    shape->setFrameShape(QFrame::Box);
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, colour);
    shape->setPalette(palette);
    return shape;
}

}  // namespace

// Adds the legend, the lower grid, the commands and the dataset to what the base form supplies. No
// list is loaded here; that waits for OpenPreparation. UpdateCommands comes last because it needs
// both the link grid and the actions.
TMoneyStreamReady::TMoneyStreamReady(QWidget* owner, bool mdiChild) : TfrmBaseQueryForm(owner, mdiChild)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("MoneyStreamReady"));
    setWindowTitle(QStringLiteral("现金流量数据准备"));
    lblCaption->setText(QStringLiteral("现金流量数据准备"));

    // The legend and the range beside the caption.
    auto* title = static_cast<QHBoxLayout*>(pnlTitle->layout());
    // The place directly after the caption, found by search so that it holds wherever the base
    // form puts the caption.
    int at = title->indexOf(lblCaption) + 1;
    auto* legend = new QWidget(pnlTitle);
    title->insertWidget(at, legend);
    QHBoxLayout* row = b.Row(legend, QMargins(), 6);
    Shape1 = Legend(b, legend, "Shape1", Qt::white, row);
    lblUndone = b.Add<QLabel>(legend, "lblUndone", QStringLiteral("未处理完凭证"), row);
    Shape2 = Legend(b, legend, "Shape2", kDoneColour, row);
    lblDone = b.Add<QLabel>(legend, "lblDone", QStringLiteral("已处理完凭证"), row);
    Shape3 = Legend(b, legend, "Shape3", Qt::yellow, row);
    lblLocked = b.Add<QLabel>(legend, "lblLocked", QStringLiteral("被锁定的凭证"), row);
    // The list colours done vouchers only. A lock shows as the checked state of tbEdit, so this
    // legend entry has no rows to explain.
    Shape3->hide();
    lblLocked->hide();
    lblYear = b.Add<QLabel>(legend, "lblYear", QString(), row);
    lblPeriod = b.Add<QLabel>(legend, "lblPeriod", QString(), row);

    // The voucher lines above the selected voucher's cash-flow lines.
    Splitter1 = new QSplitter(Qt::Vertical, SplitterTree);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // The position must be read while MainGrid is still in SplitterTree. Once the next line has
    // moved it into Splitter1, indexOf would return -1 and the new splitter would lose the grid's
    // place.
    SplitterTree->insertWidget(SplitterTree->indexOf(MainGrid), Splitter1);
    Splitter1->addWidget(MainGrid);
    MainGrid2 = b.Add<TStringExGrid>(Splitter1, "MainGrid2");
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 1);
    // Stays hidden: it is the carrier that tbPriceClick hands first to the allocation dialog and
    // then to the call that stores the allocation.
    MoneyStreamGrid = b.Add<TStringExGrid>(this, "MoneyStreamGrid");
    MoneyStreamGrid->SetCreateLinkGrid(true);
    MoneyStreamGrid->hide();
    for (TStringExGrid* grid : {MainGrid, MainGrid2}) {
        grid->SetReadOnly(true);
        grid->SetCreateLinkGrid(true);
        grid->SetOptions(grid->Options() | goRowSelect);
    }
    // One column for each link value, so that the row source and the SetCells calls on linkHolder,
    // linkLock and linkDone have a cell to fill.
    MainGrid->LinkGrid()->SetColCount(5);
    for (int c = 0; c < 5; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    MainGrid2->LinkGrid()->SetColCount(1);
    MainGrid2->LinkGrid()->GridCols()->Items(0)->ColIndex = 0;
    MainGrid->OnSelectCell = [this](QObject*, int, int row, bool&) { MainGridSelectCell(row); };
    // Return in the lower grid acts like the cash-flow command, but only while that command is
    // enabled. The key is set to 0 in either case, so it counts as used even when nothing was
    // started.
    MainGrid2->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (tbPrice->isEnabled())
                tbPriceClick();
            key = 0;
        } else if (key == Qt::Key_Escape) {
            close();
            key = 0;
        }
    };

    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbPrice = ToolItem(QStringLiteral("tbPrice"));
    tbBillMode = ToolItem(QStringLiteral("tbBillMode"));
    tbQuery = ToolItem(QStringLiteral("tbQuery"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbEdit->setText(QStringLiteral("锁定/解锁"));
    tbPrice->setText(QStringLiteral("现金流量"));
    tbBillMode->setText(QStringLiteral("凭证"));
    tbQuery->setText(QStringLiteral("查询"));
    tbExit->setText(QStringLiteral("退出"));
    tbEdit->setCheckable(true);
    for (QAction* item : {tbEdit, tbPrice, tbBillMode, tbQuery, tbExit})
        item->setVisible(true);
    // tbEdit gets no connection here; its handler overrides the base form's tbEditClick.
    connect(tbPrice, &QAction::triggered, this, &TMoneyStreamReady::tbPriceClick);
    connect(tbBillMode, &QAction::triggered, this, &TMoneyStreamReady::tbBillModeClick);
    connect(tbQuery, &QAction::triggered, this, &TMoneyStreamReady::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);

    MoneySRDataSet = new TClientDataSet(this);
    MoneySRDataSet->setObjectName(QStringLiteral("MoneySRDataSet"));
    MoneySRDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    MoneySRDataSet->SetRemoteServer(DataModule1->ComConnect);
    resize(900, 600);
    FormCreate();
    UpdateCommands(0);
}

void TMoneyStreamReady::SetTitle()
{
    lblYear->setText(QStringLiteral("会计年度：") + Year + QStringLiteral("年"));
    lblPeriod->setText(QStringLiteral("会计期间：") + FirstMonth + QStringLiteral("至") + LastMonth);
}

// If the period choice is refused, nothing is loaded and the title stays unset. The inner block
// ends the busy cursor before the window is shown.
void TMoneyStreamReady::OpenPreparation()
{
    if (!SelectMoneyStreamPeriods(StartDate, EndDate, Year, FirstMonth, LastMonth, IncludeDone))
        return;
    {
        TBusyCursor busy;
        // Stands for no selection yet, so that the first selected voucher is not skipped by the
        // same-voucher test in MainGridSelectCell.
        CurrentVoucherID = -1;
        LoadVouchers();
    }
    SetTitle();
    show();
}

// Lines of the vouchers 7, 7, 9 make RowVouchers {0, 7, 7, 9}: row 3 gives 9, while the caption
// row and the padding from row 4 on give 0.
int TMoneyStreamReady::VoucherOfRow(int row) const
{
    return row >= 0 && row < int(RowVouchers.size()) ? RowVouchers[size_t(row)] : 0;
}

bool TMoneyStreamReady::RowHasAccount(int row) const
{
    return !MainGrid->Cells(colAccount, row).isEmpty();
}

// Empties both grids, asks the server for the range, hands the lines to the grids as row sources
// and then loads the first voucher's cash flow. A status of -1 or an exception ends it early with
// the list left empty.
void TMoneyStreamReady::LoadVouchers()
{
    TFrozenPainting frozen(this);
    MainGrid->SetDrawZebra(false);
    SetCaptions(MainGrid, {"序号", "凭证日期", "凭证号", "会计科目", "摘要", "借方", "贷方"});
    for (int c : {colDebit, colCredit}) {
        MainGrid->GridCols()->Items(c)->SetControlType(ctCurrency);
        MainGrid->GridCols()->Items(c)->Alignment = taRightJustify;
    }
    // Columns without a stored layout are fitted to their captions, as on the first query, not
    // to the lines of the list asked for before.
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    // Cleared with the rows it describes, so that rows and ids agree even if the load stops
    // further down.
    RowVouchers.clear();
    MainGrid->LoadColSetup(QString());
    // Pending events run here, before the blocking server calls. They find an empty list and no
    // voucher ids, not rows about to be replaced.
    QApplication::processEvents();
    // Uses the same dataset as the list, so it must be finished before the list is requested;
    // otherwise it would take the place of the list's result.
    LoadVoucherCashFlow(kNoVoucher);
    int status = 0;
    try {
        MoneySRDataSet->Close();
        MoneySRDataSet->Params().Clear();
        status = CashFlowServer::GetCashFlowVouchers(*DataModule1->GetServer(), StartDate, EndDate, IncludeDone);
        if (status != -1)
            MoneySRDataSet->Open();
    } catch (const std::exception&) {
        ShowConnectionFailed();
        return;
    }
    if (status == -1)
        return;
    // This status is not a failure. Both grids are emptied and the code goes on to the record
    // count.
    if (status == -100) {
        MainGrid->ClearRows();
        MainGrid->LinkGrid()->ClearRows();
        MainGrid2->ClearRows();
        MainGrid2->LinkGrid()->ClearRows();
        RowVouchers.clear();
    }
    const int lines = MoneySRDataSet->RecordCount();
    if (lines == 0) {
        MainGrid->SetRowCount(kMinimumRows);
        RowVouchers.resize(std::min(RowVouchers.size(), size_t(kMinimumRows)));
        UpdateCommands(MainGrid->Row());
        return;
    }
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    // Two rows more than the lines: the caption row and one empty row at the end. 30 lines give 32
    // rows, 3 lines give the minimum of 18.
    MainGrid->SetRowCount(std::max(kMinimumRows, lines + 2));
    // The grids take each line's texts when they first need them: a month has tens of thousands.
    const auto listed = std::make_shared<const TPreparationLines>(*MoneySRDataSet);
    MainGrid->SetRowSource(std::make_shared<TPreparationGridTexts>(listed), 1, lines);
    MainGrid->LinkGrid()->SetRowSource(std::make_shared<TPreparationLinkTexts>(listed), 1, lines);
    // One 0 for the caption row, so that the grid row can be used directly as the index.
    RowVouchers.assign(1, 0);
    RowVouchers.insert(RowVouchers.end(), listed->Vouchers().begin(), listed->Vouchers().end());
    MoneySRDataSet->Close();
    const int first = VoucherOfRow(1);
    LoadVoucherCashFlow(first);
    // Needs the row sources in place, because the sum is taken from the cells of MainGrid and its
    // link grid.
    CashNet = VoucherCashNet(first);
    UpdateCommands(MainGrid->Row());
}

// Fills the lower grid for one voucher, or empties it for kNoVoucher. It neither reads nor sets
// CurrentVoucherID; the callers keep that.
void TMoneyStreamReady::LoadVoucherCashFlow(int voucherId)
{
    TFrozenPainting frozen(this);
    SetCaptions(MainGrid2, {"序号", "现金流量代码", "现金流量名称", "流入", "流出"});
    for (int c : {col2In, col2Out})
        MainGrid2->GridCols()->Items(c)->Alignment = taRightJustify;
    int status = 0;
    try {
        MoneySRDataSet->Close();
        MoneySRDataSet->Params().Clear();
        status = CashFlowServer::GetVoucherCashFlow(*DataModule1->GetServer(), voucherId);
        if (status != -1)
            MoneySRDataSet->Open();
    } catch (const std::exception&) {
        ShowConnectionFailed();
        return;
    }
    if (status == -1)
        return;
    if (status == -100) {
        MainGrid2->ClearRows();
        MainGrid2->LinkGrid()->ClearRows();
    }
    const int items = MoneySRDataSet->RecordCount();
    if (items == 0) {
        MainGrid2->SetRowCount(kMinimumLineRows);
        return;
    }
    MainGrid2->ClearRows();
    MainGrid2->LinkGrid()->ClearRows();
    // One row more than the items, for the captions: 8 items give 9 rows, 3 items give 6.
    MainGrid2->SetRowCount(std::max(kMinimumLineRows, items + 1));
    // The lines of a done voucher in the colour of the done legend.
    bool done = false;
    // The done flag is not part of this result but comes from the upper list's link grid, so the
    // list must be loaded, or its linkDone cells set, before this runs. The search stops at the
    // first done line of the voucher.
    for (int r = 1; r < MainGrid->RowCount() && !done; ++r)
        done = VoucherOfRow(r) == voucherId && StrToIntSafe(MainGrid->LinkGrid()->Cells(linkDone, r)) == 1;
    int row = 0;
    for (MoneySRDataSet->First(); !MoneySRDataSet->Eof(); MoneySRDataSet->Next()) {
        const auto text = [this](const char* field) {
            return MoneySRDataSet->FieldByName(QString::fromLatin1(field))->AsString().trimmed();
        };
        ++row;
        MainGrid2->LinkGrid()->SetCells(0, row, text("msdid"));
        MainGrid2->SetCells(col2RowNo, row, QString::number(row));
        MainGrid2->SetCells(col2Code, row, text("mstusercode"));
        MainGrid2->SetCells(col2Name, row, text("mstname"));
        MainGrid2->SetCells(col2In, row, MoneyText(StrToFloatSafe(3, text("input"))));
        MainGrid2->SetCells(col2Out, row, MoneyText(StrToFloatSafe(3, text("output"))));
        // A line without a cash-flow code has nothing allotted to it and keeps the normal colour,
        // even in a done voucher.
        if (done && !text("mstusercode").isEmpty())
            MainGrid2->SetRowColor(row, kDoneColour);
    }
    MoneySRDataSet->Close();
}

// Adds one amount column over the voucher's lines whose cash class is "1". It reads the cells as
// shown, so the sum is made of rounded amounts.
double TMoneyStreamReady::VoucherCash(int voucherId, int column) const
{
    double total = 0;
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        if (VoucherOfRow(row) == voucherId && MainGrid->LinkGrid()->Cells(linkCashClass, row) == QLatin1String("1"))
            total += StrToFloatSafe(3, MainGrid->Cells(column, row));
    return total;
}

double TMoneyStreamReady::VoucherCashDebit(int voucherId) const { return VoucherCash(voucherId, colDebit); }
double TMoneyStreamReady::VoucherCashCredit(int voucherId) const { return VoucherCash(voucherId, colCredit); }
// Positive when more cash is debited than credited. Cash lines with debit 100 and credit 30,
// beside a debit of 40 of another class, give 100 - 30 = 70.
double TMoneyStreamReady::VoucherCashNet(int voucherId) const
{
    return VoucherCashDebit(voucherId) - VoucherCashCredit(voucherId);
}

// A row held by another operator disables both commands, whether its lock is set or not. With no
// holder, or the current user as holder, the lock can be switched, and cash flow can be allotted
// only while it is off.
void TMoneyStreamReady::UpdateCommands(int row)
{
    const QString holder = MainGrid->LinkGrid()->Cells(linkHolder, row).trimmed();
    tbEdit->setEnabled(holder.isEmpty() || holder == GetCurrentUserID());
    tbEdit->setChecked(StrToIntSafe(MainGrid->LinkGrid()->Cells(linkLock, row)) > 0);
    tbPrice->setEnabled(tbEdit->isEnabled() && !tbEdit->isChecked());
}

// Works with the row passed by the event. The commands are refreshed first, so they are right on
// the paths that return early as well.
void TMoneyStreamReady::MainGridSelectCell(int row)
{
    UpdateCommands(row);
    if (!RowHasAccount(row)) {
        // Forgets the last voucher, so that going back to it from an empty row loads its lines
        // again.
        CurrentVoucherID = 0;
        LoadVoucherCashFlow(kNoVoucher);
        return;
    }
    const int voucher = VoucherOfRow(row);
    // Moving between lines of one voucher costs no server call.
    if (voucher == CurrentVoucherID)
        return;
    CurrentVoucherID = voucher;
    LoadVoucherCashFlow(voucher);
    CashNet = VoucherCashNet(voucher);
}

// LoadVouchers leaves the first voucher's lines in the lower grid, so the last call is needed to
// show the wanted voucher again.
void TMoneyStreamReady::ShowVoucherCashFlowAndReload(int voucherId)
{
    LoadVoucherCashFlow(voucherId);
    LoadVouchers();
    LoadVoucherCashFlow(voucherId);
}

// Allots the voucher's cash and stores the result, then reloads. The grid is hidden meanwhile, and
// both the normal path and the catch block must show it again.
void TMoneyStreamReady::tbPriceClick()
{
    const int row = MainGrid->Row();
    if (tbEdit->isChecked() || !RowHasAccount(row))
        return;
    const int voucher = VoucherOfRow(row);
    CashNet = VoucherCashNet(voucher);
    int storeMode = 0;
    if (!Services().Vouchers.AllocateVoucherCashFlow(voucher, storeMode, MoneyStreamGrid, CashNet,
                                                     VoucherCashDebit(voucher), VoucherCashCredit(voucher)))
        return;
    Services().Vouchers.StoreVoucherCashFlow(voucher, storeMode, MoneyStreamGrid);
    MainGrid->hide();
    try {
        MainGrid->SetRow(row);
        CashNet = VoucherCashNet(voucher);
        // The flag is set on each line of the voucher before the reload, because the first
        // lower-grid load takes its colour from these cells.
        for (int r = 1; r < MainGrid->RowCount(); ++r)
            if (VoucherOfRow(r) == voucher)
                MainGrid->LinkGrid()->SetCells(linkDone, r, storeMode == 1 ? "1" : "0");
        ShowVoucherCashFlowAndReload(voucher);
    } catch (...) {
        MainGrid->show();
        MainGrid->setFocus();
        throw;
    }
    MainGrid->show();
    // The reloaded list can be shorter: row 40 becomes row 17 when only the minimum of 18 rows is
    // left.
    MainGrid->SetRow(std::min(row, MainGrid->RowCount() - 1));
    MainGrid->setFocus();
}

void TMoneyStreamReady::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    const int voucher = VoucherOfRow(row);
    const bool wasLocked = StrToIntSafe(MainGrid->LinkGrid()->Cells(linkLock, row)) > 0;
    // A click has already toggled the checkable action. It is put back to the state in the link
    // grid, and so stays right if the server refuses or the call fails.
    tbEdit->setChecked(wasLocked);
    if (voucher <= 0)
        return;
    const int requested = wasLocked ? 0 : 1;
    int status = 0;
    try {
        status = CashFlowServer::LockVoucherCashFlow(*DataModule1->GetServer(), voucher, GetCurrentUserID(), requested);
    } catch (const std::exception&) {
        ShowConnectionFailed();
        return;
    }
    // Both values count as success. The current user becomes the holder after unlocking as well as
    // after locking.
    if (status == 0 || status == 1) {
        MainGrid->LinkGrid()->SetCells(linkHolder, row, GetCurrentUserID());
        MainGrid->LinkGrid()->SetCells(linkLock, row, QString::number(requested));
        tbEdit->setChecked(requested == 1);
        tbPrice->setEnabled(tbEdit->isEnabled() && !tbEdit->isChecked());
        return;
    }
    switch (status) {
    case -100:
        ShowSystemMessageBox(QStringLiteral("该凭证已经被其他用户锁定，不能再次锁定。"), QStringLiteral("警告"), MB_OK, MB_ICONWARNING);
        break;
    case -101:
        ShowSystemMessageBox(QStringLiteral("该凭证已经被其他用户锁定，锁定失败。"), QStringLiteral("警告"), MB_OK, MB_ICONWARNING);
        break;
    case -102:
        ShowSystemMessageBox(QStringLiteral("该凭证已经锁定，不用再次锁定。"), QStringLiteral("提示"), MB_OK, MB_ICONINFORMATION);
        break;
    default:
        ShowSystemMessageBox(QStringLiteral("锁定失败，错误号：%1。").arg(status), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
        break;
    }
}

// Asks only that the row has a voucher line; lock and holder do not matter here, unlike for the
// allocation.
void TMoneyStreamReady::tbBillModeClick()
{
    const int row = MainGrid->Row();
    if (!RowHasAccount(row))
        return;
    const int voucher = VoucherOfRow(row);
    Services().Vouchers.OpenVoucherWindow(1000, voucher, u'D', u'I', u'N');
    ShowVoucherCashFlowAndReload(voucher);
}

// If the period choice is refused, the present list and title stay.
void TMoneyStreamReady::tbQueryClick()
{
    if (!SelectMoneyStreamPeriods(StartDate, EndDate, Year, FirstMonth, LastMonth, IncludeDone))
        return;
    {
        TBusyCursor busy;
        LoadVouchers();
        // Matches the lower grid, which LoadVouchers has just filled for the voucher of row 1.
        MainGrid->SetRow(1);
    }
    SetTitle();
}

// Goes through the enabled state of tbPrice, so a double click cannot start what the command
// itself would refuse.
void TMoneyStreamReady::MainGridDblClick()
{
    if (tbPrice->isEnabled())
        tbPriceClick();
}

// The window is placed as a child window before OpenPreparation asks for the periods.
void ShowMoneyStreamReady(int module)
{
    auto* window = new TMoneyStreamReady(QApplication::activeWindow(), true);
    window->ModuleNumber = module;
    ShowAsChildWindow(window);
    window->OpenPreparation();
}
