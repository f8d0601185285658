// The summary-phrase library and the current balance of a line's account.
#include "ToolsFixture.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "vouchers/AccountVoucherCurrentBalance.h"
#include "vouchers/OtherBasicInfoSummaryEdit.h"
#include "vouchers/OtherBasicInfoSummaryQuery.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Fills the editor and confirms it.
auto Edit(const QString& text, const QString& code = QString(), int kind = -2)
{
    // Everything is captured by value because the editor opens long after this function has
    // returned.
    return [=](TS_AbsEditFm& editor) {
        // The default of -2 leaves the kind box as the dialog set it. -1 is passed on and clears
        // the selection, as in any QComboBox, and 0 or more picks an entry.
        if (kind >= -1)
            editor.CobBoxKind->setCurrentIndex(kind);
        editor.EdtAbstract->setText(text);
        editor.edtUserCode->setText(code);
        editor.Button1->click();
    };
}

}  // namespace

class PhraseTest : public ToolsTest {
protected:
    // Reads one column of the phrase with this text. The column name is put into the SQL because a
    // placeholder can stand only for a value; the text itself is bound.
    QVariant Phrase(const QString& text, const char* column)
    {
        return Value(QStringLiteral("SELECT %1 FROM SummaryPhrase WHERE Abstract = ?").arg(column), {text});
    }
};

// The dialogs nest: the first responder works the library window, and its clicks open the editors,
// which take the queued responders in turn. BitBtn1 gets the kind, the first BitBtn6 gets the
// editor that is refused, and the second gets the phrase. Changing the order of clicks means
// changing the order of the queue.
TEST_F(PhraseTest, KindsAndPhrasesAreKeptAndAPhraseIsPicked)
{
    ScopedResponder modal;
    modal.OnDialogOf<TS_AbstractFm>([](TS_AbstractFm& w) {
        EXPECT_EQ(w.SGAbsKind->Cells(0, 1), "   <<所有摘要>>");
        EXPECT_FALSE(w.BitBtn2->isEnabled());  // the "all" row is no kind
        w.BitBtn1->click();                    // a kind
        ASSERT_EQ(w.SGAbsKind->Cells(0, 2), "差旅");
        w.SGAbsKind->SetRow(1);
        w.BitBtn6->click();  // the "all" row is current: the editor refuses until a kind is chosen
        w.SGAbsKind->SetRow(2);
        // The visible grid shows the kind's name; its id sits in the same cell of the link grid.
        EXPECT_EQ(w.CurrentKindID, w.SGAbsKind->LinkGrid()->Cells(0, 2).toInt());
        w.BitBtn6->click();
        EXPECT_EQ(w.SGAbstract->Cells(1, 1), "报销差旅费");
        EXPECT_EQ(w.SGAbstract->Cells(2, 1), "BXCLF");  // the pinyin initials by default
        EXPECT_EQ(w.SGAbstract->RowCount(), 15);
        w.bbYes->click();
    });
    modal.OnDialogOf<TS_AbsEditFm>(Edit("差旅"));
    modal.OnDialogOf<TS_AbsEditFm>([](TS_AbsEditFm& editor) {
        EXPECT_EQ(editor.CobBoxKind->currentIndex(), -1);
        editor.EdtAbstract->setText("无类别");
        editor.Button1->click();  // refused: still open
        EXPECT_TRUE(editor.isVisible());
        // The refused editor has to be closed here, or its modal loop would never return to the
        // library window's responder.
        editor.Button2->click();
    });
    modal.AnswerMessage("myok");  // 摘要类型和摘要内容都不能为空！
    modal.OnDialogOf<TS_AbsEditFm>(Edit("报销差旅费", "01", 0));
    QString phrase;
    EXPECT_TRUE(SelectSummaryPhrase(320, phrase));
    EXPECT_EQ(phrase, "报销差旅费");
    EXPECT_EQ(Texts(modal), QStringList{"摘要类型和摘要内容都不能为空！"});
    EXPECT_EQ(Phrase("报销差旅费", "Bopomofo").toString(), "BXCLF");
    // Kinds and phrases share one table: a phrase's TypeID is the Id of its kind's row.
    EXPECT_EQ(Phrase("报销差旅费", "TypeID").toInt(), Phrase("差旅", "Id").toInt());
}

