/*
 * Lists the change or devaluation records of one asset in a grid, deletes the record of the
 * current period and opens the voucher of a row. Kind, fixed at construction, selects the columns,
 * the captions, the messages and the records asked for. FixID must be set before FillRecords,
 * which OpenRecords sees to. Each visible row has a partner of the same number in the link grid,
 * holding the bill id and voucher code that the user doesn't see as columns; both grids therefore
 * have to be sized and filled together.
 */
#include "fixedassets/FixChangeHistory.h"

#include "controls/StringExGrid.h"
#include "fixedassets/FixChange.h"
#include "platform/calls/FixedAssetCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QToolBar>

namespace {

constexpr int kMinimumRows = 18;
// Column numbers in the link grid; column 0 is left unused, which is why the constructor gives it
// three columns.
enum { linkBillId = 1, linkCode = 2 };
const QString kHint = QStringLiteral("提示信息");

// The grid's columns after the row number, with the AAAABKO field of each.
const QList<std::pair<const char*, const char*>>& Columns(QChar kind)
{
    static const QList<std::pair<const char*, const char*>> change = {
        {"类型", "Ctype"}, {"编号", "fusercode"}, {"年份", "Year"}, {"期号", "Period"}, {"固定资产名称", "ffullname"},
        {"部门名称", "dname"}, {"使用情况", "StateName"}, {"入账原值", "oritotal"}, {"预计净残值率", "Pvalrate"},
        {"预计净残值", "Pvalue"}, {"折旧方法", "deptype"}, {"预计使用月份(工作量)", "pmonth"},
        {"对应折旧科目", "aFullName"}, {"是否记提", "doFixDep"}, {"减值准备", "LessFix"}, {"凭证编号", "Comment1"},
        {"备注", "Comment"}};
    static const QList<std::pair<const char*, const char*>> devalue = {
        {"类型", "Ctype"}, {"编号", "fusercode"}, {"年份", "Year"}, {"期号", "Period"}, {"固定资产名称", "ffullname"},
        {"部门名称", "dname"}, {"减值准备", "LessFix"}, {"凭证编号", "comment1"}, {"备注", "Comment"}};
    // The order of the pairs is the order of the grid columns, and FillRecords walks the same
    // list, so captions and values can't drift apart. The Chinese captions are also the names
    // MarkRows searches for: renaming one here means renaming it there.
    return kind == u'C' ? change : devalue;
}

}  // namespace

