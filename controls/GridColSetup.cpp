/*
 * Saves a grid's column layout to an INI file and puts it back when the grid is set up again.
 * Loading builds a key from the caller, grid and window, picks the style last used, and checks the
 * stored lists against the grid before changing a column. The lists are then applied in a fixed
 * order, starting with the logical numbers that tell the other passes which column each item
 * belongs to. ColSetupKey and ColSetupStyle, set on loading, decide where a later save goes, so
 * without a load nothing is saved.
 */
#include "controls/GridColSetup.h"

#include <QAction>
#include <QMenu>
#include <set>

#include "controls/GridCustom.h"
#include "controls/StringExGrid.h"
#include "controls/print/PrintButton.h"
#include "platform/IniFile.h"

namespace {

// Holds the number of the style in use for each layout key; the lists themselves are in one
// section per style.
const QString kMasterSection = QStringLiteral("MasterSetup");
constexpr int kStyleCount = 5;

enum class ListKind { Index, Caption, Width, Order, Visible };

bool ReadInt(const QString& text, int& value)
{
    bool ok = false;
    // A failed conversion still sets the value to 0, so a caller that needs another fallback must
    // assign it afterwards.
    value = text.trimmed().toInt(&ok);
    return ok;
}

QStringList SplitList(const QString& text) { return text.split(QLatin1Char(',')); }

// Applies one stored list. Item k belongs to the column whose logical number is the k-th stored
// one; position 0 (the row-number column) is never changed, system-id columns are passed over.
void ApplyList(TStringExGrid& grid, ListKind kind, const QStringList& items, QList<int>& storedIndex)
{
    int k = 0;
    for (const QString& item : items) {
        if (k >= storedIndex.size())
            break;
        const bool empty = item.trimmed().isEmpty();
        if (kind == ListKind::Index) {
            // A missing item (the leading comma of a list whose first column is a system id)
            // names no column, so the items of the other lists after it stay in step.
            int value = -1;
            if (!empty && !ReadInt(item, value))
                value = -1;
            storedIndex[k++] = value;
            continue;
        }
        // The position is looked up afresh for each item, because the Order pass moves columns
        // while it runs.
        const int p = grid.ColIndexToPos(storedIndex[k]);
        if (p < 0) {
            ++k;
            continue;
        }
        TGridCol* col = grid.GridCols()->Items(p);
        if (col->IsSystemID)
            continue;
        if (!empty && p >= 1) {
            int width = 0;
            switch (kind) {
            case ListKind::Caption:
                if (col->SaveColCustom) {
                    // The caption being replaced is kept, so the customising dialog can offer it
                    // as the default name.
                    col->DefaultCaption = col->Caption();
                    col->SetCaption(item);
                }
                break;
            case ListKind::Width:
                // Hidden columns are stored with width -1, which is passed over here; the
                // visibility list does the hiding.
                if (ReadInt(item, width) && width > 0)
                    grid.SetColWidths(p, width);
                break;
            case ListKind::Order:
                // Slots before k are already settled, so a column only ever moves left. With
                // stored order 0,2,1 and grid order 0,1,2, column 2 moves from position 2 to 1;
                // column 1 is then at position 2 and stays.
                if (k < p)
                    grid.MoveColumn(p, k);
                break;
            case ListKind::Visible:
                if (item.trimmed() == QLatin1String("0"))
                    grid.HideColumn(p);
                break;
            case ListKind::Index:
                break;
            }
        }
        ++k;
    }
}

void AddCustomMenuItem(TStringExGrid& grid)
{
    QMenu* menu = grid.HeaderMenu();
    if (!grid.CanHeaderMenu() || !menu || grid.ColSetupKey.isEmpty())
        return;
    // Loading can run more than once for a grid, and the object name keeps the entry from being
    // added twice.
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("HMenuItem10"))
            return;
    menu->addSeparator();
    QAction* item = menu->addAction(QStringLiteral("自定义"));
    item->setObjectName(QStringLiteral("HMenuItem10"));
    // The grid is the connection's context object, so the connection ends with the grid and the
    // captured reference is not used after it.
    QObject::connect(item, &QAction::triggered, &grid, [&grid, item] { grid.RunMenuItem(item); });
    grid.MenuCommands[QStringLiteral("HMenuItem10")] = [](TStringExGrid* g) { g->ShowColCustom(); };
}

}  // namespace

