#include "setup/AccBasicZInfo.h"

#include "controls/ExEdit.h"
#include "shell/DataModule1.h"

#include <QApplication>
#include <QPlainTextEdit>

namespace {

constexpr int kSaveAreaRecord = 5021;

}  // namespace

TfrmAccBasicZInfo::TfrmAccBasicZInfo(QWidget* owner)
    : TfrmAccBasicSimpleCard(owner, 'Z', "frmAccBasicZInfo", QStringLiteral("基本信息--地区录入框"),
                             QStringLiteral("地区全名"), 60, QStringLiteral("地区编号"), 26)
{
    PlaceButtons(width(), height());
    FormCreate();
}

int TfrmAccBasicZInfo::SaveToServer()
{
    QVariantList args{ModifyFlag, RecordId, EditName->text().trimmed(), EditCode->text().trimmed(),
                      EditMemo->toPlainText(), PinyinCode(), 0};
    DataModule1->GetServer()->Call(kSaveAreaRecord, args);
    return args[6].toInt();
}

bool ShowAreaCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet)
{
    TfrmAccBasicZInfo card(QApplication::activeWindow());
    return RunCard(card, recNo, copyFlag, mode, dataSet);
}
