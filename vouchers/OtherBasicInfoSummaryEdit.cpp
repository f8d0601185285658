/*
 * Runs a small modal editor for either a whole phrase or the bare name of a kind.
 * EditSummaryPhrase loads the boxes from its reference arguments, runs the dialog and copies the
 * boxes back, while IsPhrase decides which boxes are shown and which checks apply at OK. The
 * result is the Confirmed flag, which the OK handler sets once the checks pass. The copying back
 * also happens after a cancel, so a caller has to test the result before it uses the texts.
 */
#include "vouchers/OtherBasicInfoSummaryEdit.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/MessageForm.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TS_AbsEditFm::TS_AbsEditFm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TS_AbsEditFm;
    TWindowBuilder<T> b(this);
    b.Window("S_AbsEditFm", QStringLiteral("摘要--编辑"), {330, 190});
    lblKind = b.Add<QLabel>(this, "lblKind", QStringLiteral("摘要类别:"), {20, 18, 70, 20});
    CobBoxKind = b.Add<QComboBox>(this, "CobBoxKind", QString(), {96, 16, 210, 22});
    lblAbstract = b.Add<QLabel>(this, "lblAbstract", QStringLiteral("摘   要:"), {20, 50, 70, 20});
    EdtAbstract = b.Add<TExEdit>(this, "EdtAbstract", QString(), {96, 48, 210, 22});
    lblCode = b.Add<QLabel>(this, "lblCode", QStringLiteral("编   码:"), {20, 82, 70, 20});
    edtUserCode = b.Add<TExEdit>(this, "edtUserCode", QString(), {96, 80, 210, 22});
    lblSpell = b.Add<QLabel>(this, "lblSpell", QStringLiteral("查 询 码:"), {20, 114, 70, 20});
    EdtNamePY = b.Add<TExEdit>(this, "EdtNamePY", QString(), {96, 112, 210, 22});
    Button1 = b.Add<QPushButton>(this, "Button1", QStringLiteral("确定"), {140, 150, 75, 25}, &T::Button1Click);
    Button2 = b.Add<QPushButton>(this, "Button2", QStringLiteral("取消"), {230, 150, 75, 25}, &T::Button2Click);
    Button1->setDefault(true);
    // The limits count characters, and setText obeys them too, so what EditSummaryPhrase loads is
    // cut to the same lengths.
    EdtAbstract->setMaxLength(50);
    edtUserCode->setMaxLength(66);
    EdtNamePY->setMaxLength(50);
    connect(EdtAbstract, &QLineEdit::editingFinished, this, &T::EdtAbstractExit);
    // One filter serves the four boxes. It has to see Enter before the dialog does, because
    // Button1 is the default button and would otherwise be pressed from inside a box.
    for (QWidget* box : {static_cast<QWidget*>(CobBoxKind), static_cast<QWidget*>(EdtAbstract),
                         static_cast<QWidget*>(edtUserCode), static_cast<QWidget*>(EdtNamePY)})
        box->installEventFilter(this);
    FormCreate();
}

// An empty query code becomes the pinyin initials of the text.
void TS_AbsEditFm::FillSpellCode()
{
    // A code that is already there stays, even when the text is changed later; to have it built
    // anew the user empties the box.
    if (EdtNamePY->text().trimmed().isEmpty())
        EdtNamePY->setText(GetPinYinCode(EdtAbstract->text()).trimmed());
}

void TS_AbsEditFm::EdtAbstractExit() { FillSpellCode(); }

void TS_AbsEditFm::Button1Click()
{
    // Repeated here because the code may have been emptied after the text box was left.
    FillSpellCode();
    const QString text = EdtAbstract->text().trimmed();
    // A phrase needs both a kind and a text. For a kind name the combo box is hidden and unfilled,
    // so the second test looks at the text alone.
    if (IsPhrase && (CobBoxKind->currentText().trimmed().isEmpty() || text.isEmpty())) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("摘要类型和摘要内容都不能为空！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info"));
        EdtAbstract->setFocus();
        return;
    }
    if (!IsPhrase && text.isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("摘要输入框不能为空"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return;
    }
    Confirmed = true;
    accept();
}

void TS_AbsEditFm::Button2Click()
{
    // Closing the window by its frame skips this handler, but the flag then still holds its
    // initial false.
    Confirmed = false;
    reject();
}

// Enter moves on through the boxes that are shown, and from the query code to OK.
bool TS_AbsEditFm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QWidget* next = nullptr;
            if (watched == CobBoxKind)
                next = EdtAbstract;
            else if (watched == EdtAbstract)
                next = edtUserCode;
            else if (watched == edtUserCode)
                next = EdtNamePY;
            else if (watched == EdtNamePY)
                next = Button1;
            // While a kind is edited the code box is hidden, so Enter in the text box leaves the
            // focus where it is.
            if (next && next->isVisible())
                next->setFocus();
            // Enter is swallowed even when the focus did not move, which keeps the default button
            // from closing the dialog.
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool EditSummaryPhrase(bool isPhrase, TStringExGrid* kindGrid, int& kindRow, QString& kindText, QString& phraseText,
                       QString& spellCode, QString& userCode)
{
    TS_AbsEditFm editor(QApplication::activeWindow());
    editor.IsPhrase = isPhrase;
    editor.EdtAbstract->setText(phraseText);
    editor.EdtNamePY->setText(spellCode);
    editor.edtUserCode->setText(userCode);
    if (isPhrase) {
        // Row 0 of the grid holds the caption and row 1 the entry for all kinds, so kinds start at
        // row 2. The grid is padded with blank rows, hence the stop at the first empty name.
        for (int row = 2; row < kindGrid->RowCount() && !kindGrid->Cells(0, row).isEmpty(); ++row)
            editor.CobBoxKind->addItem(kindGrid->Cells(0, row));
        // Combo index and grid row differ by 2: row 5 selects index 3, and index 3 goes back as
        // row 5. Above row 2 nothing is selected, and OK then insists on a kind.
        editor.CobBoxKind->setCurrentIndex(kindGrid->Row() >= 2 ? kindGrid->Row() - 2 : -1);
        ExecModal(editor);
        kindText = editor.CobBoxKind->currentText();
        phraseText = editor.EdtAbstract->text();
        spellCode = editor.EdtNamePY->text();
        userCode = editor.edtUserCode->text();
        kindRow = editor.CobBoxKind->currentIndex() + 2;
    } else {
        // The query code box is hidden but still works: FillSpellCode fills it from the name, so a
        // kind gets a code as well.
        for (QWidget* w : {static_cast<QWidget*>(editor.CobBoxKind), static_cast<QWidget*>(editor.edtUserCode),
                           static_cast<QWidget*>(editor.EdtNamePY), static_cast<QWidget*>(editor.lblCode),
                           static_cast<QWidget*>(editor.lblSpell)})
            w->hide();
        editor.lblKind->clear();
        ExecModal(editor);
        phraseText = editor.EdtAbstract->text().trimmed();
        spellCode = editor.EdtNamePY->text().trimmed();
        userCode = editor.edtUserCode->text().trimmed();
    }
    return editor.Confirmed;
}
