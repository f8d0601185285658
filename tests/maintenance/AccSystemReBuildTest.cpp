// The system rebuild: the window's options and their parameter values, and what the server's
// rebuild leaves of a book (nothing posted, the openings kept or cleared, the books to start
// again, the balance proof holding), refused while another session uses the set.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"
#include "shell/DataModuleFixture.h"

#include "maintenance/AccSystemReBuild.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/KeptBalances.h"
#include "server/ledger/Ledger.h"
#include "server/schema/WriteGuards.h"
#include "server/setupdata/BasicRecords.h"
#include "server/storage/UnitOfWork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Drives the rebuild window against a server in the same process and then judges the result by the
// stored rows. SetUp prepares a book with equal openings on both sides and two vouchers, one
// posted and one only committed, and logs the client in. Rebuild lets a test change the options,
// answers the message boxes and leaves what was shown in Shown. Set is a separate handle on the
// same account set, so the counts come from the tables and not from the window.
class AccSystemReBuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        // A second operator is needed because AddVoucher makes vouchers as the administrator and
        // audits and posts them as 00001.
        Fixture.AddOperator(TServerFixture::kDbName, "00001", "审核员", "pw", false, QString(500, '1'));
        Set = Fixture.OpenAccountSet();
        {
            // This object lives to the end of the block, so the raw updates run under it while the
            // vouchers further down go through TLedger without it.
            const TLedgerWriting opening(Set->Handle());
            Set->Query("UPDATE AAAAAGE SET DebitTTL00 = 1234.56 WHERE SelfID = ?", {AccountId("1002")});
            // The credit on 3001 equals the debit on 1002, so the openings balance at 1234.56 on
            // each side.
            Set->Query("UPDATE AAAAAGE SET LendTTL00 = 1234.56 WHERE SelfID = ?", {AccountId("3001")});
            TUnitOfWork unit(Set->Handle(), "openings");
            RebuildOpeningBalances(Set->Handle());
            unit.Commit();
        }
        // Set once the openings are in and before the first voucher; the rebuild is later expected
        // to turn it back to 0.
        WriteSystemValue(Set->Handle(), "INIOVER", "1");
        // The first ten characters are the date alone, so both vouchers fall on the first day of
        // period 1.
        const QString date = Set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString().left(10);
        // Two vouchers in all, which is the count the declined and the refused rebuild must leave.
        for (bool post : {true, false})
            AddVoucher(date, post);
        // A fatal failure inside a helper returns only from the helper; the wrapper makes it end
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
    }
    void TearDown() override
    {
        // The global is cleared before its object is destroyed, so it never points at a dead
        // module.
        DataModule1 = nullptr;
        Module.reset();
    }
    QString AccountId(const char* code) const
    {
        return Set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString();
    }
    // Makes a balanced voucher, 50 debit on 1001 against 50 credit on 1002. The header comes first
    // because each line carries its id, and the voucher is committed once both lines are in.
    // Without post it stops there, neither audited nor posted.
    void AddVoucher(const QString& date, bool post)
    {
        TLedger maker(Set->Handle(), TServerFixture::kAdminId);
        TVoucherHeaderInput header;
        header.Date = date;
        header.VoucherTypeID = 1;
        const qint64 id = maker.AddVoucherHeader(header);
        for (const auto& [code, debit, credit] : {std::tuple{"1001", 50.0, 0.0}, std::tuple{"1002", 0.0, 50.0}}) {
            TVoucherLineInput line;
            line.BillID = id;
            line.AccountID = AccountId(code);
            line.Debit = debit;
            line.Credit = credit;
            line.Comment = "摘要";
            maker.AddVoucherLine(line);
        }
        maker.CommitVoucher(id);
        if (post) {
            TLedger auditor(Set->Handle(), "00001");
            auditor.ChangeState(TReviewAction::Audit, id);
            auditor.ChangeState(TReviewAction::Post, id);
        }
    }
    int Count(const char* table) const
    {
        // A table name cannot be bound as a parameter, so it is joined into the text; the callers
        // pass literals.
        return Set->Scalar(QString("SELECT count(*) FROM ") + table).toInt();
    }
    // The indexes and triggers of the set: the rebuild takes some off while it empties the books.
    QList<QVariantList> IndexesAndTriggers() const
    {
        // The SQL text is part of each row, so an index or trigger that came back with another
        // definition would also differ. The order by name makes two readings comparable.
        return Set->Query("SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') ORDER BY name");
    }
    // Runs one rebuild from the click to the last box. The answers have to be queued before the
    // click. An accepted question is followed by a result message, which needs a second answer;
    // "mycancel" ends after the first.
    void Rebuild(const std::function<void(TfrmAccSystemReBuildForm&)>& choose, const QString& confirm = "myok")
    {
        TfrmAccSystemReBuildForm form;
        choose(form);
        ScopedResponder modal;
        modal.AnswerMessage(confirm);
        if (confirm == "myok")
            modal.AnswerMessage("myok");
        form.Ok_Button->click();
        // Copied out because the responder ends with this function.
        Shown = modal.Shown();
    }

    // Members are destroyed in reverse order, so the open handle in Set is gone before the
    // fixture.
    TServerFixture Fixture;
    std::unique_ptr<TDatabase> Set;
    std::unique_ptr<TDataModule1> Module;
    QList<TShownModal> Shown;
};

