// The posting dialog against the server: its pages, the list of vouchers, and one run over a
// range with the counts and the refused numbers the server reported.
#include "ProcessingFixture.h"
#include "support/ModalResponder.h"
#include "shell/Services.h"

#include "controls/StringExGrid.h"
#include "vouchers/OtherAccountantRecordationEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The maker saves and the administrator audits and posts, since the list of vouchers and the run
// both depend on who did what to a voucher.
class PostingWizardTest : public ProcessingTest {
protected:
    void Prepare(TRecordForm& form, QChar mode)
    {
        // The mode is set before the form is prepared because it decides what is prepared, such as
        // the title: W posts and C takes an audit back.
        form.Mode = mode;
        ASSERT_TRUE(form.PrepareRecordForm());
    }
    // Pages 1 to 3 and the run, the warning answered with `answer`; the messages shown after it.
    QStringList Run(TRecordForm& form, const QString& answer = "myok")
    {
        form.DownActionExecute();
        form.DownActionExecute();
        // The responder starts after the first two steps, so the returned texts come from the
        // third step alone, which gives the warning and then runs. Confirming needs a second
        // answer for the result message; cancelling ends after the warning.
        ScopedResponder modal;
        modal.AnswerMessage(answer);
        if (answer == "myok")
            modal.AnswerMessage("myok");
        form.DownActionExecute();
        QStringList texts;
        for (const TShownModal& shown : modal.Shown())
            texts.append(shown.Text);
        return texts;
    }
    qint64 SaveAudited(const QString& date, double amount)
    {
        const qint64 id = SaveCash(date, amount);
        Ledger(TServerFixture::kAdminId).ChangeState(TReviewAction::Audit, id);
        return id;
    }
};

TEST_F(PostingWizardTest, PostingTheCurrentPeriodReportsTheCountsAndTheRefusedNumbers)
{
    const qint64 audited = SaveAudited(DateOf(1, 3), 5);
    const qint64 entered = SaveCash(DateOf(1, 4), 6);
    SaveAudited(DateOf(2, 4), 7);  // outside the current period
    TRecordForm form;
    Prepare(form, u'W');
    EXPECT_EQ(form.windowTitle(), "会计记账");
    // isVisibleTo asks whether the label would appear together with the form, so the check does
    // not depend on the form itself being on screen.
    EXPECT_TRUE(form.RecordLabels[4]->isVisibleTo(&form));
    EXPECT_FALSE(form.Load_Button->isEnabled());
    EXPECT_EQ(form.StartDate_Edit->date().toString(Qt::ISODate), DateOf(1, 1));
    EXPECT_EQ(form.cbCountType->itemText(0), "");
    EXPECT_EQ(form.cbCountType->itemText(1), "记账凭证");
    // Sixteen rows although just three vouchers were saved, so the row count does not tell how
    // many are listed.
    EXPECT_EQ(form.Main_Grid->RowCount(), 16);
    EXPECT_EQ(form.Main_Grid->Cells(2, 1), "记_1");
    for (const int column : {1, 5})  // the date whole, the summary fitted
        EXPECT_GE(form.Main_Grid->ColWidths(column),
                  QFontMetrics(form.Main_Grid->font()).horizontalAdvance(form.Main_Grid->Cells(column, 1)));
    // Column 3 ticks the audited voucher in row 1 and stays blank for the unaudited one in row 2,
    // whose row is also coloured.
    EXPECT_EQ(form.Main_Grid->Cells(3, 1), "√");
    EXPECT_EQ(form.Main_Grid->Cells(3, 2), "");
    EXPECT_EQ(form.Main_Grid->GetRowColor(2), QColor(0, 255, 255));

    const QStringList shown = Run(form);
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "记账过程是不可逆的！\r如果您确定要开始记账，请按《确定》键");
    EXPECT_EQ(shown[1], "本次记账操作中，有凭证出错！");
    // The January vouchers make 2 and the February one is left out; the audited one is posted, and
    // 记_2 is refused because it was never audited.
    EXPECT_EQ(form.ReturnLabels[0]->text(), "本期共有凭证张数：2 张");
    EXPECT_EQ(form.ReturnLabels[1]->text(), "本次操作的凭证张数：1 张");
    EXPECT_EQ(form.ReturnLabels[2]->text(), "错误的凭证编号为：记_2");
    EXPECT_TRUE(form.ReturnLabels[3]->isVisibleTo(&form));
    EXPECT_FALSE(form.Next_Button->isEnabled());
    EXPECT_FALSE(form.Up_Button->isEnabled());
    // AccountE takes the id of the operator who posted and stays empty on the refused voucher.
    EXPECT_EQ(Header(audited, "AccountE"), TServerFixture::kAdminId);
    EXPECT_EQ(Header(entered, "AccountE"), "");
}

TEST_F(PostingWizardTest, CancellingTheWarningSendsNothing)
{
    const qint64 audited = SaveAudited(DateOf(1, 3), 5);
    TRecordForm form;
    Prepare(form, u'W');
    // With a backup command in the program the warning advises it.
    const TServices saved = Services();
    // The handler does nothing; its being set is enough to change the wording of the warning from
    // the one in the test above.
    Services().Maintenance.ShowDataBackup = [](const QString&) {};
    EXPECT_EQ(Run(form, "mycancel"), QStringList{"记账过程是不可逆的，我们建议您在记账之前首先进行数据备份！\r"
                                                 "如果您确定要开始记账，请按《确定》键"});
    Services() = saved;
    // Cancelling still leaves the form on page 4 with the next button disabled, so the empty
    // AccountE below is what proves that nothing was posted.
    EXPECT_EQ(form.PageNumber, 4);
    EXPECT_FALSE(form.Next_Button->isEnabled());
    EXPECT_EQ(Header(audited, "AccountE"), "");
}

TEST_F(PostingWizardTest, UnauditingARangeThatHoldsNothingSaysSo)
{
    const qint64 audited = SaveAudited(DateOf(1, 3), 5);
    // Empty dates leave the range as the form prepared it. In the second case "2a" is read as 2,
    // so the range starts past 记_1, the one voucher there is.
    const struct {
        const char* what;
        QString start, end, first, last;
    } cases[] = {
        {"start after the end", DateOf(1, 20), DateOf(1, 10), "", ""},
        {"numbers with letters read as their leading digits", "", "", "2a", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRecordForm form;
        Prepare(form, u'C');
        EXPECT_EQ(form.windowTitle(), "会计反审核");
        EXPECT_FALSE(form.RecordLabels[2]->isVisibleTo(&form));
        if (!c.start.isEmpty()) {
            form.StartDate_Edit->setDate(QDate::fromString(c.start, Qt::ISODate));
            form.EndDate_Edit->setDate(QDate::fromString(c.end, Qt::ISODate));
        }
        form.StartNumber_Edit->setText(c.first);
        form.EndNumber_Edit->setText(c.last);
        const QStringList shown = Run(form);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[1], "没有符合条件的凭证信息！");
        EXPECT_EQ(form.ReturnLabels[2]->text(), "没有符合条件的凭证信息！");
        EXPECT_EQ(form.ReturnLabels[1]->text(), "本次操作的凭证张数：0 张");
    }
    // The same voucher with the prepared range is unaudited, so the cases above found nothing
    // because of their ranges and left its audit in place.
    TRecordForm form;
    Prepare(form, u'C');
    // value(1) yields an empty string when the second message is missing, so the comparison fails
    // instead of reading past the end.
    EXPECT_EQ(Run(form).value(1), "本次反审核操作成功！");
    EXPECT_EQ(Header(audited, "CheckE"), "");
}

}  // namespace
