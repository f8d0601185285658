/*
 * Runs the common part of a condition dialog: takes the caller's values, lets the operator change
 * them and hands them back. Run copies its arguments into members and calls ShowCondition, where
 * the derived dialog sets itself up with the help of LoadAccounts and SetupMyBooks. The hidden
 * Main_Grid is the lookup table for PickAccount and TakeAccount, which both set Atypeid and
 * MtypeidDL from one of its rows. Finish and CancelClick set Accepted, which Run returns.
 */
#include "books/AuxConditionForm.h"

#include "books/AuxiliaryBookCalls.h"
#include "books/MyBooksBox.h"
#include "books/SelectAccountAtype.h"
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QKeyEvent>

// The grid gets no parent widget, so the unique_ptr alone owns it.
TAuxConditionForm::TAuxConditionForm(QWidget* owner) : TfrmBaseEditForm(owner), Main_Grid(std::make_unique<TStringExGrid>())
{
    Main_Grid->hide();
}

TAuxConditionForm::~TAuxConditionForm() = default;

bool TAuxConditionForm::Run(const QString& bookCode, int& startPeriod, int& endPeriod, int& includeUnposted,
                            QString& accountId, QString& projectClass)
{
    BookCode = bookCode;
    OperatorID = GetCurrentUserID();
    SPeriod = startPeriod;
    EPeriod = endPeriod;
    IncludeUnposted = includeUnposted;
    Atypeid = accountId;
    MtypeidDL = projectClass;
    // Returning here leaves the caller's variables untouched.
    if (!ShowCondition())
        return false;
    ExecModal(*this);
    // Copied back after a cancel too. PickAccount may have changed the account by then, so the
    // caller has to go by the returned value.
    startPeriod = SPeriod;
    endPeriod = EPeriod;
    includeUnposted = IncludeUnposted;
    accountId = Atypeid;
    projectClass = MtypeidDL;
    return Accepted;
}

QChar TAuxConditionForm::ItemLetter() const
{
    // A code beginning with E gives E; an empty code gives a null character.
    return BookCode.isEmpty() ? QChar() : BookCode.front();
}

TConditionPeriods TAuxConditionForm::Periods() const
{
    // Put together on each call from the current pointers, which stay null until the derived
    // dialog has created the controls.
    return {ComBox_SPeriod, ComBox_EPeriod, Accounte_Excluded, Accounte_Included};
}

bool TAuxConditionForm::LoadAccounts()
{
    TAuxBookQuery query;
    query.AccountType = QStringLiteral("A");
    query.Xtype = ItemLetter();
    std::unique_ptr<TQueryDataSet> accounts = NewProcedureDataSet();
    // The query fields not set above go out empty or zero. On a refusal Main_Grid is not refilled.
    if (!ExecAuxBookQuery(query, *accounts))
        return false;
    FillAccountPicker(*accounts, *Main_Grid);
    return true;
}

void TAuxConditionForm::SetupMyBooks(QChar errorFiller, std::function<QVariantList()> slotValues,
                                     std::function<void(const QStringList&)> apply,
                                     std::function<bool()> checkBeforeStore)
{
    // MyBooks must exist by now, and BookCode and OperatorID must be set; Run sets those two
    // before it calls ShowCondition.
    TMyBooksUse use;
    use.ModuleName = BookCode;
    use.ErrorFiller = errorFiller;
    use.Slots = std::move(slotValues);
    use.Apply = std::move(apply);
    use.ApplyDefaults = [this] { Periods().ShowCurrentPeriod(); };
    use.CheckBeforeStore = std::move(checkBeforeStore);
    MyBooks->Setup("Tree_MyAccount", OperatorID, std::move(use));
    MyBooks->LoadMyBooks();
}

bool TAuxConditionForm::PickAccount()
{
    const int row = SelectAccount(*Main_Grid);
    // Row 0 means that no account was chosen, and the earlier account stays.
    if (row == 0)
        return false;
    Edit_Atype->setText(Main_Grid->Cells(alName, row));
    Atypeid = Main_Grid->Cells(alSelfID, row);
    MtypeidDL = Main_Grid->Cells(alProjectClassID, row);
    return true;
}

bool TAuxConditionForm::TakeAccount()
{
    // Looks the typed text up again, because the box may have been edited since the last pick and
    // Atypeid would then belong to another account.
    const int row = FindAccountRow(1, QString(), Edit_Atype->text(), *Main_Grid);
    if (row == 0) {
        Notify(QStringLiteral("提示"), QStringLiteral("请您先输入正确的会计科目的编号或全名！"));
        Edit_Atype->setFocus();
        return false;
    }
    Atypeid = Main_Grid->Cells(alSelfID, row);
    MtypeidDL = Main_Grid->Cells(alProjectClassID, row);
    return true;
}

bool TAuxConditionForm::AccountGiven()
{
    // Both are needed: text typed by hand does not set Atypeid until TakeAccount has found its
    // row.
    if (!IsBlankStr(Edit_Atype->text()) && !IsBlankStr(Atypeid))
        return true;
    Edit_Atype->setFocus();
    return Notify(QStringLiteral("提示"), QStringLiteral("会计科目不能全为空！"));
}

void TAuxConditionForm::Finish()
{
    // The saved condition is stored only once the periods have been read. If either step fails,
    // the dialog stays open and Accepted is not set. The account is not looked at here, so
    // TakeAccount has to come earlier.
    if (!Periods().Read(SPeriod, EPeriod, IncludeUnposted) || !MyBooks->StoreOnConfirm())
        return;
    Accepted = true;
    accept();
}

void TAuxConditionForm::CancelClick()
{
    Accepted = false;
    reject();
}

// Enter moves on to the next control.
void TAuxConditionForm::keyPressEvent(QKeyEvent* event)
{
    if (!MoveOnEnter(*this, *event))
        TfrmBaseEditForm::keyPressEvent(event);
}
