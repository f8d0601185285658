/*
 * Runs the modal dialog that adds or edits one cash-flow item. EditCashFlowItem fills the public
 * fields, and Init then sets up the boxes from them, so the fields must be set first. Confirming
 * goes through btbyesClick, which checks the code's form locally, and then Save, which sends the
 * item to the server and turns a negative status into a message. The event filter handles typing
 * and Enter inside the two boxes, while keyPressEvent handles the keys that reach the form itself.
 */
#include "statements/AddMoneyStream.h"

#include "controls/WindowBuilder.h"
#include "platform/Gbk.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "statements/CashFlowServerCalls.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kNameBytes = 60;
constexpr int kCodeBytes = 25;
const QString kHint = QStringLiteral("提示");
const QString kError = QStringLiteral("错误");

// Keeps a box's text within its byte limit, dropping what is typed beyond it.
void LimitBytes(QLineEdit* box, int bytes)
{
    // textEdited is emitted for user input but not for setText, so writing the shortened text back
    // does not run this handler again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, bytes](QString text) {
        if (GbkByteLength(text) <= bytes)
            return;
        // The limit is in bytes but the cut is by character: 60 bytes hold 60 ASCII letters or 30
        // Chinese characters of two bytes each.
        while (!text.isEmpty() && GbkByteLength(text) > bytes)
            text.chop(1);
        box->setText(text);
    });
}

bool IsCodeKey(const QString& text)
{
    // isDigit also accepts digits of other scripts, such as full-width ones; the bound of 128
    // leaves ASCII digits. Empty text passes.
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && !((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return true;
}

}  // namespace

TAddMoneyStreamform::TAddMoneyStreamform(QWidget* parent) : TfrmBaseEditForm(parent)
{
    using T = TAddMoneyStreamform;
    TWindowBuilder b(this);
    b.Window("AddMoneyStreamform", QStringLiteral("增加现金流量项目"), {300, 180});
    Label1 = b.Add<QLabel>(this, "Label1", QStringLiteral("项目名称"), {16, 18, 60, 18});
    edtname = b.Add<QLineEdit>(this, "edtname", QString(), {84, 16, 196, 22});
    Label2 = b.Add<QLabel>(this, "Label2", QStringLiteral("项目编码"), {16, 50, 60, 18});
    edtcode = b.Add<QLineEdit>(this, "edtcode", QString(), {84, 48, 196, 22});
    rgDirection = b.Add<QGroupBox>(this, "rgDirection", QStringLiteral("流动方向"), {16, 80, 264, 48});
    rbIn = b.Add<QRadioButton>(rgDirection, "rbIn", QStringLiteral("&1 流入"), {24, 20, 90, 20});
    rbOut = b.Add<QRadioButton>(rgDirection, "rbOut", QStringLiteral("&2 流出"), {150, 20, 90, 20});
    btbyes = b.Add<QPushButton>(this, "btbyes", QStringLiteral("确定"), {120, 142, 75, 25}, &T::btbyesClick);
    btbno = b.Add<QPushButton>(this, "btbno", QStringLiteral("退出"), {205, 142, 75, 25}, &T::btbnoClick);
    // An auto-default button would take Enter as its own click; with this off, Enter is left to
    // keyPressEvent.
    btbyes->setAutoDefault(false);
    btbno->setAutoDefault(false);
    LimitBytes(edtname, kNameBytes);
    LimitBytes(edtcode, kCodeBytes);
    for (QLineEdit* box : {edtname, edtcode})
        box->installEventFilter(this);
    FormCreate();
}

void TAddMoneyStreamform::Init()
{
    const bool adding = Mode == u'A';
    setWindowTitle(adding ? QStringLiteral("增加现金流量项目") : QStringLiteral("修改现金流量项目"));
    edtname->setText(adding ? QString() : Name);
    edtcode->setText(adding ? QString() : Code);
    // The parent's code is the item's code without its last level: "0102" gives "01". A top-level
    // "01" gives an empty parent, and the prefix test in btbyesClick then accepts any code.
    ParentCode = adding ? QString() : Code.left(Code.size() - 2);
    (adding || Direction == QLatin1String("+") ? rbIn : rbOut)->setChecked(true);
    // An edited item with a nonzero NodeSum keeps its code; its name and direction stay editable.
    edtcode->setEnabled(adding || NodeSum == 0);
    edtname->setFocus();
}

bool TAddMoneyStreamform::eventFilter(QObject* watched, QEvent* e)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? QColor(0, 255, 255)
                                                                      : this->palette().color(QPalette::Window));
        box->setPalette(palette);
    } else if (box && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter steps to the next control. Returning true stops the key here; otherwise it
            // could travel on to keyPressEvent and save after the first box.
            focusNextChild();
            return true;
        }
        // Control characters, such as the one Ctrl+C produces, fail isPrint and so still reach the
        // box. Printable keys other than ASCII letters and digits are swallowed.
        if (box == edtcode && !key->text().isEmpty() && key->key() != Qt::Key_Backspace
            && key->text().at(0).isPrint() && !IsCodeKey(key->text()))
            return true;
    } else if (box == edtcode && e->type() == QEvent::InputMethod) {
        return true;  // composed (Chinese) text never enters a code
    }
    return TfrmBaseEditForm::eventFilter(watched, e);
}

