// The wage expense allocation on the server, as a month of the demo's kind: the sheet saved, the
// debit side by employee, by subject and by department, and its voucher's lines against the
// test's own recomputation; the checks in their order; a re-allocation after a change of base
// wage; an unbalanced allocation that leaves the earlier one in place; a manual allocation with
// typed amounts; and the posted payable paid in two parts, paid again, and its refusals.
#include "WageSheetFixture.h"

#include "controls/ExEdit.h"
#include "payroll/LaborageExpensesAllotManage.h"
#include "payroll/Payment.h"
#include "server/ledger/VoucherStates.h"
#include "setup/AccBaseArray.h"
#include "shell/ConfigSwitches.h"
#include "shell/Services.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <map>

namespace {

using namespace PayrollCalls;

// The seeded employees; the oracle below recomputes their amounts from these figures.
struct TSeedEmployee {
    const char* SelfID;
    int IndexID;
    const char* Name;
    const char* Branch;
    double Base, PieceRate, Bonus, Rent, UnionFee;
    // Differs from Branch on purpose for 00003: the employee has no branch, but the setting sends
    // the cost to department 00001. The view by department therefore shows 1000.5 under 其他, while
    // the voucher adds it to 00001.
    const char* SettingDepartment;  // the allocation setting's department item
};
const TSeedEmployee kEmployees[] = {
    {"00001", 101, "张三", "00001", 3000, 500, 800, 100, 0, "00001"},
    {"00002", 102, "李四", "00002", 2000, 0, 0, 0, 50, "00002"},
    {"00003", 103, "王五", "", 1000.5, 0, 0, 0, 0, "00001"},
};

// Amounts are summed as whole fen so that repeated additions of doubles cannot drift; 1000.5 yuan
// becomes 100050. Results are divided by 100 just before they are stored or printed.
qint64 Fen(double yuan)
{
    return std::llround(yuan * 100);
}

// Puts three paid employees, their allocation settings and three pay items in the database, then
// drives the real allocation window against it. SaveSheet, OpenWindow, ChooseHandler and Voucher
// are the steps of one allocation, in that order; ExpectedLines and LinesOf give the expected and
// the stored voucher in the same text form, so they can be compared as strings.
class PayAllotTest : public WageSheetTest {
protected:
    void SetUp() override
    {
        WageSheetTest::SetUp();
        Sql("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeSum, deleted) VALUES"
            " ('00001', '00000', 'D1', '财务部', 0, 0), ('00002', '00000', 'D2', '销售部', 0, 0)");
        Expense = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '560201'").toString();
        Office = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '560202'").toString();
        UnionFees = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '221106'").toString();
        Wages = GetSystemAccountID("ACCOUNT_SHOULD_WAGE_ID");
        Sql("UPDATE AAAAAGE SET CheckDep = 1 WHERE SelfID = ?", {Expense});
        for (const TSeedEmployee& e : kEmployees) {
            Sql("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, BranchID, NodeSum, NodeIndex, deleted, IndexID,"
                " Emolument, Incumbency) VALUES (?, '00000', ?, ?, ?, 0, 1, 0, ?, ?, 1)",
                {e.SelfID, e.SelfID, e.Name, e.Branch, e.IndexID, e.Base});
            Sql("INSERT INTO AAAAAIU (PersonID, AccountID, AccountNAME, ProjectID) VALUES (?, ?, '职工薪酬', ?)",
                {e.SelfID, Expense, e.SettingDepartment});
            // Piece-rate pay is read from its own table and not from a pay item, so an employee
            // without any gets no row at all.
            if (e.PieceRate != 0)
                Sql("INSERT INTO AAAAAIT (Date, PersonID, workoid, Quantity, SumTo) VALUES (?, ?, 1, 1, ?)",
                    {Starts[0], e.SelfID, e.PieceRate});
        }
        // Out of service: counted nowhere.
        Sql("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, BranchID, NodeSum, NodeIndex, deleted, IndexID,"
            " Emolument, Incumbency) VALUES ('00004', '00000', 'E4', '赵六', '00001', 0, 1, 0, 104, 9000, 0)");
        Bonus = Payroll->SavePayItem({0, 1, "奖金", "I", "Enabled", Wages, 0}, true);
        Rent = Payroll->SavePayItem({0, 2, "房租", "D", "Enabled", Wages, 0}, true);
        Union = Payroll->SavePayItem({0, 3, "工会费", "D", "Enabled", UnionFees, 0}, true);
        // A second operator, under whose number the tests audit and post the vouchers.
        Fixture.AddOperator(TServerFixture::kDbName, "00009", "审核员", "pw", false, QString(500, u'1'));
        Saved = Services();
        // Stands in for the voucher window and records the id it was asked to open. It captures
        // this, so it must not outlive the fixture; TearDown puts the saved services back.
        Services().Vouchers.OpenVoucherWindow = [this](int, int id, QChar, QChar, QChar) {
            Opened << id;
            return 0;
        };
        // The switch is set through SetConfigSwitches and also as a row in the table. A test that
        // turns it off has to change both, as the manual one does.
        SetConfigSwitches({{86, true}});
        Sql("INSERT OR REPLACE INTO AAAAAHK (ConID, ShortName, Stats) VALUES (86, '', 1)");
        // Mode 1 allocates by employee, and 0 is manual.
        SetSysValue("PayAllotSetup", "1", QString());
    }
    void TearDown() override
    {
        // The window goes first, while the services and the database it works with are still in
        // place.
        Window.reset();
        Services() = Saved;
        WageSheetTest::TearDown();
    }

