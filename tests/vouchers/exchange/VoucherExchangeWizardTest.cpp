// The voucher import and export wizard on the in-process server: the demo's vouchers exported and
// imported into a second set with the same chart, records and openings, whose trial balance
// then equals the demo's; a file whose vouchers the books refuse, each listed with its reason;
// and the account mapping kept per format and applied both ways.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"

#include "controls/StringExGrid.h"
#include "platform/Gbk.h"
#include "controls/print/PrintButton.h"
#include "server/accountset/DemoAccountSet.h"
#include "server/ledger/TrialBalance.h"
#include "server/storage/Statement.h"
#include "server/storage/Storage.h"
#include "setup/Setup.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"
#include "vouchers/Vouchers.h"
#include "vouchers/core/VoucherExchangeFile.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

const QString kDemo = QStringLiteral("DEMO");
const QString kCopy = QStringLiteral("DEMOCOPY");
const QString kPassword = QStringLiteral("demo-pw");

class VoucherExchangeWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        TStorage storage(Fixture.DataDir());
        storage.Initialise();
        const auto master = storage.OpenMaster();
        CreateDemoAccountSet(master->Handle(), Fixture.DataDir(), {kPassword, kPassword});
        CreateDemoAccountSet(master->Handle(), Fixture.DataDir(), {kPassword, kPassword}, WithoutVouchers());
        SetProgramPath(Folder.path());
        RegisterSetupServices();
        RegisterVoucherServices();
    }

    void TearDown() override
    {
        DataModule1 = nullptr;
        Module.reset();
    }

    // The demo's resources with another name and no vouchers: the same chart, records and
    // openings in an empty book whose first period is open.
    QString WithoutVouchers()
    {
        const QString dir = Folder.filePath("resources");
        QDir().mkpath(dir + "/demo");
        QDir().mkpath(dir + "/charts");
        const QString source = QStringLiteral(QUILL_DATA_DIR);
        for (const QString& chart : QDir(source + "/charts").entryList(QDir::Files))
            QFile::copy(source + "/charts/" + chart, dir + "/charts/" + chart);
        QJsonObject demo = Json(source + "/demo/DEMO.json");
        demo["dbName"] = kCopy;
        demo["caption"] = "导入账套";
        // A new year's book: nothing closed yet.
        QJsonObject values = demo["systemValues"].toObject();
        values["period"] = "1";
        demo["systemValues"] = values;
        WriteJson(dir + "/demo/DEMO.json", demo);
        QJsonObject vouchers = Json(source + "/demo/vouchers.json");
        vouchers["vouchers"] = QJsonArray();
        WriteJson(dir + "/demo/vouchers.json", vouchers);
        return dir;
    }

    static QJsonObject Json(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    static void WriteJson(const QString& path, const QJsonObject& object)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson());
    }

    void LogIn(const QString& dbName)
    {
        DataModule1 = nullptr;
        Module = std::make_unique<TDataModule1>();
        DataModule1 = Module.get();
        Module->ComConnect->Port = Fixture.Port();
        Module->CurrentDatabase = dbName;
        ASSERT_TRUE(Module->ReconnectServer());
        ASSERT_TRUE(VerifyOperatorPassword(TServerFixture::kAdminId, kPassword));
        Module->SetLoggedInOperator(TServerFixture::kAdminId, "系统管理员", false, QString(500, '1'));
        Module->LoginDate = QDate(2026, 1, 31);
        SetConfigSwitches({});
    }

    std::vector<TTrialBalanceRow> Balances(const QString& dbName)
    {
        const auto set = Fixture.OpenAccountSet(dbName);
        TTrialBalanceCondition condition;
        condition.LastPeriod = 12;
        condition.Depth = TTrialBalanceCondition::kAllDepths;
        condition.WithUnposted = true;
        return TrialBalance(set->Handle(), condition);
    }

    int Count(const QString& dbName, const char* sql)
    {
        return Fixture.OpenAccountSet(dbName)->Scalar(QString::fromLatin1(sql)).toInt();
    }

    // Exports the vouchers of the year in the own format through the wizard; the file written.
    QString Export(TfrmOtherVoucherInputOutWizard& wizard)
    {
        wizard.Prepare(2);
        EXPECT_EQ(wizard.nbNavigator->currentIndex(), TfrmOtherVoucherInputOutWizard::Export_SelectDate);
        wizard.dtpBeginDate->setDate(QDate(2026, 1, 1));
        wizard.dtpEndDate->setDate(QDate(2026, 12, 31));
        wizard.btnNext->click();
        wizard.btnNext->click();
        EXPECT_EQ(wizard.nbNavigator->currentIndex(), TfrmOtherVoucherInputOutWizard::ViewVoucher);
        wizard.btnNext->click();
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        wizard.btnRun->click();
        EXPECT_TRUE(modal.Shown().value(0).Text.startsWith("数据文件成功导出，文件路径：")) ;
        return wizard.ExportedFile;
    }

    // Reads the file into the import list; the page the wizard ends on.
    static void ReadForImport(TfrmOtherVoucherInputOutWizard& wizard, const QString& file)
    {
        wizard.Prepare(1);
        ASSERT_EQ(wizard.nbNavigator->currentIndex(), TfrmOtherVoucherInputOutWizard::Import_LoadFile);
        wizard.edtVoucherFile->setText(file);
        wizard.btnNext->click();
        ASSERT_EQ(wizard.nbNavigator->currentIndex(), TfrmOtherVoucherInputOutWizard::Advance);
        wizard.btnNext->click();
        ASSERT_EQ(wizard.nbNavigator->currentIndex(), TfrmOtherVoucherInputOutWizard::Run);
    }

    // Checks and stores; the messages shown.
    static QList<TShownModal> CheckAndStore(TfrmOtherVoucherInputOutWizard& wizard)
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok").AnswerMessage("myok");
        wizard.btnCheck->click();
        EXPECT_TRUE(wizard.btnRun->isEnabled());
        wizard.btnRun->click();
        return modal.Shown();
    }

    TServerFixture Fixture;
    QTemporaryDir Folder;
    std::unique_ptr<TDataModule1> Module;
};

