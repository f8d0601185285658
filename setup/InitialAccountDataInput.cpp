/*
 * Loads the opening figures of the account chart from the server, shows one account per grid row
 * and hands the chosen row to an editor. Start sets up the columns, then QueryBeginData fills
 * Records and FillBeginDataGrid draws them in the same order, so grid row n stands for Records[n -
 * 1]. Editing relies on that match: a leaf account with auxiliary flags opens the item window, a
 * plain leaf opens the figures dialog, and a change reported by either reloads the list. The trial
 * balance is worked out from Records in memory, without another query.
 */
#include "setup/InitialAccountDataInput.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/BusyCursor.h"
#include "setup/InitialAccountDataCheck.h"
#include "setup/InitialAccountDataInputInfo.h"
#include "setup/InitialAccountSubjectInput.h"
#include "setup/OpeningServerCalls.h"
#include "setup/OpeningWindows.h"
#include "setup/SetupWidgets.h"
#include "shell/ConfigSwitches.h"
#include "shell/MessageForm.h"
#include "shell/PublicUtils.h"
#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <algorithm>

namespace {

// The figures dialog tests the same switch number through its own constant, so the two must change
// together.
constexpr int kForeignCurrencySwitch = 88;
constexpr int kColumns = 14;
constexpr int kMinimumRows = 20;
// Positions within one block of five in TBeginRecord::Figures, in the order of kFigureFields.
// Adding dForeign gives the foreign counterpart: dForeign + dLend is 8, the index of wLEND00.
enum { dDebitTtl, dLendTtl, dDebit, dLend, dDebitLend, dForeign = 5 };

const char* kFigureFields[] = {"DEBITTTL00",  "LENDTTL00",  "DEBIT00",  "LEND00",  "DEBITLEND",
                               "wDEBITTTL00", "wLENDTTL00", "wDEBIT00", "wLEND00", "wDEBITLEND"};
// The order fixes what each position of AuxFlags means, and that string is passed on to the item
// window.
const char* kAuxFields[] = {"CHECKDEP", "CHECKBTYPE", "CHECKETYPE", "CHECKCLIENT", "CheckMtype", "CHECKQTY"};

struct TColumnCaption {
    const char* foreignOn;
    const char* foreignOff;  // null: a system column while foreign currency is off
};
// Indexed by grid column, so the order must match the cell list in FillBeginDataGrid. The text
// before the bar is the heading that neighbouring columns share.
const TColumnCaption kCaptions[kColumns] = {
    {"行号", "行号"},
    {"会计科目|编号", "会计科目|编号"},
    {"会计科目|科目名称", "会计科目|科目名称"},
    {"会计科目|方向", "会计科目|方向"},
    {"年初余额|本币", "年初余额"},
    {"年初余额|外币", nullptr},
    {"本年借方累计发生额|本币", "本年借方累计发生额"},
    {"本年借方累计发生额|外币", nullptr},
    {"本年贷方累计发生额|本币", "本年贷方累计发生额"},
    {"本年贷方累计发生额|外币", nullptr},
    {"期初余额|本币", "期初余额"},
    {"期初余额|外币", nullptr},
    {"本年损益累计发生额|本币", "本年损益累计发生额"},
    {"本年损益累计发生额|外币", nullptr},
};

// Accepts 1 or true in any letter case and with surrounding blanks; everything else, an empty
// field included, counts as off.
bool Flag(TQueryDataSet& dataSet, const char* name)
{
    const QString value = FieldString(dataSet, name).trimmed().toLower();
    return value == QLatin1String("1") || value == QLatin1String("true");
}

TBeginRecord ReadRecord(TQueryDataSet& dataSet)
{
    TBeginRecord record;
    record.SelfID = FieldString(dataSet, "SelfID").trimmed();
    record.CodeName = FieldString(dataSet, "CodeName");
    record.LongName = FieldString(dataSet, "LongName");
    record.Direction = FieldString(dataSet, "DIRECTION");
    record.NodeSum = StrToIntSafe(FieldString(dataSet, "NodeSum"));
    record.NodeIndex = StrToIntSafe(FieldString(dataSet, "NodeIndex"));
    for (int i = 0; i < 10; ++i)
        record.Figures[i] = StrToFloatSafe(3, FieldString(dataSet, kFigureFields[i]));
    // Builds one character per auxiliary field: an account with only CHECKDEP and CHECKQTY on gets
    // "100001".
    for (const char* field : kAuxFields)
        record.AuxFlags += Flag(dataSet, field) ? QLatin1Char('1') : QLatin1Char('0');
    record.CheckMtypeID = FieldString(dataSet, "CheckMtypeID");
    record.CheckWaiBi = Flag(dataSet, "CheckWaiBi");
    record.Waibiname = FieldString(dataSet, "Waibiname");
    record.WaibiFlat = FieldString(dataSet, "WaibiFlat");
    return record;
}

}  // namespace

