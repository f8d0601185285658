/*
 * Supplies the piece-rate dialogs with their procedure choices, amount arithmetic, keys and
 * employee chooser. TProcedurePool::Load copies the procedures from the server into a hidden grid,
 * and its other methods work from that copy, so it must succeed first. WorkTypeIds and
 * ProcedureIds run parallel to the items of the two drop-down lists and must be changed together
 * with them. TPieceDialogKeys receives the dialog's events and passes the leaving of a box to
 * TAmountBoxes.
 */
#include "payroll/WorkProcedurePool.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "payroll/WorkRateServerCalls.h"
#include "payroll/WorkRateWindows.h"
#include "platform/ClientDataSet.h"
#include "payroll/core/WorkRateAmounts.h"
#include "platform/calls/WorkRateCalls.h"
#include "setup/SetupWidgets.h"
#include "setup/AccSelBasicInfo.h"
#include "shell/DataModule1.h"
#include "shell/core/Conversions.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>

using namespace WorkRateWindows;

TProcedurePool::TProcedurePool(QWidget* owner, QComboBox* workTypes, QComboBox* procedures, TExEdit* unitPrice)
    : PoolGrid(new TStringExGrid(owner)), WorkTypes(workTypes), Procedures(procedures), UnitPrice(unitPrice)
{
    PoolGrid->setObjectName(QStringLiteral("PoolGrid"));
    PoolGrid->setVisible(false);
    PoolGrid->SetColCount(5);
    for (int c = 0; c < 5; ++c)
        PoolGrid->GridCols()->Items(c)->ColIndex = c;
    // The activated signal comes when the user picks an item, not when code calls setCurrentIndex,
    // which is why Select and FillProcedureChoices update the dependent boxes themselves. Both
    // handlers hold this pool's address, so the pool must live as long as the lists can still send
    // the signal.
    QObject::connect(workTypes, &QComboBox::activated, workTypes, [this](int index) {
        if (index >= 0 && index < WorkTypeIds.size())
            FillProcedureChoices(WorkTypeIds[index]);
    });
    QObject::connect(procedures, &QComboBox::activated, procedures, [this](int index) {
        if (index >= 0 && index < ProcedureIds.size())
            ShowProcedurePrice(ProcedureIds[index]);
    });
}

bool TProcedurePool::Load()
{
    TClientDataSet dataSet;
    dataSet.setObjectName(QStringLiteral("QueryExDataSet"));
    dataSet.SetProviderName(QStringLiteral("QueryProvider"));
    dataSet.SetRemoteServer(DataModule1->ComConnect);
    int status = 0;
    if (!OpenList(dataSet, [] { return PieceRateServer::ListWorkProcedures(*DataModule1->GetServer()); }, status))
        return false;
    if (status == WorkRateCalls::Codes::Failed) {
        Show(QStringLiteral("提示"), QStringLiteral("数据提取错误,可能没有工序基本信息。"));
        return false;
    }
    if (dataSet.RecordCount() == 0) {
        Show(QStringLiteral("提示"), QStringLiteral("没有工序信息,请在工序基本信息中增加。"));
        return false;
    }
    // The pool has no caption row: records start at row 0 and the extra row stays unused. Rows
    // holds the real count, and the searches run to it and not to the grid's row count.
    PoolGrid->SetRowCount(dataSet.RecordCount() + 1);
    Rows = 0;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next(), ++Rows) {
        PoolGrid->SetCells(poolWorkType, Rows, FieldText(dataSet, "gz"));
        PoolGrid->SetCells(poolWorkTypeId, Rows, FieldText(dataSet, "gzid"));
        PoolGrid->SetCells(poolProcedureId, Rows, FieldText(dataSet, "id"));
        PoolGrid->SetCells(poolProcedure, Rows, FieldText(dataSet, "gx"));
        PoolGrid->SetCells(poolPrice, Rows, FieldText(dataSet, "cost"));
    }
    WorkTypes->clear();
    WorkTypeIds.clear();
    for (int row = 0; row < Rows; ++row) {
        const int id = StrToIntSafe(PoolGrid->Cells(poolWorkTypeId, row));
        // Keeps each work type once, in the order of its first record: ids 3, 3, 5, 3 give the
        // list 3, 5.
        if (WorkTypeIds.contains(id))
            continue;
        WorkTypeIds << id;
        WorkTypes->addItem(PoolGrid->Cells(poolWorkType, row));
    }
    return true;
}

void TProcedurePool::FillProcedureChoices(int workTypeId)
{
    Procedures->clear();
    ProcedureIds.clear();
    for (int row = 0; row < Rows; ++row) {
        if (StrToIntSafe(PoolGrid->Cells(poolWorkTypeId, row)) != workTypeId)
            continue;
        Procedures->addItem(PoolGrid->Cells(poolProcedure, row));
        ProcedureIds << StrToIntSafe(PoolGrid->Cells(poolProcedureId, row));
    }
    // A work type taken from WorkTypeIds came from a pool row and so has at least one procedure;
    // another id can leave the list empty with nothing selected.
    Procedures->setCurrentIndex(ProcedureIds.isEmpty() ? -1 : 0);
    if (!ProcedureIds.isEmpty())
        ShowProcedurePrice(ProcedureIds.first());
}

