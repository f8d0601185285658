/*
 * Edits, reads and stores the print settings of one account. The dialog works on its own Record:
 * ShowRecord fills the controls from it, and the OK button takes them back through
 * ValidateBookPrintConfig, accepting when the row count passes. EditBookPrintConfig wraps that in
 * a modal call and hands the copy back. ReadBookPrintSettings and WriteBookPrintSettings both go
 * through CallSettings, one server call whose operation letter selects reading or writing; a read
 * then takes its row from the data set that the caller supplies.
 */
#include "books/AtypePrintConfig.h"

#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/BookPrintCalls.h"
#include "platform/calls/CallMethod.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/PublicUtils.h"
#include "shell/ServerResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A failed read is reported to the user, while kNoSettings is passed back quietly so that the
// caller can fall back on defaults.
constexpr int kReadFailed = -101;
constexpr int kNoSettings = BookPrintCalls::kNoSettings;

// The settings call takes its flags as text, so they are spelled out here; FieldFlag reads the
// same words back.
QString FlagText(bool on)
{
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Accepts "TRUE" in any letter case, with blanks around it trimmed, as well as "1". Other text,
// such as "0", "FALSE" or an empty field, counts as off.
bool FieldFlag(TClientDataSet& dataSet, const char* name)
{
    const QString text = dataSet.FieldByName(QString::fromLatin1(name))->AsString().trimmed();
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

// The arguments are matched by position, so their order must stay that of the server call. Reading
// and writing share the list: a read needs the account, and the rest are the defaults of a fresh
// record. TotalPageCount is not sent.
int CallSettings(const QString& operation, const TAtypePrintRecord& r)
{
    return CallForStatus(*DataModule1->GetServer(), BookPrintCalls::MaintainBookPrintSettings,
                         {operation, r.AccountID, FlagText(r.PrintNextPage), FlagText(r.PrintNextTotal),
                          FlagText(r.PrintBeforePage), FlagText(r.PrintBeforeTotal), FlagText(r.PrintMonthNewPage),
                          FlagText(r.PrintAllYear), r.PageRowCount, r.PrintedPageCount, 0});
}

}  // namespace

TAtypePrintConfigForm::TAtypePrintConfigForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TAtypePrintConfigForm> b(this);
    b.Window("AtypePrintConfigForm", QStringLiteral("账表打印配置框"), {340, 250});
    // The hints leave out the close button, so the dialog is left through its own buttons or the
    // Escape key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("打印配置"), {8, 8, 324, 196});
    NextTotal_CheckBox = b.Add<QCheckBox>(GroupBox1, "NextTotal_CheckBox", QStringLiteral("打印“见次页”合计"), {16, 22, 290, 20});
    BeforeTotal_CheckBox = b.Add<QCheckBox>(GroupBox1, "BeforeTotal_CheckBox", QStringLiteral("打印“承前页”合计"), {16, 46, 290, 20});
    Month_CheckBox = b.Add<QCheckBox>(GroupBox1, "Month_CheckBox", QStringLiteral("每月报表新开一页打印"), {16, 70, 290, 20});
    AllYear_CheckBox = b.Add<QCheckBox>(GroupBox1, "AllYear_CheckBox", QStringLiteral("打印科目全年的报表"), {16, 94, 290, 20});
    b.Add<QLabel>(GroupBox1, "HowManyRow_Label", QStringLiteral("每页打印的行数（请输入一个（1-80）的整数）"), {16, 122, 300, 20});
    HowManyRow_Edit = b.Add<QLineEdit>(GroupBox1, "HowManyRow_Edit", QString(), {16, 146, 80, 22});
    // Two characters cap the entry at 99; whether the number is accepted is decided by
    // ApplyBookPageRowCount.
    HowManyRow_Edit->setMaxLength(2);
    // A refused row count keeps the dialog open with the user's entries still in it.
    Ok_Button = b.Add<QPushButton>(this, "Ok_Button", QStringLiteral("确定(&O)"), {170, 214, 75, 25}, [this] {
        if (ValidateBookPrintConfig())
            accept();
    });
    Ok_Button->setDefault(true);
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("取消(&X)"), {256, 214, 75, 25},
                                       &QDialog::reject);
    FormCreate();
}

