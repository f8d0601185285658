/*
 * Gives a wage sheet test one account set seen from two sides: a payroll engine for seeding and
 * queries for reading back, and the sheet window that a test edits and saves. SetUp stacks the
 * database, the ledger and the engine, and notes the start dates by which stored rows are looked
 * up. A test normally opens a window, finds a person's row, types into it, saves, and compares
 * what reached the table. A formula script, if one is wanted, goes into the temporary program
 * folder that SetUp announces.
 */
#pragma once
// The wage sheet on the server: the account set's payroll engine for seeding, a program folder
// for the formula script, and the sheet opened, typed and saved as a user does.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "payroll/LaborageEmployeeExtend.h"
#include "payroll/core/WageSheet.h"
#include "platform/Gbk.h"
#include "platform/calls/PayrollCalls.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/OpeningBalances.h"
#include "server/payroll/Payroll.h"
#include "server/storage/Database.h"
#include "shell/ClientSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class WageSheetTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        SetExeFileName(Folder.path() + "/QuillCW");
        Db = Fixture.OpenAccountSet();
        Books = std::make_unique<TLedger>(Db->Handle(), QStringLiteral("00000"));
        Payroll = std::make_unique<TPayroll>(*Books);
        // Periods count from 1 and Starts from 0, so period 2 is Starts[1]. Two periods are
        // loaded, so Stored and StoredCount take 1 or 2.
        for (int period = 1; period <= 2; ++period)
            Starts << Value("SELECT StartDate FROM AAAAAGH WHERE Period = ?", {period}).toString();
    }
    void TearDown() override
    {
        // The engine was built on the ledger and the ledger on the database handle, so they are
        // released in the reverse order.
        Payroll.reset();
        Books.reset();
        Db.reset();
        SetExeFileName(QString());
        SetupTest::TearDown();
    }

    std::unique_ptr<TfrmInputPay> Open(int mode, int period)
    {
        QString start, end;
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
        EXPECT_TRUE(GetPeriodDates(period, start, end));
        auto window = std::make_unique<TfrmInputPay>(172, mode);
        window->OpenWageSheet(period, start, end);
        return window;
    }
    static int RowOf(TfrmInputPay& window, const QString& name)
    {
        // Row 0 is the heading, and the bound is the sheet's own row count, inclusive. The first
        // match wins.
        for (int row = 1; row <= window.Sheet->RowCount(); ++row)
            if (window.MainGrid->Cells(3, row) == name)
                return row;
        return -1;
    }
    // Types into a cell as the grid's editor would and leaves it.
    static void Type(TfrmInputPay& window, int col, int row, const QString& text)
    {
        // The text goes in first, since the handler is told the position and not the new text.
        window.MainGrid->SetCells(col, row, text);
        window.MainGridAfterEdit(col, row);
    }
    QString Stored(int employee, int item, int period = 1)
    {
        // group_concat makes a duplicate visible: two rows of 5 read "5,5" instead of "5". No row
        // at all gives an empty string.
        return Value("SELECT group_concat(SumTo) FROM AAAAAIP WHERE ETypeRec = ? AND SalaryID = ? AND Date = ?",
                     {employee, item, Starts[period - 1]})
            .toString();
    }
    int StoredCount(int period = 1)
    {
        return Value("SELECT count(*) FROM AAAAAIP WHERE Date = ?", {Starts[period - 1]}).toInt();
    }
    void WriteScript(const QString& text)
    {
        // Opening a file for writing does not create its folder.
        QDir().mkpath(Folder.path() + "/Data");
        QFile file(Folder.path() + "/Data/CaleFormula.Dat");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ToGbk(text));
    }
    // Saves the month through the sheet, answering its success message.
    void Save(TfrmInputPay& window)
    {
        ScopedResponder modal;
        // Queued before the save, because the message is shown while SaveWageSheet is still
        // running.
        modal.AnswerSystemMessage(IDOK);
        ASSERT_TRUE(window.SaveWageSheet());
        EXPECT_EQ(modal.Shown().last().Text, "工资数据保存成功.");
    }

    QTemporaryDir Folder;
    std::unique_ptr<TDatabase> Db;
    std::unique_ptr<TLedger> Books;
    std::unique_ptr<TPayroll> Payroll;
    QStringList Starts;
};
