/*
 * Shows the currencies in one grid and, for the selected currency and the year in YearEdit, the
 * period-end rates in a second grid. ShowSetWaiBi sets the year and runs LoadCurrencies, which
 * fills the first grid, selects row 1 and goes on to LoadRates. After that a change of row or year
 * leads through LoadCurrentRates to LoadRates. The server calls made here go through
 * RunWaiBiProcedure on one shared dataset, Procedures, so its rows and parameters must be read
 * before the next call. The edit buttons open a separate window and then load the grids again.
 */
#include "setup/SetWaiBi.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/SetupCalls.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "setup/WaiBi.h"
#include "setup/WaiBiRate.h"
#include "shell/ConfigSwitches.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/SqlAccess.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr int kForeignCurrencySwitch = 88;
// Both bounds are accepted years: 1900 and 2100 pass the test in LoadRates, 1899 and 2101 do not.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;
constexpr int kPeriods = 12;
// Columns of the currency grid; colId keeps the ForeignId of the row, which the server calls need
// but the user does not see.
enum { colNo, colName, colSymbol, colId };
// Columns of the rate grid, which shares colNo. colRateId has the same index 3 as colId, so the
// one HideColumn call in SetUpGrid hides the id column of either grid.
enum { colPeriod = 1, colRate = 2, colRateId = 3 };

// Both grids pass three captions and three widths for four columns: captions.value gives an empty
// text for the fourth, and the width is set only where the list has one.
void SetUpGrid(TStringExGrid* grid, const QStringList& captions, const QList<int>& widths)
{
    grid->SetColCount(4);
    for (int c = 0; c < 4; ++c) {
        grid->GridCols()->Items(c)->ColIndex = c;
        grid->GridCols()->Items(c)->SetCaption(captions.value(c));
        if (c < widths.size())
            grid->SetColWidths(c, widths[c]);
    }
    grid->HideColumn(colId);
    grid->SetDefaultRowHeight(20);
}

}  // namespace

