/*
 * Asks for the conditions of a journal query or a ledger check in one dialog whose groups and
 * height depend on the kind. The dialog edits a private copy, Working: FillDailyQueryCond puts it
 * into the controls, and StoreDailyQueryCond builds it anew from them when OK is pressed.
 * RangeStart and RangeEnd hold the dates of the chosen accounting periods and serve as limits for
 * the date pickers. The dates are checked after a calendar click and when a picker loses the
 * focus. SelectDailyQueryCond runs the dialog and hands the copy back just when it was accepted.
 */
#include "cashier/DailyQueryCond.h"

#include "cashier/CashierMessages.h"
#include "cashier/core/CashierTexts.h"
#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetupWidgets.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The fourth kind, after the three journals 0 to 2; it shows the fewest advanced conditions.
constexpr int kLedgerCheck = 3;
// Year first and padded with zeros, so dates in this form can be compared as plain text, as
// CheckStartDate and CheckEndDate do.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Caption and full height of the dialog for one kind; the height applies while the advanced panel
// is open.
struct TKindLook {
    const char* Caption;
    int ShownHeight;
};
const TKindLook kLooks[] = {{"现金日记账查询条件", 324}, {"银行日记账查询条件", 441},
                            {"银行对账单查询条件", 441}, {"会计对账查询条件", 191}};
// Height with the advanced panel closed: the upper panel of 100 and the button bar of 44, with a
// little to spare.
constexpr int kHiddenHeight = 149;
constexpr int kWidth = 420;

QString DateText(const QDateEdit* picker)
{
    return picker->date().toString(kDateFormat);
}

// Text that is no date in this form, an empty one included, leaves the picker at its present date.
void SetDateText(QDateEdit* picker, const QString& text)
{
    const QDate date = QDate::fromString(text, kDateFormat);
    if (date.isValid())
        picker->setDate(date);
}

QString PeriodStart(int period)
{
    QString start, end;
    GetPeriodDates(period, start, end);
    return start;
}

QString PeriodEnd(int period)
{
    QString start, end;
    GetPeriodDates(period, start, end);
    return end;
}

}  // namespace

