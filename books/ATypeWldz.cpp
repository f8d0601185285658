/*
 * Lists the voucher lines of one account with a running balance and lets the operator give a line
 * a group number, which is stored at once. ShowATypeWldz sets the account and asks for the dates;
 * LoadDetailLines then fetches the lines, fills the grid, reads the opening figure and works out
 * the balances from the amounts in the cells. MainGrid and its link grid share row numbers, line n
 * being row n of both. The link grid keeps the ids and the group as last stored, which is how
 * SaveGroupNumbers finds what changed.
 */
#include "books/ATypeWldz.h"

#include "books/AccSetGroupIDDlg.h"
#include "books/BookColumns.h"
#include "books/core/ReconcileRows.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/BookCalls.h"
#include "platform/calls/CallMethod.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/RecordLookups.h"
#include "shell/SelectDateWindow.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

// The order matches the column list in SetupGrid, so a column added or moved there has to be added
// or moved here as well.
enum TColumn { cNo, cDate, cNumber, cComment, cIncrease, cDecrease, cBalance, cGroup, cGroupBalance, kColumns };
enum TLinkColumn { lBillID, lVchType, lSource, lGroup, lSerial, kLinkColumns };
constexpr int kMinimumRows = 20;
constexpr int kAmount = 3;

QString GroupText(const QString& group)
{
    // A stored 0 is shown as a blank cell; any other value is only trimmed, so " 12 " becomes
    // "12".
    return group.trimmed() == QLatin1String("0") ? QString() : group.trimmed();
}

void Tell(const QString& text, const QString& icon = QString())
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), icon);
}

}  // namespace

