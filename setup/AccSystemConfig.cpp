/*
 * Builds the system settings window, fills it from the server and writes the operator's choices
 * back. ShowSystemConfig sets Kind and calls LoadConfig, which reads two result sets into the
 * controls; the window opens when both reads succeed. Company details, the backup interval and
 * decimal places travel as named system values, mostly driven by two static tables that serve
 * loading and saving alike. Switch states live in SwitchStates, indexed by ConID, and the grid is
 * the view the operator toggles. CompanyModified and SwitchesModified decide what closing offers
 * to save, while the Save button writes both parts regardless.
 */
#include "setup/AccSystemConfig.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/SetupCalls.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "setup/SubjectSelect.h"
#include "setup/SystemConfig.h"
#include "shell/core/Conversions.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Highest ConID handled. SwitchStates has 101 elements, so a ConID from 0 to 100 indexes it
// directly. Raising this number means enlarging that array in the header too, because the range
// checks below compare against it.
constexpr int kSwitchCount = 100;
constexpr int kMinDecimals = 1;
constexpr int kMaxDecimals = 8;
enum { colRowNo, colCaption, colAllowed };
// Link grid column holding the ConID that belongs to the same row of the visible grid.
enum { linkConId = 1 };
// Shown for a switch that is on. An empty cell means off, and ModiflyActionExecute decides by that
// emptiness.
const QString kOnMark = QStringLiteral("√");

// The company edit boxes, in the order the settings are written.
struct TCompanyField {
    // FillControls looks the value up under this key and SaveSettings writes it under the same
    // one.
    const char* SysName;
    // A pointer to member, so one static table serves whichever form instance applies it with
    // this->*.
    TExEdit* TConfigForm::*Edit;
};
const TCompanyField kCompanyFields[] = {
    {"CO_ShortName", &TConfigForm::Name_Edit},    {"CO_LongName", &TConfigForm::FullName_Edit},
    {"CO_Telephone", &TConfigForm::TelCode_Edit}, {"CO_OpenBank", &TConfigForm::Bank_Edit},
    {"CO_Address", &TConfigForm::Address_Edit},   {"CO_TaxNumber", &TConfigForm::TaxNumber_Edit},
    {"CO_Faxes", &TConfigForm::FaxNo_Edit},       {"CO_LegalMan", &TConfigForm::LegalMan_Edit},
};

// One decimal-place setting: its box and up-down, the zero-fill check box that follows it (not
// every setting has one), the warning and the descriptions written with the values.
struct TDecimalField {
    const char* SysName;
    const char* Description;
    TExEdit* TConfigForm::*Edit;
    QSpinBox* TConfigForm::*UpDown;
    const char* Warning;
    // FixName, FixDescription and Check are null together. The code tests Check alone before using
    // the other two, so an entry must fill in all three or none.
    const char* FixName;
    const char* FixDescription;
    QCheckBox* TConfigForm::*Check;
};
// The order must match the lines array in the constructor, which assigns Edit and UpDown by index:
// entry 2 is the amount setting in both.
const TDecimalField kDecimalFields[] = {
    {"Qty_CustomDecimal", "数量自定义小数位数", &TConfigForm::Edit_QtyDecimal,
     &TConfigForm::UpDown_QtyDecimal, "数量自定义小数位数1-8之间", "Fix_Qty_Decimal",
     "数量小数位数不足用零补足", &TConfigForm::Check_QtyDecimal},
    {"Pri_CustomDecimal", "单价自定义小数位数", &TConfigForm::Edit_PriDecimal,
     &TConfigForm::UpDown_PriDecimal, "单价自定义小数位数1-8之间", "Fix_Pri_Decimal",
     "单价小数位数不足用零补足", &TConfigForm::Check_PriDecimal},
    {"Sum_CustomDecimal", "金额自定义小数位数", &TConfigForm::Edit_SumDecimal,
     &TConfigForm::UpDown_SumDecimal, "金额自定义小数位数1-8之间", "Fix_Sum_Decimal",
     "金额小数位数不足用零补足", &TConfigForm::Check_SumDecimal},
    {"Dis_CustomDecimal", "折扣自定义小数位数", &TConfigForm::Edit_DisDecimal,
     &TConfigForm::UpDown_DisDecimal, "折扣自定义小数位数1-8之间", nullptr, nullptr, nullptr},
    {"Tax_CustomDecimal", "税率自定义小数位数", &TConfigForm::Edit_TaxDecimal,
     &TConfigForm::UpDown_TaxDecimal, "税率自定义小数位数1-8之间", nullptr, nullptr, nullptr},
};

