#pragma once
// The voucher window on the in-process server: a standard account set with calendar periods of
// 2024, the administrator logged in with every right, the services of setup and vouchers bound,
// and helpers that find the window, type into its grid and read what the server kept.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"
#include "support/TypeText.h"
#include "setup/Setup.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModuleFixture.h"
#include "shell/SystemValues.h"
#include "vouchers/KivBtnEdit.h"
#include "vouchers/VLAccountGrid.h"
#include "vouchers/Vouchers.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <memory>

class VoucherWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        SetCalendarPeriods(2024);
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
        Module->LoginDate = QDate(2024, 3, 15);
        ASSERT_TRUE(LoadSystemAccountIDs());
        SetConfigSwitches({});
        RegisterSetupServices();
        RegisterVoucherServices();
        InitBasicInfoCache();
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfrmBill_AccountForm*>(w)) {
                form->EditMode = u'I';
                form->close();
            }
        QApplication::processEvents();
        DataModule1 = nullptr;
        Module.reset();
    }

    void SetCalendarPeriods(int year)
    {
        auto db = Fixture.OpenAccountSet();
        db->Exec("DELETE FROM AAAAAGH");
        for (int p = 1; p <= 12; ++p) {
            const QDate start(year, p, 1);
            db->Query("INSERT INTO AAAAAGH (Period, StartDate, EndDate) VALUES (?, ?, ?)",
                      {p, start.toString("yyyy-MM-dd"), start.addMonths(1).addDays(-1).toString("yyyy-MM-dd")});
        }
    }

    QVariant Value(const QString& sql, const QVariantList& binds = {})
    {
        return Fixture.OpenAccountSet()->Scalar(sql, binds);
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

    // Opens a voucher window and answers it (null when none opened).
    TfrmBill_AccountForm* Open(int billId = 0, QChar loadMode = u'B')
    {
        const QSet<TfrmBill_AccountForm*> before = Windows();
        OpenVoucherWindow(1000, billId, loadMode, u'E', u'N');
        const QSet<TfrmBill_AccountForm*> opened = Windows() - before;
        TfrmBill_AccountForm* window = opened.isEmpty() ? nullptr : *opened.begin();
        if (window) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }

    static void Press(int key)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key(key));
    }
    static void Type(const QString& text)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        TypeText(w, text);
    }

    // Types one line from its summary cell: summary, account code, then the amount on its side;
    // ends on the next line's summary.
    static void TypeLine(const QString& summary, const QString& code, const QString& debit, const QString& credit)
    {
        Type(summary);
        Press(Qt::Key_Return);
        Type(code);
        Press(Qt::Key_Return);
        if (!debit.isEmpty())
            Type(debit);
        Press(Qt::Key_Return);
        if (!credit.isEmpty())
            Type(credit);
        Press(Qt::Key_Return);
    }

    // Starts typing in the grid's first summary cell.
    static void EnterGrid(TfrmBill_AccountForm* window)
    {
        QTest::mouseClick(window->normal_grid->SummaryCell(1), Qt::LeftButton, {}, QPoint(5, 5));
    }

    // The account's SelfID by its code.
    QString AccountOf(const QString& code)
    {
        return Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString();
    }

    // Logs the data module in as another operator with every right.
    void LogInAs(const QString& id, const QString& name)
    {
        Fixture.AddOperator(TServerFixture::kDbName, id, name, "pw", false, QString(500, '1'));
        ASSERT_TRUE(VerifyOperatorPassword(id, "pw"));
        Module->SetLoggedInOperator(id, name, false, QString(500, '1'));
    }

    // A cash withdrawal saved from a window of its own, the window closed; the new voucher's id.
    int SaveCashVoucher(double amount);

    TServerFixture Fixture;
    std::unique_ptr<TDataModule1> Module;
};
