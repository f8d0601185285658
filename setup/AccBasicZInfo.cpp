/*
 * Builds the area card on the shared simple card and runs it through RunCard. It sets no procedure
 * codes; saving goes through its own SaveToServer instead.
 */
#include "setup/AccBasicZInfo.h"

#include "controls/ExEdit.h"
#include "setup/SetupServerCalls.h"
#include "shell/DataModule1.h"

#include <QApplication>
#include <QPlainTextEdit>

namespace {


}  // namespace

TfrmAccBasicZInfo::TfrmAccBasicZInfo(QWidget* owner)
    : TfrmAccBasicSimpleCard(owner, 'Z', "frmAccBasicZInfo", QStringLiteral("基本信息--地区录入框"),
                             QStringLiteral("地区全名"), 60, QStringLiteral("地区编号"), 26)
{
    PlaceButtons(width(), height());
    FormCreate();
}

// Name and code are trimmed, while the memo is sent as typed. The values follow the member order
// of TAreaRecord, and the server's status is returned unchanged.
int TfrmAccBasicZInfo::SaveToServer()
{
    const SetupServer::TAreaRecord record{ModifyFlag, RecordId, EditName->text().trimmed(),
                                          EditCode->text().trimmed(), EditMemo->toPlainText(), PinyinCode()};
    return SetupServer::SaveAreaRecord(*DataModule1->GetServer(), record);
}

bool ShowAreaCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet)
{
    TfrmAccBasicZInfo card(QApplication::activeWindow());
    return RunCard(card, recNo, copyFlag, mode, dataSet);
}