TfrmATypeWldz::TfrmATypeWldz(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    TWindowBuilder<TfrmATypeWldz> b(this);
    b.Window("frmATypeWldz", QStringLiteral("科目明细往来对账"));
    lblCaption->setText(QStringLiteral("科目明细往来对账"));
    b.Add<QLabel>(pnlTitle, "lblATypeCaption", QStringLiteral("会计科目:"), {8, 40, 64, 20});
    lblAType = b.Add<QLabel>(pnlTitle, "lblAType", QString(), {72, 40, 360, 20});
    b.Add<QLabel>(pnlTitle, "lblLastTotalCaption", QStringLiteral("此前余额:"), {440, 40, 64, 20});
    lblLastTotal = b.Add<QLabel>(pnlTitle, "lblLastTotal", QString(), {504, 40, 160, 20});
    MakeSecondTitleRow(*pnlTitle);
    tbDistribution = ShowToolItem(*this, "tbDistribution", QStringLiteral("组号设置"));
    tbBillMode = ShowToolItem(*this, "tbBillMode", QStringLiteral("凭证"));
    tbExit = ShowToolItem(*this, "tbExit");
    connect(tbDistribution, &QAction::triggered, this, &TfrmATypeWldz::tbDistributionClick);
    connect(tbBillMode, &QAction::triggered, this, &TfrmATypeWldz::tbBillModeClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);

    SubDataSet = std::make_unique<TClientDataSet>();
    SubDataSet->SetProviderName(QStringLiteral("SubProvider"));
    SubDataSet->SetRemoteServer(DataModule1->ComConnect);
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(kLinkColumns);
    for (int c = 0; c < kLinkColumns; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    MainGrid->SetReadOnly(true);
    MainGrid->SetHeaderHeight(30);
    MainGrid->AutoColWidth = false;  // a layout never saved keeps the list's widths
    FormCreate();
}

TfrmATypeWldz::~TfrmATypeWldz() = default;

void TfrmATypeWldz::SetupGrid()
{
    BuildGridColumns(*MainGrid, {{QStringLiteral("行号"), 40},
                                 {QStringLiteral("日期"), 80},
                                 {QStringLiteral("编号"), 80},
                                 {QStringLiteral("摘要"), 200},
                                 {QStringLiteral("增加"), 100, true},
                                 {QStringLiteral("减少"), 100, true},
                                 {QStringLiteral("余额"), 100, true},
                                 {QStringLiteral("组号"), 60},
                                 {QStringLiteral("组内余额"), 100, true}});
    MainGrid->SetRowCount(kMinimumRows);
}

// AccountID, StartDate, EndDate and VoucherState must be set beforehand: ReadOpening works from
// those members and not from accountId, so both have to name the same account. When the opening
// figure cannot be read, the lines stay listed without balances.
int TfrmATypeWldz::LoadDetailLines(const QString& accountId)
{
    const TBusyCursor waiting;
    Changed = false;
    setWindowTitle(QStringLiteral("科目对账【日期:") + StartDate + QStringLiteral("至") + EndDate + QStringLiteral("】"));
    QString name = accountId, unit = QStringLiteral("00000"), employee = QStringLiteral("00000");
    GetBasicInfoFullNames(name, QString(), unit, employee, QString(), QLatin1Char('N'));
    lblAType->setText(name);
    // An open data set is listed again as it is, so a caller that wants fresh lines closes it
    // first.
    if (!SubDataSet->Active()) {
        SubDataSet->Params().Clear();
        QVariantList args{accountId, StartDate, EndDate};
        CallMethod(*DataModule1->GetServer(), BookCalls::GetAccountReconcileRows, args);
        SubDataSet->Open();
    }
    // The server sends the lines by voucher id (SortKey) and line.
    const int lines = SubDataSet->RecordCount();
    MainGrid->ClearRows();
    // One row more than the lines, for the heading; both grids get the same count because
    // FillLines writes the same row in each.
    MainGrid->SetRowCount(lines + 1);
    MainGrid->LinkGrid()->SetRowCount(lines + 1);
    FillLines();
    double opening = 0;
    if (!ReadOpening(opening))
        return 0;
    lblLastTotal->setText(RoundByKind(kAmount, opening));
    FillBalances(lines, opening);
    if (lines == 0) {
        QApplication::beep();
        Tell(QStringLiteral("这段时间无任何往来!"), QStringLiteral("info"));
        return 0;
    }
    // Short lists are padded with empty rows: 5 lines give max(20, 6) = 20 rows, 25 lines give 26.
    // The click handlers recognise a padding row by its blank number or date cell.
    MainGrid->SetRowCount(std::max(kMinimumRows, lines + 1));
    MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        MainGrid->SetRowColor(row, palette().window().color());
    return lines;
}

void TfrmATypeWldz::FillLines()
{
    TStringExGrid& link = *MainGrid->LinkGrid();
    int row = 1;
    for (SubDataSet->First(); !SubDataSet->Eof(); SubDataSet->Next(), ++row) {
        MainGrid->SetCells(cNo, row, QString::number(row));
        MainGrid->SetCells(cDate, row, FieldString(*SubDataSet, "DATE"));
        // Going through an integer drops leading zeros: type 记 with number 0012 reads 记-12.
        MainGrid->SetCells(cNumber, row, FieldString(*SubDataSet, "vtname") + "-"
                                             + QString::number(StrToIntSafe(FieldString(*SubDataSet, "NUMBER"))));
        MainGrid->SetCells(cGroup, row, GroupText(FieldString(*SubDataSet, "DetailGroup")));
        MainGrid->SetCells(cComment, row, FieldString(*SubDataSet, "COMMENT"));
        link.SetCells(lBillID, row, FieldString(*SubDataSet, "BillID"));
        link.SetCells(lVchType, row, FieldString(*SubDataSet, "VCHTYPE"));
        link.SetCells(lSource, row, QStringLiteral("a"));
        // Copied from the shown cell rather than from the field, so both hold the same trimmed
        // text and a freshly loaded row does not count as changed.
        link.SetCells(lGroup, row, MainGrid->Cells(cGroup, row));
        link.SetCells(lSerial, row, FieldString(*SubDataSet, "BillSerial"));
        const TReconcileMovement movement = ReconcileMovement(
            FieldString(*SubDataSet, "DIRECTION"), FieldString(*SubDataSet, "DEBITTOTAL"), FieldString(*SubDataSet, "LENDTOTAL"));
        MainGrid->SetCells(cIncrease, row, movement.Increase);
        MainGrid->SetCells(cDecrease, row, movement.Decrease);
        // Left blank until FillBalances, which needs the opening figure and all the movements.
        MainGrid->SetCells(cBalance, row, QString());
        if (FieldString(*SubDataSet, "Abolish").trimmed() == QLatin1String("T"))
            MainGrid->SetRowFontColor(row, Qt::red);
    }
}

bool TfrmATypeWldz::ReadOpening(double& opening)
{
    // dbo.AAAAAOA(account, 0, figure, voucher state, start, end): the debit (0) or credit (1)
    // figure of the balance before the range.
    const QString figure = QStringLiteral("dbo.AAAAAOA(%1, 0, %2, %3, %4, %5)");
    // The chained arg calls fill %1 to %3 in turn, and the last one fills %4 and %5 together. Side
    // 0 of account X gives dbo.AAAAAOA('X', 0, 0, ...), side 1 gives dbo.AAAAAOA('X', 0, 1, ...).
    auto call = [&](int side) {
        return figure.arg(QuotedStr(AccountID)).arg(side).arg(VoucherState).arg(QuotedStr(StartDate), QuotedStr(EndDate));
    };
    const QString sql = QStringLiteral("SELECT direction, %1 AS Debitqichu, %2 AS Lendqichu FROM AAAAAGE WHERE SelfID = %3")
                            .arg(call(0), call(1), QuotedStr(AccountID));
    std::unique_ptr<TQueryDataSet> figures = NewProcedureDataSet();
    if (!SelectThroughProcedure(*figures, sql)) {
        Tell(QStringLiteral("没有提取到该科目的期初值！"));
        return false;
    }
    opening = ReconcileOpening(figures->FieldByName(QStringLiteral("direction"))->AsString(),
                               figures->FieldByName(QStringLiteral("Debitqichu"))->AsFloat(),
                               figures->FieldByName(QStringLiteral("Lendqichu"))->AsFloat());
    return true;
}

// Reads the movements back from the cells FillLines wrote, so it must run after it. Row 1 is entry
// 0 of the list, hence row - 1 when the balances are written; with no lines nothing is written.
void TfrmATypeWldz::FillBalances(int lines, double opening)
{
    std::vector<TReconcileMovement> movements;
    for (int row = 1; row <= lines; ++row)
        movements.push_back({MainGrid->Cells(cIncrease, row), MainGrid->Cells(cDecrease, row)});
    const QStringList balances = ReconcileBalances(opening, movements);
    for (int row = 1; row <= lines; ++row)
        MainGrid->SetCells(cBalance, row, balances[row - 1]);
}

// Makes one call for each row whose shown group differs from the one in the link grid. The link
// cell is updated only after its call succeeds, so when a call fails, Changed stays set and the
// rows already stored no longer differ.
void TfrmATypeWldz::SaveGroupNumbers()
{
    if (!Changed)
        return;
    TStringExGrid& link = *MainGrid->LinkGrid();
    for (int row = 1; row < link.RowCount(); ++row) {
        if (link.Cells(lGroup, row) == MainGrid->Cells(cGroup, row))
            continue;
        // For serial 120 and a shown group of 7 the arguments are -120, 7, "a" and 0. The list is
        // a variable because StatusOf reads the outcome from it after the call.
        QVariantList args{-StrToIntSafe(link.Cells(lSerial, row)), StrToIntSafe(MainGrid->Cells(cGroup, row)),
                          link.Cells(lSource, row), 0};
        CallMethod(*DataModule1->GetServer(), BookCalls::SetReconcileGroup, args);
        if (StatusOf(BookCalls::SetReconcileGroup, args) < 0)
            return;
        link.SetCells(lGroup, row, MainGrid->Cells(cGroup, row));
    }
    Changed = false;
}

void TfrmATypeWldz::tbDistributionClick()
{
    const int row = MainGrid->Row();
    if (MainGrid->Cells(cNo, row).isEmpty())
        return;
    QString group = MainGrid->Cells(cGroup, row);
    if (!SelectGroupNumber(group))
        return;
    MainGrid->SetCells(cGroup, row, group);
    // Without this SaveGroupNumbers would return at once.
    Changed = true;
    SaveGroupNumbers();
    // Closing makes LoadDetailLines ask the server again instead of relisting the old rows.
    SubDataSet->Close();
    LoadDetailLines(AccountID);
}

void TfrmATypeWldz::tbBillModeClick()
{
    const int row = MainGrid->Row();
    if (MainGrid->Cells(cDate, row).trimmed().isEmpty())
        return;
    Services().Vouchers.OpenVoucherWindow(1000, StrToIntSafe(MainGrid->LinkGrid()->Cells(lBillID, row)), u'D', u'I',
                                          u'N');
}

void TfrmATypeWldz::MainGridDblClick()
{
    if (tbBillMode->isEnabled())
        tbBillModeClick();
}

void TfrmATypeWldz::MainGridKeyDown(int& key, Qt::KeyboardModifiers /*shift*/)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        tbBillModeClick();
    else if (key == Qt::Key_Escape)
        close();
}

