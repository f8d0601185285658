/*
 * Shows the yearly ledger of one account at a time and steps through a list of accounts. The
 * condition dialog fills Condition, LoadRange turns it into the hidden AccountList and selects the
 * first account, and RefreshLedger queries the year of AccountID and writes the rows built from it
 * into MainGrid. Position, AccountID and CheckQty describe the same account and have to change
 * together, as LoadRange and ShowAccountAt do. When the display mode changes, SetupColumns has to
 * run before the rows are written.
 */
#include "books/ATypeWldz.h"
#include "books/AccountBookLedgerClassQuery.h"

#include "books/AccountBookGraphCompareFrame.h"
#include "books/BookColumns.h"
#include "books/BookDrillDown.h"
#include "books/SelectAccountAtype.h"
#include "books/core/GeneralLedgerRows.h"
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/QuotedStr.h"
#include "platform/calls/ShellCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/RecordLookups.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>

namespace {

constexpr int kMinimumRows = 18;

// Used while DisMode_Box stands at index 0, the quantity table below at index 1. RefreshLedger
// derives WithQuantities from the same index, so columns and row contents have to be kept in step.
const std::vector<TBookColumn> kAmountColumns = {
    {"借方", "借方|金额", true, true}, {"贷方", "贷方|金额", true, true},
    {"方;向", nullptr, false, false}, {"余额", "余额|金额", true, true}};
const std::vector<TBookColumn> kQuantityColumns = {
    {"单价", nullptr, false, false},     {"借方|数量", nullptr, false, true},
    {"借方|金额", nullptr, true, true},  {"贷方|数量", nullptr, false, true},
    {"贷方|金额", nullptr, true, true},  {"方;向", nullptr, false, false},
    {"余额|数量", nullptr, false, true}, {"余额|单价", nullptr, false, true},
    {"余额|金额", nullptr, true, true}};

// Gives 0 both when the select fails and when the account has no row, so the ledger is built
// either way.
double OpeningQuantity(const QString& accountId)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    if (!SelectThroughProcedure(*dataSet, "SELECT Quantity FROM AAAAAGP WHERE AccountID = " + QuotedStr(accountId))
        || dataSet->IsEmpty())
        return 0;
    return dataSet->FieldByName(QStringLiteral("Quantity"))->AsFloat();
}

// Expects the data set to stand on a row. The suffix 00 names the opening figures and 01 to 12 the
// months: month 3 reads DEBITTTL03, DEBITQTY03, LENDTTL03 and LENDQTY03 into Months[2].
TGeneralLedgerInput ReadYear(TQueryDataSet& year)
{
    auto number = [&](const QString& name) { return year.FieldByName(name)->AsFloat(); };
    TGeneralLedgerInput input;
    input.DebitBefore = number("DEBIT00");
    input.CreditBefore = number("LEND00");
    input.OpeningDebit = number("DEBITTTL00");
    input.OpeningCredit = number("LENDTTL00");
    for (int month = 1; month <= 12; ++month) {
        const QString mm = ZeroPad2(month);
        input.Months[month - 1] = {number("DEBITTTL" + mm), number("DEBITQTY" + mm), number("LENDTTL" + mm),
                                   number("LENDQTY" + mm)};
    }
    return input;
}

}  // namespace

TAccountLedgerForm::TAccountLedgerForm(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    TWindowBuilder<TAccountLedgerForm> b(this);
    b.Window("AccountLedgerForm", QStringLiteral("总分类账查询"));
    lblCaption->setText(QStringLiteral("总分类账查询"));
    b.Add<QLabel>(pnlTitle, "lblAtype", QStringLiteral("会计科目："), {8, 40, 64, 20});
    Atype_Edit = b.Add<TExEdit>(pnlTitle, "Atype_Edit", QString(), {72, 38, 220, 22});
    b.Add<QLabel>(pnlTitle, "lblAccPath", QStringLiteral("路径："), {300, 40, 40, 20});
    Edit_AccPath = b.Add<QLabel>(pnlTitle, "Edit_AccPath", QString(), {340, 40, 300, 20});
    b.Add<QLabel>(pnlTitle, "lblDisMode", QStringLiteral("显示方式："), {648, 40, 64, 20});
    DisMode_Box = b.Add<QComboBox>(pnlTitle, "DisMode_Box", QString(), {712, 38, 110, 22},
                                   [this] { SetupColumns(); RefreshLedger(); });
    DisMode_Box->addItems({QStringLiteral("金额式"), QStringLiteral("数量金额式")});
    MakeSecondTitleRow(*pnlTitle);
    Atype_Edit->Button()->SetVisible(true);
    Atype_Edit->OnButtonClick = [this](QObject*) {
        // Row 0 means that nothing was picked; accounts start at row 1, which is also where the
        // previous-account action stops.
        if (const int row = SelectAccount(*AccountList))
            ShowAccountAt(row);
    };
    connect(Atype_Edit, &QLineEdit::returnPressed, this, &TAccountLedgerForm::Atype_EditKeyDown);

    tbUpAcc = b.Add<QAction>(TBToolbar1, "tbUpAcc", QStringLiteral("上一科目"),
                             TPlace(), [this] { if (Position > 1) ShowAccountAt(Position - 1); });
    tbDownAcc = b.Add<QAction>(TBToolbar1, "tbDownAcc", QStringLiteral("下一科目"), TPlace(), [this] {
        if (Position < AccountList->RowCount() - 1)
            ShowAccountAt(Position + 1);
    });
    // The next-account action goes in front of the first one present, then the previous-account
    // action in front of that, so the pair leads the toolbar in the order back, forward.
    TBToolbar1->insertAction(TBToolbar1->actions().value(0), tbDownAcc);
    TBToolbar1->insertAction(tbDownAcc, tbUpAcc);
    tbBalance = ShowToolItem(*this, "tbBalance", QStringLiteral("往来对账"));
    tbDetail = ShowToolItem(*this, "tbDetail");
    tbCompare = ShowToolItem(*this, "tbCompare", QStringLiteral("每月比较"));
    tbQuery = ShowToolItem(*this, "tbQuery");
    tbExit = ShowToolItem(*this, "tbExit");
    connect(tbBalance, &QAction::triggered, this, [this] { ShowATypeWldz(AccountID, 1, 1); });
    connect(tbCompare, &QAction::triggered, this, [this] { ShowDrawBarCW(AccountID); });
    connect(tbDetail, &QAction::triggered, this, &TAccountLedgerForm::tbDetailClick);
    connect(tbQuery, &QAction::triggered, this, &TAccountLedgerForm::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);

    AccountList = std::make_unique<TStringExGrid>();
    AccountList->hide();
    MainGrid->SetReadOnly(true);
    MainGrid->SetHeaderHeight(30);
    FormCreate();
}

