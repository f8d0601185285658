/*
 * Edits one cheque in a modal dialog and records it as drawn, written off or void. UseCheque
 * creates the dialog, LoadCheque fills the boxes and EnableByStatus permits the steps open to the
 * stored status. The three action buttons differ only in the date check they make and the status
 * they pass to SaveUse, which validates the boxes, builds one UPDATE and closes the dialog on
 * success. Saved carries the outcome back to UseCheque, whose caller then reloads its list.
 */
#include "cashier/CheckUse.h"

#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/DataModule1.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Stored in the status column; 0, which has no name here, is an unused cheque.
constexpr int kDrawn = 1, kWrittenOff = 2, kVoid = 3;
// Used for display, for reading the stored text and for writing it, so a time saved here can be
// read back.
constexpr const char* kTimeFormat = "yyyy-MM-dd hh:mm:ss";

void Warn(const QString& text, const QString& caption = QStringLiteral("提示"))
{
    ShowSystemMessageBox(text, caption, MB_OK, MB_ICONWARNING);
}

// Two decimals with trailing zeros cut: 12.50 becomes 12.5 and 100.00 becomes 100. The zeros of
// 100 itself survive, as the pattern has to reach the end of the text and the point stands in
// between. Zero gives an empty box, which SaveUse turns back into 0.
QString AmountBoxText(double value)
{
    return value == 0 ? QString() : QString::number(value, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

}  // namespace

TFrm_checkuse::TFrm_checkuse(const QString& chequeId, const QString& purchaseDate, QWidget* owner)
    : TfrmBaseEditForm(owner), ClientDataSet1(std::make_unique<TClientDataSet>()), ChequeID(chequeId),
      PurchaseDate(purchaseDate)
{
    TWindowBuilder<TFrm_checkuse> b(this);
    b.Window("Frm_checkuse", QStringLiteral("支票使用"), {560, 290});
    const auto label = [&](const char* name, const char* caption, int left, int top) {
        b.Add<QLabel>(this, name, QString::fromUtf8(caption), {left, top + 2, left < 200 ? 90 : 106, 20});
    };
    label("Label1", "银行名称：", 16, 16);
    Edit1 = b.Add<QLineEdit>(this, "Edit1", QString(), {106, 16, 160, 22});
    label("Label2", "支票号：", 276, 16);
    Edit2 = b.Add<QLineEdit>(this, "Edit2", QString(), {386, 16, 150, 22});
    label("Label3", "支票类别：", 16, 46);
    KivPickEdit1 = b.Add<TExEdit>(this, "KivPickEdit1", QString(), {106, 46, 160, 22});
    for (QLineEdit* readOnly : std::initializer_list<QLineEdit*>{Edit1, Edit2, KivPickEdit1})
        readOnly->setReadOnly(true);
    label("Label4", "领用人：", 276, 46);
    Edit3 = b.Add<QLineEdit>(this, "Edit3", QString(), {386, 46, 150, 22});
    Edit3->setMaxLength(25);
    label("Label5", "领用日期：", 16, 76);
    Date1 = b.Add<QDateTimeEdit>(this, "Date1", QString(), {106, 76, 160, 22});
    label("Label6", "核销或作废日期：", 276, 76);
    Date2 = b.Add<QDateTimeEdit>(this, "Date2", QString(), {386, 76, 150, 22});
    for (QDateTimeEdit* date : {Date1, Date2}) {
        date->setDisplayFormat(QString::fromLatin1(kTimeFormat));
        date->setCalendarPopup(true);
        // The current time is the proposal for a cheque that has no such time yet; LoadCheque
        // replaces it only when a stored one can be read.
        date->setDateTime(QDateTime::currentDateTime());
    }
    label("Label7", "使用限额：", 16, 106);
    Edit4 = b.Add<QLineEdit>(this, "Edit4", QString(), {106, 106, 160, 22});
    label("Label8", "使用金额：", 276, 106);
    Edit5 = b.Add<QLineEdit>(this, "Edit5", QString(), {386, 106, 150, 22});
    for (QLineEdit* amount : {Edit4, Edit5}) {
        amount->setMaxLength(15);
        // Digits with at most one point; no sign is accepted, so a negative amount cannot be
        // typed. The box may also be left empty.
        amount->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), amount));
    }
    label("Label9", "收款人：", 16, 136);
    KivPickEdit2 = b.Add<TExEdit>(this, "KivPickEdit2", QString(), {106, 136, 160, 22});
    label("Label10", "核销或作废人：", 276, 136);
    KivPickEdit3 = b.Add<TExEdit>(this, "KivPickEdit3", QString(), {386, 136, 150, 22});
    KivPickEdit3->setMaxLength(25);
    label("Label11", "用途：", 16, 166);
    Edit6 = b.Add<QLineEdit>(this, "Edit6", QString(), {106, 166, 430, 22});
    Edit6->setMaxLength(200);
    b_hx = b.Add<QPushButton>(this, "b_hx", QStringLiteral("领用"), {196, 246, 75, 25}, &TFrm_checkuse::b_hxClick);
    b_zf = b.Add<QPushButton>(this, "b_zf", QStringLiteral("核销"), {281, 246, 75, 25}, &TFrm_checkuse::b_zfClick);
    b_whx = b.Add<QPushButton>(this, "b_whx", QStringLiteral("作废"), {366, 246, 75, 25}, &TFrm_checkuse::b_whxClick);
    b_out = b.Add<QPushButton>(this, "b_out", QStringLiteral("取消"), {451, 246, 75, 25}, &QDialog::reject);
    // These are the boxes of the Enter key chain in eventFilter; the other boxes keep their normal
    // Enter handling.
    for (QWidget* box : std::initializer_list<QWidget*>{Edit3, Date1, Edit4, Edit5, Edit6})
        box->installEventFilter(this);
    ClientDataSet1->SetProviderName(QStringLiteral("QueryProvider2"));
    ClientDataSet1->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

