/*
 * Runs the small modal dialog that edits one asset basic item and hands the result back through
 * reference arguments. ShowFixBasicEdit builds the dialog, stores the subject id, calls Init to
 * load the values and lay the form out for the kind, and copies the values out once the modal loop
 * ends. Signals tie the radio buttons, the subject box and SubjectId together, so the order in
 * which they are set matters. bbOkClick is the one place that validates and confirms.
 */
#include "fixedassets/FixBasicEdit.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/AccSelBasicInfo.h"
#include "shell/MessageForm.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kHint = QStringLiteral("提示信息");

}  // namespace

TfrmFixBasicEdit::TfrmFixBasicEdit(QWidget* parent) : TfrmBaseEditForm(parent)
{
    using T = TfrmFixBasicEdit;
    TWindowBuilder b(this);
    b.Window("frmFixBasicEdit", QStringLiteral("固定资产基础资料编辑"), {330, 236});
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QString(), {8, 4, 314, 52});
    lblName = b.Add<QLabel>(GroupBox1, "lblName", QStringLiteral("类别名称:"), {10, 20, 96, 18});
    tdtName = b.Add<QLineEdit>(GroupBox1, "tdtName", QString(), {108, 18, 196, 22});
    rgpType = b.Add<QGroupBox>(this, "rgpType", QStringLiteral("增减方式"), {8, 60, 314, 48});
    rbAdd = b.Add<QRadioButton>(rgpType, "rbAdd", QStringLiteral("固定资产增加"), {16, 20, 120, 20});
    rbMinus = b.Add<QRadioButton>(rgpType, "rbMinus", QStringLiteral("固定资产减少"), {170, 20, 120, 20});
    lblAType = b.Add<QLabel>(this, "lblAType", QStringLiteral("增减科目:"), {18, 122, 80, 18});
    reAType = b.Add<TExEdit>(this, "reAType", QString(), {108, 120, 204, 22});
    rgpDepr = b.Add<QGroupBox>(this, "rgpDepr", QStringLiteral("是否计算折旧"), {8, 148, 314, 40});
    rbDepr = b.Add<QRadioButton>(rgpDepr, "rbDepr", QStringLiteral("计提折旧"), {16, 16, 120, 20});
    rbNoDepr = b.Add<QRadioButton>(rgpDepr, "rbNoDepr", QStringLiteral("不计提折旧"), {170, 16, 120, 20});
    bbOk = b.Add<QPushButton>(this, "bbOk", QStringLiteral("确 定"), {150, 200, 75, 25}, &T::bbOkClick);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("取 消"), {240, 200, 75, 25},
                                  [this] { reject(); });
    tdtName->setMaxLength(50);
    reAType->setReadOnly(true);
    reAType->Button()->SetVisible(true);
    reAType->OnButtonClick = [this](QObject*) { ChooseSubject(); };
    reAType->installEventFilter(this);
    // Only a completely empty name disables the button; a name of spaces gets past this and is
    // stopped by the trimmed test in bbOkClick.
    connect(tdtName, &QLineEdit::textChanged, this, [this] { bbOk->setEnabled(!tdtName->text().isEmpty()); });
    connect(rbAdd, &QRadioButton::toggled, this, [this] { ShowSubjectBox(); });
    // A decrease mode has no subject, so text and id are cleared together; otherwise the old id
    // would outlast the emptied box.
    connect(rbMinus, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            reAType->clear();
            SubjectId.clear();
        }
    });
    FormCreate();
}

void TfrmFixBasicEdit::Init(QChar kind, const QString& name, int ntype, const QString& subjectName)
{
    // Kind must be set before the radio buttons, because checking rbAdd runs ShowSubjectBox, which
    // reads it.
    Kind = kind.toUpper();
    NType = ntype;
    tdtName->setText(name);
    // Set directly because textChanged does not fire when an empty name is put into an already
    // empty box, as happens for a new item.
    bbOk->setEnabled(!name.isEmpty());
    (ntype == 0 ? rbAdd : rbMinus)->setChecked(true);
    (ntype == 0 ? rbDepr : rbNoDepr)->setChecked(true);
    rgpDepr->hide();
    // Has to follow the radio buttons, since checking rbMinus empties this box.
    reAType->setText(subjectName);
    if (Kind == u'A')
        lblName->setText(QStringLiteral("增减方式名称:"));
    else
        lblName->setText(Kind == u'U' ? QStringLiteral("使用情况:") : QStringLiteral("类别名称:"));
    rgpType->setVisible(Kind == u'A');
    // Needed for ntype 1, where rbAdd was never on and so sends no toggled signal to hide the box.
    ShowSubjectBox();
}

void TfrmFixBasicEdit::ShowSubjectBox()
{
    const bool shown = Kind == u'A' && rbAdd->isChecked();
    lblAType->setVisible(shown);
    reAType->setVisible(shown);
}

void TfrmFixBasicEdit::ChooseSubject()
{
    TAccBaseArray chosen;
    // A cancelled or empty choice returns before the box or SubjectId is touched, so the two keep
    // their former values.
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QString(), QString(), 0, chosen, 0) || chosen.isEmpty())
        return;
    reAType->setText(chosen[0].LongName);
    SubjectId = chosen[0].SelfID;
}

void TfrmFixBasicEdit::bbOkClick()
{
    if (tdtName->text().trimmed().isEmpty()) {
        ShowMessageForm(kHint, QStringLiteral("名称不能为空！"), QStringLiteral("myok"), QString(), QString());
        return;
    }
    if (Kind == u'A') {
        if (NType == 0 && rbAdd->isChecked() && reAType->text().trimmed().isEmpty()) {
            ShowMessageForm(kHint, QStringLiteral("增减对应科目不能为空！"), QStringLiteral("myok"), QString(), QString());
            return;
        }
        NType = rbAdd->isChecked() ? 0 : 1;
    } else if (Kind == u'C') {
        NType = 0;
    }
    // Set nowhere else, so leaving by Cancel or Esc keeps it at 0.
    Confirmed = 1;
    accept();
}

bool TfrmFixBasicEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == reAType && e->type() == QEvent::MouseButtonDblClick) {
        ChooseSubject();
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, e);
}

void TfrmFixBasicEdit::keyPressEvent(QKeyEvent* e)
{
    // Enter moves on to the next control here instead of reaching the base form's key handling.
    if (tdtName->hasFocus() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    if (reAType->hasFocus() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        ChooseSubject();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(e);  // Esc closes unconfirmed
}

void ShowFixBasicEdit(const QString& kind, QString& name, int& ntype, int& confirmed, QString& subjectId,
                      QString& subjectName)
{
    TfrmFixBasicEdit dialog;
    dialog.SubjectId = subjectId;
    dialog.Init(kind.isEmpty() ? QChar(u'C') : kind.at(0), name, ntype, subjectName);
    ExecModal(dialog);
    // The values are copied back even after a cancel, so a caller must test confirmed before using
    // them.
    name = dialog.tdtName->text();
    ntype = dialog.NType;
    confirmed = dialog.Confirmed;
    subjectId = dialog.NType == 0 && dialog.Kind == u'A' ? dialog.SubjectId : QString();
    subjectName = dialog.reAType->text();
}
