/*
 * Enters or changes one line of a cash journal, bank journal or bank statement. EditDailyLine
 * builds the dialog, InitJournalLineEditor arranges the panels for the kind and either empties the
 * boxes or loads the line, and then the dialog runs. OK checks the date, and SaveJournalLine
 * checks the amounts and a new line's serial before it runs the stored procedure; with continuous
 * entry the boxes are then emptied for the next line. Modified means there is something to save,
 * while Touched outlives a save and tells the caller that something happened. Lookup boxes pair a
 * visible text with a hidden id, and the event filter keeps the pair in step.
 */
#include "cashier/ModifyDaily.h"

#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/core/CashierTexts.h"
#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "platform/calls/CashierCalls.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetupWidgets.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "cashier/VoucherSelect.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

using namespace CashierCalls;

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// With this switch on, serials run through the whole period; with it off, they start again each
// day. CheckSerial builds its query from it.
constexpr int kSerialOverPeriodSwitch = 27;
constexpr int kModeAdd = 1;
// The height with one of the voucher and settlement panels showing; the bank journal shows both
// and gets kPanelHeight more.
constexpr int kShortHeight = 351;
constexpr int kPanelHeight = 64;
// Both arrays are indexed by the kind, so their order must stay cash journal, bank journal, bank
// statement.
const char* const kTables[] = {"AAAAAHX", "AAAAAHU", "AAAAAHT"};
const char* const kCaptions[] = {"现金日记账", "银行日记账", "银行对账单"};

// A kind outside 0 to 2 falls back to the first table instead of reading past the array.
QString Table(int kind)
{
    return QString::fromLatin1(kTables[kind >= 0 && kind <= 2 ? kind : 0]);
}

// A caller that must tell a missing period from a real one passes ok, which is true only if the
// dates were read and the start is not empty.
QString PeriodStart(int period, bool* ok = nullptr)
{
    QString start, end;
    const bool read = GetPeriodDates(period, start, end);
    if (ok)
        *ok = read && !start.isEmpty();
    return start;
}

QString PeriodEnd(int period)
{
    QString start, end;
    GetPeriodDates(period, start, end);
    return end;
}

// Dates are kept as year-month-day text with leading zeros, so comparing the text compares the
// dates. An empty text sorts before a date and therefore loses.
QString Later(const QString& a, const QString& b)
{
    return a > b ? a : b;
}

}  // namespace