// Totals of 100 debit and 300 credit give -200 on the debit side, which a credit account reports
// as 200. A negative result therefore means a balance against the account's own direction.
double TBeginRecord::Opening(int foreign) const
{
    const double debitSide = Figures[foreign + dDebitTtl] - Figures[foreign + dLendTtl];
    return IsDebit() ? debitSide : -debitSide;
}

// The movement is turned to the account's direction before it is taken off. With an opening of 200
// on a credit account and movements of 20 debit and 50 credit, the year started at 200 - 30 = 170.
double TBeginRecord::YearStart(int foreign) const
{
    const double movement = Figures[foreign + dDebit] - Figures[foreign + dLend];
    return Opening(foreign) - (IsDebit() ? movement : -movement);
}

// Class sums stay debit minus credit whatever the account's direction, so classes with credit
// balances come out negative. Opening() is not used here because its sign depends on the
// direction.
TBeginTotals BeginTrialBalance(const std::vector<TBeginRecord>& records, const QString (&classIds)[5])
{
    TBeginTotals totals;
    // Both pointer lists follow the order of classIds, with equity before liabilities; a change of
    // order must be made in all three places.
    double* const openings[] = {&totals.AssetOpening, &totals.EquityOpening, &totals.LiabilityOpening,
                                &totals.CostOpening, &totals.CommonOpening};
    double* const yearStarts[] = {&totals.AssetYearStart, &totals.EquityYearStart, &totals.LiabilityYearStart,
                                  &totals.CostYearStart, &totals.CommonYearStart};
    for (const TBeginRecord& record : records) {
        // Only leaf accounts are added; counting group accounts as well would include the same
        // amounts twice.
        if (record.NodeSum != 0)
            continue;
        const double* f = record.Figures;
        // The year's movements are summed over every leaf, even one whose root matches none of the
        // five classes.
        totals.YearDebit += f[dDebit];
        totals.YearCredit += f[dLend];
        const QString root = record.SelfID.left(5);
        for (int c = 0; c < 5; ++c)
            if (root == classIds[c]) {
                *openings[c] += f[dDebitTtl] - f[dLendTtl];
                *yearStarts[c] += f[dDebitTtl] - f[dLendTtl] - f[dDebit] + f[dLend];
                break;
            }
    }
    return totals;
}

