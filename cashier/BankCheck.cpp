/*
 * Reconciles journal lines with bank statement lines in two grids, while the server holds the
 * marks as a run until it is saved or released. A double click or an automatic pair is marked on
 * the server first and in the grid after; the hand and automatic checks then read the marks back
 * from the grid cells, sum the marked amounts into shared members and set Balanced. Only a run
 * that is both Balanced and Changed is saved, or asked about on closing. Behind each grid a link
 * grid keeps the line ids, row for row. Prepare has to run before the grids are used.
 */
#include "cashier/BankCheck.h"

#include "cashier/AutoCheckCond.h"
#include "cashier/CancelCheck.h"
#include "cashier/CashierGrid.h"
#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/MultiMsgBox.h"
#include "cashier/OpeningBalances.h"
#include "controls/ExEdit.h"
#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/CallsInFlight.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/CashierCalls.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryToolItems.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QSplitter>
#include <QToolTip>
#include <QVBoxLayout>

using namespace CashierCalls;

namespace {

constexpr int kMinimumRows = 30;
// The order is that of the captions in SetupCheckGrid. Columns 0 and 5, row number and summary,
// are written by plain index in FillGrid.
constexpr int kMarkColumn = 1, kDateColumn = 2, kTypeColumn = 3, kNumberColumn = 4, kDebitColumn = 6,
              kCreditColumn = 7, kCheckDateColumn = 8;
// The states of the mark column: chosen by double click, checked by hand, paired by the automatic
// run. Code compares these texts to tell the states apart, so changing one changes behaviour and
// not just the display. They are UTF-8 bytes and go through fromUtf8 before use.
const char* const kChosen = "√";
const char* const kHand = "手";
const char* const kAutomatic = "自";

QColor MarkedColour()
{
    return QToolTip::palette().color(QPalette::ToolTipBase);
}

QColor UnmarkedColour()
{
    return QApplication::palette().color(QPalette::Base);
}

void SetupCheckGrid(TStringExGrid& grid)
{
    SetupCashierGrid(grid,
                     {QStringLiteral("行号"), QStringLiteral("勾兑"), QStringLiteral("结算日期"), QStringLiteral("结算方式"),
                      QStringLiteral("结算号"), QStringLiteral("摘要"), QStringLiteral("借方金额"), QStringLiteral("贷方金额"),
                      QStringLiteral("对账日期")},
                     {30, 30, 70, 60, 40, 80, 60, 60, 70}, {kDebitColumn, kCreditColumn});
    grid.GridCols()->Items(kMarkColumn)->Alignment = taCenter;
    // Link column 1 holds the line id and column 2 the reconciled flag, "1" or "0"; column 0 is
    // not filled.
    grid.LinkGrid()->SetColCount(3);
    grid.SetRowCount(kMinimumRows);
    grid.LinkGrid()->SetRowCount(kMinimumRows);
}

// Callers take a result of 0 as a row without a line, which is how the blank filler rows below the
// data are recognised.
int LineIdOf(const TStringExGrid& grid, int row)
{
    return StrToIntSafe(grid.LinkGrid()->Cells(1, row));
}

QString AmountText(double value)
{
    // Zero becomes an empty cell, so code that reads amounts back from the grid has to accept
    // empty text.
    return value == 0 ? QString() : RoundByKind(3, value);
}

// The rows of a grid down to its first blank row, as the automatic run reads them.
std::vector<TBankCheckRow> DisplayedRows(const TStringExGrid& grid)
{
    std::vector<TBankCheckRow> rows;
    // Starts at 1 to pass over the header. Index i of the result is grid row i + 1, which
    // RunAutoCheck relies on when it writes marks back.
    for (int r = 1; r < grid.RowCount() && LineIdOf(grid, r) != 0; ++r) {
        TBankCheckRow row;
        row.Debit = StrToFloatSafe(3, grid.Cells(kDebitColumn, r));
        row.Credit = StrToFloatSafe(3, grid.Cells(kCreditColumn, r));
        row.SettlementDate = grid.Cells(kDateColumn, r);
        row.SettlementType = grid.Cells(kTypeColumn, r);
        row.SettlementNo = grid.Cells(kNumberColumn, r);
        // A line already chosen by double click is not free either, so the automatic run leaves it
        // to the hand check.
        row.Free = grid.Cells(kMarkColumn, r).trimmed().isEmpty();
        rows.push_back(row);
    }
    return rows;
}

void ShowSaveFailed()
{
    ShowCashierError(QStringLiteral("保存对账结果时失败，请检查！"));
}

}  // namespace