TfrmModifyDaily::TfrmModifyDaily(int kind, int mode, const TDailyQueryCond& conditions, bool openingItems, int lineId,
                                 QWidget* owner)
    : TfrmBaseEditForm(owner), dstDailyAccount(std::make_unique<TClientDataSet>()),
      cdsExecSql(std::make_unique<TClientDataSet>()), qdsExe(NewProcedureDataSet()), OpeningItems(openingItems),
      LineID(lineId), Conditions(conditions), Kind(kind), Mode(mode)
{
    TWindowBuilder<TfrmModifyDaily> b(this);
    b.Window("frmModifyDaily", QString());
    QVBoxLayout* column = b.Column(this);
    const auto panel = [&](const char* name, int height) {
        QWidget* p = b.Add<QWidget>(this, name, QString(), {column});
        p->setFixedHeight(height);
        return p;
    };
    pnlSubject = panel("pnlSubject", 40);
    labSubject = b.Add<QLabel>(pnlSubject, "labSubject", QStringLiteral("现金科目"), {16, 12, 64, 20});
    labSubjectName = b.Add<QLabel>(pnlSubject, "labSubjectName", QString(), {84, 12, 300, 20});
    pnlDate = panel("pnlDate", 44);
    Label1 = b.Add<QLabel>(pnlDate, "Label1", QStringLiteral("录单日期"), {16, 12, 64, 20});
    dtpDate = b.Add<QDateEdit>(pnlDate, "dtpDate", QString(), {84, 10, 130, 22});
    dtpDate->setDisplayFormat(kDateFormat);
    dtpDate->setCalendarPopup(true);
    b.Add<QLabel>(pnlDate, "lblSerial", QStringLiteral("当日序号"), {232, 12, 60, 20});
    edtSerialNO = b.Add<QSpinBox>(pnlDate, "edtSerialNO", QString(), {296, 10, 88, 22});
    // Negative numbers can be entered here; CheckJournalLineAmounts refuses them with a message of
    // its own.
    edtSerialNO->setRange(-99999, 99999);
    pnlVoucher = panel("pnlVoucher", kPanelHeight);
    b.Add<QLabel>(pnlVoucher, "lblPeriod", QStringLiteral("凭证期间"), {16, 8, 64, 20});
    cbPeriod = WithItems(b.Add<QComboBox>(pnlVoucher, "cbPeriod", QString(), {84, 6, 110, 22}),
                         CashierPeriodItems(QStringLiteral(" ")));
    b.Add<QLabel>(pnlVoucher, "lblVoucherNo", QStringLiteral("凭 证 号"), {212, 8, 60, 20});
    edtVoucherNO = b.Add<TExEdit>(pnlVoucher, "edtVoucherNO", QString(), {276, 6, 108, 22});
    edtVoucherNO->Button()->SetVisible(true);
    edtVoucherNO->OnButtonClick = [this](QObject*) { VoucherButtonClick(); };
    b.Add<QLabel>(pnlVoucher, "lblOtherSubject", QStringLiteral("对方科目代码"), {16, 36, 80, 20});
    edtOtherSubject = b.Add<TExEdit>(pnlVoucher, "edtOtherSubject", QString(), {100, 34, 284, 22});
    edtOtherSubject->setReadOnly(true);
    pnlSettlement = panel("pnlSettlement", kPanelHeight);
    b.Add<QLabel>(pnlSettlement, "lblSettlementType", QStringLiteral("结算方式"), {16, 8, 64, 20});
    edtSettlementType = b.Add<TExEdit>(pnlSettlement, "edtSettlementType", QString(), {84, 6, 300, 22});
    edtSettlementType->Button()->SetVisible(true);
    edtSettlementType->OnButtonClick = [this](QObject*) { SettlementButtonClick(); };
    b.Add<QLabel>(pnlSettlement, "lblSettlementNo", QStringLiteral("结 算 号"), {16, 36, 64, 20});
    edtSettlementNo = b.Add<QLineEdit>(pnlSettlement, "edtSettlementNo", QString(), {84, 34, 300, 22});
    edtSettlementNo->setMaxLength(30);
    // What is left of the short height under the subject, date and one optional panel: 351 - 40 -
    // 44 - 64 = 203.
    pnlDetail = panel("pnlDetail", kShortHeight - 40 - 44 - kPanelHeight);
    b.Add<QLabel>(pnlDetail, "lblHander", QStringLiteral("经 办 人"), {16, 8, 64, 20});
    edtHander = b.Add<TExEdit>(pnlDetail, "edtHander", QString(), {84, 6, 300, 22});
    edtHander->Button()->SetVisible(true);
    edtHander->OnButtonClick = [this](QObject*) { HanderButtonClick(); };
    b.Add<QLabel>(pnlDetail, "lblDebit", QStringLiteral("借方金额"), {16, 38, 64, 20});
    edtDebitTotal = b.Add<QLineEdit>(pnlDetail, "edtDebitTotal", QString(), {84, 36, 300, 22});
    b.Add<QLabel>(pnlDetail, "lblLend", QStringLiteral("贷方金额"), {16, 68, 64, 20});
    edtLendTotal = b.Add<QLineEdit>(pnlDetail, "edtLendTotal", QString(), {84, 66, 300, 22});
    for (QLineEdit* box : {edtDebitTotal, edtLendTotal}) {
        box->setMaxLength(12);
        box->setAlignment(Qt::AlignRight);
    }
    b.Add<QLabel>(pnlDetail, "lblSummary", QStringLiteral("摘    要"), {16, 98, 64, 20});
    edtSummary = b.Add<TExEdit>(pnlDetail, "edtSummary", QString(), {84, 96, 300, 22});
    edtSummary->setMaxLength(50);
    edtSummary->Button()->SetVisible(true);
    edtSummary->OnButtonClick = [this](QObject*) { SummaryButtonClick(QString()); };
    chkContinue = b.Add<QCheckBox>(pnlDetail, "chkContinue", QStringLiteral("连续新增(&T)"), {16, 138, 110, 22});
    chkContinue->setChecked(true);
    btnOk = b.Add<QPushButton>(pnlDetail, "btnOk", QStringLiteral("确定"), {216, 136, 80, 26}, &TfrmModifyDaily::btnOkClick);
    btnCancel = b.Add<QPushButton>(pnlDetail, "btnCancel", QStringLiteral("取消"), {304, 136, 80, 26},
                                   [this] { reject(); });
    // Enter moves from box to box in eventFilter, so no button may claim it as the default.
    WithoutDefaultButton(this);

    dstDailyAccount->SetProviderName(QStringLiteral("QueryProvider"));
    dstDailyAccount->SetRemoteServer(DataModule1->ComConnect);
    cdsExecSql->SetProviderName(QStringLiteral("QueryProvider2"));
    cdsExecSql->SetRemoteServer(DataModule1->ComConnect);

    // Connected after the controls have their first values, so building the dialog does not count
    // as a change. Later setText and setValue calls do count, which is why the methods that fill
    // the boxes clear Modified at their end.
    connect(dtpDate, &QDateEdit::dateChanged, this, &TfrmModifyDaily::DateChanged);
    // A day picked in the popup is checked at once; a typed date is checked when the box loses
    // focus.
    connect(dtpDate->calendarWidget(), &QCalendarWidget::clicked, this, [this] { CheckJournalLineDate(); });
    connect(edtSerialNO, &QSpinBox::valueChanged, this, &TfrmModifyDaily::Changed);
    connect(cbPeriod, &QComboBox::currentIndexChanged, this, &TfrmModifyDaily::Changed);
    for (QLineEdit* box : {static_cast<QLineEdit*>(edtVoucherNO), static_cast<QLineEdit*>(edtHander),
                           static_cast<QLineEdit*>(edtSummary), static_cast<QLineEdit*>(edtSettlementType),
                           edtSettlementNo, edtDebitTotal, edtLendTotal})
        connect(box, &QLineEdit::textChanged, this, &TfrmModifyDaily::Changed);
    // findChildren also goes down into the panels, so the controls built above report their keys
    // and focus changes to eventFilter. A control added after this loop would not.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    FormCreate();
}