// The question comes only while Changed is set; answering no leaves the numbers unsent, and the
// base class's closing step runs either way.
void TfrmATypeWldz::FormClose()
{
    if (Changed
        && ShowSystemMessageBox(QStringLiteral("数据已经被更改，保存否？"), QString(), MB_YESNO, MB_ICONINFORMATION)
               == IDYES)
        SaveGroupNumbers();
    TfrmBaseQueryForm::FormClose();
}

// The window stays open when the date choice is cancelled or no lines are found; only bringing it
// to the front depends on the result.
void ShowATypeWldz(const QString& accountId, int voucherState, int thirdNumber)
{
    auto* window = new TfrmATypeWldz(QApplication::activeWindow());
    window->SortKey = QStringLiteral("BillID");
    window->AccountID = accountId;
    window->VoucherState = voucherState;
    window->ThirdNumber = thirdNumber;
    window->SubDataSet->Close();
    window->SetupGrid();
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    QApplication::processEvents();
    if (SelectDateRange(QStringLiteral("科目对账"), window->StartDate, window->EndDate)
        && window->LoadDetailLines(accountId) > 0) {
        window->raise();
        window->activateWindow();
    }
    // The grids hold their own copies of the values, so the rows are no longer needed here.
    window->SubDataSet->Close();
}