TEST_F(AccSystemReBuildTest, TheOptionsStartTickedAndGiveTheirParameterValues)
{
    TfrmAccSystemReBuildForm form;
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
    EXPECT_EQ(form.CnAtype_Box->currentText(), "清除当前出纳管理");
    TRebuildChoice all = form.Choice();
    // A ticked box gives 1 and a cleared one -1. The cash list differs: it starts at -1, its entry
    // 0 gives 0 and its entry 2 gives 1. Basicinfo stays 1 in both readings, since none of the
    // four boxes changes it.
    EXPECT_EQ(std::tie(all.BeginPeriod, all.BakDly, all.Basicinfo, all.ClearGD, all.ClearGZ, all.ClearCN),
              std::make_tuple(1, 1, 1, 1, 1, -1));
    for (QCheckBox* box : {form.Begin_Box, form.Draft_Box, form.cbx_Fix, form.cbx_Wage})
        box->setChecked(false);
    form.CnAtype_Box->setCurrentIndex(0);
    TRebuildChoice none = form.Choice();
    EXPECT_EQ(std::tie(none.BeginPeriod, none.BakDly, none.Basicinfo, none.ClearGD, none.ClearGZ, none.ClearCN),
              std::make_tuple(-1, -1, 1, -1, -1, 0));
    form.CnAtype_Box->setCurrentIndex(2);
    EXPECT_EQ(form.Choice().ClearCN, 1);
    form.ResetOptions();
    EXPECT_TRUE(form.Begin_Box->isChecked());
    EXPECT_EQ(form.Choice().ClearCN, -1);
}

TEST_F(AccSystemReBuildTest, ADeclinedConfirmationSendsNothing)
{
    Rebuild([](TfrmAccSystemReBuildForm&) {}, "mycancel");
    // The options were left at their defaults, which would have removed both vouchers, so a count
    // of 2 shows that no rebuild ran.
    EXPECT_EQ(Count("AAAAAHR"), 2);
}