std::string Describe(const TTrialBalanceRow& r)
{
    return QStringLiteral("%1 %2/%3 %4/%5 %6/%7").arg(r.CodeName).arg(r.DebitBegin).arg(r.CreditBegin)
        .arg(r.DebitNow).arg(r.CreditNow).arg(r.DebitEnd).arg(r.CreditEnd).toStdString();
}

TEST_F(VoucherExchangeWizard, DemoVouchersTravelToAnotherSetWithEqualTrialBalance)
{
    LogIn(kDemo);
    QString file;
    {
        TfrmOtherVoucherInputOutWizard wizard;
        file = Export(wizard);
        EXPECT_EQ(wizard.labHint->text(), QStringLiteral("凭证张数:%1")
                      .arg(Count(kDemo, "SELECT count(*) FROM AAAAAHR WHERE Draft = 2")));
    }
    ASSERT_TRUE(QFile::exists(file));

    // The file carries no settlement method and no project, so the receiving books may not
    // demand them; a book that does refuses those vouchers, as the next test shows.
    Fixture.OpenAccountSet(kCopy)->Exec("UPDATE AAAAAGE SET CheckJType = 0, CheckMType = 0");
    LogIn(kCopy);
    TfrmOtherVoucherInputOutWizard wizard;
    ASSERT_NO_FATAL_FAILURE(ReadForImport(wizard, file));
    EXPECT_EQ(wizard.ltbErrorMessage->count(), 0);
    const QList<TShownModal> shown = CheckAndStore(wizard);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].Text, "数据检查成功!可以运行导入。");
    const int vouchers = Count(kDemo, "SELECT count(*) FROM AAAAAHR WHERE Draft = 2");
    EXPECT_EQ(shown[1].Text, QStringLiteral("有%1张凭证被导入成功").arg(vouchers));
    for (int i = 0; i < wizard.ltbErrorMessage->count(); ++i)
        ADD_FAILURE() << wizard.ltbErrorMessage->item(i)->text().toStdString();
    EXPECT_EQ(Count(kCopy, "SELECT count(*) FROM AAAAAHR WHERE Draft = 2"), vouchers);
    EXPECT_EQ(Count(kCopy, "SELECT count(*) FROM AAAAAHO"), Count(kDemo, "SELECT count(*) FROM AAAAAHO l JOIN"
                                                                       " AAAAAHR h ON h.BillID = l.BillID WHERE h.Draft = 2"));

    const auto demo = Balances(kDemo);
    const auto copy = Balances(kCopy);
    ASSERT_EQ(demo.size(), copy.size());
    for (size_t i = 0; i < demo.size(); ++i)
        EXPECT_EQ(Describe(demo[i]), Describe(copy[i]));

    // The file now says it was imported once.
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const TExchangeInfo info = ReadExchangeInfoLine(FromGbk(read.readLine()).trimmed());
    EXPECT_EQ(info.importCount, 1);
}

