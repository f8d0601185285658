// Every row of the call catalogue states what it asks of the operator, and every call whose row
// names module rights is refused to an operator without them, through the wire, before anything
// is written.
#include "support/ServerFixture.h"

#include "platform/calls/AllCalls.h"
#include "platform/calls/CallMethod.h"

#include <gtest/gtest.h>

namespace {

bool NeedsReason(TCallRight::TKind kind)
{
    return kind == TCallRight::Engine || kind == TCallRight::EveryOperator || kind == TCallRight::ByArguments;
}

TEST(CallRights, EveryRowStatesWhatItAsks)
{
    for (const TMethodCall& call : AllMethodCalls()) {
        SCOPED_TRACE(call.Name);
        EXPECT_NE(call.Right.Kind, TCallRight::Unstated) << "state its right on the catalogue row";
        if (NeedsReason(call.Right.Kind))
            EXPECT_TRUE(call.Right.Reason && *call.Right.Reason);
    }
    for (const TStoredProcedure& procedure : AllProcedureCalls()) {
        SCOPED_TRACE(procedure.Code);
        EXPECT_NE(procedure.Right.Kind, TCallRight::Unstated) << "state its right on the catalogue row";
        if (NeedsReason(procedure.Right.Kind))
            EXPECT_TRUE(procedure.Right.Reason && *procedure.Right.Reason);
    }
}

TEST(CallRights, AModeThatOnlyReadsAsksNothing)
{
    EXPECT_EQ(ShellCalls::ProcessWorkLog.Right.Asked({0, 0, "I"}), kNoModule);
    EXPECT_EQ(ShellCalls::ProcessWorkLog.Right.Asked({0, 0, "d"})[0], 224);
    EXPECT_EQ(SetupCalls::DeleteBasicInfo.Right.Asked({"001", "AAAAABY", 0}), (TModuleSet{313, 312, -1, -1}));
    EXPECT_EQ(SetupCalls::DeleteBasicInfo.Right.Asked({"001", "nothing", 0})[0], 0);
}

class CallRightsOnTheWire : public ServerTest {};

TEST_F(CallRightsOnTheWire, AnOperatorWithoutTheRightIsRefusedAndNothingIsWritten)
{
    Fixture.AddOperator(TServerFixture::kDbName, "00200", "王会计", "clerk");
    auto clerk = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*clerk, TServerFixture::kDbName, "00200", "clerk"), 0);
    AppServer& server = *clerk->GetAppServer();
    auto set = Fixture.OpenAccountSet();
    const QVariant before = set->Scalar("PRAGMA data_version");

    int checked = 0;
    for (const TMethodCall& call : AllMethodCalls()) {
        QVariantList args;
        for (int i = 0; i < call.ArgCount; ++i)
            args << QVariant(0);
        if (call.Right.Asked(args) == kNoModule)
            continue;
        SCOPED_TRACE(call.Name);
        ++checked;
        if (call.StatusArg < 0) {
            EXPECT_ANY_THROW(CallMethod(server, call, args));
            continue;
        }
        CallMethod(server, call, args);
        EXPECT_EQ(args[call.StatusArg].toInt(), CallRight::kNoRight);
    }
    for (const TStoredProcedure& procedure : AllProcedureCalls()) {
        QVariantList args;
        for (std::size_t i = 0; i < procedure.Params.size(); ++i)
            args << QVariant(0);
        if (procedure.Right.Asked(args) == kNoModule)
            continue;
        SCOPED_TRACE(procedure.Code);
        ++checked;
        EXPECT_EQ(ReturnValue(CallProcedure(server, procedure.Code, {})), CallRight::kNoRight);
    }
    EXPECT_GT(checked, 30);
    EXPECT_EQ(set->Scalar("PRAGMA data_version"), before);
}

}  // namespace
