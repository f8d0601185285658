#pragma once
// A demonstration window of the grid family (used by the tests; not on any menu): every column
// kind, a two-row header, money columns in digit boxes, the totals footer, edit boxes and buttons.
#include <QWidget>

class TStringExGrid;
class TExEdit;
class TXpBitBtn;

class TfrmGridDemo : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGridDemo(QWidget* parent = nullptr);

    TStringExGrid* grdDemo;
    TExEdit* edtCode;
    TExEdit* edtAmount;
    TXpBitBtn* btnOK;
    TXpBitBtn* btnCancel;

    // Logical column numbers of the demonstration grid.
    enum Column {
        colSummary = 1, colCount, colDecimal, colQuantity, colPrice, colAmount, colDiscount, colTaxRate,
        colDate, colDateTime, colMonth, colCode, colOrderNo, colCheck, colKind, colDebit, colCredit,
        colLast = colCredit
    };
};
