// The asset addition card against the server: a card typed in, confirmed, changed and confirmed
// again is stored as typed, with one voucher whose lines follow from the card and which, posted,
// keeps the balances and makes the ledger's 1601 equal the cards' business balance; the first
// checks refuse a code that exists before any voucher, a read-only card closes unsaved, and a
// card given up leaves no voucher.
#include "setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "fixedassets/FixAddEdit.h"
#include "fixedassets/FixSelectBasicInfo.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/Ledger.h"
#include "setup/SubjectSelect.h"
#include "shell/Services.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Drives the addition card through its window and then reads the database to see what was stored.
// SetUp seeds the workshop, category, add mode and use state that the cards refer to, and Fill
// types a complete card with them. ShowFixAddEdit runs the dialog, so the steps inside it are
// queued in a ScopedResponder before the call. VoucherLines then reads the stored voucher back,
// and ExpectedLines computes what it should be from the cost and the depreciation.
class FixAddEditTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        // The workshop is inserted directly with SelfID 00001 and IndexID 1. Fill writes the same
        // two values into the card, so a change here has to be made there as well.
        Sql("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES"
            " ('00001', '00000', '01', '车间', 1, 1)");
        // The other dates are counted from the start of period 1 instead of being fixed. The login
        // date, nine days later, is also the entry date the first test expects, as Fill sets no
        // date.
        Start = QDate::fromString(Value("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString(), Qt::ISODate);
        Module->LoginDate = Start.addDays(9);
        Category = Item("C", "机器设备");
        // The add mode carries account 2241, which is why ExpectedLines credits 2241 with the part
        // of the cost not yet depreciated.
        Purchase = Item("A", "购入", Account("2241"));
        InUse = Item("U", "在用");
        // A second operator, under whose number the first test audits and posts the voucher.
        Fixture.AddOperator(TServerFixture::kDbName, "00009", "审核员", "pw", false, QString(500, u'1'));
    }

    // Returns the procedure's return value, which the cards then use as the item's id. Without an
    // account an empty one is passed, as for the category and the use state.
    int Item(const char* kind, const char* name, const QString& account = {})
    {
        return ReturnValue(CallProcedure(*DataModule1->GetServer(), "AAAABKC",
                                         {{"@szDbName", kind}, {"@szFullname", QString::fromUtf8(name)},
                                          {"@szcomment", ""}, {"@lntype", 0}, {"@sATypeID", account}}));
    }
    // Cards and voucher lines hold an account's SelfID while the tests name accounts by code, so a
    // code is translated here before it is used.
    QString Account(const char* code) { return Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString(); }

    // Enters and leaves the box around the change, because the card checks a figure and works out
    // those that depend on it when the box loses focus. Setting the text alone would leave the
    // residual value and the monthly amount as they were.
    static void Type(TExEdit* box, const QString& text)
    {
        // sendEvent delivers at once and does not take ownership, so the events can live on the
        // stack and the results can be read as soon as Type returns.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(box, &in);
        box->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }

    // A new card filled in as a user does; the add mode through the picker.
    void Fill(TfrmFixAddEdit& card, ScopedResponder& modal, const QString& code)
    {
        card.mkUserCode->setText(code);
        card.mkfullName->setText(QStringLiteral("数控车床"));
        // The blanks around the text are intended: the first test expects CK6140 to be stored
        // without them.
        card.mkStand->setText(QStringLiteral(" CK6140 "));
        // The id and the text shown are separate members, so both are set for the category, the
        // department and the state. The text alone would not tell the card which item is meant.
        card.FixTypeID = Category;
        card.mkTypeName->setText(QStringLiteral("机器设备"));
        card.DepartmentID = 1;
        card.DepartmentSelfID = QStringLiteral("00001");
        card.mkDepartName->setText(QStringLiteral("车间"));
        // The answer must be registered before the button is clicked, because the click opens the
        // picker and does not return until it closes. The handler accepts the row that is current
        // when the picker opens.
        modal.OnDialogOf<TfrmFixSelectBasicInfo>([](TfrmFixSelectBasicInfo& w) { w.tbSelectClick(); });
        card.mkAddMinus->OnButtonClick(card.mkAddMinus);
        card.StateID = InUse;
        card.mkState->setText(QStringLiteral("在用"));
        // With a cost of 12000 and a rate of 5 the residual value is 600, and over 60 months the
        // monthly amount is (12000 - 600) / 60 = 190.
        Type(card.mkOriTotal, "12000");
        Type(card.mkPvalrate, "5");
        Type(card.mkPMonth, "60");
        card.Depatypeid = Account("560205");
        card.mkDepatype->setText(QStringLiteral("折旧费"));
        // One equipment line in the grid's first data row: name, amount and date. The quantity is
        // left blank, and the first test expects it to be stored as 0.0.
        card.sgdFixing->SetCells(1, 1, QStringLiteral("刀架"));
        card.sgdFixing->SetCells(5, 1, QStringLiteral("150.5"));
        card.sgdFixing->SetCells(6, 1, Start.toString(Qt::ISODate));
    }

    // The lines of the finished vouchers: "account code debit credit".
    QStringList VoucherLines()
    {
        QStringList lines;
        // The query does not filter by voucher, so the lines of all finished vouchers come in one
        // list. A second voucher would lengthen it and fail the comparison, and ordering by
        // BillSerial makes the order of the lines part of the check.
        for (const QVariantList& row :
             Sql("SELECT a.CodeName, o.DebitTotal, o.LendTotal FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
                 " JOIN AAAAAGE a ON a.SelfID = o.AccountID WHERE h.Draft = 2 ORDER BY o.BillSerial"))
            lines << QStringLiteral("%1 %2 %3").arg(row[0].toString(), QString::number(row[1].toDouble(), 'g', 15),
                                                    QString::number(row[2].toDouble(), 'g', 15));
        return lines;
    }
    // The voucher the rule makes from a card: cost debited, depreciation and the rest credited.
    static QStringList ExpectedLines(double cost, double depreciation)
    {
        // For a cost of 15000 and a depreciation of 1500 this gives "1601 15000 0", "1602 0 1500"
        // and "2241 0 13500", so the two credits add up to the debit.
        QStringList lines = {QStringLiteral("1601 %1 0").arg(QString::number(cost, 'g', 15))};
        // A card without depreciation is expected to have no 1602 line at all, not one with a zero
        // amount.
        if (depreciation != 0)
            lines << QStringLiteral("1602 0 %1").arg(QString::number(depreciation, 'g', 15));
        lines << QStringLiteral("2241 0 %1").arg(QString::number(cost - depreciation, 'g', 15));
        return lines;
    }

    QDate Start;
    int Category = 0, Purchase = 0, InUse = 0;
};