    // The month's sheet as the wage sheet saves it, with the net total it computes.
    void SaveSheet()
    {
        qint64 net = 0;
        for (const TSeedEmployee& e : kEmployees) {
            // The base wage is read back from the database and not taken from kEmployees, because
            // a test raises it halfway through. The other figures stay as seeded.
            const double base = Value("SELECT Emolument FROM AAAAADG WHERE SelfID = ?", {e.SelfID}).toDouble();
            Payroll->SaveWageAmount(e.IndexID, Bonus, Starts[0], e.Bonus);
            Payroll->SaveWageAmount(e.IndexID, Rent, Starts[0], e.Rent);
            Payroll->SaveWageAmount(e.IndexID, Union, Starts[0], e.UnionFee);
            net += Fen(base) + Fen(e.PieceRate) + Fen(e.Bonus) - Fen(e.Rent) - Fen(e.UnionFee);
        }
        // The month's net total is kept under kSavedMonth in place of both the employee and the
        // item number. With the seeded figures it is 4200 + 1950 + 1000.5 = 7150.5. The voucher
        // command later compares this stored total with the current wages.
        Payroll->SaveWageAmount(kSavedMonth, kSavedMonth, Starts[0], double(net) / 100);
    }
    void OpenWindow()
    {
        // A new window is built each time, so nothing chosen earlier carries over: the handler
        // must be set again and BillID must be copied beforehand if it is still needed.
        Window = std::make_unique<TfmPayAllot>();
        Window->OpenMonth(2026, 1);
        Window->DatePicker->setDate(QDate::fromString(Starts[0], Qt::ISODate));
    }
    void ChooseHandler()
    {
        TAccBaseRecord handler;
        handler.SelfID = "00001";
        handler.LongName = "张三";
        Window->SetHandler(handler);
    }
    // The voucher command with the standard messages answered in turn; the texts shown.
    QStringList Voucher(bool expectMade, std::initializer_list<int> answers = {})
    {
        // Answers are used in the order given. An empty list returned means that no message
        // appeared, which is how the tests check a smooth run. Messages that need "myok" are not
        // covered here, so those tests set up their own responder.
        ScopedResponder modal;
        for (int answer : answers)
            modal.AnswerSystemMessage(answer);
        EXPECT_EQ(Window->tbBillModeClick(), expectMade);
        QStringList texts;
        for (const TShownModal& shown : modal.Shown())
            texts << shown.Text;
        return texts;
    }
    // The oracle: per subject and department item the employees' amounts, wages payable as the
    // month's actual total, and each deduction's own subject.
    QString ExpectedLines()
    {
        // The map sorts by subject and department, which fixes the order of the debit lines; the
        // text is compared whole, so the voucher must store its lines in that same order.
        std::map<QString, qint64> debit;
        qint64 payable = 0, unionFees = 0;
        for (const TSeedEmployee& e : kEmployees) {
            const qint64 base = Fen(Value("SELECT Emolument FROM AAAAADG WHERE SelfID = ?", {e.SelfID}).toDouble());
            // Rent is taken off the expense but the union fee is not, since the fee is still owed
            // under its own subject. For 00002 the debit is 2000 while the wage payable is 1950,
            // and the missing 50 is credited to 221106.
            debit[QString("560201 %1").arg(e.SettingDepartment)] += base + Fen(e.PieceRate) + Fen(e.Bonus) - Fen(e.Rent);
            payable += base + Fen(e.PieceRate) + Fen(e.Bonus) - Fen(e.Rent) - Fen(e.UnionFee);
            unionFees += Fen(e.UnionFee);
        }
        QStringList lines;
        for (const auto& [key, fen] : debit)
            lines << QString("%1 %2 0").arg(key).arg(double(fen) / 100);
        // The credit lines carry no department, hence the two spaces. With the seeded figures the
        // debits 5200.5 + 2000 equal the credits 7150.5 + 50, both 7200.5.
        lines << QString("221101  0 %1").arg(double(payable) / 100) << QString("221106  0 %1").arg(double(unionFees) / 100);
        return lines.join("; ");
    }
    QString LinesOf(qint64 voucher)
    {
        // A NULL department would make the whole joined text of its line NULL and drop that line
        // from the result, so ifnull turns it into an empty text. SQLite prints real numbers with
        // a decimal part, and the replacements below trim it: "2000.0 0.0" becomes "2000 0", while
        // 5200.5 is left alone.
        return Value("SELECT group_concat(a.CodeName || ' ' || ifnull(o.ProjectID, '') || ' ' || o.DebitTotal || ' ' || o.LendTotal,"
                     " '; ') FROM (SELECT * FROM AAAAAHO WHERE BillID = ? ORDER BY BillSerial) o JOIN AAAAAGE a ON"
                     " a.SelfID = o.AccountID",
                     {voucher})
            .toString()
            .replace(".0 ", " ")
            .replace(QRegularExpression("\\.0(;|$)"), "\\1");
    }
    // Finds the ledger voucher through the payroll bill it came from. The result is 0 when there
    // is none, and the tests rely on that to show that a voucher is gone.
    qint64 LedgerVoucher(int bill)
    {
        return Value("SELECT BillID FROM AAAAAHR WHERE ModeNo = 3 AND OriginVchcode = ?", {bill}).toLongLong();
    }
    int Markers(int marker) { return Value("SELECT count(*) FROM AAAAAIP WHERE ETypeRec = ?", {marker}).toInt(); }
    QString Column(TStringExGrid* grid, int col)
    {
        // Row 0 holds the headings; reading stops at the first row whose first cell is empty, so
        // the grid's blank filler rows do not show up as extra commas.
        QStringList cells;
        for (int row = 1; row < grid->RowCount() && !grid->Cells(0, row).isEmpty(); ++row)
            cells << grid->Cells(col, row);
        return cells.join(",");
    }

