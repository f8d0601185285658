/*
 * Runs a modal dialog that settles which accounts and months a detail ledger covers.
 * SelectDetailLedgerCondition loads a hidden grid of accounts, and the dialog looks up typed codes
 * and stored ids in that grid, where row 0 stands for "not found". Condition is the working copy:
 * the account methods write ids into it as accounts are resolved or chosen, while the months and
 * the voucher choice reach it when OK is pressed. The caller's record is written after Confirmed
 * has been set, so a cancelled dialog leaves it as it was.
 */
#include "books/DetailCountQuery.h"

#include "books/BookConditionParts.h"
#include "books/BookColumns.h"
#include "books/MyBooksBox.h"
#include "books/SelectAccountAtype.h"
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

TFrmDetailCountQuery::TFrmDetailCountQuery(TStringExGrid& accounts, QWidget* owner)
    : TfrmBaseEditForm(owner), Accounts(accounts)
{
    TWindowBuilder<TFrmDetailCountQuery> b(this);
    b.Window("FrmDetailCountQuery", QStringLiteral("明细分类账选择"), {584, 228});
    MyBooks = b.Add<TMyBooksBox>(this, "GroupBox_MyAccount", QString(), {8, 8, 184, 210});
    auto* group = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("请选择条件"), {200, 8, 376, 172});
    b.Add<QLabel>(group, "Label1", QStringLiteral("会计科目范围："), {12, 22, 100, 18});
    b.Add<QLabel>(group, "Label2", QStringLiteral("开始科目："), {24, 46, 70, 18});
    Edit_SAtype = b.Add<TExEdit>(group, "Edit_SAtype", QString(), {96, 44, 260, 22});
    b.Add<QLabel>(group, "Label3", QStringLiteral("结束科目："), {24, 76, 70, 18});
    Edit_EAtype = b.Add<TExEdit>(group, "Edit_EAtype", QString(), {96, 74, 260, 22});
    b.Add<QLabel>(group, "Label4", QStringLiteral("月份范围：          至"), {12, 108, 200, 18});
    ComBox_SPeriod = b.Add<QComboBox>(group, "ComBox_SPeriod", QString(), {80, 106, 50, 22});
    ComBox_EPeriod = b.Add<QComboBox>(group, "ComBox_EPeriod", QString(), {160, 106, 50, 22});
    FillPeriodBox(ComBox_SPeriod);
    FillPeriodBox(ComBox_EPeriod);
    auto* posting = b.Add<QGroupBox>(group, "Accounte_Group", QStringLiteral("包括未记账凭证"), {12, 132, 352, 36});
    Accounte_Excluded = b.Add<QRadioButton>(posting, "Accounte_Excluded", QStringLiteral("不包括"), {12, 14, 80, 18});
    Accounte_Included = b.Add<QRadioButton>(posting, "Accounte_Included", QStringLiteral("包括"), {120, 14, 80, 18});
    Accounte_Excluded->setChecked(true);
    // Holds pointers to the four controls, so it is set after they exist; the order is start
    // month, end month, excluded, included.
    Periods = {ComBox_SPeriod, ComBox_EPeriod, Accounte_Excluded, Accounte_Included};
    OkAction = b.Add<QPushButton>(this, "OkAction", QStringLiteral("确定(&Y)"), {412, 192, 75, 26},
                                  &TFrmDetailCountQuery::OkActionClick);
    CloseAction = b.Add<QPushButton>(this, "CloseAction", QStringLiteral("取消(&X)"), {496, 192, 75, 26},
                                     [this] { reject(); });
    // The saved-conditions box works on this form through these callbacks, so it needs no
    // knowledge of the form's own fields.
    TMyBooksUse use;
    use.ModuleName = QStringLiteral("MXZ");
    use.ErrorFiller = u'A';
    use.Slots = [this] { return SavedSlots(); };
    use.Apply = [this](const QStringList& conditions) { ApplySavedSlots(conditions); };
    use.ApplyDefaults = [this] { ApplyDefaults(); };
    // The && stops at the first account that fails, so the operator gets one message at a time.
    use.PrepareToStore = [this] { return ResolveStartAccount() && ResolveEndAccount(); };
    use.CheckBeforeStore = [this] { return CheckBeforeStore(); };
    MyBooks->Setup("Tree_MyAccount", GetCurrentUserID(), std::move(use));
    MakeTypedAccountBox(Edit_SAtype, [this] { return ResolveStartAccount(); }, [this] { ChooseStartAccount(); });
    MakeTypedAccountBox(Edit_EAtype, [this] { return ResolveEndAccount(); }, [this] { ChooseEndAccount(); });
    FormCreate();
}

