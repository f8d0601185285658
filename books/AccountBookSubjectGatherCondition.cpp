/*
 * Runs the modal dialog that sets the filter of the account balance table: period, voucher type or
 * debit and credit accounts, maker, account level, posting state, and a number or date range.
 * SelectSubjectGatherCondition copies the caller's condition into Cond, FillControls turns it into
 * control states, and on OK ReadControls builds a new Cond that is copied back. In between, the
 * click handlers keep dependent controls and the dialog height in step. PeriodStart and PeriodEnd
 * bound the date checks, so they have to be recomputed whenever the period changes.
 */
#include "books/AccountBookSubjectGatherCondition.h"

#include "books/OtherSelectGetOperator.h"
#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

// The outer heights of the dialog with and without the account-limit panel, less its title bar.
constexpr int kTitleBar = 27;
constexpr int kHeightWithPanel = 390 - kTitleBar;
constexpr int kHeightWithoutPanel = 313 - kTitleBar;
// 363 - 286 = 77 pixels: the room the account-limit panel takes, and also the distance
// FollowPanelHeight moves the controls below it.
constexpr int kPanelHeight = kHeightWithPanel - kHeightWithoutPanel;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The position in this list is the period number, with 0 for the whole year: item 3 reads "03
// 三月". Cond.Period and ComputePeriodDates use the index directly, so the order must not change.
QStringList PeriodItems()
{
    QStringList items{QStringLiteral("[当前年度]")};
    const char* const months[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                  "七月", "八月", "九月", "十月", "十一月", "十二月"};
    for (int period = 1; period <= 12; ++period)
        items << ZeroPad2(period) + QStringLiteral("  ") + QString::fromUtf8(months[period - 1]);
    return items;
}

// Text that is empty or not in kDateFormat gives today's date, so a picker always receives a valid
// one.
QDate DateOf(const QString& text)
{
    const QDate date = QDate::fromString(text, kDateFormat);
    return date.isValid() ? date : QDate::currentDate();
}

// Accepts up to nine digits with blanks around them, so the largest value, 999999999, still fits a
// 32-bit int. An empty box passes as well; " 12 " is accepted and "12a" is not.
bool IsVoucherNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{0,9}\\s*$"));
    return digits.match(text).hasMatch();
}

}  // namespace

