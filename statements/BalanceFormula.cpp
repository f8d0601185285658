/*
 * Edits the balance formulas and the digit count stored under one key. LoadFormulas reads the
 * record into the grid, CollectPairs turns the rows back into pairs, and both SaveFormulas and
 * ShowBalanceFormula build their text from those pairs. Saving and accepting are separate: btnSave
 * writes to the database and leaves the dialog open, while btnOK closes it and hands the current
 * contents to the caller without storing them.
 */
#include "statements/BalanceFormula.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/QuotedStr.h"
#include "platform/gui/Modal.h"
#include "statements/ReportDefinitions.h"
#include "statements/core/FormulaCalc.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr int kMinimumRows = 12;  // the caption row and eleven data rows
constexpr int kMaxDigits = 6;
constexpr int kCellLength = 20;
constexpr int kFormulaLength = 500;
enum { kCellCol = 1, kEqualsCol = 2, kFormulaCol = 3 };

}  // namespace

TfmBalanceFormula::TfmBalanceFormula(QWidget* parent) : QDialog(parent)
{
    using T = TfmBalanceFormula;
    TWindowBuilder<T> b(this);
    b.Window("fmBalanceFormula", QStringLiteral("舍位平衡公式"), {520, 340});
    gdData = b.Add<TStringExGrid>(this, "gdData", QString(), {8, 8, 504, 280});
    b.Add<QLabel>(this, "Label1", QStringLiteral("舍位位数："), {8, 304, 70, 22});
    udDigital = b.Add<QSpinBox>(this, "udDigital", QString(), {80, 302, 56, 24});
    btnOK = b.Add<QPushButton>(this, "btnOK", QStringLiteral("舍位报表"), {272, 302, 75, 26}, &QDialog::accept);
    btnSave = b.Add<QPushButton>(this, "btnSave", QStringLiteral("保存(&S)"), {354, 302, 75, 26}, &T::SaveFormulas);
    btnExit = b.Add<QPushButton>(this, "btnExit", QStringLiteral("退出"), {436, 302, 75, 26}, &QDialog::reject);
    udDigital->setRange(0, kMaxDigits);
    udDigital->setAlignment(Qt::AlignRight);
    gdData->SetColCount(4);
    gdData->SetFixedCols(1);
    gdData->SetFixedRows(1);
    gdData->SetOptions(gdData->Options() | goEditing);
    const QStringList captions = {QStringLiteral("序号"), QStringLiteral("单元格"), QString(), QStringLiteral("平衡公式")};
    const QList<int> widths = {36, 90, 20, 330};
    for (int c = 0; c < 4; ++c) {
        gdData->GridCols()->Items(c)->ColIndex = c;
        gdData->GridCols()->Items(c)->SetCaption(captions[c]);
        gdData->SetColWidths(c, widths[c]);
    }
    gdData->GridCols()->Items(kCellCol)->SetEditMask(QString(kCellLength, u'c'));
    gdData->GridCols()->Items(kFormulaCol)->SetEditMask(QString(kFormulaLength, u'c'));
    gdData->GridCols()->Items(kEqualsCol)->SetReadOnly(true);
    gdData->GridCols()->Items(kEqualsCol)->Alignment = taCenter;
    // Plain Insert adds a row and Ctrl+Delete removes one. Delete without Ctrl is not taken here,
    // so it remains available for editing a cell.
    gdData->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) {
        if (key == Qt::Key_Insert && !shift.testFlag(Qt::ControlModifier)) {
            InsertDataRow();
            key = 0;
        } else if (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier)) {
            DeleteDataRow();
            key = 0;
        }
    };
    SetDataRows(kMinimumRows);
}

void TfmBalanceFormula::SetDataRows(int rows)
{
    // The row count includes the caption row and has a floor of 12: 5 pairs ask for 6 rows and get
    // 12, while 15 pairs get 16.
    gdData->SetRowCount(std::max(rows, kMinimumRows));
    NumberRows();
}

void TfmBalanceFormula::NumberRows()
{
    // Numbers and equals signs are ordinary cell texts, so they must be written again whenever
    // rows are added, inserted or deleted.
    for (int row = 1; row < gdData->RowCount(); ++row) {
        gdData->SetCells(0, row, QString::number(row));
        gdData->SetCells(kEqualsCol, row, QStringLiteral("="));
    }
}

