/*
 * Registers a run of purchased cheque numbers for one bank account through a modal dialog, with
 * one server call per number. b_okClick sets the order: CheckInput settles the fields and the size
 * of the range, FirstRegistered looks for a clash in the database, and Register starts only when
 * both pass. Numbers stay digit texts on the way, which keeps their leading zeros. Purchased,
 * rather than the dialog result, tells BuyCheques whether anything was registered, since a run can
 * stop halfway.
 */
#include "cashier/BuyCheck.h"

#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SubjectSelect.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

constexpr int kDefaultLimit = 50;
// Register reads 0 as registered, this status as a number already taken, and other values as
// unexpected.
constexpr int kDuplicate = 2;

void Warn(const QString& text)
{
    ShowSystemMessageBox(text, QStringLiteral("提示"), MB_OK, MB_ICONWARNING);
}

void ShowDuplicate(const QString& number)
{
    ShowMessageForm(QStringLiteral("提示："), QStringLiteral("支票号【%1】重复").arg(number), QStringLiteral("myok"),
                    QString(), QStringLiteral("info"));
}

// Digit texts compared as numbers: leading zeros aside, the longer is the larger.
int CompareNumbers(const QString& a, const QString& b)
{
    // Stops before the last digit, so "000" becomes "0" and not an empty text. "0099" against
    // "100" becomes "99" against "100", where the length decides; at equal length the digits
    // decide, and callers may use only the sign of the result.
    const auto significant = [](const QString& text) {
        int first = 0;
        while (first < text.size() - 1 && text[first] == QLatin1Char('0'))
            ++first;
        return text.mid(first);
    };
    const QString x = significant(a), y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

// end - start + 1 for digit texts of at most twenty digits.
unsigned __int128 RangeCount(const QString& start, const QString& end)
{
    // Twenty digits reach 10^20 - 1, more than 64 bits hold, hence the 128-bit type. The
    // subtraction is unsigned and would wrap if end were below start, so CheckInput compares the
    // two first. "0098" to "0102" gives 102 - 98 + 1 = 5.
    const auto value = [](const QString& text) {
        unsigned __int128 v = 0;
        for (QChar c : text)
            v = v * 10 + unsigned(c.unicode() - '0');
        return v;
    };
    return value(end) - value(start) + 1;
}

}  // namespace

// "80" gives 80; "12.5" fails the conversion and "0" fails the range test, so both give 50.
int ChequePurchaseLimit(const QString& maxChequeNo)
{
    bool whole = false;
    const int limit = maxChequeNo.trimmed().toInt(&whole);
    return whole && limit > 0 ? limit : kDefaultLimit;
}

// A cancelled or empty choice changes neither bankId nor the box, so the id and the name on screen
// stay a pair.
bool ChooseChequeBank(QString& bankId, QLineEdit& box)
{
    TSubjectList chosen;
    if (!SelectSubjects(chosen, 2, false, false) || chosen.Count() == 0)
        return false;
    bankId = chosen.GetID(0);
    box.setText(chosen.GetName(0));
    return true;
}

