#include "setup/AccBasicJInfo.h"

#include "platform/calls/SetupCalls.h"
#include <QApplication>

TfrmAccBasicJInfo::TfrmAccBasicJInfo(QWidget* owner)
    : TfrmAccBasicSimpleCard(owner, 'J', "frmAccBasicJInfo", QStringLiteral("基本信息--结算方式录入框"),
                             QStringLiteral("结算方式全名"), 50, QStringLiteral("结算方式编号"), 30)
{
    PlaceButtons(width(), height());
    FormCreate();
}

// Settlement methods are added by AAAABFK and changed by AAAABIM.
int TfrmAccBasicJInfo::SaveToServer()
{
    const char* procedure = ModifyFlag ? SetupCalls::ChangeSettlement.Code : SetupCalls::AddSettlement.Code;
    return SaveThroughProcedure(procedure, ModifyFlag == 1, RecordId, Texts());
}

bool ShowSettlementCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet)
{
    TfrmAccBasicJInfo card(QApplication::activeWindow());
    return RunCard(card, recNo, copyFlag, mode, dataSet);
}
