/*
 * Extends the simple card with a person in charge and an indicator type. FillFromRow loads both
 * from the dataset row, the user changes them through a chooser and a combo box, and Texts adds
 * them to the parameters of the base card. The person is held twice: the name in EditZrr for
 * display, the id in PersonID for saving.
 */
#include "setup/AccBasicMInfo.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/SetupCalls.h"
#include "setup/SetupWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kPositive = QStringLiteral("正指标");
const QString kNegative = QStringLiteral("负指标");

}  // namespace

TfrmAccBasicMInfo::TfrmAccBasicMInfo(QWidget* owner)
    : TfrmAccBasicSimpleCard(owner, 'M', "frmAccBasicMInfo", QStringLiteral("基本信息--项目信息录入框"),
                             QStringLiteral("项目全名"), 50, QStringLiteral("项目编号"), 48, 60)
{
    TWindowBuilder b(this);
    b.Add<QLabel>(this, "", QStringLiteral("负 责 人"), {12, kExtraTop, 90, 22});
    EditZrr = b.Add<TExEdit>(this, "EditZrr", QString(), {104, kExtraTop, 300, 22});
    // Typing is blocked because a typed name would leave PersonID on the previous person; the
    // chooser receives both.
    EditZrr->setReadOnly(true);
    MakeChooser(EditZrr, [this] { ChooseRecord(QLatin1Char('E'), PersonID, EditZrr); });
    b.Add<QLabel>(this, "", QStringLiteral("指标类型"), {12, kExtraTop + 30, 90, 22});
    CboBox_Zblx = WithItems(b.Add<QComboBox>(this, "CboBox_Zblx", QString(), {104, kExtraTop + 30, 120, 22}), {kPositive, kNegative});
    AddProcedure = SetupCalls::AddProject.Code;
    ChangeProcedure = SetupCalls::ChangeProject.Code;
    PlaceButtons(width(), height());
    FormCreate();
}

void TfrmAccBasicMInfo::FillFromRow()
{
    TfrmAccBasicSimpleCard::FillFromRow();
    EditZrr->setText(Field("EmployeeName"));
    PersonID = Field("FzRen");
    // Anything but "1", an empty field included, selects the negative indicator.
    CboBox_Zblx->setCurrentIndex(Field("ZbLeiXing") == QLatin1String("1") ? 0 : 1);
}

void TfrmAccBasicMInfo::MakeReadOnly()
{
    TfrmAccBasicSimpleCard::MakeReadOnly();
    CboBox_Zblx->setEnabled(false);
    // The edit is read-only already, so its button must be disabled to stop a change of person.
    EditZrr->Button()->SetEnabled(false);
}

QList<QPair<const char*, QString>> TfrmAccBasicMInfo::Texts() const
{
    QList<QPair<const char*, QString>> texts = TfrmAccBasicSimpleCard::Texts();
    texts.append({"@FzRen", PersonID});
    // Reverses the mapping in FillFromRow: the positive entry gives "1", the other "0".
    texts.append({"@ZbLeiXing", CboBox_Zblx->currentText() == kPositive ? QStringLiteral("1") : QStringLiteral("0")});
    return texts;
}

bool ShowProjectCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet)
{
    TfrmAccBasicMInfo card(QApplication::activeWindow());
    return RunCard(card, recNo, copyFlag, mode, dataSet);
}