// A file line of the own format.
TExchangeLine Line(const char* date, const char* number, const char* account, const char* debit,
                   const char* credit)
{
    TExchangeLine line;
    line.date = date;
    line.voucherType = "记";
    line.voucherNumber = number;
    line.attachments = "0";
    line.summary = "导入";
    line.accountCode = account;
    line.debit = debit;
    line.credit = credit;
    return line;
}

QString WriteFile(const QString& path, const QList<TExchangeLine>& lines)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WriteExchangeFile(ExchangeHeaderLine(TExchangeFormat::Own, "外部公司", "2026"), lines));
    return path;
}

// Every voucher the books refuse is listed with its number and the engine's reason, the rest
// are saved whole, and the file remembers each import.
TEST_F(VoucherExchangeWizard, RefusedVouchersAreListedAndTheRestGoOn)
{
    const QString file = WriteFile(Folder.filePath("in.txt"), {
        Line("2026-01-10", "1", "560301", "10", "0"), Line("2026-01-10", "1", "1001", "0", "10"),
        Line("2026-01-11", "2", "560301", "10", "0"), Line("2026-01-11", "2", "1001", "0", "9"),
        Line("2025-06-01", "3", "560301", "4", "0"), Line("2025-06-01", "3", "1001", "0", "4"),
        Line("2026-01-12", "4", "100201", "5", "0"), Line("2026-01-12", "4", "1001", "0", "5"),
        // The same number on another day is another voucher.
        Line("2026-01-13", "1", "560301", "3", "0"), Line("2026-01-13", "1", "1001", "0", "3"),
    });
    const char* stored = "SELECT count(*) FROM AAAAAHR WHERE Draft = 2";
    LogIn(kCopy);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        TfrmOtherVoucherInputOutWizard wizard;
        ASSERT_NO_FATAL_FAILURE(ReadForImport(wizard, file));
        const QList<TShownModal> shown = CheckAndStore(wizard);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[1].Text, "有2张凭证被导入成功");
        QStringList errors;
        for (int i = 0; i < wizard.ltbErrorMessage->count(); ++i)
            errors << wizard.ltbErrorMessage->item(i)->text();
        ASSERT_EQ(errors.size(), 3) << errors.join('\n').toStdString();
        EXPECT_TRUE(errors[0].startsWith("记_2 号凭证导入失败  : ")) << errors[0].toStdString();
        EXPECT_TRUE(errors[1].startsWith("记_3 号凭证导入失败  : ") && errors[1].contains("2025-06-01"))
            << errors[1].toStdString();
        EXPECT_TRUE(errors[2].contains("结算方式")) << errors[2].toStdString();
        EXPECT_TRUE(wizard.rbShowErrors->isChecked());
        EXPECT_EQ(Count(kCopy, stored), 2 * run);
        EXPECT_EQ(Count(kCopy, "SELECT count(*) FROM AAAAAHO"), 4 * run);
        QFile marked(file);
        ASSERT_TRUE(marked.open(QIODevice::ReadOnly));
        EXPECT_EQ(ReadExchangeInfoLine(FromGbk(marked.readLine()).trimmed()).importCount, run);
    }
}

// A voucher of more lines than one call may carry is refused with its reason before anything is
// sent, and the vouchers around it are saved.
TEST_F(VoucherExchangeWizard, AVoucherTooLargeToSendIsListedAndTheRestGoOn)
{
    QList<TExchangeLine> lines{Line("2026-01-10", "1", "560301", "10", "0"), Line("2026-01-10", "1", "1001", "0", "10")};
    for (int i = 0; i < 10000; ++i)
        lines.append(Line("2026-01-11", "2", "560301", "0.01", "0"));
    lines.append(Line("2026-01-11", "2", "1001", "0", "100"));
    lines.append(Line("2026-01-12", "3", "560301", "7", "0"));
    lines.append(Line("2026-01-12", "3", "1001", "0", "7"));
    const QString file = WriteFile(Folder.filePath("large.txt"), lines);
    LogIn(kCopy);
    TfrmOtherVoucherInputOutWizard wizard;
    ASSERT_NO_FATAL_FAILURE(ReadForImport(wizard, file));
    const QList<TShownModal> shown = CheckAndStore(wizard);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].Text, "有2张凭证被导入成功");
    ASSERT_EQ(wizard.ltbErrorMessage->count(), 1);
    EXPECT_EQ(wizard.ltbErrorMessage->item(0)->text(),
              "记_2 号凭证导入失败  : 凭证有10001行分录，超过了一张凭证最多的10000行");
    EXPECT_EQ(Count(kCopy, "SELECT count(*) FROM AAAAAHO"), 4);
}

