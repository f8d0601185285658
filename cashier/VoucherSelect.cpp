/*
 * Lists the vouchers of one account and period and hands the picked one back to the caller.
 * LoadVoucherPickList queries into dstVoucherList and FillVoucherPickGrid copies the result into
 * two grids, the visible MainGrid and the hidden PoolGrid, which holds voucher type and id at the
 * same row. Loading must come before filling, on opening and after each change of period or check
 * box. Confirming a row copies its cells into the result members, looks up the counter-accounts
 * and closes the dialog; SelectVoucherBill then passes the members on.
 */
#include "cashier/VoucherSelect.h"

#include "cashier/CashierGrid.h"
#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/core/CashierTexts.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/Services.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Counts the header, so at least 29 rows are visible below it even for an empty period.
constexpr int kMinimumRows = 30;
// These follow the captions in SetupVoucherPickGrid; btnOkClick reads the picked voucher back
// through them.
enum { colRow, colDate, colNumber, colSummary, colDebit, colCredit };

}  // namespace

TfrmVoucherSelect::TfrmVoucherSelect(const QString& accountId, int period, QWidget* owner)
    : TfrmBaseEditForm(owner), dstVoucherList(std::make_unique<TClientDataSet>()), AccountID(accountId),
      Period(period >= 1 && period <= 12 ? period : 1)
{
    TWindowBuilder<TfrmVoucherSelect> b(this);
    b.Window("frmVoucherSelect", QStringLiteral("选择凭证"), {520, 400});
    lblTitle = b.Add<QLabel>(this, "lblTitle", QStringLiteral("选择凭证"), {16, 10, 200, 24});
    QFont bold = lblTitle->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    lblTitle->setFont(bold);
    b.Add<QLabel>(this, "lblPeriod", QStringLiteral("会计期间"), {16, 44, 60, 20});
    cbPeriod = WithItems(b.Add<QComboBox>(this, "cbPeriod", QString(), {80, 42, 120, 22}),
                         CashierPeriodItems(QStringLiteral("  ")));
    chkHaveSelected = b.Add<QCheckBox>(this, "chkHaveSelected", QStringLiteral("列出已选择过的凭证"), {240, 42, 200, 22});
    MainGrid = b.Add<TStringExGrid>(this, "MainGrid", QString(), {8, 72, 504, 280});
    MainGrid->SetReadOnly(true);
    PoolGrid = b.Add<TStringExGrid>(this, "PoolGrid", QString(), {0, 0, 10, 10});
    // Never shown; it only keeps the type and id that belong to each visible row.
    PoolGrid->hide();
    btnDetail = b.Add<QPushButton>(this, "btnDetail", QStringLiteral("查看凭证"), {16, 362, 90, 28},
                                   &TfrmVoucherSelect::btnDetailClick);
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("选中"), {330, 362, 80, 28}, &TfrmVoucherSelect::btnOkClick);
    btnOk->setDefault(true);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {424, 362, 80, 28}, [this] { reject(); });
    dstVoucherList->setObjectName(QStringLiteral("dstVoucherList"));
    dstVoucherList->SetProviderName(QStringLiteral("QueryProvider2"));
    dstVoucherList->SetRemoteServer(DataModule1->ComConnect);
    // Period 5 is item 4. This is set before the signal is connected, so building the dialog runs
    // no query; SelectVoucherBill does the first load.
    cbPeriod->setCurrentIndex(Period - 1);
    connect(cbPeriod, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Period has to be updated first, because LoadVoucherPickList builds its query from the
        // member and not from the combo box.
        Period = index + 1;
        LoadVoucherPickList();
        FillVoucherPickGrid();
    });
    connect(chkHaveSelected, &QCheckBox::clicked, this, [this] {
        LoadVoucherPickList();
        FillVoucherPickGrid();
    });
    MainGrid->OnDblClick = [this](QObject*) { btnOkClick(); };
    SetupVoucherPickGrid();
    FormCreate();
}

TfrmVoucherSelect::~TfrmVoucherSelect() = default;

void TfrmVoucherSelect::SetupVoucherPickGrid()
{
    SetupCashierGrid(*MainGrid, {"行号", "日期", "凭证号", "备注", "借方金额", "贷方金额"}, {30, 70, 60, 150, 80, 80},
                     {colDebit, colCredit});
    // Column 1 is the voucher type and column 2 the bill id; btnOkClick and btnDetailClick use
    // these numbers directly.
    SetupCashierGrid(*PoolGrid, {"", "VchType", "BillID"}, {}, {});
    setWindowTitle(QStringLiteral("选择凭证"));
}

// The query takes the quoted account, the period and 1 or 0 for whether vouchers picked before are
// listed too. The connection message appears only when no status came back at all. The grids are
// not touched here, so FillVoucherPickGrid has to follow.
void TfrmVoucherSelect::LoadVoucherPickList()
{
    const TBusyCursor busy;
    const QString sql = QStringLiteral("exec AAAABJJ %1,%2,%3")
                            .arg(QuotedStr(AccountID))
                            .arg(Period)
                            .arg(chkHaveSelected->isChecked() ? 1 : 0);
    if (!OpenCashierSql(sql, *dstVoucherList))
        ShowConnectionFailed();
}

