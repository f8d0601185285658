/*
 * Edits and checks equations between cell formulas, either within one report or across three. The
 * left grid and the right grid are paired by row number, so a row is one equation and both grids
 * must keep the same row count. Loading first puts the saved cell values into Reports, then the
 * stored equations into the grids. A check computes both sides from those values into the result
 * column and colours the rows that differ. A single combo box floats over the report-name cells,
 * and its choice must be committed before the grids are read.
 */
#include "statements/ReportRelationFormula.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/QuotedStr.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/core/Conversions.h"
#include "statements/ChooserKeys.h"
#include "statements/ReportDefinitions.h"
#include "statements/core/FormulaCalc.h"
#include "statements/core/ReportCalculation.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr int kMinimumRows = 12;  // the caption row and eleven equations
constexpr int kReportRows = 200;
// The read status handled as an empty result; other non-zero statuses count as failures.
constexpr int kNoRows = -2;
constexpr int kLetterColumns = 26;
constexpr int kFormulaLength = 500;
constexpr int kTypeCol = 1, kFormulaCol = 2, kResultCol = 3;
const char* const kReportNames[] = {"资产负债表", "利润表", "利润分配表"};

// The report of a type id (0 balance sheet, 1 income statement, 2 profit distribution) and back.
int ReportOfTag(int tag)
{
    switch (tag) {
    case -1: return 0;
    case -2: return 1;
    case -4: return 2;
    default: return -1;
    }
}
const int kTagOfReport[] = {-1, -2, -4};

// Column 1 shows a side's report by name; a stored id of no report stays a number.
QString TypeText(const QString& id)
{
    bool isNumber = false;
    const int type = id.toInt(&isNumber);
    return isNumber && type >= 0 && type <= 2 ? QString::fromUtf8(kReportNames[type]) : id;
}
// The reverse of TypeText: a report name gives its index, a number is returned even when it is no
// report (7 stays 7), and other text, the empty one included, gives -1. Callers check the range
// themselves.
int TypeIdOf(const QString& text)
{
    for (int type = 0; type <= 2; ++type)
        if (text == QString::fromUtf8(kReportNames[type]))
            return type;
    bool isNumber = false;
    const int type = text.toInt(&isNumber);
    return isNumber ? type : -1;
}

// A tag of its own for the rows of a save until they replace the stored ones: a positive number
// (real tags are 0 and negative) from the tick count, mixed with a random number so that two
// saves of the same moment keep apart.
int TemporaryTag()
{
    const quint32 ticks = quint32(QDateTime::currentMSecsSinceEpoch());
    // The mask clears the sign bit and the lowest bit, then the 1 is put back, so the result is
    // odd and between 1 and 0x7FFFFFFF. Even when the mixed bits are all zero the tag is 1, never
    // the 0 that marks equations across reports.
    return int(((ticks ^ QRandomGenerator::global()->generate()) & 0x7FFFFFFE) | 1);
}

void SetColumns(TStringExGrid& grid)
{
    grid.SetColCount(4);
    grid.SetFixedRows(1);
    grid.SetOptions(grid.Options() | goEditing);
    const QStringList captions = {QStringLiteral("序号"), QStringLiteral("报表名称"), QStringLiteral("单元格计算式"),
                                  QStringLiteral("结果")};
    const QList<int> widths = {36, 80, 150, 100};
    for (int c = 0; c < 4; ++c) {
        grid.GridCols()->Items(c)->ColIndex = c;
        grid.GridCols()->Items(c)->SetCaption(captions[c]);
        grid.SetColWidths(c, widths[c]);
    }
    for (int c : {0, kTypeCol, kResultCol})
        grid.GridCols()->Items(c)->SetReadOnly(true);
    grid.GridCols()->Items(kResultCol)->Alignment = taRightJustify;
    grid.GridCols()->Items(kFormulaCol)->SetEditMask(QString(kFormulaLength, u'c'));  // as long as the table keeps
}

}  // namespace