// Builds the controls of all kinds; FillDailyQueryCond then shows those that apply. Working is a
// copy, so the caller's conditions stay untouched while the dialog is open.
TfrmDailyQueryCond::TfrmDailyQueryCond(int kind, const TDailyQueryCond& conditions, QWidget* owner)
    : TfrmBaseEditForm(owner), Working(conditions), Kind(kind)
{
    TWindowBuilder<TfrmDailyQueryCond> b(this);
    b.Window("frmDailyQueryCond", QString::fromUtf8(kLooks[kind >= 0 && kind <= 3 ? kind : 0].Caption));
    QVBoxLayout* column = b.Column(this);

    pnlDefault = b.Add<QWidget>(this, "pnlDefault", QString(), {column});
    pnlDefault->setFixedHeight(100);
    b.Add<QLabel>(pnlDefault, "lblSubject", QStringLiteral("科    目"), {16, 20, 60, 20});
    edtSubject = b.Add<TExEdit>(pnlDefault, "edtSubject", QString(), {80, 18, 320, 22});
    // Read-only, so the text changes together with the Subjects list, which holds the ids that are
    // stored.
    edtSubject->setReadOnly(true);
    edtSubject->Button()->SetVisible(true);
    edtSubject->OnButtonClick = [this](QObject*) { SubjectButtonClick(); };
    lblDate = b.Add<QLabel>(pnlDefault, "lblDate", QStringLiteral("登记日期"), {16, 58, 60, 20});
    dtpStartDate = b.Add<QDateEdit>(pnlDefault, "dtpStartDate", QString(), {80, 56, 140, 22});
    b.Add<QLabel>(pnlDefault, "lblTo", QStringLiteral("至"), {228, 58, 20, 20});
    dtpEndDate = b.Add<QDateEdit>(pnlDefault, "dtpEndDate", QString(), {252, 56, 148, 22});

    pnlAdvance = b.Add<QWidget>(this, "pnlAdvance", QString(), {column, 1});
    QVBoxLayout* advance = b.Column(pnlAdvance, QMargins(8, 0, 8, 0), 4);
    pnlInState = b.Add<QGroupBox>(pnlAdvance, "pnlInState", QStringLiteral("是否已达"), {advance});
    pnlInState->setFixedHeight(48);
    rdoIn = b.Add<QRadioButton>(pnlInState, "rdoIn", QStringLiteral("已达账"), {16, 20, 100, 20});
    rdoNotIn = b.Add<QRadioButton>(pnlInState, "rdoNotIn", QStringLiteral("未达账"), {136, 20, 100, 20});
    rdoAll = b.Add<QRadioButton>(pnlInState, "rdoAll", QStringLiteral("全部"), {256, 20, 100, 20});
    pnVchlInState = b.Add<QGroupBox>(pnlAdvance, "pnVchlInState", QStringLiteral("是否包含记账凭证"), {advance});
    pnVchlInState->setFixedHeight(40);
    rdoIn1 = b.Add<QRadioButton>(pnVchlInState, "rdoIn1", QStringLiteral("记账凭证"), {16, 16, 100, 20});
    rdoNotIn1 = b.Add<QRadioButton>(pnVchlInState, "rdoNotIn1", QStringLiteral("未记账凭证"), {136, 16, 100, 20});
    rdoNotIn1->hide();
    rdoAll1 = b.Add<QRadioButton>(pnVchlInState, "rdoAll1", QStringLiteral("全部"), {256, 16, 100, 20});
    // Two groups of three buttons share ChosenState, and the index modulo 3 gives the state:
    // rdoAll (2) and rdoAll1 (5) both give 2. The signal also comes when a button goes off, and
    // that one is ignored.
    const QRadioButton* states[] = {rdoIn, rdoNotIn, rdoAll, rdoIn1, rdoNotIn1, rdoAll1};
    for (int i = 0; i < 6; ++i)
        connect(states[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                ChosenState = i % 3;
        });

    pnlDateCond = b.Add<QGroupBox>(pnlAdvance, "pnlDateCond", QStringLiteral("日期条件"), {advance});
    pnlDateCond->setFixedHeight(80);
    rdoPeriodRange = b.Add<QRadioButton>(pnlDateCond, "rdoPeriodRange", QStringLiteral("会计期间"), {16, 20, 90, 20});
    rdoDateRange = b.Add<QRadioButton>(pnlDateCond, "rdoDateRange", QStringLiteral("结算日期"), {120, 20, 90, 20});
    // Hidden, so range type 1 comes in through the conditions handed to the dialog, not through a
    // click.
    rdoDateRange->hide();
    rdoNotInDayCount = b.Add<QRadioButton>(pnlDateCond, "rdoNotInDayCount", QStringLiteral("未达天数"), {120, 20, 90, 20});
    const QRadioButton* ranges[] = {rdoPeriodRange, rdoDateRange, rdoNotInDayCount};
    // The clicked signal comes from the user and not from setChecked, so ChooseRangeType can check
    // a button without being called again.
    for (int i = 0; i < 3; ++i)
        connect(ranges[i], &QRadioButton::clicked, this, [this, i] { ChooseRangeType(i); });
    nbDateCond = b.Add<QStackedWidget>(pnlDateCond, "nbDateCond", QString(), {8, 44, 388, 30});
    QWidget* periodPage = new QWidget;
    cbStartPeriod = WithItems(b.Add<QComboBox>(periodPage, "cbStartPeriod", QString(), {8, 2, 120, 22}),
                              CashierPeriodItems(QStringLiteral("  ")));
    b.Add<QLabel>(periodPage, "lblPeriodTo", QStringLiteral("至"), {140, 4, 20, 20});
    cbEndPeriod = WithItems(b.Add<QComboBox>(periodPage, "cbEndPeriod", QString(), {164, 2, 120, 22}),
                            CashierPeriodItems(QStringLiteral("  ")));
    QWidget* settlementPage = new QWidget;
    dtpStartDate2 = b.Add<QDateEdit>(settlementPage, "dtpStartDate2", QString(), {8, 2, 130, 22});
    b.Add<QLabel>(settlementPage, "lblSettleTo", QStringLiteral("至"), {146, 4, 20, 20});
    dtpEndDate2 = b.Add<QDateEdit>(settlementPage, "dtpEndDate2", QString(), {170, 2, 130, 22});
    QWidget* outstandingPage = new QWidget;
    b.Add<QLabel>(outstandingPage, "lblUntil", QStringLiteral("截止到"), {8, 4, 44, 20});
    dtpEndDate3 = b.Add<QDateEdit>(outstandingPage, "dtpEndDate3", QString(), {56, 2, 130, 22});
    b.Add<QLabel>(outstandingPage, "lblDays", QStringLiteral("未达天数"), {196, 4, 56, 20});
    edtDayCount = b.Add<QLineEdit>(outstandingPage, "edtDayCount", QString(), {256, 2, 60, 22});
    edtDayCount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), edtDayCount));
    b.Add<QLabel>(outstandingPage, "lblAbove", QStringLiteral("以上"), {322, 4, 40, 20});
    // The order of the pages must match the range types 0, 1 and 2, because ChooseRangeType uses
    // the type as the page index. The stack also takes ownership of the pages, which were created
    // without a parent.
    for (QWidget* page : {periodPage, settlementPage, outstandingPage})
        nbDateCond->addWidget(page);
    // The activated signal is sent for a choice by the user, so each handler can move the other
    // box without setting off its handler.
    connect(cbStartPeriod, &QComboBox::activated, this, &TfrmDailyQueryCond::StartPeriodChanged);
    connect(cbEndPeriod, &QComboBox::activated, this, &TfrmDailyQueryCond::EndPeriodChanged);

    pnlSettlementCond = b.Add<QGroupBox>(pnlAdvance, "pnlSettlementCond", QStringLiteral("结算条件"), {advance});
    pnlSettlementCond->setFixedHeight(80);
    b.Add<QLabel>(pnlSettlementCond, "lblSettlementType", QStringLiteral("结算方式"), {16, 22, 60, 20});
    edtSettlementType = b.Add<TExEdit>(pnlSettlementCond, "edtSettlementType", QString(), {80, 20, 300, 22});
    edtSettlementType->setReadOnly(true);
    edtSettlementType->Button()->SetVisible(true);
    edtSettlementType->OnButtonClick = [this](QObject*) { SettlementButtonClick(); };
    b.Add<QLabel>(pnlSettlementCond, "lblSettlementNo", QStringLiteral("结 算 号"), {16, 50, 60, 20});
    edtStartNo = b.Add<QLineEdit>(pnlSettlementCond, "edtStartNo", QString(), {80, 48, 130, 22});
    b.Add<QLabel>(pnlSettlementCond, "lblNoTo", QStringLiteral("至"), {218, 50, 20, 20});
    edtEndNo = b.Add<QLineEdit>(pnlSettlementCond, "edtEndNo", QString(), {242, 48, 138, 22});

    pnlOther = b.Add<QGroupBox>(pnlAdvance, "pnlOther", QStringLiteral("其他条件"), {advance});
    pnlOther->setFixedHeight(80);
    b.Add<QLabel>(pnlOther, "lblTotal", QStringLiteral("金    额"), {16, 22, 60, 20});
    edtStartTotal = b.Add<QLineEdit>(pnlOther, "edtStartTotal", QString(), {80, 20, 130, 22});
    b.Add<QLabel>(pnlOther, "lblTotalTo", QStringLiteral("至"), {218, 22, 20, 20});
    edtEndTotal = b.Add<QLineEdit>(pnlOther, "edtEndTotal", QString(), {242, 20, 138, 22});
    // The event filter restricts the keys in these boxes and tidies the text when they are left.
    for (QLineEdit* box : {edtStartTotal, edtEndTotal}) {
        box->setMaxLength(16);
        box->installEventFilter(this);
    }
    b.Add<QLabel>(pnlOther, "lblDirection", QStringLiteral("借贷方向"), {16, 52, 60, 20});
    rgrpDirection = b.Add<QGroupBox>(pnlOther, "rgrpDirection", QString(), {80, 46, 300, 28});
    // The position in the list is the stored direction: 0 debit, 1 credit, 2 all. The buttons
    // stand at 8, 104 and 200.
    int left = 8;
    for (const char* caption : {"借方", "贷方", "全部"}) {
        Directions << b.Add<QRadioButton>(rgrpDirection, "rgrpDirectionItem", QString::fromUtf8(caption), {left, 4, 80, 20});
        left += 96;
    }
    advance->addStretch();

    QWidget* bottom = b.Add<QWidget>(this, "pnlBottom", QString(), {column});
    bottom->setFixedHeight(44);
    btnAdvance = b.Add<QPushButton>(bottom, "btnAdvance", QStringLiteral("高级选项 >>"), {16, 10, 100, 26},
                                    &TfrmDailyQueryCond::btnAdvanceClick);
    btnCancel = b.Add<QPushButton>(bottom, "btnCancel", QStringLiteral("取消"), {232, 10, 80, 26}, [this] { reject(); });
    btnOk = b.Add<QPushButton>(bottom, "btnOk", QStringLiteral("确定"), {324, 10, 80, 26},
                               &TfrmDailyQueryCond::btnOkClick);
    btnOk->setDefault(true);

    for (QDateEdit* picker : {dtpStartDate, dtpEndDate, dtpStartDate2, dtpEndDate2, dtpEndDate3}) {
        picker->setDisplayFormat(kDateFormat);
        // Must be set before calendarWidget is called below, because Qt returns no calendar while
        // the popup is off.
        picker->setCalendarPopup(true);
        picker->installEventFilter(this);
        // A click in the calendar checks the date at once, without waiting for the picker to lose
        // the focus. The end date of the outstanding page has no counterpart and is not checked.
        connect(picker->calendarWidget(), &QCalendarWidget::clicked, this, [this, picker] {
            if (picker == dtpStartDate)
                CheckStartDate();
            else if (picker == dtpEndDate)
                CheckEndDate();
            else if (picker == dtpStartDate2)
                CheckStartDate2();
            else if (picker == dtpEndDate2)
                CheckEndDate2();
        });
    }
    // FillDailyQueryCond sets these two just for range type 1, so they need a starting value for
    // the others.
    dtpStartDate2->setDate(QDate::currentDate());
    dtpEndDate2->setDate(QDate::currentDate());
    // Comes after the controls and signals exist, since it sets nearly all of them and relies on
    // the connections.
    FillDailyQueryCond();
    FormCreate();
}

