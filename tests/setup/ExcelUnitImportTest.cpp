// The browser's import of business units from a workbook: one unit per row under the parent
// shown, with the unit type and pinyin taken from the sheet, and every refused row reported.
#include "SetupFixture.h"
#include "XlsWorkbook.h"
#include "support/ModalResponder.h"

#include "setup/AccBasicInfoList.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

class ExcelUnitImportTest : public SetupTest {
protected:
    // One unit already, so that the browser opens on its list rather than on a new card.
    void SetUp() override
    {
        SetupTest::SetUp();
        Sql("INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, NodeIndex, NodeSum, isClient)"
            " VALUES ('00001', '00000', 'U0', '已有单位', 1, 0, 0)");
    }

    QString WriteWorkbook(const QList<QStringList>& rows)
    {
        const QString path = Folder.filePath("units.xls");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(XlsWorkbook::Workbook("Sheet1", rows));
        return path;
    }

    // Runs the toolbar's import on the file; the messages shown.
    QList<TShownModal> Import(TfrmAccBasicInfoList& window, const QString& path, bool answersAReport = false)
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDYES).OnDialogOf<QFileDialog>([path](QFileDialog& d) {
            d.selectFile(path);
            static_cast<QDialog&>(d).accept();
        });
        if (answersAReport)
            modal.OnMessage([](const TMessageRequest&) { return QStringLiteral("myok"); });
        window.tbConversion->trigger();
        return modal.Shown();
    }

    QTemporaryDir Folder;
};

TEST_F(ExcelUnitImportTest, EachRowBecomesAUnitOfTheParentShown)
{
    TfrmAccBasicInfoList window;
    ASSERT_TRUE(window.Start(313, 'B', "00000"));
    EXPECT_TRUE(window.tbConversion->isVisible());
    EXPECT_TRUE(window.tbConversion->text().startsWith("导入"));
    const QString path = WriteWorkbook({
        {"单位全名", "单位编号", "单位类型", "开户行及账号", "开户行和账号", "备注"},
        {"杭州甲公司", "C01", "客　户", "不认识", "工行 123", "老客户"},
        {"宁波乙公司", "S01", "供应商", "", "", ""},
        {"温州丙公司", "C02", "客户", "", "", ""},
    });
    const QList<TShownModal> shown = Import(window, path);
    ASSERT_EQ(shown.size(), 2);  // the question and the file dialog; nothing was refused
    const auto units = Sql("SELECT LongName, CodeName, isClient, BankAcount, Memo, ParentID FROM AAAAABY"
                           " WHERE CodeName IN ('C01', 'S01', 'C02') ORDER BY CodeName");
    ASSERT_EQ(units.size(), 3);
    EXPECT_EQ(units[0][0].toString(), "杭州甲公司");
    EXPECT_EQ(units[0][2].toInt(), 1);
    EXPECT_EQ(units[0][3].toString(), "工行 123");
    EXPECT_EQ(units[0][4].toString(), "老客户");
    EXPECT_EQ(units[1][2].toInt(), 0);  // "客户" without the ideographic space
    EXPECT_EQ(units[2][2].toInt(), 2);
    EXPECT_EQ(units[2][5].toString(), "00000");
}

// Every refused row is named with its reason, not only the last one, and the rest are saved.
TEST_F(ExcelUnitImportTest, RefusedRowsAreEachReported)
{
    TfrmAccBasicInfoList window;
    ASSERT_TRUE(window.Start(313, 'B', "00000"));
    const QString path = WriteWorkbook({{"单位全名", "单位编号"}, {"甲", "C01"}, {"乙", "C01"}, {"丙", "C03"}, {"丁", "C03"}});
    const QList<TShownModal> shown = Import(window, path, true);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[2].Caption, "提示信息");
    EXPECT_TRUE(shown[2].Text.startsWith("第 3 行（乙）：")) << shown[2].Text.toStdString();
    EXPECT_TRUE(shown[2].Text.contains("\r第 5 行（丁）：")) << shown[2].Text.toStdString();
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAABY WHERE CodeName IN ('C01', 'C03')").toInt(), 2);

    // A workbook without the sheet sends nothing.
    QFile other(Folder.filePath("other.xls"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(XlsWorkbook::Workbook("单位", {{"单位全名"}, {"戊"}}));
    other.close();
    ScopedResponder box;
    box.AnswerSystemMessage(IDYES).OnDialogOf<QFileDialog>([&other](QFileDialog& d) {
        d.selectFile(other.fileName());
        static_cast<QDialog&>(d).accept();
    }).AnswerSystemMessage(IDOK);
    window.tbConversion->trigger();
    const QList<TShownModal> refused = box.Shown();
    ASSERT_EQ(refused.size(), 3);
    EXPECT_TRUE(refused[2].Text.contains("Sheet1"));
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAABY WHERE LongName = '戊'").toInt(), 0);
}

}  // namespace
