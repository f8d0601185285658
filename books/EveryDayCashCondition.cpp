/*
 * Asks for the account, time span and display options of a journal on three tab pages.
 * SelectEveryAtype loads the selectable accounts into a hidden grid, shows the caller's earlier
 * condition and runs the dialog. Controls hold the operator's choices until OK, when
 * OkActionExecute looks up the typed account, writes everything to Chosen and sets Confirmed.
 * Chosen is then copied to the caller's record; a cancelled dialog leaves that record alone. The
 * grid must be loaded before ShowCondition, which searches it.
 */
#include "books/EveryDayCashCondition.h"

#include "books/BookColumns.h"
#include "books/BookConditionParts.h"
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
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Used to display, store and parse dates alike, so a date written to Chosen can be read back by
// ShowCondition.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Returns the pointer it was given, so the call can wrap the creation of the control.
QDateEdit* DateEdit(QDateEdit* edit)
{
    edit->setDisplayFormat(kDateFormat);
    edit->setCalendarPopup(true);
    return edit;
}

// Builds a group with two radio buttons, the first one checked, so a new pair has index 0. The
// buttons are named after the group with 0 or 1 added: TimeMode_Group0 and TimeMode_Group1.
template <class TBuilder>
TChoicePair Choice(TBuilder& b, QWidget* parent, const char* name, const QString& caption, const QRect& place,
                   const QString& first, const QString& second)
{
    TChoicePair pair;
    pair.Group = b.template Add<QGroupBox>(parent, name, caption, {place.x(), place.y(), place.width(), place.height()});
    const QString base = QString::fromLatin1(name);
    // The name points into a temporary that lives until this call ends, so it must not be kept in
    // a variable for later use.
    pair.Items[0] = b.template Add<QRadioButton>(pair.Group, (base + "0").toLatin1().constData(), first, {12, 20, 120, 20});
    pair.Items[1] = b.template Add<QRadioButton>(pair.Group, (base + "1").toLatin1().constData(), second, {140, 20, 120, 20});
    pair.Items[0]->setChecked(true);
    return pair;
}

}  // namespace

// Gives 0 for the first button and also when neither is checked.
int TChoicePair::ItemIndex() const
{
    return Items[1]->isChecked() ? 1 : 0;
}

// A value other than 1 selects the first button, so 0, 2 or -1 have the same effect and the array
// is never indexed out of range.
void TChoicePair::SetItemIndex(int index)
{
    Items[index == 1 ? 1 : 0]->setChecked(true);
}