TFrm_checkuse::~TFrm_checkuse() = default;

// False only when the call raised, after showing the message. If no row is found the dialog still
// opens, with empty boxes and status 0.
bool TFrm_checkuse::LoadCheque()
{
    const std::optional<int> status =
        OpenCashierSql(QStringLiteral("Select * from AAAAAHW where id = %1").arg(StrToIntSafe(ChequeID)), *ClientDataSet1);
    if (!status) {
        ShowConnectionFailed();
        return false;
    }
    int chequeStatus = 0;
    if (*status == 0 && ClientDataSet1->Active() && !ClientDataSet1->IsEmpty()) {
        ClientDataSet1->First();
        const auto text = [this](const char* field) { return FieldString(*ClientDataSet1, field).trimmed(); };
        Edit1->setText(text("bankname"));
        Edit2->setText(text("checknum"));
        KivPickEdit1->setText(ClientDataSet1->FieldByName(QStringLiteral("checktype"))->AsBoolean()
                                  ? QStringLiteral("转账支票")
                                  : QStringLiteral("现金支票"));
        Edit3->setText(text("useman"));
        const QDateTime drawn = QDateTime::fromString(text("usetime"), QString::fromLatin1(kTimeFormat));
        // An empty or differently formatted text is not valid and leaves the current time in the
        // box.
        if (drawn.isValid())
            Date1->setDateTime(drawn);
        const QDateTime writtenOff = QDateTime::fromString(text("blankouttime"), QString::fromLatin1(kTimeFormat));
        if (writtenOff.isValid())
            Date2->setDateTime(writtenOff);
        Edit4->setText(AmountBoxText(ClientDataSet1->FieldByName(QStringLiteral("uselimit"))->AsFloat()));
        Edit5->setText(AmountBoxText(ClientDataSet1->FieldByName(QStringLiteral("usemoney"))->AsFloat()));
        KivPickEdit2->setText(text("gathereid"));
        KivPickEdit3->setText(text("hxr"));
        Edit6->setText(text("used"));
        chequeStatus = ClientDataSet1->FieldByName(QStringLiteral("status"))->AsInteger();
    }
    EnableByStatus(chequeStatus);
    return true;
}

// Unused and drawn cheques allow all three actions. A written-off one (2) can only be written off
// again and a void one (3) only voided again, which lets their details be corrected without
// changing the status.
void TFrm_checkuse::EnableByStatus(int status)
{
    b_hx->setEnabled(status != kWrittenOff && status != kVoid);
    b_zf->setEnabled(status != kVoid);
    b_whx->setEnabled(status != kWrittenOff);
    // Replaces the drawing time just loaded with midnight of the purchase day. That value passes
    // the purchase check, and voiding does not store the drawing time.
    if (status == kVoid)
        Date1->setDateTime(QDateTime(QDate::fromString(PurchaseDate.left(10), Qt::ISODate), QTime(0, 0)));
}

// The purchase counts from midnight, so any time on the purchase day itself is accepted.
// withWriteOff adds the same test for the second date.
bool TFrm_checkuse::DatesAfterPurchase(bool withWriteOff)
{
    const QDateTime purchase(QDate::fromString(PurchaseDate.left(10), Qt::ISODate), QTime(0, 0));
    if (purchase <= Date1->dateTime() && (!withWriteOff || purchase <= Date2->dateTime()))
        return true;
    Warn(QStringLiteral("支票领用日期、核销日期或作废日期不能小于支票购置日期！"));
    return false;
}

void TFrm_checkuse::b_hxClick()
{
    if (DatesAfterPurchase(true))
        SaveUse(kDrawn);
}