void TfrmVoucherSelect::FillVoucherPickGrid()
{
    MainGrid->ClearRows();
    PoolGrid->ClearRows();
    // One header and one blank row, the state from which the grids grow. If the data set is not
    // open, PoolGrid stays this small.
    MainGrid->SetRowCount(2);
    PoolGrid->SetRowCount(2);
    int n = 0;
    if (dstVoucherList->Active()) {
        // With 40 vouchers MainGrid gets 41 rows and PoolGrid 42; with 3 vouchers MainGrid still
        // gets 30. The rows must exist before the loop writes into them.
        MainGrid->SetRowCount(std::max(kMinimumRows, dstVoucherList->RecordCount() + 1));
        PoolGrid->SetRowCount(dstVoucherList->RecordCount() + 2);
        // The fields are found once; each reads the current row.
        const auto field = [this](const char* name) { return dstVoucherList->FieldByName(QString::fromLatin1(name)); };
        const TField *date = field("Date"), *number = field("VoucherNo"), *summary = field("Summary"),
                     *debit = field("DebitTotal"), *credit = field("LendTotal"), *kind = field("VchType"),
                     *billId = field("BillID");
        for (dstVoucherList->First(); !dstVoucherList->Eof(); dstVoucherList->Next()) {
            // Raised before the cells are written, so the first voucher goes to row 1, below the
            // header, in both grids.
            ++n;
            MainGrid->SetCells(colRow, n, QString::number(n));
            MainGrid->SetCells(colDate, n, date->AsString());
            MainGrid->SetCells(colNumber, n, number->AsString());
            MainGrid->SetCells(colSummary, n, summary->AsString());
            MainGrid->SetCells(colDebit, n, RoundByKind(3, debit->AsString().toDouble()));
            MainGrid->SetCells(colCredit, n, RoundByKind(3, credit->AsString().toDouble()));
            PoolGrid->SetCells(1, n, kind->AsString());
            PoolGrid->SetCells(2, n, billId->AsString());
        }
    }
    // Sets the height from the rows really filled, and also covers a data set that is not open: n
    // is then 0 and the empty grid gets its 30 rows.
    MainGrid->SetRowCount(MaxOf(kMinimumRows, n + 1));
}

// Reuses dstVoucherList, so the pick list's records are gone afterwards while the grids still show
// them. VoucherID must be set before the call. The journal's own account is left out of the
// result.
bool TfrmVoucherSelect::ReadVoucherCounterAccounts()
{
    const TBusyCursor busy;
    const QString sql = QStringLiteral("Select a.CodeName, a.LongName from AAAAAGE a, AAAAAHO b"
                                       " where a.SelfID = b.AccountID and b.BillID = %1 and b.AccountID <> %2")
                            .arg(VoucherID)
                            .arg(QuotedStr(AccountID));
    const std::optional<int> status = OpenCashierSql(sql, *dstVoucherList);
    // Stricter than the pick list: a missing status and any status other than 0 both count as
    // failure, and OtherAccounts then keeps its former value.
    if (!status || *status != 0)
        return false;
    QStringList codes;
    for (dstVoucherList->First(); !dstVoucherList->Eof(); dstVoucherList->Next())
        codes << FieldString(*dstVoucherList, "CodeName");
    // Two accounts 101 and 521 give "101,521". A voucher without other accounts gives an empty
    // text and still succeeds. The query does not merge repeats, so an account that occurs on two
    // lines of the voucher is listed twice.
    OtherAccounts = codes.join(QLatin1Char(','));
    return true;
}

void TfrmVoucherSelect::btnOkClick()
{
    const int row = MainGrid->Row();
    VoucherID = StrToIntSafe(PoolGrid->Cells(2, row));
    // The header and the empty rows have no bill id; the dialog simply stays open for another
    // choice.
    if (VoucherID == 0)
        return;
    VoucherNo = MainGrid->Cells(colNumber, row);
    // The amounts come from the grid's text, so they are the rounded ones the user saw.
    Debit = StrToFloatSafe(3, MainGrid->Cells(colDebit, row));
    Credit = StrToFloatSafe(3, MainGrid->Cells(colCredit, row));
    Summary = MainGrid->Cells(colSummary, row);
    if (!ReadVoucherCounterAccounts()) {
        ShowConnectionFailed();
        // The failed lookup has used the data set of the pick list, so the list is queried again
        // before the user can choose anew.
        LoadVoucherPickList();
        FillVoucherPickGrid();
        return;
    }
    accept();
}

void TfrmVoucherSelect::btnDetailClick()
{
    const int row = MainGrid->Row();
    const int kind = StrToIntSafe(PoolGrid->Cells(1, row)), billId = StrToIntSafe(PoolGrid->Cells(2, row));
    // Both numbers are needed to open a voucher, so an empty row does nothing. The dialog stays
    // open and its result members are unchanged.
    if (kind != 0 && billId != 0)
        Services().Vouchers.OpenVoucherWindow(kind, billId, u'D', u'I', u'N');
}

bool SelectVoucherBill(const QString& accountId, int& period, int& voucherId, QString& voucherNo, double& debit,
                       double& credit, QString& otherAccounts, QString& summary)
{
    try {
        TfrmVoucherSelect dialog(accountId, period, QApplication::activeWindow());
        // Load first, then fill: the constructor only lays out the grids, and without these two
        // calls the dialog would open empty.
        dialog.LoadVoucherPickList();
        dialog.FillVoucherPickGrid();
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        // The period goes back too, because the user may have switched it in the dialog.
        // Cancelling or an exception leaves all the caller's variables as they were.
        period = dialog.Period;
        voucherId = dialog.VoucherID;
        voucherNo = dialog.VoucherNo;
        debit = dialog.Debit;
        credit = dialog.Credit;
        otherAccounts = dialog.OtherAccounts;
        summary = dialog.Summary;
        return true;
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
        return false;
    }
}
