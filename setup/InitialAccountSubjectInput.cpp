/*
 * Lists an account's opening rows in a grid and lets them be added, changed or deleted.
 * ShowBeginDataInputD hands over the account, InitInputDWindow sets the columns and loads the
 * rows, and the toolbar, a double click or Enter lead to EditInputDRow, which has the change made
 * and then reloads the list. Grid row n shows Rows[n - 1], and that link decides which row an edit
 * or a deletion hits. The columns depend on the account's flags, so SetInputDCols and FillRow must
 * walk them in the same order.
 */
#include "setup/InitialAccountSubjectInput.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "setup/OpeningServerCalls.h"
#include "setup/OpeningWindows.h"
#include "shell/ConfigSwitches.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

namespace {

constexpr int kForeignCurrencySwitch = 88;
constexpr int kMinimumRows = 18;
constexpr int kAmountColumns = 10;
constexpr int kQuantityFlag = 5;
// Indexes into the ten figures of a row, in the order of kFigureFields. Adding fForeign moves to
// the foreign half: f[fForeign + fDebit] is f[7], read from wDEBIT00.
enum { fDebitTtl, fLendTtl, fDebit, fLend, fDebitLend, fForeign = 5 };

struct TItemColumn {
    const char* TwoRows;
    const char* OneRow;
};
// Department, supplier, employee, customer, project, quantity: the AuxFlags positions.
const TItemColumn kItemColumns[6] = {
    {"部  门;名  称", "部门名称"},
    {"往来单位;名称（供应商）", "往来单位名称（供应商）"},
    {"职  员;姓  名", "职员姓名"},
    {"往来单位;名称（客户）", "往来单位名称（客户）"},
    {"项  目;名  称", "项目名称"},
    {"期  初;数  量", "期初数量"},
};
// Each caption heads two columns, local then foreign; FillRow lists its amounts in this same
// order.
const char* kAmountCaptions[kAmountColumns / 2] = {"年初余额", "期初余额", "本年借方累计发生额",
                                                    "本年贷方累计发生额", "本年损益累计发生额"};
// Ids and names follow the first five AuxFlags positions, so one index serves the flag, the id and
// the name. Quantity, the sixth position, has no id.
const char* kItemIdFields[kBeginItemKinds] = {"BranchID", "ClientID", "PersonID", "client2id", "ItemsID"};
const char* kItemNameFields[kBeginItemKinds] = {"dtypename", "btypename", "etypename", "clientname", "mtypename"};
const char* kFigureFields[10] = {"DEBITTTL00",  "LENDTTL00",  "DEBIT00",  "LEND00",  "DEBITLEND",
                                 "wDEBITTTL00", "wLENDTTL00", "wDEBIT00", "wLEND00", "wDEBITLEND"};

// Copies the current record into a row of its own, so that edits and repaints no longer need the
// data set to stand on that record.
TBeginItemRow ReadRow(TQueryDataSet& dataSet)
{
    TBeginItemRow row;
    row.HstypeID = StrToIntSafe(FieldString(dataSet, "hstypeid"));
    for (int k = 0; k < kBeginItemKinds; ++k) {
        row.ItemIDs[k] = FieldString(dataSet, kItemIdFields[k]).trimmed();
        row.ItemNames[k] = FieldString(dataSet, kItemNameFields[k]);
    }
    row.Quantity = StrToFloatSafe(1, FieldString(dataSet, "Quantity"));
    for (int i = 0; i < 10; ++i)
        row.Figures[i] = StrToFloatSafe(3, FieldString(dataSet, kFigureFields[i]));
    return row;
}

}  // namespace

TFrmBeginData_InputD::TFrmBeginData_InputD(QWidget* owner) : TfrmBaseQueryForm(owner, false)
{
    TWindowBuilder b(this);
    b.Window("FrmBeginData_InputD", QStringLiteral("账务初始数据录入"), {760, 480});
    lblCaption->setText(QStringLiteral("账务初始数据录入"));
    lblHint = b.Add<QLabel>(pnlTitle, "lblHint", QString(), {220, 8, 520, 20});
    tbSelect = ToolItem(QStringLiteral("tbSelect"));
    tbSelect->setText(QStringLiteral("确定"));
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    for (QAction* item : {tbSelect, tbAdd, tbEdit, tbDel, tbExit})
        item->setVisible(true);
    // Confirming reports a change even when no row was touched. Leaving by tbExit keeps Modified
    // as the edits left it.
    connect(tbSelect, &QAction::triggered, this, [this] {
        Modified = true;
        close();
    });
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    QueryExDataSet = NewProcedureDataSet();
    MainGrid->SetReadOnly(true);
    MainGrid->SetHeaderHeight(30);
    FormCreate();
}

