#pragma once
// The voucher body: eight visible voucher lines with summary, account, optional foreign
// currency, and debit and credit amounts in digit boxes under headers of digit units, a totals
// row and, below it, the auxiliary items of the current line. The lines themselves are the
// TVoucherLines this control is; its cells show the lines from TopRow to TopRow + 7.
#include <QColor>
#include <QFont>
#include <QWidget>
#include <array>
#include <functional>

#include "vouchers/KivVoucherEdit.h"
#include "vouchers/VoucherTextCell.h"
#include "vouchers/core/VoucherLines.h"

class QScrollBar;
class TKivBtnEdit;
class TKivVCHHeader;
class TLinkLabel;
class TOutMoneyEdit;
class QLabel;

using TPosChangeEvent = std::function<void(QObject* sender, int row, int col)>;

// The item links under the lines, each showing one auxiliary item of the current line.
enum TLineItemLink {
    ilItem,      // project
    ilDep,       // department
    ilPerson,    // employee
    ilBTypeKind, // unit kind caption (not a link)
    ilBType,     // business unit
    ilYeWu,      // business item
    ilQty,
    ilPrice,
    ilTicket,
    ilDate,
    kLineItemLinkCount
};

class TVLAccountGrid : public QWidget, public TVoucherLines {
    Q_OBJECT
public:
    static constexpr int kVisibleRows = 8;

    explicit TVLAccountGrid(QWidget* parent = nullptr);
    ~TVLAccountGrid() override;

    // ---- display properties
    QColor BorderColor() const { return borderColor_; }
    void SetBorderColor(const QColor& c);
    QColor BKColor() const { return bkColor_; }
    void SetBKColor(const QColor& c);
    int DefaultRowHeight() const { return rowHeight_; }
    void SetDefaultRowHeight(int h);
    QColor SpliterColor() const;
    void SetSpliterColor(const QColor& c);
    QColor KiloBitColor() const;
    void SetKiloBitColor(const QColor& c);
    QColor DecimalColor() const;
    void SetDecimalColor(const QColor& c);
    QFont CaptionFont() const { return captionFont_; }
    void SetCaptionFont(const QFont& f);
    int AbstractWidth() const { return abstractWidth_; }
    void SetAbstractWidth(int w);
    int SubjectWidth() const { return subjectWidth_; }
    void SetSubjectWidth(int w);
    int MoneyWidth() const { return moneyWidth_; }
    void SetMoneyWidth(int w);
    // The width of the foreign-currency column: 105 with OutMoney, else 0.
    int OutMoneyWidth() const { return outMoney_ ? 105 : 0; }
    QString TotalText() const { return totalText_; }
    void SetTotalText(const QString& t);
    QString SubjectText() const { return subjectText_; }
    void SetSubjectText(const QString& t);
    QString AbstractText() const { return abstractText_; }
    void SetAbstractText(const QString& t);
    QString DebitText() const { return debitText_; }
    void SetDebitText(const QString& t);
    QString LendText() const { return lendText_; }
    void SetLendText(const QString& t);
    QColor LabelColor() const { return labelColor_; }
    void SetLabelColor(const QColor& c);
    bool NewFormat() const { return newFormat_; }
    void SetNewFormat(bool on);
    bool NeedQty() const { return needQty_; }
    void SetNeedQty(bool on);
    bool NeedTicket() const { return needTicket_; }
    void SetNeedTicket(bool on);

    // ---- state
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);
    // Shows the foreign-currency column from the next LayoutControls.
    bool OutMoney() const { return outMoney_; }
    void SetOutMoney(bool on);
    // The text in the summary/account cell editor.
    QString EditText() const;
    void SetEditText(const QString& text);
    // Ends the summary/account cell editor: its exit hands the typed text to the owner.
    void HideCellEditor();
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    int CurrentRow() const { return currentRow_; }
    int CurrentCol() const { return currentCol_; }
    // The visible row (1 to 8) of the current line.
    int CurrentVisualRow() const { return currentRow_ - topRow_ + 1; }
    void SetCurrentRow(int row);
    void SetCurrentCol(int col);

    // ---- commands of the window
    bool CheckCurrentRowComplete();
    // "=": the balancing amount into the current money cell.
    void AutoBalance();
    // The space bar: the current line's amount to the other side.
    void SwitchDebitLend();

    // ---- display
    void LayoutControls();
    void RefreshRows();
    void RedisplayRow(int line, int col);
    void ClearVisualCell(int line, int col);
    void EnableVisualRow(int visualRow, bool on);
    void ShowLineItems();
    void UpdateItemLabels();

    // ---- child controls (visible rows 1 to 8)
    TVoucherTextCell* SummaryCell(int v) const { return summaryCells_[size_t(v - 1)]; }
    TVoucherTextCell* SubjectCell(int v) const { return subjectCells_[size_t(v - 1)]; }
    TKivVoucherEdit* DebitCell(int v) const { return debitCells_[size_t(v - 1)]; }
    TKivVoucherEdit* CreditCell(int v) const { return creditCells_[size_t(v - 1)]; }
    TOutMoneyEdit* ForeignCell(int v) const { return foreignCells_[size_t(v - 1)]; }
    TKivVCHHeader* DebitHeader() const { return debitHeader_; }
    TKivVCHHeader* CreditHeader() const { return creditHeader_; }
    TKivVoucherEdit* DebitTotalCell() const { return debitTotal_; }
    TKivVoucherEdit* CreditTotalCell() const { return creditTotal_; }
    TKivBtnEdit* CellEditor() const { return editor_; }
    QScrollBar* ScrollBar() const { return scrollBar_; }
    TLinkLabel* ItemLink(TLineItemLink link) const { return links_[size_t(link)]; }

    // ---- events
    TPosChangeEvent OnSelectCells;
    TNotifyEvent OnEnterKeyDown, OnButtonClick, OnButtonEditExit, OnClick;
    TMouseEvent OnMouseDown, OnMouseMove, OnMouseUp;
    // The click handlers of the item links: each reads and writes its link's own handler.
    TNotifyEvent& OnItemClick();
    TNotifyEvent& OnDepClick();
    TNotifyEvent& OnPersonClick();
    TNotifyEvent& OnClientClick();
    TNotifyEvent& OnYeWuClick();
    TNotifyEvent& OnQtyClick();
    TNotifyEvent& OnPriceClick();
    TNotifyEvent& OnTicketClick();
    TNotifyEvent& OnDateClick();

