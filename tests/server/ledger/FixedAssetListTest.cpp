// The asset list and the business accounting subjects on a small book: which cards the list
// gives for a period and a department with the year's figures, the business items with their
// links, the link's refusals, and the check of the cards' totals against the kept balances.
#include "FixedAssetBook.h"

#include "server/ledger/PeriodClose.h"

namespace {

// The value of the named field in a row of the packet, as text.
QString Field(const TDataPacket& packet, int row, const char* name)
{
    for (int f = 0; f < packet.Fields.size(); ++f)
        if (packet.Fields[f].Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return packet.Rows[row][f].toString();
    ADD_FAILURE() << "no field " << name;
    return {};
}

class FixedAssetListTest : public FixedAssetBook {
protected:
    void SetUp() override
    {
        FixedAssetBook::SetUp();
        db->Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES"
                 " ('0000200001', '00002', '0201', '一车间', 2, 3)");
        lathe = Opening("F1", 12000, 2000, 2);
        press = Opening("F2", 6000, 0, 1);
        drill = Opening("F3", 3000, 0, 3);
        WriteSystemValue(*db, "INIOVER", "1");
        SetCurrentPeriod(2);
    }

    int Opening(const char* code, double cost, double depreciation, int department)
    {
        TAssetCard card = Card(QString::fromLatin1(code), cost, depreciation);
        card.Opening = true;
        card.DepartmentID = department;
        return Assets().SaveCard(card);
    }

    // The period's depreciation as the run records it, its voucher posted.
    void Depreciate(int period, const QList<QPair<int, double>>& amounts)
    {
        SetCurrentPeriod(period);
        for (const auto& [asset, amount] : amounts)
            Assets().WriteDepreciationLine({kMaker, period, asset, amount, period, 1});
        const int code = Assets().MakeDepreciationVoucher(QStringLiteral("2026-0%1-28").arg(period), period, kMaker);
        const qint64 voucher = Assets().VoucherOfCode(code, kFixedAssetModeNo);
        Ledger(kAuditor).ChangeState(TReviewAction::Audit, voucher);
        Ledger(kAuditor).ChangeState(TReviewAction::Post, voucher);
        SetCurrentPeriod(2);
    }

    // "code department mode state YearDep YearNetvalue hisdep netvalue" of each listed card.
    static QStringList Rows(const TDataPacket& packet)
    {
        QStringList rows;
        for (int r = 0; r < packet.Rows.size(); ++r) {
            QStringList values;
            for (const char* name : {"CodeName", "dname", "AddType", "UseState", "YearDep", "YearNetvalue", "hisdep",
                                     "netvalue"})
                values << Field(packet, r, name);
            rows << values.join(u' ');
        }
        return rows;
    }
    QStringList List(int period, const QString& department = QStringLiteral("0"))
    {
        return Rows(Assets().AssetList(period, department));
    }

    int lathe = 0, press = 0, drill = 0;
};

TEST_F(FixedAssetListTest, ListsTheCardsOfAPeriodAndADepartmentWithTheYearsFigures)
{
    Depreciate(1, {{lathe, 150}, {press, 100}});
    Depreciate(2, {{lathe, 150}});
    TAssetCard added = Card(QStringLiteral("F4"), 5000);
    added.Date = QStringLiteral("2026-02-10");
    Add(added);

    const QStringList all = List(0);
    ASSERT_EQ(all.size(), 4);
    // The year's figures: the depreciation of the year's lines, the net value before them.
    EXPECT_EQ(all[0], QStringLiteral("F1 车间 购入 在用 300 10000 2300 9700"));
    EXPECT_EQ(all[1], QStringLiteral("F2 办公室 购入 在用 100 6000 100 5900"));
    EXPECT_EQ(all[2], QStringLiteral("F3 一车间 购入 在用 0 3000 0 3000"));
    EXPECT_EQ(all[3], QStringLiteral("F4 车间 购入 在用 0 5000 0 5000"));

    // A period's additions: opening cards belong to no period.
    EXPECT_EQ(List(2), QStringList{all[3]});
    EXPECT_TRUE(List(1).isEmpty());
    EXPECT_TRUE(List(3).isEmpty());
    // A department lists its sub-departments' cards too; an empty id is every department.
    EXPECT_EQ(List(0, QStringLiteral("00002")), (QStringList{all[0], all[2], all[3]}));
    EXPECT_EQ(List(0, QStringLiteral("0000200001")), QStringList{all[2]});
    EXPECT_EQ(List(2, QStringLiteral("00001")), QStringList());
    EXPECT_EQ(List(0, QString()), all);
}

TEST_F(FixedAssetListTest, LeavesOutTheCardsTakenOut)
{
    Depreciate(2, {{press, 100}});
    const int sale = Assets().AddItem(u'A', {QStringLiteral("出售"), 1, {}});
    const int code = Assets().MakeDecreaseVoucher(press, QStringLiteral("2026-02-20"), kMaker);
    Assets().SaveDecrease({0, press, QStringLiteral("2026-02-20"), sale, QStringLiteral("出售"), 2, code});
    const QStringList all = List(0);
    ASSERT_EQ(all.size(), 2);
    EXPECT_TRUE(all[0].startsWith("F1 ") && all[1].startsWith("F3 "));
}

TEST_F(FixedAssetListTest, BusinessItemsLinkOnlyLeafAccounts)
{
    const TDataPacket items = Assets().BusinessSubjects(-1);
    QStringList names;
    for (int r = 0; r < items.Rows.size(); ++r)
        names << Field(items, r, "ProjectName") + u':' + Field(items, r, "projectID");
    EXPECT_EQ(names, (QStringList{"固定资产原值:00001", "累计折旧:00002", "固定资产减值准备:00003", "资产减值损失:00004",
                                  "固定资产清理:00005"}));
    EXPECT_TRUE(Assets().BusinessSubjects(2).Rows.isEmpty());
    const int reserve = Field(items, 2, "subjectID").toInt();
    EXPECT_EQ(Field(items, 2, "AccountID"), QString());

    QString text;
    const struct {
        const char* what;
        int subject;
        QString account;
        QString user;
        const char* refusal;
    } refused[] = {
        {"a class account", reserve, AccountId("5602"), kMaker, "选择的科目必须是末级科目。"},
        {"no such account", reserve, QStringLiteral("99999"), kMaker, "会计科目 99999 不存在！"},
        {"no such item", 999, AccountId("2241"), kMaker, "业务核算项目 999 不存在！"},
        {"a system account row", int(std::stoi(Scalar("SELECT min(subjectID) FROM AAAAAGF WHERE ProjectID = '00000'"))),
         AccountId("2241"), kMaker, "业务核算项目"},
        {"no right", reserve, AccountId("2241"), kNobody, "您没有业务核算科目设置的权限！"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CodeOf([&] { Assets(c.user).LinkBusinessAccount(c.subject, c.account, true); }, &text),
                  AssetCode::Failed);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.refusal))) << text.toStdString();
    }
    EXPECT_EQ(Count("AAAAAGF", "ProjectID = '00003' AND AccountID <> ''"), "0");

    Assets().LinkBusinessAccount(reserve, AccountId("560205"), true);
    const TDataPacket linked = Assets().BusinessSubjects(1);
    EXPECT_EQ(Field(linked, 2, "AccountID"), AccountId("560205"));
    EXPECT_EQ(Field(linked, 2, "LongName"), QStringLiteral("折旧费"));
    EXPECT_EQ(Field(linked, 2, "IsCheck"), "1");
    EXPECT_EQ(Field(linked, 2, "IsLeafage"), "1");
    Assets().LinkBusinessAccount(reserve, AccountId("560205"), false);
    EXPECT_EQ(Field(Assets().BusinessSubjects(1), 2, "IsCheck"), "0");
}

TEST_F(FixedAssetListTest, TheCheckGivesTheCardsTotalsAndTheKeptBalances)
{
    Depreciate(1, {{lathe, 150}, {press, 100.5}});
    const auto check = [&] {
        const TDataPacket rows = Assets().BusinessSubjectChecks();
        QStringList texts;
        for (int r = 0; r < rows.Rows.size(); ++r)
            texts << Field(rows, r, "ProjectID") + u' ' + Field(rows, r, "total1") + u' ' + Field(rows, r, "SumTo")
                         + u' ' + Field(rows, r, "direction");
        return texts;
    };
    // The openings of the cards are not in the ledger's openings of this book: the kept balances
    // hold the depreciation voucher alone.
    EXPECT_EQ(check(), (QStringList{"00001 21000 0 d", "00002 2250.5 -250.5 l", "00003 0 0 ", "00004 0 0 ",
                                    "00005 0 0 d"}));
}

}  // namespace
