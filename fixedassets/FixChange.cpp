/*
 * Lists the assets and starts a change or a devaluation for the selected one; one window class
 * serves both, and Kind 'C' or not picks texts, columns and checks. FillList puts the visible
 * cells in MainGrid and the asset id at the same row of its link grid, from where CurrentId takes
 * it for each command. tbEditClick asks the server through small yes-or-no helpers before it opens
 * a card, then reloads the list. The helpers share Query, whose null result means either no row or
 * a failed call, so each caller decides what null stands for.
 */
#include "fixedassets/FixChange.h"

#include "controls/StringExGrid.h"
#include "fixedassets/FixChangeCard.h"
#include "fixedassets/FixChangeHistory.h"
#include "fixedassets/FixedAssetServerCalls.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/FixedAssetCalls.h"
#include "platform/calls/FixedAssetListCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

// Counts the caption row, so a short list still shows 17 lines below it.
constexpr int kMinimumRows = 18;
constexpr int kAssetVouchersSwitch = 85;
// Column of the hidden link grid that holds the asset's BillID.
enum { linkBillId = 1 };

const QString kHint = QStringLiteral("提示信息");
const QString kNotice = QStringLiteral("提示");

void Say(const QString& caption, const QString& text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

// The list's columns: the AAAABKM fields after the row number.
const QList<std::pair<const char*, const char*>>& Columns(QChar kind)
{
    // Constructor and FillList both walk these lists in order, entry 0 going to grid column 1, so
    // a pair added here gets its caption and its data without further changes. The field name must
    // exist in the rows LoadAssetList fetches.
    static const QList<std::pair<const char*, const char*>> change = {
        {"编号", "CodeName"}, {"固定资产名称", "LongName"}, {"规格型号", "stand"}, {"部门名称", "dname"},
        {"增减方式", "AddType"}, {"使用情况", "UseState"}, {"折旧方法", "deptype"}, {"入账日期", "date"},
        {"原值", "oritotal"}, {"累计折旧", "hisdep"}, {"减值准备", "LessFix"}, {"期初净值", "netvalue"},
        {"预计使用月份(工作量)", "pmonth"}, {"预计净残值", "Pvalue"}, {"总累计折旧", "YearDep"},
        {"净值", "YearNetvalue"}};
    static const QList<std::pair<const char*, const char*>> devalue = {
        {"编号", "CodeName"}, {"固定资产名称", "LongName"}, {"规格型号", "stand"}, {"部门名称", "dname"},
        {"减值准备", "LessFix"}};
    return kind == u'C' ? change : devalue;
}

// The first row of the SQL text through 5011; nothing when it answered none.
std::unique_ptr<TClientDataSet> Query(const QString& sql)
{
    auto rows = std::make_unique<TClientDataSet>();
    rows->SetProviderName(QStringLiteral("QueryProvider2"));
    rows->SetRemoteServer(DataModule1->ComConnect);
    // NoCount keeps row-count messages out of the answer. Failure and an empty result both come
    // back as null, and callers cannot tell them apart.
    if (!OpenSQL(QStringLiteral("Set NoCount ON\r\n") + sql, rows.get()) || rows->IsEmpty())
        return nullptr;
    return rows;
}

}  // namespace

void LoadAssetList(TQueryDataSet& dataSet)
{
    // Errors are not handled here; FillList wraps the call and turns an exception into a message.
    dataSet.Close();
    PrepareProcedure(dataSet, QString::fromLatin1(FixedAssetListCalls::AssetList.Code));
    dataSet.Params().ParamByName(QStringLiteral("@szCurOperateID"))->SetValue(GetCurrentUserID());
    dataSet.Params().ParamByName(QStringLiteral("@lM1"))->SetValue(0);
    dataSet.Params().ParamByName(QStringLiteral("@lM2"))->SetValue(0);
    dataSet.Params().ParamByName(QStringLiteral("@szDepID"))->SetValue(QStringLiteral("0"));
    dataSet.Execute();
    LoadProcedureRows(dataSet);
}