const QStringList kBackupChoices{QStringLiteral("不使用系统自动备份"), QStringLiteral("每天自动备份一次"),
                                 QStringLiteral("一周自动备份一次"), QStringLiteral("一月自动备份一次")};
// Days for the choice at the same index of kBackupChoices: the weekly choice is index 2 and gives
// 7. The two lists must keep the same length and order.
const int kBackupDays[] = {0, 1, 7, 30};

// Runs a procedure through the dataset and hands its status to CheckServerResult.
bool RunChecked(TQueryDataSet& dataSet)
{
    dataSet.Execute();
    return CheckServerResult(ProcedureReturnValue(dataSet), QString());
}

}  // namespace

TConfigForm::TConfigForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("ConfigForm"));
    setWindowTitle(QStringLiteral("系统参数设置"));
    setFixedSize(470, 420);
    ConBook = b.Add<QTabWidget>(this, "ConBook", QString(), {8, 8, 454, 360});

    Syscon_Sheet = new QWidget;
    Syscon_Sheet->setObjectName(QStringLiteral("Syscon_Sheet"));
    ConBook->addTab(Syscon_Sheet, QStringLiteral("系统设置"));
    QGroupBox* company = b.Add<QGroupBox>(Syscon_Sheet, "", QStringLiteral("本公司信息"), {8, 6, 434, 240});
    struct TEditLine { const char* Caption; const char* Name; int Length; TExEdit* TConfigForm::*Edit; };
    const TEditLine edits[] = {
        {"单位全名：", "FullName_Edit", 100, &TConfigForm::FullName_Edit},
        {"单位简名：", "Name_Edit", 60, &TConfigForm::Name_Edit},
        {"法人代表：", "LegalMan_Edit", 100, &TConfigForm::LegalMan_Edit},
        {"电话号码：", "TelCode_Edit", 18, &TConfigForm::TelCode_Edit},
        {"传真号码：", "FaxNo_Edit", 30, &TConfigForm::FaxNo_Edit},
        {"单位地址：", "Address_Edit", 40, &TConfigForm::Address_Edit},
        {"税务登记号：", "TaxNumber_Edit", 20, &TConfigForm::TaxNumber_Edit},
        {"银行及账号：", "Bank_Edit", 100, &TConfigForm::Bank_Edit},
    };
    int y = 22;
    for (const TEditLine& line : edits) {
        b.Add<QLabel>(company, "", QString::fromUtf8(line.Caption), {12, y, 90, 22});
        // The edit is stored through its member pointer, so the display order here is free to
        // differ from the writing order in kCompanyFields.
        this->*line.Edit = LimitedTo(b.Add<TExEdit>(company, line.Name, QString(), {104, y, 316, 22}), line.Length);
        y += 26;
    }
    QGroupBox* backup = b.Add<QGroupBox>(Syscon_Sheet, "", QStringLiteral("系统配置"), {8, 252, 434, 70});
    b.Add<QLabel>(backup, "", QStringLiteral("是否使用系统自动备份"), {12, 28, 140, 22});
    cbxAutoBackup = WithItems(b.Add<QComboBox>(backup, "cbxAutoBackup", QString(), {156, 28, 200, 22}), kBackupChoices);
    // Editable because the box ends up holding a number of days, such as 7, which is not among its
    // listed choices.
    cbxAutoBackup->setEditable(true);

    Decimal_Sheet = new QWidget;
    Decimal_Sheet->setObjectName(QStringLiteral("Decimal_Sheet"));
    ConBook->addTab(Decimal_Sheet, QStringLiteral("小数配置"));
    QGroupBox* decimals = b.Add<QGroupBox>(Decimal_Sheet, "", QStringLiteral("小数位数"), {8, 6, 434, 310});
    struct TDecimalLine { const char* Caption; const char* Edit; const char* UpDown; int Default; };
    const TDecimalLine lines[] = {
        {"数量小数位数(1…8)", "Edit_QtyDecimal", "UpDown_QtyDecimal", 4},
        {"单价小数位数(1…8)", "Edit_PriDecimal", "UpDown_PriDecimal", 4},
        {"金额小数位数(1…8)", "Edit_SumDecimal", "UpDown_SumDecimal", 2},
        {"折扣小数位数(1…8)", "Edit_DisDecimal", "UpDown_DisDecimal", 2},
        {"税率小数位数(1…8)", "Edit_TaxDecimal", "UpDown_TaxDecimal", 2},
    };
    y = 24;
    for (int i = 0; i < 5; ++i) {
        b.Add<QLabel>(decimals, "", QString::fromUtf8(lines[i].Caption), {16, y, 150, 22});
        TExEdit* edit = LimitedTo(b.Add<TExEdit>(decimals, lines[i].Edit, QString(), {170, y, 30, 22}), 1);
        edit->setText(QString::number(lines[i].Default));
        auto* upDown = new QSpinBox(decimals);
        upDown->setObjectName(QLatin1String(lines[i].UpDown));
        upDown->setGeometry(202, y, 18, 22);
        upDown->setRange(kMinDecimals, kMaxDecimals);
        upDown->setValue(lines[i].Default);
        upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Stepping the arrows writes the number into the edit box. SaveSettings checks and stores
        // the edit's text, not the spin box's value.
        connect(upDown, &QSpinBox::valueChanged, edit, [edit](int value) { edit->setText(QString::number(value)); });
        this->*kDecimalFields[i].Edit = edit;
        this->*kDecimalFields[i].UpDown = upDown;
        y += 30;
    }
    // The five lines above leave y at 24 + 5 * 30 = 174, so the three check boxes stand at 180,
    // 206 and 232.
    Check_QtyDecimal = b.Add<QCheckBox>(decimals, "Check_QtyDecimal", QStringLiteral("数量小数位数不足用零补齐"), {16, y + 6, 240, 22});
    Check_PriDecimal = b.Add<QCheckBox>(decimals, "Check_PriDecimal", QStringLiteral("单价小数位数不足用零补齐"), {16, y + 32, 240, 22});
    Check_SumDecimal = b.Add<QCheckBox>(decimals, "Check_SumDecimal", QStringLiteral("金额小数位数不足用零补齐"), {16, y + 58, 240, 22});

    Grid_Sheet = new QWidget;
    Grid_Sheet->setObjectName(QStringLiteral("Grid_Sheet"));
    ConBook->addTab(Grid_Sheet, QStringLiteral("配置管理"));
    SG_Config = b.Add<TStringExGrid>(Grid_Sheet, "SG_Config", QString(), {6, 6, 438, 318});
    SG_Config->SetColCount(3);
    SG_Config->SetCreateLinkGrid(true);
    SG_Config->LinkGrid()->SetColCount(2);
    SG_Config->SetOptions(SG_Config->Options() | goRowSelect);
    SG_Config->SetReadOnly(true);
    SG_Config->OnDblClick = [this](QObject*) { ModiflyActionExecute(); };
    // Enter reaches this handler because eventFilter leaves the grid out of its own Enter
    // handling. Here it toggles the selected switch, and Escape closes through the same question
    // as the Exit button.
    SG_Config->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            ModiflyActionExecute();
        } else if (key == Qt::Key_Escape) {
            key = 0;
            CloseActionExecute();
        }
    };

    Save_Button = b.Add<QPushButton>(this, "Save_Button", QStringLiteral("保存(&S)"), {290, 380, 80, 26});
    Close_Button = b.Add<QPushButton>(this, "Close_Button", QStringLiteral("退出(&X)"), {378, 380, 80, 26});
    connect(Save_Button, &QPushButton::clicked, this, &TConfigForm::SaveActionExecute);
    connect(Close_Button, &QPushButton::clicked, this, &TConfigForm::CloseActionExecute);
    connect(cbxAutoBackup, &QComboBox::currentTextChanged, this, &TConfigForm::cbxAutoBackupChange);

    Cds_Syscon = NewProcedureDataSet(this);
    Cds_WriteSyscon = NewProcedureDataSet(this);
    Cds_Sysdata = NewProcedureDataSet(this);
    // Has to follow the creation of the controls: findChildren returns, at any depth, the widgets
    // that exist at this moment, and one added later would not get the Enter handling of
    // eventFilter.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    FormCreate();
}

