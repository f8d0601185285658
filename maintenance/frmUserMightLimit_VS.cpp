/*
 * Edits a rights string as ticks on tabbed pages. RightsPages supplies the pages and their items,
 * and one index pair (page, item) addresses the table, CheckListBoxes and the ticks alike. Prepare
 * must run before the dialog is shown: it sets Rights and ticks the lists from it. Only saving
 * writes the ticks back into Rights, which EditUserRights hands to its caller once the dialog
 * ends.
 */
#include "maintenance/frmUserMightLimit_VS.h"

#include "controls/WindowBuilder.h"
#include "maintenance/CheckList.h"
#include "maintenance/core/RightsTable.h"
#include "platform/RightsString.h"
#include "platform/gui/Modal.h"

#include <QApplication>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Used for both the size and the drawing of a tab, so a caption always has as much room on the far
// sides as its offset takes on the near ones.
constexpr int kCaptionOffset = 6;

// Tabs drawn by the window: each caption starts 6 pixels right of and below its tab's top-left
// corner.
class TRightsTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // The offset counts twice, once for each side: a caption of 60 by 14 pixels gives a tab of 72
    // by 26.
    QSize tabSizeHint(int index) const override
    {
        const QSize text = fontMetrics().size(Qt::TextSingleLine, tabText(index));
        return {text.width() + 2 * kCaptionOffset, text.height() + 2 * kCaptionOffset};
    }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab tab;
            initStyleOption(&tab, i);
            // The style draws only the tab's shape; the caption is painted separately below, so
            // its place does not depend on the style's own alignment.
            tab.text.clear();
            painter.drawControl(QStyle::CE_TabBarTabShape, tab);
            const QRect place = tabRect(i);
            painter.drawText(QRect(place.topLeft() + QPoint(kCaptionOffset, kCaptionOffset), place.bottomRight()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tabText(i));
        }
    }
};

// The tab bar is replaced in the constructor because QTabWidget needs its own bar in place before
// the first page is added.
class TRightsPages : public QTabWidget {
public:
    explicit TRightsPages(QWidget* parent) : QTabWidget(parent) { setTabBar(new TRightsTabBar(this)); }
};

}  // namespace

TfrmUserMightLimit_VS::TfrmUserMightLimit_VS(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmUserMightLimit_VS", QString(), {620, 430});
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    PageControl1 = b.Add<TRightsPages>(this, "PageControl1", {}, {8, 8, 604, 370});
    // Lists and items are added in table order, and LoadPageRights and StorePageRights rely on it:
    // entry i of list p is item i of page p. Sorting or skipping an item here would attach ticks
    // to the wrong rights.
    const auto pages = RightsPages();
    for (int p = 0; p < int(pages.size()); ++p) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(p + 1));
        auto* list = new TCheckList(sheet, pages[p].Columns);
        list->setObjectName(QStringLiteral("CheckListBox%1").arg(p + 1));
        list->setGeometry(4, 4, 590, 332);
        for (const TRightItem& item : pages[p].Items)
            list->AddItem(QString::fromUtf8(item.Caption));
        PageControl1->addTab(sheet, QString::fromUtf8(pages[p].Caption));
        TabSheets << sheet;
        CheckListBoxes << list;
    }
    BitBtn3 = b.Add<QPushButton>(this, "BitBtn3", QStringLiteral("保存(&S)"), {188, 390, 96, 28},
                                 &TfrmUserMightLimit_VS::BitBtn3Click);
    BitBtn3->setDefault(true);
    BitBtn1 = b.Add<QPushButton>(this, "BitBtn1", QStringLiteral("全部选择"), {292, 390, 96, 28});
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SetPageChecks(true); });
    BitBtn2 = b.Add<QPushButton>(this, "BitBtn2", QStringLiteral("全部取消"), {396, 390, 96, 28});
    connect(BitBtn2, &QPushButton::clicked, this, [this] { SetPageChecks(false); });
    BitBtn4 = b.Add<QPushButton>(this, "BitBtn4", QStringLiteral("退出(&X)"), {500, 390, 96, 28},
                                 &TfrmUserMightLimit_VS::BitBtn4Click);
    FormCreate();
}

// Rights is lengthened before any page is loaded, since LoadPageRights reads from it. In mode "V"
// the lists and the three changing buttons are disabled, which leaves only ways out that do not
// store ticks.
void TfrmUserMightLimit_VS::Prepare(const QString& name, const QString& rights, QChar mode)
{
    setWindowTitle(QStringLiteral("用户【") + name + QStringLiteral("】") + QStringLiteral("权限设置"));
    Rights = RightsString::Lengthened(rights);
    PageControl1->setCurrentIndex(0);
    const bool viewOnly = mode == u'V';
    for (QWidget* control : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2),
                             static_cast<QWidget*>(BitBtn3)})
        control->setEnabled(!viewOnly);
    for (TCheckList* list : CheckListBoxes)
        list->setEnabled(!viewOnly);
    for (int p = 0; p < CheckListBoxes.size(); ++p)
        LoadPageRights(p);
}

void TfrmUserMightLimit_VS::LoadPageRights(int page)
{
    const auto items = RightsPages()[page].Items;
    // The item's Number, not its position on the page, selects the place in the rights string, so
    // items can be arranged on pages freely.
    for (int i = 0; i < int(items.size()); ++i)
        CheckListBoxes[page]->SetTicked(i, RightsString::Grants(Rights, items[i].Number));
}

void TfrmUserMightLimit_VS::StorePageRights()
{
    StoreRights(Rights, [this](int page, int item) { return CheckListBoxes[page]->Ticked(item); });
}

// Works on the page in front only. Disabled items keep their tick, so neither button can alter a
// right the user could not change by hand.
void TfrmUserMightLimit_VS::SetPageChecks(bool ticked)
{
    TCheckList* list = CheckListBoxes[PageControl1->currentIndex()];
    for (int i = 0; i < list->count(); ++i)
        if (list->ItemEnabled(i))
            list->SetTicked(i, ticked);
}

void TfrmUserMightLimit_VS::BitBtn3Click()
{
    StorePageRights();
    accept();
}

// Ends with accept() just as saving does, so the dialog's result code cannot tell the two apart;
// callers must compare the returned string with "EXIT". Closing by the title bar stores nothing
// and leaves the lengthened input in Rights.
void TfrmUserMightLimit_VS::BitBtn4Click()
{
    Rights = QStringLiteral("EXIT");
    accept();
}

void EditUserRights(const QString& name, const QString& rights, QChar mode, QString& result)
{
    TfrmUserMightLimit_VS dialog(QApplication::activeWindow());
    dialog.Prepare(name, rights, mode);
    ExecModal(dialog);
    result = dialog.Rights;
}