TFrm_buycheck::TFrm_buycheck(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TFrm_buycheck> b(this);
    b.Window("Frm_buycheck", QStringLiteral("支票购入"), {360, 250});
    b.Add<QLabel>(this, "Label1", QStringLiteral("银行名称："), {20, 18, 80, 20});
    KivPickEdit1 = b.Add<TExEdit>(this, "KivPickEdit1", QString(), {100, 16, 230, 22});
    KivPickEdit1->setReadOnly(true);
    KivPickEdit1->Button()->SetVisible(true);
    KivPickEdit1->OnButtonClick = [this](QObject*) {
        if (ChooseChequeBank(BankID, *KivPickEdit1))
            ComboBox1->setFocus();
    };
    b.Add<QLabel>(this, "Label2", QStringLiteral("支票类别："), {20, 48, 80, 20});
    ComboBox1 = b.Add<QComboBox>(this, "ComboBox1", QString(), {100, 46, 230, 22});
    // Register sends the index of the chosen item, 0 or 1, as the cheque kind, so reordering the
    // items changes what the server receives.
    ComboBox1->addItems({QStringLiteral("现金支票"), QStringLiteral("转账支票")});
    b.Add<QLabel>(this, "Label3", QStringLiteral("起始号："), {20, 78, 80, 20});
    Edit1 = b.Add<QLineEdit>(this, "Edit1", QString(), {100, 76, 230, 22});
    b.Add<QLabel>(this, "Label4", QStringLiteral("结束号："), {20, 108, 80, 20});
    Edit2 = b.Add<QLineEdit>(this, "Edit2", QString(), {100, 106, 230, 22});
    for (QLineEdit* number : {Edit1, Edit2}) {
        // RangeCount takes each character as a digit and has room for twenty of them; the length
        // limit and the validator keep the input to that.
        number->setMaxLength(20);
        number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), number));
    }
    b.Add<QLabel>(this, "Label5", QStringLiteral("购置人："), {20, 138, 80, 20});
    Edit3 = b.Add<QLineEdit>(this, "Edit3", GetCurrentUserName(), {100, 136, 230, 22});
    Edit3->setMaxLength(25);
    b.Add<QLabel>(this, "Label6", QStringLiteral("购置日期："), {20, 168, 80, 20});
    Date1 = b.Add<QDateTimeEdit>(this, "Date1", QString(), {100, 166, 230, 22});
    Date1->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    Date1->setCalendarPopup(true);
    Date1->setDateTime(QDateTime::currentDateTime());
    b_ok = b.Add<QPushButton>(this, "b_ok", QStringLiteral("确定"), {170, 208, 75, 25}, &TFrm_buycheck::b_okClick);
    // Passes 1 when an earlier attempt registered numbers, else 0.
    b_out = b.Add<QPushButton>(this, "b_out", QStringLiteral("取消"), {255, 208, 75, 25}, [this] { done(Purchased); });
    for (QWidget* box : std::initializer_list<QWidget*>{KivPickEdit1, ComboBox1, Edit1, Edit2, Edit3, Date1})
        box->installEventFilter(this);
    FormCreate();
}

// Stops at the first field that fails and moves the focus there. The limit comes last because
// counting the range needs both numbers present and in order.
bool TFrm_buycheck::CheckInput()
{
    const QString start = Edit1->text().trimmed(), end = Edit2->text().trimmed();
    const auto refuse = [](const QString& text, QWidget* focus) {
        Warn(text);
        focus->setFocus();
        return false;
    };
    if (BankID.isEmpty())
        return refuse(QStringLiteral("必须选择银行名称！！"), KivPickEdit1);
    if (start.isEmpty())
        return refuse(QStringLiteral("必须输入支票起始号！"), Edit1);
    if (end.isEmpty())
        return refuse(QStringLiteral("必须输入支票结束号！"), Edit2);
    if (Edit3->text().trimmed().isEmpty())
        return refuse(QStringLiteral("必须输入购置人！"), Edit3);
    if (CompareNumbers(start, end) > 0)
        return refuse(QStringLiteral("支票起始号不能大于支票结束号！"), Edit2);
    // FirstRegistered compares numbers as texts, which needs one width. "0099" to "100" passes the
    // test above, 99 being below 100, and is refused here.
    if (start.size() != end.size())
        return refuse(QStringLiteral("支票起始号和结束号位数不相同！"), Edit2);
    return RangeWithinLimit();
}

// With a limit of 50, 001 to 050 counts 50 and passes; 001 to 051 counts 51 and is refused.
bool TFrm_buycheck::RangeWithinLimit()
{
    const QString stored = GetSysValue(QStringLiteral("MaxChequeNo")).trimmed();
    const int limit = ChequePurchaseLimit(stored);
    if (RangeCount(Edit1->text().trimmed(), Edit2->text().trimmed()) <= unsigned(limit))
        return true;
    ShowMessageForm(QStringLiteral("提示："),
                    QStringLiteral("一次购入支票数量不能大于%1张，请重新输入购入支票号码段！").arg(limit),
                    QStringLiteral("myok"), QString(), QStringLiteral("info"));
    return false;
}

