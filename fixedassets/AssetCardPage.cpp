/*
 * Lays out the first tab of an asset card and keeps its figures consistent while the user moves
 * between boxes. CardBoxEvent turns focus changes into BoxEntered and BoxLeft: entry remembers a
 * number, and leaving decides whether the figures must be derived again. Derive, Recalc and
 * CheckMonths share one round trip, in which CardValues copies the boxes into Values, a routine
 * changes that record, and TakeCardValues writes it back. Choosing boxes instead store a key next
 * to the name they show.
 */
#include "fixedassets/AssetCardPage.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "fixedassets/FixSelectBasicInfo.h"
#include "fixedassets/core/Depreciation.h"
#include "setup/AccSelBasicInfo.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>

TAssetCardBoxes BuildAssetCardPage(QWidget* card)
{
    TWindowBuilder b(card);
    TAssetCardBoxes x{};
    // The caption sits 3 pixels below the row's top so that its 18 pixel label is roughly centred
    // on the 22 pixel box beside it.
    const auto label = [&](const char* name, const char* caption, int left, int top) {
        return b.Add<QLabel>(card, name, QString::fromUtf8(caption), {left, top + 3, 100, 18});
    };
    const auto box = [&](const char* name, int left, int top, int width = 180) {
        return b.Add<TExEdit>(card, name, QString(), {left, top, width, 22});
    };
    int y = 12;
    // Two columns of label and box: labels are 100 wide, so they end at 110 and 418, just before
    // the boxes at 112 and 420. A box of the default width ends at 292 or 600.
    const int l1 = 10, b1 = 112, l2 = 318, b2 = 420;
    label("Label1", "固定资产编号:", l1, y);
    x.mkUserCode = box("mkUserCode", b1, y);
    label("Label2", "固定资产名称:", l2, y);
    x.mkfullName = box("mkfullName", b2, y);
    y += 30;
    label("Label3", "固定资产类别:", l1, y);
    x.mkTypeName = box("mkTypeName", b1, y);
    label("Label4", "规格型号:", l2, y);
    x.mkStand = box("mkStand", b2, y);
    y += 30;
    label("Label5", "所属部门:", l1, y);
    x.mkDepartName = box("mkDepartName", b1, y);
    label("Label6", "增减方式:", l2, y);
    x.mkAddMinus = box("mkAddMinus", b2, y);
    y += 30;
    label("Label7", "使用状况:", l1, y);
    x.mkState = box("mkState", b1, y);
    label("Label8", "入账原值:", l2, y);
    x.mkOriTotal = box("mkOriTotal", b2, y);
    y += 30;
    label("Label9", "累计折旧:", l1, y);
    x.mkHisdep = box("mkHisdep", b1, y);
    x.CbxIsDec = b.Add<QCheckBox>(card, "CbxIsDec", QStringLiteral("不记提折旧:"), {l2, y, 180, 22});
    y += 30;
    label("Label11", "减值准备:", l1, y);
    x.REditLess = box("REditLess", b1, y);
    label("Label12", "净值:", l2, y);
    x.mkNetValue = box("mkNetValue", b2, y);
    y += 30;
    label("Label13", "存放位置:", l1, y);
    x.mkStockPlace = box("mkStockPlace", b1, y);
    label("Label14", "入账日期:", l2, y);
    x.dtpDate = b.Add<QDateEdit>(card, "dtpDate", QString(), {b2, y, 180, 22});
    y += 30;
    label("Label15", "预计净残值率:", l1, y);
    x.mkPvalrate = box("mkPvalrate", b1, y, 160);
    // The rate box is 160 wide instead of 180, so the percent sign at 276 to 290 stays within the
    // column's right edge at 292.
    b.Add<QLabel>(card, "Label15b", QStringLiteral("%"), {b1 + 164, y + 3, 14, 18});
    label("Label16", "预计净残值:", l2, y);
    x.mkPvalue = box("mkPvalue", b2, y);
    y += 30;
    label("Label17", "折旧方法:", l1, y);
    x.cbxDeptype = b.Add<QComboBox>(card, "cbxDeptype", QString(), {b1, y, 180, 22});
    x.lblPMonth = label("lblPMonth", "预计使用月份:", l2, y);
    x.mkPMonth = box("mkPMonth", b2, y);
    y += 30;
    x.lblAMonth = label("lblAMonth", "已计提月份:", l1, y);
    x.mkAMonth = box("mkAMonth", b1, y);
    x.lblJobUnit = label("lblJobUnit", "工作量单位:", l2, y);
    x.mkJobUnit = box("mkJobUnit", b2, y);
    y += 30;
    label("Label21", "月折旧率:", l1, y);
    x.mkMonthrate = box("mkMonthrate", b1, y, 160);
    b.Add<QLabel>(card, "Label21b", QStringLiteral("%"), {b1 + 164, y + 3, 14, 18});
    label("Label22", "月折旧额:", l2, y);
    x.mkMonthdep = box("mkMonthdep", b2, y);
    y += 30;
    label("Label23", "对应折旧科目:", l1, y);
    // A width of 488 from 112 ends at 600, level with the right edge of the second column.
    x.mkDepatype = box("mkDepatype", b1, y, 488);

    x.mkUserCode->setMaxLength(25);
    x.mkfullName->setMaxLength(50);
    x.mkStand->setMaxLength(30);
    x.mkStockPlace->setMaxLength(80);
    x.mkJobUnit->setMaxLength(20);
    x.dtpDate->setCalendarPopup(true);
    x.dtpDate->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    // The order of these names matters, because ShowMethodLabels recognises the workload method by
    // its index, 1.
    x.cbxDeptype->addItems(CardMethodNames());
    for (TExEdit* chooser : {x.mkTypeName, x.mkDepartName, x.mkAddMinus, x.mkState, x.mkDepatype}) {
        chooser->Button()->SetVisible(true);
        // The text can come from a choice only, because typing would change the name and leave the
        // stored key behind.
        chooser->setReadOnly(true);
    }
    return x;
}

