#pragma once
// The lines of a voucher body: summary, account, amounts, quantity, items and foreign currency,
// one text per column, with the debit and credit totals kept as lines change. It is the data of
// the voucher grid and is used alone where no window is needed (import, tests, benchmarks).
#include <QString>
#include <array>
#include <stdexcept>
#include <vector>

// A line or column outside the voucher's lines; the text says which.
class ERangeError : public std::runtime_error {
public:
    explicit ERangeError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString Text() const { return QString::fromUtf8(what()); }
};

// The data columns of a line (column 0 is never used).
enum TVoucherColumn {
    vcAbstract = 1,      // summary
    vcSubjectName = 2,   // account name
    vcDebit = 3,
    vcLend = 4,          // credit
    vcSubjectCode = 5,
    vcSubjectUnit = 6,   // business-unit name shown after the account
    vcRowFlag = 7,       // "0" locked, "1" or empty editable
    vcQty = 8,
    vcPrice = 9,
    vcTicket = 10,
    vcTicketDate = 11,
    vcItem = 12,         // project name
    vcQtyUnit = 13,
    vcPerson = 14,       // employee name
    vcBType = 15,        // business-unit name (customer or supplier)
    vcYeWu = 16,         // business item
    vcDep = 17,          // department name
    vcBTypeKind = 18,    // "客　户" or "供应商"
    vcOutKind = 19,      // currency
    vcOutRate = 20,      // exchange rate
    vcOutAmount = 21,    // foreign-currency amount
};
constexpr int kVoucherColumnCount = 22;

// The largest amount a line takes, exclusive: thirteen integer digits keep every fen in the
// fifteen significant digits of an amount's text.
constexpr double kMaxLineAmount = 1e13;

class TVoucherLines {
public:
    // amountLimit: line amounts (debit, credit, foreign amount) must stay below it.
    explicit TVoucherLines(double amountLimit = kMaxLineAmount);
    virtual ~TVoucherLines() = default;
    TVoucherLines(const TVoucherLines&) = delete;
    TVoucherLines& operator=(const TVoucherLines&) = delete;

    int RowCount() const { return int(lines_.size()) - 1; }
    // At least one line; new lines are empty, dropped lines are lost.
    void SetRowCount(int count);
    // An empty line before `row`; the lines from there move down by one.
    void InsertRow(int row);
    // Removes one line; the only line is kept.
    void DeleteRow(int row);

    void SetAbstract(int row, const QString& text) { SetText(row, vcAbstract, text); }
    QString GetAbstract(int row) const { return Text(row, vcAbstract); }
    void SetSubjectName(int row, const QString& text) { SetText(row, vcSubjectName, text); }
    QString GetSubjectName(int row) const { return Text(row, vcSubjectName); }
    void SetSubjectCode(int row, const QString& text) { SetText(row, vcSubjectCode, text); }
    QString GetSubjectCode(int row) const { return Text(row, vcSubjectCode); }
    void SetSubjectUnit(int row, const QString& text) { SetText(row, vcSubjectUnit, text); }
    void SetOutKind(int row, const QString& text) { SetText(row, vcOutKind, text); }
    QString GetOutKind(int row) const { return Text(row, vcOutKind); }
    void SetTicket(int row, const QString& text) { SetText(row, vcTicket, text); }
    QString GetTicket(int row) const { return Text(row, vcTicket); }
    void SetTicketDate(int row, const QString& text) { SetText(row, vcTicketDate, text); }
    QString GetTicketDate(int row) const { return Text(row, vcTicketDate); }
    void SetItem(int row, const QString& text) { SetText(row, vcItem, text); }
    QString GetItem(int row) const { return Text(row, vcItem); }
    void SetQtyUnit(int row, const QString& text) { SetText(row, vcQtyUnit, text); }
    void SetPerson(int row, const QString& text) { SetText(row, vcPerson, text); }
    QString GetPerson(int row) const { return Text(row, vcPerson); }
    void SetBType(int row, const QString& text) { SetText(row, vcBType, text); }
    QString GetBType(int row) const { return Text(row, vcBType); }
    void SetYeWu(int row, const QString& text) { SetText(row, vcYeWu, text); }
    void SetDep(int row, const QString& text) { SetText(row, vcDep, text); }
    QString GetDep(int row) const { return Text(row, vcDep); }
    void SetBTypeKind(int row, const QString& text) { SetText(row, vcBTypeKind, text); }
    QString GetBTypeKind(int row) const { return Text(row, vcBTypeKind); }

