/*
 * Shows one of two reports in the same window, the depreciation table for Kind "D" or the
 * accumulated workload. Kind picks the captions, the SQL, the fields and the summed columns, so it
 * must be set before BuildGrid, and BuildGrid must run before the first query. A query then goes
 * from the condition dialog through Fill, which loads the rows and leaves an empty one after them,
 * to AddTotalsRow, which writes the sums there. Column numbers in Fill and AddTotalsRow rely on
 * the caption order in BuildGrid.
 */
#include "fixedassets/FixReport.h"

#include "controls/StringExGrid.h"
#include "fixedassets/FixInput.h"
#include "fixedassets/core/ReportTexts.h"
#include "platform/ClientDataSet.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

TfrmFixReport::TfrmFixReport(QWidget* owner, bool mdiChild) : TfrmBaseQueryForm(owner, mdiChild)
{
    setObjectName(QStringLiteral("frmFixReport"));
    resize(1000, 560);
    tbQuery = ToolItem(QStringLiteral("tbQuery"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbQuery->setVisible(true);
    connect(tbQuery, &QAction::triggered, this, [this] { tbQueryClick(); });
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    const QList<QLabel*> title =
        AddTitleLabels(pnlTitle, {{QStringLiteral("会计年度:"), "lblYear"}, {QString(), "pnlYear"},
                                  {QStringLiteral("会计期间:"), "lblMonth"}, {QString(), "pnlMonth"},
                                  {QStringLiteral("资产类别:"), "lblFixType"}, {QString(), "PnlFixType"}});
    // AddTitleLabels returns the labels in the order they were listed, so the odd positions are
    // the value labels beside their captions.
    pnlYear = title[1];
    pnlMonth = title[3];
    PnlFixType = title[5];
    title[4]->hide();
    PnlFixType->hide();
    // Owned by the form and reused by each query; Fill closes it once the rows are in the grid.
    cdsFix = new TClientDataSet(this);
    cdsFix->setObjectName(QStringLiteral("cdsFix"));
    cdsFix->SetProviderName(QStringLiteral("QueryProvider2"));
    cdsFix->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

TfrmFixReport::~TfrmFixReport() = default;

// Sets ten columns for the depreciation table and seven for the workload. A column added here also
// needs its value in Fill's SetRows, and shifts the numbers used for the sums and the workload
// walk.
void TfrmFixReport::BuildGrid()
{
    const bool depreciation = Kind == u'D';
    const QString caption = depreciation ? QStringLiteral("固定资产折旧表") : QStringLiteral("累计工作量查询");
    setWindowTitle(caption);
    lblCaption->setText(caption);
    const QStringList captions =
        depreciation ? QStringList{"行号", "编号", "固定资产名称", "预计使用月份（工作量）", "期初原值", "期初累计折旧",
                                   "月折旧率（%）", "本期计提折旧", "本年累计折旧", "总累计折旧"}
                     : QStringList{"行号", "期间", "编号", "固定资产名称", "工作总量", "本期工作量", "期末累计工作量"};
    MainGrid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(captions[c]);
        MainGrid->SetColWidths(c, c == 0 ? 35 : 100);
    }
}

bool TfrmFixReport::tbQueryClick()
{
    int from = 0, to = 0;
    QString filter;
    ShowFixInput(Kind, from, to, filter, windowTitle());
    if (from == 0 && to == 0)
        return false;
    // The totals come after the load because they are added up from the grid's cells, not from the
    // dataset.
    Fill(from, to, filter);
    AddTotalsRow();
    return true;
}

// The depreciation table uses only fromPeriod; the range's end and the filter go into the workload
// query alone. When the query can't be opened the grid stays empty but is still sized, so
// AddTotalsRow finds its row.
void TfrmFixReport::Fill(int fromPeriod, int toPeriod, const QString& filter)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pnlYear->setText(DataModule1->LoginDate.toString(QStringLiteral("yyyy")));
    pnlMonth->setText(Kind == u'D' ? QString::number(fromPeriod)
                                   : QString::number(fromPeriod) + QStringLiteral(" 至 ") + QString::number(toPeriod));
    MainGrid->ClearRows();
    const QString sql = Kind == u'D' ? DepreciationTableSql(fromPeriod) : AccumulatedWorkloadSql(fromPeriod, toPeriod, filter);
    int rows = 0;
    if (OpenSQL(sql, cdsFix)) {
        // Two rows beyond the records, row 0 and one for the totals: 30 records give 32 rows, 5
        // give the minimum of 20.
        MainGrid->SetRowCount(std::max(20, cdsFix->RecordCount() + 2));
        // The columns are looked up once per load, not once per row.
        const QStringList names = Kind == u'D'
                                      ? QStringList{"CodeName", "LongName", "Pmonth", "OriTotal", "qHisdep", "Monthrate",
                                                    "Total1", "YearDep", "AllYearDep"}
                                      : QStringList{"period", "CodeName", "LongName", "Qty1", "Qty2", "Qty3"};
        QList<TField*> fields;
        for (const QString& name : names)
            fields << cdsFix->FieldByName(name);
        // These read by position in the names list above, so text(0) is the code for "D" but the
        // period for the workload. They follow the dataset's current record.
        const auto text = [&](int field) { return fields[field]->AsString(); };
        const auto money = [&](int field) { return RoundByKind(3, StrToFloatSafe(1, text(field))); };
        // Drops the fraction instead of rounding: 12.9 becomes 12.
        const auto whole = [&](int field) { return QString::number(qint64(StrToFloatSafe(1, text(field)))); };
        for (cdsFix->First(); !cdsFix->Eof(); cdsFix->Next()) {
            ++rows;
            // Grid column n takes field n - 1, as column 0 is the running number. An empty opening
            // depreciation is shown as 0.
            if (Kind == u'D')
                MainGrid->SetRows(rows, {QString::number(rows), text(0).trimmed(), text(1).trimmed(), text(2).trimmed(),
                                         money(3), text(4).isEmpty() ? QStringLiteral("0") : money(4), money(5),
                                         money(6), money(7), money(8)});
            else
                MainGrid->SetRows(rows, {QString::number(rows), whole(0), text(1).trimmed(), text(2).trimmed(),
                                         text(3).trimmed(), whole(4), whole(5)});
        }
        cdsFix->Close();
    }
    MainGrid->SetRowCount(std::max(20, rows + 2));
    if (Kind == u'L') {
        // Every row of an asset comes with its end value; walking up gives each period its own.
        for (int row = MainGrid->RowCount() - 1; row >= 2; --row) {
            // The end value less the period's own work is the end value of the period before. Work
            // of 10, 20 and 30 with 60 on each row becomes 60 - 30 = 30 for the second row, then
            // 30 - 20 = 10 for the first. Going upwards matters, as each step uses the value just
            // corrected, and an asset's rows must be adjacent with periods ascending. The test on
            // the code in column 2 stops the walk from crossing into another asset and skips the
            // filler rows.
            const QString d = RoundByKind(3, StrToFloatSafe(1, MainGrid->Cells(6, row)) - StrToFloatSafe(1, MainGrid->Cells(5, row)));
            if (!d.isEmpty() && d != QLatin1String("0") && !MainGrid->Cells(2, row).isEmpty()
                && MainGrid->Cells(2, row - 1) == MainGrid->Cells(2, row))
                MainGrid->SetCells(6, row - 1, d);
        }
    }
    MainGrid->SetTopRow(1);
    MainGrid->SetRow(1);
    QApplication::restoreOverrideCursor();
}

void TfrmFixReport::AddTotalsRow()
{
    // The first row without a running number is the one right after the data: 5 records put the
    // totals in row 6. The last row serves if none is empty.
    int totals = MainGrid->RowCount() - 1;
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        if (MainGrid->Cells(0, row).isEmpty()) {
            totals = row;
            break;
        }
    MainGrid->ClearRow(totals);
    MainGrid->SetCells(2, totals, QStringLiteral("合计"));
    // Keeps at least one empty row below the totals.
    MainGrid->SetRowCount(MainGrid->RowCount() + 1);
    // The monthly rate in column 6 of the depreciation table is a percentage and isn't summed. In
    // the workload report the end value is a running figure, so adding it over periods would count
    // the same work repeatedly; only the period's own work is summed.
    const QList<int> summed = Kind == u'D' ? QList<int>{3, 4, 5, 7, 8, 9} : QList<int>{5};
    for (const int col : summed) {
        double sum = 0;
        for (int row = 1; row < MainGrid->RowCount(); ++row)
            if (row != totals)
                sum += StrToFloatSafe(1, MainGrid->Cells(col, row));
        // Summed from the displayed, already rounded cells, so the total agrees with the rows
        // above it.
        MainGrid->SetCells(col, totals, RoundByKind(3, sum));
    }
}

// Adds a row of labels to the title panel, which owns them, and returns them in the order given so
// that callers can pick theirs by index. An empty text makes a label to be filled later. The asset
// list builds its title with this too.
QList<QLabel*> AddTitleLabels(QFrame* pnlTitle, const QList<QPair<QString, const char*>>& labels)
{
    auto* row = new QHBoxLayout;
    QList<QLabel*> made;
    for (const auto& [text, name] : labels) {
        auto* label = new QLabel(text, pnlTitle);
        label->setObjectName(QString::fromLatin1(name));
        row->addWidget(label);
        made << label;
    }
    // The stretch takes the spare width, keeping the labels together at the left.
    row->addStretch();
    if (auto* title = qobject_cast<QBoxLayout*>(pnlTitle->layout()))
        title->addLayout(row);
    return made;
}

void ShowFixReport(int module, QChar kind)
{
    auto* window = new TfrmFixReport(QApplication::activeWindow(), true);
    window->ModuleNumber = module;
    // Stored in upper case because the comparisons with "D" and "L" are case-sensitive. It has to
    // precede BuildGrid, and the column setup is loaded only once the columns exist.
    window->Kind = kind.toUpper();
    window->BuildGrid();
    window->MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    ShowAsChildWindow(window);
    window->tbQueryClick();
}