void ShowMethodLabels(const TAssetCardBoxes& x)
{
    // The same two boxes hold months for the other methods and amounts of work for this one, so
    // the captions have to follow the selection.
    const bool workload = x.cbxDeptype->currentIndex() == 1;
    x.lblPMonth->setText(workload ? QStringLiteral("预计工作量:") : QStringLiteral("预计使用月份:"));
    x.lblAMonth->setText(workload ? QStringLiteral("已提工作量:") : QStringLiteral("已计提月份:"));
    x.lblJobUnit->setVisible(workload);
    x.mkJobUnit->setVisible(workload);
}

bool IsDepreciationExpenseAccount(const QString& accountId)
{
    // Each level takes five characters. An account matches when it is one of the fee accounts
    // itself or lies below it, since its first ten characters are then the same; left() returns a
    // shorter ID whole.
    const QString levels = accountId.left(10);
    return levels == GetProjectAccountID(QStringLiteral("ACCOUNT_BUSINESS_FEE_ID"))
           || levels == GetProjectAccountID(QStringLiteral("ACCOUNT_OVERHEAD_FEE_ID"))
           || levels == GetProjectAccountID(QStringLiteral("ACCOUNT_FINANCIAL_FEE_ID"))
           || accountId.left(5) == GetProjectAccountID(QStringLiteral("ACCOUNT_ROOT_COST_ID"));
}

// Returns the member itself, not a copy, so what a card routine changes is there for
// TakeCardValues to read. The Entered figures in the record are left alone.
TCardValues& TAssetCardPage::CardValues()
{
    Values.OriTotal = mkOriTotal->text();
    Values.Hisdep = mkHisdep->text();
    Values.LessFix = REditLess->text();
    Values.NetValue = mkNetValue->text();
    Values.Pvalrate = mkPvalrate->text();
    Values.Pvalue = mkPvalue->text();
    Values.PMonth = mkPMonth->text();
    Values.AMonth = mkAMonth->text();
    Values.Monthrate = mkMonthrate->text();
    Values.Monthdep = mkMonthdep->text();
    Values.MethodIndex = cbxDeptype->currentIndex();
    Values.MethodText = cbxDeptype->currentText();
    Values.ReadOnly = ReadOnly;
    return Values;
}

void TAssetCardPage::TakeCardValues()
{
    const std::pair<TExEdit*, const QString*> boxes[] = {
        {mkOriTotal, &Values.OriTotal}, {mkHisdep, &Values.Hisdep},       {REditLess, &Values.LessFix},
        {mkNetValue, &Values.NetValue}, {mkPvalrate, &Values.Pvalrate},   {mkPvalue, &Values.Pvalue},
        {mkPMonth, &Values.PMonth},     {mkAMonth, &Values.AMonth},       {mkMonthrate, &Values.Monthrate},
        {mkMonthdep, &Values.Monthdep},
    };
    // A box that already shows its figure is not set again. The method and read-only entries of
    // Values are inputs and are not written back.
    for (const auto& [box, text] : boxes)
        if (box->text() != *text)
            box->setText(*text);
}

void TAssetCardPage::Derive(QChar mode)
{
    DeriveCardValues(CardValues(), mode, Member);
    TakeCardValues();
}

