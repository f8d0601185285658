#pragma once
// The grid every window places: cell texts addressed by logical column (ColIndex), row insertion
// and deletion, a hidden linked grid that keeps values per row, the header menu and row sorting.
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "controls/DrawExGrid.h"

struct TGridFilterState;  // GridFilter.h

using TAddDelRowEvent = std::function<void(int row, bool& can)>;

// Supplies the texts of rows that a grid takes on demand (TStringExGrid::SetRowSource).
class TGridRowSource {
public:
    virtual ~TGridRowSource() = default;
    // The texts of one source row, indexed by logical column (ColIndex); those left out are empty.
    virtual void RowTexts(int sourceRow, std::vector<QString>& texts) const = 0;
    // The background and text colours of one source row, those it has of its own: the grid keeps
    // the ones that differ from its defaults as the row's colours when it takes the row.
    virtual void RowColours(int, std::optional<QColor>& /*background*/, std::optional<QColor>& /*text*/) const {}
};
using TClickMenuEvent = std::function<void(QAction* item, bool& canRun)>;

class TStringExGrid : public TDrawExGrid {
    Q_OBJECT
public:
    explicit TStringExGrid(QWidget* parent = nullptr);
    ~TStringExGrid() override;

    // Cells by logical column and by position.
    QString Cells(int colIndex, int row) const;
    void SetCells(int colIndex, int row, const QString& text);
    QString CellsPos(int position, int row) const;
    void SetCellsPos(int position, int row, const QString& text);
    QObject* Objects(int position, int row) const;
    void SetObjects(int position, int row, QObject* object);
    QStringList Rows(int row) const;
    void SetRows(int row, const QStringList& texts);
    QStringList Cols(int position) const;
    void SetCols(int position, const QStringList& texts);
    int GetCurColIndex() const;
    TGridCoord MouseToCell(int x, int y);
    bool GetCellValue(int row, const QString& colName, double& value);
    int FindRowByText(int position, const QString& text) const;
    void DefineColumns(int count, const QStringList& names, const QStringList& captions,
                       const QList<int>& widths, const QList<int>& visible, const QList<int>& systemIds,
                       const QList<int>& readOnly, const QList<int>& fixedVisible);

    // Rows.
    bool InsertRow(int row);
    bool NewRow(int row) { return InsertRow(row); }
    bool DeleteRow(int row);
    void ClearRow(int row);
    void ClearRows();
    void ResetColumns();
    // Rows first .. first + count - 1 (within RowCount) take their texts from source rows
    // 0 .. count - 1 the first time anything reads or writes them (their texts or colours):
    // painting, find, filter, sort, export and every other reader see the source's texts and
    // colours, and a long list is filled without making all of them up front. Moves and sorts
    // carry a row's source row with it.
    void SetRowSource(std::shared_ptr<const TGridRowSource> source, int first, int count);
    void SetRowCount(int value) override;

    // Linked grid.
    bool CreateLinkGrid() const { return ownLink_ != nullptr; }
    void SetCreateLinkGrid(bool value);
    TStringExGrid* LinkGrid() const { return link_; }
    void SetLinkGrid(TStringExGrid* grid);

    // Header menu.
    void SetCanHeaderMenu(bool value) override;
    QMenu* HeaderMenu() const override { return headerMenu_; }
    // What the header menu's items do, by item name (find, filter, export and the column
    // customisation are provided by their own units).
    std::map<QString, std::function<void(TStringExGrid*)>> MenuCommands;
    void RunMenuItem(QAction* item);

    // Column widths.
    void AutoSizeCol(int position) override;
    void AutoFitColWidths();
    // Widens the columns at the positions to the widest text of their first rows, up to
    // maxWidth; a column is never narrowed.
    void WidenColsToText(const QList<int>& positions, int maxWidth);
    // Gives the column at the position the width of a whole date ("YYYY-MM-DD").
    void FitDateCol(int position);
    // Widens each shown column to the widest text of its first rows as the cells show it; a
    // column is never narrowed. After a LoadColSetup that found no layout of the user's it runs
    // by itself once the rows a load wrote are in (from the event loop), so no figure shows cut.
    void FitColWidthsToRows();