QString WinGridFileName() { return GetProgramPath() + QStringLiteral("WinGrid.Dat"); }

QString GridLayoutKey(const TStringExGrid& grid, const QString& callerKey)
{
    const QWidget* owner = grid.window();
    // A widget without a parent window is its own window, so that case also counts as having no
    // owner.
    if (!owner || owner == &grid)
        return QString();
    QString caption = owner->windowTitle().trimmed();
    // Windows whose titles differ only from the bracket on share one layout: "订单 【新增】" and "订单
    // 【修改】" both give "订单".
    const int bracket = caption.indexOf(QStringLiteral("【"));
    if (bracket >= 0)
        caption = caption.left(bracket).trimmed();
    return callerKey + QLatin1Char('_') + grid.objectName() + QLatin1Char('_') + caption;
}

TStoredColLayout ReadStoredColLayout(const QString& key, int style)
{
    const TIniFile ini(WinGridFileName());
    const QString section = GridLayoutSection(key, style);
    TStoredColLayout layout;
    // A style that was not stored reads as ColCount 0, and this is the mark to test for. The lists
    // are no use for that, since splitting an empty text still gives one empty item.
    layout.ColCount = ini.ReadInteger(section, QStringLiteral("ColCount"), 0);
    layout.ColIndex = SplitList(ini.ReadString(section, QStringLiteral("ColIndex"), QString()));
    layout.ColCaption = SplitList(ini.ReadString(section, QStringLiteral("ColCaption"), QString()));
    layout.ColVisibe = SplitList(ini.ReadString(section, QStringLiteral("ColVisibe"), QString()));
    layout.ColWidth = SplitList(ini.ReadString(section, QStringLiteral("ColWidth"), QString()));
    return layout;
}

bool StoredLayoutFits(const TStringExGrid& grid, const TStoredColLayout& layout)
{
    if (layout.ColCount <= 0 || layout.ColCount != grid.ColCount())
        return false;
    // The caption list is left out of this length test because a comma inside a caption adds items
    // to it; LoadColSetup decides on it separately.
    const int n = int(layout.ColIndex.size());
    if (layout.ColWidth.size() != n || layout.ColVisibe.size() != n)
        return false;
    std::set<int> seen;
    for (int k = 0; k < n; ++k) {
        const QString item = layout.ColIndex[k].trimmed();
        int value = 0, width = 0;
        if (item.isEmpty())
            continue;
        // The set refuses a number it already holds, so an order such as "0,1,1" rejects the
        // style.
        if (!ReadInt(item, value) || !seen.insert(value).second)
            return false;
        const int p = grid.ColIndexToPos(value);
        if (p < 0 || grid.GridCols()->Items(p)->IsSystemID)
            return false;
        const QString w = layout.ColWidth[k].trimmed(), v = layout.ColVisibe[k].trimmed();
        // Empty width and visibility items are accepted, since applying them leaves the column as
        // it is.
        if ((!w.isEmpty() && !ReadInt(w, width)) ||
            (!v.isEmpty() && v != QLatin1String("0") && v != QLatin1String("1")))
            return false;
    }
    // A list with only empty items names no column and must not count as a layout of the user's.
    return !seen.empty();
}

bool GridAllowsColMoving(const TStringExGrid& grid) { return grid.Options().testFlag(goColMoving); }