TfrmModifyDaily::~TfrmModifyDaily() = default;

// Modified is cleared again by loading, resetting and saving. Touched is cleared once, in
// EditDailyLine, so it still tells of lines saved earlier in the same run.
void TfrmModifyDaily::Changed()
{
    Modified = true;
    Touched = true;
}

QString TfrmModifyDaily::DateText() const
{
    return dtpDate->date().toString(kDateFormat);
}

// Opening items are filed under period 0 whatever their date; other lines take the period their
// date falls in.
int TfrmModifyDaily::LinePeriod() const
{
    return OpeningItems ? 0 : PeriodOfDate(DateText());
}

// A new date proposes the next serial for that date, replacing the number shown before.
void TfrmModifyDaily::DateChanged()
{
    edtSerialNO->setValue(ReadNextJournalSerial(DateText()));
    Changed();
}

// Opening items are asked for under the kind plus kOpeningItems, so they are numbered apart from
// ordinary lines. A failed call gives 0 and shows no message.
int TfrmModifyDaily::ReadNextJournalSerial(const QString& date)
{
    try {
        return CashierServer::GetNextJournalSerial(*DataModule1->GetServer(), Kind + kOpeningItems * (OpeningItems ? 1 : 0),
                                                   date);
    } catch (const std::exception&) {
        return 0;
    }
}

// False comes only from LoadJournalLine, when the line to change cannot be read. The shared
// settings come first because both branches end by clearing Modified, which these settings have
// set.
bool TfrmModifyDaily::InitJournalLineEditor()
{
    labSubjectName->setText(Conditions.SubjectCode + " - " + Conditions.SubjectName);
    // The combo's index is the period less one; a current period below 1 selects the first entry.
    cbPeriod->setCurrentIndex(qMax(1, GetCurrentPeriod()) - 1);
    dtpDate->setDate(QDate::fromString(DefaultJournalDate(), kDateFormat));
    // dateChanged is not emitted when the default equals the date already in the box, so the
    // serial is read here as well.
    edtSerialNO->setValue(ReadNextJournalSerial(DateText()));
    setWindowTitle(QString::fromUtf8(kCaptions[Kind >= 0 && Kind <= 2 ? Kind : 0]));
    labSubject->setText(Kind == kCashJournal ? QStringLiteral("现金科目") : QStringLiteral("银行科目"));
    // Cash lines have no settlement and statement lines no voucher, so the bank journal alone
    // shows both panels and is 351 + 64 = 415 high.
    pnlSettlement->setVisible(Kind != kCashJournal);
    pnlVoucher->setVisible(Kind != kBankStatement);
    if (Kind != kCashJournal)
        Label1->setText(QStringLiteral("结算日期"));
    setFixedSize(400, Kind == kBankJournal ? kShortHeight + kPanelHeight : kShortHeight);
    if (Mode == kModeAdd) {
        ResetNewJournalLine();
        return true;
    }
    return LoadJournalLine();
}