TfrmAccountBookSubjectGatherCondition::TfrmAccountBookSubjectGatherCondition(QWidget* owner)
    : TfrmBaseEditForm(owner)
{
    using T = TfrmAccountBookSubjectGatherCondition;
    TWindowBuilder<T> b(this);
    b.Window("frmAccountBookSubjectGatherCondition", QStringLiteral("科目余额表查询条件"));
    b.Add<QLabel>(this, "lblPeriod", QStringLiteral("会计期间："), {16, 14, 64, 18});
    cbPeriod = WithItems(b.Add<QComboBox>(this, "cbPeriod", QString(), {80, 12, 130, 22}, &T::PeriodChange),
                         PeriodItems());
    b.Add<QLabel>(this, "lblInputNo", QStringLiteral("制 单 人："), {230, 14, 64, 18});
    edtInputNo = b.Add<TExEdit>(this, "edtInputNo", QString(), {294, 12, 130, 22});
    b.Add<QLabel>(this, "lblSubLevel", QStringLiteral("科目级次："), {16, 46, 64, 18});
    cbSubLevel = WithItems(b.Add<QComboBox>(this, "cbSubLevel", QString(), {80, 44, 130, 22}),
                           {QStringLiteral("第一级"), QStringLiteral("第二级"), QStringLiteral("第三级"),
                            QStringLiteral("第四级")});
    rdoVoucherType = b.Add<QRadioButton>(this, "rdoVoucherType", QStringLiteral("凭证类别"), {16, 78, 80, 20},
                                         &T::LimitModeClick);
    cbVoucherType = b.Add<QComboBox>(this, "cbVoucherType", QString(), {96, 76, 114, 22});
    rdoSubjectLimit = b.Add<QRadioButton>(this, "rdoSubjectLimit", QStringLiteral("科目限制"), {230, 78, 80, 20},
                                          &T::LimitModeClick);
    rdoKeepAccount = b.Add<QRadioButton>(this, "rdoKeepAccount", QStringLiteral("已记账凭证"), {16, 110, 100, 20});
    rdoNonKeepAccount =
        b.Add<QRadioButton>(this, "rdoNonKeepAccount", QStringLiteral("未记账凭证"), {150, 110, 100, 20});
    rdoAll = b.Add<QRadioButton>(this, "rdoAll", QStringLiteral("所有的凭证"), {284, 110, 100, 20});

    // The panel and the range box below start at the same position, (8, 138). They do not overlap
    // on screen because FollowPanelHeight pushes the range box down while the panel is visible.
    pnlSubjectLimit = b.Add<QGroupBox>(this, "pnlSubjectLimit", QStringLiteral("科目限制"), {8, 138, 424, kPanelHeight - 4});
    cbLogic = WithItems(b.Add<QComboBox>(pnlSubjectLimit, "cbLogic", QString(), {8, 30, 64, 22}),
                        {QStringLiteral("并且"), QStringLiteral("或者")});
    b.Add<QLabel>(pnlSubjectLimit, "lblDebitSubject", QStringLiteral("借方科目"), {80, 18, 56, 18});
    cbDebitCondtion = WithItems(b.Add<QComboBox>(pnlSubjectLimit, "cbDebitCondtion", QString(), {136, 16, 60, 22}),
                                {QStringLiteral("包含"), QStringLiteral("不含")});
    edtDebitSubject = b.Add<TExEdit>(pnlSubjectLimit, "edtDebitSubject", QString(), {200, 16, 216, 22});
    b.Add<QLabel>(pnlSubjectLimit, "lblLendSubject", QStringLiteral("贷方科目"), {80, 46, 56, 18});
    cbLendCondtion = WithItems(b.Add<QComboBox>(pnlSubjectLimit, "cbLendCondtion", QString(), {136, 44, 60, 22}),
                               {QStringLiteral("包含"), QStringLiteral("不含")});
    edtLendSubject = b.Add<TExEdit>(pnlSubjectLimit, "edtLendSubject", QString(), {200, 44, 216, 22});

    auto* range = b.Add<QGroupBox>(this, "grpRange", QStringLiteral("范    围"), {8, 138, 424, 80});
    rdoVoucherNoRange = b.Add<QRadioButton>(range, "rdoVoucherNoRange", QStringLiteral("凭证号"), {12, 22, 70, 20},
                                            &T::RangeModeClick);
    edtStartNo = b.Add<QLineEdit>(range, "edtStartNo", QString(), {88, 20, 130, 22});
    b.Add<QLabel>(range, "lblNoTo", QStringLiteral("至"), {226, 22, 20, 18});
    edtEndNo = b.Add<QLineEdit>(range, "edtEndNo", QString(), {250, 20, 130, 22});
    rdoDateRange = b.Add<QRadioButton>(range, "rdoDateRange", QStringLiteral("日  期"), {12, 50, 70, 20},
                                       &T::RangeModeClick);
    dtpStartDate = b.Add<QDateEdit>(range, "dtpStartDate", QString(), {88, 48, 130, 22});
    b.Add<QLabel>(range, "lblDateTo", QStringLiteral("至"), {226, 50, 20, 18});
    dtpEndDate = b.Add<QDateEdit>(range, "dtpEndDate", QString(), {250, 48, 130, 22});
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定"), {268, 226, 75, 26}, &T::btnOkClick);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {352, 226, 75, 26}, [this] { reject(); });
    btnOk->setDefault(true);

    // The three choices are made in groups of their own (their buttons share one parent).
    for (const auto& buttons : {std::vector<QRadioButton*>{rdoVoucherType, rdoSubjectLimit},
                                std::vector<QRadioButton*>{rdoKeepAccount, rdoNonKeepAccount, rdoAll}}) {
        // Without these groups Qt would treat all five buttons of the dialog as one exclusive set,
        // and picking a posting state would clear the limit choice. The number and date buttons
        // need no group, being alone in their own box.
        auto* group = new QButtonGroup(this);
        for (QRadioButton* button : buttons)
            group->addButton(button);
    }
    for (QDateEdit* picker : {dtpStartDate, dtpEndDate}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(kDateFormat);
    }
    // editingFinished comes when the user leaves the field or presses Enter, so a half-typed date
    // is not checked and setDate calls from the code do not start a check.
    connect(dtpStartDate, &QDateEdit::editingFinished, this, &T::CheckStartDate);
    connect(dtpEndDate, &QDateEdit::editingFinished, this, &T::CheckEndDate);
    // activated is sent for a choice made by the user, not for setCurrentIndex, so FillControls
    // has to set the number boxes itself.
    connect(cbVoucherType, &QComboBox::activated, this, [this] { EnableNumberBoxes(TypeAllowsNumbers()); });
    for (TExEdit* edit : {edtInputNo, edtDebitSubject, edtLendSubject}) {
        // The texts can only come from the pickers. Typing would let the text drift away from the
        // ids held in MakerID and the two subject lists.
        edit->setReadOnly(true);
        edit->Button()->SetVisible(true);
    }
    edtInputNo->OnButtonClick = [this](QObject*) { PickMaker(); };
    edtDebitSubject->OnButtonClick = [this](QObject*) { PickSubjects(DebitSubjects, edtDebitSubject); };
    edtLendSubject->OnButtonClick = [this](QObject*) { PickSubjects(LendSubjects, edtLendSubject); };

    dstVoucherType = std::make_unique<TClientDataSet>();
    dstVoucherType->SetProviderName(QStringLiteral("QueryProvider2"));
    dstVoucherType->SetRemoteServer(DataModule1->ComConnect);
    setFixedWidth(440);
    FormCreate();
}