// Defined here because the header only forward-declares TStringExGrid, and the unique_ptr needs
// the complete type to delete it.
TAccountLedgerForm::~TAccountLedgerForm() = default;

// Returns false before touching the list, so a refused query leaves the former accounts and
// position in place. On success the first account is selected, but the ledger itself waits for
// RefreshLedger.
bool TAccountLedgerForm::LoadRange()
{
    std::unique_ptr<TQueryDataSet> accounts = NewProcedureDataSet();
    if (!OpenLedgerRangeQuery(u'B', AccountID, Condition.StartAtype, Condition.EndAtype, Condition.StartClass,
                              Condition.EndClass, Condition.IfLast ? 1 : 0, *accounts))
        return false;
    FillAccountPicker(*accounts, *AccountList);
    Position = 1;
    AccountID = AccountList->Cells(alSelfID, 1);
    CheckQty = IsTextOne(AccountList->Cells(alCheckQty, 1));
    return true;
}

void TAccountLedgerForm::SetupColumns()
{
    BuildBookColumns(*MainGrid, {QStringLiteral("凭证号数"), QStringLiteral("摘要")},
                     DisMode_Box->currentIndex() == 1 ? kQuantityColumns : kAmountColumns, QString());
}

void TAccountLedgerForm::RefreshLedger()
{
    DisMode_Box->setEnabled(CheckQty);
    // An account without quantities falls back to the amount view. The signal is blocked because
    // the box's own handler would call RefreshLedger again from inside itself; SetupColumns is
    // therefore called by hand.
    if (!CheckQty && DisMode_Box->currentIndex() != 0) {
        const QSignalBlocker quiet(DisMode_Box);
        DisMode_Box->setCurrentIndex(0);
        SetupColumns();
    }
    const TBusyCursor busy;
    std::unique_ptr<TQueryDataSet> year = NewProcedureDataSet();
    if (!AccountID.isEmpty() && OpenLedgerRangeQuery(u'C', AccountID, QString(), QString(), 0, 0, 0, *year)
        && !year->IsEmpty()) {
        TGeneralLedgerInput input = ReadYear(*year);
        // Read after the fallback above, so it matches the columns now in the grid.
        input.WithQuantities = DisMode_Box->currentIndex() == 1;
        input.CurrentPeriod = StrToIntSafe(GetAccountPeriod());
        input.OpeningQuantity = OpeningQuantity(AccountID);
        WriteBookRows(*MainGrid, BuildGeneralLedgerRows(input), kMinimumRows);
    }
    Atype_Edit->setText(AccountList->Cells(alCode, Position) + AccountList->Cells(alName, Position));
    Edit_AccPath->setText(AccountID.isEmpty() ? QString() : GetSubjectPathText(AccountID));
}

void TAccountLedgerForm::ShowAccountAt(int row)
{
    Position = row;
    AccountID = AccountList->Cells(alSelfID, row);
    CheckQty = IsTextOne(AccountList->Cells(alCheckQty, row));
    RefreshLedger();
}

void TAccountLedgerForm::tbQueryClick()
{
    // The dialog overwrites Condition even when cancelled, but the account list changes only after
    // a confirmed choice and a successful query.
    if (SelectAccountAtype(Condition) && LoadRange())
        RefreshLedger();
}

void TAccountLedgerForm::Atype_EditKeyDown()
{
    // A result of 0 means no match: the box is cleared while the ledger stays on the account it
    // was showing.
    if (const int row = FindAccountRow(1, QString(), Atype_Edit->text(), *AccountList)) {
        ShowAccountAt(row);
        return;
    }
    Notify(QStringLiteral("提示信息"), QStringLiteral("没有发现与您输入信息对应的科目！"));
    Atype_Edit->clear();
}

// The detail ledger of the account shown, for the whole year.
void TAccountLedgerForm::tbDetailClick()
{
    TEveryRecord condition;
    if (!AccountConditionOfCode(AccountList->Cells(alCode, Position), condition))
        return;
    condition.StartPeriod = 1;
    condition.EndPeriod = 12;
    Services().Books.OpenDetailLedgerForAccount(ModuleNumber, condition, true);
}

void ShowAccountLedger(int module)
{
    auto* window = new TAccountLedgerForm(QApplication::activeWindow());
    window->ModuleNumber = module;
    // The window is shown before the condition is asked, so cancelling or a failed query leaves it
    // open without an account.
    ShowAsChildWindow(window);
    if (!SelectAccountAtype(window->Condition))
        return;
    window->DisMode_Box->setCurrentIndex(0);
    if (!window->LoadRange())
        return;
    window->SetupColumns();
    // Lets the window paint its headings before the year is queried and its rows are built.
    QApplication::processEvents();
    window->RefreshLedger();
}