    QString Expense, Office, UnionFees, Wages;
    int Bonus = 0, Rent = 0, Union = 0;
    TServices Saved;
    QList<int> Opened;
    std::unique_ptr<TfmPayAllot> Window;
};

TEST_F(PayAllotTest, AllocatesByEmployeeAgainstTheRecomputationAndAgainAfterAChange)
{
    OpenWindow();
    // No handler has been chosen yet either, so this also shows that the missing sheet is reported
    // before the missing handler.
    EXPECT_EQ(Voucher(false, {IDOK}), QStringList{"请先在[工资数据录入]模块录入保存本周期工资数据。"});

    SaveSheet();
    OpenWindow();
    EXPECT_EQ(Window->lblYM->text(), "工资年月:2026年1月");
    EXPECT_EQ(Column(Window->MainGrid1, 1), "张三,李四,王五");
    // Cost per employee before the union fee: 3000 + 500 + 800 - 100 = 4200 for the first.
    EXPECT_EQ(Column(Window->MainGrid1, 3), "4200,2000,1000.5");
    // Grouped by the setting's department, 4200 + 1000.5 = 5200.5; the next grid groups by the
    // employee's own branch and keeps the two apart.
    EXPECT_EQ(Column(Window->MainGrid2, 2), "5200.5,2000");
    EXPECT_EQ(Column(Window->MainGrid3, 2), "财务部,销售部,其他");
    EXPECT_EQ(Column(Window->MainGrid3, 3), "4200,2000,1000.5");
    EXPECT_EQ(Column(Window->MainGrid4, 1), "应付工资,工会经费");
    EXPECT_EQ(Column(Window->MainGrid4, 2), "7150.5,50");

    // The views toggle with their captions.
    Window->tbStockClick();
    // The window is never shown in this test, so isVisible would be false for every grid;
    // isVisibleTo asks whether the grid would appear along with its group box.
    EXPECT_TRUE(Window->MainGrid3->isVisibleTo(Window->gbDebit));
    EXPECT_EQ(Window->tbStock->text(), "按人员查看");
    Window->tbStockClick();
    EXPECT_TRUE(Window->MainGrid1->isVisibleTo(Window->gbDebit));
    EXPECT_EQ(Window->tbStock->text(), "按部门查看");

    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        EXPECT_FALSE(Window->tbBillModeClick());
        EXPECT_EQ(modal.Shown()[0].Text, "请选择经办人。");
    }
    ChooseHandler();
    EXPECT_EQ(Voucher(true), QStringList{});
    ASSERT_EQ(Opened.size(), 1);
    // Kept because OpenWindow replaces the window and its BillID with it.
    const int firstBill = Window->BillID;
    const qint64 first = LedgerVoucher(firstBill);
    EXPECT_EQ(Opened[0], first);
    EXPECT_EQ(LinesOf(first), ExpectedLines());
    EXPECT_EQ(Value("SELECT Comment FROM AAAAAHO WHERE BillID = ? LIMIT 1", {first}).toString(), "2026年1月工资费用分配【张三】");
    EXPECT_EQ(Markers(kAllocatedMonth), 1);
    EXPECT_FALSE(Window->tbBillMode->isEnabled());

