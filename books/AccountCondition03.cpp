/*
 * Adds an item picker to the inherited multi-column book query and runs it as a dialog for one
 * book code. SelectAuxBookConditionThree fills BookCode and OperatorID before Run, because Execute
 * takes the captions and the saved-conditions key from them. The chosen item lives in two places,
 * ItemID for the caller and the text of Edit_Xtype for the operator, and both the picker and a
 * restored condition set the two together.
 */
#include "books/AccountCondition03.h"

#include "books/AuxiliaryBookCalls.h"
#include "books/BookConditionParts.h"
#include "books/MyBooksBox.h"
#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>

namespace {

constexpr int kItemRowHeight = 30;

}  // namespace

TFrm_AccountCondition03::TFrm_AccountCondition03(QWidget* owner) : TFrmDLASonColQuery(owner, kItemRowHeight)
{
    TWindowBuilder<TFrm_AccountCondition03> b(this);
    b.Window("Frm_AccountCondition03", QString());
    Label_Xtype = b.Add<QLabel>(Main_Box, "Label_Xtype", QString(), {12, 170, 96, 18});
    Edit_Xtype = MakePicker(b.Add<TExEdit>(Main_Box, "Edit_Xtype", QString(), {108, 168, 234, 22}),
                            [this] { Edit_XtypeButtonClick(); });
}

TFrm_AccountCondition03::~TFrm_AccountCondition03() = default;

// The first character of the book code selects the item kind, so a code starting with C gives 'C'.
// An empty code gives a null QChar, because front() must not be called on an empty string.
QChar TFrm_AccountCondition03::ItemLetter() const
{
    return BookCode.isEmpty() ? QChar() : BookCode.front();
}

void TFrm_AccountCondition03::Execute()
{
    Label_Xtype->setText(AuxItemLabel(ItemLetter()));
    setWindowTitle(AuxItemWord(ItemLetter()) + QStringLiteral("三栏总账选择框"));
    // Condition01 to 03 the periods and flag, 04 and 05 the item, 06 the book's text.
    TMyBooksUse use;
    use.ModuleName = BookCode;
    // The order written here must match the indexes read in Apply, or conditions already stored
    // would restore into the wrong fields.
    use.Slots = [this] { return Periods.Slots() << ItemID << Edit_Xtype->text() << ChosenBookText(); };
    use.Apply = [this](const QStringList& conditions) {
        Periods.Apply(conditions);
        // The list counts from 0, so index 3 is Condition04. value() gives an empty string where a
        // stored list is too short.
        ItemID = conditions.value(3);
        Edit_Xtype->setText(conditions.value(4));
        SelectBook(conditions.value(5));
    };
    use.ApplyDefaults = [this] { ApplyDefaults(); };
    use.CheckBeforeStore = [this] { return ItemChosen(); };
    GroupB_MySummary->Setup("Tree_MyAccount", OperatorID, std::move(use));
    TFrmDLASonColQuery::Execute();
}

void TFrm_AccountCondition03::Edit_XtypeButtonClick()
{
    TAccBaseArray chosen;
    // A cancelled or empty selection leaves both the text and ItemID as they were.
    if (!SelectBasicInfo(u'Q', ItemLetter(), u'0', Edit_Xtype->text(), QString(), QString(), 0, chosen, 0)
        || chosen.isEmpty())
        return;
    Edit_Xtype->setText(chosen.front().LongName);
    ItemID = chosen.front().SelfID;
}

// Confirming and storing a condition need an item: the item kind's message, with the focus on
// its box.
bool TFrm_AccountCondition03::ItemChosen()
{
    return AuxItemGiven(*Edit_Xtype, ItemLetter());
}

bool SelectAuxBookConditionThree(const QString& bookCode, int& startPeriod, int& endPeriod, int& includeUnposted,
                                 int& book, QString& bookAccountId, QString& bookDirection, QString& itemId)
{
    TFrm_AccountCondition03 dialog(QApplication::activeWindow());
    dialog.BookCode = bookCode;
    dialog.OperatorID = GetCurrentUserID();
    dialog.ItemID = itemId;
    const bool accepted = dialog.Run(startPeriod, endPeriod, includeUnposted, book, bookAccountId, bookDirection);
    itemId = dialog.ItemID;
    return accepted;
}
