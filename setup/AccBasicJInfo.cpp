/*
 * Builds the settlement-method card from the shared simple card, giving it captions, the limits 50
 * and 30 and the two procedure codes, and runs it modally through RunCard.
 */
#include "setup/AccBasicJInfo.h"

#include "platform/calls/SetupCalls.h"

#include <QApplication>

TfrmAccBasicJInfo::TfrmAccBasicJInfo(QWidget* owner)
    : TfrmAccBasicSimpleCard(owner, 'J', "frmAccBasicJInfo", QStringLiteral("基本信息--结算方式录入框"),
                             QStringLiteral("结算方式全名"), 50, QStringLiteral("结算方式编号"), 30)
{
    // Both codes are in place before FormCreate runs.
    AddProcedure = SetupCalls::AddSettlement.Code;
    ChangeProcedure = SetupCalls::ChangeSettlement.Code;
    PlaceButtons(width(), height());
    FormCreate();
}

bool ShowSettlementCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet)
{
    TfrmAccBasicJInfo card(QApplication::activeWindow());
    return RunCard(card, recNo, copyFlag, mode, dataSet);
}
