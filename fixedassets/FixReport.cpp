#include "fixedassets/FixReport.h"

#include "controls/StringExGrid.h"
#include "fixedassets/FixInput.h"
#include "platform/ClientDataSet.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

QString DepreciationTableSql(int period)
{
    const QString p = QString::number(period);
    // The card's accumulated depreciation moves with every run, so the opening of the year is that
    // figure less the year's lines, and the total is the card's own figure.
    return QStringLiteral(" SELECT a.*, ISNULL(b.SumTo, 0) AS Total1, IsNull(a.qhisdep, 0)+ISNULL(sd.YearDep, 0) AS "
                          "AllYearDep,ISNULL(sd.YearDep, 0)as YearDep FROM (SELECT f.*, isNull(fd.period, - 1) AS "
                          "DPeriod,isNull(f.hisdep,0) - isNull((SELECT SUM(y.SumTo) FROM AAAAAIC y WHERE y.FixCode = "
                          "f.BillID), 0) AS qhisdep FROM AAAAAID f LEFT JOIN AAAAAIB fd ON f.BillID = fd.FixCode WHERE "
                          "isNull(fd.Period, 99) >=")
           + p
           + QStringLiteral(" and f.isbaseinfo = 0) a INNER JOIN (SELECT a.BillID, SUM(ISNULL(b.SumTo, 0))  AS YearDep "
                            "FROM AAAAAID a, AAAAAIC b WHERE a.BillID = b.Fixcode GROUP BY a.BillID,a.hisdep) sd ON "
                            "a.BillID = sd.BillID  INNER JOIN AAAAAIC b ON a.BillID = b.fixCode AND b.period = ")
           + p + QStringLiteral(" ORDER BY a.BillID");
}

QString AccumulatedWorkloadSql(int fromPeriod, int toPeriod, const QString& filter)
{
    const QString m1 = QString::number(fromPeriod), m2 = QString::number(toPeriod);
    const QString category = !filter.trimmed().isEmpty() && StrToIntSafe(filter) > 0
                                 ? QStringLiteral(" and a.fixtypeid = ") + QString::number(StrToIntSafe(filter))
                                 : QString();
    return QStringLiteral(" SELECT a.BillID, c.period, a.CodeName, a.LongName, a.pmonth AS Qty1,  SUM(ISNULL(c.Quantity, "
                          "0)) AS Qty2, SUM(ISNULL(c1.Qty3, 0)) AS Qty3  FROM (SELECT *  FROM AAAAAID WHERE "
                          "(deleted=0) UNION  SELECT F.* FROM AAAAAID F,AAAAAIB D WHERE (F.BillID=D.fixcode) and "
                          "(D.period<=")
           + m2
           + QStringLiteral(")) a INNER JOIN  AAAAAIF c ON a.BillID = c.FixCode INNER JOIN   (SELECT a1.BillID, "
                            "SUM(ISNULL(b1.Quantity, 0)) + ISNULL(a1.Amonth, 0) AS Qty3  FROM AAAAAID a1 LEFT OUTER "
                            "JOIN AAAAAIF b1 ON a1.BillID = b1.FixCode  and b1.period = ")
           + m2 + QStringLiteral(" and not exists(select f.BillID from AAAAAIC f where f.fixcode = a1.BillID and f.period = ")
           + m2
           + QStringLiteral(") GROUP BY a1.BillID,a1.Amonth) c1 ON a.BillID = c1.BillID  WHERE (c.period >= ") + m1
           + QStringLiteral(") AND (c.period <= ") + m2 + QStringLiteral(") AND (a.Deleted <> 1) ") + category
           + QStringLiteral(" GROUP BY a.BillID, c.period, a.CodeName, a.LongName, a.pmonth  ORDER BY a.BillID ");
}

