/*
 * Keeps the piece-rate wage records of a chosen month, in a list window and a dialog for one
 * record. InitPieceSalaryList asks for the month and fetches its period, which the list, the
 * dialog and the template window all use afterwards. Each grid row has its record, procedure and
 * employee ids in the LinkGrid, and editing rebuilds a record from both grids. The dialog checks
 * and saves by itself and reports nothing back, so the list is reloaded after it closes in any
 * case.
 */
#include "payroll/ESalaryPform.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "payroll/WorkOrderTemplateQuery.h"
#include "payroll/WorkProcedurePool.h"
#include "payroll/WorkRateServerCalls.h"
#include "payroll/WorkRateWindows.h"
#include "payroll/core/WorkRateAmounts.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/WorkRateCalls.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SelectDate.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

using namespace WorkRateWindows;

namespace {

enum { colSequence, colEmployee, colDate, colWorkType, colProcedure, colQuantity, colPrice, colAmount };
// The LinkGrid keeps the ids that the server calls need, at the same row number as the visible
// texts.
enum { linkRow, linkId, linkProcedureId, linkPersonId };
constexpr int kMinimumRows = 28;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The period message of a date outside the chosen month's period.
void ShowOutsidePeriod(const QString& start, const QString& end)
{
    Notify(QStringLiteral("提示"),
           QStringLiteral("生产日期应该在本会计周期内,起始时间为从[") + start + QStringLiteral("]到[") + end + QStringLiteral("]。"));
}

// The month is padded to two digits so that the text matches kDateFormat: 2024 and 3 give
// 2024-03-01. The dialog parses it with that format and also compares its first seven characters.
QString FirstOfMonth(quint16 year, quint16 month)
{
    return QString::number(year) + u'-' + ZeroPad2(month) + QStringLiteral("-01");
}

} // namespace

