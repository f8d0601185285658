// The formula script editor on a program folder of the test's own: loading the file, the snippet
// buttons and their panel, saving in code page 936 with CR LF, giving up, and the files it
// cannot read or write.
#include "payroll/LaborageCaleSalaryModeEdit.h"

#include "platform/Gbk.h"
#include "shell/ClientSettings.h"
#include "support/ModalResponder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Points the program's path into a temporary folder, so that the editor loads and saves
// Data/CaleFormula.Dat there. A test prepares the file, works on the form through its memo and
// buttons, and compares the bytes on disk afterwards. The path is set before a form is made and
// reset at the end, because it is global and would outlast the test.
class CaleModeEditTest : public ::testing::Test {
protected:
    void SetUp() override { SetExeFileName(Folder.path() + "/QuillCW"); }
    void TearDown() override { SetExeFileName(QString()); }

    QString FileName() const { return Folder.path() + "/Data/CaleFormula.Dat"; }
    void WriteFile(const QByteArray& bytes) const
    {
        QDir().mkpath(Folder.path() + "/Data");
        QFile file(FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadFile() const
    {
        QFile file(FileName());
        // The marker keeps a file that is missing apart from one that is empty, which the first
        // test depends on.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    static QPushButton* Button(TCaleModeForm& form, const char* name) { return form.findChild<QPushButton*>(name); }

    QTemporaryDir Folder;
};

TEST_F(CaleModeEditTest, WithoutAFileTheMemoIsEmptyAndOkWritesAnEmptyFile)
{
    TCaleModeForm form;
    EXPECT_EQ(form.windowTitle(), "核算方法");
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(form.SpeedButtons.size(), 17);
    form.btbyes->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The file exists and is empty. The test never made the Data folder, so that was created on
    // the way too.
    EXPECT_EQ(ReadFile(), QByteArray());
}

TEST_F(CaleModeEditTest, SnippetsGoInAtTheCaretAndTheScriptIsSavedAsTheFileKeepsIt)
{
    WriteFile(ToGbk(QStringLiteral("岗位津贴=基本工资*0.1\r\nIF 基本工资>5000\r\n")));
    TCaleModeForm form;
    form.show();
    // The memo has plain line feeds, and the break at the end of the file does not become an empty
    // last line.
    EXPECT_EQ(form.Memo1->toPlainText(), "岗位津贴=基本工资*0.1\nIF 基本工资>5000");
    form.Memo1->moveCursor(QTextCursor::End);
    form.Memo1->insertPlainText("\n奖金=1");
    // Puts in " <> " with its blanks and leaves the caret behind it, so the 2 typed next follows
    // the operator. SpeedButton15 adds END without a blank, which gives "1 <> 2END".
    Button(form, "SpeedButton09")->click();
    QTest::keyClicks(form.Memo1, "2");
    Button(form, "SpeedButton15")->click();
    EXPECT_TRUE(form.Memo1->toPlainText().endsWith("奖金=1 <> 2END"));

    EXPECT_TRUE(form.Panel2->isVisible());
    form.CheckBox1->click();
    EXPECT_FALSE(form.Panel2->isVisible()) << "the snippets hide with 引导输入";
    form.CheckBox1->click();
    EXPECT_TRUE(Button(form, "SpeedButton17")->isVisible());

    form.btbyes->click();
    // The line breaks are CR LF again, and the last line gets one although the memo shows none.
    EXPECT_EQ(ReadFile(), ToGbk(QStringLiteral("岗位津贴=基本工资*0.1\r\nIF 基本工资>5000\r\n奖金=1 <> 2END\r\n")));
}

TEST_F(CaleModeEditTest, CancelWritesNothing)
{
    WriteFile("A=1\r\n");
    TCaleModeForm form;
    form.Memo1->setPlainText("B=2");
    form.btbno->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(ReadFile(), "A=1\r\n");
}

TEST_F(CaleModeEditTest, AFailedSaveIsReportedAndTheDialogStaysOpen)
{
    // The form is made while there is no file, so loading succeeds and the folder created below is
    // met by the save alone.
    TCaleModeForm form;
    form.show();
    // A folder where the file should be: no user can write the file there.
    QDir().mkpath(FileName());
    form.Memo1->setPlainText("B=2");
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    form.btbyes->click();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_TRUE(modal.Shown()[0].Text.contains("CaleFormula.Dat"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Memo1->toPlainText(), "B=2");
}

TEST_F(CaleModeEditTest, AFileThatIsNoChineseTextIsReportedNotOpened)
{
    // In GBK 0x81 starts a two-byte character, but 0x20 cannot be its second byte, and 0xFF starts
    // none.
    WriteFile(QByteArray("A=1\r\n\x81\x20\xff\r\n", 9));
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    ShowCaleMode();
    // The message is the one thing shown, so no editor was opened that could write a damaged
    // script back over the file.
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].kind, TShownModal::SystemMessage);
    EXPECT_TRUE(modal.Shown()[0].Text.contains("CaleFormula.Dat"));
    EXPECT_EQ(ReadFile(), QByteArray("A=1\r\n\x81\x20\xff\r\n", 9));
}

} // namespace
