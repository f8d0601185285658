#include "setup/AccBasicDInfo.h"

#include "platform/calls/SetupCalls.h"
#include <QApplication>

TfrmAccBasicDInfo::TfrmAccBasicDInfo(QWidget* owner)
    : TfrmAccBasicSimpleCard(owner, 'D', "frmAccBasicDInfo", QStringLiteral("基本信息--部门录入框"),
                             QStringLiteral("部门全名"), 50, QStringLiteral("部门编号"), 26)
{
    PlaceButtons(width(), height());
    FormCreate();
}

// Departments are added by AAAABFD and changed by AAAABHZ.
int TfrmAccBasicDInfo::SaveToServer()
{
    const char* procedure = ModifyFlag ? SetupCalls::ChangeDepartment.Code : SetupCalls::AddDepartment.Code;
    return SaveThroughProcedure(procedure, ModifyFlag == 1, RecordId, Texts());
}

bool ShowDepartmentCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet)
{
    TfrmAccBasicDInfo card(QApplication::activeWindow());
    return RunCard(card, recNo, copyFlag, mode, dataSet);
}