// Defined here because the header only forward-declares TQueryDataSet, and destroying the
// unique_ptr members needs the complete type.
TConfigForm::~TConfigForm() = default;

bool TConfigForm::LoadConfig()
{
    SwitchStates[0] = 0;
    const char* captions[] = {"行号", "配置类名称", "允许"};
    const int widths[] = {32, 270, 52};
    for (int c = 0; c < 3; ++c) {
        SG_Config->GridCols()->Items(c)->ColIndex = c;
        SG_Config->GridCols()->Items(c)->SetCaption(QString::fromUtf8(captions[c]));
        SG_Config->SetColWidths(c, widths[c]);
    }
    for (int c = 0; c < 2; ++c)
        SG_Config->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    SG_Config->LinkGrid()->GridCols()->Items(linkConId)->SetCaption(QStringLiteral("对应ORDER号"));
    if (!ReadSystemValues())
        return false;
    FillControls();
    RefreshSubjectRootIDs();
    if (!ReadSwitches())
        return false;
    FillSwitchList();
    // Cleared last, because FillControls changes the backup text, and that runs
    // cbxAutoBackupChange, which sets CompanyModified. The conversion queued by that change runs
    // later and leaves a plain day number such as 7 as it is, so it does not set the flag again.
    CompanyModified = false;
    SwitchesModified = false;
    return true;
}

