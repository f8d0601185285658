#pragma once
// A small book for the ledger's tests: a new account set of 2026 on the small-enterprise chart in
// a temporary file, its administrator and three operators (a maker, an auditor who is also the
// cashier, and one without rights), and helpers that save, audit and post vouchers through the
// ledger as the client's calls would. Every test ends with the balance proof.

#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/Schema.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"
#include "../TestDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>

// One line as a test writes it: an account code of the chart and its amounts.
struct TLedgerLine {
    QString Code;
    double Debit = 0;
    double Credit = 0;
    QString Client{};  // the business unit of a receivables line
    QString Comment = QStringLiteral("摘要");
};

class LedgerBook : public ::testing::Test {
protected:
    static inline const QString kAdmin = QStringLiteral("00000");
    static inline const QString kMaker = QStringLiteral("00001");
    static inline const QString kAuditor = QStringLiteral("00002");
    static inline const QString kNobody = QStringLiteral("00003");

    void SetUp() override
    {
        db = std::make_unique<TestDb>(folder.filePath("book.db"));
        db->Exec("PRAGMA synchronous = OFF");  // a test book needs no durable commits
        PrepareAccountSetConnection(*db);
        NewAccountSetOptions options;
        options.year = 2026;
        {
            TUnitOfWork unit(*db, "create the test book");
            InitializeAccountSet(*db, options, LoadChart(DefaultResourceDir(), ChartName()));
            AddOperator(kMaker, QString(500, QLatin1Char('1')));
            AddOperator(kAuditor, QString(500, QLatin1Char('1')));
            AddOperator(kNobody, QString());
            unit.Commit();
        }
    }

    // The chart of the book; a test that needs other accounts names another.
    virtual const char* ChartName() const { return "小企业会计准则"; }

    void TearDown() override
    {
        ledgers.clear();
        const QStringList differences = TLedger(*db, kAdmin).CheckBalances();
        EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
    }

    void AddOperator(const QString& id, const QString& rights)
    {
        TStatement insert(*db, "INSERT INTO AAAAAHA (PersonID, ShortName, CodeName, LongName, IsManager,"
                               " [Limit], Password) VALUES (?, ?, ?, ?, 0, ?, '')");
        insert.Bind(id).Bind(id).Bind(id).Bind(id).Bind(rights);
        insert.Run();
    }

    // The ledger of an operator, opened once per test.
    TLedger& Ledger(const QString& operatorId = kMaker)
    {
        auto& ledger = ledgers[operatorId];
        if (!ledger)
            ledger = std::make_unique<TLedger>(*db, operatorId);
        return *ledger;
    }

    QString AccountId(const QString& code) const
    {
        TStatement select(*db, "SELECT SelfID FROM AAAAAGE WHERE CodeName = ?");
        select.Bind(code);
        return select.Step() ? select.Text(0) : code;
    }

    static TVoucherHeaderInput Header(const QString& date, int number = 0)
    {
        TVoucherHeaderInput header;
        header.Date = date;
        header.VoucherTypeID = 1;
        header.Number = number;
        header.Summary = QStringLiteral("测试凭证");
        return header;
    }

    TVoucherLineInput Line(qint64 billId, const TLedgerLine& line) const
    {
        TVoucherLineInput input;
        input.BillID = billId;
        input.AccountID = AccountId(line.Code);
        input.Debit = line.Debit;
        input.Credit = line.Credit;
        input.ClientID = line.Client;
        input.Comment = line.Comment;
        return input;
    }

    // Header and lines written, not committed.
    qint64 Write(TLedger& ledger, const TVoucherHeaderInput& header, const QList<TLedgerLine>& lines)
    {
        const qint64 id = ledger.AddVoucherHeader(header);
        for (const TLedgerLine& line : lines)
            ledger.AddVoucherLine(Line(id, line));
        return id;
    }

    qint64 Save(const QString& date, const QList<TLedgerLine>& lines, TLedger* ledger = nullptr)
    {
        TLedger& maker = ledger ? *ledger : Ledger();
        const qint64 id = Write(maker, Header(date), lines);
        maker.CommitVoucher(id);
        return id;
    }

    // Cash paid into the bank: a voucher that moves cash.
    qint64 SaveCash(const QString& date, double amount)
    {
        return Save(date, {{"1002", amount, 0}, {"1001", 0, amount}});
    }
    // Office costs paid by a receivable: no cash or bank line.
    qint64 SaveTransfer(const QString& date, double amount)
    {
        return Save(date, {{"560202", amount, 0}, {"1122", 0, amount, "00001"}});
    }

    qint64 SavePosted(const QString& date, double amount)
    {
        const qint64 id = SaveTransfer(date, amount);
        Ledger(kAuditor).ChangeState(TReviewAction::Audit, id);
        Ledger(kAuditor).ChangeState(TReviewAction::Post, id);
        return id;
    }

    std::string Scalar(const std::string& sql) const { return db->Scalar(sql); }
    std::string HeaderField(qint64 id, const char* column) const
    {
        return db->Scalar(std::string("SELECT ") + column + " FROM AAAAAHR WHERE BillID = "
                          + std::to_string(id));
    }
    void SetCurrentPeriod(int period) { WriteSystemValue(*db, "period", QString::number(period)); }

    // The code of the ledger's refusal, 0 when the action goes through.
    static int CodeOf(const std::function<void()>& action, QString* text = nullptr)
    {
        try {
            action();
        } catch (const ELedgerError& refusal) {
            if (text)
                *text = refusal.Text;
            return refusal.Code;
        }
        return 0;
    }

    QTemporaryDir folder;
    std::unique_ptr<TestDb> db;
    std::map<QString, std::unique_ptr<TLedger>> ledgers;
};
