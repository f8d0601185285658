/*
 * Builds a window around one grid and fills it from two static tables, one describing the columns
 * and one holding the cell texts. The constructor first sizes the grid, then copies the column
 * descriptions, then the texts, and finally puts edit boxes and buttons in a row underneath. Table
 * entry i goes to grid column i + 1, because grid column 0 gets nothing here but a width.
 */
#include "controls/GridDemo.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controls/ExEdit.h"
#include "controls/MoneyStyle.h"
#include "controls/StringExGrid.h"
#include "controls/XpButton.h"

namespace {
struct ColumnDef {
    const char* name;
    const char* caption;
    TDataTypePro kind;
    TControlType control;
    int width;
};

// The constructor links this table, the fields of kRows and the Column enumeration by index alone,
// so the three must keep the same order. "Kind" is entry 14 here and therefore colKind = 15 in the
// grid.
const ColumnDef kColumns[] = {
    {"Summary", "摘要", dpString, ctDefault, 90},
    {"Count", "个数", dpInteger, ctDefault, 50},
    {"Decimal", "小数", dpDecimal, ctDefault, 60},
    {"Quantity", "数量", dpQuantity, ctDefault, 60},
    {"Price", "单价", dpPrice, ctDefault, 60},
    {"Amount", "金额", dpCurrency, ctDefault, 70},
    {"Discount", "折扣", dpDiscount, ctDefault, 50},
    {"TaxRate", "税率", dpTaxRate, ctDefault, 50},
    {"Date", "日期", dpDate, ctDate, 90},
    {"DateTime", "时间", dpDateTime, ctDefault, 130},
    {"Month", "月份", dpDateMonth, ctDefault, 60},
    {"Code", "编码", dpCode, ctButton, 70},
    {"OrderNo", "序号", dpOrderNo, ctDefault, 40},
    {"Check", "选择", dpString, ctCheck, 40},
    {"Kind", "类别", dpString, ctCombo, 60},
    {"Debit", "发生额|借方", dpCurrency, ctCurrency, 130},
    {"Credit", "发生额|贷方", dpCurrency, ctCurrency, 130},
};

// The inner size must equal the number of entries in kColumns, because the fill loop runs to that
// number for each row. A row with too many texts does not compile, while one with too few ends in
// null pointers, which QString::fromUtf8 turns into empty texts.
const char* const kRows[][17] = {
    {"期初余额", "1", "1.5", "2", "3.25", "100", "0.9", "0.13", "2024-01-01", "2024-01-01 08:30:00",
     "2024-01", "1001", "", "1", "现金", "1234.5", ""},
    {"购入材料", "2", "2.25", "10", "12.5", "125", "1", "0.17", "2024-01-05", "2024-01-05 10:00:00",
     "2024-01", "1403", "", "0", "银行", "", "125"},
    {"冲销", "3", "-1", "-1", "12.5", "-12.5", "1", "0.13", "2024-01-06", "2024-01-06 11:15:00",
     "2024-01", "2202", "", "T", "转账", "-12.5", ""},
};
}  // namespace

TfrmGridDemo::TfrmGridDemo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGridDemo"));
    setWindowTitle(QStringLiteral("表格演示"));
    resize(900, 360);
    grdDemo = new TStringExGrid(this);
    grdDemo->setObjectName(QStringLiteral("grdDemo"));
    // colLast is 17, so the grid gets 18 columns. They must exist before Items(1) to Items(17) are
    // set up below.
    grdDemo->SetColCount(colLast + 1);
    // Three sample rows give 3 + 3 = 6 grid rows: the fill loop skips row 0, writes rows 1 to 3
    // and leaves rows 4 and 5 alone.
    grdDemo->SetRowCount(int(std::size(kRows)) + 3);
    grdDemo->SetHeaderHeight(36);
    grdDemo->SetDrawFooter(true);
    grdDemo->SetFixedRadixPoint(false);
    grdDemo->CurrencyStyle()->SetShowHeader(true);
    grdDemo->CurrencyStyle()->SetCurrencySymbol(QStringLiteral("￥"));
    grdDemo->GridCols()->Items(0)->Width = 24;
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const ColumnDef& d = kColumns[i];
        TGridCol* c = grdDemo->GridCols()->Items(i + 1);
        c->ColName = QString::fromLatin1(d.name);
        c->SetCaption(QString::fromUtf8(d.caption));
        c->SetDataTypePro(d.kind);
        c->SetControlType(d.control);
        c->Width = d.width;
    }
    grdDemo->GridCols()->Items(colKind)->ComboItems = {QStringLiteral("现金"), QStringLiteral("银行"),
                                                       QStringLiteral("转账")};
    grdDemo->GridCols()->Items(colCheck)->CheckValue = QStringLiteral("1");
    // Both indexes shift by one: kRows[2][15], the text "-12.5", lands in column 16 (colDebit) of
    // row 3.
    for (int r = 0; r < int(std::size(kRows)); ++r)
        for (int c = 0; c < int(std::size(kColumns)); ++c)
            grdDemo->SetCells(c + 1, r + 1, QString::fromUtf8(kRows[r][c]));

    edtCode = new TExEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->Button()->SetVisible(true);
    edtAmount = new TExEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    edtAmount->Currency()->SetDrawCurrency(true);
    edtAmount->Currency()->SetCurrencySymbol(QStringLiteral("￥"));
    edtAmount->setMinimumWidth(200);
    btnOK = new TXpBitBtn(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new TXpBitBtn(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // This layout has no parent until addLayout below hands it to the outer one, which then owns
    // it.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(edtCode);
    bottom->addWidget(edtAmount);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    // The stretch factor 1 gives the grid the spare height when the window grows.
    layout->addWidget(grdDemo, 1);
    layout->addLayout(bottom);
}
