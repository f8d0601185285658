/*
 * Lets the user choose, for seven kinds of basic record, whether codes or full names may repeat,
 * and stores the choice on the server. One index ties everything together: the tree row, the entry
 * in kRuleKinds, the slot in Modes and the SUBNAME number of a rule row. Clicks change only Modes;
 * the save button then writes each shown kind and reads the rules back. ShowAccSetBasicConfig
 * selects the first row before reading, because ReadRules names the kind at Position in its call.
 */
#include "setup/AccSetBasicConfig.h"

#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "setup/SetupServerCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/ServerResult.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Upper bound for SUBNAME values taken into Modes. It exceeds the seven shown kinds, so rules 7
// and 8 can be read but are neither displayed nor written.
constexpr int kRulePositions = 9;
enum { modeCodeMayRepeat = 1 };

struct TRuleKind {
    const char* Caption;
    char Kind;
};
// The order is part of the data contract: 'E' is entry 2, so it is the third tree row, uses
// Modes[2] and matches SUBNAME 2. Inserting or reordering entries would attach stored rules to the
// wrong kinds.
const TRuleKind kRuleKinds[] = {{"会计科目", 'A'}, {"往来单位", 'B'}, {"公司职员", 'E'}, {"部门", 'D'},
                                {"地区", 'Z'},     {"结算方式", 'J'}, {"项目信息", 'M'}};
constexpr int kShownKinds = int(std::size(kRuleKinds));

// One call of the rule method; its status.
int CallRuleMethod(QChar kind, char operation, int mode)
{
    return SetupServer::MaintainBasicInfoRule(*DataModule1->GetServer(), kind, QLatin1Char(operation), mode);
}

}  // namespace

TfrmAccSetBasicConfig::TfrmAccSetBasicConfig(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("frmAccSetBasicConfig"));
    setWindowTitle(QStringLiteral("基本信息设置"));
    setFixedSize(430, 300);
    Object_TreeView = b.Add<QTreeWidget>(this, "Object_TreeView", QString(), {10, 10, 150, 240});
    Object_TreeView->setHeaderHidden(true);
    b.Add<QLabel>(this, "", QStringLiteral("用户可以自己定义基本信息的录入规则。"), {172, 10, 250, 20});
    b.Add<QLabel>(this, "", QStringLiteral("（注意：编号可以相同是指只有编号可以相同，"), {172, 32, 250, 20});
    b.Add<QLabel>(this, "", QStringLiteral("而全名不能相同。）"), {172, 54, 250, 20});
    Config_Group = b.Add<QGroupBox>(this, "", QString(), {172, 80, 246, 110});
    Config_Group->setObjectName(QStringLiteral("Config_Group"));
    ConfigItems = new QButtonGroup(this);
    const char* items[] = {"全名和编号都不能相同", "编号可以相同", "全名可以相同"};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(QString::fromUtf8(items[i]), Config_Group);
        item->setObjectName(QStringLiteral("ConfigItem%1").arg(i));
        item->setGeometry(12, 14 + i * 30, 220, 22);
        // The button id is the mode value itself, so checkedId() can be stored in Modes and a mode
        // can pick its button without translation.
        ConfigItems->addButton(item, i);
    }
    Back_Label = b.Add<QLabel>(this, "Back_Label", QStringLiteral("往来单位指包括供应商和客户。"), {172, 198, 246, 20});
    SaveButton = b.Add<QPushButton>(this, "SaveButton", QStringLiteral("保存(&S)"), {250, 262, 80, 26});
    CloseButton = b.Add<QPushButton>(this, "CloseButton", QStringLiteral("退出(&X)"), {338, 262, 80, 26});
    connect(SaveButton, &QPushButton::clicked, this, &TfrmAccSetBasicConfig::SaveActionExecute);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ConfigItems, &QButtonGroup::idClicked, this, &TfrmAccSetBasicConfig::ChangeActionExecute);
    for (const TRuleKind& kind : kRuleKinds) {
        auto* node = new QTreeWidgetItem(Object_TreeView, {QString::fromUtf8(kind.Caption)});
        node->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    }
    connect(Object_TreeView, &QTreeWidget::currentItemChanged, this, &TfrmAccSetBasicConfig::Object_TreeViewChange);
    BasicDataSet = new TClientDataSet(this);
    BasicDataSet->setObjectName(QStringLiteral("BasicDataSet"));
    BasicDataSet->SetProviderName(QStringLiteral("BasicProvider"));
    BasicDataSet->SetRemoteServer(DataModule1->ComConnect);
    Back_Label->hide();
    WithoutDefaultButton(this);
    FormCreate();
}