TFrmBeginData_InputD::~TFrmBeginData_InputD() = default;

bool TFrmBeginData_InputD::TwoRowCaptions() const
{
    return Account.CheckWaiBi && IsConfigOn(kForeignCurrencySwitch);
}

void TFrmBeginData_InputD::SetInputDCols()
{
    const bool twoRows = TwoRowCaptions();
    MainGrid->ResetColumns();
    // AuxCount must equal the number of "1" flags among the first six. Flags "100001" with
    // AuxCount 2 give 13 columns: the row number, department, quantity and ten amounts.
    MainGrid->SetColCount(AuxCount + 1 + kAmountColumns);
    auto column = [this](int c, const QString& caption) {
        TGridCol* col = MainGrid->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(caption);
        col->ColName = caption;
        return col;
    };
    column(0, QStringLiteral("行号"));
    int c = 1;
    for (int flag = 0; flag < 6; ++flag)
        if (Account.AuxFlags.mid(flag, 1) == QLatin1String("1")) {
            TGridCol* col = column(c++, QString::fromUtf8(twoRows ? kItemColumns[flag].TwoRows : kItemColumns[flag].OneRow));
            if (flag == kQuantityFlag) {
                col->SetDataTypePro(dpDecimal);
                col->Alignment = taRightJustify;
            }
        }
    for (int pair = 0; pair < kAmountColumns / 2; ++pair)
        for (int foreign = 0; foreign < 2; ++foreign) {
            const QString name = QString::fromUtf8(kAmountCaptions[pair]);
            TGridCol* col = column(c++, twoRows ? name + (foreign ? "|外币" : "|本币") : name);
            col->SetControlType(ctCurrency);
            col->Alignment = taRightJustify;
            col->GetUniteHeader = twoRows;
            // Without two-row captions the foreign columns stay in the grid at width -1 instead of
            // being left out, so FillRow can write the same cells in both layouts.
            col->IsSystemID = !twoRows && foreign;
            if (col->IsSystemID)
                col->Width = -1;
        }
    MainGrid->SetFixedCols(1);
    MainGrid->LoadColSetup();
}

// Turns balances to the account's own direction and works the year start back from the opening. On
// a debit account, totals of 1500 debit and 300 credit give an opening of 1200; with year
// movements of 400 and 100, the year start is 1200 - 300 = 900. A credit account with the same
// figures shows -1200 and -900.
void TFrmBeginData_InputD::FillRow(int gridRow, const TBeginItemRow& row)
{
    const double* f = row.Figures;
    const bool debit = Account.IsDebit();
    auto inDirection = [debit](double debitSide) { return debit ? debitSide : -debitSide; };
    const double opening = inDirection(f[fDebitTtl] - f[fLendTtl]);
    const double wOpening = inDirection(f[fForeign + fDebitTtl] - f[fForeign + fLendTtl]);
    const double yearStart = opening - inDirection(f[fDebit] - f[fLend]);
    const double wYearStart = wOpening - inDirection(f[fForeign + fDebit] - f[fForeign + fLend]);
    QStringList cells = {QString::number(gridRow)};
    for (int flag = 0; flag < 6; ++flag)
        if (Account.AuxFlags.mid(flag, 1) == QLatin1String("1"))
            cells << (flag == kQuantityFlag ? RoundByKind(1, row.Quantity) : row.ItemNames[flag]);
    // Local and foreign alternate as in the column loop of SetInputDCols. The year's debit and
    // credit are shown as stored, without turning their sign.
    for (double amount : {yearStart, wYearStart, opening, wOpening, f[fDebit], f[fForeign + fDebit], f[fLend],
                          f[fForeign + fLend], f[fDebitLend], f[fForeign + fDebitLend]})
        cells << RoundByKind(3, amount);
    for (int c = 0; c < cells.size(); ++c)
        MainGrid->SetCells(c, gridRow, cells[c]);
}

void TFrmBeginData_InputD::QueryInputDRows()
{
    MainGrid->ClearRows();
    Rows.clear();
    const double none[8] = {};
    // The eight figures are zeros because this mode is used here to read. On refusal Rows stays
    // empty, so CurrentRowBlank holds for the whole grid.
    if (!OpeningServer::RunOpeningBalances(*QueryExDataSet, QLatin1Char('P'), Account.AccountID, QString(), none)) {
        MainGrid->SetRowCount(kMinimumRows);
        return;
    }
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next())
        Rows.push_back(ReadRow(*QueryExDataSet));
    // Two rows beyond the data: the header and one blank line at the end, where a double click
    // adds a row. Three records still give 18 rows, twenty give 22.
    MainGrid->SetRowCount(std::max(kMinimumRows, int(Rows.size()) + 2));
    for (int n = 0; n < int(Rows.size()); ++n)
        FillRow(n + 1, Rows[n]);
}