TEST_F(AccSystemReBuildTest, TheRebuildEmptiesTheBooksAndKeepsTheOpeningsWhenAsked)
{
    // Taken before the rebuild, to be compared with the same reading afterwards.
    const QList<QVariantList> schema = IndexesAndTriggers();
    Rebuild([](TfrmAccSystemReBuildForm& form) {
        form.Begin_Box->setChecked(false);
        form.Draft_Box->setChecked(false);
    });
    // Stops here if the result message is missing, as the next line reads the second entry.
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_EQ(Shown[1].Text, "系统重建已正确完成, 确认退出!");
    EXPECT_EQ(Set->Scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 2").toInt(), 0);
    EXPECT_EQ(Set->Scalar("SELECT count(*) FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
                          " WHERE h.Draft = 2").toInt(), 0);
    EXPECT_EQ(ReadSystemValue(Set->Handle(), "INIOVER"), "0");
    EXPECT_EQ(ReadSystemValue(Set->Handle(), "period"), "1");
    // Exactly the opening: the posted voucher's 50 on this account leaves no trace, and no row of
    // a later period remains.
    EXPECT_DOUBLE_EQ(Set->Scalar("SELECT DebitTotal FROM AAAAAIM WHERE Period = 0 AND AccountID = ?",
                                 {AccountId("1002")}).toDouble(), 1234.56);
    EXPECT_EQ(Set->Scalar("SELECT count(*) FROM AAAAAIM WHERE Period > 0").toInt(), 0);
    EXPECT_TRUE(CheckBalances(Set->Handle()).isEmpty());
    EXPECT_EQ(IndexesAndTriggers(), schema) << "every index and guard is back";
}

TEST_F(AccSystemReBuildTest, TheFullRebuildClearsTheOpeningsAndTheDraftsToo)
{
    const QList<QVariantList> schema = IndexesAndTriggers();
    Rebuild([](TfrmAccSystemReBuildForm&) {});
    EXPECT_EQ(IndexesAndTriggers(), schema) << "every index and guard is back";
    EXPECT_EQ(Count("AAAAAHR"), 0);
    EXPECT_EQ(Count("AAAAAHO"), 0);
    // Rows may remain in the balance table as long as their amounts are zero, so the test counts
    // amounts and not rows.
    EXPECT_EQ(Set->Scalar("SELECT count(*) FROM AAAAAIM WHERE DebitTotal <> 0 OR LendTotal <> 0").toInt(), 0);
    EXPECT_EQ(Set->Scalar("SELECT count(*) FROM AAAAAGE WHERE DebitTTL00 <> 0 OR LendTTL00 <> 0").toInt(), 0);
    EXPECT_TRUE(CheckBalances(Set->Handle()).isEmpty());
}

TEST_F(AccSystemReBuildTest, TheRebuildPurgesDeletedBasicRecordsNothingNamesAndKeepsTheRest)
{
    using namespace SetupData;
    // Uses EXPECT and not ASSERT because the lambda returns a value, and ASSERT can only leave a
    // void function.
    const auto addDepartment = [&](const char* code) {
        EXPECT_EQ(SaveRecord(*Set, 'D', false, "00000", {QString("部门") + code, code, {}}), SaveStatus::Saved);
        return Set->Scalar("SELECT SelfID FROM AAAAABS WHERE CodeName = ?", {code}).toString();
    };
    // Three fates: one deleted and named by nothing, one deleted but then named by an employee,
    // one never deleted.
    const QString gone = addDepartment("91"), named = addDepartment("92"), live = addDepartment("93");
    for (const QString& id : {gone, named})
        EXPECT_EQ(DeleteRecord(*Set, "AAAAABS", id), RecordStatus::Done);
    // A record deleted while something still names it (an older set's data) must stay.
    EXPECT_EQ(SaveRecord(*Set, 'E', false, "00000", {"职员", "E1", {{"BranchID", named}}}), SaveStatus::Saved);
    const QString account = AccountId("1001");
    // Marked by hand while voucher lines still name the account. The default options clear those
    // lines, so after the rebuild it must be gone, with its balance rows.
    Set->Query("UPDATE AAAAAGE SET deleted = 1 WHERE SelfID = ?", {account});

    Rebuild([](TfrmAccSystemReBuildForm&) {});
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_EQ(Shown[1].Text, "系统重建已正确完成, 确认退出!");
    const auto departments = [&](const QString& id) {
        return Set->Scalar("SELECT count(*) FROM AAAAABS WHERE SelfID = ?", {id}).toInt();
    };
    EXPECT_EQ(std::tuple(departments(gone), departments(named), departments(live)), std::tuple(0, 1, 1));
    EXPECT_EQ(Set->Scalar("SELECT count(*) FROM AAAAAGE WHERE SelfID = ?", {account}).toInt(), 0);
    EXPECT_EQ(Set->Scalar("SELECT count(*) FROM AAAAAIM WHERE AccountID = ?", {account}).toInt(), 0);
    EXPECT_TRUE(CheckBalances(Set->Handle()).isEmpty());
}

TEST_F(AccSystemReBuildTest, ARebuildIsRefusedWhileAnotherSessionUsesTheSet)
{
    // Not used again, but it has to stay alive to the end, since its open session is what makes
    // the server refuse.
    auto other = Fixture.LoggedInClient();
    TfrmAccSystemReBuildForm form;
    ScopedResponder modal;
    // One answer for the question and one for the failure message.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    form.Ok_Button->click();
    EXPECT_TRUE(modal.Shown().last().Text.startsWith("数据库操作失败，或查询不到相应的数据！"));
    EXPECT_EQ(Count("AAAAAHR"), 2);
    // The button must work again after a refusal, so the user can retry once the other session has
    // left.
    EXPECT_TRUE(form.Ok_Button->isEnabled());
}

}  // namespace
