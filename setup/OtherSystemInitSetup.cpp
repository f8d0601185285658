/*
 * Runs the three-page setup wizard: company details, account code lengths with the industry, then
 * vouchers and system settings. InitInitSetup must run before the dialog is shown; it fills the
 * controls from the system values and records in Iniover and VocationAtOpening what holds at the
 * start. Those two steer the rest: Iniover decides whether the wizard may be finished,
 * VocationAtOpening whether the chart of accounts is loaded anew. The pages write nothing as they
 * are turned; bbDownClick saves them together on the last one, while btnSaveInClick stores the
 * company details alone.
 */
#include "setup/OtherSystemInitSetup.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/AccountingSystems.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/OpeningCalls.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SystemConfig.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ShellServerCalls.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>

namespace {

// SaveInitSetup has the same 73 written out in its SQL text, so the two must change together.
constexpr int kTableClosingSwitch = 73;
// Columns 0 to 3 hold the title and the limits, columns 4 to 12 the lengths of levels one to nine.
constexpr int kLevelColumn = 4;  // the first of the nine level columns
constexpr int kLevels = 9;
constexpr int kMaxLengthColumn = 2;

struct TCompanyValue {
    const char* Caption;
    int MaxLength;
    const char* Name;
    const char* Description;
};
// Name serves both as the key of the system value and as part of the edit's object name. The full
// name has to stay first, because SaveCompanyValues puts entry 0 into the main window's title.
const TCompanyValue kCompany[kCompanyValues] = {
    {"单位全名", 60, "CO_LongName", "单位全名"},         {"单位简名", 30, "CO_ShortName", "单位简名"},
    {"单位电话", 60, "CO_Telephone", "电话号码"},        {"开户行及账号", 50, "CO_OpenBank", "开户银行及账号"},
    {"单位地址", 60, "CO_Address", "单位地址"},          {"税务登记号", 50, "CO_TaxNumber", "税务登记号"},
    {"单位邮编", 50, "CO_Postalcode", "单位邮编"},       {"传真号", 30, "CO_Faxes", "传真号"},
    {"备    注", 50, "CO_UnitMemo", "备    注"},         {"法人代表", 50, "CO_LegalMan", "法人代表"},
};

// The position in this list is what gets stored as EnterCharacter. Inserting or reordering entries
// would change the meaning of values already saved; new ones belong at the end.
const char* kEnterCharacters[] = {
    "国有企业",     "集体企业",       "股份合作企业",   "联营企业",       "国有联营企业",   "集体联营企业",
    "国有与集体联营企业", "其他联营企业", "有限责任公司", "国有独资公司",   "其他有限责任公司", "股份有限公司",
    "私营企业",     "私营独资企业",   "私营合伙企业",   "私营有限责任公司", "私营股份有限公司", "其他企业",
    "港澳台商投资企业", "外商投资企业", "中外合资经营企业", "中外合作经营企业", "外资企业",
};

void Tell(const QString& text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}

QString Flag(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// The main window shows the company's full name in brackets after its own title.
void RenameMainWindow(const QString& company)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(widget)) {
            const QString caption = main->windowTitle();
            // Cutting at the bracket makes a second call replace the name instead of adding
            // another: "T【A】" renamed to B becomes "T【B】". A title without a bracket is kept
            // whole.
            const int bracket = caption.indexOf(QStringLiteral("【"));
            main->setWindowTitle((bracket < 0 ? caption : caption.left(bracket)) + "【" + company + "】");
        }
}

}  // namespace