void TFrm_checkuse::b_zfClick()
{
    // The second date needs no test here: SaveUse refuses one on a day before the drawing date,
    // which has itself just been checked against the purchase.
    if (DatesAfterPurchase(false))
        SaveUse(kWrittenOff);
}

void TFrm_checkuse::b_whxClick()
{
    if (DatesAfterPurchase(true))
        SaveUse(kVoid);
}

// The checks run in order, and the first failure warns and returns false with the dialog still
// open and nothing sent.
bool TFrm_checkuse::SaveUse(int status)
{
    if (Edit3->text().trimmed().isEmpty()) {
        Warn(QStringLiteral("必须输入领用人！"));
        Edit3->setFocus();
        return false;
    }
    // Drawing does not need this person, since the field is not written in that case.
    if (status != kDrawn && KivPickEdit3->text().trimmed().isEmpty()) {
        Warn(QStringLiteral("必须输入核销或作废人！"));
        KivPickEdit3->setFocus();
        return false;
    }
    for (QLineEdit* amount : {Edit4, Edit5})
        if (amount->text().trimmed().isEmpty())
            amount->setText(QStringLiteral("0"));
    // Blank boxes have just become 0, so an amount without a limit is refused: 500 against 0
    // fails, while equal amounts pass.
    const double limit = StrToFloatSafe(3, Edit4->text()), used = StrToFloatSafe(3, Edit5->text());
    if (used > limit) {
        Warn(QStringLiteral("对不起，由于您的使用金额大于该支票使用限额，不能进行领用或核销\r\n\r\n请重新输入您的使用金额数！"),
             QStringLiteral("警告"));
        return false;
    }
    // Only the days are compared, so both steps may fall on one day in either order of time. This
    // applies to drawing too, where the second date is checked but not stored.
    if (Date1->date() > Date2->date()) {
        Warn(QStringLiteral("支票核销或作废日期不能小于支票支票购置及领用日期！"));
        return false;
    }
    // Every text taken from a box goes through this, because the statement is put together as text
    // and a quote in a name would otherwise end the literal early.
    const auto quoted = [](const QLineEdit* box) { return QuotedStr(box->text().trimmed()); };
    QString sql = QStringLiteral("Update AAAAAHW set useman = %1, ").arg(quoted(Edit3));
    // Each step writes only its own time: drawing leaves blankouttime and hxr as they are, writing
    // off and voiding leave usetime.
    if (status == kDrawn)
        sql += QStringLiteral("usetime = %1, ").arg(QuotedStr(Date1->dateTime().toString(QString::fromLatin1(kTimeFormat))));
    else
        sql += QStringLiteral("blankouttime = %1, hxr = %2, ")
                   .arg(QuotedStr(Date2->dateTime().toString(QString::fromLatin1(kTimeFormat))), quoted(KivPickEdit3));
    // QString::number writes a decimal point whatever the locale, which the SQL text needs.
    // Amounts are stored rounded to two decimals.
    sql += QStringLiteral("uselimit = %1, usemoney = %2, gathereid = %3, status = %4, used = %5 where id = %6")
               .arg(QString::number(limit, 'f', 2), QString::number(used, 'f', 2), quoted(KivPickEdit2))
               .arg(status)
               .arg(quoted(Edit6))
               .arg(StrToIntSafe(ChequeID));
    const std::optional<int> result = OpenCashierSql(sql, *ClientDataSet1);
    // An empty optional is unequal to 0 as well, so a failed connection also ends here and the
    // entries stay for another try.
    if (result != 0) {
        Warn(QStringLiteral("保存失败，请重试！"));
        return false;
    }
    // Set before the dialog closes, as UseCheque reads it once the modal loop has ended.
    Saved = true;
    accept();
    return true;
}

// Enter moves from drawer to drawing date, limit, amount and purpose, and then to b_hx. The key is
// consumed, so it does not reach the dialog, where Enter would press the default button.
bool TFrm_checkuse::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QWidget* next = watched == Edit3   ? static_cast<QWidget*>(Date1)
                            : watched == Date1 ? static_cast<QWidget*>(Edit4)
                            : watched == Edit4 ? static_cast<QWidget*>(Edit5)
                            : watched == Edit5 ? static_cast<QWidget*>(Edit6)
                                               : static_cast<QWidget*>(b_hx);
            next->setFocus();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

// True only after a successful save; cancelling, a failed load and an exception all give false, so
// the caller does not reload its list without need.
bool UseCheque(const QString& chequeId, const QString& purchaseDate)
{
    try {
        TFrm_checkuse dialog(chequeId, purchaseDate, QApplication::activeWindow());
        if (!dialog.LoadCheque())
            return false;
        dialog.Edit3->setFocus();
        ExecModal(dialog);
        return dialog.Saved;
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
        return false;
    }
}
