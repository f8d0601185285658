// The change and devaluation windows against the server: a change made through the list and its
// card books the difference and is deleted again from the records window with the card as it was;
// a devaluation likewise; the list's refusals in their order; the card's refusals leave nothing.
#include "FixCardBook.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "fixedassets/FixChange.h"
#include "fixedassets/FixChangeCard.h"
#include "fixedassets/FixChangeHistory.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SubjectSelect.h"
#include "shell/ConfigSwitches.h"
#include "shell/Services.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Takes assets through change and devaluation and checks both the windows and what they leave in
// the database. SetUp stores two opening cards, moves the books to period 2 and depreciates the
// lathe alone, so the press stands for an asset the lists must refuse. List finds an asset's row,
// Type edits a box as a user would, and CardRow and Lines read the stored card and the vouchers
// the windows made. Answers for modal dialogs are queued before the action that opens them, in the
// order they will appear.
class FixChangeWindowsTest : public FixCardBook {
protected:
    void SetUp() override
    {
        FixCardBook::SetUp();
        // Cost 12000 and accumulated depreciation 2000; the 100 written for period 2 below makes
        // it 2100, so the tests start from a net value of 9900.
        lathe = Opening(QStringLiteral("F001"), 12000, 2000);
        press = Opening(QStringLiteral("F002"), 6000, 0);
        StartBooksIn(2);
        Depreciate({lathe}, 2);
    }

    static void Type(TExEdit* box, const QString& text)
    {
        // The box recomputes the card when it is left, and setText alone would not set that off,
        // so both focus events are sent by hand.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(box, &in);
        box->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }

    // The list window of the kind with the asset's row current.
    std::unique_ptr<TfrmFixChange> List(QChar kind, int asset)
    {
        // The devaluation list is a kind of the change list, so either fits the returned pointer.
        auto list = kind == u'C' ? std::make_unique<TfrmFixChange>() : std::make_unique<TfrmFixDevalue>();
        list->FillList();
        // The hidden LinkGrid holds the asset's key in column 1. An asset that is not listed
        // leaves the current row as it was after FillList.
        for (int row = 1; row < list->MainGrid->RowCount(); ++row)
            if (list->MainGrid->LinkGrid()->Cells(1, row) == QString::number(asset))
                list->MainGrid->SetRow(row);
        return list;
    }

    std::string CardRow(int asset)
    {
        QStringList cells;
        // The full row is joined into one text, so a later comparison catches a change in a column
        // no test names; a missing card gives an empty text.
        for (const QVariant& cell : Sql("SELECT * FROM AAAAAID WHERE BillID = ?", {asset}).value(0))
            cells << cell.toString();
        return cells.join('|').toStdString();
    }
    QStringList Lines()
    {
        QStringList lines;
        // The filter on Draft and on an arrow in the summary keeps out the depreciation voucher
        // that SetUp makes. Each line reads account code, debit, credit, ordered by voucher and
        // then by place in it.
        for (const QVariantList& row :
             Sql("SELECT a.CodeName, o.DebitTotal, o.LendTotal FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
                 " JOIN AAAAAGE a ON a.SelfID = o.AccountID WHERE h.Draft = 2 AND h.Summary LIKE '%->%'"
                 " ORDER BY o.BillID, o.BillSerial"))
            lines << QStringLiteral("%1 %2 %3").arg(row[0].toString(), row[1].toString(), row[2].toString());
        return lines;
    }

    int lathe = 0, press = 0;
};

