/*
 * Edits one opening balance entry of an account: its auxiliary items, yearly amounts, opening
 * balance and quantity, in local and foreign currency. EditBeginData5 hands over the account and
 * row, and ShowBeginData5Form fills the boxes and closes those that do not apply. SelectItem
 * changes the chosen items in Row, while the amounts stay in the boxes until SaveBeginData5 reads
 * and checks them. The dialog closes as accepted only after the server has taken the entry. One
 * index from 0 to 4 stands for the same item kind in the flags, boxes, ids and messages.
 */
#include "setup/InitialAccountDataEditInfo.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/OpeningServerCalls.h"
#include "setup/OpeningWindows.h"
#include "shell/ConfigSwitches.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace {

constexpr int kForeignCurrencySwitch = 88;
// Positions in the array of ten figures. The local amounts take 0 to 4 and the foreign ones repeat
// that order from 5, so the foreign credit amount is at 5 + 3 = 8.
enum { fDebitTtl, fLendTtl, fDebit, fLend, fDebitLend, fForeign = 5 };
// Position in AuxFlags, directly after the five item kinds at 0 to 4.
constexpr int kQuantityFlag = 5;

// The selector's kind letter and the message when an analysed item is left empty.
struct TItemKind {
    char Letter;
    const char* Missing;
};
// The order must match ItemBox, the item ids of the row and the first five characters of AuxFlags,
// because one index is used for all of them.
const TItemKind kKinds[kBeginItemKinds] = {
    {'D', "    该科目有核算部门的辅助指标，因此\r公司部门不能为空值，请您重新输入！"},
    {'S', "    该科目有核算供应商的辅助指标，因此\r供应商不能为空值，请您重新输入！"},
    {'E', "    该科目有核算个人往来的辅助指标，因此\r公司职员不能为空值，请您重新输入！"},
    {'C', "    该科目有核算客户的辅助指标，因此\r客户不能为空值，请您重新输入！"},
    {'M', "    该科目有核算项目的辅助指标，因此\r项目内容不能为空值，请您重新输入！"},
};

using OpeningWindows::GreyOut;
using OpeningWindows::IsProfitAndLossAccount;

// A strict number: blank is 0, anything else must read whole.
bool StrictNumber(const QString& text, double& value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    value = trimmed.toDouble(&ok);
    return ok && std::isfinite(value);
}

}  // namespace

// Blanks and case do not matter, so " D" is debit; any other text counts as credit.
bool TBeginItemAccount::IsDebit() const { return Direction.trimmed().toLower() == QLatin1String("d"); }

