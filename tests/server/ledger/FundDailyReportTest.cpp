// The daily fund report against a plain recomputation: on a seeded random book (openings, vouchers
// in every state over the year, red reversals), each account's figures up to the day before, the
// day's amounts and its numbers of lines, at three dates, equal a walk over the lines the test
// wrote; a parent carries its sub-accounts. Over the transport: the accounts of the condition
// dialog and the refusals of bad conditions.
#include "support/RandomBook.h"

#include "platform/DataPacket.h"
#include "server/ledger/FundDailyReport.h"
#include "server/ledger/LedgerError.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>

namespace {

qint64 Fen(const QVariant& amount)
{
    return std::llround(amount.toDouble() * 100);
}

struct TFigures {
    qint64 BeforeDebit = 0, BeforeCredit = 0, Debit = 0, Credit = 0, DebitLines = 0, CreditLines = 0;
    bool operator==(const TFigures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TFigures& f)
{
    return out << f.BeforeDebit << "/" << f.BeforeCredit << " " << f.Debit << "/" << f.Credit << " " << f.DebitLines
               << "/" << f.CreditLines;
}

class FundDailyReportTest : public ::testing::Test {
protected:
    void SetUp() override { Written = WriteRandomBook(Book, 20261230, 400, false); }

    // Every line written on a leaf whose code starts with the account's: the openings and the
    // lines before the day on the side of their net, the day's lines with their counts.
    TFigures Expected(const QString& code, const QString& date) const
    {
        TFigures f;
        qint64 opening = 0;
        for (auto it = Written.Opening.begin(); it != Written.Opening.end(); ++it)
            if (it.key().startsWith(code))
                opening += it.value();
        for (const TRandomVoucher& voucher : Written.Vouchers)
            for (const TBookLine& line : voucher.Lines) {
                if (!line.AccountCode.startsWith(code) || voucher.Date > date)
                    continue;
                const qint64 debit = voucher.Sign * std::llround(line.Debit * 100);
                const qint64 credit = voucher.Sign * std::llround(line.Credit * 100);
                if (voucher.Date < date) {
                    f.BeforeDebit += debit;
                    f.BeforeCredit += credit;
                    continue;
                }
                f.Debit += debit;
                f.Credit += credit;
                f.DebitLines += debit != 0;
                f.CreditLines += credit != 0;
            }
        (opening > 0 ? f.BeforeDebit : f.BeforeCredit) += std::abs(opening);
        return f;
    }