TFrmSetWaiBi::TFrmSetWaiBi(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("FrmSetWaiBi"));
    setWindowTitle(QStringLiteral("外币设置"));
    setFixedSize(560, 380);
    QGroupBox* currencies = b.Add<QGroupBox>(this, "", QStringLiteral("外币种类设置"), {8, 8, 250, 320});
    SG_Waibi = b.Add<TStringExGrid>(currencies, "SG_Waibi", QString(), {8, 20, 234, 250});
    SG_Waibi->SetOptions(SG_Waibi->Options() | goRowSelect);
    SG_Waibi->SetReadOnly(true);
    btnAdd = b.Add<QPushButton>(currencies, "btnAdd", QStringLiteral("增加(&A)"), {8, 282, 72, 26});
    btnEdit = b.Add<QPushButton>(currencies, "btnEdit", QStringLiteral("修改(&U)"), {89, 282, 72, 26});
    btnDelete = b.Add<QPushButton>(currencies, "btnDelete", QStringLiteral("删除(&D)"), {170, 282, 72, 26});
    QGroupBox* rates = b.Add<QGroupBox>(this, "", QStringLiteral("外币汇率设置"), {266, 8, 286, 320});
    b.Add<QLabel>(rates, "", QStringLiteral("汇率年份："), {8, 20, 70, 22});
    YearEdit = b.Add<QSpinBox>(rates, "YearEdit", QString(), {80, 20, 90, 22});
    // Typed years outside 1900 to 2100 are refused with their message when the rates load.
    YearEdit->setRange(0, 9999);
    // With tracking off, valueChanged comes when the typed year is finished; typing 2024 does not
    // load rates for 2, 20 and 202 on the way.
    YearEdit->setKeyboardTracking(false);
    SG_WaibiRate = b.Add<TStringExGrid>(rates, "SG_WaibiRate", QString(), {8, 50, 270, 222});
    btnEditRate = b.Add<QPushButton>(rates, "btnEditRate", QStringLiteral("修改汇率(&R)"), {190, 282, 88, 26});
    btnExit = b.Add<QPushButton>(this, "btnExit", QStringLiteral("退出(&X)"), {472, 342, 80, 26});

    SetUpGrid(SG_Waibi, {QStringLiteral("序号"), QStringLiteral("币种"), QStringLiteral("符号")}, {40, 75, 95});
    SetUpGrid(SG_WaibiRate, {QStringLiteral("序号"), QStringLiteral("会计期间"), QStringLiteral("期末汇率")}, {40, 90, 110});
    SG_WaibiRate->GridCols()->Items(colNo)->SetReadOnly(true);
    SG_WaibiRate->GridCols()->Items(colPeriod)->SetReadOnly(true);
    // One heading row and the 12 periods make 13 rows.
    SG_WaibiRate->SetRowCount(kPeriods + 1);
    // The heading and one blank row, so that row 1 can be selected even when there is no currency.
    SG_Waibi->SetRowCount(2);

    connect(btnAdd, &QPushButton::clicked, this, &TFrmSetWaiBi::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmSetWaiBi::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmSetWaiBi::btnDeleteClick);
    connect(btnEditRate, &QPushButton::clicked, this, &TFrmSetWaiBi::btnEditRateClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(YearEdit, &QSpinBox::valueChanged, this, [this] { LoadCurrentRates(); });
    // Rows are filled and selected by LoadCurrencies while loading_ is set; it loads the rates
    // itself at the end, so the event is ignored then.
    SG_Waibi->OnSelectCell = [this](QObject*, int, int row, bool&) {
        if (loading_)
            return;
        // The row becomes current after this event.
        QMetaObject::invokeMethod(this, [this, row] {
            // Between the event and this queued call the selection may have moved on; only the row
            // that really became current loads its rates.
            if (SG_Waibi->Row() == row)
                LoadCurrentRates();
        }, Qt::QueuedConnection);
    };
    SG_Waibi->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            btnEditClick();
        }
    };
    SG_WaibiRate->OnDblClick = [this](QObject*) {
        // A double click does not pass through the button, so the button's enabled state has to be
        // tested here.
        if (btnEditRate->isEnabled())
            btnEditRateClick();
    };
    SG_WaibiRate->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && btnEditRate->isEnabled()) {
            key = 0;
            SG_WaibiRate->HideEditor();
            btnEditRateClick();
        }
    };
    Procedures = NewProcedureDataSet(this);
    // Runs after the buttons are made, because it goes through the child buttons that exist at
    // that moment.
    WithoutDefaultButton(this);
    FormCreate();
}

TFrmSetWaiBi::~TFrmSetWaiBi() = default;

// Reads the hidden id column. The callers first make sure that the row holds a currency.
int TFrmSetWaiBi::CurrentForeignId() const { return StrToIntSafe(SG_Waibi->Cells(colId, SG_Waibi->Row())); }

// The row count is set again after clearing so that ListRates can write rows 1 to 12 without
// growing the grid.
void TFrmSetWaiBi::ClearRates()
{
    SG_WaibiRate->ClearRows();
    SG_WaibiRate->SetRowCount(kPeriods + 1);
}

