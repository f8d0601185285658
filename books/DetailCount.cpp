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

TLedgerFormat FormatOf(const QString& text)
{
    if (text == QStringLiteral("数量金额式"))
        return TLedgerFormat::QuantityAmount;
    if (text == QStringLiteral("外币金额式"))
        return TLedgerFormat::ForeignAmount;
    return TLedgerFormat::Amount;
}

double Number(TQueryDataSet& dataSet, const char* name)
{
    return StrToFloatSafe(1, FieldString(dataSet, name));
}

std::vector<TLedgerEntry> ReadEntries(TQueryDataSet& dataSet)
{
    std::vector<TLedgerEntry> entries;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        TLedgerEntry entry;
        entry.Period = StrToIntSafe(FieldString(dataSet, "PERIOD"));
        entry.Date = FieldString(dataSet, "DATE");
        entry.Red = FieldString(dataSet, "Abolish").trimmed() == QLatin1String("T");
        entry.Number = FieldString(dataSet, "comment");
        entry.Summary = FieldString(dataSet, "summary");
        entry.AccountName = FieldString(dataSet, "AccountName");
        entry.Debit = Number(dataSet, "debittotal");
        entry.DebitQty = Number(dataSet, "debitqty");
        entry.DebitForeign = Number(dataSet, "wdebittotal");
        entry.Credit = Number(dataSet, "lendtotal");
        entry.CreditQty = Number(dataSet, "lendqty");
        entry.CreditForeign = Number(dataSet, "wlendtotal");
        entry.BillID = FieldString(dataSet, "BillID");
        entries.push_back(entry);
    }
    return entries;
}

// AAAABEM: the account's balances on the day before the first period and the year before it.
TLedgerOpening ReadOpening(const TEveryRecord& condition)
{
    QString start, end;
    Services().Setup.GetPeriodDates(condition.StartPeriod, start, end);
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, BookCalls::OpeningFigures.Code);
    TParams& params = dataSet->Params();
    const bool allDepartments = condition.DepartmentId.trimmed().isEmpty()
                                || condition.DepartmentId.trimmed() == QLatin1String("00000");
    const char* source = allDepartments ? (condition.Accounte ? "AAAAAGE" : "AccAccountInfo_A")
                                        : (condition.Accounte ? "AccAccountInfo_D" : "AccAccountInfo_DA");
    params.ParamByName("@prm_select")->SetValue(QString::fromLatin1(source));
    params.ParamByName("@prm_atypeid")->SetValue(condition.SAtypeId);
    params.ParamByName("@prm_enddate")->SetValue(PrevDayText(start));
    dataSet->Execute();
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

    AccountList = std::make_unique<TStringExGrid>();
    AccountList->hide();
    SetupBookMainGrid(*MainGrid);
    FormCreate();
}

TFrmDetailCount::~TFrmDetailCount() = default;

void TFrmDetailCount::SetVoucherAndSummary(bool enabled)
{
    tbBillMode->setEnabled(enabled);
    tbJob->setVisible(enabled);
}

void TFrmDetailCount::tbJobClick()
{
    QString options;
    SelectBookSummaryOptions(GetCurrentUserID(), options);
    Condition.EAtypeId = options;
    FillDetailLedger();
}

void TFrmDetailCount::FillDisplayFormats(bool withQuantities)
{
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

    MainGrid->ClearRows();
    MainGrid->SetRowCount(2);
    std::unique_ptr<TQueryDataSet> entries = NewProcedureDataSet();
    if (!OpenDetailLedgerQuery(u'D', Condition, *entries))
        return;
    TDetailLedgerInput input;
    input.Format = FormatOf(DisMode_Box->currentText());
    input.Direction = Condition.direction;
    input.CurrentPeriod = StrToIntSafe(GetAccountPeriod());
    input.Opening = ReadOpening(Condition);
    input.Entries = ReadEntries(*entries);

    WriteBookRows(*MainGrid, BuildDetailLedgerRows(input));
}

void TFrmDetailCount::tbRefreshClick()
{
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
    if (!SelectDetailLedgerCondition(Condition))
        return false;
    std::unique_ptr<TQueryDataSet> accounts = NewProcedureDataSet();
    const bool listed = OpenDetailLedgerQuery(u'O', Condition, *accounts);
    Condition.EAtypeId = summaryItems;
    if (!listed)
        return false;
    FillAccountPicker(*accounts, *AccountList);
    tbUpSub->setEnabled(false);
    tbDownSub->setEnabled(AccountList->RowCount() - 1 > 1);
    Position = 1;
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
    Condition.SAtypeId = AccountList->Cells(alSelfID, row);
    Condition.code = AccountList->Cells(alCode, row);
    Condition.LongName = AccountList->Cells(alName, row);
    Condition.direction = AccountList->Cells(alDirection, row);
    Condition.CheckQty = AccountList->Cells(alCheckQty, row) == QLatin1String("1");
    FillDetailLedger();
    tbUpSub->setEnabled(row > 1);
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
    if (const int row = SelectAccount(*AccountList))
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
    window->FillDisplayFormats(true);
    window->SetupColumns();
    ShowAsChildWindow(window);
    QApplication::processEvents();
    window->FillDetailLedger();
}
