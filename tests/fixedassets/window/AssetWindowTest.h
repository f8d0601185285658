#pragma once
// The standard set of the asset windows' tests, with the helpers that write its basic items and
// cards through the server's procedures as the windows do.
#include "setup/SetupFixture.h"

#include <QDateTime>

class AssetWindowTest : public SetupTest {
protected:
    // A basic item of the kind ("C", "A", "U"): its IndexID.
    int Item(const char* kind, const char* name, int ntype = 0, const QString& account = {})
    {
        return ReturnValue(CallProcedure(*DataModule1->GetServer(), "AAAABKC",
                                         {{"@szDbName", kind}, {"@szFullname", QString::fromUtf8(name)},
                                          {"@szcomment", ""}, {"@lntype", ntype}, {"@sATypeID", account}}));
    }
    QString Account(const char* code) { return Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString(); }

    // A workshop, a category, a purchase mode with its account and a use state.
    void SeedBasicItems()
    {
        Sql("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES"
            " ('00001', '00000', '01', '车间', 1, 1)");
        Category = Item("C", "机器设备");
        Purchase = Item("A", "购入", 0, Account("2241"));
        InUse = Item("U", "在用");
    }
    int Category = 0, Purchase = 0, InUse = 0;

    // A card as the card window writes it, without a voucher: an opening card, or an addition of
    // the period of its date.
    struct TCardSeed {
        const char* Code;
        double Cost;
        double Depreciation = 0;
        QDate Date = QDate(2023, 12, 5);
        int Department = 1;
        bool Opening = true;
        QString Stand = {};
    };
    int Card(const TCardSeed& seed, int category, int mode, int state)
    {
        return ReturnValue(CallProcedure(
            *DataModule1->GetServer(), "AAAABKD",
            {{"@szType", "A"}, {"@BillID", 0}, {"@CodeName", seed.Code}, {"@Date", QDateTime(seed.Date, QTime())},
             {"@LongName", QStringLiteral("资产") + seed.Code}, {"@FixTypeID", category}, {"@Stand", seed.Stand},
             {"@DepartmentID", seed.Department}, {"@Addminus", mode}, {"@StateID", state}, {"@OriTotal", seed.Cost},
             {"@Hisdep", seed.Depreciation}, {"@Netvalue", seed.Cost - seed.Depreciation}, {"@Pvalrate", 0},
             {"@Pvalue", 0}, {"@Deptype", "平均年限法"}, {"@Pmonth", 60}, {"@Amonth", 0},
             {"@Depatypeid", Account("560205")}, {"@period", 0}, {"@acountcode", 0},
             {"@isStart", seed.Opening ? 0 : 1}, {"@DoFixDep", 1}}));
    }
};