// Clears the shown texts but leaves the ids in Condition, so a filled id alone does not prove that
// an account is entered.
void TFrmDetailCountQuery::ApplyDefaults()
{
    Periods.ShowCurrentPeriod();
    Edit_SAtype->clear();
    Edit_EAtype->clear();
}

// Slots 1 to 3 are numbers: the two periods and whether unposted vouchers count; 4 to 7 the two
// accounts, each as its id and the text shown.
QVariantList TFrmDetailCountQuery::SavedSlots() const
{
    // The order here must match the indexes in ApplySavedSlots: slot 4, the start account's id, is
    // index 3 there.
    return Periods.Slots()
           + QVariantList{Condition.SAtypeId, Edit_SAtype->text(), Condition.EAtypeId, Edit_EAtype->text()};
}

// QStringList::value gives an empty string past the end, so a short list blanks the accounts. The
// start account's code, name, direction and quantity flag are not saved; OkActionClick gets them
// again through TakeStartAccount.
void TFrmDetailCountQuery::ApplySavedSlots(const QStringList& conditions)
{
    Periods.Apply(conditions);
    Condition.SAtypeId = conditions.value(3);
    Edit_SAtype->setText(conditions.value(4));
    Condition.EAtypeId = conditions.value(5);
    Edit_EAtype->setText(conditions.value(6));
}

// Tests text and id separately, because a text may be typed without being resolved and an id may
// outlast a cleared text.
bool TFrmDetailCountQuery::CheckBeforeStore()
{
    if (IsBlankStr(Edit_SAtype->text()) || IsBlankStr(Condition.SAtypeId)) {
        Edit_SAtype->setFocus();
        return Notify(QStringLiteral("提示"), QStringLiteral("开始会计科目不能为空！"));
    }
    if (IsBlankStr(Edit_EAtype->text()) || IsBlankStr(Condition.EAtypeId)) {
        Edit_EAtype->setFocus();
        return Notify(QStringLiteral("提示"), QStringLiteral("结束会计科目不能为空！"));
    }
    return true;
}

// The ledger's code, name, direction and quantity flag come from the start account; the end
// account adds just its id. The row must be one that was found, not 0.
void TFrmDetailCountQuery::TakeStartAccount(int row)
{
    Condition.SAtypeId = Accounts.Cells(alSelfID, row);
    Condition.code = Accounts.Cells(alCode, row);
    Condition.LongName = Accounts.Cells(alName, row);
    Condition.direction = Accounts.Cells(alDirection, row);
    // Exactly "1" turns the flag on; a blank or "0" gives false.
    Condition.CheckQty = Accounts.Cells(alCheckQty, row) == QLatin1String("1");
}

void TFrmDetailCountQuery::ShowCondition(const TEveryRecord& condition)
{
    // Mode 0 with an id searches by id; the Resolve methods pass mode 1 and the typed text
    // instead.
    const int start = FindAccountRow(0, condition.SAtypeId, QString(), Accounts);
    if (start == 0)
        return;
    Edit_SAtype->setText(Accounts.Cells(alCode, start));
    TakeStartAccount(start);
    // Rows are compared, not codes. With the start in row 7, an end in row 4 also becomes row 7,
    // just as a missing one (row 0) does, so the range never runs backwards.
    const int end = std::max(FindAccountRow(0, condition.EAtypeId, QString(), Accounts), start);
    Edit_EAtype->setText(Accounts.Cells(alCode, end));
    Condition.EAtypeId = Accounts.Cells(alSelfID, end);
    // A record that holds no months has zeros here, and the periods already shown then stay.
    if (condition.StartPeriod >= 1 && condition.EndPeriod >= 1)
        Periods.Apply({QString::number(condition.StartPeriod), QString::number(condition.EndPeriod),
                       QString::number(condition.Accounte)});
}

void TFrmDetailCountQuery::ChooseStartAccount()
{
    // Row 0 means nothing was picked; the text and Condition then stay as they are.
    if (const int row = SelectAccount(Accounts, Edit_SAtype->text())) {
        Edit_SAtype->setText(Accounts.Cells(alCode, row));
        TakeStartAccount(row);
    }
}