// Leaves the rows in Cds_Sysdata for FillControls to pick up; no control is touched here. The rows
// are loaded once the procedure's status has been accepted.
bool TConfigForm::ReadSystemValues()
{
    PrepareProcedure(*Cds_Sysdata, SetupCalls::ReadSystemValues.Code);
    Cds_Sysdata->Params().ParamByName(QStringLiteral("@prm_TableName"))->SetValue(QStringLiteral("AAAAAHJ"));
    if (!RunChecked(*Cds_Sysdata))
        return false;
    LoadProcedureRows(*Cds_Sysdata);
    return true;
}

bool TConfigForm::ReadSwitches()
{
    PrepareProcedure(*Cds_Syscon, SetupCalls::ConfigSwitches.Code);
    // SaveSwitches writes with the same module number 0; the two must agree, or the saved states
    // would not be the ones read here.
    Cds_Syscon->Params().ParamByName(QStringLiteral("@prm_ModuleNo"))->SetValue(0);
    if (!RunChecked(*Cds_Syscon))
        return false;
    LoadProcedureRows(*Cds_Syscon);
    return true;
}

void TConfigForm::FillControls()
{
    // The rows just read, by name (names match without regard to case).
    QHash<QString, QString> values;
    // The names are trimmed and lowered as keys. Should a name occur twice, the later row wins,
    // and a name that is absent gives an empty text.
    for (Cds_Sysdata->First(); !Cds_Sysdata->Eof(); Cds_Sysdata->Next())
        values.insert(Cds_Sysdata->FieldByName(QStringLiteral("SysName"))->AsString().trimmed().toLower(),
                      Cds_Sysdata->FieldByName(QStringLiteral("SysValue"))->AsString());
    auto value = [&values](const char* name) { return values.value(QString::fromLatin1(name).toLower()); };
    for (const TCompanyField& field : kCompanyFields)
        (this->*field.Edit)->setText(value(field.SysName));
    cbxAutoBackup->setEditText(value("AutoBackupDay"));
    for (const TDecimalField& field : kDecimalFields) {
        const int decimals = StrToIntSafe(value(field.SysName));
        QSpinBox* upDown = this->*field.UpDown;
        // The spin box limits the number to 1-8, while the edit shows it as stored. A stored 9
        // leaves the spin box at 8 and the edit at 9, and SaveSettings refuses it until it is
        // changed. Signals are blocked so that the limited number is not passed on to the edit.
        upDown->blockSignals(true);
        upDown->setValue(decimals);
        upDown->blockSignals(false);
        (this->*field.Edit)->setText(QString::number(decimals));
        if (field.Check)
            (this->*field.Check)->setChecked(TextToBool(value(field.FixName)));
    }
}