TFrmBeginData5::TFrmBeginData5(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("FrmBeginData5", QStringLiteral("请输入信息"), {420, 484});
    Main_Label = b.Add<QLabel>(this, "Main_Label", QString(), {12, 8, 396, 20});
    Waibi_Label = b.Add<QLabel>(this, "Waibi_Label", QString(), {12, 28, 396, 20});
    grpItems = b.Add<QGroupBox>(this, "grpItems", QStringLiteral("辅助核算信息"), {8, 50, 404, 160});
    const char* itemCaptions[] = {"公司部门", "供 应 商", "公司职员", "客    户", "项    目"};
    const char* itemNames[] = {"Dtype_Edit", "Btype_Edit", "Etype_Edit", "Client_Edit", "Mtype_Edit"};
    // Addresses of the members, so the loop can create each box and store it in its own field.
    TExEdit** itemBoxes[] = {&Dtype_Edit, &Btype_Edit, &Etype_Edit, &Client_Edit, &Mtype_Edit};
    for (int k = 0; k < kBeginItemKinds; ++k) {
        b.Add<QLabel>(grpItems, "", QString::fromUtf8(itemCaptions[k]), {12, 22 + 26 * k, 80, 20});
        *itemBoxes[k] = b.Add<TExEdit>(grpItems, itemNames[k], QString(), {100, 20 + 26 * k, 290, 22});
        (*itemBoxes[k])->setReadOnly(true);
        (*itemBoxes[k])->Button()->SetVisible(true);
        (*itemBoxes[k])->OnButtonClick = [this, k](QObject*) { SelectItem(k); };
    }
    lblLocal = b.Add<QLabel>(this, "lblLocal", QStringLiteral("本币"), {150, 214, 100, 18});
    lblForeign = b.Add<QLabel>(this, "lblForeign", QStringLiteral("外币"), {276, 214, 100, 18});
    grpYear = b.Add<QGroupBox>(this, "grpYear", QStringLiteral("本年累计发生金额"), {8, 232, 404, 76});
    b.Add<QLabel>(grpYear, "", QStringLiteral("借方金额"), {12, 20, 110, 20});
    b.Add<QLabel>(grpYear, "", QStringLiteral("贷方金额"), {12, 46, 110, 20});
    Debit_Edit = b.Add<TExEdit>(grpYear, "Debit_Edit", QString(), {130, 18, 120, 22});
    Lend_Edit = b.Add<TExEdit>(grpYear, "Lend_Edit", QString(), {130, 44, 120, 22});
    wDebit_Edit = b.Add<TExEdit>(grpYear, "wDebit_Edit", QString(), {262, 18, 120, 22});
    wLend_Edit = b.Add<TExEdit>(grpYear, "wLend_Edit", QString(), {262, 44, 120, 22});
    grpBegin = b.Add<QGroupBox>(this, "grpBegin", QStringLiteral("期初余额"), {8, 312, 404, 76});
    b.Add<QLabel>(grpBegin, "", QStringLiteral("期初余额"), {12, 20, 110, 20});
    b.Add<QLabel>(grpBegin, "", QStringLiteral("期初数量"), {12, 46, 110, 20});
    Begin_Edit = b.Add<TExEdit>(grpBegin, "Begin_Edit", QString(), {130, 18, 120, 22});
    BeginQty_Edit = b.Add<TExEdit>(grpBegin, "BeginQty_Edit", QString(), {130, 44, 120, 22});
    wBegin_Edit = b.Add<TExEdit>(grpBegin, "wBegin_Edit", QString(), {262, 18, 120, 22});
    grpProfitAndLoss = b.Add<QGroupBox>(this, "grpProfitAndLoss", QStringLiteral("本年损益累计发生"), {8, 392, 404, 50});
    b.Add<QLabel>(grpProfitAndLoss, "", QStringLiteral("累计金额"), {12, 20, 110, 20});
    DlAll_Edit = b.Add<TExEdit>(grpProfitAndLoss, "DlAll_Edit", QString(), {130, 18, 120, 22});
    wDlAll_Edit = b.Add<TExEdit>(grpProfitAndLoss, "wDlAll_Edit", QString(), {262, 18, 120, 22});
    btnOK = b.Add<QPushButton>(this, "btnOK", QStringLiteral("确定(&O)"), {240, 448, 80, 26},
                               &TFrmBeginData5::SaveBeginData5);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消(&X)"), {328, 448, 80, 26},
                                   &QDialog::reject);
    // The filter gives Enter and Escape their meaning in the input boxes, so a new box has to be
    // added to this list.
    for (TExEdit* box : {Debit_Edit, Lend_Edit, wDebit_Edit, wLend_Edit, Begin_Edit, BeginQty_Edit, wBegin_Edit,
                         DlAll_Edit, wDlAll_Edit, Dtype_Edit, Btype_Edit, Etype_Edit, Client_Edit, Mtype_Edit})
        box->installEventFilter(this);
    FormCreate();
}

TExEdit* TFrmBeginData5::ItemBox(int kind) const
{
    // Built at each call from the members, so it is valid only once the constructor has created
    // the boxes.
    TExEdit* const boxes[] = {Dtype_Edit, Btype_Edit, Etype_Edit, Client_Edit, Mtype_Edit};
    return boxes[kind];
}

void TFrmBeginData5::ShowBeginData5Form()
{
    const double* f = Row.Figures;
    // The balance is stored as two sides but edited as one number, first taken as debit less
    // credit.
    const double side = f[fDebitTtl] - f[fLendTtl], foreignSide = f[fForeign + fDebitTtl] - f[fForeign + fLendTtl];
    const bool debit = Account.IsDebit();
    BeginQty_Edit->setText(RoundByKind(1, Row.Quantity));
    // A credit account turns the sign: debit 0 and credit 500 give -500, shown as 500. ReadFigures
    // puts the number back on the account's side.
    Begin_Edit->setText(RoundByKind(3, debit ? side : -side));
    wBegin_Edit->setText(RoundByKind(3, debit ? foreignSide : -foreignSide));
    Debit_Edit->setText(RoundByKind(3, f[fDebit]));
    Lend_Edit->setText(RoundByKind(3, f[fLend]));
    DlAll_Edit->setText(RoundByKind(3, f[fDebitLend]));
    wDebit_Edit->setText(RoundByKind(3, f[fForeign + fDebit]));
    wLend_Edit->setText(RoundByKind(3, f[fForeign + fLend]));
    wDlAll_Edit->setText(RoundByKind(3, f[fForeign + fDebitLend]));
    for (int k = 0; k < kBeginItemKinds; ++k)
        ItemBox(k)->setText(Row.ItemNames[k]);

    grpBegin->setTitle("期初余额（余额方向：" + DirectionText(Account.Direction) + "方）");
    Main_Label->setText("科目名称：" + Account.AccountName);
    Waibi_Label->setText("外币币种：" + Account.WaibiFlat + "|" + Account.WaibiName);
    // A profit and loss account takes only the accumulated amounts, any other account takes
    // everything except those.
    if (IsProfitAndLossAccount(Account.AccountID)) {
        for (TExEdit* box : {Debit_Edit, Lend_Edit, Begin_Edit, wDebit_Edit, wLend_Edit, wBegin_Edit})
            GreyOut(box);
    } else {
        GreyOut(DlAll_Edit);
        GreyOut(wDlAll_Edit);
    }
    // A flag string that is too short gives an empty character here, which closes the box just as
    // a "0" does.
    for (int k = 0; k < kBeginItemKinds; ++k)
        if (Account.AuxFlags.mid(k, 1) != QLatin1String("1"))
            GreyOut(ItemBox(k));
    if (Account.AuxFlags.mid(kQuantityFlag, 1) != QLatin1String("1"))
        GreyOut(BeginQty_Edit);
    // Foreign amounts need both the account's own setting and the general switch. Hidden boxes
    // keep their text, so ReadFigures still reads and saves their figures.
    if (!Account.CheckWaiBi || !IsConfigOn(kForeignCurrencySwitch))
        HideForeign();
}