TEST_F(FixChangeWindowsTest, AChangeThroughItsCardIsBookedAndDeletedBackFromTheRecords)
{
    // Taken after the period's depreciation, the state that the deletion must bring back.
    const std::string before = CardRow(lathe);
    auto list = List(u'C', lathe);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("固定资产变更查询"));
    EXPECT_EQ(list->MainGrid->Cells(1, 1), "F001");
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixChangeCard>([&](TfrmFixChangeCard& card) {
            EXPECT_EQ(card.windowTitle(), QStringLiteral("固定资产变更卡片"));
            EXPECT_FALSE(card.mkUserCode->isEnabled());
            EXPECT_FALSE(card.mkHisdep->isEnabled());
            EXPECT_TRUE(card.mkOriTotal->isEnabled());
            EXPECT_TRUE(card.mkDepartName->isEnabled());
            EXPECT_FALSE(card.sgdFixing->Options() & goEditing);
            Type(card.mkOriTotal, "12500");
            // 12500 less 2100 depreciation.
            EXPECT_EQ(card.mkNetValue->text(), "10400");
            card.mkStockPlace->setText(QStringLiteral("二号库"));
            card.bbYes->click();
        });
        list->tbEdit->trigger();
    }
    // The rise of 500 is debited to the asset account 1601 and credited to 2241, the account of
    // the purchase mode the card was stored with.
    EXPECT_EQ(Lines(), QStringList({"1601 500 0", "2241 0 500"}));
    EXPECT_EQ(Value("SELECT OriTotal || ' ' || Netvalue || ' ' || Stockplace FROM AAAAAID WHERE BillID = ?", {lathe})
                  .toString(),
              QStringLiteral("12500.0 10400.0 二号库"));
    EXPECT_EQ(list->MainGrid->Cells(9, 1), "12500");  // the list reloaded

    // A second change of the period is refused.
    {
        // No card answer is queued, as the list refuses before a card opens.
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        list->tbEdit->trigger();
        EXPECT_EQ(modal.Shown().value(0).Text, QStringLiteral("本期固定资产已经变更不能再变更。"));
    }
    // The records: the change row marked, then deleted with its voucher.
    TfrmFixChangeHistory records;
    records.FixID = QString::number(lathe);
    records.FillRecords();
    EXPECT_EQ(records.MainGrid->Cells(1, 1), QStringLiteral("变更"));
    EXPECT_EQ(records.MainGrid->Cells(4, 1), "2");
    EXPECT_EQ(records.MainGrid->Cells(14, 1), QStringLiteral("是"));
    EXPECT_FALSE(records.MainGrid->Cells(16, 1).isEmpty());
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok").AnswerMessage("myok");
        records.tbDel->trigger();
        EXPECT_EQ(modal.Shown().value(1).Text, QStringLiteral("当期固定资产变更删除成功!"));
    }
    // Cost, net value and storage place are back, along with the other columns.
    EXPECT_EQ(CardRow(lathe), before);
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(records.MainGrid->Cells(1, 1), "");
    ScopedResponder modal;
    // The question still comes first; that there is nothing to delete turns up after it.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    records.tbDel->trigger();
    EXPECT_EQ(modal.Shown().value(1).Text, QStringLiteral("没有当期的固定资产变更凭证。"));
}

TEST_F(FixChangeWindowsTest, TheListsRefuseInTheirOrder)
{
    struct TCase {
        const char* What;
        QChar Kind;
        bool Depreciated;
        const char* Text;
    } const cases[] = {
        {"a change before the period's depreciation", u'C', false, "此固定资产没有计提折旧请计提后再做减值或变更!"},
        {"a devaluation before the period's depreciation", u'D', false, "此固定资产没有计提折旧请计提后再做减值或变更!"},
        {"a devaluation without the devaluation account", u'D', true, "减值前必须先设置减值科目。"},
    };
    // The devaluation account is emptied for the whole table of cases, so the second case lacks
    // both depreciation and account; getting the depreciation message there shows which check
    // comes first.
    Sql("UPDATE AAAAAGF SET AccountID = '' WHERE ModelID = 1 AND ProjectID = '00004'");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto list = List(c.Kind, c.Depreciated ? lathe : press);
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        list->tbEdit->trigger();
        EXPECT_EQ(modal.Shown().value(0).Text, QString::fromUtf8(c.Text));
    }
    Fixture.WriteSetValue("INIOVER", "0");
    auto list = List(u'C', lathe);
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    list->tbEdit->trigger();
    EXPECT_EQ(modal.Shown().value(0).Text, QStringLiteral("期初不能做固定资产变更。"));
}

