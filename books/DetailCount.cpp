/*
 * Shows one account's detail ledger in a grid that is filled while the entries are still arriving.
 * A confirmed condition yields a list of accounts and a current record; FillDetailLedger then
 * reads the opening figures, feeds entry packets into a TDetailLedger and points the grid at it.
 * The grid holds no texts of its own: row sources share the ledger and make cells on demand. The
 * display format decides both the ledger's calculation and the grid's columns, so the columns must
 * be set up before a ledger is shown.
 */
#include "books/DetailCount.h"

#include "books/AccountSummary.h"
#include "books/BookColumns.h"
#include "books/DetailCountQuery.h"
#include "books/SelectAccountAtype.h"
#include "books/core/DetailLedgerRows.h"
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/FieldValue.h"
#include "platform/calls/BookCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/RecordLookups.h"
#include "shell/Services.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>


namespace {

constexpr int kForeignCurrencySwitch = 88;
// These tables hold the value columns of the three display formats, and SetupColumns chooses among
// them. TDetailLedgerTexts later finds each ledger column by the grid's column name, so check
// LedgerColumnOf when changing a caption.
const std::vector<TBookColumn> kAmountColumns = {
    {"借方", "借方|金额", true, false}, {"贷方", "贷方|金额", true, false},
    {"方;向", nullptr, false, false}, {"余额", "余额|金额", true, false}};
const std::vector<TBookColumn> kQuantityColumns = {
    {"单价", nullptr, false, false},      {"借方|数量", nullptr, false, true},
    {"借方|金额", nullptr, true, true},   {"贷方|数量", nullptr, false, true},
    {"贷方|金额", nullptr, true, true},   {"方;向", nullptr, false, false},
    {"余额|数量", nullptr, false, true},  {"余额|单价", nullptr, false, true},
    {"余额|金额", nullptr, true, true}};
const std::vector<TBookColumn> kForeignColumns = {
    {"借方|外币", nullptr, false, true}, {"借方|金额", nullptr, true, true},
    {"贷方|外币", nullptr, false, true}, {"贷方|金额", nullptr, true, true},
    {"方;向", nullptr, false, false},    {"余额|外币", nullptr, false, true},
    {"余额|金额", nullptr, true, true}};

// The texts must equal the items added by FillDisplayFormats. Anything else, including the empty
// text of an unfilled box, falls back to the plain amount format.
TLedgerFormat FormatOf(const QString& text)
{
    if (text == QStringLiteral("数量金额式"))
        return TLedgerFormat::QuantityAmount;
    if (text == QStringLiteral("外币金额式"))
        return TLedgerFormat::ForeignAmount;
    return TLedgerFormat::Amount;
}

// A number of an entry row, as the ledger reads it (to four places); a zero, the most common
// value of every figure but one, costs no conversion.
double Number(const QVariant& value)
{
    // The type is tested first, so a null or a text does not pass for a numeric zero here and goes
    // through the conversion below.
    if (value.typeId() == QMetaType::Double && value.toDouble() == 0)
        return 0;
    return StrToFloatSafe(1, FieldValueToString(value));
}

// A whole number of an entry row; one sent as a number is read as it is.
int Integer(const QVariant& value)
{
    return value.typeId() == QMetaType::Int ? value.toInt() : StrToIntSafe(FieldValueToString(value));
}

// The place of a field of the entry rows.
int FieldIndex(const QList<TFieldDef>& fields, const char* name)
{
    // Case is ignored, so "DATE" also finds a field named "Date", and the first match wins. A
    // missing field throws instead of returning -1, which would otherwise be used as a row index.
    for (int index = 0; index < int(fields.size()); ++index)
        if (fields[index].Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return index;
    throw EDatabaseError(std::string("The entry rows have no field ") + name);
}

// The entry rows of a packet of mode "D" into the ledger: each field is found once, then read by
// its place.
void AddEntries(const TDataPacket& packet, TDetailLedger& ledger)
{
    // The places are looked up anew for each packet, before its rows, so a packet lacking one of
    // these fields fails before any of its entries reach the ledger.
    const auto at = [&packet](const char* name) { return FieldIndex(packet.Fields, name); };
    const int period = at("PERIOD"), date = at("DATE"), abolish = at("Abolish"), number = at("comment"),
              summary = at("summary"), accountName = at("AccountName"), debit = at("debittotal"),
              debitQty = at("debitqty"), debitForeign = at("wdebittotal"), credit = at("lendtotal"),
              creditQty = at("lendqty"), creditForeign = at("wlendtotal"), billId = at("BillID");
    for (const QVector<QVariant>& row : packet.Rows) {
        TLedgerEntry entry;
        entry.Period = Integer(row[period]);
        entry.Date = FieldValueToString(row[date]);
        // Trimming lets a padded "T" count as well. The flag ends up in RowColours, which draws
        // such a row in red.
        entry.Red = FieldValueToString(row[abolish]).trimmed() == QLatin1String("T");
        entry.Number = FieldValueToString(row[number]);
        entry.Summary = FieldValueToString(row[summary]);
        entry.AccountName = FieldValueToString(row[accountName]);
        entry.Debit = Number(row[debit]);
        entry.DebitQty = Number(row[debitQty]);
        entry.DebitForeign = Number(row[debitForeign]);
        entry.Credit = Number(row[credit]);
        entry.CreditQty = Number(row[creditQty]);
        entry.CreditForeign = Number(row[creditForeign]);
        entry.BillID = FieldValueToString(row[billId]);
        ledger.Add(std::move(entry));
    }
}

// The ledger's rows as the grid takes them: a row's texts are made when it is first drawn (or
// read), in the columns of the grid's format, with its colours.
class TDetailLedgerTexts : public TGridRowSource {
public:
    TDetailLedgerTexts(std::shared_ptr<const TDetailLedger> ledger, const TStringExGrid& grid)
        : Ledger(std::move(ledger))
    {
        // The list is indexed by the column's logical index, not by its position on screen, and
        // gaps are filled with None. Columns with logical indexes 0 and 2 give three places, the
        // middle one None. The mapping is taken once, so a changed column layout needs a new
        // source.
        for (int position = 0; position < grid.ColCount(); ++position) {
            const TGridCol* column = grid.GridCols()->Items(position);
            if (column->ColIndex < 0)
                continue;
            if (size_t(column->ColIndex) >= Columns.size())
                Columns.resize(size_t(column->ColIndex) + 1, TLedgerColumn::None);
            Columns[size_t(column->ColIndex)] = LedgerColumnOf(column->ColName);
        }
    }

    void RowTexts(int row, std::vector<QString>& texts) const override
    {
        texts.resize(Columns.size());
        // The row counts from 0 within the ledger, although the source is attached from grid row
        // 1, below the heading.
        for (size_t index = 0; index < Columns.size(); ++index)
            texts[index] = Ledger->Cell(row, Columns[index]);
    }

    void RowColours(int row, std::optional<QColor>& background, std::optional<QColor>& text) const override
    {
        // The second argument marks the ledger's last row: with 40 rows it is true for row 39. The
        // row count is asked for at drawing time, so the mark moves down as packets are added.
        background = BookRowBackground(Ledger->Kind(row), row + 1 == Ledger->RowCount());
        if (Ledger->Red(row))
            text = QColor(Qt::red);
    }

private:
    std::shared_ptr<const TDetailLedger> Ledger;
    std::vector<TLedgerColumn> Columns;  // by logical column
};

// The linked grid's column 1: the voucher of each entry row.
class TDetailLedgerVouchers : public TGridRowSource {
public:
    explicit TDetailLedgerVouchers(std::shared_ptr<const TDetailLedger> ledger) : Ledger(std::move(ledger)) {}
    void RowTexts(int row, std::vector<QString>& texts) const override
    {
        // Two texts are needed to reach column 1; column 0 stays empty.
        texts.assign(2, QString());
        texts[1] = Ledger->BillID(row);
    }

private:
    std::shared_ptr<const TDetailLedger> Ledger;
};

// AAAABEM: the account's balances on the day before the first period and the year before it.
TLedgerOpening ReadOpening(const TEveryRecord& condition)
{
    QString start, end;
    Services().Setup.GetPeriodDates(condition.StartPeriod, start, end);
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, BookCalls::OpeningFigures.Code);
    TParams& params = dataSet->Params();
    // A blank department counts as all departments, as does the one code compared here. This
    // choice and condition.Accounte together pick one of four source names for the procedure.
    const bool allDepartments = condition.DepartmentId.trimmed().isEmpty()
                                || condition.DepartmentId.trimmed() == QLatin1String("00000");
    const char* source = allDepartments ? (condition.Accounte ? "AAAAAGE" : "AccAccountInfo_A")
                                        : (condition.Accounte ? "AccAccountInfo_D" : "AccAccountInfo_DA");
    params.ParamByName("@prm_select")->SetValue(QString::fromLatin1(source));
    params.ParamByName("@prm_atypeid")->SetValue(condition.SAtypeId);
    // The balance is wanted as it stood before the range, hence the day before its start: a range
    // beginning on 1 March asks for the last day of February.
    params.ParamByName("@prm_enddate")->SetValue(PrevDayText(start));
    dataSet->Execute();
    // The figures come back as output parameters, so they can be read only after Execute.
    auto out = [&](const char* name) { return params.ParamByName(QString::fromLatin1(name))->Value().toDouble(); };
    TLedgerOpening opening;
    opening.Quantity = out("@prm_qicqty");
    opening.Balance = out("@prm_qicyue");
    opening.DebitQty = out("@prm_ljdebitqty");
    opening.Debit = out("@prm_ljdebit");
    opening.CreditQty = out("@prm_ljlendqty");
    opening.Credit = out("@prm_ljlend");
    opening.ForeignBalance = out("@prm_wqicyue");
    opening.DebitForeign = out("@prm_wljdebit");
    opening.CreditForeign = out("@prm_wljlend");
    return opening;
}

QString MonthText(int period)
{
    return ZeroPad2(period);
}

}  // namespace

