/*
 * Edits one foreign currency in a small modal dialog and saves it through a stored procedure.
 * EditWaiBi fills the dialog and runs it; saving checks both texts, then hands them with the mode
 * and id to RunWaiBiProcedure. The dialog closes as accepted only when that call reports success.
 * RunWaiBiProcedure depends on nothing in the dialog, so the rate dialog uses it too.
 */
#include "setup/WaiBi.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/SetupCalls.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/core/Conversions.h"
#include "shell/SqlAccess.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TFrmWaiBi::TFrmWaiBi(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("FrmWaiBi"));
    setWindowTitle(QStringLiteral("外币设置"));
    setFixedSize(280, 130);
    b.Add<QLabel>(this, "", QStringLiteral("外币名称："), {16, 16, 70, 22});
    Edit_Name = LimitedTo(b.Add<TExEdit>(this, "Edit_Name", QString(), {90, 16, 170, 22}), 8);
    b.Add<QLabel>(this, "", QStringLiteral("外币符号："), {16, 48, 70, 22});
    Edit_Flat = LimitedTo(b.Add<TExEdit>(this, "Edit_Flat", QString(), {90, 48, 170, 22}), 10);
    SaveButton = b.Add<QPushButton>(this, "SaveButton", QStringLiteral("保存(&S)"), {92, 90, 80, 26});
    CancelButton = b.Add<QPushButton>(this, "CancelButton", QStringLiteral("取消(&C)"), {180, 90, 80, 26});
    connect(SaveButton, &QPushButton::clicked, this, &TFrmWaiBi::SaveButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The search is recursive and covers the children that exist now, buttons included. A control
    // created after this loop would not get the Enter handling.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    FormCreate();
}

void TFrmWaiBi::SaveButtonClick()
{
    // The checks stop at the first blank field and put the focus there, so one message is shown at
    // a time and no server call is made.
    if (IsBlankStr(Edit_Name->text())) {
        Notify(QStringLiteral("提示"), QStringLiteral("外币名称不能为空!"));
        Edit_Name->setFocus();
        return;
    }
    if (IsBlankStr(Edit_Flat->text())) {
        Notify(QStringLiteral("提示"), QStringLiteral("外币符号不能为空!"));
        Edit_Flat->setFocus();
        return;
    }
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    // On a refusal the dialog stays open with the typed texts, ready for another try.
    if (RunWaiBiProcedure(*dataSet, SetupCalls::MaintainCurrencies.Code,
                          {{"@prm_Mode", Mode}, {"@prm_ForeignId", ForeignId},
                           {"@prm_Name", Edit_Name->text()}, {"@prm_Flat", Edit_Flat->text()}}))
        accept();
}

// Makes Enter walk through the controls and save from the last edit. On a button it also moves the
// focus on instead of pressing it.
bool TFrmWaiBi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Going through click() raises the same signal as the mouse, so the blank checks in
            // SaveButtonClick apply here as well.
            if (watched == Edit_Flat)
                SaveButton->click();
            else
                focusNextChild();
            // Consuming the key keeps QDialog from also pressing its default button on Enter.
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void EditWaiBi(const QString& mode, int foreignId, const QString& name, const QString& symbol)
{
    TFrmWaiBi dialog(QApplication::activeWindow());
    // SaveButtonClick reads these two fields, so they must be set before the modal loop starts.
    dialog.Mode = mode;
    dialog.ForeignId = foreignId;
    dialog.Edit_Name->setText(name);
    dialog.Edit_Flat->setText(symbol);
    // The outcome is not passed on: a caller cannot tell a save from a cancel.
    ExecModal(dialog);
}

bool RunWaiBiProcedure(TQueryDataSet& dataSet, const QString& procedure,
                       const QList<QPair<const char*, QVariant>>& values)
{
    PrepareProcedure(dataSet, procedure);
    TParams& params = dataSet.Params();
    for (const auto& [name, value] : values)
        params.ParamByName(QLatin1String(name))->SetValue(value);
    // Set after the caller's values, so an entry of the same name in the list would be
    // overwritten.
    params.ParamByName(QStringLiteral("@prm_AppCode"))->SetValue(0);
    params.ParamByName(QStringLiteral("@prm_ErrorMsg"))->SetValue(QString(256, QLatin1Char(' ')));
    dataSet.Execute();
    // Only a negative code is a refusal: -1 shows the server's text and loads no rows, while 0 or
    // 3 goes on to the rows.
    if (params.ParamByName(QStringLiteral("@prm_AppCode"))->AsInteger() < 0)
        return Notify(QStringLiteral("提示"), params.ParamByName(QStringLiteral("@prm_ErrorMsg"))->AsString());
    LoadProcedureRows(dataSet);
    return true;
}