TEST_F(FixAddEditTest, ACardAndItsVoucherFollowWhatWasTyped)
{
    TFixCardResult result;
    {
        ScopedResponder modal;
        // The lambda captures the responder because Fill registers the nested picker with it while
        // the card is already open.
        modal.OnDialogOf<TfrmFixAddEdit>([&](TfrmFixAddEdit& card) {
            EXPECT_EQ(card.windowTitle(), QStringLiteral("固定资产详细资料"));
            Fill(card, modal, QStringLiteral("F001"));
            EXPECT_EQ(card.mkAddMinus->text(), QStringLiteral("购入"));
            // These are read before the confirmation, so they show what the card itself worked out
            // on leaving the boxes, not what the server stored.
            EXPECT_EQ(card.mkNetValue->text(), "12000");
            EXPECT_EQ(card.mkPvalue->text(), "600");
            EXPECT_EQ(card.mkMonthdep->text(), "190");
            card.bbYes->click();
        });
        // BillID 0 opens a new card. The outcome is returned in result, whose BillID reopens the
        // same card further down.
        ShowFixAddEdit(0, false, false, result);
    }
    // A fatal check, since the rest of the test reopens the card by this id.
    ASSERT_GT(result.BillID, 0);
    EXPECT_EQ(result.CodeName, "F001");
    EXPECT_EQ(result.OriTotal, "12000");
    // The columns are joined into one string, so a single comparison covers the row. A NULL in any
    // of them would make the whole string NULL and fail it too. The isStart of 1 marks an
    // addition, not an opening card.
    EXPECT_EQ(Value("SELECT CodeName || '|' || LongName || '|' || Stand || '|' || Date || '|' || OriTotal || '|'"
                    " || Netvalue || '|' || Pvalue || '|' || Monthdep || '|' || Deptype || '|' || Pmonth || '|'"
                    " || Period || '|' || isStart || '|' || Addminus FROM AAAAAID")
                  .toString(),
              QStringLiteral("F001|数控车床|CK6140|%1|12000.0|12000.0|600.0|190.0|平均年限法|60|1|1|%2")
                  .arg(Module->LoginDate.toString(Qt::ISODate)).arg(Purchase));
    EXPECT_EQ(Value("SELECT LongName || '|' || SumTo || '|' || Quantity FROM AssetEquipment").toString(),
              QStringLiteral("刀架|150.5|0.0"));
    EXPECT_EQ(VoucherLines(), ExpectedLines(12000, 0));

    // Changed and confirmed again: the same voucher made again, never a second one.
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixAddEdit>([&](TfrmFixAddEdit& card) {
            EXPECT_EQ(card.mkUserCode->text(), "F001");
            EXPECT_EQ(card.mkDepartName->text(), QStringLiteral("车间"));
            EXPECT_EQ(card.sgdFixing->Cells(1, 1), QStringLiteral("刀架"));
            Type(card.mkOriTotal, "15000");
            Type(card.mkHisdep, "1500");
            card.bbYes->click();
        });
        ShowFixAddEdit(result.BillID, false, false, result);
    }
    // Both changed figures reach the stored net value: 15000 - 1500 = 13500.
    EXPECT_EQ(Value("SELECT OriTotal || '|' || Hisdep || '|' || Netvalue FROM AAAAAID").toString(),
              "15000.0|1500.0|13500.0");
    // Counted without regard to the voucher's state, so a leftover draft would be noticed as well.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR").toInt(), 1);
    EXPECT_EQ(VoucherLines(), ExpectedLines(15000, 1500));
    // Saving again must replace the equipment lines; appending them would give two.
    EXPECT_EQ(Value("SELECT count(*) FROM AssetEquipment").toInt(), 1);

    // Posted, the voucher keeps the balances, and 1601 holds what the cards hold.
    const auto set = Fixture.OpenAccountSet();
    {
        // The ledger works on the handle of set, which is declared outside this block so that it
        // outlives the ledger. The audit comes before the posting.
        TLedger auditor(set->Handle(), "00009");
        const qint64 voucher = Value("SELECT BillID FROM AAAAAHR").toLongLong();
        auditor.ChangeState(TReviewAction::Audit, voucher);
        auditor.ChangeState(TReviewAction::Post, voucher);
        EXPECT_TRUE(auditor.CheckBalances().isEmpty());
    }
    // Without a voucher that passes the AccountE condition the sum would be NULL and read as 0, so
    // this also shows that the posting took effect. Both sides are 15000 here.
    EXPECT_EQ(Value("SELECT sum(o.DebitTotal - o.LendTotal) FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
                    " WHERE trim(h.AccountE) <> '' AND o.AccountID = ?", {Account("1601")})
                  .toDouble(),
              Value("SELECT sum(OriTotal) FROM AAAAAID WHERE Deleted = 0").toDouble());
}