TSEveryAtypeForm::TSEveryAtypeForm(QChar kind, TStringExGrid& accounts, QWidget* owner)
    : TfrmBaseEditForm(owner), Kind(kind), Accounts(accounts)
{
    TWindowBuilder<TSEveryAtypeForm> b(this);
    // Kinds other than C and B get a neutral caption.
    const QString caption = kind == u'C'   ? QStringLiteral("现金日记账选择")
                            : kind == u'B' ? QStringLiteral("银行日记账选择")
                                           : QStringLiteral("日记账选择");
    b.Window("SEveryAtypeForm", caption, {420, 300});
    Main_Control = b.Add<QTabWidget>(this, "Main_Control", QString(), {8, 8, 404, 246});
    auto* atypeSheet = b.Add<QWidget>(Main_Control, "Atype_Sheet");
    auto* timeSheet = b.Add<QWidget>(Main_Control, "Time_Sheet");
    auto* otherSheet = b.Add<QWidget>(Main_Control, "TabSheet3");
    Main_Control->addTab(atypeSheet, QStringLiteral("请选择会计科目"));
    Main_Control->addTab(timeSheet, QStringLiteral("请选择时间段"));
    Main_Control->addTab(otherSheet, QStringLiteral("其它选择"));

    b.Add<QLabel>(atypeSheet, "Label1", QStringLiteral("请选择会计科目编号"), {24, 40, 200, 20});
    AtypeUser_Edit = b.Add<TExEdit>(atypeSheet, "AtypeUser_Edit", QString(), {24, 64, 340, 22});
    // The first callback checks the typed text against the grid, the second opens the account
    // list.
    MakeTypedAccountBox(AtypeUser_Edit, [this] { return TakeTypedAccount(); }, [this] { SelectAtypeActionExecute(); });

    TimeMode_Group = Choice(b, timeSheet, "TimeMode_Group", QStringLiteral("请选择时间方式"), {8, 8, 384, 48},
                            QStringLiteral("按会计期间"), QStringLiteral("按会计日期"));
    Period_Group = b.Add<QGroupBox>(timeSheet, "Period_Group", QStringLiteral("请选择会计期间"), {8, 62, 384, 72});
    b.Add<QLabel>(Period_Group, "Label2", QStringLiteral("请选择开始期间"), {12, 20, 100, 20});
    StartPeriod_Box = FillPeriodBox(b.Add<QComboBox>(Period_Group, "StartPeriod_Box", QString(), {12, 42, 100, 22}));
    b.Add<QLabel>(Period_Group, "Label3", QStringLiteral("请选择结束期间"), {200, 20, 100, 20});
    EndPeriod_Box = FillPeriodBox(b.Add<QComboBox>(Period_Group, "EndPeriod_Box", QString(), {200, 42, 100, 22}));
    Date_Group = b.Add<QGroupBox>(timeSheet, "Date_Group", QStringLiteral("请选择会计日期"), {8, 140, 384, 72});
    b.Add<QLabel>(Date_Group, "Label4", QStringLiteral("请选择开始时间"), {12, 20, 100, 20});
    StartDate_Edit = DateEdit(b.Add<QDateEdit>(Date_Group, "StartDate_Edit", QString(), {12, 42, 140, 22}));
    b.Add<QLabel>(Date_Group, "Label5", QStringLiteral("请选择结束时间"), {200, 20, 100, 20});
    EndDate_Edit = DateEdit(b.Add<QDateEdit>(Date_Group, "EndDate_Edit", QString(), {200, 42, 140, 22}));
    // The clicked signal comes from the operator's clicks, not from setChecked. Code that sets the
    // time mode must therefore call SelectTimeActionExecute itself, as ApplyDefaults and
    // ShowCondition do.
    for (QRadioButton* item : TimeMode_Group.Items)
        connect(item, &QRadioButton::clicked, this, &TSEveryAtypeForm::SelectTimeActionExecute);

    Other_Group = Choice(b, otherSheet, "Other_Group", QStringLiteral("是否按对方科目展开"), {8, 8, 384, 48},
                         QStringLiteral("展开"), QStringLiteral("不展开"));
    Visible_Group = Choice(b, otherSheet, "Visible_Group", QStringLiteral("对方科目显示"), {8, 60, 384, 48},
                           QStringLiteral("编号"), QStringLiteral("编号+全名"));
    Accounte_Group = Choice(b, otherSheet, "Accounte_Group", QStringLiteral("是否包含未记账凭证"), {8, 112, 384, 48},
                            QStringLiteral("不包括"), QStringLiteral("包括"));
    Abolish_Group = Choice(b, otherSheet, "Abolish_Group", QStringLiteral("是否包含红冲凭证"), {8, 164, 384, 48},
                           QStringLiteral("不包括"), QStringLiteral("包括"));

    // The handlers of this button and the next do not check the page number;
    // SelectPageActionExecute keeps them in range by disabling the one that has nowhere to go.
    Up_Button = b.Add<QPushButton>(this, "Up_Button", QStringLiteral("上一步"), {8, 264, 75, 26},
                                   [this] { Main_Control->setCurrentIndex(Main_Control->currentIndex() - 1); });
    Next_Button = b.Add<QPushButton>(this, "Next_Button", QStringLiteral("下一步"), {92, 264, 75, 26},
                                     [this] { Main_Control->setCurrentIndex(Main_Control->currentIndex() + 1); });
    Ok_Button = b.Add<QPushButton>(this, "Ok_Button", QStringLiteral("确定(&Y)"), {252, 264, 75, 26},
                                   &TSEveryAtypeForm::OkActionExecute);
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("取消(&X)"), {336, 264, 75, 26},
                                       [this] { reject(); });
    // Connected only now because adding the first tab already changes the current page, and the
    // slot uses both buttons, which did not exist then.
    connect(Main_Control, &QTabWidget::currentChanged, this, &TSEveryAtypeForm::SelectPageActionExecute);
    WithoutDefaultButton(this);
    ApplyDefaults();
    FormCreate();
}