TfrmInitSetup::TfrmInitSetup(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TfrmInitSetup;
    TWindowBuilder b(this);
    b.Window("frmInitSetup", QStringLiteral("系统初始设置"), {560, 400});

    // The page panels share one rectangle and lie on top of each other; ShowInitSetupPage keeps
    // one of them visible.
    Panel1 = b.Add<QGroupBox>(this, "Panel1", QStringLiteral("单位信息"), {8, 8, 544, 340});
    for (int i = 0; i < kCompanyValues; ++i) {
        const TCompanyValue& value = kCompany[i];
        // Even entries go left, odd ones right, two to a line: entry 5 lands at left 280, top 28 +
        // 2 * 34 = 96.
        const int left = i % 2 == 0 ? 12 : 280, top = 28 + (i / 2) * 34;
        b.Add<QLabel>(Panel1, "", QString::fromUtf8(value.Caption), {left, top + 2, 80, 20});
        CompanyEdits[i] = b.Add<TExEdit>(Panel1, (QByteArray("edt") + value.Name).constData(), QString(),
                                         {left + 84, top, 166, 22});
        CompanyEdits[i]->setMaxLength(value.MaxLength);
    }
    btnSaveIn = b.Add<QPushButton>(Panel1, "btnSaveIn", QStringLiteral("保存单位信息"), {420, 300, 112, 26},
                                   &T::btnSaveInClick);

    Panel3 = b.Add<QGroupBox>(this, "Panel3", QString(), {8, 8, 544, 340});
    b.Add<QLabel>(Panel3, "", QStringLiteral("科目级长"), {12, 20, 200, 20});
    gdSetupA = b.Add<TStringExGrid>(Panel3, "gdSetupA", QString(), {12, 44, 520, 80});
    b.Add<QLabel>(Panel3, "", QStringLiteral("选择行业"), {12, 140, 200, 20});
    cbcAccVocation = b.Add<QComboBox>(Panel3, "cbcAccVocation", QString(), {12, 164, 240, 24});
    // The activated signal comes from the user's choice and not from setCurrentIndex, so loading
    // the stored value or putting it back raises no question.
    connect(cbcAccVocation, &QComboBox::activated, this, &T::AccVocationChange);
    // The combo's index is the index into kAccountingSystemList and also the stored
    // AccountVocation, so the list must be added in full and in order.
    for (const TAccountingSystem& system : kAccountingSystemList)
        cbcAccVocation->addItem(QString::fromUtf8(system.Name));

    Panel4 = b.Add<QGroupBox>(this, "Panel4", QStringLiteral("系统设置"), {8, 8, 544, 340});
    rgVoucherClass = b.Add<QGroupBox>(Panel4, "rgVoucherClass", QStringLiteral("凭证类型"), {12, 24, 250, 200});
    VoucherClassButtons = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* button = b.Add<QRadioButton>(rgVoucherClass, (QByteArray("rbVoucherClass") + QByteArray::number(i + 1)).constData(),
                                           QStringLiteral("%1类").arg(i + 1), {12, 24 + i * 28, 80, 22});
        // Button ids run from 0 to 2, while the stored group number runs from 1 to 3; loading
        // subtracts one and saving adds it.
        VoucherClassButtons->addButton(button, i);
    }
    lbxVoucherType = b.Add<QListWidget>(rgVoucherClass, "lbxVoucherType", QString(), {100, 24, 138, 164});
    // Checking a button in code does not raise idClicked, which is why LoadInitSetupValues calls
    // VoucherTypeNames itself.
    connect(VoucherClassButtons, &QButtonGroup::idClicked, this, &T::VoucherTypeNames);
    CheckBox3 = b.Add<QCheckBox>(Panel4, "CheckBox3", QStringLiteral("系统使用表结法"), {280, 30, 240, 22});
    cbxSYS_GD_IN = b.Add<QCheckBox>(Panel4, "cbxSYS_GD_IN", QStringLiteral("固定资产和总帐紧密结合"), {280, 60, 240, 22});
    cbxSYS_GZ_IN = b.Add<QCheckBox>(Panel4, "cbxSYS_GZ_IN", QStringLiteral("工资系统和总帐紧密结合"), {280, 90, 240, 22});
    cbxSYS_CN_IN = b.Add<QCheckBox>(Panel4, "cbxSYS_CN_IN", QStringLiteral("出纳系统和总帐紧密结合"), {280, 120, 240, 22});

    // The values carried without being shown.
    PanelHidden = b.Add<QGroupBox>(this, "PanelHidden", QString(), {8, 8, 544, 340});
    cbxJXCAndCW = b.Add<QCheckBox>(PanelHidden, "cbxJXCAndCW", QStringLiteral("进销存和财务结合"), {12, 20, 200, 22});
    cbxFixAndCW = b.Add<QCheckBox>(PanelHidden, "cbxFixAndCW", QStringLiteral("固定资产与账务关联"), {12, 50, 200, 22});
    edtCurrencyCode = b.Add<TExEdit>(PanelHidden, "edtCurrencyCode", QString(), {12, 80, 160, 22});
    edtCurrencyName = b.Add<TExEdit>(PanelHidden, "edtCurrencyName", QString(), {12, 110, 160, 22});
    cbxEnterpriseType = b.Add<QComboBox>(PanelHidden, "cbxEnterpriseType", QString(), {12, 140, 160, 22});
    cbxEnterpriseType->addItems({QStringLiteral("商业"), QStringLiteral("工业")});
    cbxEnterCharacter = b.Add<QComboBox>(PanelHidden, "cbxEnterCharacter", QString(), {12, 170, 160, 22});
    for (const char* character : kEnterCharacters)
        cbxEnterCharacter->addItem(QString::fromUtf8(character));
    edtAdminID = b.Add<TExEdit>(PanelHidden, "edtAdminID", QString(), {12, 200, 160, 22});
    edtAdminName = b.Add<TExEdit>(PanelHidden, "edtAdminName", QString(), {12, 230, 160, 22});
    // No page shows this panel again. Its controls carry the stored values from
    // LoadInitSetupValues to SaveInitSetup, so removing one would mean removing it from both.
    PanelHidden->hide();

    bbUp = b.Add<QPushButton>(this, "bbUp", QStringLiteral("上一步(&<)"), {280, 362, 86, 28}, &T::bbUpClick);
    bbDown = b.Add<QPushButton>(this, "bbDown", QStringLiteral("下一步(&>)"), {372, 362, 86, 28}, &T::bbDownClick);
    bbClose = b.Add<QPushButton>(this, "bbClose", QStringLiteral("取  消(&C)"), {464, 362, 86, 28}, &QDialog::reject);

    gdSetupA->SetColCount(kLevelColumn + kLevels);
    gdSetupA->SetRowCount(2);
    gdSetupA->SetFixedCols(1);
    const char* captions[kLevelColumn] = {"项目", "最大;级数", "最大;长度", "单级;最大;长度"};
    const char* levelNames[kLevels] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    for (int c = 0; c < kLevelColumn + kLevels; ++c) {
        TGridCol* column = gdSetupA->GridCols()->Items(c);
        column->ColIndex = c;
        column->SetCaption(c < kLevelColumn ? QString::fromUtf8(captions[c])
                                            : "级数|" + QString::fromUtf8(levelNames[c - kLevelColumn]));
        column->GetUniteHeader = c >= kLevelColumn;
    }
    gdSetupA->SetHeaderHeight(44);
    const int widths[kLevelColumn] = {92, 40, 40, 48};
    for (int c = 0; c < kLevelColumn + kLevels; ++c)
        gdSetupA->SetColWidths(c, c < kLevelColumn ? widths[c] : 32);
    // Only the level columns take typing, and only once the cell is reached (below).
    gdSetupA->SetOptions(gdSetupA->Options() & ~TGridOptions(goEditing));
    gdSetupA->OnSelectCell = [this](QObject*, int col, int, bool& canSelect) {
        // The check looks at the grid's current cell, the one being left, whereas col is the cell
        // about to be entered. A bad length therefore holds the selection where it is, and editing
        // is switched on only for a move into a level column.
        canSelect = CheckCodeLengthCell();
        const TGridOptions fixed = gdSetupA->Options() & ~TGridOptions(goEditing);
        gdSetupA->SetOptions(canSelect && col >= kLevelColumn ? fixed | goEditing : fixed);
    };
    // Moving to another control raises no cell selection, so the last edited cell is checked in
    // eventFilter when the grid loses the focus.
    gdSetupA->installEventFilter(this);

    DataSetBasic = new TClientDataSet(this);
    DataSetBasic->setObjectName(QStringLiteral("DataSetBasic"));
    DataSetBasic->SetProviderName(QStringLiteral("QueryProvider2"));
    DataSetBasic->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