// 01 belongs to one phrase and is replaced by it. 02 belongs to two and 99 to none, so both stay
// as typed. The call returns true in all three cases, so the caller can't tell from the result
// whether the text was expanded.
TEST_F(PhraseTest, ATypedCodeExpandsOnlyToASingleMatch)
{
    auto& ledgerDb = *Set;
    ledgerDb.Exec("INSERT INTO SummaryPhrase (TypeID, Abstract, CodeName, Bopomofo) VALUES (0, '费用', '', '')");
    const int kind = Value("SELECT Id FROM SummaryPhrase WHERE Abstract = '费用'").toInt();
    for (const auto& [text, code] : {std::pair{"支付水费", "01"}, {"支付电费", "02"}, {"支付房租", "02"}})
        ledgerDb.Query("INSERT INTO SummaryPhrase (TypeID, Abstract, CodeName, Bopomofo) VALUES (?, ?, ?, '')",
                       {kind, QString::fromUtf8(text), QString::fromUtf8(code)});
    const struct {
        const char* typed;
        const char* result;
    } cases[] = {{"01", "支付水费"}, {"02", "02"}, {"99", "99"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString phrase = QString::fromUtf8(c.typed);
        // No responder is queued here, as the typed text is settled without the library window.
        EXPECT_TRUE(SelectSummaryPhrase(320, phrase));  // no window is shown
        EXPECT_EQ(phrase, QString::fromUtf8(c.result));
    }
}

// Row 1 is the "all" row, so the two kinds stand in rows 2 and 3. Once the empty kind is deleted,
// the other moves up to row 2, which is why the same row is selected again. Only this second
// deletion asks, so one answer is queued.
TEST_F(PhraseTest, DeletingAKindWithPhrasesAsksOnceAndRemovesBoth)
{
    Set->Exec("INSERT INTO SummaryPhrase (TypeID, Abstract, CodeName, Bopomofo) VALUES (0, '空类', '', '')");
    Set->Exec("INSERT INTO SummaryPhrase (TypeID, Abstract, CodeName, Bopomofo) VALUES (0, '收款', '', '')");
    const int kind = Value("SELECT Id FROM SummaryPhrase WHERE Abstract = '收款'").toInt();
    Set->Query("INSERT INTO SummaryPhrase (TypeID, Abstract, CodeName, Bopomofo) VALUES (?, '收货款', '', '')", {kind});
    ScopedResponder modal;
    modal.OnDialogOf<TS_AbstractFm>([](TS_AbstractFm& w) {
        w.SGAbsKind->SetRow(2);  // the empty kind goes without a question
        w.BitBtn3->click();
        ASSERT_EQ(w.SGAbsKind->Cells(0, 2), "收款");
        w.SGAbsKind->SetRow(2);
        w.BitBtn3->click();
        EXPECT_TRUE(w.SGAbsKind->Cells(0, 2).isEmpty());
        w.bbCancel->click();
    });
    modal.AnswerMessage("myok");
    QString phrase;
    // The window was left by its cancel button, so no phrase is picked and the result is false,
    // yet the deletions stand: they do not wait for a confirmation of the window.
    EXPECT_FALSE(SelectSummaryPhrase(320, phrase));
    EXPECT_EQ(Texts(modal), QStringList{"该类型下已有摘要项，确定删除吗？"});
    // The count covers kinds and phrases alike, so zero means the phrase went with its kind.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SummaryPhrase").toInt(), 0);
}

// ---- current balance --------------------------------------------------------------------------

TEST_F(ToolsTest, TheCurrentBalanceShowsTheKeptFiguresOnTheAccountsSide)
{
    // The postings give 1001 a debit of 300 and a credit of 120.5, leaving 300 - 120.5 = 179.5 on
    // the debit side. 3001 has the same figures mirrored and the same balance on the credit side,
    // shown as a positive number. The unposted 999 would change every one of these figures if it
    // were counted.
    const QString date = Today();
    Posted(Save(date, {{"1001", 300, 0}, {"3001", 0, 300}}));
    Posted(Save(date, {{"1001", 0, 120.5}, {"3001", 120.5, 0}}));
    Save(date, {{"1001", 999, 0}, {"3001", 0, 999}});  // not posted: not counted
    const struct {
        const char* code;
        const char* side;
        const char* debit;
        const char* credit;
        const char* current;
    } cases[] = {{"1001", "借", "300", "120.5", "179.5"}, {"3001", "贷", "120.5", "300", "179.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ScopedResponder modal;
        modal.OnDialogOf<TfrmCurBalance>([&c](TfrmCurBalance& w) {
            TStringExGrid* g = w.sgCurBalance;
            EXPECT_EQ(g->Cells(1, 1), QString::fromUtf8(c.side));
            EXPECT_EQ(g->Cells(1, 6), QString::fromUtf8(c.side));
            // In column 2, row 1 is the opening amount, rows 2 and 3 the debit and credit, and row
            // 6 the current balance. The cells are compared as numbers, so 300 and 300.00 count as
            // equal.
            EXPECT_EQ(StrToFloatSafe(3, g->Cells(2, 1)), 0);
            EXPECT_EQ(StrToFloatSafe(3, g->Cells(2, 2)), StrToFloatSafe(3, QString::fromUtf8(c.debit)));
            EXPECT_EQ(StrToFloatSafe(3, g->Cells(2, 3)), StrToFloatSafe(3, QString::fromUtf8(c.credit)));
            EXPECT_EQ(StrToFloatSafe(3, g->Cells(2, 6)), StrToFloatSafe(3, QString::fromUtf8(c.current)));
            EXPECT_TRUE(g->Cells(3, 1).isEmpty());  // no opening quantity
            EXPECT_EQ(g->Cells(3, 6), "0");
            EXPECT_TRUE(w.lbAFullName->text().startsWith("科  目："));
            EXPECT_TRUE(w.lbAFullName->text().endsWith(QStringLiteral("(%1)").arg(c.code)));
            EXPECT_EQ(w.lbAAudit->text(), "辅助项：");
            EXPECT_EQ(w.lbDate->text(), "日  期：2024-03-15");
            // The dialog is modal, so ShowCurrentBalance returns only after this click.
            w.Button1->click();
        });
        EXPECT_TRUE(ShowCurrentBalance(AccountID(c.code)));
    }
}

// The id matches no account, so the function shows a message in place of the balance window and
// returns false.
TEST_F(ToolsTest, TheCurrentBalanceOfAnAccountThatIsGoneSaysSo)
{
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    EXPECT_FALSE(ShowCurrentBalance("9999999999"));
    EXPECT_EQ(Texts(modal), QStringList{"数据库操作失败或科目被删除！"});
}

TEST_F(ToolsTest, TheWindowShowsTheBalanceOfTheCurrentLinesAccount)
{
    const qint64 id = Posted(Save(Today(), {{"1002", 80, 0}, {"1001", 0, 80}}));
    TfrmBill_AccountForm* window = Open(id);
    ASSERT_NE(window, nullptr);
    // Row 2 is the 1001 line, credited with 80. On row 1 the title would end in (1002) and the 80
    // would stand under debit instead.
    window->normal_grid->SetCurrentRow(2);
    ScopedResponder modal;
    modal.OnDialogOf<TfrmCurBalance>([](TfrmCurBalance& w) {
        EXPECT_TRUE(w.lbAFullName->text().endsWith("(1001)"));
        EXPECT_EQ(StrToFloatSafe(3, w.sgCurBalance->Cells(2, 3)), 80);
        w.Button1->click();
    });
    window->acCurrentBalance->trigger();
}