// Starts from the latest date booked in the period, or the period's first day if it has no lines,
// and moves it forward to the query's start and to the day after the last settlement. With a
// latest line on 15 March, a start on 1 March and a settlement on 20 March the result is 21 March.
QString TfrmModifyDaily::DefaultJournalDate()
{
    const int period = OpeningItems ? 0 : PeriodOfDate(Conditions.EndDate);
    QString latest;
    // The search covers the whole table for this period, not just the account in the conditions.
    OpenSQL(QStringLiteral("Select max(KeepAcntDate) as MaxDate from %1 where Period = %2").arg(Table(Kind)).arg(period),
            DataModule1->QueryDataSet2);
    if (DataModule1->QueryDataSet2->Active() && !DataModule1->QueryDataSet2->IsEmpty())
        latest = FieldString(*DataModule1->QueryDataSet2, "MaxDate").trimmed();
    QString date;
    if (latest.isEmpty()) {
        bool ok = false;
        // Period 0 has no calendar month of its own, so opening items begin from the month in
        // which the cashier books open.
        const QString first = PeriodStart(period == 0 ? GetCashierOpenMonth() : period, &ok);
        date = ok ? Later(first, Conditions.StartDate) : Conditions.StartDate;
    } else {
        date = Later(latest, Conditions.StartDate);
    }
    // If the settlement date is empty or unreadable, the QDate is invalid and the text comes out
    // empty, so Later keeps the date found so far.
    const QString dayAfterSettle =
        QDate::fromString(GetCashierSettleDate(), kDateFormat).addDays(1).toString(kDateFormat);
    return Later(date, dayAfterSettle);
}

// Fills the boxes from the stored line. An exception, a non-zero status and an empty result are
// all treated as the line not being found, and the caller then does not show the dialog.
bool TfrmModifyDaily::LoadJournalLine()
{
    dstDailyAccount->Close();
    dstDailyAccount->SetFilter(QString());
    dstDailyAccount->Params().Clear();
    bool found = false;
    try {
        CashierServer::GetJournalRow(*DataModule1->GetServer(), Kind, LineID);
        dstDailyAccount->FetchParams();
        dstDailyAccount->Open();
        // The first parameter read back is the status and must be 0; a row must also have arrived.
        found = dstDailyAccount->Params().Count() > 0 && dstDailyAccount->Params()[0].AsInteger() == 0
                && !dstDailyAccount->IsEmpty();
    } catch (const std::exception&) {
        found = false;
    }
    if (!found) {
        ShowCashierError(QStringLiteral("没有找到该条记录，可能已被其他用户删除！"));
        return false;
    }
    const auto field = [this](const char* name) { return FieldString(*dstDailyAccount, name); };
    // The date goes in before the serial: setting it can fire DateChanged, which proposes a new
    // serial, and the next statement puts the line's own number back.
    dtpDate->setDate(QDate::fromString(field("KeepAcntDate"), kDateFormat));
    edtSerialNO->setValue(StrToIntSafe(field("SerialNo")));
    if (Kind != kBankStatement) {
        const int period = StrToIntSafe(field("vPeriod"));
        // A stored voucher period outside 1 to 12, such as 0, shows the current period instead.
        cbPeriod->setCurrentIndex((period >= 1 && period <= 12 ? period : qMax(1, GetCurrentPeriod())) - 1);
        VoucherID = StrToIntSafe(field("BillID"));
        edtOtherSubject->setText(field("OtherATypeID"));
        const QString type = field("vtShortName"), number = field("VoucherNo");
        // Voucher type and number are joined by an underscore, so type A with number 12 shows as
        // A_12; without a type the number stands alone.
        edtVoucherNO->setText(type.isEmpty() ? number : type + "_" + number);
        edtHander->setText(field("eFullName"));
    }
    // The remembered texts must match what is shown, or leaving an untouched box would open its
    // chooser.
    RememberedVoucherText = edtVoucherNO->text();
    RememberedHanderText = edtHander->text();
    PersonID = field("PersonID");
    edtSummary->setText(field("Summary"));
    edtDebitTotal->setText(RoundByKind(3, field("DebitTotal").toDouble()));
    edtLendTotal->setText(RoundByKind(3, field("LendTotal").toDouble()));
    if (Kind != kCashJournal) {
        // The line stores the settlement method's id; its name is looked up for display alone, and
        // the id is what gets saved again.
        SettlementTypeID = field("SettlementType1");
        QString name;
        if (!SettlementTypeID.isEmpty())
            GetFieldBySelfID(QStringLiteral("AAAAAIK"), SettlementTypeID, QStringLiteral("LongName"), name);
        edtSettlementType->setText(name);
        RememberedSettlementText = name;
        edtSettlementNo->setText(field("SettlementNo"));
    }
    // Filling the boxes has fired Changed, so the flag is cleared last. Continuous entry makes
    // sense for new lines only and is hidden here.
    Modified = false;
    chkContinue->hide();
    return true;
}