// False when the list cannot be read, and also when LoadRates answers false for the first
// currency, for instance because the user declines the template.
bool TFrmSetWaiBi::LoadCurrencies()
{
    loading_ = true;
    SG_Waibi->ClearRows();
    SG_Waibi->SetRowCount(2);
    const bool listed = RunWaiBiProcedure(*Procedures, SetupCalls::MaintainCurrencies.Code,
                                          {{"@prm_Mode", QStringLiteral("R")}, {"@prm_ForeignId", 0},
                                           {"@prm_Name", QString()}, {"@prm_Flat", QString()}});
    int row = 0;
    if (listed) {
        for (Procedures->First(); !Procedures->Eof(); Procedures->Next()) {
            ++row;
            // The heading takes row 0, so the third currency needs 4 rows; the minimum of 2 keeps
            // the blank row.
            SG_Waibi->SetRowCount(std::max(2, row + 1));
            SG_Waibi->SetCells(colNo, row, QString::number(row));
            SG_Waibi->SetCells(colName, row, Procedures->FieldByName(QStringLiteral("ShortName"))->AsString());
            SG_Waibi->SetCells(colSymbol, row, Procedures->FieldByName(QStringLiteral("Flat"))->AsString());
            SG_Waibi->SetCells(colId, row, Procedures->FieldByName(QStringLiteral("ForeignId"))->AsString());
        }
    }
    SG_Waibi->SetRow(1);
    loading_ = false;
    if (!listed)
        return false;
    // An account set without currencies still counts as loaded, so the window can open and the
    // first one can be added.
    if (row == 0) {
        ClearRates();
        return true;
    }
    return LoadRates(CurrentForeignId(), YearEdit->text(), SG_Waibi->Cells(colName, 1));
}

// Leaves found false both when the call fails and when there are no rows; LoadRates tells the two
// apart by @prm_AppCode. The old rates are cleared in either case.
void TFrmSetWaiBi::ListRates(int foreignId, const QString& year, bool& found)
{
    found = false;
    ClearRates();
    if (!RunWaiBiProcedure(*Procedures, SetupCalls::MaintainRates.Code,
                           {{"@prm_Mode", QStringLiteral("R")}, {"@prm_TypeID", 0}, {"@prm_ForeignId", foreignId},
                            {"@prm_year", year}, {"@prm_Period", 0}, {"@prm_Rate", 0}}))
        return;
    int row = 0;
    for (Procedures->First(); !Procedures->Eof(); Procedures->Next()) {
        ++row;
        SG_WaibiRate->SetCells(colNo, row, QString::number(row));
        // The cell holds the period with its suffix, for example "3月", and btnEditRateClick hands
        // on this text, not a number.
        SG_WaibiRate->SetCells(colPeriod, row,
                               Procedures->FieldByName(QStringLiteral("Period"))->AsString() + QStringLiteral("月"));
        SG_WaibiRate->SetCells(colRate, row, Procedures->FieldByName(QStringLiteral("RateStr"))->AsString());
        SG_WaibiRate->SetCells(colRateId, row, Procedures->FieldByName(QStringLiteral("SelfID"))->AsString());
    }
    found = row > 0;
}

// Checks the year, lists the rates and, when there are none, offers to create the year's rows with
// mode "I" and lists again. True only when rates are shown at the end.
bool TFrmSetWaiBi::LoadRates(int foreignId, const QString& year, const QString& currencyName)
{
    const int yearValue = StrToIntSafe(year);
    // Notify answers false, so the refusal is also the result; the rates shown before stay in the
    // grid.
    if (yearValue < kFirstYear || yearValue > kLastYear)
        return Notify(QStringLiteral("提示"), QStringLiteral("您输入的汇率年份不能小于1900年大于2100年不正确！"));
    bool found = false;
    ListRates(foreignId, year, found);
    if (found)
        return true;
    // A negative code ends here without the question; the template is offered only when the call
    // gave no rows and no negative code.
    if (Procedures->Params().ParamByName(QStringLiteral("@prm_AppCode"))->AsInteger() < 0)
        return false;
    const bool wanted = Confirm(QStringLiteral("提示"),
                                QStringLiteral("系统还没有") + currencyName + year + QStringLiteral("年的汇率数据！\r")
                                    + QStringLiteral("如果您需要添加汇率模板，请按[确定]按钮。\r")
                                    + QStringLiteral("如果您不需要添加汇率模板，请按[取消]按钮。"));
    if (!wanted)
        return false;
    if (!RunWaiBiProcedure(*Procedures, SetupCalls::MaintainRates.Code,
                           {{"@prm_Mode", QStringLiteral("I")}, {"@prm_TypeID", 0}, {"@prm_ForeignId", foreignId},
                            {"@prm_year", year}, {"@prm_Period", 0}, {"@prm_Rate", 0}}))
        return false;
    ListRates(foreignId, year, found);
    return found;
}

