/*
 * Drives the account card through adding, changing and read-only display, and checks the refusals
 * of the card as well as those of the server. All but two tests build the card by hand on the row
 * of the bank account; the other two go through ShowAccountCard, which also covers what happens
 * before the card opens. The card works on the shared BasicDataSet, so the list must be loaded and
 * placed on its row before the card is prepared. Results are then read from the AAAAAGE table,
 * where a refused save must leave neither a new row nor a raised child count.
 */
#include "SetupFixture.h"
#include "support/ModalResponder.h"
#include "support/QtPrinters.h"

#include "controls/ExEdit.h"
#include "platform/ClientDataSet.h"
#include "setup/AccBasicAInfo.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// An ID grows by five digits per level: this account lies below 00001, and its own first child
// becomes 000010000400001.
const QString kBank = "0000100004";  // 1002 银行存款, no sub-accounts in a new set

class AccountCardTest : public SetupTest {
protected:
    // The children of parent in BasicDataSet (method 5036), positioned on the row of selfId; its
    // row number.
    int OpenChildren(const QString& parent, const QString& selfId = {})
    {
        // Closed before the call and opened after it, so that the data set shows the list just
        // asked for and not the rows of an earlier parent.
        TClientDataSet* data = DataModule1->BasicDataSet;
        data->Close();
        // The last argument is read back after the call, and 0 there counts as success.
        QVariantList args{"A", parent, GetCurrentUserID(), 0};
        DataModule1->GetServer()->Call(5036, args);
        EXPECT_EQ(args[3].toInt(), 0);
        data->Open();
        // Without an ID the cursor stays where Open put it, and that row's number is returned.
        if (!selfId.isEmpty()) {
            EXPECT_TRUE(data->Locate("SelfID", selfId));
        }
        return data->RecNo();
    }
    // A card on the bank account in the mode, prepared but not shown.
    std::unique_ptr<TInfoaForm> Card(QChar letter, int mode = 1)
    {
        // Prepare works from the fields assigned here, so they have to be set before it. Among the
        // letters, S adds below the row, A beside it, M changes it and R only shows it.
        auto card = std::make_unique<TInfoaForm>();
        card->RowNo = OpenChildren("00001", kBank);
        card->Mode = mode;
        card->ModeLetter = letter;
        card->DataSet = DataModule1->BasicDataSet;
        EXPECT_TRUE(card->Prepare());
        return card;
    }
    int AccountCount() { return Value("SELECT count(*) FROM AAAAAGE").toInt(); }
    // OK on a card that must save without a message.
    void SaveQuietly(TInfoaForm& card)
    {
        // No reply is queued, so this helper suits only saves that are expected to raise no
        // message.
        ScopedResponder modal;
        card.OkActionExecute();
        EXPECT_TRUE(card.Saved);
    }
    // OK on the card; the message it showed.
    QString PressOk(TInfoaForm& card)
    {
        // Answers whatever message comes up but returns the first one alone. A silent save gives a
        // null string, which cannot match an expected refusal.
        ScopedResponder modal;
        modal.OnMessage([](const TMessageRequest&) { return QString("myok"); });
        card.OkActionExecute();
        return modal.Shown().isEmpty() ? QString() : modal.Shown()[0].Text;
    }
};

TEST_F(AccountCardTest, ChecksRefuseBeforeAnythingReachesTheServer)
{
    struct Case {
        QString full, code;
        // Pointers to members let one table name the boxes to tick, although each round builds a
        // new card.
        QList<QCheckBox* TInfoaForm::*> ticks;
        QString message;
    };
    // Each row breaks one rule and keeps the other fields valid, so the message tells which check
    // refused. The last row ticks four auxiliary kinds against a limit of three.
    const QList<Case> cases{
        {"   ", "100201", {}, "科目全名不能全为空!"},
        {"工商银行", "   ", {}, "科目编号不能全为空!"},
        {"工商银行", "1001A", {}, "科目编号里面不能有非0~9的字母出现！"},
        {"工商银行", "100201", {&TInfoaForm::CheckQtyBox}, "如果您选择了核算数量，就必须录入单位信息！"},
        {"工商银行", "100201",
         {&TInfoaForm::CheckDepBox, &TInfoaForm::CheckEtypeBox, &TInfoaForm::CheckClientBox,
          &TInfoaForm::CheckXmBox},
         "辅助核算种类的数量（不包括使用外币和核算现金流量）不能超过三个，请您重新选择！"},
    };
    const int before = AccountCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        auto card = Card('S');
        card->EditFull->setText(c.full);
        card->EditCode->setText(c.code);
        for (auto box : c.ticks)
            ((*card).*box)->setChecked(true);
        // The project tick goes with a project class. If the list is empty an entry is added, so
        // that the four-tick case has a class chosen and tests the limit alone.
        if (card->CheckXmBox->isChecked() && card->XiangMuBox->count() == 0)
            card->XiangMuBox->addItem("项目大类");
        // Picks the last entry. With an empty list this is index -1, which a combo box takes as no
        // selection.
        card->XiangMuBox->setCurrentIndex(card->XiangMuBox->count() - 1);
        EXPECT_EQ(PressOk(*card), c.message);
        EXPECT_FALSE(card->Saved);
    }
    EXPECT_EQ(AccountCount(), before);
}

