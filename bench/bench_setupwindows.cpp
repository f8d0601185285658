// What users wait for in the set-up windows: the basic-information browser entering a class of
// 10,000 business units (from the command to the filled grid), and a business-unit card's save
// (adding one, and changing one with the check that follows a change), each over loopback.
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "setup/AccBasicInfoList.h"
#include "setup/InfoCForm.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"
#include "support/ModalResponder.h"
#include "SetupBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>

namespace {

constexpr int kUnits = 10000;

// A standard account set whose unit class "00001" holds 10,000 units.
TSetupBench& Bench()
{
    static TSetupBench bench([](TDatabase& db) {
        db.Query("INSERT INTO AAAAAAJ (SelfID, ParentID, CodeName, LongName, NodeIndex) VALUES "
                 "('00001', '00000', 'Z1', '华东', 1)");
        db.Query("INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID) "
                 "VALUES ('00001', '00000', 'K', '客户', ?, 1, 1)", {kUnits});
        for (int i = 1; i <= kUnits; ++i)
            db.Query("INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, ShortName, Address, "
                     "Telephone, Linkman, TaxNumber, BankAcount, AreaID, isClient, NodeIndex, IndexID) "
                     "VALUES (?, '00001', ?, ?, ?, '上海市浦东新区世纪大道100号', '021-55556666', '张经理', "
                     "'310115000000000', '工商银行浦东支行 1001-2345-6789', '00001', 1, 2, ?)",
                     {QString("00001%1").arg(i, 5, 10, QChar('0')), QString("K%1").arg(i, 5, 10, QChar('0')),
                      QStringLiteral("上海客户有限公司%1").arg(i), QStringLiteral("客户%1").arg(i), i + 1});
    });
    return bench;
}

void BM_BrowserEntersClassOf10000Units(benchmark::State& state)
{
    Bench();
    TfrmAccBasicInfoList window;
    window.Start(313, 'B', "00000");
    int rows = 0;
    for (auto _ : state) {
        window.MainGrid->SetRow(1);
        window.EnterClass();
        benchmark::DoNotOptimize(window.MainGrid->Cells(2, kUnits));
        state.PauseTiming();
        rows = window.BasicDataSet->RecordCount();
        window.LeaveClass();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BrowserEntersClassOf10000Units)->Unit(benchmark::kMillisecond);

// The card's boxes as an operator fills them.
void FillCard(TInfoCForm& card, const QString& code)
{
    card.UserCodeEdit->setText(code);
    card.FullNameEdit_->setText(QStringLiteral("杭州机电设备有限公司") + code);
    card.TelEdit->setText("0571-88886666");
    card.AddressEdit->setText(QStringLiteral("杭州市西湖区文三路1号"));
    card.PersonEdit->setText(QStringLiteral("李经理"));
}

void BM_UnitCardAddsAUnit(benchmark::State& state)
{
    Bench();
    static int n = 0;  // benchmark runs the loop more than once: every unit gets a code of its own
    for (auto _ : state) {
        TInfoCForm card;
        card.Mode = 'F';
        card.RecordId = "00000";
        FillCard(card, QString("N%1").arg(++n));
        ScopedResponder refusal;
        refusal.OnMessage([&state](const TMessageRequest& message) {
            state.SkipWithError(message.Text.toUtf8().constData());
            return QStringLiteral("myok");
        });
        card.OkButtonClick();
        if (!card.Result)
            break;
    }
}
BENCHMARK(BM_UnitCardAddsAUnit)->Unit(benchmark::kMillisecond);

void BM_UnitCardChangesAUnit(benchmark::State& state)
{
    Bench();
    int n = 0;
    for (auto _ : state) {
        TInfoCForm card;
        card.Mode = 'M';
        card.ModifyFlag = 1;
        card.RecordId = "0000100001";
        FillCard(card, QString("K00001"));
        card.NameEdit->setText(QStringLiteral("改%1").arg(++n));
        card.OkButtonClick();
        if (!card.Result)
            state.SkipWithError("the unit was not saved");
    }
}
BENCHMARK(BM_UnitCardChangesAUnit)->Unit(benchmark::kMillisecond);

}  // namespace