void TAddMoneyStreamform::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        btbyesClick();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Escape takes the same path as the exit button, so the boxes are cleared and Result is
        // set to false before the dialog closes.
        btbnoClick();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(e);
}

void TAddMoneyStreamform::Refuse(QLineEdit* box, const QString& caption, const QString& text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
    box->setFocus();
}

void TAddMoneyStreamform::btbyesClick()
{
    const QString name = edtname->text().trimmed();
    const QString code = edtcode->text().trimmed();
    if (name.isEmpty() || code.isEmpty())
        return Refuse(edtname, kHint, QStringLiteral("请输入现金流量信息"));
    if (code.size() < 2)
        return Refuse(edtcode, kHint, QStringLiteral("代码最少为两位"));
    // Each level takes two characters, so an odd length cannot be split into levels.
    if (code.size() % 2 != 0)
        return Refuse(edtcode, kHint, QStringLiteral("代码的位数应为偶数"));
    const QString newParent = code.left(code.size() - 2);
    if (Mode == u'U') {
        // Only the part after the old parent's code may change: "0102" can become "0105" but not
        // "0205".
        if (!code.startsWith(ParentCode))
            return Refuse(edtcode, kHint, QStringLiteral("上级项目代码不能修改"));
        // Adding a level to the item's own code would make it its own parent: "0102" changed to
        // "010203" has the new parent "0102".
        if (newParent == Code)
            return Refuse(edtcode, kError, QStringLiteral("必须先设定上级代码"));
    }
    if (!Save(newParent))
        return;
    if (Mode == u'A') {
        edtname->clear();
        edtcode->clear();
        Result = true;
    }
    accept();
}

bool TAddMoneyStreamform::Save(const QString& parentCode)
{
    const bool adding = Mode == u'A';
    const QString writeError = adding ? QStringLiteral("添加数据错误！") : QStringLiteral("修改数据错误!");
    const QString code = edtcode->text().trimmed();
    int status = 0;
    // The item id is 0 when adding. An exception from the call is reported like status -101 and
    // keeps the dialog open, so it does not escape into the event loop.
    try {
        status = CashFlowServer::WriteCashFlowItem(*DataModule1->GetServer(), adding ? 0 : ItemID, parentCode, code,
                                                   edtname->text().trimmed(), rbIn->isChecked() ? "+" : "-");
    } catch (const std::exception&) {
        Refuse(edtcode, kError, writeError);
        return false;
    }
    if (status >= 0)
        return true;
    // A negative status without a text here shows no message; the focus still goes to the code box
    // and the dialog stays open.
    QString text;
    switch (status) {
    case -101: text = writeError; break;
    case -102: text = QStringLiteral("代码必须唯一"); break;
    case -103: text = QStringLiteral("必须先设定上级代码"); break;
    case -104: text = QStringLiteral("项目“") + parentCode + QStringLiteral("”在往来业务中已使用，不能设定为上级项目"); break;
    default: break;
    }
    if (text.isEmpty())
        edtcode->setFocus();
    else
        Refuse(edtcode, kError, text);
    return false;
}

void TAddMoneyStreamform::btbnoClick()
{
    edtname->clear();
    edtcode->clear();
    Result = false;
    reject();
}

bool EditCashFlowItem(int id, int parentId, int nodeSum, const QString& code, const QString& name,
                      const QString& direction, QChar mode)
{
    TAddMoneyStreamform dialog;
    dialog.ItemID = id;
    dialog.ParentID = parentId;
    dialog.NodeSum = nodeSum;
    dialog.Code = code;
    dialog.Name = name;
    dialog.Direction = direction;
    dialog.Mode = mode;
    dialog.Init();
    ExecModal(dialog);
    return dialog.Result;
}
