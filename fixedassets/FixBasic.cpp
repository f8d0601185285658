/*
 * Keeps a list window for one kind of fixed asset basic data, chosen by a letter, and lets the
 * user add, edit and delete its items through server calls. The visible grid holds the texts, and
 * a link grid beside it holds the ids and type numbers under the same row numbers, so both must be
 * written and shifted together. The kind has to be set before the items are loaded, since it
 * decides the columns, the query and which cells are filled. After a successful change the grid is
 * patched in place instead of being loaded again, and the count of item rows is kept in step by
 * hand. Rows beyond that count are blank padding, recognised by their empty row number or id.
 */
#include "fixedassets/FixBasic.h"

#include "controls/StringExGrid.h"
#include "fixedassets/FixBasicEdit.h"
#include "fixedassets/FixedAssetServerCalls.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/FixedAssetCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

enum { colRowNo, colName, colMode, colAccount };
// Columns of the link grid start at 1; column 0 is left unused. The constructor's column count of
// 4 has to cover the highest value here, which is 3.
enum { linkIndexId = 1, linkAccountId, linkNType };

const QString kHint = QStringLiteral("提示信息");
// This text is also data: SetItemRow writes it into the mode column and tbEditClick compares the
// cell with it to get the type number back. Both must go on using the same constant.
const QString kAddMode = QStringLiteral("固定资产增加");
const QString kMinusMode = QStringLiteral("固定资产减少");

QString TitleOf(QChar kind)
{
    switch (kind.unicode()) {
    case u'A':
        return QStringLiteral("固定资产增减方式【基本信息】");
    case u'U':
        return QStringLiteral("固定资产使用状况【基本信息】");
    case u'N':
        return QStringLiteral("请选择固定资产名称");
    // Covers 'C' and any letter without a case of its own.
    default:
        return QStringLiteral("固定资产类别【基本信息】");
    }
}

void Hint(const QString& text)
{
    ShowMessageForm(kHint, text, QStringLiteral("myok"), QString(), QString());
}

}  // namespace

