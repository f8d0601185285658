#include "vouchers/AccountBookDraftVoucherQuery.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/DateDialogs.h"
#include "shell/MessageForm.h"
#include "shell/SelectDateWindow.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "vouchers/VoucherServerCalls.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>

namespace {

constexpr int kMinimumRows = 30;
constexpr int kDeleteRight = 253;
constexpr int kBatchRight = 417;

QString DayText(int day) { return day == 0 ? QString() : DayNumberText(day); }

}  // namespace

TBrowscwWindow::TBrowscwWindow(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("BrowscwWindow"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbJob = ToolItem(QStringLiteral("tbJob"));
    tbDate = ToolItem(QStringLiteral("tbDate"));
    tbQuery = ToolItem(QStringLiteral("tbQuery"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbJob->setText(QStringLiteral("批量过账"));
    for (QAction* item : {tbEdit, tbDel, tbJob})
        item->setVisible(true);
    connect(tbJob, &QAction::triggered, this, &TBrowscwWindow::tbJobClick);
    connect(tbDate, &QAction::triggered, this, &TBrowscwWindow::tbDateClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MyDataSet = NewProcedureDataSet();
    MyDataSet1 = NewProcedureDataSet();
    FormCreate();
}

TBrowscwWindow::~TBrowscwWindow() = default;

void TBrowscwWindow::SetupDraftGrid()
{
    static const struct {
        const char* Caption;
        int Width;
    } columns[kColumns] = {{"行号", 30}, {"日期", 80}, {"凭证名称", 100}, {"凭证编号", 150}, {"摘要", 220},
                           {"制单人", 90}, {"科目编号", 90}, {"科目名称", 90}, {"借方", 90}, {"贷方", 90}};
    MainGrid->ClearRows();
    MainGrid->SetColCount(kColumns);
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(kLinkColumns);
    for (int c = 0; c < kLinkColumns; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    for (int c = 0; c < kColumns; ++c) {
        TGridCol* column = MainGrid->GridCols()->Items(c);
        column->ColIndex = c;
        column->SetCaption(QString::fromUtf8(columns[c].Caption));
        column->ShowZero = true;
        MainGrid->SetColWidths(c, columns[c].Width);
        if (c == colDebit || c == colCredit)
            column->SetControlType(ctCurrency);
    }
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect | goRangeSelect);
    MainGrid->SetReadOnly(true);
    MainGrid->SetRowCount(kMinimumRows);
}

bool TBrowscwWindow::LoadDrafts()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StartText = DayText(StartDay);
    EndText = DayText(EndDay);
    try {
        PrepareProcedure(*MyDataSet, QStringLiteral("AAAABGM"));
        MyDataSet->Params().ParamByName(QStringLiteral("@begindate"))->SetValue(StartText);
        MyDataSet->Params().ParamByName(QStringLiteral("@enddate"))->SetValue(EndText);
        MyDataSet->Execute();
        LoadProcedureRows(*MyDataSet);
    } catch (const std::exception&) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("查找凭证草稿时出错！"), QStringLiteral("myok"), QString(), QString());
    }
    const bool listed = FillDraftGrid();
    QApplication::restoreOverrideCursor();
    return listed;
}

bool TBrowscwWindow::FillDraftGrid()
{
    MainGrid->ClearRows();
    MainGrid->SetRowCount(std::max(kMinimumRows, MyDataSet->RecordCount() + 1));
    TStringExGrid* link = MainGrid->LinkGrid();
    auto text = [this](const char* field) { return MyDataSet->FieldByName(QString::fromLatin1(field))->AsString(); };
    int row = 0;
    QString previous;
    for (MyDataSet->First(); !MyDataSet->Eof(); MyDataSet->Next()) {
        ++row;
        MainGrid->SetCells(colRowNo, row, QString::number(row));
        const QString bill = text("BillID");
        if (bill != previous) {
            link->SetCells(linkBillID, row, bill);
            MainGrid->SetCells(colDate, row, text("date"));
            MainGrid->SetCells(colType, row, text("vtShortName"));
            MainGrid->SetCells(colNumber, row, text("voucherno"));
            MainGrid->SetCells(colSummary, row, text("summary"));
            MainGrid->SetCells(colMaker, row, text("AuditingName"));
        }
        previous = bill;
        MainGrid->SetCells(colCode, row, text("CodeName"));
        MainGrid->SetCells(colName, row, text("LongName"));
        MainGrid->SetCells(colDebit, row, text("DebitTotal"));
        MainGrid->SetCells(colCredit, row, text("LendTotal"));
        link->SetCells(linkVchType, row, text("VchType"));
        link->SetCells(linkMaker, row, text("AuditingName"));
    }
    return row > 0;
}

int TBrowscwWindow::DraftIdOf(int row) const { return StrToIntSafe(MainGrid->LinkGrid()->Cells(linkBillID, row)); }

QList<int> TBrowscwWindow::SelectedDraftRows() const
{
    const TGridRect selection = MainGrid->Selection();
    QList<int> rows;
    for (int row = selection.Top; row <= selection.Bottom; ++row)
        if (DraftIdOf(row) != 0)
            rows.append(row);
    return rows;
}

void TBrowscwWindow::tbDateClick()
{
    QString start, end;
    if (!SelectDateRange(QStringLiteral("请输入查询时间段"), start, end))
        return;
    StartDay = DateStrToInt(start, false);
    EndDay = DateStrToInt(end, false);
    LoadDrafts();
}

void TBrowscwWindow::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    const int draftId = DraftIdOf(row);
    if (draftId == 0)
        return;
    Services().Vouchers.OpenVoucherWindow(StrToIntSafe(MainGrid->LinkGrid()->Cells(linkVchType, row)), draftId, u'B',
                                          u'E', u'N');
    LoadDrafts();
}

