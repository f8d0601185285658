/*
 * Lets the operator pick a kind of account book and an account, then hands both to the print
 * window. OpenBookPrint builds the dialog and has SetUp prepare the grid and load the first list
 * before anything is shown. Lists come from the server into MemoDataSet, and for the cash and
 * detail books record n is copied to grid row n, so a row later leads back to its record. Kind and
 * Record carry the choice from the radio buttons, the account picker and the grid to
 * OkButtonClick.
 */
#include "books/AtypePrintSelect.h"

#include "books/AtypePrintForm.h"
#include "books/BookColumns.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/BookPrintCalls.h"
#include "platform/calls/CallMethod.h"
#include "platform/gui/Modal.h"
#include "setup/AccBaseArray.h"
#include "setup/SubjectSelect.h"
#include "shell/DataModule1.h"
#include "shell/PublicUtils.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Counts the heading row, so eight grid rows leave seven for data.
constexpr int kMinimumGridRows = 8;

}  // namespace

TAtypePrintSelectForm::TAtypePrintSelectForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TAtypePrintSelectForm;
    TWindowBuilder<T> b(this);
    b.Window("AtypePrintSelectForm", QStringLiteral("账表打印选择框"), {470, 330});
    TypeGroupBox = b.Add<QGroupBox>(this, "TypeGroupBox", QStringLiteral("类型选择框"), {8, 8, 454, 50});
    Cash_Button = b.Add<QRadioButton>(TypeGroupBox, "Cash_Button", QStringLiteral("现金日记账"), {16, 20, 120, 20});
    Detail_Button = b.Add<QRadioButton>(TypeGroupBox, "Detail_Button", QStringLiteral("明细分类账"), {160, 20, 120, 20});
    Other_Button = b.Add<QRadioButton>(TypeGroupBox, "Other_Button", QStringLiteral("其它项目"), {304, 20, 120, 20});
    // Checked before the handlers are connected, so building the window starts no load;
    // MemoDataSet does not exist yet at this point.
    Cash_Button->setChecked(true);
    AtypeGroupBox = b.Add<QGroupBox>(this, "AtypeGroupBox", QStringLiteral("科目代码框"), {8, 64, 454, 214});
    Main_Grid = b.Add<TStringExGrid>(AtypeGroupBox, "Main_Grid", QString(), {8, 20, 438, 186});
    Atype_Label = b.Add<QLabel>(this, "Atype_Label", QStringLiteral("请选择科目←"), {8, 292, 200, 20});
    Select_Button = b.Add<QPushButton>(this, "Select_Button", QStringLiteral("选择科目(&S)"), {212, 290, 80, 25},
                                       &T::SelectButtonClick);
    Ok_Button = b.Add<QPushButton>(this, "Ok_Button", QStringLiteral("确定(&Y)"), {298, 290, 80, 25}, &T::OkButtonClick);
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("取消(&X)"), {382, 290, 80, 25},
                                       &QDialog::reject);
    // Checking a kind, by a click or by the window, loads its list.
    const std::pair<QRadioButton*, QChar> kinds[] = {{Cash_Button, u'C'}, {Detail_Button, u'D'}, {Other_Button, u'O'}};
    // A change of kind toggles two buttons, the one left and the one taken; the test on checked
    // lets just the latter call KindChosen.
    for (const auto& [button, kind] : kinds)
        connect(button, &QRadioButton::toggled, this, [this, kind](bool checked) {
            if (checked)
                KindChosen(kind);
        });
    Main_Grid->SetOptions(Main_Grid->Options() | goRowSelect);
    Main_Grid->SetReadOnly(true);
    MemoDataSet = std::make_unique<TClientDataSet>();
    MemoDataSet->SetProviderName(QStringLiteral("MemoProvider"));
    MemoDataSet->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

// Defined here and not in the header because unique_ptr needs the complete TClientDataSet to
// delete it, and the header only declares that class.
TAtypePrintSelectForm::~TAtypePrintSelectForm() = default;

bool TAtypePrintSelectForm::SetUp(QChar kind)
{
    Kind = kind;
    // Letters other than D and O check the cash button, while Kind keeps the letter as given.
    QRadioButton* button = kind == u'D' ? Detail_Button : kind == u'O' ? Other_Button : Cash_Button;
    {
        // The window loads the list below, once; the button's handler would load it too.
        const QSignalBlocker blocker(button);
        // Only this button is silenced. The one it unchecks still sends toggled(false), which the
        // handler ignores.
        button->setChecked(true);
    }
    Select_Button->setEnabled(kind == u'O');
    Atype_Label->setEnabled(kind == u'O');
    BuildGridColumns(*Main_Grid, {{QStringLiteral("行号"), 56}, {QStringLiteral("科目编号"), 100},
                                  {QStringLiteral("科目名称"), 200}, {QStringLiteral("科目方向"), 70}});
    Main_Grid->SetRowCount(kMinimumGridRows);
    if (!LoadBookAccountList(kind))
        return false;
    if (kind == u'O')
        FillOtherBookItems();
    else
        FillBookAccountGrid();
    return true;
}

