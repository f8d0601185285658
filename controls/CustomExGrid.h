#pragma once
// The base of the program's grid: a matrix of owner-drawn cells with fixed rows and columns,
// per-column widths and per-row heights, a current cell and selection, scroll bars, column and row
// sizing and moving, an in-place editor, a column collection that travels with the column
// positions, hidden and frozen columns, a header row and a totals footer painted by the grid
// itself, row and column colours, row fonts and row flags.
#include <QColor>
#include <QFlags>
#include <QFont>
#include <QPen>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "controls/GridCol.h"

class QScrollBar;
class QPainter;
class TInplaceEdit;
class TMoneyStyle;

// The grid's range error.
class EInvalidGridOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goMoreRowSelect = 1u << 13,
    goAlwaysShowEditor = 1u << 14,
    goThumbTracking = 1u << 15,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };
enum TButtonGlyphMode { bmDETAIL, bmDOWN, bmSEARCH };
// Directions of TimedScroll, combined as bits.
enum TScrollDirection : unsigned { sdLeft = 1, sdRight = 2, sdUp = 4, sdDown = 8 };

struct TGridCoord {
    int X = 0;
    int Y = 0;
    bool operator==(const TGridCoord&) const = default;
};

struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(int col, int row) const
    {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
};

enum TSortStyle { ssAutomatic, ssNormal, ssNumeric, ssNumericExtended, ssDateTime, ssTime, ssCustom };
enum TSortDirection { sdAscending, sdDescending };

// Sorting settings of a string grid.
struct TSortOptions {
    bool CanSort = true;
    QString SecondaryIndex;
    TSortStyle SortStyle = ssCustom;
    bool SortCaseSensitive = false;
    int SortCol = 0;
    TSortDirection SortDirection = sdAscending;
    bool UpdateOnSizeChange = false;
};

using THeaderDblClickEvent = std::function<void(int col, bool& canLock)>;

class TCustomExGrid : public QWidget {
    Q_OBJECT
public:
    explicit TCustomExGrid(QWidget* parent = nullptr);
    ~TCustomExGrid() override;