TfrmAccountBookSubjectGatherCondition::~TfrmAccountBookSubjectGatherCondition() = default;

// Each item carries its type id as data, with 0 for "[所有类型]". That entry has to stay at index 0,
// because TypeAllowsNumbers takes a higher index as a specific type. Clearing first lets the list
// be loaded again without duplicates.
void TfrmAccountBookSubjectGatherCondition::LoadVoucherTypes()
{
    cbVoucherType->clear();
    cbVoucherType->addItem(QStringLiteral("[所有类型]"), 0);
    // The status is not read: with nothing found the list holds "[所有类型]" alone.
    OpenSQL("SELECT * FROM AAAAAHS WHERE GroupNo = " + QString::number(StrToIntSafe(GetSysValue("vtGroupNo"))),
            dstVoucherType.get());
    if (dstVoucherType->Active())
        for (dstVoucherType->First(); !dstVoucherType->Eof(); dstVoucherType->Next())
            cbVoucherType->addItem(dstVoucherType->FieldByName(QStringLiteral("vtName"))->AsString(),
                                   dstVoucherType->FieldByName(QStringLiteral("vtid"))->AsInteger());
    cbVoucherType->setCurrentIndex(0);
}

// Puts Cond into the controls. The order matters: types are loaded before one is selected, the
// period is set before its dates are computed, and those dates are ready before the pickers use
// them.
void TfrmAccountBookSubjectGatherCondition::FillControls()
{
    LoadVoucherTypes();
    cbPeriod->setCurrentIndex(Cond.Period);
    (Cond.LimitMode == 0 ? rdoVoucherType : rdoSubjectLimit)->setChecked(true);
    // An id that is no longer in the list gives -1, which leaves the box without a selection;
    // ReadControls turns that into type 0.
    cbVoucherType->setCurrentIndex(cbVoucherType->findData(Cond.VoucherTypeID));
    cbVoucherType->setEnabled(rdoVoucherType->isChecked());
    pnlSubjectLimit->setVisible(rdoSubjectLimit->isChecked());
    cbDebitCondtion->setCurrentIndex(Cond.DebitCondition);
    cbLendCondtion->setCurrentIndex(Cond.LendCondition);
    cbLogic->setCurrentIndex(Cond.SubjectLogic);
    // The subject lists are taken over only in account-limit mode; in voucher-type mode they stay
    // as they are. Ids, names and codes are parallel texts and have to be set together, while the
    // edit boxes show the codes.
    if (Cond.LimitMode == 1) {
        DebitSubjects.SetIDsText(Cond.DebitSubjectIDs);
        DebitSubjects.SetNamesText(Cond.DebitSubjectNames);
        DebitSubjects.SetCodesText(Cond.DebitSubjectCodes);
        LendSubjects.SetIDsText(Cond.LendSubjectIDs);
        LendSubjects.SetNamesText(Cond.LendSubjectNames);
        LendSubjects.SetCodesText(Cond.LendSubjectCodes);
        edtDebitSubject->setText(DebitSubjects.GetCodesText());
        edtLendSubject->setText(LendSubjects.GetCodesText());
    }
    (Cond.RangeMode == 0 ? rdoVoucherNoRange : rdoDateRange)->setChecked(true);
    edtInputNo->setText(Cond.OperatorName);
    MakerID = Cond.OperatorID;
    EnableDateOrNumberRange();
    ComputePeriodDates();
    // RangeStart and RangeEnd hold voucher numbers or date texts depending on RangeMode. In number
    // mode the pickers get the bounds of the period, so switching to dates starts from a valid
    // range.
    if (Cond.RangeMode == 0) {
        edtStartNo->setText(Cond.RangeStart);
        edtEndNo->setText(Cond.RangeEnd);
        dtpStartDate->setDate(DateOf(PeriodStart));
        dtpEndDate->setDate(DateOf(PeriodEnd));
    } else {
        dtpStartDate->setDate(DateOf(Cond.RangeStart));
        dtpEndDate->setDate(DateOf(Cond.RangeEnd));
    }
    cbSubLevel->setCurrentIndex(Cond.SubLevel);
    (Cond.VoucherState == 0 ? rdoKeepAccount : Cond.VoucherState == 1 ? rdoNonKeepAccount : rdoAll)->setChecked(true);
    // Read before the next line, because TypeAllowsNumbers compares GroupNo.
    GroupNo = GetSysValue("vtGroupNo");
    EnableNumberBoxes(TypeAllowsNumbers());
    FollowPanelHeight();
}