TfrmBankCheck::TfrmBankCheck(int module, QWidget* owner)
    : TfrmBaseQueryForm(owner, true), dstBankDaily(std::make_unique<TClientDataSet>()),
      dstBankCheck(std::make_unique<TClientDataSet>()), ModuleNumber(module)
{
    TWindowBuilder<TfrmBankCheck> b(this);
    b.Window("frmBankCheck", QString());
    pnlTitle->setFixedHeight(66);
    if (QLayout* row = pnlTitle->layout())
        row->setContentsMargins(6, 2, 6, 36);
    b.Add<QLabel>(pnlTitle, "labSubject", QStringLiteral("银行科目"), {8, 40, 56, 20});
    edtSubject = b.Add<TExEdit>(pnlTitle, "edtSubject", QString(), {66, 38, 240, 22});
    edtSubject->setReadOnly(true);
    edtSubject->Button()->SetVisible(true);
    edtSubject->OnButtonClick = [this](QObject*) { edtSubjectButtonClick(); };
    b.Add<QLabel>(pnlTitle, "labCheckDate", QStringLiteral("对账日期"), {320, 40, 56, 20});
    dtpCheckDate = b.Add<QDateEdit>(pnlTitle, "dtpCheckDate", QString(), {378, 38, 120, 22});
    dtpCheckDate->setCalendarPopup(true);
    dtpCheckDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // A new date also resets the range offered for cancelling to that single day.
    connect(dtpCheckDate, &QDateEdit::dateChanged, this, [this] { RangeStart = RangeEnd = CheckDateText(); });
    chkHaveChecked = b.Add<QCheckBox>(pnlTitle, "chkHaveChecked", QStringLiteral("包含已勾兑记录"), {512, 38, 140, 22},
                                      &TfrmBankCheck::chkHaveCheckedClick);

    // The journal above the statement, in place of the base window's single grid.
    auto* sides = new QSplitter(Qt::Vertical, SplitterTree);
    sides->setObjectName(QStringLiteral("Splitter1"));
    // The position has to be read while MainGrid is still a child of SplitterTree; adding it to
    // the journal column below moves it out.
    SplitterTree->insertWidget(SplitterTree->indexOf(MainGrid), sides);
    auto* journal = new QWidget(sides);
    QVBoxLayout* journalColumn = b.Column(journal);
    b.Add<QLabel>(journal, "labBankDaily", QStringLiteral(" 银行日记账"), {journalColumn});
    journalColumn->addWidget(MainGrid, 1);
    auto* statement = b.Add<QGroupBox>(sides, "gbBankCheck", QStringLiteral("银行对账单"));
    QVBoxLayout* statementColumn = b.Column(statement, QMargins(2, 2, 2, 2));
    CheckGrid = b.Add<TStringExGrid>(statement, "CheckGrid", QString(), {statementColumn, 1});
    for (TStringExGrid* grid : {MainGrid, CheckGrid}) {
        grid->SetReadOnly(true);
        // SetupCheckGrid and FillGrid write to the link grids of both sides, so both grids need
        // one before Prepare runs.
        grid->SetCreateLinkGrid(true);
    }
    // The journal's counterparts are MainGridDblClick and MainGridMouseDown, which call the same
    // two helpers with MainGrid.
    CheckGrid->OnDblClick = [this](QObject*) { ToggleRow(*CheckGrid, kReconcileStatement); };
    CheckGrid->OnMouseDown = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        RecolourMarkedRows(*CheckGrid);
    };
    pbCheck = b.Add<QProgressBar>(pnlStatus, "pbCheck", QString(), {8, 2, 400, 16});
    pnlStatus->setFixedHeight(20);

    tbDel = ShowToolItem(*this, "tbDel", QStringLiteral("取消对账"));
    tbBalance = ShowToolItem(*this, "tbBalance", QStringLiteral("手工对账"));
    tbCheck = ShowToolItem(*this, "tbCheck", QStringLiteral("自动对账"));
    tbQuery = ShowToolItem(*this, "tbQuery", QStringLiteral("对账条件"));
    tbSave = ShowToolItem(*this, "tbSave", QStringLiteral("保存"));
    tbExit = ShowToolItem(*this, "tbExit", QStringLiteral("退出"));
    connect(tbBalance, &QAction::triggered, this, &TfrmBankCheck::tbBalanceClick);
    connect(tbCheck, &QAction::triggered, this, &TfrmBankCheck::tbCheckClick);
    connect(tbQuery, &QAction::triggered, this, &TfrmBankCheck::tbQueryClick);
    connect(tbSave, &QAction::triggered, this, &TfrmBankCheck::tbSaveClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    for (TClientDataSet* lines : {dstBankDaily.get(), dstBankCheck.get()}) {
        lines->SetProviderName(QStringLiteral("QueryProvider"));
        lines->SetRemoteServer(DataModule1->ComConnect);
    }
    resize(900, 600);
    FormCreate();
}