// Empties what belongs to a single line. Date, serial, voucher period and settlement method stay,
// so a run of similar lines can be entered quickly.
void TfrmModifyDaily::ResetNewJournalLine()
{
    edtVoucherNO->clear();
    RememberedVoucherText.clear();
    VoucherID = 0;
    edtOtherSubject->clear();
    edtSettlementNo->clear();
    edtHander->clear();
    RememberedHanderText.clear();
    PersonID.clear();
    edtDebitTotal->setText(QStringLiteral("0"));
    edtLendTotal->setText(QStringLiteral("0"));
    edtSummary->clear();
    // Must come last, because clearing the boxes fires Changed.
    Modified = false;
}

// Reports the first limit that the date breaks. Opening items may be dated up to and including the
// first day of the cashier's opening month. Other lines must lie between that day and the end of
// period 12, and also within the query's own range, both ends included.
bool TfrmModifyDaily::CheckJournalLineDate()
{
    const QString date = DateText();
    const QString startDay = PeriodStart(GetCashierOpenMonth());
    const QString yearEnd = PeriodEnd(12);
    QString message;
    if (OpeningItems) {
        if (date > startDay)
            message = QStringLiteral("开始日期不能大于出纳启用日期(%1)！").arg(startDay);
    } else if (date < startDay) {
        message = QStringLiteral("开始日期不能小于出纳启用日期(%1)！").arg(startDay);
    } else if (date > yearEnd) {
        message = QStringLiteral("开始日期不能大于账套结束日期(%1)！").arg(yearEnd);
    } else if (date < Conditions.StartDate) {
        message = QStringLiteral("开始日期不能小于查询条件的开始日期(%1)！").arg(Conditions.StartDate);
    } else if (date > Conditions.EndDate) {
        message = QStringLiteral("开始日期不能大于查询条件的结束日期(%1)！").arg(Conditions.EndDate);
    }
    if (message.isEmpty())
        return true;
    ShowCashierError(message);
    // With signals blocked, setting the date back does not run DateChanged, so the matching serial
    // is read by hand below.
    const QSignalBlocker quiet(dtpDate);
    dtpDate->setDate(QDate::fromString(DefaultJournalDate(), kDateFormat));
    dtpDate->setFocus();
    edtSerialNO->setValue(ReadNextJournalSerial(DateText()));
    return false;
}

// Exactly one side must hold an amount: 100 and 0 pass, while 0 and 0 or 100 and 50 are refused.
// The test is against zero, so a negative amount on one side passes too.
bool TfrmModifyDaily::CheckJournalLineAmounts()
{
    const auto refuse = [](const QString& text) {
        ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QString());
        return false;
    };
    if (edtSerialNO->value() < 0)
        return refuse(QStringLiteral("当日序号不能为负！"));
    const double debit = StrToFloatSafe(3, edtDebitTotal->text()), credit = StrToFloatSafe(3, edtLendTotal->text());
    if (debit == 0 && credit == 0) {
        edtDebitTotal->setFocus();
        return refuse(QStringLiteral("借方金额和贷方金额不能同时为零！"));
    }
    if (debit != 0 && credit != 0) {
        edtDebitTotal->setFocus();
        return refuse(QStringLiteral("借方金额和贷方金额不能同时有值！"));
    }
    return true;
}

// Gives the first field of the first row as text. An empty optional means the query failed or
// returned no row, so callers can tell that from a real answer of 0.
std::optional<QString> TfrmModifyDaily::QueryJournalValue(const QString& sql)
{
    const std::optional<int> status = OpenCashierSql(sql, *cdsExecSql);
    if (!status || *status < 0 || !cdsExecSql->Active() || cdsExecSql->IsEmpty())
        return std::nullopt;
    cdsExecSql->First();
    const QString value = cdsExecSql->FieldCount() > 0 ? cdsExecSql->Fields().Items(0)->AsString() : QString();
    cdsExecSql->Close();
    return value;
}