// Numbers count within a voucher type, unless the set has one group of types for all.
bool TfrmAccountBookSubjectGatherCondition::TypeAllowsNumbers() const
{
    // Index 0 ("[所有类型]") and -1 (nothing selected) both count as no specific type, so they allow
    // numbers only when GroupNo is "1".
    return GroupNo == QLatin1String("1") || cbVoucherType->currentIndex() > 0;
}

void TfrmAccountBookSubjectGatherCondition::EnableNumberBoxes(bool enabled)
{
    edtStartNo->setEnabled(enabled);
    edtEndNo->setEnabled(enabled);
}

// Gives exactly one pair of fields to the user, following the range button that is checked.
void TfrmAccountBookSubjectGatherCondition::EnableDateOrNumberRange()
{
    const bool numbers = rdoVoucherNoRange->isChecked();
    EnableNumberBoxes(numbers);
    dtpStartDate->setEnabled(!numbers);
    dtpEndDate->setEnabled(!numbers);
}

void TfrmAccountBookSubjectGatherCondition::FollowPanelHeight()
{
    // isVisibleTo also works before the dialog is shown; isVisible would still be false when
    // FillControls calls this.
    const int shift = pnlSubjectLimit->isVisibleTo(this) ? kPanelHeight : 0;
    // Positions are computed from fixed bases, not from the current place, so repeated calls do
    // not add up: the range box is at 138 or 215 and the buttons at 226 or 303.
    findChild<QGroupBox*>(QStringLiteral("grpRange"))->move(8, 138 + shift);
    btnOk->move(btnOk->x(), 226 + shift);
    btnCancel->move(btnCancel->x(), 226 + shift);
    setFixedHeight(shift ? kHeightWithPanel : kHeightWithoutPanel);
}

void TfrmAccountBookSubjectGatherCondition::ComputePeriodDates()
{
    const int period = cbPeriod->currentIndex();
    QString unused;
    // The whole year runs from the start of period 1 to the end of period 12; the other bound of
    // each call is thrown away.
    if (period == 0) {
        Services().Setup.GetPeriodDates(1, PeriodStart, unused);
        Services().Setup.GetPeriodDates(12, unused, PeriodEnd);
    } else {
        Services().Setup.GetPeriodDates(period, PeriodStart, PeriodEnd);
    }
}