TEST_F(FixAddEditTest, RefusalsLeaveNoVoucher)
{
    TFixCardResult result;
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixAddEdit>([&](TfrmFixAddEdit& card) {
            Fill(card, modal, QStringLiteral("F001"));
            card.bbYes->click();
        });
        ShowFixAddEdit(0, false, false, result);
    }
    ASSERT_EQ(Value("SELECT count(*) FROM AAAAAHR").toInt(), 1);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixAddEdit>([&](TfrmFixAddEdit& card) {
            Fill(card, modal, QStringLiteral("f001"));
            card.mkUserCode->setText(QStringLiteral("F001"));
            // The answer is queued before the click, because the message appears while the click
            // is still being handled.
            modal.AnswerMessage("myok");
            card.bbYes->click();  // the code exists: refused before any voucher
            // The picker opened by Fill is recorded as well, so the message to check is the last
            // entry.
            EXPECT_EQ(modal.Shown().back().Text, QStringLiteral("固定资产编号已存在请重新输入！"));
            EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR").toInt(), 1);
            // A residual rate of 120 is refused on leaving the box.
            modal.AnswerMessage("myok");
            Type(card.mkPvalrate, "120");
            // The refused rate is cleared and not put back to 5, which is why it is typed again
            // before the final confirmation.
            EXPECT_EQ(card.mkPvalrate->text(), QString());
            // A new code with an entry date outside the current period.
            card.mkUserCode->setText(QStringLiteral("F002"));
            // One month after the start of period 1 lies in the next period, so the date is
            // refused.
            card.dtpDate->setDate(Start.addMonths(1));
            // This message is a system box, answered by a button code, unlike the program's own
            // messages, which are answered by a button's name.
            modal.AnswerSystemMessage(IDOK);
            card.bbYes->click();
            EXPECT_EQ(modal.Shown().back().Text, QStringLiteral("入账日期必须在本会计期间内。"));
            card.dtpDate->setDate(Start.addDays(3));
            Type(card.mkPvalrate, "5");
            card.bbYes->click();
        });
        ShowFixAddEdit(0, false, false, result);
    }
    // One voucher from the card saved first and one from F002; the refused attempts added none.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR").toInt(), 2);

    // Given up after its voucher was made (its save refused): the voucher goes with it.
    Sql("UPDATE AAAAAGE SET deleted = 1 WHERE SelfID = ?", {Account("560205")});
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixAddEdit>([&](TfrmFixAddEdit& card) {
            Fill(card, modal, QStringLiteral("F003"));
            modal.AnswerMessage("myok");
            card.bbYes->click();  // the account was deleted meanwhile: the save is refused
            EXPECT_EQ(modal.Shown().back().Text, QStringLiteral("数据库修改失败！"));
            // The voucher was made before the save failed, and the card still holds its number.
            // That number is what giving up the card has to clean up.
            EXPECT_NE(card.AcountCode, 0);
            modal.AnswerMessage("mycancel");
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&card, &esc);
        });
        ShowFixAddEdit(0, false, false, result);
    }
    // The voucher of F003 existed for a while and is gone again, leaving those of F001 and F002.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR").toInt(), 2);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAID").toInt(), 2);

    // A read-only card closes on OK without saving.
    const int billId = Value("SELECT min(BillID) FROM AAAAAID").toInt();
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixAddEdit>([&](TfrmFixAddEdit& card) {
            EXPECT_TRUE(card.mkOriTotal->isReadOnly());
            EXPECT_FALSE(card.cbxDeptype->isEnabled());
            // Setting the text from code gets past the box's read-only state, so there is a change
            // that a save would have stored.
            card.mkStand->setText(QStringLiteral("改"));
            card.bbYes->click();
        });
        // A separate result, since the one above was already used by earlier dialogs and could
        // show an old id.
        TFixCardResult viewed;
        ShowFixAddEdit(billId, true, false, viewed);
        EXPECT_EQ(viewed.BillID, 0);
    }
    EXPECT_EQ(Value("SELECT Stand FROM AAAAAID WHERE BillID = ?", {billId}).toString(), "CK6140");
}

