/*
 * Edits the income tax brackets with the threshold amount, and works out the tax on an amount
 * typed below them. LoadBrackets must run before the dialog is shown; it fills the grid and
 * Threshold, which the calculator then uses. GridBrackets turns the grid rows back into records
 * for btnCalClick, while bbSaveClick writes the rows over the stored table. Edited bounds and tax
 * amounts therefore count in the next calculation, but an edited threshold or rate counts once it
 * has been saved and loaded again.
 */
#include "payroll/LaboragePersonTaxRate.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ShellServerCalls.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

// colRate is the percentage shown and edited. colStoredRate keeps the fraction as loaded, in a
// column of width 0, so that the calculation does not suffer from the rounding of the display.
enum { colSequence, colMin, colMax, colRate, colTax, colStoredRate };
constexpr int kEmptyRows = 10;
const QString kInfinity = QStringLiteral("+∞");

QString Money(double value)
{
    return RoundByKind(3, value);
}

// A rate typed as a percentage, kept as a fraction with four decimals: 12.5 % is 0.125.
QString RateFraction(const QString& percentText)
{
    // Rounding happens on hundredths of a percent: 3.127 becomes 312.7, rounds to 313 and yields
    // 0.0313.
    const double fraction = std::round(StrToFloatSafe(0, percentText) * 100.0) / 10000.0;
    return QString::number(fraction, 'g', 10);
}

// An open upper end is held as 0, both in the bracket records and in the saved table.
double Bound(const QString& text)
{
    return text.trimmed() == kInfinity ? 0 : StrToFloatSafe(3, text);
}

} // namespace

TfrmPersonTaxRate::TfrmPersonTaxRate(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmPersonTaxRate", QStringLiteral("个人所得税税率"), QSize(620, 400));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* title = b.Add<QLabel>(this, "Label1", QStringLiteral("个人所得税计算器"), {16, 12, 200, 24});
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    b.Add<QLabel>(this, "Label2", QStringLiteral("起征金额："), {400, 14, 80, 22});
    edtTotal = b.Add<TExEdit>(this, "edtTotal", QString(), {480, 12, 120, 22});
    MainGrid = b.Add<TStringExGrid>(this, "MainGrid", QString(), {16, 44, 588, 280});
    b.Add<QLabel>(this, "Label3", QStringLiteral("金额："), {16, 340, 50, 22});
    edtTax = b.Add<TExEdit>(this, "edtTax", QString(), {66, 338, 270, 22});
    bbSave = b.Add<QPushButton>(this, "bbSave", QStringLiteral("保存(&S)"), {344, 336, 80, 28});
    btnCal = b.Add<QPushButton>(this, "btnCal", QStringLiteral("计算(&C)"), {432, 336, 80, 28});
    btnExit = b.Add<QPushButton>(this, "btnExit", QStringLiteral("退出(&X)"), {520, 336, 80, 28});
    // Enter runs the calculator; it never presses a button of the dialog.
    WithoutDefaultButton(this);
    // A refused or failed save returns false and leaves the dialog open with the input intact.
    connect(bbSave, &QPushButton::clicked, this, [this] {
        if (bbSaveClick())
            accept();
    });
    connect(btnCal, &QPushButton::clicked, this, &TfrmPersonTaxRate::btnCalClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtTax, &QLineEdit::returnPressed, this, &TfrmPersonTaxRate::btnCalClick);
    connect(edtTotal, &QLineEdit::returnPressed, this, &TfrmPersonTaxRate::btnCalClick);
    MainGrid->SetColCount(6);
    const char* captions[] = {"序号", "最小值(>)", "最大值(<=)", "税率", "速算扣除数", ""};
    for (int c = 0; c < 6; ++c) {
        TGridCol* col = MainGrid->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(QString::fromUtf8(captions[c]));
        if (c >= colMin && c <= colTax)
            MainGrid->SetColWidths(c, 120);
    }
    MainGrid->GridCols()->Items(colSequence)->SetReadOnly(true);
    MainGrid->SetColWidths(colStoredRate, 0);
    FormCreate();
}

void TfrmPersonTaxRate::LoadBrackets()
{
    edtTotal->setText(GetSysValue(QStringLiteral("TaxInitTotal")));
    Threshold = StrToFloatSafe(3, edtTotal->text());
    // These blank rows remain when the query fails or the table is empty, so that a first set of
    // brackets can be typed in.
    MainGrid->SetRowCount(kEmptyRows);
    TClientDataSet rows;
    rows.SetProviderName(QStringLiteral("QueryProvider2"));
    rows.SetRemoteServer(DataModule1->ComConnect);
    if (!OpenSQL(QStringLiteral("Select Id,Min,Max,Rate,Tax From AAAAAIO"), &rows) || rows.RecordCount() == 0)
        return;
    MainGrid->SetRowCount(rows.RecordCount() + 1);
    int row = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        ++row;
        const double rate = rows.FieldByName(QStringLiteral("Rate"))->AsFloat();
        MainGrid->SetCells(colSequence, row, QString::number(row));
        MainGrid->SetCells(colMin, row, Money(rows.FieldByName(QStringLiteral("Min"))->AsFloat()));
        MainGrid->SetCells(colMax, row, Money(rows.FieldByName(QStringLiteral("Max"))->AsFloat()));
        // The fraction is shown as a percentage: 0.125 gives 1250 / 100 = 12.5, followed by the
        // percent sign.
        MainGrid->SetCells(colRate, row, RoundByKind(3, rate * 10000 / 100) + u'%');
        MainGrid->SetCells(colTax, row, Money(rows.FieldByName(QStringLiteral("Tax"))->AsFloat()));
        MainGrid->SetCells(colStoredRate, row, QString::number(rate, 'g', 15));
    }
    // The last row read is shown as open upwards, whatever maximum was stored for it. The return
    // above for an empty result guarantees that this is not the heading row.
    MainGrid->SetCells(colMax, row, kInfinity);
}