TESalaryPform::TESalaryPform(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("ESalaryPform"));
    setWindowTitle(QStringLiteral("计件工资"));
    lblCaption->setText(QStringLiteral("计件工资录入"));
    resize(960, 640);
    // The caption row is confined to the upper part of the panel: 66 less margins of 2 and 36
    // leaves it 28 pixels. The period labels and the check box are placed by hand at y = 40,
    // within the space the lower margin keeps clear.
    pnlTitle->setFixedHeight(66);
    if (QLayout* row = pnlTitle->layout())
        row->setContentsMargins(6, 2, 6, 36);
    b.Add<QLabel>(pnlTitle, "lblPeriod", QStringLiteral("计件期间"), {8, 40, 60, 20});
    lblDate = b.Add<QLabel>(pnlTitle, "lblDate", QStringLiteral("__________"), {70, 40, 120, 20});
    ckbCurrent = b.Add<QCheckBox>(pnlTitle, "ckbCurrent", QStringLiteral("仅显示当月数据"), {200, 40, 140, 20});
    // clicked is emitted for the user's action but not for setChecked, so ticking the box in
    // InitPieceSalaryList does not start a load of its own.
    connect(ckbCurrent, &QCheckBox::clicked, this, &TESalaryPform::LoadPieceRateRecords);
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbClass = ToolItem(QStringLiteral("tbClass"));
    tbAll = ToolItem(QStringLiteral("tbAll"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbClass->setText(QStringLiteral("模板增加"));
    tbAll->setText(QStringLiteral("重算"));
    tbClass->setVisible(true);
    tbAll->setVisible(true);
    connect(tbAll, &QAction::triggered, this, &TESalaryPform::tbAllClick);
    PrepareList(*this, 4);
    CW_GetSalaryPDataSet = NewQueryDataSet(this, "CW_GetSalaryPDataSet");
    FormCreate();
}

// Column setup comes first, and pending events are processed so that the window can paint before
// the month is asked for. When that question is cancelled the method ends with a blank grid and no
// period set.
void TESalaryPform::InitPieceSalaryList()
{
    SetCaptions(*MainGrid, {"序号", "员工姓名", "日期", "工种名称", "工序名称", "计件数量", "单件工价", "合计金额"});
    SetColumnWidths(*MainGrid, {50, 100, 100, 100, 120, 100, 100, 110});
    MainGrid->SetRowCount(kMinimumRows);
    for (int c = 0; c < 4; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    if (!SelectYearMonth(Year, Month))
        return;
    // The period must be known before LoadPieceRateRecords, which passes both dates to the server
    // while the box is ticked.
    Services().Setup.GetPeriodDates(Month, PeriodStart, PeriodEnd);
    ckbCurrent->setChecked(true);
    lblDate->setText(QString::number(Year) + QStringLiteral("年") + QString::number(Month) + QStringLiteral("月"));
    LoadPieceRateRecords();
}

// With the box ticked the server gets 'T' and the period's dates; otherwise it gets 'F' and empty
// dates. A failed call returns early and leaves the rows on screen as they were. All early returns
// lie before BeginUpdate, so it is always paired with EndUpdate.
void TESalaryPform::LoadPieceRateRecords()
{
    const bool current = ckbCurrent->isChecked();
    int status = 0;
    if (!OpenList(*CW_GetSalaryPDataSet,
                  [&] {
                      return PieceRateServer::ListPieceRateRecords(*DataModule1->GetServer(), current ? u'T' : u'F',
                                                                   current ? PeriodStart : QString(),
                                                                   current ? PeriodEnd : QString());
                  },
                  status)
        || status == WorkRateCalls::Codes::Failed)
        return;
    // Cleared before the record count is looked at, so this status leaves a blank grid even when
    // the list comes back empty.
    if (status == WorkRateCalls::Codes::InUse)
        MainGrid->ClearRows();
    if (CW_GetSalaryPDataSet->RecordCount() == 0) {
        CW_GetSalaryPDataSet->Close();
        return;
    }
    MainGrid->BeginUpdate();
    MainGrid->ClearRows();
    TClientDataSet& rows = *CW_GetSalaryPDataSet;
    // One row more than the records, for the headings, but at least 28: 40 records give 41 rows,
    // while 10 records leave rows 11 to 27 blank. IsRecordRow tells such padding from records.
    MainGrid->SetRowCount(std::max(kMinimumRows, rows.RecordCount() + 1));
    int n = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        ++n;
        MainGrid->SetCells(colSequence, n, QString::number(n));
        MainGrid->SetCells(colEmployee, n, FieldText(rows, "ShortName"));
        MainGrid->SetCells(colDate, n, FieldText(rows, "date"));
        MainGrid->SetCells(colWorkType, n, FieldText(rows, "workkname"));
        MainGrid->SetCells(colProcedure, n, FieldText(rows, "workoname"));
        MainGrid->SetCells(colQuantity, n, RoundByKind(1, rows.FieldByName(QStringLiteral("Quantity"))->AsFloat()));
        MainGrid->SetCells(colPrice, n, ShortestText(rows.FieldByName(QStringLiteral("cost"))->AsFloat()));
        MainGrid->SetCells(colAmount, n, ShortestText(rows.FieldByName(QStringLiteral("SumTo"))->AsFloat()));
        MainGrid->LinkGrid()->SetCells(linkRow, n, QString::number(n));
        MainGrid->LinkGrid()->SetCells(linkId, n, FieldText(rows, "id"));
        MainGrid->LinkGrid()->SetCells(linkProcedureId, n, FieldText(rows, "workoid"));
        MainGrid->LinkGrid()->SetCells(linkPersonId, n, FieldText(rows, "PersonID"));
    }
    rows.Close();
    MainGrid->EndUpdate();
}

// Row 0 is the heading, and the padding rows have no sequence number. Editing, deleting and
// recalculating all depend on this test to avoid acting on a row without an id.
bool TESalaryPform::IsRecordRow(int row) const
{
    return row > 0 && !MainGrid->Cells(colSequence, row).trimmed().isEmpty();
}

void TESalaryPform::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    TPieceSalaryRecord record;
    // Only the month of this date matters to the dialog when adding, unless today lies outside it;
    // then the first of the month is what it offers.
    record.Date = FirstOfMonth(Year, Month);
    EditPieceSalary(u'A', record, PeriodStart, PeriodEnd);
    LoadPieceRateRecords();
}