// Without a foreign currency the dialog shows the local column only and closes up the space.
void TFrmBeginData5::HideForeign()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Waibi_Label, wDebit_Edit, wLend_Edit, wBegin_Edit,
                                                      wDlAll_Edit, lblLocal, lblForeign})
        w->hide();
    // The width of the foreign column, which takes the dialog from 420 to 292. The sizes below are
    // reduced from their current values, so a second call would shrink everything again.
    constexpr int narrower = 128;
    for (QWidget* w : std::initializer_list<QWidget*>{Main_Label, grpItems, grpYear, grpBegin, grpProfitAndLoss})
        w->resize(w->width() - narrower, w->height());
    for (int k = 0; k < kBeginItemKinds; ++k)
        ItemBox(k)->resize(ItemBox(k)->width() - narrower, ItemBox(k)->height());
    for (QWidget* w : std::initializer_list<QWidget*>{btnOK, btnCancel})
        w->move(w->x() - narrower, w->y());
    setFixedWidth(width() - narrower);
}

void TFrmBeginData5::SelectItem(int kind)
{
    // Enter reaches this method without going through the button, so a disabled box has to be
    // turned away here.
    if (!ItemBox(kind)->isEnabled())
        return;
    TAccBaseArray chosen;
    const bool project = kind == 4;
    // Only the project kind, index 4, narrows the selection by the project class of the account. A
    // cancelled or empty selection keeps the earlier item.
    if (!SelectBasicInfo('Q', QLatin1Char(kKinds[kind].Letter), '0', QString(),
                         project ? Account.ProjectClass : QString(), QString(), project ? 0 : 1, chosen, 0)
        || chosen.isEmpty())
        return;
    // Id and name change together: the id is what gets saved, the name is only what the box shows.
    Row.ItemIDs[kind] = chosen.first().SelfID;
    Row.ItemNames[kind] = chosen.first().LongName;
    ItemBox(kind)->setText(Row.ItemNames[kind]);
}