TfmReportRelationFormula::TfmReportRelationFormula(int tag, bool inReport, QWidget* parent)
    : QDialog(parent), Tag(tag), InReport(inReport)
{
    using T = TfmReportRelationFormula;
    TWindowBuilder<T> b(this);
    b.Window("fmReportRelationFormula", inReport ? QStringLiteral("表内勾稽关系") : QStringLiteral("表间勾稽关系"),
             {760, 380});
    Label1 = b.Add<QLabel>(this, "Label1", QStringLiteral("等式左边(&L)"), {8, 6, 200, 18});
    gdLeft = b.Add<TStringExGrid>(this, "gdLeft", QString(), {8, 26, 368, 306});
    Label2 = b.Add<QLabel>(this, "Label2", QStringLiteral("等式右边(&R)"), {384, 6, 200, 18});
    gdRight = b.Add<TStringExGrid>(this, "gdRight", QString(), {384, 26, 368, 306});
    cbReport = b.Add<QComboBox>(this, "cbReport");
    btnCheck = b.Add<QPushButton>(this, "btnCheck", QStringLiteral("检查(&C)"), {512, 344, 75, 26}, &T::CheckEquations);
    btnSave = b.Add<QPushButton>(this, "btnSave", QStringLiteral("保存(&S)"), {594, 344, 75, 26}, &T::SaveEquations);
    btnClose = b.Add<QPushButton>(this, "btnClose", QStringLiteral("关闭(&X)"), {676, 344, 75, 26}, &QDialog::reject);
    Label1->setBuddy(gdLeft);
    Label2->setBuddy(gdRight);
    for (const char* name : kReportNames)
        cbReport->addItem(QString::fromUtf8(name));
    cbReport->hide();
    cbReport->installEventFilter(this);
    // Writes a new choice into its cell at once. While no cell is being edited ChooserGrid is
    // null, and index changes touch no grid.
    connect(cbReport, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (ChooserGrid && index >= 0)
            ChooserGrid->SetCells(kTypeCol, ChooserRow, cbReport->itemText(index));
    });
    for (TStringExGrid* grid : {gdLeft, gdRight}) {
        SetColumns(*grid);
        // Within one report the name column is fixed as well, because each formula then refers to
        // the dialog's own report and there is nothing to choose.
        grid->SetFixedCols(inReport ? 2 : 1);
        if (inReport)
            grid->SetColWidths(kTypeCol, -1);
        grid->installEventFilter(this);
        // Selecting a report name puts the combo box over the cell. Selecting any other cell
        // commits and closes it; within one report the name column refuses selection.
        grid->OnSelectCell = [this, grid](QObject*, int col, int row, bool& canSelect) {
            if (col == kTypeCol && !InReport) {
                PlaceChooser(grid, row);
                return;
            }
            canSelect = col != kTypeCol || !InReport;
            HideChooser();
        };
        grid->OnKeyDown = [this, grid](QObject*, int& key, Qt::KeyboardModifiers shift) {
            if (key == Qt::Key_Insert) {
                InsertEquationRow(grid);
                key = 0;
            } else if (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier)) {
                DeleteEquationRow(grid);
                // A zero key marks the keystroke as used up. Left is swallowed in the first column
                // that is not fixed, so the cursor cannot go on into the fixed ones.
                key = 0;
            } else if (key == Qt::Key_Left && grid->Col() <= grid->FixedCols()) {
                key = 0;
            }
        };
        grid->SetCol(kFormulaCol);
        grid->SetRow(1);
    }
    SetEquationRows(kMinimumRows);
}

// Gives both grids the same length and renumbers column 0. The count includes the caption row: 3
// equations ask for 4 rows and get the minimum of 12, while 20 equations get 21.
void TfmReportRelationFormula::SetEquationRows(int rows)
{
    rows = std::max(rows, kMinimumRows);
    for (TStringExGrid* grid : {gdLeft, gdRight}) {
        grid->SetRowCount(rows);
        for (int row = 1; row < rows; ++row)
            grid->SetCells(0, row, QString::number(row));
    }
}