bool TBrowscwWindow::DeleteDraft(int draftId)
{
    PrepareProcedure(*MyDataSet1, QStringLiteral("AAAABEA"));
    MyDataSet1->Params().ParamByName(QStringLiteral("@prm_vchcode"))->SetValue(draftId);
    MyDataSet1->Params().ParamByName(QStringLiteral("@prm_AppCode"))->SetValue(0);
    MyDataSet1->Params().ParamByName(QStringLiteral("@prm_ErrorMsg"))->SetValue(QString(256, u' '));
    MyDataSet1->Execute();
    if (MyDataSet1->Params().ParamByName(QStringLiteral("@prm_AppCode"))->AsInteger() >= 0)
        return true;
    ShowMessageForm(QStringLiteral("提示"),
                    InsertLineBreaks(MyDataSet1->Params().ParamByName(QStringLiteral("@prm_ErrorMsg"))->AsString()),
                    QStringLiteral("myok"), QString(), QString());
    return false;
}

void TBrowscwWindow::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    if (!CheckUserRight(kDeleteRight, true))
        return;
    if (DraftIdOf(MainGrid->Selection().Top) == 0)
        return;
    if (ShowSystemMessageBox(QStringLiteral("是否确定删除选中的草稿凭证？"), QStringLiteral("提示"), MB_YESNO,
                             MB_ICONQUESTION)
        != IDYES)
        return;
    bool deleted = false;
    int last = 0;
    for (const int row : SelectedDraftRows()) {
        const int draftId = DraftIdOf(row);
        if (draftId == last)
            continue;
        last = draftId;
        deleted = DeleteDraft(draftId) || deleted;
    }
    if (deleted)
        LoadDrafts();
}

void TBrowscwWindow::tbJobClick()
{
    if (!CheckUserRight(kBatchRight, true))
        return;
    const QList<int> rows = SelectedDraftRows();
    if (rows.size() > kBatchLimit) {
        ShowSystemMessageBox(QStringLiteral("批量过账一次最多可以操作") + QString::number(kBatchLimit)
                                 + QStringLiteral("张草稿, 请重新选择!"),
                             QStringLiteral("提示"), MB_OK, MB_ICONINFORMATION);
        return;
    }
    if (DraftIdOf(MainGrid->Selection().Top) == 0)
        return;
    if (ShowSystemMessageBox(QStringLiteral("是否将选中的草稿全部过账？"), QStringLiteral("提示"), MB_YESNO, MB_ICONQUESTION)
        != IDYES)
        return;
    for (const int row : rows) {
        const VoucherServer::TVoucherAnswer answer = VoucherServer::CommitVoucher(*DataModule1->GetServer(), DraftIdOf(row));
        if (answer.Result < 0)
            ShowMessageForm(QStringLiteral("过账错误"), answer.ErrorText, QStringLiteral("myok"), QString(), QString());
    }
    if (!LoadDrafts())
        ShowSystemMessageBox(QStringLiteral("草稿单据已全部过账并删除, 请确认退出!"), QStringLiteral("提示"), MB_OK,
                             MB_ICONINFORMATION);
}

void TBrowscwWindow::MainGridDblClick()
{
    if (tbEdit->isEnabled())
        tbEditClick();
}

void TBrowscwWindow::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tbEdit->isEnabled()) {
        key = 0;
        tbEditClick();
    } else if (key == Qt::Key_Delete && tbDel->isEnabled()) {
        key = 0;
        tbDelClick();
    }
}

void ShowBrowscwWindow(int module, const QString&)
{
    if (IsInitNotOver()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    auto* window = new TBrowscwWindow(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->SetupDraftGrid();
    window->StartDay = window->EndDay = 0;
    window->MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    window->tbQuery->setVisible(false);
    window->tbDate->setVisible(true);
    window->tbEdit->setText(QStringLiteral("修改凭证"));
    window->tbDel->setText(QStringLiteral("删除凭证"));
    window->setWindowTitle(QStringLiteral("查看草稿凭证"));
    window->lblCaption->setText(QStringLiteral("查看草稿凭证"));
    const bool listed = window->LoadDrafts();
    ShowAsChildWindow(window);
    if (!listed)
        ShowSystemMessageBox(QStringLiteral("现在没有草稿数据！"), QStringLiteral("提示"), MB_OK, MB_ICONINFORMATION);
    else
        window->raise();
}