TfrmFixReport::TfrmFixReport(QWidget* owner, bool mdiChild) : TfrmBaseQueryForm(owner, mdiChild)
{
    setObjectName(QStringLiteral("frmFixReport"));
    resize(1000, 560);
    tbQuery = ToolItem(QStringLiteral("tbQuery"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbQuery->setVisible(true);
    connect(tbQuery, &QAction::triggered, this, [this] { tbQueryClick(); });
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    auto* row = new QHBoxLayout;
    const auto label = [&](const QString& text, const char* name) {
        auto* l = new QLabel(text, pnlTitle);
        l->setObjectName(QString::fromLatin1(name));
        row->addWidget(l);
        return l;
    };
    label(QStringLiteral("会计年度:"), "lblYear");
    pnlYear = label(QString(), "pnlYear");
    label(QStringLiteral("会计期间:"), "lblMonth");
    pnlMonth = label(QString(), "pnlMonth");
    label(QStringLiteral("资产类别:"), "lblFixType")->hide();
    PnlFixType = label(QString(), "PnlFixType");
    PnlFixType->hide();
    row->addStretch();
    if (auto* title = qobject_cast<QBoxLayout*>(pnlTitle->layout()))
        title->addLayout(row);
    cdsFix = new TClientDataSet(this);
    cdsFix->setObjectName(QStringLiteral("cdsFix"));
    cdsFix->SetProviderName(QStringLiteral("QueryProvider2"));
    cdsFix->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

TfrmFixReport::~TfrmFixReport() = default;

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
    ShowFixInput(Kind, from, to, windowTitle(), filter);
    if (from == 0 && to == 0)
        return false;
    Fill(from, to, filter);
    AddTotalsRow();
    return true;
}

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
        MainGrid->SetRowCount(std::max(20, cdsFix->RecordCount() + 2));
        const auto text = [&](const char* field) { return cdsFix->FieldByName(QString::fromLatin1(field))->AsString(); };
        const auto money = [&](const char* field) { return RoundByKind(3, StrToFloatSafe(1, text(field))); };
        const auto whole = [&](const char* field) { return QString::number(qint64(StrToFloatSafe(1, text(field)))); };
        for (cdsFix->First(); !cdsFix->Eof(); cdsFix->Next()) {
            ++rows;
            if (Kind == u'D')
                MainGrid->SetRows(rows, {QString::number(rows), text("CodeName").trimmed(), text("LongName").trimmed(),
                                         text("Pmonth").trimmed(), money("OriTotal"),
                                         text("qHisdep").isEmpty() ? QStringLiteral("0") : money("qHisdep"),
                                         money("Monthrate"), money("Total1"), money("YearDep"), money("AllYearDep")});
            else
                MainGrid->SetRows(rows, {QString::number(rows), whole("period"), text("CodeName").trimmed(),
                                         text("LongName").trimmed(), text("Qty1").trimmed(), whole("Qty2"), whole("Qty3")});
        }
        cdsFix->Close();
    }
    MainGrid->SetRowCount(std::max(20, rows + 2));
    if (Kind == u'L') {
        // Every row of an asset comes with its end value; walking up gives each period its own.
        for (int row = MainGrid->RowCount() - 1; row >= 2; --row) {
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
    int totals = MainGrid->RowCount() - 1;
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        if (MainGrid->Cells(0, row).isEmpty()) {
            totals = row;
            break;
        }
    MainGrid->ClearRow(totals);
    MainGrid->SetCells(2, totals, QStringLiteral("合计"));
    MainGrid->SetRowCount(MainGrid->RowCount() + 1);
    const QList<int> summed = Kind == u'D' ? QList<int>{3, 4, 5, 7, 8, 9} : QList<int>{5};
    for (const int col : summed) {
        double sum = 0;
        for (int row = 1; row < MainGrid->RowCount(); ++row)
            if (row != totals)
                sum += StrToFloatSafe(1, MainGrid->Cells(col, row));
        MainGrid->SetCells(col, totals, RoundByKind(3, sum));
    }
}

void ShowFixReport(int module, QChar kind)
{
    auto* window = new TfrmFixReport(QApplication::activeWindow(), true);
    window->ModuleNumber = module;
    window->Kind = kind.toUpper();
    window->BuildGrid();
    window->MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    ShowAsChildWindow(window);
    window->tbQueryClick();
}
