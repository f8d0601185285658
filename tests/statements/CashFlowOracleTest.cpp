// The cash-flow statement of the demo set against what the preparation window allotted: every
// cash voucher of February allotted through the vouchers' allocation dialog (and one locked),
// February's statement equals a plain sum of the posted allocation rows; with January's allotted
// too, the year's net increase of cash equals the change of cash and bank money on February's
// balance sheet.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"

#include "controls/StringExGrid.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/Money.h"
#include "server/statements/StandardStatements.h"
#include "setup/Setup.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/Services.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "statements/BalanceSheetReport.h"
#include "statements/DlgAutoRepData.h"
#include "statements/MoneyStreamFilter.h"
#include "statements/MoneyStreamReady.h"
#include "statements/core/ReportCalculation.h"
#include "vouchers/MoneyStreamMoneyAssign.h"
#include "vouchers/Vouchers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <map>

namespace {

const QString kDemo = QStringLiteral("DEMO");
// AllotMonth picks from these lists with n % 4 and n % 5; the divisors must follow when an item is
// added or removed.
const QString kInflowItems[] = {"0101", "0102", "0301", "0304"};
const QString kOutflowItems[] = {"0103", "0104", "0105", "0106", "0202"};

// Runs the real windows against a server holding the demo set and compares them with direct
// queries. Amounts are compared as whole fen, so binary fractions cannot blur a result.
class CashFlowOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings must be in place before Start, which creates the demo set from them; the
        // port is known only afterwards.
        Fixture.Settings().CreateDemoOnFirstStart = true;
        Fixture.Settings().AdminPassword = QString();
        Fixture.Start();
        Module = std::make_unique<TDataModule1>();
        DataModule1 = Module.get();
        Module->ComConnect->Port = Fixture.Port();
        Module->CurrentDatabase = kDemo;
        ASSERT_TRUE(Module->ReconnectServer());
        ASSERT_TRUE(VerifyOperatorPassword("00000", QString()));
        Module->SetLoggedInOperator("00000", "系统管理员", false, QString(500, '1'));
        // The year is read from the demo set's first period, so the test does not depend on the
        // year it runs in.
        Year = QDate::fromString(Value("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString(), Qt::ISODate).year();
        Module->LoginDate = QDate(Year, 2, 28);
        ASSERT_TRUE(LoadSystemAccountIDs());
        SetConfigSwitches({});
        // Kept before the two registrations below change the shared services, so that TearDown can
        // restore them for other tests.
        Saved = Services();
        RegisterSetupServices();
        RegisterVoucherServices();
    }
    void TearDown() override
    {
        Services() = Saved;
        // The global pointer is cleared before the module it points to is destroyed.
        DataModule1 = nullptr;
        Module.reset();
    }

    QVariant Value(const QString& sql, const QVariantList& binds = {})
    {
        // Opens the account set for each query, apart from the connection the windows use, so the
        // result is what the server has stored.
        return Fixture.OpenAccountSet(kDemo)->Scalar(sql, binds);
    }
    QList<QVariantList> Sql(const QString& sql, const QVariantList& binds = {})
    {
        return Fixture.OpenAccountSet(kDemo)->Query(sql, binds);
    }

    // Allots every voucher the window lists for the month, each to one item by the sign of its net
    // cash amount; the rows typed come back per voucher as (item code, in fen, out fen).
    std::map<qint64, std::tuple<QString, TFen, TFen>> AllotMonth(TMoneyStreamReady& window, int month)
    {
        {
            // The block ends this responder before the loop sets up its own for the allocation
            // dialogs.
            ScopedResponder modal;
            modal.OnDialogOf<TMoneyStreamFilter>([&](TMoneyStreamFilter& d) {
                d.uYear->setValue(Year);
                // The month lists count from 0, so February is index 1; the same index in both
                // limits the list to one month.
                d.cobMonth1->setCurrentIndex(month - 1);
                d.cobMonth2->setCurrentIndex(month - 1);
                // Unchecked, the window lists the vouchers still to be allotted; the test checks
                // the box later to find the allotted ones.
                d.cbCash->setChecked(false);
                d.btnOK->click();
            });
            window.tbQueryClick();
        }
        std::map<qint64, std::tuple<QString, TFen, TFen>> typed;
        int n = 0;
        // An allotted voucher leaves the list and the next one moves up, so the first row is taken
        // until it is empty.
        while (!window.MainGrid->Cells(3, 1).isEmpty()) {
            window.MainGrid->FocusCell(1, 1, true);
            const qint64 bill = window.MainGrid->LinkGrid()->Cells(0, 1).toLongLong();
            // A voucher that came back would keep the loop running for ever, so it is reported and
            // the loop ends.
            if (typed.count(bill)) {
                ADD_FAILURE() << "voucher " << bill << " is listed again after its allocation";
                break;
            }
            const TFen net = RoundedFen(window.VoucherCashNet(int(bill)));
            // n counts inflows and outflows together, which spreads the vouchers over the items:
            // with n = 5 an inflow goes to "0102" and an outflow to "0103".
            const QString item = net >= 0 ? kInflowItems[n % 4] : kOutflowItems[n % 5];
            ++n;
            // A net of 0 is kept as 0 and 0. Nothing is typed for it in the dialog, and the test
            // then expects no stored rows.
            typed[bill] = {item, net >= 0 ? net : 0, net < 0 ? -net : 0};
            ScopedResponder modal;
            modal.OnDialogOf<TMoneySAllot>([&](TMoneySAllot& d) {
                EXPECT_EQ(RoundedFen(d.CashNet), net);
                for (int row = 1; row < d.MainGrid->RowCount(); ++row)
                    if (d.MainGrid->Cells(1, row) == item && net != 0)
                        d.MainGrid->SetCells(net > 0 ? 3 : 4, row, RoundByKind(3, FenToAmount(net > 0 ? net : -net)));
                d.bbSave->click();
            });
            window.tbPriceClick();
            // Only the allocation dialog may have appeared; a question about a difference would be
            // a second entry.
            EXPECT_EQ(modal.Shown().size(), 1) << "balanced: no question";
        }
        return typed;
    }

    // Per item code, the posted allocation rows of the date range (empty: the year) in fen.
    std::map<QString, std::pair<TFen, TFen>> PostedAllocations(const QString& start, const QString& end)
    {
        std::map<QString, std::pair<TFen, TFen>> sums;
        // The start date is bound twice, once for the test that switches the date filter off and
        // once as its lower limit. The condition on AccountE keeps unposted vouchers out.
        for (const QVariantList& row :
             Sql("SELECT i.CodeName, c.Inflow, c.Outflow FROM CashFlowAllocation c JOIN AAAAAHR h ON h.BillID = c.BillID"
                 " JOIN AAAAAGJ i ON i.id = c.ItemID WHERE trim(h.AccountE) <> '' AND (? = '' OR h.Date BETWEEN ? AND ?)",
                 {start, start, end})) {
            // Each row is rounded to fen before it is added, so the sums are exact.
            sums[row[0].toString()].first += RoundedFen(row[1].toDouble());
            sums[row[0].toString()].second += RoundedFen(row[2].toDouble());
        }
        return sums;
    }

    // Every row of the standard cash-flow statement that reads one item, with the value its
    // formula gives from the sums; and the net increase, all inflows less all outflows.
    static std::map<QString, TFen> ExpectedStatement(const std::map<QString, std::pair<TFen, TFen>>& sums, TFen& net)
    {
        // The \1 demands the same item in both halves of the formula. Totals and rows reading
        // several items do not match and are skipped.
        static const QRegularExpression oneItem(QStringLiteral("^=XJLL\\((\\w+),(流入|流出)\\)-XJLL\\(\\1,(流入|流出)\\)$"));
        const TStandardStatements statements = LoadStandardStatements(DefaultResourceDir(), "小企业会计准则");
        std::map<QString, TFen> rows;
        net = 0;
        for (const QStringList& cells : statements.Rows.value(ReportTag::CashFlowStatement)) {
            const QRegularExpressionMatch match = oneItem.match(cells.value(2));
            if (!match.hasMatch())
                continue;
            // An item nothing was allotted to counts as 0, so its row is still expected and
            // checked.
            const auto found = sums.find(match.captured(1));
            const TFen in = found == sums.end() ? 0 : found->second.first;
            const TFen out = found == sums.end() ? 0 : found->second.second;
            // An outflow row shows money going out as positive: with 100 fen in and 500 out it
            // expects 400, while the net falls by 400.
            rows[cells[0]] = match.captured(2) == QStringLiteral("流入") ? in - out : out - in;
            net += in - out;
        }
        return rows;
    }

    // Searches below the heading and gives -1 when the caption is missing, which the callers catch
    // by asking for a row above 0.
    static int RowOf(const TStringExGrid& grid, int col, const QString& caption)
    {
        for (int row = 1; row < grid.RowCount(); ++row)
            if (grid.Cells(col, row) == caption)
                return row;
        return -1;
    }

    // Returns nothing because ASSERT macros need a void function; a failed one leaves this
    // function only, and the calling test goes on.
    void ExpectStatement(TfrmZcfz& report, const std::map<QString, std::pair<TFen, TFen>>& sums)
    {
        TFen net = 0;
        const std::map<QString, TFen> rows = ExpectedStatement(sums, net);
        // Without this, a pattern that no longer fits the formulas would leave nothing to compare,
        // and the loop would pass.
        ASSERT_FALSE(rows.empty());
        for (const auto& [caption, fen] : rows) {
            SCOPED_TRACE(caption.toStdString());
            const int row = RowOf(*report.MainGrid, 1, caption);
            ASSERT_GT(row, 0);
            // A blank cell reads as 0, so a row without movement may be empty. A thousands
            // separator would end the number early and show up as a difference.
            EXPECT_EQ(RoundedFen(StrToFloatSafe(3, report.MainGrid->Cells(3, row))), fen);
        }
        const int total = RowOf(*report.MainGrid, 1, "现金及现金等价物净增加额");
        ASSERT_GT(total, 0);
        EXPECT_EQ(RoundedFen(StrToFloatSafe(3, report.MainGrid->Cells(3, total))), net);
    }

    // Declared before Module and so destroyed after it: the server outlives the client connected
    // to it.
    TServerFixture Fixture;
    std::unique_ptr<TDataModule1> Module;
    TServices Saved;
    int Year = 0;
};

TEST_F(CashFlowOracle, TheStatementsShowWhatThePreparationAllotted)
{
    TMoneyStreamReady window(nullptr, false);
    window.show();
    const auto february = AllotMonth(window, 2);
    // Keeps the comparison from passing on an empty or nearly empty list.
    ASSERT_GT(february.size(), 5u);
    for (const auto& [bill, row] : february) {
        const auto& [item, in, out] = row;
        QList<QVariantList> expected;
        if (in != 0 || out != 0)
            expected.append({item, FenToAmount(in), FenToAmount(out)});
        EXPECT_EQ(Sql("SELECT i.CodeName, c.Inflow, c.Outflow FROM CashFlowAllocation c JOIN AAAAAGJ i ON i.id = c.ItemID"
                      " WHERE c.BillID = ?", {bill}),
                  expected) << bill;
        // Done is expected even for a voucher with a net of 0, which has no allocation rows.
        EXPECT_EQ(Value("SELECT Done FROM CashFlowDone WHERE BillID = ?", {bill}).toInt(), 1) << bill;
    }

    // One locked: allocation is closed to it until it is unlocked.
    {
        ScopedResponder modal;
        modal.OnDialogOf<TMoneyStreamFilter>([&](TMoneyStreamFilter& d) {
            d.uYear->setValue(Year);
            d.cobMonth1->setCurrentIndex(1);
            d.cobMonth2->setCurrentIndex(1);
            d.cbCash->setChecked(true);
            d.btnOK->click();
        });
        window.tbQueryClick();
    }
    window.MainGrid->FocusCell(1, 1, true);
    // This action locks the voucher in the focused row. Its allocation stays stored and still
    // counts in the statements below.
    window.tbEdit->trigger();
    // The linked grid carries the voucher's id in column 0 of the same row.
    const qint64 locked = window.MainGrid->LinkGrid()->Cells(0, 1).toLongLong();
    EXPECT_EQ(Value("SELECT CashFlowLock FROM AAAAAHR WHERE BillID = ?", {locked}).toInt(), 1);
    EXPECT_FALSE(window.tbPrice->isEnabled());

    const QString start = QDate(Year, 2, 1).toString(Qt::ISODate), end = QDate(Year, 2, 28).toString(Qt::ISODate);
    {
        TfrmZcfz report(215, ReportTag::CashFlowStatement);
        ASSERT_TRUE(report.OpenReportWindow());
        ExpectStatement(report, PostedAllocations(start, end));
    }

    // January too; then the year's net increase is the change of the cash and bank money.
    const auto january = AllotMonth(window, 1);
    // Counts posted vouchers up to the end of February that touch an account marked
    // CheckMoneySpare and are not done. One left over would be missing from the statement but
    // present in the balance sheet.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR h WHERE h.Draft = 2 AND trim(h.AccountE) <> '' AND h.Date <= ?"
                    " AND EXISTS (SELECT 1 FROM AAAAAHO l JOIN AAAAAGE a ON a.SelfID = l.AccountID"
                    " WHERE l.BillID = h.BillID AND a.CheckMoneySpare = 1)"
                    " AND NOT EXISTS (SELECT 1 FROM CashFlowDone d WHERE d.BillID = h.BillID AND d.Done = 1)", {end})
                  .toInt(),
              0) << "every posted cash voucher of both months is done";
    TFen yearNet = 0;
    {
        TfrmZcfz report(215, ReportTag::CashFlowStatement);
        ASSERT_TRUE(report.OpenReportWindow());
        ScopedResponder modal;
        // The report opens for the month; the refresh asks for the period again, and here the year
        // is chosen.
        modal.OnDialogOf<TDlgAutoRepData>([](TDlgAutoRepData& d) {
            d.rbYear->setChecked(true);
            d.btnOK->click();
        });
        report.tbRefreshClick();
        const auto sums = PostedAllocations(QString(), QString());
        ExpectStatement(report, sums);
        // Called once more only for the net increase, which ExpectStatement does not hand back.
        ExpectedStatement(sums, yearNet);
    }
    TfrmZcfz sheet(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(sheet.OpenReportWindow());
    const int money = RowOf(*sheet.MainGrid, 1, "货币资金");
    ASSERT_GT(money, 0);
    // Column 4 less column 3 is the change since the start of the year: 1000.00 against 800.00
    // would be 20000 fen.
    const TFen change = RoundedFen(StrToFloatSafe(3, sheet.MainGrid->Cells(4, money)))
                        - RoundedFen(StrToFloatSafe(3, sheet.MainGrid->Cells(3, money)));
    // Rules out that the last comparison holds merely because both sides are 0.
    EXPECT_NE(change, 0);
    EXPECT_EQ(yearNet, change);
}

}  // namespace