// A code the books do not know fails the check: the column turns yellow, nothing can be
// started, and a file that is no exchange file is refused on the first page.
TEST_F(VoucherExchangeWizard, UnknownAccountFailsTheCheck)
{
    const QString file = WriteFile(Folder.filePath("unknown.txt"),
                                   {Line("2026-01-10", "1", "1001", "0", "10"), Line("2026-01-10", "1", "9999", "10", "0")});
    LogIn(kCopy);
    TfrmOtherVoucherInputOutWizard wizard;
    ASSERT_NO_FATAL_FAILURE(ReadForImport(wizard, file));
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        wizard.btnCheck->click();
        EXPECT_EQ(modal.Shown().value(0).Text, "检查出有未知信息，请变色的数据修改后再运行导入。");
    }
    EXPECT_FALSE(wizard.btnRun->isEnabled());
    EXPECT_EQ(wizard.grdState->Cells(0, 1), "通过检查");
    EXPECT_EQ(wizard.grdState->Cells(0, 2), "出错");
    EXPECT_EQ(wizard.grdState->GetColColor(6), QColor(0xFF, 0xFF, 0x00));

    QFile other(Folder.filePath("other.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("hello\r\n");
    other.close();
    TfrmOtherVoucherInputOutWizard second;
    second.Prepare(1);
    second.edtVoucherFile->setText(other.fileName());
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    second.btnNext->click();
    EXPECT_EQ(modal.Shown().value(0).Text, "该文件不是一个有效的凭证列表文件，请选择正确的凭证文件！");
    EXPECT_EQ(second.nbNavigator->currentIndex(), TfrmOtherVoucherInputOutWizard::Import_LoadFile);
}

// The mapping typed on the options page is kept for its format when the operator agrees, the
// export writes the mapped code unless mapping is switched off, and the import maps it back.
TEST_F(VoucherExchangeWizard, MappingIsSavedAndAppliedBothWays)
{
    LogIn(kDemo);
    const QString cash = Fixture.OpenAccountSet(kDemo)->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1001'").toString();
    {
        TfrmOtherVoucherInputOutWizard wizard;
        wizard.Prepare(2);
        wizard.dtpBeginDate->setDate(QDate(2026, 1, 1));
        wizard.btnNext->click();
        ASSERT_EQ(wizard.nbNavigator->currentIndex(), TfrmOtherVoucherInputOutWizard::Advance);
        wizard.sgAtyeConvert->LinkGrid()->SetCells(4, 1, cash);
        wizard.sgAtyeConvert->SetCells(1, 1, "1001");
        wizard.sgAtyeConvert->SetCells(3, 1, "X1001");
        wizard.MappingModified = true;
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        wizard.btnNext->click();
        EXPECT_EQ(modal.Shown().value(0).Text, "是保存当前科目对应关系设置？");
        const QStringList codes = wizard.grdVoucherList->Cols(6);
        EXPECT_TRUE(codes.contains("X1001"));
        EXPECT_FALSE(codes.contains("1001"));
        EXPECT_EQ(Count(kDemo, "SELECT count(*) FROM AccountMapping WHERE Type = '2'"), 1);

        wizard.btnPrior->click();
        wizard.rbNoMapping->click();
        wizard.btnNext->click();
        EXPECT_TRUE(wizard.grdVoucherList->Cols(6).contains("1001"));
    }
    // The V800 format keeps a mapping of its own.
    {
        TfrmOtherVoucherInputOutWizard wizard;
        wizard.Prepare(2);
        wizard.rbV800Format->setChecked(true);
        wizard.btnNext->click();
        EXPECT_TRUE(wizard.sgAtyeConvert->Cells(3, 1).isEmpty());
    }

    const QString file = WriteFile(Folder.filePath("mapped.txt"),
                                   {Line("2026-02-10", "1", "X1001", "10", "0"), Line("2026-02-10", "1", "560301", "0", "10")});
    TfrmOtherVoucherInputOutWizard wizard;
    ASSERT_NO_FATAL_FAILURE(ReadForImport(wizard, file));
    EXPECT_EQ(wizard.grdState->Cells(6, 1), "1001");
}

}  // namespace