// Used both for a click and when filling the dialog, so button, page and stored type stay in step.
// Type 2 counts the days outstanding up to a date of its own, so the two registration dates are
// disabled.
void TfrmDailyQueryCond::ChooseRangeType(int type)
{
    ChosenRangeType = type;
    QRadioButton* ranges[] = {rdoPeriodRange, rdoDateRange, rdoNotInDayCount};
    ranges[type >= 0 && type <= 2 ? type : 0]->setChecked(true);
    nbDateCond->setCurrentIndex(type >= 0 && type <= 2 ? type : 0);
    dtpStartDate->setEnabled(type != 2);
    dtpEndDate->setEnabled(type != 2);
}

// With no button checked the answer is 2, both directions.
int TfrmDailyQueryCond::DirectionIndex() const
{
    for (int i = 0; i < Directions.size(); ++i)
        if (Directions[i]->isChecked())
            return i;
    return 2;
}

// Puts Working into the controls and lays the dialog out for its kind. It runs again whenever the
// advanced panel is opened or closed, so whatever should survive that must be in Working
// beforehand.
void TfrmDailyQueryCond::FillDailyQueryCond()
{
    pnVchlInState->setVisible(Kind == kLedgerCheck);
    Subjects.Clear();
    Subjects.SetIDsText(Working.SubjectID);
    Subjects.SetCodesText(Working.SubjectCode);
    Subjects.SetNamesText(Working.SubjectName);
    edtSubject->setText(Subjects.GetCodesText() + " - " + Subjects.GetNamesText());
    // The limits for the date pickers start as the dates just filled in and change when a period
    // is chosen.
    RangeStart = Working.StartDate;
    RangeEnd = Working.EndDate;
    SetDateText(dtpStartDate, Working.StartDate);
    SetDateText(dtpEndDate, Working.EndDate);
    QRadioButton* states[] = {rdoIn, rdoNotIn, rdoAll, rdoIn1, rdoNotIn1, rdoAll1};
    // An unknown state counts as 2, all.
    const int state = Working.InState >= 0 && Working.InState <= 2 ? Working.InState : 2;
    // A ledger check uses the second group of three: state 0 there checks button 3, while a bank
    // journal checks button 0.
    states[(Kind == kLedgerCheck ? 3 : 0) + state]->setChecked(true);
    // Set directly as well, because a button that was already checked sends no toggled signal.
    ChosenState = state;

    // The two range fields change their meaning with the type: a pair of settlement dates for 1, a
    // closing date and a number of days for 2, otherwise the first and last day of accounting
    // periods.
    switch (Working.RangeType) {
    case 1:
        SetDateText(dtpStartDate2, Working.RangeStart);
        SetDateText(dtpEndDate2, Working.RangeEnd);
        SetDateText(dtpEndDate3, Working.EndDate);
        break;
    case 2:
        SetDateText(dtpEndDate3, Working.RangeStart);
        edtDayCount->setText(QString::number(StrToIntSafe(Working.RangeEnd)));
        break;
    default:
        // The boxes count from 0 and the periods from 1, so period 3 is item 2; a date that
        // belongs to no period and yields 0 falls back to the first item.
        cbStartPeriod->setCurrentIndex(qMax(0, PeriodOfDate(Working.RangeStart) - 1));
        cbEndPeriod->setCurrentIndex(qMax(0, PeriodOfDate(Working.RangeEnd) - 1));
        SetDateText(dtpEndDate3, Working.EndDate);
        break;
    }
    ChooseRangeType(Working.RangeType >= 0 && Working.RangeType <= 2 ? Working.RangeType : 0);

    SettlementTypeID = Working.SettlementType;
    QString name;
    // The conditions carry just the id of the settlement type, so its name is looked up for
    // display; without an id the box stays empty.
    if (!SettlementTypeID.isEmpty())
        GetFieldBySelfID(QStringLiteral("AAAAAIK"), SettlementTypeID, QStringLiteral("LongName"), name);
    edtSettlementType->setText(name);
    edtStartNo->setText(Working.StartSettlementNo);
    edtEndNo->setText(Working.EndSettlementNo);
    // A zero amount is shown as an empty box, so an unused limit does not look like one that was
    // entered.
    const auto amountText = [](double value) {
        const QString text = RoundByKind(3, value);
        return text.trimmed() == QLatin1String("0") ? QString() : text;
    };
    edtStartTotal->setText(amountText(Working.StartTotal));
    edtEndTotal->setText(amountText(Working.EndTotal));
    Directions[Working.Direction >= 0 && Working.Direction <= 2 ? Working.Direction : 2]->setChecked(true);

    pnlAdvance->setVisible(Working.Advanced);
    btnAdvance->setText(Working.Advanced ? QStringLiteral("高级选项 <<") : QStringLiteral("高级选项 >>"));
    // The cash journal has no groups for state and settlement; a ledger check keeps just the
    // voucher group.
    const bool cash = Kind == 0, check = Kind == kLedgerCheck;
    pnlInState->setVisible(!cash && !check);
    pnlSettlementCond->setVisible(!cash && !check);
    pnlDateCond->setVisible(!check);
    pnlOther->setVisible(!check);
    rdoNotInDayCount->setVisible(!cash);
    if (check)
        lblDate->setText(QStringLiteral("日    期"));
    const int shown = kLooks[Kind >= 0 && Kind <= 3 ? Kind : 0].ShownHeight;
    // The size is fixed, so it must be set anew at each change of the panel: a bank journal goes
    // from 149 to 441 and back.
    setFixedSize(kWidth, Working.Advanced ? shown : kHiddenHeight);
    // Passed to the account selector: 1 for the cash journal, 2 for bank journal and statement, 3
    // for a ledger check.
    SelectorMode = cash ? 1 : check ? 3 : 2;
}

