/*
 * One dialog serves several kinds of condition: the constructor builds the controls once, and
 * Prepare shows those its mode letter needs. ShowFixInput runs it in order: construct, Prepare,
 * modal loop, then copies First, Second and Id out. What Second means depends on the mode, as
 * bbOkClick sets it either from the second period box or as a 0/1 flag. A pair of zeros means
 * cancelled, so callers test that before they use the id.
 */
#include "fixedassets/FixInput.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "fixedassets/FixSelectBasicInfo.h"
#include "platform/gui/Modal.h"
#include "setup/AccSelBasicInfo.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TfrmFixInput::TfrmFixInput(QWidget* parent) : TfrmBaseEditForm(parent)
{
    using T = TfrmFixInput;
    TWindowBuilder b(this);
    b.Window("frmFixInput", QStringLiteral("查询条件"), {340, 200});
    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QString(), {8, 4, 324, 150});
    lblNum = b.Add<QLabel>(GroupBox1, "lblNum", QStringLiteral("会计期间："), {12, 22, 70, 18});
    cbxNum = b.Add<QComboBox>(GroupBox1, "cbxNum", QString(), {86, 20, 80, 22});
    lblNum2 = b.Add<QLabel>(GroupBox1, "lblNum2", QStringLiteral("至"), {176, 22, 20, 18});
    cbxNum2 = b.Add<QComboBox>(GroupBox1, "cbxNum2", QString(), {200, 20, 80, 22});
    // Shares its row with the department label and edit below; Prepare shows one or the other,
    // never both.
    ckbx1 = b.Add<QCheckBox>(GroupBox1, "ckbx1", QStringLiteral("包含本期折旧为零的固定资产"), {12, 54, 260, 20});
    lblDepart = b.Add<QLabel>(GroupBox1, "lblDepart", QStringLiteral("所属部门："), {12, 58, 70, 18});
    mkDepartName = b.Add<TExEdit>(GroupBox1, "mkDepartName", QString(), {86, 56, 194, 22});
    RadioMonth = b.Add<QRadioButton>(GroupBox1, "RadioMonth", QStringLiteral("会计期间新增"), {12, 96, 120, 20},
                                     [this] { cbxNum->setEnabled(true); });
    RadioAll = b.Add<QRadioButton>(GroupBox1, "RadioAll", QStringLiteral("显示全部清单"), {160, 96, 120, 20},
                                   [this] { cbxNum->setEnabled(false); });
    bbOk = b.Add<QPushButton>(this, "bbOk", QStringLiteral("确定"), {160, 164, 75, 25}, &T::bbOkClick);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("取消"), {250, 164, 75, 25}, &T::bbCancelClick);
    bbOk->setDefault(true);
    for (int p = 1; p <= 12; ++p) {
        cbxNum->addItem(QString::number(p));
        cbxNum2->addItem(QString::number(p));
    }
    ckbx1->setChecked(true);
    RadioAll->setChecked(true);
    mkDepartName->setReadOnly(true);
    mkDepartName->Button()->SetVisible(true);
    mkDepartName->OnButtonClick = [this](QObject*) { ChooseDepartment(); };
    // These inputs pass their key presses through eventFilter, which needs them for Return and for
    // the double click on the department.
    for (QWidget* w : std::initializer_list<QWidget*>{cbxNum, cbxNum2, ckbx1, mkDepartName, RadioMonth, RadioAll})
        w->installEventFilter(this);
    FormCreate();
}