// The rows with a minimum; the rate is the stored one, so an edited rate counts once saved.
std::vector<TTaxBracket> TfrmPersonTaxRate::GridBrackets() const
{
    // A row typed in since loading has an empty stored rate, which converts to 0, so the
    // calculator applies no rate to it until the table has been saved and loaded again.
    std::vector<TTaxBracket> brackets;
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        if (!MainGrid->Cells(colMin, row).trimmed().isEmpty())
            brackets.push_back({StrToFloatSafe(3, MainGrid->Cells(colMin, row)), Bound(MainGrid->Cells(colMax, row)),
                                MainGrid->Cells(colStoredRate, row).toDouble(), StrToFloatSafe(3, MainGrid->Cells(colTax, row))});
    return brackets;
}

// The bracket is looked up by the amount above the threshold, and its Tax is added as the fixed
// part. With threshold 5000 and amount 13000, x is 8000; a bracket with Min 3000, Rate 0.1 and Tax
// 90 gives (8000 - 3000) × 0.1 + 90 = 590.
void TfrmPersonTaxRate::btnCalClick()
{
    const double amount = StrToFloatSafe(3, edtTax->text());
    const double x = amount - Threshold;
    // Kept in a local variable because the bracket pointer is used until the text has been built.
    const std::vector<TTaxBracket> brackets = GridBrackets();
    const TTaxBracket* bracket = x > 0 ? TaxBracketOf(x, brackets) : nullptr;
    const double tax = bracket ? (x - bracket->Min) * bracket->Rate + bracket->Tax : 0;
    // This also catches the case without a bracket, where tax is 0, so the other branch can rely
    // on the pointer not being null.
    if (tax <= 0.0001)
        edtTax->setText(QStringLiteral("个人所得税: 0.00  [") + Money(amount) + u']');
    else
        edtTax->setText(QStringLiteral("个人所得税:") + Money(bracket->Tax) + QStringLiteral("+((") + Money(amount) + u'-'
                        + Money(Threshold) + u'-' + Money(bracket->Min) + QStringLiteral(")×") + Money(bracket->Rate)
                        + QStringLiteral(")=") + Money(tax) + QStringLiteral(" [") + Money(amount) + u']');
    // The result replaces the amount in the same field; selecting it lets the next typed amount
    // overwrite it.
    edtTax->selectAll();
    edtTax->setFocus();
}

// Checks the threshold before anything is written; an empty field is not a number and is refused
// as well.
bool TfrmPersonTaxRate::bbSaveClick()
{
    bool isNumber = false;
    edtTotal->text().trimmed().toDouble(&isNumber);
    if (!isNumber) {
        ShowSystemMessageBox(QStringLiteral("起征金额必须是数字：%1").arg(edtTotal->text()), QStringLiteral("提示"), MB_OK,
                             MB_ICONWARNING);
        return false;
    }
    // The table is replaced in one batch, whole or not at all.
    QStringList batch{QStringLiteral("DELETE FROM AAAAAIO")};
    // Rows without a minimum are left out, so clearing that cell is how a bracket gets deleted.
    // With no rows left, the batch just empties the table.
    for (int row = 1; row < MainGrid->RowCount(); ++row) {
        if (MainGrid->Cells(colMin, row).trimmed().isEmpty())
            continue;
        batch << QStringLiteral("Insert Into AAAAAIO(Min,Max,Rate,Tax) Values(%1,%2,%3,%4)")
                     .arg(Money(Bound(MainGrid->Cells(colMin, row))), Money(Bound(MainGrid->Cells(colMax, row))),
                          RateFraction(MainGrid->Cells(colRate, row)), Money(StrToFloatSafe(3, MainGrid->Cells(colTax, row))));
    }
    // The threshold is written first, and if that fails the bracket batch is not sent at all.
    if (!SetSysValue(QStringLiteral("TaxInitTotal"), edtTotal->text().trimmed(), QStringLiteral("个人所得税起征金额"))
        || ShellServer::OpenSQLText(*DataModule1->GetServer(), batch.join(QStringLiteral("\r\n"))) < 0) {
        ShowSystemMessageBox(QStringLiteral("个人所得税设置保存失败，税率表未作更改。"), QStringLiteral("提示"), MB_OK, MB_ICONWARNING);
        return false;
    }
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("个人所得税设置保存成功！"), QStringLiteral("myok"), QString(), QString());
    return true;
}

// The dialog lives on the stack and is filled before the modal loop starts.
void ShowPersonTaxRate()
{
    TfrmPersonTaxRate dialog(QApplication::activeWindow());
    dialog.LoadBrackets();
    ExecModal(dialog);
}