TEST_F(AccountCardTest, AddingBelowAnAccountMakesItAClass)
{
    auto card = Card('S');
    card->EditFull->setText("银行存款");
    // The short name and mnemonic code are emptied so that saving has to fill them from the full
    // name: 银行存款 gives 银行 and YHCK.
    card->EditName->clear();
    card->EditPiyi->clear();
    card->EditCode->setText("100201");
    card->CheckDepBox->setChecked(true);
    card->CheckEtypeBox->setChecked(true);
    card->CheckQtyBox->setChecked(true);
    // A ticked quantity box needs a unit, or the card refuses as in the table of the test above.
    card->EditDanwei->setText("笔");
    card->CheckCashBox->setChecked(true);
    card->CheckJtypeBox->setChecked(true);
    SaveQuietly(*card);
    EXPECT_EQ(card->EditName->text(), "银行");
    const auto rows = Sql("SELECT SelfID, ParentID, ShortName, Bopomofo, Direction, CheckDep, CheckQty, "
                          "QtyUnit, NodeIndex, LongName FROM AAAAAGE WHERE CodeName = '100201'");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), kBank + "00001");
    EXPECT_EQ(rows[0][1].toString(), kBank);
    EXPECT_EQ(rows[0][2].toString(), "银行");
    EXPECT_EQ(rows[0][3].toString(), "YHCK");
    EXPECT_EQ(rows[0][4].toString(), "d");
    EXPECT_EQ(rows[0][7].toString(), "笔");
    // NodeIndex counts the root class as well: 00001 is level 1, the bank account level 2 and the
    // new account level 3, one for each five digits of its ID.
    EXPECT_EQ(rows[0][8].toInt(), 3);
    EXPECT_EQ(rows[0][9].toString(), "银行存款");  // the padding blanks do not reach the table
    // The parent's child count rises from 0 to 1, which is what turns the account into a class.
    EXPECT_EQ(Value("SELECT NodeSum FROM AAAAAGE WHERE SelfID = ?", {kBank}).toInt(), 1);
}

TEST_F(AccountCardTest, TheServerRefusesBadSavesWithItsMessageAndKeepsNothing)
{
    struct Case {
        QString code, full, setup, message;
    };
    // These inputs pass the card's own checks, being digits and non-blank names, so the server has
    // to refuse them. 10021 is one digit short, 100301 starts with 1003 and not 1002, and 60
    // Chinese characters take at least 120 bytes against the 100 allowed. The voucher row of the
    // last case is not removed again, so that case must stay last.
    const QList<Case> cases{
        {"1001", "工商银行", "", "科目编号“1001”已经存在，请重新输入！"},
        {"10021", "工商银行", "", "第2级科目的编号必须是6位！"},
        {"100301", "工商银行", "", "科目编号必须以上级科目的编号“1002”开头！"},
        {"100201", QString(60, QChar(0x94F6)), "", "科目全名不能超过100个字节！"},
        {"100201", "工商银行", "INSERT INTO AAAAAHO (BillID, AccountID) VALUES (1, '0000100004')",
         "上级科目已经有凭证，不能增加下级科目！"},
    };
    const int before = AccountCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        if (!c.setup.isEmpty())
            Sql(c.setup);
        auto card = Card('S');
        card->EditFull->setText(c.full);
        card->EditCode->setText(c.code);
        // The server's text can carry line breaks and outer blanks, which are stripped before
        // comparing.
        EXPECT_EQ(PressOk(*card).remove('\r').remove('\n').trimmed(), c.message);
        EXPECT_FALSE(card->Saved);
    }
    EXPECT_EQ(AccountCount(), before);
    // A refused child must not be counted on its parent either.
    EXPECT_EQ(Value("SELECT NodeSum FROM AAAAAGE WHERE SelfID = ?", {kBank}).toInt(), 0);
}