void TAssetCardPage::Recalc()
{
    RecalcCardDepreciation(CardValues(), Member);
    TakeCardValues();
}

void TAssetCardPage::CheckMonths()
{
    CheckDepreciationMonths(CardValues());
    TakeCardValues();
}

void TAssetCardPage::MethodChanged()
{
    ShowMethodLabels(*this);
    // The months are checked before the recalculation so that it works from the checked figures.
    CheckMonths();
    Recalc();
}

// The numbers are kept, not the text, so BoxLeft does not take a different spelling of the same
// number for a change.
void TAssetCardPage::BoxEntered(QObject* box)
{
    if (box == mkOriTotal)
        Values.EnteredOriTotal = StrToFloatSafe(3, mkOriTotal->text());
    else if (box == mkPvalrate)
        Values.EnteredPvalrate = StrToFloatSafe(3, mkPvalrate->text());
    else if (box == mkPvalue)
        Values.EnteredPvalue = StrToFloatSafe(3, mkPvalue->text());
}

void TAssetCardPage::BoxLeft(QObject* box)
{
    if (box == mkOriTotal) {
        if (StrToFloatSafe(3, mkOriTotal->text()) != Values.EnteredOriTotal) {
            Derive(u'P');
            Recalc();
        }
    } else if (box == mkHisdep || box == REditLess) {
        // No entry figure is kept for these two boxes, so leaving one derives again even if
        // nothing was typed.
        Derive(u'P');
        Recalc();
    } else if (box == mkPvalrate) {
        if (StrToIntSafe(mkPvalrate->text()) > 100) {
            ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("预计净残值率不能大于100！"), QStringLiteral("myok"),
                            QString(), QString());
            // Clearing happens before the comparison and before Derive reads the box, so the
            // refused rate does not enter the figures.
            mkPvalrate->clear();
        }
        if (StrToFloatSafe(3, mkPvalrate->text()) != Values.EnteredPvalrate)
            Derive(u'P');
    } else if (box == mkNetValue) {
        Derive(u'I');
    } else if (box == mkPvalue) {
        if (StrToFloatSafe(3, mkPvalue->text()) != Values.EnteredPvalue)
            Derive(u'I');
    } else if (box == mkPMonth) {
        // As in MethodChanged, the check precedes the recalculation, which reads the months box.
        CheckMonths();
        Recalc();
    } else if (box == mkAMonth) {
        Recalc();
    }
}

bool TAssetCardPage::IsChooser(const QObject* box) const
{
    return box == mkTypeName || box == mkDepartName || box == mkAddMinus || box == mkState || box == mkDepatype;
}

void TAssetCardPage::ChooseListedItem(TExEdit* box)
{
    if (box == mkDepartName)
        return ChooseDepartment();
    // Whatever is neither the category nor the add mode box is handled as the use state. The
    // account box must therefore not be passed here: it would overwrite StateID.
    const QChar kind = box == mkTypeName ? u'C' : box == mkAddMinus ? u'A' : u'U';
    const TAccBaseRecord chosen = SelectFixBasicInfo(kind, 0);
    // An empty SelfID means nothing was chosen, and the old name and key both stay.
    if (chosen.SelfID.isEmpty())
        return;
    box->setText(chosen.LongName);
    (box == mkTypeName ? FixTypeID : box == mkAddMinus ? Addminus : StateID) = StrToIntSafe(chosen.SelfID);
}

void TAssetCardPage::ChooseDepartment()
{
    TAccBaseArray chosen;
    // Both a refused dialog and an empty selection leave the current department as it is.
    if (!SelectBasicInfo(u'Q', u'D', u'0', QString(), QString(), QString(), 1, chosen, 0) || chosen.isEmpty())
        return;
    mkDepartName->setText(chosen[0].LongName);
    // Both identifiers are stored with the name so the three describe the same department.
    DepartmentID = chosen[0].IndexID;
    DepartmentSelfID = chosen[0].SelfID;
}

bool TAssetCardPage::CardBoxEvent(QObject* watched, QEvent* e)
{
    // The cast gives null for a watched object that is not a TExEdit, and IsChooser then answers
    // false, so ChooseItem does not receive a null box.
    auto* box = qobject_cast<TExEdit*>(watched);
    const bool chooser = IsChooser(box);
    switch (e->type()) {
    case QEvent::FocusIn:
        BoxEntered(watched);
        break;
    case QEvent::FocusOut:
        BoxLeft(watched);
        break;
    case QEvent::MouseButtonDblClick:
        if (chooser)
            ChooseItem(box);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (chooser && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            ChooseItem(box);
            // Enter is used up so that it does not also act as an ordinary key in the box. The
            // other events handled here are passed on after their work.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}