// The depreciation account's auxiliary items: asked for an account that keeps them, with the first
// flag true, the second telling whether the same account was chosen again, and focus item 0; a
// cancelled dialog puts the former account back; the items are stored with the card and read
// back, so that saving the card again keeps them.
TEST_F(FixAddEditTest, TheDepreciationAccountsAuxiliaryItemsAreAskedStoredAndKept)
{
    const QString expense = Account("560205"), other = Account("560202");
    // The flag is set on both accounts, so that choosing either of them asks for auxiliary items.
    Sql("UPDATE AAAAAGE SET CheckDep = 1 WHERE SelfID IN (?, ?)", {expense, other});
    // The hook set below refers to local variables of this test, so it must not outlive it. The
    // destructor restores the services even when a fatal check leaves the test early.
    struct TRestoreServices {
        TServices Saved = Services();
        ~TRestoreServices() { Services() = Saved; }
    } restore;
    QStringList asked;
    bool confirm = true;
    Services().Vouchers.InputLineAuxItems = [&](const QString& account, bool first, bool second, TAsstAcnt& items,
                                                int focus) {
        // Recorded before the decision to confirm, so a cancelled request is counted too.
        asked << QStringLiteral("%1 %2 %3 %4").arg(account).arg(first).arg(second).arg(focus);
        if (!confirm)
            return false;
        items.DepID = QStringLiteral("00001");
        items.MTypeID = QStringLiteral("P7");
        // The direction decides where the quantity goes: with 'l' the 3 is expected in Lendqty
        // while debitqty stays 0.0.
        items.Direction = QLatin1Char('l');
        items.Qty = 3;
        items.Total = 450.25;
        return true;
    };
    // Chooses an account through the tree dialog. The walk makes the node with the wanted SelfID
    // current, and the double click then accepts whatever node is current.
    const auto choose = [](ScopedResponder& modal, TfrmFixAddEdit& card, const QString& account) {
        modal.OnDialogOf<TfrmSubjectSelect>([&](TfrmSubjectSelect& tree) {
            for (QTreeWidgetItemIterator it(tree.tvSubjectList); *it; ++it)
                if (TfrmSubjectSelect::NodeSelfID(*it) == account)
                    tree.tvSubjectList->setCurrentItem(*it);
            tree.tvSubjectListDblClick();
        });
        card.mkDepatype->OnButtonClick(card.mkDepatype);
    };
    TFixCardResult result;
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixAddEdit>([&](TfrmFixAddEdit& card) {
            Fill(card, modal, QStringLiteral("F001"));
            // Fill set 560205, so the first choice of 560202 is a change and the second repeats
            // it. That gives the second flag 0 and then 1.
            choose(modal, card, other);
            choose(modal, card, other);
            const QString chosenText = card.mkDepatype->text();
            confirm = false;
            choose(modal, card, expense);
            // The id and the text must go back together, or the card would show one account and
            // store another.
            EXPECT_EQ(card.Depatypeid, other);
            EXPECT_EQ(card.mkDepatype->text(), chosenText);
            card.bbYes->click();
        });
        ShowFixAddEdit(0, false, false, result);
    }
    // Three choices gave three requests, and confirming the card added none.
    EXPECT_EQ(asked, QStringList({other + " 1 0 0", other + " 1 1 0", expense + " 1 0 0"}));
    ASSERT_GT(result.BillID, 0);
    const auto stored = [&] {
        return Value("SELECT DepatypeID || '|' || ClientID || '|' || ProjectID || '|' || PersonID || '|' || ItemsID"
                     " || '|' || debitqty || '|' || Lendqty || '|' || SumTo FROM AAAAAID")
            .toString();
    };
    // The department is stored in ProjectID and P7 in ItemsID. The items confirmed for 560202
    // survive the cancelled choice of 560205.
    const QString expected = other + "||00001||P7|0.0|3.0|450.25";
    EXPECT_EQ(stored(), expected);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixAddEdit>([&](TfrmFixAddEdit& card) {
            // The hook filled in only the department's id, so the name shows that the items were
            // completed when the card was read back.
            EXPECT_EQ(card.AuxItems.DepName, QStringLiteral("车间"));
            EXPECT_EQ(card.AuxItems.Direction, QLatin1Char('l'));
            // An unrelated field is changed, so that the save has to carry the auxiliary items
            // along unasked.
            Type(card.mkfullName, QStringLiteral("数控车床二"));
            card.bbYes->click();
        });
        ShowFixAddEdit(result.BillID, false, false, result);
    }
    EXPECT_EQ(stored(), expected);
}

}  // namespace
