// The business-subjects check on a small book of the enterprise standard chart (which has the
// reserve and the loss accounts): opening cards agreeing with the openings, an addition, a
// period's depreciation recorded through the line writer and a decrease, every voucher posted.
// Each item's row must show the cards' total equal to the ledger balance, both recomputed here
// from the cards and from the voucher lines the test wrote.
#include "FixedAssetBook.h"

#include "server/ledger/OpeningBalances.h"

#include <map>

namespace {

class FixedAssetSubjectsOracle : public FixedAssetBook {
protected:
    const char* ChartName() const override { return "企业会计准则"; }

    TAssetCard OracleCard(const char* code, double cost, double depreciation, int department)
    {
        TAssetCard card = Card(QString::fromLatin1(code), cost, depreciation);
        card.DepartmentID = department;
        card.Depatypeid = AccountId("6602");
        card.Pvalue = card.Pvalrate = 0;
        return card;
    }
    void PostCode(int code)
    {
        const qint64 voucher = Assets().VoucherOfCode(code, kFixedAssetModeNo);
        ASSERT_NE(voucher, 0);
        Ledger(kAuditor).ChangeState(TReviewAction::Audit, voucher);
        Ledger(kAuditor).ChangeState(TReviewAction::Post, voucher);
    }
    void WriteOpening(const char* code, double opening)
    {
        TUnitOfWork unit(*db, "an opening balance");
        WriteAccountOpening(*db, AccountId(code), TOpeningEntry{0, 0, opening});
        unit.Commit();
    }

    // The ledger balance of an account from the openings and the posted voucher lines, debit
    // minus credit.
    double LedgerFromLines(const char* code, double openingDebit) const
    {
        double balance = openingDebit;
        for (const QString& line : VoucherLines()) {
            const QStringList parts = line.split(u' ');
            if (parts[0] == QLatin1String(code))
                balance += parts[1].toDouble() - parts[2].toDouble();
        }
        return balance;
    }
};

TEST_F(FixedAssetSubjectsOracle, TheCardsTotalsEqualTheLedgerBalancesOfTheirAccounts)
{
    // Opening cards and the openings that agree with them.
    struct TCardFigures {
        double cost, depreciation;
        bool out = false;
    };
    std::map<int, TCardFigures> cards;
    for (const auto& [code, cost, depreciation, department] :
         {std::tuple{"A1", 12000.0, 2000.0, 2}, std::tuple{"A2", 3000.0, 450.5, 1}}) {
        TAssetCard card = OracleCard(code, cost, depreciation, department);
        card.Opening = true;
        cards[Assets().SaveCard(card)] = {cost, depreciation};
    }
    WriteOpening("1601", 15000);
    WriteOpening("1602", 2450.5);
    WriteOpening("4001", 12549.5);
    {
        TUnitOfWork unit(*db, "opening the books");
        ASSERT_EQ(OpenBooks(*db), OpeningStatus::Done);
        unit.Commit();
    }
    SetCurrentPeriod(1);

    // An addition with its voucher.
    TAssetCard added = OracleCard("A3", 5000, 0, 2);
    added.Date = QStringLiteral("2026-01-20");
    const int addedId = Add(added);
    PostCode(added.AcountCode);
    cards[addedId] = {5000, 0};

    // The period's depreciation of the opening cards, through the line writer.
    const std::map<int, double> amounts = {{cards.begin()->first, 158.33}, {std::next(cards.begin())->first, 42.57}};
    for (const auto& [asset, amount] : amounts) {
        Assets().WriteDepreciationLine({kMaker, 1, asset, amount, 1, 1});
        cards[asset].depreciation += amount;
    }
    PostCode(Assets().MakeDepreciationVoucher(QStringLiteral("2026-01-31"), 1, kMaker));

    // A decrease: the card goes out at its net value.
    const int sale = Assets().AddItem(u'A', {QStringLiteral("出售"), 1, {}});
    const int out = std::next(cards.begin())->first;
    const int code = Assets().MakeDecreaseVoucher(out, QStringLiteral("2026-01-31"), kMaker);
    Assets().SaveDecrease({0, out, QStringLiteral("2026-01-31"), sale, QStringLiteral("出售"), 1, code});
    PostCode(code);
    cards[out].out = true;

    // The cards' totals, recomputed from what the test wrote.
    double cost = 0, depreciation = 0, outNet = 0;
    for (const auto& [id, figures] : cards) {
        (figures.out ? outNet : cost) += figures.out ? figures.cost - figures.depreciation : figures.cost;
        if (!figures.out)
            depreciation += figures.depreciation;
    }
    const std::map<QString, std::pair<double, double>> expected = {
        {"00001", {cost, LedgerFromLines("1601", 15000)}},
        {"00002", {depreciation, -LedgerFromLines("1602", -2450.5)}},
        {"00003", {0, -LedgerFromLines("1603", 0)}},
        {"00004", {0, LedgerFromLines("6701", 0)}},
        {"00005", {outNet, LedgerFromLines("1606", 0)}},
    };
    EXPECT_DOUBLE_EQ(cost, 17000);
    EXPECT_DOUBLE_EQ(depreciation, 2158.33);
    EXPECT_DOUBLE_EQ(outNet, 3000 - 450.5 - 42.57);

    // The check as the dialog reads it: a credit account's balance negated, compared as texts.
    const TDataPacket rows = Assets().BusinessSubjectChecks();
    const auto field = [&](int row, const char* name) {
        for (int f = 0; f < rows.Fields.size(); ++f)
            if (rows.Fields[f].Name == QLatin1String(name))
                return rows.Rows[row][f];
        return QVariant();
    };
    ASSERT_EQ(rows.Rows.size(), 5);
    for (int r = 0; r < rows.Rows.size(); ++r) {
        const QString item = field(r, "ProjectID").toString();
        SCOPED_TRACE(item.toStdString());
        const auto& [cards, ledger] = expected.at(item);
        const double balance = field(r, "SumTo").toDouble() * (field(r, "direction").toString() == "l" ? -1 : 1);
        const auto text = [](double value) { return QString::number(value + 0.0, 'g', 15); };
        EXPECT_EQ(field(r, "total1").toString(), text(std::round(cards * 100) / 100));
        EXPECT_EQ(text(balance), text(std::round(ledger * 100) / 100));
        EXPECT_EQ(field(r, "total1").toString(), text(balance));
    }
}

}  // namespace