// Needs the controls to exist, so the constructor calls it near its end. It leaves the time mode
// as Choice set it, by periods.
void TSEveryAtypeForm::ApplyDefaults()
{
    Main_Control->setCurrentIndex(0);
    // Called directly because setCurrentIndex sends no signal when page 0 is already the current
    // one.
    SelectPageActionExecute();
    const int period = StrToIntSafe(GetAccountPeriod());
    // Box entries count from 0 and periods from 1, so period 1 is entry 0 and period 12 is entry
    // 11.
    StartPeriod_Box->setCurrentIndex(period - 1);
    EndPeriod_Box->setCurrentIndex(period - 1);
    StartDate_Edit->setDate(GetLoginDate());
    EndDate_Edit->setDate(GetLoginDate());
    // Overrides the first button that Choice checked: by default opposite accounts are not
    // expanded.
    Other_Group.SetItemIndex(1);
    SelectTimeActionExecute();
}

// Puts an earlier condition into the controls. If its account is not in the grid, nothing is
// changed and the defaults stay, options included. Chosen is not filled here; that is left to OK.
void TSEveryAtypeForm::ShowCondition(const TEveryRecord& condition)
{
    const int row = FindAccountRow(0, condition.SAtypeId, QString(), Accounts);
    if (row == 0)
        return;
    AtypeUser_Edit->setText(Accounts.Cells(alCode, row));
    TimeMode_Group.SetItemIndex(condition.TimeMode == 1 ? 1 : 0);
    // Just the controls of the mode in use are filled; those of the other mode keep their
    // defaults. Zero periods are passed over, since they would become entry -1.
    if (condition.TimeMode == 1) {
        StartDate_Edit->setDate(QDate::fromString(condition.StartDate, kDateFormat));
        EndDate_Edit->setDate(QDate::fromString(condition.EndDate, kDateFormat));
    } else if (condition.StartPeriod >= 1 && condition.EndPeriod >= 1) {
        StartPeriod_Box->setCurrentIndex(condition.StartPeriod - 1);
        EndPeriod_Box->setCurrentIndex(condition.EndPeriod - 1);
    }
    Other_Group.SetItemIndex(condition.Other);
    Visible_Group.SetItemIndex(condition.Visable);
    Accounte_Group.SetItemIndex(condition.Accounte);
    Abolish_Group.SetItemIndex(condition.Abolish);
    // The mode was set by code, which sends no clicked signal, so the boxes are enabled or
    // disabled here.
    SelectTimeActionExecute();
}

// With three pages, page 0 disables the back button and page 2 the forward one; page 1 leaves both
// enabled.
void TSEveryAtypeForm::SelectPageActionExecute()
{
    const int page = Main_Control->currentIndex();
    Up_Button->setEnabled(page > 0);
    Next_Button->setEnabled(page < Main_Control->count() - 1);
}

void TSEveryAtypeForm::SelectTimeActionExecute()
{
    const bool byPeriods = TimeMode_Group.ItemIndex() == 0;
    // The casts give the list one element type, QWidget*, which the loop needs to treat group and
    // boxes alike.
    for (QWidget* box : {static_cast<QWidget*>(Period_Group), static_cast<QWidget*>(StartPeriod_Box),
                         static_cast<QWidget*>(EndPeriod_Box)})
        box->setEnabled(byPeriods);
    for (QWidget* box : {static_cast<QWidget*>(Date_Group), static_cast<QWidget*>(StartDate_Edit),
                         static_cast<QWidget*>(EndDate_Edit)})
        box->setEnabled(!byPeriods);
}

// Both ends of the range are the same system account: the bank account for kind B, the cash
// account for any other kind. On failure the grid is not filled and the caller gives up before
// showing the dialog.
bool TSEveryAtypeForm::LoadJournalAccounts()
{
    TEveryRecord root;
    root.SAtypeId = root.EAtypeId = GetSystemAccountID(Kind == u'B' ? QStringLiteral("ACCOUNT_CASH_BANK_ID")
                                                                   : QStringLiteral("ACCOUNT_CASH_MONEY_ID"));
    std::unique_ptr<TQueryDataSet> list = NewProcedureDataSet();
    if (!OpenDetailLedgerQuery(Kind, root, *list))
        return false;
    FillAccountPicker(*list, Accounts);
    return true;
}

