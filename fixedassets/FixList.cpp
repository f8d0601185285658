/*
 * Asks for conditions, runs the asset list procedure and copies its rows into a read-only grid.
 * tbQueryClick turns the dialog's answer into a period and a department id for Fill, where a
 * period of 0 stands for every asset. Fill also keeps each asset's BillID in a link grid, row by
 * row beside the visible one, and tbEditClick reads it there to open the card. The two grids must
 * therefore be cleared and filled together.
 */
#include "fixedassets/FixList.h"

#include "controls/StringExGrid.h"
#include "fixedassets/FixCardNew.h"
#include "fixedassets/FixInput.h"
#include "fixedassets/FixReport.h"
#include "platform/calls/FixedAssetListCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

// In the order of grid columns 1 to 16; column 0 is the row number. Moving a field means moving
// its caption in the constructor too, and checking kTextColumns.
const char* const kFields[] = {"CodeName", "LongName",   "stand",  "dname",  "AddType", "UseState",
                               "deptype",  "date",       "oritotal", "YearDep", "LessFix", "YearNetvalue",
                               "pmonth",   "Pvalue",     "hisdep", "netvalue"};
// Counts row 0, which holds no asset, so a short list still shows 17 lines.
constexpr int kMinimumRows = 18;
constexpr int linkBillId = 1;
// The columns widened to their text after a load, up to kWidestColumn; column 13, the expected
// months or workload, is left out and keeps its width.
const QList<int> kTextColumns = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16};
constexpr int kWidestColumn = 200;

}  // namespace

TfrmFixList::TfrmFixList(QWidget* owner, bool mdiChild) : TfrmBaseQueryForm(owner, mdiChild)
{
    setObjectName(QStringLiteral("frmFixList"));
    setWindowTitle(QStringLiteral("固定资产清单"));
    lblCaption->setText(windowTitle());
    resize(1000, 560);
    // The base form's edit item becomes the card button, and the tbEditClick override opens the
    // card.
    tbCard = ToolItem(QStringLiteral("tbEdit"));
    tbCard->setText(QStringLiteral("卡片"));
    tbCard->setVisible(true);
    tbQuery = ToolItem(QStringLiteral("tbQuery"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbQuery->setVisible(true);
    connect(tbQuery, &QAction::triggered, this, [this] { tbQueryClick(); });
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    const QList<QLabel*> title =
        AddTitleLabels(pnlTitle, {{QStringLiteral("会计年度:"), "lblYear"}, {QString(), "pnlYear"},
                                  {QStringLiteral("会计期间:"), "lblMonth"}, {QString(), "pnlMonth"}});
    pnlYear = title[1];
    pnlMonth = title[3];

    const QStringList captions = {"行号",     "编号",       "固定资产名称", "规格型号", "部门名称",
                                  "增减方式", "使用情况",   "折旧方法",     "入账日期", "原值",
                                  "年累计折旧", "减值准备", "期初净值",     "预计使用月份（工作量）",
                                  "预计净残值", "总累计折旧", "净值"};
    MainGrid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(captions[c]);
        MainGrid->SetColWidths(c, c == 0 ? 35 : 90);
    }
    // The link grid has to exist before its columns can be set. Two are enough, as linkBillId is
    // column 1.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(2);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    MainGrid->SetRowCount(kMinimumRows);
    qdsFixList = NewProcedureDataSet();
    FormCreate();
}

TfrmFixList::~TfrmFixList() = default;

bool TfrmFixList::tbQueryClick()
{
    int first = 0, second = 0;
    QString id;
    ShowFixInput(u'B', first, second, id, windowTitle());
    // Both zero only on cancel; the list then keeps what it showed before.
    if (first == 0 && second == 0)
        return false;
    // A second value of 0 means the additions of one period. Answers 5 and 0 call Fill(5, ...) and
    // show year and period in the title; 5 and 1 call Fill(0, ...) and blank them, since the list
    // is then not tied to a period.
    const bool onePeriod = second == 0;
    pnlYear->setText(onePeriod ? DataModule1->LoginDate.toString(QStringLiteral("yyyy")) : QString());
    pnlMonth->setText(onePeriod ? QString::number(first) : QString());
    Fill(onePeriod ? first : 0, id.isEmpty() ? QStringLiteral("0") : id);
    return true;
}

void TfrmFixList::Fill(int period, const QString& departmentId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both grids are emptied before the query. An old BillID left beside an empty row would open
    // the card of an asset no longer listed, and a failed query leaves no rows of the earlier
    // conditions.
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    TQueryDataSet& query = *qdsFixList;
    PrepareProcedure(query, QString::fromLatin1(FixedAssetListCalls::AssetList.Code));
    query.Params().ParamByName(QStringLiteral("@szCurOperateID"))->SetValue(GetCurrentUserID());
    query.Params().ParamByName(QStringLiteral("@lM1"))->SetValue(period);
    query.Params().ParamByName(QStringLiteral("@lM2"))->SetValue(0);
    query.Params().ParamByName(QStringLiteral("@szDepID"))->SetValue(departmentId);
    int rows = 0;
    try {
        query.Execute();
        LoadProcedureRows(query);
        // One row more than the records, for row 0: 40 assets give 41 rows, 3 assets give 18.
        MainGrid->SetRowCount(std::max(kMinimumRows, query.RecordCount() + 1));
        QList<TField*> fields;
        for (const char* field : kFields)
            fields << query.FieldByName(QString::fromLatin1(field));
        TField* billId = query.FieldByName(QStringLiteral("BillID"));
        for (query.First(); !query.Eof(); query.Next()) {
            ++rows;
            QStringList cells{QString::number(rows)};
            for (TField* field : fields)
                cells << field->AsString();
            // The same row number goes to both grids, which is what ties a visible line to its
            // BillID.
            MainGrid->SetRows(rows, cells);
            MainGrid->LinkGrid()->SetCells(linkBillId, rows, billId->AsString());
        }
        query.Close();
    } catch (const std::exception&) {
        // Override cursors stack, so each exit from Fill has to take back the one set at its
        // start. Here that comes before the message, which would otherwise appear under the wait
        // cursor.
        QApplication::restoreOverrideCursor();
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    MainGrid->SetRowCount(std::max(kMinimumRows, rows + 1));
    MainGrid->WidenColsToText(kTextColumns, kWidestColumn);
    QApplication::restoreOverrideCursor();
}

void TfrmFixList::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    // The filler rows below the last asset have no BillID, so a click there opens nothing: with 3
    // assets, row 10 yields an empty id.
    const QString id = MainGrid->LinkGrid()->Cells(linkBillId, MainGrid->Row()).trimmed();
    if (!id.isEmpty())
        ShowFixListCard(id);
}

void TfrmFixList::MainGridDblClick() { tbEditClick(); }

// The window is shown and given a chance to paint before the modal condition dialog opens over it.
// Cancelling that first dialog leaves the list open and empty.
void ShowFixList(int module)
{
    auto* window = new TfrmFixList(QApplication::activeWindow(), true);
    window->ModuleNumber = module;
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    QApplication::processEvents();
    window->tbQueryClick();
}