// Must run after Record is assigned, since the constructor leaves the controls unfilled.
// PrintNextPage and PrintBeforePage have no control here and are not assigned by the validation.
void TAtypePrintConfigForm::ShowRecord()
{
    NextTotal_CheckBox->setChecked(Record.PrintNextTotal);
    BeforeTotal_CheckBox->setChecked(Record.PrintBeforeTotal);
    Month_CheckBox->setChecked(Record.PrintMonthNewPage);
    AllYear_CheckBox->setChecked(Record.PrintAllYear);
    HowManyRow_Edit->setText(QString::number(Record.PageRowCount));
}

// The four flags go into Record before the row count is checked, so a refusal leaves them already
// changed there.
bool TAtypePrintConfigForm::ValidateBookPrintConfig()
{
    Record.PrintNextTotal = NextTotal_CheckBox->isChecked();
    Record.PrintBeforeTotal = BeforeTotal_CheckBox->isChecked();
    Record.PrintMonthNewPage = Month_CheckBox->isChecked();
    Record.PrintAllYear = AllYear_CheckBox->isChecked();
    const QString refusal = ApplyBookPageRowCount(Record, HowManyRow_Edit->text());
    if (refusal.isEmpty())
        return true;
    ShowMessageForm(QStringLiteral("提示信息"), refusal, QStringLiteral("myok"), QString(), QString());
    return false;
}

void TAtypePrintConfigForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    MoveToScreenCentre(*this);
}

bool EditBookPrintConfig(TAtypePrintRecord& record)
{
    TAtypePrintConfigForm dialog(QApplication::activeWindow());
    // The dialog gets a copy, which is returned even on cancel. If OK was refused for the row
    // count and the user then cancels, the flags from that attempt come back too; a caller that
    // must keep its record intact passes a copy, as TAtypePrintForm::ConfigActionClick does.
    dialog.Record = record;
    dialog.ShowRecord();
    const bool confirmed = ExecModal(dialog) == QDialog::Accepted;
    record = dialog.Record;
    return confirmed;
}

bool ReadBookPrintSettings(TClientDataSet& dataSet, const QString& accountId, TAtypePrintRecord& record)
{
    // Closed before the call and reopened after it, so that the rows read below belong to this
    // request and not to an earlier one.
    dataSet.Close();
    TAtypePrintRecord request;
    request.AccountID = accountId;
    const int status = CallSettings(QStringLiteral("R"), request);
    dataSet.Open();
    if (status == kReadFailed) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("数据库操作失败，或查询不到相应的数据！"),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    // The record is untouched on this path, which lets TAtypePrintForm::ReadSettings put defaults
    // in it.
    if (status == kNoSettings)
        return false;
    // Should several rows arrive, the last one wins. TotalPageCount is not among the fields read,
    // so a count already in the record survives a reread.
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        record.CodeName = dataSet.FieldByName(QStringLiteral("CodeName"))->AsString();
        record.LongName = dataSet.FieldByName(QStringLiteral("LongName"))->AsString();
        record.AccountID = dataSet.FieldByName(QStringLiteral("AccountID"))->AsString();
        record.Direction = dataSet.FieldByName(QStringLiteral("Direction"))->AsString();
        record.PrintNextPage = FieldFlag(dataSet, "PRINTNEXTPAGE");
        record.PrintNextTotal = FieldFlag(dataSet, "PRINTNEXTTOTAL");
        record.PrintBeforePage = FieldFlag(dataSet, "PRINTBEFOREPAGE");
        record.PrintBeforeTotal = FieldFlag(dataSet, "PRINTBEFORETOTAL");
        record.PrintMonthNewPage = FieldFlag(dataSet, "PRINTMONTHNEWPAGE");
        record.PrintAllYear = FieldFlag(dataSet, "PRINTALLYEAR");
        record.PageRowCount = dataSet.FieldByName(QStringLiteral("PRINTPAGEROWCOUNT"))->AsInteger();
        record.PrintedPageCount = dataSet.FieldByName(QStringLiteral("PRINTPAGECOUNT"))->AsInteger();
    }
    return true;
}

bool WriteBookPrintSettings(const TAtypePrintRecord& record)
{
    // Sends the whole record, including the flags that the dialog does not show, so it should
    // start from settings that were read or defaulted.
    return CheckServerResult(CallSettings(QStringLiteral("W"), record), QString());
}