// Sets the starting state in a fixed order: Iniover is read before ShowInitSetupPage, which tests
// it, and the stored values come last. They replace the level lengths and check marks set here,
// while the limits 9, 50 and 5 in columns 1 to 3 stay, and CheckCodeLengthCell reads the 50 from
// its cell.
void TfrmInitSetup::InitInitSetup()
{
    Result = false;
    Page = 1;
    Iniover = GetSysValue(QStringLiteral("Iniover"));
    gdSetupA->SetCells(0, 1, QStringLiteral("科目编码级次"));
    gdSetupA->SetCells(1, 1, QStringLiteral("9"));
    gdSetupA->SetCells(2, 1, QStringLiteral("50"));
    gdSetupA->SetCells(3, 1, QStringLiteral("5"));
    for (int level = 0; level < kLevels; ++level)
        gdSetupA->SetCells(kLevelColumn + level, 1, level == 0 ? QStringLiteral("4") : QStringLiteral("2"));
    cbcAccVocation->setCurrentIndex(0);
    cbxJXCAndCW->setChecked(true);
    cbxFixAndCW->setChecked(true);
    // Written at once, not when the wizard is finished; cancelling does not take it back.
    SetSysValue(QStringLiteral("JXCAndCW"), QStringLiteral("1"), QStringLiteral("进销存和财务结合"));
    // With the books open the wizard is mainly for looking: Finish stays disabled on the last
    // page, so SaveInitSetup is out of reach and the company details, through btnSaveIn, are what
    // can still be stored.
    const bool opened = Iniover == QLatin1String("1");
    btnSaveIn->setVisible(opened);
    if (opened)
        for (QWidget* control : std::initializer_list<QWidget*>{CheckBox3, rgVoucherClass, PanelHidden})
            control->setEnabled(false);
    ShowInitSetupPage(1);
    LoadInitSetupValues();
}

