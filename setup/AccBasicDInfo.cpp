/*
 * Supplies the department's captions, length limits and stored procedures to the simple card,
 * which does the rest.
 */
#include "setup/AccBasicDInfo.h"

#include "platform/calls/SetupCalls.h"

#include <QApplication>

TfrmAccBasicDInfo::TfrmAccBasicDInfo(QWidget* owner)
    : TfrmAccBasicSimpleCard(owner, 'D', "frmAccBasicDInfo", QStringLiteral("基本信息--部门录入框"),
                             QStringLiteral("部门全名"), 50, QStringLiteral("部门编号"), 26)
{
    AddProcedure = SetupCalls::AddDepartment.Code;
    ChangeProcedure = SetupCalls::ChangeDepartment.Code;
    // The base constructor has already fixed the size, 420 by 242 without extra height, so the
    // buttons land correctly.
    PlaceButtons(width(), height());
    FormCreate();
}

bool ShowDepartmentCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet)
{
    TfrmAccBasicDInfo card(QApplication::activeWindow());
    return RunCard(card, recNo, copyFlag, mode, dataSet);
}