TfrmBankCheck::~TfrmBankCheck() = default;

QString TfrmBankCheck::CheckDateText() const
{
    return dtpCheckDate->date().toString(QStringLiteral("yyyy-MM-dd"));
}

void TfrmBankCheck::Prepare()
{
    double unused = 0;
    LoadFirstCashierAccount(CashierAccountPattern(Subject, "ACCOUNT_CASH_BANK_ID"), false, Subject, unused);
    edtSubject->setText(Subject.Count() ? Subject.GetCode(0) + " - " + Subject.GetName(0) : QString());
    try {
        // Releases what an earlier run may have left marked, so that this one starts empty. Line
        // id 0 goes with the run as a whole. A failure is ignored here, because LoadGrids reports
        // a lost connection itself.
        CashierServer::MarkBankReconciliation(*DataModule1->GetServer(), kReconcileRun, kReleaseState, 0, 0, QString(),
                                              QString());
    } catch (const std::exception&) {
    }
    Changed = false;
    dtpCheckDate->setDate(GetLoginDate());
    // Set explicitly, because setDate emits no signal when the field already holds the login date.
    RangeStart = RangeEnd = CheckDateText();
    SetupCheckGrid(*MainGrid);
    SetupCheckGrid(*CheckGrid);
    setWindowTitle(QStringLiteral("银行对账"));
    lblCaption->setText(QStringLiteral("银行对账"));
    MainGrid->LoadColSetup(QString());
    // Lets the window paint before the two lists are fetched.
    QApplication::processEvents();
    LoadGrids();
}

bool TfrmBankCheck::LoadGrids()
{
    const TBusyCursor busy;
    try {
        AppServer& server = *DataModule1->GetServer();
        // Each dataset is opened right after the call for its own side and before the call for the
        // other, as both read from the same provider name.
        for (const auto& [side, lines] : {std::pair{kReconcileJournal, dstBankDaily.get()},
                                          std::pair{kReconcileStatement, dstBankCheck.get()}}) {
            lines->Close();
            lines->Params().Clear();
            // A refusal is thrown so that it takes the same way out as a lost connection: one
            // message and a false result.
            if (CashierServer::ListBankCheckRows(server, side, Subject.GetIDsText(), chkHaveChecked->isChecked()) != 0)
                throw std::runtime_error("the lines were refused");
            lines->Open();
        }
    } catch (const std::exception&) {
        ShowConnectionFailed();
        return false;
    }
    // The grids are filled only after both sides have loaded, so a failure on the second side
    // cannot leave a new journal beside an old statement.
    FillGrid(*MainGrid, *dstBankDaily);
    FillGrid(*CheckGrid, *dstBankCheck);
    // RunAutoCheck moves the bar one step for each free journal line, so with lines already marked
    // it ends short of the maximum.
    pbCheck->setMaximum(dstBankDaily->RecordCount());
    return true;
}