void TfrmInitSetup::LoadInitSetupValues()
{
    for (int i = 0; i < kCompanyValues; ++i)
        CompanyEdits[i]->setText(GetSysValue(QString::fromLatin1(kCompany[i].Name)));
    const std::pair<QCheckBox*, const char*> flags[] = {{cbxJXCAndCW, "JXCAndCW"}, {cbxFixAndCW, "FixAndCW"},
                                                        {cbxSYS_GD_IN, "SYS_GD_IN"}, {cbxSYS_GZ_IN, "SYS_GZ_IN"},
                                                        {cbxSYS_CN_IN, "SYS_CN_IN"}};
    for (const auto& [box, name] : flags)
        box->setChecked(GetSysValue(QString::fromLatin1(name)) == QLatin1String("1"));
    CheckBox3->setChecked(IsConfigOn(kTableClosingSwitch));
    for (int level = 0; level < kLevels; ++level)
        gdSetupA->SetCells(kLevelColumn + level, 1, GetSysValue(QStringLiteral("ATypeIDLength%1").arg(level + 1)));
    edtCurrencyCode->setText(GetSysValue(QStringLiteral("CurrencyCode")));
    edtCurrencyName->setText(GetSysValue(QStringLiteral("CurrencyName")));
    cbxEnterpriseType->setCurrentIndex(StrToIntSafe(GetSysValue(QStringLiteral("EnterpriseType"))));
    cbxEnterCharacter->setCurrentIndex(StrToIntSafe(GetSysValue(QStringLiteral("EnterCharacter"))));
    edtAdminID->setText(GetSysValue(QStringLiteral("AdminID")));
    edtAdminName->setText(GetSysValue(QStringLiteral("AdminName")));
    // A stored 2 checks the button with id 1. A number that no button carries leaves none checked,
    // and VoucherTypeNames then just empties the list.
    const int group = StrToIntSafe(GetSysValue(QStringLiteral("vtGroupNo"))) - 1;
    if (QAbstractButton* button = VoucherClassButtons->button(group))
        button->setChecked(true);
    VoucherTypeNames();
    // Kept for the whole run as the measure of change: AccVocationChange asks before leaving it,
    // and SaveInitSetup loads a chart only if the final choice differs.
    VocationAtOpening = StrToIntSafe(GetSysValue(QStringLiteral("AccountVocation")));
    cbcAccVocation->setCurrentIndex(VocationAtOpening);
}

