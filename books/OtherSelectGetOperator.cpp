/*
 * Lets the user pick one operator from a list filled by the server. SelectOperator runs the whole
 * course: it builds the dialog, sets IncludeSelf, loads the names and shows the dialog only when
 * there is somebody to choose. The list box shows the names while OperatorIDs holds the ids at the
 * same positions, so the chosen row leads to both.
 */
#include "books/OtherSelectGetOperator.h"

#include "books/BookServerCalls.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/DataModule1.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {

// The PersonID that LoadOperators leaves out whatever IncludeSelf says.
const QString kAdministrator = QStringLiteral("00000");

}  // namespace

Tzz_frmAccGetOperator::Tzz_frmAccGetOperator(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder<Tzz_frmAccGetOperator> b(this);
    b.Window("zz_frmAccGetOperator", QStringLiteral("选择操作员"), {260, 300});
    lbOperator = b.Add<QListWidget>(this, "lbOperator", QString(), {8, 8, 244, 246});
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定(&O)"), {92, 264, 75, 26}, [this] { accept(); });
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消(&C)"), {176, 264, 75, 26},
                                   [this] { reject(); });
    btnOk->setDefault(true);
    lbOperator->setUniformItemSizes(true);
    lbOperator->setStyleSheet(QStringLiteral("QListWidget::item { height: 18px; }"));
    // A double click counts as OK; the item is made current first because the result is read from
    // the current row.
    connect(lbOperator, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        lbOperator->setCurrentItem(item);
        accept();
    });
    dstGetOperator = std::make_unique<TClientDataSet>();
    dstGetOperator->SetProviderName(QStringLiteral("QueryProvider"));
    // The connection comes from DataModule1, which therefore has to exist before the dialog is
    // built.
    dstGetOperator->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

Tzz_frmAccGetOperator::~Tzz_frmAccGetOperator() = default;

bool Tzz_frmAccGetOperator::LoadOperators()
{
    // The dataset is closed and freed of its old filter and parameters before the server is asked
    // for the list; Open then fetches the rows.
    dstGetOperator->Close();
    dstGetOperator->SetFilter(QString());
    dstGetOperator->Params().Clear();
    BookServer::GetOperatorList(*DataModule1->GetServer());
    dstGetOperator->Open();
    lbOperator->clear();
    OperatorIDs.clear();
    const QString self = GetCurrentUserID();
    for (dstGetOperator->First(); !dstGetOperator->Eof(); dstGetOperator->Next()) {
        const QString id = dstGetOperator->FieldByName(QStringLiteral("PersonID"))->AsString();
        // Skipped operators enter neither list, which keeps row i of the names matched with entry
        // i of OperatorIDs.
        if (id == kAdministrator || (!IncludeSelf && id == self))
            continue;
        lbOperator->addItem(dstGetOperator->FieldByName(QStringLiteral("LongName"))->AsString());
        OperatorIDs << id;
    }
    if (lbOperator->count() == 0)
        return false;
    lbOperator->setCurrentRow(0);
    return true;
}

void Tzz_frmAccGetOperator::showEvent(QShowEvent* event)
{
    // Centres the window on the primary screen: at 1920 by 1080, a window of 260 by 300 goes to
    // 959 - 129 = 830 and 539 - 149 = 390.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    TfrmBaseEditForm::showEvent(event);
}

// OK, Cancel and closing all end here. The dataset can be closed because the names and ids have
// already been copied out of it.
void Tzz_frmAccGetOperator::done(int result)
{
    dstGetOperator->Close();
    TfrmBaseEditForm::done(result);
}

bool SelectOperator(QString& operatorId, QString& operatorName, bool includeSelf)
{
    Tzz_frmAccGetOperator dialog(QApplication::activeWindow());
    dialog.IncludeSelf = includeSelf;
    if (!dialog.LoadOperators()) {
        ShowSystemMessageBox(QStringLiteral("没有找到其他操作员！"), QStringLiteral("提示"), MB_OK, MB_ICONQUESTION);
        return false;
    }
    // Cancelling and accepting without a current row both give -1, so they share the branch that
    // empties the results.
    const int row = ExecModal(dialog) == QDialog::Accepted ? dialog.lbOperator->currentRow() : -1;
    if (row < 0) {
        operatorId.clear();
        operatorName.clear();
        return false;
    }
    operatorId = dialog.OperatorIDs.value(row);
    operatorName = dialog.lbOperator->item(row)->text();
    return true;
}
