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

struct TNumberFormats {
    QString Formats[5] = {"0.0000", "0.0000", "0.00", "0.00", "0.00"};
    double Tolerance = 0.00001;
};

TNumberFormats& NumberFormats()
{
    static TNumberFormats formats;
    return formats;
}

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

void LoadNumberFormats()
{
    TNumberFormats& formats = NumberFormats();
    int finest = 0;
    QString finestFormat;
    for (int i = 0; i < 5; ++i) {
        const int decimals = StrToIntSafe(GetSysValue(kDecimalSettings[i]));
        if (decimals < kMinDecimals || decimals > kMaxDecimals)
            continue;
        formats.Formats[i] = "0." + QString(decimals, '0');
        if (i < kTolerancePrecisions && decimals > finest) {
            finest = decimals;
            finestFormat = formats.Formats[i];
        }
    }
    // Without any valid precision the text would read as 1, which would make every amount below
    // one count as zero; the tolerance then stays as it was.
    if (!finestFormat.isEmpty())
        formats.Tolerance = (finestFormat + "1").toDouble();
}

}  // namespace

QString QtyFormat() { return NumberFormats().Formats[0]; }
QString PriceFormat() { return NumberFormats().Formats[1]; }
QString AmountFormat() { return NumberFormats().Formats[2]; }
QString DiscountFormat() { return NumberFormats().Formats[3]; }
QString TaxRateFormat() { return NumberFormats().Formats[4]; }
double AmountTolerance() { return NumberFormats().Tolerance; }
void ResetNumberFormats() { NumberFormats() = TNumberFormats(); }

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