TEST_F(AccountCardTest, SubdividingAnAccountWithBalancesIsRefusedBeforeTheCardOpens)
{
    // A balance on the account would belong to no child after a split, so the entry function turns
    // the request down.
    Sql("UPDATE AAAAAGE SET DebitTTL00 = 100 WHERE SelfID = ?", {kBank});
    const int row = OpenChildren("00001", kBank);
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    EXPECT_FALSE(ShowAccountCard(row, 1, 'S', DataModule1->BasicDataSet));
    // A card that opened would have been recorded too, so a single entry proves that only the
    // message appeared.
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "科目还有余额，不能分类！");
    EXPECT_EQ(modal.Shown()[0].Caption, "提示信息");
}

TEST_F(AccountCardTest, BesideAFirstLevelIncomeAccountTheClassChoiceDecidesTheRoot)
{
    const QString income = GetSystemAccountID("ACCOUNT_ROOT_INCOME_ID");
    const QString outlay = GetSystemAccountID("ACCOUNT_ROOT_OUTLAY_ID");
    ASSERT_FALSE(income.isEmpty());
    // No ID is given, so the new account is placed beside whichever income account the list opens
    // on.
    const int row = OpenChildren(income);
    ScopedResponder modal;
    modal.OnDialogOf<TInfoaForm>([](TInfoaForm& card) {
        EXPECT_TRUE(card.Class_ComboBox->isVisible());
        EXPECT_EQ(card.Class_ComboBox->currentText(), "收入类");
        // The list was loaded for the income root, yet the second class must win and put the
        // account under the outlay root.
        card.Class_ComboBox->setCurrentIndex(1);
        card.EditFull->setText("其他支出");
        card.EditCode->setText("5799");
        card.OkActionExecute();
    });
    EXPECT_TRUE(ShowAccountCard(row, 0, 'A', DataModule1->BasicDataSet));
    EXPECT_EQ(Value("SELECT ParentID FROM AAAAAGE WHERE CodeName = '5799'").toString(), outlay);
}

TEST_F(AccountCardTest, CheckBoxesFollowEachOtherAndTheSwitches)
{
    auto card = Card('S');
    // click() acts as the user does and emits clicked, which setChecked() would not.
    card->CheckClientBox->click();
    EXPECT_FALSE(card->CheckBtypeBox->isEnabled());
    card->CheckClientBox->click();
    EXPECT_TRUE(card->CheckBtypeBox->isEnabled());
    card->CheckQtyBox->click();
    EXPECT_TRUE(card->EditDanwei->isEnabled());
    card->EditDanwei->setText("个");
    // Unticking quantity must empty the unit as well as lock it, so that no unit is left on an
    // account without quantities.
    card->CheckQtyBox->click();
    EXPECT_FALSE(card->EditDanwei->isEnabled());
    EXPECT_TRUE(card->EditDanwei->text().isEmpty());
    // The card is never shown, so isVisible() would be false for all its boxes; isVisibleTo()
    // tells whether a box would appear with the card.
    EXPECT_TRUE(card->CheckJtypeBox->isVisibleTo(card.get()));  // below the bank account
    EXPECT_FALSE(card->CheckWBBox->isVisibleTo(card.get()));

    SetConfigSwitches({{88, true}});
    // The first card was prepared before switch 88 was set, so a new one is built to see the
    // currency box.
    auto withCurrency = Card('S');
    EXPECT_TRUE(withCurrency->CheckWBBox->isVisibleTo(withCurrency.get()));
}