// Starts from empty conditions, so a field that the chosen branch does not set keeps its default
// and nothing of an earlier query remains.
void TfrmDailyQueryCond::StoreDailyQueryCond()
{
    Working = TDailyQueryCond();
    Working.SubjectID = Subjects.GetIDsText();
    Working.SubjectCode = Subjects.GetCodesText();
    Working.SubjectName = Subjects.GetNamesText();
    Working.StartDate = DateText(dtpStartDate);
    Working.EndDate = DateText(dtpEndDate);
    // Asks for the hidden flag because isVisible would also be false whenever the dialog itself is
    // not on screen.
    Working.Advanced = !pnlAdvance->isHidden();
    // With the panel closed its controls do not count: all states, both directions and the range
    // last set, with settlement and amounts left at their defaults.
    if (!Working.Advanced) {
        Working.InState = 2;
        Working.RangeType = 0;
        Working.RangeStart = RangeStart;
        Working.RangeEnd = RangeEnd;
        Working.Direction = 2;
        return;
    }
    Working.InState = ChosenState;
    Working.RangeType = ChosenRangeType;
    // The counterpart of the switch in FillDailyQueryCond; both must agree on what the range
    // fields mean for each type.
    if (ChosenRangeType == 1) {
        Working.RangeStart = DateText(dtpStartDate2);
        Working.RangeEnd = DateText(dtpEndDate2);
    } else if (ChosenRangeType == 2) {
        Working.RangeStart = DateText(dtpEndDate3);
        Working.RangeEnd = QString::number(StrToIntSafe(edtDayCount->text()));
    } else {
        Working.RangeStart = RangeStart;
        Working.RangeEnd = RangeEnd;
    }
    Working.SettlementType = SettlementTypeID;
    Working.StartSettlementNo = edtStartNo->text();
    Working.EndSettlementNo = edtEndNo->text();
    Working.StartTotal = StrToFloatSafe(3, edtStartTotal->text());
    Working.EndTotal = StrToFloatSafe(3, edtEndTotal->text());
    Working.Direction = DirectionIndex();
}