void TfrmAccountBookSubjectGatherCondition::LimitModeClick()
{
    // Taken before the visibility changes, so the conditions are reset only when the panel newly
    // appears. Clicking the account limit again while it is open keeps what the user picked.
    const bool panelWasShown = pnlSubjectLimit->isVisibleTo(this);
    cbVoucherType->setEnabled(rdoVoucherType->isChecked());
    pnlSubjectLimit->setVisible(rdoSubjectLimit->isChecked());
    if (pnlSubjectLimit->isVisibleTo(this) && !panelWasShown) {
        cbDebitCondtion->setCurrentIndex(0);
        cbLendCondtion->setCurrentIndex(0);
        cbLogic->setCurrentIndex(0);
    }
    FollowPanelHeight();
    EnableNumberBoxes(rdoVoucherType->isChecked() && TypeAllowsNumbers());
}

// With the whole year selected, a click on the number button jumps straight back to the date
// button before the fields are enabled.
void TfrmAccountBookSubjectGatherCondition::RangeModeClick()
{
    if (cbPeriod->currentIndex() == 0)  // a whole year has no number range
        rdoDateRange->setChecked(true);
    EnableDateOrNumberRange();
}

// Choosing the whole year forces the date range. Any change of period also replaces both dates
// with the full bounds of the new period, so dates entered earlier are lost. Going back to a
// single month leaves the date range checked.
void TfrmAccountBookSubjectGatherCondition::PeriodChange()
{
    if (cbPeriod->currentIndex() == 0) {
        rdoDateRange->setChecked(true);
        EnableDateOrNumberRange();
    }
    ComputePeriodDates();
    dtpStartDate->setDate(DateOf(PeriodStart));
    dtpEndDate->setDate(DateOf(PeriodEnd));
}

// Cancelling the picker empties the maker, so the table is no longer limited to one.
void TfrmAccountBookSubjectGatherCondition::PickMaker()
{
    QString id, name;
    SelectOperator(id, name, true);
    edtInputNo->setText(name);
    MakerID = id;
}

// The box shows only the codes; ids and names stay in the list until ReadControls collects them.
// If the picker returns false the text is left alone.
void TfrmAccountBookSubjectGatherCondition::PickSubjects(TSubjectList& list, TExEdit* edit)
{
    if (SelectSubjects(list, 0, true, true))
        edit->setText(list.GetCodesText());
}

// Tells the user, puts the picker back to the given bound and returns the focus to it, so the user
// can correct the date on the spot.
bool TfrmAccountBookSubjectGatherCondition::RefuseDate(QDateEdit* picker, const QString& text, const QString& resetTo)
{
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    picker->setDate(DateOf(resetTo));
    picker->setFocus();
    return false;
}

void TfrmAccountBookSubjectGatherCondition::CheckStartDate()
{
    // The message takes the focus from the picker, which can send editingFinished again while the
    // first check is still running. Both checks share this flag, so neither can start inside the
    // other and show a second message.
    if (checkingDate_)
        return;
    checkingDate_ = true;
    const QString start = dtpStartDate->date().toString(kDateFormat);
    // Comparing texts works because yyyy-MM-dd sorts in date order: "2003-02-28" is less than
    // "2003-03-01". This holds only while the period dates have the same form.
    if (start < PeriodStart)
        RefuseDate(dtpStartDate, QStringLiteral("开始日期不能小于会计期间的开始日期！"), PeriodStart);
    else if (start > PeriodEnd)
        RefuseDate(dtpStartDate, QStringLiteral("开始日期不能大于会计期间的结束日期！"), PeriodStart);
    else if (dtpStartDate->date() > dtpEndDate->date())
        RefuseDate(dtpStartDate, QStringLiteral("开始日期不能大于结束日期！"), PeriodStart);
    checkingDate_ = false;
}

// Mirrors CheckStartDate with the bounds tested in the opposite order, and resets to the end of
// the period. With period dates 2003-03-01 to 2003-03-31, an entry of 2003-04-02 is refused and
// becomes 2003-03-31.
void TfrmAccountBookSubjectGatherCondition::CheckEndDate()
{
    if (checkingDate_)
        return;
    checkingDate_ = true;
    const QString end = dtpEndDate->date().toString(kDateFormat);
    if (end > PeriodEnd)
        RefuseDate(dtpEndDate, QStringLiteral("结束日期不能大于会计期间的结束日期！"), PeriodEnd);
    else if (end < PeriodStart)
        RefuseDate(dtpEndDate, QStringLiteral("结束日期不能小于会计期间的开始日期！"), PeriodEnd);
    else if (dtpEndDate->date() < dtpStartDate->date())
        RefuseDate(dtpEndDate, QStringLiteral("结束日期不能小于开始日期！"), PeriodEnd);
    checkingDate_ = false;
}