TEST_F(FixChangeWindowsTest, TheChangeCardsRefusalsSaveNothing)
{
    struct TCase {
        const char* What;
        // The edits set the text without the focus events of Type, so the recalculation on leaving
        // a box does not run and the values reach the save as they stand.
        std::function<void(TfrmFixChangeCard&)> Edit;
        // The messages expected while saving, in order. The third case has two: the voucher step
        // reports that there is nothing to book, and the month text fails after that.
        QStringList Texts;
    } const cases[] = {
        {"net value below the residual value", [](TfrmFixChangeCard& c) { c.mkPvalue->setText("20000"); },
         {"固定资产净值减预计净残值必须大于0"}},
        {"no depreciation account", [](TfrmFixChangeCard& c) { c.mkDepatype->clear(); },
         {"必须填写固定资产对应折旧科目。"}},
        {"months typed as text", [](TfrmFixChangeCard& c) { c.mkPMonth->setText("六十"); },
         {"账面价值未发生变化不需要制作凭证", "“六十”不是有效的整数。"}},
    };
    // SetUp has made a depreciation voucher, so the count is compared with its starting value and
    // not with zero.
    const std::string vouchers = Value("SELECT count(*) FROM AAAAAHR").toString().toStdString();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixChangeCard>([&](TfrmFixChangeCard& card) {
            c.Edit(card);
            card.bbYes->click();
            EXPECT_TRUE(card.isVisible());
            card.reject();
        });
        // These messages appear while the card is open, and are queued behind the card's own
        // answer because that one starts first.
        for (int i = 0; i < c.Texts.size(); ++i)
            modal.AnswerMessage("myok");
        ShowFixChangeCard(QString::number(lathe));
        QStringList shown;
        for (const TShownModal& message : modal.Shown().mid(1))
            shown << message.Text;
        EXPECT_EQ(shown, c.Texts);
    }
    // Fixed assets kept apart from vouchers: nothing is saved there.
    Fixture.WriteSetValue("FixAndCW", "1");
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixChangeCard>([&](TfrmFixChangeCard& card) {
            card.bbYes->click();
            card.reject();
        });
        modal.AnswerMessage("myok");
        ShowFixChangeCard(QString::number(lathe));
        EXPECT_EQ(modal.Shown().value(1).Text, QStringLiteral("固定资产与凭证分开不在此处制作凭证。"));
    }
    // Neither a voucher nor a change record is left, even by the case that failed after the
    // voucher step.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR").toString().toStdString(), vouchers);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAIE").toInt(), 0);
}

TEST_F(FixChangeWindowsTest, ADevaluationBooksTheReserveAndAnUnchangedOneMakesNoVoucher)
{
    auto list = List(u'D', lathe);
    EXPECT_EQ(list->MainGrid->ColCount(), 6);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixDevalueCard>([&](TfrmFixDevalueCard& card) {
            EXPECT_TRUE(card.REditLess->isEnabled());
            EXPECT_TRUE(card.mkStockPlace->isEnabled());
            EXPECT_FALSE(card.mkOriTotal->isEnabled());
            Type(card.REditLess, "500");
            // 12000 less 2100 depreciation less the reserve of 500.
            EXPECT_EQ(card.mkNetValue->text(), "9400");
            card.bbYes->click();
        });
        list->tbEdit->trigger();
    }
    // The loss goes to the debit of 6701 and the reserve to the credit of 1603.
    EXPECT_EQ(Lines(), QStringList({"6701 500 0", "1603 0 500"}));
    EXPECT_EQ(list->MainGrid->Cells(5, 1), "500");
    // The same reserve next period: no voucher, the record still saved.
    Fixture.WriteSetValue("period", "3");
    Depreciate({lathe}, 3);
    {
        ScopedResponder modal;
        // The card opens with the stored reserve of 500, and saving it unchanged leaves nothing to
        // book.
        modal.OnDialogOf<TfrmFixDevalueCard>([&](TfrmFixDevalueCard& card) { card.bbYes->click(); });
        modal.AnswerMessage("myok");
        ShowFixDevalueCard(QString::number(lathe));
        EXPECT_EQ(modal.Shown().value(1).Text, QStringLiteral("账面价值未发生变化不需要制作凭证"));
    }
    EXPECT_EQ(Lines().size(), 2);
    TfrmFixDevalueRecord records;
    records.FixID = QString::number(lathe);
    records.FillRecords();
    EXPECT_EQ(records.windowTitle(), QStringLiteral("减值准备变更记录"));
    EXPECT_EQ(records.MainGrid->Cells(7, 2), "500");
    EXPECT_EQ(records.MainGrid->Cells(8, 2), "");  // made no voucher of its own
}