// Relies on the columns SetUp has built. Other items have fixed rows, so that branch makes no
// server call and leaves MemoDataSet as it was.
void TAtypePrintSelectForm::KindChosen(QChar kind)
{
    Kind = kind;
    const bool other = kind == u'O';
    Select_Button->setEnabled(other);
    Atype_Label->setEnabled(other);
    if (other) {
        FillOtherBookItems();
        return;
    }
    LoadBookAccountList(kind);
    FillBookAccountGrid();
}

bool TAtypePrintSelectForm::LoadBookAccountList(QChar kind)
{
    // Closed first, so that a refused call leaves no list open; OkButtonClick tests Active before
    // it reads a record. The set is opened again only after the server has reported success.
    MemoDataSet->Close();
    const int status = CallForStatus(*DataModule1->GetServer(), BookPrintCalls::PrepareBookPrint,
                                     {QString(kind), GetCurrentUserID(), QStringLiteral("00000"), 0});
    if (!CheckServerResult(status, QString()))
        return false;
    MemoDataSet->Open();
    return true;
}

void TAtypePrintSelectForm::FillBookAccountGrid()
{
    Main_Grid->ClearRows();
    const int accounts = MemoDataSet->Active() ? MemoDataSet->RecordCount() : 0;
    // One row for the headings and one spare after the last account: 10 accounts give 12 rows,
    // while 3 would give 5 and are raised to 8.
    Main_Grid->SetRowCount(std::max(kMinimumGridRows, accounts + 2));
    int n = 0;
    for (MemoDataSet->First(); !MemoDataSet->Eof(); MemoDataSet->Next()) {
        ++n;
        const bool parent = MemoDataSet->FieldByName(QStringLiteral("NodeSum"))->AsInteger() > 0;
        // The arrow marks an account whose NodeSum is above zero, so the third row may read "3 ↓".
        // OkButtonClick only checks that this cell has text and finds the record by row index, so
        // the mark does not disturb it.
        Main_Grid->SetCells(0, n, QString::number(n) + (parent ? QStringLiteral(" ↓") : QString()));
        Main_Grid->SetCells(1, n, FieldString(*MemoDataSet, "CodeName"));
        Main_Grid->SetCells(2, n, FieldString(*MemoDataSet, "LongName"));
        Main_Grid->SetCells(3, n, DirectionText(FieldString(*MemoDataSet, "DIRECTION")));
    }
}

void TAtypePrintSelectForm::FillOtherBookItems()
{
    Main_Grid->ClearRows();
    Main_Grid->SetRowCount(kMinimumGridRows);
    // The number in column 0 is what lets OkButtonClick accept the row. The direction column gets
    // no text for these items.
    Main_Grid->SetRows(1, {QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("账表封面")});
    Main_Grid->SetRows(2, {QStringLiteral("2"), QStringLiteral("02"), QStringLiteral("账表扉页")});
}

void TAtypePrintSelectForm::SelectButtonClick()
{
    TAccBaseRecord chosen;
    // Leaving the picker without a choice keeps the label, Record and AccountChosen as they were.
    if (!SelectOneSubject(u'Q', QString(), u'0', chosen, true))
        return;
    Atype_Label->setText(QStringLiteral("科目名称：") + chosen.LongName + QStringLiteral("←"));
    Record.AccountID = chosen.SelfID;
    Record.CodeName = chosen.CodeName;
    Record.LongName = chosen.LongName;
    // The direction is looked up by the account's SelfID, which completes the same four fields
    // that OkButtonClick fills from a list record.
    GetFieldBySelfID(QStringLiteral("AAAAAGE"), chosen.SelfID, QStringLiteral("Direction"), Record.Direction);
    AccountChosen = true;
}

void TAtypePrintSelectForm::OkButtonClick()
{
    const int row = Main_Grid->Row();
    // Filler rows below the list have a blank first column, so confirming on one of them does
    // nothing.
    if (Main_Grid->Cells(0, row).trimmed().isEmpty())
        return;
    // Other items print the account chosen for them; without one, the account of that row.
    if (!(Kind == u'O' && AccountChosen)) {
        if (!MemoDataSet->Active() || row < 1 || row > MemoDataSet->RecordCount())
            return;
        // Record numbers count from 1 like the grid's data rows, so row 3 selects record 3. The
        // range test above keeps out the heading row and rows past the list.
        MemoDataSet->SetRecNo(row);
        Record.AccountID = FieldString(*MemoDataSet, "SelfID");
        Record.CodeName = FieldString(*MemoDataSet, "CodeName");
        Record.LongName = FieldString(*MemoDataSet, "LongName");
        Record.Direction = FieldString(*MemoDataSet, "DIRECTION");
    }
    OpenBookPrintWindow(Kind, Record);
    // The list is fetched afresh for the same kind. If that is refused, the old rows stay on
    // screen but the set is closed, so a later confirm that needs a record stops at the Active
    // test.
    if (!LoadBookAccountList(Kind))
        return;
    if (Kind == u'O')
        FillOtherBookItems();
    else
        FillBookAccountGrid();
}

void TAtypePrintSelectForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    MoveToScreenCentre(*this);
}

void OpenBookPrint(QChar kind)
{
    TAtypePrintSelectForm dialog(QApplication::activeWindow());
    if (!dialog.SetUp(kind))
        return;
    ExecModal(dialog);
}