TEST_F(AccountCardTest, ChangingKeepsSystemDirectionsAndLocksUsedAuxiliaryBoxes)
{
    // A system account has its direction locked, while its auxiliary boxes stay open until the
    // account is in use.
    Sql("UPDATE AAAAAGE SET SYSROW = 1 WHERE SelfID = ?", {kBank});
    auto card = Card('M');
    EXPECT_TRUE(card->ChangeFlag);
    EXPECT_EQ(card->EditFull->text(), "银行存款");
    EXPECT_FALSE(card->DriectionBox->isEnabled());
    EXPECT_TRUE(card->CheckDepBox->isEnabled());

    // With the opening finished and a voucher entry on the account, the five boxes below must be
    // locked; name and memo can still be changed.
    Fixture.WriteSetValue("INIOVER", "1");
    Sql("INSERT INTO AAAAAHO (BillID, AccountID) VALUES (1, ?)", {kBank});
    card = Card('M');
    for (QWidget* w : std::initializer_list<QWidget*>{card->CheckDepBox, card->CheckEtypeBox,
                                                      card->CheckClientBox, card->CheckQtyBox,
                                                      card->CheckXmBox})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(card->EditFull->isEnabled());
    card->EditFull->setText("银行存款（基本户）");
    card->EditMemo->setPlainText("开户行");
    SaveQuietly(*card);
    EXPECT_EQ(Value("SELECT LongName FROM AAAAAGE WHERE SelfID = ?", {kBank}).toString(), "银行存款（基本户）");
    EXPECT_EQ(Value("SELECT Memo FROM AAAAAGE WHERE SelfID = ?", {kBank}).toString(), "开户行");
}

TEST_F(AccountCardTest, AuxiliaryItemsOfAnAccountWithOpeningFiguresStay)
{
    Sql("UPDATE AAAAAGE SET DebitTTL00 = 100 WHERE SelfID = ?", {kBank});
    auto card = Card('M');
    // A tick here would change the auxiliary items of an account that already has an opening debit
    // of 100, which is refused.
    card->CheckDepBox->setChecked(true);
    const QString refusal = PressOk(*card).remove(' ').remove('\r').remove('\n');
    EXPECT_TRUE(refusal.startsWith("该科目已经录入了期初数据，不能修改辅助核算项目！")) << refusal.toStdString();
    EXPECT_FALSE(card->Saved);
    EXPECT_EQ(Value("SELECT CheckDep FROM AAAAAGE WHERE SelfID = ?", {kBank}).toInt(), 0);

    // Without opening figures the items change, and the name changes with figures kept.
    Sql("UPDATE AAAAAGE SET DebitTTL00 = 0 WHERE SelfID = ?", {kBank});
    card = Card('M');
    card->CheckDepBox->setChecked(true);
    SaveQuietly(*card);
    EXPECT_EQ(Value("SELECT CheckDep FROM AAAAAGE WHERE SelfID = ?", {kBank}).toInt(), 1);
    // This time the opening figure sits in OpeningItem and not in the account row. Only the name
    // is changed, so the save goes through: the refusal depends on changed items, not on the mere
    // presence of figures.
    Sql("INSERT INTO OpeningItem (AccountID, BranchID, DebitTTL00) VALUES (?, '00001', 5)", {kBank});
    card = Card('M');
    card->EditFull->setText("银行存款（基本户）");
    SaveQuietly(*card);
    EXPECT_EQ(Value("SELECT LongName FROM AAAAAGE WHERE SelfID = ?", {kBank}).toString(), "银行存款（基本户）");
}

TEST_F(AccountCardTest, ASaveThatFailsOnTheServerIsNotReportedAsDone)
{
    // The trigger makes the insert itself fail, after the checks on the input have passed. The
    // database's error text must reach the user, and the parent's child count must not stay
    // raised.
    Sql("CREATE TRIGGER refuse_accounts BEFORE INSERT ON AAAAAGE BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    auto card = Card('S');
    card->EditFull->setText("工商银行");
    card->EditCode->setText("100201");
    EXPECT_TRUE(PressOk(*card).contains("disk full"));
    EXPECT_FALSE(card->Saved);
    EXPECT_EQ(Value("SELECT NodeSum FROM AAAAAGE WHERE SelfID = ?", {kBank}).toInt(), 0);
}

TEST_F(AccountCardTest, ReadOnlyCardClosesOnEscapeWithoutAQuestion)
{
    auto card = Card('R');
    EXPECT_TRUE(card->EditFull->isReadOnly());
    EXPECT_FALSE(card->Ok_Button->isEnabled());
    ScopedResponder modal;  // no question may be asked
    // The key goes to the name box, where the user's focus would be, so the box has to let Escape
    // through to the card.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(card->EditFull, &escape);
    EXPECT_EQ(card->result(), QDialog::Rejected);
}

}  // namespace
