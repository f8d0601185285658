/*
 * Edits the eight opening figures of one account that is not kept by item, four local and four
 * foreign, and writes them to the server. EditBeginData2 fills the dialog's fields, ShowFigures
 * puts them into the boxes and decides which can be edited, and SaveBeginData2 reads the boxes
 * back and sends them in one call. Figures, boxes and the array sent to the server share one index
 * order, on which the whole exchange rests. Modified tells the caller whether a save succeeded.
 */
#include "setup/InitialAccountDataInputInfo.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/OpeningServerCalls.h"
#include "setup/OpeningWindows.h"
#include "shell/ConfigSwitches.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kForeignCurrencySwitch = 88;

// The order of the four figures in each currency; fForeign is the distance to the foreign block,
// so the foreign opening balance is at 4 + 2 = 6.
enum { fYearDebit, fYearCredit, fOpening, fProfitAndLoss, fForeign };

using OpeningWindows::GreyOut;
using OpeningWindows::IsProfitAndLossAccount;

}  // namespace

TFrmBeginData2::TFrmBeginData2(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("FrmBeginData2", QStringLiteral("请输入信息"), {400, 290});
    Main_Label = b.Add<QLabel>(this, "Main_Label", QString(), {12, 8, 376, 20});
    Waibi_Label = b.Add<QLabel>(this, "Waibi_Label", QString(), {12, 28, 376, 20});
    lblLocal = b.Add<QLabel>(this, "lblLocal", QStringLiteral("本币"), {150, 50, 100, 18});
    lblForeign = b.Add<QLabel>(this, "lblForeign", QStringLiteral("外币"), {270, 50, 100, 18});
    grpYear = b.Add<QGroupBox>(this, "grpYear", QStringLiteral("本年累计发生金额"), {8, 68, 384, 76});
    b.Add<QLabel>(grpYear, "", QStringLiteral("借方金额"), {12, 20, 110, 20});
    b.Add<QLabel>(grpYear, "", QStringLiteral("贷方金额"), {12, 46, 110, 20});
    Debit_Edit = b.Add<TExEdit>(grpYear, "Debit_Edit", QString(), {130, 18, 116, 22});
    Lend_Edit = b.Add<TExEdit>(grpYear, "Lend_Edit", QString(), {130, 44, 116, 22});
    wDebit_Edit = b.Add<TExEdit>(grpYear, "wDebit_Edit", QString(), {256, 18, 116, 22});
    wLend_Edit = b.Add<TExEdit>(grpYear, "wLend_Edit", QString(), {256, 44, 116, 22});
    grpBegin = b.Add<QGroupBox>(this, "grpBegin", QStringLiteral("期初余额"), {8, 148, 384, 50});
    b.Add<QLabel>(grpBegin, "", QStringLiteral("期初余额"), {12, 20, 110, 20});
    Begin_Edit = b.Add<TExEdit>(grpBegin, "Begin_Edit", QString(), {130, 18, 116, 22});
    wBegin_Edit = b.Add<TExEdit>(grpBegin, "wBegin_Edit", QString(), {256, 18, 116, 22});
    grpProfitAndLoss = b.Add<QGroupBox>(this, "grpProfitAndLoss", QStringLiteral("本年损益累计发生"), {8, 202, 384, 50});
    b.Add<QLabel>(grpProfitAndLoss, "", QStringLiteral("累计金额"), {12, 20, 110, 20});
    DlAll_Edit = b.Add<TExEdit>(grpProfitAndLoss, "DlAll_Edit", QString(), {130, 18, 116, 22});
    wDlAll_Edit = b.Add<TExEdit>(grpProfitAndLoss, "wDlAll_Edit", QString(), {256, 18, 116, 22});
    btnOK = b.Add<QPushButton>(this, "btnOK", QStringLiteral("确定(&Y)"), {220, 258, 80, 26},
                               &TFrmBeginData2::SaveBeginData2);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消(&C)"), {308, 258, 80, 26},
                                   &TFrmBeginData2::Cancel);
    // The filter covers the figure boxes only; keys pressed on the buttons keep their usual
    // handling.
    for (int i = 0; i < 8; ++i)
        Box(i)->installEventFilter(this);
    FormCreate();
}

// Maps a figure index from 0 to 7 to its box, without a range check. The list must keep the order
// of Figures, or amounts would be shown and saved under the wrong heading.
TExEdit* TFrmBeginData2::Box(int figure) const
{
    TExEdit* const boxes[] = {Debit_Edit,  Lend_Edit,  Begin_Edit,  DlAll_Edit,
                              wDebit_Edit, wLend_Edit, wBegin_Edit, wDlAll_Edit};
    return boxes[figure];
}