TfrmFixBasic::TfrmFixBasic(QWidget* owner, bool mdiChild) : TfrmBaseQueryForm(owner, mdiChild)
{
    setObjectName(QStringLiteral("frmFixBasic"));
    setWindowTitle(QStringLiteral("基本信息【固定资产】"));
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbSelect = ToolItem(QStringLiteral("tbSelect"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbAdd->setText(QStringLiteral("增加"));
    tbEdit->setText(QStringLiteral("修改"));
    tbDel->setText(QStringLiteral("删除"));
    tbSelect->setText(QStringLiteral("选择"));
    tbExit->setText(QStringLiteral("退出"));
    tbSelect->setVisible(false);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(4);
    for (int c = 0; c < 4; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    // UpdateCommands reads the grid's current row, so it is put off to the event loop and runs
    // once the selection handler has returned.
    MainGrid->OnSelectCell = [this](QObject*, int, int, bool&) { QTimer::singleShot(0, this, [this] { UpdateCommands(); }); };
    CW_FixbasicDataSet = new TClientDataSet(this);
    CW_FixbasicDataSet->setObjectName(QStringLiteral("CW_FixbasicDataSet"));
    CW_FixbasicDataSet->SetProviderName(QStringLiteral("BasicProvider"));
    CW_FixbasicDataSet->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

TfrmFixBasic::~TfrmFixBasic() = default;

// Upper-cases the letter first, so 'a' and 'A' give the same window; the later comparisons of Kind
// rely on this. Only kind 'A' gets the mode and account columns, which is why other code touches
// those columns for that kind alone.
void TfrmFixBasic::SetKind(QChar kind)
{
    Kind = kind.toUpper();
    setWindowTitle(TitleOf(Kind));
    lblCaption->setText(TitleOf(Kind));
    const bool modes = Kind == u'A';
    const QStringList captions = modes ? QStringList{"行号", "名称", "方式", "科目"}
                                       : Kind == u'C' ? QStringList{"行号", "类别名称"}
                                       : Kind == u'N' ? QStringList{"行号", "资产编号", "资产名称"}
                                                      : QStringList{"行号", "名称"};
    MainGrid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(captions[c]);
    }
    SizeColumns();
}

// Gives the row number 35 pixels and shares out the rest from the grid's width less 65. At a width
// of 800 the share is 735: a single name column gets all of it, while with more columns each gets
// 367. The floor of 40 keeps the widths positive in a very narrow window.
void TfrmFixBasic::SizeColumns()
{
    const int columns = MainGrid->ColCount();
    const int share = std::max(40, MainGrid->width() - 65);
    for (int c = 0; c < columns; ++c)
        MainGrid->SetColWidths(c, c == colRowNo ? 35 : columns == 2 ? share : share / 2);
}

void TfrmFixBasic::resizeEvent(QResizeEvent* e)
{
    TfrmBaseQueryForm::resizeEvent(e);
    SizeColumns();
}

// Filters by type only when the window is used for selecting and the kind is 'A'. Mode 0 then
// keeps type 0, Mode 1 keeps every non-zero type, and any other Mode keeps everything.
bool TfrmFixBasic::Listed(int ntype) const
{
    if (!Selecting || Kind != u'A')
        return true;
    if (Mode == 0)
        return ntype == 0;
    if (Mode == 1)
        return ntype != 0;
    return true;
}

// An empty result means a padding row without an item; the edit and delete commands use that as
// their guard.
QString TfrmFixBasic::IndexIdOf(int row) const
{
    return MainGrid->LinkGrid()->Cells(linkIndexId, row).trimmed();
}

// Writes one item into both grids. The row number doubles as the mark of a filled row that
// UpdateCommands looks for. The type number goes to the link grid for every kind, but the mode
// text, account name and account id are stored only for kind 'A' and ignored otherwise.
void TfrmFixBasic::SetItemRow(int row, const QString& name, int ntype, const QString& accountName,
                              const QString& accountId, const QString& indexId)
{
    MainGrid->SetCells(colRowNo, row, QString::number(row));
    MainGrid->SetCells(colName, row, name.trimmed());
    if (Kind == u'A') {
        MainGrid->SetCells(colMode, row, ntype == 0 ? kAddMode : kMinusMode);
        MainGrid->SetCells(colAccount, row, accountName.trimmed());
        MainGrid->LinkGrid()->SetCells(linkAccountId, row, accountId.trimmed());
    }
    MainGrid->LinkGrid()->SetCells(linkNType, row, QString::number(ntype));
    MainGrid->LinkGrid()->SetCells(linkIndexId, row, indexId);
}

void TfrmFixBasic::FinishRows(int rows)
{
    ItemRows = rows;
    // Row 0 is the heading, hence the extra row, and short lists are padded to 20 rows: 3 items
    // give 20 rows, 25 items give 26.
    MainGrid->SetRowCount(std::max(20, ItemRows + 1));
    MainGrid->SetTopRow(1);
    MainGrid->SetRow(1);
    UpdateCommands();
}

// Clears both grids before asking the server, so a failed call leaves an empty list and not the
// previous items. The server call comes before the data set is opened, and its -1 ends the load
// early.
void TfrmFixBasic::LoadItems()
{
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    CW_FixbasicDataSet->Close();
    CW_FixbasicDataSet->Params().Clear();
    if (FixedAssetServer::ListAssetItems(*DataModule1->GetServer(), Kind) == -1) {
        FinishRows(0);
        return;
    }
    CW_FixbasicDataSet->Open();
    int row = 0;
    for (CW_FixbasicDataSet->First(); !CW_FixbasicDataSet->Eof(); CW_FixbasicDataSet->Next()) {
        const auto text = [&](const char* field) {
            return CW_FixbasicDataSet->FieldByName(QString::fromLatin1(field))->AsString();
        };
        const int ntype = StrToIntSafe(text("ntype"));
        if (!Listed(ntype))
            continue;
        // Counted after the filter, so the shown rows are numbered without gaps even when items
        // are left out.
        ++row;
        // The grid grows as items arrive, because the total is not known until the loop ends;
        // FinishRows then sets the final count.
        MainGrid->SetRowCount(std::max(MainGrid->RowCount(), row + 1));
        SetItemRow(row, text("LongName"), ntype, text("AccountNAME"), text("AccountID"), text("IndexID"));
    }
    CW_FixbasicDataSet->Close();
    FinishRows(row);
}

void TfrmFixBasic::UpdateCommands()
{
    const bool onItem = !MainGrid->Cells(colRowNo, MainGrid->Row()).trimmed().isEmpty();
    tbEdit->setEnabled(onItem);
    tbDel->setEnabled(onItem);
    tbSelect->setEnabled(onItem);
}

// Asks for one new item, stores it and appends it to the grid. Returns 1 only when this call
// itself added the row; a cancelled dialog or a refused name or insert gives 0.
int TfrmFixBasic::AddStep()
{
    QString name, subjectId, subjectName;
    int ntype = 0, confirmed = 0;
    ShowFixBasicEdit(QString(Kind), name, ntype, confirmed, subjectId, subjectName);
    if (confirmed != 1)
        return 0;
    std::unique_ptr<TQueryDataSet> qdsFixBasic = NewProcedureDataSet();
    PrepareProcedure(*qdsFixBasic, QString::fromLatin1(FixedAssetCalls::AddAssetItem.Code));
    qdsFixBasic->Params().ParamByName(QStringLiteral("@szDbName"))->SetValue(QString(Kind));
    qdsFixBasic->Params().ParamByName(QStringLiteral("@szFullname"))->SetValue(name);
    qdsFixBasic->Params().ParamByName(QStringLiteral("@szcomment"))->SetValue(QString());
    qdsFixBasic->Params().ParamByName(QStringLiteral("@lntype"))->SetValue(ntype);
    qdsFixBasic->Params().ParamByName(QStringLiteral("@sATypeID"))->SetValue(subjectId);
    qdsFixBasic->Execute();
    const int result = ProcedureReturnValue(*qdsFixBasic);
    if (result == -1) {
        Hint(QStringLiteral("数据库新增失败！"));
        return 0;
    }
    if (result == -2) {
        Hint(QStringLiteral("有相同名称的数据存在,请修改！"));
        AddStep();
        return 0;
    }
    const int row = ItemRows + 1;
    MainGrid->SetRowCount(std::max(MainGrid->RowCount(), row + 1));
    // Past the two error codes the return value is the new item's id, kept so that the row can be
    // edited or deleted without loading the list again.
    SetItemRow(row, name, ntype, subjectName, subjectId, QString::number(result));
    ItemRows = row;
    MainGrid->SetRow(row);
    UpdateCommands();
    return 1;
}

void TfrmFixBasic::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    // Offers the dialog again after each added item, so several can be entered in a row until
    // AddStep returns something other than 1.
    while (AddStep() == 1) {
    }
}

void TfrmFixBasic::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    const QString indexId = IndexIdOf(row);
    if (indexId.isEmpty())
        return;
    // Repeats only for a duplicate name. Each pass reads the values from the grid again, which
    // still holds the stored item, so the dialog reopens with those and not with the rejected
    // entry.
    for (;;) {
        QString name = MainGrid->Cells(colName, row);
        QString subjectId, subjectName;
        int ntype = 0;
        if (Kind == u'A') {
            subjectName = MainGrid->Cells(colAccount, row);
            subjectId = MainGrid->LinkGrid()->Cells(linkAccountId, row);
            // The type comes from the shown text here, so it is always 0 or 1; kind 'U' takes its
            // number from the link grid instead, and the remaining kinds start from 0.
            ntype = MainGrid->Cells(colMode, row) == kAddMode ? 0 : 1;
        } else if (Kind == u'U') {
            ntype = StrToIntSafe(MainGrid->LinkGrid()->Cells(linkNType, row));
        }
        int confirmed = 0;
        ShowFixBasicEdit(QString(Kind), name, ntype, confirmed, subjectId, subjectName);
        if (confirmed != 1)
            return;
        std::unique_ptr<TQueryDataSet> qdsFixBasic = NewProcedureDataSet();
        PrepareProcedure(*qdsFixBasic, QString::fromLatin1(FixedAssetCalls::ChangeAssetItem.Code));
        qdsFixBasic->Params().ParamByName(QStringLiteral("@lorderno"))->SetValue(StrToIntSafe(indexId));
        qdsFixBasic->Params().ParamByName(QStringLiteral("@szFullname"))->SetValue(name);
        qdsFixBasic->Params().ParamByName(QStringLiteral("@szcomment"))->SetValue(QString());
        qdsFixBasic->Params().ParamByName(QStringLiteral("@lntype"))->SetValue(ntype);
        qdsFixBasic->Params().ParamByName(QStringLiteral("@sAtypeID"))->SetValue(subjectId);
        qdsFixBasic->Execute();
        const int result = ProcedureReturnValue(*qdsFixBasic);
        if (result == -1) {
            Hint(QStringLiteral("数据库修改失败！"));
            return;
        }
        if (result == -2) {
            Hint(QStringLiteral("有相同名称的数据存在,请修改！"));
            continue;
        }
        // The grid is touched only after the server has accepted the change, and the item keeps
        // its row and id.
        SetItemRow(row, name, ntype, subjectName, subjectId, indexId);
        return;
    }
}

void TfrmFixBasic::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int row = MainGrid->Row();
    const QString indexId = IndexIdOf(row);
    if (indexId.isEmpty())
        return;
    if (ShowMessageForm(kHint, QStringLiteral("数据删除后不能恢复，请确认删除！"), QStringLiteral("myokcancel"),
                        QString(), QString())
        != QLatin1String("myok"))
        return;
    const int status = FixedAssetServer::DeleteAssetItem(*DataModule1->GetServer(), StrToIntSafe(indexId));
    if (status == -1) {
        Hint(QStringLiteral("数据库删除失败！"));
        return;
    }
    if (status == -10) {
        Hint(QStringLiteral("固定资产已经使用此信息不能被删除！"));
        return;
    }
    // Closes the gap by moving later rows up in both grids. Deleting row 2 of 5 copies rows 3 to 5
    // into 2 to 4, clears row 5 and leaves 4 items. For the last item the loop does nothing and
    // only the clearing below applies.
    for (int r = row; r < ItemRows; ++r) {
        for (int c = 0; c < MainGrid->ColCount(); ++c)
            MainGrid->SetCells(c, r, MainGrid->Cells(c, r + 1));
        for (int c = 0; c < MainGrid->LinkGrid()->ColCount(); ++c)
            MainGrid->LinkGrid()->SetCells(c, r, MainGrid->LinkGrid()->Cells(c, r + 1));
        // The copy brought along the number of the row below, so it is written anew.
        MainGrid->SetCells(colRowNo, r, QString::number(r));
    }
    for (int c = 0; c < MainGrid->ColCount(); ++c)
        MainGrid->SetCells(c, ItemRows, QString());
    for (int c = 0; c < MainGrid->LinkGrid()->ColCount(); ++c)
        MainGrid->LinkGrid()->SetCells(c, ItemRows, QString());
    --ItemRows;
    if (row > 1)
        MainGrid->SetRow(row - 1);
    // Needed even when the selection did not move: after the only item is deleted, row 1 is blank
    // and the commands must be disabled.
    UpdateCommands();
}

void TfrmFixBasic::MainGridDblClick() { tbEditClick(); }

// Maps keys to the commands and sets the key to 0 to mark it as used; other keys leave through the
// default branch unchanged. Insert and Delete are used up even when their button is hidden, but
// then do nothing.
void TfrmFixBasic::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        MainGridDblClick();
        break;
    case Qt::Key_Insert:
        if (tbAdd->isVisible())
            tbAddClick();
        break;
    case Qt::Key_Delete:
        if (tbDel->isVisible())
            tbDelClick();
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        return;
    }
    key = 0;
}

void ShowFixBasic(int module, QChar kind)
{
    auto* window = new TfrmFixBasic(QApplication::activeWindow(), true);
    window->ModuleNumber = module;
    // Must precede the column setup and the load: it sets the column count and captions, and
    // LoadItems passes the kind to the server.
    window->SetKind(kind);
    window->MainGrid->LoadColSetup(QString());
    // Lets pending events run before the server call that fills the list.
    QApplication::processEvents();
    window->LoadItems();
    window->tbAdd->setVisible(true);
    window->tbEdit->setVisible(true);
    window->tbDel->setVisible(true);
    window->UpdateCommands();
    ShowAsChildWindow(window);
}
