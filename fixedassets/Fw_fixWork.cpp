/*
 * Shows the period's assets in a grid, lets the user type one workload figure for each, and sends
 * the figures to the server. ShowFixWork creates the window and shows it only if OpenAndLoad finds
 * opened accounts and at least one asset. From then on each cell selection runs
 * MainGridSelectCell, which checks the cell being left and switches editing on or off for the one
 * entered. A hidden link grid holds the asset ids row by row beside the visible grid, and an empty
 * id marks a row without an asset. Period is read once on loading and used again by the save.
 */
#include "fixedassets/Fw_fixWork.h"

#include "controls/StringExGrid.h"
#include "fixedassets/FixedAssetServerCalls.h"
#include "fixedassets/core/Workload.h"
#include "platform/ClientDataSet.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {

// Grid column positions. The captions in the constructor and the value list in OpenAndLoad follow
// the same order, so a column added here must be added there too.
enum { colRowNo, colCode, colName, colTotal, colDone, colWorkload };
constexpr int linkAssetId = 1;

void Say(const QString& caption, const QString& text, const QString& icon = QString())
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

}  // namespace

TFw_fixWork::TFw_fixWork(QWidget* owner, bool mdiChild) : TfrmBaseQueryForm(owner, mdiChild)
{
    setObjectName(QStringLiteral("Fw_fixWork"));
    resize(760, 520);
    setWindowTitle(QStringLiteral("固定资产工作量"));
    lblCaption->setText(QStringLiteral("固定资产工作量录入"));
    tbSave = ToolItem(QStringLiteral("tbSave"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbSave->setVisible(true);
    connect(tbSave, &QAction::triggered, this, [this] { tbSaveClick(); });
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetColCount(6);
    const QStringList captions = {"行号", "固定资产编号", "固定资产名称", "工作总量", "累计工作量", "本期工作量"};
    for (int c = 0; c < 6; ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(captions[c]);
        // Only the workload column takes typing; the others show what the server listed.
        MainGrid->GridCols()->Items(c)->EditReadOnly = c != colWorkload;
        MainGrid->SetColWidths(c, c == colRowNo ? 35 : 110);
        if (c >= colCode && c <= colDone)
            MainGrid->SetColColor(c, QColor(255, 255, 225));
    }
    MainGrid->SetColColor(colWorkload, Qt::white);
    // The link grid runs parallel to the main grid: row n of one belongs to row n of the other,
    // which is what AssetIdOf relies on.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(2);
    for (int c = 0; c < 2; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    MainGrid->OnSelectCell = [this](QObject*, int col, int row, bool&) { MainGridSelectCell(col, row); };
    QueryExDataSet = new TClientDataSet(this);
    QueryExDataSet->setObjectName(QStringLiteral("QueryExDataSet"));
    QueryExDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    QueryExDataSet->SetRemoteServer(DataModule1->ComConnect);
    // The lock query has a data set and provider of its own, apart from those of the asset list.
    cdsLock = new TClientDataSet(this);
    cdsLock->SetProviderName(QStringLiteral("QueryProvider2"));
    cdsLock->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

TFw_fixWork::~TFw_fixWork() = default;

QString TFw_fixWork::AssetIdOf(int row) const
{
    return MainGrid->LinkGrid()->Cells(linkAssetId, row).trimmed();
}

bool TFw_fixWork::OpenAndLoad()
{
    Period = GetSysValue(QStringLiteral("period"));
    const QString started = GetSysValue(QStringLiteral("iniover")).trimmed();
    // An empty or "0" value of "iniover" means that the accounts are not opened yet, and entry is
    // refused.
    if (started.isEmpty() || started == QLatin1String("0")) {
        Say(QStringLiteral("提示"), QStringLiteral("没有开账不能录入工作量！"), QStringLiteral("stop"));
        return false;
    }
    // Must come before the Open below: QueryExDataSet is given no query text here, so its rows
    // depend on this call having run for the period.
    if (FixedAssetServer::ListAssetWorkload(*DataModule1->GetServer(), Period) == 0) {
        Say(QStringLiteral("没有数据"), QStringLiteral("这期没有可供录入工作量的固定资产清单！"), QStringLiteral("stop"));
        return false;
    }
    QueryExDataSet->Open();
    // One row more than the records, for the heading in row 0, and 18 at the least: 5 assets give
    // 18 rows, 30 assets give 31.
    MainGrid->SetRowCount(std::max(18, QueryExDataSet->RecordCount() + 1));
    // The list may come without a Quantity column; testing once here keeps the loop from asking
    // for a field that does not exist.
    const bool hasQuantity = QueryExDataSet->FindField(QStringLiteral("Quantity")) != nullptr;
    int row = 0;
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
        ++row;
        const auto text = [&](const char* field) { return QueryExDataSet->FieldByName(QString::fromLatin1(field))->AsString(); };
        // A card without a stored figure of the period shows none.
        const bool stored = hasQuantity && !QueryExDataSet->FieldByName(QStringLiteral("Quantity"))->IsNull();
        MainGrid->SetRows(row, {QString::number(row), text("CodeName"), text("LongName"), text("pmonth"), text("aMonth"),
                                stored ? RoundByKind(1, StrToFloatSafe(1, text("Quantity"))) : QString()});
        // The id goes into the same row of the link grid. Without it the row would count as blank,
        // and the save would stop there.
        MainGrid->LinkGrid()->SetCells(linkAssetId, row, text("BillID"));
    }
    QueryExDataSet->Close();
    return true;
}

bool TFw_fixWork::IsLocked(const QString& assetId)
{
    // An asset is locked once AAAAAIC holds a row with draft=2 for it in the current period. The
    // query runs on each call, both when a workload cell is entered and when it is left.
    return OpenSQL(QStringLiteral("SELECT BillID FROM AAAAAIC WHERE draft=2 and period=%1 And FixCode=%2")
                       .arg(GetCurrentPeriod())
                       .arg(assetId),
                   cdsLock)
           && !cdsLock->IsEmpty();
}

void TFw_fixWork::LeaveCell(int col, int row)
{
    if (col != colWorkload)
        return;
    const QString id = AssetIdOf(row);
    // Text typed into a filler row below the last asset is wiped, since there is nothing to save
    // it for.
    if (id.isEmpty()) {
        MainGrid->SetCells(colWorkload, row, QString());
        return;
    }
    // With a total of 1000 and 900 done, a typed 150 makes 1050 and is refused, while 100 just
    // fits. A refusal comes back with an empty text, so the write below also empties the cell.
    const TWorkloadCell cell = CheckWorkloadCell(MainGrid->Cells(colWorkload, row),
                                                 StrToFloatSafe(1, MainGrid->Cells(colTotal, row)),
                                                 StrToFloatSafe(1, MainGrid->Cells(colDone, row)), IsLocked(id));
    if (!cell.Refusal.isEmpty())
        Say(QStringLiteral("提示"), cell.Refusal);
    MainGrid->SetCells(colWorkload, row, cell.Text);
}

void TFw_fixWork::SetEditing(bool on)
{
    const TGridOptions base = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goTabs;
    MainGrid->SetOptions(on ? base | goEditing | goAlwaysShowEditor : base);
}

void TFw_fixWork::MainGridSelectCell(int col, int row)
{
    // Any selection marks the window as modified, whether or not something was typed, and
    // closeEvent then asks about saving.
    Modified = true;
    // On the first selection there is no earlier cell, so the new cell stands in as the one being
    // left.
    if (!Selected) {
        LastCol = col;
        LastRow = row;
        Selected = true;
    }
    // Has to run before LastCol and LastRow are overwritten, as they still name the cell being
    // left.
    LeaveCell(LastCol, LastRow);
    // The row number column, and a workload cell without an asset, match neither branch and keep
    // the editing state as it was.
    if (col >= colCode && col <= colDone)
        SetEditing(false);
    else if (col == colWorkload && !AssetIdOf(row).isEmpty())
        SetEditing(!IsLocked(AssetIdOf(row)));
    LastCol = col;
    LastRow = row;
}

bool TFw_fixWork::tbSaveClick()
{
    // The cell still being edited has not been left yet, so its check is made here, before its
    // value is read.
    LeaveCell(MainGrid->Col(), MainGrid->Row());
    // The whole list is checked before the first row is sent. Both loops start below the heading
    // and end at the first row without an asset id.
    for (int row = 1; row < MainGrid->RowCount() && !AssetIdOf(row).isEmpty(); ++row)
        if (StrToFloatSafe(1, MainGrid->Cells(colWorkload, row)) < 0) {
            Say(QStringLiteral("提示"), QStringLiteral("第%1行数据错误，请检查后重新录入！").arg(row), QStringLiteral("stop"));
            return false;
        }
    for (int row = 1; row < MainGrid->RowCount() && !AssetIdOf(row).isEmpty(); ++row) {
        // Each row is a call of its own: if row 5 fails, rows 1 to 4 have already been sent and
        // the later ones are not.
        const int status = FixedAssetServer::SaveAssetWorkload(*DataModule1->GetServer(), AssetIdOf(row).toInt(),
                                                               StrToFloatSafe(1, MainGrid->Cells(colWorkload, row)), Period);
        if (status == -1 || status == -2) {
            Say(QStringLiteral("操作数据库失败"),
                status == -1 ? QStringLiteral("第%1行数据没有保存成功，错误代码-1").arg(row)
                             : QStringLiteral("第%1行数据没有保存成功，错误代码-2！").arg(row),
                QStringLiteral("stop"));
            return false;
        }
    }
    Say(QStringLiteral("提示"), QStringLiteral("保存数据成功，请继续！"));
    return true;
}

void TFw_fixWork::closeEvent(QCloseEvent* e)
{
    if (Modified) {
        const QString answer = ShowMessageForm(QStringLiteral("保存提示"), QStringLiteral("您要保存当前已修改数据吗？"),
                                               QStringLiteral("myyesno"), QString(), QStringLiteral("info"));
        // A save that was asked for and did not succeed keeps the window open with its figures;
        // any other answer closes it without saving.
        if (answer == QLatin1String("myok") && !tbSaveClick()) {
            e->ignore();
            return;
        }
    }
    TfrmBaseQueryForm::closeEvent(e);
}

void TFw_fixWork::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Goes through closeEvent, so Escape brings up the save question as well.
        close();
        return;
    }
    TfrmBaseQueryForm::keyPressEvent(e);
}

void ShowFixWork(int module)
{
    auto* window = new TFw_fixWork(QApplication::activeWindow(), true);
    window->ModuleNumber = module;
    window->MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    if (!window->OpenAndLoad()) {
        window->Modified = false;
        delete window;
        return;
    }
    // Cleared after loading, so that a selection raised while the grid was filled does not count
    // as an edit.
    window->Modified = false;
    ShowAsChildWindow(window);
}
