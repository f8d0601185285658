/*
 * Changes the rate of one existing currency and period entry in a modal dialog. EditWaiBiRate
 * supplies the row id and the display texts, and only the rate can be edited. Saving first tests
 * that the text is a finite, nonzero number, then sends it through RunWaiBiProcedure, shared with
 * the currency dialog. A failed test or a server refusal leaves the dialog open.
 */
#include "setup/WaiBiRate.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/SetupCalls.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "setup/WaiBi.h"
#include "shell/SqlAccess.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <cmath>

TFrmWaiBiRate::TFrmWaiBiRate(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("FrmWaiBiRate"));
    setWindowTitle(QStringLiteral("外币汇率设置"));
    setFixedSize(260, 150);
    NameLabel = b.Add<QLabel>(this, "NameLabel", QString(), {16, 12, 225, 20});
    TimeLabel = b.Add<QLabel>(this, "TimeLabel", QString(), {16, 38, 225, 20});
    b.Add<QLabel>(this, "", QStringLiteral("汇 率 值："), {16, 68, 70, 22});
    Edit_Rate = LimitedTo(b.Add<TExEdit>(this, "Edit_Rate", QString(), {90, 68, 150, 22}), 12);
    SaveButton = b.Add<QPushButton>(this, "SaveButton", QStringLiteral("保存(&S)"), {72, 110, 80, 26});
    CancelButton = b.Add<QPushButton>(this, "CancelButton", QStringLiteral("取消(&C)"), {160, 110, 80, 26});
    connect(SaveButton, &QPushButton::clicked, this, &TFrmWaiBiRate::SaveButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Only the edit is watched, so Enter on either button keeps Qt's own handling.
    Edit_Rate->installEventFilter(this);
    FormCreate();
}

void TFrmWaiBiRate::SaveButtonClick()
{
    bool isNumber = false;
    const double rate = Edit_Rate->text().trimmed().toDouble(&isNumber);
    // "inf" and "nan" parse as valid numbers in Qt, so the conversion flag alone would let them
    // through.
    if (!isNumber || !std::isfinite(rate)) {
        Notify(QStringLiteral("提示"), QStringLiteral("第") + PeriodText + QStringLiteral("的汇率录入不正确，请重新输入！"));
        Edit_Rate->setFocus();
        return;
    }
    // Every spelling of zero ends here, such as "0", "0.000" or "-0", because the parsed value is
    // compared and not the text.
    if (rate == 0) {
        Notify(QStringLiteral("提示"), QStringLiteral("第") + PeriodText + QStringLiteral("的汇率不能为零，请重新输入！"));
        Edit_Rate->setFocus();
        return;
    }
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    // RateId alone tells the procedure which entry to change; currency, year and period go as 0 or
    // empty. The rate is sent as typed, since the parsed number serves just the checks above, so
    // no digits change through a double.
    if (RunWaiBiProcedure(*dataSet, SetupCalls::MaintainRates.Code,
                          {{"@prm_Mode", QStringLiteral("U")}, {"@prm_TypeID", RateId}, {"@prm_ForeignId", 0},
                           {"@prm_year", QString()}, {"@prm_Period", 0}, {"@prm_Rate", Edit_Rate->text()}}))
        accept();
}

// Enter in the rate field acts as a press of the save button, with the same checks; other keys go
// on to the base form.
bool TFrmWaiBiRate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit_Rate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SaveButton->click();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void EditWaiBiRate(const QString& periodText, int rateId, const QString& currencyName,
                   const QString& symbol, const QString& yearText, const QString& rateText)
{
    TFrmWaiBiRate dialog(QApplication::activeWindow());
    dialog.RateId = rateId;
    // The messages put 第 before this text and add no unit after it, so it must bring its own. With
    // "5期" and the year "2024", the label reads 2024年5期 and a message starts with 第5期的汇率.
    dialog.PeriodText = periodText;
    // A label without a buddy shows every "&" as itself.
    dialog.NameLabel->setText(QStringLiteral("外币名称：") + currencyName + QStringLiteral("（") + symbol
                              + QStringLiteral("）"));
    dialog.TimeLabel->setText(QStringLiteral("汇率时间：") + yearText + QStringLiteral("年") + periodText);
    dialog.Edit_Rate->setText(rateText);
    ExecModal(dialog);
}