void TfrmBankCheck::FillGrid(TStringExGrid& grid, TClientDataSet& lines)
{
    grid.BeginUpdate();
    grid.ClearRows();
    // Row colours belong to positions and not to lines; without this the highlight of the last
    // list would show on unrelated lines.
    grid.ClearRowStyles();
    grid.LinkGrid()->ClearRows();
    const int count = lines.Active() ? lines.RecordCount() : 0;
    grid.SetRowCount(MaxOf(kMinimumRows, count + 1));
    // Has to match the main grid's count, since LineIdOf reads the link grid with the main grid's
    // row numbers. 40 lines give 41 rows in both, 10 lines the minimum of 30.
    grid.LinkGrid()->SetRowCount(grid.RowCount());
    int row = 0;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        ++row;
        const bool reconciled = lines.FieldByName(QStringLiteral("IsCheck"))->AsInteger() == 1;
        grid.SetCells(0, row, QString::number(row));
        grid.SetCells(kMarkColumn, row, FieldString(lines, "IsAutoCheck"));
        grid.SetCells(kDateColumn, row, FieldString(lines, "SettlementDate"));
        grid.SetCells(kTypeColumn, row, FieldString(lines, "SettlementType"));
        grid.SetCells(kNumberColumn, row, FieldString(lines, "SettlementNo"));
        grid.SetCells(5, row, FieldString(lines, "Summary"));
        grid.SetCells(kDebitColumn, row, AmountText(lines.FieldByName(QStringLiteral("DebitTotal"))->AsFloat()));
        grid.SetCells(kCreditColumn, row, AmountText(lines.FieldByName(QStringLiteral("LendTotal"))->AsFloat()));
        // A line that is marked but not reconciled gets no date, even if its record carries one.
        grid.SetCells(kCheckDateColumn, row, reconciled ? FieldString(lines, "CheckDate") : QString());
        grid.LinkGrid()->SetCells(1, row, FieldString(lines, "DailyAcntID"));
        grid.LinkGrid()->SetCells(2, row, reconciled ? QStringLiteral("1") : QStringLiteral("0"));
        // Either sign is enough for the highlight: the reconciled flag or a text in the mark
        // column.
        if (reconciled || !grid.Cells(kMarkColumn, row).trimmed().isEmpty())
            grid.SetRowColor(row, MarkedColour());
    }
    grid.EndUpdate();
}

// Changes the display only; telling the server is up to the callers. An empty mark takes the
// highlight away, and without withCheckDate the date cell keeps its content.
void TfrmBankCheck::SetMark(TStringExGrid& grid, int row, const QString& mark, bool withCheckDate)
{
    grid.SetCells(kMarkColumn, row, mark);
    if (withCheckDate)
        grid.SetCells(kCheckDateColumn, row, CheckDateText());
    grid.SetRowColor(row, mark.isEmpty() ? UnmarkedColour() : MarkedColour());
}

// Only adds the highlight to marked rows; the colour of unmarked rows is left alone, because
// SetMark resets it when a mark is removed.
void TfrmBankCheck::RecolourMarkedRows(TStringExGrid& grid)
{
    for (int r = 1; r < grid.RowCount(); ++r)
        if (!grid.Cells(kMarkColumn, r).trimmed().isEmpty())
            grid.SetRowColor(r, MarkedColour());
}

void TfrmBankCheck::ToggleRow(TStringExGrid& grid, int side)
{
    const int row = grid.Row();
    const int lineId = LineIdOf(grid, row);
    // A double click on a filler row has no line to mark.
    if (lineId == 0)
        return;
    const QString mark = grid.Cells(kMarkColumn, row).trimmed();
    const bool choosing = mark.isEmpty();
    // Lines checked by hand or paired automatically cannot be toggled; only a mark still in the
    // chosen state can be taken back.
    if (!choosing && mark != QString::fromUtf8(kChosen))
        return;
    try {
        // The server is asked first and the grid changed only on status 0, so a refused or failed
        // call leaves the row as it was, without a message.
        if (CashierServer::MarkBankReconciliation(*DataModule1->GetServer(), side, choosing ? kMarkState : kReleaseState, 0,
                                                  lineId, CheckDateText(), QString())
            != 0)
            return;
    } catch (const std::exception&) {
        return;
    }
    SetMark(grid, row, choosing ? QString::fromUtf8(kChosen) : QString(), false);
    // The last comparison no longer covers the marked lines, so saving is blocked until a check is
    // run again.
    Balanced = false;
}