// Takes the rows of Cds_Syscon into SwitchStates and lists those that suit Kind. Listed rows are
// numbered without gaps, so a row number says nothing about its ConID; the link grid keeps that
// connection.
void TConfigForm::FillSwitchList()
{
    SG_Config->ClearRows();
    int rows = 0;
    for (Cds_Syscon->First(); !Cds_Syscon->Eof(); Cds_Syscon->Next()) {
        const int state = Cds_Syscon->FieldByName(QStringLiteral("STATS"))->AsInteger();
        const int conId = Cds_Syscon->FieldByName(QStringLiteral("ConID"))->AsInteger();
        const int inventory = Cds_Syscon->FieldByName(QStringLiteral("ISJINXIAOCUN"))->AsInteger();
        // A ConID outside 0 to 100 would index past SwitchStates.
        if (conId < 0 || conId > kSwitchCount)
            continue;
        // Stored before the Kind test on purpose: SaveSwitches writes the whole range, so a switch
        // hidden from the list must still carry the state the server gave, or saving would turn it
        // off.
        SwitchStates[conId] = state;
        // Under 'C', ConIDs 1, 2 and 5 with ISJINXIAOCUN 0, 1 and 0 give two lines: row 1 for
        // ConID 1 and row 2 for ConID 5. A value other than 0 or 1 is listed under either letter.
        if ((Kind == QLatin1Char('C') && inventory == 1) || (Kind == QLatin1Char('J') && inventory == 0))
            continue;
        ++rows;
        SG_Config->SetRowCount(rows + 1);
        SG_Config->SetCells(colRowNo, rows, QString::number(rows));
        SG_Config->SetCells(colCaption, rows, Cds_Syscon->FieldByName(QStringLiteral("ShortName"))->AsString());
        SG_Config->SetCells(colAllowed, rows, state == 1 ? kOnMark : QString());
        SG_Config->LinkGrid()->SetCells(linkConId, rows, QString::number(conId));
    }
    // Row 0 holds the captions. With nothing to list one blank row remains below it, which
    // ModiflyActionExecute recognises by its empty row number.
    SG_Config->SetRowCount(rows == 0 ? 2 : rows + 1);
}

void TConfigForm::showEvent(QShowEvent* event)
{
    TfrmBaseEditForm::showEvent(event);
    // The page is chosen before the focus is set, since FullName_Edit sits on the first page and a
    // widget on a hidden page cannot show the focus.
    ConBook->setCurrentIndex(0);
    FullName_Edit->setFocus();
}

// Flips the switch of the current row in the grid and in SwitchStates together. Nothing goes to
// the server until SaveSwitches runs.
void TConfigForm::ModiflyActionExecute()
{
    const int row = SG_Config->Row();
    if (SG_Config->Cells(colRowNo, row).trimmed().isEmpty())
        return;
    const int conId = StrToIntSafe(SG_Config->LinkGrid()->Cells(linkConId, row));
    if (conId < 0 || conId > kSwitchCount)
        return;
    const bool on = SG_Config->Cells(colAllowed, row).isEmpty();
    SG_Config->SetCells(colAllowed, row, on ? kOnMark : QString());
    SwitchStates[conId] = on ? 1 : 0;
    SwitchesModified = true;
}

// Runs for a picked choice, for typing and for setEditText from code, so LoadConfig has to clear
// the flag after filling the box.
void TConfigForm::cbxAutoBackupChange()
{
    CompanyModified = true;
    // After the box has finished its own change processing.
    QMetaObject::invokeMethod(this, &TConfigForm::BackupChoiceToDays, Qt::QueuedConnection);
}

// Picking the monthly choice, index 3, puts 30 in the box. That text change queues this method
// once more; 30 is no listed choice, so it is converted to the same text, no further change is
// signalled and the chain ends.
void TConfigForm::BackupChoiceToDays()
{
    const QString text = cbxAutoBackup->currentText();
    const int choice = kBackupChoices.indexOf(text);
    cbxAutoBackup->setEditText(QString::number(choice >= 0 ? kBackupDays[choice] : StrToIntSafe(text)));
}