// Keeps the periods in order by pulling the end along: with 3 as the end, choosing 5 as the start
// makes both 5. The limits and the date pickers then take the first and last day of the periods.
void TfrmDailyQueryCond::StartPeriodChanged()
{
    const int start = cbStartPeriod->currentIndex() + 1;
    if (cbEndPeriod->currentIndex() + 1 < start) {
        cbEndPeriod->setCurrentIndex(start - 1);
        RangeEnd = PeriodEnd(start);
        SetDateText(dtpEndDate, RangeEnd);
    }
    RangeStart = PeriodStart(start);
    SetDateText(dtpStartDate, RangeStart);
}

// The mirror of StartPeriodChanged: with 6 as the start, choosing 4 as the end moves the start
// back to 4.
void TfrmDailyQueryCond::EndPeriodChanged()
{
    const int end = cbEndPeriod->currentIndex() + 1;
    if (end < cbStartPeriod->currentIndex() + 1) {
        cbStartPeriod->setCurrentIndex(end - 1);
        RangeStart = PeriodStart(end);
        SetDateText(dtpStartDate, RangeStart);
    }
    RangeEnd = PeriodEnd(end);
    SetDateText(dtpEndDate, RangeEnd);
}

// Refuses a start date outside the chosen periods or after the end date. A refused date goes back
// to the start of the range and the picker gets the focus again.
bool TfrmDailyQueryCond::CheckStartDate()
{
    const QString date = DateText(dtpStartDate);
    QString message;
    // The periods limit the date just while the advanced panel is open and set to accounting
    // periods.
    if (!pnlAdvance->isHidden() && ChosenRangeType == 0) {
        if (date < RangeStart)
            message = QStringLiteral("开始日期不能小于日期条件的范围！");
        else if (date > RangeEnd)
            message = QStringLiteral("开始日期不能大于日期条件的范围！");
    }
    // Tested last, so its message replaces one about the range when both apply; the same day for
    // start and end is allowed.
    if (dtpStartDate->date() > dtpEndDate->date())
        message = QStringLiteral("开始日期不能大于结束日期！");
    if (message.isEmpty())
        return true;
    ShowCashierError(message);
    SetDateText(dtpStartDate, RangeStart);
    dtpStartDate->setFocus();
    return false;
}