TfrmInitialAccountDataInput::TfrmInitialAccountDataInput(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    TWindowBuilder b(this);
    b.Window("frmInitialAccountDataInput", QStringLiteral("会计科目初始数据录入"));
    lblCaption->setText(QStringLiteral("账务初始数据录入"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbCheck = ToolItem(QStringLiteral("tbCheck"));
    tbCheck->setText(QStringLiteral("开账检查"));
    tbCompare = ToolItem(QStringLiteral("tbCompare"));
    tbCompare->setText(QStringLiteral("试算平衡"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    for (QAction* item : {tbEdit, tbCheck, tbCompare, tbExit})
        item->setVisible(true);
    connect(tbCheck, &QAction::triggered, this, [this] {
        ShowBeginData4(QLatin1Char('W'));
        Reload();
    });
    connect(tbCompare, &QAction::triggered, this, &TfrmInitialAccountDataInput::CheckBeginBalance);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    // One data set is created here and used again by each load.
    QueryExDataSet = NewProcedureDataSet();
    MainGrid->SetReadOnly(true);
    MainGrid->SetHeaderHeight(30);
    FormCreate();
}

// Defined here rather than in the header because the unique_ptr needs the complete TQueryDataSet
// type to delete it.
TfrmInitialAccountDataInput::~TfrmInitialAccountDataInput() = default;

void TfrmInitialAccountDataInput::SetBeginDataCols()
{
    const bool foreign = IsConfigOn(kForeignCurrencySwitch);
    MainGrid->ResetColumns();
    MainGrid->SetColCount(kColumns);
    for (int c = 0; c < kColumns; ++c) {
        TGridCol* column = MainGrid->GridCols()->Items(c);
        column->ColIndex = c;
        // A column without a local-only caption keeps its foreign caption even while foreign
        // currency is off.
        const char* caption = foreign || !kCaptions[c].foreignOff ? kCaptions[c].foreignOn : kCaptions[c].foreignOff;
        column->SetCaption(QString::fromUtf8(caption));
        column->ColName = QString::fromUtf8(caption);
        column->GetUniteHeader = c < 4 || foreign;
        // Foreign columns are marked and given width -1 rather than left out, so column numbers
        // stay the same in both modes.
        column->IsSystemID = !foreign && !kCaptions[c].foreignOff;
        if (column->IsSystemID)
            column->Width = -1;
        if (c >= 4)
            column->Alignment = taRightJustify;
    }
    MainGrid->SetFixedCols(1);
    MainGrid->LoadColSetup();
}

// Records is cleared only after the server call succeeds, so a failed load returns false and
// leaves the previous accounts, and with them the grid, as they were.
bool TfrmInitialAccountDataInput::QueryBeginData()
{
    const double none[8] = {};
    if (!OpeningServer::RunOpeningBalances(*QueryExDataSet, QLatin1Char('R'), QStringLiteral("00000"),
                                           QString(), none))
        return false;
    Records.clear();
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next())
        Records.push_back(ReadRecord(*QueryExDataSet));
    return true;
}

void TfrmInitialAccountDataInput::FillBeginDataGrid()
{
    MainGrid->ClearRows();
    // Two rows beyond the records cover the header and one blank line at the end: 30 accounts give
    // 32 rows, while 5 accounts still give 20.
    MainGrid->SetRowCount(std::max(kMinimumRows, int(Records.size()) + 2));
    for (int n = 0; n < int(Records.size()); ++n) {
        const TBeginRecord& r = Records[n];
        const int row = n + 1;
        // The arrow after the row number marks an account that has others below it. Names are
        // indented two blanks per level, so NodeIndex 3 gives four; the max keeps a NodeIndex of 0
        // from giving a negative length.
        const QStringList cells = {
            QString::number(row) + (r.NodeSum > 0 ? QStringLiteral(" ↓") : QString()),
            r.CodeName,
            QString(2 * std::max(0, r.NodeIndex - 1), QLatin1Char(' ')) + r.LongName,
            DirectionText(r.Direction),
            RoundByKind(3, r.YearStart()),
            RoundByKind(3, r.YearStart(dForeign)),
            RoundByKind(3, r.Figures[dDebit]),
            RoundByKind(3, r.Figures[dForeign + dDebit]),
            RoundByKind(3, r.Figures[dLend]),
            RoundByKind(3, r.Figures[dForeign + dLend]),
            RoundByKind(3, r.Opening()),
            RoundByKind(3, r.Opening(dForeign)),
            RoundByKind(3, r.Figures[dDebitLend]),
            RoundByKind(3, r.Figures[dForeign + dDebitLend]),
        };
        for (int c = 0; c < kColumns; ++c)
            MainGrid->SetCells(c, row, cells[c]);
    }
    ClearZeroCells(MainGrid, 4, 13);
}

void TfrmInitialAccountDataInput::Start(int module)
{
    ModuleNumber = module;
    TBusyCursor busy;
    SetBeginDataCols();
    // Lets pending window events run before the server query blocks the interface.
    QApplication::processEvents();
    if (QueryBeginData())
        FillBeginDataGrid();
    if (GetSysValue(QStringLiteral("iniover")) == QLatin1String("1"))
        tbEdit->setText(QStringLiteral("查看数据(&M)"));
}

void TfrmInitialAccountDataInput::Reload()
{
    TBusyCursor busy;
    if (QueryBeginData())
        FillBeginDataGrid();
}

void TfrmInitialAccountDataInput::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    EditAccountBeginData();
}

void TfrmInitialAccountDataInput::EditAccountBeginData()
{
    const int row = MainGrid->Row();
    // Blank filler rows have no row number, and row 0 is the header; neither has a record behind
    // it.
    if (MainGrid->Cells(0, row).trimmed().isEmpty() || row < 1 || row > int(Records.size()))
        return;
    // This reference points into Records, which Reload refills, so nothing may read it after a
    // reload.
    const TBeginRecord& r = Records[row - 1];
    if (r.NodeSum != 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("分类科目不能修改期初值，请重新选择科目！"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    // Any flag that is set means the figures are kept by item and cannot be typed as one total;
    // "100001" opens the item window with a count of 2.
    if (r.AuxFlags != QLatin1String("000000")) {
        TBeginItemAccount account;
        account.AccountID = r.SelfID;
        account.AccountName = r.LongName;
        account.Direction = r.Direction;
        account.AuxFlags = r.AuxFlags;
        account.ProjectClass = r.CheckMtypeID;
        account.CheckWaiBi = r.CheckWaiBi;
        account.WaibiName = r.Waibiname;
        account.WaibiFlat = r.WaibiFlat;
        if (ShowBeginDataInputD(account, int(r.AuxFlags.count(QLatin1Char('1')))))
            Reload();
        return;
    }
    const double* f = r.Figures;
    // The opening balances are passed in the account's own direction, not as raw debit and credit
    // totals.
    if (EditBeginData2(r.SelfID, r.LongName, r.Direction, f[dDebit], f[dLend], r.Opening(), f[dDebitLend],
                       f[dForeign + dDebit], f[dForeign + dLend], r.Opening(dForeign),
                       f[dForeign + dDebitLend], r.CheckWaiBi, r.Waibiname, r.WaibiFlat))
        Reload();
}

void TfrmInitialAccountDataInput::CheckBeginBalance()
{
    // The order must be the one BeginTrialBalance expects, since classes are told apart by
    // position alone.
    const QString classIds[5] = {GetSystemAccountID(QStringLiteral("ACCOUNT_ROOT_CAPITAL_ID")),
                                 GetSystemAccountID(QStringLiteral("ACCOUNT_ROOT_POWER_ID")),
                                 GetSystemAccountID(QStringLiteral("ACCOUNT_ROOT_DEBT_ID")),
                                 GetSystemAccountID(QStringLiteral("ACCOUNT_ROOT_COST_ID")),
                                 GetSystemAccountID(QStringLiteral("ACCOUNT_PUBLIC_CUSTOM_ID"))};
    const TBeginTotals totals = BeginTrialBalance(Records, classIds);
    // The difference is rounded before the test because sums of doubles can leave a tiny remainder
    // where the books agree. The message is only a notice; the trial balance is shown either way.
    if (StrToFloatSafe(3, RoundByKind(3, totals.YearDebit - totals.YearCredit)) != 0)
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("您的期初资本不平，您可以把它作为实收资本处理！"),
                        QStringLiteral("myok"), QString(), QString());
    ShowBeginData3(totals);
}

void TfrmInitialAccountDataInput::MainGridDblClick()
{
    tbEditClick();
}

void TfrmInitialAccountDataInput::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        tbEditClick();
    else if (key == Qt::Key_Escape)
        close();
}

void ShowInitialAccountDataInput(int module)
{
    auto* window = new TfrmInitialAccountDataInput(QApplication::activeWindow());
    window->Start(module);
    ShowAsChildWindow(window);
}