void TfrmInitSetup::VoucherTypeNames()
{
    lbxVoucherType->clear();
    // With no button checked checkedId is -1, so the group becomes 0 and the list stays empty.
    const int group = VoucherClassButtons->checkedId() + 1;
    if (group < 1)
        return;
    const QString sql = "Select vtName From AAAAAHS where [GroupNo]= " + QString::number(group) + " Order by [vtid]";
    // DataSetBasic has no query of its own here. The text goes to the server first and the data
    // set is opened afterwards, so a failed call must return before Open.
    if (ShellServer::OpenSQLText(*DataModule1->GetServer(), sql) < 0)
        return;
    DataSetBasic->Open();
    QStringList names;
    for (DataSetBasic->First(); !DataSetBasic->Eof(); DataSetBasic->Next())
        names << DataSetBasic->FieldByName(QStringLiteral("vtName"))->AsString();
    DataSetBasic->Close();
    // Joining and splitting again drops empty names, since SkipEmptyParts leaves them out.
    lbxVoucherType->addItems(names.join(QLatin1Char('\r')).split(QLatin1Char('\r'), Qt::SkipEmptyParts));
    if (lbxVoucherType->count() > 0)
        lbxVoucherType->setCurrentRow(0);
}

void TfrmInitSetup::AccVocationChange(int position)
{
    // Choosing the opening system again asks nothing. Any other choice has to be confirmed,
    // because finishing with it replaces the accounts; a refusal puts the opening one back and
    // leaves the lengths alone.
    if (position != VocationAtOpening
        && ShowSystemMessageBox(QStringLiteral("修改该值将会刷新科目信息，确认要修改吗?"), QStringLiteral("系统提示"),
                                MB_YESNO, MB_ICONQUESTION)
               != IDYES) {
        cbcAccVocation->setCurrentIndex(VocationAtOpening);
        return;
    }
    // The first level's length is given by the chosen system, so it is written into the first
    // level column; the range test guards the array.
    if (position >= 0 && position < kAccountingSystemCount)
        gdSetupA->SetCells(kLevelColumn, 1, QString::number(kAccountingSystemList[position].LevelOneLength));
}

// Checks the grid's current cell and tells the user what is wrong; false means that the cell must
// not be left as it is. Cells outside the level columns and the header pass untested.
bool TfrmInitSetup::CheckCodeLengthCell()
{
    const int col = gdSetupA->Col(), row = gdSetupA->Row();
    if (col < kLevelColumn || row < 1)
        return true;
    const int value = StrToIntSafe(gdSetupA->Cells(col, row).trimmed());
    const QString text = QString::number(value);
    // The parsed number is written back, so that " 03" becomes 3 and the tests below judge the
    // same text the user sees and SaveInitSetup stores.
    gdSetupA->SetCells(col, row, text);
    // The range applies to the first level alone: a length of 0 or 1 is refused here but accepted
    // in the later columns.
    if (col == kLevelColumn && !(text[0] >= QLatin1Char('2') && text[0] <= QLatin1Char('6'))) {
        Tell(QStringLiteral("第一级科目长度只能是[2,3,4,5,6]！"));
        return false;
    }
    if (value > 5) {
        Tell(QStringLiteral("科目长度不能超过5！"));
        return false;
    }
    int sum = 0;
    for (int c = kLevelColumn; c < kLevelColumn + 4; ++c)
        sum += StrToIntSafe(gdSetupA->Cells(c, row).trimmed());
    if (sum > StrToIntSafe(gdSetupA->Cells(kMaxLengthColumn, row))) {
        Tell(QStringLiteral("科目长度之和不能超过最大长度！"));
        return false;
    }
    return true;
}