void TfrmBankCheck::MainGridDblClick()
{
    ToggleRow(*MainGrid, kReconcileJournal);
}

void TfrmBankCheck::MainGridMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    RecolourMarkedRows(*MainGrid);
}

void TfrmBankCheck::SumMarkedRows(const QString& mark)
{
    // Adds up the displayed, rounded amounts of the rows with exactly this mark. Both checks
    // overwrite the same four members, so SumsAgree has to be called before another mark is
    // summed.
    const auto sum = [&mark](const TStringExGrid& grid, double& debit, double& credit) {
        debit = credit = 0;
        for (int r = 1; r < grid.RowCount(); ++r) {
            if (grid.Cells(kMarkColumn, r).trimmed() != mark)
                continue;
            debit += StrToFloatSafe(3, grid.Cells(kDebitColumn, r));
            credit += StrToFloatSafe(3, grid.Cells(kCreditColumn, r));
        }
    };
    sum(*MainGrid, JournalDebit, JournalCredit);
    sum(*CheckGrid, StatementDebit, StatementCredit);
}

bool TfrmBankCheck::SumsAgree() const
{
    return BankSumsAgree(JournalDebit, JournalCredit, StatementDebit, StatementCredit, AmountTolerance());
}

void TfrmBankCheck::tbBalanceClick()
{
    SumMarkedRows(QString::fromUtf8(kChosen));
    // Four zero sums are taken to mean that no line has been chosen.
    if (JournalDebit == 0 && JournalCredit == 0 && StatementDebit == 0 && StatementCredit == 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请先选择(双击数据行)日记账和对账单中需要对账的行！"), QString(),
                        QString(), QString());
        return;
    }
    // Set even when the sums disagree; that allows no saving, as Balanced is required too.
    Changed = true;
    Balanced = SumsAgree();
    if (Balanced) {
        // Chosen lines turn into hand-checked ones only when the sums agree. Otherwise they stay
        // chosen and can still be toggled to correct the selection.
        for (TStringExGrid* grid : {MainGrid, CheckGrid})
            for (int r = 1; r < grid->RowCount(); ++r)
                if (grid->Cells(kMarkColumn, r).trimmed() == QString::fromUtf8(kChosen))
                    SetMark(*grid, r, QString::fromUtf8(kHand), true);
    }
    ShowCheckResultBox(JournalDebit, JournalCredit, StatementDebit, StatementCredit);
}