    // 重新分配 opens the sheet again; a changed base wage then fails the totals check.
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        Window->tbDelClick();
        EXPECT_EQ(modal.Shown()[0].Text, "重新分配成功,可以重新编辑工资数据了！");
    }
    EXPECT_EQ(Markers(kAllocatedMonth), 0);
    // Raises the first employee's base by 100 without saving the sheet again: the stored total
    // stays 7150.5 while the wages now come to 7250.5.
    Payroll->SaveBaseWage(101, 3100, 1);
    OpenWindow();
    ChooseHandler();
    EXPECT_EQ(Voucher(false, {IDOK}),
              QStringList{"合计值[7150.5]与实际工资值[7250.5]不符，你可能在录入工资后:\r1、修改了基本工资;\r2、修改了工资项目设置\r"
                          "请进入工资录入模块重新保存。"});

    // Saved again, the allocation replaces the earlier voucher.
    SaveSheet();
    OpenWindow();
    ChooseHandler();
    EXPECT_EQ(Voucher(true), QStringList{});
    EXPECT_EQ(LedgerVoucher(firstBill), 0);
    EXPECT_EQ(LinesOf(LedgerVoucher(Window->BillID)), ExpectedLines());
    EXPECT_EQ(Markers(kAllocatedMonth), 1);

    // An employee without a setting: asked first, then refused by the balance; the earlier
    // allocation stays.
    const int secondBill = Window->BillID;
    // Without the setting, the 2000 of this employee has no subject to go to: 4300 + 1000.5 =
    // 5300.5 is allocated against a total of 7300.5.
    Sql("DELETE FROM AAAAAIU WHERE PersonID = '00002'");
    OpenWindow();
    ChooseHandler();
    // Yes to replacing the earlier allocation, then OK to the balance error. Agreeing to replace
    // must not remove anything until the new allocation has passed its checks.
    const QStringList refused = Voucher(false, {IDYES, IDOK});
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[0], "本月工资已经分配过了，是否重新分配？");
    EXPECT_EQ(refused[1], "合计值[5300.5]与总金额[7300.5]不符，\r\r请在费用分配设置中为每个员工设置对应会计科目。");
    EXPECT_NE(LedgerVoucher(secondBill), 0);
    EXPECT_EQ(Markers(kAllocatedMonth), 1);

    // Posted, the allocation cannot be replaced.
    {
        // The voucher is audited here and not posted, which is already enough to block its
        // replacement.
        TLedger auditor(Db->Handle(), "00009");
        auditor.ChangeState(TReviewAction::Audit, LedgerVoucher(secondBill));
    }
    // The setting is restored so that the totals balance again and the refusal below can come from
    // the voucher's state alone.
    Sql("INSERT INTO AAAAAIU (PersonID, AccountID, AccountNAME, ProjectID) VALUES ('00002', ?, '职工薪酬', '00002')", {Expense});
    OpenWindow();
    ChooseHandler();
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDYES).AnswerMessage("myok");
        EXPECT_FALSE(Window->tbBillModeClick());
        EXPECT_EQ(modal.Shown()[1].Caption, "提示信息");
    }
    EXPECT_NE(LedgerVoucher(secondBill), 0);
}

