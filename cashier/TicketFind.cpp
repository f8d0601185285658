/*
 * Asks for the counterparty and the finish state by which the register is to be filtered. The
 * table of radio items ties each button's id to a filter value: the constructor builds the buttons
 * from it and FinishFilter looks the checked one up again. FindTicket runs the dialog and writes
 * its outputs only on confirmation; the search itself is the caller's.
 */
#include "cashier/TicketFind.h"

#include "cashier/CashierMessages.h"
#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/AccSelBasicInfo.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The radio items in their order with the filters they give.
const struct {
    // The position in the table is also the button id, so reordering the items moves the buttons
    // but keeps each one paired with its filter. An added item needs the two bounds of 4 below
    // raised too.
    const char* Name;
    const char* Caption;
    int Filter;
} kFinishItems[] = {
    {"rbAll", "全部", -1},
    {"rbFinished", "完成的", 1},
    {"rbUnfinished", "未完成的", 0},
    {"rbDue", "到期未完成", -2},
};

}  // namespace

TfrmTicketFind::TfrmTicketFind(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TfrmTicketFind> b(this);
    b.Window("frmTicketFind", QStringLiteral("票据查询"), {340, 200});
    b.Add<QLabel>(this, "Label1", QStringLiteral("往来单位："), {20, 20, 72, 20});
    edtTicketNo = b.Add<TExEdit>(this, "edtTicketNo", QString(), {96, 18, 220, 22});
    edtTicketNo->setMaxLength(50);
    edtTicketNo->Button()->SetVisible(true);
    edtTicketNo->OnButtonClick = [this](QObject*) { ChooseCounterparty(); };
    auto* group = b.Add<QGroupBox>(this, "rgFinish", QStringLiteral("是否完成"), {20, 52, 296, 90});
    rgFinish = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* item = b.Add<QRadioButton>(group, kFinishItems[i].Name, QString::fromUtf8(kFinishItems[i].Caption),
                                         {12 + (i % 2) * 140, 24 + (i / 2) * 30, 120, 22});
        rgFinish->addButton(item, i);
    }
    // Each search starts from "all" and an empty counterparty, not from the filters in force.
    rgFinish->button(0)->setChecked(true);
    EnterMovesToNextBox(QList<QWidget*>{edtTicketNo} + group->findChildren<QWidget*>());
    bbYes = b.Add<QPushButton>(this, "bbYes", QStringLiteral("确   定"), {146, 158, 80, 26}, &QDialog::accept);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("退   出"), {236, 158, 80, 26}, &QDialog::reject);
    FormCreate();
}

int TfrmTicketFind::FinishFilter() const
{
    const int item = rgFinish->checkedId();
    // checkedId gives -1 when no button is checked; that case falls back to the filter for all
    // bills instead of reading outside the table.
    return item >= 0 && item < 4 ? kFinishItems[item].Filter : -1;
}

void TfrmTicketFind::ChooseCounterparty()
{
    TAccBaseArray chosen;
    // Without a choice the typed text stays, so part of a name can still be searched for.
    if (SelectBasicInfo(u'Q', u'B', u'1', edtTicketNo->text(), QString(), QString(), 1, chosen, 0) && !chosen.isEmpty())
        edtTicketNo->setText(chosen.first().LongName);
}

bool FindTicket(QString& reserved, QString& counterparty, int& finish)
{
    Q_UNUSED(reserved);
    try {
        TfrmTicketFind dialog(QApplication::activeWindow());
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        counterparty = dialog.edtTicketNo->text();
        // The value that came in through finish is not shown in the dialog; it survives only when
        // the dialog is cancelled or fails.
        finish = dialog.FinishFilter();
        return true;
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
        return false;
    }
}