bool HasChangeRecordInPeriod(QChar kind, int period, const QString& fixId)
{
    const auto rows = Query(QStringLiteral("Select Count(*) As allnumber From AAAAAIE Where ChangeType=%1 And period=%2"
                                           " And year=%3 And fixcode=%4")
                                .arg(QuotedStr(QString(kind)))
                                .arg(period)
                                .arg(GetAccountYear())
                                .arg(StrToIntSafe(fixId)));
    // Count(*) answers with a row even when nothing matches, so null here means the query failed.
    // That is treated as already recorded, which blocks a second change rather than risking one.
    return !rows || rows->FieldByName(QStringLiteral("allnumber"))->AsInteger() != 0;
}

bool AssetTakesDepreciation(const QString& fixId)
{
    const auto rows = Query(QStringLiteral("Select DoFixDep From AAAAAID Where BillID=%1").arg(StrToIntSafe(fixId)));
    // Without an answer the asset counts as depreciating, so tbEditClick goes on to the stricter
    // test in IsChangeRefused.
    return !rows || rows->FieldByName(QStringLiteral("DoFixDep"))->AsInteger() != 0;
}

// True means the caller must stop. Missing asset rows refuse silently; the depreciation rule
// refuses with a message. With pmonth 60 and Amonth 24, 36 months remain and depreciation for the
// current period must exist; with pmonth 60 and Amonth 60 nothing remains and the change is
// allowed without it.
bool IsChangeRefused(const QString& fixId)
{
    const int id = StrToIntSafe(fixId);
    // Only the existence of the row matters; the selected field is not read.
    if (!Query(QStringLiteral("Select deptype From AAAAAID Where IsBaseInfo=0 And BillID=%1").arg(id)))
        return true;
    const auto life = Query(QStringLiteral("Select pmonth-Amonth As Remain From AAAAAID Where IsBaseInfo=0 And BillID=%1"
                                           " Group By BillID, pmonth, Amonth")
                                .arg(id));
    if (!life)
        return true;
    if (life->FieldByName(QStringLiteral("Remain"))->AsInteger() <= 0)
        return false;
    const int period = GetCurrentPeriod();
    if (Query(QStringLiteral("Select FixCode From AAAAAIC Where FixCode=%1 And Period=%2").arg(id).arg(period)))
        return false;
    // The refusal is already settled at this point; this query just picks the message, telling an
    // asset added this period from one whose depreciation has not been run.
    if (Query(QStringLiteral("Select BillID From AAAAAID Where IsBaseInfo=0 And BillID=%1 And Period=%2").arg(id).arg(period)))
        Say(kHint, QStringLiteral("此固定资产为本期新增，不能做固定资产减值或变更!"));
    else
        Say(kHint, QStringLiteral("此固定资产没有计提折旧请计提后再做减值或变更!"));
    return true;
}

int GetRecordVoucherID(int voucherCode)
{
    return FixedAssetServer::AssetVoucherOfCode(voucherCode);
}

bool DeletePeriodChangeVoucher(const QString& fixId, QChar kind)
{
    std::unique_ptr<TQueryDataSet> query = NewProcedureDataSet();
    PrepareProcedure(*query, QString::fromLatin1(FixedAssetCalls::DeleteAssetChange.Code));
    TParams& params = query->Params();
    params.ParamByName(QStringLiteral("@fixcode"))->SetValue(StrToIntSafe(fixId));
    params.ParamByName(QStringLiteral("@period"))->SetValue(GetCurrentPeriod());
    // Sent empty and read again after Execute, when it holds the procedure's error text; only
    // status -1 shows it.
    params.ParamByName(QStringLiteral("@ErrorMessage"))->SetValue(QString());
    params.ParamByName(QStringLiteral("@ChangeType"))->SetValue(QString(kind));
    query->Execute();
    const int status = ProcedureReturnValue(*query);
    const QString error = params.ParamByName(QStringLiteral("@ErrorMessage"))->AsString();
    switch (status) {
    case -1:
        Say(kHint, QStringLiteral("删除凭证错误。错误原因：") + error);
        return false;
    case -2:
        Say(kHint, QStringLiteral("不存在凭证。"));
        return false;
    case -3:
        Say(kHint, QStringLiteral("变更对应凭证已经审核不能删除。"));
        return false;
    case -4:
        Say(kHint, QStringLiteral("固定资产信息读写错误。"));
        return false;
    case -101:
        Say(kHint, kind == u'C' ? QStringLiteral("没有当期的固定资产变更凭证。") : QStringLiteral("没有当期的固定资产减值凭证。"));
        return false;
    // Every status without a case of its own counts as success, so a new failure code in the
    // procedure needs a case here.
    default:
        return true;
    }
}