// "凭证" on a record: refused while the ledger takes no asset vouchers (switch 85), the record's
// voucher opened in the voucher window, and a record that made no voucher of its own named as such.
TEST_F(FixChangeWindowsTest, TheRecordsVoucherOpensOnlyWhenTheLedgerTakesAssetVouchers)
{
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixChangeCard>([&](TfrmFixChangeCard& card) {
            Type(card.mkOriTotal, "12500");
            card.bbYes->click();
        });
        ShowFixChangeCard(QString::number(lathe));
    }
    // A second record follows in the next period, saved without a change in value, so the history
    // has one row with a voucher and one without.
    Fixture.WriteSetValue("period", "3");
    Depreciate({lathe}, 3);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixChangeCard>([&](TfrmFixChangeCard& card) { card.bbYes->click(); });
        modal.AnswerMessage("myok");
        ShowFixChangeCard(QString::number(lathe));
    }
    TfrmFixChangeHistory records;
    records.FixID = QString::number(lathe);
    records.FillRecords();
    records.MainGrid->SetRow(1);
    QList<QVariantList> opened;
    // Stands in for the voucher window and notes its arguments, so no window opens. It holds a
    // reference to the local list and must be removed before the test ends.
    Services().Vouchers.OpenVoucherWindow = [&](int kind, int billId, QChar load, QChar edit, QChar source) {
        opened << QVariantList{kind, billId, load, edit, source};
        return 0;
    };
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        records.tbVoucher->trigger();
        EXPECT_EQ(modal.Shown().value(0).Text, QStringLiteral("财务控制中不能自动接收固定资产产生的凭证，因此不能查看凭证！"));
    }
    // The same click goes through once switch 85 is on, with the current row still 1.
    SetConfigSwitches({{85, true}});
    records.tbVoucher->trigger();
    const QVariant voucher = Value("SELECT BillID FROM AAAAAHR WHERE Summary LIKE '%->变更'");
    EXPECT_EQ(opened, QList<QVariantList>({{1000, voucher.toInt(), QChar(u'B'), QChar(u'V'), QChar(u'N')}}));
    records.MainGrid->SetRow(2);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        records.tbVoucher->trigger();
        EXPECT_EQ(modal.Shown().value(0).Text, QStringLiteral("期初固定资产没有对应凭证。"));
    }
    EXPECT_EQ(opened.size(), 1);
    // The service and the switches outlive this test, so both are put back for those that run
    // after it.
    Services().Vouchers.OpenVoucherWindow = decltype(Services().Vouchers.OpenVoucherWindow)::TFunction();
    SetConfigSwitches({});
}