    // Geometry and options.
    int ColCount() const { return cols_->Count(); }
    void SetColCount(int value);
    int RowCount() const { return rowCount_; }
    virtual void SetRowCount(int value);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int value);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int value);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int value);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int value);
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions value);
    bool TabStops(int col) const;
    void SetTabStops(int col, bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    bool DefaultDrawing = true;

    // Current cell, selection and scroll position.
    int Col() const { return cur_.X; }
    void SetCol(int value);
    int Row() const { return cur_.Y; }
    void SetRow(int value);
    int LeftCol() const { return topLeft_.X; }
    void SetLeftCol(int value);
    int TopRow() const { return topLeft_.Y; }
    void SetTopRow(int value);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& value);
    void FocusCell(int col, int row, bool moveAnchor);
    int VisibleColCount() const;
    int VisibleRowCount() const;
    int ColCountV() const;
    TGridState GridState() const { return state_; }
    const QTimer& DragTimer() const { return dragTimer_; }

    // Look.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool value);
    int Ctl3DThickNess() const { return ctl3DThickness_; }
    void SetCtl3DThickNess(int value);
    TMoneyStyle* CurrencyStyle() const { return currencyStyle_.get(); }
    bool DrawFooter() const { return drawFooter_; }
    void SetDrawFooter(bool value);
    int FooterHeight() const { return footerHeight_; }
    void SetFooterHeight(int value);
    QColor FooterColor() const { return footerColor_; }
    void SetFooterColor(const QColor& value);
    QColor EditFocusColor() const { return editFocusColor_; }
    void SetEditFocusColor(const QColor& value);
    int CaptionSumCol() const { return captionSumCol_; }
    void SetCaptionSumCol(int value);
    bool DrawZebra() const { return drawZebra_; }
    void SetDrawZebra(bool value);
    QColor ZebraColor() const { return zebraColor_; }
    void SetZebraColor(const QColor& value);
    TButtonGlyphMode ButtonGlyphMode = bmDETAIL;
    bool FixedRadixPoint() const { return fixedRadixPoint_; }
    void SetFixedRadixPoint(bool v) { fixedRadixPoint_ = v; update(); }
    bool FixQuantityDecimal() const { return fixQuantityDecimal_; }
    void SetFixQuantityDecimal(bool v) { fixQuantityDecimal_ = v; update(); }
    bool FixPriceDecimal() const { return fixPriceDecimal_; }
    void SetFixPriceDecimal(bool v) { fixPriceDecimal_ = v; update(); }
    bool FixTotalDecimal() const { return fixTotalDecimal_; }
    void SetFixTotalDecimal(bool v) { fixTotalDecimal_ = v; update(); }
    bool FixTotal2Decimal() const { return fixTotal2Decimal_; }
    void SetFixTotal2Decimal(bool v) { fixTotal2Decimal_ = v; update(); }
    int PrintFlag = 0;
    int DefaultDecimal() const { return cols_->DefaultDecimal; }
    void SetDefaultDecimal(int v) { cols_->DefaultDecimal = v; update(); }
    int DecimalQTY() const { return cols_->DecimalQTY; }
    void SetDecimalQTY(int v) { cols_->DecimalQTY = v; update(); }
    int DecimalPRI() const { return cols_->DecimalPRI; }
    void SetDecimalPRI(int v) { cols_->DecimalPRI = v; update(); }
    int DecimalSUM() const { return cols_->DecimalSUM; }
    void SetDecimalSUM(int v) { cols_->DecimalSUM = v; update(); }
    int DecimalDIS() const { return cols_->DecimalDIS; }
    void SetDecimalDIS(int v) { cols_->DecimalDIS = v; update(); }
    int DecimalTAX() const { return cols_->DecimalTAX; }
    void SetDecimalTAX(int v) { cols_->DecimalTAX = v; update(); }

    QColor Color() const { return color_; }
    void SetColor(const QColor& value);
    QColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(const QColor& value);
    QColor BKColor() const { return bkColor_; }
    void SetBKColor(const QColor& value);
    QColor LineColor() const { return lineColor_; }
    void SetLineColor(const QColor& value);
    QColor HeaderColor() const { return headerColor_; }
    void SetHeaderColor(const QColor& value);
    int HeaderHeight() const { return headerHeight_; }
    void SetHeaderHeight(int value);
    Qt::PenStyle LineStyle() const { return lineStyle_; }
    void SetLineStyle(Qt::PenStyle value);
    bool ShowLock() const { return showLock_; }
    void SetShowLock(bool value);
    bool CtrlFixCol = false;
    bool AutoNext = false;
    bool CanHeaderMenu() const { return canHeaderMenu_; }
    virtual void SetCanHeaderMenu(bool value) { canHeaderMenu_ = value; }

    TGridCols* GridCols() const { return cols_.get(); }

    // Columns.
    void MoveColumn(int fromIndex, int toIndex, bool keepGroups = false);
    void MoveRow(int fromIndex, int toIndex);
    void HideColumn(int position);
    void HideColumnByName(const QString& name);
    void ShowColumn(int position);
    int FindColByName(const QString& name) const;
    int FindColByCaption(const QString& caption) const;
    int ColIndexToPos(int colIndex) const;
    int FrozenColCount() const { return frozenColCount_; }
    void SetFrozenColCount(int count);
    void FixColumn(int position);
    void UnfixColumn(int position);

    // Row and column colour, font and flag maps.
    QColor GetColColor(int position) const;
    void SetColColor(int position, const QColor& color);
    QColor GetRowColor(int row) const;
    void SetRowColor(int row, const QColor& color);
    bool GetRowFlag(int row) const;
    void SetRowFlag(int row, bool flag);
    QFont& GetRowFont(int row);
    void SetRowFont(int row, const QFont& font);
    bool HasRowFont(int row) const { return rowFonts_.count(row) != 0; }
    bool HasRowColor(int row) const
    {
        TakeRowColours(row);
        return rowColors_.count(row) != 0;
    }
    // The colour of a row's text; the palette's text colour unless set.
    QColor GetRowFontColor(int row) const;
    void SetRowFontColor(int row, const QColor& color);
    bool HasRowFontColor(int row) const
    {
        TakeRowColours(row);
        return rowFontColors_.count(row) != 0;
    }
    // Forgets every row's own colour, font and text colour, for a grid that is filled afresh.
    void ClearRowStyles();

    virtual void BeginUpdate();
    virtual void EndUpdate();
    bool Updating() const { return updating_; }

    // Geometry queries.
    QRect CellRect(int col, int row) const;
    TGridCoord MouseCoord(int x, int y) const;
    QRect ClientRect() const;  // the cell area inside border and scroll bars, in widget coordinates
    QRect FooterRect() const;  // the footer band in widget coordinates (empty without footer)
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGrid() { update(); }

    // Footer and number display.
    QString GetFooterText(int position);
    QString FormatNumberText(int position, const QString& text) const;

    // Editor.
    TInplaceEdit* InplaceEditor() const { return editor_; }
    bool EditorMode() const { return editorMode_; }
    void SetEditorMode(bool value);
    void ShowEditor();
    void HideEditor();
    // Called by the editor.
    virtual QString GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const QString& value);
    virtual int GetEditLimit() { return 0; }
    virtual bool CanEditModify();
    virtual bool CanEditAcceptKey(QChar) { return true; }
    virtual bool CanGridAcceptKey(int, Qt::KeyboardModifiers) { return true; }
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void KeyPress(QChar& key);
    virtual void KeyUp(int&, Qt::KeyboardModifiers) {}
    virtual void DblClick();
    virtual void UpdateText();  // writes the editor's text into the current cell

    // Events.
    std::function<void(QObject*)> OnEdited, OnEditing, OnButtonClick, OnDrawHeader, OnClick, OnDblClick;
    THeaderDblClickEvent OnSizeLineDblClick, OnHeaderDblClick;
    std::function<void(QObject*, int& key, Qt::KeyboardModifiers)> OnKeyDown;
    std::function<void(QObject*, QChar& key)> OnKeyPress;
    std::function<void(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown,
        OnMouseUp;

    // Header menu shown by a right click on the header (built by the string grid).
    virtual QMenu* HeaderMenu() const { return nullptr; }

    static void DrawCheckBox(QPainter& p, const QRect& r, Qt::CheckState state, bool enabled);
    static QString GetExGridExeName();
    static QString GetExGridExePath();
    // Opens a file with the desktop's application for it; a failure is reported in a message
    // box and gives false.
    static bool ShellOpen(const QString& fileName);

protected:
    virtual void DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state) = 0;
    virtual bool SelectCell(int col, int row);
    virtual QString GetEditMask(int col, int row);
    virtual void ColumnMoved(int, int) {}
    virtual void RowMoved(int, int) {}
    virtual void AfterRowMoved(int, int) {}
    virtual void SizeChanged(int, int) {}
    virtual void TopLeftChanged();
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void TimedScroll(unsigned direction);
    virtual void PaintHeader(QPainter& p);
    virtual void PaintFooter(QPainter& p);
    virtual void AutoSizeCol(int) {}
    virtual TInplaceEdit* CreateEditor();
    virtual bool CanEditShow();
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool dbl);
    virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // Called before the cell store moves a column's texts: the string grid moves them.
    virtual void MoveColumnData(int, int) {}
    virtual void MoveRowData(int, int) {}
    // Called before a row's colours are read or set: a grid whose rows come from a source on
    // demand takes the row's own colours from it first.
    virtual void TakeRowColours(int) const {}

    void PaintHeaderCell(QPainter& p, const QRect& r, const QString& caption, int thickness,
                         const QFont& font);
    void LayoutColumns();
    void InvalidateEditor();
    void UpdateEdit();
    void MoveCurrent(int col, int row, bool moveAnchor, bool show);
    int SortedCol = -1;       // the column last clicked for sorting
    int SortColumn = -1;      // the current sort column
    bool SortDescending = false;
    // Paints the whole grid into p, which is in widget coordinates.
    void PaintGrid(QPainter& p, const QRect& clip);
    void PaintDragLine(QPainter& p);

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