void TProcedurePool::ShowProcedurePrice(int procedureId)
{
    // Cleared first, so an id that is not in the pool leaves the price empty, which PriceGiven
    // takes as no price.
    UnitPrice->clear();
    for (int row = 0; row < Rows; ++row)
        if (StrToIntSafe(PoolGrid->Cells(poolProcedureId, row)) == procedureId)
            UnitPrice->setText(PoolGrid->Cells(poolPrice, row));
}

void TProcedurePool::Select(int workTypeId, int procedureId)
{
    // An id that is not listed gives -1, which is raised to 0, the first work type. With an empty
    // list 0 is no valid index either, hence the return before it is used.
    const int typeIndex = std::max(0, int(WorkTypeIds.indexOf(workTypeId)));
    if (WorkTypeIds.isEmpty())
        return;
    WorkTypes->setCurrentIndex(typeIndex);
    FillProcedureChoices(WorkTypeIds[typeIndex]);
    const int procedureIndex = ProcedureIds.indexOf(procedureId);
    // Index 0 was already selected and priced by FillProcedureChoices, and -1 means not found and
    // leaves that first one selected, so just the later positions need work.
    if (procedureIndex > 0) {
        Procedures->setCurrentIndex(procedureIndex);
        ShowProcedurePrice(procedureId);
    }
}

int TProcedurePool::WorkTypeOf(int procedureId) const
{
    for (int row = 0; row < Rows; ++row)
        if (StrToIntSafe(PoolGrid->Cells(poolProcedureId, row)) == procedureId)
            return StrToIntSafe(PoolGrid->Cells(poolWorkTypeId, row));
    return -1;
}

int TProcedurePool::SelectedWorkTypeId() const
{
    const int index = WorkTypes->currentIndex();
    // Gives 0 when nothing is selected, which callers must not take for a chosen work type.
    return index >= 0 && index < WorkTypeIds.size() ? WorkTypeIds[index] : 0;
}

int TProcedurePool::SelectedProcedureId() const
{
    const int index = Procedures->currentIndex();
    return index >= 0 && index < ProcedureIds.size() ? ProcedureIds[index] : 0;
}

// Decides whether quantity and amount can be worked out from each other. An empty box ends it
// silently; a price of "0" sets the amount itself and gives false, so the caller does not
// overwrite it.
bool TAmountBoxes::PriceGiven(const QString& typed)
{
    if (typed.isEmpty() || UnitPrice->text().isEmpty())
        return false;
    if (UnitPrice->text() != QLatin1String("0"))
        return true;
    Notify(QStringLiteral("提示"), QStringLiteral("单件工价为0，总价为0"));
    Amount->setText(QStringLiteral("0"));
    Cancel->setFocus();
    return false;
}

void TAmountBoxes::QuantityLeft()
{
    // The quantity is brought to its kept form first, so that the amount is computed from the
    // figure that stays in the box. With a price of 2.5, a quantity of 4 gives 10.
    Quantity->setText(KeptQuantityText(Quantity->text()));
    if (!PriceGiven(Quantity->text()))
        return;
    Amount->setText(AmountOfQuantityText(Quantity->text(), UnitPrice->text()));
    Quantity->setText(KeptQuantityText(Quantity->text()));
}

// The reverse of QuantityLeft: an amount of 10 at a price of 2.5 gives a quantity of 4. The typed
// amount is kept and not recomputed from the rounded quantity, so 10 at a price of 3 stays 10 even
// if the quantity is shown as 3.33.
void TAmountBoxes::AmountLeft()
{
    Amount->setText(RoundByKind(3, StrToFloatSafe(2, Amount->text())));
    if (!PriceGiven(Amount->text()))
        return;
    Quantity->setText(QuantityOfAmountText(Amount->text(), UnitPrice->text(), QuantityKind));
    Amount->setText(RoundByKind(3, StrToFloatSafe(3, Amount->text())));
}

bool TPieceDialogKeys::Handle(QObject* watched, QEvent* event) const
{
    if (event->type() == QEvent::FocusOut) {
        // Handle is const and the box methods are not, hence the copy; it holds the same widget
        // pointers, so the dialog's own boxes change.
        TAmountBoxes boxes = Amounts;
        if (watched == Amounts.Quantity)
            boxes.QuantityLeft();
        else if (watched == Amounts.Amount)
            boxes.AmountLeft();
        // False lets the box go on to its own handling of the lost focus.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        Dialog->reject();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // ChooseEmployee is the dialog's callback held in this struct, not the free function below,
    // and must be set before Enter can reach it. Once an employee is filled in, Enter in either
    // box moves on to the next one.
    if ((watched == Employee || (Date && watched == Date)) && Employee->text().isEmpty())
        ChooseEmployee();
    else if (watched == WorkTypes)
        Procedures->setFocus();
    else if (watched == Procedures)
        Amounts.Quantity->setFocus();
    else
        FocusNextBox(*Dialog);
    // Enter counts as handled, so it does not go on to press the dialog's default button.
    return true;
}

// The three results are written after a choice is made, so a cancelled chooser leaves the caller's
// values as they were. If several entries come back, the first is taken.
bool ChooseEmployee(QString& name, QString& personId, QString& code)
{
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'E', u'0', QString(), QStringLiteral("00000"), QString(), 0, chosen, 0)
        || chosen.isEmpty())
        return false;
    name = chosen.first().LongName;
    personId = chosen.first().SelfID;
    code = chosen.first().CodeName;
    return true;
}