// The record is put together from the grid's texts, not read again from the server, so numbers
// come back as they were rounded for display. Ids are taken from the LinkGrid, because the names
// shown cannot identify a record.
void TESalaryPform::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    if (!IsRecordRow(row))
        return;
    Record.Id = StrToIntSafe(MainGrid->LinkGrid()->Cells(linkId, row));
    Record.ProcedureId = StrToIntSafe(MainGrid->LinkGrid()->Cells(linkProcedureId, row));
    Record.PersonID = MainGrid->LinkGrid()->Cells(linkPersonId, row);
    Record.EmployeeName = MainGrid->Cells(colEmployee, row);
    Record.Date = MainGrid->Cells(colDate, row);
    Record.WorkTypeName = MainGrid->Cells(colWorkType, row);
    Record.ProcedureName = MainGrid->Cells(colProcedure, row);
    Record.Quantity = StrToFloatSafe(1, MainGrid->Cells(colQuantity, row));
    Record.UnitPrice = StrToFloatSafe(2, MainGrid->Cells(colPrice, row));
    Record.Amount = MainGrid->Cells(colAmount, row).toDouble();
    EditPieceSalary(u'U', Record, PeriodStart, PeriodEnd);
    LoadPieceRateRecords();
}

void TESalaryPform::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int row = MainGrid->Row();
    if (!IsRecordRow(row))
        return;
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("删除当前数据？"), QStringLiteral("myokcancel"), QString(),
                        QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    int status = 0;
    try {
        status = PieceRateServer::DeletePieceRateRecord(*DataModule1->GetServer(),
                                                        StrToIntSafe(MainGrid->LinkGrid()->Cells(linkId, row)));
    } catch (const std::exception&) {
        Show(QStringLiteral("错误"), QStringLiteral("数据不能删除!"));
        return;
    }
    // An allocated month has its own message. The list is reloaded only when the status reports no
    // failure, so a refused deletion leaves the row where it is.
    if (status == WorkRateCalls::Codes::MonthAllocated)
        ShowMonthAllocated();
    else if (status >= 0)
        LoadPieceRateRecords();
}

void TESalaryPform::tbClassClick()
{
    TfrmBaseQueryForm::tbClassClick();
    const QDate today = QDate::currentDate();
    // With March 2024 chosen, the date offered is today's if today falls in that month, for
    // instance 2024-03-15; on any day of another month it is 2024-03-01.
    const QString offered = today.year() == Year && today.month() == Month ? today.toString(kDateFormat)
                                                                          : FirstOfMonth(Year, Month);
    if (ShowWorkOrderTemplateQuery(offered, PeriodStart, PeriodEnd))
        LoadPieceRateRecords();
}

// Each listed record takes its quantity times its procedure's current price. The first one the
// server refuses (its month allocated, or no right) stops the run and is named.
void TESalaryPform::tbAllClick()
{
    // The blank padding ends the run, as records fill the grid from row 1 without gaps.
    for (int row = 1; row < MainGrid->RowCount() && IsRecordRow(row); ++row) {
        const double quantity = StrToFloatSafe(1, MainGrid->Cells(colQuantity, row));
        const double price = StrToFloatSafe(2, MainGrid->Cells(colPrice, row));
        const int id = StrToIntSafe(MainGrid->LinkGrid()->Cells(linkId, row));
        // The database does the multiplication: quantity 12, price 0.5 and id 7 give "SumTo =
        // 12*0.5 where ID = 7". Each row is a statement of its own, so rows done before a refusal
        // keep their new amounts.
        const QString sql = QStringLiteral("Update AAAAAIT set SumTo = ") + ShortestText(quantity) + u'*'
                            + ShortestText(price) + QStringLiteral(" where ID = ") + QString::number(id);
        if (!OpenSQL(sql, nullptr)) {
            Show(QStringLiteral("提示"), QStringLiteral("[") + MainGrid->Cells(colEmployee, row) + u' '
                                           + MainGrid->Cells(colDate, row)
                                           + QStringLiteral("]的计件数据不能重算：该月工资已经分配，或没有计件数据录入的权限。"));
            break;
        }
    }
    // Also runs after a refusal, so the amounts already changed become visible.
    LoadPieceRateRecords();
}

void TESalaryPform::MainGridDblClick()
{
    tbEditClick();
}

void TESalaryPform::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    // key is passed by reference; setting it to 0 tells the grid that the key has been dealt with.
    if (ListKeyDown(*this, key))
        key = 0;
}

