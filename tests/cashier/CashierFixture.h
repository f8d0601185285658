#pragma once
// The cashier windows against the in-process server: a standard account set with the voucher
// book's operators, the cashier books started in January and enabled, a data module logged in as
// the administrator, and the setup and cashier services installed. Lines are written through the
// cashier engine on the set's file, as the server writes them.
#include "cashier/Cashier.h"
#include "cashier/core/DailyAccountRows.h"
#include "controls/StringExGrid.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/CashierBooks.h"
#include "server/ledger/Ledger.h"
#include "server/schema/WriteGuards.h"
#include "setup/Setup.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModuleFixture.h"
#include "shell/Services.h"
#include "support/ModalResponder.h"
#include "support/VoucherBook.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <memory>

class CashierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        Book = std::make_unique<TVoucherBook>(Fixture);
        WriteSystemValue(Book->Db(), "RPOpenMonth", "1");
        WriteSystemValue(Book->Db(), "RPInitOver", "1");
        WriteSystemValue(Book->Db(), "period", "3");
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
        Module->LoginDate = QDate::fromString(Book->DateOf(3, 15), Qt::ISODate);
        ASSERT_TRUE(LoadSystemAccountIDs());
        SetConfigSwitches({});
        SavedServices = Services();
        RegisterSetupServices();
        RegisterCashierServices();
        Cash = Book->AccountID("1001");
        Bank = Book->AccountID("1002");
    }

    void TearDown() override
    {
        CloseWindows<TfrmDailyAccount>();
        Services() = SavedServices;
        DataModule1 = nullptr;
        Module.reset();
        Book.reset();
    }

    // The first open window of the class (the one an entry function opened), or null.
    template <class TWindow>
    static TWindow* OpenWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TWindow*>(widget))
                return window;
        return nullptr;
    }
    // Frees the open windows of the class before the data module they use goes.
    template <class TWindow>
    static void CloseWindows()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<TWindow*>(widget))
                windows << widget;
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
    }

    TCashierBooks Books() { return TCashierBooks(Book->Ledger(TServerFixture::kAdminId)); }
    qint64 AddLine(int kind, const QString& date, double debit, double credit, const QString& summary = "摘要",
                   qint64 billId = 0)
    {
        TCashierLine line;
        line.Kind = kind;
        line.AccountID = kind == 0 ? Cash : Bank;
        line.Date = date;
        line.Period = Book->Ledger(TServerFixture::kAdminId).PeriodOfDate(date);
        line.SerialNo = Books().NextSerial(kind, false, date);
        line.Debit = debit;
        line.Credit = credit;
        line.Summary = summary;
        line.BillID = billId;
        return Books().SaveLine(line);
    }
    void Reconcile(qint64 bankLine)
    {
        const TLedgerWriting writing(Book->Db());
        TStatement update(Book->Db(), "UPDATE AAAAAHU SET IsCheck = 1, IsAutoCheck = '手' WHERE BankDailyAcntID = ?");
        update.Bind(bankLine).Run();
    }

    // The conditions of the journal of the account over period 3.
    TDailyQueryCond Conditions(int kind)
    {
        TDailyQueryCond c;
        c.SubjectID = kind == 0 ? Cash : Bank;
        c.SubjectCode = kind == 0 ? "1001" : "1002";
        c.SubjectName = kind == 0 ? "\"库存现金\"" : "\"银行存款\"";
        c.StartDate = c.RangeStart = Book->DateOf(3, 1);
        c.EndDate = c.RangeEnd = Book->DateOf(3, 31);
        c.InState = 2;
        c.Direction = 2;
        return c;
    }

    // The grid's row as its texts.
    static QStringList RowTexts(TStringExGrid& grid, int row)
    {
        QStringList texts;
        for (int c = 0; c < grid.ColCount(); ++c)
            texts << grid.Cells(c, row);
        return texts;
    }

    TServerFixture Fixture;
    std::unique_ptr<TVoucherBook> Book;
    std::unique_ptr<TDataModule1> Module;
    TServices SavedServices;
    QString Cash, Bank;
};