TfrmFixChangeHistory::TfrmFixChangeHistory(QWidget* owner, QChar kind) : TfrmBaseQueryForm(owner, true), Kind(kind)
{
    const bool change = Kind == u'C';
    setObjectName(change ? QStringLiteral("frmFixChangeHistory") : QStringLiteral("frmFixDevalueRecord"));
    const QString caption = change ? QStringLiteral("固定资产变更记录") : QStringLiteral("减值准备变更记录");
    setWindowTitle(caption);
    lblCaption->setText(caption);
    resize(960, 520);
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbDel->setVisible(true);
    tbVoucher = new QAction(QStringLiteral("凭证"), this);
    tbVoucher->setObjectName(QStringLiteral("tbVoucher"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    // Placed before the exit item, so that leaving stays behind the voucher button.
    TBToolbar1->insertAction(tbExit, tbVoucher);
    connect(tbVoucher, &QAction::triggered, this, [this] { tbVoucherClick(); });
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    const auto& columns = Columns(Kind);
    MainGrid->SetColCount(int(columns.size()) + 1);
    MainGrid->GridCols()->Items(0)->SetCaption(QStringLiteral("行号"));
    MainGrid->GridCols()->Items(0)->ColName = QStringLiteral("行号");
    MainGrid->SetColWidths(0, 35);
    for (int c = 0; c < columns.size(); ++c) {
        // Grid column 0 is the row number, so list entry c goes to column c + 1.
        MainGrid->GridCols()->Items(c + 1)->ColIndex = c + 1;
        MainGrid->GridCols()->Items(c + 1)->SetCaption(QString::fromUtf8(columns[c].first));
        MainGrid->GridCols()->Items(c + 1)->ColName = QString::fromUtf8(columns[c].first);
        MainGrid->SetColWidths(c + 1, 90);
    }
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(3);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    MainGrid->SetRowCount(kMinimumRows);
    qdsRecords = NewProcedureDataSet();
    FormCreate();
}

TfrmFixChangeHistory::~TfrmFixChangeHistory() = default;

void TfrmFixChangeHistory::FillRecords()
{
    TQueryDataSet& query = *qdsRecords;
    PrepareProcedure(query, QString::fromLatin1(FixedAssetCalls::ListAssetChanges.Code));
    query.Params().ParamByName(QStringLiteral("@szCurOperateID"))->SetValue(GetCurrentUserID());
    query.Params().ParamByName(QStringLiteral("@szFixID"))->SetValue(StrToIntSafe(FixID));
    query.Params().ParamByName(QStringLiteral("@szChangeType"))->SetValue(QString(Kind));
    // A failure ends the method before the grids are cleared, so the rows listed earlier stay in
    // view.
    try {
        query.Execute();
        LoadProcedureRows(query);
    } catch (const std::exception&) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    // Row 0 holds the captions, hence the + 1: 30 records give 31 rows, while 5 records give the
    // minimum of 18 and leave empty rows below.
    MainGrid->SetRowCount(std::max(kMinimumRows, query.RecordCount() + 1));
    MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
    int row = 0;
    // row is raised before use, so the first record lands in row 1, and after the loop it equals
    // the number of records, as MarkRows needs it.
    for (query.First(); !query.Eof(); query.Next()) {
        ++row;
        QStringList cells{QString::number(row)};
        for (const auto& column : Columns(Kind))
            cells << query.FieldByName(QString::fromLatin1(column.second))->AsString();
        MainGrid->SetRows(row, cells);
        MainGrid->LinkGrid()->SetCells(linkBillId, row, query.FieldByName(QStringLiteral("BillID"))->AsString());
        MainGrid->LinkGrid()->SetCells(linkCode, row, query.FieldByName(QStringLiteral("acountcode"))->AsString());
    }
    query.Close();
    MarkRows(row);
}

void TfrmFixChangeHistory::MarkRows(int rows)
{
    // Columns are found by name because the two kinds have different sets.
    const int type = MainGrid->FindColByName(QStringLiteral("类型"));
    const int year = MainGrid->FindColByName(QStringLiteral("年份"));
    const int period = MainGrid->FindColByName(QStringLiteral("期号"));
    const int counted = MainGrid->FindColByName(QStringLiteral("是否记提"));
    const QColor info = QApplication::palette().color(QPalette::ToolTipBase);
    for (int row = 1; row <= rows; ++row) {
        // Rows of the type "变更" are coloured and keep their year and period; other types have both
        // cells blanked.
        if (MainGrid->Cells(type, row) == QStringLiteral("变更")) {
            MainGrid->SetRowColor(row, info);
        } else {
            MainGrid->SetCells(year, row, QString());
            MainGrid->SetCells(period, row, QString());
        }
        // The devaluation list has no such column, so the index is tested first. The raw field is
        // turned into words here: "0" becomes 否, other text becomes 是, and an empty cell stays
        // empty. Run twice over the same cells, 否 would turn into 是, so this belongs right after a
        // fresh fill.
        if (counted >= 0 && !MainGrid->Cells(counted, row).isEmpty())
            MainGrid->SetCells(counted, row, MainGrid->Cells(counted, row) == QLatin1String("0") ? QStringLiteral("否")
                                                                                                 : QStringLiteral("是"));
    }
}

void TfrmFixChangeHistory::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const bool change = Kind == u'C';
    if (ShowMessageForm(kHint, change ? QStringLiteral("确定要删除当期固定资产变更记录吗?") : QStringLiteral("确定要删除当期减值准备记录吗?"),
                        QStringLiteral("myokcancel"), QString(), QString())
        != QLatin1String("myok"))
        return;
    // Works on the asset and the kind, not on the selected row: whichever row is marked, the
    // record of the current period is the one deleted. The refusal has shown its own message by
    // then.
    if (!DeletePeriodChangeVoucher(FixID, Kind))
        return;
    ShowMessageForm(kHint, change ? QStringLiteral("当期固定资产变更删除成功!") : QStringLiteral("当期固定资产减值删除成功!"),
                    QStringLiteral("myok"), QString(), QString());
    // Reads the list again from the server, so that the grid and the link grid both lose the
    // deleted record.
    FillRecords();
}

void TfrmFixChangeHistory::tbVoucherClick()
{
    // The code comes from the link grid at the current row, which works only while both grids keep
    // the same row order.
    ShowRecordVoucher(StrToIntSafe(MainGrid->LinkGrid()->Cells(linkCode, MainGrid->Row())));
}

void TfrmFixChangeHistory::MainGridDblClick()
{
    // The handler is called directly and not through the action, so the disabled state has to be
    // tested by hand.
    if (tbVoucher->isEnabled())
        tbVoucherClick();
}

namespace {

void OpenRecords(TfrmFixChangeHistory* window, const QString& fixId)
{
    // Set before the fill, which sends it as a parameter. The events are processed after showing
    // so that the window can paint before the query holds up the thread.
    window->FixID = fixId;
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    QApplication::processEvents();
    window->FillRecords();
}

}  // namespace

void ShowFixChangeHistory(const QString& fixId)
{
    // An empty id opens no window at all.
    if (!fixId.isEmpty())
        OpenRecords(new TfrmFixChangeHistory(QApplication::activeWindow()), fixId);
}

void ShowFixDevalueRecord(const QString& fixId)
{
    if (!fixId.isEmpty())
        OpenRecords(new TfrmFixDevalueRecord(QApplication::activeWindow()), fixId);
}