    // Sorting.
    TSortOptions SortOptions;
    void SortByColumn(int position);

    QString FileNameSaved;
    QObject* DataSet = nullptr;
    bool AutoColWidth = true;
    int PrintFixCols = 1;
    int VersionTag = 0, GradingTag = 0, PositionTag = 0;
    // Set when the user moved or sized a column with the mouse; the layout store saves it.
    bool LayoutChanged = false;

    TAddDelRowEvent OnRowAdding, OnRowDeleting;
    TClickMenuEvent OnClickMenuEvent;
    std::function<void(TStringExGrid*)> OnRepeatFind;  // F3

    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

    // Approximate bytes held by the cell store (for the memory figure).
    size_t CellStoreBytes() const;

    // Column layouts kept in "WinGrid.Dat" (GridColSetup.cpp): the layout key (empty until
    // LoadColSetup), the chosen style 0 to 4, and the flag that keeps a reverted layout unsaved.
    void LoadColSetup(const QString& callerKey = QString());
    void SaveColSetup();
    void ShowColCustom();
    QString ColSetupKey;
    int ColSetupStyle = 0;
    bool ColSetupNoSave = false;

    // Find (GridFind.cpp) and filter (GridFilter.cpp): the last find column (a position, -1 for
    // the current one), text and direction (0 全局, 1 向上, 2 向下); the filter's copy of all
    // rows with its conditions, and the flag that says the copy must be taken again.
    void ShowFindDialog();
    void RepeatFind();
    bool ShowFilterDialog(bool applyAtOnce, const QString& text);
    int FindColumn = -1;
    QString FindValue;
    int FindDirection = 0;
    std::shared_ptr<TGridFilterState> FilterState;
    bool FilterCopyStale = true;

    // The grid data file (GridFile.cpp) and the export to .xlsx, .docx and HTML (GridExport.cpp).
    bool SaveToFile(const QString& fileName = QString());
    bool LoadFromFile(const QString& fileName = QString());
    void ExportToExcel(const QString& sheetName = QString(), const QString& workbookFile = QString());
    void ExportToWord(const QString& title = QString());
    void ExportToHtml(const QString& fileName);  // an empty name asks for one

protected:
    void DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state) override;
    void MoveColumnData(int from, int to) override;
    void MoveRowData(int from, int to) override;
    void TakeRowColours(int row) const override;
    void RowMoved(int from, int to) override;
    void AfterRowMoved(int from, int to) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool dbl) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

private:
    struct RowStore {
        std::vector<QString> texts;
        std::unique_ptr<std::vector<QObject*>> objects;
        int sourceRow = -1;  // the row of rowSource_ whose texts it has not taken yet
    };
    RowStore& RowAt(int row);
    // The row with its texts taken from the source if they were still waiting there.
    const RowStore& HeldRow(int row) const;
    void TakeFromSource(int row, RowStore& r) const;
    // A source row's texts at the positions their logical columns have now.
    std::vector<QString> SourceTexts(int sourceRow) const;
    // A cell's text as it is painted: numbers formatted, a zero shown or left blank, row numbers.
    QString DisplayText(int position, int row, const QString& text) const;
    void WriteCellText(int position, int row, const QString& text);
    void QueueFitToRows();
    void BuildHeaderMenu();
    TSortStyle StyleForColumn(int position, const std::vector<int>& rows) const;
    void SortRangeByKey(std::vector<int>& order, int position);
    void ApplyRowOrder(const std::vector<int>& order);

    mutable std::vector<RowStore> rows_;  // rows waiting for their source are taken on first read
    std::shared_ptr<const TGridRowSource> rowSource_;
    TStringExGrid* link_ = nullptr;
    TStringExGrid* ownLink_ = nullptr;
    QMenu* headerMenu_ = nullptr;
    int sortPressCol_ = -1;
    int lastSortCol_ = -1;
    TSortDirection lastSortDirection_ = sdAscending;
    bool fitToRows_ = false;  // set by LoadColSetup when no stored layout applies
    bool fitQueued_ = false;
};