void ShowPieceSalary(int module)
{
    auto* window = new TESalaryPform(QApplication::activeWindow());
    window->ModuleNumber = module;
    // The window is shown before the list is set up, so the question for the month appears over a
    // visible window.
    ShowAsChildWindow(window);
    window->InitPieceSalaryList();
}

// --- the record dialog ---------------------------------------------------------------------------

TAddSalaryPform::TAddSalaryPform(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("AddSalaryPform", QStringLiteral("增加计件工资"), QSize(340, 320));
    const char* labels[] = {"员工姓名：", "生产日期：", "生产工种：", "生产工序：", "计件数量：", "单件工价：", "合计金额："};
    // Labels and boxes share a step of 34 pixels: label i = 3 lies at 20 + 102 = 122, level with
    // cobworko. A new field needs its label and its box moved together.
    for (int i = 0; i < 7; ++i)
        b.Add<QLabel>(this, ("Label" + std::to_string(i + 1)).c_str(), QString::fromUtf8(labels[i]), {20, 20 + 34 * i, 80, 22});
    cobname = b.Add<TExEdit>(this, "cobname", QString(), {104, 20, 210, 22});
    cobname->setReadOnly(true);
    cobname->Button()->SetVisible(true);
    cobname->OnButtonClick = [this](QObject*) { cobnameButtonClick(); };
    dtdate = b.Add<QDateEdit>(this, "dtdate", QString(), {104, 54, 210, 22});
    dtdate->setCalendarPopup(true);
    dtdate->setDisplayFormat(kDateFormat);
    cobworkk = b.Add<QComboBox>(this, "cobworkk", QString(), {104, 88, 210, 22});
    cobworko = b.Add<QComboBox>(this, "cobworko", QString(), {104, 122, 210, 22});
    edtqty = b.Add<TExEdit>(this, "edtqty", QString(), {104, 156, 210, 22});
    edtcost = b.Add<TExEdit>(this, "edtcost", QString(), {104, 190, 210, 22});
    // The price belongs to the chosen procedure and cannot be typed; Pool is given this box
    // together with the two combo boxes.
    edtcost->setReadOnly(true);
    edttotal = b.Add<TExEdit>(this, "edttotal", QString(), {104, 224, 210, 22});
    btbyes = b.Add<QPushButton>(this, "btbyes", QStringLiteral("确定"), {144, 270, 80, 28});
    btbno = b.Add<QPushButton>(this, "btbno", QStringLiteral("取消"), {234, 270, 80, 28});
    connect(btbyes, &QPushButton::clicked, this, &TAddSalaryPform::btbyesClick);
    connect(btbno, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* box : std::initializer_list<QWidget*>{cobname, dtdate, cobworkk, cobworko, edtqty, edttotal})
        box->installEventFilter(this);
    Pool = new TProcedurePool(this, cobworkk, cobworko, edtcost);
    WithoutDefaultButton(this);
    FormCreate();
}

TAddSalaryPform::~TAddSalaryPform()
{
    // Runs before QWidget's destructor deletes the child widgets, so the boxes Pool was given
    // still exist while it is destroyed.
    delete Pool;
}

// Needs Mode, Record and the period to be set by the caller. It returns false when the procedures
// cannot be loaded, and EditPieceSalary then does not open the dialog.
bool TAddSalaryPform::SetupPieceSalaryDialog()
{
    if (!Pool->Load())
        return false;
    if (Mode == u'A') {
        setWindowTitle(QStringLiteral("增加计件工资"));
        Pool->Select(Pool->WorkTypeIds.value(0), 0);
        const QDate today = QDate::currentDate();
        // Compares year and month only: a Record.Date of 2024-03-01 gives "2024-03", so any day in
        // March 2024 offers today and other days offer the record's date.
        dtdate->setDate(today.toString(QStringLiteral("yyyy-MM")) == Record.Date.left(7)
                            ? today
                            : QDate::fromString(Record.Date, kDateFormat));
        return true;
    }
    setWindowTitle(QStringLiteral("修改计件工资信息"));
    cobname->setText(Record.EmployeeName);
    dtdate->setDate(QDate::fromString(Record.Date, kDateFormat));
    Pool->Select(Pool->WorkTypeOf(Record.ProcedureId), Record.ProcedureId);
    // The record's own price and amount are written after Select, because Pool also holds the
    // price box and a later selection could replace them.
    edtcost->setText(ShortestText(Record.UnitPrice));
    edttotal->setText(ShortestText(Record.Amount));
    edtqty->setText(RoundByKind(1, Record.Quantity));
    return true;
}