void TFrmDetailCountQuery::ChooseEndAccount()
{
    if (const int row = SelectAccount(Accounts, Edit_EAtype->text())) {
        Edit_EAtype->setText(Accounts.Cells(alCode, row));
        Condition.EAtypeId = Accounts.Cells(alSelfID, row);
    }
}

// Turns the typed text into a grid row and takes the account from it. Without a match nothing is
// written to Condition, and the caller must stop on false.
bool TFrmDetailCountQuery::ResolveStartAccount()
{
    const int row = FindAccountRow(1, QString(), Edit_SAtype->text(), Accounts);
    if (row == 0) {
        Notify(QStringLiteral("提示"), QStringLiteral("请您先输入正确的开始会计科目的编号！"));
        Edit_SAtype->setFocus();
        return false;
    }
    TakeStartAccount(row);
    return true;
}

bool TFrmDetailCountQuery::ResolveEndAccount()
{
    const int row = FindAccountRow(1, QString(), Edit_EAtype->text(), Accounts);
    if (row == 0) {
        Notify(QStringLiteral("提示"), QStringLiteral("请您先输入正确的结束会计科目的编号！"));
        Edit_EAtype->setFocus();
        return false;
    }
    // Nothing but the id is taken, so the heading fields set by the start account are kept.
    Condition.EAtypeId = Accounts.Cells(alSelfID, row);
    return true;
}

// Each step can refuse, and the dialog then stays open. The accounts are resolved before
// StoreOnConfirm because SavedSlots pairs the id in Condition with the text on screen; a newly
// typed code could otherwise be paired with the previous account's id.
void TFrmDetailCountQuery::OkActionClick()
{
    if (!ResolveStartAccount() || !ResolveEndAccount())
        return;
    if (!Periods.Read(Condition.StartPeriod, Condition.EndPeriod, Condition.Accounte) || !MyBooks->StoreOnConfirm())
        return;
    // SelectDetailLedgerCondition tests this flag, not the result of ExecModal, so it must be set
    // before the dialog closes.
    Confirmed = true;
    accept();
}

// Enter moves on to the next control.
void TFrmDetailCountQuery::keyPressEvent(QKeyEvent* event)
{
    if (!MoveOnEnter(*this, *event))
        TfrmBaseEditForm::keyPressEvent(event);
}

bool SelectDetailLedgerCondition(TEveryRecord& condition)
{
    // The dialog keeps a reference to this grid, so the grid is declared first and destroyed last.
    TStringExGrid accounts;
    accounts.hide();
    TFrmDetailCountQuery dialog(accounts, QApplication::activeWindow());
    // Editing happens on a copy; the caller's record is not touched until the end.
    dialog.Condition = condition;
    // The list is read with a separate record, so the caller's earlier range does not narrow the
    // accounts on offer.
    TEveryRecord all;
    all.SAtypeId = all.EAtypeId = QStringLiteral("00000");
    std::unique_ptr<TQueryDataSet> list = NewProcedureDataSet();
    if (!OpenDetailLedgerQuery(u'A', all, *list))
        return false;
    FillAccountPicker(*list, accounts);
    // The order matters: defaults first, then a saved set, then possibly the caller's condition,
    // each overwriting what was shown before. The grid must be filled by now, since ShowCondition
    // searches it.
    dialog.ApplyDefaults();
    dialog.MyBooks->LoadMyBooks();
    // A saved set in use shows its own condition; otherwise the one the caller last confirmed.
    if (dialog.MyBooks->MyBookName.isEmpty())
        dialog.ShowCondition(condition);
    ExecModal(dialog);
    if (!dialog.Confirmed)
        return false;
    // Copied field by field, so members this dialog does not settle, such as TimeMode or
    // DepartmentId, keep the caller's values.
    const TEveryRecord& chosen = dialog.Condition;
    condition.SAtypeId = chosen.SAtypeId;
    condition.EAtypeId = chosen.EAtypeId;
    condition.code = chosen.code;
    condition.LongName = chosen.LongName;
    condition.direction = chosen.direction;
    condition.Accounte = chosen.Accounte;
    condition.StartPeriod = chosen.StartPeriod;
    condition.EndPeriod = chosen.EndPeriod;
    condition.CheckQty = chosen.CheckQty;
    return true;
}