void ShowRecordVoucher(int voucherCode)
{
    // Checked first, so with the switch off no voucher is looked up at all.
    if (!IsConfigOn(kAssetVouchersSwitch)) {
        Say(kNotice, QStringLiteral("财务控制中不能自动接收固定资产产生的凭证，因此不能查看凭证！"));
        return;
    }
    const int voucher = GetRecordVoucherID(voucherCode);
    // An id of 0 or less means no voucher belongs to the code, which is reported as an opening
    // asset.
    if (voucher > 0)
        Services().Vouchers.OpenVoucherWindow(1000, voucher, u'B', u'V', u'N');
    else
        Say(kHint, QStringLiteral("期初固定资产没有对应凭证。"));
}

TfrmFixChange::TfrmFixChange(QWidget* owner, QChar kind) : TfrmBaseQueryForm(owner, true), Kind(kind)
{
    const bool change = Kind == u'C';
    setObjectName(change ? QStringLiteral("frmFixChange") : QStringLiteral("frmFixDevalue"));
    setWindowTitle(change ? QStringLiteral("固定资产变更查询") : QStringLiteral("固定资产减值准备查询"));
    lblCaption->setText(change ? QStringLiteral("固定资产变更") : QStringLiteral("固定资产减值准备"));
    resize(960, 560);
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbEdit->setText(change ? QStringLiteral("变更") : QStringLiteral("减值"));
    tbEdit->setVisible(true);
    // The history command takes over the toolbar item named tbQuery and gives it a new text, so
    // look for it under that name.
    tbHistory = ToolItem(QStringLiteral("tbQuery"));
    tbHistory->setText(change ? QStringLiteral("变更历史") : QStringLiteral("减值历史"));
    tbHistory->setVisible(true);
    connect(tbHistory, &QAction::triggered, this, [this] { tbHistoryClick(); });
    tbExit = ToolItem(QStringLiteral("tbExit"));
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    const auto& columns = Columns(Kind);
    // One column more than the list has entries, because column 0 holds the row number.
    MainGrid->SetColCount(int(columns.size()) + 1);
    MainGrid->GridCols()->Items(0)->SetCaption(QStringLiteral("行号"));
    MainGrid->SetColWidths(0, 35);
    for (int c = 0; c < columns.size(); ++c) {
        MainGrid->GridCols()->Items(c + 1)->ColIndex = c + 1;
        MainGrid->GridCols()->Items(c + 1)->SetCaption(QString::fromUtf8(columns[c].first));
        MainGrid->SetColWidths(c + 1, 90);
    }
    // Must come before LinkGrid() is used on the next line and in FillList.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(2);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    MainGrid->SetRowCount(kMinimumRows);
    // Created once and reused by each FillList, which closes it after reading.
    qdsList = NewProcedureDataSet();
    FormCreate();
}

TfrmFixChange::~TfrmFixChange() = default;