// Fills Reports[index] from the working record stored under the report's tag × 1000, so the
// balance sheet is read from -1000. The table is emptied first; a record without rows leaves it
// empty and still counts as success.
bool TfmReportRelationFormula::LoadWorkingRecord(int index)
{
    TPlainFormulaTable& report = Reports[index];
    report = TPlainFormulaTable(kLetterColumns + 1, kReportRows);
    const TSqlAnswer answer = OpenRecords(
        QStringLiteral("Set NoCount ON\r\nselect k.* from AAAAAGK k join AAAAAGN n on n.SelfID = k.SelfID "
                       "where n.Tag = %1 order by k.ID")
            .arg(kTagOfReport[index] * 1000));
    if (answer.Status == kNoRows)
        return true;
    if (answer.Status != 0)
        return false;
    // Row 0 stays unused, hence the extra row: record i goes to table row i + 1, and column A to
    // column 1. 250 records need 251 rows, while up to 199 fit the usual 200.
    report = TPlainFormulaTable(kLetterColumns + 1, std::max(kReportRows, int(answer.Records.size()) + 1));
    for (int i = 0; i < answer.Records.size(); ++i)
        for (int col = 1; col <= kLetterColumns; ++col)
            report.SetCell(col, i + 1, answer.Records[i].value(ReportColumnLetter(col)));
    return true;
}

// False means the dialog should not open: the tag has no report here, or the equations could not
// be read. The cell values must be loaded first, since the check works on them alone.
bool TfmReportRelationFormula::LoadEquations()
{
    if (InReport) {
        const int index = ReportOfTag(Tag);
        if (index < 0)
            return false;
        if (!LoadWorkingRecord(index))
            return true;  // opens without equations
    } else {
        for (int index = 0; index < 3; ++index)
            if (!LoadWorkingRecord(index))
                return true;
    }
    for (TStringExGrid* grid : {gdLeft, gdRight})
        for (int row = 1; row < grid->RowCount(); ++row)
            grid->ClearRow(row);
    // Equations across reports share tag 0, those within a report carry its own tag. The order by
    // ID restores the row order in which SaveEquations inserted them.
    const TSqlAnswer answer = OpenRecords(
        QStringLiteral("Set NoCount ON\r\nselect * from AAAAAGL where Tag=%1 order by ID").arg(InReport ? Tag : 0));
    if (answer.Status == kNoRows)
        return true;
    if (answer.Status != 0)
        return false;
    SetEquationRows(int(answer.Records.size()) + 1);
    for (int i = 0; i < answer.Records.size(); ++i) {
        const QHash<QString, QString>& equation = answer.Records[i];
        gdLeft->SetCells(kTypeCol, i + 1, TypeText(equation.value("LTYPEID")));
        gdLeft->SetCells(kFormulaCol, i + 1, equation.value("LFORMULA"));
        gdRight->SetCells(kTypeCol, i + 1, TypeText(equation.value("RTYPEID")));
        gdRight->SetCells(kFormulaCol, i + 1, equation.value("RFORMULA"));
    }
    return true;
}