// A new line's serial is free in its scope and leaves no gap.
bool TfrmModifyDaily::CheckSerial()
{
    const int period = LinePeriod();
    QString scope = QStringLiteral("from %1 where Period = %2").arg(Table(Kind)).arg(period);
    // Without the switch a serial has to be unique within its day; with it, within the whole
    // period.
    if (!IsConfigOn(kSerialOverPeriodSwitch))
        scope += QStringLiteral(" and KeepAcntDate = ") + QuotedStr(DateText());
    const int entered = edtSerialNO->value();
    // Asked anew when saving, because other users may have added lines since the number was
    // proposed. With no lines yet, isnull makes the highest 0.
    const std::optional<QString> highest =
        QueryJournalValue(QStringLiteral("Set NoCount ON\nSelect isnull(max(SerialNo), 0) as MaxNo ") + scope);
    const std::optional<QString> used = QueryJournalValue(
        QStringLiteral("Set NoCount ON\nSelect count(*) as UsedCount %1 and SerialNo = %2").arg(scope).arg(entered));
    if (!highest || !used) {
        ShowConnectionFailed();
        return false;
    }
    const int next = StrToIntSafe(*highest) + 1;
    // If the highest serial is 7, next is 8. Entering 8 passes, and so does 5 if no line uses it;
    // 9 would leave a gap and a used 6 would repeat, so both are offered 8 instead.
    if (entered <= next && StrToIntSafe(*used) == 0)
        return true;
    const QString answer = ShowMessageForm(
        QStringLiteral("提示"),
        QStringLiteral("当日序号%1必须连续而且不能被其他用户使用，系统已自动将其改为%2！确认吗？").arg(entered).arg(next),
        QStringLiteral("myokcancel"), QString(), QStringLiteral("info"));
    if (answer == QLatin1String("myok"))
        edtSerialNO->setValue(next);
    // Even an accepted number ends the save: the user sees the new serial in the box and confirms
    // again with OK.
    return false;
}

// Returns true only when the procedure reports 0. After a refusal the entries stay in the boxes so
// they can be corrected.
bool TfrmModifyDaily::SaveJournalLine()
{
    if (!CheckJournalLineAmounts())
        return false;
    // LineID 0 marks a new line. An existing line skips this check, since its own serial would be
    // counted as used.
    if (LineID == 0 && !CheckSerial())
        return false;
    int status = 0;
    try {
        PrepareProcedure(*qdsExe, QString::fromLatin1(CashierCalls::SaveJournalLine.Code));
        TParams& params = qdsExe->Params();
        const auto set = [&params](const char* name, const QVariant& value) {
            params.ParamByName(QString::fromLatin1(name))->SetValue(value);
        };
        const QString date = DateText();
        set("@Type", Kind);
        set("@UpdateType", LineID == 0 ? 0 : 1);
        set("@DailyAcntID", LineID);
        set("@Period", LinePeriod());
        set("@KeepAcntDate", date);
        set("@SerialNo", edtSerialNO->value());
        set("@BillID", Kind == kBankStatement ? 0 : VoucherID);
        set("@AccountID", Conditions.SubjectID);
        set("@OtherATypeID", edtOtherSubject->text());
        set("@PersonID", PersonID);
        set("@Summary", edtSummary->text());
        set("@DebitTotal", StrToFloatSafe(3, edtDebitTotal->text()));
        set("@LendTotal", StrToFloatSafe(3, edtLendTotal->text()));
        set("@SettlementType", SettlementTypeID);
        set("@SettlementNo", edtSettlementNo->text());
        set("@SettlementDate", Kind == kCashJournal ? QString() : date);
        set("@OutDailyAcntID", LineID);
        qdsExe->Execute();
        // Business refusals come back as the return value and are sorted out below; exceptions
        // have already been shown and ended the save.
        status = ProcedureReturnValue(*qdsExe);
    } catch (const std::exception& error) {
        ShowUnexpectedError(error);
        return false;
    }
    switch (status) {
    case 0:
        // The next serial is ready for continuous entry. Setting it can fire Changed, so Modified
        // has to be cleared afterwards, or closing would ask about a line already saved.
        edtSerialNO->setValue(ReadNextJournalSerial(DateText()));
        Modified = false;
        return true;
    case Codes::AccountDeleted:
        ShowCashierError(QStringLiteral("科目[%1]已经被其他用户删除！").arg(labSubjectName->text()));
        break;
    case Codes::AccountIsClass:
        ShowCashierError(QStringLiteral("科目[%1]已经被其他用户分类！").arg(labSubjectName->text()));
        break;
    case Codes::EmployeeDeleted:
        ShowCashierError(QStringLiteral("职员[%1]已经被其他用户删除！").arg(edtHander->text()));
        break;
    case Codes::EmployeeIsClass:
        ShowCashierError(QStringLiteral("职员[%1]已经被其他用户分类！").arg(edtHander->text()));
        break;
    case Codes::SerialTaken:
        ShowCashierError(QStringLiteral("当日序号%1重复，请重新录入！").arg(edtSerialNO->value()));
        break;
    case Codes::CounterAccountGone:
        ShowCashierError(QStringLiteral("%1科目已经被其他用户删除！").arg(Conditions.SubjectName));
        break;
    case Codes::LineSettled:
        ShowCashierError(QStringLiteral("%1以前的数据已经扎账，不能再录入数据！").arg(ChineseDateText(GetCashierSettleDate())));
        break;
    default:
        ShowUnexpectedCode(status);
        break;
    }
    return false;
}