bool TFrmBeginData5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // In an item box Enter first opens the selector; in every box it then moves on to the
            // next field.
            for (int k = 0; k < kBeginItemKinds; ++k)
                if (watched == ItemBox(k))
                    SelectItem(k);
            focusNextChild();
            // The key is consumed, so it does not go on to the dialog and press a default button.
            return true;
        }
        if (key == Qt::Key_Escape) {
            const QString answer = ShowMessageForm(
                QStringLiteral("是否保存才编辑的期初信息？"),
                QStringLiteral("是：保存期初信息，继续录入。\r否：不保存基本信息，并退出。"),
                QStringLiteral("myyesno"), QString(), QStringLiteral("Question"));
            // A save that is refused leaves the dialog open. Any other answer closes it without
            // saving.
            if (answer == QLatin1String("myok") || answer == QLatin1String("myyes"))
                SaveBeginData5();
            else
                reject();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool TFrmBeginData5::Refuse(const QString& message, QWidget* focus)
{
    ShowMessageForm(QStringLiteral("提示"), message, QStringLiteral("myok"), QString(), QString());
    // Callers pass null when no single box is to blame. The result is false so that ReadFigures
    // can refuse and return in one statement.
    if (focus && focus->isEnabled())
        focus->setFocus();
    return false;
}

// Reads the boxes into the row's figures (the openings as their two sides); false after a
// refusal has been shown.
bool TFrmBeginData5::ReadFigures(double (&figures)[10], double& quantity)
{
    // Here and for the accumulated amounts the text goes through StrToFloatSafe, so the test after
    // it is only for a finite number. The other amounts must pass StrictNumber.
    quantity = StrToFloatSafe(1, BeginQty_Edit->text());
    if (!std::isfinite(quantity))
        return Refuse(QStringLiteral("您录入的期初数量不正确，请重新输入！"), BeginQty_Edit);
    double opening = 0, wOpening = 0;
    if (!StrictNumber(Begin_Edit->text(), opening))
        return Refuse(QStringLiteral("您录入的期初余额不正确，请重新输入！"), Begin_Edit);
    // A quantity of 10 with a balance of 0 is refused, while a balance without a quantity is
    // accepted.
    if (quantity > 0 && opening == 0)
        return Refuse(QStringLiteral("您录入的期初有数量，但没有余额，请重新输入！"), Begin_Edit);
    if (!StrictNumber(Debit_Edit->text(), figures[fDebit]))
        return Refuse(QStringLiteral("您录入的借方金额不正确，请重新输入！"), Debit_Edit);
    if (!StrictNumber(Lend_Edit->text(), figures[fLend]))
        return Refuse(QStringLiteral("您录入的贷方金额不正确，请重新输入！"), Lend_Edit);
    figures[fDebitLend] = StrToFloatSafe(3, DlAll_Edit->text());
    if (!std::isfinite(figures[fDebitLend]))
        return Refuse(QStringLiteral("您录入的累计金额不正确，请重新输入！"), DlAll_Edit);
    if (!StrictNumber(wBegin_Edit->text(), wOpening))
        return Refuse(QStringLiteral("您录入的期初余额（外币）不正确，请重新输入！"), wBegin_Edit);
    if (!StrictNumber(wDebit_Edit->text(), figures[fForeign + fDebit]))
        return Refuse(QStringLiteral("您录入的借方金额（外币）不正确，请重新输入！"), wDebit_Edit);
    if (!StrictNumber(wLend_Edit->text(), figures[fForeign + fLend]))
        return Refuse(QStringLiteral("您录入的贷方金额（外币）不正确，请重新输入！"), wLend_Edit);
    figures[fForeign + fDebitLend] = StrToFloatSafe(3, wDlAll_Edit->text());
    if (!std::isfinite(figures[fForeign + fDebitLend]))
        return Refuse(QStringLiteral("您录入的累计金额（外币）不正确，请重新输入！"), wDlAll_Edit);
    const bool debit = Account.IsDebit();
    // The opening goes wholly to the account's own side and the other side becomes 0. A credit
    // account stored as debit 300 and credit 800 shows 500 and is written as debit 0, credit 500.
    figures[fDebitTtl] = debit ? opening : 0;
    figures[fLendTtl] = debit ? 0 : opening;
    figures[fForeign + fDebitTtl] = debit ? wOpening : 0;
    figures[fForeign + fLendTtl] = debit ? 0 : wOpening;
    return true;
}

void TFrmBeginData5::SaveBeginData5()
{
    double figures[10] = {};
    double quantity = 0;
    if (!ReadFigures(figures, quantity))
        return;
    QString ids[kBeginItemKinds];
    for (int k = 0; k < kBeginItemKinds; ++k) {
        // A missing item is sent as a single blank, and the test below relies on exactly that
        // value.
        ids[k] = Row.ItemIDs[k].trimmed().isEmpty() ? QStringLiteral(" ") : Row.ItemIDs[k];
        // Only items the account analyses are required, and the first one missing stops the save
        // with the focus on its box.
        if (Account.AuxFlags.mid(k, 1) == QLatin1String("1") && ids[k] == QLatin1String(" ")) {
            Refuse(QString::fromUtf8(kKinds[k].Missing), ItemBox(k));
            return;
        }
    }
    // The quantity and all ten figures must be 0 for this refusal; a single foreign amount is
    // enough to pass.
    if (quantity == 0 && std::all_of(std::begin(figures), std::end(figures), [](double v) { return v == 0; })) {
        Refuse(QStringLiteral("该科目的期初值不能全部为0，请重新输入！"), nullptr);
        return;
    }
    const int id = EntryMode == QLatin1String("I") ? 0 : Row.HstypeID;
    const OpeningServer::TRefusal refusal =
        OpeningServer::WriteOpeningItem(EntryMode, id, Account.AccountID, ids, quantity, figures);
    // The dialog stays open after a refusal, so the entered values can be corrected and sent
    // again.
    if (refusal.Code < 0) {
        Refuse(InsertLineBreaks(refusal.Message), nullptr);
        return;
    }
    accept();
}

bool EditBeginData5(const TBeginItemAccount& account, const TBeginItemRow& row, const QString& entryMode)
{
    TFrmBeginData5 dialog;
    // Account and Row must be set before ShowBeginData5Form, which fills and closes the boxes from
    // them. Row is a copy, so items chosen in the dialog do not reach the caller's row.
    dialog.Account = account;
    dialog.Row = row;
    dialog.EntryMode = entryMode;
    dialog.ShowBeginData5Form();
    ExecModal(dialog);
    // True however the dialog ended, so it does not tell whether anything was saved.
    return true;
}
