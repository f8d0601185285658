/*
 * Exercises the registry of service functions through which menu commands and the card dispatcher
 * reach their work. The fixture swaps in an empty registry, a test binds lambdas that note their
 * arguments, and RunMenuCommand or ShowBasicInfoCard is then expected to arrive at the right one.
 */
#include "shell/BasicInfoCard.h"
#include "shell/DataModule1.h"
#include "shell/MainMenu.h"
#include "shell/MessageRecorder.h"
#include "shell/Services.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// An administrator (every right) and a registry that is put back afterwards.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is shared by the whole process, so bindings left behind would leak into
        // later tests.
        saved_ = Services();
        Services() = TServices();
        Module = std::make_unique<TDataModule1>();
        DataModule1 = Module.get();
        Module->SetLoggedInOperator("00000", "管理员", true, QString(500, '1'));
    }
    void TearDown() override
    {
        Module.reset();
        DataModule1 = nullptr;
        Services() = saved_;
    }

    std::unique_ptr<TDataModule1> Module;

private:
    TServices saved_;
};

}  // namespace

TEST_F(ServicesTest, AnUnboundServiceSaysItIsBeingBuiltAndAnswersNothing)
{
    // Records messages as caption and text joined by a bar.
    TMessageRecorder messages;
    QString phrase = "原样";
    EXPECT_FALSE(Services().Vouchers.SelectSummaryPhrase(320, phrase));
    EXPECT_EQ(Services().Statements.ShowReportList(0), 0);
    EXPECT_EQ(messages.Messages, QStringList({"提示|该功能正在建设中", "提示|该功能正在建设中"}));
    EXPECT_EQ(phrase, "原样");
}

TEST_F(ServicesTest, MenuCommandsPassTheirRowsModuleToTheirService)
{
    // Each entry joins the module number and the argument: "440-10" is module 440 with id -10.
    QStringList calls;
    Services().Vouchers.ShowRecordForm = [&](int module, QChar mode) {
        calls << QString("%1%2").arg(module).arg(mode);
    };
    Services().Books.OpenAuxiliaryBook = [&](int module, const QString& code) {
        calls << QString("%1%2").arg(module).arg(code);
    };
    Services().Statements.ShowFAReport = [&](int module, int id) { calls << QString("%1%2").arg(module).arg(id); };
    for (const char* component : {"mniKeepAccounts", "N187", "N188", "N35", "N404"})
        EXPECT_TRUE(RunMenuCommand(component));
    EXPECT_EQ(calls, QStringList({"203W", "218C", "219U", "102CXK", "440-10"}));
}

TEST_F(ServicesTest, TheCardDispatcherOpensTheCardServiceOfEachKind)
{
    QString opened;
    // Builds a handler that adds its own letter to the log and reports success.
    auto card = [&](QChar name) {
        return [&opened, name](int, int, QChar, TClientDataSet*) {
            opened += name;
            return true;
        };
    };
    Services().Setup.ShowAccountCard = card('A');
    Services().Setup.ShowUnitCard = card('U');
    Services().Setup.ShowDepartmentCard = card('D');
    Services().Setup.ShowEmployeeCard = card('E');
    Services().Setup.ShowSettlementCard = card('J');
    Services().Setup.ShowProjectCard = card('M');
    Services().Setup.ShowAreaCard = card('Z');
    // Kinds B, C and S share the unit card, hence the three U in the result.
    for (QChar kind : QStringLiteral("ABCSDEJMZ"))
        EXPECT_TRUE(ShowBasicInfoCard(1, 0, kind, 'A', nullptr));
    // A kind without a card gives false and adds no letter.
    EXPECT_FALSE(ShowBasicInfoCard(1, 0, 'O', 'A', nullptr));
    EXPECT_EQ(opened, "AUUUDEJMZ");
}