bool TConfigForm::SaveSettings()
{
    TBusyCursor wait;
    // The five settings are checked before the first write, so a number outside 1-8 leaves the
    // stored values untouched.
    for (const TDecimalField& field : kDecimalFields) {
        const int decimals = StrToIntSafe((this->*field.Edit)->text());
        if (decimals < kMinDecimals || decimals > kMaxDecimals) {
            Notify(QStringLiteral("警告"), QString::fromUtf8(field.Warning));
            if ((this->*field.Edit)->isEnabled())
                (this->*field.Edit)->setFocus();
            return false;
        }
    }
    for (const TCompanyField& field : kCompanyFields)
        SetSysValue(QString::fromLatin1(field.SysName), (this->*field.Edit)->text(), QString());
    SetSysValue(QStringLiteral("AutoBackupDay"), cbxAutoBackup->currentText(), QStringLiteral("自动备份"));
    for (const TDecimalField& field : kDecimalFields) {
        SetSysValue(QString::fromLatin1(field.SysName), (this->*field.Edit)->text(),
                    QString::fromUtf8(field.Description));
        // Discount and tax rate have no zero-fill box, hence the test before writing the second
        // value.
        if (field.Check)
            SetSysValue(QString::fromLatin1(field.FixName), BoolToText((this->*field.Check)->isChecked()),
                        QString::fromUtf8(field.FixDescription));
    }
    CompanyModified = false;
    return true;
}

// Writes ConIDs 1 to 100 one call at a time, whether listed in the grid or not. A ConID the server
// did not return goes out with its initial 0. The first refused call ends the loop: earlier
// switches stay written and SwitchesModified keeps its value.
bool TConfigForm::SaveSwitches()
{
    TBusyCursor wait;
    PrepareProcedure(*Cds_WriteSyscon, SetupCalls::WriteSwitch.Code);
    // The parameters are prepared once and reused; the loop replaces their values before running
    // the procedure again.
    TParams& params = Cds_WriteSyscon->Params();
    for (int conId = 1; conId <= kSwitchCount; ++conId) {
        params.ParamByName(QStringLiteral("@prm_ModuleNo"))->SetValue(0);
        params.ParamByName(QStringLiteral("@prm_ConID"))->SetValue(conId);
        params.ParamByName(QStringLiteral("@prm_Stats"))->SetValue(SwitchStates[conId]);
        if (!RunChecked(*Cds_WriteSyscon))
            return false;
    }
    SwitchesModified = false;
    return true;
}

void TConfigForm::SaveActionExecute()
{
    // The order matters: when the settings are refused, no switch is written. When the switches
    // are refused, the settings are already stored and the window stays open.
    if (!SaveSettings() || !SaveSwitches())
        return;
    Notify(QStringLiteral("提示"), QStringLiteral("您的数据已经成功保存！"));
    // The window closes with acceptance once both sets can be read again; a refused read leaves it
    // open.
    if (ReadSystemValues() && ReadSwitches())
        accept();
}

void TConfigForm::CloseActionExecute()
{
    // Declining the question drops the changes and closes. Agreeing saves just the parts whose
    // flag is set, and a failed save returns early so that the window stays open with the entries.
    if (CompanyModified || SwitchesModified) {
        const bool save = Confirm(QStringLiteral("提示"),
                                  QStringLiteral("    数据已经被修改，请按[确定]按钮保存数\r"
                                                 "据，或者按[取消]按钮直接退出本模块！"));
        if (save) {
            if (CompanyModified && !SaveSettings())
                return;
            if (SwitchesModified && !SaveSwitches())
                return;
        }
    }
    reject();
}

// Makes Enter move to the next control, as Tab does. This holds for the buttons too, since
// returning true keeps the key from them. In the switch grid Enter passes through and toggles the
// row.
bool TConfigForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool inSwitchList = widget && (widget == SG_Config || SG_Config->isAncestorOf(widget));
    if (event->type() == QEvent::KeyPress && !inSwitchList) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void ShowSystemConfig(QChar kind)
{
    TConfigForm form(QApplication::activeWindow());
    LoadSystemConfig();
    // Must be set before LoadConfig, because FillSwitchList filters the switches by it.
    form.Kind = kind;
    if (form.LoadConfig())
        ExecModal(form);
    // Runs however the window ended, and also when LoadConfig refused and it was not shown.
    LoadSystemConfig();
}