void TfmBalanceFormula::LoadFormulas(int key)
{
    Key = key;
    // Clearing comes before resizing so that texts of a previously loaded key do not remain in the
    // rows that stay.
    for (int row = 1; row < gdData->RowCount(); ++row)
        gdData->ClearRow(row);
    SetDataRows(kMinimumRows);
    udDigital->setValue(0);
    const TSqlAnswer answer =
        OpenRecords(QStringLiteral("Set NoCount ON\r\nselect Digital, Memo from AAAAAGQ where SelfID=%1").arg(key));
    // Without exactly one record the dialog stays empty with 0 digits, but Key is already set, so
    // a later save goes to that key.
    if (answer.Status != 0 || answer.Records.size() != 1)
        return;
    // A stored value outside the spin box's range is pulled to its nearest end, so 9 becomes 6; a
    // value that is not a number becomes 0.
    udDigital->setValue(std::clamp(answer.Records.first().value("DIGITAL").toInt(), 0, kMaxDigits));
    const QList<TBalancePair> pairs = ReadBalancePairs(answer.Records.first().value("MEMO"));
    SetDataRows(int(pairs.size()) + 1);
    for (int k = 0; k < pairs.size(); ++k) {
        gdData->SetCells(kCellCol, k + 1, pairs[k].Cell);
        gdData->SetCells(kFormulaCol, k + 1, pairs[k].Formula);
    }
}

QList<TBalancePair> TfmBalanceFormula::CollectPairs()
{
    QList<TBalancePair> pairs;
    for (int row = 1; row < gdData->RowCount(); ++row) {
        // Blanks are removed in the grid as well, so the user sees what is collected. A row with
        // just one side filled is kept; wholly empty rows are dropped, which closes gaps at the
        // next load.
        const TBalancePair pair{RemoveBlanks(gdData->Cells(kCellCol, row)), RemoveBlanks(gdData->Cells(kFormulaCol, row))};
        gdData->SetCells(kCellCol, row, pair.Cell);
        gdData->SetCells(kFormulaCol, row, pair.Formula);
        if (!pair.Cell.isEmpty() || !pair.Formula.isEmpty())
            pairs.append(pair);
    }
    return pairs;
}

bool TfmBalanceFormula::SaveFormulas()
{
    const QString memo = QuotedStr(WriteBalancePairs(CollectPairs()));
    const QString digits = QString::number(udDigital->value());
    const QString key = QString::number(Key);
    // The three-argument arg replaces all places in one pass, so a "%1" inside the memo text stays
    // as typed. Chained single calls would substitute into it.
    const QString sql = QStringLiteral("Set NoCount ON\r\nif exists (select * from AAAAAGQ where SelfID=%1) "
                                       "update AAAAAGQ set Memo=%2, Digital=%3 where SelfID=%1 "
                                       "else insert into AAAAAGQ (SelfID, Memo, Digital) values (%1, %2, %3)")
                            .arg(key, memo, digits);
    // A refused save says so; the dialog stays open with what was typed.
    if (SendSqlText(sql) < 0) {
        ShowConnectionError();
        return false;
    }
    return true;
}

void TfmBalanceFormula::InsertDataRow()
{
    // Row 0 holds the captions, so the new row goes in at 1 or below.
    gdData->InsertRow(std::max(1, gdData->Row()));
    NumberRows();
}

void TfmBalanceFormula::DeleteDataRow()
{
    const int row = gdData->Row();
    if (row < 1)
        return;
    gdData->DeleteRow(row);
    // Restores the minimum after the deletion, 12 rows to 11 and back to 12, and renumbers the
    // rows that moved up.
    SetDataRows(gdData->RowCount());
}

bool ShowBalanceFormula(int key, QString& formulas, int& digits)
{
    TfmBalanceFormula dialog(QApplication::activeWindow());
    dialog.LoadFormulas(key);
    // On cancel, formulas and digits keep the caller's values.
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    formulas = WriteBalancePairs(dialog.CollectPairs());
    digits = dialog.udDigital->value();
    return true;
}
