#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "VoucherGridFixture.h"
#include "support/TypeText.h"
#include "vouchers/LinkLabel.h"

namespace {
// A voucher whose first line is a dollar line at 6.5 on the debit side, shown with its
// foreign-currency column.
class ForeignCellTest : public VoucherGridTest {
protected:
    void SetUp() override
    {
        VoucherGridTest::SetUp();
        Fill({{"1002", "银行存款", 650, 0}, {"6001", "主营业务收入", 0, 650}});
        grid->SetOutMoney(true);
        grid->LayoutControls();
        grid->SetOutKind(1, QStringLiteral("USD"));
        grid->SetOutRate(1, 6.5);
        grid->SetOutAmount(1, 100);
        grid->setFocus();
    }
    TOutMoneyEdit* Cell(int v) { return grid->ForeignCell(v); }
    // Answers the rate dialog with the text typed into it, or cancels it.
    static std::function<void(QDialog&)> AnswerRate(const QString& text, bool confirm = true)
    {
        return [text, confirm](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("修改汇率"));
            auto* prompt = d.findChild<QLabel*>(QStringLiteral("Prompt"));
            EXPECT_EQ(prompt ? prompt->text() : QString(), QStringLiteral("请输入新的汇率。"));
            auto* edit = d.findChild<QLineEdit*>(QStringLiteral("Edit"));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->selectedText(), edit->text());
            edit->setText(text);
            ClickButton(d, confirm ? "OKButton" : "CancelButton");
        };
    }
};
}  // namespace