protected:
    // What changes on screen as the lines change.
    void CellStored(int row, int col) override;
    void TotalsChanged() override;
    void RowFlagChanged(int row) override;
    void RowCountChanged() override;
    void RowInserted(int row) override;
    void RowDeleted(int row, bool removed) override;

    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    friend class TVoucherTextCell;
    struct TFrame {
        QRect rect;
        bool visible = true;
    };

    void CreateChildren();
    void WireCell(TKivVoucherEdit* cell);
    void PlaceCaptions();
    void PlaceItemLinks();
    QSize NominalSize() const;
    bool Showing() const;
    bool LineVisible(int line) const;
    QString SubjectDisplayText(int line) const;
    TKivVoucherEdit* MoneyCell(int v, int col) const;
    void ShowTotals();
    void UpdateScrollBar();
    void SetScrollPosition(int position);

    // Current cell and navigation.
    bool CanLeaveCell(int row, int col) const;
    bool CanLeaveCurrentCell() const { return CanLeaveCell(currentRow_, currentCol_); }
    void MoveCurrent(int visualRow, int col);
    void FocusCell(int visualRow, int col);
    void FocusCurrentCell();
    void CoverTextCell(int visualRow, int col);
    void ShowCellEditor();
    void UpdateReadOnlyState();
    void TextCellActivate(TVoucherTextCell* cell);
    void MoneyCellActivate(TKivVoucherEdit* cell);
    void ForeignCellActivate(TOutMoneyEdit* cell);
    void SetCurrentVisualRow(int visualRow);
    void NextCell();
    void MoveUp();
    void MoveDown();
    void AppendRow();
    bool CheckRowComplete(int visualRow);
    bool LineEditable(int line) const;

    // Keys and cell handlers.
    void EditorChildKey(TChildKeyMessage& m);
    void CellKeyDown(TChildKeyMessage& m);
    void ForeignCellKey(TChildKeyMessage& m);
    bool NavigationKey(int key, QObject* enterSender);
    void EditorExit();
    void MoneyCellChange(TKivVoucherEdit* cell, int col, double newValue, bool& canChange);
    void BalanceCell(TKivVoucherEdit* cell);
    void SwitchCell(TKivVoucherEdit* cell);
    void ShowAmountConflict(int col);
    void ForeignCellChange(TOutMoneyEdit* cell, double newValue, bool& canChange);
    void PromptRate(TOutMoneyEdit* cell);
    void ScrollBarScroll(int position);

    // Layout and display settings.
    QColor borderColor_, bkColor_, labelColor_;
    int rowHeight_ = 42;
    QFont captionFont_;
    int abstractWidth_ = 270, subjectWidth_ = 300, moneyWidth_ = 110;
    QString totalText_, subjectText_, abstractText_, debitText_, lendText_;
    bool newFormat_ = false, needQty_ = false, needTicket_ = false;
    bool readOnly_ = false, outMoney_ = false;

    // Cursor.
    int topRow_ = 1, currentRow_ = 1, currentCol_ = 1;
    TVoucherTextCell* covered_ = nullptr;  // the text cell the editor lies over
    bool redisplaying_ = false;            // the grid is writing into its own cells
    int focusGuard_ = 0;                   // internal focus moves activate no cell

    // Children.
    std::array<TVoucherTextCell*, kVisibleRows> summaryCells_{}, subjectCells_{};
    std::array<TKivVoucherEdit*, kVisibleRows> debitCells_{}, creditCells_{};
    std::array<TOutMoneyEdit*, kVisibleRows> foreignCells_{};
    TKivVCHHeader* debitHeader_ = nullptr;
    TKivVCHHeader* creditHeader_ = nullptr;
    TKivVoucherEdit* debitTotal_ = nullptr;
    TKivVoucherEdit* creditTotal_ = nullptr;
    QLabel *debitCaption_ = nullptr, *lendCaption_ = nullptr, *abstractCaption_ = nullptr,
           *subjectCaption_ = nullptr, *outMoneyCaption_ = nullptr, *totalCaption_ = nullptr;
    TKivBtnEdit* editor_ = nullptr;
    QWidget* scrollPanel_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QWidget* bottomLine_ = nullptr;
    std::array<TLinkLabel*, kLineItemLinkCount> links_{};
    std::vector<TFrame> frames_;
};
