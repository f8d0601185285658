#pragma once
// The account set of the card family's tests: the standard set on the enterprise chart (which
// has the reserve and loss accounts), a department, one category, add mode and use state, and
// cards written through the asset engine as the addition card and the depreciation run write
// them.
#include "setup/SetupFixture.h"
#include "support/LatheCard.h"
#include "support/ModalResponder.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/ledger/FixedAssets.h"
#include "server/ledger/Ledger.h"
#include "server/schema/Schema.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/UnitOfWork.h"

class FixCardBook : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        {
            auto set = Fixture.OpenAccountSet();
            TUnitOfWork unit(set->Handle(), "the enterprise chart");
            ReplaceChart(set->Handle(), LoadChart(DefaultResourceDir(), "企业会计准则"));
            unit.Commit();
        }
        ASSERT_TRUE(LoadSystemAccountIDs());
        Sql("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES"
            " ('00001', '00000', '01', '车间', 1, 0), ('00002', '00000', '02', '办公室', 1, 2)");
        Start = QDate::fromString(Value("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString(), Qt::ISODate);
        Year = Start.year();
        Engine([&](TFixedAssets& assets) {
            Category = assets.AddItem(u'C', {QStringLiteral("机器设备"), 0, {}});
            Purchase = assets.AddItem(u'A', {QStringLiteral("购入"), 0, Account("2241")});
            InUse = assets.AddItem(u'U', {QStringLiteral("在用"), 0, {}});
        });
    }

    // Runs the asset engine on the set's file as the administrator.
    void Engine(const std::function<void(TFixedAssets&)>& act)
    {
        auto set = Fixture.OpenAccountSet();
        TLedger ledger(set->Handle(), QStringLiteral("00000"));
        TFixedAssets assets(ledger);
        act(assets);
    }

    // SQL on the set's file as the engines write it, past the guards (a card in a state the
    // windows cannot make).
    void EngineSql(const QString& sql, const QVariantList& binds = {})
    {
        auto set = Fixture.OpenAccountSet();
        const TLedgerWriting writing(set->Handle());
        set->Query(sql, binds);
    }

    QString Account(const char* code) { return Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString(); }

    // An opening card of department 0 (车间), straight-line over 60 months.
    int Opening(const QString& code, double cost, double depreciation, int done = 10)
    {
        TAssetCard card = LatheCard(code, cost, depreciation);
        card.Date = Start.toString(Qt::ISODate);
        card.FixTypeID = Category;
        card.DepartmentID = 0;
        card.Addminus = Purchase;
        card.StateID = InUse;
        card.Amonth = done;
        card.Monthrate = 1.5833;
        card.Monthdep = 190;
        card.Depatypeid = Account("6602");
        card.Stockplace = QStringLiteral("一号库");
        card.Opening = true;
        int id = 0;
        Engine([&](TFixedAssets& assets) { id = assets.SaveCard(card); });
        return id;
    }

    // Opens the books in the period and records the period's depreciation of the cards.
    void StartBooksIn(int period)
    {
        Fixture.WriteSetValue("INIOVER", "1");
        Fixture.WriteSetValue("period", QString::number(period));
        Module->LoginDate = Start.addMonths(period - 1).addDays(9);
    }
    void Depreciate(const QList<int>& cards, int period, double amount = 100)
    {
        Engine([&](TFixedAssets& assets) {
            for (const int card : cards)
                assets.WriteDepreciationLine({QStringLiteral("00000"), period, card, amount, 1, 1});
            assets.MakeDepreciationVoucher(Start.addMonths(period - 1).addDays(20).toString(Qt::ISODate), 1,
                                           QStringLiteral("00000"));
        });
    }

    QDate Start;
    int Year = 0, Category = 0, Purchase = 0, InUse = 0;
};