void TStringExGrid::LoadColSetup(const QString& callerKey)
{
    const QString key = GridLayoutKey(*this, callerKey);
    if (key.isEmpty())
        return;
    ColSetupKey = key;
    const TIniFile ini(WinGridFileName());
    ColSetupStyle = ini.ReadInteger(kMasterSection, key, 0);
    if (ColSetupStyle < 0 || ColSetupStyle >= kStyleCount)
        ColSetupStyle = 0;
    const TStoredColLayout layout = ReadStoredColLayout(key, ColSetupStyle);
    bool autoFit = false;
    const bool userLayout = StoredLayoutFits(*this, layout);
    if (userLayout) {
        // This list has to be filled by the Index pass before the other passes, which all read it
        // to find their columns.
        QList<int> storedIndex(layout.ColIndex.size(), 0);
        ApplyList(*this, ListKind::Index, layout.ColIndex, storedIndex);
        // A caption list split by a comma inside a caption no longer lines up: keep the captions.
        if (layout.ColCaption.size() == layout.ColIndex.size())
            ApplyList(*this, ListKind::Caption, layout.ColCaption, storedIndex);
        ApplyList(*this, ListKind::Width, layout.ColWidth, storedIndex);
        // The Order pass uses only an item's place in the list, not its value, so any list of the
        // same length with filled items will do; the widths serve here.
        if (GridAllowsColMoving(*this))
            ApplyList(*this, ListKind::Order, layout.ColWidth, storedIndex);
        ApplyList(*this, ListKind::Visible, layout.ColVisibe, storedIndex);
    } else {
        autoFit = AutoColWidth;
    }
    // System-id columns are not part of a stored layout, so they are hidden again on each load
    // unless marked to stay visible. The loop runs over logical numbers and does not depend on
    // where columns stand.
    for (int n = FixedCols(); n < ColCount(); ++n) {
        const int p = ColIndexToPos(n);
        if (p >= 0 && GridCols()->Items(p)->IsSystemID && !GridCols()->Items(p)->IsFixedVisible)
            HideColumn(p);
    }
    // Fitting waits until the system-id columns have been hidden.
    if (autoFit)
        AutoFitColWidths();
    // Widths fitted to an empty grid or given by the window are only a floor: the rows that
    // come later widen them. A layout the user stored keeps its widths.
    fitToRows_ = !userLayout;
    QueueFitToRows();
    AddCustomMenuItem(*this);
    HideEditor();
}

void TStringExGrid::SaveColSetup()
{
    // ColSetupNoSave is set after the user restored the defaults and keeps later saves from
    // writing the layout back.
    if (ColSetupKey.isEmpty() || ColSetupNoSave)
        return;
    QString indexes, captions, visible, widths;
    // Columns are walked by position, so the sequence of the logical numbers is itself the stored
    // column order.
    for (int p = 0; p < ColCount(); ++p) {
        const TGridCol* c = GridCols()->Items(p);
        if (c->IsSystemID)
            continue;
        if (p > 0) {
            indexes += u',';
            captions += u',';
            visible += u',';
            widths += u',';
        }
        indexes += QString::number(c->ColIndex);
        captions += c->Caption();
        // A negative width marks a hidden column. Widths 36, 100 and -5 are written as "36,100,-1"
        // with visibility "1,1,0".
        visible += c->Width >= 0 ? u'1' : u'0';
        widths += QString::number(c->Width >= 0 ? c->Width : -1);
    }
    TIniFile ini(WinGridFileName());
    const QString section = GridLayoutSection(ColSetupKey, ColSetupStyle);
    ini.WriteInteger(kMasterSection, ColSetupKey, ColSetupStyle);
    // The count includes system-id columns although the lists omit them: six columns with one
    // system id give 6 and five numbers. StoredLayoutFits compares it with the full column count.
    ini.WriteInteger(section, QStringLiteral("ColCount"), ColCount());
    ini.WriteString(section, QStringLiteral("ColIndex"), indexes);
    ini.WriteString(section, QStringLiteral("ColCaption"), captions);
    ini.WriteString(section, QStringLiteral("ColVisibe"), visible);
    ini.WriteString(section, QStringLiteral("ColWidth"), widths);
}

void TStringExGrid::ShowColCustom()
{
    if (ColSetupKey.isEmpty())
        return;
    const bool reverted = ShowGridCustomDialog(*this);
    // The flag outlasts the dialog and holds until the dialog is next closed without a restore.
    ColSetupNoSave = reverted;
    if (!reverted)
        LayoutChanged = true;
}