    void SetDebit(int row, double value) { SetAmount(row, vcDebit, value); }
    double GetDebit(int row) const { return Number(row, vcDebit); }
    void SetLend(int row, double value) { SetAmount(row, vcLend, value); }
    double GetLend(int row) const { return Number(row, vcLend); }
    void SetOutAmount(int row, double value) { SetAmount(row, vcOutAmount, value); }
    double GetOutAmount(int row) const { return Number(row, vcOutAmount); }
    void SetOutRate(int row, double value);
    double GetOutRate(int row) const { return Number(row, vcOutRate); }
    void SetQty(int row, double value);
    double GetQty(int row) const { return Number(row, vcQty); }
    void SetPrice(int row, double value);
    double GetPrice(int row) const { return Number(row, vcPrice); }

    // Any data column 1 to 21; the text is stored as it is given.
    void SetCells(int col, int row, const QString& text);
    QString GetCells(int col, int row) const;

    // A locked line (false) takes no typing, balancing or switching of sides.
    void SetRowFlag(int row, bool editable);
    bool GetRowFlag(int row) const;
    // The line has a currency: its foreign-currency cell is in use.
    bool HasOutKind(int row) const;

    bool AutoCalcTotal() const { return autoCalcTotal_; }
    // Switching it on recomputes both totals.
    void SetAutoCalcTotal(bool on);
    double GetDebitTotal();
    double GetLendTotal();
    void RecalcDebitTotal();
    void RecalcLendTotal();
    void RecalcTotals();
    // Recomputes the total of the column (3 debit, 4 credit) and reports it.
    void RecalcColumnTotal(int col);

    double AmountLimit() const { return amountLimit_; }
    // The amount fits a line: finite and below the limit once rounded to fen.
    bool AmountFits(double value) const;
    // A line's stored text, unchecked: the row and column must be in range.
    const QString& Cell(int col, int row) const { return lines_[size_t(row)].cells[size_t(col)]; }
    bool RowInRange(int row) const { return row >= 1 && row <= RowCount(); }

protected:
    // Stores without checks or notice; keeps the amount of columns 3 and 4 ready for the totals.
    void StoreCell(int col, int row, const QString& text);
    // What the owner of the lines shows changes: called after each store through the interface.
    virtual void CellStored(int /*row*/, int /*col*/) {}
    virtual void TotalsChanged() {}
    virtual void RowFlagChanged(int /*row*/) {}
    virtual void RowCountChanged() {}
    virtual void RowInserted(int /*row*/) {}
    // removed: false when the only line was kept.
    virtual void RowDeleted(int /*row*/, bool /*removed*/) {}

private:
    struct TLine {
        std::array<QString, kVoucherColumnCount> cells;
        double debit = 0, lend = 0;  // the amounts of columns 3 and 4, read once per change
    };

    void CheckRow(int row) const;
    void CheckCell(int col, int row) const;
    void CheckAmount(double value) const;
    void SetText(int row, int col, const QString& text);
    QString Text(int row, int col) const;
    double Number(int row, int col) const;
    void SetAmount(int row, int col, double value);
    void StoreAndShow(int row, int col, const QString& text);

    std::vector<TLine> lines_;
    double amountLimit_;
    double debitTotal_ = 0;
    double lendTotal_ = 0;
    bool autoCalcTotal_ = true;
};