// The date is checked first, even when nothing was changed, and a refused date or save leaves the
// dialog open.
void TfrmModifyDaily::btnOkClick()
{
    if (!CheckJournalLineDate())
        return;
    // With nothing to save the dialog closes as rejected. EditDailyLine can still return true
    // through Touched, for instance after lines saved by continuous entry.
    if (!Modified) {
        Closing = true;
        done(QDialog::Rejected);
        return;
    }
    if (!SaveJournalLine())
        return;
    // The dialog stays open for the next line with the cursor back on the date; the serial was
    // already moved on by the save.
    if (Mode == kModeAdd && chkContinue->isChecked()) {
        ResetNewJournalLine();
        dtpDate->setFocus();
        return;
    }
    Closing = true;
    accept();
}

// Says whether the caller may go on closing. Answer 6 is yes, 7 is no, and anything else keeps the
// dialog open.
bool TfrmModifyDaily::FormCloseQuery()
{
    if (!Modified)
        return true;
    switch (AskYesNoCancel(QStringLiteral("数据已改变，是否存盘？"))) {
    case 6:
        // A successful save closes the dialog here through accept(), and the false below then
        // stops the caller from rejecting it as well.
        if (CheckJournalLineDate() && SaveJournalLine()) {
            Closing = true;
            accept();
        }
        return false;
    case 7:
        return true;
    default:
        return false;
    }
}

// Cancel comes through here, as does Escape in a QDialog. Closing marks that the question has been
// settled, so it is not asked twice.
void TfrmModifyDaily::reject()
{
    if (Closing || FormCloseQuery()) {
        Closing = true;
        TfrmBaseEditForm::reject();
    }
}

void TfrmModifyDaily::closeEvent(QCloseEvent* event)
{
    if (!Closing && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Set before the base call because QDialog's own closeEvent calls reject(), which would
    // otherwise ask again.
    Closing = true;
    TfrmBaseEditForm::closeEvent(event);
}

// The chosen voucher fills its number, counter accounts, summary and both amounts, replacing what
// was typed there. If the choice is cancelled, nothing changes.
void TfrmModifyDaily::VoucherButtonClick()
{
    int period = cbPeriod->currentIndex() + 1, voucher = 0;
    QString number, others, summary;
    double debit = 0, credit = 0;
    if (!SelectVoucherBill(Conditions.SubjectID, period, voucher, number, debit, credit, others, summary))
        return;
    cbPeriod->setCurrentIndex(period - 1);
    VoucherID = voucher;
    edtVoucherNO->setText(number);
    // Remembered together with the id, so that leaving the box does not take the new number for
    // typed text and open the chooser again.
    RememberedVoucherText = number;
    edtOtherSubject->setText(others);
    edtSummary->setText(summary);
    edtDebitTotal->setText(RoundByKind(3, debit));
    edtLendTotal->setText(RoundByKind(3, credit));
}

// The typed text is passed to the chooser. After a cancel the text still differs from the
// remembered one, so the chooser opens again the next time the box is left.
void TfrmModifyDaily::HanderButtonClick()
{
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'E', u'1', edtHander->text(), QString(), QString(), 1, chosen, 0) || chosen.isEmpty())
        return;
    PersonID = chosen.first().SelfID;
    edtHander->setText(chosen.first().LongName);
    RememberedHanderText = edtHander->text();
}

void TfrmModifyDaily::SettlementButtonClick()
{
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'J', u'1', edtSettlementType->text(), QString(), QString(), 1, chosen, 0)
        || chosen.isEmpty())
        return;
    SettlementTypeID = chosen.first().SelfID;
    edtSettlementType->setText(chosen.first().LongName);
    // Takes the text back from the box itself, because that is what LeaveLookupBox compares with
    // later.
    RememberedSettlementText = edtSettlementType->text();
}

// A summary is free text with no id behind it, so nothing is remembered, and a cancelled choice
// leaves the box as it is.
void TfrmModifyDaily::SummaryButtonClick(const QString& typed)
{
    QString phrase = typed;
    if (Services().Vouchers.SelectSummaryPhrase(0, phrase))
        edtSummary->setText(phrase);
}