TEST_F(ForeignCellTest, TheHomeAmountFollowsTheForeignAmountOnTheSideTheLineUses)
{
    EXPECT_TRUE(Cell(1)->IsEnabled());
    EXPECT_FALSE(Cell(2)->IsEnabled());  // no currency: neither amount nor rate can change
    EXPECT_EQ(Cell(1)->OutKind(), QStringLiteral("USD"));
    EXPECT_EQ(Cell(1)->RateLink()->text(), QStringLiteral("6.5"));
    ClickCell(Cell(1)->AmountCell());
    EXPECT_EQ(Current(), std::pair(1, 5));
    Type("2");
    EXPECT_EQ(grid->GetCells(vcOutAmount, 1), QStringLiteral("1002"));
    EXPECT_DOUBLE_EQ(grid->GetDebit(1), 6513);
    EXPECT_EQ(grid->DebitCell(1)->Caption(), QStringLiteral("6513.00"));
    EXPECT_DOUBLE_EQ(grid->GetDebitTotal(), 6513);

    // A credit line takes it on the credit side and its total follows.
    grid->SetDebit(1, 0);
    grid->SetLend(1, 1);
    Cell(1)->SetCaption(QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(grid->GetLend(1), 650);
    EXPECT_EQ(grid->GetDebit(1), 0);
    EXPECT_EQ(grid->CreditTotalCell()->Caption(), QStringLiteral("1300.00"));

    // Typing the home amount derives the foreign one.
    grid->SetCurrentCol(4);
    Press(Qt::Key_Backspace);  // 650.00 loses its 十 digit
    EXPECT_DOUBLE_EQ(grid->GetLend(1), 60);
    EXPECT_EQ(grid->GetCells(vcOutAmount, 1), QStringLiteral("9.23"));
    EXPECT_EQ(Cell(1)->Caption(), QStringLiteral("9.23"));

    // Enter in the foreign cell goes on to the debit cell of its line.
    ClickCell(Cell(1)->AmountCell());
    Press(Qt::Key_Return);
    EXPECT_EQ(Current(), std::pair(1, 3));
}

TEST_F(ForeignCellTest, ANewRateRecomputesTheHomeAmountAndABadOneIsRefused)
{
    {
        ScopedResponder modal;
        modal.OnDialog(AnswerRate(QStringLiteral("7")));
        QTest::mouseClick(Cell(1)->RateLink(), Qt::LeftButton, {}, QPoint(2, 2));
    }
    EXPECT_EQ(grid->GetCells(vcOutRate, 1), QStringLiteral("7"));
    EXPECT_EQ(Cell(1)->RateLink()->text(), QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(grid->GetDebit(1), 700);

    // Letters, zero and a negative rate would wipe or turn the amount: refused, nothing changes.
    for (const char* bad : {"abc", "0", "-6.5"}) {
        SCOPED_TRACE(bad);
        ScopedResponder modal;
        modal.OnDialog(AnswerRate(QString::fromLatin1(bad)))
            .OnSystemMessage([](const TSystemMessageRequest& m) {
                EXPECT_EQ(m.Text, QStringLiteral("汇率必须是大于零的数值，原汇率未改变。"));
                return IDOK;
            });
        QTest::mouseClick(Cell(1)->RateLink(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(grid->GetCells(vcOutRate, 1), QStringLiteral("7"));
        EXPECT_DOUBLE_EQ(grid->GetDebit(1), 700);
    }
    {
        ScopedResponder modal;
        modal.OnDialog(AnswerRate(QStringLiteral("9"), false));
        QTest::mouseClick(Cell(1)->RateLink(), Qt::LeftButton, {}, QPoint(2, 2));
    }
    EXPECT_EQ(grid->GetCells(vcOutRate, 1), QStringLiteral("7"));

    // A disabled cell's rate link asks nothing (the test main fails any unexpected dialog).
    QTest::mouseClick(Cell(2)->RateLink(), Qt::LeftButton, {}, QPoint(2, 2));
    grid->SetReadOnly(true);
    QTest::mouseClick(Cell(1)->RateLink(), Qt::LeftButton, {}, QPoint(2, 2));
}

TEST_F(ForeignCellTest, AmountsBeyondTheBoxesLeaveTheLineAsItWas)
{
    // 2 000 000 000 dollars at 6.5 would be a home amount of thirteen billion.
    Cell(1)->SetCaption(QStringLiteral("2000000000"));
    EXPECT_EQ(grid->GetCells(vcOutAmount, 1), QStringLiteral("100"));
    EXPECT_EQ(Cell(1)->Caption(), QStringLiteral("100.00"));
    EXPECT_DOUBLE_EQ(grid->GetDebit(1), 650);
    EXPECT_THROW(grid->SetDebit(2, 1e10), ERangeError);
    EXPECT_EQ(grid->GetDebit(2), 0);

    // A line loaded without a rate keeps its home amount when its foreign amount changes.
    grid->SetOutRate(1, 0);
    Cell(1)->SetCaption(QStringLiteral("120"));
    EXPECT_EQ(grid->GetCells(vcOutAmount, 1), QStringLiteral("120"));
    EXPECT_DOUBLE_EQ(grid->GetDebit(1), 650);
}

TEST_F(VoucherGridTest, TheCellEditorTakesChineseTextAndHandsItOver)
{
    Fill({{"1001", "库存现金", 100, 0}});
    QStringList exits;
    grid->OnButtonEditExit = [&](QObject* s) {
        EXPECT_EQ(s, grid->CellEditor());
        exits << grid->EditText();
    };
    grid->setFocus();
    QLineEdit* box = grid->CellEditor()->EditBox();
    EXPECT_EQ(box->objectName(), QStringLiteral("CellEditorEdit"));
    box->clear();
    TypeText(box, QStringLiteral("收到货款，转账支票"));
    EXPECT_EQ(grid->EditText(), QStringLiteral("收到货款，转账支票"));
    EXPECT_EQ(grid->GetAbstract(1), QStringLiteral("第1行"));  // the owner stores it, not the grid

    // A pasted summary keeps to one line.
    QApplication::clipboard()->setText(QStringLiteral("\t第一行\r\n第二行\n"));
    box->end(false);
    box->paste();
    EXPECT_EQ(grid->EditText(), QStringLiteral("收到货款，转账支票 第一行 第二行 "));
    box->setText(QStringLiteral("a\tb\nc"));
    EXPECT_EQ(box->text(), QStringLiteral("a b c"));

    Press(Qt::Key_Tab);
    EXPECT_EQ(exits, QStringList{QStringLiteral("a b c")});

    // The button and a double click in the edit box both reach the owner.
    QList<QObject*> clicks;
    grid->OnButtonClick = [&](QObject* s) { clicks << s; };
    grid->CellEditor()->Button()->click();
    QTest::mouseDClick(box, Qt::LeftButton);
    EXPECT_EQ(clicks, (QList<QObject*>{grid->CellEditor(), box}));
}

TEST(ButtonEdit, KeysReachTheOwnerBeforeTheEditBox)
{
    TKivBtnEdit edit;
    edit.setObjectName(QStringLiteral("Edit1"));
    EXPECT_EQ(edit.EditBox()->objectName(), QStringLiteral("Edit1Edit"));
    QStringList seen;
    edit.OnCtrlKeyDown = [&](TChildKeyMessage& m) {
        seen << QStringLiteral("ctrl %1").arg(m.CharCode);
        m.Result = m.CharCode == Qt::Key_Tab;
    };
    edit.OnKeyPress = [&](QObject*, QChar& ch) {
        seen << QStringLiteral("press ") + ch;
        if (ch == u'x')
            ch = QChar();
        else if (ch == u'a')
            ch = u'A';
    };
    QTest::keyClicks(edit.EditBox(), QStringLiteral("axb"));
    QTest::keyClick(edit.EditBox(), Qt::Key_Tab);
    EXPECT_EQ(edit.Text(), QStringLiteral("Ab"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ctrl 65"), QStringLiteral("press a"), QStringLiteral("ctrl 88"),
                                 QStringLiteral("press x"), QStringLiteral("ctrl 66"), QStringLiteral("press b"),
                                 QStringLiteral("ctrl %1").arg(int(Qt::Key_Tab))}));
}
