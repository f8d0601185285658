/*
 * Runs the dialog that asks for the periods, one item, one account and the posting choice of an
 * auxiliary book. The second and third letters of BookCode decide which rows appear: XK hides the
 * account, KX hides the item, and other codes show both. ShowCondition lays the dialog out for the
 * code, the two pickers fill the ids with their texts, and Butt_YesClick checks the visible rows
 * before finishing. The saved conditions on the left work through SavedSlots and ApplySlots, which
 * have to agree on the order of the values.
 */
#include "books/AccountCondition01.h"

#include "books/AuxiliaryBookCalls.h"
#include "books/BookConditionParts.h"
#include "books/BookColumns.h"
#include "books/MyBooksBox.h"
#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SetupWidgets.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The window titles by book code. A code that is not listed keeps the title set in the
// constructor.
const std::pair<const char*, const char*> kCaptions[] = {
    {"DXK", "部门科目总账选择框"}, {"DKX", "科目部门总账选择框"}, {"DSL", "部门三栏总账选择框"},
    {"EXK", "职员科目总账选择框"}, {"EKX", "科目职员总账选择框"}, {"ESL", "职员三栏总账选择框"},
    {"CXK", "客户科目总账选择框"}, {"CKX", "科目客户总账选择框"}, {"CSL", "客户三栏总账选择框"},
    {"SXK", "供应商科目总账选择框"}, {"SKX", "科目供应商总账选择框"}, {"SSL", "供应商三栏总账选择框"},
    {"MXK", "项目科目总账选择框"}, {"MKX", "科目项目总账选择框"}, {"MSL", "项目三栏总账选择框"},
};

}  // namespace

TFrm_AccountCondition01::TFrm_AccountCondition01(QWidget* owner) : TAuxConditionForm(owner)
{
    TWindowBuilder<TFrm_AccountCondition01> b(this);
    b.Window("Frm_AccountCondition01", QStringLiteral("查询条件选择"), {560, 236});
    MyBooks = b.Add<TMyBooksBox>(this, "GroupBox_MyAccount", QString(), {8, 8, 184, 218});
    auto* group = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("请选择查询条件"), {200, 8, 352, 180});
    b.Add<QLabel>(group, "Label_SPeriod", QStringLiteral("开始会计期间："), {12, 24, 96, 18});
    ComBox_SPeriod = b.Add<QComboBox>(group, "ComBox_SPeriod", QString(), {110, 22, 60, 22});
    b.Add<QLabel>(group, "Label_EPeriod", QStringLiteral("结束会计期间："), {180, 24, 96, 18});
    ComBox_EPeriod = b.Add<QComboBox>(group, "ComBox_EPeriod", QString(), {276, 22, 60, 22});
    FillPeriodBox(ComBox_SPeriod);
    FillPeriodBox(ComBox_EPeriod);
    Label_Atype = b.Add<QLabel>(group, "Label_Atype", QStringLiteral("会计科目："), {12, 56, 96, 18});
    Edit_Atype = MakePicker(b.Add<TExEdit>(group, "Edit_Atype", QString(), {110, 54, 226, 22}),
                            [this] { Edit_AtypeButtonClick(); });
    Label_Xtype = b.Add<QLabel>(group, "Label_Xtype", QString(), {12, 88, 96, 18});
    Edit_Xtype = MakePicker(b.Add<TExEdit>(group, "Edit_Xtype", QString(), {110, 86, 226, 22}),
                            [this] { Edit_XtypeButtonClick(); });
    auto* posting = b.Add<QGroupBox>(group, "Accounte_Group", QStringLiteral("包括未记账凭证"), {12, 120, 324, 44});
    Accounte_Excluded = b.Add<QRadioButton>(posting, "Accounte_Excluded", QStringLiteral("不包括"), {16, 18, 80, 18});
    Accounte_Included = b.Add<QRadioButton>(posting, "Accounte_Included", QStringLiteral("包括"), {140, 18, 80, 18});
    Accounte_Excluded->setChecked(true);
    Butt_Yes = b.Add<QPushButton>(this, "Butt_Yes", QStringLiteral("确定(&Y)"), {392, 200, 75, 26},
                                  &TFrm_AccountCondition01::Butt_YesClick);
    Butt_No = b.Add<QPushButton>(this, "Butt_No", QStringLiteral("取消(&X)"), {476, 200, 75, 26},
                                 &TFrm_AccountCondition01::CancelClick);
    FormCreate();
}

TFrm_AccountCondition01::~TFrm_AccountCondition01() = default;

// DXK has no account row, while DKX and DSL do, since just the two letters after the first are
// compared.
bool TFrm_AccountCondition01::AccountRowShown() const
{
    return BookCode.mid(1, 2) != QLatin1String("XK");
}

bool TFrm_AccountCondition01::ItemRowShown() const
{
    return BookCode.mid(1, 2) != QLatin1String("KX");
}

