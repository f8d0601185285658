/*
 * Asks for a year, a range of periods and one option, then looks up the dates that bound the
 * range. SelectMoneyStreamPeriods sets the controls from the caller's values, runs the dialog,
 * sends the query and reads the two dates. Its reference parameters are written only after the row
 * count has been checked, so a cancelled dialog or a failed lookup leaves the caller's values as
 * they were. The data set belongs to the dialog, which therefore has to live until the dates are
 * read.
 */
#include "statements/MoneyStreamFilter.h"

#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ShellServerCalls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Year shown when the caller's year is not a number.
constexpr int kYearWithoutNumber = 2005;

void Hint(const QString& text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}

// The first period's start date and the last period's end date, start first.
QString PeriodDatesSql(int firstMonth, int lastMonth)
{
    // For periods 3 to 5 this asks for the start of 3 and the end of 5. A union drops duplicates,
    // so two equal dates would come back as a single row, which the caller rejects.
    return QStringLiteral("select StartDate as mDate from AAAAAGH where Period = %1 union "
                          "select EndDate as mDate from AAAAAGH where Period = %2")
        .arg(firstMonth)
        .arg(lastMonth);
}

}  // namespace

TMoneyStreamFilter::TMoneyStreamFilter(QWidget* parent) : QDialog(parent)
{
    TWindowBuilder b(this);
    b.Window("MoneyStreamFilter", QStringLiteral("现金流量数据准备"), {300, 160});
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QString::number(m);
    Label1 = b.Add<QLabel>(this, "Label1", QStringLiteral("会计年度："), {20, 18, 70, 18});
    uYear = b.Add<QSpinBox>(this, "uYear", QString(), {96, 16, 90, 22});
    // A spin box pulls a value into its range, so a year of 1975 from the caller would show as
    // 1980.
    uYear->setRange(1980, 2050);
    Label2 = b.Add<QLabel>(this, "Label2", QStringLiteral("会计期间："), {20, 52, 70, 18});
    cobMonth1 = b.Add<QComboBox>(this, "cobMonth1", QString(), {96, 50, 70, 22});
    Label3 = b.Add<QLabel>(this, "Label3", QStringLiteral("至"), {174, 52, 20, 18});
    cobMonth2 = b.Add<QComboBox>(this, "cobMonth2", QString(), {196, 50, 70, 22});
    // The entries run from 1 to 12, so an index is the period minus one; the code below converts
    // in both directions.
    for (QComboBox* box : {cobMonth1, cobMonth2})
        box->addItems(months);
    cbCash = b.Add<QCheckBox>(this, "cbCash", QStringLiteral("包含现金流量已处理完成的凭证(&A)"), {20, 86, 260, 20});
    btnOK = b.Add<QPushButton>(this, "btnOK", QStringLiteral("确定"), {120, 122, 75, 25}, [this] { accept(); });
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {205, 122, 75, 25}, [this] { reject(); });
    btnOK->setDefault(true);
    // The first period never after the last.
    connect(cobMonth1, &QComboBox::activated, this, [this](int first) {
        if (first > cobMonth2->currentIndex())
            cobMonth2->setCurrentIndex(first);
    });
    connect(cobMonth2, &QComboBox::activated, this, [this](int last) {
        if (last < cobMonth1->currentIndex())
            cobMonth1->setCurrentIndex(last);
    });
    QueryExDataSet = new TClientDataSet(this);
    QueryExDataSet->setObjectName(QStringLiteral("QueryExDataSet"));
    QueryExDataSet->SetProviderName(QStringLiteral("QueryProvider2"));
    QueryExDataSet->SetRemoteServer(DataModule1->ComConnect);
}

bool SelectMoneyStreamPeriods(QString& startDate, QString& endDate, QString& year, QString& firstMonth,
                              QString& lastMonth, bool& includeDone)
{
    TMoneyStreamFilter dialog;
    dialog.cbCash->setChecked(includeDone);
    // Only the year and the first period are tested; when both are empty, the last period passed
    // in is ignored too.
    if (year.isEmpty() && firstMonth.isEmpty()) {
        const QDate today = QDate::currentDate();
        dialog.uYear->setValue(today.year());
        dialog.cobMonth1->setCurrentIndex(today.month() - 1);
        dialog.cobMonth2->setCurrentIndex(today.month() - 1);
    } else {
        bool number = false;
        const int y = year.toInt(&number);
        dialog.uYear->setValue(number ? y : kYearWithoutNumber);
        // Text that is no number counts as 0 and becomes period 1, index 0; "13" becomes period
        // 12, index 11.
        dialog.cobMonth1->setCurrentIndex(std::clamp(firstMonth.toInt(), 1, 12) - 1);
        dialog.cobMonth2->setCurrentIndex(std::clamp(lastMonth.toInt(), 1, 12) - 1);
    }
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    TClientDataSet& dates = *dialog.QueryExDataSet;
    // Clears what an earlier use could have left in the data set before the new result is loaded.
    dates.Close();
    dates.Params().Clear();
    dates.SetIndexFieldNames(QString());
    const int status = ShellServer::OpenSQLText(
        *DataModule1->GetServer(), PeriodDatesSql(dialog.cobMonth1->currentIndex() + 1, dialog.cobMonth2->currentIndex() + 1));
    // A negative status ends the call before the data set is loaded.
    if (status < 0) {
        Hint(QStringLiteral("没有对应的会计期间日期值."));
        return false;
    }
    dates.LoadFromDataRequest();
    // Both dates are needed, so one row is refused just as none is.
    if (dates.RecordCount() != 2) {
        Hint(QStringLiteral("没有对应的会计期间日期值或会计期间时间值错误."));
        return false;
    }
    dates.First();
    // The dates are told apart by row order alone: the first row is the start, the second the end.
    startDate = dates.FieldByName(QStringLiteral("mDate"))->AsString().trimmed();
    dates.Next();
    endDate = dates.FieldByName(QStringLiteral("mDate"))->AsString().trimmed();
    year = QString::number(dialog.uYear->value());
    // The text of the entry, without a leading zero: "3" and not "03".
    firstMonth = dialog.cobMonth1->currentText();
    lastMonth = dialog.cobMonth2->currentText();
    includeDone = dialog.cbCash->isChecked();
    return true;
}