bool TfrmInitSetup::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the grid empties a cell that is not a valid length; a message window taking the
    // focus is no leaving.
    if (watched == gdSetupA && event->type() == QEvent::FocusOut) {
        // The cast is valid because the event type has just been tested. The reasons are tested
        // before CheckCodeLengthCell, which may open a message and so take the focus itself.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !CheckCodeLengthCell())
            gdSetupA->SetCells(gdSetupA->Col(), gdSetupA->Row(), QString());
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TfrmInitSetup::keyPressEvent(QKeyEvent* event)
{
    // Left to QDialog, Enter would press the default button and could turn the page in the middle
    // of typing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

void TfrmInitSetup::ShowInitSetupPage(int page)
{
    // Clamping lets the callers pass Page - 1 or Page + 1 without testing the ends.
    Page = std::clamp(page, 1, 3);
    for (QWidget* panel : {Panel1, Panel3, Panel4})
        panel->hide();
    // The buttons are first put in the state of the middle page, then page 1 and page 3 change
    // what differs; otherwise the Finish caption would remain after going back.
    bbUp->setEnabled(true);
    bbDown->setEnabled(true);
    bbDown->setText(QStringLiteral("下一步(&>)"));
    if (Page == 1) {
        Panel1->show();
        bbUp->setEnabled(false);
    } else if (Page == 2) {
        Panel3->show();
    } else {
        Panel4->show();
        bbDown->setText(QStringLiteral("完成(&F)"));
        // Once Iniover is "1" the last page can be read but not finished.
        bbDown->setEnabled(Iniover != QLatin1String("1"));
    }
}

void TfrmInitSetup::bbUpClick() { ShowInitSetupPage(Page - 1); }

void TfrmInitSetup::bbDownClick()
{
    if (Page < 3) {
        ShowInitSetupPage(Page + 1);
        return;
    }
    // The account ids are loaded after saving, because the save may just have replaced the chart
    // they belong to. Result is set before accept ends the dialog, and ShowInitSetup returns it.
    SaveInitSetup();
    LoadSystemAccountIDs();
    Result = true;
    accept();
}

void TfrmInitSetup::SaveCompanyValues(bool withDescriptions)
{
    for (int i = 0; i < kCompanyValues; ++i) {
        const QString name = QString::fromLatin1(kCompany[i].Name);
        SetSysValue(name, CompanyEdits[i]->text(), withDescriptions ? QString::fromUtf8(kCompany[i].Description) : QString());
        // The first entry is the full name, so the title follows it whether the wizard or the
        // company button saves.
        if (i == 0)
            RenameMainWindow(CompanyEdits[i]->text());
    }
}

// Writes what the pages hold, the hidden panel included. The chart comes last, since
// LoadIndustryChart may have to put back the AccountVocation stored just before it.
void TfrmInitSetup::SaveInitSetup()
{
    OpenPeriodSetup();
    SetSysValue(QStringLiteral("InitSetup"), QStringLiteral("T"), QStringLiteral("是否已经初始过"));
    SaveCompanyValues(true);
    const std::tuple<QCheckBox*, const char*, const char*> flags[] = {
        {cbxJXCAndCW, "JXCAndCW", "进销存与账务是否分开"},      {cbxFixAndCW, "FixAndCW", "固定资产是否与账务关联"},
        {cbxSYS_GD_IN, "SYS_GD_IN", "固定资产和总帐紧密结合"}, {cbxSYS_GZ_IN, "SYS_GZ_IN", "工资系统和总帐紧密结合"},
        {cbxSYS_CN_IN, "SYS_CN_IN", "出纳系统和总帐紧密结合"}};
    for (const auto& [box, name, description] : flags)
        SetSysValue(QString::fromLatin1(name), Flag(box), box->isChecked() ? QString::fromUtf8(description) : QString());
    // This switch is a row of AAAAAHK and not a system value, hence the direct update.
    // LoadSystemConfig comes after it so that what it loads is the new state.
    ShellServer::OpenSQLText(*DataModule1->GetServer(), CheckBox3->isChecked()
                                                           ? QStringLiteral("Update AAAAAHK Set Stats=1 Where ConID=73")
                                                           : QStringLiteral("Update AAAAAHK Set Stats=0 Where ConID=73"));
    LoadSystemConfig();
    // Levels count from 0 here and from 1 in the stored names: column 4 goes to ATypeIDLength1,
    // column 12 to ATypeIDLength9.
    for (int level = 0; level < kLevels; ++level)
        SetSysValue(QStringLiteral("ATypeIDLength%1").arg(level + 1), gdSetupA->Cells(kLevelColumn + level, 1).trimmed(),
                    QString());
    // Paired by index with the descriptions below, so an entry added to one list needs its partner
    // at the same place in the other. With no voucher class chosen vtGroupNo is saved as 0, which
    // loads back as no choice.
    const std::pair<const char*, QString> values[] = {
        {"CurrencyCode", edtCurrencyCode->text()},
        {"CurrencyName", edtCurrencyName->text()},
        {"EnterpriseType", QString::number(cbxEnterpriseType->currentIndex())},
        {"EnterCharacter", QString::number(cbxEnterCharacter->currentIndex())},
        {"AdminID", edtAdminID->text()},
        {"AdminName", edtAdminName->text()},
        {"vtGroupNo", QString::number(VoucherClassButtons->checkedId() + 1)},
        {"AccountVocation", QString::number(cbcAccVocation->currentIndex())},
    };
    const char* descriptions[] = {"本币代码", "本币名称", "企业类型", "企业性质", "账套主管ID", "账套主管", "凭证类型", "科目类型"};
    for (int i = 0; i < int(std::size(values)); ++i)
        SetSysValue(QString::fromLatin1(values[i].first), values[i].second, QString::fromUtf8(descriptions[i]));
    if (cbcAccVocation->currentIndex() != VocationAtOpening)
        LoadIndustryChart();
}

// Replaces the chart of accounts in two steps: a procedure run with the index of the chosen
// system, then the server script of that system. The script is run only if the first step
// succeeded.
void TfrmInitSetup::LoadIndustryChart()
{
    AppServer& server = *DataModule1->GetServer();
    if (ShellServer::OpenSQLText(server, "Exec AAAABLA " + QString::number(cbcAccVocation->currentIndex())) < 0) {
        // The chart stays the one read at opening, and so must the system the set names.
        SetSysValue(QStringLiteral("AccountVocation"), QString::number(VocationAtOpening), QStringLiteral("科目类型"));
        ShowSystemMessageBox(QStringLiteral("导入科目失败"), QStringLiteral("系统提示"), MB_OK, MB_ICONWARNING);
        return;
    }
    // The system's displayed name is also the name of its script, so renaming an entry of
    // kAccountingSystemList calls for a script of the new name.
    const QString script = cbcAccVocation->currentText();
    QVariantList args = {QStringLiteral("CW"), QStringLiteral("Data\\行业科目"), script, QStringLiteral("SQL"), 0, QString()};
    CallMethod(server, OpeningCalls::RunServerScript, args);
    // The call hands its answers back in the argument list: the status in place of the 0 at index
    // 4, the message at index 5. For -201 and -104 that message is shown; -101 and -100 have texts
    // of their own here.
    const int status = args[4].toInt();
    if (status == -201 || status == -104)
        ShowSystemMessageBox(args[5].toString(), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    else if (status == -101)
        ShowSystemMessageBox(QStringLiteral("SQL Server 注册表错误！"), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    else if (status == -100)
        ShowSystemMessageBox("更新的SQL文件" + script + ".SQL不存在！", QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
}

void TfrmInitSetup::btnSaveInClick()
{
    // Saves the company details without their descriptions and leaves the other pages unsaved.
    SaveCompanyValues(false);
    Tell(QStringLiteral("单位信息保存成功！"));
}

bool ShowInitSetup()
{
    // The wizard lives on the stack, so Result has to be read before it goes. It is false from
    // InitInitSetup on and turns true only through Finish, so cancelling answers false.
    TfrmInitSetup wizard;
    wizard.InitInitSetup();
    ExecModal(wizard);
    return wizard.Result;
}