// The mirror of CheckStartDate; a refused date goes back to the end of the range.
bool TfrmDailyQueryCond::CheckEndDate()
{
    const QString date = DateText(dtpEndDate);
    QString message;
    if (!pnlAdvance->isHidden() && ChosenRangeType == 0) {
        if (date > RangeEnd)
            message = QStringLiteral("结束日期不能大于日期条件的范围！");
        else if (date < RangeStart)
            message = QStringLiteral("结束日期不能小于日期条件的范围！");
    }
    if (dtpEndDate->date() < dtpStartDate->date())
        message = QStringLiteral("结束日期不能小于开始日期！");
    if (message.isEmpty())
        return true;
    ShowCashierError(message);
    SetDateText(dtpEndDate, RangeEnd);
    dtpEndDate->setFocus();
    return false;
}

// The settlement dates are checked against each other and not against the periods; equal dates
// pass. A refused start takes the start of the current range.
bool TfrmDailyQueryCond::CheckStartDate2()
{
    if (dtpStartDate2->date() <= dtpEndDate2->date())
        return true;
    ShowCashierError(QStringLiteral("开始日期不能大于结束日期！"));
    SetDateText(dtpStartDate2, RangeStart);
    dtpStartDate2->setFocus();
    return false;
}

// The same check after the end was changed; a refused end takes the end of the range.
bool TfrmDailyQueryCond::CheckEndDate2()
{
    if (dtpEndDate2->date() >= dtpStartDate2->date())
        return true;
    ShowCashierError(QStringLiteral("结束日期不能小于开始日期！"));
    SetDateText(dtpEndDate2, RangeEnd);
    dtpEndDate2->setFocus();
    return false;
}