bool TfrmAccSetBasicConfig::ReadRules()
{
    std::fill(std::begin(Modes), std::end(Modes), 0);
    // Closed first so that the Open below fetches the rows again instead of keeping those already
    // loaded.
    BasicDataSet->Close();
    if (!CheckServerResult(CallRuleMethod(QLatin1Char(kRuleKinds[Position].Kind), 'R', 0), QString()))
        return false;
    try {
        BasicDataSet->Open();
        for (BasicDataSet->First(); !BasicDataSet->Eof(); BasicDataSet->Next()) {
            const int position = BasicDataSet->FieldByName(QStringLiteral("SUBNAME"))->AsInteger();
            // SUBNAME comes from the server and is used as an index, so a row numbered 9 or -1 is
            // skipped; kinds without a row keep mode 0.
            if (position >= 0 && position < kRulePositions)
                Modes[position] = BasicDataSet->FieldByName(QStringLiteral("MODE"))->AsInteger();
        }
    } catch (const std::exception&) {
        // Rows that cannot be read leave their kinds at mode 0.
    }
    return true;
}

void TfrmAccSetBasicConfig::ShowSelectedRule()
{
    Back_Label->hide();
    const int mode = Modes[Position];
    if (mode >= 0 && mode <= 2)
        ConfigItems->button(mode)->setChecked(true);
    const QChar kind = QLatin1Char(kRuleKinds[Position].Kind);
    // Account subjects ('A') cannot be given repeating codes, so that button is greyed for them
    // and enabled again for every other kind.
    ConfigItems->button(modeCodeMayRepeat)->setEnabled(kind != QLatin1Char('A'));
    if (kind == QLatin1Char('B'))
        Back_Label->show();
}

void TfrmAccSetBasicConfig::Object_TreeViewChange()
{
    // With no current item the index is -1, and the check below then leaves Position on the last
    // valid kind.
    const int position = Object_TreeView->indexOfTopLevelItem(Object_TreeView->currentItem());
    if (position < 0 || position >= kShownKinds)
        return;
    Position = position;
    ShowSelectedRule();
}

// idClicked fires for user clicks but not for setChecked, so displaying a rule in ShowSelectedRule
// never writes back into Modes.
void TfrmAccSetBasicConfig::ChangeActionExecute() { Modes[Position] = ConfigItems->checkedId(); }

void TfrmAccSetBasicConfig::SaveActionExecute()
{
    for (int position = 0; position < kShownKinds; ++position) {
        BasicDataSet->Close();
        // The two failures differ: a status that CheckServerResult refuses ends the whole save,
        // with the kinds before it already written, while an exception skips just this kind.
        try {
            if (!CheckServerResult(CallRuleMethod(QLatin1Char(kRuleKinds[position].Kind), 'W', Modes[position]),
                                   QString()))
                return;
        } catch (const std::exception&) {
            // That kind stays as it was; the next one is written.
        }
    }
    // Reading back makes the window show what the server now holds, including the old mode of a
    // kind whose write threw.
    if (!ReadRules())
        return;
    ShowSelectedRule();
    Object_TreeView->setFocus();
}

void TfrmAccSetBasicConfig::showEvent(QShowEvent* event)
{
    TfrmBaseEditForm::showEvent(event);
    Object_TreeView->setFocus();
}

void ShowAccSetBasicConfig()
{
    TfrmAccSetBasicConfig dialog(QApplication::activeWindow());
    // Fires Object_TreeViewChange, which sets Position to 0; the rule it displays is replaced once
    // ReadRules has filled Modes.
    dialog.Object_TreeView->setCurrentItem(dialog.Object_TreeView->topLevelItem(0));
    dialog.Back_Label->hide();
    if (!dialog.ReadRules())
        return;
    dialog.ShowSelectedRule();
    ExecModal(dialog);
}