// Slots 1 to 3 are numbers: the periods and whether unposted vouchers count; 4 to 8 the item
// and the account with the texts shown, and the account's project class.
QVariantList TFrm_AccountCondition01::SavedSlots() const
{
    // The three values from Periods come first, so Xtypeid is the fourth. ApplySlots reads by
    // these positions, and a change of order here would misread conditions already stored.
    return Periods().Slots() + QVariantList{Xtypeid, Edit_Xtype->text(), Atypeid, Edit_Atype->text(), MtypeidDL};
}

void TFrm_AccountCondition01::ApplySlots(const QStringList& conditions)
{
    Periods().Apply(conditions);
    // Indexes count from 0, so slot 4 is value 3. A list that is too short gives empty texts here,
    // which clears the fields and does not fail.
    Xtypeid = conditions.value(3);
    Edit_Xtype->setText(conditions.value(4));
    Atypeid = conditions.value(5);
    Edit_Atype->setText(conditions.value(6));
    MtypeidDL = conditions.value(7);
}

bool TFrm_AccountCondition01::CheckBeforeStore()
{
    if (AccountRowShown() && !AccountGiven())
        return false;
    // Both the text and the id have to be filled, because a text alone does not identify an item.
    // A hidden row is not checked.
    if (ItemRowShown() && (IsBlankStr(Edit_Xtype->text()) || IsBlankStr(Xtypeid))) {
        Edit_Xtype->setFocus();
        return Notify(QStringLiteral("提示"), AuxItemWord(ItemLetter()) + QStringLiteral("选项不能为空！"));
    }
    return true;
}

bool TFrm_AccountCondition01::ShowCondition()
{
    Label_Atype->setVisible(AccountRowShown());
    Edit_Atype->setVisible(AccountRowShown());
    Label_Xtype->setVisible(ItemRowShown());
    Edit_Xtype->setVisible(ItemRowShown());
    Label_Xtype->setText(AuxItemLabel(ItemLetter()));
    for (const auto& [code, caption] : kCaptions)
        if (BookCode == QLatin1String(code))
            setWindowTitle(QString::fromUtf8(caption));

    // The account list has to load before the saved conditions are set up. If it fails, the dialog
    // reports false and goes no further.
    if (!LoadAccounts())
        return false;
    // The saved-conditions box gets three callbacks: one to read the current values, one to put
    // stored values back, and one to test them before they are stored.
    SetupMyBooks(
        u'A', [this] { return SavedSlots(); }, [this](const QStringList& conditions) { ApplySlots(conditions); },
        [this] { return CheckBeforeStore(); });
    return true;
}

void TFrm_AccountCondition01::Edit_AtypeButtonClick()
{
    // In MSL the project is picked within the project class of the account, so a newly picked
    // account makes the old project void and both its text and id are cleared.
    if (PickAccount() && BookCode == QLatin1String("MSL")) {
        Edit_Xtype->clear();
        Xtypeid.clear();
    }
}

void TFrm_AccountCondition01::Edit_XtypeButtonClick()
{
    const bool project = ItemLetter() == u'M';
    // Without a class there is nothing to limit the project list by, so in MSL the account has to
    // be picked first.
    if (project && BookCode == QLatin1String("MSL") && MtypeidDL.isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请先确定您要选择的科目条件！"));
        Edit_Atype->setFocus();
        return;
    }
    TAccBaseArray chosen;
    // The class limits the choice for projects and is left empty for other items. Cancelling or
    // choosing nothing leaves the previous item as it was, and of several chosen entries the first
    // is taken.
    if (!SelectBasicInfo(u'Q', ItemLetter(), u'1', Edit_Xtype->text(), project ? MtypeidDL : QString(), QString(), 8,
                         chosen, 0)
        || chosen.isEmpty())
        return;
    Edit_Xtype->setText(chosen.front().LongName);
    Xtypeid = chosen.front().SelfID;
}

void TFrm_AccountCondition01::Butt_YesClick()
{
    // A hidden row cannot be filled in, so its id is set to 00000 in place of a picked one, and
    // its check is skipped. For DXK the account becomes 00000 and just the item is tested. Finish
    // comes last, after both ids are settled.
    if (!AccountRowShown())
        Atypeid = QStringLiteral("00000");
    else if (!TakeAccount())
        return;
    if (ItemRowShown() && !AuxItemGiven(*Edit_Xtype, ItemLetter()))
        return;
    if (!ItemRowShown())
        Xtypeid = QStringLiteral("00000");
    Finish();
}

bool SelectAuxBookConditionOne(const QString& bookCode, int& startPeriod, int& endPeriod, int& includeUnposted,
                               QString& itemId, QString& accountId, QString& projectClass)
{
    TFrm_AccountCondition01 dialog(QApplication::activeWindow());
    // Run carries the periods, posting choice and account, but not the item, so the item id is set
    // on the dialog before it and read back after it.
    dialog.Xtypeid = itemId;
    const bool accepted = dialog.Run(bookCode, startPeriod, endPeriod, includeUnposted, accountId, projectClass);
    itemId = dialog.Xtypeid;
    return accepted;
}
