#pragma once
// The books against the in-process server: a standard account set with a few operators and a
// voucher book written through the ledger, a data module logged in as the administrator, and the
// setup and book services installed. The login date lies in the book's year.
#include "books/AccountBookGraphCompareFrame.h"
#include "books/Books.h"
#include "controls/StringExGrid.h"
#include "setup/Setup.h"
#include "shell/DataModuleFixture.h"
#include "shell/Services.h"
#include "shell/SystemValues.h"
#include "support/ModalResponder.h"
#include "support/VoucherBook.h"

#include <QApplication>
#include <QDate>
#include <memory>

class BooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        Book = std::make_unique<TVoucherBook>(Fixture);
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
        Module->LoginDate = QDate::fromString(Book->DateOf(3, 15), Qt::ISODate);
        ASSERT_TRUE(LoadSystemAccountIDs());
        SetConfigSwitches({});
        SavedServices = Services();
        RegisterSetupServices();
        RegisterBookServices();
    }

    void TearDown() override
    {
        while (QWidget* window = OpenedWindow<TFrmDetailCount>())
            delete window;
        while (QWidget* window = OpenedWindow<TAccountLedgerForm>())
            delete window;
        while (QWidget* window = OpenedWindow<TFrmEveryDayCash>())
            delete window;
        while (QWidget* window = OpenedWindow<TBalanceTableForm>())
            delete window;
        while (QWidget* window = OpenedWindow<TfrmSubjectGather>())
            delete window;
        while (QWidget* window = OpenedWindow<TDrawBarCWForm>())
            delete window;
        Services() = SavedServices;
        DataModule1 = nullptr;
        Module.reset();
        Book.reset();
    }

    template <class T>
    static T* OpenedWindow()
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* window = qobject_cast<T*>(widget))
                return window;
        return nullptr;
    }

    // After the vouchers are written: a current period closes the ones before it.
    void SetCurrentPeriod(int period)
    {
        Fixture.OpenAccountSet()->Exec(
            QStringLiteral("UPDATE AAAAAHJ SET SysValue = '%1' WHERE SysName = 'period'").arg(period));
    }

    // The condition of one account as a drill-down caller fills it.
    TEveryRecord AccountCondition(const QString& code, int startPeriod, int endPeriod, bool withUnposted)
    {
        TEveryRecord condition;
        condition.SAtypeId = Book->AccountID(code);
        condition.code = code;
        condition.LongName = code;
        condition.direction = "d";
        condition.StartPeriod = startPeriod;
        condition.EndPeriod = endPeriod;
        condition.Accounte = withUnposted ? 1 : 0;
        return condition;
    }

    // A grid's rows as texts of the named columns joined by "/".
    static QStringList Rows(TStringExGrid* grid, const QStringList& names)
    {
        QStringList rows;
        for (int row = 1; row < grid->RowCount(); ++row) {
            QStringList cells;
            for (const QString& name : names)
                cells << grid->CellsPos(grid->FindColByName(name), row);
            rows << cells.join("/");
        }
        return rows;
    }

    TServerFixture Fixture;
    std::unique_ptr<TVoucherBook> Book;
    std::unique_ptr<TDataModule1> Module;
    TServices SavedServices;
};