// Does nothing on the blank row that stands in an empty currency list, so a change of year there
// causes no server call.
void TFrmSetWaiBi::LoadCurrentRates()
{
    const int row = SG_Waibi->Row();
    if (SG_Waibi->Cells(colId, row).trimmed().isEmpty())
        return;
    LoadRates(CurrentForeignId(), YearEdit->text(), SG_Waibi->Cells(colName, row));
}

void TFrmSetWaiBi::btnAddClick()
{
    EditWaiBi(QStringLiteral("I"), 0, QString(), QString());
    LoadCurrencies();
}

// The row is remembered first because LoadCurrencies selects row 1 again.
void TFrmSetWaiBi::btnEditClick()
{
    const int row = SG_Waibi->Row();
    if (SG_Waibi->Cells(colNo, row).trimmed().isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("没有需要您修改的外币币种数据！"));
        return;
    }
    EditWaiBi(QStringLiteral("U"), CurrentForeignId(), SG_Waibi->Cells(colName, row), SG_Waibi->Cells(colSymbol, row));
    // The list may have become shorter meanwhile, so the old row is selected only if it still
    // exists. When LoadCurrencies answers false, row 1 stays selected.
    if (LoadCurrencies() && row < SG_Waibi->RowCount()) {
        SG_Waibi->SetRow(row);
        LoadCurrentRates();
    }
}

// The grid is loaded again only after a successful delete; otherwise it stays as it was.
void TFrmSetWaiBi::btnDeleteClick()
{
    const int row = SG_Waibi->Row();
    if (SG_Waibi->Cells(colNo, row).trimmed().isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("没有需要您删除的外币币种数据！"));
        return;
    }
    if (!Confirm(QStringLiteral("提示"), QStringLiteral("数据删除后不能恢复，请确认删除！")))
        return;
    if (RunWaiBiProcedure(*Procedures, SetupCalls::MaintainCurrencies.Code,
                          {{"@prm_Mode", QStringLiteral("D")}, {"@prm_ForeignId", CurrentForeignId()},
                           {"@prm_Name", QString()}, {"@prm_Flat", QString()}}))
        LoadCurrencies();
}

// Takes the period, rate and rate id from the rate grid and the name and symbol from the currency
// grid, so both current rows matter.
void TFrmSetWaiBi::btnEditRateClick()
{
    const int row = SG_WaibiRate->Row();
    if (SG_WaibiRate->Cells(colNo, row).trimmed().isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("没有需要您修改的外币汇率数据！"));
        return;
    }
    const int currency = SG_Waibi->Row();
    EditWaiBiRate(SG_WaibiRate->Cells(colPeriod, row), StrToIntSafe(SG_WaibiRate->Cells(colRateId, row)),
                  SG_Waibi->Cells(colName, currency), SG_Waibi->Cells(colSymbol, currency), YearEdit->text(),
                  SG_WaibiRate->Cells(colRate, row));
    LoadCurrentRates();
}

void ShowSetWaiBi()
{
    if (!IsConfigOn(kForeignCurrencySwitch)) {
        Notify(QStringLiteral("提示"), QStringLiteral("系统设置中还没有设置使用外币功能！"));
        return;
    }
    TFrmSetWaiBi window(QApplication::activeWindow());
    {
        // Setting the year would otherwise emit valueChanged and call LoadCurrentRates before the
        // currency list is loaded.
        const QSignalBlocker blocker(window.YearEdit);
        window.YearEdit->setValue(GetLoginDate().year());
    }
    // The data is loaded before the window is shown; when that answers false the window does not
    // open at all.
    if (window.LoadCurrencies())
        ExecModal(window);
}
