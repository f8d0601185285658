/*
 * Lets the operator tick the items shown in book summaries and carries the choice as one options
 * text. ShowOptions spreads that text over the two check lists and OptionsOfBoxes gathers it back,
 * so between opening and confirming the boxes hold the current choice and Options may lag behind.
 * Prepare has to run before the dialog is shown, because it names the custom items, ticks the
 * boxes and loads the saved choices. SelectBookSummaryOptions returns whatever Options holds once
 * the dialog has closed.
 */
#include "books/AccountSummary.h"

#include "books/BookConditionParts.h"
#include "books/MyBooksBox.h"
#include "books/core/SummaryOptions.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/BookCalls.h"
#include "platform/calls/SetupCalls.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/SqlAccess.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The order is part of the options format: ShowOptions reads entry n as option n + 1, so "部门" is
// option 1 and "日期" option 8. Moving an entry would change the meaning of texts already saved.
const char* const kAuxiliaryItems[] = {"部门", "职员", "客户", "供应商", "项目", "结算方式", "票号", "日期"};

QListWidget* CheckList(QListWidget* list, const QStringList& captions)
{
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    for (const QString& caption : captions) {
        // Constructing the item with the list as parent appends it and gives the list ownership.
        auto* item = new QListWidgetItem(caption, list);
        // Without ItemIsSelectable a row can be ticked but not highlighted as a selection.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

QStringList AuxiliaryCaptions()
{
    QStringList captions;
    for (const char* caption : kAuxiliaryItems)
        captions << QString::fromUtf8(caption);
    return captions;
}

// These numbered captions are placeholders that fix how many custom boxes exist; Prepare replaces
// their texts with the defined names.
QStringList CustomCaptions()
{
    QStringList captions;
    for (int item = 1; item <= BookCalls::kSummaryCustomItems; ++item)
        captions << QStringLiteral("自定义项%1").arg(item);
    return captions;
}

// Returns the ticks in list order, so index 0 stands for option 1, the same order in which
// ShowOptions sets them.
QList<bool> Ticks(const QListWidget* list)
{
    QList<bool> ticks;
    for (int n = 0; n < list->count(); ++n)
        ticks << (list->item(n)->checkState() == Qt::Checked);
    return ticks;
}

void Tick(QListWidgetItem* item, bool on)
{
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

TFrm_AccountSummary::TFrm_AccountSummary(const QString& operatorId, const QString& options, QWidget* owner)
    : TfrmBaseEditForm(owner), Options(options), QDS_Tree(NewProcedureDataSet())
{
    TWindowBuilder<TFrm_AccountSummary> b(this);
    b.Window("Frm_AccountSummary", QStringLiteral("账簿摘要选项"), {520, 300});
    PageControl = b.Add<QTabWidget>(this, "PageControl1", QString(), {8, 8, 312, 246});
    CheckListB_Assistant = CheckList(b.Add<QListWidget>(PageControl, "CheckListB_Assistant"), AuxiliaryCaptions());
    CheckListB_ZiDingYi = CheckList(b.Add<QListWidget>(PageControl, "CheckListB_ZiDingYi"), CustomCaptions());
    PageControl->addTab(CheckListB_Assistant, QStringLiteral("辅助项"));
    PageControl->addTab(CheckListB_ZiDingYi, QStringLiteral("自定义项"));
    MySummaries = b.Add<TMyBooksBox>(this, "GroupBox_MySumm", QString(), {328, 8, 184, 246});
    Butt_AllSelect = b.Add<QPushButton>(this, "Butt_AllSelect", QStringLiteral("全选(&C)"), {8, 264, 75, 26},
                                        &TFrm_AccountSummary::Butt_AllSelectClick);
    Butt_Yes = b.Add<QPushButton>(this, "Butt_Yes", QStringLiteral("确定(&Y)"), {352, 264, 75, 26},
                                  &TFrm_AccountSummary::Butt_YesClick);
    Butt_No = b.Add<QPushButton>(this, "Butt_No", QStringLiteral("取消(&X)"), {436, 264, 75, 26},
                                 &TFrm_AccountSummary::Butt_NoClick);
    TMyBooksUse use;
    use.ModuleName = QStringLiteral("SUMMARY");
    use.Summary = true;
    // The whole choice takes a single slot, which is why Apply reads only value(0).
    use.Slots = [this] { return QVariantList{OptionsOfBoxes()}; };
    use.Apply = [this](const QStringList& conditions) {
        Options = conditions.value(0);
        ShowOptions(Options);
    };
    // Updates Options and the boxes together, as Apply does, so that a default choice is both
    // visible and returned.
    use.ApplyDefaults = [this] {
        Options = BookCalls::kAllSummaryOptions;
        ShowOptions(Options);
    };
    MySummaries->Setup("Tree_MySumm", operatorId, std::move(use));
    WithoutDefaultButton(this);
    FormCreate();
}

TFrm_AccountSummary::~TFrm_AccountSummary() = default;

bool TFrm_AccountSummary::Prepare()
{
    PrepareProcedure(*QDS_Tree, QString::fromLatin1(SetupCalls::ListCustomItems.Code));
    QDS_Tree->Execute();
    LoadProcedureRows(*QDS_Tree);
    // Stops before any box is ticked or a saved choice is loaded; the caller then skips the
    // dialog.
    if (QDS_Tree->IsEmpty())
        return Notify(QStringLiteral("提示"), QStringLiteral("系统在提取用户自定义项时，没有找到该信息！"));
    int item = 0;
    // Ends at the shorter of the rows and the boxes. Surplus rows are ignored, and a box without a
    // row keeps its numbered caption.
    for (QDS_Tree->First(); !QDS_Tree->Eof() && item < CheckListB_ZiDingYi->count(); QDS_Tree->Next())
        CheckListB_ZiDingYi->item(item++)->setText(QDS_Tree->FieldByName(QStringLiteral("ItemName"))->AsString());
    ShowOptions(Options);
    MySummaries->LoadMyBooks();
    return true;
}

void TFrm_AccountSummary::ShowOptions(const QString& options)
{
    // List rows count from 0 and options from 1, hence n + 1: the third box shows option 3. The
    // custom items below are numbered from 1 again with their own test.
    for (int n = 0; n < CheckListB_Assistant->count(); ++n)
        Tick(CheckListB_Assistant->item(n), BookCalls::IsSummaryOptionOn(options, n + 1));
    for (int n = 0; n < CheckListB_ZiDingYi->count(); ++n)
        Tick(CheckListB_ZiDingYi->item(n), BookCalls::IsSummaryCustomItemOn(options, n + 1));
}

QString TFrm_AccountSummary::OptionsOfBoxes() const
{
    return SummaryOptionsText(Ticks(CheckListB_Assistant), Ticks(CheckListB_ZiDingYi));
}

void TFrm_AccountSummary::Butt_AllSelectClick()
{
    // Ticks the boxes only; Options follows when the choice is confirmed.
    for (QListWidget* list : {CheckListB_Assistant, CheckListB_ZiDingYi})
        for (int n = 0; n < list->count(); ++n)
            Tick(list->item(n), true);
}

// The boxes as shown are the options, also when they are stored into the current saved choice.
void TFrm_AccountSummary::Butt_YesClick()
{
    // When the store step returns false the dialog stays open and Options is not taken from the
    // boxes.
    if (!MySummaries->StoreOnConfirm())
        return;
    Options = OptionsOfBoxes();
    accept();
}

void TFrm_AccountSummary::Butt_NoClick()
{
    // Cancelling selects the full set of options, and SelectBookSummaryOptions passes that to the
    // caller in place of the text it came with.
    Options = BookCalls::kAllSummaryOptions;
    reject();
}

// Enter anywhere moves on to the next control.
void TFrm_AccountSummary::keyPressEvent(QKeyEvent* event)
{
    // A key that MoveOnEnter did not use goes on to the base class.
    if (!MoveOnEnter(*this, *event))
        TfrmBaseEditForm::keyPressEvent(event);
}

void SelectBookSummaryOptions(const QString& operatorId, QString& options)
{
    TFrm_AccountSummary dialog(operatorId, options, QApplication::activeWindow());
    if (!dialog.Prepare())
        return;
    ExecModal(dialog);
    options = dialog.Options;
}