// Leaving a box of a chosen record: empty clears the choice, a changed text opens the chooser.
void TfrmModifyDaily::LeaveLookupBox(QLineEdit* box, QString& remembered, const std::function<void()>& clear,
                                     const std::function<void()>& choose)
{
    // Text made up of spaces counts as empty. A text equal to the remembered one does nothing, so
    // moving through the boxes opens no chooser.
    if (box->text().trimmed().isEmpty()) {
        clear();
        remembered.clear();
    } else if (box->text() != remembered) {
        choose();
    }
}

// Handles focus and Enter for the controls in one place: amounts are rounded and lookups settled
// on leaving, and Enter acts like Tab. Apart from a handled Enter, events go on to the base class.
bool TfrmModifyDaily::eventFilter(QObject* watched, QEvent* event)
{
    auto* amount = watched == edtDebitTotal ? edtDebitTotal : watched == edtLendTotal ? edtLendTotal : nullptr;
    switch (event->type()) {
    // Keeps the value from before the edit, so that leaving the box can tell a real change from a
    // mere visit.
    case QEvent::FocusIn:
        if (amount)
            AmountOnEntering = StrToFloatSafe(3, amount->text());
        break;
    case QEvent::FocusOut:
        if (amount) {
            const double value = StrToFloatSafe(3, amount->text());
            // Rewritten only if the value moved by more than the tolerance or the text is not in
            // rounded form, because setText with a different text sets Modified.
            if (std::fabs(value - AmountOnEntering) > AmountTolerance() || amount->text() != RoundByKind(3, value))
                amount->setText(RoundByKind(3, value));
        } else if (watched == edtVoucherNO) {
            // Clearing the number also drops the voucher id and the counter accounts that came
            // with it.
            LeaveLookupBox(edtVoucherNO, RememberedVoucherText, [this] {
                VoucherID = 0;
                edtOtherSubject->clear();
            }, [this] { VoucherButtonClick(); });
        } else if (watched == edtHander) {
            LeaveLookupBox(edtHander, RememberedHanderText, [this] { PersonID.clear(); }, [this] { HanderButtonClick(); });
        } else if (watched == edtSettlementType) {
            LeaveLookupBox(edtSettlementType, RememberedSettlementText, [this] { SettlementTypeID.clear(); },
                           [this] { SettlementButtonClick(); });
        } else if (watched == dtpDate) {
            // The answer is not needed here: a refused date has already been set back by the
            // check.
            CheckJournalLineDate();
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        // On the two buttons Enter is left to the normal handling rather than moving the focus on.
        if (watched == btnOk || watched == btnCancel)
            break;
        // Enter on an empty handler or voucher box opens its chooser, and on the summary it opens
        // the phrases even when there is text. A changed lookup text is dealt with by the FocusOut
        // that the move to the next box causes.
        if (watched == edtHander && edtHander->text().trimmed().isEmpty())
            HanderButtonClick();
        else if (watched == edtVoucherNO && edtVoucherNO->text().trimmed().isEmpty())
            VoucherButtonClick();
        else if (watched == edtSummary)
            SummaryButtonClick(edtSummary->text().trimmed());
        focusNextChild();
        return true;
    }
    default:
        break;
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

// Returns true when the caller's list may be out of date, and false when the line could not be
// loaded or the dialog failed to open.
bool EditDailyLine(int kind, int mode, const TDailyQueryCond& conditions, bool openingItems, int lineId,
                   const QString& personId, const QString& personName)
{
    try {
        TfrmModifyDaily dialog(kind, mode, conditions, openingItems, lineId, QApplication::activeWindow());
        // An existing line keeps its serial, so the box is locked.
        if (lineId != 0)
            dialog.edtSerialNO->setEnabled(false);
        // Set before the initialisation, which clears both for a new line. For an existing line
        // the id is read from the line, and a bank statement keeps the name given here.
        dialog.PersonID = personId;
        dialog.edtHander->setText(personName);
        dialog.RememberedHanderText = personName;
        if (!dialog.InitJournalLineEditor())
            return false;
        // Filling the boxes has fired Changed, so the flag is cleared just before the user takes
        // over.
        dialog.Touched = false;
        const int result = ExecModal(dialog);
        // Touched covers lines saved by continuous entry before the user cancelled; it is also
        // true when something was typed and then dropped.
        return result == QDialog::Accepted || dialog.Touched;
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
        return false;
    }
}