void TfrmBankCheck::RunAutoCheck()
{
    const std::vector<TBankCheckRow> journal = DisplayedRows(*MainGrid), statement = DisplayedRows(*CheckGrid);
    // For each journal index the matching statement index, or a negative number for none. Both
    // count from 0 while grid rows count from 1: pairs[0] = 2 joins journal row 1 with statement
    // row 3.
    const std::vector<int> pairs = MatchBankRows(journal, statement, Rules, AmountTolerance());
    const QString checkDate = CheckDateText();
    // The marks of different pairs are independent: they are all sent ahead, and the answers
    // read as they come. A statement line is marked only when its journal line was.
    struct TPairMarks {
        int JournalRow, StatementRow;
        bool JournalMarked = false;
    };
    std::vector<TPairMarks> marks;
    std::vector<std::pair<int, int>> releases;  // side and line of a pair marked on one side only
    // A call counts as marked only if it was answered and its status is 0; a failed call is
    // treated like a refusal.
    const auto marked = [](const TCallAnswer& answer) {
        return answer.Outcome == TCallAnswer::Answered && StatusOf(CashierCalls::MarkBankReconciliation, answer.Args) == 0;
    };
    marks.reserve(journal.size());
    // Declared after marks and releases, which its callbacks write to, so it is destroyed before
    // them if an exception leaves the function.
    TCallsInFlight run(*DataModule1->GetServer());
    pbCheck->setValue(0);
    for (size_t j = 0; j < journal.size(); ++j) {
        if (!journal[j].Free)
            continue;
        // Counted before the test for a partner, so the bar also moves for free lines that match
        // nothing.
        pbCheck->setValue(pbCheck->value() + 1);
        if (pairs[j] < 0)
            continue;
        // The callbacks keep this index and not a reference, so they stay valid while marks grows.
        const size_t pair = marks.size();
        marks.push_back({int(j) + 1, pairs[j] + 1});
        run.Call(CashierCalls::MarkBankReconciliation,
                 {kReconcileJournal, kMarkState, 1, LineIdOf(*MainGrid, marks[pair].JournalRow), checkDate, QString(), -1},
                 [&, pair](const TCallAnswer& answer) {
                     marks[pair].JournalMarked = marked(answer);
                     return true;
                 });
        // Has to follow the journal call of the same pair, because its callback reads
        // JournalMarked.
        run.Call(CashierCalls::MarkBankReconciliation,
                 {kReconcileStatement, kMarkState, 1, LineIdOf(*CheckGrid, marks[pair].StatementRow), checkDate, QString(), -1},
                 [&, pair](const TCallAnswer& answer) {
                     const TPairMarks& m = marks[pair];
                     const bool statementMarked = marked(answer);
                     // A pair the server refused on either side (a line reconciled elsewhere
                     // meanwhile) stays unmarked on both, so the grids never show more than the
                     // run holds.
                     if (m.JournalMarked && statementMarked) {
                         for (const auto& [grid, row] : {std::pair{MainGrid, m.JournalRow}, std::pair{CheckGrid, m.StatementRow}}) {
                             SetMark(*grid, row, QString::fromUtf8(kAutomatic), true);
                             grid->LinkGrid()->SetCells(2, row, QStringLiteral("1"));
                         }
                     } else if (m.JournalMarked) {
                         // Only noted here and released after the run, so no further call is
                         // started from inside a callback.
                         releases.emplace_back(kReconcileJournal, LineIdOf(*MainGrid, m.JournalRow));
                     } else if (statementMarked) {
                         releases.emplace_back(kReconcileStatement, LineIdOf(*CheckGrid, m.StatementRow));
                     }
                     return true;
                 },
                 true);
    }
    // Has to come before the loop over releases, which the callbacks are still filling until the
    // outstanding answers are in.
    run.Finish();
    for (const auto& [side, lineId] : releases)
        CashierServer::MarkBankReconciliation(*DataModule1->GetServer(), side, kReleaseState, 0, lineId, checkDate, QString());
}

void TfrmBankCheck::tbCheckClick()
{
    pnlStatus->show();
    // Paints at once, so that the progress bar is visible before the run occupies the thread.
    repaint();
    try {
        RunAutoCheck();
    } catch (const std::exception&) {
        ShowConnectionFailed();
    }
    // Also done after a failure, since pairs marked before it are still in the grids and belong to
    // the run.
    SumMarkedRows(QString::fromUtf8(kAutomatic));
    pnlStatus->hide();
    // Without automatic pairs Changed and Balanced keep their values, so the result of an earlier
    // hand check survives.
    if (JournalDebit == 0 && JournalCredit == 0 && StatementDebit == 0 && StatementCredit == 0)
        return;
    Changed = true;
    Balanced = SumsAgree();
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("自动对账成功！"), QStringLiteral("myok"), QString(), QString());
}

void TfrmBankCheck::tbQueryClick()
{
    // The new rules apply from the next automatic run; pairs already marked are not matched again.
    // Cancelling keeps the present rules.
    SelectAutoCheckRules(Rules);
}

bool TfrmBankCheck::SaveRun()
{
    // Starts as a failure, so that an exception and a refusal by the server end in the same
    // message.
    int status = -1;
    try {
        status = CashierServer::MarkBankReconciliation(*DataModule1->GetServer(), kReconcileRun, kSaveState, 0, 0,
                                                       CheckDateText(), QString());
    } catch (const std::exception&) {
    }
    if (status != 0) {
        ShowSaveFailed();
        return false;
    }
    // Balanced stays as it is; clearing Changed is enough to make a second save do nothing and to
    // let the window close without a question.
    Changed = false;
    return true;
}

