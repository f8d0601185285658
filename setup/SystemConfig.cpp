#include "setup/SystemConfig.h"

#include "platform/calls/SetupCalls.h"
#include "shell/core/Conversions.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"

namespace {

constexpr int kSwitchCount = 100;
constexpr int kMinDecimals = 1;
constexpr int kMaxDecimals = 8;
// The precisions the tolerance follows: quantity, price and amount.
constexpr int kTolerancePrecisions = 3;

// The places the conversions start with (and a reset returns to).
constexpr int kInitialDecimals[5] = {4, 4, 2, 2, 2};
constexpr double kInitialTolerance = 0.00001;

const char* const kDecimalSettings[5] = {"Qty_CustomDecimal", "Pri_CustomDecimal", "Sum_CustomDecimal",
                                         "Dis_CustomDecimal", "Tax_CustomDecimal"};

void LoadSwitches(TQueryDataSet& dataSet)
{
    // The table is updated, never cleared: a switch the load does not mention keeps its state.
    QMap<int, bool> switches;
    for (int n = 1; n <= kSwitchCount; ++n)
        switches.insert(n, IsConfigOn(n));
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        switches.insert(dataSet.FieldByName(QStringLiteral("ConID"))->AsInteger(),
                        dataSet.FieldByName(QStringLiteral("STATS"))->AsInteger() == 1);
    SetConfigSwitches(switches);
}

// The conversions follow the account set's decimal places (DecimalsOfKind, AmountTolerance).
void LoadNumberFormats()
{
    int decimals[5];
    for (int i = 0; i < 5; ++i)
        decimals[i] = DecimalsOfKind(i + 1);
    int finest = 0;
    for (int i = 0; i < 5; ++i) {
        const int places = StrToIntSafe(GetSysValue(kDecimalSettings[i]));
        if (places < kMinDecimals || places > kMaxDecimals)
            continue;
        decimals[i] = places;
        if (i < kTolerancePrecisions && places > finest)
            finest = places;
    }
    // Without any valid precision the tolerance would read as 1, which would make every amount
    // below one count as zero; it then stays as it was.
    const double tolerance =
        finest > 0 ? ("0." + QString(finest, QLatin1Char('0')) + "1").toDouble() : AmountTolerance();
    SetNumberDecimals(decimals, tolerance);
}

QString FormatOfKind(int kind) { return "0." + QString(DecimalsOfKind(kind), QLatin1Char('0')); }

}  // namespace

QString QtyFormat() { return FormatOfKind(1); }
QString PriceFormat() { return FormatOfKind(2); }
QString AmountFormat() { return FormatOfKind(3); }
QString DiscountFormat() { return FormatOfKind(4); }
QString TaxRateFormat() { return FormatOfKind(5); }
void ResetNumberFormats() { SetNumberDecimals(kInitialDecimals, kInitialTolerance); }

void LoadSystemConfig()
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, SetupCalls::ConfigSwitches.Code);
    dataSet->Params().ParamByName(QStringLiteral("@prm_ModuleNo"))->SetValue(0);
    dataSet->Execute();
    if (!CheckServerResult(ProcedureReturnValue(*dataSet), QString()))
        return;
    LoadProcedureRows(*dataSet);
    LoadSwitches(*dataSet);
    LoadNumberFormats();
}