protected:
    friend class TInplaceEdit;
    void Initialize();
    void CheckDateCellOnLeave();
    void ApplyTopLeft(int left, int top);
    void ScrollFrozen(int newLeft);
    int MaxTopRow() const;
    int MaxLeftCol() const;
    int RowAreaHeight() const;
    int ColX(int col) const;   // left edge in client coordinates, -1 when not shown
    int RowY(int row) const;
    void UpdateScrollBars();
    void SelectionMoved(const TGridRect& oldSel);
    void UpdateMoreRowFlags();
    int HeaderColumnAt(int x) const;
    bool InFooter(int y) const;
    int SizingColumnAt(int x, int y) const;
    void TimerTick();
    void ShowEditorChar(QChar ch);
    void HandleCommit();
    int NextTabColumn(int col, int& row, bool forward) const;
    void ResizeRowHeights();
    int ColSpanOf(int col) const;  // width plus the line after it; 0 for a hidden column
    int VisibleRowCountFrom(int top) const;
    int VisibleColCountFrom(int left) const;
    void KeepHeaderGroups(bool fromEnd);
    // The footer and cell number format: returns "0" for fixed decimals, "#" otherwise.
    QString FooterFormatFor(int position, bool forCell, int& decimals) const;
    bool forceEditorShow_ = false;
    bool mouseSizing_ = false;  // a width change made by dragging a column border
    bool editorStoring_ = false;

    std::unique_ptr<TGridCols> cols_;
    std::unique_ptr<TMoneyStyle> currencyStyle_;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 18;
    int gridLineWidth_ = 1;
    std::vector<int> rowHeights_;  // empty while every row has the default height
    std::vector<char> tabStops_;
    TGridOptions options_;
    TScrollStyle scrollBars_ = ssBoth;
    TBorderStyle borderStyle_ = bsSingle;
    TGridCoord cur_{1, 1}, anchor_{1, 1}, topLeft_{1, 1};
    TGridState state_ = gsNormal;
    int sizingIndex_ = -1, sizingPos_ = 0, sizingOffset_ = 0;
    int moveIndex_ = -1, movePos_ = -1;
    bool readOnly_ = false;
    bool ctl3D_ = true;
    int ctl3DThickness_ = 1;
    bool drawFooter_ = false;
    int footerHeight_ = 30;
    QColor footerColor_;
    QColor editFocusColor_;
    int captionSumCol_ = 1;
    bool drawZebra_ = true;
    QColor zebraColor_;
    bool fixedRadixPoint_ = false, fixQuantityDecimal_ = false, fixPriceDecimal_ = false,
         fixTotalDecimal_ = false, fixTotal2Decimal_ = false;
    QColor color_, fixedColor_, bkColor_, lineColor_, headerColor_;
    QColor currentCellBackground_;
    int headerHeight_ = 18;
    Qt::PenStyle lineStyle_ = Qt::SolidLine;
    bool showLock_ = false;
    bool canHeaderMenu_ = false;
    int frozenColCount_ = 0;
    bool internalMove_ = false;
    bool scrolledByMouse_ = false;
    bool keyMoveLeft_ = false;
    // The colour maps are also filled when a row is first read (TakeRowColours).
    mutable std::unordered_map<int, QColor> rowColors_;
    std::unordered_map<int, QFont> rowFonts_;
    mutable std::unordered_map<int, QColor> rowFontColors_;
    std::unordered_map<int, bool> rowFlags_;
    bool updating_ = false;
    TInplaceEdit* editor_ = nullptr;
    TGridCoord editorLoaded_{-1, -1};
    bool editorMode_ = false;
    QTimer dragTimer_;
    QScrollBar* hScroll_;
    QScrollBar* vScroll_;
    friend class TStringExGrid;
};