void TfrmAccountBookSubjectGatherCondition::ReadControls()
{
    // Starts from a fresh condition, so the fields of the limit mode not chosen keep their initial
    // values and nothing from the previous query remains in them.
    Cond = TGatherCond();
    Cond.Period = cbPeriod->currentIndex();
    if (rdoVoucherType->isChecked()) {
        Cond.LimitMode = 0;
        // With nothing selected the index is -1 and there is no item data to read; the id becomes
        // 0, the same as "[所有类型]".
        Cond.VoucherTypeID = cbVoucherType->currentIndex() >= 0 ? cbVoucherType->currentData().toInt() : 0;
        Cond.VoucherTypeName = cbVoucherType->currentText();
    } else {
        Cond.LimitMode = 1;
        Cond.DebitSubjectIDs = DebitSubjects.GetIDsText();
        Cond.DebitSubjectNames = DebitSubjects.GetNamesText();
        Cond.DebitSubjectCodes = DebitSubjects.GetCodesText();
        Cond.LendSubjectIDs = LendSubjects.GetIDsText();
        Cond.LendSubjectNames = LendSubjects.GetNamesText();
        Cond.LendSubjectCodes = LendSubjects.GetCodesText();
        Cond.DebitCondition = cbDebitCondtion->currentIndex();
        Cond.LendCondition = cbLendCondtion->currentIndex();
        Cond.SubjectLogic = cbLogic->currentIndex();
    }
    Cond.OperatorID = MakerID;
    Cond.OperatorName = edtInputNo->text();
    Cond.SubLevel = cbSubLevel->currentIndex();
    // The range is stored as text in both modes, so a reader has to look at RangeMode before
    // interpreting it.
    if (rdoVoucherNoRange->isChecked()) {
        Cond.RangeMode = 0;
        Cond.RangeStart = edtStartNo->text();
        Cond.RangeEnd = edtEndNo->text();
    } else {
        Cond.RangeMode = 1;
        Cond.RangeStart = dtpStartDate->date().toString(kDateFormat);
        Cond.RangeEnd = dtpEndDate->date().toString(kDateFormat);
    }
    // 0 is posted, 1 is not posted and 2 is all vouchers, matching the way FillControls picks the
    // button.
    Cond.VoucherState = rdoKeepAccount->isChecked() ? 0 : rdoNonKeepAccount->isChecked() ? 1 : 2;
}

// A number range the server cannot read would give an empty table that looks like one without
// vouchers, so it is refused here.
void TfrmAccountBookSubjectGatherCondition::btnOkClick()
{
    // Applies to number mode only. Empty boxes pass, so a range may be left open at one end or
    // both.
    if (rdoVoucherNoRange->isChecked() && (!IsVoucherNumber(edtStartNo->text()) || !IsVoucherNumber(edtEndNo->text()))) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("凭证号必须是数字！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        edtStartNo->setFocus();
        return;
    }
    // Has to come before accept, because the caller takes Cond as soon as the modal loop ends.
    ReadControls();
    accept();
}

// The dialog works on a copy, so the caller's condition changes only when OK was pressed.
// Cancelling and a caught exception both return false and leave it as it was; the exception is
// also shown to the user.
bool SelectSubjectGatherCondition(TGatherCond& condition)
{
    try {
        TfrmAccountBookSubjectGatherCondition dialog(QApplication::activeWindow());
        dialog.Cond = condition;
        dialog.FillControls();
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        condition = dialog.Cond;
        return true;
    } catch (const std::exception& error) {
        ShowMessageForm(QStringLiteral("错误"),
                        QStringLiteral("创建窗体时发生错误！%1原生错误信息： %2 ").arg(QStringLiteral("\r"),
                                                                                QString::fromUtf8(error.what())),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return false;
    }
}