// Opens or closes the advanced panel. Account and dates are saved to Working first, because the
// filling that follows would otherwise put back their former values; the advanced controls are
// filled from what Working already holds.
void TfrmDailyQueryCond::btnAdvanceClick()
{
    Working.Advanced = !Working.Advanced;
    Working.SubjectID = Subjects.GetIDsText();
    Working.SubjectCode = Subjects.GetCodesText();
    Working.SubjectName = Subjects.GetNamesText();
    Working.StartDate = DateText(dtpStartDate);
    Working.EndDate = DateText(dtpEndDate);
    FillDailyQueryCond();
}

void TfrmDailyQueryCond::btnOkClick()
{
    // The ids are the test that counts: with no account chosen the box still holds the dash
    // between code and name and so is not blank.
    if (edtSubject->text().trimmed().isEmpty() || Subjects.GetIDsText().trimmed().isEmpty()) {
        ShowCashierError(QStringLiteral("必须选择一个科目！"));
        return;
    }
    // Must come before accept, since SelectDailyQueryCond reads Working as soon as the dialog
    // ends.
    StoreDailyQueryCond();
    accept();
}

void TfrmDailyQueryCond::SubjectButtonClick()
{
    // Chosen into a list of its own, so a cancelled or empty selection keeps the present account.
    TSubjectList chosen;
    if (!SelectSubjects(chosen, SelectorMode, false, false) || chosen.Count() == 0)
        return;
    Subjects = chosen;
    edtSubject->setText(Subjects.GetCodesText() + " - " + Subjects.GetNamesText());
}

void TfrmDailyQueryCond::SettlementButtonClick()
{
    TAccBaseArray chosen;
    if (SelectBasicInfo(u'Q', u'J', u'1', edtSettlementType->text(), QString(), QString(), 1, chosen, 0)
        && !chosen.isEmpty()) {
        SettlementTypeID = chosen.first().SelfID;
        edtSettlementType->setText(chosen.first().LongName);
        return;
    }
    // Unlike the account, this condition is optional: leaving the selection without a choice
    // removes it.
    SettlementTypeID.clear();
    edtSettlementType->clear();
}

// Amount boxes take digits, "-", Backspace, Enter and Esc; leaving one rounds its text.
void TfrmDailyQueryCond::LeaveAmountBox(QLineEdit* box)
{
    const QString text = RoundByKind(3, StrToFloatSafe(3, box->text()));
    // Zero empties the box, as when the dialog is filled.
    box->setText(text.trimmed() == QLatin1String("0") ? QString() : text);
}

// Handles three things before the base form sees the event: keys typed into the amount boxes, the
// rounding when one is left, and the date checks when a picker is left.
bool TfrmDailyQueryCond::eventFilter(QObject* watched, QEvent* event)
{
    // Null for the date pickers, so they skip the amount handling.
    auto* box = qobject_cast<QLineEdit*>(watched);
    const bool amount = box == edtStartTotal || box == edtEndTotal;
    if (amount && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool control = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return
                             || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape
                             || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
                             || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right
                             || key->key() == Qt::Key_Delete;
        // Keys that edit or move pass by their code, others by their text, which must be a single
        // digit or minus. Returning true swallows the key before it reaches the box.
        if (!control && !(text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('-'))))
            return true;
    }
    // The event still goes on to the base form and the box, which need it to finish losing the
    // focus.
    if (amount && event->type() == QEvent::FocusOut)
        LeaveAmountBox(box);
    // Covers dates typed by hand, for which the calendar sends no click.
    if (event->type() == QEvent::FocusOut) {
        if (watched == dtpStartDate)
            CheckStartDate();
        else if (watched == dtpEndDate)
            CheckEndDate();
        else if (watched == dtpStartDate2)
            CheckStartDate2();
        else if (watched == dtpEndDate2)
            CheckEndDate2();
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

// Conditions is written after OK and left alone in the other cases: cancelled, or failed with an
// exception, which is reported here and does not reach the caller.
bool SelectDailyQueryCond(int kind, TDailyQueryCond& conditions)
{
    try {
        TfrmDailyQueryCond dialog(kind, conditions, QApplication::activeWindow());
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        conditions = dialog.Working;
        return true;
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
        return false;
    }
}
