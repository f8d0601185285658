#pragma once
// A small book for the cashier engine's tests: the ledger's test book with its cash and bank
// accounts, two employees (one of them a class), a settlement method, the cashier books
// started in March with openings, and helpers that write lines through the engine.

#include "LedgerBook.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/CashierBooks.h"
#include "server/schema/WriteGuards.h"

class CashierBook : public LedgerBook {
protected:
    static constexpr int kCash = CashierCalls::kCashJournal;
    static constexpr int kBank = CashierCalls::kBankJournal;
    static constexpr int kStatement = CashierCalls::kBankStatement;

    void SetUp() override
    {
        LedgerBook::SetUp();
        db->Exec("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex) VALUES"
                 " ('00001', '00000', 'E1', '张三', 0, 1), ('00002', '00000', 'E2', '销售部', 1, 1)");
        db->Exec("INSERT INTO AAAAAIK (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex) VALUES"
                 " ('00001', '00000', '03', '转账支票', 0, 1)");
        cash = AccountId("1001");
        bank = AccountId("1002");
        WriteSystemValue(*db, "RPOpenMonth", "3");
        Books().SetOpening(kCash, cash, 1000);
        Books().SetOpening(kBank, bank, 5000);
        Books().SetOpening(kStatement, bank, 4800);
    }

    TCashierBooks Books(const QString& operatorId = kMaker) { return TCashierBooks(Ledger(operatorId)); }

    TCashierLine Line(int kind, const QString& date, double debit, double credit, int serial = -1)
    {
        TCashierLine line;
        line.Kind = kind;
        line.Date = date;
        line.Period = Ledger().PeriodOfDate(date);
        line.AccountID = kind == kCash ? cash : bank;
        line.SerialNo = serial >= 0 ? serial : Books().NextSerial(kind, false, date);
        line.Debit = debit;
        line.Credit = credit;
        line.Summary = QStringLiteral("摘要");
        return line;
    }
    qint64 Add(int kind, const QString& date, double debit, double credit, int serial = -1)
    {
        return Books().SaveLine(Line(kind, date, debit, credit, serial));
    }
    // What the reconciliation will do: mark a bank line reconciled.
    void Reconcile(int kind, qint64 id)
    {
        const TLedgerWriting writing(*db);
        db->Exec(std::string("UPDATE ") + (kind == kBank ? "AAAAAHU SET IsCheck = 1, IsAutoCheck = '手' WHERE BankDailyAcntID = "
                                                         : "AAAAAHT SET IsCheck = 1, IsAutoCheck = '手' WHERE BankCheckBillID = ")
                 + std::to_string(id));
    }
    int LineCount(const char* table) const { return std::stoi(Scalar(std::string("SELECT count(*) FROM ") + table)); }
    int AllLines() const { return LineCount("AAAAAHX") + LineCount("AAAAAHU") + LineCount("AAAAAHT"); }

    QString cash, bank;
};