// Must run before the dialog is shown: the constructor leaves the controls of all modes visible
// and the period boxes unset.
void TfrmFixInput::Prepare(QChar mode, const QString& caption)
{
    Mode = mode.toUpper();
    setWindowTitle(caption);
    Id.clear();
    for (QWidget* w : std::initializer_list<QWidget*>{lblNum2, cbxNum2, ckbx1})
        w->setVisible(true);
    const auto show = [](std::initializer_list<QWidget*> widgets, bool visible) {
        for (QWidget* w : widgets)
            w->setVisible(visible);
    };
    const bool asks = Mode == u'B' || Mode == u'L';
    show({lblDepart, mkDepartName}, asks);
    show({RadioMonth, RadioAll}, Mode == u'B');
    show({lblNum2, cbxNum2}, Mode != u'B' && Mode != u'D');
    ckbx1->setVisible(Mode != u'B' && Mode != u'D' && Mode != u'L' && Mode != u'A');
    if (Mode == u'L')
        lblDepart->setText(QStringLiteral("资产类别："));
    // The period box follows the radio buttons. RadioAll starts checked, so it starts disabled but
    // still holds the current period, and bbOkClick reads it all the same.
    if (Mode == u'B')
        cbxNum->setEnabled(RadioMonth->isChecked());
    // The current period, none while the books have none.
    const int period = GetSysValue(QStringLiteral("period")).toInt();
    // Item 0 is period 1, so period 5 selects index 4. A missing period reads as 0 and gives index
    // -1, no selection, which bbOkClick refuses.
    cbxNum->setCurrentIndex(period - 1);
    cbxNum2->setCurrentIndex(period - 1);
}

// Fills the same edit and Id from an asset category in mode "L", else from a department. Giving up
// the selection leaves the earlier choice in place.
void TfrmFixInput::ChooseDepartment()
{
    if (Mode == u'L') {
        const TAccBaseRecord chosen = SelectFixBasicInfo(u'C', 0);
        if (chosen.SelfID.trimmed().isEmpty())
            return;
        mkDepartName->setText(chosen.LongName);
        Id = chosen.SelfID.trimmed();
        return;
    }
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'D', u'0', QString(), QString(), QString(), 1, chosen, 0) || chosen.isEmpty())
        return;
    mkDepartName->setText(chosen[0].LongName);
    Id = chosen[0].SelfID;
    DepartmentKey = chosen[0].IndexID;
}

bool TfrmFixInput::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == mkDepartName && e->type() == QEvent::MouseButtonDblClick) {
        ChooseDepartment();
        return true;
    }
    // Return moves on to the next control. Taking the event here keeps it from reaching the
    // default button, which would confirm the dialog early.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) {
        focusNextChild();
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, e);
}

void TfrmFixInput::bbOkClick()
{
    // isHidden reflects what Prepare hid, so a box the mode doesn't use can't block OK. In mode
    // "B" only cbxNum is checked.
    if ((!cbxNum->isHidden() && cbxNum->currentIndex() < 0) || (!cbxNum2->isHidden() && cbxNum2->currentIndex() < 0)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请选择正确的会计期间！"), QStringLiteral("myok"), QString(),
                        QString());
        return;
    }
    if (cbxNum->currentIndex() >= 0)
        First = cbxNum->currentText().toInt();
    if (cbxNum2->currentIndex() >= 0)
        Second = cbxNum2->currentText().toInt();
    // In mode "B" the flag replaces the hidden box's period: additions of period 5 give 5 and 0,
    // every asset gives 5 and 1. As First is at least 1 here, neither looks like a cancel.
    if (Mode == u'B')
        Second = RadioAll->isChecked() ? 1 : 0;
    else if (Mode == u'D')
        Second = ckbx1->isChecked() ? 1 : 0;
    accept();
}

void TfrmFixInput::bbCancelClick()
{
    First = Second = 0;
    reject();
}

void ShowFixInput(QChar mode, int& first, int& second, QString& id, const QString& caption)
{
    TfrmFixInput dialog(QApplication::activeWindow());
    dialog.Prepare(mode, caption);
    // Closing the dialog by Esc doesn't go through bbCancelClick, so the zeros are set here for
    // each way out but OK.
    if (ExecModal(dialog) != QDialog::Accepted)
        dialog.First = dialog.Second = 0;
    first = dialog.First;
    second = dialog.Second;
    id = dialog.Id;
}