// Looks the text up without any message, which TakeTypedAccount adds. Chosen is written only on a
// match, so a failed lookup leaves its account fields as they were.
bool TSEveryAtypeForm::FindTypedAccount()
{
    const QString text = AtypeUser_Edit->text();
    if (IsBlankStr(text))
        return false;
    const int row = FindAccountRow(1, QString(), text, Accounts);
    if (row == 0)
        return false;
    Chosen.SAtypeId = Accounts.Cells(alSelfID, row);
    Chosen.code = Accounts.Cells(alCode, row);
    Chosen.LongName = Accounts.Cells(alName, row);
    Chosen.direction = Accounts.Cells(alDirection, row);
    return true;
}

// Puts the picked code in the box and nothing else; the id and name reach Chosen when the text is
// next looked up. Row 0 means no pick.
void TSEveryAtypeForm::SelectAtypeActionExecute()
{
    if (const int row = SelectAccount(Accounts, AtypeUser_Edit->text()))
        AtypeUser_Edit->setText(Accounts.Cells(alCode, row));
}

bool TSEveryAtypeForm::TakeTypedAccount()
{
    if (FindTypedAccount())
        return true;
    Notify(QStringLiteral("提示信息"), QStringLiteral("请您先输入正确的会计科目的编号或全名！"));
    return false;
}

// The account is looked up again here because the text may have changed since the last lookup; on
// failure the dialog stays open.
void TSEveryAtypeForm::OkActionExecute()
{
    if (!TakeTypedAccount())
        return;
    const bool byPeriods = TimeMode_Group.ItemIndex() == 0;
    Chosen.TimeMode = byPeriods ? 0 : 1;
    // Entry 2 is stored as period 3. The mode not chosen is blanked, periods to 0 or dates to
    // empty strings, so the record never carries two time spans at once.
    Chosen.StartPeriod = byPeriods ? StartPeriod_Box->currentIndex() + 1 : 0;
    Chosen.EndPeriod = byPeriods ? EndPeriod_Box->currentIndex() + 1 : 0;
    Chosen.StartDate = byPeriods ? QString() : StartDate_Edit->date().toString(kDateFormat);
    Chosen.EndDate = byPeriods ? QString() : EndDate_Edit->date().toString(kDateFormat);
    Chosen.Other = Other_Group.ItemIndex();
    Chosen.Visable = Visible_Group.ItemIndex();
    Chosen.Accounte = Accounte_Group.ItemIndex();
    Chosen.Abolish = Abolish_Group.ItemIndex();
    // SelectEveryAtype relies on this flag, so closing the dialog in another way counts as
    // cancelling.
    Confirmed = true;
    accept();
}

bool SelectEveryAtype(QChar kind, TEveryRecord& condition)
{
    // Declared before the dialog, which holds a reference to it, so that it is destroyed after the
    // dialog.
    TStringExGrid accounts;
    accounts.hide();
    TSEveryAtypeForm dialog(kind, accounts, QApplication::activeWindow());
    {
        // The block ends the busy cursor before the dialog opens; otherwise it would last while
        // the operator chooses.
        const TBusyCursor busy;
        if (!dialog.LoadJournalAccounts())
            return false;
    }
    dialog.ShowCondition(condition);
    ExecModal(dialog);
    if (!dialog.Confirmed)
        return false;
    // Copied one by one: fields the dialog does not settle, such as EAtypeId and CheckQty, keep
    // the caller's values.
    const TEveryRecord& chosen = dialog.Chosen;
    condition.SAtypeId = chosen.SAtypeId;
    condition.code = chosen.code;
    condition.LongName = chosen.LongName;
    condition.direction = chosen.direction;
    // Fixed for journals, as the dialog offers no choice of department.
    condition.DepartmentId = QStringLiteral("00000");
    condition.TimeMode = chosen.TimeMode;
    condition.StartPeriod = chosen.StartPeriod;
    condition.EndPeriod = chosen.EndPeriod;
    condition.StartDate = chosen.StartDate;
    condition.EndDate = chosen.EndDate;
    condition.Abolish = chosen.Abolish;
    condition.Accounte = chosen.Accounte;
    condition.Other = chosen.Other;
    condition.Visable = chosen.Visable;
    return true;
}
