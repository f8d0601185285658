#pragma once
// The voucher window's tools on the in-process server: the standard account set with calendar
// periods of 2024 standing in March, the administrator logged in, vouchers written through the ledger as a maker's
// window would, and the services of setup and vouchers bound.
#include "vouchers/processing/ProcessingFixture.h"

#include "support/ModalResponder.h"
#include "support/QtPrinters.h"
#include "vouchers/VLAccountGrid.h"
#include "vouchers/Vouchers.h"

#include <QApplication>
#include <QTest>

class ToolsTest : public ProcessingTest {
protected:
    void SetUp() override
    {
        ProcessingTest::SetUp();
        SetCalendarPeriods(2024);
        Year = 2024;
        // The books stand in March, the month of the login date.
        Set->Exec("UPDATE AAAAAHJ SET SysValue = '3' WHERE SysName = 'period'");
        Set->Exec("UPDATE AAAAAHJ SET SysValue = '1' WHERE SysName = 'INIOVER'");
        RegisterVoucherServices();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfrmBill_AccountForm*>(w)) {
                form->EditMode = u'I';
                form->Modified = false;
                form->close();
            }
        QApplication::processEvents();
        ProcessingTest::TearDown();
    }

    int CurrentPeriod() { return Ledger(TServerFixture::kAdminId).CurrentPeriod(); }
    QString Today() { return DateOf(CurrentPeriod(), 10); }

    // A voucher audited and posted by the administrator.
    qint64 Posted(qint64 id)
    {
        Ledger(TServerFixture::kAdminId).ChangeState(TReviewAction::Audit, id);
        Ledger(TServerFixture::kAdminId).ChangeState(TReviewAction::Post, id);
        return id;
    }

    // The voucher windows shown.
    static QSet<TfrmBill_AccountForm*> Windows()
    {
        QSet<TfrmBill_AccountForm*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfrmBill_AccountForm*>(w); form && form->isVisible())
                shown.insert(form);
        return shown;
    }
    // Opens a voucher window on the voucher (0 a new one); null when none opened.
    TfrmBill_AccountForm* Open(qint64 billId = 0)
    {
        const QSet<TfrmBill_AccountForm*> before = Windows();
        OpenVoucherWindow(1000, int(billId), billId ? u'D' : u'B', u'E', u'N');
        const QSet<TfrmBill_AccountForm*> opened = Windows() - before;
        return opened.isEmpty() ? nullptr : *opened.begin();
    }
    // The texts of the messages shown (not of the dialogs).
    static QStringList Texts(const ScopedResponder& modal)
    {
        QStringList texts;
        for (const TShownModal& shown : modal.Shown())
            if (shown.kind != TShownModal::Dialog)
                texts.append(shown.Text);
        return texts;
    }
};