TEST_F(PayAllotTest, AllocatesManuallyWithTypedAmounts)
{
    SetSysValue("PayAllotSetup", "0", QString());
    SetConfigSwitches({{86, false}});
    Sql("UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 86");
    // Stands in for the auxiliary item dialog and answers a debit quantity of 3, which the last
    // check of this test looks for on the debit side of the bill line.
    Services().Vouchers.InputLineAuxItems = [](const QString&, bool, bool, TAsstAcnt& items, int) {
        items.DepID = QStringLiteral("00001");
        items.Direction = QLatin1Char('d');
        items.Qty = 3;
        return true;
    };
    SaveSheet();
    OpenWindow();
    ChooseHandler();
    EXPECT_FALSE(Window->MainGrid1->isVisibleTo(Window->gbDebit));
    EXPECT_TRUE(Window->MainGrid2->isVisibleTo(Window->gbDebit));
    EXPECT_FALSE(Window->tbStock->isVisible());

    const auto subject = [](const QString& id, const char* name) {
        TAccBaseRecord record;
        record.SelfID = id;
        record.LongName = name;
        return record;
    };
    ASSERT_TRUE(Window->SetManualSubject(1, subject(Expense, "职工薪酬")));
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        // A subject already in the debit list is refused as soon as it is chosen.
        EXPECT_FALSE(Window->SetManualSubject(2, subject(Expense, "职工薪酬")));
        EXPECT_EQ(modal.Shown()[0].Text, "选择的科目已经存在。");
    }
    // A subject of the credit side is refused as a duplicate.
    ASSERT_TRUE(Window->SetManualSubject(2, subject(UnionFees, "工会经费")));
    Window->MainGrid2->SetCells(2, 1, "7000");
    Window->MainGrid2->SetCells(2, 2, "200.5");
    EXPECT_EQ(Voucher(false, {IDOK}), QStringList{"你设置了重复的科目,请修改。"});

    Window->MainGrid2->ClearRow(2);
    ASSERT_TRUE(Window->SetManualSubject(2, subject(Office, "办公费")));
    // Half a yuan short: 7000 + 200 against 7200.5.
    Window->MainGrid2->SetCells(2, 2, "200");
    EXPECT_EQ(Voucher(false, {IDOK}), QStringList{"合计值[7200]与总金额[7200.5]不符，请修改。"});
    Window->MainGrid2->SetCells(2, 2, "200.5");
    {
        // With no ledger voucher to open, success is told by a message instead, so this call
        // cannot go through the Voucher helper.
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        EXPECT_TRUE(Window->tbBillModeClick());
        EXPECT_EQ(modal.Shown()[0].Text, "工资已分配成功！");
    }
    EXPECT_TRUE(Opened.isEmpty());
    // Switch 86 off: the bill is kept and marked, the ledger gets no voucher.
    EXPECT_EQ(LedgerVoucher(Window->BillID), 0);
    EXPECT_EQ(Markers(kAllocatedMonth), 1);
    EXPECT_EQ(Value("SELECT group_concat(DebitQty || '/' || LendQty) FROM PayrollBillLine WHERE BillID = ? AND AccountID = ?",
                    {Window->BillID, Expense})
                  .toString(),
              "3.0/0.0");
}