std::optional<QString> TFrm_buycheck::FirstRegistered()
{
    // The len condition in the query keeps out numbers of another width that sort inside the range
    // as texts: between "098" and "102", a stored "0985" would otherwise match.
    const QString start = Edit1->text().trimmed(), end = Edit2->text().trimmed();
    // Numbers of one width compare as texts as they do as numbers.
    const QString sql = QStringLiteral("Select top 1 checknum from AAAAAHW where bankid = %1 and len(checknum) = %2"
                                       " and checknum >= %3 and checknum <= %4 order by checknum")
                            .arg(QuotedStr(BankID))
                            .arg(start.size())
                            .arg(QuotedStr(start), QuotedStr(end));
    TClientDataSet found;
    found.SetProviderName(QStringLiteral("QueryProvider"));
    found.SetRemoteServer(DataModule1->ComConnect);
    if (!OpenCashierList(sql, found)) {
        ShowConnectionFailed();
        return std::nullopt;
    }
    if (!found.Active() || found.IsEmpty())
        return QString();
    found.First();
    return FieldString(found, "checknum").trimmed();
}

// Registers number by number and closes the dialog only after the last one. On an error it stops
// with the dialog open, and nothing here takes back the numbers already registered.
void TFrm_buycheck::Register()
{
    const QString end = Edit2->text().trimmed();
    const QString time = Date1->dateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    const TBusyCursor busy;
    // A following number that is one digit longer than end compares as larger, so the loop also
    // ends after a range such as 98 to 99.
    for (QString number = Edit1->text().trimmed(); CompareNumbers(number, end) <= 0; number = IncNumberText(number)) {
        int status = 0;
        try {
            status = CashierServer::AddPurchasedCheques(*DataModule1->GetServer(), KivPickEdit1->text().trimmed(), time,
                                                        number, Edit3->text().trimmed(), ComboBox1->currentIndex(),
                                                        BankID);
        } catch (const std::exception& error) {
            ShowUnexpectedError(error);
            return;
        }
        // FirstRegistered found the range free, but another user may have taken a number since, so
        // the server's answer still counts.
        if (status == kDuplicate) {
            ShowDuplicate(number);
            return;
        }
        if (status != 0) {
            ShowUnexpectedCode(status);
            return;
        }
        // Set after each success, not after the loop, so a run that stops later still reports its
        // purchase to the caller.
        Purchased = true;
    }
    done(true);
}

void TFrm_buycheck::b_okClick()
{
    if (!CheckInput())
        return;
    const std::optional<QString> registered = FirstRegistered();
    if (!registered)
        return;
    if (!registered->isEmpty()) {
        ShowDuplicate(*registered);
        return;
    }
    Register();
}

// Enter walks through the fields, opens the picker on the bank box and goes from the date back to
// the first number. Returning true consumes the key, so it does not also press a dialog button.
bool TFrm_buycheck::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == KivPickEdit1)
                KivPickEdit1->OnButtonClick(KivPickEdit1);
            else if (QWidget* next = watched == ComboBox1 ? static_cast<QWidget*>(Edit1)
                                     : watched == Edit1   ? static_cast<QWidget*>(Edit2)
                                     : watched == Edit2   ? static_cast<QWidget*>(Edit3)
                                     : watched == Edit3   ? static_cast<QWidget*>(Date1)
                                                          : static_cast<QWidget*>(Edit1))
                next->setFocus();
            return true;
        }
        // The read-only box cannot be edited by typing, so Delete empties it, together with the id
        // behind it.
        if (key == Qt::Key_Delete && watched == KivPickEdit1) {
            BankID.clear();
            KivPickEdit1->clear();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool BuyCheques(QString& bankId)
{
    try {
        TFrm_buycheck dialog(QApplication::activeWindow());
        ExecModal(dialog);
        // Copied back after a cancel too, and then empty if no bank was chosen; if the dialog
        // could not be created, the caller's id stays as it was.
        bankId = dialog.BankID;
        return dialog.Purchased;
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
        return false;
    }
}
