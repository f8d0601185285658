/*
 * Lets the user choose which data a system rebuild clears, asks once more, and runs the rebuild.
 * The boxes and the cashier list are turned by Choice into the numeric flags that
 * ExecSystemRebuild takes, and OkActionExecute drives the question, the call and the closing. Both
 * buttons only trigger their actions, so the work sits in the action handlers. The window stays
 * open when the rebuild was declined or did not succeed.
 */
#include "maintenance/AccSystemReBuild.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

const char* const kInformation[] = {
    "系统重建是非常重要的操作，请用户根据需要选择重建选项：",
    "",
    "  1 请根据需要选择重建的项目。",
    "  2 所有明细账和单据将不再存在！",
    "  3 重建后不能查询重建以前的明细账和往来账！",
    "  4 在做系统重建前, 请先做数据备份！",
    "  5 在重建期请不要使用机器和账套，不要按动键盘！",
};

// An unticked box is sent as -1, not 0.
int Ticked(const QCheckBox* box)
{
    return box->isChecked() ? 1 : -1;
}

}  // namespace

TfrmAccSystemReBuildForm::TfrmAccSystemReBuildForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmAccSystemReBuildForm", QStringLiteral("系统重建"), {420, 300});
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    PageControl1 = b.Add<QTabWidget>(this, "PageControl1", QString(), {8, 8, 404, 240});
    auto* information = new QWidget;
    information->setObjectName("InfoSheet");
    auto* options = new QWidget;
    options->setObjectName("OptionSheet");
    PageControl1->addTab(information, QStringLiteral("重建信息"));
    PageControl1->addTab(options, QStringLiteral("重建选项"));
    QStringList lines;
    for (const char* line : kInformation)
        lines << QString::fromUtf8(line);
    auto* text = b.Add<QLabel>(information, "lblInformation", lines.join('\n'), {12, 10, 380, 190});
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Begin_Box = b.Add<QCheckBox>(options, "Begin_Box", QStringLiteral("清除会计科目的期初值"), {16, 12, 360, 22});
    Draft_Box = b.Add<QCheckBox>(options, "Draft_Box", QStringLiteral("清除凭证单据草稿库"), {16, 40, 360, 22});
    Basic_Box = b.Add<QCheckBox>(options, "Basic_Box", QStringLiteral("清除已删除的基本信息"), {16, 68, 360, 22});
    // Hidden, and cbx_Fix takes the same place on the page, so showing this box again would need a
    // new layout.
    Basic_Box->hide();
    cbx_Fix = b.Add<QCheckBox>(options, "cbx_Fix", QStringLiteral("清除固定资产资料"), {16, 68, 360, 22});
    cbx_Wage = b.Add<QCheckBox>(options, "cbx_Wage", QStringLiteral("清除工资系统资料"), {16, 96, 360, 22});
    b.Add<QLabel>(options, "lblCnAtype", QStringLiteral("系统重建出纳管理选项"), {16, 132, 150, 22});
    CnAtype_Box = b.Add<QComboBox>(options, "CnAtype_Box", QString(), {170, 132, 200, 22});
    CnAtype_Box->addItems({QStringLiteral("保留出纳管理"), QStringLiteral("清除当前出纳管理"),
                           QStringLiteral("清除期初及当前出纳管理")});

    OkAction = b.Add<QAction>(this, "OkAction", QStringLiteral("确定(&Y)"), {}, [this] { OkActionExecute(); });
    CloseAction = b.Add<QAction>(this, "CloseAction", QStringLiteral("取消(&X)"), {}, [this] { close(); });
    Ok_Button = b.Add<QPushButton>(this, "Ok_Button", QStringLiteral("确定(&Y)"), {236, 260, 85, 28},
                                   [this] { OkAction->trigger(); });
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("取消(&X)"), {327, 260, 85, 28},
                                       [this] { CloseAction->trigger(); });
    // Needs the boxes, the list and both pages to exist, so it comes after all of them are built.
    ResetOptions();
    FormCreate();
}

void TfrmAccSystemReBuildForm::ResetOptions()
{
    for (QCheckBox* box : {Begin_Box, Draft_Box, Basic_Box, cbx_Fix, cbx_Wage})
        box->setChecked(true);
    // The preset is the middle entry, which clears the current cashier data but keeps its opening
    // values; the window also opens on the options page rather than the information page.
    CnAtype_Box->setCurrentIndex(1);
    PageControl1->setCurrentIndex(1);
}

TRebuildChoice TfrmAccSystemReBuildForm::Choice() const
{
    // Maps the list position to the flag: entry 0 gives 0, entry 1 gives -1 and entry 2 gives 1.
    // qBound turns the -1 of an empty selection into entry 0, which keeps the cashier data.
    static const int cashier[] = {0, -1, 1};
    // The deleted basic records' option is not shown and stays ticked.
    return {Ticked(Begin_Box), Ticked(Draft_Box), 1, Ticked(cbx_Fix), Ticked(cbx_Wage),
            cashier[qBound(0, CnAtype_Box->currentIndex(), 2)]};
}

void TfrmAccSystemReBuildForm::OkActionExecute()
{
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请再次确认<<系统重建>>!"), QStringLiteral("myokcancel"),
                        QString(), QString())
        == QLatin1String("mycancel"))
        return;
    const TRebuildChoice choice = Choice();
    bool done = false;
    {
        TBusyCursor sqlWait;
        // Both buttons stay disabled during the call, so a further click on them cannot start a
        // second rebuild or close the window.
        Ok_Button->setEnabled(false);
        Cancel_Button->setEnabled(false);
        try {
            done = ExecSystemRebuild(choice.BeginPeriod, choice.BakDly, choice.Basicinfo, choice.ClearGD,
                                     choice.ClearGZ, choice.ClearCN);
        } catch (...) {
            // The exception is passed on to the caller, but the buttons must work again first, or
            // the window would be left with both disabled.
            Ok_Button->setEnabled(true);
            Cancel_Button->setEnabled(true);
            throw;
        }
        if (done)
            ShowMessageForm(QStringLiteral("确认"), QStringLiteral("系统重建已正确完成, 确认退出!"), QStringLiteral("myok"),
                            QString(), QString());
        Ok_Button->setEnabled(true);
        Cancel_Button->setEnabled(true);
    }
    // Closing waits until the block has ended, when the busy cursor is gone and the buttons are
    // enabled again. Without success the options remain for another try.
    if (done)
        CloseAction->trigger();
}

void ShowAccSystemReBuild()
{
    TfrmAccSystemReBuildForm form(QApplication::activeWindow());
    ExecModal(form);
}
