/*
 * Confirms with the user that the current period's depreciation is to be undone, and carries it
 * out on the server. ShowDeliberateDepreciation builds the dialog and passes the mode to
 * SetupDepreciationDialog, which runs it modally; the confirm button then leads to BitBtn4Click,
 * where the second question, the server call and the choice of message take place. The caller gets
 * no result back, as the outcome is told only through the message form.
 */
#include "fixedassets/FixedAssetsDeliberateDepreciation.h"

#include "controls/WindowBuilder.h"
#include "fixedassets/FixedAssetServerCalls.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TfrmFixedAssetsDeliberateDepreciation::TfrmFixedAssetsDeliberateDepreciation(QWidget* parent) : TfrmBaseEditForm(parent)
{
    TWindowBuilder b(this);
    b.Window("frmFixedAssetsDeliberateDepreciation", QStringLiteral("固定资产反计提折旧"), {385, 184});
    Panel2 = b.Add<QFrame>(this, "Panel2", QString(), {0, 0, 385, 184});
    auto* picture = b.Add<QLabel>(Panel2, "Image1", QString(), {16, 20, 32, 32});
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    b.Add<QLabel>(Panel2, "Label1", QStringLiteral("只有本期已经作了计提折旧，才能进行反计提折旧。"), {60, 24, 310, 18});
    b.Add<QLabel>(Panel2, "Label2", QStringLiteral("只能对本期进行反计提折旧，未计提折旧的不能进行反提。"),
                  {60, 56, 320, 18});
    // accept() follows whatever BitBtn4Click did, so the dialog also closes after a declined
    // question or a refused reversal.
    BitBtn4 = b.Add<QPushButton>(Panel2, "BitBtn4", QStringLiteral("确认"), {200, 140, 75, 25}, [this] {
        BitBtn4Click();
        accept();
    });
    BitBtn3 = b.Add<QPushButton>(Panel2, "BitBtn3", QStringLiteral("取消"), {290, 140, 75, 25}, [this] { reject(); });
    FormCreate();
}

void TfrmFixedAssetsDeliberateDepreciation::SetupDepreciationDialog(QChar mode)
{
    // Either case of the letter passes. Another mode skips this block, yet the dialog still runs
    // with the title set by the constructor.
    if (mode.toUpper() == u'F') {
        Panel2->show();
        setWindowTitle(QStringLiteral("固定资产反计提折旧"));
        BitBtn4->setFocus();
    }
    ExecModal(*this);
}

void TfrmFixedAssetsDeliberateDepreciation::BitBtn4Click()
{
    const QString info = QStringLiteral("info");
    // An answer other than "myok" leaves here, before the server is called.
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("您真的要对本期的固定资产进行反计提折旧吗？"),
                        QStringLiteral("myyesno"), QString(), info)
        != QLatin1String("myok"))
        return;
    const int period = GetSysValue(QStringLiteral("period")).toInt();
    const int status = FixedAssetServer::ReverseDepreciation(*DataModule1->GetServer(), period);
    const QString failed = QStringLiteral("失败");
    const auto say = [&](const QString& caption, const QString& text) {
        ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), info);
    };
    // A status without its own case ends in the general failure message, so a new server code
    // needs a case here to be explained to the user.
    switch (status) {
    case 0: say(QStringLiteral("成功"), QStringLiteral("恭喜您，本期已经成功地进行了反计提折旧！")); break;
    case -1: say(failed, QStringLiteral("本期还未作计提折旧或已经审核记账，不能进行反计提折旧！")); break;
    case -2: say(failed, QStringLiteral("计提折旧凭证已审核或过账，不能反记提折旧！")); break;
    case -3: say(failed, QStringLiteral("有固定资产减少并且没有取消，不能反记提折旧！")); break;
    case -4: say(failed, QStringLiteral("有固定资产变更或减值没有取消，不能反记提折旧！")); break;
    case -101: say(failed, QStringLiteral("计提折旧凭证已审核，不能反记提折旧！")); break;
    default: say(failed, QStringLiteral("对不起，数据操作不成功，请查证后再试！")); break;
    }
}

void TfrmFixedAssetsDeliberateDepreciation::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(e);
}

void ShowDeliberateDepreciation(QChar mode)
{
    // The wait cursor covers only the building of the dialog; it must be restored before the modal
    // run, or it would stay over the open dialog.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmFixedAssetsDeliberateDepreciation dialog(QApplication::activeWindow());
    QApplication::restoreOverrideCursor();
    dialog.SetupDepreciationDialog(mode);
}