void TFrmBeginData_InputD::InitInputDWindow()
{
    TBusyCursor busy;
    SetInputDCols();
    QApplication::processEvents();
    QueryInputDRows();
    QString hint = "（科目全名：" + Account.AccountName + "）";
    if (Account.CheckWaiBi)
        hint += "    使用的外币币种：" + Account.WaibiFlat + "|" + Account.WaibiName;
    lblHint->setText(hint);
    if (GetSysValue(QStringLiteral("iniover")) == QLatin1String("1"))
        for (QAction* item : {tbAdd, tbEdit, tbDel})
            item->setEnabled(false);
}

// Guards the access Rows[Row - 1]: the header, the padding lines and an empty list all count as
// blank. The range is tested before the cell text.
bool TFrmBeginData_InputD::CurrentRowBlank() const
{
    const int row = MainGrid->Row();
    return row < 1 || row > int(Rows.size()) || MainGrid->Cells(0, row).trimmed().isEmpty();
}

bool TFrmBeginData_InputD::BlankRowRefused(const QString& message) const
{
    if (!CurrentRowBlank())
        return false;
    ShowMessageForm(QStringLiteral("提示"), message, QStringLiteral("myok"), QString(), QString());
    return true;
}

void TFrmBeginData_InputD::EditInputDRow(const QString& mode)
{
    TBeginItemRow row;
    // On a blank line the row keeps its defaults, so "I" starts empty there and from a copy
    // elsewhere.
    if (!CurrentRowBlank())
        row = Rows[MainGrid->Row() - 1];
    if (mode == QLatin1String("D")) {
        // A deletion finds its row by HstypeID; the items go as single blanks and the figures as
        // zeros, since the call takes them in every mode.
        const QString none[kBeginItemKinds] = {" ", " ", " ", " ", " "};
        const double zeros[10] = {};
        const OpeningServer::TRefusal refusal =
            OpeningServer::WriteOpeningItem(mode, row.HstypeID, Account.AccountID, none, 0, zeros);
        // A refused deletion returns before Modified is set and leaves the list as it was.
        if (refusal.Code < 0) {
            ShowMessageForm(QStringLiteral("提示"), InsertLineBreaks(refusal.Message), QStringLiteral("myok"),
                            QString(), QString());
            return;
        }
    } else {
        // The outcome of the row dialog is not looked at, so after "I" or "U" Modified means that
        // something may have changed, and the rows are read again even if the dialog was
        // cancelled.
        EditBeginData5(Account, row, mode);
    }
    Modified = true;
    TBusyCursor busy;
    QueryInputDRows();
}

void TFrmBeginData_InputD::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    EditInputDRow(QStringLiteral("I"));
}

void TFrmBeginData_InputD::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    if (!BlankRowRefused(QStringLiteral("该行数据不能被修改！")))
        EditInputDRow(QStringLiteral("U"));
}

void TFrmBeginData_InputD::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    // The blank test comes before the question, so the user is not asked to confirm the deletion
    // of nothing.
    if (BlankRowRefused(QStringLiteral("该行数据不能被删除！")))
        return;
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("数据删除后不能恢复，请确认删除！"),
                        QStringLiteral("myokcancel"), QString(), QString())
        == QLatin1String("myok"))
        EditInputDRow(QStringLiteral("D"));
}

void TFrmBeginData_InputD::MainGridDblClick()
{
    EditInputDRow(CurrentRowBlank() ? QStringLiteral("I") : QStringLiteral("U"));
}

void TFrmBeginData_InputD::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The key is a reference; setting it to 0 hands the caller no key once it has been used
        // here.
        key = 0;
        MainGridDblClick();
    } else if (key == Qt::Key_Escape) {
        key = 0;
        close();
    }
}

// Enter outside the grid moves the focus on.
void TFrmBeginData_InputD::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    TfrmBaseQueryForm::keyPressEvent(event);
}

bool ShowBeginDataInputD(const TBeginItemAccount& account, int auxCount)
{
    TFrmBeginData_InputD window;
    // Account and AuxCount have to be set before InitInputDWindow, which takes the columns, the
    // query and the hint from them.
    window.Account = account;
    window.AuxCount = auxCount;
    window.InitInputDWindow();
    ExecModal(window);
    return window.Modified;
}