void TfrmFixChange::FillList()
{
    try {
        // Loading comes before any clearing, so after a failed call the previous rows stay on
        // screen and still match their ids.
        LoadAssetList(*qdsList);
    } catch (const std::exception&) {
        Say(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"));
        return;
    }
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    // One row is added for the captions: 5 records still give 18 rows, 30 records give 31.
    MainGrid->SetRowCount(std::max(kMinimumRows, qdsList->RecordCount() + 1));
    // Both grids need the same row count, since a visible row and its id are matched by row number
    // alone.
    MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
    int row = 0;
    for (qdsList->First(); !qdsList->Eof(); qdsList->Next()) {
        ++row;
        QStringList cells{QString::number(row)};
        for (const auto& column : Columns(Kind))
            cells << qdsList->FieldByName(QString::fromLatin1(column.second))->AsString();
        MainGrid->SetRows(row, cells);
        MainGrid->LinkGrid()->SetCells(linkBillId, row, qdsList->FieldByName(QStringLiteral("BillID"))->AsString());
    }
    qdsList->Close();
}

QString TfrmFixChange::CurrentId() const
{
    // The filler rows below the last asset have no id, so the result is empty there and callers
    // have to allow for that.
    return MainGrid->LinkGrid()->Cells(linkBillId, MainGrid->Row()).trimmed();
}

void TfrmFixChange::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const bool change = Kind == u'C';
    if (IsInitNotOver()) {
        Say(kHint, change ? QStringLiteral("期初不能做固定资产变更。") : QStringLiteral("期初不能做固定资产减值。"));
        return;
    }
    const QString id = CurrentId();
    // Stops quietly when a filler row is selected.
    if (id.isEmpty())
        return;
    if (change) {
        if (HasChangeRecordInPeriod(u'C', GetCurrentPeriod(), id)) {
            Say(kNotice, QStringLiteral("本期固定资产已经变更不能再变更。"));
            return;
        }
        // An asset that takes no depreciation skips the second test, and with it the message about
        // missing depreciation. The devaluation branch below makes that test for every asset.
        if (AssetTakesDepreciation(id) && IsChangeRefused(id))
            return;
        ShowFixChangeCard(id);
    } else {
        if (IsChangeRefused(id))
            return;
        QString account;
        TQueryDataSet query;
        query.SetProviderName(TQueryDataSet::kProviderName);
        query.SetRemoteServer(DataModule1->ComConnect);
        // The result arrives in account; if it stays blank, no devaluation account is set up and
        // the card is not opened.
        GetProjectAccountIDByID(QStringLiteral("00004"), query, account);
        if (account.trimmed().isEmpty()) {
            Say(kNotice, QStringLiteral("减值前必须先设置减值科目。"));
            return;
        }
        if (HasChangeRecordInPeriod(u'D', GetCurrentPeriod(), id)) {
            Say(kNotice, QStringLiteral("本期固定资产已经减值不能再减值。"));
            return;
        }
        ShowFixDevalueCard(id);
    }
    // Reached whether or not the card saved anything, because the card's result is not examined;
    // the returns above skip it, as nothing was opened.
    FillList();
}

void TfrmFixChange::tbHistoryClick()
{
    if (Kind == u'C')
        ShowFixChangeHistory(CurrentId());
    else
        ShowFixDevalueRecord(CurrentId());
    FillList();
}

void TfrmFixChange::MainGridDblClick()
{
    // Double click and Enter do not pass through the action, so its enabled state has to be tested
    // by hand.
    if (tbEdit->isEnabled())
        tbEditClick();
}

void TfrmFixChange::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tbEdit->isEnabled())
        tbEditClick();
}

namespace {

void OpenList(TfrmFixChange* window, int module)
{
    window->ModuleNumber = module;
    window->MainGrid->LoadColSetup(QString());
    // The window is shown and pending events are processed before the list is fetched, so the user
    // sees it drawn while the server call is still running.
    ShowAsChildWindow(window);
    QApplication::processEvents();
    window->FillList();
}

}  // namespace

void ShowFixChange(int module)
{
    // The window is not freed here; the active window, if there is one, is passed as its owner.
    OpenList(new TfrmFixChange(QApplication::activeWindow()), module);
}

void ShowFixDevalue(int module)
{
    OpenList(new TfrmFixDevalue(QApplication::activeWindow()), module);
}