TFrmDetailCount::TFrmDetailCount(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    TWindowBuilder<TFrmDetailCount> b(this);
    b.Window("FrmDetailCount", QStringLiteral("明细分类账簿"));
    lblCaption->setText(QStringLiteral("明细分类账簿"));
    b.Add<QLabel>(pnlTitle, "lblDisMode", QStringLiteral("显示方式："), {8, 40, 64, 20});
    // Choosing another format runs tbRefreshClick, which rebuilds the columns and reads the ledger
    // again.
    DisMode_Box = b.Add<QComboBox>(pnlTitle, "DisMode_Box", QString(), {72, 38, 110, 22},
                                   &TFrmDetailCount::tbRefreshClick);
    b.Add<QLabel>(pnlTitle, "lblMonth", QStringLiteral("月份："), {196, 40, 40, 20});
    Edit_Month = b.Add<QLabel>(pnlTitle, "Edit_Month", QString(), {236, 40, 220, 20});
    b.Add<QLabel>(pnlTitle, "lblAtype", QStringLiteral("会计科目："), {460, 40, 64, 20});
    Atype_Edit = b.Add<TExEdit>(pnlTitle, "Atype_Edit", QString(), {524, 38, 200, 22});
    Atype_Edit->setReadOnly(true);
    Atype_Edit->Button()->SetVisible(true);
    Atype_Edit->OnButtonClick = [this](QObject*) { Atype_EditButtonClick(); };
    connect(Atype_Edit, &QLineEdit::returnPressed, this, &TFrmDetailCount::Atype_EditButtonClick);
    b.Add<QLabel>(pnlTitle, "lblAccPath", QStringLiteral("路径："), {732, 40, 40, 20});
    Edit_AccPath = b.Add<QLabel>(pnlTitle, "Edit_AccPath", QString(), {772, 40, 300, 20});
    MakeSecondTitleRow(*pnlTitle);

    tbUpSub = b.Add<QAction>(TBToolbar1, "tbUpSub", QStringLiteral("上一科目"));
    tbDownSub = b.Add<QAction>(TBToolbar1, "tbDownSub", QStringLiteral("下一科目"));
    // The second insertion goes in front of the first, so the bar begins with the previous
    // account, then the next account, then the action that used to be first.
    TBToolbar1->insertAction(TBToolbar1->actions().value(0), tbDownSub);
    TBToolbar1->insertAction(tbDownSub, tbUpSub);
    tbBillMode = ToolItem(QStringLiteral("tbBillMode"));
    tbBillMode->setText(QStringLiteral("凭证"));
    tbJob = ToolItem(QStringLiteral("tbJob"));
    tbJob->setText(QStringLiteral("摘要"));
    tbDetail = ToolItem(QStringLiteral("tbDetail"));
    tbDetail->setText(QStringLiteral("报表"));
    tbQuery = ToolItem(QStringLiteral("tbQuery"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    // tbJob is left out of this list because SetVoucherAndSummary decides whether it is visible.
    for (QAction* item : {tbBillMode, tbDetail, tbQuery, ToolItem(QStringLiteral("tbRefresh")), tbExit})
        item->setVisible(true);
    tbUpSub->setEnabled(false);
    tbDownSub->setEnabled(false);
    connect(tbBillMode, &QAction::triggered, this, &TFrmDetailCount::tbBillModeClick);
    connect(tbQuery, &QAction::triggered, this, &TFrmDetailCount::tbQueryClick);
    connect(tbJob, &QAction::triggered, this, &TFrmDetailCount::tbJobClick);
    connect(tbUpSub, &QAction::triggered, this, &TFrmDetailCount::tbUpSubClick);
    connect(tbDownSub, &QAction::triggered, this, &TFrmDetailCount::tbDownSubClick);
    connect(tbDetail, &QAction::triggered, this, [] { Services().Books.OpenBookPrint(u'D'); });
    connect(tbExit, &QAction::triggered, this, &QWidget::close);

    // This grid is never shown; it serves as the table of accounts that stepping and the picker
    // read by row. It has no parent widget, so the unique_ptr alone owns it.
    AccountList = std::make_unique<TStringExGrid>();
    AccountList->hide();
    SetupBookMainGrid(*MainGrid);
    FormCreate();
}

// Defined here, where TStringExGrid is a complete type, as its unique_ptr requires. Destroying
// Freeing waits for a ledger still being freed on its thread.
TFrmDetailCount::~TFrmDetailCount() = default;

void TFrmDetailCount::SetVoucherAndSummary(bool enabled)
{
    // Disabling the action also switches off the double click on a row, since MainGridDblClick
    // asks for this state.
    tbBillMode->setEnabled(enabled);
    tbJob->setVisible(enabled);
}

void TFrmDetailCount::tbJobClick()
{
    QString options;
    SelectBookSummaryOptions(GetCurrentUserID(), options);
    // EAtypeId carries the chosen summary options in this window, not an account, which is why
    // RunCondition puts it back after the dialog.
    Condition.EAtypeId = options;
    FillDetailLedger();
}

void TFrmDetailCount::FillDisplayFormats(bool withQuantities)
{
    // Clearing and refilling the box changes its index, which could otherwise start tbRefreshClick
    // and a ledger read with the list half built. Callers therefore set up the columns themselves
    // afterwards.
    const QSignalBlocker quiet(DisMode_Box);
    DisMode_Box->clear();
    DisMode_Box->addItem(QStringLiteral("金额式"));
    if (withQuantities)
        DisMode_Box->addItem(QStringLiteral("数量金额式"));
    if (IsConfigOn(kForeignCurrencySwitch))
        DisMode_Box->addItem(QStringLiteral("外币金额式"));
    DisMode_Box->setCurrentIndex(0);
}

void TFrmDetailCount::SetupColumns()
{
    const TLedgerFormat format = FormatOf(DisMode_Box->currentText());
    const std::vector<TBookColumn>& values = format == TLedgerFormat::QuantityAmount ? kQuantityColumns
                                             : format == TLedgerFormat::ForeignAmount ? kForeignColumns
                                                                                      : kAmountColumns;
    // An empty box has index -1, which the maximum turns into 0.
    BuildBookColumns(*MainGrid, {QStringLiteral("凭证号数"), QStringLiteral("摘要"), QStringLiteral("科目")},
                     values, QString::number(std::max(0, DisMode_Box->currentIndex())));
}

void TFrmDetailCount::FillDetailLedger()
{
    const TBusyCursor busy;
    const QString year = BookYearCaption();
    const QString start = MonthText(Condition.StartPeriod), end = MonthText(Condition.EndPeriod);
    Edit_Month->setText(Condition.StartPeriod == Condition.EndPeriod
                            ? year + start + "月     "
                            : year + start + "月～" + year + end + "月     ");
    Atype_Edit->setText(Condition.code + " " + Condition.LongName);
    Edit_AccPath->setText(GetSubjectPathText(Condition.SAtypeId));

    // The old rows go before the read starts, so a refused query leaves an empty grid rather than
    // another account's entries under the new heading.
    ClearLedger();
    try {
        // Packets may already be on screen when an error comes, so both handlers clear again
        // before reporting. bad_alloc is caught first because it derives from std::exception and
        // would otherwise get the general text.
        ReadLedger();
    } catch (const std::bad_alloc&) {
        ClearLedger();
        ShowReadFailure(QStringLiteral("内存不足，无法容纳这个科目的全部分录"));
    } catch (const std::exception& error) {
        ClearLedger();
        ShowReadFailure(QString::fromUtf8(error.what()));
    }
}

void TFrmDetailCount::ClearLedger()
{
    MainGrid->BeginUpdate();
    MainGrid->ClearRows();
    MainGrid->ClearRowStyles();
    // Two rows are the heading and one blank line, the least the grid is given here.
    MainGrid->SetRowCount(2);
    MainGrid->EndUpdate();
    // The grid is cleared first, because a row source still holding the ledger would keep it alive
    // beyond this thread. Assigning to Freeing waits for an earlier release that is still running,
    // so at most one is left pending.
    if (Shown)
        Freeing = std::async(std::launch::async, [ledger = std::move(Shown)]() mutable { ledger.reset(); });
}

// The opening figures, then the entry rows in packets as the server reads them: the first
// screen is painted from the first packet, each packet adds its rows below, and the last one
// the totals of the last period. Nothing when the server refused the query; a read that breaks
// off raises its error, and the caller takes away what was shown.
void TFrmDetailCount::ReadLedger()
{
    // The opening is asked for first: another call after the query would take its rows' place.
    auto ledger = std::make_shared<TDetailLedger>(FormatOf(DisMode_Box->currentText()), Condition.direction,
                                                  StrToIntSafe(GetAccountPeriod()), ReadOpening(Condition));
    // A separate data set is used for the entries; ReadOpening has finished with its own by now.
    std::unique_ptr<TQueryDataSet> entries = NewProcedureDataSet();
    if (!RunDetailLedgerQuery(u'D', Condition, *entries))
        return;
    ReadProcedurePackets(
        FirstPacketRows, RowsPerPacket,
        [&ledger](const TDataPacket& packet, bool last) {
            // Finish has to wait for the last packet, because later entries could still belong to
            // the period whose totals it adds.
            AddEntries(packet, *ledger);
            if (last)
                ledger->Finish();
        },
        [&](bool first, bool last) {
            // Each packet lengthens the same ledger, so the grid must be told the new row count
            // every time.
            ShowLedger(ledger);
            if (first && !last)
                MainGrid->repaint();  // the first screen, while the rest comes
        });
}

void TFrmDetailCount::ShowReadFailure(const QString& reason)
{
    ShowBookNotReadWhole(QStringLiteral("明细账“%1”").arg(Condition.code + " " + Condition.LongName), reason);
}

void TFrmDetailCount::ShowLedger(std::shared_ptr<const TDetailLedger> ledger)
{
    Shown = ledger;
    MainGrid->BeginUpdate();
    // The extra row is the heading: 40 ledger rows need 41 grid rows, and an empty ledger still
    // gets 2.
    MainGrid->SetRowCount(std::max(2, ledger->RowCount() + 1));
    MainGrid->SetRowSource(std::make_shared<TDetailLedgerTexts>(ledger, *MainGrid), 1, ledger->RowCount());
    // The linked grid gets the same row range as the visible one, so that a row's voucher is found
    // under the same row number.
    MainGrid->LinkGrid()->SetRowSource(std::make_shared<TDetailLedgerVouchers>(ledger), 1, ledger->RowCount());
    MainGrid->EndUpdate();
}

void TFrmDetailCount::tbRefreshClick()
{
    // The columns come first because the row source maps them when ShowLedger creates it.
    SetupColumns();
    FillDetailLedger();
}

void TFrmDetailCount::MainGridDblClick()
{
    TfrmBaseQueryForm::MainGridDblClick();
    if (tbBillMode->isEnabled())
        tbBillModeClick();
}

void TFrmDetailCount::tbBillModeClick()
{
    OpenVoucherOfCurrentRow(*MainGrid);
}

// The dialog, then the accounts of its range; false when cancelled or the list cannot be read.
bool TFrmDetailCount::RunCondition(bool rebuildFormats)
{
    const QString summaryItems = Condition.EAtypeId;
    // Before the first confirmed dialog LastQuery has no account, so the dialog starts from what
    // the window was opened with. Working on a copy leaves Condition unchanged on cancel.
    TEveryRecord query = LastQuery.SAtypeId.isEmpty() ? Condition : LastQuery;
    if (!SelectDetailLedgerCondition(query))
        return false;
    LastQuery = query;
    Condition = query;
    std::unique_ptr<TQueryDataSet> accounts = NewProcedureDataSet();
    const bool listed = OpenDetailLedgerQuery(u'O', Condition, *accounts);
    // The list query runs with the dialog's EAtypeId; the summary options saved above return only
    // afterwards, in time for the entry query.
    Condition.EAtypeId = summaryItems;
    if (!listed)
        return false;
    FillAccountPicker(*accounts, *AccountList);
    tbUpSub->setEnabled(false);
    // Row 0 is the heading, so the list holds RowCount - 1 accounts. One account gives 1 > 1 and
    // no next step; three give 3 > 1.
    tbDownSub->setEnabled(AccountList->RowCount() - 1 > 1);
    Position = 1;
    // Only the first query rebuilds the formats. A later one from the toolbar keeps the format the
    // user has chosen and its columns.
    if (rebuildFormats) {
        FillDisplayFormats(Condition.CheckQty);
        SetupColumns();
    }
    FillDetailLedger();
    return true;
}

void TFrmDetailCount::QueryWithCondition()
{
    RunCondition(true);
}

void TFrmDetailCount::tbQueryClick()
{
    RunCondition(false);
}

// The account of a row of the list becomes the one shown.
void TFrmDetailCount::ShowAccountAt(int row)
{
    Position = row;
    // Only the account's own fields are replaced; periods, department and summary options carry
    // over. LastQuery is left alone, so the next dialog still offers the confirmed range.
    Condition.SAtypeId = AccountList->Cells(alSelfID, row);
    Condition.code = AccountList->Cells(alCode, row);
    Condition.LongName = AccountList->Cells(alName, row);
    Condition.direction = AccountList->Cells(alDirection, row);
    Condition.CheckQty = AccountList->Cells(alCheckQty, row) == QLatin1String("1");
    FillDetailLedger();
    tbUpSub->setEnabled(row > 1);
    // The last valid row is RowCount - 1: with three accounts the count is 4, and row 3 switches
    // the next step off.
    tbDownSub->setEnabled(row < AccountList->RowCount() - 1);
}

void TFrmDetailCount::tbUpSubClick()
{
    if (Position > 1)
        ShowAccountAt(Position - 1);
}

void TFrmDetailCount::tbDownSubClick()
{
    if (Position < AccountList->RowCount() - 1)
        ShowAccountAt(Position + 1);
}

void TFrmDetailCount::Atype_EditButtonClick()
{
    // Accounts start at row 1, so 0 can stand for no choice and leaves the ledger as it is.
    if (const int row = SelectAccount(*AccountList, Condition.code))
        ShowAccountAt(row);
}

void OpenDetailLedger(int module, const QString& accountCode, const QString& departmentId,
                      bool enableVoucherAndSummary)
{
    auto* window = new TFrmDetailCount(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->SetVoucherAndSummary(enableVoucherAndSummary);
    window->Condition = TEveryRecord();
    window->Condition.EAtypeId = BookCalls::kAllSummaryOptions;
    window->Condition.code = accountCode;
    window->Condition.DepartmentId = departmentId;
    // The window is shown before the dialog runs. Cancelling leaves it open and empty, since the
    // result of the query is not checked.
    ShowAsChildWindow(window);
    window->QueryWithCondition();
}

void OpenDetailLedgerForAccount(int module, const TEveryRecord& condition, bool enableVoucherAndSummary)
{
    auto* window = new TFrmDetailCount(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->SetVoucherAndSummary(enableVoucherAndSummary);
    window->Condition = condition;
    window->Condition.EAtypeId = BookCalls::kAllSummaryOptions;
    window->Position = 1;
    // No dialog runs on this path, so the formats and columns that RunCondition would prepare are
    // set here, before the fill. The quantity format is offered whatever the account's CheckQty
    // says.
    window->FillDisplayFormats(true);
    window->SetupColumns();
    ShowAsChildWindow(window);
    // Handling pending events lets the new window appear before the read occupies the thread. No
    // account list is filled, so both step buttons stay disabled as the constructor left them.
    QApplication::processEvents();
    window->FillDetailLedger();
}