// Esc on a card asks whether to save: OK saves as "保存(&S)" does, anything else closes the card
// with nothing saved.
TEST_F(FixChangeWindowsTest, EscapeOnACardSavesOnlyWhenAnsweredOk)
{
    struct TCase {
        const char* What;
        QChar Kind;
        const char* Answer;
        // Running totals: the cases share one account set, so the records and lines of a saved
        // case stay for the next ones and the order of the rows matters.
        int Records;
        QStringList Lines;
    } const cases[] = {
        {"a change given up", u'C', "mycancel", 0, {}},
        {"a change saved", u'C', "myok", 1, {"1601 500 0", "2241 0 500"}},
        {"a devaluation given up", u'D', "mycancel", 1, {"1601 500 0", "2241 0 500"}},
        {"a devaluation saved", u'D', "myok", 2, {"1601 500 0", "2241 0 500", "6701 300 0", "1603 0 300"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ScopedResponder modal;
        // Catches the devaluation card as well, which is a kind of change card.
        modal.OnDialogOf<TfrmFixChangeCard>([&](TfrmFixChangeCard& card) {
            TExEdit* box = c.Kind == u'C' ? card.mkOriTotal : card.REditLess;
            Type(box, c.Kind == u'C' ? "12500" : "300");
            card.activateWindow();
            box->setFocus();  // the devaluation card asks only with the reserve box focused
            // Activation and focus take effect through the event loop, so it runs before the key
            // is sent.
            QApplication::processEvents();
            // Queued from inside the card's answer, just ahead of the key that raises the
            // question.
            modal.AnswerMessage(c.Answer);
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&card, &esc);
            EXPECT_EQ(modal.Shown().back().Text, QStringLiteral("是否保存才编辑的基本信息？"));
            EXPECT_FALSE(card.isVisible());
        });
        if (c.Kind == u'C')
            ShowFixChangeCard(QString::number(lathe));
        else
            ShowFixDevalueCard(QString::number(lathe));
        EXPECT_EQ(Value("SELECT count(*) FROM AAAAAIE").toInt(), c.Records);
        EXPECT_EQ(Lines(), c.Lines);
    }
}

// Choosing on the change card: the department with its keys, and a depreciation account taken only
// under the expenses (first two levels) or of the cost class; any other is refused and emptied.
TEST_F(FixChangeWindowsTest, TheChangeCardTakesOnlyAnExpenseOrCostAccount)
{
    struct TCase {
        const char* Code;
        bool Taken;
    } const cases[] = {{"1001", false}, {"6602", true}, {"660302", true}, {"500101", true}, {"6701", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        const QString account = Account(c.Code);
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixChangeCard>([&](TfrmFixChangeCard& card) {
            // The account tree opens while the card's answer is running, so its answer is queued
            // here, followed by one for the refusal where that is expected.
            modal.OnDialogOf<TfrmSubjectSelect>([&](TfrmSubjectSelect& tree) {
                for (QTreeWidgetItemIterator it(tree.tvSubjectList); *it; ++it)
                    if (TfrmSubjectSelect::NodeSelfID(*it) == account)
                        tree.tvSubjectList->setCurrentItem(*it);
                tree.tvSubjectListDblClick();
            });
            if (!c.Taken)
                modal.AnswerMessage("myok");
            card.mkDepatype->OnButtonClick(card.mkDepatype);
            // The card opens with 6602 stored, so an empty key shows that a refused choice also
            // removes the previous account.
            EXPECT_EQ(card.Depatypeid, c.Taken ? account : QString());
            EXPECT_EQ(card.mkDepatype->text().isEmpty(), !c.Taken);
            if (!c.Taken) {
                EXPECT_EQ(modal.Shown().back().Text, QStringLiteral("你必须选择成本类或费用类科目？"));
            }
            card.reject();
        });
        ShowFixChangeCard(QString::number(lathe));
    }
    ScopedResponder modal;
    modal.OnDialogOf<TfrmFixChangeCard>([&](TfrmFixChangeCard& card) {
        modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& picker) {
            // Looks for the department with code 02, which was stored with index 2 and key 00002;
            // the card must take over both.
            for (int row = 1; row < picker.MainGrid->RowCount(); ++row)
                if (picker.MainGrid->Cells(1, row) == "02")
                    picker.MainGrid->SetRow(row);
            picker.tbSelectClick();
        });
        card.mkDepartName->OnButtonClick(card.mkDepartName);
        EXPECT_EQ(card.mkDepartName->text(), QStringLiteral("办公室"));
        EXPECT_EQ(card.DepartmentID, 2);
        EXPECT_EQ(card.DepartmentSelfID, "00002");
        card.reject();
    });
    ShowFixChangeCard(QString::number(lathe));
}

// The change card's open boxes recompute as they are left: the residual value from a typed rate, a
// rate above 100 refused and emptied, the rate from a typed residual value.
TEST_F(FixChangeWindowsTest, TheChangeCardRecomputesTheResidualAsItsBoxesAreLeft)
{
    struct TCase {
        const char* What;
        bool Rate;  // typed into the rate box, else the residual value box
        const char* Typed;
        // A null message means that the value is accepted. On a cost of 12000 a rate of 10 gives
        // 1200, and a residual of 300 gives 300 / 12000 = 2.5 percent; the rate of 101 is cleared
        // and the residual of 600 stays.
        const char* Message;
        const char* RateAfter;
        const char* ResidualAfter;
    } const cases[] = {
        {"a rate of 10", true, "10", nullptr, "10", "1200"},
        {"a rate of 101", true, "101", "预计净残值率不能大于100！", "", "600"},
        {"a residual value of 300", false, "300", nullptr, "2.5", "300"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixChangeCard>([&](TfrmFixChangeCard& card) {
            // Leaving the box raises the message inside Type, so its answer has to be waiting.
            if (c.Message)
                modal.AnswerMessage("myok");
            Type(c.Rate ? card.mkPvalrate : card.mkPvalue, QString::fromUtf8(c.Typed));
            if (c.Message) {
                EXPECT_EQ(modal.Shown().back().Text, QString::fromUtf8(c.Message));
            }
            EXPECT_EQ(card.mkPvalrate->text(), c.RateAfter);
            EXPECT_EQ(card.mkPvalue->text(), c.ResidualAfter);
            EXPECT_EQ(card.mkHisdep->text(), "2100");  // with this period's depreciation
            // Rejecting keeps the stored card as it was, so the cases do not build on one another.
            card.reject();
        });
        ShowFixChangeCard(QString::number(lathe));
    }
}

}  // namespace