// Needs the account fields and Figures to be set beforehand, because it reads them once and does
// not follow later changes.
void TFrmBeginData2::ShowFigures()
{
    for (int i = 0; i < 8; ++i)
        Box(i)->setText(RoundByKind(3, Figures[i]));
    grpBegin->setTitle("期初余额（余额方向：" + DirectionText(AccountDirection) + "）");
    Main_Label->setText("科目名称：" + AccountName);
    if (CheckWaiBi)
        Waibi_Label->setText("外币币种：" + WaibiFlat + "|" + WaibiName);
    else
        Waibi_Label->hide();
    const bool profitAndLoss = IsProfitAndLossAccount(AccountID);
    // A profit-and-loss account takes only its accumulated amount, and other accounts take
    // everything but that. For an ordinary account boxes 3 and 7 are greyed; for a profit-and-loss
    // account those two are the ones left open.
    for (int i = 0; i < 8; ++i)
        if ((i % fForeign == fProfitAndLoss) != profitAndLoss)
            GreyOut(Box(i));
    // Foreign boxes need both an account kept in foreign currency and the system-wide switch.
    if (!CheckWaiBi || !IsConfigOn(kForeignCurrencySwitch))
        HideForeign();
}

// Without a foreign currency each local box sits next to its label.
void TFrmBeginData2::HideForeign()
{
    // Hiding a box keeps its text, so saving still sends the foreign figures that were loaded.
    for (int i = fForeign; i < 8; ++i)
        Box(i)->hide();
    lblLocal->hide();
    lblForeign->hide();
}

void TFrmBeginData2::showEvent(QShowEvent* event)
{
    TfrmBaseEditForm::showEvent(event);
    // For a profit-and-loss account the debit box is greyed out, and the focus is left where the
    // base form put it.
    if (Debit_Edit->isEnabled())
        Debit_Edit->setFocus();
}

bool TFrmBeginData2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter walks through the boxes like Tab. Returning true keeps the key from reaching
            // the dialog, where it could press a default button.
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape) {
            const QString answer = ShowMessageForm(
                QStringLiteral("是否保存才编辑的基本信息？"),
                QStringLiteral("是：保存基本信息，继续录入。\r否：不保存基本信息，并退出。"),
                QStringLiteral("myyesno"), QString(), QStringLiteral("Question"));
            // Any answer other than myok discards the input. If the save fails, the dialog stays
            // open, since the key is consumed here and does not trigger the normal Escape close.
            if (answer == QLatin1String("myok"))
                SaveBeginData2();
            else
                Cancel();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TFrmBeginData2::SaveBeginData2()
{
    double figures[8];
    // All eight boxes are read, greyed and hidden ones included, so the server gets a full set of
    // figures rather than just the changed ones.
    for (int i = 0; i < 8; ++i)
        figures[i] = StrToFloatSafe(3, Box(i)->text());
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    // On failure the dialog stays open with the typed values and Modified is not set, so the user
    // can try again.
    if (!OpeningServer::RunOpeningBalances(*dataSet, QLatin1Char('W'), AccountID, QStringLiteral(" "), figures))
        return;
    Modified = true;
    accept();
}

void TFrmBeginData2::Cancel()
{
    Modified = false;
    reject();
}

// The parameters come in the index order of Figures, four local and then four foreign. The result
// is true only after a successful save, which the caller takes as the signal to reload its list.
bool EditBeginData2(const QString& accountId, const QString& accountName, const QString& direction,
                    double yearDebit, double yearCredit, double opening, double profitAndLoss,
                    double wYearDebit, double wYearCredit, double wOpening, double wProfitAndLoss,
                    bool foreign, const QString& currencyName, const QString& waibiFlat)
{
    TFrmBeginData2 dialog;
    dialog.AccountID = accountId;
    dialog.AccountName = accountName;
    dialog.AccountDirection = direction;
    const double figures[8] = {yearDebit,  yearCredit,  opening,  profitAndLoss,
                               wYearDebit, wYearCredit, wOpening, wProfitAndLoss};
    std::copy(std::begin(figures), std::end(figures), dialog.Figures);
    dialog.CheckWaiBi = foreign;
    dialog.WaibiName = currencyName;
    dialog.WaibiFlat = waibiFlat;
    dialog.ShowFigures();
    ExecModal(dialog);
    // Modified is used instead of the modal result because SaveBeginData2 sets it only once the
    // server call has succeeded.
    return dialog.Modified;
}