void TfmReportRelationFormula::EvaluateSide(TStringExGrid& grid)
{
    TFormulaContext context;
    context.Diagnostic = [](const QString& message) {
        ShowSystemMessageBox(message, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    };
    const int dialogReport = ReportOfTag(Tag);
    for (int row = 1; row < grid.RowCount(); ++row) {
        // The formula is normalised only for the calculation, so the cell keeps what the user
        // typed: "A1 + B2" is computed as "=A1+B2".
        QString formula = RemoveBlanks(grid.Cells(kFormulaCol, row));
        if (formula.isEmpty())
            continue;
        if (!formula.startsWith(u'='))
            formula.prepend(u'=');
        // Within one report the type column is ignored. Across reports each side names its own,
        // and a row whose type is no index into Reports is skipped.
        const int report = InReport ? dialogReport : TypeIdOf(grid.Cells(kTypeCol, row));
        if (report < 0 || report > 2)
            continue;
        grid.SetCells(kResultCol, row, CalcCell(Reports[report], formula, context));
    }
}

// Computes both sides completely before comparing, so a formula error ends the check with its
// message and leaves the row colours as they were. Returns true only when every row agrees.
bool TfmReportRelationFormula::CheckEquations()
{
    CommitChooser();
    try {
        EvaluateSide(*gdLeft);
        EvaluateSide(*gdRight);
    } catch (const EFormulaError& error) {
        ShowSystemMessageBox(error.Text(), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
        return false;
    }
    bool balanced = true;
    const QColor normal = QApplication::palette().color(QPalette::Base);
    for (int row = 1; row < gdLeft->RowCount(); ++row) {
        // Both results go through the same conversion, so two blank results compare equal and
        // unused rows do not upset the balance.
        const bool equal = StrToFloatSafe(3, gdLeft->Cells(kResultCol, row)) == StrToFloatSafe(3, gdRight->Cells(kResultCol, row));
        // Equal rows are painted too, which takes the red off a row corrected since the last
        // check. The loop runs on after a mismatch so that each uneven row is marked.
        for (TStringExGrid* grid : {gdLeft, gdRight})
            grid->SetRowColor(row, equal ? normal : QColor(Qt::red));
        balanced = balanced && equal;
    }
    gdLeft->update();
    gdRight->update();
    if (balanced)
        ShowSystemMessageBox(QStringLiteral("等式平衡！"), QStringLiteral("信息"), MB_OK, MB_ICONINFORMATION);
    else
        ShowSystemMessageBox(QStringLiteral("等式不平，请检查报表公式及单元格计算式!"), QStringLiteral("警告"), MB_OK,
                             MB_ICONWARNING);
    return balanced;
}

// Inserts the rows under a temporary tag and swaps them in only after the last one has arrived, so
// a failure midway leaves the stored equations in place.
bool TfmReportRelationFormula::SaveEquations()
{
    CommitChooser();
    // Rows up to the last one with a formula on either side are stored, blank ones between them
    // included, so equations keep their numbers: with rows 1 and 4 filled, four rows are inserted.
    // With both grids empty nothing is inserted, and the swap below just removes the stored
    // equations.
    int last = 0;
    for (int row = 1; row < gdLeft->RowCount(); ++row)
        if (!gdLeft->Cells(kFormulaCol, row).trimmed().isEmpty() || !gdRight->Cells(kFormulaCol, row).trimmed().isEmpty())
            last = row;
    const int tag = InReport ? Tag : 0;
    const int temporary = TemporaryTag();
    for (int row = 1; row <= last; ++row) {
        const QString sql = QStringLiteral("Set NoCount ON\r\ninsert into AAAAAGL (LTypeID, LFormula, RTypeID, RFormula, Tag) "
                                           "values (%1, %2, %3, %4, %5)")
                                .arg(std::max(0, TypeIdOf(gdLeft->Cells(kTypeCol, row))))
                                .arg(QuotedStr(gdLeft->Cells(kFormulaCol, row)))
                                .arg(std::max(0, TypeIdOf(gdRight->Cells(kTypeCol, row))))
                                .arg(QuotedStr(gdRight->Cells(kFormulaCol, row)))
                                .arg(temporary);
        if (SendSqlText(sql) != 0) {
            // Nothing half-saved: the rows of this save go, the stored equations stay.
            SendSqlText(QStringLiteral("Set NoCount ON\r\ndelete from AAAAAGL where Tag=%1").arg(temporary));
            ShowConnectionError();
            return false;
        }
    }
    // Delete and update go in one text, the old rows first, since afterwards both sets would carry
    // the same tag and could not be told apart.
    if (SendSqlText(QStringLiteral("Set NoCount ON\r\ndelete from AAAAAGL where Tag=%1\r\nupdate AAAAAGL set Tag=%1 where Tag=%2")
                        .arg(tag)
                        .arg(temporary))
        < 0) {
        SendSqlText(QStringLiteral("Set NoCount ON\r\ndelete from AAAAAGL where Tag=%1").arg(temporary));
        ShowConnectionError();
        return false;
    }
    return true;
}

// Inserts on one side only, which shifts the later formulas of that side against the other and so
// changes the pairing. Taking the larger row count evens out the grids without cutting rows off
// either.
void TfmReportRelationFormula::InsertEquationRow(TStringExGrid* grid)
{
    const int row = std::max(1, grid->Row());
    grid->InsertRow(row);
    SetEquationRows(std::max(gdLeft->RowCount(), gdRight->RowCount()));
}

void TfmReportRelationFormula::DeleteEquationRow(TStringExGrid* grid)
{
    const int row = grid->Row();
    if (row < 1)
        return;
    grid->DeleteRow(row);
    SetEquationRows(std::max(gdLeft->RowCount(), gdRight->RowCount()));
}

void TfmReportRelationFormula::PlaceChooser(TStringExGrid* grid, int row)
{
    // Must come before the new target is set, or the choice made for the previous cell would be
    // written into the new one.
    CommitChooser();
    ChooserGrid = grid;
    ChooserRow = row;
    const QRect cell = grid->CellRect(kTypeCol, row);
    // The combo box is a child of the dialog, not of the grid, so the cell's position is mapped
    // into dialog coordinates.
    cbReport->setGeometry(QRect(grid->mapTo(this, cell.topLeft()), cell.size()));
    // Brings any type into the list's range 0 to 2: an unnamed report (-1) shows entry 1, and a
    // stored 7 shows entry 2.
    cbReport->setCurrentIndex(std::min(2, std::abs(TypeIdOf(grid->Cells(kTypeCol, row)))));
    cbReport->show();
    cbReport->raise();
    cbReport->setFocus();
}

// Needed besides the change signal, because setting the combo box to the index it already has
// emits none and the cell would stay unwritten. Does nothing while the combo box is hidden.
void TfmReportRelationFormula::CommitChooser()
{
    if (ChooserGrid && !cbReport->isHidden())
        ChooserGrid->SetCells(kTypeCol, ChooserRow, cbReport->currentText());
}

void TfmReportRelationFormula::HideChooser()
{
    // Commits while the combo box is still shown and its grid still known; after either of the
    // next two steps the commit would do nothing.
    CommitChooser();
    cbReport->hide();
    ChooserGrid = nullptr;
}

bool TfmReportRelationFormula::ChooserKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!ChooserGrid)
        return false;
    // Kept in a local because HideChooser clears ChooserGrid before the grid is used again to move
    // the cursor and take the focus.
    TStringExGrid* grid = ChooserGrid;
    TChooserKeys keys;
    keys.Leave = [this, grid](bool left) {
        HideChooser();
        grid->SetCol(left ? kResultCol : kFormulaCol);
        grid->setFocus();
    };
    keys.MoveRow = [this, grid](int step) {
        // Stops at the first and last equation row, so moving up from row 1 stays there and never
        // reaches the captions.
        const int row = std::clamp(ChooserRow + step, 1, grid->RowCount() - 1);
        grid->SetRow(row);
        PlaceChooser(grid, row);
    };
    keys.MoveSelection = [this](int step) {
        cbReport->setCurrentIndex(std::clamp(cbReport->currentIndex() + step, 0, cbReport->count() - 1));
    };
    return HandleChooserKey(key, modifiers, keys);
}

void TfmReportRelationFormula::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (Checked)
        return;
    // Set before the check, so that a further show event, even one arriving while its message box
    // is open, does not start another.
    Checked = true;
    CheckEquations();
}

bool TfmReportRelationFormula::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cbReport && ChooserKey(key->key(), key->modifiers()))
            return true;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return true;  // Tab is ignored in the dialog
    }
    // Focus moving into a grid closes the combo box and keeps its choice. The buttons are not
    // watched here, which is why checking and saving commit the choice themselves.
    if (event->type() == QEvent::FocusIn && watched != cbReport && !cbReport->isHidden())
        HideChooser();
    return QDialog::eventFilter(watched, event);
}

// Runs the dialog modally. Equations across reports ignore the given tag and use 0; when loading
// answers false, no dialog appears.
void ShowReportRelationFormula(int reportTag, bool inReport)
{
    TfmReportRelationFormula dialog(inReport ? reportTag : 0, inReport, QApplication::activeWindow());
    if (!dialog.LoadEquations())
        return;
    ExecModal(dialog);
}