    TRandomBook Written;
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
};

TEST_F(FundDailyReportTest, EveryAccountsFiguresEqualARecomputationAtThreeDates)
{
    // A busy day, the first day of a period, and a period's end.
    const QString dates[] = {Written.Vouchers[7].Date, Book.DateOf(5, 1), QDate::fromString(Book.DateOf(9, 1), Qt::ISODate).addDays(-1).toString(Qt::ISODate)};
    for (const QString& date : dates) {
        SCOPED_TRACE(date.toStdString());
        TFundDailyCondition condition{"1012", "3001", 2, 3, date};
        const TDataPacket rows = FundDailyReport(Book.Ledger(TVoucherBook::kSupervisor), condition);
        QStringList codes;
        qint64 dayLines = 0;
        for (int r = 0; r < rows.Rows.size(); ++r) {
            const QString code = Field(rows, r, "CodeName").toString();
            codes << code;
            const TFigures shown{Fen(Field(rows, r, "BEFOREDEBIT")), Fen(Field(rows, r, "BEFORELEND")),
                                 Fen(Field(rows, r, "NOWDEBIT")),    Fen(Field(rows, r, "NOWLEND")),
                                 Field(rows, r, "DEBITVCH").toInt(), Field(rows, r, "LENDVCH").toInt()};
            EXPECT_EQ(shown, Expected(code, date)) << code.toStdString();
            if (Field(rows, r, "NodeSum").toInt() == 0)
                dayLines += shown.DebitLines + shown.CreditLines;
        }
        // The parent and its two leaves, the leaves with openings, in code order, within the levels.
        EXPECT_TRUE(codes.contains("1012") && codes.contains("101201") && codes.contains("101202")
                    && codes.contains("1122") && codes.contains("3001"));
        EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
        for (const QString& code : codes)
            EXPECT_LE(code.size(), 6) << code.toStdString();
        if (date == dates[0]) {
            EXPECT_GT(dayLines, 0);
        }
    }
}

TEST_F(FundDailyReportTest, TheLevelsAndTheCodeRangeChooseTheAccounts)
{
    const QString date = Book.DateOf(6, 15);
    TLedger& ledger = Book.Ledger(TVoucherBook::kSupervisor);
    const auto codes = [&](const char* start, const char* end, int first, int last) {
        const TDataPacket rows = FundDailyReport(ledger, {start, end, first, last, date});
        QStringList found;
        for (int r = 0; r < rows.Rows.size(); ++r)
            found << Field(rows, r, "CodeName").toString();
        return found.join(',');
    };
    // 1012 and its leaves 101201, 101202, ... of the chart.
    const QString all = codes("1012", "1012", 2, 3);
    EXPECT_TRUE(all.startsWith("1012,101201,101202,")) << all.toStdString();
    EXPECT_EQ(codes("1012", "1012", 2, 2), "1012");
    EXPECT_EQ(codes("1012", "1012", 3, 3), all.mid(5));
    EXPECT_EQ(codes("101202", "1012", 2, 3), all.mid(12));
    EXPECT_EQ(codes("1013", "1012", 2, 3), "");
    EXPECT_TRUE(codes("1001", "1002", 2, 2) == "1001,1002");

    const struct {
        const char* Why;
        TFundDailyCondition Condition;
    } refused[] = {
        {"a blank start code", {" ", "1012", 2, 3, date}},
        {"an end code of 11 characters", {"1012", "10120100001", 2, 3, date}},
        {"levels backwards", {"1012", "1012", 3, 2, date}},
        {"no date", {"1012", "1012", 2, 3, "2026-02-30"}},
        {"a date of another year", {"1012", "1012", 2, 3, QDate::fromString(Book.DateOf(1), Qt::ISODate).addDays(-1).toString(Qt::ISODate)}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Why);
        EXPECT_THROW(FundDailyReport(ledger, c.Condition), ELedgerError);
    }
}

TEST_F(FundDailyReportTest, TheServerListsTheCashAndBankAccountsAndAnswersTheReport)
{
    Fixture.Start();
    auto client = Fixture.LoggedInClient();
    const auto call = [&](const QVariantList& sent, TDataPacket& rows) {
        QVariantList args = sent;
        client->GetAppServer()->Call(5064, args);
        rows = DecodeDataPacket(client->GetAppServer()->AS_DataRequest("QueryProvider", QVariant()).toByteArray());
        return args[6].toInt();
    };
    TDataPacket rows;
    ASSERT_EQ(call({"A", "00000", "00000", "00000", 0, "00000", -1}, rows), 0);
    QStringList codes;
    for (int r = 0; r < rows.Rows.size(); ++r)
        codes << Field(rows, r, "CodeName").toString();
    EXPECT_EQ(codes.join(','), "1001,1002");
    EXPECT_EQ(Field(rows, 1, "SelfID").toString(), Book.AccountID("1002"));

    ASSERT_EQ(call({"D", "1001", "1002", 2, 5, Book.DateOf(3, 3), -1}, rows), 0);
    EXPECT_EQ(rows.Rows.size(), 2);
    EXPECT_LT(call({"D", "1001", "1002", 5, 2, Book.DateOf(3, 3), -1}, rows), 0);
    EXPECT_TRUE(rows.Rows.isEmpty());
    EXPECT_LT(call({"X", "1001", "1002", 2, 5, Book.DateOf(3, 3), -1}, rows), 0);
}

}  // namespace