void TfrmBankCheck::tbSaveClick()
{
    if (Balanced && Changed)
        SaveRun();
}

void TfrmBankCheck::closeEvent(QCloseEvent* event)
{
    // A run that does not balance, or has nothing new since the last save, closes without a
    // question.
    if (Balanced && Changed) {
        switch (AskYesNoCancel(QStringLiteral("保存此次对账结果吗？"))) {
        case IDYES:
            // A failed save keeps the window, and the run, open.
            if (!SaveRun()) {
                event->ignore();
                return;
            }
            break;
        case IDNO:
            // A failed release is ignored, so that a lost connection cannot keep the user from
            // closing the window.
            try {
                CashierServer::MarkBankReconciliation(*DataModule1->GetServer(), kReconcileRun, kReleaseState, 0, 0,
                                                      QString(), QString());
            } catch (const std::exception&) {
            }
            break;
        // Cancelling the question keeps the window and the run as they are.
        default:
            event->ignore();
            return;
        }
    }
    TfrmBaseQueryForm::closeEvent(event);
}

void TfrmBankCheck::chkHaveCheckedClick()
{
    // Loading the lists again would lose sight of an unsaved run, so it is released first, without
    // a question.
    if (Balanced && Changed) {
        int status = -1;
        try {
            status = CashierServer::MarkBankReconciliation(*DataModule1->GetServer(), kReconcileRun, kReleaseState, 0, 0,
                                                           QString(), QString());
        } catch (const std::exception&) {
        }
        // If the release fails the lists are not reloaded, so the grids go on showing the run that
        // is still pending.
        if (status != 0) {
            ShowSaveFailed();
            return;
        }
        Changed = false;
    }
    LoadGrids();
}

void TfrmBankCheck::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    // The dialog works on the range members themselves, so the chosen range is offered again next
    // time unless the reconciliation date changes.
    if (!SelectCancelCheckRange(RangeStart, RangeEnd))
        return;
    if (ShowSystemMessageBox(QStringLiteral("注意！取消对账后不可恢复，只能重新对账，继续吗？"), QStringLiteral("提示"), MB_YESNO,
                             MB_ICONQUESTION)
        != IDYES)
        return;
    int status = -1;
    try {
        status = CashierServer::MarkBankReconciliation(*DataModule1->GetServer(), kReconcileCancelRange, kReleaseState, 0, 0,
                                                       RangeStart, RangeEnd);
    } catch (const std::exception&) {
    }
    // Comes before the status is looked at, so the grids show the server's present state behind
    // the message in either case.
    LoadGrids();
    if (status != 0) {
        ShowSystemMessageBox(QStringLiteral("注意！选择时间区域没有对账记录不能取消对账！"), QStringLiteral("提示"), MB_OK,
                             MB_ICONWARNING);
        return;
    }
    // The reloaded lists are no longer those that were compared, so an earlier result must not be
    // saved any more.
    Balanced = false;
}

void TfrmBankCheck::edtSubjectButtonClick()
{
    // A copy, so that a cancelled selection keeps the current account.
    TSubjectList chosen = Subject;
    if (!SelectSubjects(chosen, 2, false, false) || chosen.Count() == 0)
        return;
    Subject = chosen;
    edtSubject->setText(Subject.GetCode(0) + " - " + Subject.GetName(0));
    // Called directly because, unlike the date, the account text has no signal connected in this
    // window.
    LoadGrids();
}

void ShowBankCheck(int module)
{
    auto* window = new TfrmBankCheck(module, QApplication::activeWindow());
    if (IsCashierInitNotOver()) {
        ShowCashierError(QStringLiteral("出纳账还没有启用，不能使用该模块！"));
        // The window already exists at this point and has not been shown, so it has to be disposed
        // of here.
        window->deleteLater();
        return;
    }
    // Shown before Prepare, which lets it paint and then loads the lists.
    ShowAsChildWindow(window);
    window->Prepare();
}