void TAddSalaryPform::cobnameButtonClick()
{
    QString name, personId, code;
    if (!ChooseEmployee(name, personId, code))
        return;
    cobname->setText(name);
    // The name box is read-only, so name and id change only here and together; cancelling the
    // choice keeps both.
    Record.PersonID = personId;
}

void TAddSalaryPform::edtqtyExit()
{
    TAmountBoxes{edtqty, edtcost, edttotal, btbno, 3}.QuantityLeft();
}

void TAddSalaryPform::edttotalExit()
{
    TAmountBoxes{edtqty, edtcost, edttotal, btbno, 3}.AmountLeft();
}

void TAddSalaryPform::btbyesClick()
{
    const QString date = dtdate->date().toString(kDateFormat);
    // Comparing texts is enough because yyyy-MM-dd sorts in date order: "2024-02-29" is less than
    // "2024-03-01". Both ends of the period are allowed. The period's dates must be in the same
    // format.
    if (date < PeriodStart || date > PeriodEnd) {
        ShowOutsidePeriod(PeriodStart, PeriodEnd);
        dtdate->setFocus();
        return;
    }
    if (cobname->text().isEmpty() || cobworko->currentText().isEmpty() || edtqty->text().isEmpty()
        || edttotal->text().isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请输入计件工资信息！"));
        cobname->setFocus();
        return;
    }
    // Whatever amount was typed only gave the quantity: the record's amount is price x quantity.
    const double amount = RecordAmount(edtcost->text(), edtqty->text());
    edttotal->setText(ShortestText(amount));
    // A new record has no id yet, so 1 is sent in its place and Mode tells the server which case
    // it is.
    PieceRateServer::TPieceRateRecordRow row{Mode == u'A' ? 1 : Record.Id, Record.PersonID, date,
                                             Pool->SelectedProcedureId(), StrToFloatSafe(1, edtqty->text()), amount};
    const QString failed = Mode == u'A' ? QStringLiteral("添加数据错误！") : QStringLiteral("修改数据错误！");
    int status = 0;
    try {
        status = PieceRateServer::SavePieceRateRecord(*DataModule1->GetServer(), row, Mode);
    } catch (const std::exception&) {
        Show(QStringLiteral("错误"), failed);
        return;
    }
    // Tested ahead of the general failure so that an allocated month is named as the reason. After
    // any refusal the dialog stays open with its entries, and Saved is set only once the server
    // has accepted the record.
    if (status == WorkRateCalls::Codes::MonthAllocated) {
        ShowMonthAllocated();
        return;
    }
    if (status < 0) {
        Show(QStringLiteral("错误"), failed);
        return;
    }
    Saved = true;
    accept();
}

bool TAddSalaryPform::eventFilter(QObject* watched, QEvent* event)
{
    // The key rules are built afresh for each event from the current boxes. What they do not
    // handle goes to the base form's filter, so its own filtering continues to work.
    const TPieceDialogKeys keys{this,     cobname, dtdate, cobworkk, cobworko, {edtqty, edtcost, edttotal, btbno, 3},
                                [this] { cobnameButtonClick(); }};
    return keys.Handle(watched, event) || TfrmBaseEditForm::eventFilter(watched, event);
}

void TAddSalaryPform::keyPressEvent(QKeyEvent* event)
{
    // Escape is settled before the Enter handling and leaves without saving, whichever box has the
    // focus when the key reaches the dialog.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (!EnterPressesOrMovesOn(*this, event->key()))
        TfrmBaseEditForm::keyPressEvent(event);
}

void EditPieceSalary(QChar mode, const TPieceSalaryRecord& record, const QString& periodStart,
                     const QString& periodEnd)
{
    TAddSalaryPform dialog(QApplication::activeWindow());
    // Everything the setup reads is assigned first. The dialog works on a copy of the record, so
    // cancelling leaves the caller's values untouched.
    dialog.Mode = mode;
    dialog.Record = record;
    dialog.PeriodStart = periodStart;
    dialog.PeriodEnd = periodEnd;
    if (dialog.SetupPieceSalaryDialog())
        ExecModal(dialog);
}