TEST_F(PayAllotTest, PaysThePostedPayableInPartsAndAgain)
{
    SaveSheet();
    OpenWindow();
    ChooseHandler();
    ASSERT_EQ(Voucher(true), QStringList{});
    {
        // The state moves in two steps, audit before post.
        TLedger auditor(Db->Handle(), "00009");
        auditor.ChangeState(TReviewAction::Audit, LedgerVoucher(Window->BillID));
        auditor.ChangeState(TReviewAction::Post, LedgerVoucher(Window->BillID));
    }
    // Drops the allocation's own voucher so that the list later holds the payment vouchers alone.
    Opened.clear();
    TAccBaseRecord bank, handler;
    bank.SelfID = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'").toString();
    bank.LongName = "银行存款";
    handler.SelfID = "00002";
    handler.LongName = "李四";
    // Opens a new dialog for each payment and returns its bill, or -1 when refused. The dialog
    // must offer 7150.5 each time, even after 4000 has been paid: the payment vouchers are not
    // posted in this test and do not lower the amount shown.
    const auto pay = [&](const QString& amount, std::initializer_list<int> answers) {
        TfmPayment dialog;
        dialog.Prepare();
        EXPECT_EQ(dialog.MonthStart, "2024-03-01");
        EXPECT_EQ(dialog.TotalEdit->text(), "7150.5");
        dialog.DatePicker->setDate(QDate::fromString(Starts[0], Qt::ISODate));
        dialog.SetBank(bank);
        dialog.SetHandler(handler);
        dialog.TotalEdit->setText(amount);
        ScopedResponder modal;
        for (int answer : answers)
            modal.AnswerSystemMessage(answer);
        const bool made = dialog.Action1Execute();
        // A successful payment disables the action so that the same dialog cannot pay twice; after
        // a refusal it stays enabled for a correction.
        EXPECT_EQ(dialog.Action1->isEnabled(), !made);
        return made ? dialog.BillID : -1;
    };
    // One fen above the payable is already too much.
    EXPECT_EQ(pay("7150.51", {IDOK}), -1);
    const int first = pay("4000", {});
    ASSERT_GT(first, 0);
    // Wages payable is debited and the bank credited, and both lines carry the handler's number as
    // their item.
    EXPECT_EQ(LinesOf(LedgerVoucher(first)), "221101 00002 4000 0; 1002 00002 0 4000");
    EXPECT_EQ(Value("SELECT Comment FROM AAAAAHO WHERE BillID = ? LIMIT 1", {LedgerVoucher(first)}).toString(),
              "2024年3月工资费用支付【李四】");
    const int second = pay("3150.5", {});
    ASSERT_GT(second, 0);
    EXPECT_EQ(LinesOf(LedgerVoucher(second)), "221101 00002 3150.5 0; 1002 00002 0 3150.5");
    EXPECT_EQ(Opened, (QList<int>{int(LedgerVoucher(first)), int(LedgerVoucher(second))}));
    // Two payments for the month still leave a single marker.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAIP WHERE ETypeRec = -300 AND Date = '2024-03-01'").toInt(), 1);

    // 重新支付 undoes the latest payment with its voucher.
    TfmPayment dialog;
    dialog.Prepare();
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        dialog.Action2Execute();
        EXPECT_EQ(modal.Shown()[0].Text, "重新支付成功！");
    }
    // Undoing goes back one payment and not the whole month, so the first voucher stays.
    EXPECT_EQ(LedgerVoucher(second), 0);
    EXPECT_NE(LedgerVoucher(first), 0);
}

TEST_F(PayAllotTest, PaymentRefusesWhatCannotBePaid)
{
    struct TCase {
        const char* What;
        double Payable;
        const char* Amount;
        bool WithBankAndHandler;
        const char* Shown;
    };
    // The first three cases probe the limits of the payable. 0.0004 counts as nothing to pay,
    // while 0.001 passes that check and is refused because 0.01 is more than it; the message then
    // shows it rounded to 0.
    const TCase cases[] = {
        {"a negative payable", -5, "1", true, "应付工资总额为负数,请做手工凭证调整。"},
        {"a payable below a tenth of a fen", 0.0004, "1", true, "应付工资总额为0,不能支付工资，请先进行工资分配或做手工凭证调整。"},
        {"an amount above the payable", 0.001, "0.01", true, "你修改后的金额大于应发工资总额,请修改.\r\r应发工资总额为:0"},
        {"no bank subject nor handler", 100, "50", false, "数据无效，其中：会计科目、金额、经办人均不能空缺。"},
        {"an amount of 0", 100, "0", true, "数据无效，其中：会计科目、金额、经办人均不能空缺。"},
    };
    TAccBaseRecord bank, handler;
    bank.SelfID = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'").toString();
    handler.SelfID = "00002";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TfmPayment dialog;
        dialog.Prepare();
        if (c.WithBankAndHandler) {
            dialog.SetBank(bank);
            dialog.SetHandler(handler);
        }
        // Set after Prepare, which fills in the payable itself, so that each case can use a figure
        // of its own without ledger entries.
        dialog.PayableTotal = c.Payable;
        dialog.TotalEdit->setText(c.Amount);
        ScopedResponder modal;
        // A payable that is negative or counts as 0 is reported in the program's own message box;
        // the other refusals use the system one. 0.001 itself belongs to the second group.
        if (c.Payable < 0.001)
            modal.AnswerMessage("myok");
        else
            modal.AnswerSystemMessage(IDOK);
        EXPECT_FALSE(dialog.Action1Execute());
        ASSERT_GE(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, c.Shown);
    }
    // Checked once after the loop, as the cases share one database: none of the refusals may leave
    // a bill or a paid marker behind.
    EXPECT_EQ(Value("SELECT count(*) FROM PayrollBill").toInt(), 0);
    EXPECT_EQ(Markers(kPaidMonth), 0);
}

}  // namespace
